#include "points/FormatSettings.h"

#include <cfloat>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t CountDigits(std::string_view s, std::size_t from) {
    std::size_t i = from;
    while (i < s.size() && IsDigit(s[i]))
        ++i;
    return i - from;
}

// from_chars reads the decimal notation wanted here, and refuses hexadecimal, "1e" and a bare
// "." by stopping short of the end, but it also reads "inf" and "nan" and refuses a plus sign.
// Requiring a digit or the point after the sign settles both; a value beyond the range of a
// double (either way) is refused, as an infinite or silently zeroed coordinate would pass on as
// a wrong point.
bool ParseDecimal(std::string_view s, double &value) {
    const bool plus = !s.empty() && s.front() == '+';
    const std::size_t sign = plus || (!s.empty() && s.front() == '-') ? 1 : 0;
    if (s.size() <= sign || !(IsDigit(s[sign]) || s[sign] == '.'))
        return false;
    if (plus)
        s.remove_prefix(1);
    double parsed = 0.0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), parsed);
    if (ec != std::errc{} || end != s.data() + s.size())
        return false;
    value = parsed;
    return true;
}

// The one-byte decimal separator under which a plain decimal means what the general rules make
// of it, or 0 where it might not: with a longer separator, or with a thousands separator that
// a text of digits, signs and the separator could contain, and which must then refuse it.
char PlainDecimalSeparator(std::string_view decimal, std::string_view thousands) {
    if (decimal.size() != 1 || IsDigit(decimal[0]) || decimal[0] == '+' || decimal[0] == '-')
        return 0;
    const char separator = decimal[0];
    if (thousands.empty() || thousands == decimal)
        return separator;
    for (const char c : thousands)
        if (!IsDigit(c) && c != '+' && c != '-' && c != separator)
            return separator;
    return 0;
}

bool TryGeneralDecimal(std::string_view text, double &value, std::string_view decimal,
                       std::string_view thousands) {
    if (!thousands.empty() && thousands != decimal && text.find(thousands) != text.npos)
        return false;
    if (decimal == ".")
        return ParseDecimal(TrimControl(text), value);
    if (text.find('.') != text.npos)
        return false;
    const std::size_t at = text.find(decimal);
    if (at == text.npos)
        return ParseDecimal(TrimControl(text), value);
    std::string replaced;
    replaced.reserve(text.size());
    replaced.append(text.substr(0, at)).append(".").append(text.substr(at + decimal.size()));
    return ParseDecimal(TrimControl(replaced), value);
}

[[noreturn]] void ThrowConvertError(std::string_view text, const char *what) {
    std::string message;
    message.reserve(text.size() + 24);
    message.append("\"").append(text).append("\"").append(what);
    throw EConvertError(message);
}

} // namespace

TFloatReader::TFloatReader(const TFormatSettings &format, TDecimalMarks marks)
    // An unset decimal separator would leave no way to write a fraction; it means the point.
    : FDecimal(format.DecimalSeparator.empty() ? "." : format.DecimalSeparator),
      FThousands(marks == TDecimalMarks::CommaOrPoint ? "" : format.ThousandSeparator),
      FCommaOrPoint(marks == TDecimalMarks::CommaOrPoint),
      FPlainDecimal(FCommaOrPoint ? ',' : PlainDecimalSeparator(FDecimal, FThousands)),
      FOtherPlainDecimal(FCommaOrPoint ? '.' : FPlainDecimal) {}

bool TFloatReader::TryGeneral(std::string_view text, double &value) const {
    if (!FCommaOrPoint)
        return TryGeneralDecimal(text, value, FDecimal, FThousands);
    // The separator the text holds stands for the point, and any other one makes it no number.
    std::string_view decimal = ".";
    if (text.find(',') != text.npos)
        decimal = ",";
    else if (FDecimal != "." && text.find(FDecimal) != text.npos)
        decimal = FDecimal;
    return TryGeneralDecimal(text, value, decimal, {});
}

std::string TFloatReader::DecimalSeparatorsText() const {
    std::string text = FCommaOrPoint ? "\",\" or \".\"" : "\"" + FDecimal + "\"";
    if (FCommaOrPoint && FDecimal != "." && FDecimal != ",")
        text += " or \"" + FDecimal + "\"";
    return text;
}

void TFloatReader::ThrowInvalid(std::string_view text) {
    ThrowConvertError(text, " is an invalid float");
}

bool TryStrToFloat(std::string_view text, double &value, const TFormatSettings &format) {
    return TFloatReader(format).TryRead(text, value);
}

double StrToFloat(std::string_view text, const TFormatSettings &format) {
    return TFloatReader(format).Read(text);
}

bool TryStrToInt(std::string_view text, std::int32_t &value) {
    std::string_view s = TrimControl(text);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    const std::size_t sign = (!s.empty() && s.front() == '-') ? 1 : 0;
    if (s.size() == sign || CountDigits(s, sign) != s.size() - sign)
        return false;
    std::int32_t parsed = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), parsed);
    if (ec != std::errc{} || end != s.data() + s.size())
        return false;
    value = parsed;
    return true;
}

std::int32_t StrToInt(std::string_view text) {
    std::int32_t value = 0;
    if (!TryStrToInt(text, value))
        ThrowConvertError(text, " is an invalid integer");
    return value;
}

std::string FormatFixed(double value, int decimals, const TFormatSettings &format) {
    decimals = decimals < 0 ? 0 : decimals;
    // The widest fixed text of a double: sign, 309 whole digits, the point, the decimals.
    std::string text(static_cast<std::size_t>(decimals) + 320, '\0');
    const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value,
                                         std::chars_format::fixed, decimals);
    text.resize(ec == std::errc{} ? static_cast<std::size_t>(end - text.data()) : 0);
    const std::size_t point = text.find('.');
    if (point != text.npos && format.DecimalSeparator != "." && !format.DecimalSeparator.empty())
        text.replace(point, 1, format.DecimalSeparator);
    return text;
}
