/*
 * Checks ParseBatchOptions, which turns a command line plus regional number settings into
 * TBatchOptions. The result holds the point file, the outputs, the actions, and a TAlturoSettings
 * that should match the settings panel. The cases cover untouched defaults, every option by short
 * form, item text or number, the exact messages for unusable values, command lines that cannot
 * run, and separator rules. They also cover manual colour bands and PrepareBands, which fills the
 * settings' band list either from the points or from the manual bands.
 */
#include "batch/BatchOptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The regional default for these cases: decimal point "." and thousands separator ",", in the
// order of TFormatSettings' fields, which the test at 428 swaps.
const TFormatSettings PointDecimals{".", ","};

// Every case parses through this wrapper, so a case that needs comma decimals has to pass its own
// regional settings.
TBatchOptions Parse(std::vector<std::string> args,
                    const TFormatSettings &regional = PointDecimals) {
    return ParseBatchOptions(args, regional);
}

// With only a point file and --info, every setting must equal what SetPanelDefaults gives a fresh
// panel. Layout, separator and overlaps are checked against named values instead.
TEST(BatchOptions, UntouchedPanelAndTheThirdLayout) {
    const TBatchOptions options = Parse({"points.csv", "--info"});
    TAlturoSettings panel;
    panel.SetPanelDefaults();
    const TAlturoSettings &s = options.Settings;

    EXPECT_EQ(options.InputFile, "points.csv");
    EXPECT_TRUE(options.Info);
    EXPECT_FALSE(options.List);
    EXPECT_EQ(options.Layout, plNEZD);
    EXPECT_EQ(options.Separator, ',');
    EXPECT_FALSE(options.ManualBands.has_value());
    EXPECT_EQ(s.FHorizontalScale, panel.FHorizontalScale);
    EXPECT_EQ(s.FPointsLayer, panel.FPointsLayer);
    EXPECT_EQ(s.FTextLayer, panel.FTextLayer);
    EXPECT_EQ(s.FFontName, panel.FFontName);
    EXPECT_EQ(s.FTextHeight, panel.FTextHeight);
    EXPECT_EQ(s.FDecimalTextHeight, panel.FDecimalTextHeight);
    EXPECT_EQ(s.FRotationAngle, panel.FRotationAngle);
    EXPECT_EQ(s.FObliqueAngle, panel.FObliqueAngle);
    EXPECT_EQ(s.FMinusStyle, panel.FMinusStyle);
    EXPECT_EQ(s.FDecimals, panel.FDecimals);
    EXPECT_EQ(s.FDecimalPointStyle, panel.FDecimalPointStyle);
    EXPECT_EQ(s.FSelectEvery, panel.FSelectEvery);
    EXPECT_EQ(s.FMultipleLayers, panel.FMultipleLayers);
    EXPECT_EQ(s.FAnnotationStyle, panel.FAnnotationStyle);
    EXPECT_EQ(s.FOverlappingLabels, olWriteAll);
    EXPECT_EQ(s.FBandInterval, panel.FBandInterval);
}

// Every setting of the panel has its option, listed by --help, and the option given the default
// that --help names leaves the settings as the untouched panel gives them.
TEST(BatchOptions, EverySettingOfThePanelHasAnOptionThatTakesItsDefault) {
    // Packs every compared setting into one tuple so that a whole parse can be compared at once.
    // It includes FOverlapClearance, which the first test leaves out.
    const auto fields = [](const TAlturoSettings &s) {
        return std::tuple(s.FHorizontalScale, s.FPointsLayer, s.FTextLayer, s.FFontName,
                          s.FTextHeight, s.FDecimalTextHeight, s.FRotationAngle, s.FObliqueAngle,
                          s.FMinusStyle, s.FDecimals, s.FDecimalPointStyle, s.FSelectEvery,
                          s.FMultipleLayers, s.FAnnotationStyle, s.FOverlappingLabels,
                          s.FOverlapClearance, s.FBandInterval);
    };
    // The reference: settings from a command line that names no setting.
    const auto untouched = fields(Parse({"points.csv", "--info"}).Settings);
    const std::string help = BatchHelpText();
    // Rows with no option, and the band-layer row, are not checked here.
    for (const TSettingRow &row : SettingsTable) {
        if (row.Option.empty() || row.Id == TSettingId::BandLayer)
            continue;
        const std::string option(row.Option);
        SCOPED_TRACE(option);
        // Each option must appear at the start of a help line, indented two spaces and followed by
        // a blank, as in "\n  --scale ".
        EXPECT_NE(help.find("\n  " + option + " "), std::string::npos);
        // The text DefaultText gives for the row must appear in the help as "(default …)".
        EXPECT_NE(help.find("(default " + DefaultText(row.Id) + ")"), std::string::npos);
        // Giving the option the default text must change nothing, so the help's defaults and the
        // parser's defaults cannot drift apart.
        EXPECT_EQ(fields(Parse({"points.csv", "--info", option, DefaultText(row.Id)}).Settings),
                  untouched);
    }
}

