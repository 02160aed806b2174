#include "entry/entry_tab.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <cmath>

#include "app/diary_service.h"
#include "core/date_text.h"
#include "core/day_number.h"
#include "core/errors.h"
#include "core/file_names.h"
#include "entry/entry_artwork.h"
#include "entry/spin_step.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/error_boundary.h"
#include "platform/file_ops.h"
#include "platform/ui_style.h"
#include "store/day_photo.h"
#include "widgets/date_picker.h"
#include "widgets/radio_group.h"

namespace kumipo::entry {

namespace {

const QString kOverwriteQuestion = QStringLiteral("選択された日のデータが存在します\r\n上書きしますか？");
const QString kPictureKindRefused =
    QStringLiteral("この形式の写真は保存できません。\r\nbmp、jpg、jpeg、gif、ico のファイルを選んでください。");

QFont pixelFont(int pixels) { return platform::tahomaPixels(pixels); }

template <typename W>
W* named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// Comments travel with CR LF line breaks, as the diary has always held them;
// the edit shows them with its own breaks.
QString commentForEdit(const QString& stored) {
  QString text = stored;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}
QString commentForDiary(const QString& edited) {
  QString text = edited;
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return text;
}

}  // namespace

EntryTab::EntryTab(app::DiaryService& service, QWidget* parent) : QWidget(parent), service_(service) {
  setObjectName(QStringLiteral("Tab_Enter"));
  setWindowTitle(QStringLiteral("入力"));
  setFont(pixelFont(13));
  buildControls();
}

EntryTab::~EntryTab() {
  // The calendar popup is hidden while the page goes away: that is no user's
  // close-up.
  if (QCalendarWidget* calendar = Dt_Enter_Day->calendarWidget()) calendar->window()->removeEventFilter(this);
}

void EntryTab::buildControls() {
  using widgets::RadioGroup;

  RdoGrp_Day =
      named(new RadioGroup(QStringLiteral("日にち　　"), {QStringLiteral("今日"), QStringLiteral("選択日")}, this),
            "RdoGrp_Day");
  RdoGrp_Day->setGeometry(3, 3, 102, 76);

  Dt_Enter_Day = named(new widgets::DatePicker(this), "Dt_Enter_Day");
  Dt_Enter_Day->setGeometry(3, 85, 115, 24);
  Dt_Enter_Day->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
  Dt_Enter_Day->setCalendarPopup(true);
  // The days the diary workbook can hold: its dates count from 1900/01/01.
  Dt_Enter_Day->setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
  widgets::letDatesBeTyped(Dt_Enter_Day);

  Lbl_Weight = named(new QLabel(QStringLiteral("体重"), this), "Lbl_Weight");
  Lbl_Weight->move(114, 6);
  Edt_Weight = named(new QLineEdit(this), "Edt_Weight");
  Edt_Weight->setGeometry(162, 3, 98, 24);

  auto spinButton = [this](const char* name, bool up, int left, int top) {
    auto* button = named(new QToolButton(this), name);
    button->setGeometry(left, top, 23, 14);
    button->setIcon(QIcon(arrowGlyph(up)));
    button->setIconSize(QSize(14, 14));
    button->setFocusPolicy(Qt::NoFocus);  // a speed button never takes the focus
    return button;
  };
  SpdBtn_Wup = spinButton("SpdBtn_Wup", true, 262, 3);
  SpdBtn_Wdwn = spinButton("SpdBtn_Wdwn", false, 262, 14);
  Lbl_kg = named(new QLabel(QStringLiteral("（kg）"), this), "Lbl_kg");
  Lbl_kg->move(284, 7);

  Lbl_Fat = named(new QLabel(QStringLiteral("体脂肪"), this), "Lbl_Fat");
  Lbl_Fat->move(114, 47);
  Edt_Fat = named(new QLineEdit(this), "Edt_Fat");
  Edt_Fat->setGeometry(162, 44, 98, 24);
  SpdBtn_Fup = spinButton("SpdBtn_Fup", true, 262, 44);
  SpdBtn_Fdwn = spinButton("SpdBtn_Fdwn", false, 262, 55);
  Lbl_Per = named(new QLabel(QStringLiteral("（%）"), this), "Lbl_Per");
  Lbl_Per->move(284, 47);

  const QStringList levels{QStringLiteral("少ない"), QStringLiteral("ふつう"), QStringLiteral("多い")};
  RdoGrp_Cal_In = named(new RadioGroup(QStringLiteral("摂取カロリー "), levels, this), "RdoGrp_Cal_In");
  RdoGrp_Cal_In->setFont(pixelFont(12));
  RdoGrp_Cal_In->setGeometry(3, 128, 89, 110);
  Img_In = named(new QLabel(this), "Img_In");
  Img_In->setGeometry(93, 136, 25, 25);
  Img_In->setScaledContents(true);
  Img_In->setAttribute(Qt::WA_TranslucentBackground);
  Img_In->setPixmap(intakePicture());

  RdoGrp_Cal_Out = named(new RadioGroup(QStringLiteral("消費カロリー "), levels, this), "RdoGrp_Cal_Out");
  RdoGrp_Cal_Out->setFont(pixelFont(12));
  RdoGrp_Cal_Out->setGeometry(162, 128, 89, 110);
  Img_Out = named(new QLabel(this), "Img_Out");
  Img_Out->setGeometry(257, 135, 48, 66);
  Img_Out->setScaledContents(true);
  Img_Out->setAttribute(Qt::WA_TranslucentBackground);
  Img_Out->setPixmap(expenditurePicture());

  Lbl_ComeIn = named(new QLabel(QStringLiteral("コメント（摂取）"), this), "Lbl_ComeIn");
  Lbl_ComeIn->move(327, 6);
  RcEdt_ComeIn = named(new QPlainTextEdit(this), "RcEdt_ComeIn");
  RcEdt_ComeIn->setGeometry(327, 25, 192, 176);
  RcEdt_ComeIn->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RcEdt_ComeIn->setTabChangesFocus(true);

  Lbl_ComeOut = named(new QLabel(QStringLiteral("コメント（消費）"), this), "Lbl_ComeOut");
  Lbl_ComeOut->move(525, 6);
  RcEdt_ComeOut = named(new QPlainTextEdit(this), "RcEdt_ComeOut");
  RcEdt_ComeOut->setGeometry(525, 25, 192, 176);
  RcEdt_ComeOut->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RcEdt_ComeOut->setTabChangesFocus(true);

  BtBtn_PicSel = named(new QPushButton(QStringLiteral("写真選択"), this), "BtBtn_PicSel");
  BtBtn_PicSel->setGeometry(327, 203, 74, 36);
  Img_PicSel = named(new QLabel(this), "Img_PicSel");
  Img_PicSel->setGeometry(407, 204, 55, 31);
  Img_PicSel->setScaledContents(true);  // stretched, aspect ratio not kept
  Img_PicSel->setCursor(Qt::PointingHandCursor);
  BtBtn_PicClear = named(new QPushButton(QStringLiteral("クリアー"), this), "BtBtn_PicClear");
  BtBtn_PicClear->setGeometry(468, 207, 51, 31);
  BtBtn_Save_Today = named(new QPushButton(QStringLiteral("保存"), this), "BtBtn_Save_Today");
  BtBtn_Save_Today->setGeometry(525, 203, 100, 31);

  Image1 = named(new QLabel(this), "Image1");
  Image1->setGeometry(648, 205, 25, 31);
  Image1->hide();

  for (QLabel* label : {Lbl_Weight, Lbl_kg, Lbl_Fat, Lbl_Per, Lbl_ComeIn, Lbl_ComeOut}) {
    label->setContentsMargins(0, 0, 0, 0);
    label->adjustSize();
  }

  // Tab order as the page gives it.
  const QList<QWidget*> order{Edt_Weight,   Edt_Fat,       RcEdt_ComeIn,   RcEdt_ComeOut,
                              RdoGrp_Day,   RdoGrp_Cal_In, RdoGrp_Cal_Out, BtBtn_Save_Today,
                              Dt_Enter_Day, BtBtn_PicSel,  BtBtn_PicClear};
  // A radio group takes part through its buttons (tabbing lands on the
  // selected one).
  QList<QWidget*> stops;
  for (QWidget* w : order) {
    if (auto* group = qobject_cast<RadioGroup*>(w)) {
      for (QRadioButton* button : group->buttons()) stops << button;
    } else {
      stops << w;
    }
  }
  for (qsizetype i = 1; i < stops.size(); ++i) setTabOrder(stops[i - 1], stops[i]);

  // Handlers run on the user's actions only, each inside the error boundary.
  auto guarded = [](auto method, EntryTab* self) {
    return [self, method] { platform::runGuarded([&] { (self->*method)(); }); };
  };
  connect(RdoGrp_Day, &RadioGroup::clicked, this, guarded(&EntryTab::RdoGrp_DayClick, this));
  connect(SpdBtn_Wup, &QToolButton::clicked, this, guarded(&EntryTab::SpdBtn_WupClick, this));
  connect(SpdBtn_Wdwn, &QToolButton::clicked, this, guarded(&EntryTab::SpdBtn_WdwnClick, this));
  connect(SpdBtn_Fup, &QToolButton::clicked, this, guarded(&EntryTab::SpdBtn_FupClick, this));
  connect(SpdBtn_Fdwn, &QToolButton::clicked, this, guarded(&EntryTab::SpdBtn_FdwnClick, this));
  connect(BtBtn_Save_Today, &QPushButton::clicked, this, guarded(&EntryTab::BtBtn_Save_TodayClick, this));
  connect(BtBtn_PicSel, &QPushButton::clicked, this, guarded(&EntryTab::BtBtn_PicSelClick, this));
  connect(BtBtn_PicClear, &QPushButton::clicked, this, guarded(&EntryTab::BtBtn_PicClearClick, this));
  // The close-up of the drop-down calendar: its popup window hides, whether a
  // day was picked or the user dismissed it.
  Dt_Enter_Day->calendarWidget()->window()->installEventFilter(this);
}

bool EntryTab::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Hide && Dt_Enter_Day->calendarWidget() &&
      watched == Dt_Enter_Day->calendarWidget()->window()) {
    platform::runGuarded([this] { Dt_Enter_DayCloseUp(); });
  }
  return QWidget::eventFilter(watched, event);
}

