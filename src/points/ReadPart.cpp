#include "points/ReadPart.h"

#include "points/HeaderLine.h"
#include "points/LineReader.h"
#include "points/PointLine.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

namespace {

// The shortest line a layout can accept, "1,1,1" and its line end: no file holds more points
// than its size over this.
constexpr std::uint64_t ShortestAcceptedLine = 6;

static_assert(TLineReader::LongestLine <= TAlturoNodeList::LongestText,
              "the list holds the texts of every line the reader hands out");

} // namespace

TReadPart::TReadPart(TPointLayout layout, const TFormatSettings &format, char separator,
                     bool atFileStart)
    : FLayout(layout), FSeparator(separator), FMostFields(RuleOf(layout).FewestFields + 1),
      FNumbers(format, DecimalMarksOf(separator)), FAtFileStart(atFileStart) {}

void TReadPart::Read(const TBlockSource &nextBlock, std::uint64_t size, const TLineEvent &onLine,
                     std::stop_token stop) {
    if (FSeparator == ';')
        ReadLines<';'>(nextBlock, size, onLine, stop);
    else
        ReadLines<','>(nextBlock, size, onLine, stop);
}

template <char Separator>
void TReadPart::ReadLines(const TBlockSource &nextBlock, std::uint64_t size,
                          const TLineEvent &onLine, std::stop_token stop) {
    TLineReader lines(FAtFileStart);
    const auto take = [&](std::string_view line) { return TakeLine<Separator>(line, onLine); };
    bool first = true;
    for (std::string_view block = nextBlock(); !block.empty() && !stop.stop_requested();
         block = nextBlock()) {
        if (!lines.Feed(block, take))
            break;
        if (std::exchange(first, false))
            ReserveFromDensity(block.size(), size);
    }
    if (stop.stop_requested())
        return; // the part is not wanted, and its last line may be cut short
    if (lines.TooLong()) {
        if (Count == std::numeric_limits<std::int32_t>::max())
            throw EInOutError(EFBIG);
        ++Count;
        Rejected = TRejectedLine{TRefusal::Length};
    }
    EndOfFile = lines.Stopped() && !Rejected; // before Finish, which stops the reader for good
    lines.Finish(take);
}

template <char Separator>
bool TReadPart::TakeLine(std::string_view line, const TLineEvent &onLine) {
    if (line.empty())
        return true;
    if (Count == std::numeric_limits<std::int32_t>::max())
        throw EInOutError(EFBIG);
    ++Count;
    TAlturoNodeRef node;
    if (!ParsePlainLine<Separator>(FLayout, line, node, FNumbers)) {
        FFields.Split(line, FMostFields, Separator);
        std::size_t failed = 0;
        switch (TryParseFields(FLayout, FFields, node, FNumbers, failed)) {
        case TFieldsReading::Point:
            break;
        case TFieldsReading::TooFewFields:
            return Refuse(line, TRejectedLine{TRefusal::FieldCount});
        case TFieldsReading::NoNumber:
            return Refuse(line, TRejectedLine{TRefusal::Number});
        }
    }
    TakeIntoRange(node.Elevation);
    Nodes.push_back(node);
    if (onLine)
        onLine(Count);
    return true;
}

// Only a line that is no point is looked at again: a comment is skipped wherever it stands, the
// line that names the columns only as the first non-empty line. Neither is counted.
bool TReadPart::Refuse(std::string_view line, TRejectedLine refusal) {
    --Count;
    const bool firstNonEmpty = Count == 0 && Skipped == 0;
    if (IsCommentLine(line)) {
        ++Skipped;
        return true;
    }
    if (firstNonEmpty && IsHeaderLine(FLayout, line, FSeparator)) {
        ++Skipped;
        refusal.Text = line;
        Header = std::move(refusal);
        return true;
    }
    ++Count;
    refusal.FirstNonEmpty = firstNonEmpty;
    if (Count == 1)
        refusal.Text = line;
    Rejected = std::move(refusal);
    return false;
}

// Of equal elevations the last one counts, so that parts read side by side and joined in order
// give the range that one pass gives.
void TReadPart::TakeIntoRange(double elevation) {
    if (Nodes.empty()) {
        MinElevation = MaxElevation = elevation;
        return;
    }
    if (elevation <= MinElevation)
        MinElevation = elevation;
    if (elevation >= MaxElevation)
        MaxElevation = elevation;
}

// Growing the list by doubling would, at its last step, hold the old and the new storage at
// once: half again the memory of the points, and every point written twice. The points of the
// first block tell how many the whole part holds, so the list is sized once instead, after that
// block. The texts of a line are never longer than the line, so the rest of the part bounds
// theirs: that room costs address space, and memory only where texts are written.
void TReadPart::ReserveFromDensity(std::size_t bytes, std::uint64_t size) {
    if (Nodes.empty() || bytes == 0 || size <= bytes)
        return;
    const std::uint64_t rest = size - bytes;
    if (rest > std::numeric_limits<std::size_t>::max() / 2)
        return;
    const double points = std::min(static_cast<double>(Nodes.size()) * (1.0 + 1.0 / 32) *
                                       static_cast<double>(rest) / static_cast<double>(bytes),
                                   static_cast<double>(rest / ShortestAcceptedLine + 1));
    Nodes.reserve(static_cast<std::size_t>(points), static_cast<std::size_t>(rest));
}
