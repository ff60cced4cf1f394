// Labels that collide: what a label occupies, which pairs are found, and what "Turn to fit" and
// "Leave out" write. Expected distances come from the text model in docs/drawing-server.md
// (ROMANS: digits 20 units wide, "1" inked from 6 to 11, the others from 3 to 17; 21 units to the
// height), not from the code under test.
#include "WriterFixture.h"

#include "cad/BoxGrid.h"
#include "cad/LabelShapes.h"
#include "drawing/DrawingExtents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
#include <sstream>
#include <tuple>
#include <vector>

using drawing::TEntity;
using drawing::TEntityKind;

// Readable failures: the pair and the kind.
void PrintTo(const TLabelOverlap &o, std::ostream *out) {
    *out << o.Label << (o.Kind == TOverlapKind::Label ? " meets " : " covers ") << o.Other;
}

namespace {

std::vector<TLabelOverlap> AllOverlaps(const TLabelOverlaps &overlaps) {
    std::vector<TLabelOverlap> all;
    overlaps.ForEachOverlap([&](const TLabelOverlap &o) {
        all.push_back(o);
        return true;
    });
    return all;
}

constexpr double Pi = 3.14159265358979;
constexpr double Unit = 1.0 / 21; // a font unit, in heights
constexpr double Whole = 1.8;     // heights at 1 : 1000
constexpr double Decimal = 1.2;
constexpr double Gap = 0.35; // between the whole part and the point
// "12.3" at rotation 0: the whole part "12" is inked from 6 to 37 units and ends Gap before the
// point; the decimal part "3" is inked from 3 to 17 units after it.
constexpr double WholeLength = 31 * Unit * Whole;
constexpr double DecimalEnd = 17 * Unit * Decimal;
constexpr double LabelLength = Gap + WholeLength + DecimalEnd; // 3.9786

// A point `distance` from (1000, 500) along `degrees` (counter-clockwise from east).
TAlturoNode NodeAt(double distance, double degrees, double elevation = 12.3) {
    const double a = degrees * Pi / 180;
    return Node(1000 + distance * std::sin(a), 500 + distance * std::cos(a), elevation);
}

class Labels : public WriterFixture {
protected:
    void SetUp() override {
        WriterFixture::SetUp();
        Settings.FRotationAngle = 0;
    }

    // A fresh drawing for every run.
    void Fire() {
        automation::RevokeActiveObject(drawing::DrawingServerProgId);
        Auto.FireToAutocad();
    }
    std::vector<TLabelOverlap> Overlaps() const { return AllOverlaps(Auto.Overlaps()); }
};

} // namespace

// Two labels collide when their footprints share a point, whatever the rotation and the style;
// a little farther apart they do not.
TEST_F(Labels, TwoLabelsCollideUpToTheirLengthAlongTheBaseline) {
    struct Case {
        const char *name;
        double rotation;
        std::int32_t style;
        double along;     // degrees from east of the second point
        double threshold; // the farthest distance at which the labels meet
    };
    // Preset #1 leans the glyphs 15 degrees: the decimal part's box reaches tan 15 of its height
    // further (its base on the point); the whole part's right end passes the point.
    const double lean = std::tan(15 * Pi / 180);
    const Case cases[] = {
        {"side by side", 0, asUserDefine, 0, LabelLength},
        {"turned with the text", 30, asUserDefine, 30, LabelLength},
        {"against the baseline", -40, asUserDefine, 140, LabelLength},
        {"stacked: the whole parts", 0, asUserDefine, 90, Whole},
        {"preset #1", 0, asPreset1, 0, LabelLength + lean * Decimal},
        {"preset #3 turns by 15", 0, asPreset3, 15, LabelLength},
    };
    for (const Case &c : cases) {
        for (const double offset : {-1e-6, 1e-6}) {
            SCOPED_TRACE(std::string(c.name) + (offset < 0 ? ", nearer" : ", farther"));
            Settings.SetPanelDefaults();
            Settings.FRotationAngle = c.rotation;
            Settings.FAnnotationStyle = c.style;
            Nodes = {NodeAt(0, 0), NodeAt(c.threshold + offset, c.along)};
            Fire();
            const bool meet = offset < 0;
            ASSERT_EQ(Overlaps().size(), meet ? 1u : 0u);
            if (meet) {
                EXPECT_EQ(Overlaps()[0], (TLabelOverlap{1, 0, TOverlapKind::Label}));
            }
            EXPECT_EQ(Auto.Overlaps().CollidingLabels().size(), meet ? 2u : 0u);
        }
    }
}

