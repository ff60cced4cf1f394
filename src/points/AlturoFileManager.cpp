/*
 * Connects the point reader to its dialog, busy and message hooks and to TReadEngine. Execute asks
 * OpenDialog for a file and entry, maps the entry to a layout and separator, and reads. ReadFile
 * and ReadBuffer differ only in the range source and size they hand to ReadRanges. ReadRanges
 * resets the manager's state, runs the engine, perhaps through RunRead, and copies its results
 * back. A rejected line comes back as a value, which Execute turns into message text.
 */
#include "points/AlturoFileManager.h"

#include "points/PointLine.h"

#include <utility>

const char *const TAlturoFileManager::DialogTitle = "Open csv text file.";
// FileTypeOfFilterIndex relies on this order: four comma entries, then the same four with
// semicolons.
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

// The busy state is switched off on every way out of a read, an exception included.
class TBusyGuard {
public:
    // The callback gets true here and false in the destructor, once each, so an exception still
    // switches the busy state off.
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

// What the box of a rejected line says: the reader's message, then the hint, if any, as a
// paragraph of its own.
std::string BoxText(const TReadRejection &rejection) {
    const std::string readsAs = ReadsAsText(rejection);
    if (readsAs.empty())
        return rejection.Message;
    std::string text = rejection.Message;
    // Exactly one line break ends the message before the blank line and the hint.
    if (!text.ends_with("\r\n"))
        text += "\r\n";
    return text + "\r\nHint: " + readsAs + "; choose that file type in the open dialog.";
}

} // namespace

TPointFileType TAlturoFileManager::FileTypeOfFilterIndex(std::int32_t filterIndex) {
    // For example, entry 3 gives the layout numbered 2 with ',', and entry 6 gives the one
    // numbered 1 with ';'.
    if (filterIndex >= 1 && filterIndex <= 4)
        return {static_cast<TPointLayout>(filterIndex - 1), ','};
    if (filterIndex >= 5 && filterIndex <= 8)
        return {static_cast<TPointLayout>(filterIndex - 5), ';'};
    // Any other value, 0 included, gives plNEZD with commas.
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
    // The return is false after a rejection whether or not OnMessage is set.
    if (OnMessage)
        OnMessage(rejection->Kind, BoxText(*rejection));
    return false;
}

std::optional<TReadRejection> TAlturoFileManager::ReadFile(const std::string &path,
                                                           TPointLayout layout, char separator) {
    return ReadRanges(path, layout, separator, FileSizeOf(path), FileRanges(path));
}

std::optional<TReadRejection> TAlturoFileManager::ReadBuffer(std::string_view bytes,
                                                             const std::string &path,
                                                             TPointLayout layout, char separator) {
    return ReadRanges(path, layout, separator, bytes.size(), BufferRanges(bytes));
}

std::optional<TReadRejection> TAlturoFileManager::ReadRanges(const std::string &path,
                                                             TPointLayout layout, char separator,
                                                             std::uint64_t size,
                                                             const TRangeSource &range) {
    // An unknown layout or separator is refused before anything changes.
    TReadEngine engine(layout, separator, FormatSettings);
    engine.Threads = ReadThreads;
    engine.MinPartBytes = MinPartBytes;
    // Engine hooks are set only where a listener exists, and they pass this manager as sender.
    if (OnFileOpen)
        engine.OnFileOpen = [&] { OnFileOpen(*this, " Reading file : " + path); };
    if (OnLineRead)
        engine.OnLineRead = [this](std::int32_t count) { OnLineRead(*this, count); };

    // The busy state lasts from here to the return or throw. Nodes is emptied before the engine
    // fills it.
    TBusyGuard busy(OnBusy);
    Layout = layout;
    Separator = separator;
    HeaderSkipped = false;
    Nodes.clear();
    FileInfo.FileLoaded = true;
    std::optional<TReadRejection> rejection;
    // On an exception FileLoaded is cleared and the exception is rethrown. By then Nodes, Layout
    // and Separator are already reset, while FileName and HeaderSkipped keep their old values.
    try {
        const auto read = [&] { rejection = engine.Read(range, size, path, Nodes); };
        if (RunRead)
            RunRead(read);
        else
            read();
    } catch (...) {
        FileInfo.FileLoaded = false;
        throw;
    }
    // These are set for a rejected read as well as a complete one.
    FileName = path;
    HeaderSkipped = engine.HeaderSkipped;
    if (rejection) {
        FileInfo.FileLoaded = false; // the rest of FileInfo is written by a complete read only
        return rejection;
    }
    FileInfo = engine.FileInfo;
    // The last call reports the final point count.
    if (HeaderSkipped && OnLineRead)
        OnLineRead(*this, FileInfo.PointCount);
    return std::nullopt;
}

void TAlturoFileManager::ParseLine(TPointLayout layout, const std::vector<std::string> &fields,
                                   TAlturoNode &node, const TFormatSettings &format) {
    // A number reader is built for the given format settings, and the fields are handed to
    // ParseFields.
    ParseFields(layout, fields, node, TFloatReader(format));
}
