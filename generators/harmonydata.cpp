// Sequences, vocabularies, phrases and the harmony data object: their queries and checks.
#include "generators/harmonydata.h"

#include "database/translationcontext.h"

#include <QCoreApplication>

#include <algorithm>

namespace harmonydata_detail {

// A degree as its digit with the accidental in brackets ("4(1)"); a placeholder as "_".
QString degreeDigitText(const TScaDeg &d)
{
    // Only negative degrees are placeholders; degree 0 still goes through degreeName.
    if (d.scaleDegree < 0)
        return QStringLiteral("_");
    QString text = TScaDeg::degreeName(d.scaleDegree, 2);
    if (d.accidental != 0)
        text += QStringLiteral("(%1)").arg(d.accidental);
    return text;
}

} // namespace harmonydata_detail

using namespace harmonydata_detail;

// Shared constant degrees: 7 and 1, both natural.
const TScaDeg THarData::leadingNote(7, 0);
const TScaDeg THarData::tonic(1, 0);

// ---- voice leading ------------------------------------------------------------------------------

bool THar_VoiceLeading::parse()
{
    // Reads text one character at a time. A '+' or '-' sets an accidental of 1 or -1 for the next
    // digit only, digits 1 to 7 add a degree, and '_' adds a -1 placeholder while leaving any
    // pending sign for the digit after it. For example, "+45_3" gives 4(1), 5, _, 3. Any other
    // character, including spaces, 0, 8 or 9, makes it return false, with notes holding what was
    // read so far. A sign at the very end is dropped.
    notes.clear();
    int pending = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('+')) {
            pending = 1;
        } else if (c == QLatin1Char('-')) {
            pending = -1;
        } else if (c >= QLatin1Char('1') && c <= QLatin1Char('7')) {
            notes << TScaDeg(c.unicode() - '0', pending);
            pending = 0;
        } else if (c == QLatin1Char('_')) {
            notes << TScaDeg(-1, 0);
        } else {
            return false;
        }
    }
    return true;
}

// position is the chord index of the line's first note and may be negative. The notes are split
// into those before the sequence, inside it and after it. For example, position -1 with 4 notes
// and 3 chords gives 1 before, 0 after and 3 inside; position 1 gives 0 before, 2 after and 2
// inside.
void THar_VoiceLeading::setSequenceLength(int chordCount)
{
    const int count = notes.size();
    notesBefore = qMax(0, -position);
    notesAfter = qMax(0, position + count - chordCount);
    notesInside = qMax(0, count - notesBefore - notesAfter);
}

void THar_VoiceLeadingList::updateExtents()
{
    // Takes the largest of each count over all lines. An empty list leaves all three at 0.
    maxBefore = maxInside = maxAfter = 0;
    for (const THar_VoiceLeading *v : items) {
        maxBefore = qMax(maxBefore, v->notesBefore);
        maxInside = qMax(maxInside, v->notesInside);
        maxAfter = qMax(maxAfter, v->notesAfter);
    }
}

// ---- sequences ----------------------------------------------------------------------------------

bool THar_Sequence::containsChord(int chordNum) const
{
    return chords.find(chordNum) != nullptr;
}

QString THar_Sequence::description(const TChordNaming &naming, int tonality) const
{
    return chords.symbols(naming, tonality);
}

bool THar_Sequence::fitsVocab(const THar_Vocab *vocab) const
{
    return fitsVocabWith(vocab, QList<int>());
}

// Every chord must be in the vocab or in furtherChords. A null vocab leaves only furtherChords,
// and a sequence with no chords fits anything.
bool THar_Sequence::fitsVocabWith(const THar_Vocab *vocab, const QList<int> &furtherChords) const
{
    for (const THar_DBChord *c : chords)
        if (!(vocab && vocab->chords.find(c->chordNum)) && !furtherChords.contains(c->chordNum))
            return false;
    return true;
}

// An empty vocab list gives false.
bool THar_Sequence::fitsAnyVocab(const QList<THar_Vocab *> &vocabs) const
{
    for (const THar_Vocab *v : vocabs)
        if (fitsVocab(v))
            return true;
    return false;
}

bool THar_Sequence::fitsAnyVocabWith(const QList<THar_Vocab *> &vocabs, const QList<int> &furtherChords) const
{
    for (const THar_Vocab *v : vocabs)
        if (fitsVocabWith(v, furtherChords))
            return true;
    return false;
}