// A third point under a label is found, a point that only the label's bounds hold is not, and a
// point that was not written (every N-th) does not count.
TEST_F(Labels, ALabelCollidesWithAWrittenPointInsideItsBoxes) {
    // Under the middle of the whole part; just above it; the decimal part's end.
    Nodes = {NodeAt(0, 0), Node(1000 + 0.9, 500 - Gap - WholeLength / 2, 50),
             Node(1000 + Whole + 1e-6, 500 - Gap - WholeLength / 2, 50),
             Node(1000, 500 + DecimalEnd - 1e-6, 50)};
    Settings.FRotationAngle = 0;
    Fire();
    std::vector<TLabelOverlap> covered;
    for (const TLabelOverlap &o : Overlaps())
        if (o.Label == 0)
            covered.push_back(o);
    EXPECT_EQ(covered, (std::vector<TLabelOverlap>{{0, 1, TOverlapKind::Point},
                                                   {0, 3, TOverlapKind::Point}}));

    Settings.FSelectEvery = 2; // points 0 and 2 only
    Fire();
    for (const TLabelOverlap &o : Overlaps())
        EXPECT_NE(o.Kind, TOverlapKind::Point) << o.Label << " covers " << o.Other;
}

// With a clearance, labels and points that come closer than it collide too: in the finding after
// a run, and in the placing that "Turn to fit" and "Leave out" ask, alike.
TEST_F(Labels, AClearanceMakesLabelsAndPointsCloserThanItCollide) {
    // Side by side 0.1 drawing units apart, and a point 0.1 above the first whole part (whose own
    // label stands 0.1 above it too).
    const TSurveyPoint first{1000, 500, 12.3};
    const TSurveyPoint beside{1000, 500 + LabelLength + 0.1, 12.3};
    const TSurveyPoint above{1000 + Whole + 0.1, 500 - Gap - WholeLength / 2, 50};
    const auto footprint = [this](const TSurveyPoint &p) {
        return TLabelFootprint(DescribeLabel(Settings, p, 0));
    };
    for (const double clearance : {0.0, 0.09, 0.11}) {
        SCOPED_TRACE(clearance);
        const bool collide = clearance > 0.1;
        TLabelOverlaps found;
        found.Clear(3, clearance);
        std::size_t node = 0;
        for (const TSurveyPoint &p : {first, beside, above})
            found.Add(node++, TLabelOutcome::Written, footprint(p), false);
        found.Find();
        const std::vector<TLabelOverlap> all = {
            {0, 2, TOverlapKind::Point}, {1, 0, TOverlapKind::Label}, {2, 0, TOverlapKind::Label}};
        EXPECT_EQ(AllOverlaps(found), collide ? all : std::vector<TLabelOverlap>{});
        EXPECT_EQ(found.CollidingCount(), collide ? 3u : 0u);

        TLabelOverlaps placing;
        placing.Clear(2, clearance);
        placing.Add(0, TLabelOutcome::Written, footprint(first), true);
        EXPECT_EQ(placing.Free(footprint(beside)), !collide);
        EXPECT_EQ(placing.Free(footprint(above)), !collide);
    }
}

