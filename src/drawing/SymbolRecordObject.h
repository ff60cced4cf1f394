// One layer or text style of a document, as "Add" and "Item" hand it out.
#pragma once

#include "SymbolTableObject.h"

namespace drawing {

class TSymbolRecordObject : public automation::IDispatchObject {
public:
    TSymbolRecordObject(std::shared_ptr<TDrawing> drawing, TSymbolTable table, std::uint32_t index);

    std::string KindName() const override;
    automation::Variant Invoke(std::string_view member, automation::CallKind kind,
                               std::span<automation::Variant> args) override;

private:
    std::shared_ptr<TDrawing> FDrawing;
    TSymbolTable FTable;
    std::uint32_t FIndex;
};

} // namespace drawing
