#include "app/RegionalSettings.h"

#include <QLocale>

TFormatSettings RegionalFormatSettings() {
    const QLocale locale = QLocale::system();
    TFormatSettings format;
    format.DecimalSeparator = locale.decimalPoint().toStdString();
    format.ThousandSeparator = locale.groupSeparator().toStdString();
    return format;
}
