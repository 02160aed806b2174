#include <gtest/gtest.h>

#include <QDateEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <memory>

#include "core/date_text.h"
#include "model/main_state.h"
#include "test_doubles.h"
#include "test_support.h"
#include "ui/diet_plan_dialog.h"
#include "widgets/radio_group.h"

using kumipo::MainState;
using kumipo::platform::FixedClock;
using kumipo::platform::ScriptedDialogs;
using kumipo::testing::TempProgramFolder;
using kumipo::ui::DietPlanDialog;
using kumipo::widgets::RadioGroup;

namespace {

const QString kWeightMessage = QStringLiteral("目標の体重はダイエット開始日の体重より\r\n小さくなければなりません。");
const QString kFatMessage =
    QStringLiteral("目標の体脂肪率はダイエット開始日の体脂肪率より\r\n小さくなければなりません。");

const QByteArray kGraph = "[Graph]\r\nWUpper=80\r\nWDown=50\r\nLineClW=-16777201\r\n\r\n";
const QByteArray kEstablish =
    "[Establish]\r\nDStartD=2024/01/05\r\nDStartW=70\r\nDStartF=30\r\nGoalW=65\r\nGoalF=25\r\nFloatW=0\r\n"
    "FloatF=1\r\n";

class EstablishDialog : public ::testing::Test {
 protected:
  EstablishDialog() : clock(kumipo::serialFromYmd(std::chrono::year{2024} / 5 / 10)) {
    dir.write("Kumipo.ini", kGraph + kEstablish);
    s.paths = kumipo::Paths::fromFolder(dir.path());
    s.DStartD = "2024/01/05";
    s.DStartW = "70";
    s.DStartF = "30";
    s.GoalW = "65";
    s.GoalF = "25";
    s.FloatW = 0;
    s.FloatF = 1;
  }

  // Opens the dialog as the user sees it: shown and active.
  DietPlanDialog& open() {
    dlg = std::make_unique<DietPlanDialog>(s);
    dlg->show();
    dlg->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    return *dlg;
  }

  // Types text into a field (replacing what it holds) and leaves it with Tab.
  static void typeAndTab(QLineEdit* e, const QString& text) {
    e->setFocus(Qt::MouseFocusReason);
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
  }

  static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

  TempProgramFolder dir;
  ScriptedDialogs dialogs;
  FixedClock clock;
  MainState s;
  std::unique_ptr<DietPlanDialog> dlg;
};

TEST_F(EstablishDialog, ControlsSitWhereTheLayoutPutsThem) {
  auto& d = open();
  EXPECT_EQ(d.size(), QSize(381, 315));
  EXPECT_EQ(d.windowTitle(), QStringLiteral("設定"));
  EXPECT_EQ(d.palette().color(QPalette::Window), QColor(166, 202, 240));
  EXPECT_EQ(d.font().pixelSize(), 11);
  const QRect area = d.screen()->availableGeometry();
  EXPECT_LE(std::abs((d.frameGeometry().left() - area.left()) - (area.right() - d.frameGeometry().right())), 1);
  EXPECT_LE(std::abs((d.frameGeometry().top() - area.top()) - (area.bottom() - d.frameGeometry().bottom())), 1);
  const struct {
    const char* name;
    QRect geometry;  // width -1: a label sized to its text
    QString caption;
  } controls[] = {
      {"Lbl_DietStartDay", {20, 26, -1, -1}, "ダイエット開始日"},
      {"Dt_DStrtD", {216, 26, 116, 24}, ""},
      {"Lbl_W_DStrtDy", {21, 60, -1, -1}, "ダイエット開始日の体重"},
      {"Edt_W_DStrtDy", {216, 59, 98, 24}, ""},
      {"Lbl_F_DStrtDy", {21, 93, -1, -1}, "ダイエット開始日の体脂肪率"},
      {"Edt_F_DStrtDy", {216, 92, 98, 24}, ""},
      {"Lbl_W_Goal", {20, 125, -1, -1}, "到達目標の体重"},
      {"Edt_W_Goal", {216, 124, 98, 24}, ""},
      {"Lbl_F_Goal", {20, 157, -1, -1}, "到達目標の体脂肪率"},
      {"Edt_F_Goal", {216, 156, 98, 24}, ""},
      {"RdoGrp_W", {20, 190, 153, 89}, "体重"},
      {"RdoGrp_F", {179, 190, 153, 89}, "体脂肪率"},
      {"Btn_Save", {208, 280, 75, 25}, "保存/閉じる"},
      {"Btn_Cancel", {289, 280, 75, 25}, "キャンセル"},
  };
  for (const auto& c : controls) {
    SCOPED_TRACE(c.name);
    auto* w = d.findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), &d);
    if (c.geometry.width() < 0) {
      EXPECT_EQ(w->pos(), c.geometry.topLeft());
      EXPECT_EQ(qobject_cast<QLabel*>(w)->text(), c.caption);
    } else {
      EXPECT_EQ(w->geometry(), c.geometry);
    }
    if (auto* g = qobject_cast<RadioGroup*>(w)) {
      EXPECT_EQ(g->title(), c.caption);
      EXPECT_EQ(g->items(), (QStringList{"小数点第一位まで", "小数点第二位まで"}));
    }
    if (auto* b = qobject_cast<QPushButton*>(w)) {
      EXPECT_EQ(b->text(), c.caption);
    }
    EXPECT_EQ(w->font().pixelSize(), qobject_cast<QPushButton*>(w) ? 11 : 13);
  }
  EXPECT_TRUE(d.Dt_DStrtD->calendarPopup());
  EXPECT_EQ(d.Dt_DStrtD->displayFormat(), QStringLiteral("yyyy/MM/dd"));
}

