#include "settings/ini_file.h"

#include <QFile>
#include <QFileInfo>

#include "core/errors.h"
#include "core/number_text.h"
#include "core/text_codec.h"
#include "platform/file_ops.h"

namespace kumipo::settings {

namespace {

// Bytes that are not valid in the file's encoding travel as these characters.
constexpr char16_t kEscapeBase = 0xF700;

bool isEscape(char16_t c) { return c >= kEscapeBase && c <= kEscapeBase + 0xFF; }

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f'; }

QString trimBlanks(const QString& text) {
  qsizetype b = 0;
  qsizetype e = text.size();
  while (b < e && isBlank(text[b])) ++b;
  while (e > b && isBlank(text[e - 1])) --e;
  return text.mid(b, e - b);
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A conversion the settings file cannot do without.
class Converter : public TextCodec {
 public:
  Converter(const char* to, const char* from) : TextCodec(to, from) {
    if (!isOpen()) throw KumipoError(QStringLiteral("文字コード %1 を変換できません。").arg(QLatin1String(from)));
  }
};

QString fromUtf16Le(const QByteArray& bytes) {
  QString s;
  s.reserve(bytes.size() / 2);
  for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
    s.append(QChar(static_cast<char16_t>(static_cast<uchar>(bytes[i]) | (static_cast<uchar>(bytes[i + 1]) << 8))));
  }
  return s;
}

QByteArray toUtf16Le(QStringView s) {
  QByteArray b;
  b.reserve(s.size() * 2);
  for (QChar c : s) {
    b.append(static_cast<char>(c.unicode() & 0xFF));
    b.append(static_cast<char>(c.unicode() >> 8));
  }
  return b;
}

QString decodeBytes(const QByteArray& bytes, Converter& conv) {
  QString out;
  const char* in = bytes.constData();
  size_t left = static_cast<size_t>(bytes.size());
  while (left > 0) {
    QByteArray utf16;
    const int err = conv.run(in, left, utf16);
    out += fromUtf16Le(utf16);
    if (err == 0) break;
    // An invalid or cut-off sequence: keep its first byte as an escape and go on.
    out.append(QChar(static_cast<char16_t>(kEscapeBase + static_cast<uchar>(*in))));
    ++in;
    --left;
  }
  return out;
}

QByteArray encodeText(QStringView text, Converter& conv) {
  QByteArray out;
  qsizetype i = 0;
  while (i < text.size()) {
    if (isEscape(text[i].unicode())) {
      out.append(static_cast<char>(text[i].unicode() - kEscapeBase));
      ++i;
      continue;
    }
    qsizetype j = i;
    while (j < text.size() && !isEscape(text[j].unicode())) ++j;
    const QByteArray run = toUtf16Le(text.mid(i, j - i));
    const char* in = run.constData();
    size_t left = static_cast<size_t>(run.size());
    while (left > 0) {
      if (conv.run(in, left, out) == 0) break;
      // A character the encoding cannot hold (or a lone surrogate): "?".
      out.append('?');
      const char16_t c = static_cast<char16_t>(static_cast<uchar>(in[0]) | (static_cast<uchar>(in[1]) << 8));
      size_t skip = 2;
      if (QChar::isHighSurrogate(c) && left >= 4) {
        const char16_t d = static_cast<char16_t>(static_cast<uchar>(in[2]) | (static_cast<uchar>(in[3]) << 8));
        if (QChar::isLowSurrogate(d)) skip = 4;
      }
      skip = std::min(skip, left);
      in += skip;
      left -= skip;
    }
    i = j;
  }
  return out;
}

// Line breaks inside a name or value would split its line and could forge
// other keys; they are written as blanks.
QString oneLine(QString text) {
  for (QChar& c : text) {
    if (c == u'\r' || c == u'\n') c = u' ';
  }
  return text;
}

const QByteArray kCrLf("\r\n");

}  // namespace

IniFile::IniFile(const QString& path) : path_(path) {
  QFile file(path);
  if (QFileInfo(path).isDir()) {
    throw KumipoError(QStringLiteral("ファイル \"%1\" を読み込めません。\r\nフォルダです。").arg(path));
  }
  if (!file.open(QIODevice::ReadOnly)) {
    throw KumipoError(QStringLiteral("ファイル \"%1\" を読み込めません。\r\n%2").arg(path, file.errorString()));
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    throw KumipoError(QStringLiteral("ファイル \"%1\" を読み込めません。\r\n%2").arg(path, file.errorString()));
  }
  parse(bytes);
}

const char* IniFile::charset() const { return utf8_ ? "UTF-8" : "CP932"; }

void IniFile::parse(const QByteArray& all) {
  QByteArray bytes = all;
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    utf8_ = true;
    bom_ = bytes.left(3);
    bytes.remove(0, 3);
  }
  Converter conv("UTF-16LE", charset());
  qsizetype pos = 0;
  while (pos < bytes.size()) {
    const qsizetype nl = bytes.indexOf('\n', pos);
    Line line;
    if (nl < 0) {
      line.content = bytes.mid(pos);
      pos = bytes.size();
    } else {
      line.content = bytes.mid(pos, nl - pos);
      line.ending = "\n";
      if (line.content.endsWith('\r')) {
        line.content.chop(1);
        line.ending = kCrLf;
      }
      pos = nl + 1;
    }
    classify(line, decodeBytes(line.content, conv));
    lines_.push_back(std::move(line));
  }
}

