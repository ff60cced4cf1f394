/*
 * Builds a drawing by replaying the fuzzer's bytes as automation calls against the built-in
 * drawing server, then checks the DXF and SVG written from that drawing. BuildDrawing reads the
 * bytes through TBytes, and each OneCall takes an opcode and its arguments from them; a refusal
 * ends only that call, and at most 64 calls are made. CheckDxfOf and CheckSvgOf write the drawing
 * into memory and hand the text to CheckDxf and CheckSvg. Those return an empty string when the
 * output holds, else a message naming the first broken rule, and each compares the entities it
 * counts with the drawing's own.
 */
#include "DrawingRoundTrip.h"

#include "automation/Dispatch.h"
#include "automation/OleAuto.h"
#include "automation/OleError.h"
#include "base/Utf16.h"
#include "drawing/DrawingDxf.h"
#include "drawing/DrawingServer.h"
#include "drawing/render/SvgWriter.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <vector>

namespace fuzzing {

namespace {

using automation::DispatchPtr;
using automation::Variant;

// Reads the fuzzer's bytes as the values of calls; past the end every read gives zero.
class TBytes {
public:
    // Holds only a view of the bytes, so the caller's buffer must outlive the reader.
    explicit TBytes(std::span<const std::uint8_t> bytes) : FBytes(bytes) {}
    bool Empty() const { return FPos >= FBytes.size(); }
    // Past the end the position stops moving and zero comes back, so a short input still completes
    // every call it starts.
    std::uint8_t Byte() { return Empty() ? 0 : FBytes[FPos++]; }

    // Ordinary coordinates mostly, and now and then the doubles' edges, raw bits included
    // (infinities and NaN, which the server must refuse).
    double Number() {
        // Cases 0 to 3 each take one selector value of eight; the default takes the other four, so
        // about half the numbers are small fixed-point values.
        switch (Byte() % 8) {
        case 0: {
            // The eight bytes are copied bit for bit, so any pattern comes through, infinities and
            // NaN included.
            std::array<std::uint8_t, 8> raw{};
            for (auto &b : raw)
                b = Byte();
            double value;
            std::memcpy(&value, raw.data(), sizeof value);
            return value;
        }
        case 1:
            // The divisor runs from 1 to 256, so the magnitude lies between max/256 and max
            // itself.
            return (Byte() & 1 ? -1 : 1) * std::numeric_limits<double>::max() / (1 + Byte());
        case 2:
            // Close enough to the largest double that sums or scaling inside the server can
            // overflow to infinity.
            return (Byte() & 1 ? -1 : 1) * 1.7e308;
        case 3:
            // A signed byte times 1e-300 gives values from -1.28e-298 to 1.27e-298, zero included.
            return static_cast<std::int8_t>(Byte()) * 1e-300;
        default:
            // Two bytes as a signed 16-bit value over 16: from -2048 up to just under 2048, in
            // steps of 1/16.
            return static_cast<std::int16_t>(Byte() << 8 | Byte()) / 16.0;
        }
    }

