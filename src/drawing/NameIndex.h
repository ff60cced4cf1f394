// The layers or text styles of a drawing by name. Names compare without regard to ASCII letter
// case, as CAD programs compare them, and a run asks for a layer by name several times a point,
// so the names are hashed and compared eight folded bytes at a time, without a folded copy.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace drawing {

class TNameIndex {
public:
    // The position of the name that is `name` but for letter case.
    std::optional<std::uint32_t> Find(std::string_view name) const;
    // The position of `name`, given the next position if no name matches it; true if so.
    std::pair<std::uint32_t, bool> Add(std::string_view name);

private:
    std::size_t SlotOf(std::uint64_t hash) const;
    void Grow();

    std::vector<std::string> FNames;   // in the order of their positions
    std::vector<std::uint32_t> FSlots; // position + 1, 0 for none; a power of two, half free
    unsigned FSlotBits = 0;
};

} // namespace drawing
