// Chord records of the harmony data: constructions, chord queries, the per-chord check and naming.
#include "generators/harmonydata.h"

#include "core/programsettings.h"
#include "core/random.h"

#include <QCoreApplication>

#include <algorithm>

namespace harmonychord_detail {

// Looks text up in the THar_DBChord translation context; QCoreApplication::translate returns the
// source text unchanged when no translation for it is installed.
QString chordTr(const char *text)
{
    return QCoreApplication::translate("THar_DBChord", text);
}

} // namespace harmonychord_detail

using namespace harmonychord_detail;

// ---- THar_DBConstruction ------------------------------------------------------------------------

THar_DBConstruction::THar_DBConstruction() = default;

// Writes each note as its degree number, adding the accidental in brackets only when it is
// nonzero. For example, notes 1, 3 with accidental -1 and 5 give "13(-1)5". Notes with degree 0
// are written as "0".
QString THar_DBConstruction::text() const
{
    QString out;
    for (const TScaDeg &n : notes) {
        out += QString::number(n.scaleDegree);
        if (n.accidental != 0)
            out += QStringLiteral("(%1)").arg(n.accidental);
    }
    return out;
}

// Matches on the scale degree alone and ignores the accidental. It returns the first position
// found, or -1. indexOf below compares the whole TScaDeg instead.
int THar_DBConstruction::indexOfDegree(int degree) const
{
    for (int i = 0; i < notes.size(); ++i)
        if (notes.at(i).scaleDegree == degree)
            return i;
    return -1;
}

int THar_DBConstruction::indexOf(const TScaDeg &degree) const
{
    for (int i = 0; i < notes.size(); ++i)
        if (notes.at(i) == degree)
            return i;
    return -1;
}

// Only the first four positions are searched, because used has four slots. Positions already
// claimed are skipped, so a degree asked for twice must appear twice in the construction.
int THar_DBConstruction::indexOfUnused(const TScaDeg &degree, const bool used[4]) const
{
    for (int i = 0; i < notes.size() && i < 4; ++i)
        if (!used[i] && notes.at(i) == degree)
            return i;
    return -1;
}

// Gives each requested degree its own note. For example, asking for {5, 5} against notes 1, 3, 5,
// 1 fails, because the second 5 finds the only 5 already used. An empty list returns true. A fifth
// request can never match, because all four slots would be used.
bool THar_DBConstruction::containsAll(const QList<TScaDeg> &degrees) const
{
    bool used[4] = {false, false, false, false};
    for (const TScaDeg &d : degrees) {
        const int i = indexOfUnused(d, used);
        if (i < 0)
            return false;
        used[i] = true;
    }
    return true;
}

// Compares the whole TScaDeg, degree and accidental, so a note with the same degree and a
// different accidental is not counted.
int THar_DBConstruction::countOf(const TScaDeg &degree) const
{
    return int(std::count(notes.begin(), notes.end(), degree));
}

// Degree 0 marks an empty voice, so only notes with a nonzero degree are counted.
int THar_DBConstruction::voiceCount() const
{
    int n = 0;
    for (const TScaDeg &d : notes)
        if (d.scaleDegree != 0)
            ++n;
    return n;
}

// Returns a new heap object that the caller owns. It carries voicingNum, ranking, valid and the
// full notes list.
THar_DBConstruction *THar_DBConstruction::copy() const
{
    auto *c = new THar_DBConstruction;
    c->voicingNum = voicingNum;
    c->ranking = ranking;
    c->valid = valid;
    c->notes = notes;
    return c;
}

// Counts the unused voices among the four, draws a rank with randomBetween(1, free) and walks to
// the slot holding that rank among the free slots. For example, used = {true, false, true, false}
// gives free = 2, and a draw of 2 returns index 3. When all four voices are used it returns -1.
int THar_DBConstruction::randomFreeVoice(const bool used[4])
{
    int free = 0;
    for (int i = 0; i < 4; ++i)
        if (!used[i])
            ++free;
    if (free == 0)
        return -1;
    int rank = randomBetween(1, free);
    for (int i = 0; i < 4; ++i)
        if (!used[i] && --rank == 0)
            return i;
    return -1;
}

// ---- THar_DBConstructionList --------------------------------------------------------------------

