/*
 * Converts values both ways between the layer's Variant and VARIANT, and builds the argument
 * arrays of IDispatch::Invoke. ToVariant allocates BSTRs and SAFEARRAYs that the caller then owns.
 * FromVariant copies everything out and widens untagged numbers. TComArguments owns its VARIANTs
 * plus the storage of by-reference arguments, so WriteBack must run before its destructor.
 */
#include "VariantCom.h"

#include "OleError.h"

#include "base/Utf16.h"

#include <oleauto.h>
#include <windows.h>

namespace automation::com {

std::wstring ToWide(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());
}

std::u16string FromWide(const wchar_t *text, std::size_t length) {
    return std::u16string(text, text + length);
}

std::u16string FromBstr(BSTR text) {
    // A null BSTR reads as empty text; SysStringLen keeps embedded null characters.
    return text ? FromWide(text, SysStringLen(text)) : std::u16string();
}

namespace {

BSTR AllocBstr(const std::u16string &text) {
    const std::wstring wide = ToWide(text);
    // Allocated by length, so text with embedded nulls survives; an allocation failure raises
    // E_OUTOFMEMORY with the system's text.
    BSTR result = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    if (!result)
        throw EOleSysError(E_OUTOFMEMORY, ErrorText(E_OUTOFMEMORY));
    return result;
}

SAFEARRAY *AllocArray(const std::vector<double> &values) {
    // One dimension, lower bound 0, one element per value; an empty vector yields a zero-element
    // array.
    SAFEARRAYBOUND bound{static_cast<ULONG>(values.size()), 0};
    SAFEARRAY *array = SafeArrayCreate(VT_R8, 1, &bound);
    if (!array)
        throw EOleSysError(E_OUTOFMEMORY, ErrorText(E_OUTOFMEMORY));
    void *data = nullptr;
    SafeArrayAccessData(array, &data);
    std::copy(values.begin(), values.end(), static_cast<double *>(data));
    SafeArrayUnaccessData(array);
    return array;
}

// One dimension of numbers: VT_R8 as the CAD program sends points, or VARIANTs holding numbers.
std::vector<double> ArrayValues(SAFEARRAY *array, VARTYPE elementType) {
    if (!array || SafeArrayGetDim(array) != 1)
        throw EOleSysError(DISP_E_TYPEMISMATCH);
    // Bounds are inclusive, so lower 1 and upper 3 give three elements; the defaults leave the
    // loop empty if no bounds are read.
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    std::vector<double> values;
    for (LONG i = lower; i <= upper; ++i) {
        double value = 0;
        if (elementType == VT_R8) {
            SafeArrayGetElement(array, &i, &value);
        } else {
            VARIANT element, number;
            VariantInit(&element);
            VariantInit(&number);
            SafeArrayGetElement(array, &i, &element);
            // Each VARIANT element is cleared right after conversion, before the result is
            // checked, so a failing element is not leaked.
            const HRESULT hr = VariantChangeType(&number, &element, 0, VT_R8);
            VariantClear(&element);
            if (FAILED(hr))
                throw EOleSysError(hr, ErrorText(hr));
            value = number.dblVal;
        }
        values.push_back(value);
    }
    return values;
}

// Converts a number of a type the layer does not tag to `target` (VT_I4 or VT_R8).
VARIANT ChangeType(const VARIANT &value, VARTYPE target) {
    VARIANT result;
    VariantInit(&result);
    // The cast only meets the API's signature; a VT_UI4 above the int32 range fails here with the
    // conversion's HRESULT.
    const HRESULT hr = VariantChangeType(&result, const_cast<VARIANT *>(&value), 0, target);
    if (FAILED(hr))
        throw EOleSysError(hr, ErrorText(hr));
    return result;
}

} // namespace

