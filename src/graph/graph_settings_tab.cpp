#include "graph/graph_settings_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <optional>

#include "app/diary_service.h"
#include "core/date_text.h"
#include "core/number_text.h"
#include "graph/backgrounds.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/error_boundary.h"
#include "platform/ui_style.h"
#include "settings/settings_file.h"
#include "widgets/color_box.h"
#include "widgets/date_picker.h"
#include "widgets/radio_group.h"
#include "widgets/speed_button.h"

namespace kumipo::graph {

namespace {

const QDate kSerialEpoch(1899, 12, 30);
const QDate kPickerMin(100, 1, 1);
const QDate kPickerMax(9999, 12, 31);

double serialFromDate(const QDate& d) { return static_cast<double>(kSerialEpoch.daysTo(d)); }
QDate dateFromSerial(double serial) { return kSerialEpoch.addDays(static_cast<qint64>(std::floor(serial))); }

// The date a picker shows for a stored date text: the text's date, or today
// when the text is not a date the picker can show.
QDate pickerDateFor(const QString& text) {
  if (const std::optional<double> d = parseDateText(text)) {
    const QDate q = dateFromSerial(*d);
    if (q >= kPickerMin && q <= kPickerMax) return q;
  }
  return dateFromSerial(platform::today());
}

void setPickerDate(QDateEdit* picker, const QDate& d) {
  const QSignalBlocker block(picker);
  picker->setDate(d);
}

void setEditText(QLineEdit* edit, const QString& text) {
  const QSignalBlocker block(edit);
  edit->setText(text);
}

template <typename W>
W* place(W* w, const char* name, int left, int top, int width, int height) {
  w->setObjectName(QString::fromLatin1(name));
  w->setGeometry(left, top, width, height);
  return w;
}

}  // namespace

GraphSettingsTab::GraphSettingsTab(app::DiaryService& service, QWidget* parent)
    : QWidget(parent), service_(service), state_(service.state()) {
  setObjectName(QStringLiteral("Tab_Grph_Estb"));
  setWindowTitle(QStringLiteral("グラフ設定"));
  setFont(platform::tahomaPixels(13));
  buildControls();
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

  Lbl_UpWlimit = label("Lbl_UpWlimit", 3, 19, 72, 16, QStringLiteral("体重の上限"));
  Lbl_DwnWlimit = label("Lbl_DwnWlimit", 3, 51, 72, 16, QStringLiteral("体重の下限"));
  Label20 = label("Label20", 3, 91, 102, 16, QStringLiteral("体脂肪率の上限"));
  Label21 = label("Label21", 3, 123, 102, 16, QStringLiteral("体脂肪率の下限"));
  Edt_UpWlimit = edit("Edt_UpWlimit", 103, 19);
  Edt_DwnWlimit = edit("Edt_DwnWlimit", 103, 49);
  Edt_UpFlimit = edit("Edt_UpFlimit", 111, 91);
  Edt_DwnFlimit = edit("Edt_DwnFlimit", 112, 121);
  SpdBtn_Wupup = speed("SpdBtn_Wupup", true, 205, 19);
  SpdBtn_WupDwn = speed("SpdBtn_WupDwn", false, 205, 31);
  SpdBtn_WDwnup = speed("SpdBtn_WDwnup", true, 205, 48);
  SpdBtn_WDwndwn = speed("SpdBtn_WDwndwn", false, 205, 60);
  SpdBtn_Fupup = speed("SpdBtn_Fupup", true, 214, 91);
  SpdBtn_FupDwn = speed("SpdBtn_FupDwn", false, 214, 103);
  SpdBtn_FDwnup = speed("SpdBtn_FDwnup", true, 214, 120);
  SpdBtn_FDwndwn = speed("SpdBtn_FDwndwn", false, 214, 132);
  Lbl_kg2 = label("Lbl_kg2", 226, 21, 29, 16, QStringLiteral("（kg）"));
  Lbl_Per2 = label("Lbl_Per2", 236, 93, 28, 16, QStringLiteral("（%）"));

  RdoGrp_WorF =
      place(new widgets::RadioGroup(
                QStringLiteral("グラフ表示"),
                {QStringLiteral("体重のみ"), QStringLiteral("体脂肪率のみ"), QStringLiteral("体重と体脂肪率")}, this),
            "RdoGrp_WorF", 3, 151, 185, 87);

  Lbl_StartDay = label("Lbl_StartDay", 265, 21, 45, 16, QStringLiteral("開始日"));
  Lbl_EndDay = label("Lbl_EndDay", 265, 54, 45, 16, QStringLiteral("終了日"));
  Dt_Grph_StartD = picker("Dt_Grph_StartD", 316, 19);
  Dt_Grph_EndD = picker("Dt_Grph_EndD", 316, 51);

  Lbl_LineCl = label("Lbl_LineCl", 250, 123, 70, 16, QStringLiteral("折れ線の色"));
  Lbl_WClr = label("Lbl_WClr", 290, 147, 30, 16, QStringLiteral("体重"));
  Lbl_FClr = label("Lbl_FClr", 260, 173, 60, 16, QStringLiteral("体脂肪率"));
  ClrBx_W = place(new widgets::ColorBox(this), "ClrBx_W", 326, 145, 155, 22);
  ClrBx_F = place(new widgets::ColorBox(this), "ClrBx_F", 325, 173, 156, 22);

  RdoGrp_KumipoVis =
      place(new widgets::RadioGroup(QStringLiteral("クミポ"), {QStringLiteral("表示"), QStringLiteral("非表示")}, this),
            "RdoGrp_KumipoVis", 494, 6, 97, 65);

  Lbl_BkGrnd = label("Lbl_BkGrnd", 496, 77, 30, 16, QStringLiteral("背景"));
  CmbBx_BkGrnd = place(new QComboBox(this), "CmbBx_BkGrnd", 532, 74, 175, 24);
  CmbBx_BkGrnd->setMaxVisibleItems(5);
  for (const auto& b : kBackgrounds) CmbBx_BkGrnd->addItem(QString::fromUtf16(b.Caption));
  CmbBx_BkGrnd->setCurrentIndex(-1);
  CmbBx_BkGrnd->setMinimumSize(0, 0);

  Img_BkGrnd = place(new QLabel(this), "Img_BkGrnd", 494, 102, 233, 102);
  Img_BkGrnd->setScaledContents(true);
  Img_BkGrnd->setContentsMargins(0, 0, 0, 0);

  BtBtn_Save_Graph =
      place(new QPushButton(QStringLiteral("グラフ設定保存"), this), "BtBtn_Save_Graph", 494, 210, 115, 31);
  BtBtn_Save_Graph->setMinimumSize(0, 0);

  // Trend and goal lines, in the free band under the colour boxes.
  ChkBx_TrendVis = place(new QCheckBox(QStringLiteral("トレンド線"), this), "ChkBx_TrendVis", 250, 212, 100, 20);
  ChkBx_GoalVis = place(new QCheckBox(QStringLiteral("目標線"), this), "ChkBx_GoalVis", 360, 212, 100, 20);

  // Tab order 0..11. A radio group takes the focus on its buttons, so the
  // chain runs through them.
  QList<QWidget*> chain{Edt_UpWlimit, Edt_DwnWlimit, Edt_UpFlimit, Edt_DwnFlimit, CmbBx_BkGrnd};
  for (QRadioButton* b : RdoGrp_WorF->buttons()) chain << b;
  for (QRadioButton* b : RdoGrp_KumipoVis->buttons()) chain << b;
  chain << Dt_Grph_StartD << Dt_Grph_EndD << ClrBx_W << ClrBx_F << BtBtn_Save_Graph << ChkBx_TrendVis << ChkBx_GoalVis;
  for (qsizetype i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
}

void GraphSettingsTab::connectHandlers() {
  for (QWidget* w : {static_cast<QWidget*>(Edt_UpWlimit), static_cast<QWidget*>(Edt_DwnWlimit),
                     static_cast<QWidget*>(Edt_UpFlimit), static_cast<QWidget*>(Edt_DwnFlimit),
                     static_cast<QWidget*>(Dt_Grph_StartD), static_cast<QWidget*>(Dt_Grph_EndD)}) {
    w->installEventFilter(this);
  }
  using platform::connectGuarded;
  connectGuarded(SpdBtn_Wupup, &QToolButton::clicked, this, [this] { SpdBtn_WupupClick(); });
  connectGuarded(SpdBtn_WupDwn, &QToolButton::clicked, this, [this] { SpdBtn_WupDwnClick(); });
  connectGuarded(SpdBtn_WDwnup, &QToolButton::clicked, this, [this] { SpdBtn_WDwnupClick(); });
  connectGuarded(SpdBtn_WDwndwn, &QToolButton::clicked, this, [this] { SpdBtn_WDwndwnClick(); });
  connectGuarded(SpdBtn_Fupup, &QToolButton::clicked, this, [this] { SpdBtn_FupupClick(); });
  connectGuarded(SpdBtn_FupDwn, &QToolButton::clicked, this, [this] { SpdBtn_FupDwnClick(); });
  connectGuarded(SpdBtn_FDwnup, &QToolButton::clicked, this, [this] { SpdBtn_FDwnupClick(); });
  connectGuarded(SpdBtn_FDwndwn, &QToolButton::clicked, this, [this] { SpdBtn_FDwndwnClick(); });
  connectGuarded(RdoGrp_WorF, &widgets::RadioGroup::clicked, this, [this] { RdoGrp_WorFClick(); });
  connectGuarded(RdoGrp_KumipoVis, &widgets::RadioGroup::clicked, this, [this] { RdoGrp_KumipoVisClick(); });
  connectGuarded(ClrBx_W, &QComboBox::activated, this, [this] { ClrBx_WClick(); });
  connectGuarded(ClrBx_F, &QComboBox::activated, this, [this] { ClrBx_FClick(); });
  connectGuarded(CmbBx_BkGrnd, &QComboBox::activated, this, [this] { CmbBx_BkGrndClick(); });
  connectGuarded(ChkBx_TrendVis, &QCheckBox::clicked, this, [this] { ChkBx_TrendVisClick(); });
  connectGuarded(ChkBx_GoalVis, &QCheckBox::clicked, this, [this] { ChkBx_GoalVisClick(); });
  connectGuarded(BtBtn_Save_Graph, &QPushButton::clicked, this, [this] { BtBtn_Save_GraphClick(); });
}

// Exit checks run when a control loses the focus to another control. Losing
// it to a popup (the calendar, a context menu) or to another window is no exit.
// The control first finishes its own focus-out work (a date picker settles a
// half-typed date), then the check reads what it holds.
bool GraphSettingsTab::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::FocusOut) return QWidget::eventFilter(watched, event);
  const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
  if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
  std::function<void()> work;
  if (watched == Edt_UpWlimit)
    work = [this] { Edt_UpWlimitExit(); };
  else if (watched == Edt_DwnWlimit)
    work = [this] { Edt_DwnWlimitExit(); };
  else if (watched == Edt_UpFlimit)
    work = [this] { Edt_UpFlimitExit(); };
  else if (watched == Edt_DwnFlimit)
    work = [this] { Edt_DwnFlimitExit(); };
  else if (watched == Dt_Grph_StartD)
    work = [this] { Dt_Grph_StartDExit(); };
  else if (watched == Dt_Grph_EndD)
    work = [this] { Dt_Grph_EndDExit(); };
  if (!work) return QWidget::eventFilter(watched, event);
  watched->event(event);
  platform::runGuarded(work);
  return true;
}

