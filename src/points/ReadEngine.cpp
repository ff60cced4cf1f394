#include "points/ReadEngine.h"

#include "points/PointLine.h"

#include <cerrno>
#include <limits>
#include <stop_token>

namespace {

// How far past its even share a part may look for the line end that it starts after. The
// search reads a first page alone: a line end is nearly always there, and a buffer for more
// would cost a page fault for every page of it before the threads can start.
constexpr std::uint64_t LongestCutSearch = std::uint64_t{1} << 20;
constexpr std::uint64_t FirstCutSearch = 4096;

// Where a part that starts near at begins: just after the first line end from at on, so that
// a CR LF pair is never cut apart. Nothing when there is no line end within the search, or only
// a CR as its last byte, whose partner could follow.
std::optional<std::uint64_t> LineStartFrom(const TRangeSource &range, std::uint64_t at) {
    const std::uint64_t limit = at + LongestCutSearch;
    bool afterCR = false;
    for (const std::uint64_t searchEnd : {at + FirstCutSearch, limit}) {
        const TBlockSource blocks = range(at, searchEnd);
        for (std::string_view block = blocks(); !block.empty(); block = blocks()) {
            for (const char c : block) {
                if (afterCR)
                    return c == '\n' ? at + 1 : at;
                if (c == '\n')
                    return at + 1;
                afterCR = c == '\r';
                ++at;
            }
        }
        if (at != searchEnd)
            break; // the bytes ended
    }
    return std::nullopt;
}

} // namespace

TReadEngine::TReadEngine(TPointLayout layout, char separator, const TFormatSettings &format)
    : FLayout(layout), FSeparator(separator), FFormat(format) {
    RuleOf(layout);
    CheckSeparator(separator);
}

std::vector<std::uint64_t> TReadEngine::PartStarts(const TRangeSource &range,
                                                   std::uint64_t size) const {
    std::vector<std::uint64_t> starts{0};
    const std::uint64_t threads = std::max<std::size_t>(Threads, 1);
    const std::uint64_t parts = std::min(threads, size / std::max<std::uint64_t>(MinPartBytes, 1));
    for (std::uint64_t k = 1; k < parts; ++k) {
        const std::uint64_t even = size / parts * k;
        if (even <= starts.back())
            continue;
        const std::optional<std::uint64_t> start = LineStartFrom(range, even);
        if (start && *start < size)
            starts.push_back(*start);
    }
    return starts;
}

std::optional<TReadRejection> TReadEngine::Read(const TRangeSource &range, std::uint64_t size,
                                                const std::string &path, TAlturoNodeList &nodes) {
    FileInfo = {};
    HeaderSkipped = false;
    const std::vector<std::uint64_t> starts = PartStarts(range, size);
    std::vector<TReadPart> parts;
    parts.reserve(starts.size());
    for (std::size_t k = 0; k < starts.size(); ++k)
        parts.emplace_back(FLayout, FFormat, FSeparator, k == 0);
    const auto endOf = [&](std::size_t k) {
        return k + 1 < starts.size() ? starts[k + 1] : ToTheEnd;
    };
    const auto sizeOf = [&](std::size_t k) {
        return k + 1 < starts.size() ? starts[k + 1] - starts[k] : size - starts[k];
    };

    // The later parts are read on threads of their own and know nothing of the lines before
    // them; they report nothing until they are joined in order.
    std::vector<std::exception_ptr> errors(parts.size());
    std::vector<std::jthread> threads;
    for (std::size_t k = 1; k < parts.size(); ++k)
        threads.emplace_back([&, k](std::stop_token stop) {
            try {
                parts[k].Read(range(starts[k], endOf(k)), sizeOf(k), {}, stop);
            } catch (...) {
                errors[k] = std::current_exception();
            }
        });
    // Whatever ends the first part, the threads are stopped and waited for before anything
    // they use goes away.
    const auto stopThreads = [&threads] {
        for (std::jthread &thread : threads)
            thread.request_stop();
        threads.clear();
    };
    const TBlockSource firstBlocks = range(0, endOf(0));
    bool opened = false;
    try {
        parts[0].Read(
            [&] {
                const std::string_view block = firstBlocks();
                if (!std::exchange(opened, true) && OnFileOpen)
                    OnFileOpen();
                return block;
            },
            sizeOf(0), OnLineRead);
    } catch (...) {
        stopThreads();
        throw;
    }
    if (parts[0].Rejected || parts[0].EndOfFile)
        stopThreads();
    for (std::jthread &thread : threads)
        thread.join(); // not the destructor, which would ask the thread to stop first
    return JoinParts(parts, errors, path, nodes);
}

