// TAlturoText is the annotation settings component with its user interface: it builds the
// application's working area (the "Points" page with the point grid, the "Options" page with
// every annotation option and the colour band rows) and reads the controls back into the
// settings of TAlturoSettings before the points are written.
//
// While the user edits, the controls hold the values; ReadSettings copies them into the fields.
// Numbers are read and shown with FormatSettings: the user's locale after construction; a caller
// may set it before the first refresh. Handlers that fail (a number that does not convert, a band
// interval of zero) throw when they are called directly; when a control runs them, the error goes
// to ErrorHandler.
#pragma once

#include "settings/AlturoSettings.h"
#include "settings/PanelOptions.h"
#include "settings/SettingsTable.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTabWidget>

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QWidget;
class TAlturoFileGrid;
class TBandRow;

class TAlturoText : public QObject, public TAlturoSettings {
    Q_OBJECT
signals:
    // A control of the options page changed (typed, picked, checked, or the band rows rebuilt).
    void OptionsChanged();

public:
    enum class TBoxKind { Plain, Warning };

    // Builds the working area inside `parent` (which it fills: the central widget of a main
    // window) and shows the "Points" page.
    // The scale factor sizes the grid and the band rows; by default the primary screen's.
    explicit TAlturoText(QWidget *parent, std::optional<double> scaleFactor = std::nullopt);
    ~TAlturoText() override;

    // After a file load (FLayout, FPoints set): grid, elevation range, bands and band rows, then
    // the "Options" page. An empty point list gives an empty grid and no band rows.
    void RefreshPoints();
    // Spreads out the band rows and gives each its default colour again.
    void LayoutBandRows();
    // Copies the controls into the settings fields, then the band rows into the bands. Throws
    // EControlTextError (an EConvertError) at the first text that is no number; fields already
    // copied keep their values.
    void ReadSettings();
    // The same read-back into other settings (a copy of these, as the preview makes), which must
    // hold the panel's bands; the panel's own fields are left as they are.
    void ReadSettings(TAlturoSettings &into) const;
    // 1 shows the "Options" page, anything else the "Points" page.
    void ShowPage(int page);
    // The control that edits a setting (for a colour band's layer, the layer edit of row `band`);
    // null where there is none.
    QWidget *SettingControl(TSettingId setting, std::size_t band = 0) const;
    // Shows the "Options" page with `control` scrolled into view, and gives it the focus.
    void FocusControl(QWidget *control);
    // Forgets the point list (after an open that failed or was cancelled): a blank grid, no
    // bands and no band rows.
    void Clear();

    // The options the page shows (a control whose text is no value gives the default), and
    // showing a set of them in the controls.
    TPanelOptions Options() const;
    void ShowOptions(const TPanelOptions &options);
    // File > "Reset options": the defaults (SettingsTable) again; with a file loaded, its bands are
    // made afresh at the default interval, as "Apply" makes them.
    void ResetOptions();

    // The handlers of the controls.
    void StyleComboChange();
    void NumberEditExit(QLineEdit *edit);
    void IntervalEditExit();
    void IntervalEditChange();
    void TextLayerComboChange();
    void AutoBandCheckClick();
    void ApplyButtonClick();
    void BandEditChange(int row);
    void BuildBandRows(int count);

    // The index of the item whose text equals the combo box's text, -1 when none does.
    static int SelectedIndex(const QComboBox *combo);

    // Shows the input checks' messages; replaceable so that a test is not held by a modal box.
    std::function<void(TBoxKind, const QString &)> ShowBox;
    // Receives what a handler run by a control throws; by default an error box with the message.
    std::function<void(const std::exception &)> ErrorHandler;

    double ScaleFactor() const { return FScaleFactor; }
    int BandRowCount() const { return static_cast<int>(FBandRows.size()); }
    const TBandRow &BandRow(int row) const { return *FBandRows.at(row); }

