// Where a top-level window goes on its screen: always inside the available area (what task bars
// and docks leave free), so that its title bar, menu and tool bar can be reached.
#pragma once

#include <QRect>

#include <optional>

class QWidget;

// The frame rectangle moved (and, where it is larger than the area, shrunk) to lie inside
// `available`; centred in it when asked.
QRect PlaceInside(const QRect &frame, const QRect &available, bool centre);

// Applies PlaceInside to a window on its screen: its frame as the window system draws it once
// it is framed, before that its client area (with room for a title bar where it is centred).
// A window that fits is not moved. Says whether the frame was known.
bool FitIntoScreen(QWidget *window, bool centre);

// Where a new window with a frame of `size` goes so that it leaves `kept` uncovered, a part of
// the window `owner` the user must go on seeing (its status bar with a run's summary): beside
// `owner` where `available` holds it whole there, else above `kept`, else below it, shortened to
// the room there down to `leastHeight`. Nothing where the area has no such room.
std::optional<QRect> PlaceClearOf(const QSize &size, const QRect &owner, const QRect &kept,
                                  const QRect &available, int leastHeight);

// Places `window`, which is not shown yet, by PlaceClearOf on its screen, clear of `kept` of
// `owner` (both shown), its frame taken to be as wide as the owner's; where the screen has no
// room it is left where it would go.
void PlaceClearOf(QWidget *window, const QWidget *owner, const QWidget *kept);
