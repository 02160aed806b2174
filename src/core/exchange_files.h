#pragma once

#include <QString>

// The level files the diary leaves for the companion programs in their folder:
// one line, the level 0..10 in decimal digits, CR LF. The first holds the level
// when the diary started, the second the level after its latest save.
namespace kumipo {

inline QString levelAtStartFileName() { return QStringLiteral("Beforedata.txt"); }
inline QString levelAfterSaveFileName() { return QStringLiteral("data.txt"); }

}  // namespace kumipo
