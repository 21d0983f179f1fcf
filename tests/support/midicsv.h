#pragma once
// Standard MIDI Files read by a program written apart from ours: midicsv (Debian midicsv) turns the
// file into one text row per event, which tests then check event by event.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace velnor::test {

// "track, time, type, values..." as midicsv writes it; the channel of a channel event is 0..15.
struct MidiCsvRow
{
    int track = 0;
    qint64 time = 0;
    QString type;
    QStringList values;
    int value(int i) const { return values.value(i).toInt(); }
};

// The midicsv program, or empty when it is not installed (tests skip then).
QString midiCsvProgram();
// The file's rows; false with the reason when midicsv is missing or refuses the bytes.
bool midiCsvRows(const QByteArray &smf, QList<MidiCsvRow> &rows, QString &error);
// Rows of one type, in file order.
QList<MidiCsvRow> rowsOfType(const QList<MidiCsvRow> &rows, const QString &type);
// What a player would stumble on: a note-off that ends no sounding note, a note still sounding at
// the end of its track. One text a problem; empty when every note is matched.
QStringList unmatchedNotes(const QList<MidiCsvRow> &rows);

} // namespace velnor::test
