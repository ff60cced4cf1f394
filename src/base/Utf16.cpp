/*
 * Converts between UTF-8 and UTF-16 on top of the shared UTF-8 decoder and encoder. The pointer
 * forms write into a caller's buffer and return its new end. The string forms allocate the
 * worst-case size, convert into it and shrink to what was written.
 */
#include "base/Utf16.h"

#include "base/Utf8.h"

namespace base {

namespace {

char16_t *PutUtf16(char16_t *out, char32_t c) {
    if (c < 0x10000) {
        *out++ = static_cast<char16_t>(c);
    } else {
        // A code point past U+FFFF becomes a surrogate pair: for U+1F600, c is 0xF600 after the
        // subtraction, giving the units 0xD83D (0xD800 | 0x3D) and 0xDE00 (0xDC00 | 0x200).
        c -= 0x10000;
        *out++ = static_cast<char16_t>(0xD800 | (c >> 10));
        *out++ = static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    }
    return out;
}

} // namespace

char16_t *Utf8ToUtf16(std::string_view text, char16_t *out) {
    for (std::size_t pos = 0; pos < text.size();) {
        const auto c = static_cast<unsigned char>(text[pos]);
        if (c < 0x80) {
            *out++ = c; // names and numbers are mostly ASCII
            ++pos;
        } else {
            // A malformed byte comes back as U+FFFD and consumes one byte, and a four-byte
            // sequence gives two units, so no byte read ever yields more than one unit.
            out = PutUtf16(out, DecodeUtf8(text, pos));
        }
    }
    return out;
}

char *Utf16ToUtf8(std::u16string_view text, char *out) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // A high surrogate followed by a low one joins into one code point: 0xD83D 0xDE00
            // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and ++i skips the low unit.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD; // a lone surrogate
        }
        out = PutUtf8(out, c);
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    // A UTF-8 text never has fewer bytes than its UTF-16 form has units.
    std::u16string out(text.size(), u'\0');
    out.resize(static_cast<std::size_t>(Utf8ToUtf16(text, out.data()) - out.data()));
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    // Three bytes a unit cover every case: a unit below U+10000 takes at most 3 bytes, and a
    // surrogate pair takes 4 bytes for its two units.
    std::string out(text.size() * 3, '\0');
    out.resize(static_cast<std::size_t>(Utf16ToUtf8(text, out.data()) - out.data()));
    return out;
}

} // namespace base
