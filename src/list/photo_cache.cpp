#include "list/photo_cache.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace kumipo::list {

PhotoCache::PhotoCache(qint64 maxKilobytes) : pixmaps_(maxKilobytes) {}

std::optional<PhotoCache::Stamp> PhotoCache::stampOf(const QString& path) {
  const QFileInfo info(path);
  if (!info.isFile()) return std::nullopt;
  return Stamp{info.lastModified().toMSecsSinceEpoch(), info.size()};
}

std::optional<QSize> PhotoCache::pixelSize(const QString& path) {
  const std::optional<Stamp> stamp = stampOf(path);
  if (!stamp) {
    sizes_.remove(path);
    return std::nullopt;
  }
  const auto found = sizes_.constFind(path);
  if (found != sizes_.constEnd() && found->stamp == *stamp) return found->size;

  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  QSize size = reader.canRead() ? reader.size() : QSize();
  if (reader.canRead() && !size.isValid()) size = reader.read().size();  // no size in the header
  std::optional<QSize> result;
  if (size.isValid() && !size.isEmpty()) result = size;
  sizes_.insert(path, SizeEntry{*stamp, result});
  return result;
}

QPixmap PhotoCache::scaled(const QString& path, const QSize& logicalTarget, qreal ratio) {
  const QSize target = logicalTarget * ratio;
  if (target.isEmpty()) return {};
  const std::optional<Stamp> stamp = stampOf(path);
  if (!stamp) return {};
  const QString key = path + QStringLiteral("\n%1x%2@%3").arg(target.width()).arg(target.height()).arg(ratio);
  if (const PixmapEntry* entry = pixmaps_.object(key); entry && entry->stamp == *stamp) {
    return entry->pixmap;
  }

  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  reader.setScaledSize(target);  // decoders that can scale while reading do so
  QImage image = reader.read();
  if (image.isNull()) {
    pixmaps_.remove(key);
    return {};
  }
  if (image.size() != target) {
    image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  QPixmap pixmap = QPixmap::fromImage(std::move(image));
  pixmap.setDevicePixelRatio(ratio);
  const qint64 kilobytes = qMax<qint64>(1, qint64(pixmap.width()) * pixmap.height() * 4 / 1024);
  pixmaps_.insert(key, new PixmapEntry{*stamp, pixmap}, kilobytes);
  return pixmap;
}

}  // namespace kumipo::list
