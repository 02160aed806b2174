// Hostile input through the real widgets: the main window on a temporary
// program folder, each case typing, pasting or picking something a diary
// should never choke on. Every case must end in the error box or a clear
// message (or be taken as a valid value), leave the records the workbook held
// as they were, and leave the program able to do the next thing.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDataStream>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <set>

#include "core/date_text.h"
#include "core/errors.h"
#include "crash_scenarios.h"
#include "entry/entry_tab.h"
#include "graph/graph_settings_tab.h"
#include "platform/error_boundary.h"
#include "platform/file_ops.h"
#include "platform/program_folder.h"
#include "reliability_support.h"
#include "service/diary_service.h"
#include "settings/ini_file.h"
#include "test_doubles.h"
#include "test_support.h"
#include "ui/diet_plan_dialog.h"
#include "ui/main_window.h"
#include "widgets/radio_group.h"

namespace kumipo::reliability {
namespace {

using xls::Sheet;
using xls::Value;

// The diary of every case: sixty days up to kNewestDay, the newest with a
// photo; "today" is the day after it, so a save appends a record.
constexpr int kDays = 60;
constexpr double kToday = kNewestDay + 1;

double serialOf(int y, unsigned m, unsigned d) {
  return serialFromYmd(std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{d});
}

// One case's program: the folder, the doubles and the main window.
struct Program {
  kumipo::testing::TempProgramFolder folder;
  platform::ScriptedDialogs dialogs;
  platform::FixedClock clock{kToday + 0.5};
  platform::RecordingShell shell;
  std::unique_ptr<service::DiaryService> service;
  std::unique_ptr<ui::MainWindow> window;

  Program() {
    layOutProgramFolder(folder.path(), diaryRows(kDays, kNewestDay - kDays + 1, kDays - 1));
    platform::setProgramFolderForTesting(folder.path());
  }
  ~Program() {
    window.reset();
    service.reset();
    platform::setFaultHook(nullptr);
    platform::setProgramFolderForTesting({});
    platform::resetExitRequest();
  }

  QString book() const { return folder.file("Bk_Kumipo.xls"); }
  entry::EntryTab* entryTab() const { return window->entryTab; }
  graph::GraphSettingsTab* graphTab() const { return window->graphSettingsTab; }

  // Starts as the program does: the window shows and runs its start-up.
  void start() {
    service = std::make_unique<service::DiaryService>();
    window = std::make_unique<ui::MainWindow>(*service);
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  // The texts of the message and error boxes shown so far.
  QStringList boxes() const { return dialogs.messages() + dialogs.errors(); }

  // --- the user's hands ------------------------------------------------------
  // Clicks into an edit, types over its text and leaves it with Tab. Text
  // beyond ASCII arrives as an input method commits it.
  static void type(QLineEdit* edit, const QString& text) {
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; })) {
      QTest::keyClicks(edit, text);
    } else {
      edit->insert(text);
    }
    QTest::keyClick(edit, Qt::Key_Tab);
  }
  // Types "Y/M/D" into a date picker, section by section, and leaves it.
  static void typeDate(QDateEdit* picker, const QString& text) {
    picker->setFocus(Qt::MouseFocusReason);
    const QStringList parts = text.split(u'/');
    const QDateTimeEdit::Section sections[] = {QDateTimeEdit::YearSection, QDateTimeEdit::MonthSection,
                                               QDateTimeEdit::DaySection};
    for (int i = 0; i < 3 && i < parts.size(); ++i) {
      picker->setSelectedSection(sections[i]);
      QTest::keyClicks(picker, parts[i]);
    }
    QTest::keyClick(picker, Qt::Key_Tab);
  }
  // Pastes a text over an intake comment.
  static void paste(QPlainTextEdit* edit, const QString& text) {
    edit->clear();
    edit->insertPlainText(text);
  }
  void pickPhoto(const QString& path) {
    dialogs.pictureAnswers.push_back(path);
    QTest::mouseClick(entryTab()->pickPhotoButton, Qt::LeftButton);
  }
  void save() { QTest::mouseClick(entryTab()->saveButton, Qt::LeftButton); }
  void chooseDay() { QTest::mouseClick(entryTab()->dayChoiceGroup->buttons().at(1), Qt::LeftButton, {}, QPoint(6, 8)); }
  void chooseToday() {
    QTest::mouseClick(entryTab()->dayChoiceGroup->buttons().at(0), Qt::LeftButton, {}, QPoint(6, 8));
  }
  void saveGraph() {
    window->pageControl->setCurrentIndex(1);
    QTest::mouseClick(graphTab()->controls().saveButton, Qt::LeftButton);
  }
  // The diet-plan dialog from the "設定" button: work runs on the open dialog,
  // which is then saved.
  void dietPlan(const std::function<void(ui::DietPlanDialog&)>& work) {
    bool ran = false;
    QTimer::singleShot(0, window.get(), [&] {
      auto* dialog = window->findChild<ui::DietPlanDialog*>();
      if (!dialog) return;
      QApplication::setActiveWindow(dialog);
      if (QTest::qWaitForWindowActive(dialog)) work(*dialog);
      ran = true;
      QTest::mouseClick(dialog->saveButton, Qt::LeftButton);
      if (dialog->isVisible()) dialog->reject();  // a refused value kept it open
    });
    QTest::mouseClick(window->dietPlanButton, Qt::LeftButton);
    EXPECT_TRUE(ran) << "the diet-plan dialog did not open";
    QApplication::setActiveWindow(window.get());
  }
};

