// Adapting windows designed at 96 pixels per inch for a 1366 x 768 screen to the screen they
// show on. The arithmetic is in settings/ScreenMetrics.h; this unit asks Qt for the screen and
// walks the widget tree.
#pragma once

class QWidget;

// The scale factor of the primary screen against the 1366 x 768 design screen, measured afresh
// on every call (1.0 when there is no screen at all).
double ScreenScaleFactor();

// Rescales `control` and every widget inside it from designDpi to the screen's logical pixels
// per inch: position and size, the fixed sizes that layouts honour, and the font of a page
// control where it is given in pixels (a size in points follows the screen by itself). Nothing
// happens when the screen has designDpi already, which is always the case while Qt's own high-DPI
// scaling is on (see README, "Screen scaling").
void ScaleDPI(QWidget *control, int designDpi);

// The same with the screen's pixels per inch given, for tests and for windows on another screen.
void ScaleDPI(QWidget *control, int designDpi, int screenDpiX, int screenDpiY);
