// One command line of alturo-batch through the option parser, and what must hold of the
// outcome. Shared by the fuzz target and the replay of its findings under ctest.
#pragma once

#include "base/PrintableText.h"
#include "batch/BatchOptions.h"
#include "settings/SettingsProblem.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The bytes after the first cut at NUL into arguments; the first byte picks the regional
// separators, as the environment's locale would.
inline std::vector<std::string> FuzzArguments(std::string_view bytes) {
    std::vector<std::string> args;
    if (bytes.empty())
        return args;
    bytes.remove_prefix(1);
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\0');
        args.emplace_back(bytes.substr(0, end));
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    }
    return args;
}

inline TFormatSettings FuzzRegional(std::string_view bytes) {
    static const TFormatSettings formats[] = {{".", ","}, {",", "."}, {",", ""}, {".", ""}};
    return formats[bytes.empty() ? 0 : static_cast<std::uint8_t>(bytes[0]) % std::size(formats)];
}

// A message as the terminal gets it holds no control character but its line ends.
inline bool ReachesTheTerminalSafely(std::string_view message) {
    const std::string shown = base::PrintableText(message, base::TLineEnds::Keep);
    for (const char c : shown)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\r') || c == 0x7F)
            return false;
    return !message.empty();
}

// Empty when the parser kept its promises; else which it broke. Any exception but the refusals
// escapes, as it would end alturo-batch without its message.
inline std::string CheckCommandLine(std::string_view bytes) {
    TBatchOptions options;
    try {
        options = ParseBatchOptions(FuzzArguments(bytes), FuzzRegional(bytes));
    } catch (const EBatchUsageError &e) {
        return ReachesTheTerminalSafely(e.what()) ? "" : "a refusal without a safe message";
    } catch (const EConvertError &e) {
        return ReachesTheTerminalSafely(e.what()) ? "" : "a number error without a safe message";
    }
    if (options.Help)
        return "";

    // What was accepted can be drawn: every number finite, every setting within the rules.
    const TAlturoSettings &s = options.Settings;
    for (const double value : {s.FHorizontalScale, s.FTextHeight, s.FDecimalTextHeight,
                               s.FRotationAngle, s.FObliqueAngle, s.FBandInterval})
        if (!std::isfinite(value))
            return "accepted a number that is not finite";
    if (const auto problem = FindSettingsProblem(s))
        return "accepted: " + CommandLineWording(*problem, s, false);
    if (s.FBandInterval < std::pow(10.0, -s.FDecimals))
        return "accepted an interval below the last decimal";

    // Bands typed by hand: their bounds are numbers; a layer name the drawing cannot hold is
    // worded for the terminal once the run checks it.
    if (options.ManualBands) {
        TAlturoSettings withBands = s;
        withBands.FBands = *options.ManualBands;
        for (const TColorBand &band : withBands.FBands)
            if (!std::isfinite(band.FromElevation) || !std::isfinite(band.ToElevation) ||
                band.LayerName.empty())
                return "a band without finite bounds or a layer";
        if (const auto problem = FindSettingsProblem(withBands))
            if (!ReachesTheTerminalSafely(CommandLineWording(*problem, withBands, true)))
                return "a band refusal without a safe message";
    }
    return "";
}
