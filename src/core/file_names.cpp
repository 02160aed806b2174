#include "core/file_names.h"

namespace kumipo {

bool isPlainFileName(const QString& name) {
  // ".." anywhere, not only as the whole name: Windows drops trailing dots and
  // spaces from a name, so "..." or ".. " would reach the parent folder there.
  if (name.isEmpty() || name == u"." || name.contains(u"..")) return false;
  for (const QChar c : name) {
    if (c == u'/' || c == u'\\' || c == u':' || c == QChar(0)) return false;
  }
  return true;
}

}  // namespace kumipo