bool THar_Sequence::fitsTonality(int tonality) const
{
    if (tonality == TTonalityClass::tonHarmonicMinor)
        return minor;
    if (tonality == TTonalityClass::tonMajor)
        return major;
    return false;
}

bool THar_Sequence::sameChords(const THar_Sequence *other) const
{
    // Compares chord numbers in order, so the same chords in a different order do not match. A
    // null sequence gives false.
    return other && chords.chordNumbers() == other->chords.chordNumbers();
}

// Refreshes the voice-leading extents first. An empty sequence gets one message and skips every
// other check.
void THar_Sequence::check(QStringList &messages)
{
    voiceLeadings.updateExtents();
    const QString number = QString::number(sequenceNum);
    if (chords.isEmpty()) {
        messages << QStringLiteral("Sequence %1 does not have any chords.").arg(number);
        return;
    }
    for (int p = 0; p < chords.count(); ++p) {
        const THar_DBChord *c = chords.at(p);
        QList<TScaDeg> collected;
        for (const THar_VoiceLeading *line : voiceLeadings) {
            // A line whose first note sits at chord position line->position gives note p -
            // position here. For example, a line "53" at position 1 supplies 5 at p = 1 and 3 at p
            // = 2.
            const int index = p - line->position;
            if (index < 0 || index >= line->notes.size())
                continue;
            const TScaDeg &note = line->notes.at(index);
            if (c->isSeventh && c->inversion != 0 && note == c->bass)
                messages << QStringLiteral("Sequence %1 chord %2 at position %3 has voiceleading specified for a "
                                           "seventh chord, that uses the bass notes.  This isn't necessary, as the "
                                           "bass line is fixed by the grammar of the sequence!")
                                .arg(number)
                                .arg(c->chordNum)
                                .arg(p + 1);
            collected << note;
        }
        // The bass is always added. Because containsAll gives each degree its own voice, a bass
        // also named by a line needs that degree twice in a construction.
        collected << c->bass;
        bool supported = false;
        for (const THar_DBConstruction *construction : c->constructions)
            if (construction->containsAll(collected)) {
                supported = true;
                break;
            }
        if (!supported) {
            QStringList texts;
            for (const TScaDeg &d : collected)
                texts << degreeDigitText(d);
            messages << QStringLiteral("Sequence %1 chord %2 at position %3 has voiceleading that isn't supported by "
                                       "any of the available constructions for the chord: %4")
                            .arg(number)
                            .arg(c->chordNum)
                            .arg(p + 1)
                            .arg(texts.join(QLatin1Char(' ')));
        }
    }
    // The first chord must be marked as a sequence start. The last chord must have a percentages
    // entry for its first group.
    const THar_DBChord *first = chords.at(0);
    if (!first->sequenceStart)
        messages << QStringLiteral("Sequence %1 chord %2 at the start is not marked 'sequence_start'.")
                        .arg(number)
                        .arg(first->chordNum);
    const THar_DBChord *last = chords.last();
    if (!last->groupPercentagesFor(last->groups[0]))
        messages << QStringLiteral("Sequence %1 chord %2 at the end isn't represented in our C_CHOPRO_GROUP_PERC "
                                   "table.  Either add the chord to the table, or put a chord on the end of the "
                                   "sequence that is in the table.")
                        .arg(number)
                        .arg(last->chordNum);
}

THar_Sequence *THar_SequenceList::find(int sequenceNum) const
{
    for (THar_Sequence *s : items)
        if (s->sequenceNum == sequenceNum)
            return s;
    return nullptr;
}

// The result keeps this list's order. Numbers with no sequence are skipped.
void THar_SequenceList::selectByNumbers(const QList<int> &numbers, THar_SequenceList &out) const
{
    out.clearAndRefer();
    for (THar_Sequence *s : items)
        if (numbers.contains(s->sequenceNum))
            out.append(s);
}

// Keeps every sequence with a nonzero cadence value.
void THar_SequenceList::cadences(THar_SequenceList &out) const
{
    out.clearAndRefer();
    for (THar_Sequence *s : items)
        if (s->cadence != 0)
            out.append(s);
}

// Keeps only the first cadence of each set that shares identical chord numbers. Every new cadence
// is compared against all those kept so far.
void THar_SequenceList::distinctCadences(THar_SequenceList &out) const
{
    out.clearAndRefer();
    for (THar_Sequence *s : items) {
        if (s->cadence == 0)
            continue;
        bool seen = false;
        for (const THar_Sequence *t : out)
            seen = seen || t->sameChords(s);
        if (!seen)
            out.append(s);
    }
}

