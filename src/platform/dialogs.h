#pragma once

#include <QString>
#include <QStringList>

namespace kumipo::platform {

// The boxes and file dialogs the program shows. The windowed program installs
// Qt's (platform/widgets/widget_dialogs.h), a run without a window the
// console's; tests install a scripted double (test_doubles.h) that answers and
// records.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A plain modal box: the text, OK, the application's title, no icon.
  // "\r\n" in the text is a line break.
  virtual void showMessage(const QString& text) = 0;
  // A Yes/No question with the question icon; true for Yes.
  virtual bool confirm(const QString& text) = 0;
  // The standard error box of a failure that no step caught.
  virtual void showError(const QString& text) = 0;
  // The picture-open dialog, titled 「写真の選択」; returns the chosen file's
  // full path, or an empty text when the user cancelled. It starts in the
  // folder of the last picture chosen (see pictureStartFolder).
  virtual QString openPictureFile(const QString& nameFilter) = 0;
  // The file-open dialog; the chosen file's full path, or an empty text when
  // the user cancelled.
  virtual QString openFile(const QString& caption, const QString& nameFilter) = 0;
  // The file-save dialog (it asks before an existing file is replaced); the
  // chosen full path, or an empty text when the user cancelled.
  virtual QString saveFile(const QString& caption, const QString& nameFilter, const QString& suggestedName) = 0;
  // A question answered by one of the given buttons: the index of the button
  // chosen, or -1 when the box was closed without one.
  virtual int choose(const QString& text, const QStringList& buttons) = 0;
};

// The dialogs in use. Until one is installed, boxes go to standard error,
// questions are answered No and file dialogs cancelled.
Dialogs& dialogs();
// Installs d (not owned; nullptr uninstalls).
void setDialogs(Dialogs* d);

// The folder the picture-open dialog starts in: the folder of the picture
// chosen last, else the user's pictures folder, else the home folder; the
// first of them that exists.
QString pictureStartFolder(const QString& lastChosenFile, const QString& picturesFolder, const QString& homeFolder);

// The application's title shown on every box.
QString applicationTitle();

}  // namespace kumipo::platform
