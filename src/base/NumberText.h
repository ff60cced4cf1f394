// A number as the shortest text that reads back as the same double, with a full stop whatever
// the locale (std::to_chars): the one form of the numbers the reports, the trace, the picture
// and the band rows show.
#pragma once

#include <string>

namespace base {

std::string ShortestText(double value);

} // namespace base
