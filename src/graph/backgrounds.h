#pragma once

#include <QString>
#include <array>

// The background pictures of the plot: number n (1 to 15) is entry n - 1 of
// the table, a file named FileName + ".bmp" in the program's BkGrnd folder.
// Header-only table so the generator tool can share it.
namespace kumipo::graph {

struct BackgroundEntry {
  const char16_t* Caption;  // the combo box item
  const char* FileName;     // without the ".bmp"
};

inline constexpr std::array<BackgroundEntry, 15> kBackgrounds{{
    {u"白", "White"},
    {u"ピンク", "Pink"},
    {u"赤", "Red"},
    {u"青", "Blue"},
    {u"スカイブルー", "SkyBlue"},
    {u"緑", "Green"},
    {u"オレンジ", "Orange"},
    {u"クリーム", "UsuYello"},
    {u"黄色", "Yello"},
    {u"黄緑", "YelGreen"},
    {u"青空", "Aozora"},
    {u"夕日", "Yuuhi"},
    {u"ストライプ（スカイブルー）", "StraipBlue"},
    {u"ストライプ（ピンク）", "StraipPink"},
    {u"星空", "Star"},
}};

// The file name (without ".bmp") of background number index; empty for any
// number outside 1..15.
QString backgroundName(int index);

// BkGrndDir + name + ".bmp"; for a number outside 1..15 that is BkGrndDir +
// ".bmp", a file that does not exist.
QString backgroundPath(const QString& bkGrndDir, int index);

}  // namespace kumipo::graph
