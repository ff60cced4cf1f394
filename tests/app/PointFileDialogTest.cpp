// The open dialog of point files: its file-type entries as the user sees them, and what each
// one reads a file as.
#include "app/PointFileDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(PointFileDialog, TurnsTheReadersFilterIntoQtEntries) {
    EXPECT_EQ(ToQtFilters("Points|*.txt|All files|*|"),
              QStringList({"Points (*.txt)", "All files (*)"}));
    EXPECT_TRUE(ToQtFilters("").isEmpty());

    // The four layouts of the comma keep their order; the third mask, "*.CSV", is the same mask for
    // a dialog that ignores case. The semicolon-separated entries follow.
    const QList<TPointFileEntry> entries = PointFileEntries();
    const struct {
        const char *Text;
        TPointLayout Layout;
        char Separator;
    } expected[] = {
        {"Text files[P,N,E,Z,D] or [P,N,E,Z](*.csv)", plPNEZD, ','},
        {"Text files[P,E,N,Z,D] or [P,E,N,Z](*.csv)", plPENZD, ','},
        {"Text files[N,E,Z,D] or [N,E,Z](*.csv)", plNEZD, ','},
        {"Text files[E,N,Z,D] or [E,N,Z](*.csv)", plENZD, ','},
        {"Text files[P;N;E;Z;D] or [P;N;E;Z] semicolon-separated (*.csv)", plPNEZD, ';'},
        {"Text files[P;E;N;Z;D] or [P;E;N;Z] semicolon-separated (*.csv)", plPENZD, ';'},
        {"Text files[N;E;Z;D] or [N;E;Z] semicolon-separated (*.csv)", plNEZD, ';'},
        {"Text files[E;N;Z;D] or [E;N;Z] semicolon-separated (*.csv)", plENZD, ';'},
    };
    ASSERT_EQ(entries.size(), std::ssize(expected));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].Text.toStdString(), expected[i].Text);
        EXPECT_EQ(entries[i].Type.Layout, expected[i].Layout) << i;
        EXPECT_EQ(entries[i].Type.Separator, expected[i].Separator) << i;
    }
    EXPECT_EQ(PreselectedPointFileEntry(), 3);
}

// The file dialog itself: its file-type box lists every entry, shows the preselected one and
// gives back the entry the user picked.
TEST(PointFileDialog, FileTypeBoxListsEveryEntryAndReportsTheChosenOne) {
    const TOpenDialogRequest request{TAlturoFileManager::DialogTitle,
                                     TAlturoFileManager::DialogFilter,
                                     TAlturoFileManager::DialogFilterIndex};
    QStringList shown;
    QString preselected;
    bool visible = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        for (int i = 0; i < types->count(); ++i)
            shown << types->itemText(i);
        preselected = types->currentText();
        visible = types->isVisible() && dialog->rect().contains(types->geometry().translated(
                                            types->parentWidget()->mapTo(dialog, QPoint(0, 0))));
        // As the user would: the file, the seventh entry, then Open.
        dialog->selectFile(QStringLiteral(ALTURO_APP_TEST_DATA "/semicolon_header_nezd.csv"));
        dialog->selectNameFilter(types->itemText(6));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const auto choice = ShowPointFileDialog(nullptr, request);
    QStringList entries;
    for (const TPointFileEntry &entry : PointFileEntries())
        entries << entry.Text;
    EXPECT_EQ(shown, entries);
    EXPECT_EQ(preselected, entries[2]);
    EXPECT_TRUE(visible);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->FilterIndex, 7);
}

} // namespace
