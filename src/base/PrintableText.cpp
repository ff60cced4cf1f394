/*
 * Walks the text one UTF-8 sequence at a time. Printable characters are copied as they are.
 * Control characters, C1 codes and bytes that start no valid sequence are written as escapes
 * through AppendHex.
 */
#include "base/PrintableText.h"

#include "base/Utf8.h"

#include <cstdint>

namespace base {

namespace {

constexpr char HexDigits[] = "0123456789abcdef";

void AppendHex(std::string &out, const char *prefix, std::uint32_t value, int digits) {
    out += prefix;
    // Digits go from the highest nibble down: 0x9B with 4 digits gives 009b.
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += HexDigits[(value >> shift) & 0xF];
}

} // namespace

std::string PrintableText(std::string_view text, TLineEnds lineEnds) {
    std::string out;
    out.reserve(text.size());
    const bool keepLineEnds = lineEnds == TLineEnds::Keep;
    for (std::size_t i = 0; i < text.size();) {
        char32_t code = 0;
        const std::size_t length = Utf8SequenceAt(text, i, code);
        // A zero length is taken as no sequence starting here: the one byte is escaped and the
        // walk moves on by one.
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
