// Files opened from the recent files of the File menu and by dropping them on the window: each
// opens as File > Open... does, with the layout of an entry of the open dialog.
#include "MainFormFixture.h"
#include "QtPrinters.h"

#include "app/PointFileDialog.h"
#include "points/grid/AlturoFileGrid.h"
#include "settings/panel/AlturoText.h"

#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

class FilesTest : public MainFormTest {
protected:
    QStringList RecentPaths() const {
        QStringList paths;
        for (const TRecentFile &file : Form->RecentFiles())
            paths << file.Path;
        return paths;
    }
    static QString Path(const std::string &file) {
        return QString::fromStdString(DataDir + "/" + file);
    }

    // A file dragged from a file manager and let go over `target`.
    void Drop(QWidget *target, const QString &path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        data.setText(QUrl::fromLocalFile(path).toString()); // as file managers add it
        const QPoint at(target->width() / 2, target->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QTest::qWait(1); // the layout question comes once the drop is over
    }
};

TEST_F(FilesTest, TheLastEightFilesAreListedNewestFirstEachWithItsLayout) {
    QTemporaryDir folder;
    QStringList paths;
    for (int i = 0; i < 10; ++i) {
        paths << folder.filePath(QString("survey-%1.csv").arg(i));
        QFile::copy(Path("five_points_nezd.csv"), paths.last());
        Choice = TOpenDialogChoice{paths.last().toStdString(), i == 9 ? 4 : 3};
        Form->mnuFileOpen->trigger();
    }
    ASSERT_EQ(Form->RecentFiles().size(), 8u);
    EXPECT_EQ(RecentPaths().first(), paths[9]);
    EXPECT_EQ(RecentPaths().last(), paths[2]);

    const QList<QAction *> items = Form->mnuFileRecent->actions();
    ASSERT_EQ(items.size(), 8);
    EXPECT_TRUE(items[0]->text().startsWith("&1 ")) << items[0]->text().toStdString();
    EXPECT_TRUE(items[0]->text().contains(ToQtFilters(TAlturoFileManager::DialogFilter)[3]));
    EXPECT_EQ(items[0]->toolTip(), paths[9]);

    // Chosen from the menu: read as Open reads it, with its own layout, and listed first again.
    Requests.clear();
    items[7]->trigger();
    EXPECT_TRUE(Requests.empty()) << "no dialog";
    EXPECT_EQ(Form->FileName(), paths[2]);
    EXPECT_EQ(Form->Settings()->FLayout, plNEZD);
    EXPECT_EQ(RecentPaths().first(), paths[2]);
    Form->mnuFileRecent->actions()[1]->trigger();
    EXPECT_EQ(Form->Settings()->FLayout, plENZD);

    // The list is remembered for the next run.
    Form->close();
    NewForm();
    EXPECT_EQ(RecentPaths().first(), paths[9]);
    EXPECT_EQ(Form->RecentFiles().front().FilterIndex, 4);
}

TEST_F(FilesTest, ARecentFileThatHasGoneSaysSoAndLeavesTheList) {
    QTemporaryDir folder;
    const QString gone = folder.filePath("gone.csv");
    QFile::copy(Path("five_points_nezd.csv"), gone);
    ASSERT_TRUE(Open("five_points_nezd.csv"));
    Choice = TOpenDialogChoice{gone.toStdString(), 3};
    Form->mnuFileOpen->trigger();
    QFile::remove(gone);
    ASSERT_EQ(RecentPaths(), QStringList({gone, Path("five_points_nezd.csv")}));

    Form->mnuFileRecent->actions()[0]->trigger();
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].first, TMessageKind::Warning);
    EXPECT_TRUE(Messages[0].second.contains(gone));
    EXPECT_EQ(RecentPaths(), QStringList{Path("five_points_nezd.csv")});
    EXPECT_EQ(Form->mnuFileRecent->actions().size(), 1);
    EXPECT_EQ(Form->FileName(), gone) << "the loaded file stays";
    EXPECT_TRUE(Errors.isEmpty());
}

// A file dropped anywhere on the window (here on an edit, which would take the text of the drop
// for itself) asks for the layout with the open dialog's entries, the last one used preselected.
TEST_F(FilesTest, ADroppedFileAsksForItsLayoutAndOpens) {
    ASSERT_TRUE(Open("five_points_nezd.csv", 4));
    const QString scale = Form->Settings()->FScaleEdit->text();

    LayoutAnswer = 3;
    Drop(Form->Settings()->FScaleEdit, Path("five_points_nezd.csv"));
    ASSERT_EQ(LayoutQuestions.size(), 1u);
    EXPECT_EQ(LayoutQuestions[0].Path, Path("five_points_nezd.csv"));
    EXPECT_EQ(LayoutQuestions[0].Entries, ToQtFilters(TAlturoFileManager::DialogFilter));
    EXPECT_EQ(LayoutQuestions[0].Preselected, 4);
    EXPECT_EQ(Form->Settings()->FLayout, plNEZD);
    EXPECT_EQ(Form->Settings()->FScaleEdit->text(), scale) << "the edit took nothing";

    // Cancelled: nothing changes; the next question preselects the entry used last.
    LayoutAnswer.reset();
    Drop(Form->Settings()->FGrid, Path("bad_number_line2.csv"));
    ASSERT_EQ(LayoutQuestions.size(), 2u);
    EXPECT_EQ(LayoutQuestions[1].Preselected, 3);
    EXPECT_EQ(Form->FileName(), Path("five_points_nezd.csv"));
    EXPECT_TRUE(Messages.empty());
}

} // namespace
