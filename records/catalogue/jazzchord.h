#pragma once
// Jazz harmony: a jazz chord symbol as a value (a chord type of the chord catalogue on a root and an
// optional slash bass given as scale degrees), its chord-symbol text in the marker language of the
// chord-symbol renderer, the comparison and scoring of two of them, and the catalogue of jazz
// progressions with multiple-choice variants of one.
#include "database/datarecord.h"
#include "soundmidi/midiplaynote.h"
#include "theory/key.h"
#include "theory/scadeg.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>

class TChord;
class TTaskResult;

class TJazzChordComparison
{
public:
    int totalPoints() const { return 5 * chordsCompared + 2 * slashesCompared; }
    int lostPoints() const { return 2 * (tonalityErrors + rootErrors + slashErrors) + extensionErrors; }

    bool enharmonic = true;
    bool skipFirst = false;
    TKey key = TKey::defaultMajor();
    int chordsCompared = 0;
    int slashesCompared = 0;
    int rootErrors = 0;
    int extensionErrors = 0;
    int tonalityErrors = 0;
    int slashErrors = 0;
};

class TJazzChord
{
    Q_DECLARE_TR_FUNCTIONS(TJazzChord)
public:
    // Root name, "|", suffix, and for a slash chord "|", "/" and the bass name; the plain form leaves
    // the "|" markers out. Empty without a root degree or chord type.
    QString symbolText(const TKey &key, const QMap<int, QString> &chordSymbolMap, bool plain) const;
    // The quality and extension; inside it every "!" switches between the base line and the raised
    // position.
    QString suffixText(const QMap<int, QString> &chordSymbolMap) const;
    bool compare(const TJazzChord &other, TJazzChordComparison &comparison) const;
    void setJazzExtension(int extension);
    void setJazzTonality(int tonality);
    // One random alteration of type 0 to 4 (another natural root, an altered root, major and minor
    // swapped, another extension of the same or of another alteration group).
    void alter(int type, const TJazzChord *previous, const TJazzChord *next, const TKey &key);

    bool altered = false;
    int duration = 1;
    TChord *chord = nullptr;
    TScaDeg root;
    TScaDeg slash;
    bool markedWrong = false;
};

class TJazzProgression
{
public:
    TJazzProgression() = default;
    ~TJazzProgression();
    TJazzProgression(const TJazzProgression &) = delete;
    TJazzProgression &operator=(const TJazzProgression &) = delete;

    void clearChords();
    void copyFrom(const TJazzProgression &source, bool durationsOnly, bool withFile);
    bool isValid() const;
    QString chordSymbolText(const TJazzChord &chord) const;
    QString text() const;
    int maxSymbolLength() const;
    int durationRatio(int &shortest) const;
    void rhythmNotes(TMidiPlayNoteList &notes, int noteNumber) const;
    bool usesChord(int chordNumber) const;
    bool compare(const TJazzProgression &other, TJazzChordComparison &comparison);
    bool alterChord(int index, int type);

    QString name;
    QByteArray midiFile;
    int group = 0;
    int hasSlashChords = 0;
    QList<TJazzChord *> chords;
    QMap<int, QString> chordSymbolMap;
    TKey key = TKey::defaultMajor();
};

class TJazzProgressionList : public TOwnedPointerList<TJazzProgression>
{
public:
    explicit TJazzProgressionList(bool owning = true) : TOwnedPointerList<TJazzProgression>(owning) {}

    static TJazzProgressionList &instance();

    // Needs the chord catalogue loaded; progressions with a chord row of an unknown chord type or a
    // root outside 1 to 7 are dropped.
    bool load(TTaskResult &result, const QSqlDatabase &connection);
    TJazzProgression *findProgression(const QString &name) const;
    int indexOfProgression(const QString &name) const;
    int maxSymbolLength() const;
    // Fills the output with `count` wrong choices and a copy of the expected progression, returning
    // the copy's position; -1 for fewer than three chords, or when the wrong choices cannot be made
    // different enough (the output is then empty).
    int makeChoices(const TJazzProgression &expected, TJazzProgressionList &out, int percentage, int count) const;
};
