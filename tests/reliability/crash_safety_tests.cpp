// Crash safety of a save: a child process saves a day (or restores a backup,
// or imports a CSV file) and the graph settings while this test kills it with
// SIGKILL, at every step of every atomic file write the save passes and at
// random moments. After each kill the files must hold the state before the
// save or the state after it, never anything else, and the program must start
// on them with the records and the photos agreeing.
//
// KUMIPO_CRASH_LONG=1 is the long run: enough timed kills per scenario for
// well over a thousand kills in all (KUMIPO_CRASH_TIMED_KILLS sets the number
// per scenario directly).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <random>
#include <thread>

#include "core/date_text.h"
#include "crash_scenarios.h"
#include "platform/error_boundary.h"
#include "platform/program_folder.h"
#include "reliability_support.h"
#include "service/diary_service.h"
#include "settings/ini_file.h"
#include "store/save_intent.h"
#include "test_doubles.h"
#include "test_support.h"
#include "ui/main_window.h"

extern char** environ;

namespace kumipo::reliability {
namespace {

using Clock = std::chrono::steady_clock;

// --- the child process ------------------------------------------------------

struct ChildRun {
  bool killed = false;  // ended by SIGKILL
  int exitCode = -1;    // when it exited
  QStringList lines;    // what it said on stdout
  QByteArray errors;    // its stderr
  std::chrono::microseconds readyToDone{0};
};

// This process's environment for the child. A sanitizer build's child is
// killed mid-way; its leak report at a normal end says nothing about the save,
// so leak checking stays with this process.
const std::vector<char*>& childEnvironment() {
  static std::vector<QByteArray> owned = [] {
    std::vector<QByteArray> vars;
    for (char** e = environ; *e; ++e) {
      if (std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0) vars.emplace_back(*e);
    }
    const QByteArray asan = qgetenv("ASAN_OPTIONS");
    vars.push_back("ASAN_OPTIONS=" + asan + (asan.isEmpty() ? "" : ":") + "detect_leaks=0");
    return vars;
  }();
  static const std::vector<char*> env = [] {
    std::vector<char*> pointers;
    for (QByteArray& b : owned) pointers.push_back(b.data());
    pointers.push_back(nullptr);
    return pointers;
  }();
  return env;
}

// Runs the child on folder. killAt > 0: it kills itself at that fault point.
// killAfter: this process kills it that long after it said "ready".
ChildRun runChild(const QString& folder, const CrashScenario& scenario, int killAt, const QString& picture,
                  std::optional<std::chrono::microseconds> killAfter = std::nullopt) {
  ChildRun run;
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed";
    return run;
  }
  QString errFile = folder;
  errFile.chop(1);
  const QByteArray errPath = (errFile + QStringLiteral(".stderr")).toLocal8Bit();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const QByteArray exe(KUMIPO_CRASH_CHILD);
  const QByteArray a1 = folder.toLocal8Bit(), a2(scenario.name), a3 = QByteArray::number(killAt),
                   a4 = picture.toLocal8Bit();
  char* argv[] = {const_cast<char*>(exe.constData()), const_cast<char*>(a1.constData()),
                  const_cast<char*>(a2.constData()),  const_cast<char*>(a3.constData()),
                  const_cast<char*>(a4.constData()),  nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, exe.constData(), &actions, nullptr, argv, childEnvironment().data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (spawned != 0) {
    ::close(pipeFds[0]);
    ADD_FAILURE() << "cannot start " << exe.constData();
    return run;
  }

  // Reads the child's lines until it closes stdout; a child that hangs is
  // killed after two minutes and the run fails.
  QByteArray pending;
  Clock::time_point ready{}, deadline = Clock::now() + std::chrono::minutes(2);
  bool killPending = false;  // a timed kill is due at killTime
  Clock::time_point killTime{};
  bool open = true;
  while (open) {
    int timeout = 1000;
    if (killPending) {
      timeout =
          static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(killTime - Clock::now()).count());
      if (timeout <= 0) {
        ::kill(pid, SIGKILL);  // the child is not reaped yet, so the id is still its own
        killPending = false;
        continue;
      }
    }
    pollfd p{pipeFds[0], POLLIN, 0};
    const int n = ::poll(&p, 1, timeout);
    if (Clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ADD_FAILURE() << "the child hung";
      deadline = Clock::time_point::max();
    }
    if (n <= 0) continue;
    char buf[4096];
    const ssize_t got = ::read(pipeFds[0], buf, sizeof buf);
    if (got <= 0) {
      open = false;
      break;
    }
    pending.append(buf, got);
    qsizetype nl;
    while ((nl = pending.indexOf('\n')) >= 0) {
      const QString line = QString::fromUtf8(pending.left(nl));
      pending.remove(0, nl + 1);
      run.lines << line;
      if (line == QLatin1String("ready")) {
        ready = Clock::now();
        if (killAfter) {
          if (killAfter->count() == 0) {
            ::kill(pid, SIGKILL);
          } else {
            killPending = true;
            killTime = ready + *killAfter;
          }
        }
      } else if (line == QLatin1String("done")) {
        run.readyToDone = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - ready);
      }
    }
  }
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.errors = kumipo::testing::readFile(QString::fromLocal8Bit(errPath));
  return run;
}

