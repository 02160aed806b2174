#include <QApplication>
#include <exception>

#include "app/Unit_Main.h"
#include "core/errors.h"
#include "graph/Unit_BckGrnd.h"
#include "platform/dialogs.h"
#include "platform/error_boundary.h"

namespace {

// The last line of defence: a failure that escapes an event handler is shown
// in the standard error box and the program goes on with the next event.
class KumipoApplication final : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    bool result = false;
    kumipo::platform::runGuarded([&] { result = QApplication::notify(receiver, event); });
    return result;
  }
};

}  // namespace

int main(int argc, char** argv) {
  KumipoApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kumipo"));
  QApplication::setApplicationDisplayName(QStringLiteral("クミポ"));

  kumipo::app::TFrm_Main Frm_Main;
  kumipo::graph::Frm_BckGrnd();
  Frm_Main.setAttribute(Qt::WA_QuitOnClose);
  Frm_Main.show();
  if (kumipo::platform::exitRequested()) return kumipo::platform::exitCode();
  return QApplication::exec();
}
