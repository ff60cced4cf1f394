/*
 * Converts between UTF-8 held in std::string and filesystem paths through std::u8string, carrying
 * the bytes over one for one.
 */
#include "base/Utf8Path.h"

namespace base {

std::string Utf8Name(const std::filesystem::path &path) {
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

std::filesystem::path PathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

} // namespace base
