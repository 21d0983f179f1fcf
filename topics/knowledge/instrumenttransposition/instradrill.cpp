/*
 * Stores the instrument transposition level's options and runs its drill: generating an example
 * and its answers, checking the student's answer and building the result page. generateQuestion
 * picks a question type, an instrument with one of its key ranges, a key, and a note or melody
 * placed where both staves read well. For choice questions, makeDistractors then fills the wrong
 * answers. The drill form reads the public fields to draw the question and stores the student's
 * part in answerPart. isAnswerCorrect compares answerPart with answerChoices[correctAnswer], and
 * buildResultForm lays out the question, the right answer and the student's answer from the same
 * fields.
 */
#include "topics/knowledge/instrumenttransposition/instradrill.h"

#include "core/random.h"
#include "database/sqlquery.h"
#include "notation/notationcompare.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "runtime/question/resultpage.h"
#include "soundmidi/notelistcompare.h"
#include "soundmidi/notelisttranspose.h"
#include "soundmidi/playstring.h"
#include "generators/melody.h"
#include "theory/interval.h"
#include "theory/musichelpers.h"
#include "notation/notationpitch.h"

#include <algorithm>
#include <climits>

namespace {

// More ledger lines than a part of the drill should need: a player reads five at a glance.
constexpr int mostLedgerLines = 5;

// The ledger lines the part's furthest note needs on a staff of the clef.
int ledgerLinesOf(const TMidiPlayNoteList &notes, int clef)
{
    // Each 10 units beyond 20 from the middle line count as one ledger line, and the division
    // truncates toward zero. A note at position 35 or -35 gives (35 - 20) / 10 = 1, and one at 15
    // gives -5 / 10 = 0. Rests and other non-sounding notes are skipped, so an empty list gives 0.
    int most = 0;
    for (const TMidiPlayNote &n : notes)
        if (n.isSounding())
            most = std::max(most, (std::abs(notation::staffPositionOf(n.noteName, n.octave, clef)) - 20) / 10);
    return most;
}

// True when every sounding note's number lies within low..high inclusive. Rests pass, and so does
// an empty list.
bool withinRange(const TMidiPlayNoteList &notes, int low, int high)
{
    return std::all_of(notes.begin(), notes.end(),
                       [&](const TMidiPlayNote &n) { return !n.isSounding() || (n.noteNum >= low && n.noteNum <= high); });
}

} // namespace

// At least one of the four question types must be on before the instrument block's own check is
// consulted.
QString TMInsTraLevel::check()
{
    if (!questionTypes[0] && !questionTypes[1] && !questionTypes[2] && !questionTypes[3])
        return tr("You must select at least one question type!");
    return instruments.check(1);
}

// Column QUESTION_n holds questionTypes[n-1]; readFields reads the same names back, so the two
// must stay in step.
void TMInsTraLevel::bindFields(TSqlQuery &query)
{
    for (int i = 0; i < 4; ++i)
        query.bindBool(QStringLiteral("QUESTION_%1").arg(i + 1), questionTypes[i]);
    query.bindBool(QStringLiteral("KEYEXTENDED"), keyExtended);
    query.bindBool(QStringLiteral("KEYREVEAL"), keyReveal);
    query.bindBool(QStringLiteral("ANSWERKEYSIG"), answerKeySig);
    query.bindBool(QStringLiteral("MELODY"), melody);
    query.bindInt(QStringLiteral("MELODYBARS"), melodyBars);
    keySignatures.bindFields(query);
}

void TMInsTraLevel::readFields(const TSqlQuery &query)
{
    for (int i = 0; i < 4; ++i)
        questionTypes[i] = query.valueBool(QStringLiteral("QUESTION_%1").arg(i + 1));
    keyExtended = query.valueBool(QStringLiteral("KEYEXTENDED"));
    keyReveal = query.valueBool(QStringLiteral("KEYREVEAL"));
    answerKeySig = query.valueBool(QStringLiteral("ANSWERKEYSIG"));
    melody = query.valueBool(QStringLiteral("MELODY"));
    melodyBars = query.valueInt(QStringLiteral("MELODYBARS"));
    keySignatures.readFields(query);
}

