#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <vector>

#include "core/date_text.h"
#include "entry/entry_tab.h"
#include "service/diary_service.h"
#include "service/diary_state.h"
#include "service_access.h"
#include "store/xls/workbook.h"
#include "test_doubles.h"
#include "test_support.h"
#include "widgets/radio_group.h"

namespace kumipo::entry::testing {

inline double day(int y, unsigned m, unsigned d) {
  return serialFromYmd(std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{d});
}

// One row of a diary written before the program starts.
struct Record {
  double date;
  xls::Value weight = xls::Value::empty();
  xls::Value fat = xls::Value::empty();
  int calIn = 1, calOut = 1;
  QString comeIn, comeOut, photo;
};

// A temporary program folder with a real workbook, the diary service over it
// and the entry page, at 10:30 on 2010/01/28, with the dialogs scripted.
class EntryTabFixture : public ::testing::Test {
 protected:
  static double today() { return day(2010, 1, 28); }

  kumipo::testing::TempProgramFolder folder;
  platform::ScriptedDialogs dialogs;
  platform::FixedClock clock{today() + 0.4375};
  service::DiaryService service;
  service::DiaryState& state = kumipo::testing::stateOf(service);
  std::unique_ptr<EntryTab> tab;
  int saves = 0;  // changes of the diary after start-up
  QMetaObject::Connection counting;

  QString xlsPath() const { return folder.file(QStringLiteral("Bk_Kumipo.xls")); }
  QString pictureDir() const { return folder.file(QStringLiteral("Picture/")); }
  QString picture(const QString& name) const { return pictureDir() + name; }

  void writeDiary(const std::vector<Record>& records) {
    xls::Workbook book;
    xls::Sheet sh;
    sh.name = QStringLiteral("St_Kumipo");
    int r = 0;
    for (const Record& rec : records) {
      sh.setCell(r, 0, xls::Value::date(rec.date));
      sh.setCell(r, 1, rec.weight);
      sh.setCell(r, 2, rec.fat);
      sh.setCell(r, 3, xls::Value::num(rec.calIn));
      sh.setCell(r, 4, xls::Value::num(rec.calOut));
      if (!rec.comeIn.isEmpty()) sh.setCell(r, 5, xls::Value::str(rec.comeIn));
      if (!rec.comeOut.isEmpty()) sh.setCell(r, 6, xls::Value::str(rec.comeOut));
      if (!rec.photo.isEmpty()) sh.setCell(r, 7, xls::Value::str(rec.photo));
      ++r;
    }
    book.sheets.push_back(sh);
    book.writtenByUs = true;
    folder.write(QStringLiteral("Bk_Kumipo.xls"), xls::writeWorkbookBytes(book));
  }

  // Writes the diary and starts as the program does: load, then fill the page.
  void start(const std::vector<Record>& records = {}) {
    writeDiary(records);
    state.paths = platform::Paths::fromFolder(folder.path());
    // The diet plan the save's body-shape level is measured on.
    state.dietPlan.startWeight = QStringLiteral("70");
    state.dietPlan.goalWeight = QStringLiteral("60");
    state.dietPlan.startFat = QStringLiteral("30");
    state.dietPlan.goalFat = QStringLiteral("20");
    const service::Outcome loaded = service.loadDiary();
    ASSERT_NE(loaded.kind, service::Outcome::Kind::Failed) << loaded.message.toStdString();
    QObject::disconnect(counting);
    saves = 0;
    counting = QObject::connect(&service, &service::DiaryService::diaryChanged, [this] { ++saves; });
    tab = std::make_unique<EntryTab>(service);
    tab->fillFromNewestRecord();
    tab->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
  }

  // The diary sheet as the file now holds it.
  xls::Sheet fileSheet() const {
    xls::Workbook book = xls::readWorkbook(xlsPath());
    xls::Sheet* sh = book.sheet(QStringLiteral("St_Kumipo"));
    return sh ? *sh : xls::Sheet{};
  }
  QString fileText(int row, int col) const {
    const xls::Value& v = fileSheet().cell(row - 1, col - 1);
    return v.kind == xls::Value::Kind::Text ? v.text : QString();
  }

