/*
 * Builds, places and moves the ten controls of one colour band row, all positioned by hand as
 * children of the band box. The constructor places them on one line, and Layout spaces them out
 * again with wider gaps. Wrap moves the colour and layer controls onto a second line by a stored
 * offset, FSecondLineShift, and every later Wrap undoes that offset first, so the one-line
 * positions can always be recovered. MoveTo, Height, Extent and LeastRight let the panel stack
 * rows and size the scroll area around them.
 */
#include "settings/panel/BandRow.h"

#include "settings/ColorPalette.h"
#include "settings/panel/ColorPicker.h"
#include "settings/panel/SettingCaption.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

// The classic single-line edit's width; the height follows the font.
constexpr int BoundEditWidth = 80;
constexpr int LayerEditWidth = 364;
constexpr int LeftMargin = 4;
constexpr int BuildGap = 2;
constexpr int LayoutGap = 4;
constexpr int LayerLabelGap = 8;

QLabel *MakeLabel(QWidget *box, const QString &caption) {
    auto *label = new QLabel(caption, box);
    label->adjustSize();
    return label;
}

// The row index is stored on the edit as its "tag" property; only the width is fixed, and the
// height is the edit's own size hint.
QLineEdit *MakeBoundEdit(QWidget *box, const QString &text, int index) {
    auto *edit = new QLineEdit(text, box);
    edit->setAlignment(Qt::AlignCenter);
    edit->setProperty("tag", index);
    edit->resize(BoundEditWidth, edit->sizeHint().height());
    return edit;
}

// The layer name edit is never narrower than a name of the automatic bands.
int LeastLayerWidth(const QLineEdit *layer) {
    // The width of a sample automatic band name in the edit's font, plus 12 for the frame and
    // margins.
    constexpr int FrameAndMargins = 12;
    return layer->fontMetrics().horizontalAdvance(QStringLiteral("Elevation 100.0 to 104.9 m.")) +
           FrameAndMargins;
}

} // namespace

TBandRow::TBandRow(QWidget *box, int index, int y) : FIndex(index) {
    FControls[FromLabel] = MakeLabel(box, QString::fromUtf8("From Elevation ≥ "));
    FControls[FromEdit] = MakeBoundEdit(box, FromPlaceholder, index);
    FControls[FromUnitLabel] = MakeLabel(box, QStringLiteral(" m. "));
    FControls[ToLabel] = MakeLabel(box, QString::fromUtf8("To Elevation ≤ "));
    FControls[ToEdit] = MakeBoundEdit(box, ToPlaceholder, index);
    FControls[ToUnitLabel] = MakeLabel(box, QStringLiteral(" m. "));
    FControls[ColorLabel] = MakeLabel(box, QStringLiteral("Color :  "));
    FControls[Picker] = new TColorPicker(box);
    FControls[LayerLabel] = MakeLabel(box, SettingCaption(TSettingId::BandLayer));
    auto *layer = new QLineEdit(LayerPlaceholder, box);
    layer->resize(LayerEditWidth, layer->sizeHint().height());
    FControls[LayerEdit] = layer;
    ResetColor();
    // Each caption names its control, so that the page can bring both into view.
    for (int caption : {FromLabel, ToLabel, ColorLabel, LayerLabel})
        static_cast<QLabel *>(FControls[caption].data())->setBuddy(FControls[caption + 1]);

    // Controls go left to right from x = 4, each 2 pixels after the one before, with 8 more before
    // the layer caption; for example, a bound edit at x = 100 puts the next control at 182.
    int x = LeftMargin;
    for (int position = 0; position < ControlCount; ++position) {
        QWidget *control = FControls[position];
        if (position == LayerLabel)
            x += LayerLabelGap;
        control->move(x, y);
        x += control->width() + BuildGap;
        // A child made under a box that is already on screen stays hidden until it is shown;
        // under a hidden box this only marks it to show with the box.
        control->show();
    }
}

TBandRow::~TBandRow() {
    // A row's controls are freed one by one, always in this order.
    static constexpr std::array<int, ControlCount> order = {
        FromLabel, FromUnitLabel, ToLabel, ToUnitLabel, ColorLabel,
        FromEdit,  ToEdit,        Picker,  LayerLabel,  LayerEdit};
    // QPointer gives null for a control the box has already destroyed, and deleting null does
    // nothing.
    for (int position : order)
        delete FControls[position].data();
}

QLineEdit *TBandRow::From() const {
    return static_cast<QLineEdit *>(FControls[FromEdit].data());
}

