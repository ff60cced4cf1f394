// Where a save goes and as what: the name the user chose in a save dialog, and the file type
// whose entry the dialog showed.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace drawing {

// What a save dialog hands back: the name as typed or picked, and the type entry it showed
// ("SVG picture (*.svg)"). An empty path means the user cancelled.
struct TChosenFile {
    QString Path;
    QString Filter;
};

// The file a save writes and the place in the offered type entries of the format it is
// written in.
struct TSaveTarget {
    QString Path;
    int Type = 0;

    // A name that ends in the extension of one of the offered types is saved as that type, as
    // the user typed it. Any other name is saved as the type chosen, and a name without an
    // extension gets that type's.
    static TSaveTarget Of(const TChosenFile &chosen, const QStringList &filters);
};

// The extension a type entry offers, without its dot ("svg" for "SVG picture (*.svg)"); empty
// when the entry offers none.
QString FilterExtension(const QString &filter);

// Qt's save dialog over the type entries, the first one chosen. It adds the chosen type's
// extension to a name without one itself, so that it asks before replacing the file of the
// name that is then written.
TChosenFile ChooseSaveFile(QWidget *parent, const QString &caption, const QStringList &filters);

} // namespace drawing
