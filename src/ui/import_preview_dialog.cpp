#include "ui/import_preview_dialog.h"

#include <QAbstractTableModel>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <functional>

#include "core/date_text.h"
#include "core/number_text.h"
#include "store/csv/csv_export.h"

namespace kumipo::ui {

namespace {

using model::DayRecord;

// A read-only table whose cells are made when the view asks for them, so a
// preview of many thousand days opens at once.
class LazyTableModel final : public QAbstractTableModel {
 public:
  using CellText = std::function<QString(int row, int column)>;
  LazyTableModel(QStringList headers, int rows, CellText cell, QObject* parent)
      : QAbstractTableModel(parent), headers_(std::move(headers)), rows_(rows), cell_(std::move(cell)) {}

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(headers_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole && role != Qt::ToolTipRole)) {
      return {};
    }
    QString text = cell_(index.row(), index.column());
    if (role == Qt::DisplayRole) text.replace(QStringLiteral("\r\n"), QStringLiteral(" ↵ ")).replace(u'\n', u' ');
    return text;
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return headers_.value(section);
    return section + 1;
  }

 private:
  QStringList headers_;
  int rows_;
  CellText cell_;
};

QStringList recordHeaders() { return csv::exportHeader().split(u','); }

QString dayText(DayNumber day) { return formatDateText(static_cast<double>(day)); }

QString recordCell(const DayRecord& r, int column) {
  switch (column) {
    case 0:
      return dayText(r.day);
    case 1:
      return r.weight ? floatToStr(*r.weight) : QString();
    case 2:
      return r.fat ? floatToStr(*r.fat) : QString();
    case 3:
      return csv::levelWord(r.calIn);
    case 4:
      return csv::levelWord(r.calOut);
    case 5:
      return r.commentIn;
    case 6:
      return r.commentOut;
    case 7:
      return r.photoName;
    default:
      return {};
  }
}

QTableView* makeTable(const char* name, QAbstractTableModel* model, QWidget* parent) {
  auto* view = new QTableView(parent);
  view->setObjectName(QString::fromLatin1(name));
  view->setModel(model);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setWordWrap(false);
  view->verticalHeader()->setDefaultSectionSize(20);
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->horizontalHeader()->setStretchLastSection(true);
  return view;
}

QTableView* recordTable(const char* name, const std::vector<DayRecord>& records, QWidget* parent) {
  auto* model = new LazyTableModel(
      recordHeaders(), static_cast<int>(records.size()),
      [&records](int row, int column) { return recordCell(records[static_cast<std::size_t>(row)], column); }, parent);
  return makeTable(name, model, parent);
}

}  // namespace

