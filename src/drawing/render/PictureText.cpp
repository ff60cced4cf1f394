#include "PictureText.h"

#include <cctype>
#include <cmath>

namespace drawing {

namespace {

// Where the baseline lies above the hanging point, in capital heights, for each vertical
// alignment: baseline, bottom (the descenders' foot), middle, top.
constexpr double BaselineByVertical[] = {0.0, 0.3, -0.5, -1.0};

enum : int { hLeft = 0, hCenter = 1, hRight = 2, hAligned = 3, hMiddle = 4, hFit = 5 };

TTextAnchor AnchorOf(int horizontal) {
    switch (horizontal) {
    case hCenter:
    case hMiddle:
        return TTextAnchor::Middle;
    case hRight:
        return TTextAnchor::End;
    default:
        return TTextAnchor::Start;
    }
}

void Append(std::vector<TTextRun> &runs, bool underline, std::string_view text) {
    if (text.empty())
        return;
    if (runs.empty() || runs.back().Underline != underline)
        runs.push_back({std::string(), underline});
    runs.back().Text += text;
}

// The character a "%%" code stands for; empty for a toggle or an unknown code.
std::string_view SpecialCharacter(char code) {
    switch (std::tolower(static_cast<unsigned char>(code))) {
    case 'd':
        return "\u00B0";
    case 'p':
        return "\u00B1";
    case 'c':
        return "\u2300";
    case '%':
        return "%";
    default:
        return {};
    }
}

} // namespace

std::vector<TTextRun> DecodeText(std::string_view text) {
    std::vector<TTextRun> runs;
    bool underline = false;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i + 2 < text.size()) {
        if (text[i] != '%' || text[i + 1] != '%') {
            ++i;
            continue;
        }
        Append(runs, underline, text.substr(start, i - start));
        const char code = text[i + 2];
        if (code == 'u' || code == 'U')
            underline = !underline;
        else if (code != 'o' && code != 'O') // overline: not drawn
            Append(runs, underline, SpecialCharacter(code));
        i += 3;
        start = i;
    }
    Append(runs, underline, text.substr(start));
    return runs;
}

std::size_t CharacterCount(const std::vector<TTextRun> &runs) {
    std::size_t count = 0;
    for (const TTextRun &run : runs)
        for (unsigned char c : run.Text)
            if ((c & 0xC0) != 0x80)
                ++count;
    return count;
}

TPictureText PlaceText(const TEntity &text) {
    TPictureText placed;
    placed.Height = text.Height;
    placed.Rotation = text.Rotation;
    placed.Oblique = text.ObliqueAngle;
    placed.Runs = DecodeText(text.Text);
    const int horizontal = text.HorizontalAlignment;
    const int vertical = text.VerticalAlignment;
    placed.Anchor = AnchorOf(horizontal);

    // Left on the baseline hangs on the insertion point; every other alignment on the
    // alignment point, and aligned and fit texts run from the one to the other.
    const TPoint3 &at = text.LeftBaseline() ? text.First : text.Second;
    placed.X = at.X;
    placed.Y = at.Y;
    if (horizontal == hAligned || horizontal == hFit) {
        placed.X = text.First.X;
        placed.Y = text.First.Y;
        const double dx = text.Second.X - text.First.X;
        const double dy = text.Second.Y - text.First.Y;
        placed.FitLength = std::hypot(dx, dy);
        if (placed.FitLength > 0)
            placed.Rotation = std::atan2(dy, dx);
    }
    const double byVertical = (vertical >= 0 && vertical <= 3) ? BaselineByVertical[vertical] : 0.0;
    placed.BaselineOffset = (horizontal == hMiddle ? -0.5 : byVertical) * text.Height;
    return placed;
}

} // namespace drawing
