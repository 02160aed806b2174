#pragma once

#include <QString>
#include <QStringList>

namespace kumipo::installer {

// The file operations behind installing and removing packages. Every
// operation reports failure by its result and never throws.
class PackageFiles {
 public:
  virtual ~PackageFiles() = default;

  // Names of the ordinary files in `folder` whose names end in ".bpl" (any
  // case), in the order the file system lists them. Hidden files, folders and
  // links are left out; a missing folder gives no names.
  virtual QStringList listPackages(const QString& folder) const;
  // Makes sure `folder` exists.
  virtual bool makeFolder(const QString& folder) const;
  // Copies `from` to `to`; fails, leaving `to` as it was, when `to` exists.
  virtual bool copyWithoutReplacing(const QString& from, const QString& to) const;
  virtual bool exists(const QString& path) const;
  // True when `path` is an ordinary file (or a link to one).
  virtual bool isFile(const QString& path) const;
  virtual bool remove(const QString& path) const;
};

}  // namespace kumipo::installer
