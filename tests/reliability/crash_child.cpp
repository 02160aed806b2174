// The process that the crash-safety test kills. It starts the real main
// window on a program folder, makes a scenario's edits through the widgets and
// saves: the day (workbook, photo, exchange file), or restores the newest
// backup through the restore dialog, or imports the CSV file through the
// analysis page's button and the preview, then the graph settings.
//
//   kumipo_crash_child <program folder/> <scenario> <kill at> <picture>
//
// <picture> is the photo the scenarios pick; the CSV file to import lies in
// the same folder.
// <kill at> N > 0: the process sends itself SIGKILL at the N-th step of an
// atomic file write; 0 runs to the end. Every step passed is reported on
// stdout as "point <n> <step>"; "ready" comes just before the save button is
// pressed and "done" after the settings are written, so the parent can time
// its own kills into that stretch. Exit codes: 0 done, 2 bad arguments,
// 3 start-up failed, 4 a box was shown during the saves.

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "crash_scenarios.h"
#include "entry/entry_tab.h"
#include "graph/graph_settings_tab.h"
#include "graph/graph_view.h"
#include "platform/error_boundary.h"
#include "platform/file_ops.h"
#include "platform/program_folder.h"
#include "service/diary_service.h"
#include "store/backups.h"
#include "test_doubles.h"
#include "ui/analysis_page.h"
#include "ui/import_preview_dialog.h"
#include "ui/main_window.h"
#include "ui/restore_dialog.h"

namespace {

int g_killAt = 0;
int g_points = 0;

// Unbuffered, so nothing is lost when the process is killed right after.
void say(const QByteArray& line) {
  const QByteArray out = line + '\n';
  qsizetype done = 0;
  while (done < out.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, out.constData() + done, static_cast<size_t>(out.size() - done));
    if (n <= 0) return;
    done += n;
  }
}

void onFaultPoint(const char* step) {
  ++g_points;
  say("point " + QByteArray::number(g_points) + ' ' + step);
  if (g_points == g_killAt) ::raise(SIGKILL);
}

void report(const kumipo::platform::ScriptedDialogs& dialogs) {
  for (const auto& shown : dialogs.shown) std::fprintf(stderr, "box: %s\n", shown.text.toUtf8().constData());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kumipo;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s <program folder/> <scenario> <kill at> <picture>\n", argv[0]);
    return 2;
  }
  const reliability::CrashScenario* scenario = reliability::findCrashScenario(argv[2]);
  if (!scenario) {
    std::fprintf(stderr, "unknown scenario %s\n", argv[2]);
    return 2;
  }
  g_killAt = std::atoi(argv[3]);
  const QString picture = QString::fromLocal8Bit(argv[4]);

  platform::ScriptedDialogs dialogs;
  dialogs.confirmAnswers = {true, true, true};  // yes to the overwrite question
  platform::FixedClock clock(scenario->today + 0.5);
  platform::RecordingShell shell;
  platform::setProgramFolderForTesting(QString::fromLocal8Bit(argv[1]));

  service::DiaryService service;
  ui::MainWindow window(service);
  window.show();  // the start-up sequence runs on the first showing
  if (!window.startupComplete()) {
    report(dialogs);
    return 3;
  }
  dialogs.clear();

  entry::EntryTab* tab = window.entryTab;
  if (scenario->restore) {
    platform::setFaultHook(onFaultPoint);
    say("ready");
    // The newest backup, chosen in the dialog as a person would once the
    // list has filled.
    const int backups = static_cast<int>(store::listBackups(service.paths().xlsPath).size());
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&answer, backups] {
      auto* dialog = dynamic_cast<ui::RestoreDialog*>(QApplication::activeModalWidget());
      if (!dialog || dialog->backupGrid->rowCount() < backups) return;
      answer.stop();
      dialog->backupGrid->selectRow(0);
      dialog->restoreButton->click();
    });
    answer.start(1);
    bool restored = false;
    platform::runGuarded([&] { restored = ui::restoreFromBackup(&window, window.service); });
    if (!restored) {
      report(dialogs);
      std::fprintf(stderr, "nothing restored\n");
      return 4;
    }
  } else if (scenario->import) {
    // The analysis page's button, the file chosen, and the preview answered:
    // the file's version of the days that differ.
    window.pageControl->setCurrentWidget(window.analysisPage);
    const int recordsBefore = window.state.diary.lastRow();
    dialogs.fileAnswers.push_back(QFileInfo(picture).dir().filePath(QString::fromLatin1(reliability::kImportFile)));
    platform::setFaultHook(onFaultPoint);
    say("ready");
    QTimer::singleShot(0, [] {
      if (auto* dialog = dynamic_cast<ui::ImportPreviewDialog*>(QApplication::activeModalWidget())) {
        dialog->takeFileButton->click();
        dialog->okButton->click();
      }
    });
    window.analysisPage->controls().csvImportButton->click();
    if (window.state.diary.lastRow() != recordsBefore + reliability::kImportNewDays) {
      report(dialogs);
      std::fprintf(stderr, "nothing imported (%d rows)\n", window.state.diary.lastRow());
      return 4;
    }
  } else {
    tab->weightEdit->selectAll();
    tab->weightEdit->insert(QString::fromUtf8(scenario->weight));
    tab->intakeCommentEdit->clear();
    tab->intakeCommentEdit->insertPlainText(QString::fromUtf8(scenario->comment));
    if (scenario->pickPhoto) {
      dialogs.pictureAnswers.push_back(picture);
      tab->pickPhotoButton->click();
    }
    if (scenario->clearPhoto) tab->clearPhotoButton->click();

    platform::setFaultHook(onFaultPoint);
    say("ready");
    tab->saveButton->click();
  }
  window.graphSettingsTab->controls().upperWeightUpButton->click();  // the weight axis one higher
  window.graphSettingsTab->controls().saveButton->click();
  platform::setFaultHook(nullptr);

  if (!dialogs.errors().isEmpty() || !dialogs.messages().isEmpty()) {
    report(dialogs);
    return 4;
  }
  say("done");
  return 0;
}
