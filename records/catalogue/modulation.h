#pragma once
// The nine modulation types (fixed in the program) with the interval and direction from the old tonic
// to the new one and the starting keys that keep the new key within seven accidentals; their example
// MIDI files lie in C_MODULATION_MIDI.
#include "theory/interval.h"
#include "theory/key.h"

#include "soundmidi/midiplaynote.h"

#include <QCoreApplication>
#include <QList>
#include <QSqlDatabase>
#include <QString>

class TSMF;

class TModulation
{
    Q_DECLARE_TR_FUNCTIONS(TModulation)
public:
    // Major (from a major tonic) or harmonic minor, with the absolute number of accidentals, sharps
    // for 0 or more.
    TKey sourceKey(int accidentals) const;
    // The source key moved by the type's interval in its direction, into the type's new tonality.
    TKey targetKey(const TKey &source) const;
    // Reads file `fileId` of the type into the MIDI file; the error text, empty on success.
    QString loadMidi(TSMF &midi, const QSqlDatabase &connection, int fileId) const;
    // The file's two note lines (tracks 1 and 2), written in C major or C minor, moved to the source key
    // and spelled in the target key; the file itself is moved to the source key's tonic.
    void prepareNotes(TSMF &midi, const TKey &source, const TKey &target, TMidiPlayNoteList &first,
                      TMidiPlayNoteList &second) const;
    // The type's name, translated.
    QString displayName() const { return tr(name.toUtf8().constData()); }

    int number = 0;
    QString name;
    bool fromMajor = true;
    bool toMajor = true;
    int modulationId = 0;
    TIntervalName interval = TIntervalNameClass::intUnison;
    TDirection direction = TDirectionClass::dirUp;
    int lowestStart = 0;
    int highestStart = 0;
};

class TModulationList
{
public:
    // The nine types, in their fixed order.
    static const TModulationList &instance();

    void add(int number, const QString &name, bool fromMajor, bool toMajor, int modulationId, TIntervalName interval,
             TDirection direction, int lowestStart, int highestStart);
    int count() const { return m_items.size(); }
    const TModulation &at(int i) const { return m_items.at(i); }
    const QList<TModulation> &items() const { return m_items; }

private:
    QList<TModulation> m_items;
};
