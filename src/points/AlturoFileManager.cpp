#include "points/AlturoFileManager.h"

#include "points/LineFields.h"
#include "points/LineReader.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

const char *const TAlturoFileManager::DialogTitle = "Open csv text file.";
const char *const TAlturoFileManager::DialogFilter =
    "Text files[P,N,E,Z,D] or [P,N,E,Z](*.csv)|*.csv|"
    "Text files[P,E,N,Z,D] or [P,E,N,Z](*.csv)|*.csv|"
    "Text files[N,E,Z,D] or [N,E,Z](*.csv)|*.CSV|"
    "Text files[E,N,Z,D] or [E,N,Z](*.csv)|*.csv|";

namespace {

// Large enough that reading costs one system call per some five thousand lines, small enough
// that the block the system has just copied in is still in the processor's cache when its lines
// are read.
constexpr std::size_t BlockSize = std::size_t{1} << 18;

// The shortest line a layout can accept, "1,1,1" and its line end: no file holds more points
// than its size over this.
constexpr std::uint64_t ShortestAcceptedLine = 6;

struct TLayoutRule {
    std::size_t FewestFields;
    bool HasPointNo;
    bool NorthingFirst;
    const char *Message;
};

const TLayoutRule &RuleOf(TPointLayout layout) {
    static const TLayoutRule rules[] = {
        {4, true, true, " is not valid of [P,N,E,Z,D]/[P,N,E,Z] CSV format."},
        {4, true, false, " is not valid of [P,E,N,Z,D]/[P,E,N,Z] CSV format."},
        {3, false, true, " is not valid of [N,E,Z,D]/[N,E,Z] CSV format."},
        {3, false, false, " is not valid of [E,N,Z,D]/[E,N,Z] CSV format."},
    };
    if (layout < plPNEZD || layout > plENZD)
        throw std::invalid_argument("unknown point layout");
    return rules[layout];
}

std::string SystemErrorText(int error) {
    return std::strerror(error != 0 ? error : EIO);
}

std::filesystem::path PathOf(const std::string &utf8) {
#ifdef _WIN32
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
#else
    return std::filesystem::path(utf8);
#endif
}

std::ifstream OpenForReading(const std::filesystem::path &path) {
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
        throw EInOutError(SystemErrorText(errno));
    return file;
}

std::uint64_t SizeOf(const std::filesystem::path &path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

// A million points take some 55 MB, and writing them first costs one page fault for every
// 4 KB: on a virtual machine that is much of the time of a whole read. Linux can back the list with
// 2 MB pages instead when asked, some fifty faults in place of twenty thousand. The request is a
// hint: refused or unknown, it changes nothing but the speed, and elsewhere it is not made.
void AdviseLargePages(const void *data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::size_t worthAsking = std::size_t{8} << 20;
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (bytes < worthAsking || pageSize <= 0)
        return;
    const auto page = static_cast<std::uintptr_t>(pageSize);
    const auto at = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (at + page - 1) / page * page;
    const std::uintptr_t end = (at + bytes) / page * page;
    madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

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

// The fields are taken in the order in which they stand in the line, so that the first number
// that does not convert is the one reported. Node is a TAlturoNode, or a TAlturoNodeRef whose
// texts stay views into the line.
template <class Fields, class Node>
void ParseFields(TPointLayout layout, const Fields &fields, Node &node,
                 const TFloatReader &numbers) {
    const TLayoutRule &rule = RuleOf(layout);
    if (fields.size() < rule.FewestFields)
        throw ECSVExceptionError(rule.Message);
    std::size_t next = 0;
    if (rule.HasPointNo)
        node.PointNo = TrimControl(fields[next++]);
    double &first = rule.NorthingFirst ? node.Northing : node.Easting;
    double &second = rule.NorthingFirst ? node.Easting : node.Northing;
    first = numbers.Read(fields[next++]);
    second = numbers.Read(fields[next++]);
    node.Elevation = numbers.Read(fields[next++]);
    node.Description = next < fields.size() ? TrimControl(fields[next]) : std::string_view();
}

std::string ConversionMessage(const std::string &path, std::int32_t lineNo) {
    const std::string n = std::to_string(lineNo);
    return "Reading file \"" + path + "\" error at line No. = " + n + ".\r\nThis line No. = " + n +
           " is not valid of CSV text file.\r\n";
}

std::string FieldCountMessage(const std::string &path, const char *what) {
    return "Error reading file \"" + path + "\" " + what;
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

} // namespace

// One read, line by line: counts the non-empty lines, turns each into a record and keeps the
// elevation range. A rejected line stops it.
class TAlturoFileManager::TLinePass {
public:
    TLinePass(TAlturoFileManager &reader, TPointLayout layout, const std::string &path)
        : FReader(reader), FLayout(layout), FMostFields(RuleOf(layout).FewestFields + 1),
          FNumbers(reader.FormatSettings), FPath(path) {}

    bool operator()(std::string_view line) {
        if (line.empty())
            return true;
        if (Count == std::numeric_limits<std::int32_t>::max())
            throw EInOutError(SystemErrorText(EFBIG));
        // A line the list could not hold a text of is no point line at all.
        if (line.size() > TAlturoNodeList::LongestText)
            throw EInOutError(SystemErrorText(EFBIG));
        ++Count;
        TAlturoNodeRef node;
        FReader.FFields.Split(line, FMostFields);
        try {
            ParseFields(FLayout, FReader.FFields, node, FNumbers);
        } catch (const EConvertError &) {
            Rejection =
                TReadRejection{TMessageKind::Warning, ConversionMessage(FPath, Count), Count};
            return false;
        } catch (const ECSVExceptionError &error) {
            Rejection =
                TReadRejection{TMessageKind::Plain, FieldCountMessage(FPath, error.what()), Count};
            return false;
        }
        TakeIntoRange(node.Elevation);
        ReportLine();
        FReader.Nodes.push_back(node);
        return true;
    }

    std::int32_t Count = 0;
    double MinElevation = 0.0;
    double MaxElevation = 0.0;
    std::optional<TReadRejection> Rejection;

private:
    void TakeIntoRange(double elevation) {
        if (Count == 1) {
            MinElevation = MaxElevation = elevation;
            return;
        }
        if (elevation <= MinElevation)
            MinElevation = elevation;
        if (elevation >= MaxElevation)
            MaxElevation = elevation;
    }

    void ReportLine() {
        if (FReader.OnLineRead)
            FReader.OnLineRead(FReader, FStatusText.Of(Count));
    }

    TAlturoFileManager &FReader;
    TPointLayout FLayout;
    std::size_t FMostFields; // the fields of a full record; any further ones are never read
    TFloatReader FNumbers;
    TLineCountText FStatusText;
    const std::string &FPath;
};

TPointLayout TAlturoFileManager::LayoutOfFilterIndex(std::int32_t filterIndex) {
    return filterIndex >= 1 && filterIndex <= 4 ? static_cast<TPointLayout>(filterIndex - 1)
                                                : plNEZD;
}

bool TAlturoFileManager::Execute() {
    FileInfo.FileLoaded = true;
    std::optional<TOpenDialogChoice> choice;
    if (OpenDialog)
        choice = OpenDialog(TOpenDialogRequest{DialogTitle, DialogFilter, 3});
    if (!choice) {
        FileInfo.FileLoaded = false;
        return false;
    }
    const std::optional<TReadRejection> rejection =
        ReadFile(choice->FileName, LayoutOfFilterIndex(choice->FilterIndex));
    if (!rejection)
        return true;
    if (OnMessage)
        OnMessage(rejection->Kind, rejection->Message);
    return false;
}

std::optional<TReadRejection> TAlturoFileManager::ReadFile(const std::string &path,
                                                           TPointLayout layout) {
    const std::filesystem::path file = PathOf(path);
    auto buffer = std::make_unique<char[]>(BlockSize);
    std::ifstream stream;
    return ReadBlocks(path, layout, SizeOf(file), [&]() -> std::string_view {
        if (!stream.is_open())
            stream = OpenForReading(file);
        errno = 0;
        stream.read(buffer.get(), static_cast<std::streamsize>(BlockSize));
        if (stream.bad())
            throw EInOutError(SystemErrorText(errno));
        return {buffer.get(), static_cast<std::size_t>(stream.gcount())};
    });
}

std::optional<TReadRejection> TAlturoFileManager::ReadBuffer(std::string_view bytes,
                                                             const std::string &path,
                                                             TPointLayout layout) {
    bool handedOut = false;
    return ReadBlocks(path, layout, bytes.size(), [&]() -> std::string_view {
        if (handedOut)
            return {};
        handedOut = true;
        return bytes;
    });
}

std::optional<TReadRejection> TAlturoFileManager::ReadBlocks(const std::string &path,
                                                             TPointLayout layout,
                                                             std::uint64_t sizeHint,
                                                             const TBlockSource &nextBlock) {
    RuleOf(layout); // an unknown layout is refused before anything changes
    TBusyGuard busy(OnBusy);
    Layout = layout;
    Nodes.clear();
    FileInfo.FileLoaded = true;
    try {
        std::string_view block = nextBlock(); // the first block opens the file
        if (OnFileOpen)
            OnFileOpen(*this, " Reading file : " + path);
        TLinePass pass(*this, layout, path);
        TLineReader lines;
        for (bool first = true; !block.empty(); block = nextBlock(), first = false) {
            if (!lines.Feed(block, pass))
                break;
            if (first)
                ReserveFromDensity(block.size(), sizeHint);
        }
        lines.Finish(pass);
        FileName = path;
        if (pass.Rejection) {
            FileInfo.FileLoaded = false;
            return pass.Rejection;
        }
        FileInfo =
            TPointFileInfo{true, pass.Count - 1, pass.MaxElevation, pass.MinElevation, pass.Count};
        return std::nullopt;
    } catch (...) {
        FileInfo.FileLoaded = false;
        throw;
    }
}

// Growing the list by doubling would, at its last step, hold the old and the new storage at
// once: half again the memory of the points, and every point written twice. The points of the
// first block tell how many the whole file holds, so the list is sized once instead, after that
// block. The texts of a line are never longer than the line, so the rest of the file bounds
// theirs: that room costs address space, and memory only where texts are written.
void TAlturoFileManager::ReserveFromDensity(std::size_t bytes, std::uint64_t fileSize) {
    if (Nodes.empty() || bytes == 0 || fileSize <= bytes)
        return;
    // A little over the density's figures, so that a file whose later lines run slightly longer
    // still fits; never more than the file can hold.
    const std::uint64_t rest = fileSize - bytes;
    const double points = std::min(static_cast<double>(Nodes.size()) * (1.0 + 1.0 / 32) *
                                       static_cast<double>(rest) / static_cast<double>(bytes),
                                   static_cast<double>(rest / ShortestAcceptedLine + 1));
    if (rest > std::numeric_limits<std::size_t>::max() / 2)
        return;
    Nodes.reserve(static_cast<std::size_t>(points), static_cast<std::size_t>(rest));
    const TAlturoNodeList::TStorage records = Nodes.RecordStorage();
    const TAlturoNodeList::TStorage texts = Nodes.TextStorage();
    AdviseLargePages(records.Data, records.Bytes);
    AdviseLargePages(texts.Data, texts.Bytes);
}

void TAlturoFileManager::ParseLine(TPointLayout layout, const std::vector<std::string> &fields,
                                   TAlturoNode &node, const TFormatSettings &format) {
    ParseFields(layout, fields, node, TFloatReader(format));
}

void TAlturoFileManager::SplitLine(std::string_view line, std::vector<std::string> &fields) {
    // The strings already in the list are overwritten in place, so lines with the same number
    // of fields are split without allocating.
    std::size_t count = 0;
    TLineFields::ForEachField(line, [&](std::string_view text, bool quotePairs) {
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
