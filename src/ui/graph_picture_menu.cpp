#include "ui/graph_picture_menu.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QWidget>

#include "core/errors.h"
#include "platform/dialogs.h"
#include "platform/error_boundary.h"
#include "platform/file_ops.h"

namespace kumipo::ui {

QMenu* makeGraphPictureMenu(QWidget* parent, GraphPictureSource picture) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("Mnu_Graph"));
  QAction* copy = menu->addAction(QStringLiteral("グラフをコピー"));
  copy->setObjectName(QStringLiteral("Act_CopyGraph"));
  QAction* save = menu->addAction(QStringLiteral("グラフを画像で保存…"));
  save->setObjectName(QStringLiteral("Act_SaveGraph"));
  platform::connectGuarded(copy, &QAction::triggered, menu, [parent, picture] {
    copyGraphPicture(picture(parent ? parent->devicePixelRatioF() : 1.0));
  });
  platform::connectGuarded(save, &QAction::triggered, menu, [picture] { saveGraphPicture(picture(2.0)); });
  return menu;
}

void copyGraphPicture(const QImage& picture) { QGuiApplication::clipboard()->setImage(picture); }

bool saveGraphPicture(const QImage& picture) {
  const QString path = platform::dialogs().saveFile(
      QStringLiteral("グラフを画像で保存"), QStringLiteral("PNG画像 (*.png)"), QStringLiteral("Kumipo_graph.png"));
  if (path.isEmpty()) return false;
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.save(&buffer, "PNG")) throw KumipoError(QStringLiteral("グラフの画像を作れませんでした。"));
  platform::writeFileAtomic(path, png);
  return true;
}

}  // namespace kumipo::ui
