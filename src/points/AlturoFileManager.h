// TAlturoFileManager lets the user choose a point file and reads it into a point list in one of
// four column layouts, with commas or semicolons between the fields, reporting a malformed line
// with the exact message of its kind. A first line that names the columns and comment lines
// ("#...") are skipped where they would otherwise be refused.
//
// The reader holds no toolkit: the open dialog, the busy cursor and the message box reach it as
// callbacks that the window (or a test) supplies. ReadFile is the whole read without a dialog.
#pragma once

#include "AlturoDef.h"
#include "AlturoNodeList.h"
#include "FormatSettings.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

enum TPointLayout : std::int32_t { plPNEZD = 0, plPENZD = 1, plNEZD = 2, plENZD = 3 };

// What an entry of the open dialog says of a file: its column layout and its field separator.
// A layout alone names the comma-separated file type of that layout.
struct TPointFileType {
    TPointFileType() = default;
    TPointFileType(TPointLayout layout, char separator = ',')
        : Layout(layout), Separator(separator) {}

    TPointLayout Layout = plNEZD;
    char Separator = ','; // ',' or ';'
};

struct TPointFileInfo {
    bool FileLoaded = false;
    std::int32_t LastIndex = 0;
    double MaxElevation = 0.0;
    double MinElevation = 0.0;
    std::int32_t PointCount = 0;
};

class TAlturoFileManager;
class TReadPart;
using TStatusTextEvent = std::function<void(TAlturoFileManager &sender, const std::string &text)>;

// The box a rejected line is reported in.
enum class TMessageKind { Warning, Plain };

struct TReadRejection {
    TMessageKind Kind;   // Warning: a number (or the line's length); Plain: too few fields
    std::string Message; // the exact text of the box
    std::int32_t LineNo; // among the counted lines, from 1
    // Where line 1 is refused: the layouts of the other column count that would read it, as a
    // hint that the file was opened with the wrong file type.
    std::vector<TPointLayout> ReadsAs = {};
};

// "line 1 reads as N,E,Z,D or E,N,Z,D", or nothing where no other layout reads it.
std::string ReadsAsText(const TReadRejection &rejection);

// The layout's column letters as the dialog names them: "P,N,E,Z,D".
std::string LayoutLetters(TPointLayout layout);

// A file that cannot be opened or read; the message is the system's text.
class EInOutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What Execute asks of the open dialog, and what the dialog answers.
struct TOpenDialogRequest {
    std::string Title;
    std::string Filter;          // "description|mask|..." as the dialog filter string
    std::int32_t FilterIndex;    // 1-based entry preselected
    std::string InitialDir = {}; // the folder the dialog starts in; empty: the process's own
};
struct TOpenDialogChoice {
    std::string FileName;     // full path
    std::int32_t FilterIndex; // 1-based entry selected when the dialog closed
};

class TAlturoFileManager {
public:
    TStatusTextEvent OnLineRead;
    TStatusTextEvent OnFileOpen;
    TPointFileInfo FileInfo;
    TPointLayout Layout = plPNEZD;
    char Separator = ','; // of the last read
    TAlturoNodeList Nodes;
    std::string FileName;
    TFormatSettings FormatSettings;
    bool HeaderSkipped = false; // the last read skipped a first line that names the columns

    // Hooks of Execute. OpenDialog returns nothing when the user cancels.
    std::function<std::optional<TOpenDialogChoice>(const TOpenDialogRequest &)> OpenDialog;
    std::function<void(bool busy)> OnBusy;
    std::function<void(TMessageKind, const std::string &)> OnMessage;

    // Shows the dialog, reads the chosen file, reports a rejected line through OnMessage (with
    // the hint of ReadsAsText as a paragraph of its own). True when the file was read to its
    // end. Throws EInOutError when the file cannot be read.
    bool Execute();

    // Everything Execute does after the dialog. Returns the rejection of a malformed line, if
    // any; FileInfo, FileName and Nodes are set as after Execute. Throws EInOutError, and
    // std::invalid_argument for a layout or separator the reader does not know.
    std::optional<TReadRejection> ReadFile(const std::string &path, TPointLayout layout,
                                           char separator = ',');

    // ReadFile over bytes already in memory; path only names the file in texts and FileName.
    std::optional<TReadRejection> ReadBuffer(std::string_view bytes, const std::string &path,
                                             TPointLayout layout, char separator = ',');

    // The file type of a 1-based dialog filter entry; an entry outside the eight is the third.
    static TPointFileType FileTypeOfFilterIndex(std::int32_t filterIndex);
    static TPointLayout LayoutOfFilterIndex(std::int32_t filterIndex) {
        return FileTypeOfFilterIndex(filterIndex).Layout;
    }

    // Fills node from the fields of one line; throws ECSVExceptionError or EConvertError.
    static void ParseLine(TPointLayout layout, const std::vector<std::string> &fields,
                          TAlturoNode &node, const TFormatSettings &format);

    // Splits one line at the separator by the point-file rules (quotes, blanks, empty fields).
    static void SplitLine(std::string_view line, std::vector<std::string> &fields,
                          char separator = ',');

    static const char *const DialogTitle; // "Open csv text file."
    // The designed four entries, one a layout, then the same four for semicolon-separated files.
    static const char *const DialogFilter;
    static constexpr std::int32_t DialogFilterIndex = 3; // the entry preselected

    // A file of at least twice MinPartBytes is read in up to ReadThreads parts side by side,
    // each starting after a line end, and they are joined in file order: the outcome is that of
    // one pass, and the status texts of the later parts come when they are joined.
    std::size_t ReadThreads = std::max(std::thread::hardware_concurrency(), 1u);
    std::uint64_t MinPartBytes = std::uint64_t{4} << 20;

    // The bytes from begin to end (or to the end of the file) in blocks; an empty view ends
    // them. The first block opens the file.
    using TRangeSource =
        std::function<std::function<std::string_view()>(std::uint64_t begin, std::uint64_t end)>;

private:
    std::optional<TReadRejection> ReadRanges(const std::string &path, TPointLayout layout,
                                             char separator, std::uint64_t sizeHint,
                                             const TRangeSource &range);
    std::vector<std::uint64_t> PartStarts(const TRangeSource &range, std::uint64_t size) const;
    std::optional<TReadRejection> JoinParts(std::vector<TReadPart> &parts,
                                            const std::vector<std::exception_ptr> &errors,
                                            const std::string &path,
                                            const std::function<void(std::int32_t)> &reportLine);
};
