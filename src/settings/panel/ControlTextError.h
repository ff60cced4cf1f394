// EControlTextError is the conversion error of a text of the options page that is no number, with
// the control that holds it: the window names the control by its caption and puts the focus on
// it, so that the user finds the text the run stopped at.
#pragma once

#include "points/FormatSettings.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

class EControlTextError : public EConvertError {
public:
    EControlTextError(const EConvertError &error, QWidget *control, QString caption,
                      std::optional<int> band = std::nullopt)
        : EConvertError(error), FControl(control), FCaption(std::move(caption)), FBand(band) {}

    QWidget *Control() const { return FControl; }
    // The caption beside the control as the page shows it, without the blanks around it.
    const QString &Caption() const { return FCaption; }
    // The colour band row of the control (0 the first); nothing for the options above the rows.
    std::optional<int> Band() const { return FBand; }

private:
    QPointer<QWidget> FControl;
    QString FCaption;
    std::optional<int> FBand;
};
