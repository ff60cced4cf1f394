// The fixed palette that colour bands take their colours from, and the entry each band row
// preselects.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

struct TPaletteEntry {
    const char *Name;
    std::uint32_t Value; // 0x00BBGGRR or a special value
};

constexpr std::uint32_t clBlack = 0x000000;
constexpr std::uint32_t clNone = 0x1FFFFFFF;
constexpr std::uint32_t clDefault = 0x20000000;

extern const std::array<TPaletteEntry, 22> ColorPalette;

// Palette entry preselected for band row k: k below 7, k + 2 up to 19, none from 20 on, so Gray
// and Silver are never preselected.
std::optional<int> DefaultPaletteEntry(int row);
// The colour of that entry, black where there is none.
std::uint32_t DefaultBandColor(int row);

// The entry of that name, compared without regard to ASCII case ("money green").
std::optional<int> FindPaletteEntry(std::string_view name);
// The name of the first entry with that value; nothing for a colour outside the palette.
std::optional<std::string_view> PaletteName(std::uint32_t value);
