// Where a top-level window goes on its screen: always inside the available area (what task bars
// and docks leave free), so that its title bar, menu and tool bar can be reached.
#pragma once

#include <QRect>

class QWidget;

// The frame rectangle moved (and, where it is larger than the area, shrunk) to lie inside
// `available`; centred in it when asked.
QRect PlaceInside(const QRect &frame, const QRect &available, bool centre);

// Applies PlaceInside to a window on its screen: its frame as the window system draws it once
// it is framed, before that its client area (with room for a title bar where it is centred).
// A window that fits is not moved. Says whether the frame was known.
bool FitIntoScreen(QWidget *window, bool centre);
