#pragma once

#include <QString>
#include <optional>

namespace kumipo::entry {

// The four spin buttons of weight and body fat.
enum class SpinButton { WeightUp, WeightDown, FatUp, FatDown };

// The text a spin button puts into its edit, or nothing when the button does
// nothing: the text is not a decimal number, or is 0, or the button's bound
// stops it (weight down needs > 0, body fat up < 100, body fat down > 0). The
// step is 0.1, computed in double precision and written back in the shortest
// general form with up to 15 significant digits (65.3 -> 65.4).
std::optional<QString> spinStep(SpinButton button, const QString& text);

}  // namespace kumipo::entry
