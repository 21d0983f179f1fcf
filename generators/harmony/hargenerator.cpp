// The chord-progression generator's records, set-up, read-back and level helpers.
#include "generators/harmony/hargenerator.h"

#include "core/programsettings.h"
#include "core/random.h"
#include "soundmidi/notelistcompare.h"
#include "soundmidi/playstring.h"
#include "soundmidi/smf.h"

// ---- THar_VoiceNote ---------------------------------------------------------------------------

bool THar_VoiceNote::choosePitch(const TPitchRange &range, const TKey &key, int lower)
{
    // A degree the key cannot spell maps to class -1, which makes choosePitchOfClass fail. The
    // double modulo keeps the class in 0 to 11 even if the note number is negative.
    const TNoteName name = key.noteName(*this);
    return choosePitchOfClass(range, name == TNoteNameClass::nnNone ? -1 : ((noteNumber(name, 1) % 12) + 12) % 12, lower);
}

bool THar_VoiceNote::choosePitchOfClass(const TPitchRange &range, int pitchClass, int lower)
{
    // Pitch is cleared first, so every failing return leaves it at 0.
    pitch = 0;
    if (pitchClass < 0 || range.low.isNone() || range.high.isNone())
        return false;
    const int low = range.low.noteNumber();
    const int high = range.high.noteNumber();
    // Pitches run to 127, so a range holds at most eleven candidates.
    int candidates[12];
    int count = 0;
    // Candidates are every pitch of the class from 12 + class up to high, keeping those at or
    // above low. For example, class 7 with range 55 to 79 gives 55, 67 and 79. The count guard
    // keeps writes inside the array.
    for (int n = 12 + pitchClass; n <= high && count < 12; n += 12)
        if (n >= low)
            candidates[count++] = n;
    if (count == 0)
        return false;
    // Where every candidate, or none, lies at or above the lower bound, the twenty draws end as one
    // uniform draw would; they are made only when the bound divides the candidates.
    int above = 0;
    for (int i = 0; i < count; ++i)
        if (candidates[i] >= lower)
            ++above;
    if (lower == -1 || count == 1 || above == 0 || above == count) {
        pitch = candidates[count == 1 ? 0 : randomInt(count)];
        return true;
    }
    // Example: candidates 55, 67 and 79 with lower 60 give above = 2, so each draw lands at or
    // above the bound two times in three.
    for (int draw = 0; draw < 20; ++draw) {
        const int candidate = candidates[randomInt(count)];
        if (candidate >= lower) {
            pitch = candidate;
            return true;
        }
    }
    // After 20 misses the choice is uniform and may lie below the lower bound; the call still
    // reports success.
    pitch = candidates[randomInt(count)];
    return true;
}

bool THar_VoiceNote::choosePitchTimes(const TPitchRange &range, const TKey &key, int lower, int times)
{
    // Returns true on the first successful call and false after times failures; a times of zero or
    // less gives false without trying.
    for (int call = 0; call < times; ++call)
        if (choosePitch(range, key, lower))
            return true;
    return false;
}

// ---- THar_VLParams ----------------------------------------------------------------------------

THar_VLParams::THar_VLParams()
    : niceRanges(defaultNiceRanges()), maxRanges(defaultMaxRanges())
{
    // Every voice-leading rule starts switched on until setRuleSwitches replaces the set.
    ruleEnabled.fill(true);
}

std::array<TPitchRange, 4> THar_VLParams::defaultNiceRanges()
{
    using N = TNoteNameClass;
    // Comfortable ranges, in the same voice order as the full ranges: index 0 bass, 1 tenor, 2
    // alto, 3 soprano.
    return {TPitchRange(TPitch(N::nnFsh, 3), TPitch(N::nnA, 4)), TPitchRange(TPitch(N::nnG, 4), TPitch(N::nnFsh, 5)),
            TPitchRange(TPitch(N::nnBfl, 4), TPitch(N::nnA, 5)), TPitchRange(TPitch(N::nnF, 5), TPitch(N::nnE, 6))};
}

