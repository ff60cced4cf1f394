/*
 * Tests the scrolling credits control by driving its timer by hand through TimerTick, sending it
 * mouse moves and presses, and reading back its offset, hover line, cursor and drawn bitmap. The
 * fixture shows a 604-pixel-wide control, so its first layout measures the line pitch and places
 * the text just below the bottom edge. Credits builds forty lines with a bare prefix, a blank line
 * and the link line at fixed indices, and single tests set other prefixes before activating. Pixel
 * checks go through InkOfLine, which samples the band of one line, and HasInk, which matches
 * anti-aliased colours. The about-box tests check the real credit lines and that scrolling resumes
 * where it was after the box is closed and shown again.
 */
#include "app/ScrollingText.h"
#include "app/AboutBox.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

const QString Address = QStringLiteral("https://alturo.example.org");

// Forty lines whose indices 3, 5 and 6 are replaced, so tests can find a prefix-only line, a blank
// line and the link line at known places; the cycle length test counts on there being forty.
QStringList Credits() {
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << QStringLiteral("line %1").arg(i);
    lines[3] = QStringLiteral("#");   // prefix only
    lines[5] = QStringLiteral("   "); // blanks only
    lines[6] = Address;
    return lines;
}

// A control of the given size holding the test credits, laid out but not yet active.
// True when some pixel is `target` laid over white at more than half cover, as the edges of
// anti-aliased glyphs are.
bool HasInk(const QSet<QRgb> &ink, QColor target) {
    // Reach is how far a colour's darkest channel lies from white: 255 for pure red, so a pixel of
    // reach 128 has a cover of about 0.5, and each of its channels must then lie within 16 of 255
    // - cover * (255 - target channel).
    const int targetReach =
        std::max({255 - target.red(), 255 - target.green(), 255 - target.blue()});
    for (QRgb pixel : ink) {
        const int reach = std::max({255 - qRed(pixel), 255 - qGreen(pixel), 255 - qBlue(pixel)});
        const double cover = double(reach) / targetReach;
        auto near = [&](int channel, int targetChannel) {
            return std::abs(channel - (255 - cover * (255 - targetChannel))) <= 16;
        };
        if (cover > 0.5 && near(qRed(pixel), target.red()) && near(qGreen(pixel), target.green()) &&
            near(qBlue(pixel), target.blue()))
            return true;
    }
    return false;
}

struct Fixture {
    TScrollingText Control;
    QStringList Opened;

    // The default height 313 is the height the about box gives its credits (349 - 36), so offsets
    // in these tests start at 313.
    explicit Fixture(int height = 313) {
        Control.Lines = Credits();
        // Records each address the control asks to open instead of opening it, so tests can count
        // the opens.
        Control.OpenUrl = [this](const QString &address) { Opened << address; };
        Control.resize(604, height);
        Control.show(); // the first layout measures the control
    }
    void Tick(int times) {
        for (int i = 0; i < times; ++i)
            Control.TimerTick();
    }
    // Scrolls until line `index` has its top at `top`.
    void ScrollLineTo(int index, int top) {
        Tick(Control.Offset() - (top - Control.LineHeight() * index));
        ASSERT_EQ(Control.LineHeight() * index + Control.Offset(), top);
    }
    // The colours drawn inside the band of line `index`, white excluded.
    QSet<QRgb> InkOfLine(int index) const {
        QSet<QRgb> ink;
        // The bitmap is read in one opaque format, and logical coordinates are scaled by the
        // device pixel ratio, so that on a twice-scaled screen each logical pixel reads the device
        // pixel at its corner.
        const QImage image = Control.Bitmap().convertToFormat(QImage::Format_RGB32);
        const int top = Control.LineHeight() * index + Control.Offset();
        const qreal ratio = image.devicePixelRatio();
        for (int y = std::max(0, top); y < std::min(Control.height(), top + Control.LineHeight());
             ++y)
            for (int x = 0; x < Control.width(); ++x) {
                const QRgb pixel =
                    image.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio)) |
                    0xFF000000u;
                if (pixel != qRgb(255, 255, 255))
                    ink.insert(pixel);
            }
        return ink;
    }
    void MoveMouseEvent(int y) {
        // A move with no button, sent straight to the control, updates its hover line and cursor
        // without any real pointer.
        QMouseEvent move(QEvent::MouseMove, QPointF(300, y), Control.mapToGlobal(QPointF(300, y)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&Control, &move);
    }
    void Press(Qt::MouseButton button, int y) { QTest::mousePress(&Control, button, {}, {300, y}); }
};