double EntryTab::enterDate() const { return dayNumberFromDate(Dt_Enter_Day->date()); }

void EntryTab::setEnterDate(double serial) {
  const QSignalBlocker block(Dt_Enter_Day);
  Dt_Enter_Day->setDate(dateFromDayNumber(static_cast<DayNumber>(std::floor(serial))));
}

void EntryTab::setPhoto(const QImage& image) {
  photo_ = image;
  Img_PicSel->setPixmap(QPixmap::fromImage(image));
}

void EntryTab::clearPhoto() {
  photo_ = QImage();
  Img_PicSel->clear();
}

void EntryTab::SetEnter() {
  RdoGrp_Day->setItemIndex(0);
  setEnterDate(platform::now());
  Dt_Enter_Day->setEnabled(false);
  RdoGrp_Cal_In->setItemIndex(1);
  RdoGrp_Cal_Out->setItemIndex(1);
  RcEdt_ComeIn->clear();
  RcEdt_ComeOut->clear();
  photoSource_.clear();
  clearPhoto();
}

void EntryTab::FillFromNewestRecord() {
  const model::Diary& diary = service_.diary();
  if (diary.isEmpty()) {
    Edt_Weight->setText(QStringLiteral("0"));
    Edt_Fat->setText(QStringLiteral("0"));
    SetEnter();
    return;
  }
  const model::DayRecord& newest = diary.newest();
  Edt_Weight->setText(newest.cell(2).toText());
  Edt_Fat->setText(newest.cell(3).toText());
  RdoGrp_Day->setItemIndex(0);
  setEnterDate(platform::now());
  Dt_Enter_Day->setEnabled(false);
  if (newest.cell(1).toText() == formatDateText(platform::today())) {
    showRecord(diary.size() - 1);
  } else {
    SetEnter();
  }
}

