// The compound-file container around the workbook stream: laid out sector
// for sector as libgsf lays it out, for streams from the padded minimum to
// sizes whose allocation table needs sectors of its own to be listed.

#include <gtest/gtest.h>

#include "store/xls/workbook.h"

namespace kumipo::xls {
namespace {

QByteArray streamOf(qsizetype size) {
  QByteArray s(size, Qt::Uninitialized);
  for (qsizetype i = 0; i < size; ++i) s[i] = static_cast<char>((i * 131 + i / 512) & 0xFF);
  return s;
}

TEST(Container, IsLaidOutAsLibgsfLaysItOut) {
  // Sizes at the edges: the padded minimum, a sector more or less, the last
  // stream one table sector covers and the first that needs two, the edge of
  // the 109 table sectors the header lists, and two sectors of list beyond.
  const qsizetype sector = 512;
  const std::vector<qsizetype> sizes = {0,
                                        100,
                                        4095,
                                        4096,
                                        4097,
                                        5000,
                                        63 * sector,
                                        126 * sector,
                                        126 * sector + 1,
                                        127 * sector,
                                        100000,
                                        7000000,
                                        13842 * sector,
                                        13843 * sector + 1,
                                        10000000,
                                        17000000};
  for (const qsizetype size : sizes) {
    SCOPED_TRACE(size);
    const QByteArray stream = streamOf(size);
    const QByteArray ours = wrapWorkbookStream(stream), reference = wrapWorkbookStreamWithGsf(stream);
    ASSERT_EQ(ours.size(), reference.size());
    if (ours != reference) {
      qsizetype at = 0;
      while (ours[at] == reference[at]) ++at;
      ADD_FAILURE() << "first difference at byte " << at;
    }
    // libgsf reads the stream back as it went in, padded to its minimum.
    QByteArray padded = stream;
    if (padded.size() < 4096) padded.append(4096 - padded.size(), '\0');
    withWorkbookStream(ours, [&](const QByteArray& back) { EXPECT_TRUE(back == padded); });
  }
}

}  // namespace
}  // namespace kumipo::xls
