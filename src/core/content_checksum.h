#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace kumipo {

// The checksum of a file's content that tells a file changed behind our back
// from the one we read or wrote: 8 bytes of a fast 64-bit hash (no defence
// against forgery), compared on this machine only.
QByteArray contentChecksum(const QByteArray& bytes);

// The same checksum of content given in parts, in order, however it is cut:
// a file is summed as it is read, while each part is still in the cache.
class ContentChecksum {
 public:
  ContentChecksum();
  void add(const char* data, std::size_t size);
  QByteArray result() const;

 private:
  static constexpr std::size_t kBlock = 32;
  std::uint64_t lanes_[4];
  unsigned char pending_[kBlock];
  std::size_t pendingSize_ = 0;
  std::uint64_t total_ = 0;
};

}  // namespace kumipo
