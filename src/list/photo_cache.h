#pragma once

#include <QCache>
#include <QHash>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <optional>

namespace kumipo::list {

// Reads the day photos for the record list. Sizes and decoded, scaled
// pictures are kept while the list is open, each under the file's path,
// modification time and size, so a file changed on disk is read again: the
// file stays the truth. Only regular files are read; a missing file, a
// folder, a device or a file that is not a picture gives nothing.
class PhotoCache {
 public:
  explicit PhotoCache(qint64 maxKilobytes = 64 * 1024);

  // The pixel size of the picture in path, read from its header.
  std::optional<QSize> pixelSize(const QString& path);
  // The picture in path scaled to target (logical pixels) at the screen's
  // device pixel ratio: target * ratio device pixels, drawn at target's size.
  // A null pixmap when it cannot be read.
  QPixmap scaled(const QString& path, const QSize& target, qreal ratio = 1.0);

 private:
  struct Stamp {
    qint64 modified = 0;  // milliseconds since the epoch
    qint64 bytes = -1;
    bool operator==(const Stamp&) const = default;
  };
  struct SizeEntry {
    Stamp stamp;
    std::optional<QSize> size;
  };
  struct PixmapEntry {
    Stamp stamp;
    QPixmap pixmap;
  };
  static std::optional<Stamp> stampOf(const QString& path);

  QHash<QString, SizeEntry> sizes_;
  QCache<QString, PixmapEntry> pixmaps_;
};

}  // namespace kumipo::list