// What is measured is what is drawn: every label's boxes are the boxes the drawing server gives
// the texts it was sent, and its strokes the lines it holds, in every style and rotation.
TEST_F(Labels, TheFootprintIsWhatTheDrawingHolds) {
    Nodes = {Node(1000, 500, -12.345), Node(1010, 520, 7.0), Node(990, 480, -0.5)};
    for (const std::int32_t style : {asUserDefine, asPreset1, asPreset2, asPreset3}) {
        for (const double rotation : {-45.0, 0.0, 33.0}) {
            SCOPED_TRACE(std::to_string(style) + " at " + std::to_string(rotation));
            Settings.SetPanelDefaults();
            Settings.FAnnotationStyle = style;
            Settings.FRotationAngle = rotation;
            Settings.FDecimals = 2;
            Settings.FMinusStyle = msUnderline;
            Settings.FDecimalPointStyle = dpDrawComma;
            Settings.FFontName = style == asPreset2 ? u"ISOCT" : u"ROMANS";
            Fire();

            std::vector<drawing::TTextBox> drawn;
            for (const TEntity &text : Entities(TEntityKind::Text))
                drawn.push_back(drawing::TextBox(Drawing(), text));
            const auto lines = Entities(TEntityKind::Line);
            std::size_t box = 0;
            std::size_t line = 0;
            // Kept in single precision on the label's frame, rounded outward.
            constexpr double Kept = 1e-6;
            const TLabelOverlaps &overlaps = Auto.Overlaps();
            for (std::size_t label = 0; label < overlaps.Labels().size(); ++label) {
                const TLabelFootprint f = overlaps.Footprint(label);
                for (std::size_t k = 0; k < f.BoxCount(); ++k, ++box) {
                    ASSERT_LT(box, drawn.size());
                    for (int c = 0; c < 4; ++c) {
                        EXPECT_NEAR(f.Box(k).Corners[c].X, drawn[box].Corners[c].X, Kept);
                        EXPECT_NEAR(f.Box(k).Corners[c].Y, drawn[box].Corners[c].Y, Kept);
                    }
                }
                for (std::size_t k = 0; k < f.StrokeCount(); ++k, ++line) {
                    ASSERT_LT(line, lines.size());
                    EXPECT_NEAR(f.Stroke(k)[0].X, lines[line].First.X, Kept);
                    EXPECT_NEAR(f.Stroke(k)[0].Y, lines[line].First.Y, Kept);
                    EXPECT_NEAR(f.Stroke(k)[1].X, lines[line].Second.X, Kept);
                    EXPECT_NEAR(f.Stroke(k)[1].Y, lines[line].Second.Y, Kept);
                }
            }
            EXPECT_EQ(box, drawn.size());
            EXPECT_EQ(line, lines.size());
        }
    }
}

// "Turn to fit": the second label turns about its point to the first angle of the list that is
// free and reads upright; its decimal part stays on the point. The first label stays as set.
TEST_F(Labels, TurnToFitTurnsTheLaterLabelToTheFirstFreeUprightAngle) {
    Settings.FOverlappingLabels = olTurnToFit;
    Settings.FRotationAngle = 45;
    Nodes = {NodeAt(0, 0), NodeAt(2.5, 45)};
    Fire();

    const auto &labels = Auto.Overlaps().Labels();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].Outcome, TLabelOutcome::Written);
    EXPECT_EQ(labels[1].Outcome, TLabelOutcome::Turned);
    EXPECT_TRUE(Overlaps().empty());

    const auto texts = Entities(TEntityKind::Text);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_NEAR(texts[0].Rotation, 45 * Pi / 180, 1e-12);
    const double turned = texts[2].Rotation * 180 / Pi;
    EXPECT_NEAR(texts[3].Rotation, texts[2].Rotation, 1e-12);
    EXPECT_NEAR(texts[3].First.X, Nodes[1].Easting, 1e-9);
    EXPECT_NEAR(texts[3].First.Y, Nodes[1].Northing, 1e-9);

    // The angle taken is the first of the list that reads upright (45 + 60 and more do not) at
    // which the label misses the first one; the angles before it were not free.
    std::vector<double> tried;
    for (const double turn : TurnAngles)
        if (ReadsUpright(45 + turn))
            tried.push_back(45 + turn);
    EXPECT_EQ(tried, (std::vector<double>{45, 60, 30, 75, 15, 90, 0, -15, -30, -45}));
    const auto at = [&](double degrees) {
        return TLabelFootprint(DescribeLabel(
            Settings, {Nodes[1].Northing, Nodes[1].Easting, Nodes[1].Elevation}, degrees));
    };
    std::size_t taken = 0;
    while (taken < tried.size() && std::fabs(tried[taken] - turned) > 1e-9)
        ++taken;
    ASSERT_LT(taken, tried.size()) << turned;
    EXPECT_GT(taken, 0u);
    for (std::size_t k = 0; k < taken; ++k)
        EXPECT_TRUE(at(tried[k]).Meets(Auto.Overlaps().Footprint(0))) << tried[k];
    EXPECT_FALSE(at(turned).Meets(Auto.Overlaps().Footprint(0)));
}

