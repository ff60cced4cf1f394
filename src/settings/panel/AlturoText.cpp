#include "settings/panel/AlturoText.h"

#include "base/NumberText.h"
#include "points/grid/AlturoFileGrid.h"
#include "settings/panel/BandRow.h"
#include "settings/panel/ColorPicker.h"
#include "settings/panel/ControlTextError.h"
#include "settings/panel/ItemHeight.h"
#include "settings/panel/SettingCaption.h"
#include "settings/panel/WheelGuard.h"
#include "widgets/ScreenMetrics.h"
#include "widgets/ScreenScaling.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <span>

namespace {

// The hints of the option controls; a carriage return separates the lines of a hint.
constexpr const char *StyleHint =
    "รูปแบบการเขียนตัวเลข\r1.User define - กำหนดเอง\r2.Preset style #1 - เลือกรูปแบบที่กำหนดไว้แล้วแบบที่  1 "
    "(รูปแบบกรมเจ้าท่า)\r3.Preset style #2 - เลือกรูปแบบที่กำหนดไว้แล้วแบบที่ 2\r4.Preset style #3 - "
    "เลือกรูปแบบที่กำหนดไว้แล้วแบบที่ 3";
constexpr const char *ScaleHint = "มาตราส่วนทางราบที่ใช้เขียนแปลน";
constexpr const char *TextLayerHint =
    "เลือกเลเยอร์ของค่าระดับ\r1.Single Layer - เลือกเป็นเลเยอร์เดียว\r2.Multiple layers - "
    "เลือกให้โปรแกรมแบ่งให้ตามค่าระดับ";
constexpr const char *FontNameHint = "ชื่อฟอนต์ตัวอักษรของ  Autocad";
constexpr const char *MinusStyleHint =
    "รูปแบบค่าระดับเมื่อค่าเป็นลบ\r1.Underline - ขีดเส้นใต้ตัวเลข\r2.Minus sign - ใช้เครื่องหมายลบหน้าตัวเลข";
constexpr const char *DecimalsHint = "จำนวนทศนิยมของตัวเลขค่าระดับ";
constexpr const char *RotationHint = "ค่าองศาสำหรับการหมุนตัวอักษร (คิดจากแกน X ทวนเข็มนาฬิกา)";
constexpr const char *DecimalPointHint =
    "รูปแบบจุดทศนิยม\r1.None - ไม่ต้องเขียน\r2.Draw comma - เขียนเครื่องหมายคอมม่า (รูปแบบพิเศษ)";
constexpr const char *EveryHint = "เลือกตัวเลขมาเขียน ใช้ในกรณีจุดถี่มากเกินไป";
constexpr const char *ObliqueHint = " ค่ามุมองศาการเอียงของตัวเลขระดับ";
constexpr const char *AutoBandHint = "แยกสีตัวเลขตามช่วงของค่าระดับ";
constexpr const char *ApplyHint = "Apply auto color band.";
constexpr const char *OverlapsHint =
    "A label that would collide with one already written:\r1.Write all - write it as set\r"
    "2.Turn to fit - turn it about its point to the first free angle\r3.Leave out - write "
    "only its point";
constexpr const char *ClearanceHint =
    "Labels, or a label and a point, closer than this on paper (plotted mm) collide too:\r"
    "they are framed, counted, and turned or left out as \"Overlapping labels\" says";

constexpr int LabelHeight = 13;
constexpr int ControlHeight = 21;
constexpr int ShortItemHeight = 13;
constexpr int BandRowsTop = 4;
constexpr int DisplayWidth = 5; // the bounds shown in the band rows, "%5.1f" and the like
constexpr int BandRowGap = 1;   // the least space between two band rows
constexpr int PreviewMinimumWidth = 180;
constexpr int ClientMargin = 6;    // right of and below the last control a client area holds
constexpr int VisibleBandRows = 3; // the least the band area shows without scrolling the page

QString ToolTip(const char *hint) {
    return QString::fromUtf8(hint).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QStringList Items(std::span<const char *const> texts) {
    QStringList items;
    for (const char *text : texts)
        items << QString::fromUtf8(text);
    return items;
}

// Whole degrees from -45 to 45, for the rotation and oblique angles.
QStringList DegreeItems() {
    QStringList items;
    for (int degrees = -45; degrees <= 45; ++degrees)
        items << QString::number(degrees);
    return items;
}

QStringList EveryItems() {
    QStringList items;
    for (int every = 1; every <= 20; ++every)
        items << QString::number(every);
    return items;
}

// A client area that children are placed on in pixels: inside a group box it starts below the
// caption, as the positions in pixels assume.
QWidget *ClientArea(QWidget *container) {
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *client = new QWidget(container);
    layout->addWidget(client);
    return client;
}

// A client area whose controls are placed in pixels tells its layout how wide they reach, so
// that the page scrolls instead of cutting them off. (The heights are fixed.)
void KeepRoomForChildren(QWidget *client) {
    client->setMinimumWidth(client->childrenRect().right() + 1 + ClientMargin);
}

QFrame *MakePanel(QWidget *parent) {
    auto *panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    return panel;
}

// Labels size themselves to their captions; the width given is a minimum.
QLabel *AddLabel(QWidget *parent, const QString &caption, int x, int y, int width) {
    auto *label = new QLabel(caption, parent);
    const QSize hint = label->sizeHint();
    label->setGeometry(x, y, std::max(width, hint.width()), std::max(LabelHeight, hint.height()));
    return label;
}

QLineEdit *AddEdit(QWidget *parent, const QString &text, int x, int y, int width) {
    auto *edit = new QLineEdit(text, parent);
    edit->setGeometry(x, y, width, ControlHeight);
    return edit;
}

QComboBox *AddCombo(QWidget *parent, const QStringList &items, int selected, int x, int y,
                    int width) {
    auto *combo = new QComboBox(parent);
    combo->setEditable(true);
    // Typing and pressing Enter must not add the text to the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    combo->setCurrentIndex(selected);
    combo->setGeometry(x, y, width, ControlHeight);
    GuardAgainstWheel(combo);
    return combo;
}

std::string Utf8(const QString &text) {
    return text.toStdString();
}

double NumberOrDefault(const QLineEdit *edit, double fallback, const TFormatSettings &format) {
    const std::string text = Utf8(edit->text());
    return TrimControl(text).empty() ? fallback : StrToFloat(text, format);
}

// What `read` converts from the text of `control`; a text that is no number is reported with the
// control and its caption.
template <class Read>
auto ReadFrom(QWidget *control, const QString &caption, std::optional<int> band, Read read) {
    try {
        return read();
    } catch (const EConvertError &error) {
        throw EControlTextError(error, control, caption.trimmed(), band);
    }
}

template <class Read> auto ReadFrom(QWidget *control, TSettingId setting, Read read) {
    return ReadFrom(control, SettingCaption(setting), std::nullopt, read);
}

// The caption shown beside a band row's control.
QString RowCaption(const TBandRow &row, int label) {
    return static_cast<const QLabel *>(row.Control(label))->text();
}

} // namespace

TAlturoText::TAlturoText(QWidget *parent, std::optional<double> scaleFactor)
    : QObject(parent), FScaleFactor(scaleFactor.value_or(ScreenScaleFactor())) {
    FMultipleLayers = 0;
    const QLocale locale;
    FormatSettings.DecimalSeparator = Utf8(locale.decimalPoint());
    FormatSettings.ThousandSeparator = Utf8(locale.groupSeparator());

    ShowBox = [this](TBoxKind kind, const QString &text) {
        const bool warning = kind == TBoxKind::Warning;
        QMessageBox box(warning ? QMessageBox::Warning : QMessageBox::NoIcon,
                        warning ? QStringLiteral("Warning")
                                : QApplication::applicationDisplayName(),
                        text, QMessageBox::Ok, FPageControl->window());
        box.exec();
    };
    ErrorHandler = [this](const std::exception &error) {
        QMessageBox::critical(FPageControl->window(), QApplication::applicationDisplayName(),
                              QString::fromUtf8(error.what()));
    };

    BuildPages(parent);
    BuildStylePanel();
    BuildAutoCadGroup();
    BuildColorBandGroup();
    ConnectHandlers();
    SetTabOrder();
    FPageControl->setCurrentWidget(FPointsTab);
}

TAlturoText::~TAlturoText() {
    FDestroying = true;
    auto rows = std::move(FBandRows);
    FBandRows.clear();
    rows.clear();
    delete FPageControlGuard.data();
}

void TAlturoText::BuildPages(QWidget *parent) {
    FPageControl = new QTabWidget(parent);
    FPageControlGuard = FPageControl;
    FPageControl->setTabPosition(QTabWidget::North);
    // The 13-pixel labels and 21-pixel controls are those of an 8-point face.
    FPageControl->setFont(QFont(QStringLiteral("TAHOMA"), 8));
    if (auto *window = qobject_cast<QMainWindow *>(parent)) {
        window->setCentralWidget(FPageControl);
    } else {
        QLayout *parentLayout = parent->layout();
        if (parentLayout == nullptr) {
            parentLayout = new QVBoxLayout(parent);
            parentLayout->setContentsMargins(0, 0, 0, 0);
        }
        parentLayout->addWidget(FPageControl);
    }

    FPointsTab = new QWidget;
    FPageControl->addTab(FPointsTab, QStringLiteral("Points"));
    auto *pointsLayout = new QVBoxLayout(FPointsTab);
    pointsLayout->setContentsMargins(0, 0, 0, 0);
    FGrid = new TAlturoFileGrid(FPointsTab, FScaleFactor);
    FGrid->SetFormatSettings(FormatSettings);
    pointsLayout->addWidget(FGrid);

    // The options page scrolls where the window is too small for it: every control stays in
    // its place and can be reached.
    FOptionsTab = new QWidget;
    FPageControl->addTab(FOptionsTab, QStringLiteral("Options"));
    auto *tabLayout = new QVBoxLayout(FOptionsTab);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    FOptionsScroll = new QScrollArea(FOptionsTab);
    FOptionsScroll->setFrameShape(QFrame::NoFrame);
    FOptionsScroll->setWidgetResizable(true);
    tabLayout->addWidget(FOptionsScroll);
    FOptionsClient = new QWidget;
    FOptionsScroll->setWidget(FOptionsClient);

    auto *optionsLayout = new QVBoxLayout(FOptionsClient);
    optionsLayout->setContentsMargins(0, 0, 0, 0);
    optionsLayout->setSpacing(0);
    FStylePanel = MakePanel(FOptionsClient);
    FStylePanel->setFixedHeight(42);
    FAutoCadGroup = new QGroupBox(QStringLiteral("AutoCad"), FOptionsClient);
    FAutoCadGroup->setFixedHeight(176);
    FPreviewGroup = new QGroupBox(QStringLiteral("Preview"), FOptionsClient);
    FPreviewGroup->setMinimumWidth(PreviewMinimumWidth);
    FPreviewGroup->hide(); // until the application puts a picture into it
    (new QVBoxLayout(FPreviewGroup))->setContentsMargins(2, 2, 2, 2);
    FColorBandGroup = new QGroupBox(QStringLiteral("Color band"), FOptionsClient);
    FApplyButton = new QPushButton(QStringLiteral("Apply"), FOptionsClient);
    FApplyButton->setFixedHeight(36);
    FApplyButton->setToolTip(ToolTip(ApplyHint));

    // The annotation style and the drawing options keep their places in pixels; the preview
    // stands beside them.
    auto *top = new QHBoxLayout;
    FTopLayout = top;
    top->setSpacing(0);
    auto *placedInPixels = new QVBoxLayout;
    placedInPixels->setSpacing(0);
    placedInPixels->addWidget(FStylePanel);
    placedInPixels->addWidget(FAutoCadGroup);
    top->addLayout(placedInPixels, 1);
    top->addWidget(FPreviewGroup);
    optionsLayout->addLayout(top);
    optionsLayout->addWidget(FColorBandGroup, 1);
    optionsLayout->addWidget(FApplyButton);
}

void TAlturoText::BuildStylePanel() {
    QLabel *label = AddLabel(FStylePanel, SettingCaption(TSettingId::AnnotationStyle), 4, 12, 92);
    FStyleCombo = AddCombo(FStylePanel, Items(AnnotationStyleItems),
                           DefaultIndex(TSettingId::AnnotationStyle),
                           label->x() + label->width() + 8, 12, 120);
    label->setBuddy(FStyleCombo);
    FStyleCombo->setToolTip(ToolTip(StyleHint));
    KeepRoomForChildren(FStylePanel);
}

void TAlturoText::BuildAutoCadGroup() {
    QWidget *client = ClientArea(FAutoCadGroup);
    constexpr int labelX[] = {8, 280, 556};
    constexpr int controlX[] = {126, 400, 672};
    constexpr int rowY[] = {8, 40, 72, 104, 136};
    const TPanelOptions defaults;
    // Each caption is made just before the control it names.
    QLabel *caption = nullptr;
    const auto label = [&](int column, int row, TSettingId setting, int width) -> QWidget * {
        caption = AddLabel(client, SettingCaption(setting), labelX[column], rowY[row], width);
        return caption;
    };
    const auto edit = [&](int column, int row, const QString &text, int width) {
        QLineEdit *made = AddEdit(client, text, controlX[column], rowY[row] - 2, width);
        caption->setBuddy(made);
        return made;
    };
    const auto combo = [&](int column, int row, const QStringList &items, int selected, int width) {
        QComboBox *made = AddCombo(client, items, selected, controlX[column], rowY[row] - 2, width);
        caption->setBuddy(made);
        return made;
    };
    // The lists of numbers start at the item that shows the default.
    const auto numberCombo = [&](int column, int row, const QStringList &items, double selected,
                                 int width) {
        return combo(column, row, items, items.indexOf(NumberText(selected)), width);
    };

    FColumnStarts[0].Label = label(0, 0, TSettingId::HorizontalScale, 92);
    FScaleEdit = edit(0, 0, NumberText(defaults.HorizontalScale), 77);
    label(0, 1, TSettingId::TextLayer, 116);
    FTextLayerCombo = combo(0, 1, Items(TextLayerItems), defaults.TextLayer, 125);
    label(0, 2, TSettingId::PointsLayer, 63);
    FPointsLayerEdit = edit(0, 2, QString::fromStdString(defaults.PointsLayer), 125);
    label(0, 3, TSettingId::SelectEvery, 75);
    FEveryCombo = numberCombo(0, 3, EveryItems(), defaults.SelectEvery, 50);

    FColumnStarts[1].Label = label(1, 0, TSettingId::FontName, 54);
    FFontNameCombo = combo(1, 0, Items(FontNameItems), defaults.FontName, 125);
    label(1, 1, TSettingId::TextHeight, 64);
    // The default heights in the user's own notation, so that an untouched panel reads back
    // under a decimal comma too.
    FTextHeightEdit = edit(1, 1, DecimalText(defaults.TextHeight), 37);
    QLabel *firstUnit = AddLabel(client, QStringLiteral("mm."),
                                 FTextHeightEdit->geometry().right() + 1 + 4, rowY[1], 19);
    FDecimalHeightEdit = AddEdit(client, DecimalText(defaults.DecimalHeight),
                                 firstUnit->x() + firstUnit->width() + 8, rowY[1] - 2, 33);
    AddLabel(client, QStringLiteral("mm."), FDecimalHeightEdit->geometry().right() + 1 + 4, rowY[1],
             19);
    label(1, 2, TSettingId::RotationAngle, 75);
    FRotationCombo = numberCombo(1, 2, DegreeItems(), defaults.RotationAngle, 57);
    label(1, 3, TSettingId::ObliqueAngle, 90);
    FObliqueCombo = numberCombo(1, 3, DegreeItems(), defaults.ObliqueAngle, 50);

    QWidget *const minusLabel = label(2, 0, TSettingId::MinusStyle, 75);
    FMinusStyleCombo = combo(2, 0, Items(MinusStyleItems), defaults.MinusStyle, 120);
    QWidget *const decimalsLabel = label(2, 1, TSettingId::Decimals, 75);
    FDecimalsCombo = combo(2, 1, Items(DecimalsItems), defaults.Decimals, 120);
    QWidget *const pointLabel = label(2, 2, TSettingId::DecimalPointStyle, 57);
    FDecimalPointCombo = combo(2, 2, Items(DecimalPointItems), defaults.DecimalPoint, 120);
    // The one free place of the grid, below the decimal point style: every other control keeps
    // the place users know.
    QWidget *const overlapsLabel = label(2, 3, TSettingId::OverlappingLabels, 75);
    FOverlapsCombo = combo(2, 3, Items(OverlappingLabelsItems), defaults.OverlappingLabels, 120);
    // Its clearance below it, in a row of its own.
    QWidget *const clearanceLabel = label(2, 4, TSettingId::OverlapClearance, 75);
    FClearanceEdit = edit(2, 4, NumberText(defaults.OverlapClearance), 37);
    QWidget *const clearanceUnit = AddLabel(
        client, QStringLiteral("mm."), FClearanceEdit->geometry().right() + 1 + 4, rowY[4], 19);

    FColumnStarts[0].Control = FScaleEdit;
    FColumnStarts[1].Control = FFontNameCombo;
    FColumnStarts[2] = {minusLabel, FMinusStyleCombo};
    FThirdColumn = {{minusLabel, {FMinusStyleCombo}},
                    {decimalsLabel, {FDecimalsCombo}},
                    {pointLabel, {FDecimalPointCombo}},
                    {overlapsLabel, {FOverlapsCombo}},
                    {clearanceLabel, {FClearanceEdit, clearanceUnit}}};

    for (QComboBox *shortItems : {FMinusStyleCombo, FDecimalsCombo, FRotationCombo,
                                  FDecimalPointCombo, FEveryCombo, FObliqueCombo, FOverlapsCombo})
        SetComboItemHeight(shortItems, ShortItemHeight);

    FScaleEdit->setToolTip(ToolTip(ScaleHint));
    FTextLayerCombo->setToolTip(ToolTip(TextLayerHint));
    FFontNameCombo->setToolTip(ToolTip(FontNameHint));
    FMinusStyleCombo->setToolTip(ToolTip(MinusStyleHint));
    FDecimalsCombo->setToolTip(ToolTip(DecimalsHint));
    FRotationCombo->setToolTip(ToolTip(RotationHint));
    FDecimalPointCombo->setToolTip(ToolTip(DecimalPointHint));
    FEveryCombo->setToolTip(ToolTip(EveryHint));
    FObliqueCombo->setToolTip(ToolTip(ObliqueHint));
    FOverlapsCombo->setToolTip(ToolTip(OverlapsHint));
    FClearanceEdit->setToolTip(ToolTip(ClearanceHint));
    KeepRoomForChildren(client);
}

void TAlturoText::BuildColorBandGroup() {
    auto *layout = new QVBoxLayout(FColorBandGroup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    FBandToolPanel = MakePanel(FColorBandGroup);
    FBandToolPanel->setFixedHeight(40);
    const TPanelOptions defaults;
    FAutoBandCheck = new QCheckBox(SettingCaption(TSettingId::AutomaticBands), FBandToolPanel);
    FAutoBandCheck->setGeometry(12, 4, std::max(193, FAutoBandCheck->sizeHint().width()),
                                ControlHeight);
    FAutoBandCheck->setChecked(defaults.AutomaticBands);
    FAutoBandCheck->setToolTip(ToolTip(AutoBandHint));
    FIntervalEdit = AddEdit(FBandToolPanel, NumberText(defaults.BandInterval),
                            std::max(220, FAutoBandCheck->geometry().right() + 1 + 15), 4, 45);
    AddLabel(FBandToolPanel, QStringLiteral("m."), FIntervalEdit->geometry().right() + 1 + 11, 4,
             19);

    KeepRoomForChildren(FBandToolPanel);

    FBandScrollBox = new QScrollArea(FColorBandGroup);
    FBandScrollBox->setWidgetResizable(false);
    // The rows take the band area's width (FitBandBox); the page is what scrolls across.
    FBandScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FBandBox = new QWidget;
    FBandBox->resize(0, 0);
    FBandScrollBox->setWidget(FBandBox);
    FitBandBox();
    layout->addWidget(FBandToolPanel);
    layout->addWidget(FBandScrollBox, 1);
}

void TAlturoText::ConnectHandlers() {
    connect(FStyleCombo, &QComboBox::currentTextChanged, this,
            [this] { Run([this] { StyleComboChange(); }); });
    connect(FTextLayerCombo, &QComboBox::currentTextChanged, this,
            [this] { Run([this] { TextLayerComboChange(); }); });
    connect(FAutoBandCheck, &QCheckBox::clicked, this,
            [this] { Run([this] { AutoBandCheckClick(); }); });
    connect(FIntervalEdit, &QLineEdit::textChanged, this,
            [this] { Run([this] { IntervalEditChange(); }); });
    connect(FApplyButton, &QPushButton::clicked, this,
            [this] { Run([this] { ApplyButtonClick(); }); });
    for (QLineEdit *edit :
         {FScaleEdit, FTextHeightEdit, FDecimalHeightEdit, FClearanceEdit, FIntervalEdit})
        edit->installEventFilter(this);
    for (QWidget *area : {FOptionsScroll->viewport(), FBandScrollBox->viewport()})
        area->installEventFilter(this);

    for (QLineEdit *edit : {FScaleEdit, FPointsLayerEdit, FTextHeightEdit, FDecimalHeightEdit,
                            FClearanceEdit, FIntervalEdit})
        connect(edit, &QLineEdit::textChanged, this, &TAlturoText::OptionsChanged);
    for (QComboBox *combo : FOptionsClient->findChildren<QComboBox *>())
        connect(combo, &QComboBox::currentTextChanged, this, &TAlturoText::OptionsChanged);
    connect(FAutoBandCheck, &QCheckBox::toggled, this, &TAlturoText::OptionsChanged);
}

bool TAlturoText::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Resize && !FDestroying) {
        if (watched == FOptionsScroll->viewport()) {
            ArrangeAutoCadGroup();
            ArrangePreview();
        } else if (watched == FBandScrollBox->viewport())
            FitBandBox();
        return QObject::eventFilter(watched, event);
    }
    // Only a band area on screen has a width to fit the rows to.
    if (event->type() == QEvent::Show && watched == FBandScrollBox->viewport() && !FDestroying) {
        FitBandBox();
        return QObject::eventFilter(watched, event);
    }
    if (event->type() != QEvent::FocusOut || FDestroying || FInInputCheck)
        return QObject::eventFilter(watched, event);
    // Opening a menu or switching to another window is not leaving the edit.
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return QObject::eventFilter(watched, event);