void GraphSettingsTab::SetGraph() {
  setEditText(Edt_UpWlimit, state_.WUpper);
  setEditText(Edt_DwnWlimit, state_.WDown);
  setEditText(Edt_UpFlimit, state_.FUpper);
  setEditText(Edt_DwnFlimit, state_.FDown);
  RdoGrp_WorF->setItemIndex(state_.GraphVis);
  setPickerDate(Dt_Grph_StartD, pickerDateFor(state_.StartD));
  setPickerDate(Dt_Grph_EndD, pickerDateFor(state_.EndD));
  ClrBx_W->setSelectedColor(state_.LineClW);
  ClrBx_F->setSelectedColor(state_.LineClF);
  BckGrndEstb(state_.BckGrnd);
  RdoGrp_KumipoVis->setItemIndex(state_.KumipoVis);
  const int item = state_.BckGrnd - 1;
  const QSignalBlocker block(CmbBx_BkGrnd);
  CmbBx_BkGrnd->setCurrentIndex(item >= 0 && item < CmbBx_BkGrnd->count() ? item : -1);
  ChkBx_TrendVis->setChecked(state_.TrendVis != 0);
  ChkBx_GoalVis->setChecked(state_.GoalVis != 0);
}

void GraphSettingsTab::BckGrndEstb(int index) {
  const QString path = backgroundPath(state_.paths.BkGrndDir, index);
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
  bkGrndPicture_ = picture;
  showPicture(bkGrndPicture_);
}

