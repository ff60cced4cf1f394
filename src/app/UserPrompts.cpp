/*
 * Implements, with Qt dialogs, the prompts the window asks through. Dialogs bundles them, with the
 * point file dialog, into a TUserPrompts whose members can each be replaced.
 */
#include "app/UserPrompts.h"

#include "app/PointFileDialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace {

// Boxes carry the application's title, as the rest of the desktop expects.
QString BoxTitle() {
    return QApplication::applicationDisplayName();
}

} // namespace

bool AskYesNo(QWidget *parent, const QString &question) {
    // Yes is the default: Enter confirms, as the question's own command was chosen on purpose.
    return QMessageBox::question(parent, BoxTitle(), question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

void ShowMessageBox(QWidget *parent, TMessageKind kind, const QString &text) {
    // Only a warning gets an icon; every other kind is shown without one.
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
    // Escape picks Stop run, and any answer that is neither Retry nor Skip point also stops the
    // run.
    box.setEscapeButton(stop);
    box.exec();
    if (box.clickedButton() == retry)
        return TErrorChoice::Retry;
    if (box.clickedButton() == skip)
        return TErrorChoice::Skip;
    return TErrorChoice::Stop;
}

std::optional<int> AskPointFileLayout(QWidget *parent, const QString &path,
                                      const QStringList &entries, int preselected) {
    bool ok = false;
    const QString label =
        QStringLiteral("Column layout of \"%1\":").arg(QFileInfo(path).fileName());
    const QString chosen =
        QInputDialog::getItem(parent, QStringLiteral("Open point file"), label, entries,
                              std::clamp(preselected - 1, 0, int(entries.size()) - 1), false, &ok);
    // Cancel gives nothing; with duplicate entries, the number of the first matching entry is
    // returned.
    const auto index = entries.indexOf(chosen);
    if (!ok || index < 0)
        return std::nullopt;
    return static_cast<int>(index + 1);
}

TUserPrompts TUserPrompts::Dialogs() {
    return TUserPrompts{ShowPointFileDialog, AskYesNo,           ShowMessageBox,
                        ShowErrorBox,        AskAfterWriteError, AskPointFileLayout};
}
