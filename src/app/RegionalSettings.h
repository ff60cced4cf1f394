// The user's regional number settings, as the core takes them.
#pragma once

#include "points/FormatSettings.h"

// Decimal and thousands separator of the default locale: the system locale, as long as no
// other default is set.
TFormatSettings RegionalFormatSettings();
