// The open dialog of the point file reader, on Qt: the reader asks for a title, a filter in the
// "description|mask|..." form and a preselected entry; the answer is the path and the entry
// chosen, since the entry decides the file's column layout.
#pragma once

#include "points/AlturoFileManager.h"

#include <QStringList>

#include <optional>
#include <string_view>

class QWidget;

// "desc|mask|desc|mask|" as Qt's list of "desc (mask)" entries, one per pair, in order. A
// description that already ends with its mask in parentheses is kept as it is.
QStringList ToQtFilters(std::string_view filter);

// Shows a file dialog for one existing file; nothing when the user cancels.
std::optional<TOpenDialogChoice> ShowPointFileDialog(QWidget *parent,
                                                     const TOpenDialogRequest &request);
