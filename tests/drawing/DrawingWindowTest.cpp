#include "drawing/window/DrawingWindow.h"
#include "automation/OleAuto.h"
#include "automation/OleError.h"
#include "drawing/DrawingServer.h"
#include "drawing/window/DrawingPainter.h"
#include "drawing/window/DrawingView.h"
#include "drawing/window/OverlayPainter.h"
#include "drawing/window/ViewChoices.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using namespace automation;
using drawing::TDrawing;
using drawing::TDrawingApplication;
using drawing::TDrawingView;
using drawing::TDrawingWindow;

// Pixels of the picture in the hue of `colour` (a colour of full and empty channels): its full
// channels stand clearly above its empty ones, as they do on anti-aliased edges too.
int PixelsOf(const QImage &image, QColor colour, QRect area = {}) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    if (area.isNull())
        area = rgb.rect();
    area = area.intersected(rgb.rect());
    const int target[] = {colour.red(), colour.green(), colour.blue()};
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = rgb.pixelColor(x, y);
            const int channel[] = {c.red(), c.green(), c.blue()};
            bool match = true;
            for (int full = 0; full < 3; ++full)
                for (int empty = 0; empty < 3; ++empty)
                    if (target[full] > 128 && target[empty] < 128 &&
                        channel[full] < channel[empty] + 40)
                        match = false;
            count += match;
        }
    return count;
}

// What the view shows once the picture of its present view is painted.
QImage Shown(TDrawingView &view) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.PictureDone(); }, 10000));
    return view.grab().toImage();
}

QRect Around(const TDrawingView &view, double x, double y, int radius) {
    const QPoint centre(static_cast<int>(view.Frame().PixelX(x)),
                        static_cast<int>(view.Frame().PixelY(y)));
    return QRect(centre - QPoint(radius, radius), QSize(2 * radius + 1, 2 * radius + 1));
}

// The server as the application registers it, driven through the automation layer as the
// writer drives it.
class ServerWindow : public ::testing::Test {
protected:
    DispatchPtr App, ModelSpace;
    std::filesystem::path Folder =
        std::filesystem::temp_directory_path() / ("alturo-window-" + std::to_string(::getpid()));

    void SetUp() override {
        std::filesystem::create_directories(Folder);
        TDrawingWindow::RegisterServer();
        RevokeActiveObject(drawing::DrawingServerProgId);
        App = CreateOleObject(drawing::DrawingServerProgId);
        ModelSpace = Get(Get(App, "ActiveDocument").AsObject(), "ModelSpace").AsObject();
    }
    void TearDown() override {
        if (TDrawingWindow *window = Window()) {
            window->AskToSave = [](QWidget *, const QString &) { return QMessageBox::Discard; };
            window->close();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RevokeActiveObject(drawing::DrawingServerProgId);
        drawing::TViewChoices::Instance().SetOverlayShown(false); // one choice for every window
        std::filesystem::remove_all(Folder);
    }

    const TDrawing &Drawing() const { return *TDrawingApplication::Of(App)->Drawing(); }
    TDrawingWindow *Window() const { return TDrawingWindow::WindowOf(Drawing()); }

    DispatchPtr AddText(std::u16string text, double x, double y, double height, int colour) {
        Variant point = Variant::ArrayR8({x, y, 0});
        std::vector<Variant> args{Variant::RefBStr(&text), Variant::RefVariant(&point),
                                  Variant::R8(height)};
        DispatchPtr entity = Call(ModelSpace, "AddText", args, CallKind::Get).AsObject();
        Put(entity, "Color", Variant::I4(colour));
        return entity;
    }
    void AddLine(double x1, double y1, double x2, double y2, int colour) {
        Variant from = Variant::ArrayR8({x1, y1, 0});
        Variant to = Variant::ArrayR8({x2, y2, 0});
        std::vector<Variant> args{Variant::RefVariant(&from), Variant::RefVariant(&to)};
        Put(Call(ModelSpace, "AddLine", args, CallKind::Get).AsObject(), "Color",
            Variant::I4(colour));
    }
    // Lets the window take the entities added (it asks for them when its event loop turns,
    // later on a loaded machine) and its delayed repaint happen.
    void Settle() const {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !Drawing().EntityChangesPending(); }, 10000));
        QTest::qWait(250);
    }
};

