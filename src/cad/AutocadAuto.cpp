/*
 * Writes a point annotation into a CAD program through OLE automation. It attaches to a running
 * instance or starts one, takes the active document's model space, adds a text style and the
 * layers, then writes each selected point as a point entity with up to two texts and optional mark
 * lines. FirePoints steps through the nodes by the select-every interval and asks the error
 * handler about each failure. It records each label's footprint in FOverlaps so that later labels
 * can be turned or left out, then finds the collisions and fills FSummary. Settings must be given
 * before any run; CheckSettings throws otherwise.
 */
#include "cad/AutocadAuto.h"

#include "automation/OleAuto.h"
#include "automation/OleError.h"
#include "base/Utf16.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

using automation::CallKind;
using automation::DispatchPtr;
using automation::Variant;

namespace {

// X is the easting and Y the northing; the height is passed apart so that alignment points can lie
// at zero.
Variant PointArray(const TSurveyPoint &p, double height) {
    return Variant::ArrayR8({p.Easting, p.Northing, height});
}

// `next` is the index after the step, measured against the last index: count 5, next 2 gives
// 2/4·100 = 50, and next 6 gives 150, which is clamped to 100. A count of 0 or 1 gives 100.
std::int32_t ProgressPercent(std::size_t next, std::size_t count) {
    if (count <= 1)
        return 100;
    const double percent =
        std::trunc(static_cast<double>(next) / static_cast<double>(count - 1) * 100);
    return percent > 100 ? 100 : static_cast<std::int32_t>(percent);
}

// The insertion point goes by reference, and the call is made as a property get so that the new
// text object comes back.
DispatchPtr AddText(const DispatchPtr &modelSpace, Variant text, Variant &insertionPoint,
                    double height) {
    std::array<Variant, 3> args{std::move(text), Variant::RefVariant(&insertionPoint),
                                Variant::R8(height)};
    return automation::Call(modelSpace, "AddText", args, CallKind::Get).AsObject();
}

// The text's alignment codes; a text on the baseline keeps the vertical alignment it was made
// with.
void PutAlignment(const DispatchPtr &text, const drawing::TTextAlignment &alignment) {
    automation::Put(text, "HorizontalAlignment", Variant::I1(Code(alignment.Horizontal)));
    if (alignment.Vertical != drawing::TVerticalAlignment::Baseline)
        automation::Put(text, "VerticalAlignment", Variant::I1(Code(alignment.Vertical)));
}

void Update(const DispatchPtr &entity) {
    // Called with no arguments as a method; any result is dropped.
    automation::Call(entity, "Update", std::span<Variant>{}, CallKind::Method);
}

// Reads `member` from one entity and passes the value on, by reference and unchanged.
void PassOn(const DispatchPtr &from, const DispatchPtr &to, std::string_view member) {
    Variant value = automation::Get(from, member);
    automation::Put(to, member, Variant::RefVariant(&value));
}

} // namespace

TAutocadAuto::TAutocadAuto() = default;

TAutocadAuto::~TAutocadAuto() = default;

// Only an EOleSysError from the lookup leads to starting a new instance, which is then made
// visible; any other exception, or a failure to create, reaches the caller.
bool TAutocadAuto::Connect() {
    try {
        FAcadApp = automation::GetActiveObject(RunningProgId);
    } catch (const automation::EOleSysError &) {
        FAcadApp = automation::CreateOleObject(CreateProgId);
        automation::Put(FAcadApp, "visible", Variant::Bool(true));
    }
    return FAcadApp != nullptr;
}

// The full settings check runs before connecting, so bad settings throw before any CAD program is
// started. A failed connection returns quietly with an empty summary.
void TAutocadAuto::FireToAutocad() {
    FSummary = {};
    CheckSettings(TSettingsScope::Everything);
    if (!Connect() || !FAcadApp)
        return;
    FireInto(FAcadApp);
}

