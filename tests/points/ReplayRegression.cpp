// Replays a point file that a fuzz target once found to mislead the reader: in every layout
// the read must end in an outcome (points, or a rejection that leaves the file unloaded) and
// every elevation read must be a finite number.
#include "points/AlturoFileManager.h"

#include <cmath>
#include <cstdio>

int main(int argc, char **argv) {
    int failures = 0;
    for (int i = 1; i < argc; ++i) {
        for (TPointLayout layout : {plPNEZD, plPENZD, plNEZD, plENZD}) {
            TAlturoFileManager reader;
            const auto rejection = reader.ReadFile(argv[i], layout);
            if (reader.FileInfo.FileLoaded == rejection.has_value()) {
                std::fprintf(stderr, "%s, layout %d: loaded and rejected disagree\n", argv[i],
                             static_cast<int>(layout));
                ++failures;
            }
            for (const TAlturoNodeRef node : reader.Nodes)
                if (!std::isfinite(node.Elevation)) {
                    std::fprintf(stderr, "%s, layout %d: an elevation that is not finite\n",
                                 argv[i], static_cast<int>(layout));
                    ++failures;
                    break;
                }
        }
    }
    return failures == 0 ? 0 : 1;
}
