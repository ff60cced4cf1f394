// What every object of the drawing server does with a call before it acts: find the member by
// name, check the call kind and the argument count, and turn arguments into values of the
// drawing, refusing the types that automation cannot convert.
#pragma once

#include "Drawing.h"
#include "automation/Dispatch.h"

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace drawing {

using automation::CallKind;
using automation::Variant;

// The position of `member` in `names`, matched without regard to case. Throws
// EOleSysError(DISP_E_UNKNOWNNAME).
std::size_t MemberIndex(std::initializer_list<std::string_view> names, std::string_view member);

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

Variant TextValue(std::string_view text);
Variant PointValue(const TPoint3 &point);

// The CAD program's own errors.
[[noreturn]] void KeyNotFound();
[[noreturn]] void InvalidArgument();

} // namespace drawing
