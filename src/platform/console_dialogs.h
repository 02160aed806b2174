#pragma once

#include "platform/dialogs.h"

namespace kumipo::platform {

// The dialogs of a run without a window: messages and errors go to standard
// error as UTF-8 lines, questions are answered No and file dialogs cancelled.
// They serve whenever no other dialogs are installed (dialogs.h).
class ConsoleDialogs final : public Dialogs {
 public:
  void showMessage(const QString& text) override;
  bool confirm(const QString& text) override;
  void showError(const QString& text) override;
  QString openPictureFile(const QString& nameFilter) override;
  QString openFile(const QString& caption, const QString& nameFilter) override;
  QString saveFile(const QString& caption, const QString& nameFilter, const QString& suggestedName) override;
  int choose(const QString& text, const QStringList& buttons) override;
};

// Writes text and a line end to standard error as UTF-8 ("\r\n" inside the
// text becomes a line end too).
void printError(const QString& text);
// The same on standard output.
void printOutput(const QString& text);

}  // namespace kumipo::platform
