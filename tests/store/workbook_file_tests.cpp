// The content checksum behind the check for a workbook written by another
// program: any change of a byte must show, wherever the byte lies.

#include <gtest/gtest.h>

#include <QByteArray>
#include <set>

#include "store/workbook_file.h"

namespace kumipo::store {
namespace {

TEST(ContentChecksumTest, EveryChangedByteChangesTheChecksum) {
  // Lengths around the 8-byte words and the 32-byte blocks the hash reads.
  for (const int length : {1, 7, 8, 9, 31, 32, 33, 63, 100, 4099}) {
    QByteArray bytes(length, '\0');
    for (int i = 0; i < length; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
    const QByteArray original = contentChecksum(bytes);
    EXPECT_EQ(original.size(), 8);
    EXPECT_EQ(contentChecksum(QByteArray(bytes)), original) << "a copy of the same bytes";
    std::set<QByteArray> seen{original};
    for (int at = 0; at < length; ++at) {
      QByteArray changed = bytes;
      changed[at] = static_cast<char>(changed[at] ^ 0x01);
      EXPECT_TRUE(seen.insert(contentChecksum(changed)).second) << "length " << length << ", byte " << at;
    }
  }
  // Zero bytes of different lengths differ too.
  EXPECT_NE(contentChecksum(QByteArray(40, '\0')), contentChecksum(QByteArray(41, '\0')));
}

}  // namespace
}  // namespace kumipo::store