void ToVariant(const Variant &value, VARIANT &out, IObjectBridge &bridge) {
    // vt is set only after an allocation succeeds, so after a throw out holds VT_EMPTY and
    // VariantClear has nothing to free.
    VariantInit(&out);
    // Type() drops the by-reference flag: a RefBStr arrives as BStr and becomes a plain VT_BSTR
    // copy of its target, while a RefVariant arrives as Variant and is refused.
    switch (value.Type()) {
    case VarType::Empty:
        break;
    case VarType::Bool:
        out.vt = VT_BOOL;
        out.boolVal = value.AsBool() ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case VarType::I1:
        out.vt = VT_I1;
        out.cVal = static_cast<CHAR>(value.AsInt());
        break;
    case VarType::I4:
        out.vt = VT_I4;
        out.lVal = value.AsInt();
        break;
    case VarType::R8:
        out.vt = VT_R8;
        out.dblVal = value.AsDouble();
        break;
    case VarType::BStr:
        out.bstrVal = AllocBstr(value.AsString());
        out.vt = VT_BSTR;
        break;
    case VarType::ArrayR8:
        out.parray = AllocArray(value.AsArray());
        out.vt = VT_ARRAY | VT_R8;
        break;
    case VarType::Dispatch:
        // An empty reference is sent as VT_DISPATCH with a null pointer, not as VT_EMPTY.
        out.pdispVal = value.AsObject() ? bridge.ToCom(value.AsObject()) : nullptr;
        out.vt = VT_DISPATCH;
        break;
    case VarType::Variant:
        throw EOleSysError(DISP_E_TYPEMISMATCH);
    }
}

Variant FromVariant(const VARIANT &value, IObjectBridge &bridge) {
    if (value.vt == (VT_BYREF | VT_VARIANT))
        return value.pvarVal ? FromVariant(*value.pvarVal, bridge) : Variant();
    switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL:
        return Variant();
    case VT_BOOL:
        return Variant::Bool(value.boolVal != VARIANT_FALSE);
    case VT_I1:
        return Variant::I1(static_cast<std::int8_t>(value.cVal));
    case VT_I4:
        return Variant::I4(value.lVal);
    case VT_R8:
        return Variant::R8(value.dblVal);
    case VT_BSTR:
        return Variant::BStr(FromBstr(value.bstrVal));
    case VT_BYREF | VT_BSTR:
        return Variant::BStr(value.pbstrVal ? FromBstr(*value.pbstrVal) : std::u16string());
    case VT_DISPATCH:
        return value.pdispVal ? Variant::Object(bridge.FromCom(value.pdispVal)) : Variant();
    case VT_UNKNOWN: {
        IDispatch *object = nullptr;
        if (!value.punkVal || FAILED(value.punkVal->QueryInterface(
                                  IID_IDispatch, reinterpret_cast<void **>(&object))))
            throw EOleSysError(DISP_E_TYPEMISMATCH);
        Variant result = Variant::Object(bridge.FromCom(object));
        // The reference that QueryInterface added is released once the bridge has made its object.
        object->Release();
        return result;
    }
    case VT_ARRAY | VT_R8:
    case VT_ARRAY | VT_VARIANT:
        // VT_TYPEMASK strips VT_ARRAY and VT_BYREF, leaving the element type, VT_R8 or VT_VARIANT,
        // for ArrayValues.
        return Variant::ArrayR8(ArrayValues(value.parray, value.vt & VT_TYPEMASK));
    case VT_BYREF | VT_ARRAY | VT_R8:
    case VT_BYREF | VT_ARRAY | VT_VARIANT:
        return Variant::ArrayR8(
            ArrayValues(value.pparray ? *value.pparray : nullptr, value.vt & VT_TYPEMASK));
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_INT:
    case VT_UINT:
    case VT_UI4:
        // Smaller and unsigned integers are widened through VariantChangeType; an unsigned value
        // above 2147483647 fails with its HRESULT.
        return Variant::I4(ChangeType(value, VT_I4).lVal);
    case VT_R4:
    case VT_CY:
    case VT_DECIMAL:
        return Variant::R8(ChangeType(value, VT_R8).dblVal);
    default:
        // Any other reference type is copied to an owned plain VARIANT and converted again, so
        // VT_BYREF|VT_I2 ends as I4.
        if (value.vt & VT_BYREF) {
            VARIANT plain;
            VariantInit(&plain);
            const HRESULT hr = VariantCopyInd(&plain, const_cast<VARIANT *>(&value));
            if (FAILED(hr))
                throw EOleSysError(hr, ErrorText(hr));
            try {
                Variant result = FromVariant(plain, bridge);
                VariantClear(&plain);
                return result;
            } catch (...) {
                VariantClear(&plain);
                throw;
            }
        }
        throw EOleSysError(DISP_E_TYPEMISMATCH);
    }
}