TEST_F(ServerWindow, VisibleShowsAWindowThatDrawsWhatTheServerHoldsAsItGrows) {
    EXPECT_EQ(Window(), nullptr);
    Put(App, "Visible", Variant::Bool(true));
    TDrawingWindow *window = Window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_FALSE(window->Unsaved());

    AddLine(0, 0, 100, 0, 3);
    AddText(u"%%u105", 50, 40, 8, 1);
    Settle();
    const TDrawingView &view = *window->View;
    QImage picture = Shown(*window->View);
    EXPECT_GT(PixelsOf(picture, QColor(0, 255, 0), Around(view, 50, 0, 3)), 0);
    EXPECT_GT(PixelsOf(picture, QColor(255, 0, 0), Around(view, 50, 45, 40)), 10);
    EXPECT_TRUE(window->Unsaved());
    EXPECT_TRUE(window->windowTitle().endsWith('*'));

    // A later entity further out is taken into the fitted view.
    AddLine(0, 0, 0, 300, 5);
    Settle();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return view.Frame().PixelY(300) >= 0 && view.Frame().PixelY(300) <= view.height(); },
        10000));
    picture = Shown(*window->View);
    EXPECT_GT(PixelsOf(picture, QColor(0, 0, 255), Around(view, 0, 150, 3)), 0);

    Put(App, "Visible", Variant::Bool(false));
    EXPECT_FALSE(window->isVisible());
}

// An overlay draws its outlines over the drawing in its own colour while its View item is
// checked, and never into an exported picture; without outlines its item is there, disabled.
TEST_F(ServerWindow, AnOverlayOutlinesWhatItIsGivenWhileItsItemIsChecked) {
    Put(App, "Visible", Variant::Bool(true));
    TDrawingWindow *window = Window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    AddLine(0, 0, 100, 0, 7);
    AddLine(0, 100, 100, 100, 7);
    Settle();
    EXPECT_FALSE(window->mnuViewOverlay->isVisible());

    const QColor orange(255, 128, 64);
    window->SetOverlay({"Marked things", orange, {{{{40, 40}, {60, 40}, {60, 60}, {40, 60}}}}});
    EXPECT_TRUE(window->mnuViewOverlay->isVisible());
    EXPECT_TRUE(window->mnuViewOverlay->isEnabled());
    EXPECT_EQ(window->mnuViewOverlay->text(), "Marked things");
    EXPECT_FALSE(window->mnuViewOverlay->isChecked());
    const TDrawingView &view = *window->View;
    const auto edge = [&] { return Around(view, 40, 50, 3); };
    EXPECT_EQ(PixelsOf(Shown(*window->View), orange, edge()), 0);

    window->mnuViewOverlay->trigger();
    EXPECT_TRUE(view.OverlayShown());
    const QImage shown = Shown(*window->View);
    EXPECT_GT(PixelsOf(shown, orange, edge()), 0);
    EXPECT_EQ(PixelsOf(shown, orange, Around(view, 50, 50, 3)), 0) << "an outline, not a fill";
    EXPECT_EQ(PixelsOf(view.Picture(view.size()), orange), 0) << "not part of the drawing";

    window->SetOverlay({"Marked things", orange, {}});
    EXPECT_FALSE(window->mnuViewOverlay->isEnabled());
    EXPECT_EQ(PixelsOf(Shown(*window->View), orange), 0);
}

TEST_F(ServerWindow, ClosingAsksFirstAndEndsTheInstance) {
    Put(App, "Visible", Variant::Bool(true));
    TDrawingWindow *window = Window();
    ASSERT_NE(window, nullptr);
    AddText(u"12", 0, 0, 2, 2);
    QStringList questions;
    auto answer = QMessageBox::Cancel;
    window->AskToSave = [&](QWidget *, const QString &question) {
        questions << question;
        return answer;
    };
    QString chosen;
    window->ChooseFile = [&](QWidget *, const QString &, const QStringList &filters) {
        return drawing::TChosenFile{chosen, filters.value(0)};
    };

    EXPECT_FALSE(window->close());
    EXPECT_EQ(questions.size(), 1);
    answer = QMessageBox::Save; // and then cancel the file dialog
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());

    chosen = QString::fromStdString((Folder / "site.dxf").string());
    EXPECT_TRUE(window->close());
    QFile saved(chosen);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("TEXT"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Window(), nullptr);

    // The next run finds nothing running and starts a new instance with its own window.
    EXPECT_THROW(GetActiveObject(drawing::DrawingServerProgId), EOleSysError);
    App = CreateOleObject(drawing::DrawingServerProgId);
    Put(App, "Visible", Variant::Bool(true));
    EXPECT_NE(Window(), nullptr);
}

