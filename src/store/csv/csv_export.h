#pragma once

#include <QByteArray>
#include <QString>
#include <span>

#include "model/day_record.h"

namespace kumipo::csv {

// The header line of the diary's CSV file (without its line end).
QString exportHeader();

// The whole CSV file of records, in the order given: UTF-8 with a byte-order
// mark, CR LF after every line, fields quoted where they hold a comma, a quote
// or a line break, dates "YYYY/MM/DD", numbers in their shortest form with
// ".", levels as words, empty fields empty.
QByteArray exportCsv(std::span<const model::DayRecord> records);

}  // namespace kumipo::csv
