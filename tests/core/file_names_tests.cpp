// The one rule for a name that must stay inside its folder (day photos, the
// record list's photo cells, the installer's removal list).

#include <gtest/gtest.h>

#include "core/file_names.h"

namespace kumipo {
namespace {

TEST(IsPlainFileName, OnlyANameDirectlyInsideTheFolder) {
  const std::pair<const char*, bool> cases[] = {
      {"20240105.bmp", true},
      {"写真.bmp", true},
      {"my photo.bmp", true},
      {"vcl100.jdbg", true},
      {"", false},
      {".", false},
      {"..", false},
      {"...", false},  // Windows drops the trailing dots: the parent folder
      {".. ", false},
      {"a..b.bmp", false},
      {"../a.bmp", false},
      {"../Bk_Kumipo.xls", false},
      {"..\\x.bmp", false},
      {"sub/20100128.bmp", false},
      {"sub\\a.bmp", false},
      {"/etc/passwd", false},
      {"C:a.bmp", false},  // relative to the drive's own current folder
      {"a.bmp:stream", false},
  };
  for (const auto& [name, plain] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(isPlainFileName(QString::fromUtf8(name)), plain);
  }
  EXPECT_FALSE(isPlainFileName(QStringLiteral("a") + QChar(0) + QStringLiteral("b.bmp")));
}

}  // namespace
}  // namespace kumipo