// Returns a referring list built by the overload above.
THar_SequenceList THar_SequenceList::distinctCadences() const
{
    THar_SequenceList out(false);
    distinctCadences(out);
    return out;
}

THar_SequenceList THar_SequenceList::byCadenceTypes(const QList<int> &types) const
{
    THar_SequenceList out(false);
    for (THar_Sequence *s : items)
        if (types.contains(s->cadence))
            out.append(s);
    return out;
}

THar_SequenceList THar_SequenceList::cadencesForVocab(const THar_Vocab *vocab) const
{
    THar_SequenceList out(false);
    for (THar_Sequence *s : items)
        if (s->cadence != 0 && s->fitsVocab(vocab))
            out.append(s);
    return out;
}

// Final cadences are types 1 to 3. Internal cadences below, types 1 to 5, include the finals as
// well.
THar_SequenceList THar_SequenceList::finalCadencesForVocab(const THar_Vocab *vocab) const
{
    THar_SequenceList out(false);
    for (THar_Sequence *s : items)
        if (s->cadence >= 1 && s->cadence <= 3 && s->fitsVocab(vocab))
            out.append(s);
    return out;
}

THar_SequenceList THar_SequenceList::internalCadencesForVocab(const THar_Vocab *vocab) const
{
    THar_SequenceList out(false);
    for (THar_Sequence *s : items)
        if (s->cadence >= 1 && s->cadence <= 5 && s->fitsVocab(vocab))
            out.append(s);
    return out;
}

// One pass over the list. Every final cadence is also added to internals; after the range filter,
// cadence < 4 means types 1 to 3.
void THar_SequenceList::splitCadencesForVocab(const THar_Vocab *vocab, THar_SequenceList &finals,
                                              THar_SequenceList &internals) const
{
    finals.clearAndRefer();
    internals.clearAndRefer();
    for (THar_Sequence *s : items) {
        if (s->cadence < 1 || s->cadence > 5 || !s->fitsVocab(vocab))
            continue;
        internals.append(s);
        if (s->cadence < 4)
            finals.append(s);
    }
}

int THar_SequenceList::indexOfSameChords(const THar_Sequence *sequence) const
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->sameChords(sequence))
            return i;
    return -1;
}

// Adds to numbers without clearing it and skips numbers already present. The sequence's own number
// is included when it is in this list.
void THar_SequenceList::numbersWithSameChords(const THar_Sequence *sequence, QList<int> &numbers) const
{
    for (const THar_Sequence *s : items)
        if (s->sameChords(sequence) && !numbers.contains(s->sequenceNum))
            numbers << s->sequenceNum;
}

int THar_SequenceList::shortestLength() const
{
    // An empty list gives 0, not a large sentinel.
    if (items.isEmpty())
        return 0;
    int shortest = items.first()->chords.count();
    for (const THar_Sequence *s : items)
        shortest = qMin(shortest, s->chords.count());
    return shortest;
}

bool THar_SequenceList::allContainChord(const QList<int> &numbers, int chordNum) const
{
    // An empty list gives false, and numbers with no sequence are skipped. So if none of the
    // numbers is found, the result is true. A found sequence with no chords fails.
    if (numbers.isEmpty())
        return false;
    for (int n : numbers) {
        const THar_Sequence *s = find(n);
        if (!s)
            continue;
        if (s->chords.isEmpty() || !s->containsChord(chordNum))
            return false;
    }
    return true;
}

bool THar_SequenceList::anyContainsChord(const QList<int> &numbers, int chordNum) const
{
    for (int n : numbers)
        if (const THar_Sequence *s = find(n); s && s->containsChord(chordNum))
            return true;
    return false;
}

// Unlike allContainChord, an empty list gives true here.
bool THar_SequenceList::anyFitsVocab(const QList<int> &numbers, const THar_Vocab *vocab) const
{
    if (numbers.isEmpty())
        return true;
    for (int n : numbers)
        if (const THar_Sequence *s = find(n); s && s->fitsVocab(vocab))
            return true;
    return false;
}

THar_SequenceList THar_SequenceList::startingWith(const THar_DBChord *chord, int group, int limit) const
{
    THar_SequenceList out(false);
    if (!chord)
        return out;
    for (THar_Sequence *s : items) {
        if (s->chords.isEmpty() || s->chords.at(0)->chordNum != chord->chordNum)
            continue;
        // The chord's group at the first position is the one its group index selects.
        const int index = s->chordGroupIndexes.value(0, 0);
        if (index < 0 || index > 1 || chord->groups[index] != group)
            continue;
        // A limit of -1 means no cap. Otherwise, sequences with more chords than limit are left
        // out.
        if (limit != -1 && s->chords.count() > limit)
            continue;
        out.append(s);
    }
    return out;
}

