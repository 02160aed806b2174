#pragma once

#include <QImage>
#include <QMenu>
#include <functional>

// The graph's context menu: 「グラフをコピー」 puts the graph on the clipboard,
// 「グラフを画像で保存…」 writes it to a PNG file at twice its size on screen.
// Either draws the graph again at the size it needs; nothing is stretched.
namespace kumipo::ui {

// The graph as a picture at a scale (1 the size on screen).
using GraphPictureSource = std::function<QImage(qreal scale)>;

// The menu, with the actions Act_CopyGraph and Act_SaveGraph; parent owns it.
QMenu* makeGraphPictureMenu(QWidget* parent, GraphPictureSource picture);

// The picture on the clipboard.
void copyGraphPicture(const QImage& picture);
// Asks for a file and writes the picture there as PNG, atomically. True when
// a file was written; a failure raises KumipoError.
bool saveGraphPicture(const QImage& picture);

}  // namespace kumipo::ui