    // A short text of any bytes, with the CAD program's control codes now and then.
    std::string Text() {
        // Pieces are picked by byte value, never by position, so the same code can appear several
        // times in one text.
        static constexpr std::string_view Pieces[] = {"%%u", "%%d",  "%%p", "%%c",         "%%%",
                                                      "%%",  "\\U+", "^",   "\xe0\xb8\x84"};
        std::string text;
        // Up to 23 pieces; the loop stops early when the bytes run out, so the text can be
        // shorter.
        const std::size_t length = Byte() % 24;
        for (std::size_t i = 0; i < length && !Empty(); ++i) {
            const std::uint8_t b = Byte();
            // Bytes 0xF0 to 0xFF pick a piece by b % 9; every other byte goes in raw, NUL and
            // stray UTF-8 bytes included.
            if (b >= 0xF0)
                text += Pieces[b % std::size(Pieces)];
            else
                text += static_cast<char>(b);
        }
        return text;
    }

private:
    std::span<const std::uint8_t> FBytes;
    std::size_t FPos = 0;
};

// A point is a three-element array of doubles.
Variant PointArg(TBytes &in) {
    return Variant::ArrayR8({in.Number(), in.Number(), in.Number()});
}

Variant TextArg(TBytes &in) {
    // The text reaches the server as a UTF-16 string made from the possibly malformed bytes.
    return Variant::BStr(base::Utf8ToUtf16(in.Text()));
}

// One call made of the next bytes. The server refuses bad values as a CAD program does; those
// refusals are the expected answers and end only the call.
void OneCall(TBytes &in, const DispatchPtr &document, const DispatchPtr &modelSpace,
             DispatchPtr &last) {
    // op % 7 picks one of seven calls; the default case is the remainder 6, and it reuses op's two
    // high bits.
    const std::uint8_t op = in.Byte();
    switch (op % 7) {
    case 0: {
        std::vector<Variant> args{TextArg(in)};
        automation::Call(automation::Get(document, "Layers").AsObject(), "Add", args);
        break;
    }
    case 1: {
        std::vector<Variant> args{TextArg(in)};
        // Added as a property get, so the new style comes back as an object and its font file can
        // be set.
        const DispatchPtr style =
            automation::Call(automation::Get(document, "TextStyles").AsObject(), "Add", args,
                             automation::CallKind::Get)
                .AsObject();
        automation::Put(style, "FontFile", TextArg(in));
        break;
    }
    case 2: {
        std::vector<Variant> args{TextArg(in), PointArg(in), Variant::R8(in.Number())};
        // Each added entity becomes the one that cases 5 and 6 edit; when the call throws, the
        // earlier entity stays in place.
        last = automation::Call(modelSpace, "AddText", args, automation::CallKind::Get).AsObject();
        break;
    }
    case 3: {
        std::vector<Variant> args{PointArg(in)};
        last = automation::Call(modelSpace, "AddPoint", args, automation::CallKind::Get).AsObject();
        break;
    }
    case 4: {
        std::vector<Variant> args{PointArg(in), PointArg(in)};
        last = automation::Call(modelSpace, "AddLine", args, automation::CallKind::Get).AsObject();
        break;
    }
    case 5: {
        // Without an entity, the case takes no further bytes.
        if (!last)
            break;
        static constexpr const char *Members[] = {
            "HorizontalAlignment", "VerticalAlignment", "Rotation", "ObliqueAngle",
            "TextAlignmentPoint",  "InsertionPoint",    "Height",   "TextString"};
        const char *member = Members[in.Byte() % std::size(Members)];
        const std::string_view name = member;
        // Alignments get 0 to 6, points a point, TextString a text, and the rest a number; points
        // and lines get these text members too, and the server answers with its refusals.
        Variant value = name.ends_with("Alignment") ? Variant::I4(in.Byte() % 7)
                        : name.ends_with("Point")   ? PointArg(in)
                        : name == "TextString"      ? TextArg(in)
                                                    : Variant::R8(in.Number());
        automation::Put(last, member, std::move(value));
        break;
    }
    default: {
        if (!last)
            break;
        // Bit 7 chooses Color, and bit 6 adds 1, so 0xCA (202 % 7 == 6) with a next byte of 255
        // sets colour 256; without bit 7, bit 6 chooses Layer over StyleName.
        if (op & 0x80)
            automation::Put(last, "Color", Variant::I4(in.Byte() + (op & 0x40 ? 1 : 0)));
        else
            automation::Put(last, op & 0x40 ? "Layer" : "StyleName", TextArg(in));
        break;
    }
    }
}

// The group code ranges whose value this check requires to be a finite real.
bool IsRealCode(int code) {
    return (code >= 10 && code < 60) || (code >= 110 && code < 150) ||
           (code >= 210 && code < 240) || (code >= 460 && code < 470) ||
           (code >= 1010 && code < 1060);
}

bool IsIntegerCode(int code) {
    return (code >= 60 && code < 100) || (code >= 160 && code < 180) ||
           (code >= 270 && code < 290) || (code >= 370 && code < 390) ||
           (code >= 400 && code < 410) || (code >= 420 && code < 460) ||
           (code >= 1060 && code < 1072);
}

// Handle codes, whose values must parse as hexadecimal.
bool IsHandleCode(int code) {
    return code == 5 || code == 105 || (code >= 320 && code < 370) || (code >= 390 && code < 400) ||
           code == 480 || code == 481;
}

bool ValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The length comes from the lead byte: 0xC3 >> 5 is 6, giving 2 bytes, while a lead of
        // 0xF8 gives 0 and fails.
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        // A sequence cut short by the end of the text fails as well.
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// The whole text must be consumed: from_chars takes no leading blanks or '+', and anything left
// after the number fails the parse.
template <typename T> bool Parses(std::string_view text, T &value, int base = 10) {
    const char *end = text.data() + text.size();
    std::from_chars_result result;
    if constexpr (std::is_floating_point_v<T>)
        result = std::from_chars(text.data(), end, value);
    else
        result = std::from_chars(text.data(), end, value, base);
    return result.ec == std::errc() && result.ptr == end;
}

// Line numbers are 1-based; callers pass i + 1 for a code line and i + 2 for its value.
std::string At(std::size_t line, const std::string &what) {
    return "DXF line " + std::to_string(line) + ": " + what;
}

// Names of the attributes that hold numbers, and may hold nothing else.
bool IsNumericAttribute(std::string_view name) {
    // transform and d hold letters as well as numbers, which CheckNumbers lets through.
    static constexpr std::string_view Names[] = {
        "x",          "y",         "cx",    "cy",     "r",       "x1",           "y1",
        "x2",         "y2",        "width", "height", "viewBox", "stroke-width", "font-size",
        "textLength", "transform", "d"};
    for (std::string_view known : Names)
        if (name == known)
            return true;
    return false;
}

std::string CheckNumbers(std::string_view name, std::string_view value) {
    // "100%" is let through only for width and height.
    if (name == "width" || name == "height")
        if (value == "100%")
            return {};
    // Searched before the scan because a letter run such as "inf" would otherwise pass as allowed
    // letters.
    for (std::string_view word : {"inf", "nan", "INF", "NAN"})
        if (value.find(word) != std::string_view::npos)
            return "attribute " + std::string(name) + " holds " + std::string(word);
    for (std::size_t i = 0; i < value.size();) {
        const char c = value[i];
        // At a digit, '-' or '.', from_chars reads one number: "translate(1.5,-2)" passes its
        // letters, parses 1.5, passes ',' and parses -2; a lone "-" fails with the not-finite
        // message.
        if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
            double number = 0;
            const auto result =
                std::from_chars(value.data() + i, value.data() + value.size(), number);
            if (result.ec != std::errc() || !std::isfinite(number))
                return "attribute " + std::string(name) +
                       " holds a number that is not finite: " + std::string(value);
            // The scan resumes just past the parsed number.
            i = static_cast<std::size_t>(result.ptr - value.data());
            continue;
        }
        const bool allowed = c == ' ' || c == ',' || c == '(' || c == ')' ||
                             (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!allowed)
            return "attribute " + std::string(name) + " holds '" + std::string(1, c) + "'";
        ++i;
    }
    return {};
}

// Character data or an attribute value: no markup character, and only the five entities.
std::string CheckCharacters(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Tab and newline are the only control characters let through; a carriage return fails.
        if (c == '<' || c == '>' || (c < 0x20 && c != '\t' && c != '\n') || c == 0x7F)
            return "character " + std::to_string(c) + " in text or value";
        if (c != '&')
            continue;
        bool known = false;
        // Each '&' must start one of the five named entities, so a numeric reference such as
        // "&#38;" is refused.
        for (std::string_view entity : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"})
            known = known || text.substr(i, entity.size()) == entity;
        if (!known)
            return "an & that starts no entity";
    }
    return {};
}

} // namespace

