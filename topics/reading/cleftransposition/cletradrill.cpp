/*
 * Builds and checks clef transposition questions. generateQuestion picks a question type and a
 * clef pair from the level's flags and generates a melody in the source clef's range. It then
 * derives the answer notes, either at the same pitch (octaveCorrect) or moved into the target
 * clef's range and kept within one octave of the question. A transpose question is worded from
 * that octave displacement, while a which-melody question fills the other choices with wrong
 * versions. isAnswerCorrect compares either the entered part or the chosen index. buildResultForm
 * shows the question, the correct answer when the user was wrong, and the user's answer, with
 * playback.
 */
#include "topics/reading/cleftransposition/cletradrill.h"

#include "core/random.h"
#include "notation/notationcompare.h"
#include "notation/notationscore.h"
#include "notation/notationtypes.h"
#include "notationview/notationwidget.h"
#include "runtime/question/resultpage.h"
#include "soundmidi/notelistqueries.h"
#include "soundmidi/notelisttranspose.h"
#include "soundmidi/playstring.h"
#include "generators/melody.h"
#include "theory/musichelpers.h"

namespace {

QString cleTraText(const char *text)
{
    return QCoreApplication::translate("TMCleTraDrill", text);
}

QString clefName(int clef)
{
    // The clef's text is looked up under the drill's translation context.
    return QCoreApplication::translate("TMCleTraDrill", notation::clefTypeText(clef).toUtf8().constData());
}

// The interval by which a melody read at the same staff positions in the target clef is off, and its
// direction, per clef pair.
struct WrongInterval
{
    TIntervalName interval;
    TDirection direction;
};
// Indexed by the pair number that generateQuestion stores in transposition, one entry per pair.
const WrongInterval kWrongIntervals[cleftransposition::pairCount] = {
    {TIntervalNameClass::intMin7, TDirectionClass::dirDown}, {TIntervalNameClass::intMaj9, TDirectionClass::dirDown},
    {TIntervalNameClass::intPer11, TDirectionClass::dirDown}, {TIntervalNameClass::intMaj7, TDirectionClass::dirUp},
    {TIntervalNameClass::intMin3, TDirectionClass::dirDown}, {TIntervalNameClass::intMin7, TDirectionClass::dirDown},
    {TIntervalNameClass::intMaj9, TDirectionClass::dirUp}, {TIntervalNameClass::intMaj3, TDirectionClass::dirUp},
    {TIntervalNameClass::intPer5, TDirectionClass::dirDown}, {TIntervalNameClass::intMaj13, TDirectionClass::dirUp},
    {TIntervalNameClass::intMaj7, TDirectionClass::dirUp}, {TIntervalNameClass::intPer5, TDirectionClass::dirUp},
};

// Returns -1 when no note in the list is sounding.
int firstSoundingNoteNum(const TMidiPlayNoteList &list)
{
    for (const TMidiPlayNote &note : list)
        if (note.isSounding())
            return note.noteNum;
    return -1;
}

// Scores a melody position as the notes in the source clef range plus the notes in the target clef
// range, so a note inside both ranges counts twice.
int notesInBothClefs(const TMidiPlayNoteList &list, int source, int target)
{
    return countInClefRange(list, source) + countInClefRange(list, target);
}

} // namespace

void makeDiatonicToKey(TMidiPlayNoteList &list, const TKey &key)
{
    // Respelling leaves the pitches outside the scale alone; the key signature then gives every letter
    // its scale note (the respelt notes already carry theirs).
    respellInKey(list, key);
    applyKeySignature(list, key.keySignature, key.keyTonality);
}

TMCleTraDrill::TMCleTraDrill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
    reset();
}

void TMCleTraDrill::reset()
{
    // -1 means no type, pair, displacement or choice yet. generateQuestion resets before each
    // draw, so an early error return leaves nothing from the previous question.
    questionType = transposition = octaveDisplacement = correctChoice = answerChoice = -1;
    octaveCorrect = false;
    sourceClef = targetClef = TClefTypeClass::ctNone;
    key = TKey::defaultMajor();
    questionNotes.clear();
    answerNotes.clear();
    // choiceCount empty lists, so makeWhichMelodyQuestion can fill them by index.
    choices = QVector<TMidiPlayNoteList>(choiceCount);
    showKeySignature = false;
    questionText.clear();
    questionRemark.clear();
    timeSignature = TTimeSigClass::ts44;
    answerPart.clearMeasures();
}

