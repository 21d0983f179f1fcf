#pragma once
// The full-screen form of the retry question ("Do you wish to try again?") with two flat buttons, for
// the framework's alternative question driver: shown maximised and run modally, accepted means retry.
#include <QDialog>

class QLabel;
class QPushButton;
class TDrill;

class TRetryPageMobile : public QDialog
{
    Q_OBJECT
public:
    TRetryPageMobile(TDrill *drill, bool spaceTaps, QWidget *parent);
    ~TRetryPageMobile() override;

    QPushButton *btnYes() const { return m_btnYes; }
    QPushButton *btnNo() const { return m_btnNo; }

public slots:
    void on_btnYes_clicked();
    void on_btnNo_clicked();
    void on_showMessageForCorrect_clicked(bool checked);

private:
    TDrill *m_drill = nullptr;
    bool m_spaceTaps = false;
    QPushButton *m_btnYes = nullptr;
    QPushButton *m_btnNo = nullptr;
};
