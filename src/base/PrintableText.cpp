#include "base/PrintableText.h"

#include <cstdint>
#include <utility>

namespace base {

namespace {

constexpr char HexDigits[] = "0123456789abcdef";

void AppendHex(std::string &out, const char *prefix, std::uint32_t value, int digits) {
    out += prefix;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += HexDigits[(value >> shift) & 0xF];
}

// The code point of the well-formed UTF-8 sequence at the start of `text` and its length, or a
// length of 0 when it is not one (overlong forms, surrogates and values past U+10FFFF included).
std::pair<std::uint32_t, std::size_t> Decode(std::string_view text) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return {lead, 1};
    const std::size_t length = (lead >> 5) == 0x6    ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    if (length == 0 || length > text.size())
        return {0, 0};
    std::uint32_t code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80)
            return {0, 0};
        code = (code << 6) | (byte(k) & 0x3F);
    }
    constexpr std::uint32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < Smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {0, 0};
    return {code, length};
}

} // namespace

std::string PrintableText(std::string_view text, TLineEnds lineEnds) {
    std::string out;
    out.reserve(text.size());
    const bool keepLineEnds = lineEnds == TLineEnds::Keep;
    for (std::size_t i = 0; i < text.size();) {
        const auto [code, length] = Decode(text.substr(i));
        if (length == 0) {
            AppendHex(out, "\\x", static_cast<unsigned char>(text[i]), 2);
            ++i;
            continue;
        }
        if (code == '\n' && keepLineEnds) {
            out += '\n';
        } else if (code == '\r' && keepLineEnds && text.substr(i + 1, 1) == "\n") {
            out += '\r';
        } else if (code == '\t') {
            out += "\\t";
        } else if (code == '\n') {
            out += "\\n";
        } else if (code == '\r') {
            out += "\\r";
        } else if (code < 0x20 || code == 0x7F) {
            AppendHex(out, "\\x", code, 2);
        } else if (code >= 0x80 && code < 0xA0) {
            AppendHex(out, "\\u", code, 4);
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}

} // namespace base
