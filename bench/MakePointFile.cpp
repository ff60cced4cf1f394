// Writes a large point file in the P,N,E,Z,D layout, the same file on every run (fixed seed),
// CR LF line ends as instruments write them: for the reader benchmark a survey of a hillside, for
// the label benchmarks the other shapes of SurveyShapes.h.
//   alturo-make-points FILE [COUNT [COMMENTS [SHAPE]]]
// COUNT defaults to 1000000, COMMENTS to 0, SHAPE to hillside (or survey, spread, pile, line).
// COMMENTS comment lines are spread evenly among the points, as a field book's notes of set-ups
// and checks stand between the shots.
#include "SurveyShapes.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

namespace {

void AppendFixed(std::string &line, double value) {
    char text[32];
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3).ptr;
    line.append(text, end);
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::cerr << "usage: alturo-make-points FILE [COUNT [COMMENTS [SHAPE]]]\n";
        return 2;
    }
    const long count = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 1'000'000;
    const long comments = argc > 3 ? std::strtol(argv[3], nullptr, 10) : 0;
    TSurveyShape shape;
    if (argc > 4 && !shape.Choose(argv[4])) {
        std::cerr << "unknown shape: " << argv[4] << '\n';
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    if (!out) {
        std::perror(argv[1]);
        return 2;
    }
    static constexpr std::string_view descriptions[] = {
        "GROUND",       "GROUND",      "GROUND",
        "SPOT LEVEL",   "TOP OF BANK", "TOE OF BANK",
        "KERB",         "MANHOLE",     "TREE",
        "EDGE OF ROAD", "FENCE",       "BUILDING CORNER",
        "POLE",         "GROUND",      "\"DRAIN, INVERT\"",
        "ต้นไม้",         "หมุดหลักฐาน",   "GROUND"};
    std::string line;
    std::string block;
    long commentsWritten = 0;
    // The comments due once `points` points are written, so that they are spread evenly.
    const auto writeComments = [&](long points) {
        for (const long due = count > 0 ? comments * points / count : comments;
             commentsWritten < due; ++commentsWritten)
            block.append("# station ")
                .append(std::to_string(commentsWritten / 3 + 1))
                .append(commentsWritten % 3 == 0 ? ": instrument height 1.512 m, backsight BM2\r\n"
                        : commentsWritten % 3 == 1 ? ": check shot on BM2 within 4 mm\r\n"
                                                   : ": rain, shots taken again\r\n");
    };
    for (long i = 0; i < count; ++i) {
        writeComments(i);
        const TSurveyPoint point = shape.Next(i);
        line.clear();
        line.append(std::to_string(i + 1)).push_back(',');
        AppendFixed(line, point.Northing);
        line.push_back(',');
        AppendFixed(line, point.Easting);
        line.push_back(',');
        AppendFixed(line, point.Elevation);
        line.push_back(',');
        line.append(descriptions[static_cast<std::size_t>(i) % std::size(descriptions)]);
        line.append("\r\n");
        block += line;
        if (block.size() > (1u << 20)) {
            out << block;
            block.clear();
        }
    }
    writeComments(count);
    out << block;
    return out.good() ? 0 : 1;
}
