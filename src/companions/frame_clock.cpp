/*
 * Forwards two QTimers as the ticked and alarmRang signals, while a QElapsedTimer, restarted by
 * each start(), measures the time.
 */
#include "companions/frame_clock.h"

namespace kumipo::companions {

RealClock::RealClock(QObject* parent) : FrameClock(parent) {
  ticks_.setTimerType(Qt::PreciseTimer);
  connect(&ticks_, &QTimer::timeout, this, &FrameClock::ticked);
  alarm_.setSingleShot(true);
  connect(&alarm_, &QTimer::timeout, this, &FrameClock::alarmRang);
}

void RealClock::start(std::chrono::milliseconds tick, std::chrono::milliseconds alarm) {
  elapsed_.start();
  ticks_.setInterval(tick);
  ticks_.start();
  if (alarm.count() > 0) {
    alarm_.setInterval(alarm);
    alarm_.start();
  }
}

// Stops the frames only; elapsed time and a pending alarm run on.
void RealClock::stopTicking() { ticks_.stop(); }

}  // namespace kumipo::companions
