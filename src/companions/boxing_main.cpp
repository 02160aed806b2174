/*
 * Starts the boxing companion: it reads the level from a file in the program's own folder, centres
 * a BoxingWindow on the primary screen and runs the event loop.
 */
#include <QApplication>
#include <QScreen>

#include "companions/boxing_window.h"
#include "companions/exchange_level.h"

using namespace kumipo::companions;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kumipo_flash"));
  const LevelReading level = readLevelFile(exchangeFolder() + kumipo::levelAfterSaveFileName());
  BoxingWindow window(level.level, level.ok);
  // Connected before show(), so the first frame cannot slip by; level is captured by reference and
  // outlives exec().
  quitAfterFirstFrameIfAsked(
      window, [&] { return QStringLiteral("%1 %2").arg(level.level).arg(level.ok ? "read" : "unread"); });
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    window.move(screen->availableGeometry().center() - window.rect().center());
  }
  window.show();
  window.activateWindow();  // keys go to the companion from the start
  return QApplication::exec();
}