TEST_F(ServerWindow, ASavedDrawingClosesWithoutAQuestion) {
    Put(App, "Visible", Variant::Bool(true));
    TDrawingWindow *window = Window();
    AddText(u"12", 0, 0, 2, 2);
    int questions = 0;
    window->AskToSave = [&](QWidget *, const QString &) {
        ++questions;
        return QMessageBox::Cancel;
    };
    ASSERT_TRUE(window->SaveDxf(QString::fromStdString((Folder / "a.dxf").string())));
    EXPECT_FALSE(window->Unsaved());
    EXPECT_TRUE(window->windowTitle().contains("a.dxf"));
    EXPECT_TRUE(window->close());
    EXPECT_EQ(questions, 0);
}

TEST_F(ServerWindow, ExportsTheWholeDrawingAsPngOrSvg) {
    Put(App, "Visible", Variant::Bool(true));
    TDrawingWindow *window = Window();
    AddText(u"7.25", 10, 10, 3, 1);
    AddLine(0, 0, 40, 20, 3);
    window->View->ZoomAt(QPointF(10, 10), 8); // the export shows everything all the same

    const QString png = QString::fromStdString((Folder / "p.png").string());
    ASSERT_TRUE(window->SavePicture(png, TDrawingWindow::TPictureFormat::Png));
    const QImage image(png);
    EXPECT_EQ(image.size(), window->View->size());
    EXPECT_GT(PixelsOf(image, QColor(255, 0, 0)), 10);
    EXPECT_GT(PixelsOf(image, QColor(0, 255, 0)), 10);

    const QString svg = QString::fromStdString((Folder / "p.svg").string());
    ASSERT_TRUE(window->SavePicture(svg, TDrawingWindow::TPictureFormat::Svg));
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The text's four glyphs, in its colour.
    EXPECT_TRUE(text.contains("stroke=\"#ff0000\""));
    EXPECT_EQ(text.count("<use xlink:href=\"#r"), 4);
    EXPECT_TRUE(text.contains("stroke=\"#00ff00\""));

    // Every file is written as one transaction: errors name the file with the system's reason,
    // and a link at the name leads to the file that is replaced.
    QStringList errors;
    window->ShowError = [&](QWidget *, const QString &message) { errors << message; };
    for (const char *name : {"no/p.png", "no/p.svg", "no/p.dxf"}) {
        const QString path = QString::fromStdString((Folder / name).string());
        const auto format = path.endsWith(".svg") ? TDrawingWindow::TPictureFormat::Svg
                                                  : TDrawingWindow::TPictureFormat::Png;
        EXPECT_FALSE(path.endsWith(".dxf") ? window->SaveDxf(path)
                                           : window->SavePicture(path, format));
        EXPECT_EQ(errors.value(errors.size() - 1),
                  "Cannot write file \"" + path + "\": No such file or directory.");
    }
    EXPECT_EQ(errors.size(), 3);
    std::filesystem::create_symlink("p.png", Folder / "link.png");
    ASSERT_TRUE(window->SavePicture(QString::fromStdString((Folder / "link.png").string()),
                                    TDrawingWindow::TPictureFormat::Png));
    EXPECT_TRUE(std::filesystem::is_symlink(Folder / "link.png"));
    EXPECT_EQ(QImage(png).size(), window->View->size());
}

// View > "Light background": the window, the PNG and the SVG on white, colour 7 in black, every
// other colour as the table has it.
TEST_F(ServerWindow, TheLightBackgroundShowsInTheWindowAndInBothPictures) {
    Put(App, "Visible", Variant::Bool(true));
    TDrawingWindow *window = Window();
    AddText(u"12.5", 0, 0, 3, 7);
    AddText(u"13.5", 0, 5, 3, 26);
    const QString folder = QString::fromStdString(Folder.string());
    struct TLook {
        QRgb Background;
        const char *Seven;
    };
    for (const auto &[light, look] : {std::pair{false, TLook{qRgb(33, 40, 48), "#ffffff"}},
                                      std::pair{true, TLook{qRgb(255, 255, 255), "#000000"}}}) {
        if (window->mnuViewLightBackground->isChecked() != light)
            window->mnuViewLightBackground->trigger();
        EXPECT_EQ(drawing::TViewChoices::Instance().Background() == drawing::TBackground::Light,
                  light);
        const QImage shown = Shown(*window->View).convertToFormat(QImage::Format_RGB32);
        ASSERT_TRUE(window->SavePicture(folder + "/p.png", TDrawingWindow::TPictureFormat::Png));
        const QImage png = QImage(folder + "/p.png").convertToFormat(QImage::Format_RGB32);
        for (const QImage &picture : {shown, png}) {
            EXPECT_EQ(picture.pixel(1, 1), look.Background) << light;
            int seven = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    seven +=
                        light ? qGray(picture.pixel(x, y)) < 60 : qGray(picture.pixel(x, y)) > 200;
            EXPECT_GT(seven, 10) << light;
        }
        ASSERT_TRUE(window->SavePicture(folder + "/p.svg", TDrawingWindow::TPictureFormat::Svg));
        QFile file(folder + "/p.svg");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray svg = file.readAll();
        const QRgb fill = look.Background;
        EXPECT_TRUE(svg.contains(QStringLiteral("fill=\"#%1%2%3\"")
                                     .arg(qRed(fill), 2, 16, QChar('0'))
                                     .arg(qGreen(fill), 2, 16, QChar('0'))
                                     .arg(qBlue(fill), 2, 16, QChar('0'))
                                     .toUtf8()));
        EXPECT_TRUE(svg.contains(QByteArray("stroke=\"") + look.Seven + "\"")) << light;
        EXPECT_TRUE(svg.contains("stroke=\"#4c1300\"")) << "maroon, index 26";
    }
    window->mnuViewLightBackground->trigger();
}

