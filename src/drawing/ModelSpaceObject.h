// Model space: makes the texts, points and lines of the drawing.
#pragma once

#include "Drawing.h"
#include "automation/Dispatch.h"

#include <memory>

namespace drawing {

class TModelSpaceObject : public automation::IDispatchObject {
public:
    explicit TModelSpaceObject(std::shared_ptr<TDrawing> drawing);

    std::string KindName() const override { return "ModelSpace"; }
    automation::Variant Invoke(std::string_view member, automation::CallKind kind,
                               std::span<automation::Variant> args) override;

private:
    automation::Variant Added(TEntity entity);
    std::shared_ptr<TDrawing> FDrawing;
};

} // namespace drawing
