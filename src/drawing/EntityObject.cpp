/*
 * Answers automation calls on one entity of a drawing by member name: the name is found in
 * kMembers, checked against the entity's kind, then read from or written to the record that the
 * drawing holds at FIndex. Each successful write, and the Update method, ends in TDrawing::Changed
 * with that index. Arguments are converted and checked by MemberCall's helpers before anything is
 * assigned, so a refused argument leaves the entity as it was.
 */
#include "EntityObject.h"

#include "MemberCall.h"
#include "automation/OleError.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace drawing {

namespace {

// The order matters: HasMember takes every member up to kObjectName as common to all kinds and
// each kind's own members as one contiguous range, and kMembers lists the names in this order
// because Find returns a name's position.
enum TMember {
    kLayer,
    kColor,
    kUpdate,
    kObjectName,
    kTextString,
    kHeight,
    kInsertionPoint,
    kTextAlignmentPoint,
    kHorizontalAlignment,
    kVerticalAlignment,
    kStyleName,
    kRotation,
    kObliqueAngle,
    kCoordinates,
    kStartPoint,
    kEndPoint,
};

// In the order of TMember.
const TMemberNames kMembers{"Layer",
                            "Color",
                            "Update",
                            "ObjectName",
                            "TextString",
                            "Height",
                            "InsertionPoint",
                            "TextAlignmentPoint",
                            "HorizontalAlignment",
                            "VerticalAlignment",
                            "StyleName",
                            "Rotation",
                            "ObliqueAngle",
                            "Coordinates",
                            "StartPoint",
                            "EndPoint"};

// Which members each kind of entity has: the common ones, then those of its own kind.
bool HasMember(TEntityKind kind, int member) {
    // Layer, Color, Update and ObjectName, which every kind has.
    if (member <= kObjectName)
        return true;
    switch (kind) {
    case TEntityKind::Text:
        return member >= kTextString && member <= kObliqueAngle;
    case TEntityKind::Point:
        return member == kCoordinates;
    default:
        // Any other kind is a line.
        return member == kStartPoint || member == kEndPoint;
    }
}

// A member of the table that Invoke has no case for: a fault of this program, never of the caller.
std::logic_error NoCaseFor(std::string_view member) {
    return std::logic_error("The entity has no case for its member " + std::string(member) + ".");
}

constexpr double kTwoPi = 6.283185307179586;

// Angles are kept in [0, 2 pi), as the CAD program reads them back.
double NormalAngle(double radians) {
    // fmod keeps the sign of its argument, so a negative angle lands below zero and is shifted up:
    // -pi/2 becomes -pi/2 + 2 pi = 3 pi/2.
    const double angle = std::fmod(radians, kTwoPi);
    return angle < 0 ? angle + kTwoPi : angle;
}

// The CAD program allows an oblique angle of at most 85 degrees either way.
double ObliqueArg(const Variant &arg) {
    const double angle = NumberArg(arg);
    // 85 degrees in radians, about 1.4835, with 1e-9 of slack so that 85 degrees converted with
    // rounding still passes.
    constexpr double kLimit = 85 * kTwoPi / 360 + 1e-9;
    if (std::fabs(angle) > kLimit)
        InvalidArgument();
    // A negative angle is stored in the upper part of the range: -10 degrees becomes 350.
    return NormalAngle(angle);
}

} // namespace

TEntityObject::TEntityObject(std::shared_ptr<TDrawing> drawing, std::size_t index)
    : FDrawing(std::move(drawing)), FIndex(index) {}

std::string TEntityObject::KindName() const {
    // Reads the kind from the drawing on each call; the object keeps only the index.
    switch (FDrawing->Entities()[FIndex].Kind) {
    case TEntityKind::Text:
        return "Text";
    case TEntityKind::Point:
        return "Point";
    default:
        return "Line";
    }
}

