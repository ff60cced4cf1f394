// The options page's preview against what a run writes: the preview's drawing of the loaded
// file's first point is the run's, entity for entity, for a few settings; it follows every
// change of a control, and names a setting that cannot be written.
#include "MainFormFixture.h"
#include "QtPrinters.h"

#include "app/AnnotationPreview.h"
#include "drawing/DrawingApplication.h"
#include "drawing/DrawingServer.h"
#include "drawing/render/AciColors.h"
#include "drawing/window/ViewChoices.h"
#include "settings/panel/AlturoText.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <sstream>

namespace {

using drawing::TDrawing;
using drawing::TEntity;
using drawing::TEntityKind;

// An entity as a line of text: what it shows and where, with its layer and style by name.
std::string Describe(const TDrawing &drawing, const TEntity &e) {
    std::ostringstream out;
    out.precision(12);
    out << int(e.Kind) << " '" << e.Text << "' h" << e.Height << " r" << e.Rotation << " o"
        << e.ObliqueAngle << " a" << Code(e.HorizontalAlignment) << Code(e.VerticalAlignment)
        << " c" << e.Color << " (" << e.First.X << ' ' << e.First.Y << ' ' << e.First.Z << ") ("
        << e.Second.X << ' ' << e.Second.Y << ' ' << e.Second.Z << ") layer "
        << drawing.Layers()[e.Layer].Name;
    if (e.Kind == TEntityKind::Text)
        out << " style " << drawing.Styles()[e.Style].Name;
    return out.str();
}

// The entities of a drawing's first point: its texts, its point entity and the marks after it.
std::vector<std::string> FirstPoint(const TDrawing &drawing) {
    std::vector<std::string> entities;
    bool pointSeen = false;
    for (const TEntity &e : drawing.Entities()) {
        if (pointSeen && e.Kind != TEntityKind::Line)
            break;
        pointSeen = pointSeen || e.Kind == TEntityKind::Point;
        entities.push_back(Describe(drawing, e));
    }
    return entities;
}

class PreviewTest : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        // Straight into the drawing server, so that the run's drawing can be looked at.
        automation::SetObjectProvider(&automation::BuiltinProvider());
    }
    void TearDown() override {
        automation::RevokeActiveObject(drawing::DrawingServerProgId);
        MainFormTest::TearDown();
    }

    TAnnotationPreview &Preview() { return *Form->Preview(); }
    TAlturoText &Panel() { return *Form->Settings(); }

    std::vector<std::string> Fired() {
        automation::RevokeActiveObject(drawing::DrawingServerProgId); // a fresh drawing
        Form->mnuAutocadConnect->trigger();
        const auto running = automation::GetActiveObject(drawing::DrawingServerProgId);
        return FirstPoint(*drawing::TDrawingApplication::Of(running)->Drawing());
    }
};

TEST_F(PreviewTest, ThePreviewOfTheFirstPointIsWhatARunWrites) {
    EXPECT_FALSE(Panel().FPreviewGroup->isHidden());
    ASSERT_TRUE(Open("five_points_nezd.csv"));
    const std::pair<const char *, std::function<void(TAlturoText &)>> cases[] = {
        {"defaults", [](TAlturoText &) {}},
        {"two decimals, minus sign, comma",
         [](TAlturoText &p) {
             p.FDecimalsCombo->setCurrentIndex(1);
             p.FMinusStyleCombo->setCurrentIndex(1);
             p.FDecimalPointCombo->setCurrentIndex(1);
         }},
        {"rotation, oblique angle, heights, scale, single layer",
         [](TAlturoText &p) {
             p.FRotationCombo->setEditText("-30");
             p.FObliqueCombo->setEditText("15");
             p.FTextHeightEdit->setText("2.5");
             p.FDecimalHeightEdit->setText("1.5");
             p.FScaleEdit->setText("500");
             p.FTextLayerCombo->setCurrentIndex(0);
         }},
        {"preset style #1, ISOCT", [](TAlturoText &p) {
             p.FStyleCombo->setCurrentIndex(1);
             p.FFontNameCombo->setCurrentIndex(0);
         }}};
    for (const auto &[name, change] : cases) {
        SCOPED_TRACE(name);
        change(Panel());
        QTest::qWait(1); // the preview follows once the event loop turns
        ASSERT_NE(Preview().Drawing(0), nullptr) << Preview().Problem().toStdString();
        const std::vector<std::string> previewed = FirstPoint(*Preview().Drawing(0));
        EXPECT_GE(previewed.size(), 3u);
        EXPECT_EQ(previewed, Fired());
        EXPECT_TRUE(Errors.isEmpty()) << Errors.join("\n").toStdString();
    }
}

TEST_F(PreviewTest, ShowsAPositiveAndANegativeElevationAndFollowsEveryChange) {
    // Before a file: two sample elevations.
    ASSERT_NE(Preview().Drawing(1), nullptr);
    EXPECT_GT(Preview().Samples()[0].Elevation, 0);
    EXPECT_LT(Preview().Samples()[1].Elevation, 0);
    const auto texts = [this](int sample) {
        std::vector<std::string> shown;
        for (const TEntity &e : Preview().Drawing(sample)->Entities())
            if (e.Kind == TEntityKind::Text)
                shown.push_back(e.Text);
        return shown;
    };
    EXPECT_EQ(texts(1), (std::vector<std::string>{"%%u1", "3"}));

    Panel().FDecimalsCombo->setCurrentIndex(2);
    QTest::qWait(1);
    EXPECT_EQ(texts(1), (std::vector<std::string>{"%%u1", "275"}));
    Panel().FMinusStyleCombo->setCurrentIndex(1);
    QTest::qWait(1);
    EXPECT_EQ(texts(1), (std::vector<std::string>{"-1", "275"}));

    // A setting that cannot be written shows the writer's own message instead of a picture.
    Panel().FTextHeightEdit->setText("0");
    QTest::qWait(1);
    EXPECT_EQ(Preview().Drawing(0), nullptr);
    EXPECT_TRUE(Preview().Problem().contains("\"Text font height :\""))
        << Preview().Problem().toStdString();
    Panel().FTextHeightEdit->setText("1.8");
    QTest::qWait(1);
    EXPECT_NE(Preview().Drawing(0), nullptr);

    // The loaded file's first point stands for the positive one.
    ASSERT_TRUE(Open("five_points_nezd.csv"));
    QTest::qWait(1);
    EXPECT_EQ(Preview().Samples()[0].Elevation, 12.345);
    EXPECT_EQ(Preview().Samples()[0].Easting, 2000.0);
    EXPECT_FALSE(Preview().grab().isNull());
}

// The preview shows the labels on the background chosen for the drawing windows.
TEST_F(PreviewTest, FollowsTheDrawingWindowsBackground) {
    drawing::TViewChoices &choices = drawing::TViewChoices::Instance();
    for (const auto background : {drawing::TBackground::Light, drawing::TBackground::Dark}) {
        choices.SetBackground(background);
        const QImage shown = Preview().grab().toImage().convertToFormat(QImage::Format_RGB32);
        const drawing::TRgb fill = drawing::BackgroundColor(background);
        EXPECT_EQ(shown.pixel(1, 1), qRgb(fill.R, fill.G, fill.B));
        int ink = 0; // colour 7: black on the light background, white on the dark one
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                ink += background == drawing::TBackground::Light ? qGray(shown.pixel(x, y)) < 60
                                                                 : qGray(shown.pixel(x, y)) > 200;
        EXPECT_GT(ink, 10);
    }
}

} // namespace