// A label that meets another at every angle is written as set and reported.
TEST_F(Labels, TurnToFitWritesALabelWithNoFreeAngleAsSet) {
    Settings.FOverlappingLabels = olTurnToFit;
    Nodes = {NodeAt(0, 0), NodeAt(0.2, 10)};
    Fire();
    ASSERT_EQ(Auto.Overlaps().Count(TLabelOutcome::NotTurned), 1u);
    EXPECT_EQ(Auto.Overlaps().Labels()[1].Outcome, TLabelOutcome::NotTurned);
    EXPECT_NEAR(Entities(TEntityKind::Text)[2].Rotation, 0, 1e-12);
    const auto overlaps = Overlaps();
    EXPECT_NE(std::ranges::find(overlaps, TLabelOverlap{1, 0, TOverlapKind::Label}),
              overlaps.end());
    EXPECT_EQ(DescribeFireSummary(Auto.Summary()),
              "Done: 2 of 2 points written, 0 skipped after an error, 2 elevations in no color "
              "band, 2 colliding labels, 0 labels turned, 1 could not be turned.");
}

// "Turn to fit" on dense points, against trying every angle with every label kept before: the
// same labels written, turned (to the same angle) and not turned, in each style and rotation.
TEST_F(Labels, TurnToFitTurnsWhatTryingEveryAngleTurns) {
    std::mt19937 random(23);
    std::uniform_real_distribution<double> step(-2.5, 2.5);
    std::uniform_real_distribution<double> elevation(-9.99, 99.99);
    const struct {
        std::int32_t style;
        double rotation;
    } fixtures[] = {{asPreset1, 0}, {asPreset1, 45}, {asPreset2, 0}, {asUserDefine, -30}};
    for (const auto &fixture : fixtures) {
        SCOPED_TRACE("style " + std::to_string(fixture.style) + ", rotation " +
                     std::to_string(fixture.rotation));
        Settings.SetPanelDefaults();
        Settings.FAnnotationStyle = fixture.style;
        Settings.FRotationAngle = fixture.rotation;
        Settings.FOverlappingLabels = olTurnToFit;
        Nodes = {};
        double north = 1000;
        double east = 500;
        for (int i = 0; i < 300; ++i)
            Nodes.push_back(Node(north += step(random), east += step(random), elevation(random)));
        Fire();

        std::vector<TLabelFootprint> kept;
        const auto free = [&](const TLabelFootprint &footprint) {
            return std::ranges::none_of(
                kept, [&](const TLabelFootprint &k) { return k.Meets(footprint); });
        };
        std::size_t notTurned = 0;
        const auto &labels = Auto.Overlaps().Labels();
        ASSERT_EQ(labels.size(), Nodes.size());
        for (std::size_t i = 0; i < Nodes.size(); ++i) {
            const double set = Settings.FRotationAngle;
            TPointLabel label = DescribeLabel(
                Settings, {Nodes[i].Northing, Nodes[i].Easting, Nodes[i].Elevation}, set);
            TLabelFootprint footprint(label);
            TLabelOutcome outcome = TLabelOutcome::Written;
            if (!free(footprint)) {
                outcome = TLabelOutcome::NotTurned;
                for (const double turn : TurnAngles) {
                    if (turn == 0 || !ReadsUpright(set + turn))
                        continue;
                    TurnLabel(label, Settings, set + turn);
                    if (free(TLabelFootprint(label))) {
                        outcome = TLabelOutcome::Turned;
                        footprint = TLabelFootprint(label);
                        break;
                    }
                }
            }
            notTurned += outcome == TLabelOutcome::NotTurned;
            EXPECT_EQ(labels[i].Outcome, outcome) << i;
            EXPECT_EQ(Auto.Overlaps().Footprint(i).Shape(), footprint.Shape()) << i;
            kept.push_back(footprint);
        }
        EXPECT_GT(notTurned, 50u);
        EXPECT_GT(Auto.Overlaps().Count(TLabelOutcome::Turned), 10u);
    }
}