QString TMCleTraDrill::generateQuestion()
{
    auto *level = qobject_cast<TMCleTraLevel *>(currentLevel());
    if (!level)
        return QStringLiteral("TMCleTraTopic.generateQuestion: No current level.");
    reset();
    const char types[2] = {char(level->askTranspose), char(level->askWhichMelody)};
    questionType = randomFlagIndex(types, 2);
    // A negative index means neither question type flag is set.
    if (questionType < 0)
        return QStringLiteral("TMCleTraTopic.generateQuestion: No question types selected.");
    char pairs[cleftransposition::pairCount];
    for (int i = 0; i < cleftransposition::pairCount; ++i)
        pairs[i] = char(level->transpositions[i]);
    transposition = randomFlagIndex(pairs, cleftransposition::pairCount);
    if (transposition < 0)
        return QStringLiteral("TMCleTraTopic.generateQuestion: No transpositions selected.");
    sourceClef = cleftransposition::pair(transposition).source;
    targetClef = cleftransposition::pair(transposition).target;
    // A per-pair setting that says whether the answer must keep the exact pitch.
    octaveCorrect = level->octaveCorrect[transposition];

    TMel_Melody melody;
    QString error = level->fillMelodyParams(melody);
    if (!error.isEmpty())
        return error;
    // The melody is generated inside the source clef's range.
    melody.voiceRange = sourceClef;
    error = melody.generate();
    if (!error.isEmpty())
        return error;
    melody.toPlayNotes(questionNotes);
    key = melody.key;
    timeSignature = melody.timeSig;
    grouping = options.groupingFor(timeSignature);
    showKeySignature = level->keySignatures.showKeySignature;

    if (octaveCorrect) {
        // The melody stays where both clefs hold the most of it, unmoved first, then up, then down.
        TMidiPlayNoteList up = questionNotes;
        TMidiPlayNoteList down = questionNotes;
        shiftOctaves(up, 1);
        shiftOctaves(down, -1);
        const int asIs = notesInBothClefs(questionNotes, sourceClef, targetClef);
        const int higher = notesInBothClefs(up, sourceClef, targetClef);
        const int lower = notesInBothClefs(down, sourceClef, targetClef);
        // Ties keep the melody where it is. Moving up needs a score above the unmoved one and at
        // least the downward score; moving down needs a score above both. For example, scores 8,
        // 10, 10 (as-is, up, down) choose up, and 8, 8, 10 choose down.
        if (higher > asIs && higher >= lower)
            questionNotes = up;
        else if (lower > asIs && lower > higher)
            questionNotes = down;
        // The answer has the same pitches in the target clef, so there is no displacement.
        answerNotes = questionNotes;
        octaveDisplacement = 0;
    } else {
        answerNotes = questionNotes;
        // The answer is moved into the target clef's range, and the move is measured between the
        // first sounding notes.
        fitToVoiceRange(answerNotes, targetClef);
        const int from = firstSoundingNoteNum(questionNotes);
        const int to = firstSoundingNoteNum(answerNotes);
        // Integer division truncates toward zero: 24 semitones gives 2, 19 gives 1 and -5 gives 0.
        // Without a sounding note the result is 0.
        octaveDisplacement = from < 0 || to < 0 ? 0 : (to - from) / 12;
        // Moves answerNotes one octave per step until the displacement is -1, 0 or 1. For example,
        // a displacement of 2 takes one octaveDown and ends at 1, which the question wording then
        // states.
        while (octaveDisplacement < -1) {
            octaveUp(answerNotes);
            ++octaveDisplacement;
        }
        while (octaveDisplacement > 1) {
            octaveDown(answerNotes);
            --octaveDisplacement;
        }
    }
    if (questionType == cqTranspose)
        makeTransposeQuestion();
    else
        makeWhichMelodyQuestion();
    return QString();
}

void TMCleTraDrill::makeTransposeQuestion()
{
    questionRemark.clear();
    const QString clef = clefName(targetClef);
    if (octaveDisplacement == 1) {
        questionText = cleTraText("Transpose this melody up an octave onto the %1 clef.").arg(clef);
    } else if (octaveDisplacement == -1) {
        questionText = cleTraText("Transpose this melody down an octave onto the %1 clef.").arg(clef);
    } else {
        questionText = cleTraText("Transpose this melody onto the %1 clef.").arg(clef);
        questionRemark = cleTraText("The notes should be at the same pitch.");
    }
}