// Levels, comments and photo of a record (weight and body fat are the
// caller's).
void EntryTab::showRecord(int index) {
  const model::DayRecord& record = service_.diary()[index];
  RdoGrp_Cal_In->setItemIndex(static_cast<int>(record.calIn));
  RdoGrp_Cal_Out->setItemIndex(static_cast<int>(record.calOut));
  RcEdt_ComeIn->setPlainText(commentForEdit(record.commentIn));
  RcEdt_ComeOut->setPlainText(commentForEdit(record.commentOut));
  loadDayPhoto(record.photoName);
}

void EntryTab::RdoGrp_DayClick() {
  if (RdoGrp_Day->itemIndex() == 0) {
    setEnterDate(platform::now());
    ChangeDay();
    Dt_Enter_Day->setEnabled(false);
  } else if (RdoGrp_Day->itemIndex() == 1) {
    Dt_Enter_Day->setEnabled(true);
  }
}

void EntryTab::Dt_Enter_DayCloseUp() { ChangeDay(); }

void EntryTab::ChangeDay() {
  const DayNumber day = dayNumberFromDate(Dt_Enter_Day->date());
  if (const std::optional<int> index = service_.diary().indexOf(day)) {
    const model::DayRecord& record = service_.diary()[*index];
    Edt_Weight->setText(record.cell(2).toText());
    Edt_Fat->setText(record.cell(3).toText());
    showRecord(*index);
  } else {
    // A new day: weight and body fat stay as a starting point.
    RdoGrp_Cal_In->setItemIndex(1);
    RdoGrp_Cal_Out->setItemIndex(1);
    RcEdt_ComeIn->clear();
    RcEdt_ComeOut->clear();
    clearPhoto();
  }
}

