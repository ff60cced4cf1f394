// A main window whose boxes and file chooser are answered by the test, firing into the built-in
// drawing server through a probe that counts the calls; the settings store starts empty.
#pragma once

#include "CadProbe.h"

#include "app/MainForm.h"
#include "drawing/DrawingApplication.h"
#include "drawing/DrawingServer.h"
#include "drawing/window/DrawingWindow.h"

#include <QAction>
#include <QApplication>
#include <QSettings>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

inline const std::string DataDir = ALTURO_APP_TEST_DATA;
inline const QString FireQuestion = "Connect to AUTOCAD to write elevation annotation.?";

// For the life of this object the writer reaches the built-in drawing server directly, with the
// window the application gives it; afterwards the probe again.
struct TServerWithWindow {
    automation::IObjectProvider &Probe;
    explicit TServerWithWindow(automation::IObjectProvider &probe) : Probe(probe) {
        drawing::TDrawingWindow::RegisterServer();
        automation::SetObjectProvider(&automation::BuiltinProvider());
        automation::RevokeActiveObject(drawing::DrawingServerProgId);
    }
    ~TServerWithWindow() {
        automation::RevokeActiveObject(drawing::DrawingServerProgId);
        drawing::RegisterDrawingServer();
        automation::SetObjectProvider(&Probe);
    }
};

class MainFormTest : public ::testing::Test {
protected:
    TProbeProvider Cad;
    std::unique_ptr<TfrmMain> Form;

    std::optional<TOpenDialogChoice> Choice;
    std::vector<TOpenDialogRequest> Requests;
    bool Answer = true;
    QStringList Questions;
    std::vector<std::pair<TMessageKind, QString>> Messages;
    QStringList Errors;
    QStringList WriteErrors;
    TErrorChoice ErrorChoice = TErrorChoice::Retry;
    struct TLayoutQuestion {
        QString Path;
        QStringList Entries;
        int Preselected;
    };
    std::vector<TLayoutQuestion> LayoutQuestions;
    std::optional<int> LayoutAnswer;

    void SetUp() override {
        automation::SetObjectProvider(&Cad);
        QSettings().clear(); // each test starts from what a first run remembers: nothing
        NewForm();
    }

    // A window as the application makes one at start-up, its boxes answered by the test.
    void NewForm() {
        Form = std::make_unique<TfrmMain>();
        HearEveryPoint();
        TUserPrompts &p = Form->Prompts;
        p.ChooseFile = [this](QWidget *, const TOpenDialogRequest &request) {
            Requests.push_back(request);
            return Choice;
        };
        p.Confirm = [this](QWidget *, const QString &question) {
            Questions << question;
            return Answer;
        };
        p.ShowMessage = [this](QWidget *, TMessageKind kind, const QString &text) {
            Messages.emplace_back(kind, text);
        };
        p.ShowError = [this](QWidget *, const QString &text) { Errors << text; };
        p.ChooseAfterError = [this](QWidget *, const QString &text) {
            WriteErrors << text;
            return ErrorChoice;
        };
        p.ChooseLayout = [this](QWidget *, const QString &path, const QStringList &entries,
                                int preselected) {
            LayoutQuestions.push_back({path, entries, preselected});
            return LayoutAnswer;
        };
    }

    // Each reading of the run's clock a run's interval after the last: the window hears the run
    // after every point, as from a CAD program that takes that long a point.
    void HearEveryPoint() { PointsTake(TfrmMain::RunEventInterval); }
    // Each reading of the run's clock `step` after the last.
    void PointsTake(std::chrono::nanoseconds step) {
        Form->RunClock = [now = base::TEventPacer::TClock::time_point{}, step]() mutable {
            return now += step;
        };
    }

    void TearDown() override {
        Form.reset();
        QSettings().clear();
        automation::SetObjectProvider(nullptr);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "busy cursor left on";
    }

    bool Open(const std::string &file, std::int32_t filterIndex = 3) {
        Choice = TOpenDialogChoice{DataDir + "/" + file, filterIndex};
        Form->mnuFileOpen->trigger();
        return Form->FileLoaded();
    }
    void Cancel() {
        Choice.reset();
        Form->mnuFileOpen->trigger();
    }
    // The window of the drawing the last run wrote into; nullptr when it has none.
    drawing::TDrawingWindow *DrawingWindow() const {
        const auto application = drawing::TDrawingApplication::Of(Form->Autocad()->Application());
        return application ? drawing::TDrawingWindow::WindowOf(*application->Drawing()) : nullptr;
    }
    int Texts() const { return Cad.Probe->Count("addtext"); }
    int Points() const { return Cad.Probe->Count("addpoint"); }
};
