/*
 * Tests the conversions between text and numbers used for point files, using tables of texts that
 * must be read or refused under several separator settings. TryStrToFloat must return false on a
 * refused text and leave the output untouched. For random plain decimals it must match
 * std::from_chars bit for bit, under both a decimal point and a decimal comma. TFloatReader adds a
 * mode that takes either decimal mark. StrToFloat and StrToInt must throw EConvertError with a
 * message that quotes the text. FormatFixed and TrimControl get small tables of their own.
 */
#include "points/FormatSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// Each setting is built as decimal separator, then thousands separator: CommaDecimal reads "3,25"
// as 3.25 below, and PointDecimal refuses "1,234.5" because of its comma.
const TFormatSettings PointDecimal{".", ","};
const TFormatSettings CommaDecimal{",", "."};
// The thousands separator is empty here, yet "3.25" is still refused, so that refusal comes from
// the decimal rule alone.
const TFormatSettings CommaNoThousands{",", ""};
const TFormatSettings BlankThousands{",", " "};
// Separators that plain digits and signs can hold: the thousands rule must still refuse them.
const TFormatSettings DigitThousands{".", "5"};
// The tables below show what these two settings change: "1.25" is refused for the 5 it holds while
// "1.24" is read, and "-1.5" is refused while "+1.5" is read.
const TFormatSettings SignThousands{".", "-"};

struct FloatCase {
    const char *Text;
    const TFormatSettings *Format;
    std::optional<double> Expected; // nothing: the conversion fails
};

TEST(FloatConversion, ConvertsOrRefuses) {
    // A lone point or sign is refused, while "5." and ".5" are read. An exponent needs digits
    // ("1e" and "1e+" fail). A value beyond the double range in either direction ("1e400",
    // "1e-400") is refused rather than turned into infinity or zero. Blanks, tabs and CR around
    // the number are dropped.
    const FloatCase cases[] = {{"12.345", &PointDecimal, 12.345},
                               {"-3.5", &PointDecimal, -3.5},
                               {"+7", &PointDecimal, 7.0},
                               {"1500123.456", &PointDecimal, 1500123.456},
                               {"5.", &PointDecimal, 5.0},
                               {".5", &PointDecimal, 0.5},
                               {"-.5", &PointDecimal, -0.5},
                               {"1e3", &PointDecimal, 1000.0},
                               {"2.5E-2", &PointDecimal, 0.025},
                               {" \t 4.25 \r", &PointDecimal, 4.25},
                               {"000000000000000000000000012.5", &PointDecimal, 12.5},
                               // not numbers, whatever the C library would make of them
                               {"", &PointDecimal, {}},
                               {"   ", &PointDecimal, {}},
                               {".", &PointDecimal, {}},
                               {"-", &PointDecimal, {}},
                               {"1e", &PointDecimal, {}},
                               {"1e+", &PointDecimal, {}},
                               {"nan", &PointDecimal, {}},
                               {"inf", &PointDecimal, {}},
                               {"-Infinity", &PointDecimal, {}},
                               {"0x1A", &PointDecimal, {}},
                               {"1 2", &PointDecimal, {}},
                               {"12.5m", &PointDecimal, {}},
                               {"+-1", &PointDecimal, {}},
                               {"1.2.3", &PointDecimal, {}},
                               {"1e400", &PointDecimal, {}},
                               {"-1e400", &PointDecimal, {}},
                               {"1e-400", &PointDecimal, {}},
                               // thousands separators are refused, never skipped
                               {"1,234.5", &PointDecimal, {}},
                               {"1.234,5", &CommaDecimal, {}},
                               {"1 234,5", &BlankThousands, {}},
                               // a comma decimal separator makes the full stop an error
                               {"3,25", &CommaDecimal, 3.25},
                               {"-0,5", &CommaDecimal, -0.5},
                               {" 3,25 ", &CommaNoThousands, 3.25},
                               {"3.25", &CommaDecimal, {}},
                               {"3.25", &CommaNoThousands, {}},
                               {"1,2,3", &CommaNoThousands, {}},
                               {"1e3", &CommaDecimal, 1000.0},
                               {"1.25", &DigitThousands, {}},
                               {"1.24", &DigitThousands, 1.24},
                               {"-1.5", &SignThousands, {}},
                               {"+1.5", &SignThousands, 1.5}};
    for (const FloatCase &c : cases) {
        // The sentinel lets the refused branch check that a failing conversion wrote nothing.
        double value = -999.0;
        const bool ok = TryStrToFloat(c.Text, value, *c.Format);
        // ASSERT stops the test on a wrong accept or refuse, so *c.Expected is never read while
        // empty.
        ASSERT_EQ(ok, c.Expected.has_value()) << '"' << c.Text << '"';
        if (ok) {
            // EXPECT_DOUBLE_EQ allows a few units in the last place; exact agreement is checked by
            // the next test.
            EXPECT_DOUBLE_EQ(value, *c.Expected) << '"' << c.Text << '"';
        } else {
            EXPECT_EQ(value, -999.0) << "a refused text must leave the value alone";
        }
    }
}

