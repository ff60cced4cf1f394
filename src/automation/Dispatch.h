// The late-bound object: members are invoked by name at each call with one of the three call
// kinds of OLE Automation. The built-in drawing server implements it directly; on Windows a
// COM backend implements it over IDispatch.
#pragma once

#include "Variant.h"

#include <span>
#include <string>
#include <string_view>

namespace automation {

enum class CallKind {
    Get,    // DISPATCH_METHOD | DISPATCH_PROPERTYGET, result used
    Method, // DISPATCH_METHOD
    Put,    // DISPATCH_PROPERTYPUT, the value named by DISPID_PROPERTYPUT
};

class IDispatchObject {
public:
    virtual ~IDispatchObject() = default;
    // A short name of the object's kind for traces ("Application", "Document", "Text", ...).
    virtual std::string KindName() const = 0;
    // Calls `member` (matched without regard to case, as IDispatch does) with the arguments in
    // their natural order (first argument first; a backend reverses them where the platform
    // wants them last first). A by-reference argument may be written by the callee.
    // An unknown member throws EOleSysError(DISP_E_UNKNOWNNAME); a callee error throws
    // EOleException with the callee's description.
    virtual Variant Invoke(std::string_view member, CallKind kind, std::span<Variant> args) = 0;
};

// Convenience wrappers that read as the calls they stand for.
Variant Get(const DispatchPtr &object, std::string_view member);
Variant Call(const DispatchPtr &object, std::string_view member, std::span<Variant> args,
             CallKind kind = CallKind::Method);
void Put(const DispatchPtr &object, std::string_view member, Variant value);

} // namespace automation