THar_SequenceList THar_SequenceList::containing(int chordNum) const
{
    THar_SequenceList out(false);
    for (THar_Sequence *s : items)
        if (s->containsChord(chordNum))
            out.append(s);
    return out;
}

// ---- vocabularies -------------------------------------------------------------------------------

bool THar_Vocab::fitsTonality(int tonality) const
{
    if (tonality == TTonalityClass::tonHarmonicMinor)
        return minor;
    if (tonality == TTonalityClass::tonMajor)
        return major;
    return false;
}

QString THar_Vocab::description(const TChordNaming &naming, int tonality) const
{
    return chords.symbols(naming, tonality);
}

// A null data falls back to the shared instance. An empty vocab is reported once and gets no
// further checks.
void THar_Vocab::check(QStringList &messages, const THarData *data) const
{
    if (!data)
        data = &THarData::instance();
    const QString number = QString::number(vocabNum);
    if (chords.isEmpty()) {
        messages << QStringLiteral("Vocab %1 has no chords").arg(number);
        return;
    }
    if (data->sequences.finalCadencesForVocab(this).isEmpty())
        messages << QStringLiteral("Vocab %1 won't work with any final cadences").arg(number);
    if (data->sequences.internalCadencesForVocab(this).isEmpty())
        messages << QStringLiteral("Vocab %1 won't work with any internal cadences").arg(number);
    QStringList groupMessages;
    // Group messages are collected apart so the summary line is added only when at least one group
    // has no starting chord.
    checkChordGroupStarts(chords, QStringLiteral("Vocab number ") + number, groupMessages);
    if (!groupMessages.isEmpty()) {
        messages << groupMessages;
        messages << QStringLiteral("Vocab %1 has chord groups active that cannot be used, as there are no chords in "
                                   "that group that are standalone or sequence_start")
                        .arg(number);
    }
    // A vocab active in a tonality must contain only chords active in that tonality.
    for (const THar_DBChord *c : chords) {
        if (major && !c->major)
            messages << QStringLiteral("Vocab %1 has chord %2 that isn't active in MAJOR.  Perhaps remove the chord "
                                       "from the vocab.")
                            .arg(number)
                            .arg(c->chordNum);
        if (minor && !c->minor)
            messages << QStringLiteral("Vocab %1 has chord %2 that isn't active in MINOR.  Perhaps remove the chord "
                                       "from the vocab.")
                            .arg(number)
                            .arg(c->chordNum);
    }
}

THar_Vocab *THar_VocabList::find(int vocabNum) const
{
    for (THar_Vocab *v : items)
        if (v->vocabNum == vocabNum)
            return v;
    return nullptr;
}

void THar_VocabList::selectByNumbers(const QList<int> &numbers, THar_VocabList &out) const
{
    out.clearAndRefer();
    for (THar_Vocab *v : items)
        if (numbers.contains(v->vocabNum))
            out.append(v);
}

// Returns the first vocab holding the chord, or null.
THar_Vocab *THar_VocabList::findContaining(int chordNum) const
{
    for (THar_Vocab *v : items)
        if (v->chords.find(chordNum))
            return v;
    return nullptr;
}

// ---- phrases ------------------------------------------------------------------------------------

double THar_Phrase::barsOf(const QString &rhythm)
{
    // Counts each run of '|' as one bar line, so n lines enclose n-1 full bars, and a missing line
    // at either end adds half a bar. For example, "|W|M|" has 3 lines and gives 2 bars. "W|M" has
    // 1 line and gives 0 + 0.5 + 0.5 = 1. "W" alone gives -1 + 1 = 0.
    if (rhythm.isEmpty())
        return 0.0;
    int lines = 0;
    for (int i = 0; i < rhythm.size(); ++i)
        if (rhythm.at(i) == QLatin1Char('|') && (i == 0 || rhythm.at(i - 1) != QLatin1Char('|')))
            ++lines;
    double bars = lines - 1;
    if (!rhythm.startsWith(QLatin1Char('|')))
        bars += 0.5;
    if (!rhythm.endsWith(QLatin1Char('|')))
        bars += 0.5;
    return qMax(0.0, bars);
}

