#include "DxfWriter.h"

#include "automation/Variant.h"

#include <charconv>
#include <ostream>

namespace drawing {

namespace {

// Whether the text at `pos` (a backslash) would read as an escape sequence (\U+ or \M+).
bool StartsEscape(std::u16string_view text, std::size_t pos) {
    if (pos + 2 >= text.size() || text[pos + 2] != u'+')
        return false;
    const char16_t c = text[pos + 1];
    return c == u'U' || c == u'u' || c == u'M' || c == u'm';
}

} // namespace

std::string DxfText(std::string_view utf8) {
    const std::u16string text = automation::Utf8ToUtf16(utf8);
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x20 || c == 0x7F) {
            out += u'^';
            out += c == 0x7F ? u'?' : static_cast<char16_t>(c + 0x40);
        } else if (c == u'^') {
            out += u"^ ";
        } else if (c == u'\\' && StartsEscape(text, i)) {
            out += u"\\U+005C";
        } else {
            out += c;
        }
    }
    return automation::Utf16ToUtf8(out);
}

void TDxfWriter::Line(int code, std::string_view value) {
    // The group code right-aligned in three columns, as CAD programs write it; code and value
    // go out in one write, as most values are short.
    char buffer[128] = "   ";
    char number[8];
    const auto end = std::to_chars(number, number + sizeof number, code).ptr;
    const auto length = static_cast<std::size_t>(end - number);
    const std::size_t start = length < 3 ? 3 - length : 0;
    std::copy(number, end, buffer + start);
    std::size_t used = start + length;
    buffer[used++] = '\n';
    if (value.size() < sizeof buffer - used) {
        std::copy(value.begin(), value.end(), buffer + used);
        used += value.size();
        buffer[used++] = '\n';
        FOut.write(buffer, static_cast<std::streamsize>(used));
        return;
    }
    FOut.write(buffer, static_cast<std::streamsize>(used));
    FOut.write(value.data(), static_cast<std::streamsize>(value.size()));
    FOut.put('\n');
}

void TDxfWriter::Text(int code, std::string_view utf8) {
    bool plain = true;
    for (char c : utf8)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F ||
            c == '^' || c == '\\')
            plain = false; // non-ASCII too, so that invalid UTF-8 is replaced
    if (plain)
        Line(code, utf8);
    else
        Line(code, DxfText(utf8));
}

void TDxfWriter::Int(int code, std::int64_t value) {
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    Line(code, std::string_view(text, static_cast<std::size_t>(end - text)));
}

void TDxfWriter::Real(int code, double value) {
    char text[40];
    // Shortest text that reads back as the same double; a whole number keeps a decimal point.
    auto end = std::to_chars(text, text + 32, value == 0 ? 0.0 : value).ptr;
    if (std::string_view(text, static_cast<std::size_t>(end - text)).find_first_of(".en") ==
        std::string_view::npos) {
        *end++ = '.';
        *end++ = '0';
    }
    Line(code, std::string_view(text, static_cast<std::size_t>(end - text)));
}

void TDxfWriter::Handle(int code, std::uint64_t handle) {
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, handle, 16).ptr;
    for (char *c = text; c != end; ++c)
        if (*c >= 'a' && *c <= 'f')
            *c = static_cast<char>(*c - 'a' + 'A');
    Line(code, std::string_view(text, static_cast<std::size_t>(end - text)));
}

void TDxfWriter::Point(int code, const TPoint3 &point) {
    Real(code, point.X);
    Real(code + 10, point.Y);
    Real(code + 20, point.Z);
}

TDxfWriter::TSection::TSection(TDxfWriter &writer, std::string_view name) : FWriter(writer) {
    FWriter.Text(0, "SECTION");
    FWriter.Text(2, name);
}

TDxfWriter::TSection::~TSection() {
    FWriter.Text(0, "ENDSEC");
}

TDxfWriter::TTable::TTable(TDxfWriter &writer, std::string_view name, std::uint64_t handle,
                           std::size_t count)
    : FWriter(writer) {
    FWriter.Text(0, "TABLE");
    FWriter.Text(2, name);
    FWriter.Handle(5, handle);
    FWriter.Handle(330, 0);
    FWriter.Text(100, "AcDbSymbolTable");
    FWriter.Int(70, static_cast<std::int64_t>(count));
}

TDxfWriter::TTable::~TTable() {
    FWriter.Text(0, "ENDTAB");
}

} // namespace drawing
