#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

#include "store/xls/workbook.h"

// Program folders and readers shared by the crash-safety and hostile-input
// tests.
namespace kumipo::reliability {

// A complete settings file with both sections (CP932 text, CR LF).
QByteArray settingsBytes();

// consecutive days from first, each with weight, body fat, levels and
// comments; the day at index photoIndex (if any) names its photo file.
std::vector<xls::Sheet::Row> diaryRows(int days, double first, int photoIndex = -1);
// A .xls file holding the rows as sheet St_Kumipo. A foreign workbook carries
// another program's user name, so the first save keeps a copy of it.
QByteArray diaryBytes(const std::vector<xls::Sheet::Row>& rows, bool foreign = false);

// A small picture of one colour.
QImage plainPicture(int width, int height, QColor colour);
// The bytes of a .bmp file of the picture.
QByteArray bmpBytes(const QImage& picture);

// Lays out a program folder (it must end with "/" and hold the usual
// subfolders): settings, the diary, a background, the exchange files, and
// the photo of the day that names one.
void layOutProgramFolder(const QString& folder, const std::vector<xls::Sheet::Row>& rows, bool foreign = false);

// The rows of sheet St_Kumipo as our reader sees them; raises (KumipoError
// or std::runtime_error) when the file does not read or has no such sheet.
std::vector<xls::Sheet::Row> readDiaryRows(const QString& xlsPath);

// Every file below folder (hidden ones included), by path relative to it.
std::map<QString, QByteArray> folderFiles(const QString& folder);
// Copies every file below from into to (to exists).
void copyFolder(const QString& from, const QString& to);

// The cells of sheet St_Kumipo of each workbook as an independent reader
// (Perl Spreadsheet::ParseExcel) sees them, one compact JSON text per file
// (an "error" object when it cannot parse the file). Fails the running test
// when perl or the module is missing.
QStringList independentDump(const QStringList& xlsPaths);

}  // namespace kumipo::reliability