// The document and model space must be fetched first: CreateStyleAndLayers uses FAcadDoc and
// FirePoints writes into FModelSpace.
void TAutocadAuto::FireInto(const DispatchPtr &application) {
    FSummary = {};
    CheckSettings(TSettingsScope::Everything);
    FAcadApp = application;
    FAcadDoc = automation::Get(FAcadApp, "ActiveDocument").AsObject();
    FModelSpace = automation::Get(FAcadDoc, "ModelSpace").AsObject();
    CreateStyleAndLayers();
    FirePoints();
}

// The Numbers scope checks the settings alone; Everything also checks the points against the
// select-every step when Nodes is set.
void TAutocadAuto::CheckSettings(TSettingsScope scope) const {
    if (!Settings)
        throw EFireSettingsError("No annotation settings were given for the run.");
    if (const auto problem = FindSettingsProblem(*Settings, scope))
        throw EFireSettingsError(*problem);
    if (scope == TSettingsScope::Everything && Nodes)
        if (const auto point = FindPointProblem(*Nodes, Settings->FSelectEvery))
            throw EFireSettingsError(DescribePointProblem(*point));
}

// `keepResult` only picks whether Add is called as a property get or as a method; the layer object
// is not kept either way.
void TAutocadAuto::AddLayer(const std::u16string &name, bool keepResult) {
    const DispatchPtr layers = automation::Get(FAcadDoc, "Layers").AsObject();
    std::array<Variant, 1> args{Variant::BStr(name)};
    automation::Call(layers, "Add", args, keepResult ? CallKind::Get : CallKind::Method);
}

// The style is named after the font and loads the font name plus ".SHX". A zero FMultipleLayers
// gives one text layer, otherwise there is one layer per band; the points layer is always added.
void TAutocadAuto::CreateStyleAndLayers() {
    const TAlturoSettings &s = *Settings;
    const DispatchPtr styles = automation::Get(FAcadDoc, "TextStyles").AsObject();
    std::array<Variant, 1> name{Variant::BStr(s.FFontName)};
    const DispatchPtr style = automation::Call(styles, "Add", name, CallKind::Get).AsObject();
    automation::Put(style, "FontFile", Variant::BStr(s.FFontName + u".SHX"));
    // No fixed height: every text carries its own.
    automation::Put(style, "Height", Variant::I1(0));

    if (s.FMultipleLayers == 0) {
        AddLayer(s.FTextLayer, true);
    } else {
        for (const TColorBand &band : s.FBands)
            AddLayer(band.LayerName, true);
    }
    AddLayer(s.FPointsLayer, false);
}

// Handlers are told only when the state actually changes.
void TAutocadAuto::SetBusy(bool busy) {
    if (FBusy == busy)
        return;
    FBusy = busy;
    if (OnBusy)
        OnBusy(busy);
}

// Busy is cleared while the handler asks. Without a handler the answer is Stop, and busy is set
// again only when the run goes on.
TErrorChoice TAutocadAuto::AskAfterError(const std::string &message) {
    SetBusy(false);
    const TErrorChoice choice = OnError ? OnError(*this, message) : TErrorChoice::Stop;
    if (choice != TErrorChoice::Stop)
        SetBusy(true);
    return choice;
}