// The usual full ranges of four-part writing (the soprano from middle C), so that every comfortable
// range lies inside its full range.
std::array<TPitchRange, 4> THar_VLParams::defaultMaxRanges()
{
    using N = TNoteNameClass;
    return {TPitchRange(TPitch(N::nnE, 3), TPitch(N::nnC, 5)), TPitchRange(TPitch(N::nnC, 4), TPitch(N::nnG, 5)),
            TPitchRange(TPitch(N::nnG, 4), TPitch(N::nnC, 6)), TPitchRange(TPitch(N::nnC, 5), TPitch(N::nnG, 6))};
}

int THar_VLParams::pitchClassOf(const TScaDeg &degree) const
{
    // The degree-to-class table is cached and rebuilt only when the key differs from the one it
    // was built for, so a changed key is picked up on the next call.
    if (!classesReady || classesKey != key) {
        for (int d = 0; d < 8; ++d)
            for (int a = 0; a < 5; ++a) {
                // Row 0 is filled with -1 so that rows can be indexed by scale degree directly.
                // Columns 0 to 4 hold accidentals -2 to +2.
                const TNoteName name = d == 0 ? TNoteNameClass::nnNone : key.noteName(TScaDeg(d, a - 2));
                classes[size_t(d)][size_t(a)] = name == TNoteNameClass::nnNone ? -1 : ((noteNumber(name, 1) % 12) + 12) % 12;
            }
        classesKey = key;
        classesReady = true;
    }
    // Out-of-table degrees give -1, as an unspellable name does. Example: degree 5 with accidental
    // -1 reads classes[5][1].
    if (degree.scaleDegree < 1 || degree.scaleDegree > 7 || degree.accidental < -2 || degree.accidental > 2)
        return -1;
    return classes[size_t(degree.scaleDegree)][size_t(degree.accidental + 2)];
}

void THar_VLParams::writeLog(const QString &line) const
{
    // Does nothing until a log pointer is set; generate sets one.
    if (log)
        log->write(line);
}

// ---- THar_ProgChord ---------------------------------------------------------------------------

THar_ProgChord::THar_ProgChord()
{
    // A new slot's voices hold degree 0 and accidental 0, whereas resetVoices later marks them
    // with degree -1.
    for (THar_VoiceNote &v : voices) {
        v.scaleDegree = 0;
        v.accidental = 0;
    }
}

THar_ProgChord::~THar_ProgChord() = default;

void THar_ProgChord::resetVoices()
{
    // Clears the degree, pitch and sequence origin of all four voices but leaves the chord
    // assignment alone; clearChord does the reverse.
    for (THar_VoiceNote &v : voices) {
        v.scaleDegree = -1;
        v.accidental = 0;
        v.pitch = 0;
        v.fromSequence = false;
    }
}

void THar_ProgChord::clearChord()
{
    dbChord = nullptr;
    group = -1;
    sequence = nullptr;
    sequenceFirst = false;
    sequenceLast = false;
    fixed = false;
}

bool THar_ProgChord::hasValidDegrees() const
{
    for (const THar_VoiceNote &v : voices)
        if (!v.isValid())
            return false;
    return true;
}

bool THar_ProgChord::spacingFits(const THar_SpacingLimits &limits) const
{
    // Compares the upward gaps bass–tenor, tenor–alto and alto–soprano with the limits. Example:
    // pitches 48, 55, 64 and 72 give gaps 7, 9 and 8. A negative gap from crossed voices always
    // passes.
    return voices[1].pitch - voices[0].pitch <= limits.bassTenor && voices[2].pitch - voices[1].pitch <= limits.tenorAlto
           && voices[3].pitch - voices[2].pitch <= limits.altoSop;
}

