// TfrmFileProps, the file properties dialog: the path, column layout, elevation range and point
// count of the loaded point file, shown read-only. The main window fills it and shows it.
#pragma once

#include "points/AlturoFileManager.h"
#include "points/FormatSettings.h"

#include <QDialog>

#include <array>
#include <cstddef>
#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TfrmFileProps : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFileProps(QWidget *owner = nullptr);

    // Writes all five display controls.
    void Fill(const std::string &fileName, TPointFileType type, const TPointFileInfo &info,
              std::size_t pointCount, const TFormatSettings &format);

    // The list item that names a layout with its separator: the first four items name the
    // comma-separated files, the four after them the semicolon-separated ones.
    static int ItemOfLayout(TPointLayout layout, char separator = ',');
    // "%8.3f m." with the regional decimal separator.
    static QString ElevationText(double elevation, const TFormatSettings &format);
    // "%d points".
    static QString PointCountText(std::size_t count);

    QGroupBox *GroupBox1;
    QLabel *Label1;
    QLabel *Label4;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label5;
    QLineEdit *txtFileName;
    QListWidget *lstFormatType;
    QLineEdit *txtMinElevation;
    QLineEdit *txtMaxElevation;
    QLineEdit *txtNumPoint;
    QWidget *Panel1;
    QPushButton *cmdOK;

private:
    void FormCreate();
    void cmdOKClick();
    void FitToFont();
    std::array<QWidget *, 5> DisplayControls() const;
};
