/*
 * Builds the 256-entry colour table once, on first use, and looks colours up in it. The table is
 * made of fixed standard colours, computed hues in five shades each, full and pale, and a run of
 * greys.
 */
#include "AciColors.h"

#include <array>
#include <cmath>

namespace drawing {

namespace {

// Full colour at a hue in degrees.
TRgb Hue(double degrees) {
    // Each 60-degree sector ramps one channel up or down. At 15 degrees the sector is 0.25, which
    // picks case 0 and gives {255, 64, 0}.
    const double sector = degrees / 60.0;
    const double rise = sector - std::floor(sector);
    auto level = [](double fraction) {
        return static_cast<std::uint8_t>(std::lround(255 * fraction));
    };
    switch (static_cast<int>(sector) % 6) {
    case 0:
        return {255, level(rise), 0};
    case 1:
        return {level(1 - rise), 255, 0};
    case 2:
        return {0, 255, level(rise)};
    case 3:
        return {0, level(1 - rise), 255};
    case 4:
        return {level(rise), 0, 255};
    default:
        return {255, 0, level(1 - rise)};
    }
}

TRgb Scaled(TRgb colour, double factor) {
    auto scale = [factor](std::uint8_t c) {
        return static_cast<std::uint8_t>(std::lround(c * factor));
    };
    return {scale(colour.R), scale(colour.G), scale(colour.B)};
}

// Halfway to white, as the odd entries of each hue are.
TRgb Pale(TRgb colour) {
    // A channel of 0 becomes 127 and 255 stays 255, so a pale colour keeps its hue at about half
    // saturation.
    auto pale = [](std::uint8_t c) { return static_cast<std::uint8_t>(127 + (c * 128) / 255); };
    return {pale(colour.R), pale(colour.G), pale(colour.B)};
}

std::array<TRgb, 256> BuildPalette() {
    std::array<TRgb, 256> palette{};
    palette.fill({255, 255, 255});
    const TRgb standard[] = {{255, 0, 0},     {255, 255, 0},   {0, 255, 0},
                             {0, 255, 255},   {0, 0, 255},     {255, 0, 255},
                             {255, 255, 255}, {128, 128, 128}, {192, 192, 192}};
    for (int i = 0; i < 9; ++i)
        palette[i + 1] = standard[i];
    // 10..249: 24 hues 15 degrees apart, each in five shades, full and pale.
    const double shades[] = {1.0, 0.8, 0.6, 0.5, 0.3};
    // Index 10 takes hue 0 and index 249 takes hue 345. Even indexes are full and odd ones pale,
    // and each pair shares a shade: index 13 is pale red {255, 127, 127} at 0.8, which gives {204,
    // 102, 102}.
    for (int index = 10; index < 250; ++index) {
        const TRgb full = Hue((index / 10 - 1) * 15.0);
        const TRgb base = (index % 2 == 0) ? full : Pale(full);
        palette[index] = Scaled(base, shades[(index % 10) / 2]);
    }
    // Indexes 250 to 255 are greys, rising from dark to white.
    const std::uint8_t greys[] = {51, 80, 105, 130, 190, 255};
    for (int i = 0; i < 6; ++i)
        palette[250 + i] = {greys[i], greys[i], greys[i]};
    return palette;
}

} // namespace

TRgb AciColor(int index) {
    // C++ initialises a function-local static only on the first call, so the palette is built
    // once.
    static const std::array<TRgb, 256> palette = BuildPalette();
    // Index 0 and any index outside 1..255 give entry 7.
    if (index < 1 || index > 255)
        return palette[7];
    return palette[index];
}

} // namespace drawing