// The type chosen decides the format and gives its extension to a name without one; a name that
// ends in one of the offered extensions is written as that type.
TEST_F(ServerWindow, SaveAsAndExportFollowTheChosenType) {
    Put(App, "Visible", Variant::Bool(true));
    TDrawingWindow *window = Window();
    AddText(u"7.25", 10, 10, 3, 1);
    const QString png = "PNG picture (*.png)", svg = "SVG picture (*.svg)";
    const QString dxf = "DXF drawing (*.dxf)";
    struct TCase {
        bool Export;
        QString Name, Filter, Written;
        QByteArray Begins;
    };
    const TCase cases[] = {
        {true, "pic3", svg, "pic3.svg", "<?xml"},
        {true, "pic4", png, "pic4.png", "\x89PNG"},
        {true, "pic5.svg", png, "pic5.svg", "<?xml"},
        {true, "pic6.PNG", svg, "pic6.PNG", "\x89PNG"},
        {true, "pic.v2", svg, "pic.v2", "<?xml"},
        {false, "site", dxf, "site.dxf", "  0\nSECTION"},
        {false, "old.dxf", dxf, "old.dxf", "  0\nSECTION"},
        {false, "site.v2", dxf, "site.v2", "  0\nSECTION"},
    };
    for (const TCase &c : cases) {
        const QString folder = QString::fromStdString(Folder.string());
        QStringList offered;
        window->ChooseFile = [&](QWidget *, const QString &, const QStringList &filters) {
            offered = filters;
            return drawing::TChosenFile{folder + "/" + c.Name, c.Filter};
        };
        EXPECT_TRUE(c.Export ? window->ExportPicture() : window->SaveAs()) << c.Name.toStdString();
        EXPECT_TRUE(offered.contains(c.Filter));
        QFile written(folder + "/" + c.Written);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << c.Written.toStdString();
        EXPECT_TRUE(written.readAll().startsWith(c.Begins)) << c.Written.toStdString();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), (&c - cases) + 1)
            << "nothing written under another name";
    }
}

// Qt's own dialog, as the user works it: a name without an extension gets the type chosen last.
TEST_F(ServerWindow, TheSaveDialogAddsTheChosenTypesExtension) {
    const QString folder = QString::fromStdString(Folder.string());
    QString question;
    auto work = [&](bool replace) {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
        auto *types = dialog->findChild<QComboBox *>("fileTypeCombo");
        ASSERT_TRUE(name && types);
        name->setText(folder + "/pic3");
        types->setFocus();
        QTest::keyClick(types, Qt::Key_Down); // PNG to SVG
        if (replace)
            QTimer::singleShot(0, [&] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                question = box ? box->text() : QString();
                if (box && box->button(QMessageBox::Yes))
                    box->button(QMessageBox::Yes)->click();
            });
        QTest::keyClick(name, Qt::Key_Return);
    };
    const QStringList types{"PNG picture (*.png)", "SVG picture (*.svg)"};
    QTimer::singleShot(0, [&] { work(false); });
    drawing::TChosenFile chosen = drawing::ChooseSaveFile(nullptr, "Export picture", types);
    EXPECT_EQ(chosen.Path.toStdString(), (folder + "/pic3.svg").toStdString());
    EXPECT_EQ(chosen.Filter.toStdString(), types[1].toStdString());

    // The question before replacing a file is about the name that is written.
    QFile(folder + "/pic3.svg").open(QIODevice::WriteOnly);
    QTimer::singleShot(0, [&] { work(true); });
    chosen = drawing::ChooseSaveFile(nullptr, "Export picture", types);
    EXPECT_TRUE(question.contains("pic3.svg")) << question.toStdString();
    EXPECT_EQ(chosen.Path.toStdString(), (folder + "/pic3.svg").toStdString());
}