// Each case names one option in one of the forms the parser accepts: short word, the item text as
// shown in the panel, a number, or --name=value. A lambda then checks the one field it should set.
TEST(BatchOptions, EverySettingByShortFormItemTextOrNumber) {
    using Check = std::function<void(const TBatchOptions &)>;
    const struct {
        std::vector<std::string> Args;
        Check Expect;
    } cases[] = {
        {{"--layout", "PENZD"}, [](auto &o) { EXPECT_EQ(o.Layout, plPENZD); }},
        {{"--layout=enzd"}, [](auto &o) { EXPECT_EQ(o.Layout, plENZD); }},
        {{"--separator", ";"}, [](auto &o) { EXPECT_EQ(o.Separator, ';'); }},
        {{"--separator=Semicolon"}, [](auto &o) { EXPECT_EQ(o.Separator, ';'); }},
        {{"--separator", ","}, [](auto &o) { EXPECT_EQ(o.Separator, ','); }},
        {{"--text-layer", "single"}, [](auto &o) { EXPECT_EQ(o.Settings.FMultipleLayers, 0); }},
        {{"--text-layer", "Multiple layers"},
         [](auto &o) { EXPECT_EQ(o.Settings.FMultipleLayers, 1); }},
        {{"--font", "isoct"}, [](auto &o) { EXPECT_EQ(o.Settings.FFontName, u"ISOCT"); }},
        {{"--minus-style", "minus"}, [](auto &o) { EXPECT_EQ(o.Settings.FMinusStyle, 1); }},
        {{"--minus-style", "Minus sign"}, [](auto &o) { EXPECT_EQ(o.Settings.FMinusStyle, 1); }},
        {{"--decimals", "3 - Thousandths"}, [](auto &o) { EXPECT_EQ(o.Settings.FDecimals, 3); }},
        {{"--decimals", "2"}, [](auto &o) { EXPECT_EQ(o.Settings.FDecimals, 2); }},
        {{"--decimal-point", "comma"},
         [](auto &o) { EXPECT_EQ(o.Settings.FDecimalPointStyle, 1); }},
        {{"--style", "Preset style #2"},
         [](auto &o) { EXPECT_EQ(o.Settings.FAnnotationStyle, 2); }},
        {{"--style", "user"}, [](auto &o) { EXPECT_EQ(o.Settings.FAnnotationStyle, 0); }},
        {{"--every", "4"}, [](auto &o) { EXPECT_EQ(o.Settings.FSelectEvery, 4); }},
        {{"--rotation", "-12.5", "--oblique", "15"},
         [](auto &o) {
             // Exact comparison holds because -12.5 and 15 are exactly representable doubles.
             EXPECT_EQ(o.Settings.FRotationAngle, -12.5);
             EXPECT_EQ(o.Settings.FObliqueAngle, 15.0);
         }},
        {{"--interval", "2.5"}, [](auto &o) { EXPECT_EQ(o.Settings.FBandInterval, 2.5); }},
        // Heights are plotted millimetres at the scale, whichever option comes first.
        {{"--text-height", "2", "--scale", "500", "--decimal-height", "1"},
         [](auto &o) {
             // Heights are stored scaled by scale/1000: 2 mm at 1:500 gives 2 × 500 / 1000 = 1.0,
             // and 1 mm gives 0.5. The order of --scale relative to the height options does not
             // matter.
             EXPECT_DOUBLE_EQ(o.Settings.FTextHeight, 1.0);
             EXPECT_DOUBLE_EQ(o.Settings.FDecimalTextHeight, 0.5);
         }},
        // Blank edits stand for the panel's defaults; a layer name loses the blanks at its ends,
        // as a band's does.
        {{"--scale", " ", "--text-height", "", "--points-layer", ""},
         [](auto &o) {
             // A blank scale falls back to 1000. At that scale the factor is 1, so the blank text
             // height keeps its plotted 1.8.
             EXPECT_EQ(o.Settings.FHorizontalScale, 1000.0);
             EXPECT_DOUBLE_EQ(o.Settings.FTextHeight, 1.8);
             EXPECT_EQ(o.Settings.FPointsLayer, u"Points");
         }},
        {{"--points-layer", " Spot heights\t"},
         [](auto &o) { EXPECT_EQ(o.Settings.FPointsLayer, u"Spot heights"); }},
        {{"-o", "out.dxf", "--trace", "calls.txt", "--quiet"},
         [](auto &o) {
             EXPECT_EQ(o.OutputFile, "out.dxf");
             EXPECT_EQ(o.TraceFile, "calls.txt");
             // --quiet sets only the Quiet flag; the two file names are kept exactly as given.
             EXPECT_TRUE(o.Quiet);
         }},
        {{"--list"}, [](auto &o) { EXPECT_TRUE(o.Info && o.List); }},
        {{"--overlaps", "turn"},
         [](auto &o) { EXPECT_EQ(o.Settings.FOverlappingLabels, olTurnToFit); }},
        // A clearance in plotted millimetres, kept as given whatever the scale; blank is none.
        {{"--overlap-clearance", "0.2", "--scale", "500"},
         [](auto &o) { EXPECT_EQ(o.Settings.FOverlapClearance, 0.2); }},
        {{"--overlap-clearance", ""},
         [](auto &o) { EXPECT_EQ(o.Settings.FOverlapClearance, 0.0); }},
        {{"--overlaps", "Leave out", "--overlap-report", "clashes.csv"},
         [](auto &o) {
             // Item text such as "Leave out" selects the same value as its short form would.
             EXPECT_EQ(o.Settings.FOverlappingLabels, olLeaveOut);
             EXPECT_EQ(o.OverlapReportFile, "clashes.csv");
         }},
    };
    // "f.csv" and "--info" are put first so that each case has a point file and something to do.
    // Without them, the parse would fail for reasons unrelated to the option under test.
    for (const auto &c : cases) {
        std::vector<std::string> args = c.Args;
        args.insert(args.begin(), {"f.csv", "--info"});
        // Prints the case's own arguments, without the prefix, when a check fails.
        SCOPED_TRACE(testing::PrintToString(c.Args));
        c.Expect(Parse(args));
    }
}

