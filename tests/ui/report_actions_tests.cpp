// The report's buttons, the height field of the analysis page and the
// graph's pictures, driven as a person drives them, with the dialogs scripted.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "graph/graph_picture.h"
#include "service/diary_service.h"
#include "service_access.h"
#include "test_doubles.h"
#include "test_support.h"
#include "ui/analysis_page.h"
#include "ui/graph_picture_menu.h"
#include "ui/report_actions.h"

namespace kumipo::ui {
namespace {

DayNumber day(int y, int m, int d) { return dayNumberFromDate(QDate(y, m, d)); }

QString pdfText(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  EXPECT_TRUE(p.waitForFinished(60000));
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Twenty days of weight from 2024/03/01.
void fillDiary(service::DiaryState& state) {
  std::vector<model::DayRecord> records;
  for (int i = 0; i < 20; ++i) {
    model::DayRecord r;
    r.day = day(2024, 3, 1) + i;
    r.weight = 70.0 - i * 0.2;
    r.fat = 25.0;
    records.push_back(r);
  }
  state.diary = model::Diary(std::move(records));
  state.diaryStatus = DiaryStatus::Loaded;
  state.graph.upperWeightLimit = state.graph.upperFatLimit = QStringLiteral("80");
  state.graph.lowerWeightLimit = state.graph.lowerFatLimit = QStringLiteral("10");
  state.graph.weightLineColor = 255;
}

graph::GraphInputs graphRange(DayNumber first, DayNumber last) {
  graph::GraphInputs in;
  in.upperWeightText = in.upperFatText = QStringLiteral("80");
  in.lowerWeightText = in.lowerFatText = QStringLiteral("10");
  in.firstDay = first;
  in.lastDay = last;
  return in;
}

class ReportActions : public ::testing::Test {
 protected:
  void SetUp() override { fillDiary(kumipo::testing::stateOf(service)); }
  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

  QTemporaryDir dir;
  platform::ScriptedDialogs dialogs;
  platform::FixedClock clock{static_cast<double>(day(2024, 4, 1))};
  service::DiaryService service;
};

TEST_F(ReportActions, PdfAsksForTheFileThenThePeriod) {
  const graph::GraphInputs in = graphRange(day(2024, 3, 5), day(2024, 3, 12));
  struct Case {
    const char* what;
    int answer;
    const char* period;  // empty: nothing written
  } cases[] = {
      {"the whole diary", 0, "2024/03/01 〜 2024/03/20"},
      {"the graph's range", 1, "2024/03/05 〜 2024/03/12"},
      {"closed without an answer", -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(path("r.pdf"));
    dialogs.clear();
    dialogs.fileAnswers = {path("r.pdf")};
    dialogs.chooseAnswers = {c.answer};
    EXPECT_EQ(saveReportPdfClicked(service, in), *c.period != 0);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].kind, platform::ScriptedDialogs::Kind::SaveFile);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("PDF保存|PDFファイル (*.pdf)|Kumipo_report.pdf"));
    EXPECT_EQ(dialogs.shown[1].text,
              QStringLiteral("レポートの期間を選んでください。|日記全体|グラフの期間（2024/03/05～2024/03/12）"));
    EXPECT_EQ(QFile::exists(path("r.pdf")), *c.period != 0);
    if (*c.period) {
      EXPECT_TRUE(pdfText(path("r.pdf")).contains(QString::fromUtf8(c.period)));
    }
  }
  // Cancelling the file dialog asks nothing more.
  dialogs.clear();
  EXPECT_FALSE(saveReportPdfClicked(service, in));
  EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(ReportActions, PrintAsksForThePeriodThenThePrinter) {
  const graph::GraphInputs in = graphRange(day(2024, 3, 5), day(2024, 3, 12));
  int asked = 0;
  auto printToFile = [&](QPrinter& printer) {
    ++asked;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path("printed.pdf"));
    return true;
  };
  dialogs.chooseAnswers = {1};
  EXPECT_TRUE(printReportClicked(service, in, printToFile));
  EXPECT_EQ(asked, 1);
  const QString text = pdfText(path("printed.pdf"));
  EXPECT_TRUE(text.contains(QStringLiteral("クミポ 記録レポート")));
  EXPECT_TRUE(text.contains(QStringLiteral("2024/03/05 〜 2024/03/12")));
  EXPECT_TRUE(text.contains(QStringLiteral("2024/03/12")));

