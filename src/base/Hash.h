// The hash constants of the tables that Alturo keeps of its own (recent descriptions, recent
// numbers, names): one set, used everywhere.
#pragma once

#include <cstddef>
#include <cstdint>

namespace base {

// 2^64 divided by the golden ratio, odd: multiplying by it carries every bit of a key into the
// top bits of the product (Fibonacci hashing), which are then the slot.
inline constexpr std::uint64_t GoldenRatio64 = 0x9E3779B97F4A7C15u;

// The 64-bit prime of FNV hashing, for folding several small values into one key.
inline constexpr std::uint64_t FnvPrime64 = 0x100000001B3u;

// The slot of a key in a table of 2^slotBits slots (slotBits 1 to 63).
inline constexpr std::size_t HashSlot(std::uint64_t key, unsigned slotBits) {
    return static_cast<std::size_t>((key * GoldenRatio64) >> (64 - slotBits));
}

} // namespace base
