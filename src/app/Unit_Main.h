#pragma once

#include <QPushButton>
#include <QTabWidget>
#include <QWidget>
#include <memory>

#include "core/main_state.h"

class QLabel;

namespace kumipo::store {
class Spreadsheet;
class DiaryStore;
}  // namespace kumipo::store
namespace kumipo::graph {
class GraphView;
class TTab_Grph_Estb;
}  // namespace kumipo::graph
namespace kumipo::entry {
class TTab_Enter;
}
namespace kumipo::ui {
class AnalysisPage;
}

namespace kumipo::app {

// The diary's one long-lived window. It owns all diary state for the life of
// the process, runs the start-up sequence on its first showing and wires the
// tabs, the graph and the buttons together.
class TFrm_Main : public QWidget {
 public:
  explicit TFrm_Main(QWidget* parent = nullptr);
  ~TFrm_Main() override;

  // The start-up sequence (runs once, on the first showing).
  void FormShow();
  // True when the start-up sequence ran to its end.
  bool startupComplete() const { return startupComplete_; }

  // Handlers of the right-hand buttons.
  void Btn_GridViewClick();
  void BtBtn_BoxingClick();
  void Btn_HelpClick();
  void BtBtn_DefaultClick();
  void BtBtn_CloseClick();

  MainState state;

  graph::GraphView* graphView() const { return graphView_.get(); }
  store::DiaryStore& diaryStore() const { return *store_; }

  QTabWidget* Pg_Cntrl = nullptr;
  entry::TTab_Enter* Tab_Enter = nullptr;
  graph::TTab_Grph_Estb* Tab_Grph_Estb = nullptr;
  QWidget* Tab_Boxing = nullptr;
  ui::AnalysisPage* Tab_Analysis = nullptr;
  QPushButton* Btn_GridView = nullptr;
  QPushButton* BtBtn_Boxing = nullptr;
  QPushButton* Btn_Help = nullptr;
  QPushButton* BtBtn_Default = nullptr;
  QPushButton* BtBtn_Close = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildButtons();
  void buildBoxingTab();
  void runStartup();
  void redrawGraph();
  void refreshAnalysis();
  bool requireDiary();
  void showBackupWarning();

  std::unique_ptr<store::Spreadsheet> spreadsheet_;
  std::unique_ptr<store::DiaryStore> store_;
  std::unique_ptr<graph::GraphView> graphView_;
  bool shown_ = false;
  bool graphReady_ = false;
  bool startupComplete_ = false;
};

}  // namespace kumipo::app
