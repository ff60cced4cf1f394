// Every question and box the main window puts to the user, as replaceable functions: the
// defaults show Qt's dialogs, tests put answers in their place.
#pragma once

#include "cad/AutocadAuto.h"
#include "points/AlturoFileManager.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

struct TUserPrompts {
    // The reader's open dialog.
    std::function<std::optional<TOpenDialogChoice>(QWidget *, const TOpenDialogRequest &)>
        ChooseFile;
    // A Yes/No question; true for Yes.
    std::function<bool(QWidget *, const QString &)> Confirm;
    // The reader's report of a rejected line: a warning box or a plain one.
    std::function<void(QWidget *, TMessageKind, const QString &)> ShowMessage;
    // The general error box.
    std::function<void(QWidget *, const QString &)> ShowError;
    // After a point failed to write: "Retry", "Skip point" or "Stop run".
    std::function<TErrorChoice(QWidget *, const QString &)> ChooseAfterError;
    // The column layout of a file dropped on the window: one of the open dialog's entries
    // (1-based, `preselected` first in view); nothing when the user cancels.
    std::function<std::optional<int>(QWidget *, const QString &path, const QStringList &entries,
                                     int preselected)>
        ChooseLayout;

    // Qt's file dialog and message boxes.
    static TUserPrompts Dialogs();
};

// The default boxes, also for the rest of the application.
bool AskYesNo(QWidget *parent, const QString &question);
void ShowMessageBox(QWidget *parent, TMessageKind kind, const QString &text);
void ShowErrorBox(QWidget *parent, const QString &message);
TErrorChoice AskAfterWriteError(QWidget *parent, const QString &message);
std::optional<int> AskPointFileLayout(QWidget *parent, const QString &path,
                                      const QStringList &entries, int preselected);
