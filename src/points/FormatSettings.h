// Regional number settings and the text-to-number conversions that honour them. The
// application fills TFormatSettings from the user's locale; tests and alturo-batch set it.
#pragma once

#include <cstdint>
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

// The same conversion for many texts under one set of settings, which it looks at only once.
class TFloatReader {
public:
    explicit TFloatReader(const TFormatSettings &format);
    bool TryRead(std::string_view text, double &value) const {
        return (FPlainDecimal != 0 && TryPlain(text, value)) || TryGeneral(text, value);
    }
    double Read(std::string_view text) const { // throws EConvertError
        double value = 0.0;
        if (!TryRead(text, value))
            ThrowInvalid(text);
        return value;
    }

private:
    // A plain decimal ("-1500123.456") of few enough digits, converted without the searches
    // and copies of the general rules; false, deciding nothing, for any other text.
    bool TryPlain(std::string_view text, double &value) const;
    bool TryGeneral(std::string_view text, double &value) const;
    [[noreturn]] static void ThrowInvalid(std::string_view text);

    std::string FDecimal;
    std::string FThousands;
    char FPlainDecimal; // 0 where every text takes the general rules
};

// Text to 32-bit integer: optional sign and decimal digits, trimmed of blanks and control
// characters; throws EConvertError with " is an invalid integer".
bool TryStrToInt(std::string_view text, std::int32_t &value);
std::int32_t StrToInt(std::string_view text); // throws EConvertError

// Fixed-point formatting with the regional decimal separator and no thousands separator,
// independent of the C locale: FormatFixed(100.2, 3, fmt) == "100.200".
std::string FormatFixed(double value, int decimals, const TFormatSettings &format);

// Characters of code 32 or less removed at both ends.
std::string_view TrimControl(std::string_view text);