ImportPreviewDialog::ImportPreviewDialog(const csv::ImportPlan& plan, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Frm_ImportPreview"));
  setWindowTitle(QStringLiteral("CSV読み込みの確認"));
  resize(820, 520);

  QString summary = QStringLiteral("形式：%1　文字コード：%2\n新しい日 %3、同じ日 %4、違う日 %5、読み込めない行 %6")
                        .arg(csv::layoutName(plan.layout), csv::encodingName(plan.encoding))
                        .arg(plan.newDays.size())
                        .arg(plan.identical.size())
                        .arg(plan.differing.size())
                        .arg(plan.refused.size());
  if (plan.leftOutTotal > 0) {
    summary += QStringLiteral("\n同じ日の記録が複数ある %1 日は、その日の最も早い記録を使い、%2 件を除きます。")
                   .arg(plan.leftOut.size())
                   .arg(plan.leftOutTotal);
  }
  if (plan.linesWithoutValues > 0) {
    summary +=
        QStringLiteral("\n体重・体脂肪率・コメントのどれもない %1 行は読み込みません。").arg(plan.linesWithoutValues);
  }
  summaryLabel = new QLabel(summary, this);
  summaryLabel->setObjectName(QStringLiteral("Lbl_ImportSummary"));

  Tab_ImportLists = new QTabWidget(this);
  Tab_ImportLists->setObjectName(QStringLiteral("Tab_ImportLists"));
  newDaysGrid = recordTable("Grd_NewDays", plan.newDays, this);
  sameDaysGrid = recordTable("Grd_SameDays", plan.identical, this);

  QStringList diffHeaders = recordHeaders();
  diffHeaders.prepend(QStringLiteral("版"));
  auto* diffModel = new LazyTableModel(
      diffHeaders, static_cast<int>(plan.differing.size() * 2),
      [&plan](int row, int column) {
        const csv::DifferingDay& d = plan.differing[static_cast<std::size_t>(row / 2)];
        if (column == 0) return row % 2 == 0 ? QStringLiteral("日記") : QStringLiteral("ファイル");
        return recordCell(row % 2 == 0 ? d.diary : d.file, column - 1);
      },
      this);
  differingDaysGrid = makeTable("Grd_DiffDays", diffModel, this);

  auto* refusedModel = new LazyTableModel(
      {QStringLiteral("行"), QStringLiteral("理由")}, static_cast<int>(plan.refused.size()),
      [&plan](int row, int column) {
        const csv::RefusedLine& r = plan.refused[static_cast<std::size_t>(row)];
        return column == 0 ? QString::number(r.line) : r.reason;
      },
      this);
  refusedLinesGrid = makeTable("Grd_Refused", refusedModel, this);

  auto* leftOutModel = new LazyTableModel(
      {QStringLiteral("日付"), QStringLiteral("除いた記録")}, static_cast<int>(plan.leftOut.size()),
      [&plan](int row, int column) {
        const csv::LeftOutDay& l = plan.leftOut[static_cast<std::size_t>(row)];
        return column == 0 ? dayText(l.day) : QString::number(l.count);
      },
      this);
  leftOutGrid = makeTable("Grd_LeftOut", leftOutModel, this);

  Tab_ImportLists->addTab(newDaysGrid, QStringLiteral("新しい日 (%1)").arg(plan.newDays.size()));
  Tab_ImportLists->addTab(sameDaysGrid, QStringLiteral("同じ日 (%1)").arg(plan.identical.size()));
  Tab_ImportLists->addTab(differingDaysGrid, QStringLiteral("違う日 (%1)").arg(plan.differing.size()));
  Tab_ImportLists->addTab(refusedLinesGrid, QStringLiteral("読み込めない行 (%1)").arg(plan.refused.size()));
  Tab_ImportLists->addTab(leftOutGrid, QStringLiteral("除いた記録 (%1)").arg(plan.leftOutTotal));
  if (plan.newDays.empty() && !plan.differing.empty()) Tab_ImportLists->setCurrentWidget(differingDaysGrid);

  auto* conflictLabel = new QLabel(QStringLiteral("違う日は："), this);
  keepDiaryButton = new QRadioButton(QStringLiteral("日記の内容を残す"), this);
  keepDiaryButton->setObjectName(QStringLiteral("RdoBtn_KeepDiary"));
  takeFileButton = new QRadioButton(QStringLiteral("ファイルの内容にする"), this);
  takeFileButton->setObjectName(QStringLiteral("RdoBtn_TakeFile"));
  auto* group = new QButtonGroup(this);
  group->addButton(keepDiaryButton);
  group->addButton(takeFileButton);
  keepDiaryButton->setChecked(true);
  const bool anyDiffering = !plan.differing.empty();
  for (QWidget* w : {static_cast<QWidget*>(conflictLabel), static_cast<QWidget*>(keepDiaryButton),
                     static_cast<QWidget*>(takeFileButton)}) {
    w->setEnabled(anyDiffering);
  }

  okButton = new QPushButton(QStringLiteral("読み込む"), this);
  okButton->setObjectName(QStringLiteral("Btn_ImportOk"));
  okButton->setDefault(true);
  cancelButton = new QPushButton(QStringLiteral("キャンセル"), this);
  cancelButton->setObjectName(QStringLiteral("Btn_ImportCancel"));
  connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

  auto* choice = new QHBoxLayout;
  choice->addWidget(conflictLabel);
  choice->addWidget(keepDiaryButton);
  choice->addWidget(takeFileButton);
  choice->addStretch();
  choice->addWidget(okButton);
  choice->addWidget(cancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(summaryLabel);
  layout->addWidget(Tab_ImportLists, 1);
  layout->addLayout(choice);
}

csv::OnConflict ImportPreviewDialog::onConflict() const {
  return takeFileButton->isChecked() ? csv::OnConflict::Replace : csv::OnConflict::Keep;
}

}  // namespace kumipo::ui