  // No period chosen: no print dialog; the print dialog cancelled: nothing printed.
  dialogs.chooseAnswers = {-1};
  EXPECT_FALSE(printReportClicked(service, in, printToFile));
  EXPECT_EQ(asked, 1);
  dialogs.chooseAnswers = {0};
  EXPECT_FALSE(printReportClicked(service, in, [&](QPrinter&) { return false; }));
}

TEST_F(ReportActions, GraphPictureIsDrawnAgainAtTwiceTheSizeAndCopied) {
  QWidget owner;
  QList<qreal> scales;
  QMenu* menu = makeGraphPictureMenu(&owner, [&](qreal scale) {
    scales << scale;
    return graph::graphPicture(service.state(), graphRange(day(2024, 3, 1), day(2024, 3, 20)), scale);
  });
  QStringList captions;
  for (QAction* a : menu->actions()) captions << a->text();
  EXPECT_EQ(captions, QStringList({QStringLiteral("グラフをコピー"), QStringLiteral("グラフを画像で保存…")}));

  dialogs.fileAnswers = {path("graph.png")};
  menu->findChild<QAction*>(QStringLiteral("Act_SaveGraph"))->trigger();
  EXPECT_EQ(dialogs.texts(platform::ScriptedDialogs::Kind::SaveFile),
            QStringList({QStringLiteral("グラフを画像で保存|PNG画像 (*.png)|Kumipo_graph.png")}));
  const QImage saved(path("graph.png"), "PNG");
  ASSERT_FALSE(saved.isNull());
  const QSize size = graph::graphPictureRect().size();
  EXPECT_EQ(saved.size(), size * 2);
  // Drawn at that size, not a picture stretched: a stretched one has every
  // aligned 2 x 2 block of one colour; edges of text and slanted lines do not.
  int mixed = 0;
  for (int y = 0; y + 1 < saved.height(); y += 2)
    for (int x = 0; x + 1 < saved.width(); x += 2) {
      const QRgb c = saved.pixel(x, y);
      if (saved.pixel(x + 1, y) != c || saved.pixel(x, y + 1) != c || saved.pixel(x + 1, y + 1) != c) ++mixed;
    }
  EXPECT_GT(mixed, 500);
  // The weight line in its colour at its first day.
  const int x = 2 * (88 + 774 / 20), y = 2 * (6 + 312 * 10 / 70);
  bool red = false;
  for (int dy = -6; dy <= 6; ++dy)
    for (int dx = -6; dx <= 6; ++dx) red = red || saved.pixelColor(x + dx, y + dy) == QColor(255, 0, 0);
  EXPECT_TRUE(red);

  menu->findChild<QAction*>(QStringLiteral("Act_CopyGraph"))->trigger();
  const QImage copied = QGuiApplication::clipboard()->image();
  EXPECT_EQ(copied.size(), size * owner.devicePixelRatioF());
  EXPECT_EQ(scales, QList<qreal>({2.0, owner.devicePixelRatioF()}));
  EXPECT_TRUE(dialogs.errors().isEmpty());
}

// The analysis page: the report's buttons and the height, typed as a person would.
class BodyGroup : public ::testing::Test {
 protected:
  void SetUp() override {
    fillDiary(state);
    page.resize(734, 247);
    page.show();
    QApplication::setActiveWindow(&page);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
  }
  void type(const QString& text) {
    QTest::mouseClick(page.controls().heightEdit, Qt::LeftButton);
    ASSERT_TRUE(page.controls().heightEdit->hasFocus());
    page.controls().heightEdit->selectAll();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClicks(QApplication::focusWidget(), text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // leaves the field
  }

  platform::ScriptedDialogs dialogs;
  service::DiaryState state;
  AnalysisPage page;
};

TEST_F(BodyGroup, ButtonsAskTheirOwnerAndEverythingFits) {
  QSignalSpy print(&page, &AnalysisPage::printRequested), pdf(&page, &AnalysisPage::pdfRequested);
  EXPECT_EQ(page.controls().printButton->text(), QStringLiteral("印刷"));
  EXPECT_EQ(page.controls().pdfButton->text(), QStringLiteral("PDF保存"));
  QTest::mouseClick(page.controls().printButton, Qt::LeftButton);
  QTest::mouseClick(page.controls().pdfButton, Qt::LeftButton);
  EXPECT_EQ(print.count(), 1);
  EXPECT_EQ(pdf.count(), 1);
  EXPECT_EQ(page.controls().bodyGroup->title(), QStringLiteral("身長・BMI"));
  EXPECT_TRUE(page.rect().contains(page.controls().bodyGroup->geometry()));
  EXPECT_FALSE(page.controls().bodyGroup->geometry().intersects(page.controls().dataGroup->geometry()));
  EXPECT_FALSE(page.controls().bodyGroup->geometry().intersects(page.controls().analysisTabs->geometry()));
  for (QPushButton* b : {page.controls().printButton, page.controls().pdfButton})
    EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 8, b->width());

