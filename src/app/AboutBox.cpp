/*
 * The about dialog: the constructor builds a vertical layout with a fixed-height bottom panel
 * holding the OK button, then FormCreate sets the font, loads the credit lines, scales and freezes
 * the size, and inserts the scrolling text above the panel. Each WindowActivate reaching event()
 * turns the scrolling on, and the destructor turns it off. showEvent centres the dialog on its
 * screen's available area. CreditLines is static, so the credits can be read without building a
 * dialog.
 */
#include "app/AboutBox.h"

#include "app/ScrollingText.h"
#include "widgets/ScreenScaling.h"

#include <QEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#ifndef ALTURO_VERSION
// These fallbacks apply only when the build does not define the macros; the version line in
// CreditLines then shows them.
#define ALTURO_VERSION "0.0.0"
#endif
#ifndef ALTURO_BUILD
#define ALTURO_BUILD "0"
#endif
#ifndef ALTURO_WEB_ADDRESS
#define ALTURO_WEB_ADDRESS "https://alturo.example.org"
#endif

TfrmAboutBox::TfrmAboutBox(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      Panel1(new QWidget(this)), Button1(new QPushButton(QStringLiteral("OK"), Panel1)) {
    setWindowTitle(QStringLiteral("About Alturo"));
    // Design size; FormCreate scales it with ScaleDPI and then fixes it.
    resize(604, 349);
    // The panel keeps to the bottom edge at its own height; the credits fill the rest.
    auto *client = new QVBoxLayout(this);
    client->setContentsMargins(0, 0, 0, 0);
    client->setSpacing(0);
    client->addWidget(Panel1);
    Panel1->setFixedHeight(PanelHeight);
    // Panel1 has no layout, so the button keeps these absolute coordinates; its height of 24 at y
    // 4 fits within the panel's 36.
    Button1->setGeometry(279, 4, 47, 24);
    connect(Button1, &QPushButton::clicked, this, &QDialog::close);
    // Must follow the layout's creation, since FormCreate casts layout() to QVBoxLayout and
    // inserts into it.
    FormCreate();
}

TfrmAboutBox::~TfrmAboutBox() {
    // Stops the scrolling before QDialog's destructor deletes the scrolling text as a child
    // widget.
    if (Alturo)
        Alturo->SetActive(false);
}

QStringList TfrmAboutBox::CreditLines() {
    return {
        QStringLiteral("#Alturo"),
        QStringLiteral("&Version %1 build %2")
            .arg(QStringLiteral(ALTURO_VERSION), QStringLiteral(ALTURO_BUILD)),
        QStringLiteral("For Civil/Surveyor"),
        QStringLiteral("#Written by the Alturo developers"),
        QStringLiteral("@Built with C++20 and Qt 6"),
        QStringLiteral(" "),
        QStringLiteral(ALTURO_WEB_ADDRESS),
        QStringLiteral(" "),
        QStringLiteral("%ใช้สำหรับการเขียนค่าระดับส่งไปยังโปรแกรม Autocad โดยตรง"),
        QStringLiteral("&สามารถปรับตัวเลขค่าระดับให้ปรากฎบน Autocad ได้ตามต้องการ"),
        QStringLiteral(" "),
        QStringLiteral("1.สามารถป้อนมาตราส่วนทางราบ ให้ตัวอักษรใหญเล็กสัมพันธ์กับมาตราส่วนของแผนที่"),
        QStringLiteral(" "),
        QStringLiteral("2.สามารถเลือกชื่อฟอนต์ของ Autocad"),
        QStringLiteral(" "),
        QStringLiteral("3.สามารถเลือกรูปแบบการแสดงผลเมื่อค่าระดับเป็นลบ"),
        QStringLiteral(" "),
        QStringLiteral("4.สามารถเลือกเลเยอร์ที่จะเขียนตัวเลขค่าระดับ "
                       "โดยโปรแกรมสามารถสร้างเลเยอร์ตามช่วงของค่าระดับได้"),
        QStringLiteral(" "),
        QStringLiteral("5.สามารถปรับความสูงของตัวเลขทั้งตัวจำนวนเต็ม (whole number) "
                       "และตัวทศนิยม (decimal number) ได้"),
        QStringLiteral(" "),
        QStringLiteral("6.สามารถเลือกจำนวนทศนิยมที่จะแสดงค่าระดับได้ตามความต้องการ"),
        QStringLiteral(" "),
        QStringLiteral("7.สามารถป้อนชื่อเลเยอร์ทึ่จะให้จุด (point) ไปปรากฎอยู่"),
        QStringLiteral(" "),
        QStringLiteral("8.สามารถหมุนตัวหนังสือค่าระดับได้"),
        QStringLiteral(" "),
        QStringLiteral("9.สามารถปรับตัวหนังสือให้เอียงได้"),
        QStringLiteral(" "),
        QStringLiteral("10.สามารถเลือกแสดงผลตำแหน่งจุดทศนิยมได้ เช่นใช้เครื่องหมายคอมม่า"),
        QStringLiteral(" "),
        QStringLiteral("11.ในกรณีจุดที่ได้จากการสำรวจถี่ติดกันมากเกินไป สามารถเลือกตัวเลขมาแสดงผลได้"),
        QStringLiteral(" "),
        QStringLiteral(" "),
        QStringLiteral("รุ่นแรกออกแบบเป็นโปรแกรมบน Windows ด้วยไลบรารี LCL"),
        QStringLiteral("ต่อมาในปี 2026 เขียนใหม่ด้วยภาษา C++20 ให้ใช้ได้ทั้งบน Linux และ Windows"),
        QStringLiteral("ปัจจุบันเขียนด้วย C++20, Qt 6, CMake และ GCC"),
        QStringLiteral("$เครื่องมือเหล่านี้เป็นซอฟต์แวร์ฟรีและโอเพนซอร์ส"),
        QStringLiteral(" "),
        QStringLiteral("^โปรแกรม Alturo ใช้งานและแจกจ่ายต่อได้ฟรีโดยไม่มีค่าใช้จ่าย"),
    };
}

void TfrmAboutBox::FormCreate() {
    setFont(QFont(QStringLiteral("TAHOMA"), 8));
    FCredits = CreditLines();
    ScaleDPI(this, 96);
    // Comes after ScaleDPI, so the size that is fixed is the scaled one.
    setFixedSize(size());
    // Created after the form is sized, so it takes the area above the panel as it is.
    Alturo = new TScrollingText(this);
    Alturo->Lines.append(FCredits);
    // Index 0 places the credits above Panel1, and stretch 1 gives them all the height the
    // fixed-height panel leaves.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, Alturo, 1);
}

void TfrmAboutBox::FormActivate() {
    // Runs on every activation, not just the first, because event() calls it for each
    // WindowActivate.
    Alturo->SetActive(true);
}

bool TfrmAboutBox::event(QEvent *event) {
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

void TfrmAboutBox::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}
