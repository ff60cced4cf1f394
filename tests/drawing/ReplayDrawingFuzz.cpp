// Replays inputs that the DXF and SVG writers' fuzz targets once found to break a drawing: the
// same calls to the drawing server, then both files written, read back and checked.
#include "DrawingRoundTrip.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char **argv) {
    int failures = 0;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        const auto drawing = fuzzing::BuildDrawing(bytes);
        for (const std::string &error :
             {fuzzing::CheckDxfOf(*drawing), fuzzing::CheckSvgOf(*drawing)})
            if (!error.empty()) {
                std::fprintf(stderr, "%s: %s\n", argv[i], error.c_str());
                ++failures;
            }
    }
    return failures == 0 ? 0 : 1;
}
