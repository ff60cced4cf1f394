#include "app/FileProps.h"

#include "widgets/ScreenScaling.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int PanelHeight = 50;
constexpr int LabelLeft = 12;
constexpr int ControlLeft = 110;
constexpr int ListItemHeight = 13;
constexpr int CaptionGap = 4;  // between a caption and its value where the font is wide
constexpr int ItemPadding = 8; // the list's own margin around an item's text

// Places one row: the label and its display control share a top. The display controls show
// values only, so they take no input.
QLabel *AddRow(QWidget *parent, const QString &caption, QWidget *control, int top, int width,
               int height) {
    auto *label = new QLabel(caption, parent);
    label->move(LabelLeft, top);
    label->adjustSize();
    control->setParent(parent);
    control->setGeometry(ControlLeft, top, width, height);
    control->setEnabled(false);
    return label;
}

} // namespace

TfrmFileProps::TfrmFileProps(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::WindowContextHelpButtonHint),
      GroupBox1(new QGroupBox(this)), txtFileName(new QLineEdit), lstFormatType(new QListWidget),
      txtMinElevation(new QLineEdit), txtMaxElevation(new QLineEdit), txtNumPoint(new QLineEdit),
      Panel1(new QWidget(this)), cmdOK(new QPushButton(QStringLiteral("OK"), Panel1)) {
    setWindowTitle(QStringLiteral("File properties"));
    resize(561, 212);
    // The panel keeps to the bottom edge at its own height; the group box fills the rest.
    auto *client = new QVBoxLayout(this);
    client->setContentsMargins(0, 0, 0, 0);
    client->setSpacing(0);
    client->addWidget(GroupBox1);
    client->addWidget(Panel1);
    Panel1->setFixedHeight(PanelHeight);

    Label1 = AddRow(GroupBox1, QStringLiteral("File Name : "), txtFileName, 8, 445, 21);
    Label4 = AddRow(GroupBox1, QStringLiteral("Formay type : "), lstFormatType, 36, 285, 17);
    Label2 = AddRow(GroupBox1, QStringLiteral("Min Elevation : "), txtMinElevation, 60, 109, 21);
    Label3 = AddRow(GroupBox1, QStringLiteral("Max Elevation : "), txtMaxElevation, 88, 109, 21);
    Label5 = AddRow(GroupBox1, QStringLiteral("Number of point : "), txtNumPoint, 114, 109, 21);

    // One item high: the selected item is the one in view. Each item lists the fields as a
    // line of the file holds them, so semicolon-separated files have items of their own.
    for (const QChar separator : {u',', u';'})
        for (const char *text :
             {"Point No.,Northing,Easting,Elevation,Description", "Northing,Easting,Elevation",
              "Easting,Northing,Elevation", "Point No.,Easting,Northing,Elevation,Description"}) {
            new QListWidgetItem(QString::fromLatin1(text).replace(u',', separator), lstFormatType);
        }
    lstFormatType->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstFormatType->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    cmdOK->move(256, 8);
    connect(cmdOK, &QPushButton::clicked, this, &TfrmFileProps::cmdOKClick);
    FormCreate();
}

void TfrmFileProps::FormCreate() {
    setFont(QFont(QStringLiteral("TAHOMA"), 9));
    // The button sizes itself to its caption in the dialog's font.
    cmdOK->adjustSize();
    FitToFont();
    ScaleDPI(this, 96);
    setFixedSize(size());
}

// The dialog puts the values at x = 110 and the list at 285 pixels for Tahoma's metrics. Where
// the font at hand is wider, the values move right of the widest caption, the list widens to its
// longest item, and the dialog, which sizes itself to its contents, grows with them.
void TfrmFileProps::FitToFont() {
    int captionsRight = 0;
    for (QLabel *label : {Label1, Label4, Label2, Label3, Label5}) {
        label->adjustSize();
        captionsRight = std::max(captionsRight, label->geometry().right());
    }
    const int shift = std::max(0, captionsRight + CaptionGap - ControlLeft);
    // Items are 13 pixels high, or as high as the font's lines where those are taller.
    const int itemHeight = std::max(ListItemHeight, lstFormatType->fontMetrics().height());
    for (int i = 0; i < lstFormatType->count(); ++i)
        lstFormatType->item(i)->setSizeHint(QSize(0, itemHeight));
    int longestItem = 0;
    for (int i = 0; i < lstFormatType->count(); ++i)
        longestItem = std::max(longestItem, lstFormatType->fontMetrics().horizontalAdvance(
                                                lstFormatType->item(i)->text()));
    const int listChrome = 2 * lstFormatType->frameWidth();
    lstFormatType->resize(std::max(lstFormatType->width(), longestItem + listChrome + ItemPadding),
                          lstFormatType->height());
    int controlsRight = 0;
    for (QWidget *control : DisplayControls()) {
        control->move(control->x() + shift, control->y());
        controlsRight = std::max(controlsRight, control->geometry().right());
    }
    resize(std::max(width(), controlsRight + 1 + LabelLeft), height());
}

std::array<QWidget *, 5> TfrmFileProps::DisplayControls() const {
    return {txtFileName, lstFormatType, txtMinElevation, txtMaxElevation, txtNumPoint};
}

void TfrmFileProps::cmdOKClick() {
    close();
}

void TfrmFileProps::Fill(const std::string &fileName, TPointFileType type,
                         const TPointFileInfo &info, std::size_t pointCount,
                         const TFormatSettings &format) {
    txtFileName->setText(QString::fromStdString(fileName));
    lstFormatType->setCurrentRow(ItemOfLayout(type.Layout, type.Separator));
    lstFormatType->scrollToItem(lstFormatType->currentItem(), QAbstractItemView::PositionAtTop);
    txtMinElevation->setText(ElevationText(info.MinElevation, format));
    txtMaxElevation->setText(ElevationText(info.MaxElevation, format));
    txtNumPoint->setText(PointCountText(pointCount));
}

int TfrmFileProps::ItemOfLayout(TPointLayout layout, char separator) {
    const int semicolonItems = separator == ';' ? 4 : 0;
    switch (layout) {
    case plPNEZD:
        return semicolonItems + 0;
    case plPENZD:
        return semicolonItems + 3;
    case plNEZD:
        return semicolonItems + 1;
    case plENZD:
        return semicolonItems + 2;
    }
    return -1;
}

QString TfrmFileProps::ElevationText(double elevation, const TFormatSettings &format) {
    const QString number = QString::fromStdString(FormatFixed(elevation, 3, format));
    return number.rightJustified(8, u' ') + QStringLiteral(" m.");
}

QString TfrmFileProps::PointCountText(std::size_t count) {
    return QStringLiteral("%1 points").arg(count);
}
