// Regional number settings and the text-to-number conversions that honour them. The
// application fills TFormatSettings from the user's locale; tests and alturo-batch set it.
#pragma once

#include <cfloat>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

struct TFormatSettings {
    std::string DecimalSeparator = ".";  // UTF-8; usually one character
    std::string ThousandSeparator = ","; // UTF-8; may be empty
};

// The conversion error: its message is the text in double quotes followed by
// " is an invalid float" (or " is an invalid integer").
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text to 64-bit float by the regional rules: a thousands separator (when it differs from the
// decimal separator) or, where the decimal separator is not the full stop, a full stop makes
// the text invalid; the first decimal separator stands for the point; characters of code 32 or
// less are trimmed at both ends; the rest must be a complete decimal number (sign, digits,
// fraction, exponent). "nan", "inf", hexadecimal and the empty text are not numbers.
bool TryStrToFloat(std::string_view text, double &value, const TFormatSettings &format);
double StrToFloat(std::string_view text, const TFormatSettings &format); // throws EConvertError

// Which decimal separators a number may be written with. Where a comma cannot separate fields
// (between semicolons), a number written with a decimal comma and one written with a decimal
// point mean one thing whatever the region, and both read; the regional decimal separator is
// taken too, and no thousands separator is.
enum class TDecimalMarks { Regional, CommaOrPoint };

// The same conversion for many texts under one set of settings, which it looks at only once.
class TFloatReader {
public:
    explicit TFloatReader(const TFormatSettings &format,
                          TDecimalMarks marks = TDecimalMarks::Regional);
    bool TryRead(std::string_view text, double &value) const {
        const char *const end = text.data() + text.size();
        double plain;
        if (const char *const stop = ScanPlain(text.data(), end, plain); stop && stop == end) {
            value = plain; // a refused text leaves value as it was
            return true;
        }
        return TryGeneral(text, value);
    }
    double Read(std::string_view text) const { // throws EConvertError
        double value = 0.0;
        if (!TryRead(text, value))
            ThrowInvalid(text);
        return value;
    }

    // A plain decimal ("-1500123.456") of few enough digits at the start of the bytes from p to
    // end, converted without the searches and copies of the general rules: gives where it
    // stops, at the first byte that is no part of it, or nullptr. A text that is such a
    // decimal and nothing else means the same to the general rules. Separators that a plain
    // decimal could be mistaken for send every text to the general rules.
    const char *ScanPlain(const char *p, const char *end, double &value) const;
    char PlainDecimal() const { return FPlainDecimal; }

    // EConvertError: "TEXT" is an invalid float.
    [[noreturn]] static void ThrowInvalid(std::string_view text);

    // The decimal separators it takes, each in double quotes, joined by " or ": for a message.
    std::string DecimalSeparatorsText() const;

private:
    bool TryGeneral(std::string_view text, double &value) const;

    std::string FDecimal;
    std::string FThousands;
    bool FCommaOrPoint;
    char FPlainDecimal;      // 0 where every text takes the general rules
    char FOtherPlainDecimal; // a second separator of plain decimals, else FPlainDecimal again
};

// Text to 32-bit integer: optional sign and decimal digits, trimmed of blanks and control
// characters; throws EConvertError with " is an invalid integer".
bool TryStrToInt(std::string_view text, std::int32_t &value);
std::int32_t StrToInt(std::string_view text); // throws EConvertError

// Fixed-point formatting with the regional decimal separator and no thousands separator,
// independent of the C locale: FormatFixed(100.2, 3, fmt) == "100.200".
std::string FormatFixed(double value, int decimals, const TFormatSettings &format);

// Characters of code 32 or less removed at both ends.
inline std::string_view TrimControl(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.remove_suffix(1);
    return text;
}

// The plain decimals of a point file, read in line; the reader spends most of its time here.
namespace FormatSettingsDetail {
// The powers of ten that a double holds exactly.
inline constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
} // namespace FormatSettingsDetail

// A point file holds mostly plain decimals such as "-1500123.456". When its digits, read as one
// whole number, stay within 2^53 and at most 22 of them follow the separator, both that number
// and the power of ten are exact doubles, and one IEEE division rounds their quotient to the
// nearest double: the value that from_chars would give, without its general machinery. Gives
// nullptr, deciding nothing, where no such decimal starts (or it has more digits), which the
// general rules then take. Where intermediate results may be kept wider than a double, the
// division would round twice, so there only the general rules are used.
inline const char *TFloatReader::ScanPlain(const char *p, const char *end, double &value) const {
#if FLT_EVAL_METHOD == 0
    constexpr std::uint64_t exactWhole = std::uint64_t{1} << 53;
    constexpr std::size_t mostDigits = 19; // 19 digits never overflow 64 bits
    if (FPlainDecimal == 0)
        return nullptr;
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+'))
        ++p;
    std::uint64_t whole = 0;
    const auto takeDigits = [&]() {
        const char *const from = p;
        for (unsigned digit; p != end && (digit = static_cast<unsigned char>(*p) - '0') <= 9; ++p)
            whole = whole * 10 + digit;
        return static_cast<std::size_t>(p - from);
    };
    const std::size_t wholeDigits = takeDigits();
    std::size_t fractionDigits = 0;
    if (p != end && (*p == FPlainDecimal || *p == FOtherPlainDecimal)) {
        ++p;
        fractionDigits = takeDigits();
    }
    const std::size_t digits = wholeDigits + fractionDigits;
    if (digits == 0 || digits > mostDigits || whole > exactWhole ||
        fractionDigits >= std::size(FormatSettingsDetail::ExactPowersOfTen))
        return nullptr;
    const double magnitude =
        static_cast<double>(whole) / FormatSettingsDetail::ExactPowersOfTen[fractionDigits];
    value = negative ? -magnitude : magnitude;
    return p;
#else
    (void)p;
    (void)end;
    (void)value;
    return nullptr;
#endif
}
