#pragma once
// The scale-degree drill window: a degree question as one note with a radio button per offered
// degree, a melody question as a melody with an answer box under every note. Melodies answered in
// solfege take their syllables from the window's own ladder, written into the current box.
#include "runtime/drillform.h"
#include "theory/notename.h"

class QButtonGroup;
class QGroupBox;
class QValidator;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;
class TDrillButtonBox;
class TMScaDegDrill;
class TNotation;
class TSolfegeWidget;

class TMScaDegDrillForm : public TDrillForm
{
    Q_OBJECT
public:
    TMScaDegDrillForm(TDrill *drill, QWidget *parent = nullptr);

    void retranslate() override;
    void showDrill() override;
    QString isAnswerComplete() override;
    void storeAnswer() override;

    TMScaDegDrill *degreeDrill() const;
    QButtonGroup *degreeButtons() const { return m_degreeButtons; }
    const QList<QLineEdit *> &answerBoxes() const { return m_boxes; }
    int currentBox() const { return m_currentBox; }
    TSolfegeWidget *ladder() const { return m_ladder; }

    QLabel *instructions2 = nullptr;
    QToolButton *btnHelp = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    QLabel *instructions1 = nullptr;
    TNotation *q1NotationPiece = nullptr;
    QGroupBox *rGrpQ1 = nullptr;
    TNotation *q2NotationPiece = nullptr;
    TDrillButtonBox *drillButtons = nullptr;

public slots:
    void lineEdit_textEdited();
    void solfegeEvent(TNoteName noteName, int octave, bool noteOn);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showDegreeQuestion();
    void showMelodyQuestion();
    void setCurrentBox(int index);
    void focusNextBox();

    QButtonGroup *m_degreeButtons = nullptr;
    QList<QLineEdit *> m_boxes;
    int m_currentBox = 0;
    QValidator *m_digits = nullptr;
    TSolfegeWidget *m_ladder = nullptr;
};
