#include "widgets/color_box.h"

#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QPalette>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace kumipo::widgets {

namespace {

constexpr int kItemHeight = 16;
constexpr int kValueRole = Qt::UserRole;

struct SystemColor {
  int Index;
  const char16_t* Name;
  QPalette::ColorGroup Group;
  QPalette::ColorRole Role;
};

// System colours are stored as 0xFF000000 | index; each is painted with the
// nearest role of the application palette.
constexpr SystemColor kSystemColors[] = {
    {0, u"スクロールバー", QPalette::Active, QPalette::Window},
    {1, u"デスクトップ", QPalette::Active, QPalette::Dark},
    {2, u"アクティブなタイトルバー", QPalette::Active, QPalette::Highlight},
    {3, u"非アクティブなタイトルバー", QPalette::Inactive, QPalette::Mid},
    {4, u"メニュー", QPalette::Active, QPalette::Window},
    {5, u"ウィンドウの背景", QPalette::Active, QPalette::Base},
    {6, u"ウィンドウの枠", QPalette::Active, QPalette::Shadow},
    {7, u"メニューの文字", QPalette::Active, QPalette::WindowText},
    {8, u"ウィンドウの文字", QPalette::Active, QPalette::Text},
    {9, u"タイトルバーの文字", QPalette::Active, QPalette::HighlightedText},
    {10, u"アクティブな境界線", QPalette::Active, QPalette::Window},
    {11, u"非アクティブな境界線", QPalette::Inactive, QPalette::Window},
    {12, u"アプリケーションの作業領域", QPalette::Active, QPalette::Dark},
    {13, u"選択項目の背景", QPalette::Active, QPalette::Highlight},
    {14, u"選択項目の文字", QPalette::Active, QPalette::HighlightedText},
    {15, u"ボタンの表面", QPalette::Active, QPalette::Button},
    {16, u"ボタンの影", QPalette::Active, QPalette::Dark},
    {17, u"淡色表示の文字", QPalette::Disabled, QPalette::Text},
    {18, u"ボタンの文字", QPalette::Active, QPalette::ButtonText},
    {19, u"非アクティブなタイトルバーの文字", QPalette::Disabled, QPalette::WindowText},
    {20, u"ボタンのハイライト", QPalette::Active, QPalette::Light},
    {21, u"立体表示の濃い影", QPalette::Active, QPalette::Shadow},
    {22, u"立体表示の明るい部分", QPalette::Active, QPalette::Midlight},
    {23, u"ヒントの文字", QPalette::Active, QPalette::ToolTipText},
    {24, u"ヒントの背景", QPalette::Active, QPalette::ToolTipBase},
    {26, u"ホットトラック", QPalette::Active, QPalette::Link},
    {27, u"アクティブなタイトルバーのグラデーション", QPalette::Active, QPalette::Highlight},
    {28, u"非アクティブなタイトルバーのグラデーション", QPalette::Inactive, QPalette::Mid},
    {29, u"メニューのハイライト", QPalette::Active, QPalette::Highlight},
    {30, u"メニューバー", QPalette::Active, QPalette::Window},
};

const SystemColor* findSystemColor(int value) {
  if (value >= 0) return nullptr;
  const int index = value & 0xFF;
  if ((static_cast<unsigned>(value) & 0xFFFFFF00u) != 0xFF000000u) return nullptr;
  for (const auto& c : kSystemColors)
    if (c.Index == index) return &c;
  return nullptr;
}

QColor fromBgr(int value) {
  const auto v = static_cast<unsigned>(value);
  return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

// The swatch: a filled box with a dark border, left of the name.
QRect swatchRect(const QRect& item) {
  const int h = item.height() - 4;
  return QRect(item.left() + 2, item.top() + 2, h + h / 2 + 6, h);
}

void paintItem(QPainter& p, const QRect& rect, int value, const QString& name, const QColor& textColor) {
  const QRect sw = swatchRect(rect);
  p.save();
  p.setPen(QColor(0, 0, 0));
  p.setBrush(colorFromValue(value));
  p.drawRect(sw.adjusted(0, 0, -1, -1));
  p.setPen(textColor);
  const QRect textRect(sw.right() + 5, rect.top(), rect.right() - sw.right() - 5, rect.height());
  p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, name);
  p.restore();
}

class ColorItemDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(kItemHeight);
    return s;
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& pal = option.palette;
    painter->fillRect(option.rect, selected ? pal.highlight() : pal.base());
    paintItem(*painter, option.rect, index.data(kValueRole).toInt(), index.data(Qt::DisplayRole).toString(),
              selected ? pal.highlightedText().color() : pal.text().color());
  }
};

}  // namespace

