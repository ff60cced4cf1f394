// TAnnotationPreview is the picture on the options page of how two elevations will be annotated
// with the settings as they stand: one positive and one negative, the loaded file's first point
// being one of them where there is one. For each it runs the real writer into a drawing server
// instance of its own and paints that drawing as the drawing server's window does, so it shows
// what a run would write; the two stand side by side at one scale. It follows every change of
// the panel.
#pragma once

#include "drawing/Drawing.h"
#include "points/AlturoNodeList.h"

#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class TAlturoText;

class TAnnotationPreview : public QWidget {
    Q_OBJECT
public:
    // Shows the preview in the panel's preview group.
    explicit TAnnotationPreview(TAlturoText &panel);

    // Writes the two elevations afresh with the panel's settings (a change of the panel asks
    // for this once the event loop turns).
    void Refresh();

    static constexpr int SampleCount = 2;
    // The drawing last written for a sample; nullptr while the settings cannot be written.
    const drawing::TDrawing *Drawing(int sample) const { return FDrawings.at(sample).get(); }
    // Why nothing can be written (the writer's or the read-back's message), else empty.
    const QString &Problem() const { return FProblem; }
    // The points the preview writes: the loaded file's first (or a sample elevation) and one of
    // the other sign.
    const std::array<TAlturoNode, SampleCount> &Samples() const { return FSamples; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TAlturoText &FPanel;
    std::array<TAlturoNode, SampleCount> FSamples;
    std::array<std::shared_ptr<drawing::TDrawing>, SampleCount> FDrawings;
    QString FProblem;
    bool FRefreshPending = false;

    void ScheduleRefresh();
    void TakeSamples();
};
