/*
 * Decodes and encodes UTF-8 one code point at a time. Utf8SequenceAt is the one validator:
 * IsWellFormedUtf8 walks the text with it and stops at the first failure, and DecodeUtf8 walks
 * with it, replacing failures. PutUtf8 writes a code point back as one to four bytes, and
 * AppendUtf8 appends those bytes to a string.
 */
#include "base/Utf8.h"

namespace base {

std::size_t Utf8SequenceAt(std::string_view text, std::size_t pos, char32_t &code) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[pos + k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // The lead byte's high bits give the length: 110xxxxx gives 2, 1110xxxx gives 3 and 11110xxx
    // gives 4. A continuation byte (10xxxxxx) or any byte from 0xF8 up gives 0.
    const std::size_t length = (lead >> 5) == 0x6    ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    // The length is compared with the bytes left rather than forming pos + length, so a sequence
    // cut short by the end of the text is refused before any byte past it is read.
    if (length == 0 || length > text.size() - pos)
        return 0;
    // 0x7F >> length keeps just the payload bits of the lead: for the three-byte lead 0xE2, the
    // mask 0x0F leaves 2.
    char32_t value = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte(k) & 0x3F);
    }
    // Shortest[length] is the least value that needs that many bytes: C0 80 decodes to 0, below
    // 0x80, and is refused as overlong.
    constexpr char32_t Shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < Shortest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    code = value;
    return length;
}

bool IsWellFormedUtf8(std::string_view text) {
    char32_t code = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = Utf8SequenceAt(text, pos, code);
        if (length == 0)
            return false;
        pos += length;
    }
    return true;
}

char32_t DecodeUtf8(std::string_view text, std::size_t &pos) {
    char32_t code = ReplacementCharacter;
    const std::size_t length = Utf8SequenceAt(text, pos, code);
    // A malformed sequence still advances one byte, so decoding always moves forward and picks up
    // again at the next byte.
    pos += length == 0 ? 1 : length;
    return length == 0 ? ReplacementCharacter : code;
}

char *PutUtf8(char *out, char32_t code) {
    if (code < 0x80) {
        *out++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<char>(0xC0 | (code >> 6));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (code >> 12));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (code >> 18));
        *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

void AppendUtf8(std::string &out, char32_t code) {
    char buffer[4];
    // PutUtf8 writes at most four bytes, so the buffer holds every code point.
    out.append(buffer, PutUtf8(buffer, code));
}

} // namespace base