void GraphSettingsTab::showPicture(const QImage& picture) { Img_BkGrnd->setPixmap(QPixmap::fromImage(picture)); }

GraphInputs GraphSettingsTab::graphInputs() const {
  GraphInputs in;
  in.UpW = Edt_UpWlimit->text();
  in.DownW = Edt_DwnWlimit->text();
  in.UpF = Edt_UpFlimit->text();
  in.DownF = Edt_DwnFlimit->text();
  in.Start = serialFromDate(Dt_Grph_StartD->date());
  in.End = serialFromDate(Dt_Grph_EndD->date());
  in.Background = bkGrndPicture_;
  return in;
}

// ---- limit edits ----------------------------------------------------------

namespace {

// Upper-limit check: a typed v becomes the limit when it lies more than 1
// above the stored lower limit; 0 or text that is not a number is left as
// typed and changes nothing.
void upperExit(QLineEdit* edit, QString& upper, const QString& lower) {
  const double v = strToFloatDef(edit->text(), 0.0);
  if (v == 0) return;
  if (v > strToFloat(lower) + 1) upper = floatToStr(v);
  setEditText(edit, upper);
}

// Lower-limit check: a typed v becomes the limit when v + 1 <= the stored
// upper limit.
void lowerExit(QLineEdit* edit, QString& lower, const QString& upper) {
  const double v = strToFloatDef(edit->text(), 0.0);
  if (v == 0) return;
  if (v + 1 <= strToFloat(upper)) lower = floatToStr(v);
  setEditText(edit, lower);
}

}  // namespace

