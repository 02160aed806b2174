#include "ui/diet_plan_dialog.h"

#include <QDate>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cmath>

#include "core/date_text.h"
#include "core/number_text.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/error_boundary.h"
#include "platform/ui_style.h"
#include "settings/settings_file.h"
#include "widgets/date_picker.h"
#include "widgets/radio_group.h"

namespace kumipo::ui {

namespace {

const QColor kSkyBlue = platform::skyBlue();
QFont tahoma(int pixelSize) { return platform::tahomaPixels(pixelSize); }

// Blanks and control characters at both ends removed.
QString trimText(const QString& text) {
  qsizetype b = 0;
  qsizetype e = text.size();
  while (b < e && text[b].unicode() <= u' ') ++b;
  while (e > b && text[e - 1].unicode() <= u' ') --e;
  return text.mid(b, e - b);
}

// The value of a decimal number text. A number too large for a double counts
// as no number: the diet-plan numbers are converted to doubles later on.
std::optional<long double> decimalValue(const QString& text) {
  const auto v = parseDecimal(text);
  if (!v || !std::isfinite(static_cast<double>(*v))) return std::nullopt;
  return v;
}

QDate qdateOf(double serial) {
  const Ymd ymd = ymdFromSerial(serial);
  return QDate(static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
               static_cast<int>(static_cast<unsigned>(ymd.day())));
}

double serialOf(const QDate& d) {
  return serialFromYmd(std::chrono::year{d.year()} / std::chrono::month{static_cast<unsigned>(d.month())} /
                       std::chrono::day{static_cast<unsigned>(d.day())});
}

const QString kWeightGoalMessage =
    QStringLiteral("目標の体重はダイエット開始日の体重より\r\n小さくなければなりません。");
const QString kFatGoalMessage =
    QStringLiteral("目標の体脂肪率はダイエット開始日の体脂肪率より\r\n小さくなければなりません。");

}  // namespace

DietPlanDialog::DietPlanDialog(MainState& main, QWidget* parent) : QDialog(parent), main_(main) {
  setObjectName(QStringLiteral("Frm_Establishment"));
  setWindowTitle(QStringLiteral("設定"));
  setFixedSize(381, 315);
  setFont(tahoma(11));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kSkyBlue);
  setPalette(pal);
  setAutoFillBackground(true);
  setSizeGripEnabled(false);
  buildControls();
  connectHandlers();
}

DietPlanDialog::~DietPlanDialog() {
  // Children lose the focus while they are destroyed; no exit check may run then.
  for (QWidget* w : filtered()) {
    w->removeEventFilter(this);
  }
}

QList<QWidget*> DietPlanDialog::filtered() const {
  return {Edt_W_DStrtDy, Edt_F_DStrtDy, Edt_W_Goal, Edt_F_Goal, Btn_Save, Btn_Cancel, Dt_DStrtD};
}

