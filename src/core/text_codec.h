#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstddef>
#include <optional>

namespace kumipo {

// One conversion between two character encodings by their iconv names
// ("CP932", "UTF-8", "UTF-16LE", …), opened once and closed when it goes.
class TextCodec {
 public:
  TextCodec(const char* to, const char* from);
  ~TextCodec();
  TextCodec(const TextCodec&) = delete;
  TextCodec& operator=(const TextCodec&) = delete;

  // False when the system cannot convert between the two encodings.
  bool isOpen() const;

  // Converts as much of [in, in + left) as it can, appending to out. Returns 0
  // when all was converted, else the errno that stopped it (EILSEQ, EINVAL);
  // in and left then point at the offending bytes and the conversion is back
  // in its initial state.
  int run(const char*& in, std::size_t& left, QByteArray& out);

  // Converts bytes to text with a codec whose target is UTF-8: a byte that
  // cannot be converted becomes U+FFFD and the conversion goes on after it.
  QString decodeReplacing(QByteArrayView bytes);

 private:
  void* cd_;
};

// CP932 bytes as text; nothing when they are not valid CP932.
std::optional<QString> decodeCp932(QByteArrayView bytes);

}  // namespace kumipo
