// The commands of TfrmMain that show the dialogs created beside it at start-up.
#include "app/AboutBox.h"
#include "app/FileProps.h"
#include "app/MainForm.h"
#include "app/RegionalSettings.h"

void TfrmMain::mnuFilePropertiesClick() {
    // With no file loaded, or no properties dialog created, the command does nothing.
    if (!FFileInfo.FileLoaded || !frmFileProps)
        return;
    RunCommand([this] {
        // The node count is 0 when no node list is held, and numbers follow the regional
        // separators.
        frmFileProps->Fill(FFileManager->FileName, {FFileManager->Layout, FFileManager->Separator},
                           FFileInfo, FNodes ? FNodes->size() : 0, RegionalFormatSettings());
        frmFileProps->exec();
    });
}

void TfrmMain::mnuHelpAboutClick() {
    if (frmAboutBox)
        frmAboutBox->exec();
}

void TfrmMain::mnuHelpExamplesClick() {
    RunCommand([this] { ExamplesFolder.Execute(this); });
}
