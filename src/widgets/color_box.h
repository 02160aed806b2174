#pragma once

#include <QColor>
#include <QComboBox>
#include <QString>
#include <vector>

// A drop-down list of named colours with a swatch before each name.
//
// Colour values are 32-bit 0x00BBGGRR. A negative value names a system colour
// (0xFF000000 | index, e.g. -16777201 the button face); 0x1FFFFFFF is "none".
namespace kumipo::widgets {

// The colour a value paints with: a plain value as it is, a system colour from
// the application palette, "none" as white.
QColor colorFromValue(int value);

class ColorBox : public QComboBox {
  Q_OBJECT
 public:
  struct NamedColor {
    int Value;     // 0x00BBGGRR
    QString Name;  // shown beside the swatch
  };

  // The "none" value; shown with a white swatch.
  static constexpr int NoneColor = 0x1FFFFFFF;

  explicit ColorBox(QWidget* parent = nullptr);

  // The standard named colours offered, in list order.
  static const std::vector<NamedColor>& standardColors();

  // The colour of the selected item.
  int selectedColor() const;
  // Selects value without emitting anything. A value that is not in the
  // list (a custom or system colour, "none") is added as an extra item, so it
  // is shown and kept rather than replaced.
  void setSelectedColor(int value);

  // The name shown for a value: its standard name, a system colour's name,
  // "なし" for none, otherwise "#RRGGBB".
  static QString colorName(int value);

  // The user's pick is QComboBox::activated; setting in code emits nothing.

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace kumipo::widgets