// Plain decimals are converted by a shorter road than other texts: on both sides of each of its
// limits (digit count, 2^53, fraction digits) and at random, it must give the double that
// from_chars gives, which is the one nearest to the text.
TEST(FloatConversion, PlainDecimalsAreTheNearestDouble) {
    // These texts sit at the limits the comment above names: 2^53 and one past it, where doubles
    // stop holding every integer; a point just before or after that size; 19 and 20 digit
    // integers; and fractions with long runs of zeros. "-0" and "-0.000" must keep the sign of
    // zero.
    std::vector<std::string> texts = {"0.1",
                                      "0.3",
                                      "-0",
                                      "-0.000",
                                      "1499999.758",
                                      "9007199254740992",
                                      "9007199254740993",
                                      "900719925474099.3",
                                      "9007199254740992.5",
                                      "0.0000000000000000000001",
                                      "0.00000000000000000000001",
                                      "1234567890123456789",
                                      "12345678901234567890",
                                      "8.98846567431158e307",
                                      "4.9406564584124654e-324"};
    // A fixed seed makes any failing text come back on every run.
    std::mt19937_64 random(20261215);
    for (int i = 0; i < 200'000; ++i) {
        // Shifting a 64-bit value right by 0 to 63 bits spreads the digit counts from one to
        // twenty. For example, a shift of 60 leaves 0 to 15, so one or two digits.
        const std::string digits = std::to_string(random() >> (random() % 64));
        // The point may fall anywhere from 0 to size. This gives texts such as ".123" and "123.",
        // which the table above accepts.
        const std::size_t point = random() % (digits.size() + 1);
        const char *sign = random() % 2 ? "-" : "";
        std::string text(sign);
        // For example, digits "4711", point 1 and sign "-" give "-4.711".
        text.append(digits, 0, point).append(".").append(digits, point);
        texts.push_back(text);
    }
    for (const std::string &text : texts) {
        double expected = 0.0;
        // The expected value is read from the magnitude and then negated, so "-0" expects a
        // negative zero.
        const std::string_view magnitude = text[0] == '-' ? std::string_view(text).substr(1) : text;
        std::from_chars(magnitude.data(), magnitude.data() + magnitude.size(), expected);
        if (text[0] == '-')
            expected = -expected;
        double value = 0.0;
        ASSERT_TRUE(TryStrToFloat(text, value, PointDecimal)) << text;
        // Comparing bit patterns makes a one-ulp difference or a lost zero sign fail, where
        // comparing values would not.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(expected))
            << text;
        // The same digits with a decimal comma, under a setting with no thousands separator, must
        // give identical bits.
        std::string comma = text;
        std::replace(comma.begin(), comma.end(), '.', ',');
        ASSERT_TRUE(TryStrToFloat(comma, value, CommaNoThousands)) << comma;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(expected))
            << comma;
    }
}