    QTabWidget *FPageControl = nullptr;
    QWidget *FPointsTab = nullptr;
    QWidget *FOptionsTab = nullptr;
    QScrollArea *FOptionsScroll = nullptr; // fills the "Options" tab, scrolls where it must
    QWidget *FOptionsClient = nullptr;     // inside the scroll area: what the tab holds
    TAlturoFileGrid *FGrid = nullptr;
    QWidget *FStylePanel = nullptr;
    QComboBox *FStyleCombo = nullptr;
    QGroupBox *FAutoCadGroup = nullptr;
    QLineEdit *FScaleEdit = nullptr;
    QComboBox *FTextLayerCombo = nullptr;
    QLineEdit *FPointsLayerEdit = nullptr;
    QComboBox *FFontNameCombo = nullptr;
    QLineEdit *FTextHeightEdit = nullptr;
    QLineEdit *FDecimalHeightEdit = nullptr;
    QComboBox *FRotationCombo = nullptr;
    QComboBox *FMinusStyleCombo = nullptr;
    QComboBox *FDecimalsCombo = nullptr;
    QComboBox *FDecimalPointCombo = nullptr;
    QComboBox *FEveryCombo = nullptr;
    QComboBox *FObliqueCombo = nullptr;
    QComboBox *FOverlapsCombo = nullptr; // "Overlapping labels"
    QLineEdit *FClearanceEdit = nullptr; // "Overlap clearance", plotted mm
    QGroupBox *FColorBandGroup = nullptr;
    QWidget *FBandToolPanel = nullptr;
    QCheckBox *FAutoBandCheck = nullptr;
    QLineEdit *FIntervalEdit = nullptr;
    QScrollArea *FBandScrollBox = nullptr;
    QPushButton *FApplyButton = nullptr;
    // Beside the style strip and the "AutoCad" group: room for a picture of the annotation,
    // which the application puts there and shows (hidden until then).
    QGroupBox *FPreviewGroup = nullptr;
    QBoxLayout *FTopLayout = nullptr; // the drawing options and the preview, side by side or not

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildPages(QWidget *parent);
    void BuildStylePanel();
    void BuildAutoCadGroup();
    void BuildColorBandGroup();
    // The preview beside the drawing options where the page has room across, else below them.
    void ArrangePreview();
    // The "AutoCad" group in three columns where the page has room across for them, else in two:
    // the third column's rows then fill the rows below the first two, left then right.
    void ArrangeAutoCadGroup();
    void ConnectHandlers();
    void WireBandRow(TBandRow &row);
    void SetTabOrder();
    void ReadBandRows(TColorBandList &bands) const;
    // Enables the rows' controls as the mode says, shows the bands' bounds (when asked) and
    // the layer names of the text layer mode.
    void FillBandRows(int decimals, bool showBounds);
    void TakeInterval();
    int SelectedDecimals() const;
    bool IsNumberEdit(const QObject *watched) const;
    void FitBandBox();
    void FitPage();
    // The label that names a control on the page, null where none does.
    QLabel *CaptionOf(const QWidget *control) const;
    // Rows and bands in step: the bands that a row edits.
    std::size_t EditableBandCount() const;
    QString DisplayBound(double value, int decimals) const;
    QString DecimalText(double value) const;
    // The shortest text that reads back as the value, in the user's notation.
    QString NumberText(double value) const;
    double NumberOr(const QString &text, double fallback) const;
    // Runs a handler for a control: what it throws goes to ErrorHandler.
    void Run(const std::function<void()> &handler);

    double FScaleFactor;
    QPointer<QTabWidget> FPageControlGuard; // the page control, unless its parent took it first
    QWidget *FBandBox = nullptr;            // the scroll box's content, parent of the band rows
    std::vector<std::unique_ptr<TBandRow>> FBandRows;
    int FBandRowPitch = 0;     // from one row's top to the next one's, on one line each
    bool FTwoLineRows = false; // the colour and the layer name below the bounds
    bool FInInputCheck = false;

    // Where each column of the "AutoCad" group starts: its first row's label and control.
    struct TColumnStart {
        QWidget *Label = nullptr;
        QWidget *Control = nullptr;
    };
    struct TGroupRow {
        QWidget *Label;
        std::vector<QWidget *> Controls; // a unit after its edit moves with it
    };
    std::array<TColumnStart, 3> FColumnStarts;
    std::vector<TGroupRow> FThirdColumn;
    bool FTwoColumns = false;
    int FThreeColumnWidth = 0;  // the group's client's least width in three columns
    int FThreeColumnHeight = 0; // the group's height in three columns
    std::vector<std::pair<QWidget *, QPoint>> FThreeColumnPlaces; // kept while in two columns
    bool FDestroying = false;
};
