// TScrollingText scrolls a list of lines upwards, one pixel a tick, in an endless loop. The first
// character of a line may set its look (# bold, @ italic, $ blue, % red, ^ purple, & green); a
// line beginning with "https://" is a link that opens in the desktop's browser when clicked.
#pragma once

#include <QFont>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include <functional>

class QTimer;

class TScrollingText : public QWidget {
    Q_OBJECT
public:
    explicit TScrollingText(QWidget *owner = nullptr);
    ~TScrollingText() override;

    static constexpr int TimerInterval = 30; // ms

    QStringList Lines;

    bool Active() const { return FActive; }
    void SetActive(bool value);

    // Opens a web address; the desktop's default handler unless a test replaces it. The
    // outcome is ignored, as nothing can be done about a browser that does not start.
    std::function<void(const QString &)> OpenUrl;

    // The scroll state, for whoever needs to reason about the position (tests, mostly).
    int LineHeight() const { return FLineHeight; }
    int VisibleLines() const { return FVisibleLines; }
    int Offset() const { return FOffset; }
    int FirstLine() const { return FFirstLine; }
    int LastLine() const { return FLastLine; }
    int HoverLine() const { return FHoverLine; }
    const QImage &Bitmap() const { return FBitmap; }
    // Ticks from line 0 entering at the bottom until it enters again.
    int CycleTicks() const;
    bool IsOverLink() const;

public slots:
    void TimerTick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    bool FActive = false;
    int FHoverLine = 0;
    QImage FBitmap;
    int FLastLine = 0;
    int FLineHeight = 0;
    int FVisibleLines = 0;
    int FOffset = -1;
    int FFirstLine = 0;
    int FStep = 1;
    QTimer *FTimer;
    // The font the bitmap's canvas holds: the default until the first tick, then whatever the
    // last line drawn left in it. The line pitch is measured in it.
    QFont FCanvasFont;

    void UpdateMetrics();
    // The pitch the scroll arithmetic divides by: never zero, even before the first
    // measurement or with a font that measures nothing.
    int Pitch() const { return FLineHeight > 0 ? FLineHeight : 1; }
    void DrawLine(QPainter &canvas, int index);
};
