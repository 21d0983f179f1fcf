#pragma once
// The MusicXML importer: a score-partwise document (2.0 or 3.x) into a notation score, in one forward pass
// of a pull reader. It reads the subset the notation model can hold (parts and staves, measures with
// notes, grace notes, rests, chords, voices, backups and forwards, divisions, key, time, clef (in the
// middle of a measure too), staff lines, transposition, repeats and endings, the tempi of metronome marks
// and sound elements), skips everything else silently, and refuses what lies inside that subset but cannot
// be held, naming the values. Cue notes are kept silent, as invisible spacers. The first refusal ends the
// import with a located text.
#include "core/xmlstreamreader.h"
#include "notation/notationtypes.h"
#include "theory/key.h"
#include "theory/notename.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVector>

#include <deque>

class QIODevice;
class TNotationEvent;
class TNotationPart;
class TNotationScore;
class TNotationVoice;

// One instrument of the document, keyed by its id: what score-instrument and midi-instrument say of it.
struct TMusicXmlInstrument {
    bool scoreInstrumentSeen = false;
    bool midiInstrumentSeen = false;
    QString name;
    int midiChannel = 0;
    int midiProgram = 0;
    int midiUnpitched = 0;
    TNoteName unpitchedNote = TNoteNameClass::nnNone;
    int unpitchedOctave = 0;
};

namespace notation {
// The name trimmed, then every trailing "(...)" group cut off ("Flute (1) (a2)" gives "Flute").
QString instrumentBaseName(const QString &text);
} // namespace notation

class TMusicXmlReader : public TXmlStreamReader
{
public:
    // The device is opened by the caller; the target key starts as C major (keep it, or replace it with
    // the caller's key: tonality 0 keeps the written key).
    explicit TMusicXmlReader(QIODevice *device);

    // Imports the document into the score (reset first); empty on success, else the located error text.
    // The score keeps what was read before an error, normalised.
    QString read(TNotationScore *score);

    bool hasAttribute(const QString &name) const;

    TKey targetKey = TKey(TTonalityClass::tonMajor, 0, true);

private:
    void readScorePartwise();
    void readPartList();
    void readScorePart();
    void readPartNameDisplay(TNotationPart *part);
    void readScoreInstrument(TNotationPart *part);
    void readMidiInstrument(TNotationPart *part);
    void readPart();
    void readWork();
    void readIdentification();
    void readMeasure();
    void readAttributes();
    // A key element: its staff (0 for all), fifths and mode; false when it was refused.
    bool readKey(int &staff, int &fifths, int &tonality, QString &modeText);
    void readTime();
    void readStaves();
    void readClef();
    void readStaffDetails();
    void readTranspose();
    void readDirection();
    // A barline's repeat and ending, on the current bar.
    void readBarline();
    // The quarter notes per minute of a metronome mark in the direction type (-1 for a mark without one).
    void readDirectionType(double &metronome);
    double readMetronome();
    // A sound element's tempo in quarter notes per minute (0 without one) and the offset of its own, in
    // divisions.
    void readSound(double &tempo, double &offset);
    // A number of divisions written as an element's text; false with the error raised when it is none.
    bool readOffset(double &divisions);
    // A tempo from the cursor (moved on by offset divisions) on; priority: 2 a sound tempo, 1 a metronome
    // with a number, 0 one without.
    void addTempo(double quarterTempo, int priority, double offset);
    // The tempi read, as the score's play tempo and the changes its bars hold.
    void applyTempos();
    void readNote();
    void readBackup();
    void readForward();
    void finishScore();

    struct NoteValues;
    void readPitch(NoteValues &n);
    // The pitch a note of the file sounds, as the model stores it; false with the error raised.
    bool soundingPitch(const NoteValues &n, TPitch &pitch);
    // A grace note of the file, held until the event it leads into is read.
    void addGrace(const NoteValues &n);
    // Grace notes still waiting at the end of a measure follow the last event of their voice.
    void placeTrailingGraces();
    void readUnpitched(NoteValues &n);
    void readRest(NoteValues &n);
    void readTimeModification(NoteValues &n);
    void readNotations(NoteValues &n);
    bool noteValue(const NoteValues &n, int &value);

