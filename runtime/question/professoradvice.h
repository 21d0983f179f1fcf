#pragma once
// "The Professor!": practice's advice to move on a level ("Well Done!") or back one ("Keep Trying").
// Without "No Thanks!" the student can only accept: the dialog has no close button and Escape
// closes no form.
#include "ui/velnorform.h"

class QLabel;
class QPushButton;

class TfrmProfessorAdvice : public TVelnorForm
{
    Q_OBJECT
public:
    // Runs the dialog modally; true when the student took the advice.
    static bool askAdvice(bool up, bool showNo, QWidget *parent);

    TfrmProfessorAdvice(bool up, bool showNo, QWidget *parent);
    ~TfrmProfessorAdvice() override;

    void retranslate() override;

    QPushButton *btnPreviousYes() const { return m_btnPreviousYes; }
    QPushButton *btnNextYes() const { return m_btnNextYes; }
    QPushButton *btnNo() const { return m_btnNo; }
    QLabel *heading() const { return m_heading; }
    QLabel *teacher() const { return m_teacher; }

private:
    void applyDirectionTexts();

    bool m_up = true;
    QLabel *m_label = nullptr;
    QLabel *m_heading = nullptr;
    QLabel *m_teacher = nullptr;
    QPushButton *m_btnPreviousYes = nullptr;
    QPushButton *m_btnNextYes = nullptr;
    QPushButton *m_btnNo = nullptr;
};