TEST(BatchOptions, BadValuesGiveTheApplicationsMessages) {
    // The tail shared by every separator message. Each message ends with the refused character as
    // typed, with control bytes shown escaped, such as "\\x1b".
    const std::string misreads =
        " must not be a digit, a sign, e, E, a blank or a control character, not ";
    // Message holds the full text what() must give, not just its start.
    const struct {
        std::vector<std::string> Args;
        std::string Message;
    } cases[] = {
        {{"--scale", "12a"}, "\"12a\" is an invalid float"},
        {{"--rotation", ""}, "\"\" is an invalid float"},
        {{"--text-height", "1.8mm"}, "\"1.8mm\" is an invalid float"},
        {{"--every", "2.5"}, "\"2.5\" is an invalid integer"},
        {{"--interval", "0"},
         "--interval 0: Color band interval can not be zero or less than zero."},
        {{"--interval", "-5"},
         "--interval -5: Color band interval can not be zero or less than zero."},
        // Bands narrower than the last decimal would all bear one name and run backwards.
        {{"--interval", "1e-10"},
         "--interval 1e-10: Color band interval can not be less than 0.1, the unit of the last "
         "decimal."},
        {{"--interval", "4.9e-324", "--decimals", "3"},
         "--interval 4.9e-324: Color band interval can not be less than 0.001, the unit of "
         "the last decimal."},
        // The option the user gave, with its value as typed: not rounded, not one it made.
        {{"--interval", "0.09999999"},
         "--interval 0.09999999: Color band interval can not be less than 0.1, the unit of the "
         "last decimal."},
        {{"--oblique", "85.0000001"},
         "--oblique must lie between -85 and 85 degrees, not 85.0000001."},
        {{"--scale", "4.9e-324"}, "--scale must be at least 1e-99, not 4.9e-324."},
        // Settings the drawing cannot be made with, named by their option, with their value.
        {{"--scale", "0"}, "--scale must be more than 0, not 0."},
        {{"--scale", "-1"}, "--scale must be more than 0, not -1."},
        {{"--text-height", "0"}, "--text-height must be more than 0, not 0."},
        {{"--decimal-height", "-1,8", "--decimal-separator", ","},
         "--decimal-height must be more than 0, not -1,8."},
        {{"--text-height", "1e308"},
         "--text-height must be at most 1e+99 mm at 1 : 1000, not 1e308."},
        {{"--scale", "1e300"}, "--scale must be at most 1e+99, not 1e300."},
        {{"--rotation", "1e308"},
         "--rotation must lie between -1e+99 and 1e+99 degrees, not 1e308."},
        {{"--oblique", "86"}, "--oblique must lie between -85 and 85 degrees, not 86."},
        {{"--oblique", "-85.5"}, "--oblique must lie between -85 and 85 degrees, not -85.5."},
        {{"--overlap-clearance", "-0.1"}, "--overlap-clearance must be 0 or more, not -0.1."},
        {{"--overlap-clearance", "1e300"},
         "--overlap-clearance must be at most 1e+99 mm at 1 : 1000, not 1e300."},
        {{"--points-layer", "a:b"},
         "--points-layer must be a name a drawing can hold (without \":\"), not \"a:b\"."},
        {{"--points-layer", "red\x1b[31m"},
         "--points-layer must be a name a drawing can hold (without control characters), not "
         "\"red\\x1b[31m\"."},
        // A name that is no UTF-8 cannot be written into a UTF-8 drawing as it was given.
        {{"--points-layer", "a\xff"
                            "b"},
         "--points-layer must be a name a drawing can hold (without bytes that are no UTF-8), "
         "not \"a\\xffb\"."},
        {{"--band", "1,2,Red,x\xff"
                    "y"},
         "The layer name of --band number 1 must be a name a drawing can hold (without bytes "
         "that are no UTF-8), not \"x\\xffy\"."},
        {{"--band", "100,10x"}, "\"10x\" is an invalid float"},
        {{"--separator", "\t"},
         "\"\t\" is not a choice of --separator: comma semicolon \",\" \";\""},
        // Separators that would misread the numbers: printf '1000,2000,12\n' read with the
        // decimal separator 0 gives N = 1, E = 2.
        {{"--decimal-separator", "0"}, "--decimal-separator" + misreads + "\"0\"."},
        {{"--decimal-separator", "5"}, "--decimal-separator" + misreads + "\"5\"."},
        {{"--decimal-separator", "e"}, "--decimal-separator" + misreads + "\"e\"."},
        {{"--decimal-separator", "E"}, "--decimal-separator" + misreads + "\"E\"."},
        {{"--decimal-separator", "-"}, "--decimal-separator" + misreads + "\"-\"."},
        {{"--decimal-separator", " "}, "--decimal-separator" + misreads + "\" \"."},
        {{"--decimal-separator", "\x1b"}, "--decimal-separator" + misreads + "\"\\x1b\"."},
        {{"--decimal-separator", "\xc2\x9b"}, "--decimal-separator" + misreads + "\"\\u009b\"."},
        {{"--thousands-separator", "+"}, "--thousands-separator" + misreads + "\"+\"."},
        {{"--thousands-separator", "\t"}, "--thousands-separator" + misreads + "\"\\t\"."},
        {{"--decimal-separator", ",", "--thousands-separator", ","},
         "--thousands-separator must differ from the decimal separator, not \",\"."},
        {{"--thousands-separator", "."},
         "--thousands-separator must differ from the decimal separator, not \".\"."},
        {{"--separator", ";", "--decimal-separator", ";"},
         "--decimal-separator must differ from the field separator, not \";\"."},
        {{"--thousands-separator", ";", "--separator", ";"},
         "--thousands-separator must differ from the field separator, not \";\"."},
        // The separators hold for every number, wherever they stand on the line.
        {{"--scale", "1.5", "--decimal-separator", ",", "--thousands-separator", "."},
         "\"1.5\" is an invalid float"},
    };
    // A case passes only if the parse throws and what() matches the message exactly. A parse that
    // returns records "accepted" as a failure.
    for (const auto &c : cases) {
        std::vector<std::string> args = c.Args;
        args.insert(args.begin(), {"f.csv", "--info"});
        SCOPED_TRACE(testing::PrintToString(c.Args));
        try {
            Parse(args);
            ADD_FAILURE() << "accepted";
        } catch (const std::exception &e) {
            EXPECT_EQ(e.what(), c.Message);
        }
    }
}

