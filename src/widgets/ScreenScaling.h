// Adapting the windows to the screen they show on: how much larger the screen is than the
// 1366 x 768 screen the windows are laid out for (ScreenScaleFactor), and windows laid out at 96
// pixels per inch rescaled to the screen's pixels per inch (ScaleDPI). The arithmetic is in
// widgets/ScreenMetrics.h; this unit asks Qt for the screen and walks the widget tree.
#pragma once

class QWidget;

// ScreenScaleFactor (the arithmetic) of the primary screen's size in Qt's device-independent
// pixels, so that it does not multiply with Qt's own high-DPI scaling; 1.0 without a screen.
// Measured afresh on every call, by every window and widget that sizes itself by it (the main
// window, the point grid, the colour band rows).
double ScreenScaleFactor();

// Rescales `control` and every widget inside it from referenceDpi to the screen's logical pixels
// per inch: position and size, the fixed sizes that layouts honour, and the font of a page
// control where it is given in pixels (a size in points follows the screen by itself). Nothing
// happens when the screen has referenceDpi already, which is always the case while Qt's own
// high-DPI scaling is on (docs/options-panel.md, "Screen scaling").
void ScaleDPI(QWidget *control, int referenceDpi);

// The same with the screen's pixels per inch given, for tests and for windows on another screen.
void ScaleDPI(QWidget *control, int referenceDpi, int screenDpiX, int screenDpiY);