void GraphSettingsTab::Edt_UpWlimitExit() { upperExit(Edt_UpWlimit, state_.WUpper, state_.WDown); }
void GraphSettingsTab::Edt_DwnWlimitExit() { lowerExit(Edt_DwnWlimit, state_.WDown, state_.WUpper); }
void GraphSettingsTab::Edt_UpFlimitExit() { upperExit(Edt_UpFlimit, state_.FUpper, state_.FDown); }
void GraphSettingsTab::Edt_DwnFlimitExit() { lowerExit(Edt_DwnFlimit, state_.FDown, state_.FUpper); }

// ---- limit buttons --------------------------------------------------------
// The buttons work on the stored texts, never on what an edit holds.

namespace {

void store(QString& limit, double value, QLineEdit* edit) {
  limit = floatToStr(value);
  setEditText(edit, limit);
}

void upperUp(QString& upper, QLineEdit* edit, std::optional<double> stop) {
  const double u = strToFloat(upper);
  if (stop && u >= *stop) return;
  store(upper, u + 1, edit);
}

void upperDown(QString& upper, const QString& lower, QLineEdit* edit) {
  const double u = strToFloat(upper);
  const double l = strToFloat(lower);
  if (u >= 1 && l + 1 < u) store(upper, u - 1, edit);
}

void lowerUp(QString& lower, const QString& upper, QLineEdit* edit) {
  const double u = strToFloat(upper);
  const double l = strToFloat(lower);
  if (u - 1 > l) lower = floatToStr(l + 1);
  setEditText(edit, lower);
}

void lowerDown(QString& lower, QLineEdit* edit) {
  const double l = strToFloat(lower);
  lower = l > 0 ? floatToStr(l - 1) : QStringLiteral("0");
  setEditText(edit, lower);
}

}  // namespace

