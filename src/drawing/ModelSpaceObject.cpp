/*
 * Answers automation calls on the model space. "AddText", "AddPoint" and "AddLine" each build a
 * TEntity from their arguments, add it to the shared drawing and hand back an entity object for
 * its index. A read of "Count" gives how many entities the drawing holds.
 */
#include "ModelSpaceObject.h"

#include "EntityObject.h"
#include "MemberCall.h"
#include "automation/OleError.h"

namespace drawing {

namespace {

// The enum in Invoke numbers these names in this same order, so the two lists must change
// together.
const TMemberNames kMembers{"AddText", "AddPoint", "AddLine", "Count"};

} // namespace

TModelSpaceObject::TModelSpaceObject(std::shared_ptr<TDrawing> drawing)
    : FDrawing(std::move(drawing)) {}

// The returned object holds the drawing and the index that AddEntity gave, not a copy of the
// entity.
Variant TModelSpaceObject::Added(TEntity entity) {
    const std::size_t index = FDrawing->AddEntity(std::move(entity));
    return Variant::Object(std::make_shared<TEntityObject>(FDrawing, index));
}

Variant TModelSpaceObject::Invoke(std::string_view member, CallKind kind, std::span<Variant> args) {
    enum { kAddText, kAddPoint, kAddLine, kCount };
    switch (kMembers.Find(member)) {
    case kAddText: {
        ExpectMethod(kind, args, 3);
        TEntity text;
        text.Text = TextArg(args[0]);
        // A text has a single insertion point, kept in both First and Second.
        text.First = text.Second = PointArg(args[1]);
        text.Height = NumberArg(args[2]);
        // Zero height is refused as well as negative height.
        if (text.Height <= 0)
            InvalidArgument();
        return Added(std::move(text));
    }
    case kAddPoint: {
        ExpectMethod(kind, args, 1);
        TEntity point;
        point.Kind = TEntityKind::Point;
        point.First = PointArg(args[0]);
        return Added(std::move(point));
    }
    case kAddLine: {
        ExpectMethod(kind, args, 2);
        TEntity line;
        line.Kind = TEntityKind::Line;
        line.First = PointArg(args[0]);
        line.Second = PointArg(args[1]);
        return Added(std::move(line));
    }
    default:
        // Reached by "Count" and by any id that no case above matched; a put is refused.
        if (IsPut(kind, args))
            throw automation::EOleSysError(automation::DISP_E_MEMBERNOTFOUND);
        return Variant::I4(static_cast<std::int32_t>(FDrawing->Entities().size()));
    }
}

} // namespace drawing