bool THar_DBConstructionList::anyValidContainsAll(const QList<TScaDeg> &degrees) const
{
    // Invalid constructions are ignored. The result is true as soon as one valid construction
    // holds every requested degree, each in a separate voice.
    for (const THar_DBConstruction *c : items)
        if (c->valid && c->containsAll(degrees))
            return true;
    return false;
}

// Same scan as anyValidContainsAll, but for a single degree matched by both degree and accidental.
bool THar_DBConstructionList::anyValidContains(const TScaDeg &degree) const
{
    for (const THar_DBConstruction *c : items)
        if (c->valid && c->indexOf(degree) >= 0)
            return true;
    return false;
}

// Tries ranking 1 first, then 2, 3 and 4, and picks at random among the constructions of the first
// ranking that has any. The valid flag plays no part here. It returns null when no construction
// has a ranking from 1 to 4.
THar_DBConstruction *THar_DBConstructionList::randomByRanking() const
{
    for (int ranking = 1; ranking <= 4; ++ranking) {
        QList<THar_DBConstruction *> ranked;
        for (THar_DBConstruction *c : items)
            if (c->ranking == ranking)
                ranked << c;
        if (!ranked.isEmpty())
            return ranked.at(randomInt(ranked.size()));
    }
    return nullptr;
}

// With validOnly false, invalid constructions of that ranking are counted too.
int THar_DBConstructionList::countRanking(int ranking, bool validOnly) const
{
    int n = 0;
    for (const THar_DBConstruction *c : items)
        if (c->ranking == ranking && (!validOnly || c->valid))
            ++n;
    return n;
}

int THar_DBConstructionList::countValid() const
{
    int n = 0;
    for (const THar_DBConstruction *c : items)
        if (c->valid)
            ++n;
    return n;
}

// Returns the first construction with that voicingNum, or null.
THar_DBConstruction *THar_DBConstructionList::find(int voicingNum) const
{
    for (THar_DBConstruction *c : items)
        if (c->voicingNum == voicingNum)
            return c;
    return nullptr;
}

// Only constructions of ranking 1 or 2 must be present in other, and they are matched by
// voicingNum alone. Lower-ranked ones may be absent.
bool THar_DBConstructionList::missingFrom(const THar_DBConstructionList &other) const
{
    for (const THar_DBConstruction *c : items)
        if ((c->ranking == 1 || c->ranking == 2) && !other.find(c->voicingNum))
            return true;
    return false;
}

// ---- THar_GroupPercentages ----------------------------------------------------------------------

bool THar_GroupPercentages::percentagesFor(const std::array<bool, 5> &available, std::array<int, 5> &out) const
{
    // Turns the available groups into a bit mask, with group g+1 on bit g, and looks for a set
    // whose mask is exactly equal. The set's percentages are read from consecutive entries of
    // values, starting at its first column. For example, groups 1, 2 and 3 give mask 0b00111, so
    // out[0..2] take values[5], values[6] and values[7], while groups 4 and 5 stay 0. Any other
    // combination, such as group 1 alone, returns false with out all zero.
    out.fill(0);
    int mask = 0;
    for (int g = 0; g < 5; ++g)
        if (available[size_t(g)])
            mask |= 1 << g;
    // Columns of each set, group by group.
    struct Set {
        int mask;
        int groups[5];
        int first;
    };
    // Each set's first column follows straight after the previous set's columns: 1+2=3, 3+2=5,
    // 5+3=8, 8+3=11, 11+4=15. The last set reads up to values[19].
    static const Set sets[] = {
        {0b00011, {1, 2}, 1},          {0b00101, {1, 3}, 3},       {0b00111, {1, 2, 3}, 5},
        {0b01011, {1, 2, 4}, 8},       {0b01111, {1, 2, 3, 4}, 11}, {0b11111, {1, 2, 3, 4, 5}, 15},
    };
    for (const Set &s : sets) {
        if (s.mask != mask)
            continue;
        int column = s.first;
        // Unlisted entries of groups are zero-initialised, so the g > 0 test stops the walk after
        // the set's real groups.
        for (int g : s.groups)
            if (g > 0)
                out[size_t(g - 1)] = values[size_t(column++)];
        return true;
    }
    return false;
}

// ---- THar_DBChord -------------------------------------------------------------------------------

THar_DBChord::THar_DBChord() : pureConstruction(new THar_DBConstruction)
{
    // Set to -1 so it differs from 0, which check() reads as the chord having a pure construction.
    pureConstruction->voicingNum = -1;
}

