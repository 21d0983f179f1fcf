#pragma once
// The drill of the chord topics: identify a chord shown on the staff among up to six chord names, or
// write a named chord on the staff from its given first note. Questions are silent; the result page
// plays the chords.
#include "records/catalogue/chordlist.h"
#include "sound/midi/midiplaynote.h"
#include "theory/key.h"
#include "topics/framework/drill.h"

class TChord;
class TChordContext;
class TMChoLevel;

class TMChoDrill : public TDrill
{
    Q_OBJECT
public:
    TMChoDrill(TRegisteredTopic *topic, QObject *parent);

    QString generateQuestion() override;
    QString drillInfo() override;
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;

    QString choiceName(int index) const;
    QString checkEnteredChord();
    static int chooseQuestionType(const TMChoLevel &level);
    void resetQuestion();
    bool isJazz() const;
    // The notes of a chord written from C moved as the question chord was moved.
    TMidiPlayNoteList placeLikeQuestion(const TMidiPlayNoteList &notes) const;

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

private:
    static constexpr int referenceOctave = 5;
    static TMidiPlayNoteList withReferenceC(const TMidiPlayNoteList &notes);
    static void transposeToStartPitchKeepingFirst(TMidiPlayNoteList &list, const TPitch &start);
    // Removes the reference C from the question notes and fits the chord into the entry's range.
    void takeReferenceC(int fitEntry);
    // Lists the result page replays; kept here because the page holds pointers to them.
    TMidiPlayNoteList m_playQuestion;
    TMidiPlayNoteList m_playAnswer;
};
