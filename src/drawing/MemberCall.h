// What every object of the drawing server does with a call before it acts: find the member by
// name, check the call kind and the argument count, and turn arguments into values of the
// drawing, refusing the types that automation cannot convert.
#pragma once

#include "Drawing.h"
#include "automation/Dispatch.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace drawing {

using automation::CallKind;
using automation::Variant;

// The member names of one kind of object. Every call names its member afresh, so the lookup is
// a hash on the length and the first and last letters, then one comparison of the whole name.
class TMemberNames {
public:
    // ASCII letters only, at most 32 names: a programming error otherwise (std::logic_error).
    TMemberNames(std::initializer_list<std::string_view> names);

    // The position of `member` among the names, matched without regard to case, as IDispatch
    // matches them. Throws EOleSysError(DISP_E_UNKNOWNNAME).
    std::size_t Find(std::string_view member) const;

private:
    static constexpr std::size_t kSlots = 64; // a power of two, at least twice the names
    static std::size_t SlotOf(std::string_view name);

    std::vector<std::string> FFolded;         // in lower case, in their order
    std::array<std::uint8_t, kSlots> FSlot{}; // position + 1 of the name there; 0 for none
};

// For a property: true for a put (one argument), false for a get (none). Any other call throws
// DISP_E_MEMBERNOTFOUND or DISP_E_BADPARAMCOUNT, as IDispatch does.
bool IsPut(CallKind kind, std::span<Variant> args);
// For a method: a get (result used) or a method call with `count` arguments.
void ExpectMethod(CallKind kind, std::span<Variant> args, std::size_t count);

// Arguments, by value or by reference. A value of another kind throws DISP_E_TYPEMISMATCH;
// a number that is not finite, E_INVALIDARG.
std::string TextArg(const Variant &arg); // UTF-8
double NumberArg(const Variant &arg);
std::int32_t IntegerArg(const Variant &arg, std::int32_t min, std::int32_t max);
TPoint3 PointArg(const Variant &arg); // an array of exactly three doubles
// The drawing's layer or text style that a text argument names; "Key not found" if none.
std::uint32_t LayerArg(const TDrawing &drawing, const Variant &arg);
std::uint32_t StyleArg(const TDrawing &drawing, const Variant &arg);

Variant TextValue(std::string_view text);
Variant PointValue(const TPoint3 &point);

// The CAD program's own errors.
[[noreturn]] void KeyNotFound();
[[noreturn]] void InvalidArgument();

} // namespace drawing
