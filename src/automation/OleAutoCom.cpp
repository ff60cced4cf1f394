/*
 * Gives the automation layer a backend over COM. TComProvider turns a programmatic identifier into
 * a CLSID and either fetches the running object or creates one. It then wraps the resulting
 * IDispatch in a TComDispatch. TComDispatch looks up each member's DISPID by name and calls
 * IDispatch::Invoke, retrying both steps while the server rejects them as busy. Initialize and
 * Uninitialize keep a per-thread count, so the message filter is installed on the first call and
 * the previous filter is restored on the last. The retry limit in RetryLimitMs is shared by the
 * filter and by TComDispatch's own retries.
 */
#include "OleAutoCom.h"
#include "OleError.h"
#include "TraceDispatch.h"
#include "VariantCom.h"

#include "base/Utf16.h"

#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

#include <atomic>

namespace automation::com {

namespace {

// Milliseconds, ten seconds by default; atomic because SetRetryLimit may run on a different thread
// from the calls that read it.
std::atomic<long long> RetryLimitMs{10'000};
// Time between the retries of a rejected call: short, so that a server that was busy for a
// moment is not kept waiting, long enough not to flood it.
constexpr DWORD RetryWaitMs = 100;

// Only these two busy answers are retried; every other failure is thrown at once.
bool IsRejection(HRESULT hr) {
    return hr == RPC_E_CALL_REJECTED || hr == RPC_E_SERVERCALL_RETRYLATER;
}

// Asks COM to retry a call the server rejected as busy, until the retry limit has passed since
// the call began. Where COM does not consult the filter, TComDispatch retries itself within
// the same limit.
class TMessageFilter final : public IMessageFilter {
public:
    // Hands out the one static filter for IUnknown and IMessageFilter only, and clears `object`
    // for any other interface.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override {
        if (iid == IID_IUnknown || iid == IID_IMessageFilter) {
            *object = static_cast<IMessageFilter *>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Lives for the whole program: the filter is static.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    // Every call coming into this thread is accepted as it arrives.
    DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) override {
        return SERVERCALL_ISHANDLED;
    }
    // A plain SERVERCALL_REJECTED is never retried. With the default limit, a rejection at 9,950
    // ms is tried again after 100 ms, and one at 10,050 ms gives up.
    DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD elapsedMs, DWORD rejectType) override {
        if (rejectType == SERVERCALL_RETRYLATER && elapsedMs < RetryLimitMs.load())
            return RetryWaitMs;
        return static_cast<DWORD>(-1); // give up: the call fails with RPC_E_CALL_REJECTED
    }
    // Messages that arrive during an outgoing call are left to COM's default handling.
    DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override {
        return PENDINGMSG_WAITDEFPROCESS;
    }
};

TMessageFilter MessageFilter;

// The apartment's state, kept per thread as COM's own is.
thread_local int InitCount = 0;
// The filter ours replaced, with the reference COM gave us; it is put back when the count returns
// to zero.
thread_local IMessageFilter *PreviousFilter = nullptr;

class TComBridge final : public IObjectBridge {
public:
    IDispatch *ToCom(const DispatchPtr &object) override;
    DispatchPtr FromCom(IDispatch *object) override;
};
// Converts objects inside arguments and results between the two sides; both TComArguments and
// FromVariant are given it.
TComBridge Bridge;

// A COM object called through IDispatch. Holds one reference, released by the destructor.
class TComDispatch final : public IDispatchObject {
public:
    // Takes a reference of its own, so the callers that created the IDispatch release theirs right
    // after construction.
    explicit TComDispatch(IDispatch *object) : FObject(object) { FObject->AddRef(); }
    ~TComDispatch() override { FObject->Release(); }
    TComDispatch(const TComDispatch &) = delete;
    TComDispatch &operator=(const TComDispatch &) = delete;

