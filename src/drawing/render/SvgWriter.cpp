#include "SvgWriter.h"

#include "PictureFrame.h"
#include "PictureText.h"
#include "base/NumberText.h"
#include "base/OutputFile.h"
#include "base/Utf8.h"

#include <charconv>
#include <cmath>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

namespace drawing {

namespace {

constexpr double PointRadius = 1.5; // pixels
// Texts smaller than this (a capital's height, pixels) are left out: they would not show even
// zoomed in a thousand times, and their strokes' width would not be a sensible number.
constexpr double SmallestTextPixels = 1e-3;

// A finite number as the shortest text that reads back as it, through to_chars so that no
// locale can put a comma in it; anything else as 0, so no document ever holds "inf" or "nan".
std::string Shortest(double value) {
    if (!std::isfinite(value) || value == 0)
        return "0";
    return base::ShortestText(value);
}

// Picture coordinates: a thousandth of a pixel is enough.
std::string Number(double value) {
    if (std::isfinite(value) && std::fabs(value) < 1e12)
        value = std::round(value * 1000) / 1000;
    return Shortest(value);
}

// A number's text, kept on the stack: a picture writes millions of them.
struct TNumberText {
    char Text[32];
    std::size_t Length = 0;
};

std::ostream &operator<<(std::ostream &out, const TNumberText &number) {
    return out.write(number.Text, static_cast<std::streamsize>(number.Length));
}

// Coordinates on a text's frame and the coefficients of its map: seven digits.
TNumberText Precise(double value) {
    TNumberText number;
    if (!std::isfinite(value) || value == 0) {
        number.Text[0] = '0';
        number.Length = 1;
        return number;
    }
    const auto end = std::to_chars(number.Text, number.Text + sizeof number.Text, value,
                                   std::chars_format::general, 7)
                         .ptr;
    number.Length = static_cast<std::size_t>(end - number.Text);
    return number;
}

std::string Colour(TRgb c) {
    static const char digits[] = "0123456789abcdef";
    std::string text = "#";
    for (std::uint8_t part : {c.R, c.G, c.B}) {
        text += digits[part >> 4];
        text += digits[part & 15];
    }
    return text;
}

// Text as XML character data or attribute value: markup characters escaped, control characters
// but the tab left out (XML allows none of them but DEL, which shows as nothing), malformed UTF-8
// replaced, so nothing in a user's text can change the document's structure.
std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t code = 0;
        const std::size_t length = base::Utf8SequenceAt(text, i, code);
        if (length == 0) {
            out += "\uFFFD";
            ++i;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            if ((c >= 0x20 && c != 0x7F) || c == '\t')
                out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}

std::string FontFamily(const TDrawing &drawing, const TEntity &text) {
    std::string font = text.Style < drawing.Styles().size() ? drawing.Styles()[text.Style].FontFile
                                                            : std::string();
    if (const auto dot = font.rfind('.'); dot != std::string::npos)
        font.erase(dot);
    return font.empty() ? "sans-serif" : Escaped(font) + ", sans-serif";
}

// The id of a glyph's path among the picture's definitions.
std::string GlyphId(TTextFont font, char32_t code) {
    char buffer[16];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint32_t>(code), 16).ptr;
    return (font == TTextFont::Isoct ? "i" : "r") + std::string(buffer, end);
}

std::string Utf8Of(char32_t code) {
    std::string out;
    base::AppendUtf8(out, code);
    return out;
}

// The glyphs the texts use, written once as paths on a text's frame (in heights, y up).
using TUsedGlyphs = std::set<std::pair<TTextFont, char32_t>>;

void WriteGlyphDefinitions(std::ostream &out, const TUsedGlyphs &used) {
    if (used.empty())
        return;
    out << "<defs>\n";
    for (const auto &[font, code] : used) {
        const TGlyph &glyph = Glyph(font, code);
        out << "<path id=\"" << GlyphId(font, code) << "\" d=\"";
        std::size_t first = 0;
        for (const std::uint16_t end : glyph.StrokeEnds) {
            for (std::size_t i = first; i < end; ++i)
                out << (i == first ? 'M' : 'L') << Precise(glyph.Points[i].X) << ' '
                    << Precise(glyph.Points[i].Y);
            first = end;
        }
        out << "\"/>\n";
    }
    out << "</defs>\n";
}

// A character the font table lacks, in a system font with its capitals a height high, squeezed
// to the width of its box.
void WriteFallbackGlyph(std::ostream &out, const TDrawing &drawing, const TEntity &entity,
                        const TPlacedGlyph &placed, const std::string &colour) {
    const TInkBox &ink = placed.Glyph->Ink;
    out << "<text transform=\"translate(" << Precise(placed.U + ink.Left)
        << " 0) scale(0.01 -0.01)\""
        << " font-size=\"" << Precise(EmPerCapHeight * 100) << "\" font-family=\""
        << FontFamily(drawing, entity) << "\" textLength=\"" << Precise(ink.Width() * 100)
        << "\" lengthAdjust=\"spacingAndGlyphs\" stroke=\"none\" fill=\"" << colour << "\">"
        << Escaped(Utf8Of(placed.Code)) << "</text>";
}

// A text as its glyphs' strokes on its own frame, mapped to the picture by one matrix.
void WriteText(std::ostream &out, const TDrawing &drawing, const TEntity &entity,
               const TPictureFrame &frame, TBackground background, TUsedGlyphs &used) {
    const TPictureText text = PlaceText(drawing, entity, frame);
    const TTextLayout &layout = text.Layout;
    if ((layout.Glyphs.empty() && layout.Underlines.empty()) ||
        !(text.PixelHeight >= SmallestTextPixels))
        return;
    const TAffine &m = text.ToPixels;
    const std::string colour = Colour(EntityColor(drawing, entity, background));
    // One pixel wide, whatever the map's scale.
    out << "<g transform=\"matrix(" << Precise(m.A) << ' ' << Precise(m.B) << ' ' << Precise(m.C)
        << ' ' << Precise(m.D) << ' ' << Precise(m.E) << ' ' << Precise(m.F)
        << ")\" fill=\"none\" stroke=\"" << colour << "\" stroke-width=\""
        << Precise(1 / text.PixelHeight) << "\">";
    const TTextFont font = text.Font;
    for (const TPlacedGlyph &glyph : layout.Glyphs) {
        if (glyph.Glyph->Fallback()) {
            WriteFallbackGlyph(out, drawing, entity, glyph, colour);
            continue;
        }
        used.emplace(font, glyph.Code);
        out << "<use xlink:href=\"#" << GlyphId(font, glyph.Code) << '"';
        if (glyph.U != 0)
            out << " x=\"" << Precise(glyph.U) << '"';
        out << "/>";
    }
    for (const TTextLine &line : layout.Underlines)
        out << "<path d=\"M" << Precise(line.From) << ' ' << Precise(line.V) << 'H'
            << Precise(line.To) << "\"/>";
    out << "</g>\n";
}

void WriteEntity(std::ostream &out, const TDrawing &drawing, const TEntity &entity,
                 const TPictureFrame &frame, TBackground background, TUsedGlyphs &used) {
    switch (entity.Kind) {
    case TEntityKind::Text:
        WriteText(out, drawing, entity, frame, background, used);
        break;
    case TEntityKind::Point:
        out << "<circle cx=\"" << Number(frame.PixelX(entity.First.X)) << "\" cy=\""
            << Number(frame.PixelY(entity.First.Y)) << "\" r=\"" << Number(PointRadius)
            << "\" fill=\"" << Colour(EntityColor(drawing, entity, background)) << "\"/>\n";
        break;
    case TEntityKind::Line:
        out << "<line x1=\"" << Number(frame.PixelX(entity.First.X)) << "\" y1=\""
            << Number(frame.PixelY(entity.First.Y)) << "\" x2=\""
            << Number(frame.PixelX(entity.Second.X)) << "\" y2=\""
            << Number(frame.PixelY(entity.Second.Y)) << "\" stroke=\""
            << Colour(EntityColor(drawing, entity, background)) << "\"/>\n";
        break;
    }
}

} // namespace

void WriteSvg(const TDrawing &drawing, std::ostream &out, const TSvgOptions &options) {
    const TPictureFrame frame =
        TPictureFrame::Fit(DrawingExtents(drawing), options.Width, options.Height);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\""
        << options.Width << "\" height=\"" << options.Height << "\" viewBox=\"0 0 " << options.Width
        << ' ' << options.Height << "\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\""
        << Colour(BackgroundColor(options.Background)) << "\"/>\n";
    TUsedGlyphs used;
    for (const TEntity &entity : drawing.Entities())
        WriteEntity(out, drawing, entity, frame, options.Background, used);
    // After the texts, which name them: only the glyphs they use.
    WriteGlyphDefinitions(out, used);
    out << "</svg>\n";
}

void SaveSvgFile(const TDrawing &drawing, const std::filesystem::path &path,
                 const TSvgOptions &options) {
    base::TOutputFile file(path);
    WriteSvg(drawing, file.Stream(), options);
    file.Commit();
}

} // namespace drawing
