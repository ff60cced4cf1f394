// TDetailsButton sits in a status bar beside a message that may be longer than the bar: a click
// shows the whole message in a box of its own, wrapped, where it can be read, selected and copied.
#pragma once

#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QToolButton>

class TDetailsButton : public QToolButton {
    Q_OBJECT
public:
    // `title` names the box.
    TDetailsButton(const QString &title, QWidget *parent);

    // The message the box shows; a box that is open shows the new one at once.
    void SetText(const QString &text);
    QString Text() const { return FText; }

    // Opens the box, or brings it forward where it is open already.
    void ShowDetails();
    // The box while it is open; nullptr otherwise.
    QDialog *DetailsBox() const { return FBox; }
    QPlainTextEdit *DetailsText() const { return FTextView; }

private:
    QString FTitle;
    QString FText;
    QPointer<QDialog> FBox;
    QPointer<QPlainTextEdit> FTextView;
};
