#include "list/record_list_window.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <utility>

#include "core/date_text.h"
#include "core/file_names.h"
#include "list/photo_cache.h"
#include "platform/error_boundary.h"
#include "platform/ui_style.h"
#include "widgets/placed.h"

namespace kumipo::list {

namespace {

const QColor kSkyBlue = platform::skyBlue();
const QColor kHeaderText(0, 0, 255);

constexpr int kColWidths[8] = {70, 60, 60, 70, 70, 170, 170, PicColWidth};
const char16_t* const kHeaders[8] = {
    u"日", u"体重", u"体脂肪率", u"摂取カロリー", u"消費カロリー", u"コメント（摂取）", u"コメント（消費）", u"写真"};

constexpr int kColLevelIn = 3;
constexpr int kColLevelOut = 4;
constexpr int kColCommentIn = 5;
constexpr int kColCommentOut = 6;
constexpr int kColPhoto = 7;
// With a height set, the BMI of the day's weight follows the photo column.
constexpr int kColBmi = 8;
constexpr int kBmiColWidth = 48;

// Cell colours of the level words: background and text, intake in reds,
// expenditure in blues, the heavier the level the deeper the shade.
struct Shade {
  QColor background;
  QColor text;
};
Shade levelShade(int col, Level level) {
  if (col == kColLevelIn) {
    switch (level) {
      case Level::Many:
        return {QColor(255, 102, 102), Qt::white};
      case Level::Stand:
        return {QColor(255, 196, 196), Qt::black};
      case Level::Little:
        return {QColor(255, 215, 215), Qt::black};
    }
  }
  switch (level) {
    case Level::Many:
      return {QColor(91, 91, 255), Qt::white};
    case Level::Stand:
      return {QColor(140, 140, 255), Qt::black};
    case Level::Little:
      break;
  }
  return {QColor(179, 179, 255), Qt::black};
}

std::optional<Level> levelOfWord(const QString& word) {
  if (word == u"少ない") return Level::Little;
  if (word == u"ふつう") return Level::Stand;
  if (word == u"多い") return Level::Many;
  return std::nullopt;
}

QFont pixelFont(const QFont& base, int pixels) {
  QFont f = base;
  f.setPixelSize(pixels);
  return f;
}

using widgets::placed;

}  // namespace

RecordListWindow::RecordListWindow(const service::DiaryState& main, double startDay, double endDay, QWidget* parent)
    : QDialog(parent), main_(main), start_(startDay), end_(endDay), photos_(std::make_unique<PhotoCache>()) {
  setObjectName(QStringLiteral("Frm_StrGrid"));
  setWindowTitle(QStringLiteral("一覧"));
  setFixedSize(920, 663);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kSkyBlue);
  setPalette(pal);
  setAutoFillBackground(true);
  const QFont font = platform::tahomaPixels(11);
  setFont(font);
  const QFont labelFont = pixelFont(font, 13);

