// The main window wires the report's buttons, the height and the graph's
// context menu to the diary service.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/date_text.h"
#include "graph/graph_view.h"
#include "platform/error_boundary.h"
#include "platform/program_folder.h"
#include "service/diary_service.h"
#include "store/xls/workbook.h"
#include "test_doubles.h"
#include "test_support.h"
#include "ui/analysis_page.h"
#include "ui/main_window.h"

using namespace kumipo;

namespace {

const QByteArray kIni =
    "[Graph]\r\nWUpper=80\r\nWDown=50\r\nFUpper=40\r\nFDown=10\r\nGraphVis=2\r\nStartD=2010/01/01\r\n"
    "EndD=2010/02/28\r\nLineClW=255\r\nLineClF=32768\r\nBckGrnd=1\r\nKumipoVis=0\r\n"
    "[Establish]\r\nDStartD=2010/01/01\r\nDStartW=80\r\nDStartF=30\r\nGoalW=70\r\nGoalF=25\r\n"
    "FloatW=0\r\nFloatF=0\r\n";

QByteArray diaryBytes() {
  xls::Workbook book;
  xls::Sheet sheet;
  sheet.name = QStringLiteral("St_Kumipo");
  const char* days[] = {"2009/12/20", "2010/01/20", "2010/01/27"};
  for (int r = 0; r < 3; ++r) {
    sheet.setCell(r, 0, xls::Value::date(*parseDateText(QString::fromLatin1(days[r]))));
    sheet.setCell(r, 1, xls::Value::num(78 - r));
    sheet.setCell(r, 3, xls::Value::num(1));
    sheet.setCell(r, 4, xls::Value::num(1));
  }
  book.sheets.push_back(sheet);
  return xls::writeWorkbookBytes(book);
}

class ReportWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::setProgramFolderForTesting(folder.path());
    folder.write("BoxingGame/Beforedata.txt", "0\r\n");
    folder.write("BoxingGame/data.txt", "0\r\n");
    folder.write("Kumipo.ini", kIni);
    folder.write("Bk_Kumipo.xls", diaryBytes());
  }
  void TearDown() override { platform::setProgramFolderForTesting({}); }

  // Shows the window started up and active, no box shown yet.
  void showActive(ui::MainWindow& w) {
    w.show();
    ASSERT_TRUE(w.startupComplete()) << dialogs.errors().join("\n").toStdString();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    dialogs.clear();
  }
  // Types text into the analysis page's height and leaves the field.
  static void typeHeight(ui::MainWindow& w, const QString& text) {
    w.pageControl->setCurrentWidget(w.analysisPage);
    QTest::mouseClick(w.analysisPage->controls().heightEdit, Qt::LeftButton);
    QTest::keyClicks(QApplication::focusWidget(), text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }

  kumipo::testing::TempProgramFolder folder;
  platform::ScriptedDialogs dialogs;
  platform::RecordingShell shell;
  platform::FixedClock clock{*parseDateText("2010/01/28") + 0.5};
};

TEST_F(ReportWindow, HeightIsSavedInItsOwnSectionAndTheReportAndPicturesAreWired) {
  service::DiaryService service;
  ui::MainWindow w(service);
  ASSERT_NO_FATAL_FAILURE(showActive(w));

  // The height typed on the analysis page goes to [Body] at once; the other
  // sections keep their bytes, and the page shows the figures.
  typeHeight(w, QStringLiteral("165"));
  ui::AnalysisPage& page = *w.analysisPage;
  EXPECT_EQ(folder.read("Kumipo.ini"), kIni + "[Body]\r\nHeight=165\r\n");
  EXPECT_EQ(w.state.body.height.text(), QStringLiteral("165"));
  EXPECT_EQ(page.controls().latestBmiLabel->text(), QStringLiteral("最新 BMI 27.9 肥満(1度)"));  // 76 kg
  EXPECT_EQ(page.controls().standardWeightLabel->text(), QStringLiteral("標準体重 59.9 kg"));

  // 「PDF保存」 of the whole diary.
  dialogs.fileAnswers = {folder.file("report.pdf")};
  dialogs.chooseAnswers = {0};
  QTest::mouseClick(page.controls().pdfButton, Qt::LeftButton);
  ASSERT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join("\n").toStdString();
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), folder.file("report.pdf"), QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(60000));
  const QString report = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(report.contains(QStringLiteral("期間：2009/12/20 〜 2010/01/27（39日）")));
  EXPECT_TRUE(report.contains(QStringLiteral("身長 165 cm")));

  // The graph's context menu on each of its panels; its save writes a PNG.
  ASSERT_NE(w.graphMenu, nullptr);
  for (const char* name : {"Img_Main", "Pnl_VerticalAxle", "Pnl_CrossAxle"}) {
    auto* panel = w.findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->contextMenuPolicy(), Qt::CustomContextMenu) << name;
  }
  dialogs.fileAnswers = {folder.file("graph.png")};
  w.graphMenu->findChild<QAction*>(QStringLiteral("Act_SaveGraph"))->trigger();
  EXPECT_EQ(QImage(folder.file("graph.png")).size(), QSize(866 * 2, 391 * 2));
  EXPECT_TRUE(dialogs.errors().isEmpty());
}

// A height the settings file cannot take stays in effect; the failure shows
// in the standard error box.
TEST_F(ReportWindow, AHeightThatCannotBeWrittenShowsInTheErrorBox) {
  service::DiaryService service;
  ui::MainWindow w(service);
  ASSERT_NO_FATAL_FAILURE(showActive(w));
  const QString ini = folder.file("Kumipo.ini");
  ASSERT_TRUE(QFile::remove(ini));
  ASSERT_TRUE(QDir().mkdir(ini));  // a folder where the file should be

  typeHeight(w, QStringLiteral("165"));
  EXPECT_TRUE(dialogs.messages().isEmpty());
  ASSERT_EQ(dialogs.errors().size(), 1);
  EXPECT_TRUE(dialogs.errors()[0].startsWith(QStringLiteral("設定を保存できませんでした。\r\n")))
      << dialogs.errors()[0].toStdString();
  EXPECT_EQ(w.state.body.height.text(), QStringLiteral("165"));
}

}  // namespace