// --- what the files may hold ------------------------------------------------

struct FolderState {
  std::vector<xls::Sheet::Row> rows;
  QByteArray ini, data, photo;
  bool hasPhoto = false;
};

QString photoName(double day) { return formatDate(day, QStringLiteral("YYYYMMDD")) + QStringLiteral(".bmp"); }

FolderState readState(const QString& folder, const CrashScenario& scenario) {
  FolderState s;
  s.rows = readDiaryRows(folder + "Bk_Kumipo.xls");
  s.ini = kumipo::testing::readFile(folder + "Kumipo.ini");
  s.data = kumipo::testing::readFile(folder + "BoxingGame/data.txt");
  const QString photo = folder + "Picture/" + photoName(scenario.today);
  s.hasPhoto = QFile::exists(photo);
  s.photo = kumipo::testing::readFile(photo);
  return s;
}

// Figures over the whole test, printed as one line at its end.
struct Tally {
  int kills = 0;          // child processes ended by SIGKILL
  int finishedFirst = 0;  // timed kills that came after the child had finished
  int filesChecked = 0;   // files compared with their states before and after
  int broken = 0;         // files that held neither state, or a record's photo lost
  int mixed = 0;          // kills leaving the old records beside the new photo
  int disagree = 0;       // folders whose records and photos disagree after the next start-up
};

enum class Which { Old, New, Neither };
template <typename T>
Which which(const T& seen, const T& before, const T& after) {
  if (seen == before) return Which::Old;
  if (seen == after) return Which::New;
  return Which::Neither;
}

bool isBackupFile(const QString& relative) {
  static const QRegularExpression pattern(QStringLiteral("^Backup/Bk_Kumipo_\\d{8}_\\d{6}(_\\d+)?\\.xls$"));
  return pattern.match(relative).hasMatch();
}

// The files a folder may hold by name; anything else is a leftover.
bool isDataFile(const QString& relative, const CrashScenario& scenario) {
  static const QStringList fixed{"Kumipo.ini",       "Bk_Kumipo.xls",       "Bk_Kumipo.original.xls",
                                 "BkGrnd/White.bmp", "BoxingGame/data.txt", "BoxingGame/Beforedata.txt"};
  return fixed.contains(relative) || relative == "Picture/" + photoName(kNewestDay) ||
         relative == "Picture/" + photoName(scenario.today) || isBackupFile(relative);
}

