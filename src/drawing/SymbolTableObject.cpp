/*
 * Answers automation calls on the layer or text style table of a shared drawing. "Add" checks the
 * name and adds it through the drawing, "Item" finds an entry by name or by position, and "Count"
 * reads the number of entries. Both "Add" and "Item" hand out record objects through Entry, which
 * keeps one object per index.
 */
#include "SymbolTableObject.h"

#include "MemberCall.h"
#include "SymbolRecordObject.h"
#include "automation/OleError.h"
#include "base/SymbolName.h"

namespace drawing {

namespace {

const TMemberNames kMembers{"Add", "Item", "Count"};

} // namespace

TSymbolTableObject::TSymbolTableObject(std::shared_ptr<TDrawing> drawing, TSymbolTable table)
    : FDrawing(std::move(drawing)), FTable(table) {}

std::string TSymbolTableObject::KindName() const {
    return FTable == TSymbolTable::Layers ? "Layers" : "TextStyles";
}

// Grows the cache lazily: index 5 on an empty cache resizes it to six slots and fills only slot 5,
// and later calls for 5 return that same object.
Variant TSymbolTableObject::Entry(std::uint32_t index) {
    if (FEntries.size() <= index)
        FEntries.resize(index + 1);
    if (!FEntries[index])
        FEntries[index] = std::make_shared<TSymbolRecordObject>(FDrawing, FTable, index);
    return Variant::Object(FEntries[index]);
}

Variant TSymbolTableObject::Invoke(std::string_view member, CallKind kind,
                                   std::span<Variant> args) {
    const bool layers = FTable == TSymbolTable::Layers;
    enum { kAdd, kItem, kCount };
    switch (kMembers.Find(member)) {
    case kAdd: {
        ExpectMethod(kind, args, 1);
        const std::string name = TextArg(args[0]);
        // Checked before the drawing is touched, so a refused name adds nothing.
        if (!base::IsValidSymbolName(name))
            throw automation::EOleException("Invalid " + std::string(layers ? "layer" : "style") +
                                            " name \"" + name + "\"");
        return Entry(layers ? FDrawing->AddLayer(name) : FDrawing->AddStyle(name));
    }
    case kItem: {
        ExpectMethod(kind, args, 1);
        const std::size_t count = layers ? FDrawing->Layers().size() : FDrawing->Styles().size();
        // Deref reads through a by-reference argument, so a string passed by reference is still
        // taken as a name.
        if (args[0].Deref().Type() == automation::VarType::BStr)
            return Entry(layers ? LayerArg(*FDrawing, args[0]) : StyleArg(*FDrawing, args[0]));
        // Any argument that is not a string is read as an integer position, from 0 to count - 1.
        const std::int32_t index = args[0].AsInt();
        if (index < 0 || static_cast<std::size_t>(index) >= count)
            InvalidArgument();
        return Entry(static_cast<std::uint32_t>(index));
    }
    default:
        // "Count", and any id that no case above matched, is read-only.
        if (IsPut(kind, args))
            throw automation::EOleSysError(automation::DISP_E_MEMBERNOTFOUND);
        return Variant::I4(static_cast<std::int32_t>(layers ? FDrawing->Layers().size()
                                                            : FDrawing->Styles().size()));
    }
}

} // namespace drawing
