// The open dialog of the point file reader, on Qt: the reader asks for a title, a filter in the
// "description|mask|..." form and a preselected entry; the answer is the path and the entry
// chosen, since the entry decides the file's column layout and field separator.
//
// The dialog's file-type entries are also here for the rest of the window, which offers the
// same choices where a file reaches it without the dialog.
#pragma once

#include "points/AlturoFileManager.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>

class QWidget;

// "desc|mask|desc|mask|" as Qt's list of "desc (mask)" entries, one per pair, in order. A
// description that already ends with its mask in parentheses is kept as it is.
QStringList ToQtFilters(std::string_view filter);

// One file-type entry of the open dialog.
struct TPointFileEntry {
    QString Text;        // as the dialog shows it: "Text files[N,E,Z,D] or [N,E,Z](*.csv)"
    TPointFileType Type; // what choosing it reads the file as
};

// The entries in the dialog's order, entry k (1-based, as TOpenDialogChoice::FilterIndex
// counts) at k - 1: the four comma-separated ones, then the four semicolon-separated ones.
QList<TPointFileEntry> PointFileEntries();

// The 1-based entry the dialog preselects.
inline int PreselectedPointFileEntry() {
    return TAlturoFileManager::DialogFilterIndex;
}

// Shows a file dialog for one existing file; nothing when the user cancels.
std::optional<TOpenDialogChoice> ShowPointFileDialog(QWidget *parent,
                                                     const TOpenDialogRequest &request);
