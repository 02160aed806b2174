#pragma once

#include "service/diary_service.h"

namespace kumipo::testing {

// The service's state for tests and benchmarks that lay it out without the
// files behind it (a diary in memory, a diet plan, the program folder).
struct ServiceAccess {
  static service::DiaryState& state(service::DiaryService& service) { return service.state_; }
};

inline service::DiaryState& stateOf(service::DiaryService& service) { return ServiceAccess::state(service); }

}  // namespace kumipo::testing
