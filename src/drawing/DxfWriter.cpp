#include "DxfWriter.h"

#include "base/Hash.h"
#include "base/Utf16.h"
#include "base/WordScan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <ostream>

namespace drawing {

namespace {

constexpr std::size_t kBufferSize = 1 << 18;
constexpr std::size_t kLongestCode = 16; // a group code line: any int, its sign and line end
constexpr unsigned kRecentRealBits = 8;  // the slot is the top bits of a hash
constexpr std::size_t kRecentReals = std::size_t{1} << kRecentRealBits;

// Whether the text at `pos` (a backslash) would read as an escape sequence (\U+ or \M+).
bool StartsEscape(std::u16string_view text, std::size_t pos) {
    if (pos + 2 >= text.size() || text[pos + 2] != u'+')
        return false;
    const char16_t c = text[pos + 1];
    return c == u'U' || c == u'u' || c == u'M' || c == u'm';
}

// Bytes a DXF value may hold as they are: printable ASCII but the caret and the backslash.
// Anything else goes through DxfText, non-ASCII too, so that invalid UTF-8 is replaced.
bool IsPlainByte(char c) {
    return c >= 0x20 && c < 0x7F && c != '^' && c != '\\';
}

// IsPlainByte for eight bytes at once: names and numbers make up most of a drawing's text.
std::uint64_t NotPlainBytes(std::uint64_t word) {
    return (word & base::HighBits) | base::BytesBelow(word, 0x20) | base::BytesEqual(word, 0x7F) |
           base::BytesEqual(word, '^') | base::BytesEqual(word, '\\');
}

bool IsPlain(std::string_view text) {
    const auto notPlain = [](char c) { return !IsPlainByte(c); };
    return base::FindByte(text, 0, NotPlainBytes, notPlain) == text.size();
}

// The lines of the group codes below 1000 (all that a drawing of ours uses), right-aligned in
// three columns as CAD programs write them: "  0\n", " 10\n", "100\n".
constexpr auto kCodeLines = [] {
    std::array<std::array<char, 4>, 1000> lines{};
    for (int code = 0; code < 1000; ++code) {
        lines[code][0] = code >= 100 ? static_cast<char>('0' + code / 100) : ' ';
        lines[code][1] = code >= 10 ? static_cast<char>('0' + code / 10 % 10) : ' ';
        lines[code][2] = static_cast<char>('0' + code % 10);
        lines[code][3] = '\n';
    }
    return lines;
}();

// The group code's line at `out`; returns its end.
char *GroupCode(char *out, int code) {
    if (code >= 0 && code < 1000) {
        std::memcpy(out, kCodeLines[code].data(), 4);
        return out + 4;
    }
    char number[12];
    const auto end = std::to_chars(number, number + sizeof number, code).ptr;
    const auto length = static_cast<std::size_t>(end - number);
    for (std::size_t i = length; i < 3; ++i)
        *out++ = ' ';
    out = std::copy(number, end, out);
    *out++ = '\n';
    return out;
}

std::size_t DigitCount(std::uint64_t value) {
    std::size_t count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}

// `value` (positive, below 2^53) as `decimals` decimals written in fixed notation: "12.5",
// "0.05", "300". Returns the end of the text.
char *FixedText(char *out, std::uint64_t value, std::size_t decimals) {
    char digits[20];
    char *first = digits + sizeof digits;
    do {
        *--first = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    const auto count = static_cast<std::size_t>(digits + sizeof digits - first);
    if (count <= decimals) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, decimals - count, '0');
        return std::copy(first, digits + sizeof digits, out);
    }
    out = std::copy(first, first + (count - decimals), out);
    if (decimals > 0) {
        *out++ = '.';
        out = std::copy(first + (count - decimals), digits + sizeof digits, out);
    }
    return out;
}

// Whether std::to_chars would write `value` (positive, below 2^53, with no decimal to spare)
// divided by 10^`decimals` in scientific notation: it does when that is strictly shorter.
bool ScientificIsShorter(std::uint64_t value, std::size_t decimals) {
    const std::size_t count = DigitCount(value);
    std::size_t significant = count;
    for (std::uint64_t v = value; v >= 10 && v % 10 == 0; v /= 10)
        --significant;
    const std::size_t fixed =
        count > decimals ? count + (decimals > 0 ? 1 + decimals : 0) : 2 + decimals;
    const long exponent = static_cast<long>(count) - 1 - static_cast<long>(decimals);
    const std::size_t exponentDigits = std::max<std::size_t>(
        2, DigitCount(static_cast<std::uint64_t>(exponent < 0 ? -exponent : exponent)));
    const std::size_t scientific = significant + (significant > 1 ? 1 : 0) + 2 + exponentDigits;
    return scientific < fixed;
}

// The shortest round-trip text of a number with few decimals (most coordinates of a survey),
// found without the general algorithm. Scaled by 10^7 (less for large magnitudes) and rounded,
// a decimal of up to seven decimals that reads back as `value` becomes a whole number, and only
// one does: below 2^50 the rounding of the scaling is too small to pick the wrong one. Without
// its trailing zeros it is the shortest. Returns nullptr where it cannot tell (more decimals,
// magnitudes of 2^50 and more) or where std::to_chars would write an exponent.
char *ShortDecimalText(char *out, double value) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
    const double magnitude = std::fabs(value);
    std::size_t decimals = std::size(kPowersOfTen) - 1;
    while (magnitude * kPowersOfTen[decimals] >= 0x1p50) {
        if (decimals == 0)
            return nullptr;
        --decimals;
    }
    const double whole = std::nearbyint(magnitude * kPowersOfTen[decimals]);
    if (whole / kPowersOfTen[decimals] != magnitude)
        return nullptr;
    auto digits = static_cast<std::uint64_t>(whole);
    for (; decimals > 0 && digits % 10 == 0; --decimals)
        digits /= 10;
    if (ScientificIsShorter(digits, decimals))
        return nullptr;
    if (value < 0)
        *out++ = '-';
    return FixedText(out, digits, decimals);
}

