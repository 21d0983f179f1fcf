#pragma once
// The key signatures drill: a key drawn from the level, four answer keys near it in the circle of
// fifths for the multiple-choice types, or the written key signature compared with the key's own.
#include "notation/notationsigns.h"
#include "theory/key.h"
#include "topicsframework/drill.h"
#include "topicsframework/drillassessor.h"
#include "topics/reading/keysignatures/keysigtopic.h"

// Judges a stored answer from the question's properties, without the drill.
class TMKeySigAssessor : public TDrillAssessor
{
    Q_OBJECT
public:
    bool assess(const TDrillUserAnswer &answer, TDrillFeedback &feedback, TTaskResult &result) override;
};

class TMKeySigDrill : public TDrill
{
    Q_OBJECT
public:
    static constexpr int choiceCount = 4;

    TMKeySigDrill(TRegisteredTopic *topic, QObject *parent);

    QString generateQuestion() override;
    QString drillInfo() override;
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;
    bool prepareAssessment(Question &question, QObject *assessor) override;

    void reset();
    QString generateWhichKey();
    QString generateRelMajor();
    QString generateRelMinor();
    QString generateEnterKey();
    QString generateChoices(bool answerTonalityOnly);
    // A key of no tonality: what the student's answer stands for when it fits no key.
    static TKey noKey() { return TKey(TTonality(0), 0, false); }

    TMKeySigLevel *keySigLevel = nullptr;
    TKeySigQuestionType questionType = kqWhichKey;
    int questionClef = TClefTypeClass::ctTreble;
    TKey questionKey = TKey::defaultMajor();
    QString questionText;
    TKey answerKey = TKey::defaultMajor();
    int correctChoice = -1;
    QString feedbackText;
    TKey answerChoices[choiceCount];
    int chosenChoice = -1;
    TKey userKey = noKey();
    TNotationKeySig enteredKeySig;

private:
    QString relativeQuestion(TTonality from, const char *error, const char *text);
};