// --- pictures made at run time ------------------------------------------------

// A 1-bit bitmap file of width x height written row by row: a picture of
// 10,000 x 10,000 pixels in 12.5 MB without that many pixels in memory.
void writeMonochromeBmp(const QString& path, int width, int height) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  const quint32 stride = static_cast<quint32>((width + 31) / 32 * 4);
  const quint32 pixels = stride * static_cast<quint32>(height);
  const quint32 offset = 14 + 40 + 8;
  QByteArray header;
  QDataStream out(&header, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  out.writeRawData("BM", 2);
  out << quint32(offset + pixels) << quint32(0) << offset;
  out << quint32(40) << qint32(width) << qint32(height) << quint16(1) << quint16(1) << quint32(0) << pixels
      << qint32(2835) << qint32(2835) << quint32(2) << quint32(0);
  out << quint32(0x00000000) << quint32(0x00ffffff);  // black, white
  f.write(header);
  const QByteArray row(static_cast<qsizetype>(stride), '\x55');
  for (int y = 0; y < height; ++y) f.write(row);
}

// --- the cases --------------------------------------------------------------------

// What the workbook's records must look like after the case.
enum class Records {
  Unchanged,  // exactly as before (and the photo folder too)
  DayAdded,   // as before, plus one new day
};
// What the next save of a plain new day does.
enum class Next {
  Saves,    // it lands in the workbook
  Refused,  // a message says why not, and nothing changes
};

struct HostileCase {
  const char* name;
  std::function<void(Program&)> prepare;  // the program folder before start-up (may be empty)
  std::function<void(Program&)> act;      // the hostile input
  const char* box;                        // a shown box contains this; nullptr: no box at all
  Records records;
  Next next = Next::Saves;
  std::function<void(Program&)> check = {};  // what else the case must show
};

// The new day's row of the file (the row whose date is day), or nullptr.
const Sheet::Row* rowOf(const std::vector<Sheet::Row>& rows, double day) {
  for (const Sheet::Row& r : rows) {
    if (!r.cells.empty() && r.cells.front().col == 0 && r.cells.front().value.number == day) return &r;
  }
  return nullptr;
}
Value cellOf(const Sheet::Row* row, int col) {
  if (row) {
    for (const Sheet::Entry& e : row->cells)
      if (e.col == col) return e.value;
  }
  return Value::empty();
}

// Every record of before is in after with all its cells; after may hold
// records of other days besides.
bool keepsEveryRecord(const std::vector<Sheet::Row>& before, const std::vector<Sheet::Row>& after) {
  std::multiset<double> days;
  for (const Sheet::Row& r : before) days.insert(cellOf(&r, 0).number);
  std::vector<std::vector<Sheet::Entry>> kept, wanted;
  for (const Sheet::Row& r : after)
    if (days.count(cellOf(&r, 0).number)) kept.push_back(r.cells);
  for (const Sheet::Row& r : before) wanted.push_back(r.cells);
  return kept == wanted;  // both in date order
}

// Prepares: replaces the settings file with the delivered one changed by fn.
std::function<void(Program&)> settingsWith(QByteArray (*change)(QByteArray)) {
  return [change](Program& p) { p.folder.write("Kumipo.ini", change(settingsBytes())); };
}

