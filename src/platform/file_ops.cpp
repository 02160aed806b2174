#include "platform/file_ops.h"

#include <QFileInfo>
#include <QSaveFile>

#include "core/errors.h"

namespace kumipo::platform {

namespace {
FaultHook g_faultHook = nullptr;
}

void setFaultHook(FaultHook hook) { g_faultHook = hook; }
void faultPoint(const char* step) {
  if (g_faultHook) g_faultHook(step);
}

bool fileExists(const QString& path) {
  const QFileInfo info(path);
  return info.exists() && info.isFile();
}

void writeFileAtomic(const QString& path, const QByteArray& data) {
  QSaveFile file(path);
  file.setDirectWriteFallback(false);
  if (!file.open(QIODevice::WriteOnly)) {
    throw KumipoError(QStringLiteral("ファイル \"%1\" に書き込めません。\r\n%2").arg(path, file.errorString()));
  }
  if (file.write(data) != data.size()) {
    const QString why = file.errorString();
    file.cancelWriting();
    throw KumipoError(QStringLiteral("ファイル \"%1\" に書き込めません。\r\n%2").arg(path, why));
  }
  faultPoint("temp-written");
  faultPoint("before-rename");
  if (!file.commit()) {
    throw KumipoError(QStringLiteral("ファイル \"%1\" を保存できません。\r\n%2").arg(path, file.errorString()));
  }
  faultPoint("renamed");
}

}  // namespace kumipo::platform
