#pragma once

#include <QString>
#include <QStringList>

class PackageFiles;

// Copies every package of `sourceFolder` into `systemFolder`, leaving any
// file already there unchanged. Single files that cannot be copied are passed
// over; a missing source folder copies nothing.
void installPackages(const PackageFiles& files, const QString& sourceFolder,
                     const QString& systemFolder);

// Deletes from `systemFolder` each file named by a line of `names` that is
// present there. Lines that are not a plain file name are skipped, so nothing
// outside the folder is ever touched; failed deletions are passed over.
void uninstallPackages(const PackageFiles& files, const QStringList& names,
                       const QString& systemFolder);

// True for a name that can only mean a file directly inside a folder: not
// empty, no "/" or "\", no ":" (drive or stream), no "..", not ".", no NUL.
bool isPlainFileName(const QString& line);