// A comment of n characters cycling through every kind of line break, emoji
// (surrogate pairs) and Japanese text.
QString hostileComment(qsizetype n) {
  const QString unit =
      QStringLiteral("朝食\r\nパン\n") + QChar(0x2028) + QStringLiteral("😀🍙\rごはん🏃‍♀️");
  QString text;
  while (text.size() < n) text += unit;
  text.truncate(n);
  if (text.back().isHighSurrogate()) text.chop(1);
  return text;
}

// A workbook of n consecutive days ending with the newest day, date and
// weight only.
std::function<void(Program&)> workbookOfRows(int n) {
  return [n](Program& p) {
    std::vector<Sheet::Row> rows;
    rows.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      rows.push_back({i, {{0, Value::date(kNewestDay - n + 1 + i)}, {1, Value::num(60 + i % 10)}}});
    }
    p.folder.write("Bk_Kumipo.xls", diaryBytes(rows));
  };
}

// The program folder refuses writes. As root, permissions do not bite, so the
// fault hook raises the error a refused rename would give, at the workbook's
// rename: the photo is in place by then and has to be taken back.
void refuseWorkbookRename(const char* step) {
  if (std::string(step) == "before-rename") {
    throw KumipoError(QStringLiteral("ファイル \"Bk_Kumipo.xls\" に書き込めません。\r\nPermission denied"));
  }
}
void makeReadOnly(Program& p, bool readOnly) {
  if (::geteuid() == 0) {
    platform::setFaultHook(readOnly ? refuseWorkbookRename : nullptr);
    return;
  }
  const mode_t mode = readOnly ? 0555 : 0755;
  ::chmod(p.folder.file("Picture").toLocal8Bit().constData(), mode);
  ::chmod(QDir(p.folder.path()).absolutePath().toLocal8Bit().constData(), mode);
}

