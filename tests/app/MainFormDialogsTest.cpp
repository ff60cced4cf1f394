// The main window's commands that show the dialogs: File > Properties..., Help > About... and
// Help > Examples Data Folder....
#include "app/AboutBox.h"
#include "app/FileProps.h"
#include "app/MainForm.h"
#include "app/RegionalSettings.h"
#include "app/ScrollingText.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class MainFormDialogs : public ::testing::Test {
protected:
    // A fixed file name in the temp directory, removed again after every test.
    std::filesystem::path File =
        std::filesystem::temp_directory_path() / "alturo-properties-penzd.csv";
    TfrmMain Form;
    QStringList Errors;

    void SetUp() override {
        // The form's dialog members are filled in by the test, and the commands show whatever
        // these point to.
        Form.frmFileProps = new TfrmFileProps(&Form);
        Form.frmAboutBox = new TfrmAboutBox(&Form);
        // Errors collects what the form would put in its error box, so tests can check it without
        // a blocking box.
        Form.Prompts.ShowError = [this](QWidget *, const QString &text) { Errors << text; };
        Form.Prompts.ShowMessage = [](QWidget *, TMessageKind, const QString &) {};
    }
    void TearDown() override { std::filesystem::remove(File); }

    // Opens a file, by default one of three points through the second filter entry.
    void OpenFile(const char *text = "1,500,1000,12.3456,a\n2,510,1010,105.5,b\n3,520,990,50,c\n",
                  std::int32_t entry = 2) {
        std::ofstream(File) << text;
        // Stands in for the open dialog: every choice returns this file with the given filter
        // entry number.
        Form.Prompts.ChooseFile = [this, entry](QWidget *, const TOpenDialogRequest &) {
            return std::optional<TOpenDialogChoice>(TOpenDialogChoice{File.string(), entry});
        };
        Form.mnuFileOpen->trigger();
        // An ASSERT in a void helper returns only from the helper, and the calling test then goes
        // on.
        ASSERT_TRUE(Form.FileLoaded());
    }

    // Runs `command`, and once its modal box is up, hands the box to `look` and closes it.
    QWidget *RunModal(QAction *command, const std::function<void(QWidget *)> &look) {
        QWidget *shown = nullptr;
        // Queued at zero delay, so when the command opens a modal box this fires inside that box's
        // event loop.
        QTimer::singleShot(0, [&] {
            shown = QApplication::activeModalWidget();
            if (shown) {
                look(shown);
                // Closing the box ends its modal loop, so trigger can return.
                shown->close();
            }
        });
        command->trigger();
        // When no modal box ran, this runs the timer now, so `shown` is settled (null) before
        // returning and the lambda never fires after its captures are gone.
        QApplication::processEvents();
        return shown;
    }
};

TEST_F(MainFormDialogs, PropertiesShowTheLoadedFileAndNothingBeforeOne) {
    // Without a loaded file, Properties opens no modal box, so the timer finds none.
    EXPECT_EQ(RunModal(Form.mnuFileProperties, [](QWidget *) {}), nullptr);

    OpenFile();
    TfrmFileProps &props = *Form.frmFileProps;
    QStringList texts;
    QWidget *shown = RunModal(Form.mnuFileProperties, [&](QWidget *) {
        texts << props.txtFileName->text() << props.lstFormatType->currentItem()->text()
              << props.txtMinElevation->text() << props.txtMaxElevation->text()
              << props.txtNumPoint->text();
    });
    EXPECT_EQ(shown, &props);
    // The expected elevation texts come from ElevationText with the host's regional settings, not
    // from fixed strings.
    const TFormatSettings regional = RegionalFormatSettings();
    EXPECT_EQ(texts, QStringList({QString::fromStdString(File.string()),
                                  "Point No.,Easting,Northing,Elevation,Description",
                                  TfrmFileProps::ElevationText(12.3456, regional),
                                  TfrmFileProps::ElevationText(105.5, regional), "3 points"}));
    EXPECT_TRUE(Errors.isEmpty());
}

// A file read through a semicolon-separated entry is described with its own separator, in the
// one item the list shows.
TEST_F(MainFormDialogs, PropertiesShowTheSeparatorOfASemicolonFile) {
    // Entry 7 reads semicolon-separated files; the header and the "#" line are not points, which
    // leaves 2.
    OpenFile("Northing;Easting;Elevation\n500;1000;12.5\n# check shot\n510;1010;13\n", 7);
    TfrmFileProps &props = *Form.frmFileProps;
    QString item, count;
    bool inView = false;
    RunModal(Form.mnuFileProperties, [&](QWidget *) {
        QListWidgetItem *current = props.lstFormatType->currentItem();
        item = current->text();
        count = props.txtNumPoint->text();
        // The item must lie inside the viewport and be wide enough for its whole text.
        const QRect shown = props.lstFormatType->visualItemRect(current);
        inView = props.lstFormatType->viewport()->rect().contains(shown.topLeft()) &&
                 shown.width() >= props.lstFormatType->fontMetrics().horizontalAdvance(item);
    });
    EXPECT_EQ(item, "Northing;Easting;Elevation");
    EXPECT_TRUE(inView);
    EXPECT_EQ(count, "2 points");
}

TEST_F(MainFormDialogs, AboutShowsTheScrollingCredits) {
    bool scrolling = false;
    QWidget *shown = RunModal(Form.mnuHelpAbout, [&](QWidget *) {
        // The credits start scrolling once the box has become the active window.
        scrolling = QTest::qWaitFor([&] { return Form.frmAboutBox->Alturo->Active(); }, 2000);
    });
    EXPECT_EQ(shown, Form.frmAboutBox);
    EXPECT_TRUE(scrolling);
}

TEST_F(MainFormDialogs, ExamplesFolderIsOpenedAndAFailureReachesTheErrorBox) {
    QStringList messages, opened;
    Form.ExamplesFolder.Environment.insert(QStringLiteral("APPDATA"), QStringLiteral("/srv/u"));
    Form.ExamplesFolder.FolderExists = [](const QString &) { return true; };
    Form.ExamplesFolder.ShowMessage = [&](QWidget *, const QString &text) { messages << text; };
    Form.ExamplesFolder.OpenFolder = [&](const QString &folder) {
        opened << folder;
        // Succeeds only on the first call, so the second trigger takes the failure path.
        return opened.size() == 1;
    };
    Form.mnuHelpExamples->trigger();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(opened, QStringList{"/srv/u/Alturo/Examples Data"});
    EXPECT_TRUE(Errors.isEmpty());

    Form.mnuHelpExamples->trigger(); // the file manager does not start this time
    // The runtime_error from Execute ends up in Prompts.ShowError and does not escape trigger.
    EXPECT_EQ(Errors, QStringList{"Cannot open the folder \"/srv/u/Alturo/Examples Data\"."});
}

} // namespace
