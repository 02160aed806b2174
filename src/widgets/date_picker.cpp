#include "widgets/date_picker.h"

#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "platform/clock.h"

namespace kumipo::widgets {
namespace {

// The number of digits the display format gives a part (4 for "yyyy").
qsizetype digitsOf(const QDateEdit* picker, QDateTimeEdit::Section part) {
  switch (part) {
    case QDateTimeEdit::YearSection:
      return picker->displayFormat().count(QLatin1Char('y'));
    case QDateTimeEdit::MonthSection:
      return picker->displayFormat().count(QLatin1Char('M'));
    case QDateTimeEdit::DaySection:
      return picker->displayFormat().count(QLatin1Char('d'));
    default:
      return 0;
  }
}

class DateTyping final : public QObject {
 public:
  explicit DateTyping(QDateEdit* picker) : QObject(picker), picker_(picker) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != picker_) return false;
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
      return strayPress(static_cast<QMouseEvent*>(event));
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    const bool plain = !(key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) && text.size() == 1;
    const bool digit = plain && text[0].isDigit();
    const bool separator = plain && text[0].isPunct();

    // The date edit moves on by itself once a part is complete; the slash
    // typed after that part is then already done.
    const bool afterAdvance = advanced_;
    advanced_ = false;
    if (separator && afterAdvance) return true;
    if (!digit) return false;

    auto* edit = picker_->findChild<QLineEdit*>();
    if (!edit) return false;
    const QDateTimeEdit::Section part = picker_->currentSection();
    if (edit->hasSelectedText() && edit->selectedText() == edit->text()) {
      picker_->setSelectedSection(picker_->sectionAt(0));  // a new date, from its first part
    } else if (!edit->hasSelectedText() && digitsOf(picker_, part) > 0 &&
               picker_->sectionText(part).size() >= digitsOf(picker_, part)) {
      picker_->setSelectedSection(part);  // a complete part is typed over
    }
    const int before = picker_->currentSectionIndex();
    watched->event(event);
    advanced_ = picker_->currentSectionIndex() != before;
    return true;
  }

 private:
  // A press on the picker's frame or margin, outside its text and its drop-down
  // button, would step the current part (the date edit takes it for its up or
  // down button). It only gives the picker the focus.
  bool strayPress(QMouseEvent* press) const {
    if (!picker_->calendarPopup()) return false;
    QStyleOptionComboBox option;
    option.initFrom(picker_);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QStyle::SubControl hit =
        picker_->style()->hitTestComplexControl(QStyle::CC_ComboBox, &option, press->position().toPoint(), picker_);
    if (hit == QStyle::SC_ComboBoxArrow) return false;
    press->accept();
    return true;
  }

  QDateEdit* picker_;
  bool advanced_ = false;
};

}  // namespace

void letDatesBeTyped(QDateEdit* picker) { picker->installEventFilter(new DateTyping(picker)); }

bool DatePicker::event(QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(e);
    if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
      QWidget::focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
      return true;
    }
  }
  return QDateEdit::event(e);
}

QDate shownDateOrToday(std::optional<DayNumber> day, const QDate& first, const QDate& last) {
  if (day) {
    const QDate date = dateFromDayNumber(*day);
    if (date.isValid() && date >= first && date <= last) return date;
  }
  return dateFromDayNumber(platform::today());
}

QDate shownDateOrToday(const QDateEdit* picker, std::optional<DayNumber> day) {
  return shownDateOrToday(day, picker->minimumDate(), picker->maximumDate());
}

}  // namespace kumipo::widgets