int THar_ProgChord::voiceOfDegree(const TScaDeg &degree, int voice) const
{
    // The given voice is preferred when it holds the degree; otherwise the lowest voice holding it
    // is returned, or -1 if none does.
    if (voice >= 0 && voice < 4 && voices[size_t(voice)] == degree)
        return voice;
    return firstVoiceWith(degree);
}

int THar_ProgChord::firstVoiceWith(const TScaDeg &degree) const
{
    for (int v = 0; v < 4; ++v)
        if (voices[size_t(v)] == degree)
            return v;
    return -1;
}

TMidiPlayNote THar_ProgChord::voiceNote(int voice, const TKey &key) const
{
    // The note always keeps the slot's duration, so rests, a bad voice index or an unpitched voice
    // still take up their time, as a note with no name and number 0.
    TMidiPlayNote note(duration);
    note.noteName = TNoteNameClass::nnNone;
    note.noteNum = 0;
    if (duration.rest || voice < 0 || voice > 3)
        return note;
    const THar_VoiceNote &v = voices[size_t(voice)];
    if (v.pitch > 0 && v.isValid()) {
        // The pitch is spelled from the voice's degree in the key, so the note name follows the
        // degree rather than the bare number.
        const TPitch p = key.degreePitch(v.pitch, v);
        if (!p.isNone())
            note.setPitch(p);
    }
    return note;
}

// ---- THar_PartModes ---------------------------------------------------------------------------

int THar_PartModes::choose() const
{
    // Enter takes priority. Show is taken outright when hide is off, and randomBool decides when
    // both are on. Otherwise the hide part is returned.
    if (enter)
        return enterPart;
    if (show && (!hide || randomBool()))
        return showPart;
    return hidePart;
}

// ---- THar_Generator: construction and set-up -------------------------------------------------

THar_Generator::THar_Generator()
{
    for (THar_DBChordList &list : groupChords)
        list.clearAndRefer();
    for (THar_DBChordList &list : groupAdvancedChords)
        list.clearAndRefer();
}

THar_Generator::~THar_Generator()
{
    // Slots refer to placed phrases' positions only by value; either order is safe.
    phrases.clear();
    bars.clear();
}

void THar_Generator::reset()
{
    // Restores the generator's defaults, but vlParams is not reset: ranges, rule switches and alto
    // limits set earlier survive a reset.
    phrases.clear();
    bars.clear();
    stats = THar_GenStats();
    params = THar_GeneratorParams();
    key = TKey::defaultMajor();
    vocab = nullptr;
    vocabChords.clearAndRefer();
    advancedChords.clearAndRefer();
    allChords.clearAndRefer();
    for (THar_DBChordList &list : groupChords)
        list.clearAndRefer();
    for (THar_DBChordList &list : groupAdvancedChords)
        list.clearAndRefer();
    sequences.clearAndRefer();
    internalCadences.clearAndRefer();
    finalCadences.clearAndRefer();
    startPhrases.clearAndRefer();
    internalPhrases.clearAndRefer();
    standalonePhrases.clearAndRefer();
    activeGroups.fill(false);
    markCounter = 0;
}

void THar_Generator::setParameters(const THar_GeneratorParams &value)
{
    // Only maxAltoBelowTenor reaches vlParams here; the other spacing limits stay as they were.
    // Call this before setVocab, which reads params.advanced.
    params = value;
    vlParams.maxAltoBelowTenor = value.maxAltoBelowTenor;
}

