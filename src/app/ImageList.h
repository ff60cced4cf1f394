// An image list of the tool bar: the same two pictures (0 opens a point file, 1 fires the
// points to the CAD program) drawn at one square size.
#pragma once

#include <QIcon>
#include <QList>

struct TImageList {
    int Size = 0;
    QList<QIcon> Images;

    // The pictures of the given size from the application's resources (32, 48, 64 or 128).
    static TImageList Load(int size);
};
