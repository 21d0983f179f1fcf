/*
 * Builds jazz chord symbols as marked-up text, scores one chord or progression against another,
 * loads the progression catalogue from two database tables and makes multiple-choice variants of a
 * progression. A TJazzChord points at a chord type held by the chord catalogue, which must be
 * loaded first, while a TJazzProgression owns its chords and deletes them in clearChords. Variants
 * are made by copying a progression, altering random inner chords with TJazzChord::alter, and
 * checking the result against the original and earlier variants with the same compare used for
 * scoring. Degrees become note names through the progression's key and the program's notation
 * setting.
 */
#include "records/catalogue/jazzchord.h"

#include "core/programsettings.h"
#include "core/random.h"
#include "database/sqlquery.h"
#include "records/catalogue/chordlist.h"

#include <QSqlRecord>

#include <memory>

namespace {

// A fresh candidate that cannot be made different from the others after this many tries ends the
// search: the request cannot be met with the chords that may change.
const int kMaxFreshCandidates = 200;
// Alteration attempts one candidate may use, summed over all its rounds, before it is dropped for
// a fresh one.
const int kMaxAttempts = 1000;

// Spells the degree as a note in the key, in German notation when the program setting asks for it.
QString noteText(const TKey &key, const TScaDeg &degree)
{
    return noteNameText(key.noteName(degree), TProgramSettings::instance()->langGermanNotation);
}

// With enharmonic comparison two degrees match when they sound alike in the comparison's key, so a
// respelled root is not an error; otherwise only equal degrees match.
bool sameDegree(const TScaDeg &a, const TScaDeg &b, const TJazzChordComparison &comparison)
{
    if (comparison.enharmonic)
        return comparison.key.degreesSoundAlike(a, b);
    return a == b;
}

// Candidate roots for the alterations of types 0 and 1.
bool acceptableRoot(const TScaDeg &candidate, const TJazzChord *previous, const TJazzChord *next, const TKey &key)
{
    // A new root must differ from both neighbours' roots, so an altered chord never repeats the
    // root before or after it, and must spell as a note in the key without a double accidental.
    if (previous && previous->root == candidate)
        return false;
    if (next && next->root == candidate)
        return false;
    const TNoteName note = key.noteName(candidate);
    return note != TNoteNameClass::nnNone && !isDoubleAccidental(note);
}

// Length of a note value in 1/64 notes (a breve is the longest).
int valueLength(int value)
{
    // Value 5 is the breve, twice a whole note; other values divide the whole note, so 1 gives 64,
    // 4 gives 16 and 8 gives 8. Zero or negative values give 0.
    if (value == 5)
        return 128;
    return value > 0 ? 64 / value : 0;
}

} // namespace

// --------------------------------------------------------------------------------------- jazz chord

QString TJazzChord::symbolText(const TKey &key, const QMap<int, QString> &chordSymbolMap, bool plain) const
{
    // Both a chord type and a valid root are needed; this empty result is what isValid tests for.
    if (!chord || !root.isValid())
        return QString();
    QString text = noteText(key, root);
    if (!plain)
        text += QLatin1Char('|');
    text += suffixText(chordSymbolMap);
    // A slash degree of 0 or less means no slash bass.
    if (slash.scaleDegree > 0) {
        if (!plain)
            text += QLatin1Char('|');
        text += QLatin1Char('/') + noteText(key, slash);
    }
    return text;
}