// Selected is the ceiling of count over the step: 10 nodes with every 3 gives (10+2)/3 = 4, namely
// nodes 0, 3, 6 and 9.
void TAutocadAuto::FirePoints() {
    FSummary = {};
    CheckSettings(TSettingsScope::Numbers);
    const std::size_t count = Nodes ? Nodes->size() : 0;
    const auto every = static_cast<std::size_t>(Settings->FSelectEvery);
    FSummary.Selected = (count + every - 1) / every;
    FSummary.OverlappingLabels = Settings->FOverlappingLabels;
    // The overlap store is sized for the selected labels, with the clearance turned from plotted
    // into drawing units by the horizontal scale.
    FOverlaps.Clear(FSummary.Selected,
                    PlottedToDrawing(Settings->FOverlapClearance, Settings->FHorizontalScale));
    // An empty list returns before busy is set, and the summary keeps its zero counts.
    if (count == 0)
        return;

    // Clears busy on every way out of the loop, the rethrow included.
    struct TBusyGuard {
        TAutocadAuto &Owner;
        ~TBusyGuard() { Owner.SetBusy(false); }
    } busyGuard{*this};
    SetBusy(true);

    std::size_t i = 0;
    // FAbort can also be set from outside between points, which ends the loop early.
    while (i < count && !FAbort) {
        const TAlturoNodeRef node = (*Nodes)[i];
        TSurveyPoint p{node.Northing, node.Easting, node.Elevation};
        try {
            FirePoint(p);
        } catch (const std::exception &e) {
            const TErrorChoice choice = AskAfterError(e.what());
            if (choice == TErrorChoice::Stop) {
                FAbort = true;
                FSummary.Stopped = true;
                if (!OnError)
                    throw; // nobody was told: the caller must learn why the run ended
                break;
            }
            // A choice other than Stop or Skip leaves `i` as it is, so the same point is written
            // again.
            if (choice == TErrorChoice::Skip) {
                ++FSummary.Skipped;
                i += static_cast<std::size_t>(Settings->FSelectEvery);
            }
            continue;
        }
        ++FSummary.Written;
        // A point counts as outside the bands when WriteTexts found no band for it.
        FSummary.OutsideBands += FPointInBand ? 0 : 1;
        RecordLabel(i);
        // Read afresh: the window's handlers may run between points.
        i += static_cast<std::size_t>(Settings->FSelectEvery);
        std::int32_t percent = ProgressPercent(i, count);
        if (OnProgress)
            OnProgress(*this, percent);
        if (OnIdle)
            OnIdle();
    }
    // The loop can also end early through FAbort set elsewhere; an index short of the count marks
    // the run as stopped.
    FSummary.Stopped = FSummary.Stopped || i < count;
    // RunAside receives the search as a callable and must have run it before returning, since the
    // counts are read right after.
    if (RunAside)
        RunAside([this] { FOverlaps.Find(); });
    else
        FOverlaps.Find();
    FSummary.CollidingLabels = FOverlaps.CollidingCount();
    FSummary.LabelsTurned = FOverlaps.Count(TLabelOutcome::Turned);
    FSummary.LabelsNotTurned = FOverlaps.Count(TLabelOutcome::NotTurned);
    FSummary.LabelsLeftOut = FOverlaps.Count(TLabelOutcome::LeftOut);
}

// Brings the angle into (-180, 180]; fmod keeps the sign. Example: 270 becomes -90 and reads
// upright, while -190 becomes 170 and does not.
bool ReadsUpright(double degrees) {
    double angle = std::fmod(degrees, 360.0);
    if (angle > 180)
        angle -= 360;
    else if (angle <= -180)
        angle += 360;
    return angle >= -90 && angle <= 90;
}

// The annotation style is applied and the numbers are checked again for each point. Placement may
// replace both the label and its footprint. The point entity is added even when the label is left
// out.
void TAutocadAuto::FirePoint(TSurveyPoint &p) {
    TAlturoSettings &s = *Settings;
    s.ApplyAnnotationStyle();
    CheckSettings(TSettingsScope::Numbers);

    TPointLabel label = DescribeLabel(s, p, s.FRotationAngle);
    FLabel.Footprint = TLabelFootprint(label);
    FLabel.Outcome = PlaceLabel(label, FLabel.Footprint);

    DispatchPtr t1;
    FPointInBand = true; // a label left out writes no text that could miss its band
    if (FLabel.Outcome != TLabelOutcome::LeftOut)
        t1 = WriteTexts(label);
    AddPointEntity(p);
    if (t1 && label.MarksWanted)
        DrawCommaAndMinusLine(t1, label);
}