Variant TEntityObject::Invoke(std::string_view member, CallKind kind, std::span<Variant> args) {
    // Find throws DISP_E_UNKNOWNNAME for an unknown name, so id is a valid member from here on.
    const auto id = static_cast<int>(kMembers.Find(member));
    // A reference into the drawing's record: every put below writes the entity in place.
    TEntity &entity = FDrawing->Entity(FIndex);
    // A known name that belongs to another kind, such as TextString on a line, is refused like a
    // misspelt one.
    if (!HasMember(entity.Kind, id))
        throw automation::EOleSysError(automation::DISP_E_UNKNOWNNAME);

    // Update is a method, handled before IsPut, which would refuse a method call.
    if (id == kUpdate) {
        ExpectMethod(kind, args, 0);
        FDrawing->Changed(FIndex);
        return {};
    }
    // IsPut refuses a method call and checks the argument count: none for a get, one for a put.
    if (!IsPut(kind, args)) {
        switch (id) {
        case kLayer:
            return TextValue(FDrawing->Layers()[entity.Layer].Name);
        case kColor:
            return Variant::I4(entity.Color);
        case kObjectName:
            return TextValue(entity.Kind == TEntityKind::Text    ? "AcDbText"
                             : entity.Kind == TEntityKind::Point ? "AcDbPoint"
                                                                 : "AcDbLine");
        case kTextString:
            return TextValue(entity.Text);
        case kHeight:
            return Variant::R8(entity.Height);
        case kInsertionPoint:
        // Each kind keeps its first point in First, so these three read one field; HasMember has
        // already tied each name to its kind.
        case kCoordinates:
        case kStartPoint:
            return PointValue(entity.First);
        case kTextAlignmentPoint:
        case kEndPoint:
            return PointValue(entity.Second);
        case kHorizontalAlignment:
            return Variant::I4(Code(entity.HorizontalAlignment));
        case kVerticalAlignment:
            return Variant::I4(Code(entity.VerticalAlignment));
        case kStyleName:
            return TextValue(FDrawing->Styles()[entity.Style].Name);
        case kRotation:
            return Variant::R8(entity.Rotation);
        case kObliqueAngle:
            return Variant::R8(entity.ObliqueAngle);
        case kUpdate: // a method, called above
        default:
            throw NoCaseFor(member);
        }
    }

    // IsPut has made sure there is exactly one argument.
    const Variant &value = args[0];
    switch (id) {
    case kLayer:
        entity.Layer = LayerArg(*FDrawing, value);
        break;
    case kColor:
        // 0 to 256: 0 takes the block's colour, 256 the layer's, 1 to 255 the palette.
        entity.Color = static_cast<std::int16_t>(IntegerArg(value, 0, ColorByLayer));
        break;
    case kObjectName:
        throw automation::EOleSysError(automation::DISP_E_MEMBERNOTFOUND);
    case kTextString:
        entity.Text = TextArg(value);
        break;
    case kHeight: {
        const double height = NumberArg(value);
        // NumberArg has refused a value that is not finite; zero and negative heights are refused
        // here.
        if (height <= 0)
            InvalidArgument();
        entity.Height = height;
        break;
    }
    case kInsertionPoint:
    case kCoordinates:
    case kStartPoint:
        entity.First = PointArg(value);
        break;
    case kTextAlignmentPoint:
        // A text on the left of its baseline is placed by its insertion point alone.
        if (entity.LeftBaseline()) {
            (void)PointArg(value);
            throw automation::EOleException("Not applicable");
        }
        entity.Second = PointArg(value);
        break;
    case kEndPoint:
        entity.Second = PointArg(value);
        break;
    case kHorizontalAlignment:
        // IntegerArg lets through only values between the codes of Left and Fit, so the cast sees
        // nothing outside that range.
        entity.HorizontalAlignment = static_cast<THorizontalAlignment>(
            IntegerArg(value, Code(THorizontalAlignment::Left), Code(THorizontalAlignment::Fit)));
        break;
    case kVerticalAlignment:
        entity.VerticalAlignment = static_cast<TVerticalAlignment>(
            IntegerArg(value, Code(TVerticalAlignment::Baseline), Code(TVerticalAlignment::Top)));
        break;
    case kStyleName:
        entity.Style = StyleArg(*FDrawing, value);
        break;
    case kRotation:
        // Any finite angle is taken and wrapped: 7 radians is stored as 7 - 2 pi, about 0.717.
        entity.Rotation = NormalAngle(NumberArg(value));
        break;
    case kObliqueAngle:
        entity.ObliqueAngle = ObliqueArg(value);
        break;
    case kUpdate: // a method, called above
    default:
        throw NoCaseFor(member);
    }
    // Reached only after a put has stored its value; every refused put throws before this.
    FDrawing->Changed(FIndex);
    return {};
}

} // namespace drawing
