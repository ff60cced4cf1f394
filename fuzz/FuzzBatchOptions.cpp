// libFuzzer target: command lines of alturo-batch through its option parser. Whatever it
// accepts must be drawable (finite numbers, settings within the drawing's rules, a point file);
// whatever it refuses must come with a message that is safe to print (BatchOptionsCheck.h).
#include "BatchOptionsCheck.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string failure =
        CheckCommandLine(std::string_view(reinterpret_cast<const char *>(data), size));
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