// Checks one killed folder against the states before and after the save.
void checkKilledFolder(const QString& folder, const CrashScenario& scenario, const FolderState& before,
                       const FolderState& after, const QByteArray& originalBook,
                       const std::vector<xls::Sheet::Row>& restoredRows, Tally& tally) {
  auto broken = [&](const std::string& what) {
    ++tally.broken;
    ADD_FAILURE() << what;
  };

  // The workbook, by our reader.
  ++tally.filesChecked;
  Which book = Which::Neither;
  try {
    book = which(readDiaryRows(folder + "Bk_Kumipo.xls"), before.rows, after.rows);
  } catch (const std::exception& e) {
    broken(std::string("the workbook does not read: ") + e.what());
  }
  if (book == Which::Neither) broken("the workbook holds neither the old nor the new records");

  // The day's photo: the old file, the new one (or none where that is the state).
  ++tally.filesChecked;
  const FolderState now = readState(folder, scenario);
  const Which photo = which(std::pair(now.hasPhoto, now.photo), std::pair(before.hasPhoto, before.photo),
                            std::pair(after.hasPhoto, after.photo));
  if (photo == Which::Neither) broken("the photo is neither the old nor the new one");
  // The old records name the day's photo: it must still be there.
  if (book == Which::Old && before.hasPhoto && !now.hasPhoto) {
    broken("the old records are back but the photo they name is gone");
  }
  if (book == Which::Old && photo == Which::New && before.hasPhoto) ++tally.mixed;

  // The settings file: whole, both sections.
  ++tally.filesChecked;
  if (which(now.ini, before.ini, after.ini) == Which::Neither) broken("the settings file is neither old nor new");
  try {
    const settings::IniFile ini(folder + "Kumipo.ini");
    if (ini.value("Graph", "WDown").value_or(QString()) != "50" ||
        ini.value("Establish", "GoalW").value_or(QString()) != "60") {
      broken("the settings file lost a section");
    }
  } catch (const std::exception& e) {
    broken(std::string("the settings file does not read: ") + e.what());
  }

  // The exchange file of the companions.
  ++tally.filesChecked;
  if (which(now.data, before.data, after.data) == Which::Neither) broken("data.txt is neither old nor new");

  // Backups: each whole, the diary before the save or the one restored.
  for (const QFileInfo& info : QDir(folder + "Backup").entryInfoList(QDir::Files | QDir::Hidden)) {
    if (!isBackupFile("Backup/" + info.fileName())) continue;
    ++tally.filesChecked;
    try {
      const auto rows = readDiaryRows(info.absoluteFilePath());
      if (rows != before.rows && rows != restoredRows)
        broken("a backup holds neither the old nor the restored records");
    } catch (const std::exception& e) {
      broken(std::string("a backup does not read: ") + e.what());
    }
  }

  // The kept original of a foreign workbook: absent or complete.
  const QString original = folder + "Bk_Kumipo.original.xls";
  if (QFile::exists(original)) {
    ++tally.filesChecked;
    if (!scenario.foreignBook || kumipo::testing::readFile(original) != originalBook) {
      broken("the kept original is not the foreign workbook");
    }
  }
}

// The program starts on a killed folder and loads the old or the new diary:
// no leftover is taken for data. The start-up settles an interrupted save, so
// afterwards the records and the photos agree and no leftover is there.
// Returns false when they disagree.
bool checkRestart(const QString& folder, const CrashScenario& scenario, const FolderState& before,
                  const FolderState& after, QSet<QString>& leftAfterStart) {
  platform::ScriptedDialogs dialogs;
  platform::RecordingShell shell;
  platform::FixedClock clock(kNewestDay + 5);
  platform::setProgramFolderForTesting(folder);
  {
    service::DiaryService service;
    ui::MainWindow window(service);
    window.startUp();
    EXPECT_TRUE(window.startupComplete()) << dialogs.errors().join("\n").toStdString();
    EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join("\n").toStdString();
    const int records = window.state.diary.size();
    EXPECT_TRUE(records == static_cast<int>(before.rows.size()) || records == static_cast<int>(after.rows.size()))
        << records << " records";
  }
  platform::setProgramFolderForTesting({});
  platform::resetExitRequest();

  bool agree = !QFile::exists(store::intentFilePath(folder + "Bk_Kumipo.xls"));
  EXPECT_TRUE(agree) << "the intent file is still there";
  const FolderState now = readState(folder, scenario);
  const Which book = which(now.rows, before.rows, after.rows);
  const bool photoUnchanged = before.hasPhoto == after.hasPhoto && before.photo == after.photo;
  const Which photo = which(std::pair(now.hasPhoto, now.photo), std::pair(before.hasPhoto, before.photo),
                            std::pair(after.hasPhoto, after.photo));
  if (!photoUnchanged && book != photo) {
    agree = false;
    ADD_FAILURE() << "after the start-up the " << (book == Which::Old ? "old" : "new") << " records lie beside the "
                  << (photo == Which::Old ? "old" : "new") << " photo";
  }
  for (const xls::Sheet::Row& row : now.rows) {
    for (const xls::Sheet::Entry& e : row.cells) {
      if (e.col == 7 && !e.value.text.isEmpty() && !QFile::exists(folder + "Picture/" + e.value.text)) {
        agree = false;
        ADD_FAILURE() << "the photo " << e.value.text.toStdString() << " of a record is missing";
      }
    }
  }
  for (const auto& [relative, bytes] : folderFiles(folder)) {
    // A temporary whose random part reads like a person's own name (one in
    // about twenty) is left alone by design: it is never read as data.
    static const QRegularExpression temporary(QStringLiteral("\\.[A-Za-z]{6}$"));
    const bool spared = temporary.match(relative).hasMatch() && !store::looksLikeTemporaryName(relative);
    if (!isDataFile(relative, scenario) && !spared) leftAfterStart.insert(relative);
  }
  return agree;
}

