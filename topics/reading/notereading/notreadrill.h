#pragma once
// The note reading drill: one note on a one-part staff in one clef, named among six answers or clicked
// onto an empty staff; it judges the answer and fills the two-score result page.
#include "theory/notename.h"
#include "topicsframework/drill.h"
#include "topicsframework/drillassessor.h"
#include "topics/reading/notereading/notreatopic.h"

#include <QList>

class TMNotReaLevel;

// Judges a stored answer from the question's properties, without the drill.
class TMNotReaAssessor : public TDrillAssessor
{
    Q_OBJECT
    Q_PROPERTY(bool questionCareLineSpace MEMBER questionCareLineSpace)
    Q_PROPERTY(bool questionNoteLine MEMBER questionNoteLine)
public:
    bool assess(const TDrillUserAnswer &answer, TDrillFeedback &feedback, TTaskResult &result) override;

    bool questionCareLineSpace = false;
    bool questionNoteLine = false;
};

class TMNotReaDrill : public TDrill
{
    Q_OBJECT
public:
    static constexpr int choiceCount = 6;

    TMNotReaDrill(TRegisteredTopic *topic, QObject *parent);

    QString generateQuestion() override;
    QString drillInfo() override { return QString(); }
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;
    bool prepareAssessment(Question &question, QObject *assessor) override;

    void reset();
    // The text after "Enter a" or "Enter an": "an" before a vowel sound (A, E, F, H).
    static QString enterText(const QString &description);

    TPitch shownPitch = TPitch::none();
    QList<int> allowedAccidentals;
    TNotReaQuestionType questionType = nqNameNote;
    TClefType clef = TClefTypeClass::ctNone;
    QString questionText;
    bool lineOrSpaceFixed = false;
    bool onLine = false;
    TPitch questionPitch = TPitch::none();
    int accidentalOffset = 0;
    QString noteDescription;
    int correctChoice = 0;
    QList<TNoteName> choices;
    TPitch answerPitch = TPitch::none();
    int answerChoice = 0;

private:
    void chooseQuestionPitch(const TMNotReaLevel &level);
    void makeNameNoteQuestion(const TMNotReaLevel &level);
    void makeEnterNoteQuestion(const TMNotReaLevel &level);
    void fillDistractors(const TMNotReaLevel &level);
    TNoteName drawDistractor(const TMNotReaLevel &level) const;
};
