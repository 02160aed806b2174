#include "store/csv/csv_import.h"

#include <iconv.h>

#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <limits>
#include <numeric>
#include <unordered_map>

#include "core/number_text.h"

namespace kumipo::csv {

namespace {

using model::DayRecord;
using model::Level;

// ---- encodings ------------------------------------------------------------

std::optional<QString> decodeUtf8(QByteArrayView bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(bytes);
  if (decoder.hasError()) return std::nullopt;
  return text;
}

std::optional<QString> decodeCp932(QByteArrayView bytes) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  QByteArray out;
  out.reserve(bytes.size() * 3 / 2 + 16);
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = static_cast<size_t>(bytes.size());
  std::array<char, 16384> buf;
  bool ok = true;
  while (inLeft > 0) {
    char* outp = buf.data();
    size_t outLeft = buf.size();
    const size_t r = iconv(cd, &in, &inLeft, &outp, &outLeft);
    const int err = errno;
    out.append(buf.data(), static_cast<qsizetype>(buf.size() - outLeft));
    if (r == static_cast<size_t>(-1) && err != E2BIG) {
      ok = false;
      break;
    }
  }
  iconv_close(cd);
  if (!ok) return std::nullopt;
  return QString::fromUtf8(out);
}

// ---- splitting into records -----------------------------------------------

struct RawRecord {
  int line = 0;
  QStringList fields;
  QString problem;  // non-empty when the record is malformed
};

const QString kUnclosedQuote = QStringLiteral("引用符（\"）が閉じていません。");
const QString kTextAfterQuote = QStringLiteral("引用符（\"）で囲んだ欄の後に文字があります。");

// Splits text into records at line ends outside quotes (CR LF, LF or CR),
// fields at sep, with quoting as in RFC 4180. Empty lines are skipped. Stops
// after maxRecords records when it is not negative.
std::vector<RawRecord> splitRecords(QStringView text, QChar sep, int maxRecords = -1) {
  std::vector<RawRecord> records;
  const qsizetype n = text.size();
  qsizetype i = 0;
  int line = 1;
  while (i < n && (maxRecords < 0 || static_cast<int>(records.size()) < maxRecords)) {
    RawRecord rec;
    rec.line = line;
    QString field;
    enum class State { Start, Plain, Quoted, AfterQuote } state = State::Start;
    bool anyQuote = false;
    bool ended = false;
    while (i < n && !ended) {
      const QChar c = text[i];
      if (state == State::Quoted) {
        if (c == u'"') {
          if (i + 1 < n && text[i + 1] == u'"') {
            field += u'"';
            i += 2;
          } else {
            state = State::AfterQuote;
            ++i;
          }
          continue;
        }
        if (c == u'\n' || (c == u'\r' && !(i + 1 < n && text[i + 1] == u'\n'))) ++line;
        field += c;
        ++i;
        continue;
      }
      if (c == sep) {
        rec.fields << field;
        field.clear();
        state = State::Start;
        ++i;
      } else if (c == u'\r' || c == u'\n') {
        ++i;
        if (c == u'\r' && i < n && text[i] == u'\n') ++i;
        ++line;
        ended = true;
      } else if (state == State::Start && c == u'"') {
        state = State::Quoted;
        anyQuote = true;
        ++i;
      } else {
        if (state == State::AfterQuote && rec.problem.isEmpty()) rec.problem = kTextAfterQuote;
        if (state == State::Start) state = State::Plain;
        field += c;
        ++i;
      }
    }
    if (state == State::Quoted) rec.problem = kUnclosedQuote;
    rec.fields << field;
    const bool emptyLine = rec.fields.size() == 1 && rec.fields.front().isEmpty() && !anyQuote;
    if (!emptyLine) records.push_back(std::move(rec));
  }
  return records;
}

// ---- values ---------------------------------------------------------------

QString shown(const QString& text) {
  constexpr qsizetype kMax = 40;
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
  return t.size() > kMax ? t.left(kMax) + QStringLiteral("…") : t;
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Reads up to maxDigits decimal digits at pos (at least one).
std::optional<int> digits(QStringView s, qsizetype& pos, int minDigits, int maxDigits) {
  int value = 0;
  int count = 0;
  while (pos < s.size() && count < maxDigits && s[pos] >= u'0' && s[pos] <= u'9') {
    value = value * 10 + (s[pos].unicode() - u'0');
    ++pos;
    ++count;
  }
  if (count < minDigits) return std::nullopt;
  return value;
}

bool take(QStringView s, qsizetype& pos, QChar c) {
  if (pos < s.size() && s[pos] == c) {
    ++pos;
    return true;
  }
  return false;
}

// "H:MM", "HH:MM:SS", with an optional fraction of a second and an optional
// zone ("Z", "+09:00", "-0500"), from pos to the end. The time is taken as
// written; the zone does not move it.
std::optional<int> parseTime(QStringView s, qsizetype pos) {
  const auto h = digits(s, pos, 1, 2);
  if (!h || !take(s, pos, u':')) return std::nullopt;
  const auto m = digits(s, pos, 2, 2);
  if (!m) return std::nullopt;
  int sec = 0;
  if (take(s, pos, u':')) {
    const auto sv = digits(s, pos, 2, 2);
    if (!sv) return std::nullopt;
    sec = *sv;
    if (take(s, pos, u'.') || take(s, pos, u',')) {
      if (!digits(s, pos, 1, 9)) return std::nullopt;
    }
  }
  while (pos < s.size() && isBlank(s[pos])) ++pos;
  if (take(s, pos, u'Z')) {
  } else if (pos < s.size() && (s[pos] == u'+' || s[pos] == u'-')) {
    ++pos;
    if (!digits(s, pos, 2, 2)) return std::nullopt;
    take(s, pos, u':');
    if (!digits(s, pos, 2, 2)) return std::nullopt;
  }
  if (pos != s.size() || *h > 23 || *m > 59 || sec > 60) return std::nullopt;
  return *h * 3600 + *m * 60 + std::min(sec, 59);
}

struct DayTime {
  DayNumber day = 0;
  int timeOfDay = -1;
};

// "yyyy/M/d", "yyyy-M-d" or "d.M.yyyy", optionally followed by a blank or "T"
// and a time.
std::optional<DayTime> parseDayTime(QStringView text) {
  const QStringView s = text.trimmed();
  qsizetype pos = 0;
  int y = 0, m = 0, d = 0;
  if (const auto first = digits(s, pos, 1, 4); !first) {
    return std::nullopt;
  } else if (pos == 4 && pos < s.size() && (s[pos] == u'/' || s[pos] == u'-')) {
    const QChar sep = s[pos++];
    const auto mm = digits(s, pos, 1, 2);
    if (!mm || !take(s, pos, sep)) return std::nullopt;
    const auto dd = digits(s, pos, 1, 2);
    if (!dd) return std::nullopt;
    y = *first, m = *mm, d = *dd;
  } else if (pos <= 2 && take(s, pos, u'.')) {
    const auto mm = digits(s, pos, 1, 2);
    if (!mm || !take(s, pos, u'.')) return std::nullopt;
    const qsizetype yearStart = pos;
    const auto yy = digits(s, pos, 4, 4);
    if (!yy || pos - yearStart != 4) return std::nullopt;
    y = *yy, m = *mm, d = *first;
  } else {
    return std::nullopt;
  }
  const QDate date(y, m, d);
  if (!date.isValid()) return std::nullopt;
  DayTime out{dayNumberFromDate(date), -1};
  if (pos == s.size()) return out;
  if (s[pos] != u'T' && !isBlank(s[pos])) return std::nullopt;
  ++pos;
  while (pos < s.size() && isBlank(s[pos])) ++pos;
  const auto time = parseTime(s, pos);
  if (!time) return std::nullopt;
  out.timeOfDay = *time;
  return out;
}

// A weight or body fat: a decimal with "." (or "," when the fields are not
// separated by commas), kept as the diary would store it.
std::optional<double> parseMeasure(const QString& text, bool decimalComma) {
  QString t = text.trimmed();
  if (decimalComma && t.count(u',') == 1 && !t.contains(u'.')) t.replace(u',', u'.');
  const auto value = parseDecimal(t);
  if (!value || !std::isfinite(*value) || *value < 0 || *value > std::numeric_limits<double>::max()) {
    return std::nullopt;
  }
  // The diary keeps 15 significant digits: take the value as it will read back.
  return strToFloat(floatToStr(static_cast<double>(*value)));
}

std::optional<Level> parseLevel(const QString& text) {
  const QString t = text.trimmed();
  if (t == QStringLiteral("少ない") || t == u"0") return Level::Low;
  if (t == QStringLiteral("ふつう") || t == u"1") return Level::Normal;
  if (t == QStringLiteral("多い") || t == u"2") return Level::High;
  return std::nullopt;
}

// Line breaks of a comment as the diary stores them: CR LF.
QString diaryLineBreaks(const QString& text) {
  if (!text.contains(u'\n') && !text.contains(u'\r')) return text;
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  t.replace(u'\n', QStringLiteral("\r\n"));
  return t;
}

// ---- layouts --------------------------------------------------------------

enum Role {
  kDate,
  kTime,
  kDateTime,
  kWeightCol,
  kFatCol,
  kCalInCol,
  kCalOutCol,
  kComInCol,
  kComOutCol,
  kPhotoCol,
  kRoles
};

struct Columns {
  std::array<int, kRoles> at;
  int count = 0;  // fields of the header
  Columns() { at.fill(-1); }
};

QStringList headerNames(const RawRecord& rec) {
  QStringList names;
  for (const QString& f : rec.fields) names << f.trimmed();
  return names;
}

std::optional<Columns> kumipoColumns(const QStringList& names) {
  static const std::array<std::pair<const char16_t*, Role>, 8> kNames = {{
      {u"日付", kDate},
      {u"体重", kWeightCol},
      {u"体脂肪率", kFatCol},
      {u"摂取カロリー", kCalInCol},
      {u"消費カロリー", kCalOutCol},
      {u"コメント(摂取)", kComInCol},
      {u"コメント(消費)", kComOutCol},
      {u"写真", kPhotoCol},
  }};
  Columns cols;
  cols.count = static_cast<int>(names.size());
  for (int i = 0; i < names.size(); ++i) {
    const auto it = std::find_if(kNames.begin(), kNames.end(), [&](const auto& p) { return names[i] == p.first; });
    if (it == kNames.end()) return std::nullopt;
    if (cols.at[it->second] < 0) cols.at[it->second] = i;
  }
  if (cols.at[kDate] < 0) return std::nullopt;
  return cols;
}

std::optional<Columns> trackerColumns(const QStringList& names) {
  Columns cols;
  cols.count = static_cast<int>(names.size());
  auto set = [&](Role role, int i) {
    if (cols.at[role] < 0) cols.at[role] = i;
  };
  for (int i = 0; i < names.size(); ++i) {
    const QString n = names[i].toUpper();
    if (n == u"DATE")
      set(kDate, i);
    else if (n == u"TIME")
      set(kTime, i);
    else if (n == u"WEIGHT")
      set(kWeightCol, i);
    else if (n == u"BODY_FAT" || n == u"FAT")
      set(kFatCol, i);
    else if (n == u"COMMENT")
      set(kComInCol, i);
  }
  if (cols.at[kDate] < 0 || cols.at[kTime] < 0) return std::nullopt;
  if (cols.at[kWeightCol] < 0 && cols.at[kFatCol] < 0 && cols.at[kComInCol] < 0) return std::nullopt;
  return cols;
}

std::optional<Columns> dateTimeColumns(const QStringList& names) {
  Columns cols;
  cols.count = static_cast<int>(names.size());
  for (int i = 0; i < names.size(); ++i) {
    const QString n = names[i].toLower();
    int* slot = nullptr;
    if (n == u"datetime")
      slot = &cols.at[kDateTime];
    else if (n == u"weight")
      slot = &cols.at[kWeightCol];
    else if (n == u"fat")
      slot = &cols.at[kFatCol];
    else if (n == u"comment")
      slot = &cols.at[kComInCol];
    if (slot && *slot < 0) *slot = i;
  }
  if (cols.at[kDateTime] < 0 || cols.at[kWeightCol] < 0) return std::nullopt;
  return cols;
}

struct Detected {
  Layout layout = Layout::Generic;
  QChar sep = u',';
  Columns cols;
  bool skipFirst = false;  // the first record is a header
};

const std::array<QChar, 3> kSeparators = {u',', u';', u'\t'};

std::optional<Detected> detect(QStringView text) {
  // The first line that is not empty.
  qsizetype start = 0;
  while (start < text.size() && (text[start] == u'\r' || text[start] == u'\n')) ++start;
  if (text.mid(start).startsWith(QStringLiteral("#Date"))) return Detected{Layout::DateHeaderText, u' ', {}, true};

  for (const QChar sep : kSeparators) {
    const auto first = splitRecords(text, sep, 1);
    if (first.empty()) return std::nullopt;
    const QStringList names = headerNames(first.front());
    if (names.size() < 2 && !(sep == u',' && names == QStringList{QStringLiteral("日付")})) continue;
    if (auto c = kumipoColumns(names)) return Detected{Layout::Kumipo, sep, *c, true};
    if (auto c = trackerColumns(names)) return Detected{Layout::TrackerColumns, sep, *c, true};
    if (auto c = dateTimeColumns(names)) return Detected{Layout::TrackerDateTime, sep, *c, true};
  }
  for (const QChar sep : kSeparators) {
    const auto firstTwo = splitRecords(text, sep, 2);
    for (std::size_t k = 0; k < firstTwo.size(); ++k) {
      const RawRecord& rec = firstTwo[k];
      if (rec.fields.size() >= 2 && parseDayTime(rec.fields.front())) {
        Detected d{Layout::Generic, sep, {}, k == 1};
        d.cols.at[kDateTime] = 0;
        d.cols.at[kWeightCol] = 1;
        return d;
      }
    }
  }
  return std::nullopt;
}

QString unknownLayoutMessage() {
  return QStringLiteral(
      "このファイルの形式は読み込めません。\r\n"
      "読み込める形式は次のとおりです。\r\n"
      "・クミポが書き出したCSV（見出し「日付,体重,体脂肪率,…」）\r\n"
      "・DATE、TIME の列と WEIGHT、BODY_FAT、COMMENT などの列を持つ体重記録アプリのCSV\r\n"
      "・dateTime、weight、fat の列を持つ体重記録アプリのCSV\r\n"
      "・見出しが「#Date」で始まり、各行が「日時 体重」のテキスト\r\n"
      "・1列目が日付、2列目が体重のファイル（区切りは「,」「;」またはタブ）");
}

QString notTextMessage() { return QStringLiteral("このファイルはテキストファイルではありません。"); }

// Reads the fields of one record into a reading; returns the reason when the
// line is refused.
class LineReader {
 public:
  LineReader(const Detected& d, const ParseLimits& limits) : d_(d), limits_(limits) {}

  QString read(const QStringList& fields, Reading& r) const {
    const Columns& c = d_.cols;
    const bool ownLayout = d_.layout == Layout::Kumipo;
    if (ownLayout && fields.size() != c.count) {
      return QStringLiteral("欄の数 %1 が見出しの欄の数 %2 と合いません。").arg(fields.size()).arg(c.count);
    }
    auto cell = [&](Role role) -> std::optional<QString> {
      const int i = c.at[role];
      if (i < 0) return std::nullopt;
      return i < fields.size() ? fields[i] : QString();
    };

    // The day and the time.
    if (c.at[kDateTime] >= 0) {
      const QString t = *cell(kDateTime);
      const auto dt = parseDayTime(t);
      if (!dt) return QStringLiteral("日付「%1」を読めません。").arg(shown(t));
      r.values.day = dt->day;
      r.timeOfDay = dt->timeOfDay;
    } else {
      const QString t = *cell(kDate);
      const auto dt = parseDayTime(t);
      if (!dt) return QStringLiteral("日付「%1」を読めません。").arg(shown(t));
      r.values.day = dt->day;
      r.timeOfDay = dt->timeOfDay;
      if (const auto time = cell(kTime); time && !time->trimmed().isEmpty()) {
        qsizetype pos = 0;
        const QString tt = time->trimmed();
        const auto secs = parseTime(tt, pos);
        if (!secs) return QStringLiteral("時刻「%1」を読めません。").arg(shown(*time));
        r.timeOfDay = *secs;
      }
    }

    const bool decimalComma = d_.sep != u',';
    auto measure = [&](Role role, std::optional<double>& out, unsigned bit, double max,
                       const QString& what) -> QString {
      const auto t = cell(role);
      if (!t) return {};
      if (t->trimmed().isEmpty()) {
        if (ownLayout) r.fields |= bit;  // an empty cell of our own file is an empty value
        return {};
      }
      const auto v = parseMeasure(*t, decimalComma);
      if (!v || *v > max) {
        return max < std::numeric_limits<double>::max()
                   ? QStringLiteral("%1「%2」が 0 から %3 の数値ではありません。").arg(what, shown(*t)).arg(max)
                   : QStringLiteral("%1「%2」が 0 以上の数値ではありません。").arg(what, shown(*t));
      }
      out = *v;
      r.fields |= bit;
      return {};
    };
    if (QString e =
            measure(kWeightCol, r.values.weight, kWeight, std::numeric_limits<double>::max(), QStringLiteral("体重"));
        !e.isEmpty()) {
      return e;
    }
    if (QString e = measure(kFatCol, r.values.fat, kFat, 100.0, QStringLiteral("体脂肪率")); !e.isEmpty()) return e;

    auto level = [&](Role role, Level& out, unsigned bit, const QString& what) -> QString {
      const auto t = cell(role);
      if (!t || t->trimmed().isEmpty()) return {};
      const auto v = parseLevel(*t);
      if (!v) return QStringLiteral("%1「%2」は 少ない・ふつう・多い のどれでもありません。").arg(what, shown(*t));
      out = *v;
      r.fields |= bit;
      return {};
    };
    if (QString e = level(kCalInCol, r.values.calIn, kCalIn, QStringLiteral("摂取カロリー")); !e.isEmpty()) return e;
    if (QString e = level(kCalOutCol, r.values.calOut, kCalOut, QStringLiteral("消費カロリー")); !e.isEmpty()) return e;

    auto comment = [&](Role role, QString& out, unsigned bit) -> QString {
      const auto t = cell(role);
      if (!t || (!ownLayout && t->isEmpty())) return {};
      const QString text = diaryLineBreaks(*t);
      if (text.size() > limits_.maxTextLength) {
        return QStringLiteral("コメントが %1 文字を超えています。").arg(limits_.maxTextLength);
      }
      out = text;
      r.fields |= bit;
      return {};
    };
    if (QString e = comment(kComInCol, r.values.commentIn, kCommentIn); !e.isEmpty()) return e;
    if (QString e = comment(kComOutCol, r.values.commentOut, kCommentOut); !e.isEmpty()) return e;

    if (const auto photo = cell(kPhotoCol)) {
      // Only the day's own photo name: the name is joined to the photo folder
      // when the day is shown or its photo replaced.
      const QString name = photo->trimmed();
      const QString own = dateFromDayNumber(r.values.day).toString(u"yyyyMMdd") + QStringLiteral(".bmp");
      if (!name.isEmpty() && name.compare(own, Qt::CaseInsensitive) != 0) {
        return QStringLiteral("写真「%1」はその日の写真の名前（%2）ではありません。").arg(shown(*photo), own);
      }
      r.values.photoName = name.isEmpty() ? QString() : own;
      r.fields |= kPhoto;
    }
    return {};
  }

 private:
  const Detected& d_;
  const ParseLimits& limits_;
};

void readDateHeaderText(QStringView text, ParsedFile& out) {
  int line = 0;
  for (QStringView l : text.split(u'\n')) {
    ++line;
    if (l.endsWith(u'\r')) l.chop(1);
    const QStringView t = l.trimmed();
    if (t.isEmpty() || t.startsWith(u'#')) continue;
    qsizetype gap = 0;
    while (gap < t.size() && !isBlank(t[gap])) ++gap;
    const QString when = t.left(gap).toString();
    const QString weight = t.mid(gap).trimmed().toString();
    const auto dt = parseDayTime(when);
    if (!dt || dt->timeOfDay < 0) {
      out.refused.push_back({line, QStringLiteral("日時「%1」を読めません。").arg(shown(when))});
      continue;
    }
    const auto w = parseMeasure(weight, true);
    if (!w) {
      out.refused.push_back({line, QStringLiteral("体重「%1」が 0 以上の数値ではありません。").arg(shown(weight))});
      continue;
    }
    Reading r;
    r.line = line;
    r.timeOfDay = dt->timeOfDay;
    r.values.day = dt->day;
    r.values.weight = *w;
    r.fields = kWeight;
    out.readings.push_back(std::move(r));
  }
}

}  // namespace

QString encodingName(Encoding encoding) {
  switch (encoding) {
    case Encoding::Utf8:
      return QStringLiteral("UTF-8");
    case Encoding::Utf8WithBom:
      return QStringLiteral("UTF-8（BOM付き）");
    case Encoding::Cp932:
      return QStringLiteral("シフトJIS（CP932）");
  }
  return {};
}

QString layoutName(Layout layout) {
  switch (layout) {
    case Layout::Kumipo:
      return QStringLiteral("クミポのCSV");
    case Layout::TrackerColumns:
      return QStringLiteral("体重記録アプリのCSV（DATE, TIME, …）");
    case Layout::TrackerDateTime:
      return QStringLiteral("体重記録アプリのCSV（dateTime, weight, fat）");
    case Layout::DateHeaderText:
      return QStringLiteral("日時と体重のテキスト（#Date）");
    case Layout::Generic:
      return QStringLiteral("日付と体重の表");
  }
  return {};
}

QString tooLargeMessage() { return QStringLiteral("ファイルが大きすぎます。読み込めるのは 50 MB までです。"); }

ParsedFile parseCsv(const QByteArray& bytes, const ParseLimits& limits) {
  ParsedFile out;
  if (bytes.size() > kMaxImportBytes) {
    out.refusal = tooLargeMessage();
    return out;
  }
  if (bytes.contains('\0')) {
    out.refusal = notTextMessage();
    return out;
  }
  QByteArrayView body(bytes);
  std::optional<QString> text;
  if (body.startsWith("\xEF\xBB\xBF")) {
    out.encoding = Encoding::Utf8WithBom;
    text = decodeUtf8(body.sliced(3));
  } else if ((text = decodeUtf8(body))) {
    out.encoding = Encoding::Utf8;
  } else {
    out.encoding = Encoding::Cp932;
    text = decodeCp932(body);
  }
  if (!text) {
    out.refusal = notTextMessage();
    return out;
  }

  const auto detected = detect(*text);
  if (!detected) {
    out.refusal = unknownLayoutMessage();
    return out;
  }
  out.layout = detected->layout;
  if (detected->layout == Layout::DateHeaderText) {
    readDateHeaderText(*text, out);
    return out;
  }

  std::vector<RawRecord> records = splitRecords(*text, detected->sep);
  const LineReader reader(*detected, limits);
  const bool ownLayout = detected->layout == Layout::Kumipo;
  out.readings.reserve(records.size());
  for (std::size_t k = detected->skipFirst ? 1 : 0; k < records.size(); ++k) {
    RawRecord& rec = records[k];
    if (!rec.problem.isEmpty()) {
      out.refused.push_back({rec.line, rec.problem});
      continue;
    }
    Reading r;
    r.line = rec.line;
    if (QString reason = reader.read(rec.fields, r); !reason.isEmpty()) {
      out.refused.push_back({rec.line, std::move(reason)});
      continue;
    }
    if (!ownLayout && r.fields == 0) {
      ++out.linesWithoutValues;
      continue;
    }
    out.readings.push_back(std::move(r));
  }
  return out;
}

namespace {

bool sameMeasure(const std::optional<double>& a, const std::optional<double>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || floatToStr(*a) == floatToStr(*b);
}

// Equal as the diary shows them: numbers by their text, comments whatever
// form their line breaks take.
bool sameRecord(const DayRecord& a, const DayRecord& b) {
  return a.day == b.day && sameMeasure(a.weight, b.weight) && sameMeasure(a.fat, b.fat) && a.calIn == b.calIn &&
         a.calOut == b.calOut && diaryLineBreaks(a.commentIn) == diaryLineBreaks(b.commentIn) &&
         diaryLineBreaks(a.commentOut) == diaryLineBreaks(b.commentOut) && a.photoName == b.photoName;
}

DayRecord overlay(DayRecord base, const Reading& r) {
  if (r.fields & kWeight) base.weight = r.values.weight;
  if (r.fields & kFat) base.fat = r.values.fat;
  if (r.fields & kCalIn) base.calIn = r.values.calIn;
  if (r.fields & kCalOut) base.calOut = r.values.calOut;
  if (r.fields & kCommentIn) base.commentIn = r.values.commentIn;
  if (r.fields & kCommentOut) base.commentOut = r.values.commentOut;
  if (r.fields & kPhoto) base.photoName = r.values.photoName;
  return base;
}

}  // namespace

ImportPlan planImport(const ParsedFile& file, std::span<const DayRecord> diary, std::size_t freeRows) {
  ImportPlan plan;
  plan.encoding = file.encoding;
  plan.layout = file.layout;
  plan.refused = file.refused;
  plan.linesWithoutValues = file.linesWithoutValues;

  std::unordered_map<DayNumber, std::size_t> diaryIndex;
  diaryIndex.reserve(diary.size());
  for (std::size_t i = 0; i < diary.size(); ++i) diaryIndex.emplace(diary[i].day, i);

  // Readings by day, the earliest of a day first (a line without a time
  // before those with one, then in file order).
  std::vector<std::size_t> order(file.readings.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const Reading& ra = file.readings[a];
    const Reading& rb = file.readings[b];
    if (ra.values.day != rb.values.day) return ra.values.day < rb.values.day;
    return ra.timeOfDay < rb.timeOfDay;
  });