// Turn-to-fit keeps a free label and gives up without trying when every turn meets something.
// Otherwise it tries the turn angles after the first, skips those that would not read upright, and
// takes the first free one. Leave-out writes a label only when it is free; every other mode writes
// it unchecked.
TLabelOutcome TAutocadAuto::PlaceLabel(TPointLabel &label, TLabelFootprint &footprint) {
    switch (Settings->FOverlappingLabels) {
    case olTurnToFit: {
        if (FOverlaps.Free(footprint))
            return TLabelOutcome::Written;
        if (FOverlaps.MeetsEveryTurn(footprint))
            return TLabelOutcome::NotTurned;
        const double set = label.Rotation;
        TPointLabel turned = label;
        for (const double turn : std::span(TurnAngles).subspan(1)) {
            if (!ReadsUpright(set + turn))
                continue;
            TurnLabel(turned, *Settings, set + turn);
            TLabelFootprint turnedFootprint(turned);
            if (FOverlaps.Free(turnedFootprint)) {
                label = std::move(turned);
                footprint = turnedFootprint;
                return TLabelOutcome::Turned;
            }
        }
        return TLabelOutcome::NotTurned;
    }
    case olLeaveOut:
        return FOverlaps.Free(footprint) ? TLabelOutcome::Written : TLabelOutcome::LeftOut;
    default:
        return TLabelOutcome::Written;
    }
}

// Every written point is recorded, so that collisions can be counted. Only in the two placing
// modes, and only when the label was not left out, does it block later labels.
void TAutocadAuto::RecordLabel(std::size_t node) {
    // Labels left out are not in the way of later ones.
    const bool placing =
        Settings->FOverlappingLabels == olTurnToFit || Settings->FOverlappingLabels == olLeaveOut;
    FOverlaps.Add(node, FLabel.Outcome, FLabel.Footprint,
                  placing && FLabel.Outcome != TLabelOutcome::LeftOut);
}

// The whole part is placed at the whole alignment point at height zero, and the decimal part at
// the point itself at its elevation. A point with no band keeps the document's default colour and
// layer. The decimal text copies its layer and colour from the whole text, so the two always
// match.
DispatchPtr TAutocadAuto::WriteTexts(const TPointLabel &label) {
    const TAlturoSettings &s = *Settings;
    Variant pt1 = PointArray(label.Point, label.Point.Elevation);
    Variant pt2 = PointArray(label.WholeAlignmentPoint, 0);
    const Variant rotation = Variant::R8(LabelRadians(label.Rotation));
    const Variant oblique = Variant::R8(LabelRadians(label.Oblique));

    // The plain whole part goes by reference; one with a sign or code in front is built for the
    // call and goes by value.
    std::u16string whole = base::Utf8ToUtf16(label.Whole);
    Variant wholeText = label.WholeSigned ? Variant::BStr(whole) : Variant::RefBStr(&whole);
    const DispatchPtr t1 = AddText(FModelSpace, std::move(wholeText), pt1, label.WholeHeight);
    PutAlignment(t1, label.WholeAlignment);
    automation::Put(t1, "StyleName", Variant::BStr(s.FFontName));
    automation::Put(t1, "Rotation", rotation);
    automation::Put(t1, "ObliqueAngle", oblique);
    // The alignment point is set only for texts not left on their baseline; the insertion point is
    // set for both cases.
    if (!LeftBaseline(label.WholeAlignment))
        automation::Put(t1, "TextAlignmentPoint", Variant::RefVariant(&pt2));
    automation::Put(t1, "InsertionPoint", Variant::RefVariant(&pt2));
    const TColorBand *band = FindBand(label.BandValue);
    FPointInBand = band != nullptr;
    if (band) {
        automation::Put(t1, "Color", Variant::I4(ColorToAci(band->Color)));
        automation::Put(t1, "Layer", Variant::BStr(band->LayerName));
    }
    Update(t1);

    if (label.DecimalWanted) {
        std::u16string decimal = base::Utf8ToUtf16(label.Decimal);
        const DispatchPtr t2 =
            AddText(FModelSpace, Variant::RefBStr(&decimal), pt1, label.DecimalHeight);
        PutAlignment(t2, label.DecimalAlignment);
        automation::Put(t2, "Rotation", rotation);
        automation::Put(t2, "ObliqueAngle", oblique);
        PassOn(t1, t2, "Layer");
        automation::Put(t2, "StyleName", Variant::BStr(s.FFontName));
        // A text left on its baseline is placed by its insertion point alone.
        if (!LeftBaseline(label.DecimalAlignment))
            automation::Put(t2, "TextAlignmentPoint", Variant::RefVariant(&pt1));
        automation::Put(t2, "InsertionPoint", Variant::RefVariant(&pt1));
        PassOn(t1, t2, "Color");
        Update(t2);
    }
    return t1;
}