void THar_Generator::setVocab(const THar_Vocab *value, const QList<int> &advancedChordNumbers)
{
    // A null vocabulary leaves the vocabulary list empty; advanced chords are still added when
    // advanced is set.
    vocab = value;
    vocabChords.clearAndRefer();
    if (vocab)
        vocabChords.appendAll(vocab->chords);
    allChords.clearAndRefer();
    allChords.appendAll(vocabChords);
    advancedChords.clearAndRefer();
    if (params.advanced) {
        harmonyData().chords.selectByNumbers(advancedChordNumbers, advancedChords);
        allChords.appendAll(advancedChords);
    }
    // Active start groups are taken from the combined list, whereas each group list draws from its
    // own source list.
    activeGroups = allChords.startGroups();
    // The chords a group offers are those that may stand alone or open a sequence; chords that only
    // occur inside sequences come with their sequence.
    for (int g = 1; g <= 5; ++g) {
        vocabChords.chordsOfGroup(groupChords[size_t(g - 1)], g);
        advancedChords.chordsOfGroup(groupAdvancedChords[size_t(g - 1)], g);
    }
}

void THar_Generator::setCadences(const QList<int> &internalNumbers, const QList<int> &finalNumbers)
{
    internalCadences.clearAndRefer();
    finalCadences.clearAndRefer();
    // Sequences are kept in harmony-data order, not in the order the numbers are given. Only
    // sequences whose chords all lie in allChords are kept, so call this after setVocab. A
    // sequence listed in both lists lands in both.
    for (THar_Sequence *s : harmonyData().sequences) {
        const bool fits = allChords.containsAll(s->chords);
        if (fits && internalNumbers.contains(s->sequenceNum))
            internalCadences.append(s);
        if (fits && finalNumbers.contains(s->sequenceNum))
            finalCadences.append(s);
    }
}

void THar_Generator::setCadence(int internalNumber, int finalNumber)
{
    internalCadences.clearAndRefer();
    finalCadences.clearAndRefer();
    // Here the fit is checked against the vocabulary, not against allChords, so advanced chords do
    // not qualify a cadence. An unknown number leaves that list empty, which checkParameters
    // reports for the final cadence.
    if (THar_Sequence *s = harmonyData().sequences.find(internalNumber); s && s->fitsVocab(vocab))
        internalCadences.append(s);
    if (THar_Sequence *s = harmonyData().sequences.find(finalNumber); s && s->fitsVocab(vocab))
        finalCadences.append(s);
}

void THar_Generator::setSequence(const THar_Sequence *sequence)
{
    // A null sequence leaves the list empty, so generate builds its own sequences.
    sequences.clearAndRefer();
    if (sequence)
        sequences.append(const_cast<THar_Sequence *>(sequence));
}

void THar_Generator::setVoiceRanges(bool nice, const std::array<TPitchRange, 4> &ranges)
{
    (nice ? vlParams.niceRanges : vlParams.maxRanges) = ranges;
}

void THar_Generator::setRuleSwitches(const std::array<bool, THar_VLOutcome::codeCount> &switches)
{
    vlParams.ruleEnabled = switches;
}

void THar_Generator::randomParameters()
{
    // Length is kept from the current parameters; only the metre, key and cadence count are drawn.
    params.anacrusis = false;
    static const TTimeSig signatures[3] = {TTimeSigClass::ts24, TTimeSigClass::ts34, TTimeSigClass::ts44};
    params.timeSig = signatures[randomInt(3)];
    params.lengthInBars = true;
    key.setRandom();
    const int most = maxCadences(params.length, true);
    // Counts of 1 always fit (every length allows at least one cadence).
    do {
        // Draws are repeated until one fits. For example, length 5 bars allows at most 2 cadences,
        // so draws of 3 or 4 are redrawn.
        params.cadenceCount = randomBetween(1, 4);
    } while (params.cadenceCount > most);
}

// ---- reading back -----------------------------------------------------------------------------

void THar_Generator::chordList(QList<THar_ProgChord *> &list) const
{
    // Slots are listed bar by bar in playing order, which is the order that answer lists are
    // matched against.
    list.clear();
    for (const THar_Bar *b : bars)
        for (THar_ProgChord *slot : *b)
            list << slot;
}

QList<THar_ProgChord *> THar_Generator::newChordList() const
{
    QList<THar_ProgChord *> list;
    chordList(list);
    return list;
}