void EntryTab::loadDayPhoto(const QString& name) {
  const QString path = service_.state().paths.PictureDir + name;
  if (isPlainFileName(name) && platform::fileExists(path)) {
    try {
      setPhoto(store::loadPicture(path));
      photoSource_ = path;
      return;
    } catch (const KumipoError&) {
      // A stored photo that no longer reads as a picture shows as no photo.
    }
  }
  clearPhoto();
}

void EntryTab::SpdBtn_WupClick() {
  if (auto text = spinStep(SpinButton::WeightUp, Edt_Weight->text())) Edt_Weight->setText(*text);
}
void EntryTab::SpdBtn_WdwnClick() {
  if (auto text = spinStep(SpinButton::WeightDown, Edt_Weight->text())) Edt_Weight->setText(*text);
}
void EntryTab::SpdBtn_FupClick() {
  if (auto text = spinStep(SpinButton::FatUp, Edt_Fat->text())) Edt_Fat->setText(*text);
}
void EntryTab::SpdBtn_FdwnClick() {
  if (auto text = spinStep(SpinButton::FatDown, Edt_Fat->text())) Edt_Fat->setText(*text);
}

void EntryTab::BtBtn_PicSelClick() {
  const QString picked = platform::dialogs().openPictureFile(store::pictureFileFilter());
  if (picked.isEmpty()) return;
  const QString path = QFileInfo(picked).absoluteFilePath();
  if (store::photoSourceKind(path) == store::PhotoSource::Unknown) {
    platform::dialogs().showMessage(kPictureKindRefused);
    return;
  }
  // The source name follows the picture only once it has loaded, so a file that
  // fails to load never makes a later save store the old picture as this one.
  const QImage picture = store::loadPicture(path);
  setPhoto(picture);
  photoSource_ = path;
}

void EntryTab::BtBtn_PicClearClick() { clearPhoto(); }

app::PhotoStep EntryTab::SavePicture() {
  using Kind = app::PhotoStep::Kind;
  if (!hasPhoto()) return {Kind::Remove, {}};
  switch (store::photoSourceKind(photoSource_)) {
    case store::PhotoSource::Shown:
      return {Kind::Store, store::bitmapFileBytes(photo_)};
    case store::PhotoSource::Icon: {
      // An icon is read again from its file and stored at its own size.
      const QImage icon = store::loadPicture(photoSource_);
      Image1->setPixmap(QPixmap::fromImage(icon));
      return {Kind::Store, store::bitmapFileBytes(icon)};
    }
    case store::PhotoSource::Unknown:
      break;
  }
  // Nothing can be stored, so the record names no photo.
  return {Kind::Nothing, {}};
}

void EntryTab::BtBtn_Save_TodayClick() {
  auto& dialogs = platform::dialogs();
  const app::DayInput input{dayNumberFromDate(Dt_Enter_Day->date()),
                            Edt_Weight->text(),
                            Edt_Fat->text(),
                            static_cast<model::Level>(RdoGrp_Cal_In->itemIndex()),
                            static_cast<model::Level>(RdoGrp_Cal_Out->itemIndex()),
                            commentForDiary(RcEdt_ComeIn->toPlainText()),
                            commentForDiary(RcEdt_ComeOut->toPlainText())};
  const app::Outcome outcome = service_.saveDay(
      input, [&dialogs] { return dialogs.confirm(kOverwriteQuestion); }, [this] { return SavePicture(); },
      [&dialogs](const QString& text) { dialogs.showMessage(text); });
  if (outcome.dayWritten) {
    photoSource_ = outcome.photoName;
    if (!hasPhoto()) clearPhoto();
  }
  if (!outcome.photoNotRestored.isEmpty()) dialogs.showError(outcome.photoNotRestored);
  switch (outcome.kind) {
    case app::Outcome::Kind::Refused:
      dialogs.showMessage(outcome.message);
      break;
    case app::Outcome::Kind::Failed:
      dialogs.showError(outcome.message);
      break;
    case app::Outcome::Kind::Saved:
    case app::Outcome::Kind::Cancelled:
      break;
  }
  if (!outcome.warning.isEmpty()) dialogs.showMessage(outcome.warning);
}

}  // namespace kumipo::entry
