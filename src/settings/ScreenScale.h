// The scale factor of the screen the windows show on, for the widgets that size themselves by
// it (the point grid, the colour band rows).
#pragma once

// ScreenScaleFactor of the primary screen's size in Qt's device-independent pixels, so that it
// does not multiply with Qt's own high-DPI scaling; 1.0 without a screen. Measured afresh on
// every call.
double PrimaryScreenScaleFactor();