std::shared_ptr<const drawing::TDrawing> BuildDrawing(std::span<const std::uint8_t> bytes) {
    // The provider and the server are registered once per process, on the first build.
    static const bool registered = [] {
        automation::SetObjectProvider(&automation::BuiltinProvider());
        drawing::RegisterDrawingServer();
        return true;
    }();
    (void)registered;
    // Revoking the server's active object before and after the creation leaves none registered
    // from one run to the next.
    automation::RevokeActiveObject(drawing::DrawingServerProgId);
    const DispatchPtr application = automation::CreateOleObject(drawing::DrawingServerProgId);
    automation::RevokeActiveObject(drawing::DrawingServerProgId);
    const DispatchPtr document = automation::Get(application, "ActiveDocument").AsObject();
    const DispatchPtr modelSpace = automation::Get(document, "ModelSpace").AsObject();
    TBytes in(bytes);
    DispatchPtr last;
    // An EOleError is a refusal and ends one call only; any other exception leaves the build.
    for (int calls = 0; calls < 64 && !in.Empty(); ++calls) {
        try {
            OneCall(in, document, modelSpace, last);
        } catch (const automation::EOleError &) {
            // Refused, as a CAD program refuses it.
        }
    }
    return drawing::TDrawingApplication::Of(application)->Drawing();
}

