#include "NameIndex.h"

#include <algorithm>
#include <array>

namespace drawing {

namespace {

char FoldedLetter(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A run asks for a layer by name several times a point: a name no longer than a symbol table
// allows is folded on the stack.
template <class TUse> auto WithFolded(std::string_view name, TUse use) {
    std::array<char, 255> buffer;
    if (name.size() <= buffer.size()) {
        std::ranges::transform(name, buffer.begin(), FoldedLetter);
        return use(std::string_view(buffer.data(), name.size()));
    }
    std::string folded(name);
    std::ranges::transform(folded, folded.begin(), FoldedLetter);
    return use(std::string_view(folded));
}

} // namespace

std::optional<std::uint32_t> TNameIndex::Find(std::string_view name) const {
    return WithFolded(name, [this](std::string_view folded) -> std::optional<std::uint32_t> {
        const auto found = FPositions.find(folded);
        if (found == FPositions.end())
            return std::nullopt;
        return found->second;
    });
}

std::pair<std::uint32_t, bool> TNameIndex::Add(std::string_view name) {
    return WithFolded(name, [this](std::string_view folded) {
        const auto [at, added] = FPositions.try_emplace(
            std::string(folded), static_cast<std::uint32_t>(FPositions.size()));
        return std::pair<std::uint32_t, bool>{at->second, added};
    });
}

} // namespace drawing