// The bounds of the pixels in `colour`'s hue.
QRect LitBounds(const QImage &image, QColor colour) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (PixelsOf(image, colour, QRect(x, y, 1, 1)) > 0)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Painted as a CAD program draws a shape font, a text's ink fills the box the text metrics give
// it: the right-aligned whole part ends on its alignment point; upright and turned, in ROMANS
// and in a character drawn from a system font.
TEST(DrawingPainter, EachTextsInkFillsItsBox) {
    struct Case {
        std::string Text;
        double Rotation;
        int Horizontal;
        int Vertical;
    };
    const Case cases[] = {
        {"13", 0, 2, 0},
        {"%%u-45", 0, 0, 2},
        {"208", 1.5707963267948966, 4, 0},
        {"\u0E04", 0, 1, 0},
    };
    for (const Case &c : cases) {
        TDrawing drawing;
        drawing::TEntity text;
        text.Kind = drawing::TEntityKind::Text;
        text.Text = c.Text;
        text.Height = 10;
        text.Color = 1;
        text.Rotation = c.Rotation;
        text.HorizontalAlignment = static_cast<drawing::THorizontalAlignment>(c.Horizontal);
        text.VerticalAlignment = static_cast<drawing::TVerticalAlignment>(c.Vertical);
        text.First = text.Second = {50, 50, 0};
        drawing.AddEntity(text);
        drawing::TExtents around;
        around.Add(0, 0);
        around.Add(100, 100);
        const drawing::TPictureFrame frame = drawing::TPictureFrame::Fit(around, 400, 400, 0);
        QImage image(400, 400, QImage::Format_RGB32);
        QPainter painter(&image);
        drawing::PaintDrawing(painter, drawing, frame, image.rect());
        painter.end();

        QPolygonF corners;
        for (const drawing::TPlanePoint &corner :
             drawing::TextBox(drawing, drawing.Entities()[0]).Corners)
            corners << QPointF(frame.PixelX(corner.X), frame.PixelY(corner.Y));
        const QRectF box = corners.boundingRect();
        const QRect lit = LitBounds(image, Qt::red);
        // A one-pixel pen, anti-aliased: the lit pixels reach a pixel and a half past the edge.
        EXPECT_NEAR(lit.left(), box.left(), 1.5) << c.Text;
        EXPECT_NEAR(lit.right() + 1, box.right(), 1.5) << c.Text;
        EXPECT_NEAR(lit.top(), box.top(), 1.5) << c.Text;
        EXPECT_NEAR(lit.bottom() + 1, box.bottom(), 1.5) << c.Text;
    }
}

TEST(DrawingView, WheelZoomsAboutTheMouseAndDragPans) {
    auto drawing = std::make_shared<TDrawing>();
    drawing::TEntity line;
    line.Kind = drawing::TEntityKind::Line;
    line.Second = {100, 50, 0};
    drawing->AddEntity(line);
    TDrawingView view(drawing);
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(view.Fitted());

    const QPointF mouse(120, 80);
    const double x = view.Frame().DrawingX(mouse.x());
    const double y = view.Frame().DrawingY(mouse.y());
    const double scale = view.Frame().Scale;
    QWheelEvent wheel(mouse, view.mapToGlobal(mouse), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &wheel);
    EXPECT_DOUBLE_EQ(view.Frame().Scale, scale * 1.25);
    EXPECT_NEAR(view.Frame().DrawingX(mouse.x()), x, 1e-9);
    EXPECT_NEAR(view.Frame().DrawingY(mouse.y()), y, 1e-9);
    EXPECT_FALSE(view.Fitted());

    const double before = view.Frame().PixelX(0);
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(200, 150));
    QTest::mouseMove(&view, QPoint(230, 140));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(230, 140));
    EXPECT_NEAR(view.Frame().PixelX(0), before + 30, 1e-9);

    view.FitToWindow();
    EXPECT_TRUE(view.Fitted());
    EXPECT_DOUBLE_EQ(view.Frame().Scale, scale);
}

