/*
 * Answers automation calls on one layer or text style, which it names by its table and its index
 * into the shared drawing. Every record answers "Name" as read-only. A text style also reads and
 * writes "FontFile" and "Height", and tells the drawing after each write.
 */
#include "SymbolRecordObject.h"

#include "MemberCall.h"
#include "automation/OleError.h"

namespace drawing {

namespace {

// Same order as the enum in Invoke.
const TMemberNames kMembers{"Name", "FontFile", "Height"};

} // namespace

TSymbolRecordObject::TSymbolRecordObject(std::shared_ptr<TDrawing> drawing, TSymbolTable table,
                                         std::uint32_t index)
    : FDrawing(std::move(drawing)), FTable(table), FIndex(index) {}

std::string TSymbolRecordObject::KindName() const {
    return FTable == TSymbolTable::Layers ? "Layer" : "TextStyle";
}

Variant TSymbolRecordObject::Invoke(std::string_view member, CallKind kind,
                                    std::span<Variant> args) {
    enum { kName, kFontFile, kHeight };
    const auto id = kMembers.Find(member);
    // A layer answers only "Name"; any other member is unknown on it.
    if (FTable == TSymbolTable::Layers && id != kName)
        throw automation::EOleSysError(automation::DISP_E_UNKNOWNNAME);
    const bool put = IsPut(kind, args);
    if (id == kName) {
        if (put) // renaming would break the name index; the writer never renames
            throw automation::EOleSysError(automation::DISP_E_MEMBERNOTFOUND);
        return TextValue(FTable == TSymbolTable::Layers ? FDrawing->Layers()[FIndex].Name
                                                        : FDrawing->Styles()[FIndex].Name);
    }
    // Taken by reference, so a write below changes the drawing's own style.
    TTextStyle &style = FDrawing->Style(FIndex);
    if (!put)
        return id == kFontFile ? TextValue(style.FontFile) : Variant::R8(style.Height);
    if (id == kFontFile) {
        std::string file = TextArg(args[0]);
        // A font file name with any control character (a byte below 0x20) is refused before the
        // style is changed.
        for (char c : file)
            if (static_cast<unsigned char>(c) < 0x20)
                InvalidArgument();
        style.FontFile = std::move(file);
    } else {
        const double height = NumberArg(args[0]);
        // Zero height is accepted here, unlike the height of a new text.
        if (height < 0)
            InvalidArgument();
        style.Height = height;
    }
    // Reached only after a write succeeds; a refused argument throws first, so no change is
    // announced.
    FDrawing->Notify(TDrawingChange::StyleChanged, FIndex);
    return {};
}

} // namespace drawing
