#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include "service/folder_lock.h"

namespace kumipo::app {

namespace {

// What a second start sends and what the window answers: one fixed word
// each. Nothing else a peer sends is read.
constexpr char kRaise[] = "raise\n";
constexpr char kRaised[] = "raised\n";

}  // namespace

QString instanceServerName(const QString& folder) {
  const QFileInfo info(folder);
  const QString canonical = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
  const QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
  const QString name = QStringLiteral("kumipo-window-") + QString::fromLatin1(hash);
  // In the user's own runtime folder where there is one, so no other user
  // can take the name first; else Qt's shared temporary folder.
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return runtime.isEmpty() ? name : runtime + QLatin1Char('/') + name;
}

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent),
      lockPath_(folder + QStringLiteral(".Kumipo.window.lock")),
      lock_(lockPath_),
      serverName_(instanceServerName(folder)) {
  // A window that ended without removing its lock file (a crash) holds
  // nothing: the lock is stale once its process is gone.
  lock_.setStaleLockTime(0);
  // Only this user's processes reach the window.
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_.nextPendingConnection()) answer(socket);
  });
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::listen() {
  // We hold the folder: a socket file left by a window that crashed is stale.
  QLocalServer::removeServer(serverName_);
  return server_.listen(serverName_);
}

void SingleInstance::answer(QLocalSocket* socket) {
  connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
    if (!socket->canReadLine()) {
      if (socket->bytesAvailable() > 64) socket->abort();
      return;
    }
    const QByteArray line = socket->readLine(64);
    if (line == kRaise) {
      emit raiseRequested();
      socket->write(kRaised);
      socket->flush();
    }
    socket->disconnectFromServer();
  });
}

SingleInstance::Claim SingleInstance::claim(std::chrono::milliseconds wait) {
  const QDeadlineTimer deadline(wait);
  do {
    if (lock_.tryLock(0)) {
      listen();
      return Claim::First;
    }
    // A folder where no lock file can be made (read only) has no window to
    // ask: this one runs, its saves tell their own failures.
    if (lock_.error() != QLockFile::LockFailedError) return Claim::First;
    service::removeCutShortLock(lock_, lockPath_);

    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (socket.waitForConnected(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) {
      socket.write(kRaise);
      socket.flush();
      while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState &&
             socket.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) {
      }
      if (socket.canReadLine() && socket.readLine(64) == kRaised) return Claim::Raised;
    } else {
      // The window holding the folder is still starting: it listens soon.
      QThread::msleep(100);
    }
  } while (!deadline.hasExpired());
  return Claim::Unanswered;
}

}  // namespace kumipo::app
