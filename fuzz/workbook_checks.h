#pragma once

// What must hold for every workbook the reader returns, whatever bytes it
// read: the shape the rest of the program relies on, and a write-and-read-back
// round trip that keeps every value.

#include <cmath>
#include <cstddef>
#include <functional>

#include "core/errors.h"
#include "fuzz_check.h"
#include "store/xls/workbook.h"

namespace kumipo::fuzz {

inline void checkShape(const xls::Workbook& book, std::size_t inputSize) {
  std::size_t cells = 0;
  for (const xls::Sheet& sheet : book.sheets) {
    FUZZ_CHECK(sheet.columns.size() <= static_cast<std::size_t>(xls::kMaxColumns), sheet.name);
    for (const auto& c : sheet.columns) {
      FUZZ_CHECK(c.first >= 0 && c.first <= c.last && c.last < xls::kMaxColumns, sheet.name);
    }
    int lastRow = -1;
    for (const xls::Sheet::Row& row : sheet.rows()) {
      FUZZ_CHECK(row.index > lastRow && row.index < xls::kMaxRows, sheet.name);
      FUZZ_CHECK(!row.cells.empty(), sheet.name);
      lastRow = row.index;
      int lastCol = -1;
      for (const xls::Sheet::Entry& e : row.cells) {
        FUZZ_CHECK(e.col > lastCol && e.col < xls::kMaxColumns, sheet.name);
        lastCol = e.col;
        FUZZ_CHECK(!e.value.isEmpty(), sheet.name);
        FUZZ_CHECK(&sheet.cell(row.index, e.col) == &e.value, sheet.name);
        ++cells;
      }
    }
  }
  // Every cell comes from at least six bytes of the stream (MULRK's share).
  FUZZ_CHECK(cells * 6 <= inputSize, QStringLiteral("%1 cells from %2 bytes").arg(cells).arg(inputSize));
}

inline bool sameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

inline bool sameValue(const xls::Value& a, const xls::Value& b) {
  return a.kind == b.kind && sameNumber(a.number, b.number) && a.text == b.text;
}

inline QString describe(const xls::Value& v) {
  return QStringLiteral("kind %1 number %2 text '%3'").arg(static_cast<int>(v.kind)).arg(v.number).arg(v.text.left(40));
}

inline void checkSameBook(const xls::Workbook& a, const xls::Workbook& b) {
  FUZZ_CHECK(a.sheets.size() == b.sheets.size(), QStringLiteral("sheet count"));
  for (std::size_t i = 0; i < a.sheets.size(); ++i) {
    const xls::Sheet& x = a.sheets[i];
    const xls::Sheet& y = b.sheets[i];
    FUZZ_CHECK(x.name == y.name, x.name + QStringLiteral(" / ") + y.name);
    FUZZ_CHECK(x.columns == y.columns, x.name);
    FUZZ_CHECK(x.rows().size() == y.rows().size(), x.name);
    for (std::size_t r = 0; r < x.rows().size(); ++r) {
      const auto& rx = x.rows()[r];
      const auto& ry = y.rows()[r];
      FUZZ_CHECK(rx.index == ry.index && rx.cells.size() == ry.cells.size(), QStringLiteral("row %1").arg(rx.index));
      for (std::size_t c = 0; c < rx.cells.size(); ++c) {
        FUZZ_CHECK(rx.cells[c].col == ry.cells[c].col, QStringLiteral("row %1").arg(rx.index));
        FUZZ_CHECK(sameValue(rx.cells[c].value, ry.cells[c].value),
                   QStringLiteral("row %1 col %2: %3 came back as %4")
                       .arg(rx.index)
                       .arg(rx.cells[c].col)
                       .arg(describe(rx.cells[c].value), describe(ry.cells[c].value)));
      }
    }
  }
}

// True when a .xls file can hold the book: the writer refuses the rest.
inline bool writable(const xls::Workbook& book) {
  if (book.sheets.empty()) return false;
  for (const xls::Sheet& sheet : book.sheets) {
    if (sheet.name.isEmpty() || sheet.name.size() > 255) return false;
    for (const auto& row : sheet.rows()) {
      for (const auto& e : row.cells) {
        if (e.value.kind == xls::Value::Kind::Text && e.value.text.size() > xls::kMaxTextLength) return false;
      }
    }
  }
  return true;
}

// Dates of 1899-12-31 have no day number in the 1900 date system: written,
// they come back a day later. Such books are left out of the round trip.
inline bool holdsDayBeforeDayOne(const xls::Workbook& book) {
  for (const xls::Sheet& sheet : book.sheets) {
    for (const auto& row : sheet.rows()) {
      for (const auto& e : row.cells) {
        if (e.value.kind == xls::Value::Kind::Date && e.value.number >= 1.0 && e.value.number < 2.0) return true;
      }
    }
  }
  return false;
}

// Writes the book with write and reads it back with read: every sheet and
// value must survive, and a second write gives the same bytes.
inline void checkRoundTrip(const xls::Workbook& book, const std::function<QByteArray(const xls::Workbook&)>& write,
                           const std::function<xls::Workbook(const QByteArray&)>& read) {
  QByteArray bytes;
  try {
    bytes = write(book);
  } catch (const KumipoError& e) {
    FUZZ_CHECK(!writable(book), QStringLiteral("the writer refused a book it can hold: ") + e.message());
    return;
  }
  FUZZ_CHECK(writable(book), QStringLiteral("the writer took a book it cannot hold"));
  if (holdsDayBeforeDayOne(book)) return;
  const xls::Workbook again = read(bytes);
  FUZZ_CHECK(again.writtenByUs, QStringLiteral("our own file is not marked as ours"));
  checkSameBook(book, again);
  FUZZ_CHECK(write(again) == bytes, QStringLiteral("a second write gave other bytes"));
}

}  // namespace kumipo::fuzz
