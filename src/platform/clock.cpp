#include "platform/clock.h"

#include <QDateTime>
#include <cmath>

#include "core/date_text.h"

namespace kumipo::platform {

namespace {
class SystemClock final : public Clock {
 public:
  double now() override {
    const QDateTime t = QDateTime::currentDateTime();
    const QDate d = t.date();
    const double day = serialFromYmd(std::chrono::year{d.year()} / d.month() / d.day());
    return day + t.time().msecsSinceStartOfDay() / 86400000.0;
  }
};
Clock* g_clock = nullptr;
}  // namespace

Clock& clock() {
  static SystemClock system;
  return g_clock ? *g_clock : system;
}
void setClock(Clock* c) { g_clock = c; }
double now() { return clock().now(); }
DayNumber today() { return dayOfSerial(clock().now()); }

}  // namespace kumipo::platform