QLineEdit *TBandRow::To() const {
    return static_cast<QLineEdit *>(FControls[ToEdit].data());
}

QLineEdit *TBandRow::Layer() const {
    return static_cast<QLineEdit *>(FControls[LayerEdit].data());
}

TColorPicker *TBandRow::Colors() const {
    return static_cast<TColorPicker *>(FControls[Picker].data());
}

void TBandRow::Layout() {
    // The wrap state is saved because Wrap(false) below clears it, and the respacing has to run on
    // the one-line positions.
    const bool twoLines = FTwoLines;
    Wrap(false, FLineStep);
    int x = LeftMargin;
    // Positions 0 to 8 are placed in turn, 4 pixels apart, each keeping its own y; the layer edit
    // is placed on its own, 8 pixels after its caption.
    for (int position = 0; position < LayerEdit; ++position) {
        QWidget *control = FControls[position];
        control->move(x, control->y());
        x += control->width() + LayoutGap;
    }
    QWidget *label = FControls[LayerLabel];
    QWidget *layer = FControls[LayerEdit];
    layer->move(label->x() + label->width() + LayerLabelGap, layer->y());
    // Restores the saved state with the old line step; the shift is worked out again from the
    // colour caption's new one-line position.
    Wrap(twoLines, FLineStep);
    // Layout also puts the picker back on the row's default colour, dropping whatever the user
    // chose.
    ResetColor();
}

void TBandRow::MoveSecondLine(QPoint by) {
    for (int position = ColorLabel; position < ControlCount; ++position)
        FControls[position]->move(FControls[position]->pos() + by);
}

void TBandRow::Wrap(bool twoLines, int lineStep) {
    // Undoing the previous shift first makes the one-line positions the base, so calling Wrap
    // twice with the same arguments moves nothing.
    MoveSecondLine(-FSecondLineShift);
    FTwoLines = twoLines;
    FLineStep = lineStep;
    // For example, with the colour caption at x = 400 on one line and a step of 30, the shift is
    // (-396, 30), which puts it at x = 4 one step below the bounds.
    FSecondLineShift =
        twoLines ? QPoint(LeftMargin - FControls[ColorLabel]->x(), lineStep) : QPoint();
    MoveSecondLine(FSecondLineShift);
}

void TBandRow::MoveTo(int y) {
    // The first line's top is read from the From caption, which never wraps; every control moves
    // by the same amount, so the second line keeps its offset.
    const QPoint by(0, y - FControls[FromLabel]->y());
    for (const auto &control : FControls)
        control->move(control->pos() + by);
}

void TBandRow::ResetColor() {
    Colors()->SelectEntry(DefaultPaletteEntry(FIndex));
}

int TBandRow::Height() const {
    // The top is the smallest y of all controls; the bottom comes from Extent, which is measured
    // from the box's origin.
    int top = FControls[0]->y();
    for (const auto &control : FControls)
        top = std::min(top, control->y());
    return Extent().y() - top;
}

void TBandRow::StretchLayerTo(int right) {
    QLineEdit *layer = Layer();
    // For example, an edit at x = 500 with right = 700 becomes 200 wide, unless the least width is
    // larger.
    layer->resize(std::max(LeastLayerWidth(layer), right - layer->x()), layer->height());
}

int TBandRow::LeastRight(bool twoLines) const {
    const QLineEdit *layer = Layer();
    // Both x values are taken back to their one-line places by removing the current shift, so the
    // result is the same whether or not the row is wrapped now.
    const int oneLineX = layer->x() - FSecondLineShift.x();
    const int colorX = FControls[ColorLabel]->x() - FSecondLineShift.x();
    if (!twoLines)
        return oneLineX + LeastLayerWidth(layer);
    // On two lines the bounds stay on the first line, ending with the To unit, and the layer edit
    // starts at 4 plus its distance from the colour caption; for example, with the caption at 400,
    // the edit at 700 and a least width of 250, the result is max(bounds right, 554).
    const int boundsRight = FControls[ToUnitLabel]->geometry().right() + 1;
    return std::max(boundsRight, oneLineX + LeftMargin - colorX + LeastLayerWidth(layer));
}

QPoint TBandRow::Extent() const {
    // Starts at (0, 0) and keeps the largest right and bottom edges, each one past the last pixel;
    // null controls are skipped.
    QPoint extent;
    for (const auto &control : FControls)
        if (control)
            extent = QPoint(std::max(extent.x(), control->geometry().right() + 1),
                            std::max(extent.y(), control->geometry().bottom() + 1));
    return extent;
}
