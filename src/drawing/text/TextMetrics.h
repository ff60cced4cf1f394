// How large a single-line text is and where its glyphs go, as CAD programs place texts in their
// shape fonts: the one model of a text's extent. The drawing window, the SVG writer, the DXF
// extents and the finding of labels that collide all take it from here, so they agree.
//
// The model (docs/drawing-server.md gives it in full):
// - Lengths are in units of the text's height (the height of a capital). A text is laid out on
//   its own frame: U along the baseline from the first character's origin, V up from the baseline.
// - Every character has an advance and an ink box (the box of the strokes it draws). ROMANS and
//   every font not named below take the Hershey Simplex Roman glyphs that ROMANS was made from
//   (21 font units to the height); fonts whose name begins with "ISO" (ISOCT) take the same
//   glyphs at three quarters of their width. Characters the table lacks have a default box.
// - The ink box of a text is the union of its glyphs' ink boxes and its underlines.
// - Horizontal alignment is by that box, as CAD programs align: left puts the first character's
//   origin on the point, center and middle the box's centre, right the box's right edge; aligned
//   and fit stretch the box from the insertion point to the alignment point. Vertical alignment
//   is by the font's lines: baseline, bottom (the descenders' line), middle (half a capital
//   high), top (a capital's top); the "middle" horizontal alignment takes the box's middle.
// - The oblique angle leans the glyphs about the baseline; the text's box is the rectangle along
//   the text's axes that holds the leaning ink box.
//
// Standard C++ only and independent of the drawing server's types, so that code which places
// texts through any CAD program can measure them before it writes them.
#pragma once

#include "base/FieldsByName.h"
#include "base/Utf8.h"
#include "drawing/text/TextAlignment.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace drawing {

enum class TTextFont : std::uint8_t { Romans, Isoct };

// The font model of a text style's font file ("ROMANS.SHX", "isoct", "C:\\fonts\\isoct.shx").
TTextFont TextFontOf(std::string_view fontFile);

struct TPlanePoint {
    double X = 0;
    double Y = 0;
    bool operator==(const TPlanePoint &) const = default;
};

// A box on a text's frame, in heights. Boxes list the lower left corner, then the upper right.
struct TInkBox {
    [[no_unique_address]] base::TFieldsByName ByName{};
    double Left = 0;
    double Bottom = 0;
    double Right = 0;
    double Top = 0;
    double Width() const { return Right - Left; }
    double Height() const { return Top - Bottom; }
};

// The box that holds both.
TInkBox Union(const TInkBox &a, const TInkBox &b);

struct TGlyph {
    double Advance = 0; // heights
    TInkBox Ink;        // about the glyph's origin on the baseline
    bool HasInk = false;
    // The pen's strokes: polylines of points (U, V) about the glyph's origin, each ending at
    // the index in StrokeEnds. Empty for a character the font table lacks, which is drawn in a
    // system font fitted into Ink.
    std::span<const TPlanePoint> Points;
    std::span<const std::uint16_t> StrokeEnds;
    // Drawn in a system font fitted into Ink, having no strokes of its own.
    bool Fallback() const { return HasInk && StrokeEnds.empty(); }
};

const TGlyph &Glyph(TTextFont font, char32_t code);

// Where the underline runs, in heights below the baseline (as a negative V).
inline constexpr double UnderlineV = -0.2;
// The descenders' line, for the "bottom" vertical alignment.
inline constexpr double DescenderV = -7.0 / 21.0;

// A single-line text as a CAD program holds it (the properties of a TEXT entity).
// What shapes a text about the point it hangs on, besides the text itself: its box on its
// baseline (TextBoxOnBaseline) follows from these and the text alone, wherever the text stands and
// however it is turned (but for aligned and fit texts, which their two points size). A property
// that changes that box belongs here, so that what keeps boxes by it (TBaselineBoxes) tells
// texts apart by it too.
struct TTextForm {
    TTextFont Font = TTextFont::Romans;
    double Height = 1;       // drawing units
    double ObliqueAngle = 0; // radians, leaning right for a positive angle
    THorizontalAlignment HorizontalAlignment = THorizontalAlignment::Left;
    TVerticalAlignment VerticalAlignment = TVerticalAlignment::Baseline;
    bool operator==(const TTextForm &) const = default;
};

struct TTextProperties : TTextForm {
    std::string_view Text; // UTF-8, with the control codes %%u, %%o, %%d, %%p, %%c and %%%
    double Rotation = 0;   // radians, counter-clockwise
    TPlanePoint Insertion;
    TPlanePoint Alignment; // used by every alignment but left on the baseline

    const TTextForm &Form() const { return *this; }
};

struct TTurn {
    double Cos = 1;
    double Sin = 0;
};
// The cosine and sine of an angle in radians. Texts and labels written one after another share
// their angle, and measuring them spends most of its time on the same sines unless the last ones
// are kept: so they are, for each thread.
TTurn TurnOf(double radians);

// How a text's frame lies in the drawing: (U, V) goes to Origin + R(Rotation) (Height *
// (WidthFactor * U + Lean * V), Height * V).
struct TTextPlacement {
    TPlanePoint Origin;
    double Height = 1;
    double WidthFactor = 1; // fit texts are stretched along the baseline
    double Rotation = 0;
    double Lean = 0; // tangent of the oblique angle
    double Cos = 1;
    double Sin = 0;

    TPlanePoint At(double u, double v) const;
};

// The text's box: four corners in drawing units, counter-clockwise as the text reads from the
// lower left: lower left, lower right, upper right, upper left.
struct TTextBox {
    std::array<TPlanePoint, 4> Corners;
};

struct TPlacedGlyph {
    char32_t Code = 0;
    double U = 0; // the glyph's origin along the baseline
    const TGlyph *Glyph = nullptr;
};

struct TTextLine {
    double From = 0; // U
    double To = 0;
    double V = 0;
};

struct TTextLayout {
    TTextPlacement Placement;
    std::vector<TPlacedGlyph> Glyphs; // those with ink
    std::vector<TTextLine> Underlines;
    TInkBox Ink; // upright, on the text's frame; empty text: a box of no size at the origin
    TTextBox Box;
};

TTextLayout LayoutText(const TTextProperties &text);
// The same box as LayoutText gives, without laying out the glyphs.
TTextBox TextBox(const TTextProperties &text);
// The same box on the text's own axes, in drawing units: U along its baseline and V across it,
// from the point it hangs on (the insertion point of a left text on the baseline, the alignment
// point of every other but aligned and fit, which turn the text onto their own line). Code that
// keeps many boxes along one direction measures them so, without turning their corners.
TInkBox TextBoxOnBaseline(const TTextProperties &text);

// The characters of a text once its control codes are read, each with whether it is underlined.
// Malformed UTF-8 gives U+FFFD.
template <typename Visit> void ForEachCharacter(std::string_view text, Visit &&visit);

// The character a "%%" code letter stands for (0 for a toggle or an unknown code).
char32_t SpecialCharacter(char code);

template <typename Visit> void ForEachCharacter(std::string_view text, Visit &&visit) {
    bool underline = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == '%' && pos + 2 < text.size() && text[pos + 1] == '%') {
            const char code = text[pos + 2];
            pos += 3;
            if (code == 'u' || code == 'U')
                underline = !underline;
            else if (const char32_t c = SpecialCharacter(code))
                visit(c, underline);
            continue;
        }
        visit(base::DecodeUtf8(text, pos), underline);
    }
}

} // namespace drawing