TEST_F(EstablishDialog, TabWalksTheControlsInOrder) {
  auto& d = open();
  EXPECT_EQ(QApplication::focusWidget(), d.Edt_W_DStrtDy);
  const QList<QWidget*> expected = {
      d.Edt_F_DStrtDy,          d.Edt_W_Goal, d.Edt_F_Goal,   d.Btn_Save, d.Btn_Cancel, d.RdoGrp_W->buttons()[0],
      d.RdoGrp_F->buttons()[1], d.Dt_DStrtD,  d.Edt_W_DStrtDy};
  for (QWidget* next : expected) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* f = QApplication::focusWidget();
    while (f && f != next && f->parentWidget() != &d) f = f->parentWidget();  // the picker's inner edit
    EXPECT_EQ(f, next) << next->objectName().toStdString() << " / " << next->metaObject()->className() << " got "
                       << (f ? f->metaObject()->className() : "none") << " "
                       << (f ? f->objectName().toStdString() : "");
  }
  EXPECT_TRUE(dialogs.shown.empty()) << "valid values pass their checks silently";
}

TEST_F(EstablishDialog, ShowsTheStoredPlan) {
  const struct {
    const char* stored;
    QDate shown;
  } cases[] = {
      {"2024/01/05", {2024, 1, 5}}, {"", {2024, 5, 10}}, {"2024/02/30", {2024, 5, 10}}, {"yesterday", {2024, 5, 10}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    s.DStartD = c.stored;
    auto& d = open();
    EXPECT_EQ(d.Dt_DStrtD->date(), c.shown);
    EXPECT_EQ(d.Edt_W_DStrtDy->text(), "70");
    EXPECT_EQ(d.Edt_F_DStrtDy->text(), "30");
    EXPECT_EQ(d.Edt_W_Goal->text(), "65");
    EXPECT_EQ(d.Edt_F_Goal->text(), "25");
    EXPECT_EQ(d.RdoGrp_W->itemIndex(), 0);
    EXPECT_EQ(d.RdoGrp_F->itemIndex(), 1);
  }
}

TEST_F(EstablishDialog, StartValuesAreTrimmedOrSilentlyUndone) {
  const struct {
    const char* typed;
    const char* expected;
  } cases[] = {{" 72.5 ", "72.5"}, {"-3", "-3"}, {"0", "68"},     {"0.00", "68"},
               {"abc", "68"},      {"", "68"},   {"1e999", "68"}, {"7,5", "68"}};
  s.DStartW = "68";
  s.DStartF = "68";
  auto& d = open();
  for (QLineEdit* field : {d.Edt_W_DStrtDy, d.Edt_F_DStrtDy}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(field->objectName().toStdString() + " '" + c.typed + "'");
      typeAndTab(field, QString::fromUtf8(c.typed));
      EXPECT_EQ(field->text(), QString::fromUtf8(c.expected));
    }
  }
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(s.DStartW, "68") << "a check changes the field, not the plan";
}