THar_DBChord::~THar_DBChord()
{
    // The chord owns its pure construction and deletes it here.
    delete pureConstruction;
}

// Only major and harmonic minor are recognised; any other tonality returns false.
bool THar_DBChord::supportsTonality(int tonality) const
{
    if (tonality == TTonalityClass::tonMajor)
        return major;
    if (tonality == TTonalityClass::tonHarmonicMinor)
        return minor;
    return false;
}

// The loop keeps going after a match, so when several entries share a group number, the last one
// is returned.
THar_GroupPercentages *THar_DBChord::groupPercentagesFor(int group) const
{
    THar_GroupPercentages *found = nullptr;
    for (THar_GroupPercentages *p : groupPercentages)
        if (p->groupNum() == group)
            found = p;
    return found;
}

bool THar_DBChord::noRepeatWith(const THar_DBChord *chord) const
{
    // A null chord gives false. Otherwise the result is true for the same chord number or for any
    // number listed in noRepeatAfter.
    return chord && (chord->chordNum == chordNum || noRepeatAfter.contains(chord->chordNum));
}

bool THar_DBChord::noRepeatBeforeHas(const THar_DBChord *chord) const
{
    return chord && noRepeatBefore.contains(chord->chordNum);
}

bool THar_DBChord::pairAllowed(const THar_DBChord *chord, int tonality) const
{
    // A missing chord is always allowed. Any tonality other than major is checked against the
    // minor list.
    if (!chord)
        return true;
    if (tonality == TTonalityClass::tonMajor)
        return !noPairMajor.contains(chord->chordNum);
    return !noPairMinor.contains(chord->chordNum);
}

// Spells each non-empty degree in the key and places it in octave 5. If that pitch would fall
// below the previous note, it goes to octave 6 instead. For example, degrees 5, 1, 3 in C give G
// in octave 5, then C in octave 6, then E in octave 6, because E in octave 5 is below the previous
// C. The lift is never more than one octave.
void THar_DBChord::playNotes(const TKey &key, TMidiPlayNoteList &out) const
{
    out.clear();
    int previous = -1;
    for (const TScaDeg &d : pureConstruction->notes) {
        if (d.scaleDegree == 0)
            continue;
        const TNoteName name = key.noteName(d);
        int octave = 5;
        if (previous >= 0 && noteNumber(name, 5) < previous)
            octave = 6;
        TMidiPlayNote note(name, octave, 1, false, 0);
        note.setNote(name, octave);
        // previous holds the pitch after setNote, so the octave decision for the next note
        // compares against where this note was actually placed.
        previous = note.noteNum;
        out.append(note);
    }
}

