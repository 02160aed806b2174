#include "core/content_checksum.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace kumipo {

namespace {

// A 64-bit multiply-rotate hash over 8-byte words, four lanes at a time (the
// lanes are independent, so the loop runs at memory speed).
constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ULL;

std::uint64_t word64(const unsigned char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;  // host order: the checksum is only compared on this machine
}

std::uint64_t mixIn(std::uint64_t acc, std::uint64_t word) { return std::rotl(acc + word * kPrime2, 31) * kPrime1; }

std::uint64_t mergeLane(std::uint64_t h, std::uint64_t lane) { return (h ^ mixIn(0, lane)) * kPrime1 + kPrime4; }

void mixBlocks(std::uint64_t (&lanes)[4], const unsigned char* p, std::size_t blocks) {
  std::uint64_t a = lanes[0], b = lanes[1], c = lanes[2], d = lanes[3];
  for (; blocks > 0; --blocks, p += 32) {
    a = mixIn(a, word64(p));
    b = mixIn(b, word64(p + 8));
    c = mixIn(c, word64(p + 16));
    d = mixIn(d, word64(p + 24));
  }
  lanes[0] = a;
  lanes[1] = b;
  lanes[2] = c;
  lanes[3] = d;
}

}  // namespace

ContentChecksum::ContentChecksum() : lanes_{kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1} {}

void ContentChecksum::add(const char* data, std::size_t size) {
  auto p = reinterpret_cast<const unsigned char*>(data);
  total_ += size;
  if (pendingSize_ > 0) {
    const std::size_t take = std::min(size, kBlock - pendingSize_);
    std::memcpy(pending_ + pendingSize_, p, take);
    pendingSize_ += take;
    p += take;
    size -= take;
    if (pendingSize_ < kBlock) return;
    mixBlocks(lanes_, pending_, 1);
    pendingSize_ = 0;
  }
  mixBlocks(lanes_, p, size / kBlock);
  p += size / kBlock * kBlock;
  pendingSize_ = size % kBlock;
  std::memcpy(pending_, p, pendingSize_);
}

QByteArray ContentChecksum::result() const {
  std::uint64_t h = kPrime5;
  if (total_ >= kBlock) {
    const auto [a, b, c, d] = lanes_;
    h = std::rotl(a, 1) + std::rotl(b, 7) + std::rotl(c, 12) + std::rotl(d, 18);
    h = mergeLane(mergeLane(mergeLane(mergeLane(h, a), b), c), d);
  }
  h += total_;
  const unsigned char* p = pending_;
  const unsigned char* const end = pending_ + pendingSize_;
  for (; end - p >= 8; p += 8) h = std::rotl(h ^ mixIn(0, word64(p)), 27) * kPrime1 + kPrime4;
  for (; p < end; ++p) h = std::rotl(h ^ (*p * kPrime5), 11) * kPrime1;
  h = (h ^ (h >> 33)) * kPrime2;
  h = (h ^ (h >> 29)) * kPrime3;
  h ^= h >> 32;
  QByteArray out(8, Qt::Uninitialized);
  for (int i = 0; i < 8; ++i) out[i] = static_cast<char>((h >> (8 * i)) & 0xFF);
  return out;
}

QByteArray contentChecksum(const QByteArray& bytes) {
  ContentChecksum sum;
  sum.add(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return sum.result();
}

}  // namespace kumipo
