/*
 * Keeps the application's view choices in one static instance. Each setter ignores an unchanged
 * value, so Changed and then Keep fire only on real changes.
 */
#include "drawing/window/ViewChoices.h"

namespace drawing {

TViewChoices &TViewChoices::Instance() {
    static TViewChoices choices;
    return choices;
}

void TViewChoices::SetBackground(TBackground background) {
    if (background == FBackground)
        return;
    FBackground = background;
    Tell();
}

void TViewChoices::SetOverlayShown(bool shown) {
    if (shown == FOverlayShown)
        return;
    FOverlayShown = shown;
    Tell();
}

void TViewChoices::Tell() {
    emit Changed();
    if (Keep)
        Keep(*this);
}

} // namespace drawing
