// Keeps the mouse wheel from changing a value by accident: over a combo box that the user has not
// clicked or tabbed into, the wheel scrolls the page around it instead.
#pragma once

class QWidget;

// Gives `control` the focus only by click or Tab, and passes the wheel over it on to the nearest
// scroll area around it that can still scroll that way while the control lacks the focus.
void GuardAgainstWheel(QWidget *control);
