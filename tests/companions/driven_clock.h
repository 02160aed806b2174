#pragma once

#include <chrono>

#include "companions/frame_clock.h"

namespace kumipo::companions {

// A clock that stands still until the test moves it: advance() walks the
// time forward a millisecond at a time and rings what falls due on the way.
class DrivenClock : public FrameClock {
 public:
  void start(std::chrono::milliseconds tick, std::chrono::milliseconds alarm) override {
    started_ = true;
    now_ = 0;
    tick_ = tick.count();
    ticking_ = true;
    alarm_ = alarm.count();
  }
  void stopTicking() override { ticking_ = false; }
  bool isStarted() const override { return started_; }
  qint64 elapsedMs() const override { return now_; }

  void advance(std::chrono::milliseconds by) {
    for (qint64 i = 0; i < by.count(); ++i) {
      ++now_;
      if (ticking_ && now_ % tick_ == 0) emit ticked();
      if (alarm_ > 0 && now_ == alarm_) emit alarmRang();
    }
  }

 private:
  bool started_ = false;
  bool ticking_ = false;
  qint64 now_ = 0;
  qint64 tick_ = 1;
  qint64 alarm_ = 0;
};

}  // namespace kumipo::companions