QString TJazzChord::suffixText(const QMap<int, QString> &chordSymbolMap) const
{
    if (!chord)
        return QString();
    // A per-progression mapping keyed by CHORD_NUM replaces the built suffix entirely.
    const QString mapped = chordSymbolMap.value(chord->CHORD_NUM);
    if (!mapped.isEmpty())
        return mapped;
    if (chord->CHORD_NUM == 17)
        return QString();
    const QString extension = TChordList::instance()->jazzExtensionText(chord->JAZZ_EXTENSION);
    // The tonality picks a quality prefix and "!" marks where the raised text starts: extension
    // text "9" in case 1 gives "!9", a text starting with Maj such as "Maj9" gives "Maj!9", and
    // extension 5 or 6 in case 2 is wrapped as "min!(" plus the text and ")".
    switch (chord->JAZZ_TONALITY) {
    case 0:
        return tr("()");
    case 1:
        if (chord->JAZZ_EXTENSION == 0)
            return QStringLiteral("Maj");
        if (extension.startsWith(QLatin1String("Maj")))
            return extension.left(3) + QLatin1Char('!') + extension.mid(3);
        if (extension == QLatin1String("7alt"))
            return QStringLiteral("!7!alt");
        return QLatin1Char('!') + extension;
    case 2:
        if (chord->JAZZ_EXTENSION == 5 || chord->JAZZ_EXTENSION == 6)
            return QStringLiteral("min!(") + extension + QLatin1Char(')');
        return QStringLiteral("min!") + extension;
    case 3:
        return QStringLiteral("dim!") + extension;
    case 4:
        return QStringLiteral("aug!") + extension;
    case 5:
        if (chord->JAZZ_EXTENSION == 0)
            return QStringLiteral("sus4");
        return QLatin1Char('!') + extension + QStringLiteral("sus");
    default:
        return extension;
    }
}

bool TJazzChord::compare(const TJazzChord &other, TJazzChordComparison &comparison) const
{
    // Every call adds to the counts that totalPoints uses, so one comparison object can score a
    // whole progression: 5 points per chord and 2 more per compared slash.
    ++comparison.chordsCompared;
    // A different duration makes the chords unequal but is not counted as an error, so it costs no
    // points.
    bool same = duration == other.duration;
    if (!sameDegree(root, other.root, comparison)) {
        ++comparison.rootErrors;
        same = false;
    }
    // Slashes are scored only when at least one side has one, so two plain chords earn no slash
    // points.
    if (slash.isValid() || other.slash.isValid()) {
        ++comparison.slashesCompared;
        if (!sameDegree(slash, other.slash, comparison)) {
            ++comparison.slashErrors;
            same = false;
        }
    }
    // Without a chord type on either side both quality errors are counted, losing 3 of the chord's
    // 5 points.
    if (!chord || !other.chord) {
        ++comparison.tonalityErrors;
        ++comparison.extensionErrors;
        return false;
    }
    if (chord->JAZZ_TONALITY != other.chord->JAZZ_TONALITY) {
        ++comparison.tonalityErrors;
        same = false;
    }
    // An extension mismatch returns at once, after a tonality error may already be counted; a
    // wrong root plus a wrong extension loses 2 + 1 = 3 points.
    if (chord->JAZZ_EXTENSION != other.chord->JAZZ_EXTENSION) {
        ++comparison.extensionErrors;
        return false;
    }
    return same;
}

void TJazzChord::setJazzExtension(int extension)
{
    // Keeps the tonality and looks up the catalogue chord with the new extension; a chord without
    // a type stays without one.
    if (chord)
        chord = TChordList::instance()->chords.findJazzChord(chord->JAZZ_TONALITY, extension);
}

void TJazzChord::setJazzTonality(int tonality)
{
    if (chord)
        chord = TChordList::instance()->chords.findJazzChord(tonality, chord->JAZZ_EXTENSION);
}

