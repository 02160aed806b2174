// The CSV import on arbitrary bytes: detection, reading, the plan against a
// small diary, and both ways of applying it. Besides "no crash", a file that
// is read must plan and apply consistently, and the diary after an import
// must come back unchanged through its own export.

#include <QDate>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_check.h"
#include "store/csv/csv_export.h"
#include "store/csv/csv_import.h"

using namespace kumipo;
using namespace kumipo::csv;

namespace {

std::vector<model::DayRecord> diary() {
  std::vector<model::DayRecord> out;
  for (int k = 0; k < 3; ++k) {
    model::DayRecord r;
    r.day = dayNumberFromDate(QDate(2024, 1, 1 + k));
    r.weight = 70.5 - k;
    if (k == 1) r.fat = 22.25;
    r.calIn = static_cast<model::Level>(k);
    r.commentIn = QStringLiteral("朝\r\n\"パン\", 牛乳");
    out.push_back(r);
  }
  return out;
}

bool dayOrdered(const std::vector<model::DayRecord>& records) {
  for (std::size_t i = 1; i < records.size(); ++i) {
    if (records[i - 1].day >= records[i].day) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const ParsedFile file = parseCsv(bytes, ParseLimits{200});
  if (!file.refusal.isEmpty()) {
    FUZZ_CHECK(file.readings.empty() && file.refused.empty(), file.refusal);
    return 0;
  }
  const int lines = static_cast<int>(bytes.count('\n') + bytes.count('\r')) + 1;
  for (const Reading& r : file.readings) {
    FUZZ_CHECK(r.line >= 1 && r.line <= lines, QString::number(r.line));
    FUZZ_CHECK(r.timeOfDay >= -1 && r.timeOfDay < 86400, QString::number(r.timeOfDay));
    FUZZ_CHECK(dateFromDayNumber(r.values.day).isValid(), QString::number(r.values.day));
  }
  for (const RefusedLine& r : file.refused) {
    FUZZ_CHECK(r.line >= 1 && r.line <= lines && !r.reason.isEmpty(), r.reason);
  }

  const std::vector<model::DayRecord> before = diary();
  const ImportPlan plan = planImport(file, before, 5);
  const std::size_t days = plan.newDays.size() + plan.identical.size() + plan.differing.size();
  FUZZ_CHECK(days + static_cast<std::size_t>(plan.leftOutTotal) == file.readings.size(), QString::number(days));
  FUZZ_CHECK(plan.overCapacity == (plan.newDays.size() > 5), QString::number(plan.newDays.size()));
  FUZZ_CHECK(dayOrdered(plan.newDays), QStringLiteral("new days out of order"));

  const auto kept = applyImport(before, plan, OnConflict::Keep);
  const auto replaced = applyImport(before, plan, OnConflict::Replace);
  FUZZ_CHECK(kept.size() == before.size() + plan.newDays.size(), QString::number(kept.size()));
  FUZZ_CHECK(replaced.size() == kept.size(), QString::number(replaced.size()));
  FUZZ_CHECK(dayOrdered(kept) && dayOrdered(replaced), QStringLiteral("diary out of order"));
  for (const model::DayRecord& r : before) {
    FUZZ_CHECK(std::find(kept.begin(), kept.end(), r) != kept.end(), QStringLiteral("keep changed a diary day"));
  }
  for (const DifferingDay& d : plan.differing) {
    FUZZ_CHECK(std::find(replaced.begin(), replaced.end(), d.file) != replaced.end(),
               QStringLiteral("replace lost the file's version"));
  }

  // Our own export of the result reads back as it is.
  for (const auto* records : {&kept, &replaced}) {
    const ParsedFile again = parseCsv(exportCsv(*records), ParseLimits{200});
    FUZZ_CHECK(again.refusal.isEmpty() && again.layout == Layout::Kumipo && again.refused.empty(),
               again.refusal + (again.refused.empty() ? QString() : again.refused.front().reason));
    FUZZ_CHECK(applyImport({}, planImport(again, {}, records->size()), OnConflict::Keep) == *records,
               QStringLiteral("export did not read back"));
  }
  return 0;
}
