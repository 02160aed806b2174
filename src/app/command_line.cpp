#include "app/command_line.h"

#include <QFileInfo>
#include <climits>
#include <optional>

#include "app/diary_files.h"
#include "app/diary_service.h"
#include "app/report_command.h"
#include "core/date_text.h"
#include "core/errors.h"
#include "platform/console_dialogs.h"
#include "platform/file_ops.h"
#include "platform/program_folder.h"
#include "store/diary_csv.h"

namespace kumipo::app {

namespace {

constexpr int kDone = 0;
constexpr int kRefused = 1;
constexpr int kFailed = 2;

struct Options {
  QString exportFile, importFile;
  std::optional<DayNumber> from, to;
  std::optional<csv::OnConflict> onConflict;
  bool help = false;
};

// Reads the options; returns the complaint when they do not make a command.
QString parseOptions(const QStringList& args, Options& o) {
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    auto value = [&](QString& out) -> QString {
      if (i + 1 >= args.size()) return QStringLiteral("%1 の後に値がありません。").arg(a);
      out = args[++i];
      return {};
    };
    QString v;
    QString complaint;
    if (a == u"--help" || a == u"-h") {
      o.help = true;
    } else if (a == u"--export-csv") {
      complaint = value(o.exportFile);
    } else if (a == u"--import-csv") {
      complaint = value(o.importFile);
    } else if (a == u"--from" || a == u"--to") {
      complaint = value(v);
      if (complaint.isEmpty()) {
        const auto day = parseDateText(v);
        if (!day || v.trimmed().size() != 10) {
          return QStringLiteral("%1 の日付「%2」は YYYY/MM/DD ではありません。").arg(a, v);
        }
        (a == u"--from" ? o.from : o.to) = static_cast<DayNumber>(*day);
      }
    } else if (a == u"--on-conflict") {
      complaint = value(v);
      if (complaint.isEmpty()) {
        if (v == u"keep") {
          o.onConflict = csv::OnConflict::Keep;
        } else if (v == u"replace") {
          o.onConflict = csv::OnConflict::Replace;
        } else {
          return QStringLiteral("--on-conflict は keep か replace です。");
        }
      }
    } else {
      return QStringLiteral("知らないオプション「%1」です。").arg(a);
    }
    if (!complaint.isEmpty()) return complaint;
  }
  if (o.help) return {};
  if (o.exportFile.isEmpty() == o.importFile.isEmpty()) {
    return QStringLiteral("--export-csv か --import-csv のどちらか一つを指定してください。");
  }
  if (!o.exportFile.isEmpty() && o.onConflict) return QStringLiteral("--on-conflict は読み込みのときだけです。");
  if (!o.importFile.isEmpty() && (o.from || o.to)) return QStringLiteral("--from と --to は書き出しのときだけです。");
  if (!o.importFile.isEmpty() && !o.onConflict) {
    return QStringLiteral("読み込みには --on-conflict keep か --on-conflict replace が要ります。");
  }
  if (o.from && o.to && *o.from > *o.to) return QStringLiteral("--from の日付が --to の日付より後です。");
  return {};
}

int runExport(const DiaryService& service, const Options& o) {
  std::optional<store::DayRange> range;
  if (o.from || o.to) range = store::DayRange{o.from.value_or(INT_MIN), o.to.value_or(INT_MAX)};
  const Outcome written = exportDiaryCsv(service, QFileInfo(o.exportFile).absoluteFilePath(), range);
  if (written.kind == Outcome::Kind::Failed) throw KumipoError(written.message);
  return kDone;
}

int runImport(DiaryService& service, const Options& o) {
  const store::DiaryImport import = planCsvImport(service, QFileInfo(o.importFile).absoluteFilePath());
  if (!import.refusal.isEmpty()) {
    platform::printError(import.refusal);
    return kRefused;
  }
  const csv::ImportPlan& plan = import.plan;
  if (!plan.refused.empty()) {
    // Without a preview to look at, a file is taken whole or not at all.
    for (const csv::RefusedLine& r : plan.refused) {
      platform::printError(QStringLiteral("%1 行目：%2").arg(r.line).arg(r.reason));
    }
    platform::printError(
        QStringLiteral("読み込めない行が %1 行あるため、何も読み込みませんでした。").arg(plan.refused.size()));
    return kRefused;
  }
  const Outcome saved = service.importCsv(import, *o.onConflict);
  if (saved.kind == Outcome::Kind::Failed) throw KumipoError(saved.message);
  const bool replace = *o.onConflict == csv::OnConflict::Replace;
  QString summary = QStringLiteral("新しい日 %1、同じ日 %2、違う日 %3（%4）")
                        .arg(plan.newDays.size())
                        .arg(plan.identical.size())
                        .arg(plan.differing.size())
                        .arg(replace ? QStringLiteral("ファイルの内容にしました") : QStringLiteral("日記のままです"));
  if (plan.leftOutTotal > 0) {
    summary += QStringLiteral("\r\n同じ日の記録が複数ある %1 日は最も早い記録を使い、%2 件を除きました。")
                   .arg(plan.leftOut.size())
                   .arg(plan.leftOutTotal);
  }
  if (plan.linesWithoutValues > 0) {
    summary += QStringLiteral("\r\n体重・体脂肪率・コメントのどれもない %1 行は読み込みませんでした。")
                   .arg(plan.linesWithoutValues);
  }
  platform::printOutput(summary);
  return kDone;
}

}  // namespace

