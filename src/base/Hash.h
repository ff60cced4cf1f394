// The hash constants of the tables that Alturo keeps of its own (recent descriptions, recent
// numbers, names, the text boxes and shapes of labels, the cells of the label grid): one set,
// used everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace base {

// 2^64 divided by the golden ratio, odd: multiplying by it carries every bit of a key into the
// top bits of the product (Fibonacci hashing), which are then the slot.
inline constexpr std::uint64_t GoldenRatio64 = 0x9E3779B97F4A7C15u;

// The 64-bit prime of FNV hashing, for folding several small values into one key.
inline constexpr std::uint64_t FnvPrime64 = 0x100000001B3u;
// Where a 64-bit FNV-1a hash of bytes starts.
inline constexpr std::uint64_t FnvOffset64 = 0xCBF29CE484222325u;

// The 32 high bits of GoldenRatio64: the same spreading for 32-bit keys.
inline constexpr std::uint32_t GoldenRatio32 = static_cast<std::uint32_t>(GoldenRatio64 >> 32);

// FNV-1a of a text's bytes: each byte folded in, then spread by the prime.
inline constexpr std::uint64_t Fnv1a(std::string_view bytes) {
    std::uint64_t hash = FnvOffset64;
    for (const char c : bytes)
        hash = (hash ^ static_cast<unsigned char>(c)) * FnvPrime64;
    return hash;
}

// The slot of a key in a table of 2^slotBits slots (slotBits 1 to 63).
inline constexpr std::size_t HashSlot(std::uint64_t key, unsigned slotBits) {
    return static_cast<std::size_t>((key * GoldenRatio64) >> (64 - slotBits));
}

} // namespace base
