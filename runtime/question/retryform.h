#pragma once
// "Do you wish to try again?": the modal question after a wrong answer that may be retried. It plays
// a wrong-answer sound when it opens; Yes retries, No (or a close event) counts the answer.
#include "ui/velnorform.h"

class QAbstractButton;
class QDialogButtonBox;
class QLabel;
class TDrill;
class TLabelWidget;

class TRetryForm : public TVelnorForm
{
    Q_OBJECT
public:
    // Runs the dialog modally; true for Yes. With spaceTaps the Space key answers nothing (the
    // drill's answers are tapped on it).
    static bool askRetry(TDrill *drill, bool spaceTaps, QWidget *parent);

    TRetryForm(TDrill *drill, bool spaceTaps, QWidget *parent);
    ~TRetryForm() override;

    void retranslate() override;

    QDialogButtonBox *buttons() const { return m_buttons; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_buttons_clicked(QAbstractButton *button);

private:
    bool m_spaceTaps = false;
    TLabelWidget *m_image = nullptr;
    QLabel *m_correctText = nullptr;
    QLabel *m_divider = nullptr;
    QLabel *m_continueText = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};
