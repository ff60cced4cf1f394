// alturo-comserver: a CAD program for the proof under Wine. An out-of-process COM server that
// registers its class object and its running application object, hands out the built-in
// drawing server behind real IDispatch objects, records every call that arrives, can play a
// busy spell or a failing member, and saves the drawing as DXF when no client holds it any more.
#include "CallLog.h"
#include "DrawingSave.h"
#include "ServerObject.h"
#include "ServerState.h"
#include "automation/OleAuto.h"
#include "automation/VariantCom.h"

#include <chrono>
#include <cstring>
#include <iostream>
#include <string>

#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

namespace {

// Turns calls away as busy while the spell lasts, as a CAD program in the middle of a command
// does.
class TBusyFilter final : public IMessageFilter {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override {
        if (iid == IID_IUnknown || iid == IID_IMessageFilter) {
            *object = static_cast<IMessageFilter *>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO call) override {
        TServerState &state = ServerState();
        const TServerOptions &options = state.Options;
        // Only member calls are turned away, once the run is under way: the spell falls in the
        // middle of the points, not on the activation.
        if (!call || call->iid != IID_IDispatch || state.Calls < options.BusyAfterCalls ||
            state.RejectsLeft <= 0)
            return SERVERCALL_ISHANDLED;
        --state.RejectsLeft;
        CallLog().Write("rejected\t" + std::to_string(call->wMethod));
        return options.BusyRetryLater ? SERVERCALL_RETRYLATER : SERVERCALL_REJECTED;
    }
    DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD, DWORD) override {
        return static_cast<DWORD>(-1);
    }
    DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override {
        return PENDINGMSG_WAITDEFPROCESS;
    }
};
TBusyFilter BusyFilter;

// Hands every client the one application object, as the CAD program does.
class TClassFactory final : public IClassFactory {
public:
    explicit TClassFactory(IDispatch *application) : FApplication(application) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override {
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *object = static_cast<IClassFactory *>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown *outer, REFIID iid, void **object) override {
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        CallLog().Write("create");
        return FApplication->QueryInterface(iid, object);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    IDispatch *FApplication;
};

bool Check(HRESULT hr, const char *what) {
    if (SUCCEEDED(hr))
        return true;
    CallLog().Write(std::string("error\t") + what + "\t" + automation::com::ErrorText(hr));
    std::cerr << what << ": " << automation::com::ErrorText(hr) << "\n";
    return false;
}

// Runs the apartment's messages until every client has let go, or the time is up.
void ServeUntilReleased(int timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    SetTimer(nullptr, 0, 50, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        DispatchMessageW(&message);
        if (ServerState().ClientSeen && ServerState().Connections == 0)
            return;
        if (std::chrono::steady_clock::now() > deadline) {
            CallLog().Write("timeout");
            return;
        }
    }
}

} // namespace

TServerState &ServerState() {
    static TServerState state;
    return state;
}

int main(int argc, char **argv) {
    std::string configPath;
    bool embedding = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--config") && i + 1 < argc)
            configPath = argv[++i];
        else if (!_stricmp(argv[i], "-Embedding") || !_stricmp(argv[i], "/Embedding"))
            embedding = true;
    }
    try {
        ServerState().Options = ReadServerOptions(configPath);
    } catch (const std::exception &error) {
        std::cerr << "alturo-comserver: " << error.what() << "\n";
        return 2;
    }
    const TServerOptions &options = ServerState().Options;
    ServerState().RejectsLeft = options.BusyCalls;
    CallLog().Open(options.LogPath);
    CallLog().Write(std::string("start\t") + (embedding ? "embedding" : "manual"));

    if (!Check(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), "CoInitializeEx"))
        return 1;
    IMessageFilter *previous = nullptr;
    CoRegisterMessageFilter(&BusyFilter, &previous);

    CLSID clsid{};
    if (!Check(CLSIDFromProgID(L"AutoCad.Application", &clsid), "CLSIDFromProgID"))
        return 1;

    automation::DispatchPtr drawing = NewDrawingApplication();
    auto *application = new TServerObject(drawing);
    TClassFactory factory(application);
    DWORD classCookie = 0, runningCookie = 0;
    if (!Check(CoRegisterClassObject(clsid, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                     &classCookie),
               "CoRegisterClassObject") ||
        !Check(RegisterActiveObject(static_cast<IDispatch *>(application), clsid, ACTIVEOBJECT_WEAK,
                                    &runningCookie),
               "RegisterActiveObject"))
        return 1;
    CallLog().Write("ready");

    ServeUntilReleased(options.TimeoutSeconds);

    RevokeActiveObject(runningCookie, nullptr);
    CoRevokeClassObject(classCookie);
    application->Release();
    CoRegisterMessageFilter(previous, nullptr);
    CoUninitialize();

    if (!options.DxfPath.empty()) {
        try {
            SaveDrawing(drawing, options.DxfPath);
            CallLog().Write("saved\t" + options.DxfPath);
        } catch (const std::exception &error) {
            CallLog().Write(std::string("error\tsave\t") + error.what());
        }
    }
    CallLog().Write("exit");
    return 0;
}