    // One model voice of the current measure: a MusicXML voice number on one staff, with where each of its
    // events starts and where it ends, in divisions from the start of the measure.
    struct VoiceTrack {
        TNotationVoice *voice = nullptr;
        int staff = 1;
        int number = 0;
        qint64 end = 0;
        QVector<qint64> starts;
    };
    VoiceTrack *voiceTrack(int staff, int voiceNumber);
    // Fills the voice with invisible spacers up to the cursor: copies of the events that another voice of
    // the measure has over that stretch (the notes of the same voice on the other staff first), or plain
    // note values; false with the error raised when neither fits.
    bool padTo(VoiceTrack &track, qint64 target);
    bool copySpacers(VoiceTrack &track, const VoiceTrack &source, qint64 target);
    bool appendPlainSpacers(VoiceTrack &track, qint64 length);
    // False (the event deleted, the error raised) past the longest measure allowed.
    bool appendEvent(VoiceTrack &track, TNotationEvent *event, qint64 length);
    // The cursor moved on by a length; false with the error raised past the longest measure allowed.
    bool advance(qint64 length);
    void rescaleDivisions(int wholeDivisions);
    void applyKey(int staff, int fifths, int tonality, const QString &modeText);
    // The key of a staff (0 all) from the current measure on: its written key as it sounds through the
    // part's transposition, or the caller's key with the interval to it.
    void applySoundingKeys(int staff);
    void applyClef(int staff, int type, int octaveChange);
    // The part-level clef and key stay those of the first bar; changes later on belong to their measures.
    void setKeyAt(TNotationPart *part, const TKeySignature &key);
    void setClefAt(TNotationPart *part, int type, int octaveChange, int barIndex);
    // The lookup in the instrument catalogue.
    void lookUpInstrument(TNotationPart *part, const QString &name);
    TNotationPart *staffPart(int staff) const;
    int staffNumberAttribute();

    int m_wholeDivisions = 960;
    int m_barDivisions = 960;
    QHash<QString, TMusicXmlInstrument> m_instruments;
    TNotationScore *m_score = nullptr;
    QHash<QString, TNotationPart *> m_partsById;
    // Parts whose instrument a name found in the catalogue.
    QSet<TNotationPart *> m_namedParts;
    int m_firstPart = 0;
    int m_staves = 1;
    // Bars are the measures of a part in order; the number attribute only names them.
    int m_measureOrdinal = 0;
    QString m_measureNumber;
    int m_barIndex = 0;
    // A transposition from written to sounding pitch: interval, direction (0 up, 1 down), octaves on top of
    // it, and its change of key in fifths.
    struct Transposition {
        TIntervalName interval = TIntervalNameClass::intUnison;
        int direction = 0;
        int octaves = 0;
        int fifths = 0;
    };
    // The part's transposition, and that of each staff a transpose element named.
    Transposition m_partTransposition;
    QHash<int, Transposition> m_staffTranspositions;
    const Transposition &transpositionOf(int staff) const;
    // The written key of each staff that has one (fifths).
    QHash<int, int> m_writtenKeys;
    // The cursor of the current measure in divisions; backup moves it back, notes and forwards on.
    qint64 m_position = 0;
    std::deque<VoiceTrack> m_tracks;
    // Tracks by staff and voice number; the track of the last note, rest or forward.
    QHash<qint64, int> m_trackIndex;
    int m_lastTrack = -1;
    // The last note or rest that was not a chord note: where chord notes go, with its place in its voice.
    TNotationEvent *m_lastEvent = nullptr;
    qint64 m_lastEventStart = 0;
    qint64 m_lastEventLength = 0;
    int m_lastEventStaff = 1;
    int m_lastEventVoice = 1;
    // Clefs met in the middle of a measure, by staff: the model shows clefs from a measure's start, so they
    // take effect with the next measure.
    QHash<int, QPair<int, int>> m_pendingClefs;
    // Grace notes read, by voice number, waiting for the next note or rest of that voice; and the last
    // note or rest event of each voice number in the measure.
    QHash<int, QVector<TNotationGrace>> m_pendingGraces;
    QHash<int, TNotationEvent *> m_lastVoiceEvent;
    TIntervalName m_keyInterval = TIntervalNameClass::intUnison;
    int m_keyDirection = 0;
    // Every tempo of the document where the file gives it, in the order read; made the score's tempo and
    // changes once the bars' lengths are known.
    struct TempoMark {
        int bar = 0;
        qint64 offset = 0;
        double quarterTempo = 0;
        int priority = 0;
    };
    QVector<TempoMark> m_tempos;
};
