#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QtGlobal>
#include <chrono>

namespace kumipo::companions {

// The time a companion window runs on: when it started, how long ago that
// was, a steady tick for the frames and one alarm. The programs run on
// RealClock; tests drive a clock of their own and advance it by hand.
class FrameClock : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // Counting starts from zero now; ticks come every `tick` until
  // stopTicking(), and the alarm rings once `alarm` after the start
  // (never when it is zero).
  virtual void start(std::chrono::milliseconds tick, std::chrono::milliseconds alarm) = 0;
  virtual void stopTicking() = 0;
  virtual bool isStarted() const = 0;
  // Milliseconds since start().
  virtual qint64 elapsedMs() const = 0;

 signals:
  void ticked();
  void alarmRang();
};

// Wall-clock time with precise timers.
class RealClock : public FrameClock {
  Q_OBJECT
 public:
  explicit RealClock(QObject* parent = nullptr);

  void start(std::chrono::milliseconds tick, std::chrono::milliseconds alarm) override;
  void stopTicking() override;
  bool isStarted() const override { return elapsed_.isValid(); }
  qint64 elapsedMs() const override { return elapsed_.elapsed(); }

 private:
  QElapsedTimer elapsed_;
  QTimer ticks_;
  QTimer alarm_;
};

}  // namespace kumipo::companions
