#include "MemberCall.h"

#include "automation/OleError.h"
#include "base/Utf16.h"
#include "base/WordScan.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace drawing {

using automation::EOleSysError;

namespace {

// ASCII letters differ between their cases in this bit alone.
constexpr char CaseBit = 0x20;

// Whether `member` is `folded` in any letter case. `folded` holds lower-case ASCII letters only,
// so setting the case bit of a byte of `member` gives that letter exactly when the byte is the
// letter in either case. Eight bytes are compared at a time, the last eight (overlapping the ones
// before) ending the name.
bool SameLetters(std::string_view member, std::string_view folded) {
    const std::size_t size = member.size();
    if (size < 8) {
        for (std::size_t i = 0; i < size; ++i)
            if ((member[i] | CaseBit) != folded[i])
                return false;
        return true;
    }
    constexpr std::uint64_t caseBits = base::EachByte * CaseBit;
    for (std::size_t pos = 0;; pos += 8) {
        const std::size_t at = std::min(pos, size - 8);
        if ((base::WordAt(member.data() + at) | caseBits) != base::WordAt(folded.data() + at))
            return false;
        if (pos + 8 >= size)
            return true;
    }
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

double Finite(double value) {
    if (!std::isfinite(value))
        InvalidArgument();
    return value;
}

} // namespace

TMemberNames::TMemberNames(std::initializer_list<std::string_view> names) {
    if (names.size() > kSlots / 2)
        throw std::logic_error("too many member names");
    for (std::string_view name : names) {
        if (name.empty() || !std::all_of(name.begin(), name.end(), IsLetter))
            throw std::logic_error("a member name of letters only was expected");
        std::string folded(name);
        for (char &c : folded)
            c = static_cast<char>(c | CaseBit);
        std::size_t slot = SlotOf(folded);
        while (FSlot[slot] != 0)
            slot = (slot + 1) % kSlots;
        FFolded.push_back(std::move(folded));
        FSlot[slot] = static_cast<std::uint8_t>(FFolded.size());
    }
}

std::size_t TMemberNames::SlotOf(std::string_view name) {
    // Case bits set, so that both cases of a name hash alike.
    const auto first = static_cast<std::size_t>(name.front() | CaseBit);
    const auto last = static_cast<std::size_t>(name.back() | CaseBit);
    return (name.size() * 7 + first * 3 + last) % kSlots;
}

std::size_t TMemberNames::Find(std::string_view member) const {
    if (!member.empty()) {
        for (std::size_t slot = SlotOf(member); FSlot[slot] != 0; slot = (slot + 1) % kSlots) {
            const std::string &name = FFolded[FSlot[slot] - 1u];
            if (name.size() == member.size() && SameLetters(member, name))
                return FSlot[slot] - 1u;
        }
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
    return base::Utf16ToUtf8(arg.AsString());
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

namespace {

// Looks the name in `arg` up with `find`. A run names a layer several times a point, so a name no
// longer than a symbol table allows is converted on the stack rather than into a new string.
template <typename TFind> std::uint32_t NamedArg(const Variant &arg, TFind find) {
    constexpr std::size_t kLongestName = 255;
    const std::u16string &name = arg.AsString();
    std::optional<std::uint32_t> found;
    if (name.size() <= kLongestName) {
        char utf8[3 * kLongestName];
        const char *end = base::Utf16ToUtf8(name, utf8);
        found = find(std::string_view(utf8, static_cast<std::size_t>(end - utf8)));
    } else {
        found = find(base::Utf16ToUtf8(name));
    }
    if (!found)
        KeyNotFound();
    return *found;
}

} // namespace

std::uint32_t LayerArg(const TDrawing &drawing, const Variant &arg) {
    return NamedArg(arg, [&](std::string_view name) { return drawing.FindLayer(name); });
}

std::uint32_t StyleArg(const TDrawing &drawing, const Variant &arg) {
    return NamedArg(arg, [&](std::string_view name) { return drawing.FindStyle(name); });
}

TPoint3 PointArg(const Variant &arg) {
    const std::vector<double> &array = arg.AsArray();
    if (array.size() != 3)
        throw EOleSysError(automation::DISP_E_TYPEMISMATCH);
    return {Finite(array[0]), Finite(array[1]), Finite(array[2])};
}

Variant TextValue(std::string_view text) {
    return Variant::BStr(base::Utf8ToUtf16(text));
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
