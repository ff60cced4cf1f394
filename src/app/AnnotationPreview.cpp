#include "app/AnnotationPreview.h"

#include "app/ShownError.h"
#include "automation/Dispatch.h"
#include "cad/AutocadAuto.h"
#include "drawing/DrawingApplication.h"
#include "drawing/render/AciColors.h"
#include "drawing/render/PictureFrame.h"
#include "drawing/window/DrawingPainter.h"
#include "drawing/window/ViewChoices.h"
#include "settings/panel/AlturoText.h"

#include <QGroupBox>
#include <QLayout>
#include <QPainter>

#include <algorithm>
#include <exception>

namespace {

// The elevations shown before a file is loaded, and beside its first point the one of the other
// sign: decimals that round differently at one, two and three places.
constexpr double PositiveSample = 12.345;
constexpr double NegativeSample = -1.275;
constexpr double PictureMargin = 8; // pixels around each annotation
constexpr QSize PreferredSize(190, 150);

} // namespace

TAnnotationPreview::TAnnotationPreview(TAlturoText &panel)
    : QWidget(panel.FPreviewGroup), FPanel(panel) {
    setObjectName(QStringLiteral("AnnotationPreview"));
    setToolTip(QStringLiteral("How the elevations will be written with these settings"));
    setMinimumSize(120, 90);
    panel.FPreviewGroup->layout()->addWidget(this);
    panel.FPreviewGroup->show();
    connect(&panel, &TAlturoText::OptionsChanged, this, &TAnnotationPreview::ScheduleRefresh);
    // It shows the labels as the drawing windows do, on the background chosen there.
    connect(&drawing::TViewChoices::Instance(), &drawing::TViewChoices::Changed, this,
            qOverload<>(&QWidget::update));
    Refresh();
}

QSize TAnnotationPreview::sizeHint() const {
    return PreferredSize;
}

void TAnnotationPreview::ScheduleRefresh() {
    // A load or "Apply" changes many controls at once: one drawing for all of them.
    if (FRefreshPending)
        return;
    FRefreshPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            FRefreshPending = false;
            Refresh();
        },
        Qt::QueuedConnection);
}

void TAnnotationPreview::TakeSamples() {
    TAlturoNode first{"1", 0.0, 0.0, PositiveSample, {}};
    if (FPanel.FPoints != nullptr && !FPanel.FPoints->empty()) {
        const TAlturoNodeRef loaded = (*FPanel.FPoints)[0];
        first = TAlturoNode{std::string(loaded.PointNo), loaded.Northing, loaded.Easting,
                            loaded.Elevation, std::string(loaded.Description)};
    }
    TAlturoNode other = first;
    other.Elevation = first.Elevation < 0 ? PositiveSample : NegativeSample;
    FSamples = {first, other};
}

void TAnnotationPreview::Refresh() {
    FDrawings = {};
    FProblem.clear();
    TakeSamples();
    try {
        // A copy: the preview changes nothing of the panel's settings (a preset style stores
        // its values into the settings it writes with).
        TAlturoSettings settings = FPanel;
        FPanel.ReadSettings(settings);
        std::array<std::shared_ptr<drawing::TDrawing>, SampleCount> drawings;
        for (int k = 0; k < SampleCount; ++k) {
            const TAlturoNodeList point{FSamples[std::size_t(k)]};
            const auto application = std::make_shared<drawing::TDrawingApplication>();
            TAutocadAuto writer;
            writer.Nodes = &point;
            writer.Settings = &settings;
            writer.FireInto(application);
            drawings[std::size_t(k)] = application->Drawing();
        }
        FDrawings = drawings;
    } catch (const std::exception &error) {
        FProblem = TShownError::Of(error, FPanel).Text;
    }
    update();
}

void TAnnotationPreview::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const drawing::TBackground background = drawing::TViewChoices::Instance().Background();
    if (!FDrawings[0]) {
        const drawing::TRgb fill = drawing::BackgroundColor(background);
        const drawing::TRgb ink = drawing::AciColor(7, background);
        painter.fillRect(rect(), QColor(fill.R, fill.G, fill.B));
        painter.setPen(QColor(ink.R, ink.G, ink.B));
        painter.drawText(rect().adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap,
                         FProblem);
        return;
    }
    // Each annotation in its half, both at the scale that fits the larger one.
    const double half = width() / double(SampleCount);
    std::array<drawing::TPictureFrame, SampleCount> frames;
    double scale = 0;
    for (int k = 0; k < SampleCount; ++k) {
        frames[std::size_t(k)] = drawing::TPictureFrame::Fit(
            drawing::DrawingExtents(*FDrawings[std::size_t(k)]), half, height(), PictureMargin);
        const double fitted = frames[std::size_t(k)].Scale;
        scale = k == 0 ? fitted : std::min(scale, fitted);
    }
    for (int k = 0; k < SampleCount; ++k) {
        frames[std::size_t(k)].Scale = scale;
        painter.save();
        painter.translate(half * k, 0);
        const QRectF area(0, 0, half, height());
        painter.setClipRect(area);
        drawing::PaintDrawing(painter, *FDrawings[std::size_t(k)], frames[std::size_t(k)], area,
                              background);
        painter.restore();
    }
}