// A label that meets another at every angle it can be turned to says so only where it does: on
// piled and scattered labels, with and without a clearance, every turn about its point is tried.
TEST_F(Labels, ALabelMetAtEveryTurnMeetsEveryTurnedLabel) {
    std::mt19937 random(29);
    std::uniform_real_distribution<double> near(-2, 2);
    std::uniform_real_distribution<double> elevation(-9.99, 99.99);
    std::size_t everyTurn = 0;
    for (const std::int32_t style : {asPreset1, asPreset2}) {
        Settings.SetPanelDefaults();
        Settings.FAnnotationStyle = style;
        Settings.ApplyAnnotationStyle();
        for (const double clearance : {0.0, 0.3}) {
            for (int i = 0; i < 400; ++i) {
                const TLabelFootprint placed(
                    DescribeLabel(Settings, {1000, 500, elevation(random)}, 0));
                const TSurveyPoint at{1000 + near(random), 500 + near(random), elevation(random)};
                TPointLabel label = DescribeLabel(Settings, at, 0);
                if (!TLabelFootprint::MeetsEveryTurn(placed.Point(), placed.Shape(),
                                                     TLabelFootprint(label), clearance))
                    continue;
                ++everyTurn;
                for (double degrees = -180; degrees < 180; degrees += 7.5) {
                    TurnLabel(label, Settings, degrees);
                    EXPECT_TRUE(placed.Meets(TLabelFootprint(label), clearance))
                        << i << " at " << degrees << " degrees";
                }
            }
        }
    }
    EXPECT_GT(everyTurn, 100u);
}

// "Leave out" keeps the first of two labels, and drops the whole of the second (texts, comma and
// minus line); its point is still written, and a third label that only the left-out one would
// have met is written.
TEST_F(Labels, LeaveOutKeepsTheFirstOfTwoLabelsAndEveryPoint) {
    Settings.FOverlappingLabels = olLeaveOut;
    Settings.FDecimalPointStyle = dpDrawComma;
    Settings.FMinusStyle = msDrawnLine;
    Nodes = {NodeAt(0, 0), NodeAt(3, 0, -12.3), NodeAt(7, 0)};
    Fire();

    const auto &labels = Auto.Overlaps().Labels();
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].Outcome, TLabelOutcome::Written);
    EXPECT_EQ(labels[1].Outcome, TLabelOutcome::LeftOut);
    EXPECT_EQ(labels[2].Outcome, TLabelOutcome::Written);
    EXPECT_EQ(Entities(TEntityKind::Point).size(), 3u);
    EXPECT_EQ(Entities(TEntityKind::Text).size(), 4u);
    EXPECT_EQ(Entities(TEntityKind::Line).size(), 2u); // the two commas; no minus line
    EXPECT_EQ(Overlaps(), (std::vector<TLabelOverlap>{{1, 0, TOverlapKind::Label}}));
    EXPECT_TRUE(Auto.Overlaps().CollidingLabels().empty());
    // A label left out has no text outside the bands (there are none here).
    EXPECT_EQ(DescribeFireSummary(Auto.Summary()),
              "Done: 3 of 3 points written, 0 skipped after an error, 2 elevations in no color "
              "band, 0 colliding labels, 1 label left out.");
}

