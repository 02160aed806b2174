#include "platform/shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace kumipo::platform {

namespace {
class DesktopShell final : public Shell {
 public:
  void open(const QString& path) override {
    const QFileInfo info(path);
    if (info.isFile() && info.isExecutable() && !path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive)) {
      // A program: started directly with no arguments, in the current folder.
      QProcess::startDetached(info.absoluteFilePath(), QStringList());
      return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
  }
};
Shell* g_shell = nullptr;
}  // namespace

QString programFileName(const QString& windowsName) {
#ifdef Q_OS_WIN
  return windowsName;
#else
  const QLatin1String exe(".exe");
  return windowsName.endsWith(exe, Qt::CaseInsensitive) ? windowsName.chopped(exe.size()) : windowsName;
#endif
}

Shell& shell() {
  static DesktopShell desktop;
  return g_shell ? *g_shell : desktop;
}
void setShell(Shell* s) { g_shell = s; }

}  // namespace kumipo::platform
