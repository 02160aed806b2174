#include "platform/error_boundary.h"

#include <QCoreApplication>
#include <exception>

#include "core/errors.h"
#include "platform/dialogs.h"

namespace kumipo::platform {

namespace {
bool g_exitRequested = false;
int g_exitCode = 0;
}  // namespace

void stopProgram(const QString& message, int code) {
  dialogs().showMessage(message + QStringLiteral("\r\n") + QStringLiteral("forced termination"));
  throw FatalStop(code);
}

void requestExit(int code) {
  g_exitRequested = true;
  g_exitCode = code;
  QCoreApplication::exit(code);
}
bool exitRequested() { return g_exitRequested; }
int exitCode() { return g_exitCode; }
void resetExitRequest() {
  g_exitRequested = false;
  g_exitCode = 0;
}

bool runGuarded(const std::function<void()>& work) {
  if (g_exitRequested) return false;  // the program is ending: run nothing more
  try {
    work();
    return true;
  } catch (const FatalStop& stop) {
    requestExit(stop.code);
  } catch (const std::bad_alloc&) {
    dialogs().showError(QStringLiteral("メモリが不足しています。"));
  } catch (const std::exception& e) {
    dialogs().showError(errorText(e));
  } catch (...) {
    dialogs().showError(QStringLiteral("予期しないエラーが発生しました。"));
  }
  return false;
}

}  // namespace kumipo::platform