QColor colorFromValue(int value) {
  if (value == ColorBox::NoneColor) return QColor(255, 255, 255);
  if (value < 0) {
    const QPalette pal = QApplication::palette();
    if (const SystemColor* c = findSystemColor(value)) return pal.color(c->Group, c->Role);
    return pal.color(QPalette::Active, QPalette::Window);
  }
  return fromBgr(value & 0xFFFFFF);
}

const std::vector<ColorBox::NamedColor>& ColorBox::standardColors() {
  static const std::vector<NamedColor> colors = {
      {0x000000, QStringLiteral("黒")},
      {0x000080, QStringLiteral("えび茶")},
      {0x008000, QStringLiteral("緑")},
      {0x008080, QStringLiteral("オリーブ")},
      {0x800000, QStringLiteral("紺")},
      {0x800080, QStringLiteral("紫")},
      {0x808000, QStringLiteral("青緑")},
      {0x808080, QStringLiteral("灰色")},
      {0xC0C0C0, QStringLiteral("銀色")},
      {0x0000FF, QStringLiteral("赤")},
      {0x00FF00, QStringLiteral("ライム")},
      {0x00FFFF, QStringLiteral("黄")},
      {0xFF0000, QStringLiteral("青")},
      {0xFF00FF, QStringLiteral("赤紫")},
      {0xFFFF00, QStringLiteral("水色")},
      {0xFFFFFF, QStringLiteral("白")},
      {0xC0DCC0, QStringLiteral("マネーグリーン")},
      {0xF0CAA6, QStringLiteral("スカイブルー")},
      {0xF0FBFF, QStringLiteral("クリーム")},
      {0xA4A0A0, QStringLiteral("ミディアムグレー")},
  };
  return colors;
}

QString ColorBox::colorName(int value) {
  for (const auto& c : standardColors())
    if (c.Value == value) return c.Name;
  if (value == NoneColor) return QStringLiteral("なし");
  if (const SystemColor* c = findSystemColor(value)) return QString::fromUtf16(c->Name);
  if (value < 0) return QStringLiteral("システムカラー %1").arg(value & 0xFF);
  const QColor q = fromBgr(value & 0xFFFFFF);
  return QStringLiteral("#%1%2%3")
      .arg(q.red(), 2, 16, QLatin1Char('0'))
      .arg(q.green(), 2, 16, QLatin1Char('0'))
      .arg(q.blue(), 2, 16, QLatin1Char('0'))
      .toUpper();
}

ColorBox::ColorBox(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  auto* list = new QListView(this);
  list->setUniformItemSizes(true);
  setView(list);
  setItemDelegate(new ColorItemDelegate(this));
  for (const auto& c : standardColors()) addItem(c.Name, c.Value);
  setCurrentIndex(0);
}

int ColorBox::selectedColor() const {
  const int i = currentIndex();
  return i < 0 ? 0 : itemData(i, kValueRole).toInt();
}

void ColorBox::setSelectedColor(int value) {
  const QSignalBlocker block(this);
  int i = findData(value, kValueRole);
  if (i < 0) {
    addItem(colorName(value), value);
    i = count() - 1;
  }
  setCurrentIndex(i);
}

void ColorBox::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  opt.currentText.clear();
  opt.currentIcon = QIcon();
  p.drawComplexControl(QStyle::CC_ComboBox, opt);
  if (currentIndex() < 0) return;
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
  const QRect item(field.left(), field.top() + (field.height() - kItemHeight) / 2, field.width(), kItemHeight);
  paintItem(p, item, selectedColor(), currentText(), palette().color(QPalette::ButtonText));
}

}  // namespace kumipo::widgets
