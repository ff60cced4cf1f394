// The caption of a setting as the panel shows it beside the setting's control.
#pragma once

#include "settings/SettingsTable.h"

#include <QString>

inline QString SettingCaption(TSettingId setting) {
    const std::string_view caption = SettingRow(setting).Caption;
    return QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
}
