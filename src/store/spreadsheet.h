#pragma once

#include <QString>
#include <memory>
#include <variant>

#include "core/diary_table.h"
#include "store/workbook_file.h"

namespace kumipo::store {

// A value handed to a cell: text as the user typed it, or an integer.
using CellInput = std::variant<QString, int>;

// The operations a spreadsheet application offers on one workbook and one
// bound sheet. Every operation raises KumipoError on failure. The diary code
// talks only to this interface, so another backend (a driver for a running
// spreadsheet application, a test double) can stand in for the file one.
class Spreadsheet {
 public:
  virtual ~Spreadsheet() = default;
  // Opens the workbook at path; raises when it is missing or unreadable.
  virtual void openWorkbook(const QString& path) = 0;
  // Binds the sheet of that name; raises when the workbook has none.
  virtual void bindSheet(const QString& name) = 0;
  // Prompts on or off; the file backend never prompts.
  virtual void setAlerts(bool on) = 0;
  // The raw value of a cell named like "A1" as text (a date as its day
  // number, "45296"); empty text for an empty cell.
  virtual QString readCellText(const QString& cell) = 0;
  // Makes the bound sheet the active sheet.
  virtual void activateSheet() = 0;
  // Cells A1..H<rows> of the bound sheet, typed (date, number, text, empty).
  virtual DiaryTable readBlock(int rows) = 0;
  // Stores a value as if typed into the cell (see the backend for the kinds).
  virtual void writeCell(const QString& cell, const CellInput& value) = 0;
  // Sorts rows 1..lastRow (columns A..H, whole rows, no header) ascending by
  // column A.
  virtual void sort(int lastRow) = 0;
  // Writes the workbook back to its file, replacing it atomically (with a
  // backup of the file it replaces, see replaceWorkbookFile).
  virtual WorkbookReplaced save() = 0;
  // What the workbook file held when this object last read it (openWorkbook)
  // or wrote it (save); nothing known before the first open.
  virtual FileSignature knownFile() const = 0;
  // Closes the workbook, dropping changes that were not saved. Never raises.
  virtual void endConnection() = 0;
};

// The in-process backend over the .xls file: the workbook is read into memory
// by openWorkbook and held until endConnection.
//
// Kinds written by writeCell, by column:
//   A      date text ("YYYY/MM/DD") becomes a date; other text stays text;
//   B, C   decimal text becomes a number; "" empties the cell; other text
//          stays text;
//   D, E   integers are numbers; whole-number text becomes a number;
//   others text is stored as given ("1/2" or "3" stays text).
// An integer input is a number in every column; "" always empties the cell.
//
// save() keeps a copy of a workbook that this program did not write, beside
// it as "Bk_Kumipo.original.xls" (never overwritten), before replacing it. It
// refuses to replace a file whose size or modification time changed since it
// was opened: another program wrote it meanwhile.
std::unique_ptr<Spreadsheet> makeFileSpreadsheet();

// The name of the copy of a foreign workbook kept before the first save.
QString originalCopyPath(const QString& workbookPath);

}  // namespace kumipo::store
