#include "TextMetrics.h"

#include "HersheySimplex.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace drawing {

namespace {

constexpr double FontUnitsPerHeight = 21;
constexpr double BaselineY = 9; // in the glyph data, y growing downwards
constexpr double IsoWidth = 0.75;

// The box of no size at `p`.
TInkBox PointBox(TPlanePoint p) {
    return {.Left = p.X, .Bottom = p.Y, .Right = p.X, .Top = p.Y};
}

// Glyph data index of a character, or -1 where the font table lacks it.
int GlyphIndex(char32_t code) {
    if (code >= 0x20 && code <= 0x7E)
        return static_cast<int>(code - 0x20);
    if (code == 0xB0)
        return 95;
    return -1;
}

int Unit(char c) {
    return static_cast<int>(static_cast<unsigned char>(c)) - 'R';
}

class TFontTable {
public:
    explicit TFontTable(double widthScale) {
        // Points first, spans after: the vectors must not move once glyphs refer to them.
        std::array<std::pair<std::size_t, std::size_t>, HersheySimplexGlyphs.size()> pointRange{};
        std::array<std::pair<std::size_t, std::size_t>, HersheySimplexGlyphs.size()> strokeRange{};
        for (std::size_t i = 0; i < HersheySimplexGlyphs.size(); ++i) {
            const std::string_view data = HersheySimplexGlyphs[i];
            const double left = Unit(data[0]);
            const double right = Unit(data[1]);
            TGlyph &glyph = FGlyphs[i];
            glyph.Advance = (right - left) / FontUnitsPerHeight * widthScale;
            pointRange[i].first = FPoints.size();
            strokeRange[i].first = FEnds.size();
            for (std::size_t k = 2; k + 1 < data.size(); k += 2) {
                if (data[k] == ' ' && data[k + 1] == 'R') {
                    EndStroke(pointRange[i].first, strokeRange[i].first);
                    continue;
                }
                const TPlanePoint p{(Unit(data[k]) - left) / FontUnitsPerHeight * widthScale,
                                    (BaselineY - Unit(data[k + 1])) / FontUnitsPerHeight};
                AddToInk(glyph, p);
                FPoints.push_back(p);
            }
            EndStroke(pointRange[i].first, strokeRange[i].first);
            pointRange[i].second = FPoints.size();
            strokeRange[i].second = FEnds.size();
        }
        for (std::size_t i = 0; i < HersheySimplexGlyphs.size(); ++i) {
            FGlyphs[i].Points = std::span<const TPlanePoint>(FPoints).subspan(
                pointRange[i].first, pointRange[i].second - pointRange[i].first);
            FGlyphs[i].StrokeEnds = std::span<const std::uint16_t>(FEnds).subspan(
                strokeRange[i].first, strokeRange[i].second - strokeRange[i].first);
        }
        // A character the table lacks takes the box of a digit: a capital's height, as wide as
        // the widest digits, with their side bearings.
        FDefault.Advance = 20 / FontUnitsPerHeight * widthScale;
        FDefault.Ink = {.Left = 3 / FontUnitsPerHeight * widthScale,
                        .Bottom = 0,
                        .Right = 17 / FontUnitsPerHeight * widthScale,
                        .Top = 1};
        FDefault.HasInk = true;
    }

    const TGlyph &Of(char32_t code) const {
        const int index = GlyphIndex(code);
        return index < 0 ? FDefault : FGlyphs[static_cast<std::size_t>(index)];
    }

private:
    std::array<TGlyph, HersheySimplexGlyphs.size()> FGlyphs{};
    TGlyph FDefault;
    std::vector<TPlanePoint> FPoints;
    std::vector<std::uint16_t> FEnds; // relative to the glyph's first point

    static void AddToInk(TGlyph &glyph, TPlanePoint p) {
        const TInkBox dot = PointBox(p);
        glyph.Ink = glyph.HasInk ? Union(glyph.Ink, dot) : dot;
        glyph.HasInk = true;
    }