// A wheel step or a drag shows at once, before the picture of the new view is painted: the
// picture already painted, scaled and moved so that the drawing stays under the hand.
TEST(DrawingView, AZoomOrPanShowsAtOnceFromThePictureAlreadyPainted) {
    auto drawing = std::make_shared<TDrawing>();
    drawing::TEntity line;
    line.Kind = drawing::TEntityKind::Line;
    line.Color = 3;
    line.First = {0, 50, 0};
    line.Second = {100, 50, 0};
    drawing->AddEntity(line);
    line.First = {20, 0, 0};
    line.Second = {20, 100, 0};
    drawing->AddEntity(line);
    TDrawingView view(drawing);
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    Shown(view);

    struct Step {
        const char *Name;
        std::function<void()> Do;
    };
    const Step steps[] = {
        {"wheel", [&] { view.ZoomAt(QPointF(300, 100), 1.25); }},
        {"drag", [&] { view.PanBy(QPointF(-37, 21)); }},
    };
    for (const Step &step : steps) {
        step.Do();
        // Painted now, without the event loop: the new picture cannot have arrived.
        EXPECT_FALSE(view.PictureDone()) << step.Name;
        const QImage now = view.grab().toImage();
        const QRect onLine = Around(view, 80, 50, 2);
        const QRect onUpright = Around(view, 20, 75, 2);
        EXPECT_GT(PixelsOf(now, QColor(0, 255, 0), onLine), 0) << step.Name;
        EXPECT_GT(PixelsOf(now, QColor(0, 255, 0), onUpright), 0) << step.Name;
        EXPECT_EQ(PixelsOf(now, QColor(0, 255, 0), Around(view, 60, 80, 8)), 0) << step.Name;
        Shown(view);
    }
}

// A drawing of annotated points as the writer makes them (two texts and a point each), with
// lines, turned texts and outliers, in a few tens of thousands of entities.
std::shared_ptr<TDrawing> AnnotatedDrawing(int points) {
    auto drawing = std::make_shared<TDrawing>();
    for (int i = 0; i < points; ++i) {
        const double x = 1000 + (i % 40) * 5.0 + (i % 3) * 0.7;
        const double y = 2000 + (i / 40) * 5.0;
        drawing::TEntity text;
        text.Kind = drawing::TEntityKind::Text;
        text.Text = std::to_string(10 + i % 90);
        text.Height = 1.5;
        text.HorizontalAlignment = drawing::THorizontalAlignment::Right;
        text.First = text.Second = {x, y, 0};
        text.Rotation = (i % 5) * 0.4;
        text.Color = static_cast<std::int16_t>(1 + i % 9);
        drawing->AddEntity(text);
        text.Text = "%%u" + std::to_string(i % 1000);
        text.Height = i % 11 == 0 ? 6.0 : 1.0;
        text.HorizontalAlignment = drawing::THorizontalAlignment::Left;
        drawing->AddEntity(text);
        drawing::TEntity point;
        point.Kind = drawing::TEntityKind::Point;
        point.First = {x, y, 0};
        point.Color = 2;
        drawing->AddEntity(point);
        if (i % 13 == 0) {
            drawing::TEntity line;
            line.Kind = drawing::TEntityKind::Line;
            line.First = {x, y, 0};
            line.Second = {x + (i % 4) * 9.0, y - 0.01 * i, 0};
            line.Color = 4;
            drawing->AddEntity(line);
        }
    }
    return drawing;
}

// Outlines around every fifth text, and one across the whole drawing.
drawing::TDrawingOverlay Outlines(const TDrawing &drawing) {
    drawing::TDrawingOverlay overlay{"Outlined", QColor(255, 128, 64), {}};
    for (std::size_t i = 0; i < drawing.Entities().size(); i += 5)
        if (drawing.Entities()[i].Kind == drawing::TEntityKind::Text)
            overlay.Outlines.push_back(drawing::TextBox(drawing, drawing.Entities()[i]).Corners);
    overlay.Outlines.push_back({{{990, 1990}, {1210, 1990}, {1210, 2260}, {990, 2260}}});
    return overlay;
}