void TMCleTraDrill::makeWhichMelodyQuestion()
{
    // The correct melody goes in a random slot, and every other slot gets a wrong version.
    correctChoice = randomInt(choiceCount);
    choices[correctChoice] = answerNotes;
    QList<int> pool;
    const WrongInterval wrong = kWrongIntervals[transposition];
    for (int i = 0; i < choiceCount; ++i) {
        if (i == correctChoice)
            continue;
        if (pool.isEmpty()) {
            // Kind 0 shifts the melody by the pair's wrong interval and makes it diatonic. Kind 1
            // does the same and then moves it toward the target clef range. Kind 2 only moves the
            // unshifted melody toward that range. Kind 2 is offered only for octave-correct pairs,
            // because otherwise octave shifts are allowed and such a melody could count as
            // correct.
            pool << 0 << 1;
            if (octaveCorrect)
                pool << 2;
        }
        // takeAt removes the drawn kind, so kinds repeat only after the pool has been emptied and
        // refilled.
        const int kind = pool.takeAt(randomInt(pool.size()));
        TMidiPlayNoteList notes = questionNotes;
        if (kind != 2) {
            transposeByInterval(notes, wrong.interval, wrong.direction);
            makeDiatonicToKey(notes, key);
        }
        if (kind != 0)
            shiftTowardClefRange(notes, targetClef);
        choices[i] = notes;
    }
    questionText = cleTraText("Which melody is correctly transposed from %1 to %2 clef?")
                       .arg(clefName(sourceClef), clefName(targetClef));
    questionRemark = octaveCorrect ? cleTraText("The notes must be at the same pitch, with no octave displacement.")
                                   : cleTraText("The notes may have been shifted up or down an octave.");
}

QString TMCleTraDrill::drillInfo()
{
    // A which-melody question reports the 1-based number of the correct choice; a transpose
    // question reports the answer notes as a play string.
    if (questionType == cqWhichMelody)
        return cleTraText("The correct answer is %1").arg(correctChoice + 1);
    return notesToPlayString(answerNotes, false);
}

QString TMCleTraDrill::isAnswerCorrect()
{
    // An answerChoice of -1 never equals correctChoice, which is drawn from 0 to choiceCount - 1.
    if (questionType == cqWhichMelody)
        return answerChoice == correctChoice ? QString() : QStringLiteral("Incorrect.");
    TNotationPart expected;
    // Rebuilds the expected answer as a notation part in the question's time signature and
    // compares voice 0 of the entered part against it.
    expected.addPlayNotesWithTimeSig(answerNotes, timeSignature, 0, sdEither, true);
    TNotationCompareResult result;
    const bool same = answerPart.compareVoice(expected, 0, result);
    answerComplexExpected = result.expectedEvents;
    answerComplexIncorrect = result.noteErrors + result.rhythmErrors;
    // For example, 12 expected events with 2 note errors and 1 rhythm error give 9 correct.
    answerComplexCorrect = answerComplexExpected - answerComplexIncorrect;
    return same ? QString() : QStringLiteral("Incorrect.");
}

IDrillResultPage *TMCleTraDrill::buildResultForm(QWidget *parent)
{
    TResultForm *page = TResultForm::instance(this, parent);
    page->showOneScorePage(timeSignature, 0, grouping.beat, grouping.beam);
    // When the level hides key signatures, every part gets a default-constructed signature, as the
    // question did.
    const TKeySignature signature = showKeySignature ? key.keySignature : TKeySignature();
    page->addScoreOnePart(cleTraText("Question"), questionNotes, sourceClef, signature, 5);
    page->setQuestionNotation(page->scoreOne(), 0);
    // The user's answer is part 1 when correct, or part 2 after the inserted correct answer.
    int answerIndex = 1;
    if (!correct) {
        page->addScoreOnePart(cleTraText("Correct Answer"), answerNotes, targetClef, signature, 5);
        page->setCorrectAnswerNotation(page->scoreOne(), 1);
        answerIndex = 2;
    }
    TMidiPlayNoteList yours;
    if (questionType == cqWhichMelody) {
        // value returns an empty list for an out-of-range index, such as -1 when no melody was
        // chosen.
        yours = choices.value(answerChoice);
        page->addScoreOnePart(cleTraText("Your Answer"), yours, targetClef, signature, 5);
    } else {
        answerPart.toPlayNotes(yours, 0);
        // The entered part itself is copied into the page, and its notes are extracted into yours
        // for playback.
        page->addScoreOnePartCopy(cleTraText("Your Answer"), &answerPart);
    }
    page->setUserAnswerNotation(page->scoreOne(), answerIndex);
    page->scoreOne()->refresh();
    // The correct answer is offered for playback only when the user was wrong.
    page->setPlaybackNotes(&yours, &questionNotes, correct ? nullptr : &answerNotes);
    return page;
}