  auto label = [&](const char* name, int left, int top, const QString& text) {
    auto* l = new QLabel(text, this);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(labelFont);
    l->adjustSize();
    l->move(left, top);
    return l;
  };
  auto edit = [&](const char* name, int left, int top, int width, int height) {
    auto* e = placed<QLineEdit>(this, name, left, top, width, height);
    e->setReadOnly(true);
    e->setEnabled(false);
    // Disabled, yet the dates and counts stay easy to read.
    QPalette p = e->palette();
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(48, 48, 48));
    e->setPalette(p);
    return e;
  };
  auto button = [&](const char* name, int left, int top, int width, int height, const QString& text) {
    auto* b = placed<QPushButton>(this, name, left, top, width, height);
    b->setText(text);
    b->setAutoDefault(false);
    return b;
  };

  recordGrid = placed<StringGrid>(this, "StrGrd", 0, 75, 921, 591);
  // Japanese text in the proportional gothic keeps the headers inside their
  // columns. Where Tahoma is missing, a font whose digits are as narrow keeps
  // a date inside its 70-pixel column.
  QFont gridFont = pixelFont(font, 13);
  const bool tahoma = QFontInfo(gridFont).family().compare(QStringLiteral("Tahoma"), Qt::CaseInsensitive) == 0;
  gridFont.setFamilies({QStringLiteral("Tahoma"), tahoma ? QStringLiteral("IPAPGothic") : QStringLiteral("IPAGothic")});
  // Without kerning a line is as wide as its characters' advances, which is
  // how comments are measured for wrapping.
  gridFont.setKerning(false);
  recordGrid->setFont(gridFont);
  recordGrid->setDefaultRowHeight(LineHeight);
  recordGrid->setColCount(8);
  photoWorkImage = placed<QLabel>(this, "Img_Tmp", 400, 622, 97, 33);
  photoWorkImage->setScaledContents(true);
  photoWorkImage->stackUnder(recordGrid);

  startDayLabel = label("Lbl_StartDay2", 16, 8, QStringLiteral("開始日"));
  startDayEdit = edit("Edt_StartDay", 67, 6, 78, 21);
  fromToLabel = label("Lbl_FromTo", 151, 8, QStringLiteral("~"));
  endDayLabel = label("Lbl_EndDay2", 168, 8, QStringLiteral("終了日"));
  endDayEdit = edit("Edt_EndDay", 219, 6, 78, 21);

  intakeLabel = label("Lbl_CalIn", 320, 8, QStringLiteral("摂取カロリー"));
  intakeLittleLabel = label("Lbl_CalIn_Little", 400, 8, QStringLiteral("少ない"));
  intakeLittleCountEdit = edit("Edt_CalIn_Little", 446, 7, 41, 21);
  intakeNormalLabel = label("Lbl_CalIn_Stand", 400, 30, QStringLiteral("ふつう"));
  intakeNormalCountEdit = edit("Edt_CalIn_Stand", 446, 29, 41, 21);
  intakeManyLabel = label("Lbl_CalIn_Many", 400, 52, QStringLiteral("多い"));
  intakeManyCountEdit = edit("Edt_CalIn_Many", 446, 51, 41, 21);

  expenditureLabel = label("Lbl_CalOut", 493, 8, QStringLiteral("消費カロリー"));
  expenditureLittleLabel = label("Lbl_CalOut_Little", 576, 9, QStringLiteral("少ない"));
  expenditureLittleCountEdit = edit("Edt_CalOut_Little", 622, 8, 41, 21);
  expenditureNormalLabel = label("Lbl_CalOut_Stand", 576, 31, QStringLiteral("ふつう"));
  expenditureNormalCountEdit = edit("Edt_CalOut_Stand", 622, 30, 41, 21);
  expenditureManyLabel = label("Lbl_CalOut_Many", 576, 53, QStringLiteral("多い"));
  expenditureManyCountEdit = edit("Edt_CalOut_Many", 622, 52, 41, 21);

  wrapCommentsButton = button("BtBtn_Wrap", 680, 8, 97, 25, QStringLiteral("コメント全表示"));
  showPhotosButton = button("BtBtn_Picture", 800, 8, 89, 25, QStringLiteral("写真表示"));
  oneLineButton = button("BtBtn_One", 680, 39, 97, 25, QStringLiteral("１行表示"));
  closeButton = button("BtBtn_Close", 800, 39, 89, 25, QStringLiteral("閉じる"));

  QWidget* order[] = {recordGrid,
                      wrapCommentsButton,
                      showPhotosButton,
                      startDayEdit,
                      endDayEdit,
                      intakeLittleCountEdit,
                      intakeNormalCountEdit,
                      intakeManyCountEdit,
                      expenditureLittleCountEdit,
                      expenditureNormalCountEdit,
                      expenditureManyCountEdit,
                      oneLineButton,
                      closeButton};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  // Centred on the screen, not over the main window.
  const QScreen* where = parent ? parent->screen() : QGuiApplication::primaryScreen();
  if (where) move(where->availableGeometry().center() - QPoint(width() / 2, height() / 2));

  using platform::connectGuarded;
  connectGuarded(oneLineButton, &QPushButton::clicked, this, [this] { showOneLineRows(); });
  connectGuarded(wrapCommentsButton, &QPushButton::clicked, this, [this] { showWrappedComments(); });
  connectGuarded(showPhotosButton, &QPushButton::clicked, this, [this] { showPhotos(); });
  connectGuarded(closeButton, &QPushButton::clicked, this, [this] { close(); });
  connectGuarded(recordGrid, &StringGrid::cellClicked, this, [this] { toggleClickedCell(); });
  // A failure while painting is reported after the paint, once: a box shown
  // from inside a paint would paint again and fail again.
  recordGrid->setDrawCell([this](QPainter& p, int c, int r, const QRect& rect, const StringGrid::CellState& s) {
    try {
      drawCell(p, c, r, rect, s);
    } catch (...) {
      if (paintFailed_) return;
      paintFailed_ = true;
      QTimer::singleShot(0, this, [failure = std::current_exception()] {
        platform::runGuarded([&] { std::rethrow_exception(failure); });
      });
    }
  });
}

