#include "app/RegionalSettings.h"

#include <QLocale>

TFormatSettings RegionalFormatSettings() {
    // The default locale, as the options panel's numbers take it, so that the file and the panel
    // never read numbers by two regions.
    const QLocale locale;
    TFormatSettings format;
    format.DecimalSeparator = locale.decimalPoint().toStdString();
    format.ThousandSeparator = locale.groupSeparator().toStdString();
    return format;
}