// Unlike the cases above, these carry no prefix, because missing files and missing actions are
// themselves cases. Only the start of each message is compared.
TEST(BatchOptions, CommandLinesThatCannotRun) {
    const struct {
        std::vector<std::string> Args;
        std::string MessageStart;
    } cases[] = {
        {{"f.csv", "--info", "--minus-style", "dash"},
         "\"dash\" is not a choice of --minus-style: underline minus \"Underline\""},
        {{"f.csv", "--info", "--bogus"}, "Unknown option --bogus"},
        {{"f.csv", "--info", "--scale"}, "--scale needs a value"},
        {{"f.csv", "--info=yes"}, "--info takes no value"},
        {{"--info"}, "No point file given."},
        {{"a.csv", "b.csv", "--info"}, "Only one point file at a time."},
        {{"f.csv"}, "Nothing to do"},
        {{"f.csv", "--overlap-report", "r.csv", "--overlaps", "move"},
         "\"move\" is not a choice of --overlaps: write turn leave-out \"Write all\""},
        {{"f.csv", "--info", "--band", "100"}, "--band \"100\" needs FROM,TO"},
        {{"f.csv", "--info", "--band", "1,2,Pink"}, "\"Pink\" is not a colour of the palette"},
        {{"f.csv", "--info", "--decimal-separator", ""}, "--decimal-separator takes one character"},
        {{"f.csv", "--info", "--decimal-separator", ".."}, "--decimal-separator takes one"},
        {{"f.csv", "--info", "--decimal-separator", "\xff"}, "--decimal-separator takes one"},
        // An empty name is a name left out.
        {{"f.csv", "--svg", ""}, "--svg needs a file name"},
        {{"f.csv", "--trace="}, "--trace needs a file name"},
        {{"f.csv", "-o", "x.dxf", "--overlap-report", ""}, "--overlap-report needs a file name"},
        {{"f.csv", "-o", ""}, "-o needs a file name"},
    };
    // Only EBatchUsageError is caught. Any other exception escapes the loop and fails the whole
    // test.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Args));
        try {
            Parse(c.Args);
            ADD_FAILURE() << "accepted";
        } catch (const EBatchUsageError &e) {
            // rfind(start, 0) can only find a match at position 0, so it returns 0 exactly when
            // the message begins with MessageStart.
            EXPECT_EQ(std::string(e.what()).rfind(c.MessageStart, 0), 0u) << e.what();
        }
    }
}