void DietPlanDialog::buildControls() {
  const QFont text = tahoma(13);
  auto label = [&](const char* name, int x, int y, const QString& caption) {
    auto* l = new QLabel(caption, this);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(text);
    l->setContentsMargins(0, 0, 0, 0);
    l->adjustSize();
    l->move(x, y);
    return l;
  };
  auto edit = [&](const char* name, int x, int y) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setFont(text);
    e->setMinimumSize(0, 0);
    e->setGeometry(x, y, 98, 24);
    return e;
  };
  auto button = [&](const char* name, int x, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    // Enter in a field must not press a button behind the field's exit check.
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setMinimumSize(0, 0);
    b->setGeometry(x, 280, 75, 25);
    return b;
  };
  auto radio = [&](const char* name, int x, const QString& title) {
    auto* g =
        new widgets::RadioGroup(title, {QStringLiteral("小数点第一位まで"), QStringLiteral("小数点第二位まで")}, this);
    g->setObjectName(QString::fromLatin1(name));
    g->setFont(text);
    g->setGeometry(x, 190, 153, 89);
    return g;
  };

  Lbl_DietStartDay = label("Lbl_DietStartDay", 20, 26, QStringLiteral("ダイエット開始日"));
  Dt_DStrtD = new QDateEdit(this);
  Dt_DStrtD->setObjectName(QStringLiteral("Dt_DStrtD"));
  Dt_DStrtD->setFont(text);
  Dt_DStrtD->setCalendarPopup(true);
  Dt_DStrtD->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
  Dt_DStrtD->setMinimumDate(QDate(100, 1, 1));
  Dt_DStrtD->setMaximumDate(QDate(9999, 12, 31));
  widgets::letDatesBeTyped(Dt_DStrtD);
  Dt_DStrtD->setMinimumSize(0, 0);
  Dt_DStrtD->setGeometry(216, 26, 116, 24);

  Lbl_W_DStrtDy = label("Lbl_W_DStrtDy", 21, 60, QStringLiteral("ダイエット開始日の体重"));
  Edt_W_DStrtDy = edit("Edt_W_DStrtDy", 216, 59);
  Lbl_F_DStrtDy = label("Lbl_F_DStrtDy", 21, 93, QStringLiteral("ダイエット開始日の体脂肪率"));
  Edt_F_DStrtDy = edit("Edt_F_DStrtDy", 216, 92);
  Lbl_W_Goal = label("Lbl_W_Goal", 20, 125, QStringLiteral("到達目標の体重"));
  Edt_W_Goal = edit("Edt_W_Goal", 216, 124);
  Lbl_F_Goal = label("Lbl_F_Goal", 20, 157, QStringLiteral("到達目標の体脂肪率"));
  Edt_F_Goal = edit("Edt_F_Goal", 216, 156);
  RdoGrp_W = radio("RdoGrp_W", 20, QStringLiteral("体重"));
  RdoGrp_F = radio("RdoGrp_F", 179, QStringLiteral("体脂肪率"));
  Btn_Save = button("Btn_Save", 208, QStringLiteral("保存/閉じる"));
  Btn_Cancel = button("Btn_Cancel", 289, QStringLiteral("キャンセル"));

  QWidget* order[] = {Edt_W_DStrtDy, Edt_F_DStrtDy, Edt_W_Goal, Edt_F_Goal, Btn_Save,
                      Btn_Cancel,    RdoGrp_W,      RdoGrp_F,   Dt_DStrtD};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  Edt_W_DStrtDy->setFocus();  // the first control of the tab order has the focus when the dialog opens
}

void DietPlanDialog::connectHandlers() {
  for (QWidget* w : filtered()) {
    w->installEventFilter(this);
  }
  platform::connectGuarded(Btn_Save, &QPushButton::clicked, this, [this] { Btn_SaveClick(); });
  platform::connectGuarded(Btn_Cancel, &QPushButton::clicked, this, [this] { Btn_CancelClick(); });
}

// Exit checks run when a field loses the focus to another control of the
// dialog; switching to another window or opening a popup is no exit. A click
// on a button gives the button the focus before the press reaches it, so the
// check always runs first.
bool DietPlanDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      void (DietPlanDialog::*check)() = nullptr;
      if (watched == Edt_W_DStrtDy) check = &DietPlanDialog::Edt_W_DStrtDyExit;
      if (watched == Edt_F_DStrtDy) check = &DietPlanDialog::Edt_F_DStrtDyExit;
      if (watched == Edt_W_Goal) check = &DietPlanDialog::Edt_W_GoalExit;
      if (watched == Edt_F_Goal) check = &DietPlanDialog::Edt_F_GoalExit;
      if (check) platform::runGuarded([this, check] { (this->*check)(); });
    }
  } else if (event->type() == QEvent::KeyPress && watched == Dt_DStrtD) {
    // Tab leaves the date picker at once instead of walking its year, month and day.
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    if (!ctrl && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
      focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
      return true;
    }
  } else if (event->type() == QEvent::MouseButtonPress && dropNextPress_ &&
             (watched == Btn_Save || watched == Btn_Cancel)) {
    dropNextPress_ = false;
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void DietPlanDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) {
    centreOnScreen();
    platform::runGuarded([this] { FormShow(); });
  }
}

