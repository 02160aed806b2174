// Writes the delivered empty diary: a workbook with the one sheet "St_Kumipo"
// and no records. Usage: kumipo_make_empty_diary <output path>

#include <QString>
#include <cstdio>

#include "core/errors.h"
#include "platform/file_ops.h"
#include "store/diary_sheet.h"
#include "store/xls/workbook.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output.xls>\n", argv[0]);
    return 2;
  }
  try {
    kumipo::xls::Sheet sheet;
    sheet.name = kumipo::store::diarySheetName();
    // Widths in 1/256 of a character: the day, four numbers, two comments, the photo name.
    sheet.columns = {{0, 0, 12 * 256}, {1, 4, 8 * 256}, {5, 6, 40 * 256}, {7, 7, 14 * 256}};
    kumipo::xls::Workbook book;
    book.sheets.push_back(sheet);
    book.writtenByUs = true;
    kumipo::platform::writeFileAtomic(QString::fromLocal8Bit(argv[1]), kumipo::xls::writeWorkbookBytes(book));
  } catch (const kumipo::KumipoError& e) {
    std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
    return 1;
  }
  return 0;
}
