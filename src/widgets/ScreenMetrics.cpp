/*
 * Pure arithmetic for fitting windows to a screen, kept free of the toolkit: a size-based scale
 * factor, DPI rescaling, half-to-even rounding and a stepped row pitch.
 */
#include "widgets/ScreenMetrics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
constexpr double ReferenceShortSide = 768.0;
constexpr double ReferenceLongSide = 1366.0;
} // namespace

double ScreenScaleFactor(int width, int height) {
    const double shortSide = std::min(width, height);
    const double longSide = std::max(width, height);
    return std::min(shortSide / ReferenceShortSide, longSide / ReferenceLongSide);
}

int ScaleDpiValue(int value, int screenDpi, int referenceDpi) {
    if (referenceDpi <= 0)
        return value;
    // The 64-bit product cannot overflow int before the division; 100 at 144 over 96 gives 150.
    const auto product = static_cast<std::int64_t>(value) * screenDpi;
    return static_cast<int>(std::lround(static_cast<double>(product) / referenceDpi));
}

int RoundHalfEven(double value) {
    const double nearest = std::round(value); // halves away from zero
    // Only an exact half takes this branch: 2.5 gives 2, and -3.5 gives -4.
    if (std::fabs(value - std::trunc(value)) == 0.5)
        return static_cast<int>(2.0 * std::round(value / 2.0));
    return static_cast<int>(nearest);
}

int ScaledPixels(int referencePixels, double factor) {
    return RoundHalfEven(referencePixels * factor);
}

int BandRowPitch(double factor) {
    double step = 2.0;
    if (factor <= 1.0)
        step = 1.0;
    else if (factor <= 1.5)
        step = 1.2;
    else if (factor <= 2.0)
        step = 1.4;
    else if (factor <= 2.5)
        step = 1.6;
    else if (factor <= 3.0)
        step = 1.8;
    // A factor of 1.3 picks step 1.2, so 23 × 1.2 = 27.6 rounds to 28.
    return static_cast<int>(std::lround(23.0 * step));
}
