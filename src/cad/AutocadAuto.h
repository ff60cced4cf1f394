// TAutocadAuto talks to the CAD program through late-bound automation: it attaches to a running
// instance (or starts one), creates the text style and the layers a run needs, and writes the
// elevation annotation of every selected point.
#pragma once

#include "SurveyTools.h"
#include "automation/Dispatch.h"
#include "cad/LabelOverlaps.h"
#include "cad/PointLabel.h"
#include "points/AlturoNodeList.h"
#include "settings/AlturoSettings.h"
#include "settings/SettingsProblem.h"

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class TAutocadAuto;

// What the caller wants after a point failed to write.
enum class TErrorChoice { Retry, Skip, Stop };

using TFireProgressEvent = std::function<void(TAutocadAuto &sender, std::int32_t &percent)>;
using TFireErrorEvent =
    std::function<TErrorChoice(TAutocadAuto &sender, const std::string &message)>;

// Settings or points a run cannot be made with (a height of 0, an oblique angle of 86 degrees, a
// layer name with ":", a coordinate beyond what a drawing holds, ...). Raised before the CAD
// program is touched; the message names the setting as the options panel does, and its value.
class EFireSettingsError : public std::runtime_error {
public:
    explicit EFireSettingsError(const std::string &message) : std::runtime_error(message) {}
    explicit EFireSettingsError(const TSettingsProblem &problem);

    // The setting at fault; nothing where a point is.
    const std::optional<TSettingsProblem> &Problem() const { return FProblem; }

private:
    std::optional<TSettingsProblem> FProblem;
};

// What a run did: how many of its points were written, left out after an error, or written
// with an elevation that lies in no colour band (those texts keep the drawing's colour and
// layer "0").
struct TFireSummary {
    std::size_t Selected = 0;     // the points the run was to write: every N-th of the list
    std::size_t Written = 0;      // points whose entities were all written
    std::size_t Skipped = 0;      // points left out after an error
    std::size_t OutsideBands = 0; // written points whose elevation lies in no band
    bool Stopped = false;         // ended before its last point (Stop, or an error)
    // Labels that collide (see TLabelOverlaps), as the overlapping labels setting left them.
    std::int32_t OverlappingLabels = olWriteAll;
    std::size_t CollidingLabels = 0; // written labels that meet a label or cover a point
    std::size_t LabelsTurned = 0;
    std::size_t LabelsNotTurned = 0; // no angle of the list was free: written as set
    std::size_t LabelsLeftOut = 0;
};

// One line for the user: "Done: 32 of 32 points written, 0 skipped after an error, 3 elevations
// in no color band, 2 colliding labels." ("Stopped: ..." for a run that ended early), and with
// "Turn to fit" or "Leave out" how many labels were turned and could not be, or were left out:
// "..., 0 colliding labels, 5 labels left out."
std::string DescribeFireSummary(const TFireSummary &summary);

// "Turn to fit": the angles a label that would meet one already written is turned to about its
// point, in the order they are tried, in degrees from the set rotation. Angles at which the text
// would read upside down are skipped.
inline constexpr std::array<double, 13> TurnAngles = {0,  15,  -15, 30,  -30, 45, -45,
                                                      60, -60, 75,  -75, 90,  -90};

// Whether a text turned `degrees` counter-clockwise from the X axis reads upright: within -90 to
// 90 degrees of it, both included.
bool ReadsUpright(double degrees);

class TAutocadAuto {
public:
    TAutocadAuto();
    virtual ~TAutocadAuto();

    const TAlturoNodeList *Nodes = nullptr; // not owned
    TAlturoSettings *Settings = nullptr;    // not owned; the writer stores preset values in it

    TFireProgressEvent OnProgress; // after each point written
    // After a point failed: Retry writes it again from its first step, Skip goes on with the
    // next selected point, Stop ends the run (as RequestStop does). Unassigned, the run stops and
    // the error propagates to the caller of FireToAutocad / FirePoints.
    TFireErrorEvent OnError;
    std::function<void()> OnIdle;          // let the window process pending messages, once a point
    std::function<void(bool busy)> OnBusy; // busy cursor on/off

    // Attaches to the running CAD program, or starts one and makes it visible.
    bool Connect();
    // The whole run: settings check, Connect, document and model space, style and layers,
    // then every selected point. Throws EFireSettingsError before any CAD call when the
    // settings or a selected point cannot be drawn.
    void FireToAutocad();
    // The same run into a CAD application the caller already holds (a drawing server instance of
    // its own, as the options page's preview uses), without looking for a running one.
    void FireInto(const automation::DispatchPtr &application);
    void CreateStyleAndLayers();
    void FirePoints();
    // Writes one point: its label as the overlapping labels setting decides (written as set,
    // turned, or left out), then the point entity and the marks.
    void FirePoint(TSurveyPoint &p);
    bool AddPointEntity(const TSurveyPoint &p);
    void DrawCommaAndMinusLine(const automation::DispatchPtr &wholeText, const TPointLabel &label);
    static std::int32_t ColorToAci(std::uint32_t color);

    // Stops the run before the next point. A stopped writer stays stopped: every later run
    // writes nothing, so a caller that wants to write again makes a new one.
    void RequestStop() { FAbort = true; }
    bool StopRequested() const { return FAbort; }
    // RequestStop in the shape of an event handler, for wiring to an event; the value is
    // untouched.
    void Abort(void *sender, std::int32_t &value);
    // What the last run did, also after one that ended in an error.
    const TFireSummary &Summary() const { return FSummary; }
    // The labels of the last run as they were written, and those that collide.
    const TLabelOverlaps &Overlaps() const { return FOverlaps; }

    const automation::DispatchPtr &Application() const { return FAcadApp; }

    static constexpr const char16_t *RunningProgId = u"Autocad.Application";
    static constexpr const char16_t *CreateProgId = u"AutoCad.Application";

private:
    automation::DispatchPtr FAcadApp;
    automation::DispatchPtr FAcadDoc;
    automation::DispatchPtr FModelSpace;
    TSurveyTools FSurveyTools;
    bool FAbort = false;
    bool FBusy = false;
    TFireSummary FSummary;
    bool FPointInBand = false; // whether the texts of the point written last found their band
    TLabelOverlaps FOverlaps;
    // The label of the point being written, recorded once the point is written whole.
    struct TLabelState {
        TLabelOutcome Outcome = TLabelOutcome::Written;
        TLabelFootprint Footprint;
    } FLabel;

    void CheckSettings(TSettingsScope scope) const;
    void SetBusy(bool busy);
    // The caller's choice after a point failed, with the busy cursor off while it decides.
    TErrorChoice AskAfterError(const std::string &message);
    void AddLayer(const std::u16string &name, bool keepResult);
    const TColorBand *FindBand(double value) const;
    TLabelOutcome PlaceLabel(TPointLabel &label, TLabelFootprint &footprint);
    void RecordLabel(std::size_t node);
    automation::DispatchPtr WriteTexts(const TPointLabel &label);
    void AddMarkLine(const automation::DispatchPtr &wholeText, const TSurveyPoint &from,
                     const TSurveyPoint &to);
};
