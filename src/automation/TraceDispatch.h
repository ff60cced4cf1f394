// A proxy that writes one line to a trace for every call made through it, and wraps every object
// a call returns in a proxy of its own, so that a whole conversation with a server is recorded.
#pragma once

#include "Dispatch.h"
#include "TraceLog.h"

#include <memory>

namespace automation {

class TTraceDispatch : public IDispatchObject {
public:
    TTraceDispatch(DispatchPtr inner, std::shared_ptr<TTraceLog> log);

    std::string KindName() const override;
    Variant Invoke(std::string_view member, CallKind kind, std::span<Variant> args) override;

    const DispatchPtr &Inner() const { return FInner; }

private:
    DispatchPtr FInner;
    std::shared_ptr<TTraceLog> FLog;
};

// `object` wrapped for `log` (an empty reference stays empty).
DispatchPtr Traced(const DispatchPtr &object, const std::shared_ptr<TTraceLog> &log);
// The object behind any tracing proxies; an object that is no proxy is returned as it is.
DispatchPtr Untraced(DispatchPtr object);

} // namespace automation
