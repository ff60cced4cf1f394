// The arithmetic that adapts windows laid out at 96 pixels per inch for a 1366 x 768 screen to
// the actual screen. The windows ask the toolkit for the screen's size and pixels per inch and
// pass them in, so that the numbers can be checked without a display.
#pragma once

// How much larger the screen is than the 1366 x 768 screen the windows are laid out for: the
// shorter side against 768 and the longer against 1366, whichever gives less; portrait and
// landscape read alike.
double ScreenScaleFactor(int width, int height);

// A pixel value laid out at referenceDpi, at screenDpi, from the 64-bit product in floating point,
// halves rounded away from zero. A referenceDpi of zero or less leaves the value as it is.
int ScaleDpiValue(int value, int screenDpi, int referenceDpi);

// Nearest integer with halves to the even neighbour, as the toolkit rounds pixel sizes.
int RoundHalfEven(double value);

// A pixel size at the 1366 x 768 screen times the screen scale factor, rounded half to even (grid
// columns, rows).
int ScaledPixels(int referencePixels, double factor);

// Vertical distance between two colour band rows: the factor reduced to a step of 1.0 to 2.0.
int BandRowPitch(double factor);
