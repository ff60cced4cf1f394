// TfrmAboutBox, the about box: the product's credits scrolling endlessly above an OK button.
#pragma once

#include <QDialog>
#include <QStringList>

class QPushButton;
class TScrollingText;

class TfrmAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAboutBox(QWidget *owner = nullptr);
    ~TfrmAboutBox() override;

    // The 40 credit lines, each with the prefix that sets its look.
    static QStringList CreditLines();

    QWidget *Panel1;
    QPushButton *Button1;
    TScrollingText *Alturo = nullptr;
    QStringList FCredits;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    static constexpr int PanelHeight = 36;
    void FormCreate();
    void FormActivate();
};
