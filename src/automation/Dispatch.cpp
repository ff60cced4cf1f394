#include "Dispatch.h"

#include "OleError.h"

namespace automation {

namespace {

IDispatchObject &Checked(const DispatchPtr &object) {
    // Calling a member of an unassigned reference is a fault of the caller, reported rather than
    // crashed on.
    if (!object)
        throw EOleSysError(E_POINTER_);
    return *object;
}

} // namespace

Variant Get(const DispatchPtr &object, std::string_view member) {
    return Checked(object).Invoke(member, CallKind::Get, {});
}

Variant Call(const DispatchPtr &object, std::string_view member, std::span<Variant> args,
             CallKind kind) {
    return Checked(object).Invoke(member, kind, args);
}

void Put(const DispatchPtr &object, std::string_view member, Variant value) {
    Checked(object).Invoke(member, CallKind::Put, std::span<Variant>(&value, 1));
}

} // namespace automation
