/*
 * Draws the lines into an off-screen bitmap on each timer tick and copies it to the screen when
 * painting. UpdateMetrics sizes the bitmap and measures the line height on activation, resize and
 * move. TimerTick moves the offset up by FStep and redraws only the lines in view. Mouse moves
 * find the line under the pointer, which DrawLine shows in red and underlined when it is a link,
 * and which a click opens through OpenUrl.
 */
#include "app/ScrollingText.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

const QString LinkPrefix = QStringLiteral("https://");

const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);
const QColor Blue(0, 0, 255);
const QColor Red(255, 0, 0);
const QColor Purple(128, 0, 128);
const QColor Green(0, 128, 0);

struct LineLook {
    QChar Prefix;
    bool Bold;
    bool Italic;
    QColor Colour;
};

// The look a line's first character selects; the character itself is not drawn.
const LineLook *LookOf(QChar first) {
    // Each entry pairs a prefix character with its weight, slant and colour; a line without one of
    // these prefixes is drawn plain black.
    static const LineLook looks[] = {
        {u'#', true, false, Black}, {u'@', false, true, Black},   {u'$', false, false, Blue},
        {u'%', false, false, Red},  {u'^', false, false, Purple}, {u'&', false, false, Green},
    };
    for (const LineLook &look : looks)
        if (look.Prefix == first)
            return &look;
    return nullptr;
}

QString TrimControl(const QString &text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    // Code points up to 32, spaces and control characters alike, are cut from both ends, so a
    // blank line ends up empty.
    while (first < last && text[first].unicode() <= 32)
        ++first;
    while (last > first && text[last - 1].unicode() <= 32)
        --last;
    return text.mid(first, last - first);
}

} // namespace

TScrollingText::TScrollingText(QWidget *owner) : QWidget(owner), FTimer(new QTimer) {
    // The bitmap covers every pixel, so nothing behind the control needs erasing.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    OpenUrl = [](const QString &address) { QDesktopServices::openUrl(QUrl(address)); };
    // The timer runs from construction on; its ticks do nothing until the control is active.
    FTimer->setInterval(TimerInterval);
    connect(FTimer, &QTimer::timeout, this, &TScrollingText::TimerTick);
    FTimer->start();
}

TScrollingText::~TScrollingText() {
    delete FTimer;
}

void TScrollingText::SetActive(bool value) {
    FActive = value;
    if (value) {
        UpdateMetrics();
        FTimer->start();
    } else {
        FTimer->stop();
    }
}

int TScrollingText::CycleTicks() const {
    return height() + static_cast<int>(Lines.size()) * Pitch();
}

bool TScrollingText::IsOverLink() const {
    return FHoverLine >= 1 && FHoverLine < Lines.size() && Lines[FHoverLine].startsWith(LinkPrefix);
}

void TScrollingText::UpdateMetrics() {
    const qreal ratio = devicePixelRatioF();
    // The bitmap is made in device pixels and tagged with the ratio, so painting into it and
    // drawing it both work in logical pixels.
    FBitmap = QImage(size() * ratio, QImage::Format_RGB32);
    FBitmap.setDevicePixelRatio(ratio);
    FLineHeight = std::max(1, QFontMetrics(FCanvasFont, &FBitmap).height());
    FVisibleLines = height() / FLineHeight;
    if (FOffset == -1)
        FOffset = height();
    FBitmap.fill(White);
}

void TScrollingText::TimerTick() {
    if (!FActive)
        return;
    const int count = static_cast<int>(Lines.size());
    FOffset -= FStep;
    FFirstLine = FOffset < 0 ? -FOffset / Pitch() : 0;
    FLastLine = std::min(FFirstLine + FVisibleLines + 1, count - 1);
    if (!FBitmap.isNull()) {
        FBitmap.fill(White);
        QPainter canvas(&FBitmap);
        canvas.setRenderHint(QPainter::TextAntialiasing);
        for (int i = FLastLine; i >= FFirstLine; --i)
            DrawLine(canvas, i);
    }
    // Every line has left at the top: line 0 enters again at the bottom on the next tick.
    if (FFirstLine > count - 1)
        FOffset = height();
    update();
}

void TScrollingText::DrawLine(QPainter &canvas, int index) {
    QString text = TrimControl(Lines[index]);
    // The font is reset for every line, so one line's look never carries into the next.
    FCanvasFont = QFont(QStringLiteral("Tahoma"), 9);
    if (text.isEmpty())
        return;
    QColor colour = Black;
    if (const LineLook *look = LookOf(text[0])) {
        FCanvasFont.setBold(look->Bold);
        FCanvasFont.setItalic(look->Italic);
        colour = look->Colour;
        text.remove(0, 1);
    }
    // A link is recognised after the prefix character is removed, and the link colour replaces the
    // prefix's colour.
    if (text.startsWith(LinkPrefix)) {
        if (index == FHoverLine) {
            FCanvasFont.setBold(false);
            FCanvasFont.setItalic(false);
            FCanvasFont.setUnderline(true);
            colour = Red;
        } else {
            colour = Blue;
        }
    }
    canvas.setFont(FCanvasFont);
    canvas.setPen(colour);
    const QFontMetrics metrics(FCanvasFont, &FBitmap);
    // A line wider than the control gets a negative x and is clipped on both sides.
    const int x = (width() - metrics.horizontalAdvance(text)) / 2;
    const int top = FLineHeight * index + FOffset;
    canvas.drawText(x, top + metrics.ascent(), text);
}

void TScrollingText::paintEvent(QPaintEvent *) {
    if (!FActive)
        return;
    QPainter(this).drawImage(0, 0, FBitmap);
}

void TScrollingText::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    UpdateMetrics();
}

void TScrollingText::moveEvent(QMoveEvent *event) {
    // A move can change the device pixel ratio, so the bitmap is rebuilt; it stays white until the
    // next tick.
    QWidget::moveEvent(event);
    UpdateMetrics();
}

void TScrollingText::mousePressEvent(QMouseEvent *event) {
    QWidget::mousePressEvent(event);
    if (IsOverLink())
        OpenUrl(Lines[FHoverLine]);
}

void TScrollingText::mouseMoveEvent(QMouseEvent *event) {
    QWidget::mouseMoveEvent(event);
    FHoverLine = (static_cast<int>(event->position().y()) - FOffset) / Pitch();
    setCursor(Qt::ArrowCursor);
    if (FHoverLine >= 0 && FHoverLine < Lines.size() && IsOverLink())
        setCursor(Qt::PointingHandCursor);
}