TEST(ScrollingText, DoesNothingUntilActive) {
    Fixture f;
    EXPECT_FALSE(f.Control.Active());
    EXPECT_EQ(f.Control.Offset(), 313); // placed below the bottom edge by the first layout
    f.Tick(50);
    EXPECT_EQ(f.Control.Offset(), 313);
}

TEST(ScrollingText, MeasuresItsPitchAndStartsBelowTheBottomEdge) {
    Fixture f;
    f.Control.SetActive(true);
    const int pitch = QFontMetrics(QFont()).height();
    EXPECT_EQ(f.Control.LineHeight(), pitch);
    // VisibleLines is the whole number of pitches in 313 pixels; a pitch of 17 gives 18.
    EXPECT_EQ(f.Control.VisibleLines(), 313 / pitch);
    EXPECT_EQ(f.Control.Offset(), 313);
    f.Tick(1);
    EXPECT_EQ(f.Control.Offset(), 312); // one pixel a tick
}

TEST(ScrollingText, OneCycleLastsTheHeightPlusEveryLineThenStartsAgain) {
    Fixture f;
    f.Control.SetActive(true);
    // A cycle scrolls the text from the bottom edge until the last of the forty lines has passed
    // the top: 313 plus forty pitches, 993 ticks at a pitch of 17.
    const int cycle = 313 + 40 * f.Control.LineHeight();
    EXPECT_EQ(f.Control.CycleTicks(), cycle);
    f.Tick(cycle - 1);
    EXPECT_EQ(f.Control.Offset(), 313 - (cycle - 1));
    f.Tick(1);
    // The restart tick shows an empty area; line 0 enters again on the next.
    EXPECT_EQ(f.Control.Offset(), 313);
    EXPECT_EQ(f.Control.Bitmap().convertToFormat(QImage::Format_RGB32), [&] {
        QImage white(f.Control.Bitmap().size(), QImage::Format_RGB32);
        white.setDevicePixelRatio(f.Control.Bitmap().devicePixelRatio());
        white.fill(Qt::white);
        return white;
    }());
    f.Tick(cycle);
    EXPECT_EQ(f.Control.Offset(), 313);
}

TEST(ScrollingText, PrefixesSetTheLookAndBlankLinesShowNothing) {
    Fixture f;
    f.Control.Lines[1] = QStringLiteral("%red");
    f.Control.Lines[2] = QStringLiteral("^purple");
    f.Control.SetActive(true);
    f.ScrollLineTo(0, 10);
    EXPECT_TRUE(f.InkOfLine(3).isEmpty()); // "#"
    EXPECT_TRUE(f.InkOfLine(5).isEmpty()); // blanks
    EXPECT_FALSE(f.InkOfLine(4).isEmpty());
    EXPECT_TRUE(HasInk(f.InkOfLine(1), Qt::red));
    EXPECT_TRUE(HasInk(f.InkOfLine(2), QColor(128, 0, 128)));
    EXPECT_TRUE(HasInk(f.InkOfLine(6), Qt::blue));
}

TEST(ScrollingText, HoverIndexTruncatesTowardsZeroAndOnlyTheLinkLineIsALink) {
    Fixture f;
    f.Control.SetActive(true);
    // Line n then spans 40 + n * pitch to 40 + (n + 1) * pitch - 1. With a pitch of 17, y 24 gives
    // -16 / 17, truncated to 0, while y 23 gives -17 / 17 = -1.
    f.ScrollLineTo(0, 40);
    const int pitch = f.Control.LineHeight();
    struct Case {
        int Y;
        int Hover;
        bool Link;
    };
    const Case cases[] = {
        {40, 0, false},                // top of line 0
        {40 - pitch + 1, 0, false},    // above line 0 by less than a pitch
        {40 - pitch, -1, false},       // a whole pitch above
        {40 + 6 * pitch, 6, true},     // the web address
        {40 + 7 * pitch - 1, 6, true}, // its last pixel row
        {40 + 7 * pitch, 7, false},
    };
    for (const Case &c : cases) {
        f.MoveMouseEvent(c.Y);
        EXPECT_EQ(f.Control.HoverLine(), c.Hover) << "y " << c.Y;
        EXPECT_EQ(f.Control.IsOverLink(), c.Link) << "y " << c.Y;
        EXPECT_EQ(f.Control.cursor().shape(), c.Link ? Qt::PointingHandCursor : Qt::ArrowCursor)
            << "y " << c.Y;
    }
}