// The picture painted from what the index finds is the picture painted by walking every entity
// and every outline, pixel for pixel: at the whole drawing (labels as specks, outlines as marks
// in their cells), zoomed in twenty times on a corner, near enough to read the glyphs, panned
// half out of the picture, and far out. The index is built as a window builds it: some entities
// sorted into its tree, more into a second tree of their own, more added after, and entities in
// every part moved after they were indexed, before and after the boxes they moved to were sorted
// into a tree.
TEST(DrawingPainter, WhatTheIndexFindsPaintsThePictureOfEveryEntity) {
    std::shared_ptr<TDrawing> drawing = AnnotatedDrawing(1600);
    const std::size_t entities = drawing->Entities().size();
    drawing::TBoxIndex index;
    const auto indexed = [&](std::size_t i) {
        return drawing::PaintedExtents(*drawing, drawing->Entities()[i]);
    };
    const auto add = [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            if (i == entities / 2)
                index.Pack();
            if (i == entities * 3 / 4)
                index.PackAdded();
            drawing::IndexEntity(index, i, indexed(i));
        }
    };
    add(0, entities - 40);
    const auto move = [&](std::size_t moved) {
        drawing::TEntity &entity = drawing->Entity(moved);
        entity.First.X += 150;
        entity.Second.X += 150;
        entity.First.Y -= 60;
        entity.Second.Y -= 60;
        drawing::IndexEntity(index, moved, indexed(moved));
    };
    move(7);
    move(entities * 5 / 8);
    index.PackAdded();
    add(entities - 40, entities);
    for (const std::size_t moved : {std::size_t{9}, entities * 5 / 8 + 1, entities - 5})
        move(moved);
    const drawing::TDrawingOverlay overlay = Outlines(*drawing);
    const drawing::TBoxIndex outlines = drawing::IndexOutlines(overlay);

    const QSize size(500, 400);
    const drawing::TPictureFrame fitted =
        drawing::TPictureFrame::Fit(drawing::DrawingExtents(*drawing), size.width(), size.height());
    const auto zoomed = [&](double factor, double x, double y) {
        drawing::TPictureFrame frame = fitted;
        frame.Scale *= factor;
        frame.CenterX = x;
        frame.CenterY = y;
        return frame;
    };
    const std::pair<const char *, drawing::TPictureFrame> views[] = {
        {"whole", fitted},
        {"twenty times, a corner", zoomed(20, 1010, 2010)},
        {"glyphs", zoomed(120, 1100, 2100)},
        {"half out", zoomed(1.5, 1000, 2000)},
        {"far out", zoomed(0.02, 1100, 2100)},
        {"a moved entity", zoomed(20, 1161.4, 1940)},
    };
    const drawing::TRgb background = drawing::BackgroundColor(drawing::TBackground::Dark);
    for (const auto &[name, frame] : views) {
        QImage walked(size, QImage::Format_RGB32);
        QImage found(size, QImage::Format_RGB32);
        const QRectF whole(QPointF(0, 0), size);
        {
            QPainter painter(&walked);
            drawing::PaintDrawing(painter, *drawing, frame, whole);
        }
        drawing::PaintOverlay(walked, overlay, outlines.Snapshot(), frame, whole);
        {
            QPainter painter(&found);
            ASSERT_TRUE(drawing::PaintFound(painter, *drawing, drawing->Entities().Snapshot(),
                                            index.Snapshot(entities / drawing::EntitiesPerItem),
                                            frame, whole, drawing::TBackground::Dark));
        }
        ASSERT_TRUE(drawing::PaintOverlayFound(found, overlay, outlines.Snapshot(), frame, whole));
        int painted = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                painted += walked.pixel(x, y) != qRgb(background.R, background.G, background.B);
        EXPECT_GT(painted, 100) << name << ": something to compare";
        EXPECT_GT(PixelsOf(walked, overlay.Color), 0) << name << ": outlines to compare";
        EXPECT_TRUE(walked == found) << name;
    }
}

// Outlines and marks are set straight into the memory of a picture of the window's 32-bit pixels;
// into any other picture a painter draws them, and they look the same.
TEST(DrawingPainter, OutlinesLookTheSameInAPictureOfOtherPixels) {
    std::shared_ptr<TDrawing> drawing = AnnotatedDrawing(1600);
    const drawing::TDrawingOverlay overlay = Outlines(*drawing);
    const auto outlines = drawing::IndexOutlines(overlay).Snapshot();
    const QSize size(500, 400);
    const drawing::TPictureFrame fitted =
        drawing::TPictureFrame::Fit(drawing::DrawingExtents(*drawing), size.width(), size.height());
    drawing::TPictureFrame corner = fitted;
    corner.Scale *= 20;
    corner.CenterX = 1010;
    corner.CenterY = 2010;
    for (const drawing::TPictureFrame &frame : {fitted, corner}) {
        QImage direct(size, QImage::Format_RGB32);
        QImage painted(size, QImage::Format_RGB888);
        direct.fill(Qt::black);
        painted.fill(Qt::black);
        const QRectF whole(QPointF(0, 0), size);
        drawing::PaintOverlay(direct, overlay, outlines, frame, whole);
        drawing::PaintOverlay(painted, overlay, outlines, frame, whole);
        EXPECT_GT(PixelsOf(direct, overlay.Color), 100) << frame.Scale;
        EXPECT_TRUE(painted.convertToFormat(QImage::Format_RGB32) == direct) << frame.Scale;
    }
}

