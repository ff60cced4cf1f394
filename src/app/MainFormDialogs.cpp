// The commands of TfrmMain that show the dialogs created beside it at start-up.
#include "app/MainForm.h"

void TfrmMain::mnuFilePropertiesClick() {}

void TfrmMain::mnuHelpAboutClick() {}

void TfrmMain::mnuHelpExamplesClick() {}
