// TBandRow is one row of the colour band editor: ten controls side by side in the band scroll
// box that edit one colour band (lower and upper elevation, colour, layer name). Where the band
// area is too narrow for them on one line, the colour and the layer name take a second line below
// the bounds. The row owns its controls; the settings panel wires their handlers.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QString>

#include <array>

class QLabel;
class QLineEdit;
class QWidget;
class TColorPicker;

class TBandRow {
public:
    enum Position {
        FromLabel = 0,
        FromEdit = 1,
        FromUnitLabel = 2,
        ToLabel = 3,
        ToEdit = 4,
        ToUnitLabel = 5,
        ColorLabel = 6,
        Picker = 7,
        LayerLabel = 8,
        LayerEdit = 9,
        ControlCount = 10
    };

    static inline const QString FromPlaceholder = QStringLiteral("1000.100");
    static inline const QString ToPlaceholder = QStringLiteral("1005.100");
    static inline const QString LayerPlaceholder =
        QStringLiteral("Elevation 100.000 to 105.000 m. : ");

    // Builds row `index` left to right at height y inside `box`, with the placeholder texts and
    // the row's default colour.
    TBandRow(QWidget *box, int index, int y);
    ~TBandRow();
    TBandRow(const TBandRow &) = delete;
    TBandRow &operator=(const TBandRow &) = delete;

    int Index() const { return FIndex; }
    QWidget *Control(int position) const { return FControls[position]; }
    QLineEdit *From() const;
    QLineEdit *To() const;
    QLineEdit *Layer() const;
    TColorPicker *Colors() const;

    // Spreads the controls out again (wider gaps than the first build) at the same height, on
    // the lines they stand on.
    void Layout();
    // Puts the colour and the layer name on a second line `lineStep` below the bounds, starting
    // at the row's left edge, or back on the bounds' line after them.
    void Wrap(bool twoLines, int lineStep);
    bool Wrapped() const { return FTwoLines; }
    // Moves the row down or up so that its first line's top is at `y`.
    void MoveTo(int y);
    // Selects the palette entry this row starts with.
    void ResetColor();
    // Widens or narrows the layer name edit to end at `right`, but never narrower than a band
    // name needs.
    void StretchLayerTo(int right);
    // The least right edge of the row, on one line or on two: its layer name edit as narrow as
    // it may be.
    int LeastRight(bool twoLines) const;
    // The right edge and bottom of the row's controls, for the size of the scroll area.
    QPoint Extent() const;
    // From the top of the highest control to the bottom of the lowest.
    int Height() const;

private:
    // Moves the colour and the layer name, with their captions, by `by`.
    void MoveSecondLine(QPoint by);

    int FIndex;
    bool FTwoLines = false;
    int FLineStep = 0;
    QPoint FSecondLineShift; // how far the second line lies from its place on the first
    std::array<QPointer<QWidget>, ControlCount> FControls;
};