// Appends one message per problem instead of stopping at the first. For seventh chords it also
// fills in seventh and its neighbouring degrees. A null data falls back to the shared THarData
// instance.
void THar_DBChord::check(QStringList &errors, const THarData *data)
{
    if (!data)
        data = &THarData::instance();
    const QString number = QString::number(chordNum);
    // A pure construction with voicingNum 0 is reported separately from a chord that has no
    // constructions at all.
    if (useInProgression() && constructions.isEmpty() && invalidConstructions.isEmpty()) {
        if (pureConstruction->voicingNum == 0)
            errors << QStringLiteral("Chord %1 is useInProgression, but only has a pure construction").arg(number);
        else
            errors << QStringLiteral("Chord %1 is useInProgression, but has no constructions").arg(number);
    }
    if (useInProgression()) {
        // A ranking-1 construction counts only when it is valid. This message can appear alongside
        // the one above.
        bool rankingOne = false;
        for (const THar_DBConstruction *c : constructions)
            rankingOne = rankingOne || (c->ranking == 1 && c->valid);
        if (!rankingOne)
            errors << QStringLiteral("Chord %1 is useInProgression, but has no constructions of ranking 1").arg(number);
    }
    // A bass with a positive degree must appear, with the same accidental, in every entry of
    // constructions and in the pure construction. invalidConstructions is not checked.
    if (bass.scaleDegree > 0) {
        for (const THar_DBConstruction *c : constructions)
            if (c->indexOf(bass) < 0)
                errors << QStringLiteral("Chord %1, construction %2 does not have the bass note scale_degree %3, "
                                         "accidental %4 in it.Check that the bass note is valid before changing the "
                                         "construction")
                              .arg(number)
                              .arg(c->voicingNum)
                              .arg(bass.scaleDegree)
                              .arg(bass.accidental);
        if (pureConstruction->indexOf(bass) < 0)
            errors << QStringLiteral("Chord %1, pure construction does not have the bass note scale_degree %2, "
                                     "accidental %3 in it.Check that the bass note is valid before changing the "
                                     "construction")
                          .arg(number)
                          .arg(bass.scaleDegree)
                          .arg(bass.accidental);
    }
    if (isSeventh && !constructions.isEmpty()) {
        // The seventh lies one step below the root, wrapping at 1. For example, root 1 gives 7 and
        // root 5 gives 4. Its accidental is copied from the matching degree in the first
        // construction.
        const int s = root.scaleDegree <= 1 ? 7 : root.scaleDegree - 1;
        const THar_DBConstruction *first = constructions.at(0);
        const int at = first->indexOfDegree(s);
        // Without the degree in the first construction the data is inconsistent; the seventh stays natural.
        seventh = TScaDeg(s, at >= 0 ? first->notes.at(at).accidental : 0);
        if (at < 0)
            errors << QStringLiteral("Chord %1, first construction %2, does not have seventh scale degree %3.  Root is "
                                     "scale degree %4")
                          .arg(number)
                          .arg(first->voicingNum)
                          .arg(s)
                          .arg(root.scaleDegree);
        // The neighbours of the seventh wrap the same way and are always natural. For example, s =
        // 4 gives 3 below and 5 above, and s = 7 gives 1 above. The alternative step below starts
        // as a copy of the step below.
        seventhStepBelow = TScaDeg(s == 1 ? 7 : s - 1, 0);
        seventhStepBelowAlt = seventhStepBelow;
        seventhStepAbove = TScaDeg(s == 7 ? 1 : s + 1, 0);
    }
    // The three checks are exclusive. sequenceStart is checked only when the chord is not
    // standalone, and sequenceInternal only when it is neither.
    if (standalone) {
        if (!groupPercentagesFor(groups[0]) && !groupPercentagesFor(groups[1]))
            errors << QStringLiteral("Chord %1 is standalone, but niether group %2 nor %3 found")
                          .arg(number)
                          .arg(groups[0])
                          .arg(groups[1]);
    } else if (sequenceStart) {
        // Looks for sequences whose first chord is this one and whose first-position group index
        // selects groups[0]. The -1 means no length limit.
        if (data->sequences.startingWith(this, groups[0], -1).isEmpty())
            errors << QStringLiteral("Chord %1 is sequence_start, not standalone, but no sequences begin with it.  "
                                     "Group 1 = %2.  Please add some... or, mark it as NOT sequence_start in the "
                                     "CHOPRO_CHORD table.")
                          .arg(number)
                          .arg(groups[0]);
    } else if (sequenceInternal) {
        if (data->sequences.containing(chordNum).isEmpty())
            errors << QStringLiteral("Chord %1 is sequence_internal, not sequence_start, not standalone, but no "
                                     "sequences use it.  Please add some... or, mark it as NOT sequence_int in the "
                                     "CHOPRO_CHORD table.")
                          .arg(number);
    }
    // An advanced chord that is used in progressions must belong to at least one vocab.
    if (advanced && useInProgression() && !data->vocabs.findContaining(chordNum))
        errors << QStringLiteral("Chord %1 is advanced and useInProgression, but is not in any vocab.").arg(number);
}

// ---- naming -------------------------------------------------------------------------------------

QString fixRomanCase(const QString &text, bool capitals)
{
    // Swaps every i and v to the chosen case, then puts back the words min, Min, mix, Mix, dim and
    // Dim that the blanket swap changed. For example, "iv|min" with capitals becomes "IV|mIn" and
    // then "IV|min". The restore step runs in both modes.
    QString out = text;
    if (capitals) {
        out.replace(QLatin1Char('i'), QLatin1Char('I'));
        out.replace(QLatin1Char('v'), QLatin1Char('V'));
    } else {
        out.replace(QLatin1Char('I'), QLatin1Char('i'));
        out.replace(QLatin1Char('V'), QLatin1Char('v'));
    }
    static const char *const restore[][2] = {{"mIn", "min"}, {"MIn", "Min"}, {"mIx", "mix"},
                                             {"MIx", "Mix"}, {"dIm", "dim"}, {"DIm", "Dim"}};
    for (const auto &pair : restore)
        out.replace(QLatin1String(pair[0]), QLatin1String(pair[1]));
    return out;
}

