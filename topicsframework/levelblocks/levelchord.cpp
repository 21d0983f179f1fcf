/*
 * Keeps a level's chord selection as private copies of catalogue chords, each carrying only the
 * contexts the level chose, and moves it to and from L_CHORD and L_CHORD_CONTEXT. Reading rebuilds
 * the copies from chord numbers and then attaches catalogue contexts; writing rewrites both tables
 * from the copies. Editors reshape the selection through the chord-number and context functions
 * and validate it against the chosen keys. Drills draw random chords, chord-context pairs and
 * directions from it. chooseChords fills a non-owning list whose pointers refer to the level's own
 * copies.
 */
#include "topicsframework/levelblocks/levelchord.h"

#include "core/random.h"
#include "database/sqlquery.h"
#include "database/topiclevelbatch.h"
#include "soundmidi/midiplaynote.h"
#include "soundmidi/notelisttranspose.h"
#include "soundmidi/playstring.h"
#include "theory/pitchrange.h"
#include "topicsframework/levelblocks/sublevel.h"

#include <algorithm>

void TLevelChord::readFields(const TSqlQuery &query, bool withDirections)
{
    // Levels without the direction columns leave chordUp and chordDown as they were, which by
    // default is up only.
    if (!withDirections)
        return;
    chordUp = query.valueBool(QStringLiteral("CHORD_UP"));
    chordDown = query.valueBool(QStringLiteral("CHORD_DOWN"));
}

void TLevelChord::bindFields(TSqlQuery &query, bool withDirections) const
{
    if (!withDirections)
        return;
    query.bindBool(QStringLiteral("CHORD_UP"), chordUp);
    query.bindBool(QStringLiteral("CHORD_DOWN"), chordDown);
}

bool TLevelChord::read(TTaskResult &result, TTopicLevelBatch &batch, int levelNumber)
{
    chords.clear();
    // Set before filling so that the list owns the copies addChord appends.
    chords.owning = true;
    TSqlQuery rows;
    if (!batch.tableQuery(result, rows, levelNumber, QStringLiteral("L_CHORD")))
        return false;
    // The tables are read by position: LEVEL_DEF_NUM, CHORD_NUM (and CHORD_CONTEXT_NUM).
    while (rows.next())
        addChord(rows.valueIntAt(1));
    // The same query object is reused for the context table. Chord numbers the catalogue lacks
    // were skipped above, so their context rows find no chord here.
    if (!batch.tableQuery(result, rows, levelNumber, QStringLiteral("L_CHORD_CONTEXT")))
        return false;
    const TChordContextList &catalogueContexts = TChordList::instance()->contexts;
    while (rows.next()) {
        TChord *chord = chords.findChord(rows.valueIntAt(1));
        TChordContext *context = catalogueContexts.findContext(rows.valueIntAt(2));
        // A row is kept only when its chord is in this level and its context is in the catalogue;
        // any other row is skipped without error.
        if (chord && context)
            chord->addContext(context);
    }
    // Runs only after every stored context is attached, so each chord is handled with its full
    // saved selection.
    for (TChord *chord : chords)
        chord->ensureDefaultContexts();
    return true;
}

bool TLevelChord::write(TTaskResult &result, const QSqlDatabase &connection, int levelNumber) const
{
    // Chord rows go first. The context rows are then deleted and re-inserted as a whole rather
    // than compared, one row per chosen context; for example, a chord with two chosen contexts
    // gives two rows.
    if (!sublevel::write(result, connection, levelNumber, QStringLiteral("L_CHORD"),
                                    QStringLiteral("CHORD_NUM"), chordNumbers()))
        return false;
    if (!sublevel::remove(result, connection, levelNumber, QStringLiteral("L_CHORD_CONTEXT")))
        return false;
    TSqlQuery query(connection);
    if (!query.prepare(result, QStringLiteral("INSERT INTO l_chord_context (level_def_num, chord_num, chord_context_num) "
                                              "VALUES (:ldn, :cn, :ccn)")))
        return false;
    for (const TChord *chord : chords) {
        for (const TChordContext *context : chord->chosenContexts) {
            query.bindInt(QStringLiteral(":ldn"), levelNumber);
            query.bindInt(QStringLiteral(":cn"), chord->CHORD_NUM);
            query.bindInt(QStringLiteral(":ccn"), context->CHORD_CONTEXT_NUM);
            // The first failed insert ends the write with false, and result holds the error.
            if (!query.exec(result))
                return false;
        }
    }
    return true;
}

