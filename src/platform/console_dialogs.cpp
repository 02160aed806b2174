#include "platform/console_dialogs.h"

#include <cstdio>

namespace kumipo::platform {

namespace {

void print(std::FILE* stream, const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const QByteArray bytes = t.toUtf8() + '\n';
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
  std::fflush(stream);
}

}  // namespace

void printError(const QString& text) { print(stderr, text); }
void printOutput(const QString& text) { print(stdout, text); }

void ConsoleDialogs::showMessage(const QString& text) { printError(text); }
bool ConsoleDialogs::confirm(const QString& text) {
  printError(text);
  return false;
}
void ConsoleDialogs::showError(const QString& text) { printError(text); }
QString ConsoleDialogs::openPictureFile(const QString&) { return {}; }
QString ConsoleDialogs::openFile(const QString&, const QString&) { return {}; }
QString ConsoleDialogs::saveFile(const QString&, const QString&, const QString&) { return {}; }
int ConsoleDialogs::choose(const QString& text, const QStringList&) {
  printError(text);
  return -1;
}

}  // namespace kumipo::platform
