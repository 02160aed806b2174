// The import of text files on arbitrary bytes: the layout found, its reading,
// the plan against a small diary, and both ways of applying it. Besides "no
// crash", a file that is read must plan and apply consistently, and the
// diary after an import must come back unchanged through its own export.

#include <QDate>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "apply_import.h"
#include "fuzz_check.h"
#include "import_checks.h"
#include "store/csv/csv_export.h"
#include "store/imports/import_file.h"

using namespace kumipo;

namespace {

bool dayOrdered(const std::vector<model::DayRecord>& records) {
  for (std::size_t i = 1; i < records.size(); ++i) {
    if (records[i - 1].day >= records[i].day) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const imports::ReadFile file = imports::readImportBytes(bytes, imports::ReadLimits{200});
  // A text file's readings name its lines; a JSON or XML file's, its entries or lines.
  const int lines = file.encoding.isEmpty() ? static_cast<int>(size) + 1
                                            : static_cast<int>(bytes.count('\n') + bytes.count('\r')) + 1;
  const std::vector<model::Reading> readings = fuzz::checkReadFile(file, lines);
  if (!file.refusal.isEmpty()) return 0;

  const std::vector<model::DayRecord> before = fuzz::smallDiary();
  const model::ImportPlan plan = model::planImport(readings, {}, before, 5);
  const std::size_t days = plan.newDays.size() + plan.identical.size() + plan.differing.size();
  FUZZ_CHECK(days + static_cast<std::size_t>(plan.leftOutTotal) <= readings.size(), QString::number(days));
  FUZZ_CHECK(plan.overCapacity == (plan.newDays.size() > 5), QString::number(plan.newDays.size()));
  FUZZ_CHECK(dayOrdered(plan.newDays), QStringLiteral("new days out of order"));

  using testing::applyImport;
  const auto kept = applyImport(before, plan, model::OnConflict::Keep);
  const auto replaced = applyImport(before, plan, model::OnConflict::Replace);
  FUZZ_CHECK(kept.size() == before.size() + plan.newDays.size(), QString::number(kept.size()));
  FUZZ_CHECK(replaced.size() == kept.size(), QString::number(replaced.size()));
  FUZZ_CHECK(dayOrdered(kept) && dayOrdered(replaced), QStringLiteral("diary out of order"));
  for (const model::DayRecord& r : before) {
    FUZZ_CHECK(std::find(kept.begin(), kept.end(), r) != kept.end(), QStringLiteral("keep changed a diary day"));
  }
  for (const model::DifferingDay& d : plan.differing) {
    FUZZ_CHECK(std::find(replaced.begin(), replaced.end(), d.file) != replaced.end(),
               QStringLiteral("replace lost the file's version"));
  }

  // Our own export of the result reads back as it is.
  for (const auto* records : {&kept, &replaced}) {
    const imports::ReadFile again = imports::readImportBytes(csv::exportCsv(*records), imports::ReadLimits{200});
    FUZZ_CHECK(again.refusal.isEmpty() && again.layout == QStringLiteral("クミポのCSV") && again.refused.empty(),
               again.refusal + (again.refused.empty() ? QString() : again.refused.front().reason));
    FUZZ_CHECK(applyImport({}, model::planImport(again.readings, {}, {}, records->size()), model::OnConflict::Keep) ==
                   *records,
               QStringLiteral("export did not read back"));
  }
  return 0;
}
