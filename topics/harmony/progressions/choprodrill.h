#pragma once
// The drill of the chord-progression topics: the four-part generator composes a progression from the
// level's harmony settings; each element (bass, tenor, alto, soprano, chord names) is entered by the
// student, shown or hidden. Written voices are compared note by note with the generated ones, named
// chords chord by chord. The question is not played; the result page replays the key figure and the
// progression, and the student's voices after a wrong answer.
#include "core/chordnaming.h"
#include "soundmidi/midiplaynote.h"
#include "soundmidi/smf.h"
#include "generators/harmony/hargenerator.h"
#include "theory/key.h"
#include "topicsframework/drill.h"

class TChoProLevel;
class TLevelHarmonyTonality;

class TChoProDrill : public TDrill
{
    Q_OBJECT
public:
    enum Mode { Enter = 0, Show = 1, Hide = 2 };
    // Runs of the generator for one question before generation gives up.
    static constexpr int maxGenerationAttempts = 5;

    TChoProDrill(TRegisteredTopic *topic, QObject *parent);

    QString generateQuestion() override;
    QString drillInfo() override;
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;

    void resetQuestion();
    bool isAdvanced() const;
    // The row of a voice counted from the top of the score: soprano 0 .. bass 3.
    static int voiceRow(int voice) { return 3 - voice; }
    int chordCount() const { return chords.size(); }
    // The chord numbers the pad offers: the tonality entry's chords, for the advanced topic followed
    // by those of the key mode's whole vocabulary.
    QList<int> padChords() const;
    // The student's voices as a MIDI sequence, for playback.
    void rebuildAnswerSequence();

    bool advanced = false;
    bool chordsToEnter = false;
    bool displayFirstChord = false;
    bool displayFirstNote = false;
    QString instructions;
    TKey key = TKey::defaultMajor();
    bool showKeySignature = false;
    TMidiPlayNoteList keyFigure;
    bool answerPlayback = false;
    TSMF questionSequence;
    int elementModes[5] = {Hide, Hide, Hide, Hide, Hide};
    int voicesToEnter = 0;
    QList<THar_ProgChord *> chords;
    TChordNaming naming;
    THar_Generator generator;
    const TLevelHarmonyTonality *tonalityEntry = nullptr;
    QList<int> chordAnswers;
    // Index = voice number, 0 bass .. 3 soprano; empty when no voice is entered.
    QList<TMidiPlayNoteList> voiceTracks;
    int errorCounts[5] = {0, 0, 0, 0, 0};
    TSMF answerSequence;
};