TEST(ScrollingText, HoveredLinkIsRedUntilTheMouseMovesAgain) {
    Fixture f;
    f.Control.SetActive(true);
    f.ScrollLineTo(0, 20);
    // Two pixels into the link line; the five ticks then move the text up under the still mouse
    // and the link keeps the red of its hover.
    f.MoveMouseEvent(20 + 6 * f.Control.LineHeight() + 2);
    f.Tick(5); // the text scrolls on under a still mouse
    EXPECT_TRUE(HasInk(f.InkOfLine(6), Qt::red));
    EXPECT_FALSE(HasInk(f.InkOfLine(6), Qt::blue));
    f.MoveMouseEvent(0);
    f.Tick(1);
    EXPECT_TRUE(HasInk(f.InkOfLine(6), Qt::blue));
}

TEST(ScrollingText, AnyButtonOverTheLinkOpensItAndNothingElseDoes) {
    Fixture f;
    f.Control.SetActive(true);
    f.ScrollLineTo(0, 20);
    const int linkY = 20 + 6 * f.Control.LineHeight() + 1;
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        // Each press follows a move, so the hover is on the link whichever button is pressed;
        // three buttons give three opens.
        f.MoveMouseEvent(linkY);
        f.Press(button, linkY);
    }
    EXPECT_EQ(f.Opened, QStringList({Address, Address, Address}));
    f.MoveMouseEvent(linkY + f.Control.LineHeight());
    f.Press(Qt::LeftButton, linkY + f.Control.LineHeight());
    EXPECT_EQ(f.Opened.size(), 3);
}

TEST(ScrollingText, LineZeroIsNeverALinkAndAnUnmeasuredControlNeverDivides) {
    TScrollingText control; // never laid out: no pitch measured yet
    QStringList opened;
    control.OpenUrl = [&](const QString &address) { opened << address; };
    control.Lines = QStringList{Address, Address};
    // The control was never laid out, so its offset and pitch are whatever it holds before a first
    // layout.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 0), QPointF(5, 0), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&control, &move);
    EXPECT_EQ(control.HoverLine(), 1); // (0 - -1) div a pitch of at least one
    QTest::mousePress(&control, Qt::LeftButton, {}, {5, 0});
    EXPECT_EQ(opened.size(), 1);
    QMouseEvent moveUp(QEvent::MouseMove, QPointF(5, -1), QPointF(5, -1), Qt::NoButton,
                       Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&control, &moveUp);
    EXPECT_EQ(control.HoverLine(), 0);
    EXPECT_FALSE(control.IsOverLink());
}

TEST(AboutBox, CreditsHaveFortyLinesWithTheirLooks) {
    const QStringList credits = TfrmAboutBox::CreditLines();
    ASSERT_EQ(credits.size(), 40);
    // Each listed line begins with the character that sets its look; only the first character is
    // checked here.
    const std::pair<int, QChar> prefixes[] = {{0, u'#'}, {1, u'&'}, {3, u'#'},  {4, u'@'},
                                              {8, u'%'}, {9, u'&'}, {37, u'$'}, {39, u'^'}};
    for (const auto &[line, prefix] : prefixes)
        EXPECT_EQ(credits[line][0], prefix) << "line " << line;
    EXPECT_EQ(credits[0], QStringLiteral("#Alturo"));
    EXPECT_TRUE(credits[1].contains(QStringLiteral(ALTURO_VERSION)));
    EXPECT_EQ(credits[2], QStringLiteral("For Civil/Surveyor"));
    EXPECT_TRUE(credits[6].startsWith(QStringLiteral("https://")));
    // Blank credit lines are a single space each.
    for (int blank : {5, 7, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 33, 38})
        EXPECT_EQ(credits[blank], QStringLiteral(" ")) << "line " << blank;
}

TEST(AboutBox, CreditsGoOnScrollingWhileClosedAndResumeWhereTheyAre) {
    TfrmAboutBox box;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About Alturo"));
    EXPECT_EQ(box.Button1->text(), QStringLiteral("OK"));
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    TScrollingText &credits = *box.Alturo;
    ASSERT_TRUE(credits.Active());
    // The credits are 313 pixels high here, the same height the fixture uses.
    EXPECT_EQ(credits.geometry(), QRect(0, 0, 604, 349 - 36));
    EXPECT_EQ(credits.Lines, box.FCredits);
    const int start = credits.Offset();
    // 100 ticks while shown and 50 while hidden put the offset 150 below where it started.
    for (int i = 0; i < 100; ++i)
        credits.TimerTick();
    QTest::mouseClick(box.Button1, Qt::LeftButton);
    EXPECT_FALSE(box.isVisible());
    for (int i = 0; i < 50; ++i)
        credits.TimerTick(); // the timer keeps running behind the closed box
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    // The real timer may have ticked too while the box was being shown.
    EXPECT_LE(credits.Offset(), start - 150);
    // The lower bound leaves room for up to nine ticks of the real timer while the box was being
    // shown again.
    EXPECT_GT(credits.Offset(), start - 160);
}

} // namespace