    // Ends the stroke drawn since the last one ended, if it has points.
    void EndStroke(std::size_t glyphFirstPoint, std::size_t glyphFirstEnd) {
        const auto end = static_cast<std::uint16_t>(FPoints.size() - glyphFirstPoint);
        const std::uint16_t previous = FEnds.size() > glyphFirstEnd ? FEnds.back() : 0;
        if (end > previous)
            FEnds.push_back(end);
    }
};

// Clamped into the finite doubles: a text can be far larger than any drawing, and nothing
// computed from it may overflow.
double Finite(double value) {
    constexpr double Max = std::numeric_limits<double>::max();
    if (std::isnan(value))
        return 0;
    return std::clamp(value, -Max, Max);
}

struct TInkMeasure {
    TInkBox Ink;
    bool HasInk = false;
    double Pen = 0;

    void Add(const TInkBox &box) {
        if (!HasInk) {
            Ink = box;
            HasInk = true;
            return;
        }
        Ink = Union(Ink, box);
    }
};

// An underline under a run of underlined characters: under their ink, or under their advances
// where they leave none (spaces).
struct TUnderlineRun {
    bool Open = false;
    double PenFrom = 0;
    double InkFrom = 0;
    double InkTo = 0;
    bool HasInk = false;
};

// The upright ink box of a text; the glyphs with ink and the underlines go to `glyphs` and
// `underlines` where they are given.
TInkBox Measure(std::string_view text, TTextFont font, std::vector<TPlacedGlyph> *glyphs,
                std::vector<TTextLine> *underlines) {
    TInkMeasure measure;
    TUnderlineRun run;
    const auto closeRun = [&] {
        if (!run.Open)
            return;
        run.Open = false;
        const TTextLine line = run.HasInk ? TTextLine{run.InkFrom, run.InkTo, UnderlineV}
                                          : TTextLine{run.PenFrom, measure.Pen, UnderlineV};
        if (line.To <= line.From)
            return;
        measure.Add({.Left = line.From, .Bottom = UnderlineV, .Right = line.To, .Top = UnderlineV});
        if (underlines)
            underlines->push_back(line);
    };
    ForEachCharacter(text, [&](char32_t code, bool underline) {
        const TGlyph &glyph = Glyph(font, code);
        if (!underline)
            closeRun();
        else if (!run.Open)
            run = {true, measure.Pen, 0, 0, false};
        if (glyph.HasInk) {
            const TInkBox box{.Left = measure.Pen + glyph.Ink.Left,
                              .Bottom = glyph.Ink.Bottom,
                              .Right = measure.Pen + glyph.Ink.Right,
                              .Top = glyph.Ink.Top};
            measure.Add(box);
            if (run.Open) {
                run.InkFrom = run.HasInk ? run.InkFrom : box.Left;
                run.InkTo = box.Right;
                run.HasInk = true;
            }
            if (glyphs)
                glyphs->push_back({code, measure.Pen, &glyph});
        }
        measure.Pen += glyph.Advance;
    });
    closeRun();
    if (!measure.HasInk)
        return {.Left = 0, .Bottom = 0, .Right = measure.Pen, .Top = 0};
    return measure.Ink;
}

double Distance(TPlanePoint a, TPlanePoint b) {
    return std::hypot(b.X - a.X, b.Y - a.Y);
}

// The placement of a text whose upright ink box is `ink`, and the point of its frame that lies
// on the point it hangs on.
struct TAnchored {
    TTextPlacement Placement;
    TPlanePoint Anchor; // (U, V)
    TPlanePoint At;     // drawing units
};

// The texts of a drawing share a few angles, one after another: measuring all of them for the
// extents of a save spends most of its time on the same sines and tangents unless the last ones
// are kept (as TurnOf keeps the cosine and sine).
double LeanOf(double oblique) {
    thread_local double last = 0;
    thread_local double lean = 0;
    if (oblique != last) {
        lean = Finite(std::tan(oblique));
        last = oblique;
    }
    return lean;
}

TAnchored Anchor(const TTextProperties &text, const TInkBox &ink) {
    using enum THorizontalAlignment;
    TAnchored a;
    TTextPlacement &p = a.Placement;
    p.Height = text.Height;
    p.Rotation = text.Rotation;
    p.Lean = LeanOf(text.ObliqueAngle);
    const THorizontalAlignment horizontal = text.HorizontalAlignment;
    a.At = LeftBaseline(horizontal, text.VerticalAlignment) ? text.Insertion : text.Alignment;

    double u = 0;
    double v = 0;
    switch (horizontal) {
    case Center:
        u = (ink.Left + ink.Right) / 2;
        break;
    case Right:
        u = ink.Right;
        break;
    case Middle:
        u = (ink.Left + ink.Right) / 2;
        v = (ink.Bottom + ink.Top) / 2;
        break;
    case Aligned:
    case Fit: {
        a.At = text.Insertion;
        const double length = Distance(text.Insertion, text.Alignment);
        const double inkLength = ink.Width() * text.Height;
        if (std::isfinite(length) && length > 0 && inkLength > 0) {
            p.Rotation = std::atan2(text.Alignment.Y - text.Insertion.Y,
                                    text.Alignment.X - text.Insertion.X);
            const double factor = Finite(length / inkLength);
            if (horizontal == Aligned)
                p.Height = Finite(text.Height * factor);
            else
                p.WidthFactor = factor;
        }
        u = ink.Left;
        break;
    }
    default:
        break;
    }
    if (TakesVerticalAlignment(horizontal)) {
        static constexpr double ByVertical[] = {0.0, DescenderV, 0.5, 1.0};
        const int vertical = Code(text.VerticalAlignment);
        v = vertical >= 0 && vertical <= 3 ? ByVertical[vertical] : 0.0;
    }
    a.Anchor = {u, v};
    const TTurn turn = TurnOf(p.Rotation);
    p.Cos = turn.Cos;
    p.Sin = turn.Sin;
    // With the origin still at (0, 0), the anchor's offset from it.
    const TPlanePoint offset = p.At(u, v);
    p.Origin = {Finite(a.At.X - offset.X), Finite(a.At.Y - offset.Y)};
    return a;
}

// A point of the frame in drawing units along the text's baseline and across it, from the point
// the text hangs on; clamped, so that a text of an overflowing size stays finite.
TPlanePoint OnBaseline(const TAnchored &a, double u, double v) {
    const TTextPlacement &p = a.Placement;
    const double x = p.Height * (p.WidthFactor * (u - a.Anchor.X) + p.Lean * (v - a.Anchor.Y));
    const double y = p.Height * (v - a.Anchor.Y);
    if (std::isfinite(x) && std::isfinite(y))
        return {x, y};
    // Every step clamped: no infinity, and so no infinity less infinity either.
    return {Finite(p.Height * Finite(p.WidthFactor * (u - a.Anchor.X) + p.Lean * (v - a.Anchor.Y))),
            Finite(y)};
}

// A point of the frame, from the anchor rather than the origin, so that a text of an
// overflowing size still gives finite corners near its point.
TPlanePoint FromAnchor(const TAnchored &a, TPlanePoint onBaseline) {
    const TTextPlacement &p = a.Placement;
    const auto [x, y] = onBaseline;
    const TPlanePoint point{a.At.X + (p.Cos * x - p.Sin * y), a.At.Y + (p.Sin * x + p.Cos * y)};
    if (std::isfinite(point.X) && std::isfinite(point.Y))
        return point;
    // Every step clamped: no infinity, and so no infinity less infinity either.
    return {Finite(a.At.X + Finite(p.Cos * x - p.Sin * y)),
            Finite(a.At.Y + Finite(p.Sin * x + p.Cos * y))};
}

// The box's corners on the text's baseline (as OnBaseline has them): lower left, lower right,
// upper right, upper left.
std::array<TPlanePoint, 4> CornersOnBaseline(const TAnchored &a, const TInkBox &ink) {
    // The leaning box's extent along the baseline, as U at V = 0 (the lean moves a point at
    // height V by Lean * V).
    const TTextPlacement &p = a.Placement;
    const double w = p.WidthFactor > 0 ? p.WidthFactor : 1;
    const double leanLow = std::min(p.Lean * ink.Bottom, p.Lean * ink.Top) / w;
    const double leanHigh = std::max(p.Lean * ink.Bottom, p.Lean * ink.Top) / w;
    const double left = ink.Left + leanLow;
    const double right = ink.Right + leanHigh;
    // Corners as frame points at V = 0 shifted up without lean: undo the lean of V.
    const auto corner = [&](double u, double v) { return OnBaseline(a, u - p.Lean * v / w, v); };
    return {corner(left, ink.Bottom), corner(right, ink.Bottom), corner(right, ink.Top),
            corner(left, ink.Top)};
}

TTextBox BoxOf(const TAnchored &a, const TInkBox &ink) {
    TTextBox box;
    const std::array<TPlanePoint, 4> corners = CornersOnBaseline(a, ink);
    for (std::size_t k = 0; k < corners.size(); ++k)
        box.Corners[k] = FromAnchor(a, corners[k]);
    return box;
}

} // namespace

