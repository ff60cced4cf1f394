/*
 * Answers a client's calls on the application object. "ActiveDocument" gives the one document
 * object, which is made with the application over the same drawing, and "Visible" reads or sets a
 * flag, telling the drawing's observers when it is set. SaveDxf writes that shared drawing, and Of
 * finds the application behind a dispatch pointer that may be traced.
 */
#include "DrawingApplication.h"

#include "DocumentObject.h"
#include "DrawingDxf.h"
#include "MemberCall.h"
#include "automation/OleError.h"
#include "automation/TraceDispatch.h"

namespace drawing {

namespace {

const TMemberNames kMembers{"Visible", "ActiveDocument"};

} // namespace

// FDrawing is declared before FDocument, so it is made first, and the document object gets the
// drawing that already exists.
TDrawingApplication::TDrawingApplication()
    : FDrawing(std::make_shared<TDrawing>()),
      FDocument(std::make_shared<TDocumentObject>(FDrawing)) {}

Variant TDrawingApplication::Invoke(std::string_view member, CallKind kind,
                                    std::span<Variant> args) {
    enum { kVisible, kActiveDocument };
    // ActiveDocument can only be read: a put on it raises member-not-found.
    if (kMembers.Find(member) == kActiveDocument) {
        if (IsPut(kind, args))
            throw automation::EOleSysError(automation::DISP_E_MEMBERNOTFOUND);
        return Variant::Object(FDocument);
    }
    if (!IsPut(kind, args))
        return Variant::Bool(FVisible);
    FVisible = args[0].AsBool();
    // Observers are told on every put, even one that leaves the flag as it was; index 0 is used
    // because no layer or style is involved.
    FDrawing->Notify(TDrawingChange::Visibility, 0);
    return {};
}

void TDrawingApplication::SaveDxf(std::ostream &out) const {
    WriteDxf(*FDrawing, out);
}

std::shared_ptr<TDrawingApplication>
TDrawingApplication::Of(const automation::DispatchPtr &object) {
    return std::dynamic_pointer_cast<TDrawingApplication>(automation::Untraced(object));
}

} // namespace drawing
