#include "core/text_codec.h"

#include <iconv.h>

#include <array>
#include <cerrno>

namespace kumipo {

namespace {
const iconv_t kClosed = reinterpret_cast<iconv_t>(-1);
}

TextCodec::TextCodec(const char* to, const char* from) : cd_(iconv_open(to, from)) {}

TextCodec::~TextCodec() {
  if (isOpen()) iconv_close(static_cast<iconv_t>(cd_));
}

bool TextCodec::isOpen() const { return static_cast<iconv_t>(cd_) != kClosed; }

int TextCodec::run(const char*& in, std::size_t& left, QByteArray& out) {
  if (!isOpen()) return EINVAL;
  const auto cd = static_cast<iconv_t>(cd_);
  std::array<char, 16384> buf;
  while (left > 0) {
    char* inp = const_cast<char*>(in);
    char* outp = buf.data();
    std::size_t outLeft = buf.size();
    const std::size_t r = iconv(cd, &inp, &left, &outp, &outLeft);
    const int err = errno;
    in = inp;
    out.append(buf.data(), static_cast<qsizetype>(buf.size() - outLeft));
    if (r != static_cast<std::size_t>(-1)) break;
    if (err == E2BIG) continue;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    return err;
  }
  return 0;
}

QString TextCodec::decodeReplacing(QByteArrayView bytes) {
  QByteArray out;
  out.reserve(bytes.size() * 3 / 2 + 16);
  const char* in = bytes.data();
  std::size_t left = static_cast<std::size_t>(bytes.size());
  while (left > 0 && run(in, left, out) != 0) {
    out.append("\xEF\xBF\xBD");
    ++in;
    --left;
  }
  return QString::fromUtf8(out);
}

std::optional<QString> decodeCp932(QByteArrayView bytes) {
  TextCodec codec("UTF-8", "CP932");
  if (!codec.isOpen()) return std::nullopt;
  QByteArray out;
  out.reserve(bytes.size() * 3 / 2 + 16);
  const char* in = bytes.data();
  std::size_t left = static_cast<std::size_t>(bytes.size());
  if (codec.run(in, left, out) != 0) return std::nullopt;
  return QString::fromUtf8(out);
}

}  // namespace kumipo
