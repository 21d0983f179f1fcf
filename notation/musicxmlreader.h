#pragma once
// The MusicXML importer: a score-partwise document (2.0 or 3.x) into a notation score, in one forward pass
// of a pull reader. It reads the subset the notation model can hold (parts and staves, measures with
// notes, rests, chords, voices, backups and forwards, divisions, key, time, clef, staff lines,
// transposition, a metronome tempo), skips everything else silently, and refuses what lies inside that
// subset but cannot be held, naming the values. The first refusal ends the import with a located text.
#include "core/xmlstreamreader.h"
#include "theory/key.h"
#include "theory/notename.h"

#include <QHash>
#include <QSet>
#include <QString>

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
// A score's play tempo counts beats of its time signature (a dotted beat in compound time); MusicXML
// metronomes here count quarter notes.
bool isCompoundTimeSig(int timeSigCode);
int quarterTempo(int beatTempo, int timeSigCode);
int beatTempo(int quarterTempo, int timeSigCode);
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
    void readKey();
    void readTime();
    void readStaves();
    void readClef();
    void readStaffDetails();
    void readTranspose();
    void readDirection();
    void readDirectionType();
    void readMetronome();
    void readNote();
    void readBackup();
    void readForward();
    void finishScore();

    struct NoteValues;
    void readPitch(NoteValues &n);
    void readUnpitched(NoteValues &n);
    void readRest(NoteValues &n);
    void readTimeModification(NoteValues &n);
    void readNotations(NoteValues &n);
    bool noteValue(const NoteValues &n, int &value);
    // The model voice of a MusicXML voice number in the current measure, made when new.
    TNotationVoice *voiceFor(int voiceNumber, int staff, bool fillBackup);
    bool fillBackupSpacers(TNotationVoice *voice);
    // The part-name lookup in the instrument catalogue.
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
    int m_firstMeasureNumber = -1;
    int m_barIndex = 0;
    TIntervalName m_staffInterval = TIntervalNameClass::intUnison;
    int m_staffDirection = 0;
    int m_position = 0;
    QHash<int, TNotationVoice *> m_voices;
    int m_lastVoice = 0;
    int m_pendingBackup = 0;
    TNotationEvent *m_lastEvent = nullptr;
    TIntervalName m_keyInterval = TIntervalNameClass::intUnison;
    int m_keyDirection = 0;
    // The last metronome as a quarter-note tempo (0 none seen, -1 one without per-minute); made the
    // score's beat tempo once the first bar's time signature is known.
    int m_quarterTempo = 0;
};
