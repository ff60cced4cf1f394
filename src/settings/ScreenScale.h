// How much larger the screen the windows show on is than their design screen, for every window
// and widget that sizes itself by it (the main window, the point grid, the colour band rows).
#pragma once

// ScreenScaleFactor (the arithmetic, settings/ScreenMetrics.h) of the primary screen's size in
// Qt's device-independent pixels, so that it does not multiply with Qt's own high-DPI scaling;
// 1.0 without a screen. Measured afresh on every call.
double ScreenScaleFactor();