void TJazzChord::alter(int type, const TJazzChord *previous, const TJazzChord *next, const TKey &key)
{
    const TChordList &catalogue = TChordList::instance()->chords;
    switch (type) {
    case 0:
    case 1: {
        // Types 0 and 1 move the root to another scale degree, skipping the current root's degree:
        // type 0 tries natural degrees, type 1 each flattened degree and, when that one is
        // accepted, the sharpened one too.
        QList<TScaDeg> candidates;
        for (int degree = 1; degree <= 7; ++degree) {
            if (degree == root.scaleDegree)
                continue;
            if (type == 0) {
                if (acceptableRoot(TScaDeg(degree, 0), previous, next, key))
                    candidates.append(TScaDeg(degree, 0));
            } else if (acceptableRoot(TScaDeg(degree, -1), previous, next, key)) {
                candidates.append(TScaDeg(degree, -1));
                if (acceptableRoot(TScaDeg(degree, 1), previous, next, key))
                    candidates.append(TScaDeg(degree, 1));
            }
        }
        // With no acceptable root the chord stays as it is and the altered flag is not set.
        if (candidates.isEmpty())
            return;
        root = candidates.at(randomInt(candidates.size()));
        altered = true;
        return;
    }
    case 2: {
        // Only tonalities 1 and 2 swap, keeping the extension; nothing changes when the catalogue
        // has no chord for the swapped pair.
        if (!chord || (chord->JAZZ_TONALITY != 1 && chord->JAZZ_TONALITY != 2))
            return;
        TChord *swapped = catalogue.findJazzChord(chord->JAZZ_TONALITY == 1 ? 2 : 1, chord->JAZZ_EXTENSION);
        if (!swapped)
            return;
        chord = swapped;
        altered = true;
        return;
    }
    case 3:
    case 4: {
        // Alteration group 0 marks a chord that takes no extension change.
        if (!chord || chord->JAZZ_TONALITY_ALTER_GROUP == 0)
            return;
        QList<int> extensions;
        // Collects extensions of catalogue chords with the same tonality and another extension:
        // type 3 keeps those in the chord's alteration group, type 4 those in any other group.
        for (const TChord *other : catalogue) {
            if (other->JAZZ_TONALITY != chord->JAZZ_TONALITY || other->JAZZ_EXTENSION == chord->JAZZ_EXTENSION)
                continue;
            const bool sameGroup = other->JAZZ_TONALITY_ALTER_GROUP == chord->JAZZ_TONALITY_ALTER_GROUP;
            if (sameGroup == (type == 3))
                extensions.append(other->JAZZ_EXTENSION);
        }
        if (extensions.isEmpty())
            return;
        TChord *changed = catalogue.findJazzChord(chord->JAZZ_TONALITY, extensions.at(randomInt(extensions.size())));
        if (!changed)
            return;
        chord = changed;
        altered = true;
        return;
    }
    default:
        return;
    }
}

// -------------------------------------------------------------------------------------- progression

TJazzProgression::~TJazzProgression()
{
    // The progression owns its chords.
    clearChords();
}

void TJazzProgression::clearChords()
{
    qDeleteAll(chords);
    chords.clear();
}

void TJazzProgression::copyFrom(const TJazzProgression &source, bool durationsOnly, bool withFile)
{
    // Without the file flag the copy gets no name or MIDI data.
    name = withFile ? source.name : QString();
    midiFile = withFile ? source.midiFile : QByteArray();
    group = source.group;
    hasSlashChords = source.hasSlashChords;
    chordSymbolMap = source.chordSymbolMap;
    key = source.key;
    // Chords are copied one by one so the copy owns its own objects.
    clearChords();
    for (const TJazzChord *chord : source.chords) {
        auto *copy = new TJazzChord;
        // With durationsOnly each copy keeps just the duration and has no chord type, so isValid
        // is false for a non-empty copy until filled in.
        if (durationsOnly)
            copy->duration = chord->duration;
        else
            *copy = *chord;
        chords.append(copy);
    }
}

bool TJazzProgression::isValid() const
{
    // An empty progression counts as valid; any chord lacking a root or chord type makes it
    // invalid.
    for (const TJazzChord *chord : chords)
        if (chord->symbolText(key, chordSymbolMap, true).isEmpty())
            return false;
    return true;
}

QString TJazzProgression::chordSymbolText(const TJazzChord &chord) const
{
    return chord.symbolText(key, chordSymbolMap, false);
}

QString TJazzProgression::text() const
{
    QStringList parts;
    for (const TJazzChord *chord : chords) {
        // An empty map means catalogue suffixes are used even where the progression maps its own;
        // chords without a symbol are skipped.
        const QString symbol = chord->symbolText(key, QMap<int, QString>(), true);
        if (!symbol.isEmpty())
            parts.append(symbol);
    }
    return parts.join(QLatin1Char(' '));
}