void THar_Generator::voiceNotes(TMidiPlayNoteList &list, int voice) const
{
    list.clear();
    // Voices exist only when voice leading ran, so otherwise every voice list is empty.
    if (!params.useVoiceLeading)
        return;
    appendVoiceNotes(newChordList(), list, voice);
}

QString THar_Generator::chordName(const THar_DBChord *chord, bool keepBars) const
{
    return chord ? chord->symbol(keepBars, params.chordNaming, tonality()) : QString();
}

QString THar_Generator::progressionText(const TChordNaming &naming, bool barLines) const
{
    QString text;
    if (barLines)
        text = QStringLiteral("|    ");
    for (const THar_Bar *b : bars) {
        for (const THar_ProgChord *slot : *b)
            text += QStringLiteral("  ")
                    + (slot->dbChord ? slot->dbChord->symbol(false, naming, tonality()) : QStringLiteral("NO_CHORD"));
        if (barLines)
            text += QStringLiteral("     |    ");
    }
    return text;
}

void THar_Generator::toSMF(TSMF &smf) const
{
    smf.clear();
    smf.setTimeSig(params.timeSig);
    // A file without a tempo plays at whatever its reader assumes; it gets the player's own default.
    smf.setTempo(TSMF::defaultTempo);
    // Voice 0, the bass, goes to track 1, and so on up to the soprano on track 4. Events are
    // sorted only after all tracks are added.
    for (int voice = 0; voice < 4; ++voice) {
        TMidiPlayNoteList notes;
        voiceNotes(notes, voice);
        smf.addNotes(notes, 0, voice + 1, 0);
    }
    const TProgramSettings *settings = TProgramSettings::instance();
    // Track 1, the bass voice, has its velocity changed by the emphasis setting, or by 0 when
    // there are no program settings.
    smf.changeTrackVelocity(1, settings ? settings->midiEmphCho : 0);
    smf.sortEvents();
}

int THar_Generator::countChordErrors(const QList<int> &answers) const
{
    const QList<THar_ProgChord *> slotList = newChordList();
    int errors = 0;
    for (int i = 0; i < slotList.size(); ++i) {
        // Answers match slots by position. A missing answer reads as 0, and 0 never counts as
        // right, so a slot with no chord is always an error.
        const int answer = answers.value(i, 0);
        const THar_DBChord *c = slotList.at(i)->dbChord;
        const int expected = c ? c->chordNum : 0;
        if (answer != 0 && answer == expected)
            continue;
        // Outside major keys, the chord's equivalent number is accepted as well, when it has one.
        if (answer != 0 && c && key.keyTonality != TTonalityClass::tonMajor && c->equivChordNum != 0
            && answer == c->equivChordNum)
            continue;
        ++errors;
    }
    // Surplus answers each count as one error. Example: expected 5, 3, 7, 2 with answers 5, 0, 7
    // gives 2 errors.
    if (answers.size() > slotList.size())
        errors += answers.size() - slotList.size();
    return errors;
}

int THar_Generator::compareVoice(int voice, const TMidiPlayNoteList &answer, int firstIndex) const
{
    TMidiPlayNoteList expected;
    voiceNotes(expected, voice);
    TMidiPlayComparePitch record;
    // Pitches are compared by name rather than by note number, and the first note is skipped when
    // firstIndex is 1. The score is the number of inexact notes plus extra notes.
    record.byNoteNumber = false;
    record.skipFirst = firstIndex == 1;
    comparePitches(expected, answer, record);
    return (record.total - record.exact) + record.extraNotes;
}

QString THar_Generator::voicePlayString(int voice) const
{
    TMidiPlayNoteList notes;
    voiceNotes(notes, voice);
    return notesToPlayString(notes, false);
}

int THar_Generator::slotCount() const
{
    int n = 0;
    for (const THar_Bar *b : bars)
        n += b->count();
    return n;
}