// The environment's thousands separator gives way to the same decimal separator given here; the
// decimal comma stays possible under commas, where numbers are quoted ("12,5").
TEST(BatchOptions, SeparatorsThatReadTheNumbersAsWritten) {
    // With the regional settings "." and ",", choosing "," as the decimal separator must clear the
    // thousands separator to "" rather than leave two commas.
    const TFormatSettings format = Parse({"f.csv", "--info", "--decimal-separator", ","}).Format;
    EXPECT_EQ(format.DecimalSeparator, ",");
    EXPECT_EQ(format.ThousandSeparator, "");
    // A character outside ASCII, several bytes in UTF-8, is still taken as one character and kept
    // as given.
    EXPECT_EQ(
        Parse({"f.csv", "--info", "--thousands-separator", "\u00a0"}).Format.ThousandSeparator,
        "\u00a0");
}

// Each output alone is something to do: the annotation is written to make it.
TEST(BatchOptions, EachOutputAloneIsAWrite) {
    // Each of the four outputs, given alone with no --info, must count as writing the drawing and
    // must not turn on Info.
    for (const char *output : {"-o", "--svg", "--trace", "--overlap-report"}) {
        SCOPED_TRACE(output);
        const TBatchOptions options = Parse({"f.csv", output, "out"});
        EXPECT_TRUE(WritesDrawing(options));
        EXPECT_FALSE(options.Info);
    }
}

TEST(BatchOptions, HelpNeedsNothingElse) {
    // --help needs no point file.
    EXPECT_TRUE(Parse({"--help"}).Help);
    // -h wins even over a value that would otherwise be refused.
    EXPECT_TRUE(Parse({"f.csv", "--scale", "not a number", "-h"}).Help);
}