// Both choices send the calls of "Write all" for what they write: a turned label differs only in
// its rotation and positions, a label left out is missing and its point is written.
TEST_F(Labels, TurnedAndLeftOutLabelsGoThroughTheSameCalls) {
    const auto forms = [&](std::int32_t mode) {
        Settings.FOverlappingLabels = mode;
        std::ostringstream trace;
        automation::SetCallTrace(&trace);
        Fire();
        automation::SetCallTrace(nullptr);
        std::vector<std::string> calls;
        std::istringstream in(trace.str());
        for (std::string line; std::getline(in, line);)
            calls.push_back(CallForm(line));
        return calls;
    };
    Settings.FAnnotationStyle = asPreset1;
    Nodes = {NodeAt(0, 0, -12.3)};
    auto firstOnly = forms(olWriteAll);
    Nodes = {NodeAt(0, 0, -12.3), NodeAt(2.5, 0, -12.3)};
    const auto both = forms(olWriteAll);

    EXPECT_EQ(forms(olTurnToFit), both);
    EXPECT_EQ(Auto.Overlaps().Count(TLabelOutcome::Turned), 1u);
    firstOnly.push_back("ModelSpace get AddPoint VT_BYREF|VT_VARIANT VT_ARRAY|VT_R8");
    firstOnly.push_back("Point put Layer VT_BSTR");
    EXPECT_EQ(forms(olLeaveOut), firstOnly);
    EXPECT_EQ(Auto.Overlaps().Count(TLabelOutcome::LeftOut), 1u);
}

TEST(ReadsUpright, WithinNinetyDegreesOfTheXAxis) {
    for (const double upright : {0.0, 45.0, 90.0, -90.0, 270.0, -270.0, 360.0, 425.0})
        EXPECT_TRUE(ReadsUpright(upright)) << upright;
    for (const double upsideDown : {90.5, 135.0, 180.0, -135.0, -180.0, 225.0, 540.0})
        EXPECT_FALSE(ReadsUpright(upsideDown)) << upsideDown;
}

// The finding against every pair compared one by one: random dense labels of mixed rotations,
// sizes and styles, points whose labels were left out, and one label far longer than the others
// (an elevation of 1e30 written with three decimals). Every overlap, each once, in the same order.
TEST_F(Labels, TheFindingFindsWhatComparingEveryPairFinds) {
    std::mt19937 random(13);
    std::uniform_real_distribution<double> across(0, 40);
    std::uniform_real_distribution<double> elevation(-99.999, 999.999);
    std::uniform_int_distribution<int> pick(0, 9);
    constexpr double Rotations[] = {45, 45, 45, 45, 45, 45, 0, -30, 90, 12.5};
    Settings.FAnnotationStyle = asUserDefine;
    Settings.FDecimals = 3;
    Settings.FMinusStyle = msDrawnLine;
    Settings.FDecimalPointStyle = dpDrawComma;

    TLabelOverlaps overlaps;
    overlaps.Clear();
    for (std::size_t i = 0; i < 800; ++i) {
        const TSurveyPoint point{1000 + across(random), 500 + across(random),
                                 i == 400 ? 1e30 : elevation(random)};
        Settings.FTextHeight = 1.0 + pick(random) * 0.3;
        Settings.FDecimalTextHeight = Settings.FTextHeight * 2 / 3;
        if (pick(random) == 0) {
            overlaps.Add(i, TLabelOutcome::LeftOut, TLabelFootprint::PointOnly(point), false);
            continue;
        }
        const TLabelFootprint footprint(DescribeLabel(Settings, point, Rotations[pick(random)]));
        overlaps.Add(i, TLabelOutcome::Written, footprint, false);
    }
    overlaps.Find();

    std::vector<TLabelOverlap> expected;
    const auto &labels = overlaps.Labels();
    for (std::uint32_t later = 0; later < labels.size(); ++later) {
        const TLabelFootprint a = overlaps.Footprint(later);
        for (std::uint32_t earlier = 0; earlier < later; ++earlier) {
            const TLabelFootprint b = overlaps.Footprint(earlier);
            if (a.Meets(b))
                expected.push_back({later, earlier, TOverlapKind::Label});
            if (a.Covers(b.Point()))
                expected.push_back({later, earlier, TOverlapKind::Point});
            if (b.Covers(a.Point()))
                expected.push_back({earlier, later, TOverlapKind::Point});
        }
    }
    std::ranges::sort(expected, [](const TLabelOverlap &a, const TLabelOverlap &b) {
        return std::tie(a.Label, a.Kind, a.Other) < std::tie(b.Label, b.Kind, b.Other);
    });
    ASSERT_GT(expected.size(), 1000u); // dense enough to test the finding
    EXPECT_EQ(AllOverlaps(overlaps), expected);
}

