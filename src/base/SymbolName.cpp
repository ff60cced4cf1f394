#include "base/SymbolName.h"

#include "base/Utf8.h"

namespace base {

namespace {

// The length the name has as UTF-16, as the CAD program counts it: a four-byte UTF-8 sequence
// is two code units, every other character one.
std::size_t Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

} // namespace

std::optional<std::string> SymbolNameProblem(std::string_view name) {
    if (name.empty())
        return "not empty";
    if (Utf16Length(name) > MaxSymbolNameLength)
        return "at most " + std::to_string(MaxSymbolNameLength) + " characters";
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return "without control characters";
        if (ForbiddenSymbolCharacters.find(c) != std::string_view::npos)
            return "without \"" + std::string(1, c) + "\"";
    }
    // A drawing holds its names in UTF-8 (or as UTF-16): a stray byte would be written as it
    // is, or changed on the way.
    if (!IsWellFormedUtf8(name))
        return "without bytes that are no UTF-8";
    return std::nullopt;
}

} // namespace base
