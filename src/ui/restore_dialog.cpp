#include "ui/restore_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/date_text.h"
#include "platform/dialogs.h"
#include "service/diary_files.h"
#include "service/diary_service.h"
#include "widgets/show_outcome.h"

namespace kumipo::ui {

namespace {

QString stampText(const store::BackupStamp& s) {
  QString text = QStringLiteral("%1/%2/%3 %4:%5:%6")
                     .arg(s.stamp / 10000000000)
                     .arg(s.stamp / 100000000 % 100, 2, 10, QLatin1Char('0'))
                     .arg(s.stamp / 1000000 % 100, 2, 10, QLatin1Char('0'))
                     .arg(s.stamp / 10000 % 100, 2, 10, QLatin1Char('0'))
                     .arg(s.stamp / 100 % 100, 2, 10, QLatin1Char('0'))
                     .arg(s.stamp % 100, 2, 10, QLatin1Char('0'));
  if (s.seq > 1) text += QStringLiteral(" (%1)").arg(s.seq);
  return text;
}

}  // namespace

std::vector<BackupEntry> describeBackups(const service::DiaryService& service) {
  std::vector<BackupEntry> out;
  for (const service::BackupListing& b : service::listBackups(service)) {
    BackupEntry e;
    e.path = b.file.path;
    e.when = stampText(b.file.stamp);
    e.readable = b.summary.has_value();
    if (b.summary) {
      e.records = b.summary->records;
      if (b.summary->newestDay >= 0) e.newestDay = formatDateText(b.summary->newestDay);
    }
    out.push_back(e);
  }
  return out;
}

RestoreDialog::RestoreDialog(const std::vector<BackupEntry>& backups, QWidget* parent)
    : QDialog(parent), backups_(backups) {
  setObjectName(QStringLiteral("Frm_Restore"));
  setWindowTitle(QStringLiteral("バックアップから復元"));
  setModal(true);

  backupGrid = new QTableWidget(static_cast<int>(backups_.size()), 3, this);
  backupGrid->setObjectName(QStringLiteral("Grd_Backups"));
  QStringList headers;
  headers << QStringLiteral("バックアップの日時") << QStringLiteral("記録数") << QStringLiteral("最新の記録");
  backupGrid->setHorizontalHeaderLabels(headers);
  backupGrid->verticalHeader()->hide();
  backupGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  backupGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  backupGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int r = 0; r < static_cast<int>(backups_.size()); ++r) {
    const BackupEntry& e = backups_[static_cast<std::size_t>(r)];
    QStringList cells;
    cells << e.when;
    if (e.readable) {
      cells << QString::number(e.records) << e.newestDay;
    } else {
      cells << QStringLiteral("読み込めません") << QString();
    }
    for (int c = 0; c < 3; ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      if (c == 1) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // An unreadable backup is shown but cannot be chosen.
      if (!e.readable) item->setFlags(Qt::NoItemFlags);
      backupGrid->setItem(r, c, item);
    }
  }
  backupGrid->resizeColumnsToContents();
  backupGrid->horizontalHeader()->setStretchLastSection(true);

  restoreButton = new QPushButton(QStringLiteral("復元"), this);
  restoreButton->setObjectName(QStringLiteral("Btn_Restore"));
  cancelButton = new QPushButton(QStringLiteral("キャンセル"), this);
  cancelButton->setObjectName(QStringLiteral("Btn_Cancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(restoreButton);
  buttons->addWidget(cancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(backupGrid);
  layout->addLayout(buttons);
  resize(480, 320);

  connect(restoreButton, &QPushButton::clicked, this, [this] {
    if (!chosenPath().isEmpty()) accept();
  });
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(backupGrid, &QTableWidget::itemSelectionChanged, this, [this] { updateButtons(); });
  // The newest readable backup is chosen at first.
  for (int r = 0; r < static_cast<int>(backups_.size()); ++r) {
    if (backups_[static_cast<std::size_t>(r)].readable) {
      backupGrid->selectRow(r);
      break;
    }
  }
  updateButtons();
}

QString RestoreDialog::chosenPath() const {
  const QList<QTableWidgetItem*> selected = backupGrid->selectedItems();
  if (selected.isEmpty()) return {};
  const int row = selected.front()->row();
  if (row < 0 || row >= static_cast<int>(backups_.size())) return {};
  const BackupEntry& e = backups_[static_cast<std::size_t>(row)];
  return e.readable ? e.path : QString();
}

void RestoreDialog::updateButtons() { restoreButton->setEnabled(!chosenPath().isEmpty()); }

bool restoreFromBackup(QWidget* parent, service::DiaryService& service) {
  std::vector<BackupEntry> backups;
  {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
      ~Restore() { QApplication::restoreOverrideCursor(); }
    } restoreCursor;
    backups = describeBackups(service);
  }
  RestoreDialog dialog(backups, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QString chosen = dialog.chosenPath();
  if (chosen.isEmpty()) return false;
  // The diary service reloads the restored diary and tells the windows.
  const service::DiaryWritten written = service.restoreBackup(chosen);
  widgets::showOutcome(written.outcome);
  if (!written.warning.isEmpty()) platform::dialogs().showMessage(written.warning);
  return written.outcome.kind != service::Outcome::Kind::Failed;
}

}  // namespace kumipo::ui