// Every collision of a run, comparing every pair: a label (also one left out, as it would have
// been) meets the labels kept before it; a kept label covers every other point it holds.
std::vector<TLabelOverlap> EveryPairCompared(const TLabelOverlaps &overlaps) {
    const TPlacedLabels &labels = overlaps.Labels();
    std::vector<TLabelOverlap> all;
    for (std::uint32_t label = 0; label < labels.size(); ++label) {
        const TLabelFootprint f = overlaps.Footprint(label);
        const bool kept = labels[label].Outcome != TLabelOutcome::LeftOut;
        for (std::uint32_t other = 0; other < label; ++other)
            if (labels[other].Outcome != TLabelOutcome::LeftOut &&
                f.Meets(overlaps.Footprint(other)))
                all.push_back({label, other, TOverlapKind::Label});
        for (std::uint32_t other = 0; kept && other < labels.size(); ++other)
            if (other != label && f.Covers(labels[other].Point))
                all.push_back({label, other, TOverlapKind::Point});
    }
    return all;
}

// Piles of points at one place, points a centimetre apart and a dense traverse, in each way of
// placing labels: the labels that collide and every collision, in the order of writing, are
// those that comparing every pair finds; the pile costs a label no more than a place.
TEST_F(Labels, PilesAndDenseSurveysFindWhatComparingEveryPairFinds) {
    std::mt19937 random(19);
    std::uniform_real_distribution<double> step(-5, 5);
    std::uniform_real_distribution<double> elevation(-9.99, 99.99);
    std::uniform_int_distribution<int> pile(0, 3);
    const auto piles = [&] {
        TAlturoNodeList nodes;
        for (int i = 0; i < 400; ++i) {
            const int at = pile(random);
            nodes.push_back(at == 3
                                ? Node(1000 + step(random), 500 + step(random), elevation(random))
                                : Node(1000 + at, 500 + at, elevation(random)));
        }
        return nodes;
    };
    const auto line = [&] {
        TAlturoNodeList nodes;
        for (int i = 0; i < 400; ++i)
            nodes.push_back(Node(1000, 500 + i * 0.01, elevation(random)));
        return nodes;
    };
    const auto traverse = [&] {
        TAlturoNodeList nodes;
        double north = 1000;
        double east = 500;
        for (int i = 0; i < 400; ++i)
            nodes.push_back(Node(north += step(random), east += step(random), elevation(random)));
        return nodes;
    };
    const struct {
        const char *name;
        std::function<TAlturoNodeList()> nodes;
        std::int32_t style; // preset #1's comma covers a point piled on the label's own
    } fixtures[] = {
        {"piles", piles, asUserDefine},
        {"piles, with commas", piles, asPreset1},
        {"a centimetre apart", line, asPreset1},
        {"a dense traverse", traverse, asPreset1},
    };
    for (const auto &fixture : fixtures) {
        for (const std::int32_t mode : {olWriteAll, olTurnToFit, olLeaveOut}) {
            SCOPED_TRACE(std::string(fixture.name) + ", mode " + std::to_string(mode));
            Settings.SetPanelDefaults();
            Settings.FAnnotationStyle = fixture.style;
            Settings.FDecimals = 2;
            Settings.FOverlappingLabels = mode;
            Nodes = fixture.nodes();
            Fire();

            const auto &labels = Auto.Overlaps().Labels();
            const std::vector<TLabelOverlap> expected = EveryPairCompared(Auto.Overlaps());
            ASSERT_GT(expected.size(), 100u);
            EXPECT_EQ(Overlaps(), expected);
            std::vector<bool> colliding(labels.size());
            for (const TLabelOverlap &o : expected) {
                if (labels[o.Label].Outcome == TLabelOutcome::LeftOut)
                    continue;
                colliding[o.Label] = true;
                colliding[o.Other] = colliding[o.Other] || o.Kind == TOverlapKind::Label;
            }
            std::vector<std::size_t> collidingLabels;
            for (std::size_t i = 0; i < colliding.size(); ++i)
                if (colliding[i])
                    collidingLabels.push_back(i);
            EXPECT_EQ(Auto.Overlaps().CollidingLabels(), collidingLabels);
            EXPECT_EQ(Auto.Summary().CollidingLabels, collidingLabels.size());
        }
    }
}

