#pragma once

#include "core/day_number.h"

namespace kumipo::platform {

// "Now" as a date-time double (days since 1899-12-30, local time).
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double now() = 0;
};

Clock& clock();
// Installs c (not owned; nullptr restores the system clock).
void setClock(Clock* c);

// Shorthands: the current date and time, and today's day number.
double now();
DayNumber today();

}  // namespace kumipo::platform
