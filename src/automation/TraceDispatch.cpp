/*
 * Implements the tracing proxy. Invoke strips proxies from object arguments and forwards the call
 * to the wrapped object. While the shared TTraceLog is active, it writes one line naming the
 * object, the call kind, the member, the arguments and the result or error. Returned objects are
 * wrapped again by Traced, and Traced unwraps first, so a proxy never wraps another proxy.
 */
#include "TraceDispatch.h"

#include "OleError.h"

#include "base/Utf16.h"

#include <cstdio>
#include <vector>

namespace automation {

namespace {

const char *KindText(CallKind kind) {
    switch (kind) {
    case CallKind::Get:
        return "get";
    case CallKind::Method:
        return "method";
    default:
        return "put";
    }
}

std::string ArgumentsText(std::span<const Variant> args) {
    std::string text;
    for (const Variant &arg : args) {
        if (!text.empty())
            text += ", ";
        // Each argument appears as its type tag and readable value, e.g. VT_I4 3, VT_BSTR "a".
        text += arg.TypeName() + " " + arg.ValueText();
    }
    return text;
}

std::string ErrorText(const EOleError &error) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(error.Code()));
    // The message goes through BStr's quoting, so quotes and control characters are escaped; an
    // EOleSysError(DISP_E_UNKNOWNNAME) gives error 0x80020006 "Unknown name.".
    return std::string("error ") + code + " " +
           Variant::BStr(base::Utf8ToUtf16(error.what())).ValueText();
}

// The server must see its own objects, not our proxies, when an object is passed as an argument.
std::vector<Variant> WithoutProxies(std::span<Variant> args) {
    // Copying a by-reference variant copies its pointer, so the callee still writes into the
    // caller's variable.
    std::vector<Variant> plain(args.begin(), args.end());
    for (Variant &arg : plain)
        if (arg.Type() == VarType::Dispatch && !arg.IsByRef())
            arg = Variant::Object(Untraced(arg.AsObject()));
    return plain;
}

bool HasObject(std::span<const Variant> args) {
    for (const Variant &arg : args)
        if (arg.Type() == VarType::Dispatch && !arg.IsByRef())
            return true;
    return false;
}

} // namespace

TTraceDispatch::TTraceDispatch(DispatchPtr inner, std::shared_ptr<TTraceLog> log)
    : FInner(std::move(inner)), FLog(std::move(log)) {}

std::string TTraceDispatch::KindName() const {
    return FInner->KindName();
}

Variant TTraceDispatch::Invoke(std::string_view member, CallKind kind, std::span<Variant> args) {
    std::vector<Variant> plain;
    std::span<Variant> forwarded = args;
    // The copy is made only when an object argument exists; otherwise the caller's span is
    // forwarded as it is.
    if (HasObject(args)) {
        plain = WithoutProxies(args);
        forwarded = plain;
    }
    // Once the log is stopped, calls pass straight through and returned objects are no longer
    // wrapped.
    if (!FLog->Active())
        return FInner->Invoke(member, kind, forwarded);

    // Arguments are recorded before the call, as they were passed.
    std::string line = FLog->NameOf(FInner) + " " + KindText(kind) + " " + std::string(member) +
                       "(" + ArgumentsText(args) + ") -> ";
    Variant result;
    try {
        result = FInner->Invoke(member, kind, forwarded);
    } catch (const EOleError &error) {
        FLog->Write(line + ErrorText(error));
        // Only EOleError is recorded; other exceptions propagate without a line.
        throw;
    }
    if (result.Type() == VarType::Dispatch && !result.IsByRef()) {
        const DispatchPtr object = result.AsObject();
        // The number is taken from the real object before wrapping, so every proxy for it shows
        // the same name.
        FLog->Write(line + result.TypeName() + " " + FLog->NameOf(object));
        return Variant::Object(Traced(object, FLog));
    }
    FLog->Write(line + result.TypeName() + (result.IsEmpty() ? "" : " " + result.ValueText()));
    return result;
}

DispatchPtr Traced(const DispatchPtr &object, const std::shared_ptr<TTraceLog> &log) {
    if (!object)
        return object;
    return std::make_shared<TTraceDispatch>(Untraced(object), log);
}

DispatchPtr Untraced(DispatchPtr object) {
    // Peels every level of nesting; an empty reference ends the loop at once and comes back empty.
    while (auto proxy = std::dynamic_pointer_cast<TTraceDispatch>(object))
        object = proxy->Inner();
    return object;
}

} // namespace automation