TInkBox Union(const TInkBox &a, const TInkBox &b) {
    return {.Left = std::min(a.Left, b.Left),
            .Bottom = std::min(a.Bottom, b.Bottom),
            .Right = std::max(a.Right, b.Right),
            .Top = std::max(a.Top, b.Top)};
}

TTurn TurnOf(double rotation) {
    thread_local double last = 0;
    thread_local TTurn turn;
    if (rotation != last) {
        turn = {std::cos(rotation), std::sin(rotation)};
        last = rotation;
    }
    return turn;
}

TTextFont TextFontOf(std::string_view fontFile) {
    // The name after the folder, in one pass from the end: a run asks at every label.
    const auto slash = std::find_if(fontFile.rbegin(), fontFile.rend(),
                                    [](char c) { return c == '/' || c == '\\'; });
    fontFile = {slash.base(), fontFile.end()};
    const auto upper = [](char c) {
        return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    };
    if (fontFile.size() >= 3 && upper(fontFile[0]) == 'I' && upper(fontFile[1]) == 'S' &&
        upper(fontFile[2]) == 'O')
        return TTextFont::Isoct;
    return TTextFont::Romans;
}

const TGlyph &Glyph(TTextFont font, char32_t code) {
    static const TFontTable tables[] = {TFontTable(1), TFontTable(IsoWidth)};
    return tables[font == TTextFont::Isoct ? 1 : 0].Of(code);
}

