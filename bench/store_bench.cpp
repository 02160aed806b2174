// The diary store on large diaries: the start-up load (open, LastRow,
// DiaryTable, close), one save into the diary, and the peak memory of a load.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "core/date_text.h"
#include "core/main_state.h"
#include "platform/test_doubles.h"
#include "store/diary_store.h"
#include "store/xls/workbook.h"

namespace {

using namespace kumipo;

// Comments as people write them: a few phrases, sometimes two lines.
QString comment(QRandomGenerator& rng) {
  static const QStringList phrases = {
      QStringLiteral("朝はトーストとコーヒー"),
      QStringLiteral("昼は社食の定食"),
      QStringLiteral("夜は鍋、野菜多め"),
      QStringLiteral("間食にチョコを少し"),
      QStringLiteral("飲み会で食べ過ぎた"),
      QStringLiteral("駅まで歩いた"),
      QStringLiteral("ジムで30分走った"),
      QStringLiteral("雨で運動なし"),
      QStringLiteral("ヨガ20分"),
      QStringLiteral("階段を使った"),
      QStringLiteral("自転車で通勤"),
      QStringLiteral("外食：ラーメン"),
  };
  QString s;
  const int parts = static_cast<int>(rng.bounded(1, 4));
  for (int i = 0; i < parts; ++i) {
    if (i > 0) s += rng.bounded(3) == 0 ? QStringLiteral("\r\n") : QStringLiteral("。");
    s += phrases[static_cast<int>(rng.bounded(static_cast<int>(phrases.size())))];
  }
  return s;
}

xls::Workbook diaryBook(int records) {
  QRandomGenerator rng(records);
  xls::Sheet s;
  s.name = store::diarySheetName();
  std::vector<xls::Sheet::Row> rows;
  rows.reserve(static_cast<std::size_t>(records));
  const double first = serialFromYmd(std::chrono::year{1900} / 3 / 1);
  for (int r = 0; r < records; ++r) {
    xls::Sheet::Row row{r, {}};
    const double day = first + r;
    row.cells.push_back({0, xls::Value::date(day)});
    row.cells.push_back({1, xls::Value::num(60 + rng.bounded(200) / 10.0)});
    row.cells.push_back({2, xls::Value::num(18 + rng.bounded(100) / 10.0)});
    row.cells.push_back({3, xls::Value::num(rng.bounded(3))});
    row.cells.push_back({4, xls::Value::num(rng.bounded(3))});
    if (rng.bounded(10) < 8) row.cells.push_back({5, xls::Value::str(comment(rng))});
    if (rng.bounded(10) < 6) row.cells.push_back({6, xls::Value::str(comment(rng))});
    if (rng.bounded(10) < 3) {
      row.cells.push_back({7, xls::Value::str(formatDate(day, QStringLiteral("yyyymmdd")) + QStringLiteral(".bmp"))});
    }
    rows.push_back(std::move(row));
  }
  s.setRows(std::move(rows));
  xls::Workbook book;
  book.sheets.push_back(std::move(s));
  book.writtenByUs = true;
  return book;
}

// One diary file per size, written once.
struct DiaryFile {
  QTemporaryDir dir;
  QString path;
  QByteArray bytes;
};

DiaryFile& diaryFile(int records) {
  static std::map<int, std::unique_ptr<DiaryFile>> files;
  auto& f = files[records];
  if (!f) {
    f = std::make_unique<DiaryFile>();
    f->path = f->dir.filePath(QStringLiteral("Bk_Kumipo.xls"));
    f->bytes = xls::writeWorkbookBytes(diaryBook(records));
    QFile out(f->path);
    out.open(QIODevice::WriteOnly);
    out.write(f->bytes);
  }
  return *f;
}

long statusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::strlen(key)));
  }
  return -1;
}

