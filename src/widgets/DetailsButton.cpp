/*
 * A tool button that, when clicked, opens or raises a non-modal box showing the stored message in
 * a read-only, wrapping text view. SetText keeps the stored message and any open view in step.
 */
#include "widgets/DetailsButton.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int BoxWidthInCharacters = 60;
constexpr int BoxHeightInLines = 6;

} // namespace

TDetailsButton::TDetailsButton(const QString &title, QWidget *parent)
    : QToolButton(parent), FTitle(title) {
    setText(tr("Details..."));
    setToolTip(tr("Show the whole message, to read or copy"));
    setAutoRaise(true);
    connect(this, &QToolButton::clicked, this, &TDetailsButton::ShowDetails);
}

void TDetailsButton::SetText(const QString &text) {
    FText = text;
    // FTextView is a QPointer, so it is null once the box has closed and deleted itself.
    if (FTextView)
        FTextView->setPlainText(text);
}

void TDetailsButton::ShowDetails() {
    // With WA_DeleteOnClose the closed box is deleted and FBox becomes null, so the next click
    // builds a new box from FText.
    if (!FBox) {
        // Not modal: the user may keep it open beside the window it belongs to.
        FBox = new QDialog(window());
        FBox->setAttribute(Qt::WA_DeleteOnClose);
        FBox->setWindowTitle(FTitle);
        auto *layout = new QVBoxLayout(FBox);
        FTextView = new QPlainTextEdit(FBox);
        FTextView->setReadOnly(true);
        FTextView->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        const QFontMetrics metrics(FTextView->font());
        // The view is at least 60 average characters wide and 6 lines high in its own font.
        FTextView->setMinimumSize(metrics.averageCharWidth() * BoxWidthInCharacters,
                                  metrics.lineSpacing() * BoxHeightInLines);
        layout->addWidget(FTextView);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, FBox);
        connect(buttons, &QDialogButtonBox::rejected, FBox, &QDialog::close);
        layout->addWidget(buttons);
        FTextView->setPlainText(FText);
    }
    FBox->show();
    FBox->raise();
    FBox->activateWindow();
}