std::string CheckDxf(const drawing::TDrawing &drawing, std::string_view dxf) {
    if (!ValidUtf8(dxf))
        return "DXF: not UTF-8";
    // With a line end guaranteed as the last byte, the split below always finds one, and no line
    // runs to the end of the text without it.
    if (dxf.empty() || dxf.back() != '\n')
        return "DXF: does not end with a line end";
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < dxf.size();) {
        const std::size_t end = dxf.find('\n', start);
        lines.push_back(dxf.substr(start, end - start));
        start = end + 1;
    }
    // The lines must pair up as group code and value.
    if (lines.size() % 2 != 0)
        return "DXF: a group code without its value";
    std::string section;
    bool inSection = false;
    std::size_t entities = 0;
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        std::string_view codeText = lines[i];
        // Codes may be padded with leading blanks, as in "  0".
        while (!codeText.empty() && codeText.front() == ' ')
            codeText.remove_prefix(1);
        int code = 0;
        // Codes outside 0 to 1071 are refused.
        if (!Parses(codeText, code) || code < 0 || code > 1071)
            return At(i + 1, "not a group code: \"" + std::string(lines[i]) + "\"");
        const std::string_view value = lines[i + 1];
        if (IsRealCode(code)) {
            double number = 0;
            if (!Parses(value, number) || !std::isfinite(number))
                return At(i + 2, "not a finite number: \"" + std::string(value) + "\"");
        } else if (IsIntegerCode(code)) {
            long long number = 0;
            if (!Parses(value, number))
                return At(i + 2, "not an integer: \"" + std::string(value) + "\"");
        } else if (IsHandleCode(code)) {
            unsigned long long handle = 0;
            if (!Parses(value, handle, 16))
                return At(i + 2, "not a handle: \"" + std::string(value) + "\"");
        } else {
            // Every other code is text; because lines split on '\n' alone, a carriage return left
            // on a line fails here or in the number parses.
            for (const char c : value)
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                    return At(i + 2, "a control character in a text");
        }
        // Only code 0 marks structure: sections, the end and entities.
        if (code != 0)
            continue;
        if (value == "SECTION") {
            if (inSection)
                return At(i + 2, "a section inside a section");
            // The section's name is the value of the next pair.
            if (i + 3 >= lines.size())
                return At(i + 2, "a section without a name");
            inSection = true;
            section = lines[i + 3];
        } else if (value == "ENDSEC") {
            if (!inSection)
                return At(i + 2, "the end of no section");
            inSection = false;
        } else if (value == "EOF") {
            // EOF must be the last pair and lie outside every section.
            if (i + 2 != lines.size() || inSection)
                return At(i + 2, "EOF before the end");
        } else if (inSection && section == "ENTITIES") {
            // Each code-0 value in ENTITIES is one entity: a POINT and a LINE there count 2,
            // against the drawing's entity count.
            ++entities;
        }
    }
    // Catches output that never writes EOF at all.
    if (lines.size() < 2 || lines[lines.size() - 1] != "EOF")
        return "DXF: no EOF at the end";
    if (entities != drawing.Entities().size())
        return "DXF: " + std::to_string(entities) + " entities written of " +
               std::to_string(drawing.Entities().size());
    return {};
}