QString fixRomanCase(const QString &text, const TChordNaming &naming, int tonality)
{
    // Style 1 always uses capitals. Style 2 uses capitals in major and lower case in any other
    // tonality. Any other style leaves the text unchanged.
    if (naming.romanStyle == 1)
        return fixRomanCase(text, true);
    if (naming.romanStyle == 2)
        return fixRomanCase(text, tonality == TTonalityClass::tonMajor);
    return text;
}

QString THar_DBChord::symbol(bool keepBars, const TChordNaming &naming, int tonality) const
{
    QString text;
    if (tonality == TTonalityClass::tonMajor || tonality == TTonalityClass::tonHarmonicMinor) {
        const int base = tonality == TTonalityClass::tonMajor ? 0 : 4;
        // symbolTexts is indexed as base (0 for major, 4 for minor), plus 2 for a nonzero
        // romanStyle, plus 1 without figured bass. For example, minor with roman style 2 and no
        // figured bass reads entry 4+2+1 = 7. Other tonalities leave text empty.
        text = symbolTexts[base + (naming.romanStyle == 0 ? 0 : 2) + (naming.figuredBass ? 0 : 1)];
    }
    text = fixRomanCase(text, naming, tonality);
    // Without bars, the first '|' is removed and any later ones become '/'. For example, "V|6|5"
    // becomes "V6|5" and then "V6/5".
    if (!keepBars) {
        const int first = text.indexOf(QLatin1Char('|'));
        if (first >= 0)
            text.remove(first, 1);
        text.replace(QLatin1Char('|'), QLatin1Char('/'));
    }
    // An empty symbol falls back to the chord number in brackets, such as "[12]", so a chord is
    // never shown as blank.
    if (text.isEmpty())
        text = QStringLiteral("[%1]").arg(chordNum);
    return text;
}

QString THar_DBChord::inversionName(int inversion, bool seventh, const TChordNaming &naming)
{
    const TProgramSettings *settings = TProgramSettings::instance();
    // German terms are used only when the naming asks for the alternate names, settings exist and
    // the language is German. Seventh chords then have four names and triads three; any other
    // inversion gives an empty string.
    if (naming.alternateInversionName && settings && settings->isGermanLanguage()) {
        if (seventh) {
            switch (inversion) {
            case 0: return chordTr("Root Position");
            case 1: return chordTr("Quintsextakkord");
            case 2: return chordTr("Terzquarakkord");
            case 3: return chordTr("Sekundakkord");
            default: return QString();
            }
        }
        switch (inversion) {
        case 0: return chordTr("Root Position");
        case 1: return chordTr("Sextakkord");
        case 2: return chordTr("Quartsextakkord");
        default: return QString();
        }
    }
    // The default names do not tell sevenths from triads, so inversion 3 is named even for a
    // triad. Values outside 0 to 3 give an empty string.
    switch (inversion) {
    case 0: return chordTr("Root Position");
    case 1: return chordTr("1st Inversion");
    case 2: return chordTr("2nd Inversion");
    case 3: return chordTr("3rd Inversion");
    default: return QString();
    }
}

QString THar_DBChord::inversionName(const TChordNaming &naming) const
{
    return inversionName(inversion, isSeventh, naming);
}

QString THar_DBChord::description(const TChordNaming &naming, int tonality) const
{
    // Terminology 0 uses the chord's name, 1 uses its root degree and whether it is a seventh, and
    // 2 uses its symbol without bars. Any other value gives an empty string.
    switch (naming.terminology) {
    case 0:
        return chordTr("%1, %2").arg(name, inversionName(naming));
    case 1:
        return (isSeventh ? chordTr("Seventh chord based on scale degree %1, %2") : chordTr("Chord based on scale degree %1, %2"))
            .arg(QString::number(root.scaleDegree), inversionName(naming));
    case 2:
        return symbol(false, naming, tonality) + QLatin1Char(' ') + chordTr("chord");
    default:
        return QString();
    }
}

// ---- THar_DBChordList ---------------------------------------------------------------------------

THar_DBChord *THar_DBChordList::find(int chordNum) const
{
    for (THar_DBChord *c : items)
        if (c->chordNum == chordNum)
            return c;
    return nullptr;
}

QList<int> THar_DBChordList::chordNumbers() const
{
    QList<int> numbers;
    for (const THar_DBChord *c : items)
        numbers << c->chordNum;
    return numbers;
}

