// Replays a command line that the option parser's fuzz target once found to mislead it
// (fuzz/BatchOptionsCheck.h says what must hold).
#include "BatchOptionsCheck.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>

int main(int argc, char **argv) {
    int failures = 0;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        std::string failure;
        try {
            failure = CheckCommandLine(bytes);
        } catch (const std::exception &e) {
            failure = std::string("an exception escaped: ") + e.what();
        }
        if (!failure.empty()) {
            std::fprintf(stderr, "%s: %s\n", argv[i], failure.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
