// What --info and --list print reaches the terminal only as printable text, every column alike.
#include "batch/BatchReport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// A decimal separator that is a control character (ESC) or a C1 control (U+009B, CSI) would start
// an escape sequence in every number shown.
TEST(BatchReport, EveryColumnReachesTheTerminalEscaped) {
    for (const std::string separator : {"\x1b", "\xc2\x9b"}) {
        SCOPED_TRACE(separator == "\x1b" ? "ESC" : "CSI");
        const TFormatSettings format{separator, ""};
        const std::string escaped = separator == "\x1b" ? "\\x1b" : "\\u009b";
        TAlturoFileManager reader;
        reader.FormatSettings = format;
        ASSERT_FALSE(reader.ReadBuffer("1000" + separator + "5,500,12" + separator + "25\n",
                                       "survey.csv", plNEZD));
        TAlturoSettings settings;
        settings.SetPanelDefaults();
        settings.FormatSettings = format;
        settings.FPoints = &reader.Nodes;
        settings.FindElevationRange();
        settings.GenerateBands(settings.FDecimals);
        settings.FBandCount = static_cast<std::int32_t>(settings.FBands.size());

        std::ostringstream out;
        WriteFileProperties(out, reader, format);
        WriteColorBands(out, settings);
        WritePointList(out, reader.Nodes, reader.Layout, format);
        const std::string text = out.str();
        EXPECT_EQ(text.find(separator), std::string::npos) << text;
        // The padding of a column counts the escape's characters.
        const std::string shown[] = {
            "\nMin Elevation : 12" + escaped + "250 m.\n",
            "\n10" + escaped + "0\t14" + escaped + "9\tBlack\tElevation 10" + escaped + "0 to 14" +
                escaped + "9 m.\n",
            "\n1\t1000" + escaped + "500\t500" + escaped + "000\t", "12" + escaped + "250\t\n"};
        for (const std::string &part : shown)
            EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    }
}

} // namespace
