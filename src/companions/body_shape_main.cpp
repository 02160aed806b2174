#include <QApplication>
#include <QScreen>

#include "companions/body_shape_window.h"
#include "companions/exchange_level.h"

using namespace kumipo::companions;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("BodyShape"));
  const QString folder = exchangeFolder();
  const LevelReading before = readLevelFile(folder + kumipo::levelAtStartFileName());
  const LevelReading after = readLevelFile(folder + kumipo::levelAfterSaveFileName());
  BodyShapeWindow window(before, after);
  quitAfterFirstFrameIfAsked(window, [&] {
    return QStringLiteral("%1 %2 %3").arg(before.level).arg(after.level).arg(before.ok && after.ok ? "read" : "unread");
  });
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    window.move(screen->availableGeometry().center() - window.rect().center());
  }
  window.show();
  window.activateWindow();  // keys go to the companion from the start
  return QApplication::exec();
}
