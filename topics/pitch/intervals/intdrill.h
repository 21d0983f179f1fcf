#pragma once
// The interval drill: identify an interval, write its second note, or name its inversion. The drill
// makes each question from its level (TMIntLevel), judges the stored answer with the assessor's one
// judgement routine and fills the shared result page; TMIntAssessor judges a recorded question later.
#include "soundmidi/midiplaynote.h"
#include "theory/key.h"
#include "topicsframework/drill.h"
#include "topicsframework/drillassessor.h"

#include <QCoreApplication>

class TMIntLevel;

class TMIntAssessor : public TDrillAssessor
{
    Q_OBJECT
    Q_PROPERTY(int questionClef MEMBER questionClef)
    Q_PROPERTY(int questionDirection MEMBER questionDirection)
    Q_PROPERTY(int questionInterval MEMBER questionInterval)
    Q_PROPERTY(TKey questionKey MEMBER questionKey)
    Q_PROPERTY(QString questionMP MEMBER questionMP)
    Q_PROPERTY(QString questionMPFeedback MEMBER questionMPFeedback)
    Q_PROPERTY(bool questionShowKeySig MEMBER questionShowKeySig)
    Q_PROPERTY(int correctInterval MEMBER correctInterval)
    Q_PROPERTY(QString correctMP MEMBER correctMP)
public:
    // Judges an answer: the text shown, empty when right. The user direction, interval and notes are
    // completed on the way (the interval between entered notes, the notes of a chosen interval).
    static QString judgeAnswer(int questionType, bool descending, int questionInterval,
                               const TMidiPlayNoteList &questionNotes, int correctInterval, const QString &feedback,
                               int &userDirection, int &userInterval, TMidiPlayNoteList &userNotes);
    bool assess(const TDrillUserAnswer &answer, TDrillFeedback &feedback, TTaskResult &result) override;

    int questionClef = 0;
    int questionDirection = 0;
    int questionInterval = -1;
    TKey questionKey;
    QString questionMP;
    QString questionMPFeedback;
    bool questionShowKeySig = false;
    int correctInterval = -1;
    QString correctMP;
};

class TMIntDrill : public TDrill
{
    Q_OBJECT
public:
    enum QuestionType { Identify = 0, Enter = 1, Inverse = 2 };

    explicit TMIntDrill(TRegisteredTopic *topic, QObject *parent = nullptr);

    QString generateQuestion() override;
    QString drillInfo() override;
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;
    bool prepareAssessment(Question &question, QObject *assessor) override;

    void resetQuestion();
    TMIntLevel *level() const;

    // The two notes from a pitch by an interval: the first with no length, the second a whole note,
    // so that they sound and show as one chord; only the first when the interval cannot be spelled.
    static TMidiPlayNoteList intervalNotes(const TPitch &from, int interval, bool down);

    int questionType = Identify;
    int clef = 0;
    bool descending = false;
    TKey key;
    int questionInterval = -1;
    TMidiPlayNoteList questionNotes;
    TMidiPlayNoteList correctAnswerNotes;
    TPitch givenPitch{TNoteNameClass::nnNone, 0};
    QString prompt;
    bool showKeySignature = false;
    int correctInterval = -1;
    QString feedback;
    TMidiPlayNoteList answerNotes;
    QList<int> choices;
    int userDirection = 0;
    int userInterval = -1;
    TMidiPlayNoteList userNotes;
    bool hideNotation = false;
    bool compound = false;

private:
    QString chooseStart(TMIntLevel *level, TPitch &start, int &group);
    TMidiPlayNoteList m_playQuestion;
    TMidiPlayNoteList m_playUser;
};