RecordListWindow::~RecordListWindow() = default;

void RecordListWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  platform::runGuarded([this] { setUpGrid(); });
}

void RecordListWindow::setUpGrid() {
  recordGrid->move(0, 75);
  recordGrid->setRowCount(std::max(main_.diary.lastRow(), 1));
  recordGrid->setColCount(8);
  for (int c = 0; c < 8; ++c) recordGrid->setColWidth(c, kColWidths[c]);
  recordGrid->setRowHeight(0, HeaderRowHeight);
  for (int c = 0; c < 8; ++c) recordGrid->setCell(c, 0, QString::fromUtf16(kHeaders[c]));
  if (main_.body.heightCm()) {
    // The two comment columns give the BMI its width, so the grid keeps its
    // width and every column stays in view.
    recordGrid->setColCount(kColBmi + 1);
    for (const int c : {kColCommentIn, kColCommentOut}) recordGrid->setColWidth(c, kColWidths[c] - kBmiColWidth / 2);
    recordGrid->setColWidth(kColBmi, kBmiColWidth);
    recordGrid->setCell(kColBmi, 0, QStringLiteral("BMI"));
  }
  startDayEdit->setText(formatDateText(start_));
  endDayEdit->setText(formatDateText(end_));
  showMode = 0;
  fillRows(0);
}

void RecordListWindow::fillRows(int mode) {
  int counts[2][3] = {};
  int g = 0;
  recordGrid->setRowCount(std::max(main_.diary.lastRow(), 1));
  commentHeight_.assign(static_cast<size_t>(recordGrid->rowCount()), LineHeight);
  pendingHeights_.clear();
  const double start = strToDate(startDayEdit->text());
  const double end = strToDate(endDayEdit->text());
  const bool wrap = mode == 1 || mode == 2;

  for (int r = 1; r <= main_.diary.lastRow() - 1; ++r) {
    const double day = recordDay(main_.diary[r - 1].cell(1));
    if (day < start || day > end) continue;
    ++g;
    int height = LineHeight;
    int h5 = LineHeight;
    for (int col = 0; col < 8; ++col) {
      QString t = main_.diary[r - 1].cell(col + 1).toText();
      switch (col) {
        case kColLevelIn:
        case kColLevelOut:
          ++counts[col - kColLevelIn][static_cast<int>(calorieLevel(t))];
          t = calorieWord(t);
          break;
        case kColCommentIn:
        case kColCommentOut:
          if (wrap) {
            int h = LineHeight;
            if (!t.isEmpty()) {
              Wrapped w = wrapComment(t, recordGrid->colWidth(col));
              t = std::move(w.text);
              h = w.height;
            }
            if (col == kColCommentIn) {
              h5 = h;
            } else {
              height = std::max(h5, h);
              commentHeight_[static_cast<size_t>(g)] = height;
            }
          }
          break;
        case kColPhoto:
          // A photo row is as high as its photo, and never lower than its
          // wrapped comments.
          if (mode == 2 && !t.isEmpty()) height = std::max(height, fitPhoto(t).rowHeight());
          break;
        default:
          break;
      }
      recordGrid->setCell(col, g, t);
    }
    if (const std::optional<double> heightCm = main_.body.heightCm()) {
      const std::optional<double> weight = main_.diary[r - 1].weight;
      const std::optional<double> bmi = weight ? model::bmiOf(*weight, *heightCm) : std::nullopt;
      recordGrid->setCell(kColBmi, g, bmi ? QString::number(*bmi, 'f', 1) : QString());
    }
    recordGrid->setRowHeight(g, height);
  }

  recordGrid->setRowCount(g + 1);
  QLineEdit* edits[2][3] = {{intakeLittleCountEdit, intakeNormalCountEdit, intakeManyCountEdit},
                            {expenditureLittleCountEdit, expenditureNormalCountEdit, expenditureManyCountEdit}};
  for (int k = 0; k < 2; ++k) {
    for (int l = 0; l < 3; ++l) edits[k][l]->setText(QString::number(counts[k][l]));
  }
  recordGrid->setFocus();
}

