#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <chrono>

namespace kumipo::app {

// One window per program folder. The first window started on a folder claims
// it (a lock file in the folder) and answers on a local socket named after the
// folder; a later start of the window on the same folder asks that one to come
// to the front and ends. Another folder is another diary: its window runs
// beside this one. The command line claims nothing.
class SingleInstance : public QObject {
  Q_OBJECT

 public:
  enum class Claim {
    First,       // this process holds the folder: open the window
    Raised,      // the window holding the folder came to the front
    Unanswered,  // a window holds the folder but did not answer in time
  };

  // folder: the program folder, with a trailing separator.
  explicit SingleInstance(const QString& folder, QObject* parent = nullptr);
  ~SingleInstance() override;

  // Claims the folder, or asks the window that holds it to come to the
  // front, waiting at most wait for its answer.
  Claim claim(std::chrono::milliseconds wait = std::chrono::milliseconds(5000));

 signals:
  // Another start on this folder asks the window to come to the front.
  void raiseRequested();

 private:
  bool listen();
  void answer(class QLocalSocket* socket);

  QString lockPath_;
  QLockFile lock_;
  QString serverName_;
  QLocalServer server_;
};

// The name of the local socket of a program folder's window: the same for
// every spelling of the folder's path, in the user's runtime folder.
QString instanceServerName(const QString& folder);

}  // namespace kumipo::app
