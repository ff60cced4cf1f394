/*
 * Words a setting's problem as its message, keeping the problem.
 */
#include "cad/FireSettingsError.h"

EFireSettingsError::EFireSettingsError(const TSettingsProblem &problem)
    : std::runtime_error("A setting " + problem.Rule + ", not " + problem.Value + "."),
      FProblem(problem) {}
