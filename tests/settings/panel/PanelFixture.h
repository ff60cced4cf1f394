// A settings panel in a window of its own, with the message boxes and the error box recorded
// instead of shown.
#pragma once

#include "settings/panel/AlturoText.h"
#include "settings/panel/BandRow.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

// Points at the given elevations; numbers and descriptions so that the grid has something to
// show.
inline TAlturoNodeList PointsAt(std::initializer_list<double> elevations) {
    TAlturoNodeList points;
    int number = 1;
    for (double elevation : elevations) {
        TAlturoNode point;
        point.PointNo = "P" + std::to_string(number);
        point.Northing = 1000.0 + number;
        point.Easting = 2000.0 + number;
        point.Elevation = elevation;
        point.Description = "d" + std::to_string(number);
        points.push_back(point);
        ++number;
    }
    return points;
}

class PanelTest : public ::testing::Test {
protected:
    explicit PanelTest(double scaleFactor = 1.0) : text(&host, scaleFactor) {
        host.resize(1366, 700);
        text.ShowBox = [this](TAlturoText::TBoxKind kind, const QString &message) {
            boxes.push_back({kind, message});
        };
        text.ErrorHandler = [this](const std::exception &error) {
            errors.emplace_back(error.what());
        };
    }

    // What the main window does after a successful read.
    void Load(const TAlturoNodeList &list, TPointLayout layout = plPNEZD) {
        text.FLayout = layout;
        text.FPoints = &list;
        text.RefreshPoints();
        text.LayoutBandRows();
    }

    // Shows the window and makes it active, so that focus moves as it does for a user.
    void ShowActive() {
        host.show();
        QApplication::setActiveWindow(&host);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }

    static void Retype(QLineEdit *edit, const QString &newText) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, newText);
    }

    const TBandRow &Row(int k) const { return text.BandRow(k); }

    struct Box {
        TAlturoText::TBoxKind Kind;
        QString Message;
    };

    QWidget host;
    TAlturoText text;
    std::vector<Box> boxes;
    std::vector<std::string> errors;
};