// Plain decimals take a shorter road than other texts: a byte next to the digits in code ('/' and
// ':'), or one that differs from a digit only in its top bit, must still make the text no number,
// wherever it stands.
TEST(FloatConversion, NoDigitPassesForOneAnywhereInALongNumber) {
    const char others[] = {'/', ':', '\xB0', '\xB9', '\xFF'};
    for (const char other : others)
        for (std::size_t at = 0; at < 17; ++at) {
            std::string text = "12345678.12345678";
            text[at] = other;
            double value = -999.0;
            EXPECT_FALSE(TryStrToFloat(text, value, PointDecimal)) << text;
        }
}

// When both separators are the same, the comma counts only as the decimal mark. The full stop is
// then neither separator, so "2.5" fails.
TEST(FloatConversion, SameSeparatorsLeaveOnlyTheDecimalRule) {
    const TFormatSettings same{",", ","};
    double value = 0.0;
    EXPECT_TRUE(TryStrToFloat("2,5", value, same));
    EXPECT_DOUBLE_EQ(value, 2.5);
    EXPECT_FALSE(TryStrToFloat("2.5", value, same));
}

TEST(FloatConversion, MultiByteDecimalSeparator) {
    const TFormatSettings arabic{"\xD9\xAB", ""}; // U+066B ARABIC DECIMAL SEPARATOR
    double value = 0.0;
    // The literal is split after the separator bytes because a \x escape would also take the hex
    // digit 5.
    EXPECT_TRUE(TryStrToFloat("12\xD9\xAB"
                              "5",
                              value, arabic));
    EXPECT_DOUBLE_EQ(value, 12.5);
}

// Between semicolons a number may carry a decimal comma or a decimal point whatever the region
// (and the region's own separator); one of them once, and no thousands separator.
TEST(FloatConversion, CommaOrPointWhateverTheRegion) {
    const TFormatSettings arabic{"\xD9\xAB", ""};
    // PointDecimal's thousands comma still reads "12,5" as 12.5 in this mode, because a comma is
    // taken as a decimal mark here. Using two marks, or one mark twice, is refused, as in
    // "1\xD9\xAB2,3".
    const FloatCase cases[] = {
        {"12,5", &PointDecimal, 12.5},
        {"12.5", &PointDecimal, 12.5},
        {"12,5", &CommaDecimal, 12.5},
        {"12.5", &CommaDecimal, 12.5},
        {" -1,25 ", &CommaDecimal, -1.25},
        {"1520365,907", &PointDecimal, 1520365.907},
        {",5", &PointDecimal, 0.5},
        {"2,5e3", &PointDecimal, 2500.0},
        {"12\xD9\xAB"
         "5",
         &arabic, 12.5},
        {"12,5", &arabic, 12.5},
        {"1,234.5", &PointDecimal, {}},
        {"1.234,5", &CommaDecimal, {}},
        {"1,2,3", &PointDecimal, {}},
        {"1.2.3", &CommaDecimal, {}},
        {"1\xD9\xAB"
         "2,3",
         &arabic,
         {}},
        {",", &PointDecimal, {}},
        {"", &CommaDecimal, {}},
    };
    for (const FloatCase &c : cases) {
        // Each failure in this iteration is labelled with the text and the region's decimal
        // separator.
        SCOPED_TRACE(std::string(c.Text) + " under " + c.Format->DecimalSeparator);
        // The second argument picks which decimal marks count; without it, as in the last check
        // below, only the region's own separator is taken.
        const TFloatReader reader(*c.Format, TDecimalMarks::CommaOrPoint);
        double value = -7.0;
        // Unlike the first table, a refused text's value is not checked here.
        EXPECT_EQ(reader.TryRead(c.Text, value), c.Expected.has_value());
        if (c.Expected) {
            EXPECT_EQ(value, *c.Expected);
        }
    }
    // The marks are each quoted and joined by " or ": comma, then full stop, then the region's own
    // separator only when it differs from both.
    EXPECT_EQ(TFloatReader(CommaDecimal, TDecimalMarks::CommaOrPoint).DecimalSeparatorsText(),
              "\",\" or \".\"");
    EXPECT_EQ(TFloatReader(arabic, TDecimalMarks::CommaOrPoint).DecimalSeparatorsText(),
              "\",\" or \".\" or \"\xD9\xAB\"");
    EXPECT_EQ(TFloatReader(CommaDecimal).DecimalSeparatorsText(), "\",\"");
}

