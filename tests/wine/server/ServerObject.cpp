/*
 * Wraps an object of the drawing server as a COM IDispatch. GetIDsOfNames maps names
 * case-insensitively to positions in a fixed member table. Invoke turns the arriving VARIANTs into
 * the automation layer's values, logs the call, may raise a configured failure, then forwards to
 * the inner object and writes by-reference arguments and the result back. Objects handed out are
 * wrapped again through a bridge that refuses any object passed in. Strong external connections
 * are counted per object and in the shared server state, which also counts member calls.
 */
#include "ServerObject.h"

#include "CallLog.h"
#include "ServerState.h"
#include "automation/VariantCom.h"
#include "base/Utf16.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <string>
#include <vector>

using namespace automation;

namespace {

// The members of the CAD program's object model that Alturo calls; DISPID = index + 1.
constexpr std::array<const char *, 22> Members = {
    "visible",           "ActiveDocument", "ModelSpace", "TextStyles",   "Add",
    "FontFile",          "Height",         "Layers",     "AddText",      "HorizontalAlignment",
    "VerticalAlignment", "StyleName",      "Rotation",   "ObliqueAngle", "TextAlignmentPoint",
    "InsertionPoint",    "Color",          "Layer",      "Update",       "AddPoint",
    "AddLine",           "Name",
};

// Matches only when both strings end together, so "add" matches "Add" but not "AddText".
bool SameName(const wchar_t *name, const char *member) {
    for (; *name && *member; ++name, ++member)
        if (std::towlower(*name) != std::towlower(static_cast<unsigned char>(*member)))
            return false;
    return *name == 0 && *member == 0;
}

class TServerBridge final : public com::IObjectBridge {
public:
    // Every object returned to a client gets its own new wrapper, whose reference count starts at
    // one.
    IDispatch *ToCom(const DispatchPtr &object) override { return new TServerObject(object); }
    // An object that a client passes in as an argument is refused with a type mismatch.
    DispatchPtr FromCom(IDispatch *) override { throw EOleSysError(DISP_E_TYPEMISMATCH); }
};
TServerBridge Bridge;

// Flag bits are masked off, and unlisted types appear by number, so VT_DATE shows as "VT_7".
std::string BaseTypeName(VARTYPE vt) {
    switch (vt & VT_TYPEMASK) {
    case VT_EMPTY:
        return "VT_EMPTY";
    case VT_BOOL:
        return "VT_BOOL";
    case VT_I1:
        return "VT_I1";
    case VT_I2:
        return "VT_I2";
    case VT_I4:
        return "VT_I4";
    case VT_R4:
        return "VT_R4";
    case VT_R8:
        return "VT_R8";
    case VT_BSTR:
        return "VT_BSTR";
    case VT_DISPATCH:
        return "VT_DISPATCH";
    case VT_VARIANT:
        return "VT_VARIANT";
    default:
        return "VT_" + std::to_string(vt & VT_TYPEMASK);
    }
}

// The VARTYPE as it crossed, with what a by-reference VARIANT holds and an array's bounds:
// "VT_BYREF|VT_VARIANT>VT_ARRAY|VT_R8[0..2]".
std::string TypeText(const VARIANT &value) {
    std::string text;
    if (value.vt & VT_BYREF)
        text += "VT_BYREF|";
    if (value.vt & VT_ARRAY)
        text += "VT_ARRAY|";
    text += BaseTypeName(value.vt);
    // Recurses only into a by-reference VARIANT whose pointer is set.
    if (value.vt == (VT_BYREF | VT_VARIANT) && value.pvarVal)
        text += ">" + TypeText(*value.pvarVal);
    if (value.vt & VT_ARRAY) {
        // A by-reference array is reached through one more pointer.
        SAFEARRAY *array = (value.vt & VT_BYREF) ? *value.pparray : value.parray;
        // If a bound query fails, these defaults print "[0..-1]"; only the first dimension is
        // shown.
        LONG lower = 0, upper = -1;
        SafeArrayGetLBound(array, 1, &lower);
        SafeArrayGetUBound(array, 1, &upper);
        text += "[" + std::to_string(lower) + ".." + std::to_string(upper) + "]";
    }
    return text;
}

template <class Items, class Text> std::string Joined(const Items &items, Text text) {
    std::string joined;
    for (const auto &item : items)
        joined += (joined.empty() ? "" : ";") + text(item);
    // An empty list prints "-", so that no tab-separated column of the log is ever blank.
    return joined.empty() ? "-" : joined;
}

void FillException(EXCEPINFO *info, const std::string &description, HRESULT code) {
    // Callers may pass no EXCEPINFO, and then the error is reported by the returned code alone.
    if (!info)
        return;
    *info = EXCEPINFO{};
    info->bstrSource = SysAllocString(L"AutoCAD");
    const std::wstring text = com::ToWide(base::Utf8ToUtf16(description));
    info->bstrDescription = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    info->scode = code;
}

// The arguments as they arrived (last first), in their natural order as the layer's values; a
// by-reference argument points at storage here and is copied back after the call.
class TArrivedArguments {
public:
    // The two storage vectors are sized here and never resized, so the pointers that RefBStr and
    // RefVariant take into them stay valid for the whole call. By-reference types other than BSTR
    // and VARIANT go through FromVariant like plain values.
    explicit TArrivedArguments(DISPPARAMS &params)
        : FParams(params), FTexts(params.cArgs), FValues(params.cArgs) {
        for (UINT i = 0; i < params.cArgs; ++i) {
            VARIANTARG &in = Arrived(i);
            if (in.vt == (VT_BYREF | VT_BSTR)) {
                FTexts[i] = com::FromBstr(*in.pbstrVal);
                FArgs.push_back(Variant::RefBStr(&FTexts[i]));
            } else if (in.vt == (VT_BYREF | VT_VARIANT)) {
                FValues[i] = com::FromVariant(*in.pvarVal, Bridge);
                FArgs.push_back(Variant::RefVariant(&FValues[i]));
            } else {
                FArgs.push_back(com::FromVariant(in, Bridge));
            }
        }
    }
    std::vector<Variant> &Args() { return FArgs; }