// Each W, M or C counts as one chord; every other character is ignored.
int THar_Phrase::chordsOf(const QString &rhythm)
{
    int n = 0;
    for (const QChar c : rhythm)
        if (c == QLatin1Char('W') || c == QLatin1Char('M') || c == QLatin1Char('C'))
            ++n;
    return n;
}

void THar_Phrase::check(QStringList &messages) const
{
    const QString number = QString::number(phraseNum);
    // Checks the stored bars and chordCount fields rather than working them out again from rhythm.
    if (rhythm.contains(QStringLiteral("||")))
        messages << QStringLiteral("Phrase %1 has double bar lines in rhythm").arg(number);
    if (bars == 0.0)
        messages << QStringLiteral("Phrase %1 has no bars in rhythm %2").arg(number, rhythm);
    if (chordCount == 0)
        messages << QStringLiteral("Phrase %1 has no chords in rhythm %2").arg(number, rhythm);
}

double THar_PhraseList::totalBars() const
{
    double total = 0.0;
    for (const THar_Phrase *p : items)
        total += p->bars;
    return total;
}

// Keeps standalone phrases whose time signature and anacrusis both match.
THar_PhraseList THar_PhraseList::standalonePhrases(const THar_PhraseList &phrases, TTimeSig timeSig, bool anacrusis)
{
    THar_PhraseList out(false);
    for (THar_Phrase *p : phrases)
        if (p->timeSignature == timeSig && p->anacrusis == anacrusis && p->standalone)
            out.append(p);
    return out;
}

// Keeps non-standalone phrases that can start an exercise.
THar_PhraseList THar_PhraseList::startPhrases(const THar_PhraseList &phrases, TTimeSig timeSig, bool anacrusis)
{
    THar_PhraseList out(false);
    for (THar_Phrase *p : phrases)
        if (p->timeSignature == timeSig && p->anacrusis == anacrusis && !p->standalone && p->startExercise)
            out.append(p);
    return out;
}

// Keeps non-standalone phrases. In aural mode, phrases that start an exercise only aurally are
// left out.
THar_PhraseList THar_PhraseList::internalPhrases(const THar_PhraseList &phrases, TTimeSig timeSig, bool anacrusis,
                                                 bool aural)
{
    THar_PhraseList out(false);
    for (THar_Phrase *p : phrases)
        if (p->timeSignature == timeSig && p->anacrusis == anacrusis && !p->standalone
            && !(aural && p->startExerciseOnlyAural))
            out.append(p);
    return out;
}

// Every flag must match exactly, so a phrase with a true flag that was asked as false is excluded.
THar_PhraseList THar_PhraseList::filtered(const THar_PhraseList &phrases, TTimeSig timeSig, bool anacrusis,
                                          bool standalone, bool startExercise, bool endExercise, bool endPhrase,
                                          bool endPhraseAural)
{
    THar_PhraseList out(false);
    for (THar_Phrase *p : phrases)
        if (p->timeSignature == timeSig && p->anacrusis == anacrusis && p->standalone == standalone
            && p->startExercise == startExercise && p->endExercise == endExercise && p->endPhrase == endPhrase
            && p->endPhraseAural == endPhraseAural)
            out.append(p);
    return out;
}

// ---- the data -----------------------------------------------------------------------------------

THarData::THarData()
{
    fillConstants();
}

THarData::~THarData() = default;

// A function-local static, built on first call; C++ makes that first initialisation happen only
// once even across threads.
THarData &THarData::instance()
{
    static THarData data;
    return data;
}

// The lists are cleared before refilling, so calling this again does not add duplicates. clear()
// empties them and does not refill them.
void THarData::fillConstants()
{
    baseChordNumbers.clear();
    for (int n = 1; n <= 33; ++n)
        baseChordNumbers << n;
    paletteExcludedMajor = {133, 134, 135, 136, 53,  54,  55,  56,  118, 119, 120, 121,
                            137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148};
    paletteExcludedMinor.clear();
    for (int n = 110; n <= 117; ++n)
        paletteExcludedMinor << n;
}

