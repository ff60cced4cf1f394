// Adapting windows designed at 96 pixels per inch to the pixels per inch of the screen they show
// on. The arithmetic is in settings/ScreenMetrics.h; this unit asks Qt for the screen and walks
// the widget tree. How much larger the screen is (ScreenScaleFactor) is in settings/ScreenScale.h.
#pragma once

class QWidget;

// Rescales `control` and every widget inside it from designDpi to the screen's logical pixels
// per inch: position and size, the fixed sizes that layouts honour, and the font of a page
// control where it is given in pixels (a size in points follows the screen by itself). Nothing
// happens when the screen has designDpi already, which is always the case while Qt's own high-DPI
// scaling is on (see README, "Screen scaling").
void ScaleDPI(QWidget *control, int designDpi);

// The same with the screen's pixels per inch given, for tests and for windows on another screen.
void ScaleDPI(QWidget *control, int designDpi, int screenDpiX, int screenDpiY);
