/*
 * Checks ScaleDPI on small widget trees. Positions, sizes and fixed or minimum sizes of the child
 * widgets are multiplied by screen dpi over reference dpi, separately for each axis, with halves
 * rounded away from zero. A child dialog and point-sized fonts are left alone. A tab widget's
 * pixel-sized font follows the vertical dpi.
 */
#include "widgets/ScreenScaling.h"

#include <QDialog>
#include <QTabWidget>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Creates a plain child at the given geometry; the parent owns it and deletes it with the window.
QWidget *Child(QWidget *parent, QRect geometry) {
    auto *w = new QWidget(parent);
    w->setGeometry(geometry);
    return w;
}

} // namespace

TEST(ScaleDPI, ScalesEveryWidgetOfTheTreeRoundingHalvesAwayFromZero) {
    QWidget window;
    window.setGeometry(10, 20, 400, 300);
    QWidget *panel = Child(&window, {5, 10, 25, 21});
    QWidget *inner = Child(panel, {1, 3, 11, 7});
    auto *dialog = new QDialog(&window); // a window of its own: its creator scales it
    dialog->resize(100, 50);

    ScaleDPI(&window, 96, 144, 144);

    EXPECT_EQ(window.pos(), QPoint(15, 30));
    EXPECT_EQ(window.size(), QSize(600, 450));
    EXPECT_EQ(panel->geometry(), QRect(8, 15, 38, 32)); // 7.5, 37.5 and 31.5 away from zero
    // The grandchild is scaled too: 1.5, 4.5, 16.5 and 10.5 round to 2, 5, 17 and 11.
    EXPECT_EQ(inner->geometry(), QRect(2, 5, 17, 11));
    EXPECT_EQ(dialog->size(), QSize(100, 50));
}

TEST(ScaleDPI, ChangesNothingAtTheReferenceDpi) {
    QWidget window;
    window.setGeometry(10, 20, 400, 300);
    QWidget *panel = Child(&window, {5, 10, 25, 21});
    auto *pages = new QTabWidget(&window);
    QFont font = pages->font();
    font.setPointSize(8);
    pages->setFont(font);

    ScaleDPI(&window, 96, 96, 96);
    ScaleDPI(&window, 96); // Qt's own scaling keeps the logical dpi at 96

    EXPECT_EQ(panel->geometry(), QRect(5, 10, 25, 21));
    EXPECT_EQ(window.size(), QSize(400, 300));
    EXPECT_EQ(pages->font().pointSize(), 8);
}

TEST(ScaleDPI, ScalesFixedSizesThatLayoutsKeepAndAPageControlFontInPixels) {
    QWidget window;
    auto *button = new QWidget(&window);
    button->setFixedSize(32, 32);
    auto *bar = new QWidget(&window);
    bar->setMinimumHeight(12);
    auto *pages = new QTabWidget(&window);
    QFont font = pages->font();
    font.setPixelSize(11);
    pages->setFont(font);
    auto *pointPages = new QTabWidget(&window);
    pointPages->setFont(QFont(QStringLiteral("Tahoma"), 8));

    // 120 over 96 is 1.25 across and 144 over 96 is 1.5 down, so the fixed 32 by 32 becomes 40 by
    // 48, and the minimum height of 12 becomes 18.
    ScaleDPI(&window, 96, 120, 144);

    EXPECT_EQ(button->minimumSize(), QSize(40, 48));
    EXPECT_EQ(button->maximumSize(), QSize(40, 48));
    EXPECT_EQ(bar->minimumHeight(), 18);
    // Only the minimum was set, so the unbounded maximum must stay unbounded and not be
    // multiplied.
    EXPECT_EQ(bar->maximumHeight(), QWIDGETSIZE_MAX);
    EXPECT_EQ(pages->font().pixelSize(), 17); // 16.5 at the vertical dpi, away from zero
    EXPECT_EQ(pointPages->font().pointSize(), 8) << "points follow the dpi already";
}
