// What the user sets on the options page, as plain values: the choice lists as the index of
// their item, the numbers in their own units, each starting from its default in SettingsTable.
// The panel shows a set of options (at start, and on File > "Reset options") and gives back the
// one it shows, for the settings store.
#pragma once

#include "base/Utf16.h"
#include "settings/SettingsTable.h"

#include <string>

struct TPanelOptions {
    double HorizontalScale = SettingRow(TSettingId::HorizontalScale).Default;
    int TextLayer = DefaultIndex(TSettingId::TextLayer);
    std::string PointsLayer = base::Utf16ToUtf8(SettingRow(TSettingId::PointsLayer).DefaultName);
    int FontName = DefaultIndex(TSettingId::FontName);
    double TextHeight = SettingRow(TSettingId::TextHeight).Default;
    double DecimalHeight = SettingRow(TSettingId::DecimalTextHeight).Default;
    double RotationAngle = SettingRow(TSettingId::RotationAngle).Default;
    double ObliqueAngle = SettingRow(TSettingId::ObliqueAngle).Default;
    int MinusStyle = DefaultIndex(TSettingId::MinusStyle);
    int Decimals = DefaultIndex(TSettingId::Decimals);
    int DecimalPoint = DefaultIndex(TSettingId::DecimalPointStyle);
    int SelectEvery = DefaultIndex(TSettingId::SelectEvery);
    int AnnotationStyle = DefaultIndex(TSettingId::AnnotationStyle);
    int OverlappingLabels = DefaultIndex(TSettingId::OverlappingLabels);
    double OverlapClearance = SettingRow(TSettingId::OverlapClearance).Default; // plotted mm
    bool AutomaticBands = DefaultIndex(TSettingId::AutomaticBands) != 0;
    double BandInterval = SettingRow(TSettingId::BandInterval).Default;
};