  for (std::size_t k = 0; k < order.size();) {
    const Reading& taken = file.readings[order[k]];
    std::size_t next = k + 1;
    while (next < order.size() && file.readings[order[next]].values.day == taken.values.day) ++next;
    if (next - k > 1) {
      plan.leftOut.push_back({taken.values.day, static_cast<int>(next - k - 1)});
      plan.leftOutTotal += static_cast<int>(next - k - 1);
    }
    k = next;

    if (const auto it = diaryIndex.find(taken.values.day); it != diaryIndex.end()) {
      const DayRecord& current = diary[it->second];
      DayRecord fromFile = overlay(current, taken);
      if (sameRecord(current, fromFile)) {
        plan.identical.push_back(current);
      } else {
        plan.differing.push_back({it->second, current, std::move(fromFile)});
      }
    } else {
      DayRecord fresh;
      fresh.day = taken.values.day;
      plan.newDays.push_back(overlay(std::move(fresh), taken));
    }
  }
  plan.overCapacity = plan.newDays.size() > freeRows;
  return plan;
}

std::vector<RecordChange> importChanges(const ImportPlan& plan, OnConflict onConflict) {
  std::vector<RecordChange> changes;
  changes.reserve(plan.newDays.size() + (onConflict == OnConflict::Replace ? plan.differing.size() : 0));
  if (onConflict == OnConflict::Replace) {
    for (const DifferingDay& d : plan.differing) changes.push_back({d.diaryIndex, d.file});
  }
  for (const DayRecord& r : plan.newDays) changes.push_back({std::nullopt, r});
  return changes;
}

std::vector<DayRecord> applyImport(std::span<const DayRecord> diary, const ImportPlan& plan, OnConflict onConflict) {
  std::vector<DayRecord> out(diary.begin(), diary.end());
  for (RecordChange& c : importChanges(plan, onConflict)) {
    if (c.diaryIndex) {
      out.at(*c.diaryIndex) = std::move(c.record);
    } else {
      out.push_back(std::move(c.record));
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const DayRecord& a, const DayRecord& b) { return a.day < b.day; });
  return out;
}

}  // namespace kumipo::csv