std::string ErrorText(HRESULT hr) {
    wchar_t *buffer = nullptr;
    // FormatMessageW allocates the buffer; on failure it stays null, which LocalFree accepts.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(hr), 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    std::u16string text = length ? FromWide(buffer, length) : std::u16string();
    LocalFree(buffer);
    // System texts end in a line break; trailing CR, LF and spaces are dropped so that the message
    // fits on one line.
    while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' '))
        text.pop_back();
    // Not every system has a text for every OLE code (Wine lacks most of them).
    return text.empty() ? SystemErrorText(hr) : base::Utf16ToUtf8(text);
}

TComArguments::TComArguments(std::span<Variant> args, IObjectBridge &bridge)
    : FSource(args), FBridge(bridge), FArgs(args.size()), FRefs(args.size()) {
    // Every VARIANT is made empty before any conversion, so Release on a partial build clears only
    // what was set.
    for (auto &arg : FArgs)
        VariantInit(&arg);
    for (auto &ref : FRefs)
        VariantInit(&ref.Value);
    try {
        for (std::size_t i = 0; i < args.size(); ++i) {
            const Variant &arg = args[i];
            // For arguments a, b, c the array holds c, b, a; FRefs keeps the caller's order, so
            // WriteBack pairs FSource[i] with FRefs[i].
            VARIANTARG &out = FArgs[args.size() - 1 - i]; // last argument first
            TRefStorage &ref = FRefs[i];
            if (arg.RefBStrTarget()) {
                // The callee may free this BSTR and store a new one through pbstrVal; Release
                // frees whichever one is there at the end.
                ref.Text = AllocBstr(*arg.RefBStrTarget());
                out.vt = VT_BYREF | VT_BSTR;
                out.pbstrVal = &ref.Text;
            } else if (arg.RefTarget()) {
                ToVariant(*arg.RefTarget(), ref.Value, bridge);
                out.vt = VT_BYREF | VT_VARIANT;
                out.pvarVal = &ref.Value;
            } else {
                ToVariant(arg, out, bridge);
            }
        }
    } catch (...) {
        // A constructor that throws gets no destructor call, so the partial arguments are released
        // here.
        Release();
        throw;
    }
}

TComArguments::~TComArguments() {
    Release();
}

void TComArguments::Release() {
    // A by-reference VARIANTARG owns nothing; the storage it points at is freed here once.
    for (auto &arg : FArgs)
        if (!(arg.vt & VT_BYREF))
            VariantClear(&arg);
    for (auto &ref : FRefs) {
        // SysFreeString ignores null, and resetting Text lets Release run twice without a second
        // free.
        SysFreeString(ref.Text);
        ref.Text = nullptr;
        VariantClear(&ref.Value);
    }
}

// Reads whatever the callee left in FRefs, possibly a replaced BSTR, and may throw if that value
// has a type FromVariant refuses.
void TComArguments::WriteBack() {
    for (std::size_t i = 0; i < FSource.size(); ++i) {
        if (auto *text = FSource[i].RefBStrTarget())
            *text = FromBstr(FRefs[i].Text);
        else if (auto *target = FSource[i].RefTarget())
            *target = FromVariant(FRefs[i].Value, FBridge);
    }
}

} // namespace automation::com
