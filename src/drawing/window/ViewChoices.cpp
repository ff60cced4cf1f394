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
    emit Changed();
    if (Keep)
        Keep(*this);
}

} // namespace drawing