std::string CheckSvg(const drawing::TDrawing &drawing, std::string_view svg) {
    if (!ValidUtf8(svg))
        return "SVG: not UTF-8";
    std::vector<std::string> open;
    std::size_t circles = 0;
    std::size_t lines = 0;
    std::size_t roots = 0;
    std::size_t pos = 0;
    // The message gives the byte position reached when the rule broke.
    const auto fail = [&](const std::string &what) {
        return "SVG at byte " + std::to_string(pos) + ": " + what;
    };
    if (svg.substr(0, 5) == "<?xml")
        pos = svg.find("?>") + 2;
    while (pos < svg.size()) {
        const std::size_t tag = svg.find('<', pos);
        // Text between tags is checked against the same character rules as attribute values.
        const std::string_view text =
            svg.substr(pos, tag == std::string_view::npos ? std::string_view::npos : tag - pos);
        if (const std::string error = CheckCharacters(text); !error.empty())
            return fail(error);
        if (tag == std::string_view::npos)
            break;
        pos = tag + 1;
        const bool closing = pos < svg.size() && svg[pos] == '/';
        if (closing)
            ++pos;
        std::size_t nameEnd = pos;
        // Element names take letters, digits, ':' and '-'.
        while (nameEnd < svg.size() && (std::isalnum(static_cast<unsigned char>(svg[nameEnd])) ||
                                        svg[nameEnd] == ':' || svg[nameEnd] == '-'))
            ++nameEnd;
        const std::string name(svg.substr(pos, nameEnd - pos));
        if (name.empty())
            return fail("a tag without a name");
        pos = nameEnd;
        if (closing) {
            // A closing tag must match the innermost open element and be followed directly by '>',
            // with no blank.
            if (open.empty() || open.back() != name || pos >= svg.size() || svg[pos] != '>')
                return fail("</" + name + "> closes nothing open");
            open.pop_back();
            ++pos;
            continue;
        }
        // Only elements opened outside all others count as roots, self-closing ones included.
        if (open.empty() && ++roots > 1)
            return fail("a second root element");
        // Circles and lines are counted for the comparison with the drawing's points and lines
        // below.
        circles += name == "circle";
        lines += name == "line";
        // Attributes: name="value", separated by blanks, until > or />.
        while (true) {
            while (pos < svg.size() && svg[pos] == ' ')
                ++pos;
            if (pos >= svg.size())
                return fail("the document ends inside <" + name + ">");
            if (svg[pos] == '>' || svg.substr(pos, 2) == "/>")
                break;
            const std::size_t equals = svg.find('=', pos);
            // The attribute name is everything from pos up to '=', and '=' must be followed
            // directly by a quote.
            if (equals == std::string_view::npos || equals + 1 >= svg.size() ||
                svg[equals + 1] != '"')
                return fail("an attribute without a quoted value in <" + name + ">");
            const std::string_view attribute = svg.substr(pos, equals - pos);
            // The value ends at the next quote, so a quote inside it must be written as &quot;.
            const std::size_t valueEnd = svg.find('"', equals + 2);
            if (valueEnd == std::string_view::npos)
                return fail("an unterminated value");
            const std::string_view value = svg.substr(equals + 2, valueEnd - equals - 2);
            if (std::string error = CheckCharacters(value); !error.empty())
                return fail(error);
            if (IsNumericAttribute(attribute))
                if (std::string error = CheckNumbers(attribute, value); !error.empty())
                    return fail(error);
            pos = valueEnd + 1;
        }
        // '>' leaves the element open for its closing tag; '/>' closes it at once.
        if (svg[pos] == '>') {
            open.push_back(name);
            ++pos;
        } else {
            pos += 2;
        }
    }
    if (!open.empty())
        return "SVG: <" + open.back() + "> is never closed";
    if (roots != 1)
        return "SVG: no root element";
    // Each point must appear as one circle and each line as one line; other entities are not
    // counted.
    std::size_t points = 0;
    std::size_t drawnLines = 0;
    for (const drawing::TEntity &entity : drawing.Entities()) {
        points += entity.Kind == drawing::TEntityKind::Point;
        drawnLines += entity.Kind == drawing::TEntityKind::Line;
    }
    if (circles != points || lines != drawnLines)
        return "SVG: " + std::to_string(circles) + " circles for " + std::to_string(points) +
               " points, " + std::to_string(lines) + " lines for " + std::to_string(drawnLines);
    return {};
}

std::string CheckDxfOf(const drawing::TDrawing &drawing) {
    std::ostringstream out;
    // The DXF is written into memory and checked against the drawing it came from.
    drawing::WriteDxf(drawing, out);
    return CheckDxf(drawing, out.str());
}

std::string CheckSvgOf(const drawing::TDrawing &drawing) {
    std::ostringstream out;
    // The SVG is checked against the same drawing, so its circle and line counts must match the
    // drawing's points and lines.
    drawing::WriteSvg(drawing, out);
    return CheckSvg(drawing, out.str());
}

} // namespace fuzzing
