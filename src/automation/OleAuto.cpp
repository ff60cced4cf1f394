// The platform-neutral front of the automation layer: it asks the current object provider and
// wraps what it hands out in tracing proxies while a trace is on.
#include "OleAuto.h"

#include "TraceDispatch.h"

#include <thread>

namespace automation {

namespace {

IObjectProvider *gProvider = nullptr;
BusyWait gBusyWait;
std::shared_ptr<TTraceLog> gTrace;

IObjectProvider &CurrentProvider() {
    return gProvider ? *gProvider : DefaultProvider();
}

DispatchPtr TracedIfOn(const DispatchPtr &object) {
    return gTrace ? Traced(object, gTrace) : object;
}

} // namespace

void SetObjectProvider(IObjectProvider *provider) {
    gProvider = provider;
}

DispatchPtr GetActiveObject(std::u16string_view progId) {
    return TracedIfOn(CurrentProvider().GetActiveObject(progId));
}

DispatchPtr CreateOleObject(std::u16string_view progId) {
    return TracedIfOn(CurrentProvider().CreateOleObject(progId));
}

void SetBusyWait(BusyWait wait) {
    gBusyWait = std::move(wait);
}

void WaitWhileBusy(std::chrono::milliseconds wait) {
    if (gBusyWait)
        gBusyWait(wait);
    else
        std::this_thread::sleep_for(wait);
}

void SetCallTrace(std::ostream *sink) {
    // Proxies handed out earlier stay quiet from now on; a new trace numbers objects afresh.
    if (gTrace)
        gTrace->Stop();
    gTrace = sink ? std::make_shared<TTraceLog>(*sink) : nullptr;
}

} // namespace automation