void DietPlanDialog::centreOnScreen() {
  QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QSize frame = frameGeometry().size();  // the frame may not be known before the first showing
  move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
}

void DietPlanDialog::done(int result) {
  platform::runGuarded([this] { FormClose(); });
  QDialog::done(result);
}

void DietPlanDialog::FormShow() {
  const auto start = parseDateText(main_.DStartD);
  const QDate shown = start ? qdateOf(*start) : QDate();
  Dt_DStrtD->setDate(shown.isValid() && shown >= Dt_DStrtD->minimumDate() && shown <= Dt_DStrtD->maximumDate()
                         ? shown
                         : qdateOf(platform::today()));
  Edt_W_DStrtDy->setText(main_.DStartW);
  Edt_F_DStrtDy->setText(main_.DStartF);
  Edt_W_Goal->setText(main_.GoalW);
  Edt_F_Goal->setText(main_.GoalF);
  RdoGrp_W->setItemIndex(main_.FloatW);
  RdoGrp_F->setItemIndex(main_.FloatF);
}

// A start value must be a decimal number other than zero; anything else puts
// the stored value back without a message.
void DietPlanDialog::checkStart(QLineEdit* edit, const QString& stored) {
  const QString t = trimText(edit->text());
  const auto v = decimalValue(t);
  edit->setText(v && *v != 0 ? t : stored);
}

// A goal that is not a number puts the stored goal back without a message,
// as a start value does; an empty goal counts as 0. A goal must be smaller
// than the start value as the start field reads now; a start value that is
// no number counts as 0.
void DietPlanDialog::checkGoal(QLineEdit* goal, QLineEdit* start, const QString& message) {
  const QString g = trimText(goal->text());
  const auto value = decimalValue(g);
  if (!g.isEmpty() && !value) {
    goal->setText(goal == Edt_W_Goal ? main_.GoalW : main_.GoalF);
    return;
  }
  const long double gv = value.value_or(0);
  const long double sv = decimalValue(trimText(start->text())).value_or(0);
  if (gv < sv) {
    goal->setText(g);
    return;
  }
  platform::dialogs().showMessage(message);
  goal->setText(start->text());
  dropNextPress_ = true;
  QTimer::singleShot(0, this, [this] { dropNextPress_ = false; });
}

void DietPlanDialog::Edt_W_DStrtDyExit() { checkStart(Edt_W_DStrtDy, main_.DStartW); }
void DietPlanDialog::Edt_F_DStrtDyExit() { checkStart(Edt_F_DStrtDy, main_.DStartF); }
void DietPlanDialog::Edt_W_GoalExit() { checkGoal(Edt_W_Goal, Edt_W_DStrtDy, kWeightGoalMessage); }
void DietPlanDialog::Edt_F_GoalExit() { checkGoal(Edt_F_Goal, Edt_F_DStrtDy, kFatGoalMessage); }

void DietPlanDialog::Btn_SaveClick() {
  main_.DStartD = formatDateText(serialOf(Dt_DStrtD->date()));
  main_.DStartW = Edt_W_DStrtDy->text();
  main_.DStartF = Edt_F_DStrtDy->text();
  main_.GoalW = Edt_W_Goal->text();
  main_.GoalF = Edt_F_Goal->text();
  main_.FloatW = RdoGrp_W->itemIndex();
  main_.FloatF = RdoGrp_F->itemIndex();
  WriteIni_Establish(main_.paths.IniPath);
  accept();
}

void DietPlanDialog::Btn_CancelClick() { reject(); }

// Every close ends the dialog for good; its owner destroys it.
void DietPlanDialog::FormClose() {}

void DietPlanDialog::WriteIni_Establish(const QString& FileName) {
  if (const auto reason = settings::WriteIni_Establish(main_, FileName)) {
    platform::dialogs().showMessage(settings::settingsNotSavedMessage(*reason));
  }
}

}  // namespace kumipo::ui
