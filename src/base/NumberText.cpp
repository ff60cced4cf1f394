#include "base/NumberText.h"

#include <array>
#include <charconv>

namespace base {

std::string ShortestText(double value) {
    // The longest shortest form of a double, "-2.2250738585072014e-308", is 24 characters.
    std::array<char, 32> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

} // namespace base