// Instruments live in a sub-table keyed by the level's definition number, and writeSubTables
// writes them under the same key.
bool TMInsTraLevel::readSubTables(TTaskResult &result, TTopicLevelBatch &batch)
{
    return instruments.read(result, batch, levelDefNum);
}

bool TMInsTraLevel::writeSubTables(TTaskResult &result, const QSqlDatabase &connection)
{
    return instruments.write(result, connection, levelDefNum);
}

// ---------------------------------------------------------------------------------------------

TMInsTraDrill::TMInsTraDrill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
    // Starts with every question field empty, so the form can tell from a negative questionType
    // that no question has been drawn.
    resetQuestion();
}

// Every per-question field returns to its nothing-chosen value, with -1 for the indexes and ctNone
// for the clefs. generateQuestion calls this first, so nothing of the previous question carries
// into the new one.
void TMInsTraDrill::resetQuestion()
{
    exampleClef = writtenClef = concertClef = TClefTypeClass::ctNone;
    instrument = nullptr;
    keyRange = nullptr;
    writtenKey = concertKey = TKey::defaultMajor();
    writtenNotes.clear();
    concertNotes.clear();
    timeSignature = TTimeSigClass::ts44;
    groupingPair = TGroupingPair();
    questionType = -1;
    melody = false;
    melodyNoteSet = -1;
    showKeyInName = false;
    showQuestionKeySig = false;
    correctAnswer = -1;
    for (TMidiPlayNoteList &choice : answerChoices)
        choice.clear();
    chosenAnswer = -1;
    answerPart.clearMeasures();
    showAnswerKeySig = false;
    instrumentTitle.clear();
}

QString TMInsTraDrill::instrumentName() const
{
    // Empty before an instrument is drawn. Otherwise the key-prefixed title is used when the key
    // must be shown, and the plain name when it need not be.
    if (!instrument)
        return QString();
    return showKeyInName ? instrumentTitle : instrument->name;
}

