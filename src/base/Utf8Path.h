// Names of files in UTF-8, as Alturo holds every text, and the paths the system understands:
// on Windows a plain string would be read in the ANSI code page.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace base {

std::string Utf8Name(const std::filesystem::path &path);
std::filesystem::path PathFromUtf8(std::string_view utf8);

} // namespace base
