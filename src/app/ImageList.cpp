/*
 * Loads the tool bar's two pictures at one size from the application's resources.
 */
#include "app/ImageList.h"

#include <QPixmap>
#include <QString>

TImageList TImageList::Load(int size) {
    TImageList list;
    list.Size = size;
    // At size 48 the first picture's path is ":/icons/open-point-file-48.png".
    for (const char *picture : {"open-point-file", "fire-points"})
        list.Images << QIcon(QPixmap(QStringLiteral(":/icons/%1-%2.png").arg(picture).arg(size)));
    return list;
}