int TJazzProgression::maxSymbolLength() const
{
    int length = 0;
    // Measures the marked-up symbols, so the "|" and "!" markers count towards the length.
    for (const TJazzChord *chord : chords)
        length = qMax(length, chordSymbolText(*chord).length());
    return length;
}

int TJazzProgression::durationRatio(int &shortest) const
{
    // Without chords the result is 0 and shortest is left unchanged.
    if (chords.isEmpty())
        return 0;
    // Shortest and longest are chosen by length in 1/64 notes, not by raw value, since the breve
    // value 5 does not follow the divisor rule.
    int shortValue = chords.first()->duration;
    int longValue = shortValue;
    for (const TJazzChord *chord : chords) {
        if (valueLength(chord->duration) < valueLength(shortValue))
            shortValue = chord->duration;
        if (valueLength(chord->duration) > valueLength(longValue))
            longValue = chord->duration;
    }
    shortest = shortValue;
    if (shortValue == longValue)
        return 1;
    // The result is how many of the shortest fit into the longest: shortest 8 and longest 2 give 8
    // / 2 = 4, and a breve with shortest 4 gives 2 * 4 = 8.
    if (longValue == 5)
        return 2 * shortValue;
    return longValue > 0 ? shortValue / longValue : 0;
}

void TJazzProgression::rhythmNotes(TMidiPlayNoteList &notes, int noteNumber) const
{
    notes.clear();
    // Spells the single rhythm pitch with sharps only in a key whose signature has sharps.
    const bool sharps = key.keySignature.sharps && key.keySignature.accidentals > 0;
    for (const TJazzChord *chord : chords) {
        // Each chord becomes one note of the same pitch lasting the chord's duration.
        TMidiPlayNote note{TDuration(chord->duration, 0, false)};
        note.setNoteNumber(noteNumber, sharps);
        notes.append(note);
    }
}

bool TJazzProgression::usesChord(int chordNumber) const
{
    for (const TJazzChord *chord : chords)
        if (chord->chord && chord->chord->CHORD_NUM == chordNumber)
            return true;
    return false;
}

bool TJazzProgression::compare(const TJazzProgression &other, TJazzChordComparison &comparison)
{
    // Set first, so enharmonic degree checks in every chord comparison use this progression's key.
    comparison.key = key;
    // A structural mismatch returns false before any chord is counted, so it adds nothing to the
    // score.
    if (key.keyTonality != other.key.keyTonality || group != other.group || hasSlashChords != other.hasSlashChords
        || chords.size() != other.chords.size())
        return false;
    bool same = true;
    for (int i = 0; i < chords.size(); ++i) {
        // A skipped first chord is neither scored nor given a markedWrong flag.
        if (i == 0 && comparison.skipFirst)
            continue;
        const bool match = chords.at(i)->compare(*other.chords.at(i), comparison);
        // Marks this progression's chords, not the other's.
        chords.at(i)->markedWrong = !match;
        same = same && match;
    }
    return same;
}

bool TJazzProgression::alterChord(int index, int type)
{
    // The chord needs a following chord, so the last one is never altered; the first one is
    // altered with no previous neighbour.
    if (index < 0 || index + 1 >= chords.size())
        return false;
    TJazzChord *chord = chords.at(index);
    chord->alter(type, index > 0 ? chords.at(index - 1) : nullptr, chords.at(index + 1), key);
    // Returns the altered flag, which stays set from any earlier alteration of the same chord.
    return chord->altered;
}

// --------------------------------------------------------------------------------- progression list

TJazzProgressionList &TJazzProgressionList::instance()
{
    // Built on first use and shared for the process.
    static TJazzProgressionList list;
    return list;
}

