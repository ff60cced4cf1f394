#include "points/AlturoFileManager.h"

#include "points/LineFields.h"
#include "points/LineReader.h"
#include "points/ReadPart.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <thread>
#include <utility>

const char *const TAlturoFileManager::DialogTitle = "Open csv text file.";
const char *const TAlturoFileManager::DialogFilter =
    "Text files[P,N,E,Z,D] or [P,N,E,Z](*.csv)|*.csv|"
    "Text files[P,E,N,Z,D] or [P,E,N,Z](*.csv)|*.csv|"
    "Text files[N,E,Z,D] or [N,E,Z](*.csv)|*.CSV|"
    "Text files[E,N,Z,D] or [E,N,Z](*.csv)|*.csv|"
    "Text files[P;N;E;Z;D] or [P;N;E;Z] semicolon-separated (*.csv)|*.csv|"
    "Text files[P;E;N;Z;D] or [P;E;N;Z] semicolon-separated (*.csv)|*.csv|"
    "Text files[N;E;Z;D] or [N;E;Z] semicolon-separated (*.csv)|*.csv|"
    "Text files[E;N;Z;D] or [E;N;Z] semicolon-separated (*.csv)|*.csv|";

namespace {

// Large enough that reading costs one system call per some five thousand lines, small enough
// that the block the system has just copied in is still in the processor's cache when its lines
// are read.
constexpr std::size_t BlockSize = std::size_t{1} << 18;

// How far past its even share a part may look for the line end that it starts after. The
// search reads a first page alone: a line end is nearly always there, and a buffer for more
// would cost a page fault for every page of it before the threads can start.
constexpr std::uint64_t LongestCutSearch = std::uint64_t{1} << 20;
constexpr std::uint64_t FirstCutSearch = 4096;

constexpr std::uint64_t ToTheEnd = std::numeric_limits<std::uint64_t>::max();

std::filesystem::path PathOf(const std::string &utf8) {
#ifdef _WIN32
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
#else
    return std::filesystem::path(utf8);
#endif
}

std::uint64_t SizeOf(const std::filesystem::path &path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

// The bytes from begin to end (or to the end of the file) in blocks; the file is opened at the
// first block.
class TFileRange {
public:
    TFileRange(std::filesystem::path path, std::uint64_t begin, std::uint64_t end)
        : FPath(std::move(path)), FBegin(begin), FLeft(end - begin),
          FBuffer(std::make_unique_for_overwrite<char[]>(
              static_cast<std::size_t>(std::min<std::uint64_t>(BlockSize, FLeft)))) {}

    std::string_view Next() {
        if (!FStream.is_open())
            Open();
        const std::uint64_t want = std::min<std::uint64_t>(BlockSize, FLeft);
        if (want == 0)
            return {};
        errno = 0;
        FStream.read(FBuffer.get(), static_cast<std::streamsize>(want));
        if (FStream.bad())
            throw EInOutError(SystemErrorText(errno));
        const auto got = static_cast<std::size_t>(FStream.gcount());
        FLeft -= got;
        return {FBuffer.get(), got};
    }

private:
    void Open() {
        errno = 0;
        FStream.open(FPath, std::ios::binary);
        if (!FStream.is_open())
            throw EInOutError(SystemErrorText(errno));
        if (FBegin != 0 && !FStream.seekg(static_cast<std::streamoff>(FBegin)))
            throw EInOutError(SystemErrorText(errno));
    }

    std::filesystem::path FPath;
    std::uint64_t FBegin;
    std::uint64_t FLeft;
    std::ifstream FStream;
    std::unique_ptr<char[]> FBuffer; // no larger than the range, for the short ones
};

// The busy state is switched off on every way out of a read, an exception included.
class TBusyGuard {
public:
    explicit TBusyGuard(std::function<void(bool)> onBusy) : FOnBusy(std::move(onBusy)) {
        if (FOnBusy)
            FOnBusy(true);
    }
    ~TBusyGuard() {
        if (FOnBusy)
            FOnBusy(false);
    }
    TBusyGuard(const TBusyGuard &) = delete;
    TBusyGuard &operator=(const TBusyGuard &) = delete;

private:
    std::function<void(bool)> FOnBusy;
};

// Where a part that starts near at begins: just after the first line end from at on, so that
// a CR LF pair is never cut apart. Nothing when there is no line end within the search, or only
// a CR as its last byte, whose partner could follow.
std::optional<std::uint64_t> LineStartFrom(const TAlturoFileManager::TRangeSource &range,
                                           std::uint64_t at) {
    const std::uint64_t limit = at + LongestCutSearch;
    bool afterCR = false;
    for (const std::uint64_t searchEnd : {at + FirstCutSearch, limit}) {
        const TReadPart::TBlockSource blocks = range(at, searchEnd);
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

std::string ErrorAtLineMessage(const std::string &path, std::int32_t lineNo,
                               std::string_view what) {
    const std::string n = std::to_string(lineNo);
    return "Reading file \"" + path + "\" error at line No. = " + n + ".\r\nThis line No. = " + n +
           std::string(what) + "\r\n";
}

std::string FieldCountMessage(const std::string &path, const std::string &what) {
    return "Error reading file \"" + path + "\" " + what;
}

// The rejection of a refused line, with the layouts of the other column count that would read
// it where it is line 1: the commonest mistake is the wrong file type in the open dialog.
// Northings and eastings swapped cannot be told from the file, so the layouts of the same count
// are never suggested.
TReadRejection RejectionOf(const TReadPart::TRejectedLine &line, const std::string &path,
                           std::int32_t lineNo, TPointLayout layout, char separator,
                           const TFormatSettings &format) {
    TReadRejection rejection;
    switch (line.Reason) {
    case TReadPart::TRefusal::Number:
        rejection = {TMessageKind::Warning,
                     ErrorAtLineMessage(path, lineNo, " is not valid of CSV text file."), lineNo};
        break;
    case TReadPart::TRefusal::FieldCount:
        rejection = {TMessageKind::Plain, FieldCountMessage(path, line.FieldCount), lineNo};
        break;
    case TReadPart::TRefusal::Length:
        rejection = {TMessageKind::Warning,
                     ErrorAtLineMessage(path, lineNo,
                                        " is longer than " +
                                            std::to_string(TLineReader::LongestLine) + " bytes."),
                     lineNo};
        break;
    }
    if (lineNo != 1 || line.Text.empty())
        return rejection;
    const TFloatReader numbers(format);
    for (const TPointLayout other : {plPNEZD, plPENZD, plNEZD, plENZD})
        if (RuleOf(other).FewestFields != RuleOf(layout).FewestFields &&
            LineReadsAs(other, line.Text, separator, numbers, line.FirstNonEmpty))
            rejection.ReadsAs.push_back(other);
    return rejection;
}

// What the box of a rejected line says: the message as designed, then the hint, if any, as a
// paragraph of its own.
std::string BoxText(const TReadRejection &rejection) {
    const std::string readsAs = ReadsAsText(rejection);
    if (readsAs.empty())
        return rejection.Message;
    std::string text = rejection.Message;
    if (!text.ends_with("\r\n"))
        text += "\r\n";
    return text + "\r\nHint: " + readsAs + "; choose that file type in the open dialog.";
}

// The status text of an accepted line, " Total read = N lines successfully.", for every line
// of a read: the text is kept from line to line and its count advanced in place, digit by
// digit, since the count mostly grows by one; any other count is written anew.
class TLineCountText {
public:
    const std::string &Of(std::int32_t count) {
        if (count == FCount + 1 && !FText.empty())
            Advance();
        else
            Write(count);
        FCount = count;
        return FText;
    }

private:
    static constexpr std::string_view Prefix = " Total read = ";
    static constexpr std::string_view Suffix = " lines successfully.";

    void Write(std::int32_t count) {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, count).ptr;
        FText.assign(Prefix).append(digits, end).append(Suffix);
        FDigitsEnd = Prefix.size() + static_cast<std::size_t>(end - digits);
    }

    void Advance() {
        for (std::size_t i = FDigitsEnd; i-- > Prefix.size();) {
            if (FText[i] != '9') {
                ++FText[i];
                return;
            }
            FText[i] = '0';
        }
        FText.insert(Prefix.size(), 1, '1');
        ++FDigitsEnd;
    }

    std::string FText;
    std::size_t FDigitsEnd = 0;
    std::int32_t FCount = 0;
};

// The status text that closes a read whose first line named the columns.
std::string HeaderSkippedText(std::int32_t count) {
    return " Total read = " + std::to_string(count) + " lines successfully, header line skipped.";
}

} // namespace

std::string LayoutLetters(TPointLayout layout) {
    std::string letters;
    for (const char *c = RuleOf(layout).Columns; *c != '\0'; ++c)
        letters.append(letters.empty() ? "" : ",").append(1, *c);
    return letters;
}

std::string ReadsAsText(const TReadRejection &rejection) {
    if (rejection.ReadsAs.empty())
        return {};
    std::string text = "line " + std::to_string(rejection.LineNo) + " reads as ";
    for (std::size_t i = 0; i < rejection.ReadsAs.size(); ++i)
        text.append(i == 0 ? "" : " or ").append(LayoutLetters(rejection.ReadsAs[i]));
    return text;
}

TPointFileType TAlturoFileManager::FileTypeOfFilterIndex(std::int32_t filterIndex) {
    if (filterIndex >= 1 && filterIndex <= 4)
        return {static_cast<TPointLayout>(filterIndex - 1), ','};
    if (filterIndex >= 5 && filterIndex <= 8)
        return {static_cast<TPointLayout>(filterIndex - 5), ';'};
    return {plNEZD, ','};
}

bool TAlturoFileManager::Execute() {
    FileInfo.FileLoaded = true;
    std::optional<TOpenDialogChoice> choice;
    if (OpenDialog)
        choice = OpenDialog(TOpenDialogRequest{DialogTitle, DialogFilter, DialogFilterIndex, {}});
    if (!choice) {
        FileInfo.FileLoaded = false;
        return false;
    }
    const TPointFileType type = FileTypeOfFilterIndex(choice->FilterIndex);
    const std::optional<TReadRejection> rejection =
        ReadFile(choice->FileName, type.Layout, type.Separator);
    if (!rejection)
        return true;
    if (OnMessage)
        OnMessage(rejection->Kind, BoxText(*rejection));
    return false;
}

std::optional<TReadRejection> TAlturoFileManager::ReadFile(const std::string &path,
                                                           TPointLayout layout, char separator) {
    const std::filesystem::path file = PathOf(path);
    return ReadRanges(path, layout, separator, SizeOf(file),
                      [file](std::uint64_t begin, std::uint64_t end) {
                          auto range = std::make_shared<TFileRange>(file, begin, end);
                          return TReadPart::TBlockSource([range] { return range->Next(); });
                      });
}

std::optional<TReadRejection> TAlturoFileManager::ReadBuffer(std::string_view bytes,
                                                             const std::string &path,
                                                             TPointLayout layout, char separator) {
    return ReadRanges(
        path, layout, separator, bytes.size(), [bytes](std::uint64_t begin, std::uint64_t end) {
            auto left = std::make_shared<std::string_view>(
                begin >= bytes.size() ? std::string_view() : bytes.substr(begin, end - begin));
            return TReadPart::TBlockSource([left] { return std::exchange(*left, {}); });
        });
}

std::vector<std::uint64_t> TAlturoFileManager::PartStarts(const TRangeSource &range,
                                                          std::uint64_t size) const {
    std::vector<std::uint64_t> starts{0};
    const std::uint64_t threads = std::max<std::size_t>(ReadThreads, 1);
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

std::optional<TReadRejection> TAlturoFileManager::ReadRanges(const std::string &path,
                                                             TPointLayout layout, char separator,
                                                             std::uint64_t sizeHint,
                                                             const TRangeSource &range) {
    // An unknown layout or separator is refused before anything changes.
    RuleOf(layout);
    if (separator != ',' && separator != ';')
        throw std::invalid_argument("unknown field separator");
    TBusyGuard busy(OnBusy);
    Layout = layout;
    Separator = separator;
    HeaderSkipped = false;
    Nodes.clear();
    FileInfo.FileLoaded = true;
    try {
        const std::vector<std::uint64_t> starts = PartStarts(range, sizeHint);
        std::vector<TReadPart> parts;
        parts.reserve(starts.size());
        for (std::size_t k = 0; k < starts.size(); ++k)
            parts.emplace_back(layout, FormatSettings, separator, k == 0);
        const auto endOf = [&](std::size_t k) {
            return k + 1 < starts.size() ? starts[k + 1] : ToTheEnd;
        };
        const auto sizeOf = [&](std::size_t k) {
            return k + 1 < starts.size() ? starts[k + 1] - starts[k] : sizeHint - starts[k];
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
        TLineCountText statusText;
        const auto reportLine = [&](std::int32_t count) {
            if (OnLineRead)
                OnLineRead(*this, statusText.Of(count));
        };
        const TReadPart::TBlockSource firstBlocks = range(0, endOf(0));
        bool opened = false;
        try {
            parts[0].Read(
                [&] {
                    const std::string_view block = firstBlocks();
                    if (!std::exchange(opened, true) && OnFileOpen)
                        OnFileOpen(*this, " Reading file : " + path);
                    return block;
                },
                sizeOf(0), reportLine);
        } catch (...) {
            stopThreads();
            throw;
        }
        if (parts[0].Rejected || parts[0].EndOfFile)
            stopThreads();
        for (std::jthread &thread : threads)
            thread.join(); // not the destructor, which would ask the thread to stop first
        FileName = path;
        std::optional<TReadRejection> rejection = JoinParts(parts, errors, path, reportLine);
        if (!rejection && HeaderSkipped && OnLineRead)
            OnLineRead(*this, HeaderSkippedText(FileInfo.PointCount));
        return rejection;
    } catch (...) {
        FileInfo.FileLoaded = false;
        throw;
    }
}

// The parts in file order, as one pass would have met them: an error, a rejected line or
// Ctrl-Z in one part ends the file there, and the parts after it were never part of the read.
std::optional<TReadRejection> TAlturoFileManager::JoinParts(
    std::vector<TReadPart> &parts, const std::vector<std::exception_ptr> &errors,
    const std::string &path, const std::function<void(std::int32_t)> &reportLine) {
    std::int32_t count = 0;
    double lowest = 0.0;
    double highest = 0.0;
    bool sawLine = false; // a non-empty line stands before the part
    const auto reject = [&](TReadPart::TRejectedLine &line, std::int32_t lineNo) {
        FileInfo.FileLoaded = false;
        line.FirstNonEmpty = line.FirstNonEmpty && !sawLine;
        return RejectionOf(line, path, lineNo, Layout, Separator, FormatSettings);
    };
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
            throw EInOutError(SystemErrorText(EFBIG));
        const auto accepted = static_cast<std::int32_t>(part.Nodes.size());
        if (k > 0)
            for (std::int32_t line = 1; line <= accepted; ++line)
                reportLine(count + line);
        if (accepted > 0) {
            const bool first = Nodes.empty();
            if (first || part.MinElevation <= lowest)
                lowest = part.MinElevation;
            if (first || part.MaxElevation >= highest)
                highest = part.MaxElevation;
        }
        Nodes.splice(std::move(part.Nodes));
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

void TAlturoFileManager::ParseLine(TPointLayout layout, const std::vector<std::string> &fields,
                                   TAlturoNode &node, const TFormatSettings &format) {
    ParseFields(layout, fields, node, TFloatReader(format));
}

void TAlturoFileManager::SplitLine(std::string_view line, std::vector<std::string> &fields,
                                   char separator) {
    // The strings already in the list are overwritten in place, so lines with the same number
    // of fields are split without allocating.
    std::size_t count = 0;
    TLineFields::ForEachField(line, separator, [&](std::string_view text, bool quotePairs) {
        if (count == fields.size())
            fields.emplace_back();
        std::string &field = fields[count++];
        field.clear();
        if (quotePairs)
            TLineFields::AppendWithoutQuotePairs(text, field);
        else
            field.assign(text);
        return true;
    });
    fields.resize(count);
}
