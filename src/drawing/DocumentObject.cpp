/*
 * Serves the document's three members by name, each a collection object made once in the
 * constructor over the same drawing; any put is refused.
 */
#include "DocumentObject.h"

#include "MemberCall.h"
#include "ModelSpaceObject.h"
#include "SymbolTableObject.h"
#include "automation/OleError.h"

namespace drawing {

namespace {

const TMemberNames kMembers{"ModelSpace", "Layers", "TextStyles"};

} // namespace

TDocumentObject::TDocumentObject(std::shared_ptr<TDrawing> drawing)
    : FModelSpace(std::make_shared<TModelSpaceObject>(drawing)),
      FLayers(std::make_shared<TSymbolTableObject>(drawing, TSymbolTable::Layers)),
      FTextStyles(std::make_shared<TSymbolTableObject>(drawing, TSymbolTable::TextStyles)) {}

Variant TDocumentObject::Invoke(std::string_view member, CallKind kind, std::span<Variant> args) {
    // The member's index picks the object here, so this order must match kMembers.
    const automation::DispatchPtr *collections[] = {&FModelSpace, &FLayers, &FTextStyles};
    const auto id = kMembers.Find(member);
    if (IsPut(kind, args))
        throw automation::EOleSysError(automation::DISP_E_MEMBERNOTFOUND);
    return Variant::Object(*collections[id]);
}

} // namespace drawing
