// libFuzzer target: whole point files through the reader, in every layout, in one pass and in
// parts. The same bytes are also cut into lines in blocks of a size taken from the input, which
// must give the lines of one block: a file read in 1 MB blocks meets the same boundaries.
#include "points/AlturoFileManager.h"
#include "points/LineReader.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(std::string_view bytes, std::size_t blockSize) {
    std::vector<std::string> lines;
    TLineReader reader;
    const auto keep = [&](std::string_view line) {
        lines.emplace_back(line);
        return true;
    };
    for (std::size_t at = 0; at < bytes.size(); at += blockSize)
        reader.Feed(bytes.substr(at, blockSize), keep);
    reader.Finish(keep);
    return lines;
}

void CheckOutcome(const TAlturoFileManager &reader,
                  const std::optional<TReadRejection> &rejection) {
    if (reader.FileInfo.FileLoaded == rejection.has_value())
        std::abort();
    if (rejection && rejection->LineNo != static_cast<std::int32_t>(reader.Nodes.size()) + 1)
        std::abort();
    if (!rejection) {
        const TPointFileInfo &info = reader.FileInfo;
        if (info.PointCount != static_cast<std::int32_t>(reader.Nodes.size()) ||
            info.LastIndex != info.PointCount - 1 || info.MinElevation > info.MaxElevation)
            std::abort();
    }
    for (const TAlturoNodeRef node : reader.Nodes)
        if (!std::isfinite(node.Elevation) ||
            (!rejection && (node.Elevation < reader.FileInfo.MinElevation ||
                            node.Elevation > reader.FileInfo.MaxElevation)))
            std::abort();
}

const TFormatSettings Formats[] = {{".", ","}, {",", "."}, {",", ""}};

} // namespace

// The last byte, which is also part of the file, picks the block size and the separators.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const std::uint8_t last = size == 0 ? 0 : data[size - 1];
    for (TPointLayout layout : {plPNEZD, plPENZD, plNEZD, plENZD}) {
        TAlturoFileManager reader;
        reader.FormatSettings = Formats[(last / 16) % std::size(Formats)];
        const auto rejection = reader.ReadBuffer(bytes, "fuzz.csv", layout);
        CheckOutcome(reader, rejection);
        // The same bytes in parts as small as a byte must read as the one pass did.
        TAlturoFileManager parts;
        parts.FormatSettings = reader.FormatSettings;
        parts.ReadThreads = 3;
        parts.MinPartBytes = 1;
        const auto partsRejection = parts.ReadBuffer(bytes, "fuzz.csv", layout);
        if (partsRejection.has_value() != rejection.has_value() ||
            (rejection && partsRejection->Message != rejection->Message) ||
            parts.Nodes.size() != reader.Nodes.size() ||
            parts.FileInfo.PointCount != reader.FileInfo.PointCount)
            std::abort();
    }
    const std::size_t blockSize = 1 + last % 16;
    if (Lines(bytes, blockSize) != Lines(bytes, size + 1))
        std::abort();
    return 0;
}
