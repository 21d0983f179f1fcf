#pragma once
// The drill of the chord topics: identify a chord shown on the staff among up to six chord names, or
// write a named chord on the staff from its given first note. Questions are silent; the result page
// plays the chords. TMChoAssessor judges a recorded question later.
#include "records/catalogue/chordlist.h"
#include "soundmidi/midiplaynote.h"
#include "theory/key.h"
#include "topicsframework/drill.h"
#include "topicsframework/drillassessor.h"

class TChord;
class TChordContext;
class TMChoLevel;

class TMChoAssessor : public TDrillAssessor
{
    Q_OBJECT
    Q_PROPERTY(QString correctMPNotes MEMBER correctMPNotes)
    Q_PROPERTY(QString referenceMP MEMBER referenceMP)
public:
    bool assess(const TDrillUserAnswer &answer, TDrillFeedback &feedback, TTaskResult &result) override;
    // The question chord's notes as a play string.
    QString correctMPNotes;
    // Where the C the chords are written from went with the question chord: a wrong choice is shown on
    // the question's root, not on its first note.
    QString referenceMP;
};

class TMChoDrill : public TDrill
{
    Q_OBJECT
public:
    TMChoDrill(TRegisteredTopic *topic, QObject *parent);

    QString generateQuestion() override;
    QString drillInfo() override;
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;
    bool prepareAssessment(Question &question, QObject *assessor) override;

    QString choiceName(int index) const;
    QString checkEnteredChord();
    static int chooseQuestionType(const TMChoLevel &level);
    void resetQuestion();
    bool isJazz() const;
    // The notes of a chord written from C moved as the question chord was moved.
    TMidiPlayNoteList placeLikeQuestion(const TMidiPlayNoteList &notes) const;
    static TMidiPlayNoteList placeFromC(const TMidiPlayNoteList &notes, const TPitch &referenceC);
    // A written chord against the question's notes, both sorted low to high: right when every note is
    // exact and none is extra. The counts leave out the given first note.
    struct EnteredJudgement {
        bool right = false;
        bool onlySpelling = false;
        int expected = 0;
        int exact = 0;
        int incorrect = 0;
    };
    static EnteredJudgement judgeEntered(const TMidiPlayNoteList &question, const TMidiPlayNoteList &answer);

    // Sorted by spelling and octave, low to high: the staff keeps a chord's notes in step order, the
    // catalogue need not.
    static TMidiPlayNoteList sortedLowToHigh(const TMidiPlayNoteList &notes);

    int terminology = 2;
    int clef = 0;
    TKey key = TKey::defaultMajor();
    QString questionText;
    bool showKeySignature = false;
    int questionType = 0;
    bool voiced = false;
    TChordList drawnChords{false};
    TChord *questionChord = nullptr;
    TChordContext *questionContext = nullptr;
    int correctIndex = 0;
    TMidiPlayNoteList questionNotes;
    TMidiPlayNoteList upperNotes;
    TMidiPlayNoteList lowerNotes;
    int chosenIndex = 0;
    TMidiPlayNoteList answerNotes;
    TMidiPlayNoteList answerUpperNotes;
    TMidiPlayNoteList answerLowerNotes;
    bool hideNotation = false;
    QString controllerText;

    // Where the C the chords are written from was moved to by the question's placement.
    TPitch referenceC;

    // The notes after a C they are written from, and that list moved so that the chord (after the C)
    // starts on the pitch, C moving with it.
    static TMidiPlayNoteList withReferenceC(const TMidiPlayNoteList &notes);
    static void transposeToStartPitchKeepingFirst(TMidiPlayNoteList &list, const TPitch &start);

private:
    static constexpr int referenceOctave = 5;
    // Removes the reference C from the question notes and fits the chord into the entry's range.
    void takeReferenceC(int fitEntry);
    // Lists the result page replays; kept here because the page holds pointers to them.
    TMidiPlayNoteList m_playQuestion;
    TMidiPlayNoteList m_playAnswer;
};