int envInt(const char* name, int fallback) {
  const QByteArray v = qgetenv(name);
  bool ok = false;
  const int n = v.toInt(&ok);
  return ok ? n : fallback;
}

// One run of the child on its own copy of the program folder.
struct Job {
  QString folder;
  int point = 0;                                       // the fault point it dies at (0: none)
  std::optional<std::chrono::microseconds> killAfter;  // or a timed kill
  QString label;
  ChildRun result;
};

// Runs the jobs, `parallel` children at a time.
void runJobs(std::vector<Job>& jobs, const CrashScenario& scenario, const QString& picture, int parallel) {
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    for (std::size_t i; (i = next++) < jobs.size();) {
      Job& job = jobs[i];
      job.result = runChild(job.folder, scenario, job.point, picture, job.killAfter);
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < std::max(parallel, 1); ++t) threads.emplace_back(worker);
  for (std::thread& t : threads) t.join();
}

TEST(CrashSafety, KilledSavesLeaveTheOldOrTheNewFilesAndTheProgramStarts) {
  // Timed kills per scenario, the seed of their delays (KUMIPO_CRASH_SEED
  // repeats a run) and how many children run at once.
  const bool longRun = envInt("KUMIPO_CRASH_LONG", 0) != 0;
  const int timedKills = envInt("KUMIPO_CRASH_TIMED_KILLS", longRun ? 230 : 4);
  const unsigned seed = static_cast<unsigned>(envInt("KUMIPO_CRASH_SEED", 20100128));
  const int parallel = envInt("KUMIPO_CRASH_JOBS", 2);
  std::mt19937 random(seed);

  QTemporaryDir work;
  ASSERT_TRUE(work.isValid());
  const QString picture = work.filePath(QStringLiteral("new.bmp"));
  {
    QFile f(picture);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bmpBytes(plainPicture(48, 36, Qt::red)));
  }
  {
    // The import scenario's file, in our own layout without the photo column.
    QByteArray csv = "\xEF\xBB\xBF" + QStringLiteral("日付,体重,コメント(摂取)\r\n").toUtf8();
    for (const int i : kImportChangedDays)
      csv += (formatDateText(kFirstDay + i) + QStringLiteral(",55.5,\"読み込み, %1\"\r\n").arg(i)).toUtf8();
    for (int k = 1; k <= kImportNewDays; ++k)
      csv += (formatDateText(kNewestDay + k) + QStringLiteral(",6%1.2,新しい日\r\n").arg(k)).toUtf8();
    QFile f(work.filePath(QString::fromLatin1(kImportFile)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(csv);
  }

  Tally tally;
  QSet<QString> leftovers, leftAfterStart;
  std::map<QByteArray, bool> startedOn;  // the folder states the program has started on: agreed after
  std::map<QString, int> timedLanded;    // timed kills by the last step they came after
  // Workbooks for the independent reader: each distinct content once, with the
  // two dumps it may match.
  QStringList unknownBooks;
  std::vector<std::pair<QString, QString>> unknownExpected;

  for (const CrashScenario& scenario : kCrashScenarios) {
    SCOPED_TRACE(scenario.name);
    const QString templ = work.filePath(QStringLiteral("%1-template/").arg(scenario.name));
    QDir().mkpath(templ + "Picture");
    layOutProgramFolder(templ, diaryRows(kDiaryDays, kFirstDay, kDiaryDays - 1), scenario.foreignBook);
    const std::vector<xls::Sheet::Row> backupRows =
        scenario.restore ? diaryRows(kBackupDays, kFirstDay) : std::vector<xls::Sheet::Row>{};
    if (scenario.restore) {
      QDir().mkpath(templ + "Backup");
      QFile f(templ + "Backup/" + kBackupName);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(diaryBytes(backupRows));
    }
    const QByteArray originalBook = kumipo::testing::readFile(templ + "Bk_Kumipo.xls");
    const FolderState before = readState(templ, scenario);

    // A run to the end: the state after the save and the steps it passes.
    const QString full = work.filePath(QStringLiteral("%1-full/").arg(scenario.name));
    copyFolder(templ, full);
    const ChildRun done = runChild(full, scenario, 0, picture);
    ASSERT_EQ(done.exitCode, 0) << done.errors.toStdString();
    ASSERT_TRUE(done.lines.contains(QStringLiteral("done")));
    const FolderState after = readState(full, scenario);
    ASSERT_NE(after.rows, before.rows);
    ASSERT_NE(after.ini, before.ini);
    if (scenario.import) {
      // The file's days, and the newest day still naming its photo (the file has none).
      ASSERT_EQ(after.rows.size(), before.rows.size() + kImportNewDays);
      const bool photoKept = std::any_of(after.rows.begin(), after.rows.end(), [](const xls::Sheet::Row& row) {
        return std::any_of(row.cells.begin(), row.cells.end(), [](const xls::Sheet::Entry& e) {
          return e.col == 7 && e.value.text == photoName(kNewestDay);
        });
      });
      ASSERT_TRUE(photoKept);
    }
    const QStringList points = done.lines.filter(QRegularExpression(QStringLiteral("^point ")));
    ASSERT_GE(points.size(), 8) << done.lines.join(" | ").toStdString();

    const QByteArray oldBook = originalBook, newBook = kumipo::testing::readFile(full + "Bk_Kumipo.xls");
    const QStringList dumps = independentDump({templ + "Bk_Kumipo.xls", full + "Bk_Kumipo.xls"});
    ASSERT_EQ(dumps.size(), 2);
    ASSERT_FALSE(dumps[0].contains(QStringLiteral("\"error\""))) << dumps[0].toStdString();
    ASSERT_FALSE(dumps[1].contains(QStringLiteral("\"error\""))) << dumps[1].toStdString();
    tally.filesChecked += 2;

    // A kill at each step of each file write, and kills at random moments of
    // the saves (the middle of a write included).
    std::vector<Job> jobs;
    for (int point = 1; point <= points.size(); ++point) {
      jobs.push_back({work.filePath(QStringLiteral("%1-point-%2/").arg(scenario.name).arg(point)),
                      point,
                      std::nullopt,
                      points[point - 1],
                      {}});
    }
    std::uniform_int_distribution<std::int64_t> delay(0, std::max<std::int64_t>(done.readyToDone.count(), 1000));
    for (int k = 0; k < timedKills; ++k) {
      const std::chrono::microseconds after_(delay(random));
      jobs.push_back({work.filePath(QStringLiteral("%1-timed-%2/").arg(scenario.name).arg(k)),
                      0,
                      after_,
                      QStringLiteral("timed kill after %1 us").arg(after_.count()),
                      {}});
    }
    for (const Job& job : jobs) copyFolder(templ, job.folder);
    runJobs(jobs, scenario, picture, parallel);

    for (const Job& job : jobs) {
      SCOPED_TRACE(job.label.toStdString());
      const ChildRun& r = job.result;
      if (r.killed) {
        ++tally.kills;
        if (job.killAfter) {
          // Where a timed kill landed: after the last step the child reported.
          const QStringList passed = r.lines.filter(QRegularExpression(QStringLiteral("^point ")));
          ++timedLanded[passed.isEmpty() ? QStringLiteral("start") : passed.back().section(u' ', 2)];
        }
      } else {
        // Only a timed kill may come too late, after the save had finished.
        EXPECT_FALSE(job.killAfter == std::nullopt) << "no kill: " << r.errors.toStdString();
        EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
        ++tally.finishedFirst;
      }
      checkKilledFolder(job.folder, scenario, before, after, originalBook, backupRows, tally);
      const std::map<QString, QByteArray> files = folderFiles(job.folder);
      for (const auto& [relative, bytes] : files) {
        if (!isDataFile(relative, scenario)) {
          // A temporary name's random part is the same kind of leftover each time.
          leftovers.insert(QString(relative).replace(QRegularExpression(QStringLiteral("\\.[A-Za-z0-9]{6}$")),
                                                     QStringLiteral(".XXXXXX")));
        }
      }
      // The program starts once on each distinct set of files a kill left (a
      // temporary file's random name makes no difference to the start-up).
      QCryptographicHash signature(QCryptographicHash::Sha256);
      for (const auto& [relative, bytes] : files) {
        const QString name = isDataFile(relative, scenario)
                                 ? relative
                                 : QString(relative).replace(QRegularExpression(QStringLiteral("\\.[A-Za-z0-9]{6}$")),
                                                             QStringLiteral(".XXXXXX"));
        signature.addData(name.toUtf8() + '\0');
        signature.addData(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
      }
      auto started = startedOn.find(signature.result());
      if (started == startedOn.end()) {
        started =
            startedOn.emplace(signature.result(), checkRestart(job.folder, scenario, before, after, leftAfterStart))
                .first;
      }
      if (!started->second) ++tally.disagree;
      const QByteArray book = kumipo::testing::readFile(job.folder + "Bk_Kumipo.xls");
      if (book != oldBook && book != newBook) {
        const QString copy = work.filePath(QStringLiteral("book-%1.xls").arg(unknownBooks.size()));
        QFile::copy(job.folder + "Bk_Kumipo.xls", copy);
        unknownBooks << copy;
        unknownExpected.emplace_back(dumps[0], dumps[1]);
      } else {
        ++tally.filesChecked;  // the same bytes as a file the independent reader has read
      }
      QDir(job.folder).removeRecursively();
    }
  }

  // The killed workbooks whose bytes are new to the independent reader.
  const QStringList seen = independentDump(unknownBooks);
  for (qsizetype i = 0; i < seen.size() && i < static_cast<qsizetype>(unknownExpected.size()); ++i) {
    ++tally.filesChecked;
    const auto& [old, neu] = unknownExpected[static_cast<std::size_t>(i)];
    if (seen[i] != old && seen[i] != neu) {
      ++tally.broken;
      ADD_FAILURE() << "the independent reader sees neither state in " << unknownBooks[i].toStdString() << ": "
                    << seen[i].left(200).toStdString();
    }
  }

  QStringList names = leftovers.values();
  names.sort();
  QStringList landed;
  for (const auto& [step, count] : timedLanded) landed << QStringLiteral("%1 x%2").arg(step).arg(count);
  const std::string summary =
      QStringLiteral(
          "crash safety: %1 kills (timed kills after: %9; %2 came after the save), %3 files checked, "
          "%4 broken, %5 kills left the old records beside the new photo until the next start-up, "
          "%10 states where records and photos disagree after it; the program "
          "started on %6 distinct folder states; leftover temporary files (never read as "
          "data): %7, left after the next start-up: %11; seed %8")
          .arg(tally.kills)
          .arg(tally.finishedFirst)
          .arg(tally.filesChecked)
          .arg(tally.broken)
          .arg(tally.mixed)
          .arg(startedOn.size())
          .arg(names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", ")))
          .arg(seed)
          .arg(landed.join(QStringLiteral(", ")))
          .arg(tally.disagree)
          .arg(leftAfterStart.isEmpty() ? QStringLiteral("none") : QStringList(leftAfterStart.values()).join(", "))
          .toStdString();
  std::cout << summary << std::endl;
  ::testing::Test::RecordProperty("kills", tally.kills);
  ::testing::Test::RecordProperty("files_checked", tally.filesChecked);
  ::testing::Test::RecordProperty("broken", tally.broken);
  ::testing::Test::RecordProperty("summary", summary);
  EXPECT_EQ(tally.broken, 0);
  EXPECT_EQ(tally.disagree, 0);
  EXPECT_TRUE(leftAfterStart.isEmpty());
}

}  // namespace
}  // namespace kumipo::reliability