QString THarData::chordText(int chordNum, bool keepBars, const TChordNaming &naming, int tonality) const
{
    // Non-positive numbers give an empty string.
    if (chordNum <= 0)
        return QString();
    if (!isApplied(chordNum)) {
        const THar_DBChord *c = chord(chordNum);
        // An unknown plain chord shows as its number in brackets.
        return c ? c->symbol(keepBars, naming, tonality) : QStringLiteral("[%1]").arg(chordNum);
    }
    const THar_AppliedChord *a = appliedChord(chordNum);
    if (!a)
        return QStringLiteral("[%1]").arg(chordNum);
    // An applied chord is written as "applied/base". Either part falls back to "[n]" when its
    // chord pointer is null.
    const QString applied = a->appliedChord ? a->appliedChord->symbol(keepBars, naming, tonality)
                                            : QStringLiteral("[%1]").arg(a->chordNumApplied);
    const QString base = a->baseChord ? a->baseChord->symbol(keepBars, naming, tonality)
                                      : QStringLiteral("[%1]").arg(a->chordNumBase);
    return applied + QLatin1Char('/') + base;
}

void THarData::translateChordNames()
{
    // Each chord's display name is the translation of baseName in the named database context.
    for (THar_DBChord *c : chords)
        c->name = translateInNamedContext("c_chopro_chord.chord_name_base", c->baseName);
}

void THarData::clear()
{
    // Lists that refer to chords go before the chords.
    appliedChords.clear();
    phrases.clear();
    vocabs.clear();
    sequences.clear();
    chordMap.clear();
    appliedMap.clear();
    appliedPairMap.clear();
    chords.clear();
    baseChordNumbers.clear();
    paletteExcludedMajor.clear();
    paletteExcludedMinor.clear();
    // rowsRead is reset along with the data.
    rowsRead = 0;
}

// Runs the checks in order: chords, sequences, vocabs, phrases, then duplicate vocab descriptions.
// All of them append to messages. The chord checks also fill in the seventh degrees of seventh
// chords.
void THarData::check(QStringList &messages)
{
    for (THar_DBChord *c : chords)
        c->check(messages, this);
    for (THar_Sequence *s : sequences)
        s->check(messages);
    for (const THar_Vocab *v : vocabs)
        v->check(messages, this);
    for (const THar_Phrase *p : phrases)
        p->check(messages);
    checkVocabDescriptions(messages);
}

void THarData::checkVocabDescriptions(QStringList &messages) const
{
    // A fixed naming is used so that descriptions are compared in one spelling, whatever the
    // user's settings are.
    TChordNaming naming;
    naming.terminology = 0;
    naming.romanStyle = 0;
    naming.figuredBass = true;
    // Loops over tonality values from major to harmonic minor. Any value between them fails
    // fitsTonality and is skipped.
    for (int tonality = TTonalityClass::tonMajor; tonality <= TTonalityClass::tonHarmonicMinor; ++tonality) {
        QList<QPair<QString, int>> seen;
        for (const THar_Vocab *v : vocabs) {
            if (!v->fitsTonality(tonality))
                continue;
            const QString description = v->description(naming, tonality);
            if (description.isEmpty())
                continue;
            // Reports the vocab against the first earlier vocab with the same description. Empty
            // descriptions never take part.
            for (const auto &entry : qAsConst(seen))
                if (entry.first == description) {
                    // QT_TRANSLATE_NOOP only marks the strings for extraction; the lookup happens
                    // in the translate call that follows.
                    const char *text = tonality == TTonalityClass::tonMajor
                                           ? QT_TRANSLATE_NOOP("THarData", "Major vocab %1 has the same description %2 as vocab %3")
                                           : QT_TRANSLATE_NOOP("THarData", "Minor vocab %1 has the same description %2 as vocab %3");
                    messages << QCoreApplication::translate("THarData", text)
                                    .arg(v->vocabNum)
                                    .arg(description)
                                    .arg(entry.second);
                    break;
                }
            seen << qMakePair(description, v->vocabNum);
        }
    }
}

bool THarData::cadencesAllUseI64(const QList<int> &sequenceNumbers) const
{
    // Delegates to allContainChord with chord 3, so an empty list gives false and unknown sequence
    // numbers are skipped.
    return sequences.allContainChord(sequenceNumbers, 3);
}

bool THarData::vocabsHaveCadences(const QList<int> &vocabNumbers, const QList<int> &internalCadences,
                                  const QList<int> &finalCadences) const
{
    // Without final cadences or vocabs the answer is false. Vocab numbers with no vocab are
    // skipped, and an empty internalCadences passes, because anyFitsVocab accepts an empty list.
    if (finalCadences.isEmpty() || vocabNumbers.isEmpty())
        return false;
    for (int n : vocabNumbers) {
        const THar_Vocab *v = vocabs.find(n);
        if (!v)
            continue;
        if (!sequences.anyFitsVocab(internalCadences, v) || !sequences.anyFitsVocab(finalCadences, v))
            return false;
    }
    return true;
}
