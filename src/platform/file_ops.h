#pragma once

#include <QByteArray>
#include <QString>

namespace kumipo::platform {

bool fileExists(const QString& path);

// Replaces path with data atomically: a sibling temporary file is written,
// flushed and renamed over the target, so a crash leaves the old or the new
// file, never a half-written one. Raises KumipoError with a user-facing text
// on failure; the target is then untouched.
void writeFileAtomic(const QString& path, const QByteArray& data);

// Test hook for crash-safety tests: when set, called with a step name between
// the steps of every atomic write ("temp-written", "before-rename").
using FaultHook = void (*)(const char* step);
void setFaultHook(FaultHook hook);
void faultPoint(const char* step);

}  // namespace kumipo::platform
