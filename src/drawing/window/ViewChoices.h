// How every drawing window and picture of the application shows model space: one choice for
// all of them, as in a CAD program, made in a drawing window's View menu.
#pragma once

#include "drawing/render/AciColors.h"

#include <QObject>

#include <functional>

namespace drawing {

class TViewChoices : public QObject {
    Q_OBJECT
public:
    static TViewChoices &Instance();

    TBackground Background() const { return FBackground; }
    void SetBackground(TBackground background);
    // Whether the windows draw the overlay they are given (View > its caption).
    bool OverlayShown() const { return FOverlayShown; }
    void SetOverlayShown(bool shown);

    // Told of every change, after the windows; the application keeps the choices with it.
    std::function<void(const TViewChoices &)> Keep;

signals:
    void Changed();

private:
    TBackground FBackground = TBackground::Dark;
    bool FOverlayShown = false;

    void Tell();
};

} // namespace drawing
