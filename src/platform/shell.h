#pragma once

#include <QString>

namespace kumipo::platform {

// Starts a program or opens a document the way the desktop does: no
// arguments, not waited for, never through a command interpreter, so no file
// name can change what runs.
class Shell {
 public:
  virtual ~Shell() = default;
  virtual void open(const QString& path) = 0;
};

// A companion program's file name as this platform spells it: the names
// given with ".exe" lose that extension where programs carry none.
QString programFileName(const QString& windowsName);

Shell& shell();
// Installs s (not owned; nullptr restores the desktop shell).
void setShell(Shell* s);

}  // namespace kumipo::platform
