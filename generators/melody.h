#pragma once
// The melody generator: one object holds the parameters of one melody, the rhythm it is built on,
// its harmonic plan and, after generation, a scale degree and octave for every sounding note. A caller
// sets the parameters, runs one generation, reads the error text (empty on success), turns the result
// into play notes and throws the object away; a second generation needs clearMelody first.
#include "soundmidi/midiplaynote.h"
#include "generators/melodydata.h"
#include "generators/melodynotes.h"
#include "theory/key.h"
#include "theory/timesigtype.h"
#include "musicvalues/intervalname.h"

#include <QList>
#include <QString>

class TRhythmGenerator;
class TSMF;

// One span of the harmonic plan: the chord at its first and at its last note.
class TMel_PlanItem
{
public:
    int startBar = 0;
    int startNote = 0;
    QString startChord;
    int endBar = 0;
    int endNote = 0;
    QString endChord;
};

// How a note follows the previous sounding note; the weight tables give the choices in this order.
enum TMel_Choice { mcRepeat = 0, mcStep = 1, mcLeap = 2, mcThird = 3, mcFourth = 4 };

// The index 0..4 whose running sum of weights first exceeds a draw below their total; 0 when the total is 0.
int weightedChoice(const int weights[5]);

class TMel_Melody
{
public:
    TMel_Melody();
    ~TMel_Melody();
    TMel_Melody(const TMel_Melody &) = delete;
    TMel_Melody &operator=(const TMel_Melody &) = delete;

    // ---- generation (error texts; empty on success)
    QString generate();
    QString generateFromRhythm(const TRhythmGenerator &generator);
    void setRhythmFromGenerator(const TRhythmGenerator &generator);
    // Rhythm, then a random degree of `numbers` (octave 5) for every sounding note.
    QString generateRandomDegrees(const QList<int> &numbers);
    QString assignRandomDegrees(const QList<int> &numbers);
    QString generate_rhythm();
    QString melodyGenerate();
    void buildPlan();
    QString generate_notes();
    QString setPlanNote(int span, bool atStart);
    void chooseNote(const TMel_Position &previous, const TMel_Position &position, const int weights[5],
                    const QString &mark);
    const TMel_ScaDeg *stepCandidate(int steps, const TMel_Position &previous, const TMel_ScaDeg &previousDegree) const;
    const TMel_ScaDeg *leapCandidate(const TMel_Position &previous, const TMel_ScaDeg &previousDegree) const;
    int ruleBreak(const TMel_Position &previous, const TMel_ScaDeg *previousDegree, const TMel_ScaDeg *candidate) const;
    void setLastNote(const TMel_Position &position);
    // The fewest notes after one of this degree until a tonic of the note set, every move within the
    // maximum interval (0 for a tonic of the set; a large number when no tonic can be reached).
    int notesToTonic(const TMel_ScaDeg &degree) const;
    // Sounding notes after the position, up to and including the last one.
    int notesAfter(const TMel_Position &position) const;
    // Whether the degree at the position still lets the melody end on a tonic without a move larger
    // than the maximum interval.
    bool reachesTonic(const TMel_Position &position, const TMel_ScaDeg &degree) const;
    QString chordNotes(const QString &chord, TMel_ScaDegList &degrees) const;

    // ---- anacrusis
    QString generate_anacrusis();
    QString anacrusisOne();
    QString anacrusisTwo();
    QString anacrusisThree();

    // ---- note changes
    void alterNoteInBar(int barIndex, TIntervalName interval, int &noteIndex);
    bool alterNotes(int count, TIntervalName interval, QList<int> &noteIndexes);
    static bool isOtherNote(const TMel_ScaDeg &degree, const TMel_Note *note);

    // ---- results
    // Play notes of the melody in `key` (degrees of rests are 0 in `degrees`); with a maximum above 0
    // notes before the last are dropped until that many remain.
    void toPlayNotes(TMidiPlayNoteList &out, int maxNotes = 0, QList<int> *degrees = nullptr);
    void firstPlayNote(TMidiPlayNoteList &out);
    QString playString();
    // Writes the melody into a MIDI event list with optional count-in and metronome; `accent` and
    // `beat` are handed on to the list's click operation.
    void playTest(TSMF &file, bool countIn, bool metronome, int accent, int beat);
    TMel_NoteList *barAt(int index) const { return bars.value(index); }
    static QList<int> barCounts() { return {1, 2, 4, 8}; }
    void clearMelody();

    // ---- state and parameters
    TMel_NoteSet *noteSet = nullptr;
    TGenPointerList<TMel_PlanItem> plan;
    bool tonicPlan = false;
    int anacrusisTicks = 0;
    int maxSemitones = 0;
    TKey genKey = TKey::defaultMajor();
    TMel_BarList bars;
    TTimeSig timeSig = TTimeSigClass::tsNone;
    TKey key = TKey::defaultMajor();
    int voiceRange = 0;
    int rhythmLevel = 0;
    int barCount = 0;
    TIntervalName maxInterval = TIntervalNameClass::intNone;
    bool anacrusis = false;
    bool useRests = false;
    bool useTripletQuavers = false;
    int noteSetNum = -1;
    int weightsSW[5] = {4, 48, 48, 0, 0};
    int weightsWW[5] = {4, 65, 0, 19, 12};
    int weightsSS[5] = {1, 40, 59, 0, 0};
    int weightsWS[5] = {4, 66, 0, 30, 0};
    bool fitVoiceRange = true;
    int octaveShift = 0;

    // Bounds on the searches that the data could otherwise keep going for ever.
    static const int maxRhythmTries = 1000;
    static const int maxAnacrusisDraws = 1000;
    // Patterns drawn before the opening falls back to the tonic when none keeps the maximum interval.
    static const int maxAnacrusisPatterns = 50;

private:
    // With an anacrusis the melody needs its incomplete first bar and at least one full bar.
    bool hasAnacrusisBar() const { return anacrusis && bars.count() >= 2; }
    bool inSet(int degree, int octave) const;
    void setGenKey();
    bool isStrong(const TMel_Position &p) const;
    int spanStartingAt(const TMel_Position &p) const;
    int spanEndingAt(const TMel_Position &p) const;
    void setDegree(const TMel_Position &p, const TMel_ScaDeg &degree, const QString &mark);
    // A note when no choice fits: the nearest tonic when it lies within the maximum interval, else a
    // note one move nearer to a tonic.
    void setTowardsTonic(const TMel_Position &position);
    // The sounding notes up to the last and the notes-to-tonic of every note of the set.
    void prepareReach();
    QString anacrusisFailure() const;
    void setDownbeatNear(const TMel_ScaDeg &last);
    // Whether the anacrusis notes and the downbeat move within the maximum interval and the downbeat
    // leaves the tonic in reach.
    bool anacrusisFits() const;
    // Every anacrusis note and the downbeat on one tonic: the opening that fits any limit.
    void anacrusisOnTonic();

    QList<TMel_Position> m_sounding;
    QList<int> m_setNotesToTonic; // by index into noteSet->degrees
    bool m_tonicInSet = false;
};
