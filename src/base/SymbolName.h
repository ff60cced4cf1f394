// The names a drawing can hold for its layers and text styles: what the DXF format and the CAD
// programs that read it allow. The drawing server refuses other names as a CAD program does, and
// the writer's settings check refuses them before anything is drawn.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace base {

inline constexpr std::size_t MaxSymbolNameLength = 255; // UTF-16 code units
inline constexpr std::string_view ForbiddenSymbolCharacters = "<>/\\\":;?*|=`";

// Why a drawing cannot hold `name` (UTF-8), as the end of "must be a name a drawing can hold
// (...)": "not empty", "at most 255 characters", "without \":\"", "without control characters",
// "without bytes that are no UTF-8"; nothing when it can.
std::optional<std::string> SymbolNameProblem(std::string_view name);

inline bool IsValidSymbolName(std::string_view name) {
    return !SymbolNameProblem(name);
}

} // namespace base
