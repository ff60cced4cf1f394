/*
 * Turns the reader's "description|mask|..." filter into Qt name filters and shows an open dialog
 * for one existing file, returning the path and the 1-based entry chosen. ShowPointFileDialog and
 * PointFileEntries both build their lists through ToQtFilters, so an entry's place in either list
 * matches the reader's filter index.
 */
#include "app/PointFileDialog.h"

#include <QDir>
#include <QFileDialog>

namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QStringList ToQtFilters(std::string_view filter) {
    QStringList parts = FromUtf8(filter).split(QLatin1Char('|'));
    // Example: "Text|*.txt|" splits into "Text", "*.txt" and an empty piece, and that empty piece
    // is dropped here.
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast(); // the closing bar
    QStringList entries;
    // Pieces are taken two at a time; a lone description left at the end has no mask and yields no
    // entry.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString &description = parts[i];
        const QString mask = parts[i + 1].trimmed();
        const QString ownMask = QLatin1Char('(') + mask + QLatin1Char(')');
        // Example: "CSV (*.csv)" with mask "*.csv" stays as it is, while "CSV" becomes "CSV
        // (*.csv)"; the comparison ignores case.
        if (description.endsWith(ownMask, Qt::CaseInsensitive))
            entries << description;
        else
            entries << description + QLatin1String(" (") + mask + QLatin1Char(')');
    }
    return entries;
}

QList<TPointFileEntry> PointFileEntries() {
    QList<TPointFileEntry> entries;
    const QStringList filters = ToQtFilters(TAlturoFileManager::DialogFilter);
    for (qsizetype i = 0; i < filters.size(); ++i)
        entries.append({filters[i], TAlturoFileManager::FileTypeOfFilterIndex(
                                        static_cast<std::int32_t>(i + 1))});
    return entries;
}

std::optional<TOpenDialogChoice> ShowPointFileDialog(QWidget *parent,
                                                     const TOpenDialogRequest &request) {
    QFileDialog dialog(parent, QString::fromStdString(request.Title));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!request.InitialDir.empty())
        dialog.setDirectory(QString::fromStdString(request.InitialDir));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const QStringList filters = ToQtFilters(request.Filter);
    dialog.setNameFilters(filters);
    // An index outside the list leaves the dialog's own selection in place.
    if (request.FilterIndex >= 1 && request.FilterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.FilterIndex - 1]);
    // Point files come from Windows machines as often as not: "*.csv" must also find "SITE.CSV",
    // as it does there.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // If the selected filter is not found in the list, the requested entry is returned instead.
    const auto index = filters.indexOf(dialog.selectedNameFilter());
    // The path as the system writes it (back slashes on Windows): the caption, the status bar
    // and the file properties show it to the user.
    const QString path = QDir::toNativeSeparators(dialog.selectedFiles().first());
    return TOpenDialogChoice{path.toStdString(), index < 0 ? request.FilterIndex
                                                           : static_cast<std::int32_t>(index + 1)};
}