Wrapped RecordListWindow::wrapComment(const QString& text, int columnWidth) const {
  const QFont& font = recordGrid->font();
  if (advancesFont_ != font.key()) {
    advances_.clear();
    advancesFont_ = font.key();
  }
  const QFontMetricsF fm(font);
  return wrapText(text, columnWidth, [&](QStringView character) -> qreal {
    if (character.size() != 1) return fm.horizontalAdvance(character.toString());
    const char16_t unit = character.front().unicode();
    if (const auto it = advances_.constFind(unit); it != advances_.constEnd()) return *it;
    return *advances_.insert(unit, fm.horizontalAdvance(character.front()));
  });
}

QString RecordListWindow::photoPath(const QString& name) const { return main_.paths.pictureDir + name; }

PictureFit RecordListWindow::fitPhoto(const QString& name) {
  // Only a plain file name inside the picture folder names a photo.
  if (!isPlainFileName(name) || main_.paths.pictureDir.isEmpty()) return {};
  const std::optional<QSize> size = photos_->pixelSize(photoPath(name));
  if (!size) return {};
  return fitPicture(*size);
}

int RecordListWindow::photoRowHeight(int row, const PictureFit& fit) const {
  if (showMode == 2) {
    const int comments =
        row < static_cast<int>(commentHeight_.size()) ? commentHeight_[static_cast<size_t>(row)] : LineHeight;
    return std::max(comments, fit.rowHeight());
  }
  return fit.rowHeight();
}

void RecordListWindow::queueRowHeight(int row, int height) {
  // Heights change after the paint, never in the middle of it.
  if (recordGrid->rowHeight(row) == height) {
    pendingHeights_.remove(row);
    return;
  }
  const bool first = pendingHeights_.isEmpty();
  pendingHeights_.insert(row, height);
  if (!first) return;
  QTimer::singleShot(0, this, [this] {
    const QHash<int, int> pending = std::exchange(pendingHeights_, {});
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
      if (it.key() > 0 && it.key() < recordGrid->rowCount()) recordGrid->setRowHeight(it.key(), it.value());
    }
  });
}

