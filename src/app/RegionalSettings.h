// The user's regional number settings, as the core takes them.
#pragma once

#include "points/FormatSettings.h"

// Decimal and thousands separator of the system locale.
TFormatSettings RegionalFormatSettings();