// A reader of the collisions that has had enough stops them: nothing more is found.
TEST_F(Labels, TheCollisionsStopWhenTheirReaderHasHadEnough) {
    Nodes = {};
    for (int i = 0; i < 50; ++i)
        Nodes.push_back(Node(1000, 500, 12.3));
    Fire();
    std::size_t read = 0;
    EXPECT_FALSE(Auto.Overlaps().ForEachOverlap([&](const TLabelOverlap &) { return ++read < 7; }));
    EXPECT_EQ(read, 7u);
    EXPECT_EQ(Overlaps().size(), 50u * 49 / 2);
}

// The grid's pairs against every pair compared, where the boxes are far from alike: one box
// covering all others, points, boxes stacked on one another, and boxes at the floats' ends.
TEST(BoxGrid, FindsEveryPairOfBoxesThatMeetOnce) {
    constexpr float Far = std::numeric_limits<float>::max();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> at(0, 100);
    std::uniform_real_distribution<float> size(0, 4);
    std::vector<TGridBox> boxes;
    for (int i = 0; i < 2000; ++i) {
        const float x = at(random);
        const float y = at(random);
        const float w = i % 10 == 0 ? 0 : size(random);
        boxes.push_back({.MinX = x, .MinY = y, .MaxX = x + w, .MaxY = y + w / 3});
    }
    boxes.push_back({.MinX = -5, .MinY = -5, .MaxX = 105, .MaxY = 105});
    for (int i = 0; i < 20; ++i)
        boxes.push_back({.MinX = 50, .MinY = 50, .MaxX = 52, .MaxY = 51});
    boxes.push_back({.MinX = -Far, .MinY = -Far, .MaxX = -Far, .MaxY = -Far});
    boxes.push_back({.MinX = Far, .MinY = Far, .MaxX = Far, .MaxY = Far});
    boxes.push_back({.MinX = -Far, .MinY = 10, .MaxX = Far, .MaxY = 10});

    std::vector<std::pair<std::size_t, std::size_t>> found;
    TBoxGrid(boxes).ForEachMeetingPair(
        [&](std::size_t i, std::size_t j) { found.emplace_back(i, j); });
    std::ranges::sort(found);
    std::vector<std::pair<std::size_t, std::size_t>> expected;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            if (BoxesMeet(boxes[i], boxes[j]))
                expected.emplace_back(i, j);
    EXPECT_EQ(found, expected);
}

// A shape keeps its number however many shapes come between, also shapes that differ from it in
// one bit only or that take its place among those met last; numbers start again after Clear.
TEST(LabelShapes, AShapeKeepsItsNumber) {
    std::vector<TLabelShape> shapes;
    for (int i = 0; i < 1000; ++i) {
        TLabelShape shape;
        shape.BoxCount = 1;
        const auto u = static_cast<float>(i % 50);
        shape.All = {.U0 = -u, .V0 = 0, .U1 = 10, .V1 = 2};
        shape.Boxes[0] = shape.All;
        if (i >= 50) // the same boxes as a shape before, a stroke of its own
            shape.Strokes[0] = {.U0 = 0, .V0 = 0, .U1 = static_cast<float>(i), .V1 = -1};
        shape.StrokeCount = i >= 50 ? 1 : 0;
        shapes.push_back(shape);
    }
    shapes.push_back(shapes[0]);
    shapes.back().Cos = std::nextafter(1.0, 0.0);

    TLabelShapes kept;
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < shapes.size(); ++i)
            ASSERT_EQ(kept.Add(shapes[i]), static_cast<TShapeNumber>(i)) << i;
        for (std::size_t i = shapes.size(); i-- > 0;)
            ASSERT_EQ(kept.Add(shapes[i]), static_cast<TShapeNumber>(i)) << i;
        EXPECT_EQ(kept.Count(), shapes.size());
        kept.Clear();
    }
}
