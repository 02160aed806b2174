/*
 * Lets a companion report its first painted frame and quit, by way of a one-time connection to
 * framePainted.
 */
#include "companions/companion_window.h"

#include <QCoreApplication>
#include <cstdio>

namespace kumipo::companions {

void quitAfterFirstFrameIfAsked(CompanionWindow& window, std::function<QString()> describe) {
  // An unset variable and an empty one count the same; any other value, even 0, turns this on.
  if (qEnvironmentVariableIsEmpty("KUMIPO_FIRST_FRAME_EXIT")) return;
  QObject::connect(
      &window, &CompanionWindow::framePainted, qApp,
      [describe = std::move(describe)] {
        // Reported once the painted frame has reached the screen.
        QMetaObject::invokeMethod(
            qApp,
            [describe] {
              const QByteArray line = QStringLiteral("first-frame %1\n").arg(describe()).toUtf8();
              std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
              std::fflush(stdout);
              QCoreApplication::quit();
            },
            Qt::QueuedConnection);
      },
      Qt::SingleShotConnection);
}

}  // namespace kumipo::companions
