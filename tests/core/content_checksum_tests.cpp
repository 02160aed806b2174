// The content checksum behind the check for a file changed by another
// program: any change of a byte must show, wherever the byte lies, and a file
// summed part by part as it is read gets the checksum of the whole.

#include "core/content_checksum.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <cstdint>
#include <set>

namespace kumipo {
namespace {

QByteArray pattern(int length) {
  QByteArray bytes(length, '\0');
  for (int i = 0; i < length; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
  return bytes;
}

TEST(ContentChecksumTest, EveryChangedByteChangesTheChecksum) {
  // Lengths around the 8-byte words and the 32-byte blocks the hash reads.
  for (const int length : {1, 7, 8, 9, 31, 32, 33, 63, 100, 4099}) {
    const QByteArray bytes = pattern(length);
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

TEST(ContentChecksumTest, PartsGiveTheChecksumOfTheWholeAndStoredValuesStay) {
  // Checksums files already hold (an interrupted save's intent names its
  // workbook by one), as 64-bit values written low byte first.
  const struct {
    int length;
    std::uint64_t value;
  } stored[] = {{0, 0xef46db3751d8e999ULL}, {100, 0x1f0b51b74f312b3fULL}, {4099, 0x6243e90ade852967ULL}};
  for (const auto& s : stored) {
    QByteArray expected(8, '\0');
    for (int i = 0; i < 8; ++i) expected[i] = static_cast<char>((s.value >> (8 * i)) & 0xFF);
    EXPECT_EQ(contentChecksum(pattern(s.length)), expected) << "length " << s.length;
  }

  // Cut into parts of every size from 1 byte to past a block, and unevenly.
  const QByteArray whole = pattern(4099);
  for (const std::size_t part : {1, 3, 8, 31, 32, 33, 64, 100, 4099, 5000}) {
    ContentChecksum sum;
    for (std::size_t at = 0; at < static_cast<std::size_t>(whole.size()); at += part) {
      sum.add(whole.constData() + at, std::min(part, static_cast<std::size_t>(whole.size()) - at));
    }
    EXPECT_EQ(sum.result(), contentChecksum(whole)) << "parts of " << part;
  }
  ContentChecksum uneven;
  uneven.add(whole.constData(), 5);
  uneven.add(whole.constData() + 5, 0);
  uneven.add(whole.constData() + 5, 60);
  uneven.add(whole.constData() + 65, static_cast<std::size_t>(whole.size()) - 65);
  EXPECT_EQ(uneven.result(), contentChecksum(whole));
  EXPECT_EQ(ContentChecksum().result(), contentChecksum(QByteArray()));
}

}  // namespace
}  // namespace kumipo