TEST(BatchOptions, FileNamesAfterDoubleDashMayStartWithADash) {
    // After "--", an argument that starts with a dash is taken as the point file, not as an
    // option.
    EXPECT_EQ(Parse({"--info", "--", "-odd.csv"}).InputFile, "-odd.csv");
}

TEST(BatchOptions, ManualBandsAsTheRowsGiveThem) {
    // The first band has spaces around its numbers. The second gives a colour name in another case
    // and a layer name with a comma inside and blanks at its ends.
    std::vector<std::string> args = {"f.csv",        "--info", "--band",
                                     " 100 , 104.9", "--band", "105,109.9,sky blue, Top, north "};
    // k = 2 to 7 adds six bands, eight in all, so colours by row reach row 7.
    for (int k = 2; k < 8; ++k)
        args.insert(args.end(), {"--band", std::to_string(k) + ",9"});

    const TBatchOptions options = Parse(args);
    ASSERT_TRUE(options.ManualBands.has_value());
    const TColorBandList &bands = *options.ManualBands;
    ASSERT_EQ(bands.size(), 8u);
    EXPECT_EQ(bands[0].FromElevation, 100.0);
    // Exact comparison holds because the parsed text and the literal give the same double.
    EXPECT_EQ(bands[0].ToElevation, 104.9);
    EXPECT_EQ(bands[0].Color, 0x000000u); // row 0: Black
    // A band with no layer name gets one built from its limits as written: "100" and "104.9".
    EXPECT_EQ(bands[0].LayerName, u"Elevation 100 to 104.9 m.");
    EXPECT_EQ(bands[1].Color, 0xF0CAA6u); // Sky Blue
    // Splitting stops after the colour field, so the layer name keeps its inner comma and loses
    // only the blanks at its ends.
    EXPECT_EQ(bands[1].LayerName, u"Top, north");
    EXPECT_EQ(bands[7].Color, 0x0000FFu); // row 7: Red

    // Adding --text-layer single renames even a band whose layer name was generated.
    args.insert(args.end(), {"--text-layer", "single"});
    EXPECT_EQ(Parse(args).ManualBands->at(0).LayerName, u"AlturoText");
}

TEST(BatchOptions, ManualBandsWithACommaDecimalSeparator) {
    // Comma decimals, with "." as thousands separator.
    const TFormatSettings comma{",", "."};
    // Under comma decimals, a band's fields are split on ";" so that "100,5" stays one number.
    const TBatchOptions options =
        Parse({"f.csv", "--info", "--band", "100,5;104,9;Money Green"}, comma);
    const TColorBand &band = options.ManualBands->at(0);
    EXPECT_EQ(band.FromElevation, 100.5);
    EXPECT_EQ(band.ToElevation, 104.9);
    EXPECT_EQ(band.Color, 0xC0DCC0u);
    // The generated layer name writes the limits with the decimal comma, as typed.
    EXPECT_EQ(band.LayerName, u"Elevation 100,5 to 104,9 m.");
    // The regional settings passed to the parse are carried into Settings.
    EXPECT_EQ(options.Settings.FormatSettings.DecimalSeparator, ",");
}

// PrepareBands fills FMinElevation, FBandCount and FBands in the given settings. The second call,
// with a manual list, replaces the bands the first one generated.
TEST(PrepareBands, GeneratedWithRowColoursOrTheManualOnes) {
    // Two points with elevations 100.2 and 103.7. The other fields are unused here.
    const TAlturoNodeList points = {{"1", 0, 0, 100.2, ""}, {"2", 0, 0, 103.7, ""}};
    TBatchOptions options = Parse({"f.csv", "--info"});

    PrepareBands(options.Settings, points, std::nullopt);
    EXPECT_EQ(options.Settings.FMinElevation, 100.2);
    ASSERT_EQ(options.Settings.FBandCount, 2);
    // The second generated band runs from 105.0 to 109.9. Generated names show the limits with one
    // decimal.
    EXPECT_EQ(options.Settings.FBands[1].LayerName, u"Elevation 105.0 to 109.9 m.");
    EXPECT_EQ(options.Settings.FBands[1].Color, 0x000080u); // Maroon

    // Given manual bands, PrepareBands takes them as they are: one band, with its own layer name.
    PrepareBands(options.Settings, points, TColorBandList{{0x00FF00, 1, 2, u"L"}});
    ASSERT_EQ(options.Settings.FBandCount, 1);
    EXPECT_EQ(options.Settings.FBands[0].LayerName, u"L");
}

} // namespace