// The shortest text that reads back as `value`, as std::to_chars writes it, with a decimal point
// kept on a whole number. `out` holds at least 28 characters.
char *ShortestText(char *out, double value) {
    char *end = ShortDecimalText(out, value);
    if (!end)
        end = std::to_chars(out, out + 26, value).ptr;
    const auto marksNotation = [](char c) { return c == '.' || c == 'e' || c == 'n'; };
    if (std::none_of(out, end, marksNotation)) {
        *end++ = '.';
        *end++ = '0';
    }
    return end;
}

} // namespace

std::string DxfText(std::string_view utf8) {
    const std::u16string text = base::Utf8ToUtf16(utf8);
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
    return base::Utf16ToUtf8(out);
}

TDxfWriter::TDxfWriter(std::ostream &out)
    : FOut(out), FBuffer(new char[kBufferSize]), FRecentReals(new TRealText[kRecentReals]) {}

TDxfWriter::~TDxfWriter() {
    Flush();
}

void TDxfWriter::Flush() {
    FOut.write(FBuffer.get(), static_cast<std::streamsize>(FUsed));
    FUsed = 0;
}

void TDxfWriter::Line(int code, std::string_view value) {
    if (FUsed + kLongestCode + value.size() + 1 > kBufferSize) {
        LineBeyondBuffer(code, value);
        return;
    }
    char *out = GroupCode(FBuffer.get() + FUsed, code);
    if (!value.empty())
        std::memcpy(out, value.data(), value.size());
    out[value.size()] = '\n';
    FUsed = static_cast<std::size_t>(out + value.size() + 1 - FBuffer.get());
}

void TDxfWriter::LineBeyondBuffer(int code, std::string_view value) {
    Flush();
    if (kLongestCode + value.size() + 1 <= kBufferSize) {
        Line(code, value);
        return;
    }
    // A value longer than the buffer goes to the stream directly.
    FUsed = static_cast<std::size_t>(GroupCode(FBuffer.get(), code) - FBuffer.get());
    Flush();
    FOut.write(value.data(), static_cast<std::streamsize>(value.size()));
    FBuffer[0] = '\n';
    FUsed = 1;
}

void TDxfWriter::Text(int code, std::string_view utf8) {
    if (IsPlain(utf8))
        Line(code, utf8);
    else
        Line(code, DxfText(utf8));
}

void TDxfWriter::Int(int code, std::int64_t value) {
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    Line(code, std::string_view(text, static_cast<std::size_t>(end - text)));
}

std::string_view TDxfWriter::RealText(double value) {
    if (value == 0)
        value = 0.0; // no "-0"
    const auto bits = std::bit_cast<std::uint64_t>(value);
    TRealText &entry = FRecentReals[base::HashSlot(bits, kRecentRealBits)];
    if (entry.Length == 0 || entry.Bits != bits) {
        entry.Bits = bits;
        entry.Length = static_cast<std::uint8_t>(ShortestText(entry.Text, value) - entry.Text);
    }
    return {entry.Text, entry.Length};
}

void TDxfWriter::Real(int code, double value) {
    Line(code, RealText(value));
}

void TDxfWriter::Handle(int code, std::uint64_t handle) {
    char text[16];
    char *first = text + sizeof text;
    do {
        *--first = "0123456789ABCDEF"[handle & 0xF];
        handle >>= 4;
    } while (handle != 0);
    Line(code, std::string_view(first, static_cast<std::size_t>(text + sizeof text - first)));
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