// A style given another font gives its texts other boxes, which the view finds them by: the
// end of a long text that only the wider font reaches shows once the font changed.
TEST(DrawingView, AnotherFontMovesTheBoxesTextsAreFoundBy) {
    auto drawing = std::make_shared<TDrawing>();
    drawing::TEntity text;
    text.Kind = drawing::TEntityKind::Text;
    text.Text = "1234567890 1234567890 1234567890";
    text.Height = 10;
    text.Color = 1;
    text.HorizontalAlignment = drawing::THorizontalAlignment::Right;
    text.First = text.Second = {0, 0, 0};
    drawing->AddEntity(text);
    const auto leftEdge = [&](const char *font) {
        drawing->Style(0).FontFile = font;
        double left = 0;
        for (const drawing::TPlanePoint &corner :
             drawing::TextBox(*drawing, drawing->Entities()[0]).Corners)
            left = std::min(left, corner.X);
        return left;
    };
    const double romans = leftEdge("romans");
    const double isoct = leftEdge("isoct");
    const bool isoctWider = isoct < romans;
    drawing->Style(0).FontFile = isoctWider ? "romans" : "isoct";
    TDrawingView view(drawing);
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    Shown(view);

    drawing->Style(0).FontFile = isoctWider ? "isoct" : "romans";
    drawing->Notify(drawing::TDrawingChange::StyleChanged, 0);
    // Far in on the stretch between the two fonts' left ends.
    view.FitToWindow();
    const double x = (romans + isoct) / 2;
    view.ZoomAt(QPointF(view.Frame().PixelX(x), view.Frame().PixelY(5)), 40);
    view.PanBy(QPointF(view.width() / 2.0 - view.Frame().PixelX(x),
                       view.height() / 2.0 - view.Frame().PixelY(5)));
    const QImage shown = Shown(view);
    EXPECT_GT(PixelsOf(shown, Qt::red), 0);
    QImage expected(view.size(), QImage::Format_RGB32);
    {
        QPainter painter(&expected);
        drawing::PaintDrawing(painter, *drawing, view.Frame(), expected.rect());
    }
    EXPECT_TRUE(view.Shown().Image == expected);
}

// However fast the user zooms and pans, a picture painted for a view already left never takes
// the place of the picture of a newer one; the last view's picture comes.
TEST(DrawingView, AStalePictureNeverReplacesANewerView) {
    TDrawingView view(AnnotatedDrawing(20000));
    view.SetOverlay(Outlines(*view.Drawing()));
    view.ShowOverlay(true);
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    int shown = 0;
    int stale = 0;
    QObject::connect(&view, &TDrawingView::PictureShown, [&] {
        ++shown;
        const drawing::TPictureFrame &painted = view.Shown().View.Frame;
        stale += painted.Scale != view.Frame().Scale || painted.CenterX != view.Frame().CenterX ||
                 painted.CenterY != view.Frame().CenterY;
    });
    for (int step = 0; step < 16; ++step) {
        if (step % 3 == 2)
            view.PanBy(QPointF(13, -7));
        else
            view.ZoomAt(QPointF(150 + step * 5, 120), step % 2 ? 1.25 : 0.8);
        QTest::qWait((step * 7) % 40);
    }
    const QImage last = Shown(view);
    EXPECT_EQ(stale, 0);
    EXPECT_GE(shown, 1);
    QImage expected(view.size(), QImage::Format_RGB32);
    {
        QPainter painter(&expected);
        drawing::PaintDrawing(painter, *view.Drawing(), view.Frame(), expected.rect());
    }
    drawing::PaintOverlay(expected, view.Overlay(),
                          drawing::IndexOutlines(view.Overlay()).Snapshot(), view.Frame(),
                          expected.rect());
    EXPECT_TRUE(view.Shown().Image == expected);
}

} // namespace

int main(int argc, char **argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// At the end of the application every window goes, hidden ones and those waiting for a
// deletion that the ended event loop would never do, so that no painting thread outlives it.
TEST_F(ServerWindow, DestroyAllLeavesNoWindowBehind) {
    Put(App, "Visible", Variant::Bool(true));
    AddLine(0, 0, 100, 0, 3);
    ASSERT_NE(Window(), nullptr);
    Put(App, "Visible", Variant::Bool(false));
    ASSERT_NE(Window(), nullptr);
    TDrawingWindow::DestroyAll();
    EXPECT_EQ(Window(), nullptr);
}