QString TMInsTraDrill::generateQuestion()
{
    resetQuestion();
    auto *level = qobject_cast<TMInsTraLevel *>(currentLevel());
    // A null level leaves all four flags zero, so the check below returns before level is
    // dereferenced.
    const char types[4] = {char(level && level->questionTypes[0]), char(level && level->questionTypes[1]),
                           char(level && level->questionTypes[2]), char(level && level->questionTypes[3])};
    questionType = randomFlagIndex(types, 4);
    if (questionType < 0)
        return QStringLiteral("TMInsTraTopic.generateQuestion: No question types selected.");
    TInstrumentList candidates;
    // Only the level's instruments that withTransposition keeps are candidates; an empty list ends
    // generation with an error.
    level->instruments.withTransposition(candidates);
    if (candidates.isEmpty())
        return QStringLiteral("TMInsTraDrill.generateQuestion: Available list is empty.");
    instrument = candidates.randomInstrument();
    // Extended keys draw any of the instrument's key ranges; otherwise its common one is used, and
    // a random one is drawn when it has none.
    keyRange = level->keyExtended ? instrument->randomKeyRange() : instrument->commonKeyRange();
    if (!keyRange)
        keyRange = instrument->randomKeyRange();
    if (!keyRange)
        return QStringLiteral("TMInsTraDrill.generateQuestion: Unable to pick a key.");
    instrumentTitle = instrument->keyPrefixedName(keyRange);
    showAnswerKeySig = level->answerKeySig;
    showQuestionKeySig = level->keySignatures.showKeySignature;
    // The key goes into the name when the level reveals keys, when it allows uncommon keys, or
    // when the instrument has no common key. In those cases the student cannot assume the usual
    // key.
    showKeyInName = level->keyReveal || level->keyExtended || !instrument->commonKeyRange();
    concertKey = TKey::defaultMajor();
    concertKey.setKeySignature(level->keySignatures.randomKeySignature());
    concertKey.setKeyTonality(randomBool() ? TTonalityClass::tonMajor : TTonalityClass::tonHarmonicMinor);
    // The concert key is a random signature in major or harmonic minor, and the written key is
    // that key moved by the key range's transposition.
    writtenKey = keyRange->transposeKey(concertKey);
    melody = level->melody;
    const int low = keyRange->rangeNoteNumber(false, true);
    const int high = keyRange->rangeNoteNumber(false, false);
    // A part an octave or more from the other (a piccolo sounds an octave above its written notes) may
    // need more ledger lines than anyone reads: the example then takes the octave, within the range,
    // that leaves both staves readable, and a melody too wide for any is drawn afresh.
    TMidiPlayNoteList readable;
    // Up to 20 examples are drawn. fewest carries the lowest ledger count over all attempts, and
    // the loop stops once it is 5 or less. Octave 0 is never skipped below, so the first attempt
    // always sets readable.
    for (int attempt = 0, fewest = INT_MAX; attempt < 20 && fewest > mostLedgerLines; ++attempt) {
        concertNotes.clear();
        if (melody) {
            TMel_Melody generator;
            generator.key = concertKey;
            generator.timeSig = TTimeSigClass::ts44;
            // A level storing zero or fewer bars still gets a one-bar melody.
            generator.barCount = qMax(1, level->melodyBars);
            generator.rhythmLevel = 3;
            // A note set belongs to one tonality: a minor melody lies on the harmonic-minor twin of the
            // major set, whose seventh degree is the raised leading note.
            melodyNoteSet = concertKey.keyTonality == TTonalityClass::tonHarmonicMinor ? minorNoteSet : majorNoteSet;
            generator.noteSetNum = melodyNoteSet;
            generator.maxInterval = TIntervalNameClass::intPer5;
            generator.anacrusis = false;
            generator.useRests = false;
            generator.useTripletQuavers = false;
            const QString error = generator.generate();
            if (!error.isEmpty())
                return error;
            generator.toPlayNotes(concertNotes);
            // Only a melody takes 4/4 grouping; a single note keeps the default pair that
            // resetQuestion set.
            groupingPair = options.groupingFor(TTimeSigClass::ts44);
        } else {
            // A single note is a random degree 1 to 7 of the concert key, at octave 5.
            concertNotes << TMidiPlayNote(concertKey.degreeNote(randomBetween(1, 7)), 5, 1, false, 0);
        }
        // The catalogue's ranges are written ranges: the written part is fitted into the range, and the
        // example moves with it, so that both lie where the instrument plays.
        writtenNotes = writtenFor(*keyRange, concertNotes);
        // The concert part moves by the octaves that fitToRange returns for the written part, so
        // the two stay a fixed transposition apart.
        shiftOctaves(concertNotes, fitToRange(writtenNotes, low, high));
        // The unshifted example is tried first, then one and two octaves down and up. A shifted
        // version counts only if its written part stays in range, and its score is the worse
        // ledger count of the two staves, each in its own clef. For example, 7 ledger lines at
        // octave 0 and 3 at -1 make readable the example an octave down, with fewest set to 3. The
        // strict comparison keeps the earlier octave on a tie.
        for (int octaves : {0, -1, 1, -2, 2}) {
            TMidiPlayNoteList concert = concertNotes;
            shiftOctaves(concert, octaves);
            const TMidiPlayNoteList written = writtenFor(*keyRange, concert);
            if (octaves != 0 && !withinRange(written, low, high))
                continue;
            const int ledgers = std::max(ledgerLinesOf(written, writtenClefFor(written)),
                                         ledgerLinesOf(concert, concertClefFor(concert)));
            if (ledgers < fewest) {
                fewest = ledgers;
                readable = concert;
            }
            // An unshifted example that is already readable wins at once, and the other octaves
            // are not scored.
            if (octaves == 0 && ledgers <= mostLedgerLines)
                break;
        }
    }
    concertNotes = readable;
    writtenNotes = writtenFor(*keyRange, concertNotes);
    writtenClef = writtenClefFor(writtenNotes);
    concertClef = concertClefFor(concertNotes);
    // The question staff shows the opposite pitch to the answer: concert when the answer is
    // written, written otherwise.
    exampleClef = answerIsWritten() ? concertClef : writtenClef;
    correctAnswer = randomInt(choiceCount);
    // The right answer is stored in a random slot 0..2 for every question type. For written types,
    // isAnswerCorrect compares the student's part with this slot.
    answerChoices[correctAnswer] = answerIsWritten() ? writtenNotes : concertNotes;
    if (isChoice()) {
        const QString error = makeDistractors(*level);
        if (!error.isEmpty())
            return error;
    }
    questionDescription = instrumentName();
    return QString();
}