TEST_F(EstablishDialog, AGoalMustBeSmallerThanItsStart) {
  const struct {
    bool weight;
    const char* start;
    const char* typed;
    const char* expected;
    bool refused;
  } cases[] = {
      {true, "70", "65", "65", false},
      {true, "70", "70", "70", true},
      {true, "70", "75", "70", true},
      {true, "70", "", "", false},
      {true, "70", " 69.9 ", "69.9", false},
      {true, "70", "abc", "65", false},  // letters: the stored goal comes back silently
      {true, "", "abc", "65", false},
      {true, "70", "1e999", "65", false},
      {false, "30", "x", "25", false},
      {true, "", "65", "", true},  // with no start value every goal is refused
      {true, "70.0", "70", "70.0", true},
      {false, "30", "30", "30", true},
      {false, "30", "25", "25", false},
      {false, "30", "31", "30", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.weight ? "weight " : "fat ") + c.start + " / '" + c.typed + "'");
    dialogs.clear();
    (c.weight ? s.DStartW : s.DStartF) = c.start;
    auto& d = open();
    QLineEdit* goal = c.weight ? d.Edt_W_Goal : d.Edt_F_Goal;
    typeAndTab(goal, QString::fromUtf8(c.typed));
    EXPECT_EQ(goal->text(), QString::fromUtf8(c.expected));
    EXPECT_EQ(dialogs.messages(), c.refused ? QStringList{c.weight ? kWeightMessage : kFatMessage} : QStringList{});
    EXPECT_TRUE(dialogs.errors().isEmpty());
  }
}

TEST_F(EstablishDialog, SaveStoresThePlanInStateAndFile) {
  s.DStartD = "";
  auto& d = open();
  typeAndTab(d.Edt_W_DStrtDy, " 72.5 ");
  typeAndTab(d.Edt_F_DStrtDy, "28");
  typeAndTab(d.Edt_W_Goal, "");
  typeAndTab(d.Edt_F_Goal, "22.25");
  click(d.RdoGrp_W->buttons()[1]);
  click(d.RdoGrp_F->buttons()[0]);
  click(d.Btn_Save);

  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_TRUE(dialogs.shown.empty());
  const QStringList plan = {s.DStartD, s.DStartW, s.DStartF, s.GoalW, s.GoalF};
  EXPECT_EQ(plan, (QStringList{"2024/05/10", "72.5", "28", "", "22.25"})) << "an empty date saves today";
  EXPECT_EQ(s.FloatW, 1);
  EXPECT_EQ(s.FloatF, 0);
  EXPECT_EQ(dir.read("Kumipo.ini"),
            kGraph +
                "[Establish]\r\nDStartD=2024/05/10\r\nDStartW=72.5\r\nDStartF=28\r\nGoalW=\r\nGoalF=22.25\r\n"
                "FloatW=1\r\nFloatF=0\r\n");
}