    // A message box takes the focus, and giving it back to the edit leaves another one: no
    // check may start while one runs.
    QScopedValueRollback<bool> guard(FInInputCheck, true);
    if (watched == FIntervalEdit)
        Run([this] { IntervalEditExit(); });
    else if (IsNumberEdit(watched))
        Run([this, watched] { NumberEditExit(static_cast<QLineEdit *>(watched)); });
    return QObject::eventFilter(watched, event);
}

bool TAlturoText::IsNumberEdit(const QObject *watched) const {
    if (watched == FScaleEdit || watched == FTextHeightEdit || watched == FDecimalHeightEdit ||
        watched == FClearanceEdit)
        return true;
    return std::any_of(FBandRows.begin(), FBandRows.end(), [watched](const auto &row) {
        return watched == row->From() || watched == row->To();
    });
}

void TAlturoText::Run(const std::function<void()> &handler) {
    try {
        handler();
    } catch (const std::exception &error) {
        if (ErrorHandler)
            ErrorHandler(error);
    }
}

int TAlturoText::SelectedIndex(const QComboBox *combo) {
    return combo->findText(combo->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

int TAlturoText::SelectedDecimals() const {
    return SelectedIndex(FDecimalsCombo) + 1;
}

void TAlturoText::TakeInterval() {
    FBandInterval = StrToFloat(Utf8(FIntervalEdit->text()), FormatSettings);
}

void TAlturoText::ShowPage(int page) {
    FPageControl->setCurrentWidget(page == 1 ? FOptionsTab : FPointsTab);
}

QWidget *TAlturoText::SettingControl(TSettingId setting, std::size_t band) const {
    switch (setting) {
    case TSettingId::AnnotationStyle:
        return FStyleCombo;
    case TSettingId::HorizontalScale:
        return FScaleEdit;
    case TSettingId::TextLayer:
        return FTextLayerCombo;
    case TSettingId::PointsLayer:
        return FPointsLayerEdit;
    case TSettingId::SelectEvery:
        return FEveryCombo;
    case TSettingId::FontName:
        return FFontNameCombo;
    case TSettingId::TextHeight:
        return FTextHeightEdit;
    case TSettingId::DecimalTextHeight:
        return FDecimalHeightEdit;
    case TSettingId::RotationAngle:
        return FRotationCombo;
    case TSettingId::ObliqueAngle:
        return FObliqueCombo;
    case TSettingId::MinusStyle:
        return FMinusStyleCombo;
    case TSettingId::Decimals:
        return FDecimalsCombo;
    case TSettingId::DecimalPointStyle:
        return FDecimalPointCombo;
    case TSettingId::OverlappingLabels:
        return FOverlapsCombo;
    case TSettingId::OverlapClearance:
        return FClearanceEdit;
    case TSettingId::AutomaticBands:
        return FAutoBandCheck;
    case TSettingId::BandInterval:
        return FIntervalEdit;
    case TSettingId::BandLayer:
        return band < FBandRows.size() ? FBandRows[band]->Layer() : nullptr;
    }
    return nullptr;
}

QLabel *TAlturoText::CaptionOf(const QWidget *control) const {
    // The decimals' height stands beside the text height, under the same caption.
    const QWidget *named = control == FDecimalHeightEdit ? FTextHeightEdit : control;
    for (QLabel *label : named->parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (label->buddy() == named)
            return label;
    return nullptr;
}

void TAlturoText::FocusControl(QWidget *control) {
    if (!control)
        return;
    ShowPage(1);
    if (FBandBox && FBandBox->isAncestorOf(control))
        FBandScrollBox->ensureWidgetVisible(control);
    // The control comes into view with its caption, so that the user sees which setting it is.
    QRect area(control->mapTo(FOptionsClient, QPoint(0, 0)), control->size());
    if (const QLabel *caption = CaptionOf(control))
        area |= QRect(caption->mapTo(FOptionsClient, QPoint(0, 0)), caption->size());
    constexpr int Margin = 8;
    FOptionsScroll->ensureVisible(area.center().x(), area.center().y(), area.width() / 2 + Margin,
                                  area.height() / 2 + Margin);
    control->setFocus(Qt::OtherFocusReason);
}

void TAlturoText::StyleComboChange() {
    const bool userDefine = SelectedIndex(FStyleCombo) == asUserDefine;
    for (QComboBox *governed :
         {FRotationCombo, FMinusStyleCombo, FObliqueCombo, FDecimalPointCombo})
        governed->setEnabled(userDefine);
}

void TAlturoText::IntervalEditChange() {
    FApplyButton->setEnabled(true);
}

void TAlturoText::NumberEditExit(QLineEdit *edit) {
    QScopedValueRollback<bool> guard(FInInputCheck, true);
    double value = 0.0;
    if (TryStrToFloat(Utf8(edit->text()), value, FormatSettings))
        return;
    ShowBox(TBoxKind::Plain,
            QLatin1Char('"') + edit->text() +
                QStringLiteral("\" is not valid number. Please input number again."));
    edit->setFocus();
}

void TAlturoText::IntervalEditExit() {
    QScopedValueRollback<bool> guard(FInInputCheck, true);
    const double interval = StrToFloat(Utf8(FIntervalEdit->text()), FormatSettings);
    if (interval > 0.0)
        return;
    ShowBox(TBoxKind::Warning,
            QStringLiteral("Color band interval can not be zero or less than zero."));
    FIntervalEdit->setFocus();
}

void TAlturoText::ReadSettings() {
    ReadSettings(*this);
}

void TAlturoText::ReadSettings(TAlturoSettings &into) const {
    TAlturoSettings &s = into;
    // A text that is no number stops the read-back at its control.
    const auto numberOr = [this](QLineEdit *edit, TSettingId setting, double fallback) {
        return ReadFrom(edit, setting,
                        [&] { return NumberOrDefault(edit, fallback, FormatSettings); });
    };
    const auto number = [this](QComboBox *combo, TSettingId setting) {
        return ReadFrom(combo, setting,
                        [&] { return StrToFloat(Utf8(combo->currentText()), FormatSettings); });
    };
    s.FHorizontalScale = numberOr(FScaleEdit, TSettingId::HorizontalScale, DefaultHorizontalScale);
    s.FPointsLayer = LayerNameFromText(Utf8(FPointsLayerEdit->text()), DefaultPointsLayer);
    s.FTextLayer = DefaultTextLayer;
    s.FMultipleLayers = SelectedIndex(FTextLayerCombo) == 0 ? 0 : 1;
    s.FFontName = WideText(FontNameItems[SelectedIndex(FFontNameCombo) == 0 ? 0 : 1]);
    s.FTextHeight = PlottedToDrawing(
        numberOr(FTextHeightEdit, TSettingId::TextHeight, DefaultTextHeightMm), s.FHorizontalScale);
    s.FDecimalTextHeight = PlottedToDrawing(
        numberOr(FDecimalHeightEdit, TSettingId::DecimalTextHeight, DefaultDecimalHeightMm),
        s.FHorizontalScale);
    s.FRotationAngle = number(FRotationCombo, TSettingId::RotationAngle);
    s.FObliqueAngle = number(FObliqueCombo, TSettingId::ObliqueAngle);
    s.FMinusStyle = SelectedIndex(FMinusStyleCombo);
    s.FDecimalPointStyle = SelectedIndex(FDecimalPointCombo);
    s.FDecimals = SelectedDecimals();
    s.FAnnotationStyle = SelectedIndex(FStyleCombo);
    s.FSelectEvery = ReadFrom(FEveryCombo, TSettingId::SelectEvery,
                              [&] { return StrToInt(Utf8(FEveryCombo->currentText())); });
    s.FOverlappingLabels = std::max(SelectedIndex(FOverlapsCombo), int{olWriteAll});
    s.FOverlapClearance = numberOr(FClearanceEdit, TSettingId::OverlapClearance,
                                   SettingRow(TSettingId::OverlapClearance).Default);
    ReadBandRows(s.FBands);
}

std::size_t TAlturoText::EditableBandCount() const {
    return std::min(FBandRows.size(), FBands.size());
}

void TAlturoText::ReadBandRows(TColorBandList &bands) const {
    for (std::size_t k = 0; k < std::min(FBandRows.size(), bands.size()); ++k) {
        const TBandRow &row = *FBandRows[k];
        TColorBand &band = bands[k];
        band.Color = row.Colors()->Selected();
        band.LayerName = LayerNameFromText(Utf8(row.Layer()->text()));
        const auto bound = [&](QLineEdit *edit, int label) {
            return ReadFrom(edit, RowCaption(row, label), static_cast<int>(k),
                            [&] { return StrToFloat(Utf8(edit->text()), FormatSettings); });
        };
        band.FromElevation = bound(row.From(), TBandRow::FromLabel);
        band.ToElevation = bound(row.To(), TBandRow::ToLabel);
    }
}

QString TAlturoText::DecimalText(double value) const {
    return QString::fromStdString(FormatFixed(value, 1, FormatSettings));
}

QString TAlturoText::NumberText(double value) const {
    return QString::fromStdString(base::ShortestText(value))
        .replace(QLatin1Char('.'), QString::fromStdString(FormatSettings.DecimalSeparator));
}

double TAlturoText::NumberOr(const QString &text, double fallback) const {
    double value = 0.0;
    return TryStrToFloat(Utf8(text), value, FormatSettings) ? value : fallback;
}

TPanelOptions TAlturoText::Options() const {
    const TPanelOptions defaults;
    const auto index = [](const QComboBox *combo, int fallback) {
        const int selected = SelectedIndex(combo);
        return selected < 0 ? fallback : selected;
    };
    TPanelOptions o;
    o.HorizontalScale = NumberOr(FScaleEdit->text(), defaults.HorizontalScale);
    o.TextLayer = index(FTextLayerCombo, defaults.TextLayer);
    const std::string pointsLayer = Utf8(FPointsLayerEdit->text());
    o.PointsLayer = TrimControl(pointsLayer).empty() ? defaults.PointsLayer : pointsLayer;
    o.FontName = index(FFontNameCombo, defaults.FontName);
    o.TextHeight = NumberOr(FTextHeightEdit->text(), defaults.TextHeight);
    o.DecimalHeight = NumberOr(FDecimalHeightEdit->text(), defaults.DecimalHeight);
    o.RotationAngle = NumberOr(FRotationCombo->currentText(), defaults.RotationAngle);
    o.ObliqueAngle = NumberOr(FObliqueCombo->currentText(), defaults.ObliqueAngle);
    o.MinusStyle = index(FMinusStyleCombo, defaults.MinusStyle);
    o.Decimals = index(FDecimalsCombo, defaults.Decimals);
    o.DecimalPoint = index(FDecimalPointCombo, defaults.DecimalPoint);
    std::int32_t every = 0;
    o.SelectEvery =
        TryStrToInt(Utf8(FEveryCombo->currentText()), every) ? every : defaults.SelectEvery;
    o.AnnotationStyle = index(FStyleCombo, defaults.AnnotationStyle);
    o.OverlappingLabels = index(FOverlapsCombo, defaults.OverlappingLabels);
    o.OverlapClearance = NumberOr(FClearanceEdit->text(), defaults.OverlapClearance);
    o.AutomaticBands = FAutoBandCheck->isChecked();
    o.BandInterval = NumberOr(FIntervalEdit->text(), defaults.BandInterval);
    return o;
}

void TAlturoText::ShowOptions(const TPanelOptions &o) {
    FScaleEdit->setText(NumberText(o.HorizontalScale));
    FTextLayerCombo->setCurrentIndex(o.TextLayer);
    FPointsLayerEdit->setText(QString::fromStdString(o.PointsLayer));
    FFontNameCombo->setCurrentIndex(o.FontName);
    FTextHeightEdit->setText(NumberText(o.TextHeight));
    FDecimalHeightEdit->setText(NumberText(o.DecimalHeight));
    FRotationCombo->setEditText(NumberText(o.RotationAngle));
    FObliqueCombo->setEditText(NumberText(o.ObliqueAngle));
    FMinusStyleCombo->setCurrentIndex(o.MinusStyle);
    FDecimalsCombo->setCurrentIndex(o.Decimals);
    FDecimalPointCombo->setCurrentIndex(o.DecimalPoint);
    FEveryCombo->setEditText(QString::number(o.SelectEvery));
    FStyleCombo->setCurrentIndex(o.AnnotationStyle);
    FOverlapsCombo->setCurrentIndex(o.OverlappingLabels);
    FClearanceEdit->setText(NumberText(o.OverlapClearance));
    FAutoBandCheck->setChecked(o.AutomaticBands);
    FIntervalEdit->setText(NumberText(o.BandInterval));
    FIntervalEdit->setEnabled(o.AutomaticBands);
}

void TAlturoText::ResetOptions() {
    ShowOptions(TPanelOptions{});
    if (FPoints)
        ApplyButtonClick();
}

QString TAlturoText::DisplayBound(double value, int decimals) const {
    return QString::fromStdString(FormatFixed(value, decimals, FormatSettings))
        .rightJustified(DisplayWidth, QLatin1Char(' '));
}

void TAlturoText::BuildBandRows(int count) {
    // The old rows go while the list is already empty, so that no handler they trigger on the
    // way out finds them.
    auto oldRows = std::move(FBandRows);
    FBandRows.clear();
    oldRows.clear();

    // The pitch of the screen's scale, unless the controls are taller than it: rows never
    // overlap.
    FBandRowPitch = BandRowPitch(FScaleFactor);
    for (int k = 0; k < count; ++k) {
        FBandRows.push_back(
            std::make_unique<TBandRow>(FBandBox, k, BandRowsTop + k * FBandRowPitch));
        if (k == 0)
            FBandRowPitch = std::max(FBandRowPitch, FBandRows.back()->Height() + BandRowGap);
        WireBandRow(*FBandRows.back());
    }
    for (std::size_t k = 0; k < EditableBandCount(); ++k)
        FBands[k].Color = FBandRows[k]->Colors()->Selected();
    FitBandBox();
    SetTabOrder();
    emit OptionsChanged();
}

// Tab goes through the page in reading order: the style, the "AutoCad" group column by
// column, the band strip, each band row left to right, then "Apply". (Rows made after the page
// was built would otherwise come last, after "Apply".)
void TAlturoText::SetTabOrder() {
    std::vector<QWidget *> order = {
        FStyleCombo,        FScaleEdit,         FTextLayerCombo, FPointsLayerEdit, FFontNameCombo,
        FTextHeightEdit,    FDecimalHeightEdit, FRotationCombo,  FMinusStyleCombo, FDecimalsCombo,
        FDecimalPointCombo, FEveryCombo,        FObliqueCombo,   FOverlapsCombo,   FClearanceEdit,
        FAutoBandCheck,     FIntervalEdit};
    for (const auto &row : FBandRows)
        for (QWidget *control :
             {static_cast<QWidget *>(row->From()), static_cast<QWidget *>(row->To()),
              static_cast<QWidget *>(row->Colors()), static_cast<QWidget *>(row->Layer())})
            order.push_back(control);
    order.push_back(FApplyButton);
    for (std::size_t k = 1; k < order.size(); ++k)
        QWidget::setTabOrder(order[k - 1], order[k]);
}

void TAlturoText::WireBandRow(TBandRow &row) {
    const int k = row.Index();
    for (QLineEdit *edit : {row.From(), row.To()}) {
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this,
                [this, k] { Run([this, k] { BandEditChange(k); }); });
    }
    for (QLineEdit *edit : {row.From(), row.To(), row.Layer()})
        connect(edit, &QLineEdit::textChanged, this, &TAlturoText::OptionsChanged);
    connect(row.Colors(), &QComboBox::currentIndexChanged, this, &TAlturoText::OptionsChanged);
}

// The rows fill the band area across, their layer names stretched to its right edge. Where it is
// narrower than a row on one line, each row takes two lines, the colour and the layer name below
// the bounds, so that the page need not scroll across to reach them; narrower still, the rows keep
// their least width on two lines and the page scrolls across instead: one scroll bar across,
// never a second one inside the page.
void TAlturoText::FitBandBox() {
    int oneLine = 0;
    int twoLines = 0;
    for (const auto &row : FBandRows) {
        oneLine = std::max(oneLine, row->LeastRight(false));
        twoLines = std::max(twoLines, row->LeastRight(true));
    }
    // The band area's width counts only while it is on screen: before the page is laid out, or
    // while the other page is shown, the rows keep the lines they last stood on.
    const int room = FBandScrollBox->viewport()->width() - BandRowsTop;
    if (FBandScrollBox->viewport()->isVisible())
        FTwoLineRows = room < oneLine;
    const bool wrap = FTwoLineRows;
    // Two lines of a row close together, a wider gap before the next row's.
    const int pitch = wrap ? 2 * FBandRowPitch + FBandRowPitch / 2 : FBandRowPitch;
    int bottom = 0;
    for (std::size_t k = 0; k < FBandRows.size(); ++k) {
        TBandRow &row = *FBandRows[k];
        if (row.Wrapped() != wrap)
            row.Wrap(wrap, FBandRowPitch);
        row.MoveTo(BandRowsTop + static_cast<int>(k) * pitch);
        bottom = std::max(bottom, row.Extent().y());
    }
    const int width = std::max(wrap ? twoLines : oneLine, room);
    for (const auto &row : FBandRows)
        row->StretchLayerTo(width);
    FBandBox->resize(width + BandRowsTop, bottom + BandRowsTop);

    const QSize least(twoLines + BandRowsTop + 2 * FBandScrollBox->frameWidth() +
                          FBandScrollBox->verticalScrollBar()->sizeHint().width(),
                      VisibleBandRows * (wrap ? pitch : BandRowPitch(FScaleFactor)) + BandRowsTop +
                          FBandScrollBox->horizontalScrollBar()->sizeHint().height());
    if (least != FBandScrollBox->minimumSize()) {
        FBandScrollBox->setMinimumSize(least);
        FitPage();
    }
}

// The page's client takes its new least size at once, so that the page scrolls to what now lies
// beyond the view instead of cutting it off.
void TAlturoText::FitPage() {
    FOptionsClient->layout()->invalidate();
    FOptionsClient->layout()->activate();
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(FOptionsScroll, &request);
}

void TAlturoText::ArrangeAutoCadGroup() {
    QWidget *client = FColumnStarts[0].Control->parentWidget();
    if (!FTwoColumns)
        FThreeColumnWidth = client->minimumWidth();
    const QMargins frame = FAutoCadGroup->contentsMargins();
    const bool twoColumns =
        FOptionsScroll->viewport()->width() < FThreeColumnWidth + frame.left() + frame.right();
    if (twoColumns == FTwoColumns)
        return;
    FTwoColumns = twoColumns;
    if (!twoColumns) {
        for (const auto &[widget, place] : FThreeColumnPlaces)
            widget->move(place);
        FAutoCadGroup->setFixedHeight(FThreeColumnHeight);
    } else {
        // The third column's rows take the free rows below the first two columns, left then
        // right, so that the page scrolls down only. The places are taken from the controls
        // themselves, which the screen's scaling may have moved.
        FThreeColumnPlaces.clear();
        FThreeColumnHeight = FAutoCadGroup->height();
        const int pitch = FTextLayerCombo->y() - FScaleEdit->y();
        const int firstFreeRow = 4;
        const TColumnStart &third = FColumnStarts[2];
        const QPoint across[2][2] = {{{FColumnStarts[0].Control->x() - third.Control->x(), 0},
                                      {FColumnStarts[0].Label->x() - third.Label->x(), 0}},
                                     {{FColumnStarts[1].Control->x() - third.Control->x(), 0},
                                      {FColumnStarts[1].Label->x() - third.Label->x(), 0}}};
        const auto move = [this](QWidget *widget, QPoint by) {
            FThreeColumnPlaces.emplace_back(widget, widget->pos());
            widget->move(widget->pos() + by);
        };
        int lastRow = 0;
        for (int k = 0; k < static_cast<int>(FThirdColumn.size()); ++k) {
            const int column = k % 2;
            lastRow = firstFreeRow + k / 2;
            const QPoint down(0, (lastRow - k) * pitch);
            move(FThirdColumn[k].Label, across[column][1] + down);
            for (QWidget *control : FThirdColumn[k].Controls)
                move(control, across[column][0] + down);
        }
        FAutoCadGroup->setFixedHeight(FThreeColumnHeight + (lastRow - firstFreeRow) * pitch);
    }
    KeepRoomForChildren(client);
    // The preview's choice reads the group's new least width.
    FAutoCadGroup->updateGeometry();
    FTopLayout->itemAt(0)->layout()->invalidate();
    FTopLayout->invalidate();
    FitPage();
}

void TAlturoText::ArrangePreview() {
    const int previewWidth =
        std::max(FPreviewGroup->minimumWidth(), FPreviewGroup->minimumSizeHint().width());
    const int beside = FTopLayout->itemAt(0)->minimumSize().width() + previewWidth;
    // Below the options, at its own width, the page grows downwards, where it scrolls anyway,
    // not across.
    const bool fits = FOptionsScroll->viewport()->width() >= beside;
    FTopLayout->setDirection(fits ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    FTopLayout->setAlignment(FPreviewGroup, fits ? Qt::Alignment() : Qt::AlignLeft);
}

void TAlturoText::LayoutBandRows() {
    for (const auto &row : FBandRows)
        row->Layout();
    FitBandBox();
}

void TAlturoText::AutoBandCheckClick() {
    const int decimals = SelectedDecimals();
    TakeInterval();
    GenerateBands(decimals);
    // The rows stay: where the new bands outnumber them the extra bands go unused, and rows
    // without a band keep their texts. Only the bands that have a row are read back and written.
    FBandCount = static_cast<std::int32_t>(EditableBandCount());
    FillBandRows(decimals, FAutoBandCheck->isChecked());
    FIntervalEdit->setEnabled(FAutoBandCheck->isChecked());
}

void TAlturoText::ApplyButtonClick() {
    const int decimals = SelectedDecimals();
    TakeInterval();
    FBandCount = GenerateBands(decimals);
    BuildBandRows(FBandCount);
    // Apply always shows the new bounds; which controls the user may edit is the mode's choice,
    // as after a load.
    FillBandRows(decimals, true);
    FApplyButton->setEnabled(false);
}

void TAlturoText::FillBandRows(int decimals, bool showBounds) {
    const bool automatic = FAutoBandCheck->isChecked();
    for (std::size_t k = 0; k < FBandRows.size(); ++k) {
        const TBandRow &row = *FBandRows[k];
        row.From()->setEnabled(!automatic);
        row.To()->setEnabled(!automatic);
        if (showBounds && k < FBands.size()) {
            row.From()->setText(DisplayBound(FBands[k].FromElevation, decimals));
            row.To()->setText(DisplayBound(FBands[k].ToElevation, decimals));
        }
    }
    // The layer names last: a bound's change relabels its row on the way.
    const bool multiple = SelectedIndex(FTextLayerCombo) == 1;
    for (std::size_t k = 0; k < FBandRows.size(); ++k) {
        QLineEdit *layer = FBandRows[k]->Layer();
        layer->setEnabled(false);
        if (!multiple)
            layer->setText(QString::fromStdU16String(DefaultTextLayer));
        else if (k < FBands.size())
            layer->setText(QString::fromStdU16String(FBands[k].LayerName));
    }
}

void TAlturoText::BandEditChange(int row) {
    if (row < 0 || row >= BandRowCount())
        return;
    // With a single text layer the run creates no band layers: a row named after its bounds
    // would send every text of its band to a layer that does not exist.
    if (SelectedIndex(FTextLayerCombo) == 0)
        return;
    const TBandRow &bandRow = *FBandRows[row];
    const std::string from = Utf8(bandRow.From()->text());
    const std::string to = Utf8(bandRow.To()->text());
    bandRow.Layer()->setText(
        QString::fromStdString(BandLayerName(TrimControl(from), TrimControl(to))));
}

void TAlturoText::TextLayerComboChange() {
    const bool single = SelectedIndex(FTextLayerCombo) == 0;
    for (std::size_t k = 0; k < FBandRows.size(); ++k) {
        QLineEdit *layer = FBandRows[k]->Layer();
        if (single)
            layer->setText(QString::fromStdU16String(DefaultTextLayer));
        else if (k < FBands.size())
            layer->setText(QString::fromStdU16String(FBands[k].LayerName));
    }
}

void TAlturoText::RefreshPoints() {
    FGrid->SetFormatSettings(FormatSettings);
    FGrid->ClearCells();
    FGrid->Layout = FLayout;
    FGrid->SetupColumns();
    FGrid->Points = FPoints;
    FGrid->LoadPoints();

    FindElevationRange();
    const int decimals = SelectedDecimals();
    TakeInterval();
    FBandCount = GenerateBands(decimals);
    BuildBandRows(FBandCount);
    AutoBandCheckClick();
    ShowPage(1);
}

void TAlturoText::Clear() {
    FPoints = nullptr;
    FGrid->ShowBlank();
    FMinElevation = 0.0;
    FMaxElevation = 0.0;
    FBands.clear();
    FBandCount = 0;
    BuildBandRows(0);
}