bool TJazzProgressionList::load(TTaskResult &result, const QSqlDatabase &connection)
{
    // Starts empty so reloading does not duplicate progressions.
    clear();
    TSqlQuery query(connection);
    // When a query fails the list keeps what was read so far; after a failed second query the
    // progressions have no chords.
    if (!query.execSql(result, QStringLiteral("select * from C_JAZCHOPRO_MIDI order by MIDIFILE_NAME")))
        return false;
    {
        const QSqlRecord record = query.record();
        const int name = record.indexOf(QStringLiteral("MIDIFILE_NAME"));
        const int blob = record.indexOf(QStringLiteral("MIDIFILE_BLOB"));
        const int group = record.indexOf(QStringLiteral("JAZCHOGROUP"));
        const int major = record.indexOf(QStringLiteral("MAJOR"));
        while (query.next()) {
            auto *progression = new TJazzProgression;
            progression->name = query.valueStringAt(name);
            progression->midiFile = query.value(blob).toByteArray();
            progression->group = query.valueIntAt(group);
            // A MAJOR value of 0 makes the progression harmonic minor, any other value major.
            progression->key = TKey(query.valueIntAt(major) != 0 ? TTonalityClass::tonMajor
                                                                  : TTonalityClass::tonHarmonicMinor, 0, true);
            append(progression);
        }
    }
    if (!query.execSql(result, QStringLiteral("select * from C_JAZCHOPRO_MIDI_CHORD order by MIDIFILE_NAME, CHORD_POSITION")))
        return false;
    {
        const QSqlRecord record = query.record();
        const int name = record.indexOf(QStringLiteral("MIDIFILE_NAME"));
        const int duration = record.indexOf(QStringLiteral("DURATION"));
        const int root = record.indexOf(QStringLiteral("ROOT"));
        const int rootAccidental = record.indexOf(QStringLiteral("ROOT_ACCIDENTAL"));
        const int chordNumber = record.indexOf(QStringLiteral("CHORD_NUM"));
        const int slash = record.indexOf(QStringLiteral("SLASH"));
        const int slashAccidental = record.indexOf(QStringLiteral("SLASH_ACCIDENTAL"));
        const TChordList &catalogue = TChordList::instance()->chords;
        while (query.next()) {
            // Chord rows are matched by case-insensitive name with a linear search per row, and
            // rows naming no loaded progression are dropped; the CHORD_POSITION ordering appends
            // each progression's chords in order.
            TJazzProgression *progression = findProgression(query.valueStringAt(name));
            if (!progression)
                continue;
            auto *chord = new TJazzChord;
            chord->duration = query.valueIntAt(duration);
            chord->root = TScaDeg(query.valueIntAt(root), query.valueIntAt(rootAccidental));
            chord->chord = catalogue.findChord(query.valueIntAt(chordNumber));
            chord->slash = TScaDeg(query.valueIntAt(slash), query.valueIntAt(slashAccidental));
            progression->chords.append(chord);
        }
    }
    // Walks backwards so removeAt does not shift entries not yet visited; removed progressions are
    // deleted only when the list owns them.
    for (int i = items.size() - 1; i >= 0; --i) {
        TJazzProgression *progression = items.at(i);
        if (!progression->isValid()) {
            items.removeAt(i);
            if (owning)
                delete progression;
            continue;
        }
        // A slash degree above 0 on any chord sets the flag that progression compare requires to
        // match.
        for (const TJazzChord *chord : progression->chords)
            if (chord->slash.scaleDegree > 0)
                progression->hasSlashChords = 1;
    }
    return true;
}

TJazzProgression *TJazzProgressionList::findProgression(const QString &name) const
{
    const int at = indexOfProgression(name);
    return at < 0 ? nullptr : items.at(at);
}