void RecordListWindow::drawCell(QPainter& painter, int col, int row, const QRect& cellRect,
                                const StringGrid::CellState& cellState) {
  const QString t = recordGrid->cell(col, row);
  const QFont bodyFont = pixelFont(recordGrid->font(), 13);  // 10 points

  auto write = [&](const QColor& background, const QColor& text, const QFont& f) {
    painter.fillRect(cellRect, background);
    painter.setFont(f);
    painter.setPen(text);
    drawCellText(painter, cellRect, t, LineHeight);
  };

  if (row == 0) {
    write(recordGrid->headerColor(), kHeaderText, pixelFont(recordGrid->font(), 12));  // 9 points
    return;
  }
  switch (col) {
    case 0:
      write(recordGrid->headerColor(), Qt::black, bodyFont);
      return;
    case kColLevelIn:
    case kColLevelOut:
      if (const std::optional<Level> level = levelOfWord(t)) {
        const Shade shade = levelShade(col, *level);
        write(shade.background, shade.text, bodyFont);
      } else {
        write(cellState.background, Qt::black, bodyFont);
      }
      return;
    case kColPhoto:
      break;
    default:
      write(cellState.background, Qt::black, bodyFont);
      return;
  }

  // The photo cell: drawn as a photo in mode 2, and in modes 3 and 4 in the
  // clicked row only; otherwise the file name stays as the grid wrote it.
  const bool photoRow = showMode == 2 || ((showMode == 3 || showMode == 4) && row == clickedPhotoRow);
  if (t.isEmpty() || !photoRow) return;
  if (showMode == 4) {
    queueRowHeight(row, LineHeight);
    write(cellState.background, Qt::black, bodyFont);
    return;
  }
  const PictureFit fit = fitPhoto(t);
  queueRowHeight(row, photoRowHeight(row, fit));
  painter.fillRect(cellRect, cellState.background);
  if (fit.state == -1) return;
  const QRect target(cellRect.topLeft(), fit.drawn());
  // At the screen's device pixel ratio, so the photo is as sharp as the screen.
  const QPixmap photo = photos_->scaled(photoPath(t), fit.drawn(), painter.device()->devicePixelRatioF());
  if (!photo.isNull()) painter.drawPixmap(target, photo);
}

void RecordListWindow::showDiaryAgain() {
  if (showMode > 2) showMode = 0;
  clickedPhotoRow = 0;
  fillRows(showMode);
  recordGrid->update();
}

void RecordListWindow::toggleClickedCell() {
  clickedPhotoRow = 0;
  const int c = recordGrid->col();
  const int r = recordGrid->row();
  QString t = recordGrid->cell(c, r);
  if (t.isEmpty()) return;
  const bool comment = c == kColCommentIn || c == kColCommentOut;

  // The full comment of the row's record, found by its date.
  auto fullComment = [&] {
    const QString date = recordGrid->cell(0, r);
    for (int i = 1; i <= main_.diary.lastRow() - 1; ++i) {
      if (main_.diary[i - 1].cell(1).toText() == date) return main_.diary[i - 1].cell(c + 1).toText();
    }
    return t;
  };
  // A comment row that also shows a photo in mode 2 keeps the photo's height.
  auto settleComment = [&](int height) {
    commentHeight_.resize(static_cast<size_t>(recordGrid->rowCount()), LineHeight);
    commentHeight_[static_cast<size_t>(r)] = height;
    const QString photo = recordGrid->cell(kColPhoto, r);
    if (showMode == 2 && !photo.isEmpty()) height = photoRowHeight(r, fitPhoto(photo));
    recordGrid->setRowHeight(r, height);
  };

  if (recordGrid->rowHeight(r) <= LineHeight) {
    if (comment) {
      const Wrapped w = wrapComment(fullComment(), recordGrid->colWidth(c));
      recordGrid->setCell(c, r, w.text);
      settleComment(w.height);
    } else if (c == kColPhoto) {
      showMode = 3;
      clickedPhotoRow = r;
      recordGrid->setRowHeight(r, fitPhoto(t).rowHeight());
    }
  } else {
    if (comment) {
      recordGrid->setCell(c, r, fullComment());
      settleComment(LineHeight);
    } else if (c == kColPhoto) {
      showMode = 4;
      clickedPhotoRow = r;
      recordGrid->setRowHeight(r, LineHeight);
    }
  }
  recordGrid->viewport()->update();
}

void RecordListWindow::setModeFromButton(int mode) {
  showMode = mode;
  fillRows(mode);
}

void RecordListWindow::showOneLineRows() { setModeFromButton(0); }
void RecordListWindow::showWrappedComments() { setModeFromButton(1); }
void RecordListWindow::showPhotos() { setModeFromButton(2); }

}  // namespace kumipo::list