    IDispatch *Object() const { return FObject; }
    std::string KindName() const override;
    Variant Invoke(std::string_view member, CallKind kind, std::span<Variant> args) override;

private:
    DISPID IdOfName(std::string_view member) const;
    IDispatch *FObject;
};

[[noreturn]] void ThrowHResult(HRESULT hr) {
    throw EOleSysError(hr, ErrorText(hr));
}

// The callee's own description where it gave one, else the system's text for its code.
[[noreturn]] void ThrowException(EXCEPINFO &info) {
    // Deferred fill-in must run before the strings are read. The three BSTRs belong to the caller
    // and are freed here. The code falls back from scode to wCode, so wCode 5 becomes
    // MAKE_HRESULT(SEVERITY_ERROR, FACILITY_DISPATCH, 5), and only when both are zero does it use
    // E_FAIL.
    if (info.pfnDeferredFillIn)
        info.pfnDeferredFillIn(&info);
    const std::u16string description = FromBstr(info.bstrDescription);
    const std::u16string source = FromBstr(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrHelpFile);
    HRESULT code = info.scode ? info.scode : E_FAIL;
    if (!info.scode && info.wCode)
        code = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_DISPATCH, info.wCode);
    if (description.empty())
        throw EOleSysError(code, ErrorText(code));
    throw EOleException(base::Utf16ToUtf8(description), base::Utf16ToUtf8(source), code);
}

std::string TComDispatch::KindName() const {
    // The name of the object's type where it describes itself, as a trace would want it.
    UINT count = 0;
    ITypeInfo *type = nullptr;
    // Stays "Object" when the object has no type information or the type has no name.
    std::string name = "Object";
    if (SUCCEEDED(FObject->GetTypeInfoCount(&count)) && count > 0 &&
        SUCCEEDED(FObject->GetTypeInfo(0, LOCALE_USER_DEFAULT, &type)) && type) {
        BSTR text = nullptr;
        if (SUCCEEDED(type->GetDocumentation(MEMBERID_NIL, &text, nullptr, nullptr, nullptr)) &&
            text)
            name = base::Utf16ToUtf8(FromBstr(text));
        SysFreeString(text);
        type->Release();
    }
    return name;
}

DISPID TComDispatch::IdOfName(std::string_view member) const {
    std::wstring name = ToWide(base::Utf8ToUtf16(member));
    LPOLESTR names[] = {name.data()};
    DISPID id = DISPID_UNKNOWN;
    // Looks up one name, so an unknown member fails here with the HRESULT thrown as EOleSysError.
    const HRESULT hr = FObject->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr))
        ThrowHResult(hr);
    return id;
}

Variant TComDispatch::Invoke(std::string_view member, CallKind kind, std::span<Variant> args) {
    // The single start time bounds both the name lookup and the call. If the lookup is rejected
    // for 4 s, the call has only the 6 s left of a 10 s limit.
    const auto start = std::chrono::steady_clock::now();
    const auto rejectedTooLong = [&] {
        return std::chrono::steady_clock::now() - start >= RetryLimit();
    };

    DISPID id = DISPID_UNKNOWN;
    for (;;) {
        try {
            id = IdOfName(member);
            break;
        } catch (const EOleSysError &error) {
            if (!IsRejection(error.Code()) || rejectedTooLong())
                throw;
        }
        WaitWhileBusy(std::chrono::milliseconds(RetryWaitMs));
    }

    // The arguments are converted once and reused on every retry. putId marks the single argument
    // of a Put as the property's new value.
    TComArguments comArgs(args, Bridge);
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params{comArgs.Data(), nullptr, comArgs.Count(), 0};
    // Get also allows DISPATCH_METHOD, so a member can be read whether the server exposes it as a
    // property or as a method.
    WORD flags = DISPATCH_METHOD;
    if (kind == CallKind::Get)
        flags = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
    if (kind == CallKind::Put) {
        flags = DISPATCH_PROPERTYPUT;
        params.rgdispidNamedArgs = &putId;
        params.cNamedArgs = 1;
    }

    for (;;) {
        VARIANT result;
        VariantInit(&result);
        EXCEPINFO info{};
        UINT argError = 0;
        const HRESULT hr =
            FObject->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                            kind == CallKind::Put ? nullptr : &result, &info, &argError);
        if (SUCCEEDED(hr)) {
            // By-reference arguments are copied back only after a successful call.
            comArgs.WriteBack();
            try {
                Variant value = FromVariant(result, Bridge);
                VariantClear(&result);
                return value;
            } catch (...) {
                VariantClear(&result);
                throw;
            }
        }
        VariantClear(&result);
        // An exception raised by the callee is thrown at once, never retried.
        if (hr == DISP_E_EXCEPTION)
            ThrowException(info);
        if (!IsRejection(hr) || rejectedTooLong())
            ThrowHResult(hr);
        WaitWhileBusy(std::chrono::milliseconds(RetryWaitMs));
    }
}