bool isCommandLine(const QStringList& args) {
  for (const QString& a : args) {
    if (a == u"--export-csv" || a == u"--import-csv" || a == u"--help" || a == u"-h") return true;
  }
  return false;
}

QString commandLineHelp() {
  return QStringLiteral(
      "使い方:\r\n"
      "  Kumipo\r\n"
      "      ウィンドウを開きます。\r\n"
      "  Kumipo --export-csv FILE [--from YYYY/MM/DD] [--to YYYY/MM/DD]\r\n"
      "      日記を CSV ファイル FILE に書き出します。--from と --to で期間を選べます。\r\n"
      "  Kumipo --import-csv FILE --on-conflict keep|replace\r\n"
      "      FILE を日記に読み込みます。日記と違う日は keep なら日記のまま、replace ならファイルの内容にします。\r\n"
      "      読み込めない行が一つでもあれば、何も読み込みません。\r\n"
      "  Kumipo --help\r\n"
      "      この説明を表示します。\r\n"
      "日記はプログラムのフォルダーの Bk_Kumipo.xls です。ウィンドウは開きません。\r\n"
      "終了状態: 0 成功、1 入力を受け付けなかった（理由は標準エラーに）、2 そのほかの失敗");
}

int runCommandLine(const QStringList& args) {
  platform::ConsoleDialogs console;
  Options options;
  if (const QString complaint = parseOptions(args, options); !complaint.isEmpty()) {
    platform::printError(complaint);
    platform::printError(QStringLiteral("使い方は Kumipo --help で表示されます。"));
    return kFailed;
  }
  if (options.help) {
    platform::printOutput(commandLineHelp());
    platform::printOutput(reportCommandHelp());
    return kDone;
  }

  DiaryService service;
  MainState& state = service.state();
  state.paths = Paths::fromFolder(platform::programFolder());
  if (!platform::fileExists(state.paths.IniPath)) {
    platform::printError(QStringLiteral("Not Found \"Kumipo.ini\"\r\nforced termination"));
    return kFailed;
  }
  try {
    const Outcome loaded = service.loadDiary();
    if (loaded.kind == Outcome::Kind::Failed) throw KumipoError(loaded.message);
    return options.exportFile.isEmpty() ? runImport(service, options) : runExport(service, options);
  } catch (const std::exception& e) {
    platform::printError(errorText(e));
    return kFailed;
  }
}

}  // namespace kumipo::app