TEST(FloatConversion, ErrorNamesTheTextAsGiven) {
    try {
        // Under PointDecimal the comma is the thousands separator, so this text is refused.
        StrToFloat(" 12,5 ", PointDecimal);
        FAIL() << "no error";
    } catch (const EConvertError &error) {
        // The message quotes the text untrimmed, blanks included.
        EXPECT_STREQ(error.what(), "\" 12,5 \" is an invalid float");
    }
    EXPECT_THROW(StrToFloat("", PointDecimal), EConvertError);
    EXPECT_DOUBLE_EQ(StrToFloat("-0.001", PointDecimal), -0.001);
}

TEST(IntegerConversion, Table) {
    const struct {
        const char *Text;
        std::optional<std::int32_t> Expected;
    } cases[] = {{"42", 42},
                 {" -17 ", -17},
                 {"+5", 5},
                 {"2147483647", 2147483647},
                 {"-2147483648", INT32_MIN},
                 {"2147483648", {}},
                 {"", {}},
                 {"-", {}},
                 {"1.0", {}},
                 {"0x10", {}},
                 {"12a", {}}};
    for (const auto &c : cases) {
        std::int32_t value = -1;
        ASSERT_EQ(TryStrToInt(c.Text, value), c.Expected.has_value()) << c.Text;
        if (c.Expected) {
            EXPECT_EQ(value, *c.Expected) << c.Text;
        }
    }
    try {
        StrToInt("1.5");
        FAIL() << "no error";
    } catch (const EConvertError &error) {
        // The message names the kind "integer" where the float error says "float".
        EXPECT_STREQ(error.what(), "\"1.5\" is an invalid integer");
    }
}

TEST(FormatFixed, RoundsAndUsesTheRegionalSeparator) {
    EXPECT_EQ(FormatFixed(100.2, 3, PointDecimal), "100.200");
    EXPECT_EQ(FormatFixed(100.2, 3, CommaDecimal), "100,200");
    EXPECT_EQ(FormatFixed(-2.25, 1, PointDecimal), "-2.2"); // exact binary tie: to even
    // 2.46 rounds up to one place: 2.5.
    EXPECT_EQ(FormatFixed(2.46, 1, PointDecimal), "2.5");
    // With zero places no separator is written. The exact tie 1234567.5 goes to even, and no
    // thousands separator is inserted.
    EXPECT_EQ(FormatFixed(1234567.5, 0, CommaDecimal), "1234568");
    // A negative place count acts as zero.
    EXPECT_EQ(FormatFixed(5, -2, PointDecimal), "5");
    // With two places, every integer digit is written: sign 1 + 309 digits + separator 1 + 2
    // places = 313.
    EXPECT_EQ(FormatFixed(-1e308, 2, PointDecimal).size(), 313u);
}

TEST(TrimControl, RemovesBlanksAndControlCharactersOnly) {
    // The length 9 is passed explicitly so the leading NUL stays in the view. NUL, tab, blanks, CR
    // and LF are trimmed at both ends, and the inner blank is kept.
    EXPECT_EQ(TrimControl(std::string_view("\0\t A B \r\n", 9)), "A B");
    EXPECT_EQ(TrimControl("   "), "");
    EXPECT_EQ(TrimControl("\xC2\xA0x"), "\xC2\xA0x"); // a no-break space is text
}

} // namespace