    // The caller's old BSTR is freed and its old VARIANT cleared before the new value is written,
    // so nothing that the caller handed in is leaked or left half overwritten.
    void WriteBack() {
        for (UINT i = 0; i < FParams.cArgs; ++i) {
            VARIANTARG &in = Arrived(i);
            if (in.vt == (VT_BYREF | VT_BSTR)) {
                SysFreeString(*in.pbstrVal);
                const std::wstring text = com::ToWide(FTexts[i]);
                *in.pbstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
            } else if (in.vt == (VT_BYREF | VT_VARIANT)) {
                VariantClear(in.pvarVal);
                com::ToVariant(FValues[i], *in.pvarVal, Bridge);
            }
        }
    }

private:
    // DISPPARAMS holds arguments last first: with three arguments, natural index 0 reads
    // rgvarg[2].
    VARIANTARG &Arrived(UINT i) { return FParams.rgvarg[FParams.cArgs - 1 - i]; }
    DISPPARAMS &FParams;
    std::vector<std::u16string> FTexts;
    std::vector<Variant> FValues;
    std::vector<Variant> FArgs;
};

// The columns are tab-separated: kind, member, flags in decimal, named DISPIDs (a put shows -3),
// types in natural order and values. Deref makes a by-reference argument show the value it points
// at.
std::string CallLine(const std::string &kind, const char *member, WORD flags,
                     const DISPPARAMS &params, const std::vector<Variant> &args) {
    std::vector<DISPID> named(params.rgdispidNamedArgs,
                              params.rgdispidNamedArgs + params.cNamedArgs);
    std::vector<std::string> types;
    // Walks rgvarg from its end so that the types come out first argument first.
    for (UINT i = params.cArgs; i-- > 0;)
        types.push_back(TypeText(params.rgvarg[i]));
    return "call\t" + kind + "\t" + member + "\t" + std::to_string(flags) + "\t" +
           Joined(named, [](DISPID id) { return std::to_string(id); }) + "\t" +
           Joined(types, [](const std::string &t) { return t; }) + "\t" +
           Joined(args, [](const Variant &v) { return v.Deref().ValueText(); });
}

} // namespace

TServerObject::TServerObject(DispatchPtr inner) : FInner(std::move(inner)) {}

HRESULT TServerObject::QueryInterface(REFIID iid, void **object) {
    // IUnknown and IDispatch return the same pointer, which keeps COM identity consistent.
    if (iid == IID_IUnknown || iid == IID_IDispatch)
        *object = static_cast<IDispatch *>(this);
    else if (iid == IID_IExternalConnection)
        *object = static_cast<IExternalConnection *>(this);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // COM requires an interface that is handed out to carry a reference of its own.
    AddRef();
    return S_OK;
}

