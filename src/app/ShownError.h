// TShownError is what the window shows for an error and where it then puts the focus: a setting
// the writer refuses, named by the caption the options page shows beside its control; a text of
// the page that is no number, with a second line naming the control that holds it; any other
// error by its message alone.
#pragma once

#include "settings/SettingsProblem.h"

#include <QString>

#include <exception>

class QWidget;
class TAlturoText;

struct TShownError {
    QString Text;
    QWidget *Control = nullptr; // the control at fault, to take the focus; null for none

    static TShownError Of(const std::exception &error, const TAlturoText &panel);
};

// "\"Text font height :\" must be more than 0, not -1.8.": the setting by the caption the page
// shows beside its control, and what is wrong with it.
QString PanelWording(const TSettingsProblem &problem);