TChord *TLevelChord::addChord(int chordNumber)
{
    const TChord *source = TChordList::instance()->chords.findChord(chordNumber);
    if (!source)
        return nullptr;
    // Works on a copy, so narrowing its contexts never alters the catalogue record. Its contexts
    // are cleared so that a newly added chord starts with none chosen.
    auto *copy = new TChord;
    copy->copyFrom(*source);
    copy->clearContexts();
    chords.append(copy);
    return copy;
}

TChord *TLevelChord::findOrAddChord(int chordNumber)
{
    // An existing copy keeps its chosen contexts; only a missing chord is made fresh from the
    // catalogue.
    if (TChord *chord = chords.findChord(chordNumber))
        return chord;
    return addChord(chordNumber);
}

QList<int> TLevelChord::chordNumbers() const
{
    QList<int> numbers;
    for (const TChord *chord : chords)
        numbers << chord->CHORD_NUM;
    return numbers;
}

void TLevelChord::setChordNumbers(const QList<int> &numbers)
{
    // Walks backwards so that taking an item out does not shift the ones still to visit. For
    // example, with chords {3, 5} and numbers {5, 7}: 3 is deleted, 5 stays with its contexts and
    // 7 is appended with none, giving {5, 7}.
    for (int i = chords.size() - 1; i >= 0; --i)
        if (!numbers.contains(chords.at(i)->CHORD_NUM))
            delete chords.takeAt(i);
    for (int number : numbers)
        if (!chords.findChord(number))
            addChord(number);
}

void TLevelChord::assignChords(const TChordList &other)
{
    chords.clear();
    chords.owning = true;
    // Unlike addChord, these copies keep the source's chosen contexts.
    for (const TChord *source : other) {
        auto *copy = new TChord;
        copy->copyFrom(*source);
        chords.append(copy);
    }
}

void TLevelChord::resetContexts()
{
    for (TChord *chord : chords) {
        // Each chord's selection is emptied, then ensureDefaultContexts runs on it.
        chord->clearContexts();
        chord->ensureDefaultContexts();
    }
}

QString TLevelChord::checkContexts() const
{
    // Reports only the first chord, in list order, that has no context.
    for (const TChord *chord : chords)
        if (chord->chosenContexts.isEmpty())
            return tr("You must select at least one context for chord %1").arg(chord->displayName(0));
    return QString();
}

QString TLevelChord::checkContextsAgainstKeys(const TKeyList &keys) const
{
    // Harmonic minor keys stand for minor here. The tonalities seen across all chosen contexts are
    // gathered for the two coverage checks after the loop.
    const int majorKeys = TKey::countTonality(keys, TTonalityClass::tonMajor);
    const int minorKeys = TKey::countTonality(keys, TTonalityClass::tonHarmonicMinor);
    QList<int> seen;
    for (const TChord *chord : chords) {
        for (int tonality : chord->contextTonalities()) {
            // Every chord is checked before the coverage tests, so a context with no matching keys
            // is reported first. For example, with major keys only and a chord with a minor
            // context, the minor-context message is returned.
            if (majorKeys == 0 && tonality == TTonalityClass::tonMajor)
                return tr("Chord '%1' has a major context selected, but there are no major keys selected.\n\n"
                          "You can either unselect the major context, or add some major keys.")
                    .arg(chord->displayName(0));
            if (minorKeys == 0 && tonality == TTonalityClass::tonHarmonicMinor)
                return tr("Chord '%1' has a minor context selected, but there are no minor keys selected.\n\n"
                          "You can either unselect the minor context, or add some minor keys.")
                    .arg(chord->displayName(0));
            if (!seen.contains(tonality))
                seen.append(tonality);
        }
    }
    // Each tonality that has selected keys needs at least one chord context in that tonality.
    if (majorKeys > 0 && !seen.contains(TTonalityClass::tonMajor))
        return tr("You have selected a major key, but none of the chords have a major context selected.\n\n"
                  "You can either unselect the major keys, or add some major contexts.");
    if (minorKeys > 0 && !seen.contains(TTonalityClass::tonHarmonicMinor))
        return tr("You have selected a minor key, but none of the chords have a minor context selected.\n\n"
                  "You can either unselect the minor keys, or add some minor contexts.");
    return QString();
}

