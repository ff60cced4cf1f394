// libFuzzer target: random calls to the drawing server, the SVG written of the result read
// back and checked (fuzz/DrawingRoundTrip.h).
#include "DrawingRoundTrip.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const auto drawing = fuzzing::BuildDrawing({data, size});
    if (const std::string error = fuzzing::CheckSvgOf(*drawing); !error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    return 0;
}
