#include "graph/backgrounds.h"

namespace kumipo::graph {

QString backgroundName(int index) {
  if (index < 1 || index > static_cast<int>(kBackgrounds.size())) return {};
  return QString::fromLatin1(kBackgrounds[static_cast<size_t>(index - 1)].FileName);
}

QString backgroundPath(const QString& bkGrndDir, int index) {
  return bkGrndDir + backgroundName(index) + QStringLiteral(".bmp");
}

}  // namespace kumipo::graph