int TLevelChord::chooseChords(TChordList &out, int count, bool voicedOnly) const
{
    out.clear();
    out.owning = false;
    // Works on a copy of the pointer list, so drawing removes candidates without touching the
    // level; out does not own what it receives.
    QList<TChord *> working = chords.items;
    if (voicedOnly) {
        for (int i = working.size() - 1; i >= 0; --i)
            if (!working.at(i)->hasVoicings())
                working.removeAt(i);
        // When no chord has voicings, the filter is dropped and all chords become candidates
        // again.
        if (working.isEmpty())
            working = chords.items;
    }
    // Draws without replacement, so the chords are distinct. A count above the number of
    // candidates takes them all; for example, count 5 with 3 chords gives 3.
    for (int i = 0; i < count && !working.isEmpty(); ++i)
        out.append(working.takeAt(randomInt(working.size())));
    if (out.isEmpty())
        return -1;
    // Sorts the choices by name, ignoring case. The returned index then picks the question chord
    // at random among them.
    std::sort(out.items.begin(), out.items.end(), [](const TChord *a, const TChord *b) {
        return a->name.compare(b->name, Qt::CaseInsensitive) < 0;
    });
    return randomInt(out.size());
}

int TLevelChord::chooseChordContexts(QList<ChordContext> &out, int count, bool voicedOnly) const
{
    out.clear();
    QList<int> indexes;
    if (voicedOnly)
        for (int i = 0; i < chords.size(); ++i)
            if (chords.at(i)->hasVoicings())
                indexes << i;
    // Reached with no voiced filter or with no voiced chord, so every chord is a candidate.
    if (indexes.isEmpty())
        for (int i = 0; i < chords.size(); ++i)
            indexes << i;
    for (int i = 0; i < count && !indexes.isEmpty(); ++i) {
        TChord *chord = chords.at(indexes.takeAt(randomInt(indexes.size())));
        // A drawn chord with no context to offer adds no pair, so out can hold fewer than count
        // pairs.
        if (TChordContext *context = chord->randomContext())
            out.append(ChordContext(chord, context));
    }
    // An empty out (no chords, a count of 0 or no contexts drawn) gives -1.
    return out.isEmpty() ? -1 : randomInt(out.size());
}

TChord *TLevelChord::randomChord() const
{
    if (chords.isEmpty())
        return nullptr;
    return chords.at(randomInt(chords.size()));
}

TLevelChord::ChordContext TLevelChord::randomChordContext() const
{
    TChord *chord = randomChord();
    // With no chords, both members of the pair are null.
    return ChordContext(chord, chord ? chord->randomContext() : nullptr);
}

bool TLevelChord::randomDown() const
{
    // Down only always gives true, up only always false, and both give a coin toss. With neither
    // set it gives false, so randomUp is true in that case.
    return chordDown && (!chordUp || randomBool());
}

int TLevelChord::maxSpan(bool useVoicings) const
{
    int span = 0;
    // Parses each play text into notes and keeps the widest pitchSpan over all of them; the result
    // is 0 when the level has no chords.
    auto measure = [&span](const QString &playText) {
        TMidiPlayNoteList notes;
        parsePlayString(notes, playText, false);
        span = std::max(span, pitchSpan(notes));
    };
    for (const TChord *chord : chords) {
        if (useVoicings) {
            // A voicing's bass and treble play texts are joined and measured as one chord.
            for (const TChordVoicing *voicing : chord->voicings)
                measure(voicing->NOTES_MP_B + voicing->NOTES_MP_T);
        } else {
            measure(chord->NOTES_MP);
        }
    }
    return span;
}

void TLevelChord::fillStartNoteRange(TStartNoteRange &range, bool upOnly) const
{
    // The span comes from the chords' own play texts, not their voicings. upOnly forces an
    // upward-only range whatever the flags say.
    range.span = maxSpan(false);
    range.up = upOnly ? true : chordUp;
    range.down = upOnly ? false : chordDown;
}

QString chordPlayStringInKey(const QString &playText, const TKeySignature &keySignature, int durationValue)
{
    TMidiPlayNoteList notes;
    parsePlayString(notes, playText, false);
    // The notes are moved from C major to the major key of the signature, then every duration is
    // set, then the notes are written back as play text.
    transposeToKey(notes, TKeySignature(0, true), keySignature, TTonalityClass::tonMajor);
    setDurationValues(notes, durationValue);
    return notesToPlayString(notes, false);
}