// Only the first FBandCount bands are searched, with a negative count taken as zero and the count
// capped at the list's size. Both ends are inclusive, so with bands 0–5 and 5–10 the value 5 falls
// in the first.
const TColorBand *TAutocadAuto::FindBand(double value) const {
    const TAlturoSettings &s = *Settings;
    const std::size_t count =
        std::min(static_cast<std::size_t>(std::max(s.FBandCount, 0)), s.FBands.size());
    for (std::size_t k = 0; k < count; ++k) {
        const TColorBand &band = s.FBands[k];
        if (band.FromElevation <= value && value <= band.ToElevation)
            return &band;
    }
    return nullptr;
}

// The point entity sits at its true elevation on the points layer.
void TAutocadAuto::AddPointEntity(const TSurveyPoint &p) {
    Variant at = PointArray(p, p.Elevation);
    std::array<Variant, 1> args{Variant::RefVariant(&at)};
    const DispatchPtr point =
        automation::Call(FModelSpace, "AddPoint", args, CallKind::Get).AsObject();
    automation::Put(point, "Layer", Variant::BStr(Settings->FPointsLayer));
}

// The stroke lies at height zero and takes the whole text's layer and colour.
void TAutocadAuto::AddMarkLine(const DispatchPtr &wholeText, const TSurveyPoint &from,
                               const TSurveyPoint &to) {
    Variant start = PointArray(from, 0);
    Variant end = PointArray(to, 0);
    std::array<Variant, 2> args{Variant::RefVariant(&start), Variant::RefVariant(&end)};
    const DispatchPtr line =
        automation::Call(FModelSpace, "AddLine", args, CallKind::Get).AsObject();
    PassOn(wholeText, line, "Layer");
    PassOn(wholeText, line, "Color");
}

// The comma stroke and the minus stroke are each optional and are drawn independently.
void TAutocadAuto::DrawCommaAndMinusLine(const DispatchPtr &wholeText, const TPointLabel &label) {
    for (const auto &stroke : {label.Comma, label.Minus})
        if (stroke)
            AddMarkLine(wholeText, stroke->Start, stroke->End);
}

// The colours are read with red in the low byte, as the case for red, 0x0000FF, shows. Any colour
// not listed falls to index 7.
std::int32_t TAutocadAuto::ColorToAci(std::uint32_t color) {
    switch (color) {
    case 0x000080:
        return 26; // maroon
    case 0x0000FF:
        return 1; // red
    case 0x008000:
        return 96; // green
    case 0x008080:
        return 56; // olive
    case 0x00FF00:
        return 3; // lime
    case 0x00FFFF:
        return 2; // yellow
    case 0x800000:
        return 186; // navy
    case 0x800080:
        return 216; // purple
    case 0x808000:
        return 136; // teal
    case 0x808080:
        return 8; // grey
    case 0xC0C0C0:
        return 9; // silver
    case 0xFF0000:
        return 5; // blue
    case 0xFF00FF:
        return 6; // fuchsia
    case 0xFFFF00:
        return 4; // aqua
    default:
        return 7; // white, and every colour without an index of its own
    }
}

// Both arguments are ignored, so this fits any handler with this signature.
void TAutocadAuto::Abort(void * /*sender*/, std::int32_t & /*value*/) {
    RequestStop();
}