void GraphSettingsTab::SpdBtn_WupupClick() { upperUp(state_.WUpper, Edt_UpWlimit, std::nullopt); }
void GraphSettingsTab::SpdBtn_FupupClick() { upperUp(state_.FUpper, Edt_UpFlimit, 100.0); }
void GraphSettingsTab::SpdBtn_WupDwnClick() { upperDown(state_.WUpper, state_.WDown, Edt_UpWlimit); }
void GraphSettingsTab::SpdBtn_FupDwnClick() { upperDown(state_.FUpper, state_.FDown, Edt_UpFlimit); }
void GraphSettingsTab::SpdBtn_WDwnupClick() { lowerUp(state_.WDown, state_.WUpper, Edt_DwnWlimit); }
void GraphSettingsTab::SpdBtn_FDwnupClick() { lowerUp(state_.FDown, state_.FUpper, Edt_DwnFlimit); }
void GraphSettingsTab::SpdBtn_WDwndwnClick() { lowerDown(state_.WDown, Edt_DwnWlimit); }
void GraphSettingsTab::SpdBtn_FDwndwnClick() { lowerDown(state_.FDown, Edt_DwnFlimit); }

// ---- date range -----------------------------------------------------------
// The range spans at least 7 days; a change that breaks it is set back to the
// stored date (today when the stored text is not a date, as at start-up).

void GraphSettingsTab::Dt_Grph_StartDExit() {
  const double start = serialFromDate(Dt_Grph_StartD->date());
  const double end = serialFromDate(Dt_Grph_EndD->date());
  if (end - 7 >= start) {
    state_.StartD = formatDateText(start);
  } else {
    setPickerDate(Dt_Grph_StartD, pickerDateFor(state_.StartD));
  }
}

void GraphSettingsTab::Dt_Grph_EndDExit() {
  const double start = serialFromDate(Dt_Grph_StartD->date());
  const double end = serialFromDate(Dt_Grph_EndD->date());
  if (start + 7 <= end) {
    state_.EndD = formatDateText(end);
  } else {
    setPickerDate(Dt_Grph_EndD, pickerDateFor(state_.EndD));
  }
}

// ---- other choices --------------------------------------------------------

void GraphSettingsTab::RdoGrp_WorFClick() { state_.GraphVis = RdoGrp_WorF->itemIndex(); }
void GraphSettingsTab::RdoGrp_KumipoVisClick() { state_.KumipoVis = RdoGrp_KumipoVis->itemIndex(); }
void GraphSettingsTab::ClrBx_WClick() { state_.LineClW = ClrBx_W->selectedColor(); }
void GraphSettingsTab::ClrBx_FClick() { state_.LineClF = ClrBx_F->selectedColor(); }
void GraphSettingsTab::ChkBx_TrendVisClick() { state_.TrendVis = ChkBx_TrendVis->isChecked() ? 1 : 0; }
void GraphSettingsTab::ChkBx_GoalVisClick() { state_.GoalVis = ChkBx_GoalVis->isChecked() ? 1 : 0; }

void GraphSettingsTab::CmbBx_BkGrndClick() {
  state_.BckGrnd = CmbBx_BkGrnd->currentIndex() + 1;
  BckGrndEstb(state_.BckGrnd);
}

// ---- saving ---------------------------------------------------------------

void GraphSettingsTab::BtBtn_Save_GraphClick() {
  if (setPlotBackground) setPlotBackground(bkGrndPicture_);
  const app::Outcome saved = service_.saveGraphSettings();
  if (!saved.isSaved()) platform::dialogs().showMessage(saved.message);
  if (redraw) redraw();
}

}  // namespace kumipo::graph
