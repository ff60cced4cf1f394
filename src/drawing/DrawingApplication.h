// The built-in drawing server's application object: what a client reaches under
// "AutoCad.Application". It holds one drawing, shown when a client sets "Visible".
#pragma once

#include "Drawing.h"
#include "automation/Dispatch.h"

#include <iosfwd>
#include <memory>

namespace drawing {

class TDrawingApplication : public automation::IDispatchObject {
public:
    TDrawingApplication();

    std::string KindName() const override { return "Application"; }
    automation::Variant Invoke(std::string_view member, automation::CallKind kind,
                               std::span<automation::Variant> args) override;

    // The drawing itself, for a window that shows it and for saving it.
    const std::shared_ptr<TDrawing> &Drawing() const { return FDrawing; }
    bool Visible() const { return FVisible; }
    void SaveDxf(std::ostream &out) const;

    // The application behind `object`, seen through tracing proxies; nullptr when `object` is
    // not one of ours.
    static std::shared_ptr<TDrawingApplication> Of(const automation::DispatchPtr &object);

private:
    std::shared_ptr<TDrawing> FDrawing;
    automation::DispatchPtr FDocument;
    bool FVisible = false;
};

} // namespace drawing
