/*
 * Describes the fixed set of modulation types and turns one of them into playable material. It
 * builds the source and target keys, fetches the type's example MIDI file from the database by
 * modulationId and file id, and prepares its two note lines in the chosen keys. The list is built
 * once in code, in number order, so at(i) is the type numbered i.
 */
#include "records/catalogue/modulation.h"

#include "database/sqlquery.h"
#include "soundmidi/notelisttranspose.h"
#include "soundmidi/playstring.h"
#include "soundmidi/smf.h"

TKey TModulation::sourceKey(int accidentals) const
{
    // The sign of accidentals picks sharps or flats and its magnitude the count, e.g. -3 gives
    // three flats; 0 counts as sharps.
    return TKey(fromMajor ? TTonalityClass::tonMajor : TTonalityClass::tonHarmonicMinor, qAbs(accidentals),
                accidentals >= 0);
}

TKey TModulation::targetKey(const TKey &source) const
{
    return source.transpose(interval, direction,
                            toMajor ? TTonalityClass::tonMajor : TTonalityClass::tonHarmonicMinor);
}

QString TModulation::loadMidi(TSMF &midi, const QSqlDatabase &connection, int fileId) const
{
    TTaskResult result;
    TSqlQuery query(connection);
    // Keyed by modulationId, not number: the two differ, e.g. type 0 reads modulation 2.
    if (!query.prepare(result, QStringLiteral("select MIDIFILE_BLOB from C_MODULATION_MIDI where MODULATION_ID=:id and "
                                              "FILE_ID=:file")))
        return tr("Unable to execute modulation query.  %1").arg(result.message);
    query.bindInt(QStringLiteral(":id"), modulationId);
    query.bindInt(QStringLiteral(":file"), fileId);
    if (!query.exec(result))
        return tr("Unable to execute modulation query.  %1").arg(result.message);
    // No row means the id pair is absent; unlike the query failures above, this text is not
    // translated.
    if (!query.next())
        return QStringLiteral("Internal error: Unable to read modulation %1 file id %2 num %3.")
            .arg(number)
            .arg(modulationId)
            .arg(fileId);
    // loadBlob's text is returned as is, so an empty string still means success.
    return midi.loadBlob(query.value(0).toByteArray());
}

void TModulation::prepareNotes(TSMF &midi, const TKey &source, const TKey &target, TMidiPlayNoteList &first,
                               TMidiPlayNoteList &second) const
{
    // The example files are written in this reference key, and its sharp or flat spelling is what
    // the play strings are parsed with.
    const TKey reference = fromMajor ? TKey::defaultMajor() : TKey::defaultMinor();
    const bool sharps = reference.keySignature.sharps;
    for (int track : {1, 2}) {
        TMidiPlayNoteList &notes = track == 1 ? first : second;
        parsePlayString(notes, midi.trackPlayString({track}), sharps);
        transposeToKey(notes, reference, source);
        respellInKey(notes, target);
    }
    // The file is moved only after both tracks were parsed from it, so the note lists are shifted
    // once by transposeToKey and not a second time; the shift is the pitch-class difference and
    // may be negative.
    if (source.tonicPitchClass() != reference.tonicPitchClass())
        midi.transpose(source.tonicPitchClass() - reference.tonicPitchClass());
}

const TModulationList &TModulationList::instance()
{
    static const TModulationList list = [] {
        using I = TIntervalNameClass;
        using D = TDirectionClass;
        TModulationList l;
        // Start ranges are in signed accidentals, e.g. type 1 runs -7 to 6 because its dominant
        // target lies one sharp further, which keeps the target within seven.
        l.add(0, QT_TRANSLATE_NOOP("TModulation", "Major Tonic to Major Subdominant"), true, true, 2, I::intPer4, D::dirUp, -6, 7);
        l.add(1, QT_TRANSLATE_NOOP("TModulation", "Major Tonic to Major Dominant"), true, true, 1, I::intPer5, D::dirUp, -7, 6);
        l.add(2, QT_TRANSLATE_NOOP("TModulation", "Major Tonic to Relative Minor"), true, false, 3, I::intMin3, D::dirDown, -7, 7);
        l.add(3, QT_TRANSLATE_NOOP("TModulation", "Major Tonic to Minor Supertonic"), true, false, 8, I::intMaj2, D::dirUp, -6, 7);
        l.add(4, QT_TRANSLATE_NOOP("TModulation", "Minor Tonic to Minor Dominant"), false, false, 7, I::intPer5, D::dirUp, -7, 6);
        l.add(5, QT_TRANSLATE_NOOP("TModulation", "Minor Tonic to Minor Subdominant"), false, false, 6, I::intPer4, D::dirUp, -6, 7);
        l.add(6, QT_TRANSLATE_NOOP("TModulation", "Minor Tonic to Major Tonic"), false, true, 5, I::intUnison, D::dirStationary, -7, 4);
        l.add(7, QT_TRANSLATE_NOOP("TModulation", "Minor Tonic to Relative Major"), false, true, 4, I::intMin3, D::dirUp, -7, 7);
        l.add(8, QT_TRANSLATE_NOOP("TModulation", "Minor Tonic to Relative Major of the Dominant"), false, true, 9, I::intMaj2, D::dirDown, -7, 6);
        return l;
    }();
    return list;
}

void TModulationList::add(int number, const QString &name, bool fromMajor, bool toMajor, int modulationId,
                          TIntervalName interval, TDirection direction, int lowestStart, int highestStart)
{
    TModulation type;
    type.number = number;
    type.name = name;
    type.fromMajor = fromMajor;
    type.toMajor = toMajor;
    type.modulationId = modulationId;
    type.interval = interval;
    type.direction = direction;
    type.lowestStart = lowestStart;
    type.highestStart = highestStart;
    m_items.append(type);
}
