#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "graph/graph_inputs.h"
#include "model/main_state.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace kumipo::widgets {
class ColorBox;
class RadioGroup;
}  // namespace kumipo::widgets

namespace kumipo::app {
class DiaryService;
}

namespace kumipo::graph {

// The page "グラフ設定" of the main window's page control: limits, date range,
// series choice, line colours, background and mascot choice. The handlers
// check each change and store it in the state; only the save button writes
// the settings file and redraws.
class GraphSettingsTab : public QWidget {
  Q_OBJECT
 public:
  explicit GraphSettingsTab(app::DiaryService& service, QWidget* parent = nullptr);
  ~GraphSettingsTab() override;

  // Settings -> controls (start-up). Runs no handler.
  void SetGraph();
  // Loads background number index into the preview; a missing file shows
  // "画像ファイルが存在しません。" and keeps the preview as it was.
  void BckGrndEstb(int index);

  // What a redraw reads: the limit edits' current texts, the pickers' dates as
  // midnight serials, the preview's picture.
  GraphInputs graphInputs() const;
  // The preview's picture (null until one is loaded).
  const QImage& backgroundPicture() const { return bkGrndPicture_; }

  // Save step 1: the plot takes a copy of the preview's picture.
  std::function<void(const QImage&)> setPlotBackground;
  // Save step 3: the full redraw of the graph.
  std::function<void()> redraw;

  // Handlers, each running inside the error boundary when connected.
  void Edt_UpWlimitExit();
  void Edt_DwnWlimitExit();
  void Edt_UpFlimitExit();
  void Edt_DwnFlimitExit();
  void SpdBtn_WupupClick();
  void SpdBtn_WupDwnClick();
  void SpdBtn_WDwnupClick();
  void SpdBtn_WDwndwnClick();
  void SpdBtn_FupupClick();
  void SpdBtn_FupDwnClick();
  void SpdBtn_FDwnupClick();
  void SpdBtn_FDwndwnClick();
  void RdoGrp_WorFClick();
  void Dt_Grph_StartDExit();
  void Dt_Grph_EndDExit();
  void ClrBx_WClick();
  void ClrBx_FClick();
  void RdoGrp_KumipoVisClick();
  void CmbBx_BkGrndClick();
  void ChkBx_TrendVisClick();
  void ChkBx_GoalVisClick();
  void BtBtn_Save_GraphClick();

  // Controls; each objectName is the member's name.
  QLabel *Lbl_UpWlimit, *Lbl_DwnWlimit, *Label20, *Label21;
  QLineEdit *Edt_UpWlimit, *Edt_DwnWlimit, *Edt_UpFlimit, *Edt_DwnFlimit;
  QToolButton *SpdBtn_Wupup, *SpdBtn_WupDwn, *SpdBtn_WDwnup, *SpdBtn_WDwndwn;
  QToolButton *SpdBtn_Fupup, *SpdBtn_FupDwn, *SpdBtn_FDwnup, *SpdBtn_FDwndwn;
  QLabel *Lbl_kg2, *Lbl_Per2;
  kumipo::widgets::RadioGroup* RdoGrp_WorF;
  QLabel *Lbl_StartDay, *Lbl_EndDay;
  QDateEdit *Dt_Grph_StartD, *Dt_Grph_EndD;
  QLabel *Lbl_LineCl, *Lbl_WClr, *Lbl_FClr;
  widgets::ColorBox *ClrBx_W, *ClrBx_F;
  kumipo::widgets::RadioGroup* RdoGrp_KumipoVis;
  QLabel* Lbl_BkGrnd;
  QComboBox* CmbBx_BkGrnd;
  QLabel* Img_BkGrnd;  // preview, picture stretched
  QPushButton* BtBtn_Save_Graph;
  QCheckBox *ChkBx_TrendVis, *ChkBx_GoalVis;  // "トレンド線", "目標線"

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void connectHandlers();
  void showPicture(const QImage& picture);

  app::DiaryService& service_;
  MainState& state_;
  QImage bkGrndPicture_;
};

}  // namespace kumipo::graph
