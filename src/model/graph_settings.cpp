#include "model/graph_settings.h"

namespace kumipo::model {

ShownSeries GraphSettings::series() const {
  switch (shownSeries.value()) {
    case 0:
      return ShownSeries::Weight;
    case 1:
      return ShownSeries::Fat;
    default:
      return ShownSeries::Both;
  }
}

}  // namespace kumipo::model
