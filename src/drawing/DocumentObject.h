// The drawing server's active document: model space and the layer and text style collections.
#pragma once

#include "Drawing.h"
#include "automation/Dispatch.h"

#include <memory>

namespace drawing {

class TDocumentObject : public automation::IDispatchObject {
public:
    explicit TDocumentObject(std::shared_ptr<TDrawing> drawing);

    std::string KindName() const override { return "Document"; }
    automation::Variant Invoke(std::string_view member, automation::CallKind kind,
                               std::span<automation::Variant> args) override;

private:
    // Made once, so that every get hands out the same object, as a CAD program does.
    automation::DispatchPtr FModelSpace;
    automation::DispatchPtr FLayers;
    automation::DispatchPtr FTextStyles;
};

} // namespace drawing
