#include "widgets/show_outcome.h"

#include "platform/dialogs.h"

namespace kumipo::widgets {

bool showOutcome(const service::Outcome& outcome) {
  switch (outcome.kind) {
    case service::Outcome::Kind::Refused:
      platform::dialogs().showMessage(outcome.message);
      break;
    case service::Outcome::Kind::Failed:
      platform::dialogs().showError(outcome.message);
      break;
    case service::Outcome::Kind::Ok:
    case service::Outcome::Kind::Cancelled:
      break;
  }
  return outcome.isOk();
}

}  // namespace kumipo::widgets
