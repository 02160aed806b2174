#include "graph/graph_settings_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/day_number.h"
#include "core/number_text.h"
#include "graph/backgrounds.h"
#include "graph/quick_range.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/error_boundary.h"
#include "platform/ui_style.h"
#include "service/diary_service.h"
#include "widgets/color_box.h"
#include "widgets/date_picker.h"
#include "widgets/placed.h"
#include "widgets/radio_group.h"
#include "widgets/show_outcome.h"
#include "widgets/speed_button.h"

namespace kumipo::graph {

namespace {

using widgets::place;

const QDate kPickerMin(100, 1, 1);
const QDate kPickerMax(9999, 12, 31);

DayNumber dayOf(const QDateEdit* picker) { return dayNumberFromDate(picker->date()); }

void setPickerDate(QDateEdit* picker, const QDate& d) {
  const QSignalBlocker block(picker);
  picker->setDate(d);
}

void setEditText(QLineEdit* edit, const QString& text) {
  const QSignalBlocker block(edit);
  edit->setText(text);
}

}  // namespace

GraphSettingsTab::GraphSettingsTab(service::DiaryService& service, QWidget* parent)
    : QWidget(parent), service_(service), settings_(service.state().graph) {
  setObjectName(QStringLiteral("Tab_Grph_Estb"));
  setWindowTitle(QStringLiteral("グラフ設定"));
  setFont(platform::tahomaPixels(13));
  buildControls();
  buildPeriodChoice();
  connectHandlers();
}

GraphSettingsTab::~GraphSettingsTab() = default;

void GraphSettingsTab::buildControls() {
  // Labels size themselves to their caption: the box given is the least
  // width, and a caption that the fallback font draws wider is not cut off.
  auto label = [this](const char* name, int l, int t, int w, int h, const QString& caption) {
    auto* lbl = new QLabel(caption, this);
    w = std::max(w, lbl->fontMetrics().horizontalAdvance(caption));
    place(lbl, name, l, t, w, h);
    lbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbl->setContentsMargins(0, 0, 0, 0);
    lbl->setMargin(0);
    return lbl;
  };
  auto edit = [this](const char* name, int l, int t) {
    auto* e = place(new QLineEdit(this), name, l, t, 98, 24);
    e->setMinimumSize(0, 0);
    return e;
  };
  auto speed = [this](const char* name, bool plus, int l, int t) {
    return place(static_cast<QToolButton*>(new widgets::SpeedButton(plus, this)), name, l, t, 23, 14);
  };
  auto picker = [this](const char* name, int l, int t) {
    auto* d = place(static_cast<QDateEdit*>(new widgets::DatePicker(this)), name, l, t, 115, 24);
    d->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    d->setDateRange(kPickerMin, kPickerMax);
    widgets::letDatesBeTyped(d);
    d->setMinimumSize(0, 0);
    return d;
  };

  upperWeightLimitLabel = label("Lbl_UpWlimit", 3, 19, 72, 16, QStringLiteral("体重の上限"));
  lowerWeightLimitLabel = label("Lbl_DwnWlimit", 3, 51, 72, 16, QStringLiteral("体重の下限"));
  upperFatLimitLabel = label("Label20", 3, 91, 102, 16, QStringLiteral("体脂肪率の上限"));
  lowerFatLimitLabel = label("Label21", 3, 123, 102, 16, QStringLiteral("体脂肪率の下限"));
  upperWeightLimitEdit = edit("Edt_UpWlimit", 103, 19);
  lowerWeightLimitEdit = edit("Edt_DwnWlimit", 103, 49);
  upperFatLimitEdit = edit("Edt_UpFlimit", 111, 91);
  lowerFatLimitEdit = edit("Edt_DwnFlimit", 112, 121);
  upperWeightUpButton = speed("SpdBtn_Wupup", true, 205, 19);
  upperWeightDownButton = speed("SpdBtn_WupDwn", false, 205, 31);
  lowerWeightUpButton = speed("SpdBtn_WDwnup", true, 205, 48);
  lowerWeightDownButton = speed("SpdBtn_WDwndwn", false, 205, 60);
  upperFatUpButton = speed("SpdBtn_Fupup", true, 214, 91);
  upperFatDownButton = speed("SpdBtn_FupDwn", false, 214, 103);
  lowerFatUpButton = speed("SpdBtn_FDwnup", true, 214, 120);
  lowerFatDownButton = speed("SpdBtn_FDwndwn", false, 214, 132);
  weightUnitLabel = label("Lbl_kg2", 226, 21, 29, 16, QStringLiteral("（kg）"));
  fatUnitLabel = label("Lbl_Per2", 236, 93, 28, 16, QStringLiteral("（%）"));

  seriesGroup =
      place(new widgets::RadioGroup(
                QStringLiteral("グラフ表示"),
                {QStringLiteral("体重のみ"), QStringLiteral("体脂肪率のみ"), QStringLiteral("体重と体脂肪率")}, this),
            "RdoGrp_WorF", 3, 151, 185, 87);

  firstDayLabel = label("Lbl_StartDay", 265, 21, 45, 16, QStringLiteral("開始日"));
  lastDayLabel = label("Lbl_EndDay", 265, 54, 45, 16, QStringLiteral("終了日"));
  firstDayPicker = picker("Dt_Grph_StartD", 316, 19);
  lastDayPicker = picker("Dt_Grph_EndD", 316, 51);

  lineColorLabel = label("Lbl_LineCl", 250, 123, 70, 16, QStringLiteral("折れ線の色"));
  weightColorLabel = label("Lbl_WClr", 290, 147, 30, 16, QStringLiteral("体重"));
  fatColorLabel = label("Lbl_FClr", 260, 173, 60, 16, QStringLiteral("体脂肪率"));
  weightColorBox = place(new widgets::ColorBox(this), "ClrBx_W", 326, 145, 155, 22);
  fatColorBox = place(new widgets::ColorBox(this), "ClrBx_F", 325, 173, 156, 22);

  mascotGroup =
      place(new widgets::RadioGroup(QStringLiteral("クミポ"), {QStringLiteral("表示"), QStringLiteral("非表示")}, this),
            "RdoGrp_KumipoVis", 494, 6, 97, 65);

  backgroundLabel = label("Lbl_BkGrnd", 496, 77, 30, 16, QStringLiteral("背景"));
  backgroundCombo = place(new QComboBox(this), "CmbBx_BkGrnd", 532, 74, 175, 24);
  backgroundCombo->setMaxVisibleItems(5);
  for (const auto& b : kBackgrounds) backgroundCombo->addItem(QString::fromUtf16(b.Caption));
  backgroundCombo->setCurrentIndex(-1);
  backgroundCombo->setMinimumSize(0, 0);

  backgroundPreview = place(new QLabel(this), "Img_BkGrnd", 494, 102, 233, 102);
  backgroundPreview->setScaledContents(true);
  backgroundPreview->setContentsMargins(0, 0, 0, 0);

  saveButton = place(new QPushButton(QStringLiteral("グラフ設定保存"), this), "BtBtn_Save_Graph", 494, 210, 115, 31);
  saveButton->setMinimumSize(0, 0);

  // Trend and goal lines, in the free band under the colour boxes.
  trendLinesCheck = place(new QCheckBox(QStringLiteral("トレンド線"), this), "ChkBx_TrendVis", 250, 212, 100, 20);
  goalLinesCheck = place(new QCheckBox(QStringLiteral("目標線"), this), "ChkBx_GoalVis", 360, 212, 100, 20);

  // Tab order 0..11. A radio group takes the focus on its buttons, so the
  // chain runs through them.
  QList<QWidget*> chain{upperWeightLimitEdit, lowerWeightLimitEdit, upperFatLimitEdit, lowerFatLimitEdit,
                        backgroundCombo};
  for (QRadioButton* b : seriesGroup->buttons()) chain << b;
  for (QRadioButton* b : mascotGroup->buttons()) chain << b;
  chain << firstDayPicker << lastDayPicker << weightColorBox << fatColorBox << saveButton << trendLinesCheck
        << goalLinesCheck;
  for (qsizetype i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
}

void GraphSettingsTab::connectHandlers() {
  for (QWidget* w : {static_cast<QWidget*>(upperWeightLimitEdit), static_cast<QWidget*>(lowerWeightLimitEdit),
                     static_cast<QWidget*>(upperFatLimitEdit), static_cast<QWidget*>(lowerFatLimitEdit),
                     static_cast<QWidget*>(firstDayPicker), static_cast<QWidget*>(lastDayPicker)}) {
    w->installEventFilter(this);
  }
  using platform::connectGuarded;
  // Each handler hands what it changed to the service.
  const auto handled = [this](void (GraphSettingsTab::*slot)()) {
    return [this, slot] {
      (this->*slot)();
      edited();
    };
  };
  const auto onClick = [this, handled](QToolButton* button, void (GraphSettingsTab::*slot)()) {
    connectGuarded(button, &QToolButton::clicked, this, handled(slot));
  };
  onClick(upperWeightUpButton, &GraphSettingsTab::raiseUpperWeightLimit);
  onClick(upperWeightDownButton, &GraphSettingsTab::lowerUpperWeightLimit);
  onClick(lowerWeightUpButton, &GraphSettingsTab::raiseLowerWeightLimit);
  onClick(lowerWeightDownButton, &GraphSettingsTab::lowerLowerWeightLimit);
  onClick(upperFatUpButton, &GraphSettingsTab::raiseUpperFatLimit);
  onClick(upperFatDownButton, &GraphSettingsTab::lowerUpperFatLimit);
  onClick(lowerFatUpButton, &GraphSettingsTab::raiseLowerFatLimit);
  onClick(lowerFatDownButton, &GraphSettingsTab::lowerLowerFatLimit);
  connectGuarded(seriesGroup, &widgets::RadioGroup::clicked, this, handled(&GraphSettingsTab::chooseSeries));
  connectGuarded(mascotGroup, &widgets::RadioGroup::clicked, this, handled(&GraphSettingsTab::chooseMascot));
  connectGuarded(weightColorBox, &QComboBox::activated, this, handled(&GraphSettingsTab::chooseWeightColor));
  connectGuarded(fatColorBox, &QComboBox::activated, this, handled(&GraphSettingsTab::chooseFatColor));
  connectGuarded(backgroundCombo, &QComboBox::activated, this, handled(&GraphSettingsTab::chooseBackground));
  connectGuarded(trendLinesCheck, &QCheckBox::clicked, this, handled(&GraphSettingsTab::chooseTrendLines));
  connectGuarded(goalLinesCheck, &QCheckBox::clicked, this, handled(&GraphSettingsTab::chooseGoalLines));
  connectGuarded(saveButton, &QPushButton::clicked, this, [this] { save(); });
  connectGuarded(periodCombo, &QComboBox::activated, this, handled(&GraphSettingsTab::choosePeriod));
}

// Exit checks run when a control loses the focus to another control. Losing
// it to a popup (the calendar, a context menu) or to another window is no exit.
// The control first finishes its own focus-out work (a date picker settles a
// half-typed date), then the check reads what it holds.
bool GraphSettingsTab::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::FocusOut) return QWidget::eventFilter(watched, event);
  const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
  if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
  const std::pair<QObject*, void (GraphSettingsTab::*)()> checks[] = {
      {upperWeightLimitEdit, &GraphSettingsTab::checkUpperWeightLimit},
      {lowerWeightLimitEdit, &GraphSettingsTab::checkLowerWeightLimit},
      {upperFatLimitEdit, &GraphSettingsTab::checkUpperFatLimit},
      {lowerFatLimitEdit, &GraphSettingsTab::checkLowerFatLimit},
      {firstDayPicker, &GraphSettingsTab::checkFirstDay},
      {lastDayPicker, &GraphSettingsTab::checkLastDay},
  };
  for (const auto& [control, check] : checks) {
    if (watched != control) continue;
    watched->event(event);
    platform::runGuarded([this, check = check] {
      (this->*check)();
      edited();
    });
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void GraphSettingsTab::edited() { service_.setGraphSettings(settings_); }

void GraphSettingsTab::showSettings() {
  settings_ = service_.state().graph;
  setEditText(upperWeightLimitEdit, settings_.upperWeightLimit.text());
  setEditText(lowerWeightLimitEdit, settings_.lowerWeightLimit.text());
  setEditText(upperFatLimitEdit, settings_.upperFatLimit.text());
  setEditText(lowerFatLimitEdit, settings_.lowerFatLimit.text());
  seriesGroup->setItemIndex(settings_.shownSeries.value());
  setPickerDate(firstDayPicker, widgets::shownDateOrToday(firstDayPicker, settings_.firstDay.day()));
  setPickerDate(lastDayPicker, widgets::shownDateOrToday(lastDayPicker, settings_.lastDay.day()));
  weightColorBox->setSelectedColor(settings_.weightLineColor.value());
  fatColorBox->setSelectedColor(settings_.fatLineColor.value());
  loadBackground(settings_.background.value());
  mascotGroup->setItemIndex(settings_.mascotHidden.value());
  const int item = settings_.background.value() - 1;
  const QSignalBlocker block(backgroundCombo);
  backgroundCombo->setCurrentIndex(item >= 0 && item < backgroundCombo->count() ? item : -1);
  trendLinesCheck->setChecked(settings_.showsTrendLines());
  goalLinesCheck->setChecked(settings_.showsGoalLines());
}

void GraphSettingsTab::loadBackground(int number) {
  const QString path = backgroundPath(service_.paths().bkGrndDir, number);
  if (!QFileInfo(path).isFile()) {
    platform::dialogs().showMessage(QStringLiteral("画像ファイルが存在しません。"));
    return;
  }
  QImage picture;
  if (!picture.load(path)) {
    // A file that is there but holds no readable picture: say so and keep the
    // preview, so the steps after this one still run.
    platform::dialogs().showError(QStringLiteral("画像ファイルを読み込めません。\r\n%1").arg(path));
    return;
  }
  backgroundPicture_ = picture;
  showPicture(backgroundPicture_);
}

void GraphSettingsTab::showPicture(const QImage& picture) { backgroundPreview->setPixmap(QPixmap::fromImage(picture)); }

GraphInputs GraphSettingsTab::graphInputs() const {
  GraphInputs in;
  in.upperWeightText = upperWeightLimitEdit->text();
  in.lowerWeightText = lowerWeightLimitEdit->text();
  in.upperFatText = upperFatLimitEdit->text();
  in.lowerFatText = lowerFatLimitEdit->text();
  in.firstDay = dayOf(firstDayPicker);
  in.lastDay = dayOf(lastDayPicker);
  in.background = backgroundPicture_;
  return in;
}

// ---- limit edits ----------------------------------------------------------
// An edit's text is read at its exit check; 0 or text that is not a number is
// left as typed and changes nothing. A stored limit that is not a number
// stops the check with the conversion error.

namespace {

using model::NumberSetting;

// A typed v becomes the upper limit when it lies more than 1 above the
// stored lower limit.
void checkUpper(QLineEdit* edit, NumberSetting& upper, const NumberSetting& lower) {
  const double v = strToFloatDef(edit->text(), 0.0);
  if (v == 0) return;
  if (v > lower.number() + 1) upper = NumberSetting::fromValue(v);
  setEditText(edit, upper.text());
}

// A typed v becomes the lower limit when v + 1 <= the stored upper limit.
void checkLower(QLineEdit* edit, NumberSetting& lower, const NumberSetting& upper) {
  const double v = strToFloatDef(edit->text(), 0.0);
  if (v == 0) return;
  if (v + 1 <= upper.number()) lower = NumberSetting::fromValue(v);
  setEditText(edit, lower.text());
}

}  // namespace

void GraphSettingsTab::checkUpperWeightLimit() {
  checkUpper(upperWeightLimitEdit, settings_.upperWeightLimit, settings_.lowerWeightLimit);
}
void GraphSettingsTab::checkLowerWeightLimit() {
  checkLower(lowerWeightLimitEdit, settings_.lowerWeightLimit, settings_.upperWeightLimit);
}
void GraphSettingsTab::checkUpperFatLimit() {
  checkUpper(upperFatLimitEdit, settings_.upperFatLimit, settings_.lowerFatLimit);
}
void GraphSettingsTab::checkLowerFatLimit() {
  checkLower(lowerFatLimitEdit, settings_.lowerFatLimit, settings_.upperFatLimit);
}

// ---- limit buttons --------------------------------------------------------
// The buttons work on the stored limits, never on what an edit holds.

namespace {

void store(NumberSetting& limit, double value, QLineEdit* edit) {
  limit = NumberSetting::fromValue(value);
  setEditText(edit, limit.text());
}

void raiseUpper(NumberSetting& upper, QLineEdit* edit, std::optional<double> stop) {
  const double u = upper.number();
  if (stop && u >= *stop) return;
  store(upper, u + 1, edit);
}

void lowerUpper(NumberSetting& upper, const NumberSetting& lower, QLineEdit* edit) {
  const double u = upper.number();
  const double l = lower.number();
  if (u >= 1 && l + 1 < u) store(upper, u - 1, edit);
}

void raiseLower(NumberSetting& lower, const NumberSetting& upper, QLineEdit* edit) {
  const double u = upper.number();
  const double l = lower.number();
  if (u - 1 > l) lower = NumberSetting::fromValue(l + 1);
  setEditText(edit, lower.text());
}

void lowerLower(NumberSetting& lower, QLineEdit* edit) {
  const double l = lower.number();
  lower = l > 0 ? NumberSetting::fromValue(l - 1) : NumberSetting(QStringLiteral("0"));
  setEditText(edit, lower.text());
}

}  // namespace

void GraphSettingsTab::raiseUpperWeightLimit() {
  raiseUpper(settings_.upperWeightLimit, upperWeightLimitEdit, std::nullopt);
}
void GraphSettingsTab::raiseUpperFatLimit() { raiseUpper(settings_.upperFatLimit, upperFatLimitEdit, 100.0); }
void GraphSettingsTab::lowerUpperWeightLimit() {
  lowerUpper(settings_.upperWeightLimit, settings_.lowerWeightLimit, upperWeightLimitEdit);
}
void GraphSettingsTab::lowerUpperFatLimit() {
  lowerUpper(settings_.upperFatLimit, settings_.lowerFatLimit, upperFatLimitEdit);
}
void GraphSettingsTab::raiseLowerWeightLimit() {
  raiseLower(settings_.lowerWeightLimit, settings_.upperWeightLimit, lowerWeightLimitEdit);
}
void GraphSettingsTab::raiseLowerFatLimit() {
  raiseLower(settings_.lowerFatLimit, settings_.upperFatLimit, lowerFatLimitEdit);
}
void GraphSettingsTab::lowerLowerWeightLimit() { lowerLower(settings_.lowerWeightLimit, lowerWeightLimitEdit); }
void GraphSettingsTab::lowerLowerFatLimit() { lowerLower(settings_.lowerFatLimit, lowerFatLimitEdit); }

// ---- date range -----------------------------------------------------------
// The range spans at least 7 days; a change that breaks it is set back to the
// stored date (today when the stored text is not a date, as at start-up). A
// day left as it was keeps its stored text.

void GraphSettingsTab::checkFirstDay() {
  const DayNumber first = dayOf(firstDayPicker);
  if (dayOf(lastDayPicker) - 7 >= first) {
    if (settings_.firstDay.day() != first) settings_.firstDay = model::DateSetting::fromDay(first);
  } else {
    setPickerDate(firstDayPicker, widgets::shownDateOrToday(firstDayPicker, settings_.firstDay.day()));
  }
}

void GraphSettingsTab::checkLastDay() {
  const DayNumber last = dayOf(lastDayPicker);
  if (dayOf(firstDayPicker) + 7 <= last) {
    if (settings_.lastDay.day() != last) settings_.lastDay = model::DateSetting::fromDay(last);
  } else {
    setPickerDate(lastDayPicker, widgets::shownDateOrToday(lastDayPicker, settings_.lastDay.day()));
  }
}

// ---- quick ranges ---------------------------------------------------------

void GraphSettingsTab::buildPeriodChoice() {
  // Under the two pickers it sets, in the free band above the line colours.
  periodLabel = new QLabel(QStringLiteral("期間"), this);
  // Right of the body-fat unit label, up to the list.
  place(periodLabel, "Lbl_Period", 282, 88, periodLabel->fontMetrics().horizontalAdvance(periodLabel->text()), 16);
  periodLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  periodCombo = place(new QComboBox(this), "CmbBx_Period", 316, 84, 115, 24);
  periodCombo->setMinimumSize(0, 0);
  for (const char* item : {"1か月", "3か月", "6か月", "1年", "全期間"}) periodCombo->addItem(QString::fromUtf8(item));
  periodCombo->setCurrentIndex(-1);
  periodCombo->setAccessibleName(QStringLiteral("期間"));
  periodLabel->setBuddy(periodCombo);  // last in the tab order, after the controls that were there before it
}

// The choice sets both pickers and the stored dates, as two typed dates that
// pass the range check would; the graph shows them at the next redraw.
void GraphSettingsTab::choosePeriod() {
  const int index = periodCombo->currentIndex();
  if (index < 0) return;
  const DayRange range = quickRange(static_cast<QuickRange>(index), platform::today(), service_.diary());
  const QDate first = dateFromDayNumber(range.first), last = dateFromDayNumber(range.last);
  if (first < kPickerMin || last > kPickerMax) return;
  setPickerDate(firstDayPicker, first);
  setPickerDate(lastDayPicker, last);
  if (settings_.firstDay.day() != range.first) settings_.firstDay = model::DateSetting::fromDay(range.first);
  if (settings_.lastDay.day() != range.last) settings_.lastDay = model::DateSetting::fromDay(range.last);
}

// ---- other choices --------------------------------------------------------

void GraphSettingsTab::chooseSeries() { settings_.shownSeries = seriesGroup->itemIndex(); }
void GraphSettingsTab::chooseMascot() { settings_.mascotHidden = mascotGroup->itemIndex(); }
void GraphSettingsTab::chooseWeightColor() { settings_.weightLineColor = weightColorBox->selectedColor(); }
void GraphSettingsTab::chooseFatColor() { settings_.fatLineColor = fatColorBox->selectedColor(); }
void GraphSettingsTab::chooseTrendLines() { settings_.trendLines = trendLinesCheck->isChecked() ? 1 : 0; }
void GraphSettingsTab::chooseGoalLines() { settings_.goalLines = goalLinesCheck->isChecked() ? 1 : 0; }

void GraphSettingsTab::chooseBackground() {
  settings_.background = backgroundCombo->currentIndex() + 1;
  loadBackground(settings_.background.value());
}

// ---- saving ---------------------------------------------------------------

void GraphSettingsTab::save() {
  emit backgroundChosen(backgroundPicture_);
  widgets::showOutcome(service_.saveGraphSettings(settings_));
  emit redrawRequested();
}

}  // namespace kumipo::graph