  state.body.height = QStringLiteral("170");
  state.diary = model::Diary({[] {
    model::DayRecord r;
    r.day = day(2024, 1, 1);
    r.weight = 115.6;  // BMI 40.0: the longest class name
    return r;
  }()});
  page.refresh(state, day(2024, 1, 1), day(2024, 1, 31));
  for (QLabel* l : page.controls().bodyGroup->findChildren<QLabel*>()) {
    EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width()) << l->text().toStdString();
    EXPECT_TRUE(page.controls().bodyGroup->rect().contains(l->geometry())) << l->objectName().toStdString();
  }
}

TEST_F(BodyGroup, TypedHeightIsCheckedOnLeavingTheField) {
  QSignalSpy entered(&page, &AnalysisPage::heightEntered);
  page.refresh(state, day(2024, 3, 1), day(2024, 3, 20));
  EXPECT_EQ(page.controls().latestBmiLabel->text(), QString());  // no height, no figures

  struct Case {
    const char* typed;
    const char* shown;    // the field afterwards
    const char* entered;  // told to the owner, or nullptr
    const char* message;  // or nullptr
  } cases[] = {
      {"abc", "", nullptr, nullptr},  // letters: the height in effect comes back
      {"99", "", nullptr, "身長は 100～250 cm の数で入力してください。"},
      {"250.5", "", nullptr, "身長は 100～250 cm の数で入力してください。"},
      {" 170.5 ", "170.5", "170.5", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    entered.clear();
    dialogs.clear();
    type(QString::fromUtf8(c.typed));
    EXPECT_EQ(page.controls().heightEdit->text(), QString::fromUtf8(c.shown));
    ASSERT_EQ(entered.count(), c.entered ? 1 : 0);
    if (c.entered) {
      EXPECT_EQ(entered.front().front().toString(), QString::fromUtf8(c.entered));
    }
    EXPECT_EQ(dialogs.messages(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
  }

  // The owner stores it; the page shows the figures of the newest weight and the trend.
  state.body.height = QStringLiteral("170.5");
  page.refresh(state, day(2024, 3, 1), day(2024, 3, 20));
  EXPECT_EQ(page.controls().heightEdit->text(), QStringLiteral("170.5"));
  EXPECT_EQ(page.controls().latestBmiLabel->text(), QStringLiteral("最新 BMI 22.8 普通体重"));  // 66.2 kg
  EXPECT_TRUE(page.controls().trendBmiLabel->text().startsWith(QStringLiteral("トレンド 2")));
  EXPECT_EQ(page.controls().standardWeightLabel->text(), QStringLiteral("標準体重 64.0 kg"));
  // Letters now put 170.5 back; emptying the field removes the height.
  type(QStringLiteral("x"));
  EXPECT_EQ(page.controls().heightEdit->text(), QStringLiteral("170.5"));
  entered.clear();
  type(QString());
  ASSERT_EQ(entered.count(), 1);
  EXPECT_EQ(entered.front().front().toString(), QString());
}

}  // namespace
}  // namespace kumipo::ui
