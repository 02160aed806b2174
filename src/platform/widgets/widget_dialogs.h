#pragma once

#include "platform/dialogs.h"

namespace kumipo::platform {

// The dialogs of the windowed program: Qt's message boxes and file dialogs,
// owned by the active window. Installs itself while alive.
class WidgetDialogs final : public Dialogs {
 public:
  WidgetDialogs();
  ~WidgetDialogs() override;
  WidgetDialogs(const WidgetDialogs&) = delete;
  WidgetDialogs& operator=(const WidgetDialogs&) = delete;

  void showMessage(const QString& text) override;
  bool confirm(const QString& text) override;
  void showError(const QString& text) override;
  QString openPictureFile(const QString& nameFilter) override;
  // Data files (CSV) start where the last one was chosen, else in the
  // user's documents, never in the working directory.
  QString openFile(const QString& caption, const QString& nameFilter) override;
  QString saveFile(const QString& caption, const QString& nameFilter, const QString& suggestedName) override;
  int choose(const QString& text, const QStringList& buttons) override;

 private:
  QString dataStartFolder() const;

  QString lastPicture_;   // for this session only
  QString lastDataFile_;  // likewise
};

}  // namespace kumipo::platform