// Returns freed heap to the system and restarts the peak count, so the peak
// that follows belongs to what runs next.
void resetPeakRss() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_StartupLoad(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  DiaryFile& file = diaryFile(records);
  platform::ScriptedDialogs dialogs;
  for (auto _ : state) {
    MainState main;
    main.paths.XlsPath = file.path;
    auto sheet = store::makeFileSpreadsheet();
    store::DiaryStore diary(main, *sheet);
    diary.LoadDiary();
    if (main.LastRow != records + 1) state.SkipWithError("diary not loaded");
    benchmark::DoNotOptimize(main.DiaryTable);
  }
  state.counters["records"] = records;
  state.counters["file_MB"] = static_cast<double>(file.bytes.size()) / (1024.0 * 1024.0);
  state.counters["records_per_s"] =
      benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_StartupLoad)->Arg(1000)->Arg(8000)->Arg(32000)->Arg(65535)->Unit(benchmark::kMillisecond);

// Peak resident memory while the start-up load of the largest diary runs,
// the diary kept in memory afterwards.
void BM_StartupLoadPeakMemory(benchmark::State& state) {
  DiaryFile& file = diaryFile(65535);
  platform::ScriptedDialogs dialogs;
  long before = 0, peak = 0, after = 0;
  for (auto _ : state) {
    MainState main;
    main.paths.XlsPath = file.path;
    auto sheet = store::makeFileSpreadsheet();
    store::DiaryStore diary(main, *sheet);
    resetPeakRss();
    before = statusKb("VmRSS:");
    diary.LoadDiary();
    peak = statusKb("VmHWM:");
    after = statusKb("VmRSS:");
  }
  state.counters["rss_before_MB"] = before / 1024.0;
  state.counters["peak_rss_MB"] = peak / 1024.0;
  state.counters["load_peak_delta_MB"] = (peak - before) / 1024.0;
  state.counters["rss_after_MB"] = after / 1024.0;
}
BENCHMARK(BM_StartupLoadPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// One save into a loaded diary: a day before the oldest, so the sort moves
// every row (open, same-date check, write, sort, reload, save,
// close). The file is put back between iterations.
void BM_SaveOneDay(benchmark::State& state) {
  DiaryFile& file = diaryFile(static_cast<int>(state.range(0)));
  platform::ScriptedDialogs dialogs;
  QTemporaryDir dir;
  MainState main;
  main.paths.XlsPath = dir.filePath(QStringLiteral("Bk_Kumipo.xls"));
  auto sheet = store::makeFileSpreadsheet();
  store::DiaryStore diary(main, *sheet);
  const store::DiaryRecord rec{QStringLiteral("1900/02/28"),
                               QStringLiteral("64.2"),
                               QStringLiteral("20.1"),
                               1,
                               1,
                               QStringLiteral("朝はパン\r\n夜は鍋"),
                               QStringLiteral("散歩"),
                               QString()};
  for (auto _ : state) {
    state.PauseTiming();
    {
      QFile::remove(main.paths.XlsPath);
      QFile out(main.paths.XlsPath);
      out.open(QIODevice::WriteOnly);
      out.write(file.bytes);
    }
    diary.LoadDiary();
    state.ResumeTiming();

    store::SaveTransaction tx(diary);
    diary.OpenExcelDate();
    int same = 0;
    const bool isSame = diary.CheckSameDate(rec.DateText, same);
    const auto row = diary.ChooseTargetRow(isSame, same);
    diary.WriteExcelDate(*row, rec);
    diary.SetExcelSort();
    diary.SetExcelArray();
    diary.SaveWorkbook();
    diary.CloseExcelDate();
    tx.commit();
  }
}
BENCHMARK(BM_SaveOneDay)->Arg(8000)->Arg(65534)->Unit(benchmark::kMillisecond);

// The same file read by ssconvert to CSV, when it is installed.
void BM_SsconvertReference(benchmark::State& state) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("ssconvert"));
  if (tool.isEmpty()) {
    state.SkipWithError("ssconvert is not installed; no reference figure");
    for (auto _ : state) {
    }
    return;
  }
  DiaryFile& file = diaryFile(65535);
  QTemporaryDir dir;
  for (auto _ : state) {
    QProcess p;
    p.start(tool, {file.path, dir.filePath(QStringLiteral("out.csv"))});
    p.waitForFinished(-1);
  }
}
BENCHMARK(BM_SsconvertReference)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
