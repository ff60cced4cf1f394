#include "app/UserPrompts.h"

#include "app/PointFileDialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Boxes carry the application's title, as the rest of the desktop expects.
QString BoxTitle() {
    return QApplication::applicationDisplayName();
}

} // namespace

bool AskYesNo(QWidget *parent, const QString &question) {
    return QMessageBox::question(parent, BoxTitle(), question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void ShowMessageBox(QWidget *parent, TMessageKind kind, const QString &text) {
    const auto icon = kind == TMessageKind::Warning ? QMessageBox::Warning : QMessageBox::NoIcon;
    QMessageBox box(icon, BoxTitle(), text, QMessageBox::Ok, parent);
    box.exec();
}

void ShowErrorBox(QWidget *parent, const QString &message) {
    QMessageBox box(QMessageBox::Critical, BoxTitle(), message, QMessageBox::Ok, parent);
    box.exec();
}

TErrorChoice AskAfterWriteError(QWidget *parent, const QString &message) {
    QMessageBox box(QMessageBox::Critical, BoxTitle(), message, QMessageBox::NoButton, parent);
    QPushButton *retry = box.addButton(QStringLiteral("Retry"), QMessageBox::AcceptRole);
    QPushButton *skip = box.addButton(QStringLiteral("Skip point"), QMessageBox::ActionRole);
    QPushButton *stop = box.addButton(QStringLiteral("Stop run"), QMessageBox::RejectRole);
    box.setDefaultButton(retry);
    box.setEscapeButton(stop);
    box.exec();
    if (box.clickedButton() == retry)
        return TErrorChoice::Retry;
    if (box.clickedButton() == skip)
        return TErrorChoice::Skip;
    return TErrorChoice::Stop;
}

TUserPrompts TUserPrompts::Dialogs() {
    return TUserPrompts{ShowPointFileDialog, AskYesNo, ShowMessageBox, ShowErrorBox,
                        AskAfterWriteError};
}
