// libFuzzer target: whole point files through the reader, in every layout, in one pass and in
// parts, against a reference reader that follows the rules line by line in the plainest way.
// With the rules for header and comment lines the reader must give what the reference gives;
// and a file that the strict rules read (every line a point, or up to a refused line) must give
// the same points with them: skipping a header or a comment only ever goes on where the strict
// rules stopped.
// The same bytes are also cut into lines in blocks of a size taken from the input, which must
// give the lines of one block: a file read in 1 MB blocks meets the same boundaries.
#include "points/AlturoFileManager.h"
#include "points/HeaderLine.h"
#include "points/LineFields.h"
#include "points/LineReader.h"

#include <bit>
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

struct TReference {
    std::vector<TAlturoNode> Points;
    bool Rejected = false;
    TMessageKind Kind = TMessageKind::Warning;
    std::int32_t LineNo = 0;
    bool HeaderSkipped = false;
};

bool IsComment(std::string_view line) {
    for (const char c : line)
        if (static_cast<unsigned char>(c) > 32)
            return c == '#';
    return false;
}

// Line after line: split, parse, and where a line is refused, with `skipHeaderAndComments`, skip
// it if it is a comment, or the file's first non-empty line naming the columns.
TReference ReadByTheRules(const std::vector<std::string> &lines, TPointLayout layout,
                          char separator, const TFormatSettings &format,
                          bool skipHeaderAndComments) {
    TReference reference;
    bool sawLine = false;
    std::int32_t count = 0;
    for (const std::string &line : lines) {
        if (line.empty())
            continue;
        ++count;
        std::vector<std::string> fields;
        SplitLine(line, fields, separator);
        TAlturoNode node;
        try {
            TAlturoFileManager::ParseLine(layout, fields, node, format);
            reference.Points.push_back(node);
            sawLine = true;
            continue;
        } catch (const EConvertError &) {
            reference.Kind = TMessageKind::Warning;
        } catch (const ECSVExceptionError &) {
            reference.Kind = TMessageKind::Plain;
        }
        const bool comment = skipHeaderAndComments && IsComment(line);
        const bool header =
            skipHeaderAndComments && !comment && !sawLine && IsHeaderLine(layout, line, separator);
        sawLine = true;
        if (comment || header) {
            reference.HeaderSkipped = reference.HeaderSkipped || header;
            --count;
            continue;
        }
        reference.Rejected = true;
        reference.LineNo = count;
        return reference;
    }
    return reference;
}

bool Same(const TAlturoNodeRef &a, const TAlturoNode &b) {
    const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
    return a.PointNo == b.PointNo && bits(a.Northing) == bits(b.Northing) &&
           bits(a.Easting) == bits(b.Easting) && bits(a.Elevation) == bits(b.Elevation) &&
           a.Description == b.Description;
}

// The first count points of the reader are those of the reference.
void CheckPoints(const TAlturoFileManager &reader, const TReference &reference, std::size_t count) {
    if (reader.Nodes.size() < count || reference.Points.size() < count)
        std::abort();
    for (std::size_t i = 0; i < count; ++i)
        if (!Same(reader.Nodes[i], reference.Points[i]))
            std::abort();
}

void CheckOutcome(const TAlturoFileManager &reader,
                  const std::optional<TReadRejection> &rejection) {
    if (reader.FileInfo.FileLoaded == rejection.has_value())
        std::abort();
    if (rejection && rejection->LineNo != static_cast<std::int32_t>(reader.Nodes.size()) + 1)
        std::abort();
    if (rejection && !rejection->ReadsAs.empty() && rejection->LineNo != 1)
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

void CheckAgainstTheRules(const TAlturoFileManager &reader,
                          const std::optional<TReadRejection> &rejection,
                          const std::vector<std::string> &lines, char separator) {
    const TReference now =
        ReadByTheRules(lines, reader.Layout, separator, reader.FormatSettings, true);
    if (now.Rejected != rejection.has_value() || now.HeaderSkipped != reader.HeaderSkipped ||
        now.Points.size() != reader.Nodes.size())
        std::abort();
    if (rejection && (rejection->LineNo != now.LineNo || rejection->Kind != now.Kind))
        std::abort();
    CheckPoints(reader, now, now.Points.size());

    const TReference strict =
        ReadByTheRules(lines, reader.Layout, separator, reader.FormatSettings, false);
    if (!strict.Rejected && (rejection || reader.Nodes.size() != strict.Points.size()))
        std::abort();
    CheckPoints(reader, strict, strict.Points.size());
}

const TFormatSettings Formats[] = {{".", ","}, {",", "."}, {",", ""}};

} // namespace

// The last byte, which is also part of the file, picks the block size, the separators and the
// field separator.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const std::uint8_t last = size == 0 ? 0 : data[size - 1];
    const char separator = last % 32 < 8 ? ';' : ',';
    const std::vector<std::string> lines = Lines(bytes, size + 1);
    for (TPointLayout layout : {plPNEZD, plPENZD, plNEZD, plENZD}) {
        TAlturoFileManager reader;
        reader.FormatSettings = Formats[(last / 16) % std::size(Formats)];
        const auto rejection = reader.ReadBuffer(bytes, "fuzz.csv", layout, separator);
        CheckOutcome(reader, rejection);
        CheckAgainstTheRules(reader, rejection, lines, separator);
        // The same bytes in parts as small as a byte must read as the one pass did.
        TAlturoFileManager parts;
        parts.FormatSettings = reader.FormatSettings;
        parts.ReadThreads = 3;
        parts.MinPartBytes = 1;
        const auto partsRejection = parts.ReadBuffer(bytes, "fuzz.csv", layout, separator);
        if (partsRejection.has_value() != rejection.has_value() ||
            (rejection && (partsRejection->Message != rejection->Message ||
                           partsRejection->ReadsAs != rejection->ReadsAs)) ||
            parts.Nodes.size() != reader.Nodes.size() ||
            parts.FileInfo.PointCount != reader.FileInfo.PointCount ||
            parts.HeaderSkipped != reader.HeaderSkipped)
            std::abort();
    }
    const std::size_t blockSize = 1 + last % 16;
    if (Lines(bytes, blockSize) != lines)
        std::abort();
    return 0;
}