// Chords are matched by number only. An empty other list returns true.
bool THar_DBChordList::containsAll(const THar_DBChordList &other) const
{
    for (const THar_DBChord *c : other.items)
        if (!find(c->chordNum))
            return false;
    return true;
}

// Appends the other list's chord pointers, not copies. Two owning lists are never merged, so
// nothing is added in that case.
void THar_DBChordList::appendAll(const THar_DBChordList &other)
{
    if (owning && other.owning)
        return;
    for (THar_DBChord *c : other.items)
        append(c);
}

// target is cleared into a referring list. The chords keep this list's order rather than the order
// of numbers, and numbers with no chord are skipped.
void THar_DBChordList::selectByNumbers(const QList<int> &numbers, THar_DBChordList &target) const
{
    target.clearAndRefer();
    for (THar_DBChord *c : items)
        if (numbers.contains(c->chordNum))
            target.append(c);
}

void THar_DBChordList::chordsOfGroup(THar_DBChordList &target, int group) const
{
    // A chord qualifies through either of its two groups, but only if it is standalone or starts a
    // sequence.
    target.clearAndRefer();
    for (THar_DBChord *c : items)
        if ((c->groups[0] == group || c->groups[1] == group) && (c->standalone || c->sequenceStart))
            target.append(c);
}

// Marks each group from 1 to 5 that has at least one standalone or sequence-start chord. Group
// numbers outside 1 to 5 are ignored.
std::array<bool, 5> THar_DBChordList::startGroups() const
{
    std::array<bool, 5> flags{};
    for (const THar_DBChord *c : items) {
        if (!c->standalone && !c->sequenceStart)
            continue;
        for (int g : c->groups)
            if (g >= 1 && g <= 5)
                flags[size_t(g - 1)] = true;
    }
    return flags;
}

void THar_DBChordList::sortByRoot()
{
    // Sorts by root degree, then accidental, then inversion. std::sort is not stable, so chords
    // that tie on all three keys may come out in any order.
    std::sort(items.begin(), items.end(), [](const THar_DBChord *a, const THar_DBChord *b) {
        if (a->root.scaleDegree != b->root.scaleDegree)
            return a->root.scaleDegree < b->root.scaleDegree;
        if (a->root.accidental != b->root.accidental)
            return a->root.accidental < b->root.accidental;
        return a->inversion < b->inversion;
    });
}

// Draws up to n distinct chords without replacement from a copy of pool, leaving pool untouched.
// If pool has fewer than n chords, it takes all of them. The result is sorted by root, and a
// random index into it is returned. It returns -1 when nothing was drawn, for example with n <= 0
// or an empty pool.
int THar_DBChordList::chooseRandom(const THar_DBChordList &pool, int n)
{
    clearAndRefer();
    QList<THar_DBChord *> copy = pool.items;
    while (count() < n && !copy.isEmpty())
        append(copy.takeAt(randomInt(copy.size())));
    sortByRoot();
    return isEmpty() ? -1 : randomInt(count());
}

QString THar_DBChordList::symbols(const TChordNaming &naming, int tonality) const
{
    QString out;
    // A space follows every symbol, so a non-empty result ends with a trailing space.
    for (const THar_DBChord *c : items)
        out += c->symbol(false, naming, tonality) + QLatin1Char(' ');
    return out;
}

// Collects every group from 1 to 5 that any chord in the list uses, then reports each such group
// that has no standalone or sequence-start chord. The starters list is reused for every group,
// because chordsOfGroup clears it first. context is appended to the end of each message.
void checkChordGroupStarts(const THar_DBChordList &chords, const QString &context, QStringList &messages)
{
    bool inGroup[5] = {false, false, false, false, false};
    for (const THar_DBChord *c : chords)
        for (int g : c->groups)
            if (g >= 1 && g <= 5)
                inGroup[g - 1] = true;
    THar_DBChordList starters(false);
    for (int g = 1; g <= 5; ++g) {
        if (!inGroup[g - 1])
            continue;
        chords.chordsOfGroup(starters, g);
        if (starters.isEmpty())
            messages << QStringLiteral("There are no chords in group ") + QString::number(g)
                            + QStringLiteral(" that are marked standalone or sequence_start.  ")
                            + QStringLiteral("This will almost certainly cause looping in chooseChord, as it won't be "
                                             "able to move on after the group has been chosen.")
                            + context;
    }
}
