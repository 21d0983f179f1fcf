#pragma once
// After a drill or test entry of a course: the score in the caller's words beside the professor, and
// the student's choice of what comes next (go on, repeat, or back to the lessons).
#include "ui/velnorform.h"

#include <QButtonGroup>

class QLabel;
class QPushButton;

class TCourseDrillActionForm : public TVelnorForm
{
    Q_OBJECT
public:
    enum Choice { Continue = 0, Repeat = 1, ReviewLessons = 2 };

    TCourseDrillActionForm(const QString &heading, const QString &message, const QString &continueText,
                           const QString &repeatText, const QString &reviewText, QWidget *parent = nullptr);

    // Runs the dialog modally and returns the chosen button (0 continue, 1 repeat, 2 review lessons).
    static int ask(const QString &heading, const QString &message, const QString &continueText,
                   const QString &repeatText, const QString &reviewText, QWidget *parent);

    void retranslate() override;

    QLabel *heading = nullptr;
    QLabel *scoreMessage = nullptr;
    QLabel *instruction = nullptr;
    QPushButton *btnLessonsReview = nullptr;
    QPushButton *btnRepeat = nullptr;
    QPushButton *btnContinue = nullptr;

private:
    QButtonGroup m_group;
};
