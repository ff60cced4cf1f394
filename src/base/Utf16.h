// UTF-8, in which Alturo holds every text, and UTF-16, in which the automation layer passes
// texts to the CAD program (layer and font names, texts).
#pragma once

#include <string>
#include <string_view>

namespace base {

// UTF-8 <-> UTF-16, replacing invalid sequences with U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// The same into a caller's buffer of at least `text.size()` units, or 3 * `text.size()` bytes
// (what the longest conversion takes); return the end of what was written.
char16_t *Utf8ToUtf16(std::string_view text, char16_t *out);
char *Utf16ToUtf8(std::u16string_view text, char *out);

} // namespace base
