#include "MemberCall.h"

#include "automation/OleError.h"

#include <cmath>

namespace drawing {

using automation::EOleSysError;

namespace {

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

double Finite(double value) {
    if (!std::isfinite(value))
        InvalidArgument();
    return value;
}

} // namespace

std::size_t MemberIndex(std::initializer_list<std::string_view> names, std::string_view member) {
    std::size_t index = 0;
    for (std::string_view name : names) {
        if (SameName(name, member))
            return index;
        ++index;
    }
    throw EOleSysError(automation::DISP_E_UNKNOWNNAME);
}

bool IsPut(CallKind kind, std::span<Variant> args) {
    if (kind == CallKind::Method)
        throw EOleSysError(automation::DISP_E_MEMBERNOTFOUND);
    const bool put = kind == CallKind::Put;
    if (args.size() != (put ? 1u : 0u))
        throw EOleSysError(automation::DISP_E_BADPARAMCOUNT);
    return put;
}

void ExpectMethod(CallKind kind, std::span<Variant> args, std::size_t count) {
    if (kind == CallKind::Put)
        throw EOleSysError(automation::DISP_E_MEMBERNOTFOUND);
    if (args.size() != count)
        throw EOleSysError(automation::DISP_E_BADPARAMCOUNT);
}

std::string TextArg(const Variant &arg) {
    return automation::Utf16ToUtf8(arg.AsString());
}

double NumberArg(const Variant &arg) {
    return Finite(arg.AsDouble());
}

std::int32_t IntegerArg(const Variant &arg, std::int32_t min, std::int32_t max) {
    const std::int32_t value = arg.AsInt();
    if (value < min || value > max)
        InvalidArgument();
    return value;
}

TPoint3 PointArg(const Variant &arg) {
    const std::vector<double> &array = arg.AsArray();
    if (array.size() != 3)
        throw EOleSysError(automation::DISP_E_TYPEMISMATCH);
    return {Finite(array[0]), Finite(array[1]), Finite(array[2])};
}

Variant TextValue(std::string_view text) {
    return Variant::BStr(automation::Utf8ToUtf16(text));
}

Variant PointValue(const TPoint3 &point) {
    return Variant::ArrayR8({point.X, point.Y, point.Z});
}

void KeyNotFound() {
    throw automation::EOleException("Key not found");
}

void InvalidArgument() {
    throw EOleSysError(automation::E_INVALIDARG_);
}

} // namespace drawing
