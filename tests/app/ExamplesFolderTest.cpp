/*
 * Tests TExamplesFolder through its replaceable hooks: Environment, FolderExists, ShowMessage and
 * OpenFolder. The folder path comes from an APPDATA variable matched in any letter case, and falls
 * back to the user data location when that variable is absent or empty. Execute copies the path to
 * the clipboard, shows one message and then opens the folder. A file manager that fails to start
 * becomes a runtime_error.
 */
#include "app/ExamplesFolder.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Built from scratch with only HOME and at most one more variable, so the host's own APPDATA
// cannot leak in. An empty name adds nothing, which gives the no-variable case.
QProcessEnvironment EnvironmentWith(const QString &name, const QString &value) {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), QStringLiteral("/home/surveyor"));
    if (!name.isEmpty())
        environment.insert(name, value);
    return environment;
}

TEST(ExamplesFolder, PathFollowsAppdataInAnyLetterCaseElseTheUserDataFolder) {
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    struct Case {
        QString Name;
        QString Value;
        QString Expected;
    };
    // An empty value counts as unset, and a name that only begins with APPDATA is not matched.
    const Case cases[] = {
        {"APPDATA", "/srv/roaming", "/srv/roaming/Alturo/Examples Data"},
        {"appdata", "/srv/roaming", "/srv/roaming/Alturo/Examples Data"},
        {"AppData", "/tmp/a b", "/tmp/a b/Alturo/Examples Data"},
        {"", "", userData + "/Alturo/Examples Data"},
        {"APPDATA", "", userData + "/Alturo/Examples Data"},
        {"APPDATA_OLD", "/nowhere", userData + "/Alturo/Examples Data"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TExamplesFolder::Path(EnvironmentWith(c.Name, c.Value)), c.Expected)
            << c.Name.toStdString() << "=" << c.Value.toStdString();
}

TEST(ExamplesFolder, CopiesThePathSaysSoAndOpensTheFolderAsItIs) {
    // Quotes, semicolons and dollar signs would mean something to a shell; here they must not.
    const QString base = QStringLiteral("/tmp/it's; $(rm -rf x) \"q\"");
    const QString path = base + QStringLiteral("/Alturo/Examples Data");
    TExamplesFolder command;
    command.Environment = EnvironmentWith(QStringLiteral("AppData"), base);
    // Stubbed so that this path, which is not on disk, still takes the opening branch.
    command.FolderExists = [](const QString &) { return true; };
    QStringList messages, opened;
    command.ShowMessage = [&](QWidget *, const QString &text) { messages << text; };
    command.OpenFolder = [&](const QString &folder) {
        // The message box is closed before the file manager starts.
        EXPECT_EQ(messages.size(), 1);
        opened << folder;
        return true;
    };
    command.Execute(nullptr);

    // The clipboard gets the path exactly as built, quotes and all, with no escaping.
    EXPECT_EQ(QApplication::clipboard()->text(), path);
    EXPECT_EQ(messages, QStringList{"Copy path : \"" + path + "\" to clipboard already."});
    EXPECT_EQ(opened, QStringList{path});
}

TEST(ExamplesFolder, AFileManagerThatCannotStartIsReported) {
    TExamplesFolder command;
    command.Environment = EnvironmentWith(QStringLiteral("APPDATA"), QStringLiteral("/x"));
    command.FolderExists = [](const QString &) { return true; };
    command.ShowMessage = [](QWidget *, const QString &) {};
    command.OpenFolder = [](const QString &) { return false; };
    try {
        command.Execute(nullptr);
        // Reached only if Execute returned without throwing.
        ADD_FAILURE() << "a file manager that did not start went unreported";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Cannot open the folder \"/x/Alturo/Examples Data\".");
    }
}

// A build that was not installed has no examples folder: the user learns where it is and how
// the example files get there, and no file manager is sent to a folder that is not there.
TEST(ExamplesFolder, AMissingFolderIsNamedWithHowToPutTheExamplesThere) {
    // A fresh temporary directory means the Alturo subfolder is surely absent. FolderExists is
    // left unset here, so the folder on disk decides.
    const QTemporaryDir appData;
    const QString path = appData.path() + QStringLiteral("/Alturo/Examples Data");
    TExamplesFolder command;
    command.Environment = EnvironmentWith(QStringLiteral("APPDATA"), appData.path());
    QStringList messages, opened;
    command.ShowMessage = [&](QWidget *, const QString &text) { messages << text; };
    command.OpenFolder = [&](const QString &folder) {
        opened << folder;
        return true;
    };
    command.Execute(nullptr);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(messages.size(), 1);
    // startsWith, because the missing-folder message adds instructions after the same copy notice.
    EXPECT_TRUE(messages[0].startsWith("Copy path : \"" + path + "\" to clipboard already."));
    EXPECT_TRUE(messages[0].contains("setup program")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("scripts/run")) << messages[0].toStdString();
    EXPECT_EQ(QApplication::clipboard()->text(), path);

    // Once the files are in place it opens as before.
    ASSERT_TRUE(QDir().mkpath(path));
    // Cleared so that the second run's single message is compared on its own.
    messages.clear();
    command.Execute(nullptr);
    EXPECT_EQ(messages, QStringList{"Copy path : \"" + path + "\" to clipboard already."});
    EXPECT_EQ(opened, QStringList{path});
}

} // namespace
