// TAlturoFileManager lets the user choose a point file and reads it into a point list in one of
// four column layouts, with commas or semicolons between the fields, reporting a malformed line
// with the exact message of its kind. A first line that names the columns and comment lines
// ("#...") are skipped where they would otherwise be refused.
//
// The reader holds no toolkit: the open dialog, the busy cursor and the message box reach it as
// callbacks that the window (or a test) supplies. ReadFile is the whole read without a dialog;
// the reading itself is TReadEngine's.
#pragma once

#include "points/AlturoDef.h"
#include "points/AlturoNodeList.h"
#include "points/FileRange.h"
#include "points/FormatSettings.h"
#include "points/PointLayout.h"
#include "points/ReadEngine.h"
#include "points/ReadRejection.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TAlturoFileManager;
using TStatusTextEvent = std::function<void(TAlturoFileManager &sender, const std::string &text)>;
// The number of lines read so far; the listener words it.
using TLineCountEvent = std::function<void(TAlturoFileManager &sender, std::int32_t lines)>;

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
    // Called after each accepted line with the count of lines read so far, and once more at the
    // end of a read that skipped a first line naming the columns, with HeaderSkipped then set.
    TLineCountEvent OnLineRead;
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
    // Runs `read`, the reading of the file's lines, and returns when it has ended, passing on
    // what it throws. A window runs it on a thread of its own so as to go on answering meanwhile;
    // OnFileOpen and OnLineRead are then called on that thread. Unassigned, the read runs here.
    std::function<void(const std::function<void()> &read)> RunRead;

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

    // Fills node from the fields of one line (SplitLine); throws ECSVExceptionError or
    // EConvertError.
    static void ParseLine(TPointLayout layout, const std::vector<std::string> &fields,
                          TAlturoNode &node, const TFormatSettings &format);

    static const char *const DialogTitle; // "Open csv text file."
    // The four comma-separated entries, one a layout, then the same four for
    // semicolon-separated files.
    static const char *const DialogFilter;
    static constexpr std::int32_t DialogFilterIndex = 3; // the entry preselected

    // How a long file is read in parts side by side (TReadEngine).
    std::size_t ReadThreads = DefaultReadThreads();
    std::uint64_t MinPartBytes = DefaultMinPartBytes;

private:
    std::optional<TReadRejection> ReadRanges(const std::string &path, TPointLayout layout,
                                             char separator, std::uint64_t size,
                                             const TRangeSource &range);
};
