#include "cad/FireSettingsError.h"

namespace {

// "\"Text font height :\" must be more than 0, not -1.8.": the setting by the caption the panel
// shows beside its control.
std::string PanelWording(const TSettingsProblem &problem) {
    const TSettingRow &row = SettingRow(problem.Setting);
    std::string subject = "\"" + std::string(QuotedCaption(problem.Setting)) + "\"";
    if (!row.Part.empty())
        subject += " (" + std::string(row.Part) + ")";
    if (problem.Setting == TSettingId::BandLayer)
        subject += " of color band " + std::to_string(problem.Band + 1);
    return subject + " " + problem.Rule + ", not " + problem.Value + ".";
}

} // namespace

EFireSettingsError::EFireSettingsError(const TSettingsProblem &problem)
    : std::runtime_error(PanelWording(problem)), FProblem(problem) {}