void THar_Generator::usedChords(THar_DBChordList &list) const
{
    // Appends to the caller's list without clearing it, keeping each chord number once, in order
    // of first use.
    for (const THar_Bar *b : bars)
        for (const THar_ProgChord *slot : *b)
            if (slot->dbChord && !list.find(slot->dbChord->chordNum))
                list.append(slot->dbChord);
}

THar_DBChordList THar_Generator::newUsedChords() const
{
    THar_DBChordList list(false);
    usedChords(list);
    return list;
}

THar_DBChordList THar_Generator::newAllChords() const
{
    THar_DBChordList list(false);
    list.appendAll(allChords);
    return list;
}

// Keeps the allChords order, dropping every chord whose number appears in the progression.
THar_DBChordList THar_Generator::unusedChords() const
{
    const THar_DBChordList used = newUsedChords();
    THar_DBChordList list(false);
    for (THar_DBChord *c : allChords)
        if (!used.find(c->chordNum))
            list.append(c);
    return list;
}

// ---- level helpers ----------------------------------------------------------------------------

int THar_Generator::maxCadences(int length, bool lengthInBars)
{
    // Lengths counted in chords allow one cadence. Bar lengths give 1 below 4 bars, 2 for 4 to 5
    // bars, 3 for 6 to 7 bars and 4 from 8 bars up.
    if (!lengthInBars)
        return 1;
    if (length > 7)
        return 4;
    if (length >= 6)
        return 3;
    if (length < 4)
        return 1;
    return 2;
}

bool THar_Generator::cadenceCountFits(int count, int length, bool lengthInBars)
{
    return maxCadences(length, lengthInBars) >= count;
}

bool THar_Generator::isShortProgression(int length, bool lengthInBars)
{
    // Short means fewer than 3 bars, or at most 10 chords.
    return lengthInBars ? length < 3 : length <= 10;
}

// ---- statistics -------------------------------------------------------------------------------

QString THar_Generator::timeText() const
{
    // Milliseconds shown as seconds to three places; for example, 1234 gives "1.234 seconds".
    return QStringLiteral("%1 seconds").arg(double(stats.totalMs) / 1000.0, 0, 'f', 3);
}

QString THar_Generator::statsText(const THar_GenStats &s)
{
    // Labels follow the stage index order. Each stage prints its milliseconds and run count, such
    // as "VL: 812 (3)", followed by the total.
    static const char *const labels[THar_GenStats::stageCount] = {"Frmwrk: ", "Cad: ", "Cho: ", "VL Alloc: ", "VL: "};
    QString text;
    for (int i = 0; i < THar_GenStats::stageCount; ++i)
        text += QLatin1String(labels[i]) + QString::number(s.stageMs[size_t(i)])
                + QStringLiteral(" (%1)\n").arg(s.stageRuns[size_t(i)]);
    text += QStringLiteral("TOTAL: ") + QString::number(s.totalMs);
    return text;
}

void THar_Generator::stageDone(int stage)
{
    // Adds the time since the stage timer last started; a timer never started adds nothing but
    // still counts a run.
    stats.stageMs[size_t(stage)] += stageTimer.isValid() ? stageTimer.elapsed() : 0;
    stats.stageRuns[size_t(stage)] += 1;
}

// ---- step budget ------------------------------------------------------------------------------

bool THar_Generator::spendSteps(THar_ProgressLog &log, int n)
{
    // The budget is spent once it reaches zero or below. For example, 5 steps left minus 5 gives
    // false and writes the report line.
    stepsLeft -= n;
    if (stepsLeft > 0)
        return true;
    writeBudgetLine(log);
    return false;
}

void THar_Generator::writeBudgetLine(THar_ProgressLog &log)
{
    // The line is written at most once per generate call, because generate clears the flag; it
    // reports the whole budget, not the steps used.
    if (budgetReported)
        return;
    budgetReported = true;
    if (log.enabled)
        log.write(QStringLiteral("Search stopped after %1 steps").arg(stepBudget));
}