int TMInsTraDrill::writtenClefFor(const TMidiPlayNoteList &written) const
{
    // The best of the clefs the key range allows for these notes, or treble when bestClefForNotes
    // finds none.
    const int clef = bestClefForNotes(written, keyRange->CLEF_BASS, keyRange->CLEF_TENOR, keyRange->CLEF_ALTO,
                                      keyRange->CLEF_TREBLE);
    return clef == TClefTypeClass::ctNone ? int(TClefTypeClass::ctTreble) : clef;
}

int TMInsTraDrill::concertClefFor(const TMidiPlayNoteList &concert)
{
    // The flags allow only the bass and treble clefs for concert pitch.
    return bestClefForNotes(concert, true, false, false, true);
}

TMidiPlayNoteList TMInsTraDrill::writtenFor(const TInstrumentKeyRange &range, const TMidiPlayNoteList &concert)
{
    // The part is moved up by the key range's interval and then by its octave count; concertFor
    // undoes both steps.
    TMidiPlayNoteList written = concert;
    transposeByInterval(written, range.transpositionInterval, TDirectionClass::dirUp);
    shiftOctaves(written, range.OCTAVE);
    return written;
}

TMidiPlayNoteList TMInsTraDrill::concertFor(const TInstrumentKeyRange &range, const TMidiPlayNoteList &written)
{
    TMidiPlayNoteList concert = written;
    transposeByInterval(concert, range.transpositionInterval, TDirectionClass::dirDown);
    shiftOctaves(concert, -range.OCTAVE);
    return concert;
}

bool TMInsTraDrill::sameApartFromOctaves(const TMidiPlayNoteList &a, const TMidiPlayNoteList &b)
{
    // The lists must have rests in the same places, and every sounding pair must differ by one
    // shared multiple of 12. For {60, 64} against {48, 52} both differences are 12, so the result
    // is true. For {60, 64} against {48, 64} the differences are 12 and then 0, so it is false.
    // Lists of rests only, of equal length, compare true.
    if (a.size() != b.size())
        return false;
    int shift = 0;
    bool shiftKnown = false;
    for (int i = 0; i < a.size(); ++i) {
        if (a.at(i).isRest() != b.at(i).isRest())
            return false;
        if (a.at(i).isRest())
            continue;
        const int difference = a.at(i).noteNum - b.at(i).noteNum;
        if (difference % 12 != 0 || (shiftKnown && difference != shift))
            return false;
        shift = difference;
        shiftKnown = true;
    }
    return true;
}

QList<TMidiPlayNoteList> TMInsTraDrill::otherKeyAnswers() const
{
    QList<TMidiPlayNoteList> answers;
    // With the key in the name, the other keys cannot be mistaken for this one, so nothing is
    // excluded.
    if (showKeyInName || !instrument || !keyRange)
        return answers;
    for (const TInstrumentKeyRange *range : instrument->keyRanges)
        if (range && range != keyRange)
            answers << (answerIsWritten() ? writtenFor(*range, concertNotes) : concertFor(*range, writtenNotes));
    return answers;
}

