#pragma once

#include <QPushButton>
#include <QTabWidget>
#include <QWidget>
#include <memory>

#include "model/main_state.h"

class QLabel;

namespace kumipo::graph {
class GraphView;
class GraphSettingsTab;
}  // namespace kumipo::graph
namespace kumipo::entry {
class EntryTab;
}
namespace kumipo::app {
class DiaryService;
}

namespace kumipo::ui {

class AnalysisPage;

// The diary's one long-lived window. It owns all diary state for the life of
// the process, runs the start-up sequence on its first showing and wires the
// tabs, the graph and the buttons together.
class MainWindow : public QWidget {
 public:
  explicit MainWindow(app::DiaryService& service, QWidget* parent = nullptr);
  ~MainWindow() override;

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

  app::DiaryService& service;
  MainState& state;

  QTabWidget* Pg_Cntrl = nullptr;
  entry::EntryTab* Tab_Enter = nullptr;
  graph::GraphSettingsTab* Tab_Grph_Estb = nullptr;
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

  std::unique_ptr<graph::GraphView> graphView_;
  bool shown_ = false;
  bool graphReady_ = false;
  bool startupComplete_ = false;
};

}  // namespace kumipo::ui