TEST_F(EstablishDialog, ADateTypedIntoThePickerIsSaved) {
  for (const bool toFocusWidget : {false, true}) {  // keys as the window system sends them, or to the picker
    SCOPED_TRACE(toFocusWidget ? "keys to the focus widget" : "keys to the picker");
    auto& d = open();
    QDateEdit* picker = d.Dt_DStrtD;
    auto* text = picker->findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    // Clicks land on the picker's text field, just before character `at`.
    const auto clickAt = [&](int at) {
      const int x = 2 + text->fontMetrics().horizontalAdvance(text->text().left(at));
      QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(x, text->height() / 2));
    };
    const auto typeKeys = [&](const QString& keys) {
      for (const QChar c : keys) QTest::keyClicks(toFocusWidget ? QApplication::focusWidget() : picker, QString(c));
    };
    clickAt(2);
    ASSERT_TRUE(picker->hasFocus());
    QTest::keyClick(toFocusWidget ? QApplication::focusWidget() : picker, Qt::Key_A, Qt::ControlModifier);
    typeKeys("2023/12/24");
    EXPECT_EQ(picker->date(), QDate(2023, 12, 24));
    clickAt(9);
    typeKeys("31");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), d.Edt_W_DStrtDy) << "Tab leaves in one step";
    click(d.Btn_Save);
    EXPECT_EQ(s.DStartD, "2023/12/31");
  }
}

TEST_F(EstablishDialog, ARefusedGoalSwallowsTheClickThatLeftIt) {
  auto& d = open();
  d.Edt_W_Goal->setFocus(Qt::MouseFocusReason);
  d.Edt_W_Goal->selectAll();
  QTest::keyClicks(d.Edt_W_Goal, "75");
  click(d.Btn_Save);  // the check runs first and refuses the goal
  EXPECT_EQ(dialogs.messages(), QStringList{kWeightMessage});
  EXPECT_EQ(d.Edt_W_Goal->text(), "70");
  EXPECT_TRUE(d.isVisible()) << "the press that showed the message does not save";
  EXPECT_EQ(s.GoalW, "65");

  click(d.Btn_Save);  // saving does not check again
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(s.GoalW, "70");
  EXPECT_EQ(dialogs.messages().size(), 1);
}

TEST_F(EstablishDialog, CancelAndTheCloseBoxDiscardEveryChange) {
  const QByteArray before = dir.read("Kumipo.ini");
  for (bool viaCancel : {true, false}) {
    SCOPED_TRACE(viaCancel ? "キャンセル" : "close box");
    dlg = std::make_unique<DietPlanDialog>(s);
    int result = -1;
    QTimer::singleShot(0, [&] {
      DietPlanDialog& d = *dlg;
      d.activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
      d.Dt_DStrtD->setFocus(Qt::MouseFocusReason);
      QTest::keyClick(d.Dt_DStrtD, Qt::Key_Up);
      typeAndTab(d.Edt_W_DStrtDy, "90");
      typeAndTab(d.Edt_F_DStrtDy, "40");
      typeAndTab(d.Edt_W_Goal, "80");
      typeAndTab(d.Edt_F_Goal, "35");
      click(d.RdoGrp_W->buttons()[1]);
      click(d.RdoGrp_F->buttons()[0]);
      if (viaCancel) {
        click(d.Btn_Cancel);
      } else {
        d.close();
      }
    });
    result = dlg->exec();
    EXPECT_EQ(result, QDialog::Rejected);
    const QStringList plan = {s.DStartD, s.DStartW, s.DStartF, s.GoalW, s.GoalF};
    EXPECT_EQ(plan, (QStringList{"2024/01/05", "70", "30", "65", "25"}));
    EXPECT_EQ(s.FloatW, 0);
    EXPECT_EQ(s.FloatF, 1);
    EXPECT_EQ(dir.read("Kumipo.ini"), before);
    EXPECT_TRUE(dialogs.shown.empty());
  }
}

TEST_F(EstablishDialog, SaveWithAFileThatCannotBeWrittenKeepsThePlanInState) {
  QFile::remove(s.paths.IniPath);
  QDir().mkdir(s.paths.IniPath);  // a folder where the file should be
  auto& d = open();
  typeAndTab(d.Edt_W_DStrtDy, "71");
  click(d.Btn_Save);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(s.DStartW, "71") << "the plan stays in effect";
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_TRUE(dialogs.messages()[0].startsWith(QStringLiteral("設定を保存できませんでした。\r\n")))
      << dialogs.messages()[0].toStdString();
  EXPECT_GT(dialogs.messages()[0].size(), QStringLiteral("設定を保存できませんでした。\r\n").size())
      << "the reason follows";
}

}  // namespace