int TJazzProgressionList::indexOfProgression(const QString &name) const
{
    // The first case-insensitive match wins.
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TJazzProgressionList::maxSymbolLength() const
{
    int length = 0;
    for (const TJazzProgression *progression : items)
        length = qMax(length, progression->maxSymbolLength());
    return length;
}

int TJazzProgressionList::makeChoices(const TJazzProgression &expected, TJazzProgressionList &out, int percentage,
                                      int count) const
{
    out.clear();
    out.owning = true;
    const int n = expected.chords.size();
    // The first and last chords are never altered, so at least one inner chord is needed.
    if (n < 3)
        return -1;
    // Rounds the share of inner chords up, with at least one: 6 chords at 30 percent give (30 * 4
    // + 99) / 100 = 2 changes, and 0 percent still gives 1.
    const int changes = qMax(1, (percentage * (n - 2) + 99) / 100);
    QList<TJazzProgression *> choices;
    for (int i = 0; i < count; ++i)
        choices.append(nullptr);
    // Each choice goes to a random free slot, so the order in which choices are made does not show
    // in their positions.
    QList<int> freeSlots;
    for (int i = 0; i < count; ++i)
        freeSlots.append(i);
    QList<int> typePool;
    TJazzProgression reference;
    // The reference has no name or file; compare looks only at key tonality, group, slash flag and
    // chords.
    reference.copyFrom(expected, false, false);
    // A fresh comparison each time, enharmonic by default, so a respelled chord counts as the
    // same; compare also sets markedWrong on the first argument's chords.
    auto differs = [](TJazzProgression &a, const TJazzProgression &b) {
        TJazzChordComparison comparison;
        return !a.compare(b, comparison);
    };
    // Deletes the choices made so far; out stays empty because its items are assigned only at the
    // end.
    auto fail = [&]() {
        qDeleteAll(choices);
        return -1;
    };

    TJazzProgression *previousChoice = nullptr;
    for (int c = 0; c < count; ++c) {
        const int slot = freeSlots.takeAt(randomInt(freeSlots.size()));
        TJazzProgression *accepted = nullptr;
        for (int fresh = 0; !accepted; ++fresh) {
            if (fresh >= kMaxFreshCandidates)
                return fail();
            // Held by unique_ptr, so dropped candidates are freed.
            auto candidate = std::make_unique<TJazzProgression>();
            // Every second choice starts from the one made before it instead of the reference,
            // giving pairs of related wrong answers.
            candidate->copyFrom((c % 2 == 1 && previousChoice) ? *previousChoice : reference, false, false);
            int attempts = 0;
            int refills = 0;
            while (attempts < kMaxAttempts) {
                int alteredCount = 0;
                // attempts is not reset between rounds, so a candidate gets at most kMaxAttempts
                // alteration calls in all before a fresh candidate replaces it.
                while (alteredCount < changes && attempts < kMaxAttempts) {
                    int index = randomBetween(1, n - 2);
                    // Redraws up to 3n - 7 times, 11 for six chords, to find a chord not yet
                    // altered, then uses whatever index it has.
                    for (int draws = 1; candidate->chords.at(index)->altered && draws < 3 * n - 6; ++draws)
                        index = randomBetween(1, n - 2);
                    // Types are drawn without replacement from a pool of 0, 2 and 3; once the pool
                    // has been refilled changes + 2 times, later refills also add types 1 and 4.
                    if (typePool.isEmpty()) {
                        typePool << 0 << 2 << 3;
                        if (refills >= changes + 2)
                            typePool << 1 << 4;
                        ++refills;
                    }
                    const int type = typePool.takeAt(randomInt(typePool.size()));
                    // Only a call returning true counts towards the changes; every call uses an
                    // attempt.
                    if (candidate->alterChord(index, type))
                        ++alteredCount;
                    ++attempts;
                }
                // A candidate matching the reference, or below an earlier choice, keeps its
                // changes and takes another round of alterations.
                if (!differs(*candidate, reference))
                    continue;
                bool unique = true;
                for (TJazzProgression *other : qAsConst(choices))
                    if (other && !differs(*candidate, *other))
                        unique = false;
                if (unique) {
                    accepted = candidate.release();
                    break;
                }
            }
        }
        choices[slot] = accepted;
        previousChoice = accepted;
    }
    auto *copy = new TJazzProgression;
    copy->copyFrom(expected, false, false);
    // The correct copy goes to a random position from 0 to count, shifting later wrong choices by
    // one; that position is returned.
    const int position = randomInt(count + 1);
    choices.insert(position, copy);
    out.items = choices;
    return position;
}
