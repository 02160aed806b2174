#pragma once

#include "service/diary_service.h"

namespace kumipo::widgets {

// Shows how an operation of the diary service ended: a refusal in a plain
// box, a failure in the standard error box; Ok and Cancelled show nothing.
// True when the operation went through.
bool showOutcome(const service::Outcome& outcome);

}  // namespace kumipo::widgets
