// Windows only: conversions between the layer's Variant and OLE Automation's VARIANT, shared by
// the COM backend (a client of IDispatch) and by COM servers that expose a layer object.
#pragma once

// The layer's headers come before the system's: these name the same HRESULTs as macros.
#include "Dispatch.h"
#include "OleError.h"
#include "Variant.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <oaidl.h>

namespace automation::com {

// How objects cross: a client wraps an incoming IDispatch in a layer object, a server wraps a
// layer object in an IDispatch of its own.
class IObjectBridge {
public:
    virtual ~IObjectBridge() = default;
    // A new reference (already AddRef'ed) to the IDispatch that stands for `object`.
    virtual IDispatch *ToCom(const DispatchPtr &object) = 0;
    virtual DispatchPtr FromCom(IDispatch *object) = 0;
};

// Fills `out` (empty on entry) with a VARIANT of exactly the value's type; the caller owns it
// and clears it with VariantClear. By-reference values are refused: their storage belongs to a
// call (see TComArguments).
void ToVariant(const Variant &value, VARIANT &out, IObjectBridge &bridge);

// The value of `value`, seen through VT_BYREF. Numeric types the layer has no tag for become
// VT_I4 or VT_R8 as OLE would convert them; anything else is a type mismatch.
Variant FromVariant(const VARIANT &value, IObjectBridge &bridge);

// The HRESULT's text as the system words it, else the layer's own text for the code.
std::string ErrorText(HRESULT hr);

std::wstring ToWide(std::u16string_view text);
std::u16string FromWide(const wchar_t *text, std::size_t length);
std::u16string FromBstr(BSTR text);

// The argument array of one IDispatch::Invoke, last argument first, built from the layer's
// arguments. A by-reference argument points at storage owned here; WriteBack copies what the
// callee left there into the caller's variables. Every BSTR, SAFEARRAY and VARIANT made here is
// released once, by the destructor.
class TComArguments {
public:
    TComArguments(std::span<Variant> args, IObjectBridge &bridge);
    ~TComArguments();
    TComArguments(const TComArguments &) = delete;
    TComArguments &operator=(const TComArguments &) = delete;

    VARIANTARG *Data() { return FArgs.data(); }
    UINT Count() const { return static_cast<UINT>(FArgs.size()); }
    void WriteBack();

private:
    // What a by-reference argument points at: one BSTR or one VARIANT.
    struct TRefStorage {
        BSTR Text = nullptr;
        VARIANT Value;
    };
    void Release(); // idempotent: cleared VARIANTs are empty, freed BSTRs null
    std::span<Variant> FSource;
    IObjectBridge &FBridge;
    std::vector<VARIANTARG> FArgs;
    std::vector<TRefStorage> FRefs; // sized once, so the pointers in FArgs stay valid
};

} // namespace automation::com
