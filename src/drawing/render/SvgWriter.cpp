#include "SvgWriter.h"

#include "PictureFrame.h"
#include "PictureText.h"
#include "base/OutputFile.h"

#include <charconv>
#include <cmath>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace drawing {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double PointRadius = 1.5; // pixels

// Numbers through to_chars, so that no locale can put a comma in them.
std::string Number(double value) {
    char buffer[32];
    const double rounded = std::round(value * 1000) / 1000;
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded == 0 ? 0 : rounded);
    return std::string(buffer, result.ptr);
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

// The length of the UTF-8 sequence starting at `text[i]`, or 0 when it is not a well-formed one.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    const std::size_t length = lead < 0x80         ? 1
                               : (lead >> 5) == 6  ? 2
                               : (lead >> 4) == 14 ? 3
                               : (lead >> 3) == 30 ? 4
                                                   : 0;
    if (length == 0 || i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
    return length;
}

// Text as XML character data or attribute value: markup characters escaped, characters XML does
// not allow left out, malformed UTF-8 replaced, so nothing in a user's text can change the
// document's structure.
std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = SequenceLength(text, i);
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
            if (c >= 0x20 || c == '\t')
                out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}

std::string_view AnchorName(TTextAnchor anchor) {
    switch (anchor) {
    case TTextAnchor::Middle:
        return "middle";
    case TTextAnchor::End:
        return "end";
    default:
        return "start";
    }
}

std::string FontFamily(const TDrawing &drawing, const TEntity &text) {
    std::string font = text.Style < drawing.Styles().size() ? drawing.Styles()[text.Style].FontFile
                                                            : std::string();
    if (const auto dot = font.rfind('.'); dot != std::string::npos)
        font.erase(dot);
    return font.empty() ? "sans-serif" : Escaped(font) + ", sans-serif";
}

void WriteText(std::ostream &out, const TDrawing &drawing, const TEntity &entity,
               const TPictureFrame &frame) {
    const TPictureText text = PlaceText(entity);
    if (text.Runs.empty())
        return;
    const double scale = frame.Scale;
    out << "<text transform=\"translate(" << Number(frame.PixelX(text.X)) << ' '
        << Number(frame.PixelY(text.Y)) << ") rotate(" << Number(-text.Rotation * 180 / Pi)
        << ") translate(0 " << Number(-text.BaselineOffset * scale) << ") skewX("
        << Number(-text.Oblique * 180 / Pi) << ")\" font-size=\""
        << Number(text.Height * EmPerCapHeight * scale) << "\" font-family=\""
        << FontFamily(drawing, entity) << "\" text-anchor=\"" << AnchorName(text.Anchor)
        << "\" fill=\"" << Colour(EntityColor(drawing, entity)) << '"';
    if (text.FitLength > 0)
        out << " textLength=\"" << Number(text.FitLength * scale)
            << "\" lengthAdjust=\"spacingAndGlyphs\"";
    out << '>';
    for (const TTextRun &run : text.Runs) {
        if (run.Underline)
            out << "<tspan text-decoration=\"underline\">" << Escaped(run.Text) << "</tspan>";
        else
            out << Escaped(run.Text);
    }
    out << "</text>\n";
}

void WriteEntity(std::ostream &out, const TDrawing &drawing, const TEntity &entity,
                 const TPictureFrame &frame) {
    switch (entity.Kind) {
    case TEntityKind::Text:
        WriteText(out, drawing, entity, frame);
        break;
    case TEntityKind::Point:
        out << "<circle cx=\"" << Number(frame.PixelX(entity.First.X)) << "\" cy=\""
            << Number(frame.PixelY(entity.First.Y)) << "\" r=\"" << Number(PointRadius)
            << "\" fill=\"" << Colour(EntityColor(drawing, entity)) << "\"/>\n";
        break;
    case TEntityKind::Line:
        out << "<line x1=\"" << Number(frame.PixelX(entity.First.X)) << "\" y1=\""
            << Number(frame.PixelY(entity.First.Y)) << "\" x2=\""
            << Number(frame.PixelX(entity.Second.X)) << "\" y2=\""
            << Number(frame.PixelY(entity.Second.Y)) << "\" stroke=\""
            << Colour(EntityColor(drawing, entity)) << "\"/>\n";
        break;
    }
}

} // namespace

void WriteSvg(const TDrawing &drawing, std::ostream &out, const TSvgOptions &options) {
    const TPictureFrame frame =
        TPictureFrame::Fit(DrawingExtents(drawing), options.Width, options.Height);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << options.Width << "\" height=\""
        << options.Height << "\" viewBox=\"0 0 " << options.Width << ' ' << options.Height
        << "\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"" << Colour(ModelSpaceBackground)
        << "\"/>\n";
    for (const TEntity &entity : drawing.Entities())
        WriteEntity(out, drawing, entity, frame);
    out << "</svg>\n";
}

void SaveSvgFile(const TDrawing &drawing, const std::filesystem::path &path,
                 const TSvgOptions &options) {
    base::TOutputFile file(path);
    WriteSvg(drawing, file.Stream(), options);
    file.Commit();
}

} // namespace drawing
