#pragma once
// The drill of the diatonic chord topic: in a key drawn from the level, identify a chord of the key shown
// on the staff among up to six named chords, or write a named chord on the staff (its lowest note given
// or not). Chords are the harmony data's records, named by function, by scale-degree number or by
// roman numeral. Questions are silent; the result page plays the chords. TMDiaChoAssessor judges a
// recorded question later.
#include "core/chordnaming.h"
#include "soundmidi/midiplaynote.h"
#include "generators/harmonydata.h"
#include "theory/key.h"
#include "topicsframework/drill.h"
#include "topicsframework/drillassessor.h"

class TMDiaChoLevel;

class TMDiaChoAssessor : public TDrillAssessor
{
    Q_OBJECT
    Q_PROPERTY(QString questionChord MEMBER questionChord)
    Q_PROPERTY(int keyNum MEMBER keyNum)
public:
    bool assess(const TDrillUserAnswer &answer, TDrillFeedback &feedback, TTaskResult &result) override;
    // The question chord's display name.
    QString questionChord;
    // The question's key as TKey::toCode packs it.
    int keyNum = 0;
};

class TMDiaChoDrill : public TDrill
{
    Q_OBJECT
public:
    TMDiaChoDrill(TRegisteredTopic *topic, QObject *parent);

    QString generateQuestion() override;
    QString drillInfo() override;
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;
    bool prepareAssessment(Question &question, QObject *assessor) override;

    void resetQuestion();
    QString chordName(const THar_DBChord *chord) const;
    QString choiceName(int index) const;
    QString checkEnteredChord();
    // The chord's notes in the question's key as a whole-note block chord in the question clef's range.
    TMidiPlayNoteList chordNotes(const THar_DBChord *chord) const;
    static TMidiPlayNoteList chordNotesIn(const THar_DBChord *chord, const TKey &key, int clef);
    // The staff keeps a chord's notes in step order; answers are compared from the lowest note up.
    static TMidiPlayNoteList soundingLowToHigh(const TMidiPlayNoteList &notes);

    int clef = 0;
    bool displayFirstNote = true;
    TKey key = TKey::defaultMajor();
    bool showKeySignature = false;
    TMidiPlayNoteList questionNotes;
    QString questionText;
    int questionType = 0;
    TChordNaming naming;
    THar_DBChordList choices{false};
    THar_DBChord *questionChord = nullptr;
    int correctIndex = 0;
    int chosenIndex = 0;
    TMidiPlayNoteList answerNotes;
    bool spellingOnly = false;
    int octaveOffset = 0;

private:
    // The result page holds pointers to its replays.
    TMidiPlayNoteList m_playQuestion;
    TMidiPlayNoteList m_playAnswer;
};
