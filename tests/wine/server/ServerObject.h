// A real IDispatch over an object of the built-in drawing server: names map to DISPIDs, Invoke
// turns the VARIANTs that arrive into the layer's values and the result back, and every call is
// logged with its flags, named arguments and argument types exactly as they crossed.
// IExternalConnection tells the server when no client holds any of its objects any more.
#pragma once

#include "automation/Dispatch.h"
#include "automation/OleError.h"

#include <atomic>

#include <oaidl.h>
#include <objidl.h>

class TServerObject final : public IDispatch, public IExternalConnection {
public:
    explicit TServerObject(automation::DispatchPtr inner);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *names, UINT count, LCID,
                                            DISPID *ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS *params,
                                     VARIANT *result, EXCEPINFO *info, UINT *argError) override;

    DWORD STDMETHODCALLTYPE AddConnection(DWORD type, DWORD) override;
    DWORD STDMETHODCALLTYPE ReleaseConnection(DWORD type, DWORD, BOOL) override;

private:
    ~TServerObject() = default;
    std::atomic<ULONG> FRefs{1};
    long FConnections = 0; // only touched on the apartment's thread
    automation::DispatchPtr FInner;
};
