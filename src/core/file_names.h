#pragma once

#include <QString>

namespace kumipo {

// True for a name that can only mean a file directly inside a folder: not
// empty, not ".", no "..", no folder separator ("/" or "\"), no ":" (a drive
// or a stream on Windows), no NUL. A name from a file or a text box goes
// through this before it is joined to a folder, so nothing outside the folder
// is ever read, written or deleted.
bool isPlainFileName(const QString& name);

}  // namespace kumipo
