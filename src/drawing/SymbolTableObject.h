// The "Layers" and "TextStyles" collections of a document: "Add" hands back the existing entry
// of that name, as CAD programs do, and refuses names the drawing file could not hold.
#pragma once

#include "Drawing.h"
#include "automation/Dispatch.h"

#include <memory>
#include <vector>

namespace drawing {

enum class TSymbolTable { Layers, TextStyles };

class TSymbolTableObject : public automation::IDispatchObject {
public:
    TSymbolTableObject(std::shared_ptr<TDrawing> drawing, TSymbolTable table);

    std::string KindName() const override;
    automation::Variant Invoke(std::string_view member, automation::CallKind kind,
                               std::span<automation::Variant> args) override;

private:
    automation::Variant Entry(std::uint32_t index);
    std::shared_ptr<TDrawing> FDrawing;
    TSymbolTable FTable;
    // One object per entry, so that the same layer is the same object every time.
    std::vector<automation::DispatchPtr> FEntries;
};

} // namespace drawing