  // --- user actions --------------------------------------------------------

  static void clickItem(widgets::RadioGroup* group, int index) {
    const QList<QRadioButton*> buttons = group->buttons();
    ASSERT_LT(index, buttons.size());
    QTest::mouseClick(buttons[index], Qt::LeftButton);
  }
  static void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  // A click into the date picker's text just before character `at`; the
  // window system delivers it to the text field under the pointer.
  static void clickIntoText(QDateEdit* picker, int at) {
    auto* text = picker->findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    const int x = 2 + text->fontMetrics().horizontalAdvance(text->text().left(at));
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(x, text->height() / 2));
  }

  // "選択日", then the drop-down calendar: the day picked and confirmed.
  void pickDay(double serial) {
    clickItem(tab->dayChoiceGroup, 1);
    QDateEdit* edit = tab->dayPicker;
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 6, edit->height() / 2));
    QCalendarWidget* calendar = edit->calendarWidget();
    ASSERT_TRUE(calendar->window()->isVisible()) << "the calendar did not drop down";
    const Ymd ymd = ymdFromSerial(serial);
    calendar->setSelectedDate(
        QDate(static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day())));
    QTest::keyClick(calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_calendarview")), Qt::Key_Return);
    ASSERT_FALSE(calendar->window()->isVisible());
  }

  static void setText(QLineEdit* edit, const QString& text) {
    // As typed or pasted over the whole text.
    edit->selectAll();
    edit->insert(text);
  }
  static void setText(QPlainTextEdit* edit, const QString& text) {
    edit->clear();
    edit->insertPlainText(text);
  }

  void save() { click(tab->saveButton); }

  void pickPicture(const QString& path) {
    dialogs.pictureAnswers.push_back(path);
    click(tab->pickPhotoButton);
  }

  // Picture files made for a test.
  QString writeImage(const QString& name, const QImage& image, const char* format) const {
    const QString path = folder.file(name);
    QImageWriter writer(path, format);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return path;
  }
  // A GIF file of a picture of at most four colours (Qt reads GIF but does not
  // write it): the codes are sent uncompressed, a clear code before every pair
  // of pixels keeps them three bits wide.
  QString writeGif(const QString& name, const QImage& image) const {
    QList<QRgb> palette;
    QByteArray indexes;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QRgb rgb = image.pixel(x, y) | 0xff000000u;
        if (!palette.contains(rgb)) palette << rgb;
        indexes.append(static_cast<char>(palette.indexOf(rgb)));
      }
    }
    EXPECT_LE(palette.size(), 4);
    while (palette.size() < 4) palette << 0xff000000u;
    QByteArray out("GIF89a");
    auto le16 = [&out](int v) {
      out.append(static_cast<char>(v & 0xff));
      out.append(static_cast<char>((v >> 8) & 0xff));
    };
    le16(image.width());
    le16(image.height());
    out.append('\x81').append('\0').append('\0');
    for (QRgb c : palette)
      out.append(static_cast<char>(qRed(c))).append(static_cast<char>(qGreen(c))).append(static_cast<char>(qBlue(c)));
    out.append('\x2c');
    le16(0);
    le16(0);
    le16(image.width());
    le16(image.height());
    out.append('\0').append('\x02');
    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    auto code = [&](int c) {
      bits |= static_cast<quint32>(c) << count;
      count += 3;
      while (count >= 8) {
        data.append(static_cast<char>(bits & 0xff));
        bits >>= 8;
        count -= 8;
      }
    };
    for (qsizetype i = 0; i < indexes.size(); ++i) {
      if (i % 2 == 0) code(4);
      code(indexes[i]);
    }
    code(5);
    if (count > 0) data.append(static_cast<char>(bits & 0xff));
    for (qsizetype i = 0; i < data.size(); i += 255) {
      const QByteArray block = data.mid(i, 255);
      out.append(static_cast<char>(block.size())).append(block);
    }
    out.append('\0').append('\x3b');
    folder.write(name, out);
    return folder.file(name);
  }
  static QImage filled(int w, int h, QColor colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
  }
};

}  // namespace kumipo::entry::testing