ULONG TServerObject::AddRef() {
    return ++FRefs;
}

ULONG TServerObject::Release() {
    const ULONG refs = --FRefs;
    // The private destructor leaves the last Release as the only way to destroy the object.
    if (refs == 0)
        delete this;
    return refs;
}

HRESULT TServerObject::GetTypeInfoCount(UINT *count) {
    *count = 0;
    return S_OK;
}

HRESULT TServerObject::GetTypeInfo(UINT, LCID, ITypeInfo **info) {
    *info = nullptr;
    return DISP_E_BADINDEX;
}

HRESULT TServerObject::GetIDsOfNames(REFIID, LPOLESTR *names, UINT count, LCID, DISPID *ids) {
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
        const auto found = std::find_if(Members.begin(), Members.end(),
                                        [&](const char *m) { return SameName(names[i], m); });
        // The DISPID is the table position plus one, so "ModelSpace" at index 2 gets 3. An unknown
        // name gets DISPID_UNKNOWN while the other names are still resolved.
        ids[i] = found == Members.end() ? DISPID_UNKNOWN
                                        : static_cast<DISPID>(found - Members.begin() + 1);
        if (found == Members.end())
            hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT TServerObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS *params,
                              VARIANT *result, EXCEPINFO *info, UINT *) {
    // DISPIDs index the member table, so anything outside 1 to its size is refused before any
    // lookup.
    if (id < 1 || id > static_cast<DISPID>(Members.size()))
        return DISP_E_MEMBERNOTFOUND;
    const char *member = Members[id - 1];
    try {
        // Counts every call to a known member, including calls that fail below.
        ++ServerState().Calls;
        TArrivedArguments arrived(*params);
        // Logged before the configured failure and the put check, so refused calls still appear in
        // the log.
        CallLog().Write(CallLine(FInner->KindName(), member, flags, *params, arrived.Args()));

        const TServerOptions &options = ServerState().Options;
        // Compared with the table's own spelling, so the option must use that exact case.
        if (!options.FailMember.empty() && options.FailMember == member) {
            FillException(info, options.FailDescription, E_FAIL);
            return DISP_E_EXCEPTION;
        }

        CallKind kind = CallKind::Get;
        // Only a pure method call becomes Method: flags 3 (method or get), as many clients send,
        // are treated as Get.
        if (flags & DISPATCH_PROPERTYPUT) {
            // As a type library's dispatch does: a put names its value DISPID_PROPERTYPUT.
            if (params->cNamedArgs != 1 || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
                return DISP_E_PARAMNOTFOUND;
            kind = CallKind::Put;
        } else if (flags == DISPATCH_METHOD) {
            kind = CallKind::Method;
        }
        const Variant value = FInner->Invoke(member, kind, arrived.Args());
        // Skipped when the inner call throws, so the caller's by-reference arguments then stay as
        // they were.
        arrived.WriteBack();
        // The caller may ask for no result.
        if (result)
            com::ToVariant(value, *result, Bridge);
        return S_OK;
    } catch (const EOleException &error) {
        FillException(info, error.what(), error.SCode());
        return DISP_E_EXCEPTION;
    } catch (const EOleSysError &error) {
        // A code with the system's own text travels as the code; any other text as a
        // description, as a CAD program raises its errors.
        if (error.what() == SystemErrorText(error.Code()))
            return error.Code();
        FillException(info, error.what(), error.Code());
        return DISP_E_EXCEPTION;
    } catch (const std::exception &error) {
        FillException(info, error.what(), E_FAIL);
        return DISP_E_EXCEPTION;
    }
}

DWORD TServerObject::AddConnection(DWORD type, DWORD) {
    // Only strong connections are counted. ClientSeen stays true once any client has connected.
    if (type & EXTCONN_STRONG) {
        ++ServerState().Connections;
        ServerState().ClientSeen = true;
        ++FConnections;
    }
    // Returns this object's own count, while the shared state totals all objects.
    return FConnections;
}

DWORD TServerObject::ReleaseConnection(DWORD type, DWORD, BOOL) {
    if (type & EXTCONN_STRONG) {
        --ServerState().Connections;
        --FConnections;
    }
    return FConnections;
}
