// Scanning text eight bytes at a time, where a scan byte by byte shows in a benchmark: the line
// ends of a point file, the ends of its fields, the characters a DXF text must escape. A 64-bit
// word is tested for bytes of a kind with a few whole-word operations ("SIMD within a register").
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace base {

inline constexpr std::uint64_t EachByte = 0x0101010101010101u;
inline constexpr std::uint64_t HighBits = EachByte * 0x80;

inline std::uint64_t WordAt(const char *bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// A mask with the high bit of each byte of word below limit (at most 0x80) set. Subtracting
// limit from every byte borrows into a byte's high bit exactly where the byte was below it and
// had that bit clear; a borrow passed on upwards can flag a byte above a flagged one wrongly, so
// the mask is exact for whether there is such a byte and for the lowest one.
inline std::uint64_t BytesBelow(std::uint64_t word, unsigned char limit) {
    return (word - EachByte * limit) & ~word & HighBits;
}

// The same for the bytes equal to c.
inline std::uint64_t BytesEqual(std::uint64_t word, unsigned char c) {
    return BytesBelow(word ^ (EachByte * c), 1);
}

// The position of the first byte at or after from for which stops(byte) holds, or text.size().
// flags(word) gives a mask as BytesBelow does of the bytes of eight that stop the scan, exact
// for the lowest one. Where the byte order does not put the first byte lowest, the byte that
// stops it is looked for byte by byte within the word.
template <class Flags, class Stops>
std::size_t FindByte(std::string_view text, std::size_t from, Flags flags, Stops stops) {
    for (; from + sizeof(std::uint64_t) <= text.size(); from += sizeof(std::uint64_t)) {
        const std::uint64_t flagged = flags(WordAt(text.data() + from));
        if (flagged == 0)
            continue;
        if constexpr (std::endian::native == std::endian::little)
            return from + static_cast<std::size_t>(std::countr_zero(flagged)) / 8;
        else
            break;
    }
    while (from < text.size() && !stops(text[from]))
        ++from;
    return from;
}

} // namespace base
