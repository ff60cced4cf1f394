#include "app/MainFormMetrics.h"

#include "widgets/ScreenMetrics.h"

int ToolButtonSize(double factor) {
    return ScaledPixels(32, factor);
}

int StatusBarHeight(double factor) {
    return ScaledPixels(12, factor);
}

int ImageListSize(double factor) {
    if (factor <= 1.5)
        return 32;
    if (factor <= 2.0)
        return 48;
    if (factor <= 3.0)
        return 64;
    if (factor <= 4.0)
        return 128;
    // Beyond the largest icon set the window keeps the icons of the 1366 x 768 screen.
    return 32;
}
