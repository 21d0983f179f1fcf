#pragma once
// The solfege syllables a school uses: for each scale degree 1 to 7 a base, a raised (sharp) and a
// lowered (flat) syllable, in a fixed-do and a movable-do table, and the do style that chooses
// between them; fixed to a key, the set tells which note each syllable stands for. A value type,
// copied whole.
#include "theory/key.h"
#include "theory/notename.h"
#include "theory/scadeg.h"

#include <QSqlDatabase>
#include <QString>

class TSolfegeSyllables
{
public:
    enum Form { Base = 0, Sharp = 1, Flat = 2 };
    enum DoStyle { FixedDo = 0, MovableDo = 1, MovableDoLa = 2 };

    TSolfegeSyllables();

    // degree 1 to 7; an out-of-range degree or form gives an empty text and sets nothing.
    QString syllable(bool movable, int degree, Form form) const;
    void setSyllable(bool movable, int degree, Form form, const QString &text);
    // From the table the do style selects.
    QString syllable(int degree, int form) const { return syllable(isMovable(), degree, Form(form)); }
    // The table the do style selects: any style but fixed do uses the movable table.
    bool usesMovableTable() const { return doStyle != FixedDo; }
    bool isMovable() const { return doStyle != FixedDo; }
    // Puts the default texts back into both tables.
    void setDefaults();

    // The syllable of the first degree form (degree 1 to 7, base, sharp, flat) standing for the note
    // under the current do; empty when none does.
    QString syllableForNote(TNoteName note) const;
    // Fixes do to the key: C for fixed do; for movable do the note of the degree in the key, for
    // la-based minor the tonic of a major key or the third degree of any other. Do lies at or below
    // the first pitch, lowered by `octavesDown` when not upward.
    void setKey(const TKey &key, const TPitch &firstPitch, bool upward, int octavesDown, int extraOctaves,
                const TScaDeg &degree);
    void setDoNote(TNoteName doName, const TPitch &firstPitch, bool upward, int octavesDown, int extraOctaves);
    void updateNotes();
    // One degree note from the interval of a table entry above do (in octave 5).
    void setDegreeNote(int tableDegree, int degree, int form);
    TNoteName degreeNote(int degree, int form) const;
    static int alterationSemitones(int form);
    bool sameSyllables(const TSolfegeSyllables &other, bool movable) const;
    // The longest stored syllable (G_DRILL_SOLFEGE.BASE1), asked once per process.
    static int maxSyllableLength(const QSqlDatabase &connection);

    bool operator==(const TSolfegeSyllables &other) const;
    bool operator!=(const TSolfegeSyllables &other) const { return !(*this == other); }

    int startDegree = 1;
    TNoteName doNote = TNoteNameClass::nnC;
    int doOctave = 5;
    int octaves = 3;
    int doStyle = FixedDo;
    bool optionFlags[4] = {false, false, true, false};
    bool upward = false;

private:
    void placeDo(TNoteName doName, const TPitch &firstPitch, bool upward, int octavesDown, int extraOctaves,
                 bool keepFixed);

    QString m_fixed[7][3];
    QString m_movable[7][3];
    TNoteName m_degreeNotes[7][3];
};
