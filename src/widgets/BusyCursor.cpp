#include "widgets/BusyCursor.h"

#include <QApplication>

void TBusyCursor::Set(bool busy) {
    // Asking for the state already set does nothing, which keeps each push of the wait cursor
    // paired with one pop.
    if (busy == FBusy)
        return;
    FBusy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
