#pragma once

#include <QString>

namespace kumipo::installer {

// Shows the installer's messages to the user: a plain modal box with the
// text, an OK button and the application's title, no icon. "\r\n" inside a
// text is a line break.
class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  virtual void showMessage(const QString& text) = 0;
};

// The real message box on the screen, owned by the active window.
class QtMessageBoxService : public MessageBoxService {
 public:
  void showMessage(const QString& text) override;
};

}  // namespace kumipo::installer