QString TMInsTraDrill::makeDistractors(const TMInsTraLevel &level)
{
    const TInstrumentKeyRange *other = level.instruments.randomOtherKeyRange(*keyRange);
    // Named without its key, the instrument may be any of its keys to the student: no wrong answer may be
    // the right one for another key of it.
    const QList<TMidiPlayNoteList> otherKeys = otherKeyAnswers();
    // The pool holds the ways to build a wrong answer. Way 0 moves the example down by the key's
    // interval, and is added only when the key transposes. Ways 1 and 2 move it up or down by
    // another key range's interval, and are added only when one exists. Way 3, a random interval
    // of 1 to 11 semitones in a random direction, is always present. Each draw removes its way,
    // across both wrong answers and all attempts; an empty pool falls back to way 3.
    QList<int> pool{3};
    if (keyRange->transpositionInterval != TIntervalNameClass::intUnison)
        pool << 0;
    if (other)
        pool << 1 << 2;
    int earlier = -1;
    for (int index = 0; index < choiceCount; ++index) {
        if (index == correctAnswer)
            continue;
        // Each wrong answer must sound unlike the right one and the other wrong one; a bounded number of
        // draws, since a random distance may repeat.
        bool accepted = false;
        for (int attempt = 0; attempt < maxDistractorTries && !accepted; ++attempt) {
            const int method = pool.isEmpty() ? 3 : pool.takeAt(randomInt(pool.size()));
            TIntervalName interval = keyRange->transpositionInterval;
            TDirection direction = TDirectionClass::dirDown;
            int octave = keyRange->OCTAVE;
            if (method == 1 || method == 2) {
                interval = other->transpositionInterval;
                direction = method == 1 ? TDirectionClass::dirUp : TDirectionClass::dirDown;
                octave = other->OCTAVE;
            } else if (method == 3) {
                interval = intervalFromSemitones(randomBetween(1, 11));
                direction = randomBool() ? TDirectionClass::dirUp : TDirectionClass::dirDown;
            }
            TMidiPlayNoteList answer = concertNotes;
            transposeByInterval(answer, interval, direction);
            shiftOctaves(answer, octave);
            accepted = !notesEqual(answer, answerChoices[correctAnswer], true)
                       && (earlier < 0 || !notesEqual(answer, answerChoices[earlier], true));
            for (int k = 0; k < otherKeys.size() && accepted; ++k)
                accepted = !sameApartFromOctaves(answer, otherKeys.at(k));
            if (accepted)
                answerChoices[index] = answer;
        }
        if (!accepted)
            return QStringLiteral("TMInsTraDrill.generateQuestion: No wrong answer found for ") + instrument->name;
        earlier = index;
    }
    return QString();
}

QString TMInsTraDrill::drillInfo()
{
    // qMax keeps the index valid before a question exists, when correctAnswer is -1.
    return QStringLiteral("correctMP = ") + notesToPlayString(answerChoices[qMax(0, correctAnswer)], false);
}

QString TMInsTraDrill::isAnswerCorrect()
{
    // correctAnswer stays -1 until generation has placed an answer.
    if (correctAnswer < 0)
        return tr("Answer not selected.");
    if (isChoice()) {
        if (chosenAnswer < 0 || chosenAnswer >= choiceCount)
            return tr("Answer not selected.");
        // The chosen choice is rebuilt into answerPart in its own clef, so the result page shows
        // what was picked; the answer is right only when the index matches.
        answerPart.clearMeasures();
        answerPart.setClefType(answerClef(chosenAnswer));
        answerPart.addPlayNotesWithTimeSig(answerChoices[chosenAnswer], timeSignature, 0, sdEither, true);
        return chosenAnswer == correctAnswer ? QString() : QStringLiteral("Incorrect.");
    }
    TNotationPart expected;
    expected.addPlayNotesWithTimeSig(answerChoices[correctAnswer], timeSignature, 0, sdEither, true);
    TNotationCompareResult result;
    const bool same = answerPart.compareVoice(expected, 0, result);
    // A melody reports its expected events, the errors (note plus rhythm) and the rest as correct.
    // For example, 8 events with 1 note error and 1 rhythm error give 8, 2 and 6.
    if (melody)
        setComplexCounts(result.expectedEvents, result.noteErrors + result.rhythmErrors,
                         result.expectedEvents - (result.noteErrors + result.rhythmErrors));
    return same ? QString() : QStringLiteral("Incorrect.");
}