std::vector<HostileCase> hostileCases() {
  auto weight = [](const char* text) {
    return [text](Program& p) {
      Program::type(p.entryTab()->weightEdit, QString::fromUtf8(text));
      p.save();
    };
  };
  auto fat = [](const char* text) {
    return [text](Program& p) {
      Program::type(p.entryTab()->fatEdit, QString::fromUtf8(text));
      p.save();
    };
  };
  auto storedWeight = [](double expected) {
    return
        [expected](Program& p) { EXPECT_EQ(cellOf(rowOf(readDiaryRows(p.book()), kToday), 1), Value::num(expected)); };
  };
  // A date typed into the entry's picker, then saved; the picker keeps to the
  // days a workbook can hold.
  auto typedDay = [](const char* text) {
    return [text](Program& p) {
      p.chooseDay();
      Program::typeDate(p.entryTab()->dayPicker, QString::fromLatin1(text));
      const QDate d = p.entryTab()->dayPicker->date();
      EXPECT_TRUE(d >= QDate(1900, 1, 1) && d <= QDate(9999, 12, 31)) << d.toString(Qt::ISODate).toStdString();
      p.save();
    };
  };
  auto savedOn = [](double day) {
    return [day](Program& p) {
      EXPECT_NE(rowOf(readDiaryRows(p.book()), day), nullptr) << "no record on " << formatDateText(day).toStdString();
    };
  };

  std::vector<HostileCase> cases = {
      // Weight and body fat as typed.
      {"weight in letters", {}, weight("abc"), "体重には数値を入力してください。", Records::Unchanged},
      {"weight in full-width digits", {}, weight("６５．５"), "体重には数値を入力してください。", Records::Unchanged},
      {"weight nan", {}, weight("nan"), "体重には数値を入力してください。", Records::Unchanged},
      {"weight inf", {}, weight("-inf"), "体重には数値を入力してください。", Records::Unchanged},
      {"weight a lone minus", {}, weight("-"), "体重には数値を入力してください。", Records::Unchanged},
      {"weight beyond a double", {}, weight("1e309"), "体重には数値を入力してください。", Records::Unchanged},
      {"weight in hexadecimal", {}, weight("0x41"), "体重には数値を入力してください。", Records::Unchanged},
      // A number no body can weigh is refused before anything is written; 0
      // (here a number too small for a double) still means "no value".
      {"weight 1e308",
       {},
       weight("1e308"),
       "体重には 0 より大きく 1000 未満の数値（kg）を入力してください。",
       Records::Unchanged},
      {"weight of thirty digits",
       {},
       weight("999999999999999999999999999999"),
       "体重には 0 より大きく 1000 未満の数値（kg）を入力してください。",
       Records::Unchanged},
      {"negative weight",
       {},
       weight("-5"),
       "体重には 0 より大きく 1000 未満の数値（kg）を入力してください。",
       Records::Unchanged},
      {"weight below the smallest double",
       {},
       weight("1e-400"),
       nullptr,
       Records::DayAdded,
       Next::Saves,
       storedWeight(0)},
      {"body fat in letters", {}, fat("abc"), "体脂肪には数値を入力してください。", Records::Unchanged},
      {"body fat nan", {}, fat("NaN"), "体脂肪には数値を入力してください。", Records::Unchanged},
      {"body fat -1e308",
       {},
       fat("-1e308"),
       "体脂肪には 0 より大きく 100 以下の数値（%）を入力してください。",
       Records::Unchanged},
      {"body fat above 100",
       {},
       fat("100.5"),
       "体脂肪には 0 より大きく 100 以下の数値（%）を入力してください。",
       Records::Unchanged},

      // Dates typed into the entry's picker: a year it cannot show is not
      // taken, the other parts are (2009/12/31 is a new day, 2009/01/01 has a
      // record and the overwrite question is answered No).
      {"day before 1900",
       {},
       typedDay("1899/12/31"),
       nullptr,
       Records::DayAdded,
       Next::Saves,
       savedOn(serialOf(2009, 12, 31))},
      {"day in year 1", {}, typedDay("0001/01/01"), nullptr, Records::Unchanged},
      {"day after 9999", {}, typedDay("10000/01/01"), nullptr, Records::Unchanged},
      {"the first day a workbook holds",
       {},
       typedDay("1900/01/01"),
       nullptr,
       Records::DayAdded,
       Next::Saves,
       savedOn(serialOf(1900, 1, 1))},
      {"the last day",
       {},
       typedDay("9999/12/31"),
       nullptr,
       Records::DayAdded,
       Next::Saves,
       savedOn(serialOf(9999, 12, 31))},

      // Comments pasted in.
      {"comment of 40,000 characters",
       {},
       [](Program& p) {
         Program::paste(p.entryTab()->intakeCommentEdit, hostileComment(40000));
         p.save();
       },
       "32767 文字を超える文字列は書き込めません。",
       Records::Unchanged},
      {"comment with every line break and emoji",
       {},
       [](Program& p) {
         Program::paste(p.entryTab()->intakeCommentEdit, hostileComment(12000));
         Program::paste(p.entryTab()->expenditureCommentEdit,
                        QString(QChar(0x2028)) + QStringLiteral("🏃‍♀️\r"));
         p.save();
       },
       nullptr,
       Records::DayAdded,
       Next::Saves,
       [](Program& p) {
         // Every break is stored as CR LF, the rest character for character.
         const QString shown = p.entryTab()->intakeCommentEdit->toPlainText();
         const QString stored = QString(shown).replace(u'\n', QStringLiteral("\r\n"));
         const QRegularExpression anyBreak(QStringLiteral("\r\n|\n|\r|\u2028"));
         const QString pasted = hostileComment(12000);
         EXPECT_EQ(stored.split(QStringLiteral("\r\n")), pasted.split(anyBreak));
         const std::vector<Sheet::Row> rows = readDiaryRows(p.book());
         EXPECT_EQ(cellOf(rowOf(rows, kToday), 5), Value::str(stored));
         EXPECT_EQ(cellOf(rowOf(rows, kToday), 6), Value::str(QStringLiteral("\r\n🏃‍♀️\r\n")));
         // The independent reader sees the same text.
         const QStringList dump = independentDump({p.book()});
         ASSERT_EQ(dump.size(), 1);
         bool found = false;
         for (const QJsonValue cell : QJsonDocument::fromJson(dump[0].toUtf8())["cells"].toArray()) {
           const QJsonArray a = cell.toArray();
           if (a[0].toInt() == kDays && a[1].toInt() == 5) found = a[3].toString() == stored;
         }
         EXPECT_TRUE(found) << "Spreadsheet::ParseExcel reads another comment";
       }},

      // Photos made at run time.
      {"photo of 1 x 1 pixel",
       {},
       [](Program& p) {
         p.folder.write("tiny.bmp", bmpBytes(plainPicture(1, 1, Qt::green)));
         p.pickPhoto(p.folder.file("tiny.bmp"));
         p.save();
       },
       nullptr,
       Records::DayAdded,
       Next::Saves,
       [](Program& p) {
         const QString name = formatDate(kToday, QStringLiteral("YYYYMMDD")) + QStringLiteral(".bmp");
         EXPECT_EQ(QImage(p.folder.file("Picture/" + name)).size(), QSize(1, 1));
         EXPECT_EQ(cellOf(rowOf(readDiaryRows(p.book()), kToday), 7), Value::str(name));
       }},
      {"photo of 10,000 x 10,000 pixels",
       {},
       [](Program& p) {
         writeMonochromeBmp(p.folder.file("huge.bmp"), 10000, 10000);
         p.pickPhoto(p.folder.file("huge.bmp"));
         EXPECT_FALSE(p.entryTab()->hasPhoto());
         p.save();  // the day, without a photo
       },
       "を読み込めません。",
       Records::DayAdded,
       Next::Saves,
       [](Program& p) {
         EXPECT_EQ(cellOf(rowOf(readDiaryRows(p.book()), kToday), 7), Value::empty());
         EXPECT_EQ(folderFiles(p.folder.file("Picture")).size(), 1u);
       }},

      // Workbooks at the size limit of a sheet.
      {"workbook of 65,536 rows", workbookOfRows(65536), [](Program& p) { p.save(); },
       "これ以上データを入力できません。", Records::Unchanged, Next::Refused},
      {"workbook one row short of full", workbookOfRows(65535), [](Program& p) { p.save(); }, nullptr,
       Records::DayAdded, Next::Refused,
       [](Program& p) {
         const std::vector<Sheet::Row> rows = readDiaryRows(p.book());
         ASSERT_EQ(rows.size(), 65536u);
         EXPECT_EQ(cellOf(&rows.back(), 0), Value::date(kToday));
       }},

      // Places the program cannot write.
      {"read-only program folder",
       {},
       [](Program& p) {
         p.folder.write("small.bmp", bmpBytes(plainPicture(4, 3, Qt::red)));
         p.pickPhoto(p.folder.file("small.bmp"));
         makeReadOnly(p, true);
         p.save();
         p.saveGraph();  // refused without a word: the settings hold until the end
         makeReadOnly(p, false);
       },
       "に書き込めません",
       Records::Unchanged,
       Next::Saves,
       [](Program& p) { EXPECT_EQ(p.folder.read("Kumipo.ini"), settingsBytes()); }},
      {"the day's photo name taken by a folder",
       {},
       [](Program& p) {
         QDir().mkpath(p.folder.file("Picture/" + formatDate(kToday, QStringLiteral("YYYYMMDD")) + ".bmp"));
         p.folder.write("small.bmp", bmpBytes(plainPicture(4, 3, Qt::red)));
         p.pickPhoto(p.folder.file("small.bmp"));
         p.save();
       },
       "写真のファイル",
       Records::Unchanged},

      // Settings files that no editor should have written.
      {"settings with a NUL byte in a limit", settingsWith([](QByteArray b) {
         return b.replace("WUpper=80", QByteArray("WUpper=8\0"
                                                  "0",
                                                  10));
       }),
       [](Program& p) { p.saveGraph(); }, "は正しい数値ではありません。", Records::Unchanged, Next::Saves,
       [](Program& p) {
         EXPECT_TRUE(p.folder.read("Kumipo.ini")
                         .contains(QByteArray("WUpper=8\0"
                                              "0\r\n",
                                              12)));
       }},
      {"settings with a line of NUL bytes",
       settingsWith([](QByteArray b) { return b.replace("[Establish]", QByteArray("\0\0\0\r\n[Establish]", 16)); }),
       [](Program& p) {
         QTest::mouseClick(p.graphTab()->controls().upperWeightUpButton, Qt::LeftButton);
         p.saveGraph();
       },
       nullptr, Records::Unchanged, Next::Saves,
       [](Program& p) {
         const QByteArray ini = p.folder.read("Kumipo.ini");
         EXPECT_TRUE(ini.contains("WUpper=81\r\n"));
         EXPECT_TRUE(ini.contains(QByteArray("\r\n\0\0\0\r\n[Establish]", 18)));
       }},
      {"settings with CP932 text", settingsWith([](QByteArray b) {
         // WUpper=八十, StartD in full-width digits
         return b.replace("WUpper=80", "WUpper=\x94\xaa\x8f\x5c")
             .replace("StartD=2009/01/01", "StartD=\x82\x51\x82\x4f\x82\x4f\x82\x58\x81\x5e\x82\x4f\x82\x50");
       }),
       [](Program& p) { p.saveGraph(); }, "'八十' は正しい数値ではありません。", Records::Unchanged, Next::Saves,
       [](Program& p) {
         const QByteArray ini = p.folder.read("Kumipo.ini");
         EXPECT_TRUE(ini.contains("WUpper=\x94\xaa\x8f\x5c\r\n")) << "the value goes back as it came";
         EXPECT_TRUE(ini.contains("StartD=\x82\x51\x82\x4f\x82\x4f\x82\x58\x81\x5e\x82\x4f\x82\x50\r\n"));
       }},
      {"settings of NUL bytes only", settingsWith([](QByteArray) { return QByteArray(64, '\0'); }), [](Program&) {},
       "は正しい数値ではありません。", Records::Unchanged},

      // Graph limits and range at the ends of what their controls take.
      {"weight axis up to 1e308",
       {},
       [](Program& p) {
         p.window->pageControl->setCurrentIndex(1);
         Program::type(p.graphTab()->controls().upperWeightLimitEdit, QStringLiteral("1e308"));
         QTest::mouseClick(p.graphTab()->controls().upperWeightUpButton, Qt::LeftButton);
         p.saveGraph();
       },
       nullptr,
       Records::Unchanged,
       Next::Saves,
       [](Program& p) {
         EXPECT_EQ(p.window->state.graph.upperWeightLimit.text(), QStringLiteral("1E308"));
         EXPECT_TRUE(p.folder.read("Kumipo.ini").contains("WUpper=1E308\r\n"));
       }},
      {"weight axis down to -1e308",
       {},
       [](Program& p) {
         p.window->pageControl->setCurrentIndex(1);
         Program::type(p.graphTab()->controls().lowerWeightLimitEdit, QStringLiteral("-1e308"));
         QTest::mouseClick(p.graphTab()->controls().lowerWeightDownButton, Qt::LeftButton);
         p.saveGraph();
       },
       nullptr,
       Records::Unchanged},
      {"weight axis limit nan",
       {},
       [](Program& p) {
         p.window->pageControl->setCurrentIndex(1);
         Program::type(p.graphTab()->controls().upperWeightLimitEdit, QStringLiteral("nan"));
         p.saveGraph();
       },
       "'nan' は正しい数値ではありません。",
       Records::Unchanged,
       Next::Saves,
       [](Program& p) { EXPECT_TRUE(p.folder.read("Kumipo.ini").contains("WUpper=80\r\n")); }},
      {"body-fat axis limit of thirty digits",
       {},
       [](Program& p) {
         p.window->pageControl->setCurrentIndex(1);
         Program::type(p.graphTab()->controls().upperFatLimitEdit, QStringLiteral("999999999999999999999999999999"));
         p.saveGraph();
       },
       nullptr,
       Records::Unchanged},
      {"graph over the years 100 to 9999",
       {},
       [](Program& p) {
         p.window->pageControl->setCurrentIndex(1);
         Program::typeDate(p.graphTab()->controls().firstDayPicker, QStringLiteral("0100/01/01"));
         Program::typeDate(p.graphTab()->controls().lastDayPicker, QStringLiteral("9999/12/31"));
         p.saveGraph();
       },
       nullptr,
       Records::Unchanged,
       Next::Saves,
       [](Program& p) {
         EXPECT_EQ(p.window->state.graph.firstDay.text(), QStringLiteral("0100/01/01"));
         EXPECT_EQ(p.window->state.graph.lastDay.text(), QStringLiteral("9999/12/31"));
       }},
      {"graph range turned round",
       {},
       [](Program& p) {
         p.window->pageControl->setCurrentIndex(1);
         Program::typeDate(p.graphTab()->controls().firstDayPicker, QStringLiteral("9999/12/31"));
         p.saveGraph();
       },
       nullptr,
       Records::Unchanged,
       Next::Saves,
       [](Program& p) { EXPECT_EQ(p.window->state.graph.firstDay.text(), QStringLiteral("2009/01/01")); }},

      // The diet plan's numbers.
      {"diet plan of 1e308 down to -1e308",
       {},
       [](Program& p) {
         p.dietPlan([](ui::DietPlanDialog& d) {
           Program::type(d.startWeightEdit, QStringLiteral("1e308"));
           Program::type(d.goalWeightEdit, QStringLiteral("-1e308"));
         });
       },
       nullptr,
       Records::Unchanged,
       Next::Saves,
       [](Program& p) {
         const settings::IniFile ini(p.folder.file("Kumipo.ini"));
         EXPECT_EQ(ini.value("Establish", "DStartW").value_or(QString()), QStringLiteral("1e308"));
         EXPECT_EQ(ini.value("Establish", "GoalW").value_or(QString()), QStringLiteral("-1e308"));
       }},
      {"diet plan start nan",
       {},
       [](Program& p) {
         p.dietPlan([](ui::DietPlanDialog& d) { Program::type(d.startWeightEdit, QStringLiteral("nan")); });
       },
       nullptr,
       Records::Unchanged,
       Next::Saves,
       [](Program& p) { EXPECT_EQ(p.window->state.dietPlan.startWeight.text(), QStringLiteral("80")); }},
      {"diet plan goal above its start",
       {},
       [](Program& p) {
         p.dietPlan([](ui::DietPlanDialog& d) { Program::type(d.goalFatEdit, QStringLiteral("1e308")); });
       },
       "目標の体脂肪率はダイエット開始日の体脂肪率より",
       Records::Unchanged,
       Next::Saves,
       [](Program& p) { EXPECT_EQ(p.window->state.dietPlan.goalFat.text(), QStringLiteral("20")); }},
  };
  return cases;
}

