// The error of a run that cannot start: settings or points it cannot be made with. Its own unit,
// so that the label code that refuses an elevation need not know the writer.
#pragma once

#include "settings/SettingsProblem.h"

#include <optional>
#include <stdexcept>
#include <string>

// Settings or points a run cannot be made with (a height of 0, an oblique angle of 86 degrees, a
// layer name with ":", a coordinate beyond what a drawing holds, ...). Raised before the CAD
// program is touched. A setting at fault is reported as which setting and what is wrong with it
// (Problem): the window and alturo-batch word it, each with the name its user knows the setting
// by; the message itself only says what is wrong.
class EFireSettingsError : public std::runtime_error {
public:
    explicit EFireSettingsError(const std::string &message) : std::runtime_error(message) {}
    explicit EFireSettingsError(const TSettingsProblem &problem);

    // The setting at fault; nothing where a point is.
    const std::optional<TSettingsProblem> &Problem() const { return FProblem; }

private:
    std::optional<TSettingsProblem> FProblem;
};