void IniFile::classify(Line& line, const QString& text) {
  line.kind = Line::Kind::Other;
  line.name.clear();
  line.value.clear();
  const QString t = trimBlanks(text);
  if (t.startsWith(u'[')) {
    const qsizetype close = t.indexOf(u']', 1);
    if (close > 0) {
      line.kind = Line::Kind::Section;
      line.name = trimBlanks(t.mid(1, close - 1));
    }
    return;
  }
  if (t.startsWith(u';')) return;
  const qsizetype eq = t.indexOf(u'=');
  if (eq <= 0) return;
  const QString name = trimBlanks(t.left(eq));
  if (name.isEmpty()) return;
  line.kind = Line::Kind::Key;
  line.name = name;
  line.value = trimBlanks(t.mid(eq + 1));
}

qsizetype IniFile::findSection(const QString& section) const {
  for (qsizetype i = 0; i < static_cast<qsizetype>(lines_.size()); ++i) {
    if (lines_[i].kind == Line::Kind::Section && sameName(lines_[i].name, section)) return i;
  }
  return -1;
}

qsizetype IniFile::sectionEnd(qsizetype header) const {
  qsizetype i = header + 1;
  while (i < static_cast<qsizetype>(lines_.size()) && lines_[i].kind != Line::Kind::Section) ++i;
  return i;
}

qsizetype IniFile::findKey(qsizetype header, const QString& key) const {
  const qsizetype end = sectionEnd(header);
  for (qsizetype i = header + 1; i < end; ++i) {
    if (lines_[i].kind == Line::Kind::Key && sameName(lines_[i].name, key)) return i;
  }
  return -1;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
  const qsizetype h = findSection(section);
  if (h < 0) return std::nullopt;
  const qsizetype k = findKey(h, key);
  if (k < 0) return std::nullopt;
  return lines_[k].value;
}

int IniFile::intValue(const QString& section, const QString& key, int def) const {
  const QString text = value(section, key).value_or(QString());
  return text.isEmpty() ? def : iniStrToInt(text);
}

void IniFile::ensureEnding(qsizetype index) {
  if (index >= 0 && lines_[index].ending.isEmpty()) lines_[index].ending = kCrLf;
}

IniFile::Line IniFile::makeLine(const QString& text) const {
  Converter conv(charset(), "UTF-16LE");
  Line line;
  line.content = encodeText(text, conv);
  line.ending = kCrLf;
  reclassify(line);
  return line;
}

// Reads a line back from its bytes, so that what a write leaves in memory is
// what a fresh read of the file gives (a "?" for a character the encoding
// cannot hold, kept bytes that pair up with their neighbours).
void IniFile::reclassify(Line& line) const {
  Converter conv("UTF-16LE", charset());
  classify(line, decodeBytes(line.content, conv));
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
  const QString k = oneLine(key);
  const QString v = oneLine(value);
  const qsizetype h = findSection(section);
  if (h < 0) {
    ensureEnding(static_cast<qsizetype>(lines_.size()) - 1);
    lines_.push_back(makeLine(QLatin1Char('[') + oneLine(section) + QLatin1Char(']')));
    lines_.push_back(makeLine(k + QLatin1Char('=') + v));
    return;
  }
  const qsizetype found = findKey(h, key);
  if (found >= 0) {
    // Keep the bytes before "=" (the key as the file spells it) and replace the value.
    Line& line = lines_[found];
    // An unchanged value keeps its line byte for byte: encoding it afresh could
    // pick other bytes for a character CP932 holds twice, and next to a byte
    // kept as it was those can pair up differently when the file is read again.
    if (line.value == trimBlanks(v)) return;
    const QByteArray head = line.content.left(line.content.indexOf('='));
    Converter conv(charset(), "UTF-16LE");
    line.content = head + '=' + encodeText(v, conv);
    line.ending = kCrLf;
    reclassify(line);
    return;
  }
  qsizetype at = h;
  const qsizetype end = sectionEnd(h);
  for (qsizetype i = h + 1; i < end; ++i) {
    if (lines_[i].kind == Line::Kind::Key) at = i;
  }
  ensureEnding(at);
  lines_.insert(lines_.begin() + at + 1, makeLine(k + QLatin1Char('=') + v));
}

void IniFile::setIntValue(const QString& section, const QString& key, int value) {
  setValue(section, key, QString::number(value));
}

void IniFile::save() {
  QByteArray bytes = bom_;
  for (const Line& line : lines_) {
    bytes += line.content;
    bytes += line.ending;
  }
  platform::writeFileAtomic(path_, bytes);
}

}  // namespace kumipo::settings
