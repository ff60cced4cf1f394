#include "NameIndex.h"

#include "base/Hash.h"
#include "base/WordScan.h"

#include <algorithm>

namespace drawing {

namespace {

using base::EachByte;
using base::HighBits;

// Eight bytes with the ASCII capitals made small. Each byte's low seven bits plus a bias set the
// byte's high bit when they reach 'A' or pass 'Z', without a carry into the next byte; bytes with
// the high bit set (UTF-8 beyond ASCII) are left alone.
std::uint64_t Folded(std::uint64_t word) {
    const std::uint64_t low = word & ~HighBits;
    const std::uint64_t fromA = low + EachByte * (0x80 - 'A');
    const std::uint64_t pastZ = low + EachByte * (0x80 - 'Z' - 1);
    const std::uint64_t capitals = fromA & ~pastZ & ~word & HighBits;
    return word | (capitals >> 2);
}

// A name is read as words of eight bytes: from the start, the last one ending with the name (so
// overlapping the one before); a name shorter than eight bytes is one word padded with zeros.
std::size_t WordCount(std::string_view name) {
    return name.size() < 8 ? 1 : (name.size() + 7) / 8;
}

std::uint64_t FoldedWord(std::string_view name, std::size_t index) {
    std::uint64_t word = 0;
    if (name.size() >= 8) {
        word = base::WordAt(name.data() + std::min(8 * index, name.size() - 8));
    } else {
        for (std::size_t i = 0; i < name.size(); ++i)
            word |= static_cast<std::uint64_t>(static_cast<unsigned char>(name[i])) << (8 * i);
    }
    return Folded(word);
}

std::uint64_t HashOf(std::string_view name) {
    std::uint64_t hash = name.size();
    for (std::size_t i = 0; i < WordCount(name); ++i)
        hash = (hash ^ FoldedWord(name, i)) * base::GoldenRatio64;
    return hash ^ (hash >> 29);
}

bool SameFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    if (a == b) // mostly a name is asked for as it was added
        return true;
    for (std::size_t i = 0; i < WordCount(a); ++i)
        if (FoldedWord(a, i) != FoldedWord(b, i))
            return false;
    return true;
}

} // namespace

std::size_t TNameIndex::SlotOf(std::uint64_t hash) const {
    return static_cast<std::size_t>(hash >> (64 - FSlotBits));
}

std::optional<std::uint32_t> TNameIndex::Find(std::string_view name) const {
    if (FSlots.empty())
        return std::nullopt;
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t slot = SlotOf(HashOf(name)); FSlots[slot] != 0; slot = (slot + 1) & mask)
        if (SameFolded(FNames[FSlots[slot] - 1], name))
            return FSlots[slot] - 1;
    return std::nullopt;
}

std::pair<std::uint32_t, bool> TNameIndex::Add(std::string_view name) {
    if (const auto found = Find(name))
        return {*found, false};
    if ((FNames.size() + 1) * 2 > FSlots.size())
        Grow();
    FNames.emplace_back(name);
    const std::size_t mask = FSlots.size() - 1;
    std::size_t slot = SlotOf(HashOf(name));
    while (FSlots[slot] != 0)
        slot = (slot + 1) & mask;
    FSlots[slot] = static_cast<std::uint32_t>(FNames.size());
    return {static_cast<std::uint32_t>(FNames.size() - 1), true};
}

void TNameIndex::Grow() {
    FSlotBits = FSlotBits == 0 ? 4 : FSlotBits + 1;
    FSlots.assign(std::size_t{1} << FSlotBits, 0);
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t i = 0; i < FNames.size(); ++i) {
        std::size_t slot = SlotOf(HashOf(FNames[i]));
        while (FSlots[slot] != 0)
            slot = (slot + 1) & mask;
        FSlots[slot] = static_cast<std::uint32_t>(i + 1);
    }
}

} // namespace drawing
