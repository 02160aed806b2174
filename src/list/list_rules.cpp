#include "list/list_rules.h"

#include <QTextBoundaryFinder>
#include <vector>

#include "core/date_text.h"
#include "core/errors.h"

namespace kumipo::list {

Level calorieLevel(const QString& level) {
  if (level == u"0") return Level::Little;
  if (level == u"1") return Level::Stand;
  return Level::Many;
}

QString calorieWord(const QString& level) {
  switch (calorieLevel(level)) {
    case Level::Little:
      return QStringLiteral("少ない");
    case Level::Stand:
      return QStringLiteral("ふつう");
    case Level::Many:
      break;
  }
  return QStringLiteral("多い");
}

QSize PictureFit::drawn() const {
  switch (state) {
    case 0:
      return {size, PicRowHeight};
    case 1:
      return {PicColWidth, size};
    default:
      return {};
  }
}

int PictureFit::rowHeight() const {
  switch (state) {
    case 0:
      return PicRowHeight;
    case 1:
      return size >= LineHeight ? size : LineHeight + 1;
    default:
      return LineHeight;
  }
}

PictureFit fitPicture(const QSize& pixels) {
  const long long w = pixels.width();
  const long long h = pixels.height();
  if (w <= 0 || h <= 0) return {};
  // The products are whole numbers, the quotients are taken in floating
  // point and truncated.
  const int atFullHeight = static_cast<int>(static_cast<double>(PicRowHeight * w) / static_cast<double>(h));
  if (atFullHeight > PicColWidth) {
    return {static_cast<int>(static_cast<double>(PicColWidth * h) / static_cast<double>(w)), 1};
  }
  return {atFullHeight, 0};
}

namespace {

bool isBreak(QChar c) { return c == u'\r' || c == u'\n'; }

// Grapheme boundaries of text[from, to), both ends included.
std::vector<qsizetype> graphemeBounds(const QString& text, qsizetype from, qsizetype to) {
  std::vector<qsizetype> bounds;
  if (from == to) return {from};
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData() + from, to - from);
  bounds.push_back(from);
  while (finder.toNextBoundary() != -1) bounds.push_back(from + finder.position());
  if (bounds.back() != to) bounds.push_back(to);
  return bounds;
}

}  // namespace

Wrapped wrapText(const QString& text, int width, const std::function<qreal(QStringView)>& advance) {
  Wrapped out;
  int lines = 0;
  const qsizetype n = text.size();
  qsizetype pos = 0;
  std::vector<qreal> prefix;
  while (true) {
    qsizetype brk = pos;
    while (brk < n && !isBreak(text.at(brk))) ++brk;

    // Wrap the piece between two line breaks: the width of characters
    // first .. k is the sum of their advances, rounded as drawn text is.
    const std::vector<qsizetype> bounds = graphemeBounds(text, pos, brk);
    const size_t last = bounds.size() - 1;
    prefix.assign(bounds.size(), 0.0);
    for (size_t i = 0; i < last; ++i) {
      prefix[i + 1] = prefix[i] + advance(QStringView(text).mid(bounds[i], bounds[i + 1] - bounds[i]));
    }
    auto fits = [&](size_t from, size_t to) { return qRound(prefix[to] - prefix[from]) <= width; };
    size_t first = 0;
    while (first < last && !fits(first, last)) {
      // The longest run of characters from first that fits; a line holds at
      // least one character even when that one is too wide.
      size_t lo = first + 1;
      size_t hi = last - 1;
      while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (fits(first, mid)) {
          lo = mid;
        } else {
          hi = mid - 1;
        }
      }
      if (lo >= last) break;  // a single character too wide ends the piece
      out.text += QStringView(text).mid(bounds[first], bounds[lo] - bounds[first]);
      out.text += QStringLiteral("\r\n");
      ++lines;
      first = lo;
    }
    out.text += QStringView(text).mid(bounds[first], brk - bounds[first]);
    if (brk >= n) break;

    // The text's own break ends this line and stays in the output.
    const qsizetype breakLength = (text.at(brk) == u'\r' && brk + 1 < n && text.at(brk + 1) == u'\n') ? 2 : 1;
    out.text += QStringView(text).mid(brk, breakLength);
    ++lines;
    pos = brk + breakLength;
  }
  out.height = lines * LineHeight + WrapBaseHeight;
  return out;
}

double recordDay(const Cell& cell) {
  if (cell.isDate()) {
    if (!isRepresentableDate(cell.value())) {
      throw ConversionError(QStringLiteral("'%1' は正しい日付ではありません。").arg(cell.value()));
    }
    return wholeDays(cell.value());
  }
  return strToDate(cell.toText());
}

}  // namespace kumipo::list