// The parts in file order, as one pass would have met them: an error, a rejected line or
// Ctrl-Z in one part ends the file there, and the parts after it were never part of the read.
std::optional<TReadRejection> TReadEngine::JoinParts(std::vector<TReadPart> &parts,
                                                     const std::vector<std::exception_ptr> &errors,
                                                     const std::string &path,
                                                     TAlturoNodeList &nodes) {
    std::int32_t count = 0;
    double lowest = 0.0;
    double highest = 0.0;
    bool sawLine = false; // a non-empty line stands before the part
    const auto reject = [&](TReadPart::TRejectedLine &line, std::int32_t lineNo) {
        line.FirstNonEmpty = line.FirstNonEmpty && !sawLine;
        return RejectionWithHint(line, path, lineNo);
    };
    bool anyPoint = false;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        TReadPart &part = parts[k];
        if (errors[k])
            std::rethrow_exception(errors[k]);
        // A part took its first line for the one that names the columns, but lines stand before
        // it: one pass refuses it there.
        if (part.Header && sawLine)
            return reject(*part.Header, count + 1);
        HeaderSkipped = HeaderSkipped || part.Header.has_value();
        if (part.Count > std::numeric_limits<std::int32_t>::max() - count)
            throw EInOutError(EFBIG);
        const auto accepted = static_cast<std::int32_t>(part.Nodes.size());
        if (k > 0 && OnLineRead)
            for (std::int32_t line = 1; line <= accepted; ++line)
                OnLineRead(count + line);
        if (accepted > 0) {
            const bool first = !anyPoint;
            if (first || part.MinElevation <= lowest)
                lowest = part.MinElevation;
            if (first || part.MaxElevation >= highest)
                highest = part.MaxElevation;
            anyPoint = true;
        }
        nodes.splice(std::move(part.Nodes));
        if (part.Rejected)
            return reject(*part.Rejected, count + part.Count);
        count += part.Count;
        sawLine = sawLine || part.SawLine();
        if (part.EndOfFile)
            break;
    }
    FileInfo = TPointFileInfo{true, count - 1, highest, lowest, count};
    return std::nullopt;
}

// The rejection of a refused line, with the layouts of the other column count that would read
// it where it is line 1: the commonest mistake is the wrong file type in the open dialog.
// Northings and eastings swapped cannot be told from the file, so the layouts of the same count
// are never suggested.
TReadRejection TReadEngine::RejectionWithHint(const TReadPart::TRejectedLine &line,
                                              const std::string &path, std::int32_t lineNo) const {
    const TFloatReader numbers(FFormat, DecimalMarksOf(FSeparator));
    TReadRejection rejection =
        RejectionOf(line.Reason, FLayout, path, lineNo, numbers.DecimalSeparatorsText());
    if (lineNo != 1 || line.Text.empty())
        return rejection;
    for (const TPointLayout other : {plPNEZD, plPENZD, plNEZD, plENZD})
        if (RuleOf(other).FewestFields != RuleOf(FLayout).FewestFields &&
            LineReadsAs(other, line.Text, FSeparator, numbers, line.FirstNonEmpty))
            rejection.ReadsAs.push_back(other);
    return rejection;
}
