// Text from a file or a command line made safe to show on a terminal or in a message: control
// characters and bytes that are no UTF-8 become escapes (\t, \x1b, \u009b, \xff), so they can
// neither move the cursor nor start an escape sequence; every printable character, Thai
// included, stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace base {

enum class TLineEnds {
    Escape, // a field of one line: every control character escaped
    Keep,   // a message of several lines: LF and CR LF stay line ends
};

std::string PrintableText(std::string_view text, TLineEnds lineEnds = TLineEnds::Escape);

} // namespace base
