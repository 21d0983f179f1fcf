#pragma once
// The drill of both scale topics: click in the notes of a named scale from its given first note, fix
// one to five wrong spellings in a written scale, or identify a written scale among up to six names.
// TMScaAssessor judges a recorded question later.
#include "records/catalogue/scale.h"
#include "soundmidi/midiplaynote.h"
#include "theory/key.h"
#include "topicsframework/drill.h"
#include "topicsframework/drillassessor.h"

class TMScaLevel;

class TMScaAssessor : public TDrillAssessor
{
    Q_OBJECT
    Q_PROPERTY(int questionDirection MEMBER questionDirection)
public:
    bool assess(const TDrillUserAnswer &answer, TDrillFeedback &feedback, TTaskResult &result) override;
    int questionDirection = 0;
};

class TMScaDrill : public TDrill
{
    Q_OBJECT
public:
    enum QuestionType { ClickIn = 0, Fix = 1, Identify = 2 };

    explicit TMScaDrill(TRegisteredTopic *topic, QObject *parent = nullptr);

    QString generateQuestion() override;
    QString drillInfo() override;
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;
    bool prepareAssessment(Question &question, QObject *assessor) override;

    void resetQuestion();
    TMScaLevel *level() const;
    // The fix question's wrong spellings: n (clamped to 1..5) notes other than the tonic get another
    // accidental; false when no note can be altered.
    bool makeWrongNotes(int n);
    // Another accidental on the note's letter by the drill's rules for wrong notes.
    TNoteName wrongNote(TNoteName name) const;

    int questionType = Identify;
    int clef = 0;
    int direction = 0;
    TKey key;
    TMidiPlayNoteList fixNotes;
    QString questionText;
    TScale *scale = nullptr;
    QString scaleName;
    bool showKeySignature = false;
    TScaleList choices{false};
    int correctChoice = -1;
    TMidiPlayNoteList scaleNotes;
    int chosenChoice = -1;
    TKeySignature answerKeySignature;
    TMidiPlayNoteList answerNotes;
    TScale *chosenScale = nullptr;
    bool hideNotation = false;

private:
    QString checkEnteredScale();
    TMidiPlayNoteList m_playQuestion;
    TMidiPlayNoteList m_playAnswer;
};
