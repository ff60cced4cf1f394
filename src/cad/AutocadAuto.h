// TAutocadAuto talks to the CAD program through late-bound automation: it attaches to a running
// instance (or starts one), creates the text style and the layers a run needs, and writes the
// elevation annotation of every selected point.
#pragma once

#include "SurveyTools.h"
#include "automation/Dispatch.h"
#include "cad/FireSettingsError.h"
#include "cad/FireSummary.h"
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
    // Runs `work`, the finding of the labels that collide after the last point, which reads and
    // writes nothing but the run's labels, and returns when it has ended, passing on what it
    // throws. A window runs it on a thread of its own so as to go on answering meanwhile.
    // Unassigned, it runs here.
    std::function<void(const std::function<void()> &work)> RunAside;

    // The whole run: settings check, Connect, document and model space, style and layers,
    // then every selected point. Throws EFireSettingsError before any CAD call when the
    // settings or a selected point cannot be drawn.
    void FireToAutocad();
    // The same run into a CAD application the caller already holds (a drawing server instance of
    // its own, as the options page's preview uses), without looking for a running one.
    void FireInto(const automation::DispatchPtr &application);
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

    // Attaches to the running CAD program, or starts one and makes it visible.
    bool Connect();
    void CreateStyleAndLayers();
    void FirePoints();
    // Writes one point: its label as the overlapping labels setting decides (written as set,
    // turned, or left out), then the point entity and the marks.
    void FirePoint(TSurveyPoint &p);
    void AddPointEntity(const TSurveyPoint &p);
    void DrawCommaAndMinusLine(const automation::DispatchPtr &wholeText, const TPointLabel &label);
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
