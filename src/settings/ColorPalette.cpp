/*
 * Holds the 22-entry named colour palette and its lookups by band row, by name and by value.
 */
#include "settings/ColorPalette.h"

#include <algorithm>
#include <cctype>

const std::array<TPaletteEntry, 22> ColorPalette = {{
    {"Black", 0x000000},    {"Maroon", 0x000080},      {"Green", 0x008000},
    {"Olive", 0x008080},    {"Navy", 0x800000},        {"Purple", 0x800080},
    {"Teal", 0x808000},     {"Gray", 0x808080},        {"Silver", 0xC0C0C0},
    {"Red", 0x0000FF},      {"Lime", 0x00FF00},        {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},     {"Fuchsia", 0xFF00FF},     {"Aqua", 0xFFFF00},
    {"White", 0xFFFFFF},    {"Money Green", 0xC0DCC0}, {"Sky Blue", 0xF0CAA6},
    {"Cream", 0xF0FBFF},    {"Medium Gray", 0xA4A0A0}, {"None", clNone},
    {"Default", clDefault},
}};

std::optional<int> DefaultPaletteEntry(int row) {
    if (row < 0)
        return std::nullopt;
    // Rows 0 to 6 take entries 0 to 6. From row 7 on, two entries are skipped, so row 7 takes
    // entry 9 (Red) and row 19 takes entry 21 (Default), while row 20 runs past the table's end.
    const int entry = row < 7 ? row : row + 2;
    if (entry >= static_cast<int>(ColorPalette.size()))
        return std::nullopt;
    return entry;
}

std::uint32_t DefaultBandColor(int row) {
    const auto entry = DefaultPaletteEntry(row);
    return entry ? ColorPalette[*entry].Value : clBlack;
}

std::optional<int> FindPaletteEntry(std::string_view name) {
    const auto sameText = [name](const TPaletteEntry &entry) {
        const std::string_view candidate = entry.Name;
        // std::ranges::equal also requires equal lengths, so a name must match an entry in full,
        // not just as a prefix.
        return std::ranges::equal(candidate, name, [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) ==
                   std::tolower(static_cast<unsigned char>(b));
        });
    };
    const auto it = std::ranges::find_if(ColorPalette, sameText);
    if (it == ColorPalette.end())
        return std::nullopt;
    return static_cast<int>(it - ColorPalette.begin());
}

std::optional<std::string_view> PaletteName(std::uint32_t value) {
    // The first match wins; the value 0 gives "Black".
    const auto it = std::ranges::find(ColorPalette, value, &TPaletteEntry::Value);
    if (it == ColorPalette.end())
        return std::nullopt;
    return it->Name;
}