IDispatch *TComBridge::ToCom(const DispatchPtr &object) {
    // The trace proxy is removed first, so a traced COM object can still be passed back into COM.
    const DispatchPtr inner = Untraced(object);
    auto *com = dynamic_cast<TComDispatch *>(inner.get());
    if (!com) // an object of the built-in server cannot cross into COM
        throw EOleSysError(DISP_E_TYPEMISMATCH);
    // The COM side receives its own reference, which it then owns.
    com->Object()->AddRef();
    return com->Object();
}

DispatchPtr TComBridge::FromCom(IDispatch *object) {
    return std::make_shared<TComDispatch>(object);
}

// The IDispatch of `unknown`; consumes the caller's reference to it.
DispatchPtr AsDispatch(IUnknown *unknown) {
    IDispatch *object = nullptr;
    // QueryInterface adds a reference, so releasing `unknown` consumes only the caller's. The
    // final Release leaves the wrapper's reference as the only one.
    const HRESULT hr = unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void **>(&object));
    unknown->Release();
    if (FAILED(hr))
        ThrowHResult(hr);
    DispatchPtr result = std::make_shared<TComDispatch>(object);
    object->Release();
    return result;
}

CLSID ClassOf(std::u16string_view progId) {
    const std::wstring name = ToWide(progId);
    CLSID clsid{};
    const HRESULT hr = CLSIDFromProgID(name.c_str(), &clsid);
    if (FAILED(hr))
        ThrowHResult(hr);
    return clsid;
}

class TComProvider final : public IObjectProvider {
public:
    DispatchPtr GetActiveObject(std::u16string_view progId) override {
        const CLSID clsid = ClassOf(progId);
        IUnknown *unknown = nullptr;
        const HRESULT hr = ::GetActiveObject(clsid, nullptr, &unknown);
        if (FAILED(hr))
            ThrowHResult(hr);
        return AsDispatch(unknown);
    }

    DispatchPtr CreateOleObject(std::u16string_view progId) override {
        const CLSID clsid = ClassOf(progId);
        IDispatch *object = nullptr;
        const HRESULT hr =
            CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER | CLSCTX_INPROC_SERVER,
                             IID_IDispatch, reinterpret_cast<void **>(&object));
        if (FAILED(hr))
            ThrowHResult(hr);
        DispatchPtr result = std::make_shared<TComDispatch>(object);
        object->Release();
        return result;
    }
};

} // namespace

IObjectProvider &ComProvider() {
    static TComProvider provider;
    return provider;
}

void Initialize() {
    // A thread already in a single-threaded apartment gets S_FALSE, which counts as success and
    // must also be paired with Uninitialize.
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(hr)) // another apartment model already holds this thread
        ThrowHResult(hr);
    if (InitCount++ == 0)
        CoRegisterMessageFilter(&MessageFilter, &PreviousFilter);
}

void Uninitialize() {
    // Returns without uninitialising when this thread's count is zero.
    if (InitCount == 0)
        return;
    if (--InitCount == 0) {
        IMessageFilter *ours = nullptr;
        // `ours` receives our static filter, which needs no release since its reference counting
        // does nothing.
        CoRegisterMessageFilter(PreviousFilter, &ours);
        if (PreviousFilter) // COM handed it to us with a reference
            PreviousFilter->Release();
        PreviousFilter = nullptr;
    }
    CoUninitialize();
}

void SetRetryLimit(std::chrono::milliseconds limit) {
    // Invoke reads the limit at each check, so a change applies to calls already retrying.
    RetryLimitMs = limit.count();
}

std::chrono::milliseconds RetryLimit() {
    return std::chrono::milliseconds(RetryLimitMs.load());
}

} // namespace automation::com

namespace automation {

TOleInitializer::TOleInitializer() {
    com::Initialize();
}
TOleInitializer::~TOleInitializer() {
    com::Uninitialize();
}

IObjectProvider &DefaultProvider() {
    // On this platform the default provider is COM's.
    return com::ComProvider();
}

} // namespace automation
