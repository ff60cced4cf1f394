/*
 * Tests the modal prompt helpers by scheduling an answer before each call. AnswerNextBox queues a
 * zero-delay timer, which only fires once the modal box's own event loop is running; it then
 * records the box's text, icon and button texts and clicks the button whose text matches. Each
 * test checks what the helper returned and what the box showed.
 */
#include "QtPrinters.h"

#include "app/UserPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Answers the next modal box by clicking the button with the given text, and tells what the
// box showed.
struct TBoxAnswer {
    QString Text;
    QStringList Buttons;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
};

void AnswerNextBox(const QString &buttonText, TBoxAnswer &seen) {
    QTimer::singleShot(0, [buttonText, &seen] {
        // The timer runs inside the modal box's event loop, so the active modal widget is that
        // box; anything else is neither recorded nor clicked.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.Text = box->text();
        seen.Icon = box->icon();
        for (QAbstractButton *button : box->buttons()) {
            // An ampersand in a button text marks its shortcut letter, so it is removed before
            // comparing: "&Yes" becomes "Yes".
            seen.Buttons << button->text().remove(QLatin1Char('&'));
            if (button->text().remove(QLatin1Char('&')) == buttonText)
                QTimer::singleShot(0, button, &QAbstractButton::click);
        }
    });
}

} // namespace

TEST(UserPrompts, ErrorChoiceBoxOffersRetrySkipAndStop) {
    const struct {
        const char *Button;
        TErrorChoice Choice;
    } cases[] = {{"Retry", TErrorChoice::Retry},
                 {"Skip point", TErrorChoice::Skip},
                 {"Stop run", TErrorChoice::Stop}};
    for (const auto &c : cases) {
        TBoxAnswer seen;
        AnswerNextBox(QString::fromUtf8(c.Button), seen);
        // Each clicked button must map back to its own choice, and the box must carry the critical
        // icon and exactly three buttons.
        EXPECT_EQ(AskAfterWriteError(nullptr, QStringLiteral("Key not found")), c.Choice)
            << c.Button;
        EXPECT_EQ(seen.Text, "Key not found");
        EXPECT_EQ(seen.Icon, QMessageBox::Critical);
        EXPECT_EQ(seen.Buttons.size(), 3);
        EXPECT_TRUE(seen.Buttons.contains("Retry") && seen.Buttons.contains("Skip point") &&
                    seen.Buttons.contains("Stop run"));
    }
}

TEST(UserPrompts, YesNoQuestionIsYesOnlyForYes) {
    for (const char *button : {"Yes", "No"}) {
        TBoxAnswer seen;
        AnswerNextBox(QString::fromUtf8(button), seen);
        EXPECT_EQ(AskYesNo(nullptr, QStringLiteral("Go on?")), QString(button) == "Yes");
        EXPECT_EQ(seen.Text, "Go on?");
        EXPECT_EQ(seen.Buttons.size(), 2);
    }
    // Enter confirms.
    QTimer::singleShot(0, [] {
        if (QWidget *box = QApplication::activeModalWidget())
            QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_TRUE(AskYesNo(nullptr, QStringLiteral("Go on?")));
}

TEST(UserPrompts, ReaderMessagesUseAWarningOrAPlainBox) {
    // A warning message carries the warning icon and a plain one no icon; both offer only an OK
    // button.
    for (auto [kind, icon] : {std::pair{TMessageKind::Warning, QMessageBox::Warning},
                              std::pair{TMessageKind::Plain, QMessageBox::NoIcon}}) {
        TBoxAnswer seen;
        AnswerNextBox(QStringLiteral("OK"), seen);
        ShowMessageBox(nullptr, kind, QStringLiteral("line 2"));
        EXPECT_EQ(seen.Icon, icon);
        EXPECT_EQ(seen.Text, "line 2");
        EXPECT_EQ(seen.Buttons, QStringList{"OK"});
    }
}
