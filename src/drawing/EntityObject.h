// A text, point or line of model space as the drawing server hands it to clients: a handle on
// one entity record of the drawing.
#pragma once

#include "Drawing.h"
#include "automation/Dispatch.h"

#include <memory>

namespace drawing {

class TEntityObject : public automation::IDispatchObject {
public:
    TEntityObject(std::shared_ptr<TDrawing> drawing, std::size_t index);

    std::string KindName() const override;
    automation::Variant Invoke(std::string_view member, automation::CallKind kind,
                               std::span<automation::Variant> args) override;

    std::size_t Index() const { return FIndex; }

private:
    std::shared_ptr<TDrawing> FDrawing;
    std::size_t FIndex;
};

} // namespace drawing