IDrillResultPage *TMInsTraDrill::buildResultForm(QWidget *parent)
{
    TResultForm *page = TResultForm::instance(this, parent);
    // A single note is centred on the page, and a melody keeps the default layout.
    page->showOneScorePage(timeSignature, 0, groupingPair.beat, groupingPair.beam);
    if (!melody)
        page->scoreOne()->score()->justified = bkSingleMiddle;
    const bool writtenQuestion = !answerIsWritten();
    const QString concertCaption = tr("Concert pitch");
    // An empty signature stands in when the key is not to be shown.
    auto signature = [this](const TKey &key, bool show) { return show ? key.keySignature : TKeySignature(); };
    if (writtenQuestion)
        page->addScoreOnePart(instrumentTitle, writtenNotes, questionClef(), signature(writtenKey, showQuestionKeySig), 5);
    else
        page->addScoreOnePart(concertCaption, concertNotes, questionClef(), signature(concertKey, showQuestionKeySig), 5);
    page->setQuestionNotation(page->scoreOne(), 0);
    int answerIndex = 1;
    const TMidiPlayNoteList &right = answerChoices[qMax(0, correctAnswer)];
    // The right answer appears only after a wrong answer, always with its key signature, and
    // pushes the student's part from index 1 to index 2.
    if (!correct) {
        if (writtenQuestion)
            page->addScoreOnePart(concertCaption, concertNotes, answerClef(-1), signature(concertKey, true), 5);
        else
            page->addScoreOnePart(instrumentTitle, writtenNotes, answerClef(-1), signature(writtenKey, true), 5);
        page->setCorrectAnswerNotation(page->scoreOne(), 1);
        answerIndex = 2;
    }
    page->addScoreOnePartCopy(tr("Your answer"), &answerPart);
    page->setUserAnswerNotation(page->scoreOne(), answerIndex);
    // The score draws each part's name: the captions go there too (the copy kept the window's name).
    TNotationScore *score = page->scoreOne()->score();
    for (int i = 0; i < score->partCount(); ++i)
        score->part(i)->partName = score->part(i)->nameLabel.text;
    page->scoreOne()->refresh();
    TMidiPlayNoteList yours;
    answerPart.toPlayNotes(yours, 0);
    const TMidiPlayNoteList &question = writtenQuestion ? writtenNotes : concertNotes;
    // Playback offers the student's part and the question, and the right answer only when the
    // student was wrong.
    page->setPlaybackNotes(&yours, &question, correct ? nullptr : &right);
    return page;
}

int TMInsTraDrill::clefFor(const TMidiPlayNoteList &notes) const
{
    // The fallback is the example's clef, or treble before one is set; it is used when there is no
    // key range, no notes, or no clef fits.
    const int fallback = exampleClef == TClefTypeClass::ctNone ? TClefTypeClass::ctTreble : exampleClef;
    if (!keyRange || notes.isEmpty())
        return fallback;
    const int clef = bestClefForNotes(notes, keyRange->CLEF_BASS, keyRange->CLEF_TENOR, keyRange->CLEF_ALTO,
                                      keyRange->CLEF_TREBLE);
    return clef == TClefTypeClass::ctNone ? fallback : clef;
}

int TMInsTraDrill::questionClef() const
{
    const int clef = answerIsWritten() ? concertClef : writtenClef;
    // The stored clef of the question's pitch is used, and computed from its notes only while it
    // is still ctNone.
    return clef == TClefTypeClass::ctNone ? clefFor(answerIsWritten() ? concertNotes : writtenNotes) : clef;
}

int TMInsTraDrill::answerClef(int choice) const
{
    // For a valid, non-empty choice the clef comes from that choice's own notes. Otherwise,
    // including -1, the stored clef for the answer's pitch is used.
    if (choice >= 0 && choice < choiceCount && !answerChoices[choice].isEmpty()) {
        if (answerIsWritten())
            return clefFor(answerChoices[choice]);
        // Concert pitch reads in the treble or the bass clef, whatever clefs the instrument's part uses.
        const int clef = bestClefForNotes(answerChoices[choice], true, false, false, true);
        return clef == TClefTypeClass::ctNone ? TClefTypeClass::ctTreble : clef;
    }
    const int clef = answerIsWritten() ? writtenClef : concertClef;
    return clef == TClefTypeClass::ctNone ? clefFor(answerIsWritten() ? writtenNotes : concertNotes) : clef;
}
