/*
 * Turns what Qt's save dialog returned into the path to write and the index of its format.
 * FilterExtension takes the first "*.ext" of an entry. Of prefers an extension the name already
 * has, and ChooseSaveFile keeps the dialog's default suffix in step with the chosen entry.
 */
#include "drawing/window/SaveTarget.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace drawing {

QString FilterExtension(const QString &filter) {
    // This captures what follows the first "*." up to whitespace, ';' or ')'. An entry without
    // such a mask gives an empty string.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([^\\s;)]+)"));
    return pattern.match(filter).captured(1);
}

TSaveTarget TSaveTarget::Of(const TChosenFile &chosen, const QStringList &filters) {
    const QString name = QFileInfo(chosen.Path).fileName();
    // Entries are tried in order, so the first of two sharing an extension wins.
    for (int type = 0; type < filters.size(); ++type) {
        const QString extension = FilterExtension(filters[type]);
        if (!extension.isEmpty() && name.endsWith("." + extension, Qt::CaseInsensitive))
            return {chosen.Path, type};
    }
    // An unknown or empty filter makes indexOf return -1, which is clamped to entry 0.
    const int type = std::max<int>(0, static_cast<int>(filters.indexOf(chosen.Filter)));
    const QString extension = FilterExtension(filters.value(type));
    // The same rule as the dialog's own: a name without a dot has no extension.
    if (name.contains(u'.') || extension.isEmpty())
        return {chosen.Path, type};
    // With the SVG entry chosen, "plan" becomes "plan.svg", while "plan.v2" is kept as typed.
    return {chosen.Path + "." + extension, type};
}

TChosenFile ChooseSaveFile(QWidget *parent, const QString &caption, const QStringList &filters) {
    QFileDialog dialog(parent, caption);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(FilterExtension(filters.value(0)));
    // Each time the user picks another entry, the suffix follows it.
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog](const QString &filter) { dialog.setDefaultSuffix(FilterExtension(filter)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return {dialog.selectedFiles().constFirst(), dialog.selectedNameFilter()};
}

} // namespace drawing