TPlanePoint TTextPlacement::At(double u, double v) const {
    const double x = Height * (WidthFactor * u + Lean * v);
    const double y = Height * v;
    return {Origin.X + Cos * x - Sin * y, Origin.Y + Sin * x + Cos * y};
}

char32_t SpecialCharacter(char code) {
    switch (std::tolower(static_cast<unsigned char>(code))) {
    case 'd':
        return 0xB0;
    case 'p':
        return 0xB1;
    case 'c':
        return 0x2300;
    case '%':
        return '%';
    default:
        return 0;
    }
}

TTextLayout LayoutText(const TTextProperties &text) {
    TTextLayout layout;
    layout.Ink = Measure(text.Text, text.Font, &layout.Glyphs, &layout.Underlines);
    const TAnchored anchored = Anchor(text, layout.Ink);
    layout.Placement = anchored.Placement;
    layout.Box = BoxOf(anchored, layout.Ink);
    return layout;
}

TTextBox TextBox(const TTextProperties &text) {
    const TInkBox ink = Measure(text.Text, text.Font, nullptr, nullptr);
    return BoxOf(Anchor(text, ink), ink);
}

TInkBox TextBoxOnBaseline(const TTextProperties &text) {
    const TInkBox ink = Measure(text.Text, text.Font, nullptr, nullptr);
    const TAnchored anchored = Anchor(text, ink);
    const std::array<TPlanePoint, 4> corners = CornersOnBaseline(anchored, ink);
    TInkBox box = PointBox(corners[0]);
    for (const TPlanePoint &c : corners)
        box = Union(box, PointBox(c));
    return box;
}

} // namespace drawing