TEST(HostileInput, EndsInABoxOrAValidValueKeepsTheRecordsAndTheProgramGoesOn) {
  for (const HostileCase& c : hostileCases()) {
    SCOPED_TRACE(c.name);
    Program p;
    if (c.prepare) c.prepare(p);
    const std::vector<Sheet::Row> before = readDiaryRows(p.book());
    const auto picturesBefore = folderFiles(p.folder.file("Picture"));
    p.start();
    c.act(p);

    // The end of the case: the box it must show, or none at all.
    const QStringList boxes = p.boxes();
    if (c.box) {
      EXPECT_FALSE(boxes.filter(QString::fromUtf8(c.box)).isEmpty())
          << "expected a box with " << c.box << "; shown: " << boxes.join(" | ").toStdString();
    } else {
      EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
    }

    // No record of the workbook changed.
    const std::vector<Sheet::Row> after = readDiaryRows(p.book());
    if (c.records == Records::Unchanged) {
      EXPECT_EQ(after, before);
      EXPECT_EQ(folderFiles(p.folder.file("Picture")), picturesBefore);
    } else {
      EXPECT_EQ(after.size(), before.size() + 1);
      EXPECT_TRUE(keepsEveryRecord(before, after));
    }
    if (c.check) c.check(p);

    // The program goes on: a spin button, then a plain save of the next day.
    entry::EntryTab* tab = p.entryTab();
    Program::type(tab->weightEdit, QStringLiteral("65.3"));
    QTest::mouseClick(tab->weightUpButton, Qt::LeftButton);
    EXPECT_EQ(tab->weightEdit->text(), QStringLiteral("65.4"));
    const std::vector<Sheet::Row>& beforeNext = after;  // the spin button writes nothing
    p.dialogs.clear();
    p.clock.value = kToday + 1.5;
    p.chooseToday();
    Program::type(tab->weightEdit, QStringLiteral("60.1"));
    Program::type(tab->fatEdit, QStringLiteral("20"));
    p.save();
    const std::vector<Sheet::Row> afterNext = readDiaryRows(p.book());
    if (c.next == Next::Saves) {
      EXPECT_EQ(cellOf(rowOf(afterNext, kToday + 1), 1), Value::num(60.1)) << p.boxes().join(" | ").toStdString();
      EXPECT_TRUE(keepsEveryRecord(beforeNext, afterNext));
    } else {
      EXPECT_FALSE(p.dialogs.messages().isEmpty());
      EXPECT_EQ(afterNext, beforeNext);
    }
  }
}

}  // namespace
}  // namespace kumipo::reliability
