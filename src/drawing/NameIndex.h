// The layers or text styles of a drawing by name. Names compare without regard to ASCII letter
// case, as CAD programs compare them, so each is kept under its folded form.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace drawing {

class TNameIndex {
public:
    // The position of the name that is `name` but for letter case.
    std::optional<std::uint32_t> Find(std::string_view name) const;
    // The position of `name`, given the next position if no name matches it; true if so.
    std::pair<std::uint32_t, bool> Add(std::string_view name);

private:
    // Looked up by a view, so that a folded name on the stack needs no string of its own.
    struct THash : std::hash<std::string_view> {
        using is_transparent = void;
    };
    std::unordered_map<std::string, std::uint32_t, THash, std::equal_to<>> FPositions;
};

} // namespace drawing
