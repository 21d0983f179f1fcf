/*
 * Builds note-reading questions: name a shown note among six choices, or click a named note onto
 * an empty staff. generateQuestion() resets all fields, picks the type and clef, then
 * chooseQuestionPitch() sets the pitch and any accidental. The name variant then places the
 * correct answer and fills the distractors. The form writes answerChoice or answerPitch, and
 * isAnswerCorrect() and buildResultForm() read them back. prepareAssessment() copies the
 * question's state into a TMNotReaAssessor, so assess() can judge a stored answer from that copy
 * alone.
 */
#include "topics/reading/notereading/notreadrill.h"

#include "core/random.h"
#include "notationview/notationwidget.h"
#include "notation/notationscore.h"
#include "notation/notationentry.h"
#include "notation/notationvoice.h"
#include "notation/notationpart.h"
#include "notation/notationmeasure.h"
#include "runtime/question/resultpage.h"
#include "soundmidi/midiplaynote.h"
#include "theory/musichelpers.h"
#include "theory/timesigtype.h"

namespace {

QString drillText(const char *text)
{
    return QCoreApplication::translate("TMNotReaDrill", text);
}

bool isNewName(const QList<TNoteName> &choices, TNoteName name)
{
    return !choices.contains(name);
}

// Bounds every redraw of a random choice; past it, the choice is made among the eligible values.
constexpr int drawLimit = 64;

} // namespace

TMNotReaDrill::TMNotReaDrill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
    // Calling reset() here makes choices hold choiceCount entries from the start, so indexing by
    // choice slot is valid.
    reset();
}

void TMNotReaDrill::reset()
{
    shownPitch = questionPitch = answerPitch = TPitch::none();
    questionType = nqNameNote;
    clef = TClefTypeClass::ctNone;
    questionText.clear();
    allowedAccidentals.clear();
    lineOrSpaceFixed = onLine = false;
    accidentalOffset = 0;
    correctChoice = 0;
    // Every slot starts as nnNone; fillDistractors() finds the slots still to fill by that value.
    choices = QList<TNoteName>();
    for (int i = 0; i < choiceCount; ++i)
        choices << TNoteNameClass::nnNone;
    answerChoice = 0;
}

QString TMNotReaDrill::enterText(const QString &description)
{
    static const QString vowelSounds = QStringLiteral("AEFH");
    // Only the first character counts, in upper case; for example "F on a LINE" gives "Enter an F
    // on a LINE". An empty description takes "a".
    const bool an = !description.isEmpty() && vowelSounds.contains(description.at(0).toUpper());
    return an ? drillText("Enter an %1").arg(description) : drillText("Enter a %1").arg(description);
}

QString TMNotReaDrill::generateQuestion()
{
    auto *level = qobject_cast<TMNotReaLevel *>(currentLevel());
    if (!level)
        return QStringLiteral("TMNotReaDrill.generateQuestion: No current level.");
    reset();
    // The melody question is not built: the draw is among the single-note types only.
    const char flags[2] = {char(level->questions[0]), char(level->questions[1])};
    // A negative index means neither single-note flag is set.
    const int type = randomFlagIndex(flags, 2);
    if (type < 0) {
        // When only the melody flag is set, the question cannot be built, and a user-facing
        // message is returned instead of a diagnostic.
        if (level->questions[2])
            return drillText("Question Type Not Implemented Yet");
        return QStringLiteral("TMNotReaDrill.generateQuestion: No question type selected.");
    }
    questionType = TNotReaQuestionType(type);
    // The user's instrument clef takes precedence; the level's clefs are drawn from only when
    // there is none.
    clef = TClefType(userInstrumentClef());
    if (clef == TClefTypeClass::ctNone)
        clef = TClefType(level->clefs.randomClef());
    if (clef == TClefTypeClass::ctNone)
        return QStringLiteral("TMNotReaDrill.generateQuestion: Unable to choose clef type");
    if (!level->noteLine && !level->noteSpace)
        return QStringLiteral("TMNotReaDrill.generateQuestion: Neither lines nor spaces selected.");
    if (questionType == nqNameNote)
        makeNameNoteQuestion(*level);
    else
        makeEnterNoteQuestion(*level);
    // An empty string tells the caller that a question was built.
    return QString();
}

void TMNotReaDrill::chooseQuestionPitch(const TMNotReaLevel &level)
{
    accidentalOffset = 0;
    // With both lines and spaces allowed, the position is left to chance and is not enforced.
    // Otherwise noteLine decides it (false means a space), and lineOrSpaceFixed makes answers and
    // distractors respect it.
    if (level.noteLine && level.noteSpace) {
        onLine = randomBool();
        lineOrSpaceFixed = false;
    } else {
        onLine = level.noteLine;
        lineOrSpaceFixed = true;
    }
    // A direction switched off asks no ledger notes, whatever count the level still holds.
    questionPitch = randomStaffPitch(clef, onLine, level.ledgerAbove ? level.lineAbove : 0,
                                     level.ledgerBelow ? level.lineBelow : 0);
    allowedAccidentals.clear();
    if (level.accSharp)
        allowedAccidentals << 1;
    if (level.accDoubleSharp)
        allowedAccidentals << 2;
    if (level.accFlat)
        allowedAccidentals << -1;
    if (level.accDoubleFlat)
        allowedAccidentals << -2;
    if (allowedAccidentals.isEmpty())
        return;
    // Note names of one letter lie in a block of five with the natural in the middle (letter * 5 +
    // 2), so an offset of +1 gives the sharp and -2 the double flat. For example, letter 3 has its
    // natural at 17, so offset -1 gives 16, its flat.
    accidentalOffset = allowedAccidentals.at(randomInt(allowedAccidentals.size()));
    questionPitch.noteName = TNoteName(questionPitch.noteName + accidentalOffset);
}

void TMNotReaDrill::makeNameNoteQuestion(const TMNotReaLevel &level)
{
    chooseQuestionPitch(level);
    // The correct slot is filled before the distractors so that fillDistractors() skips it and the
    // duplicate check sees the right name.
    correctChoice = randomInt(choiceCount);
    choices[correctChoice] = questionPitch.noteName;
    // noteDescription is reused later for the result page captions.
    noteDescription = noteLongName(questionPitch.noteName, false);
    fillDistractors(level);
    questionText = drillText("What note is this?");
    questionDescription = drillText("Identify this note");
}

TNoteName TMNotReaDrill::drawDistractor(const TMNotReaLevel &level) const
{
    // When the position is fixed, distractors sit on the same kind of staff position as the
    // question, so they cannot be ruled out by position alone. Ledger room of 4 is offered only in
    // a direction the level allows.
    if (lineOrSpaceFixed) {
        int above = 0;
        int below = 0;
        if (level.ledgerAbove && level.ledgerBelow) {
            if (randomBool())
                above = 4;
            else
                below = 4;
        } else if (level.ledgerAbove) {
            above = 4;
        } else if (level.ledgerBelow) {
            below = 4;
        }
        // Nineteen draws within the level's range; if every name is already taken, the later loop
        // widens the range with a 33% chance of ledger notes.
        for (int i = 0; i < 19; ++i) {
            const TNoteName name = randomStaffPitch(clef, onLine, above, below).noteName;
            if (isNewName(choices, name))
                return name;
        }
        for (int i = 0; i < drawLimit; ++i) {
            const bool ledger = randomPercent(33);
            const bool up = randomBool();
            const TNoteName name =
                randomStaffPitch(clef, onLine, ledger && up ? 4 : 0, ledger && !up ? 4 : 0).noteName;
            if (isNewName(choices, name))
                return name;
        }
    } else {
        for (int i = 0; i < drawLimit; ++i) {
            TPitch p;
            // Six cases with equal odds: line or space, on the staff only, or with four ledger
            // lines above or below.
            switch (randomInt(6)) {
            case 0: p = randomStaffPitch(clef, false, 0, 0); break;
            case 1: p = randomStaffPitch(clef, true, 0, 0); break;
            case 2: p = randomStaffPitch(clef, false, 4, 0); break;
            case 3: p = randomStaffPitch(clef, true, 4, 0); break;
            case 4: p = randomStaffPitch(clef, false, 0, 4); break;
            default: p = randomStaffPitch(clef, true, 0, 4); break;
            }
            if (isNewName(choices, p.noteName))
                return p.noteName;
        }
    }
    // Seven naturals and at most five taken by the other choices: one is always left.
    QList<TNoteName> left;
    for (int letter = 0; letter < 7; ++letter) {
        const TNoteName natural = TNoteName(letter * 5 + 2);
        if (isNewName(choices, natural))
            left << natural;
    }
    return left.isEmpty() ? TNoteNameClass::nnNone : left.at(randomInt(left.size()));
}

void TMNotReaDrill::fillDistractors(const TMNotReaLevel &level)
{
    // Runs up to five rounds. Each round puts one distractor into a randomly chosen free slot, so
    // distractors end up in random order around the correct slot.
    for (int n = 0; n < choiceCount - 1; ++n) {
        QList<int> free;
        for (int i = 0; i < choiceCount; ++i)
            if (i != correctChoice && choices.at(i) == TNoteNameClass::nnNone)
                free << i;
        if (free.isEmpty())
            break;
        choices[free.at(randomInt(free.size()))] = drawDistractor(level);
    }
    if (accidentalOffset == 0)
        return;
    // Three or four wrong choices carry an accidental, at most one of them drawn at random; the natural
    // of the question's letter never gets one, so no choice spells the asked note twice.
    const int count = randomBetween(3, 4);
    const TNoteName ownNatural = naturalNoteName(questionPitch.noteName);
    bool randomGiven = false;
    for (int n = 0; n < count; ++n) {
        QList<int> eligible;
        for (int i = 0; i < choiceCount; ++i)
            if (i != correctChoice && accidentalIndex(choices.at(i)) == 2 && choices.at(i) != ownNatural)
                eligible << i;
        if (eligible.isEmpty())
            break;
        const int slot = eligible.at(randomInt(eligible.size()));
        const TNoteName natural = choices.at(slot);
        // At most once, with 25% odds, a choice gets a random single or double step instead of the
        // question's own accidental.
        if (!randomGiven && randomPercent(25)) {
            randomGiven = true;
            QList<int> steps;
            for (int step : {-2, -1, 1, 2})
                if (TNoteName(natural + step) != questionPitch.noteName)
                    steps << step;
            // The preferred step is a double step 25% of the time, with either sign. If that step
            // was filtered out, one of the remaining steps is chosen at random.
            const int step = (randomPercent(25) ? 2 : 1) * (randomBool() ? -1 : 1);
            choices[slot] = TNoteName(natural + (steps.contains(step) ? step : steps.at(randomInt(steps.size()))));
        } else {
            // Gives the natural the question's accidental; for example, with a question of offset
            // -1, a natural choice becomes its flat.
            choices[slot] = TNoteName(natural + accidentalOffset);
        }
    }
}

void TMNotReaDrill::makeEnterNoteQuestion(const TMNotReaLevel &level)
{
    chooseQuestionPitch(level);
    const QString name = noteLongName(questionPitch.noteName, false);
    if (level.noteLine && level.noteSpace)
        noteDescription = drillText("%1 on a line or space").arg(name);
    else if (level.noteLine)
        noteDescription = drillText("%1 on a LINE").arg(name);
    else
        noteDescription = drillText("%1 on a SPACE").arg(name);
    questionText = enterText(noteDescription);
    questionDescription = drillText("Enter the note on the stave");
}

QString TMNotReaDrill::isAnswerCorrect()
{
    switch (questionType) {
    case nqEnterNote: {
        if (answerPitch.isNone())
            return drillText("Answer not entered.");
        // For an entered note, the name must match and, when the position is fixed, it must also
        // lie on a line or in a space as asked.
        bool right = answerPitch.noteName == questionPitch.noteName;
        if (right && lineOrSpaceFixed)
            right = onLine ? isOnStaffLine(answerPitch.noteName, answerPitch.octave)
                           : isInStaffSpace(answerPitch.noteName, answerPitch.octave);
        // shownPitch is the correct name placed near the entered note, on the required kind of
        // position when that is fixed, so the result page can show it close to the answer.
        shownPitch = lineOrSpaceFixed ? pitchOnLineOrSpace(answerPitch, questionPitch.noteName, onLine, false, clef)
                                      : TPitch::nearestOctave(answerPitch, questionPitch.noteName);
        return right ? QString() : drillText("You clicked in the wrong note!");
    }
    case nqNameNote: {
        if (answerChoice < 0 || answerChoice >= choices.size())
            return drillText("Answer not selected.");
        const TNoteName chosen = choices.at(answerChoice);
        // The chosen name is placed in the octave nearest the question's note so that both can be
        // shown side by side.
        shownPitch = TPitch::nearestOctave(questionPitch, chosen);
        if (answerChoice == correctChoice)
            return QString();
        return drillText("The correct note was %1.  You chose %2.")
            .arg(noteLongName(questionPitch.noteName, false), noteLongName(chosen, false));
    }
    default:
        // Any other question type is accepted as correct.
        return QString();
    }
}

IDrillResultPage *TMNotReaDrill::buildResultForm(QWidget *parent)
{
    TResultForm *page = TResultForm::instance(this, parent);
    TMidiPlayNoteList upper;
    TMidiPlayNoteList lower;
    const bool right = correct;
    // The upper score shows the correct note and the lower score shows what the user gave; a right
    // entered answer shows the user's note in both.
    if (questionType == nqNameNote) {
        appendPitch(upper, questionPitch, 1, 0);
        if (!shownPitch.isNone())
            appendPitch(lower, shownPitch, 1, 0);
    } else if (right) {
        appendPitch(upper, answerPitch, 1, 0);
        appendPitch(lower, answerPitch, 1, 0);
    } else {
        // Falls back to the question pitch when isAnswerCorrect() set no shownPitch.
        appendPitch(upper, shownPitch.isNone() ? questionPitch : shownPitch, 1, 0);
        if (!answerPitch.isNone())
            appendPitch(lower, answerPitch, 1, 0);
    }
    page->showTwoScorePage();
    page->setScoreTwoNotes(upper, lower, TKeySignature(), clef, TTimeSigClass::tsNone);
    page->scoreTwoTop()->score()->justified = bkSingleMiddle;
    page->scoreTwoTop()->refresh();
    const QString correctCaption = drillText("Correct Answer - %1").arg(noteDescription);
    if (right) {
        page->setScoreTwoCaptions(correctCaption, QString());
        page->showScoreTwoBottom(false);
    } else {
        // The caption names the first note of the lower score, or nothing when the user gave no
        // note.
        const QString yours = lower.isEmpty() ? QString() : noteLongName(lower.first().pitch().noteName, false);
        page->setScoreTwoCaptions(correctCaption, drillText("Your Answer - %1").arg(yours));
        page->scoreTwoBottom()->score()->justified = bkSingleMiddle;
        page->scoreTwoBottom()->refresh();
    }
    page->setQuestionNotation(page->scoreTwoTop(), -1);
    if (!right)
        page->setUserAnswerNotation(page->scoreTwoBottom(), -1);
    // The user's notes are passed for playback only when the answer was wrong.
    page->setPlaybackNotes(right ? nullptr : &lower, &upper, nullptr);
    return page;
}

namespace {
// One staff of the clef holding the pitch as a whole note.
QSharedPointer<TNotationScore> pitchScore(int clef, const TPitch &pitch)
{
    // Builds a score with one part in the given clef and no time signature or bar rests. A none
    // pitch leaves an empty measure to click into, and any other pitch is added as a whole note.
    auto score = QSharedPointer<TNotationScore>::create();
    score->defaultClefType = clef;
    score->timeSigDraw = false;
    score->barRestsDraw = false;
    score->justified = bkSingleMiddle;
    TNotationPart *part = score->addPart();
    part->setClefType(clef);
    if (!pitch.isNone())
        part->addPlayString(pitch.toPlayText(1), score.data(), 0, sdEither, true);
    else
        part->addMeasure(-1);
    score->alignBarsAndParts();
    return score;
}
} // namespace

bool TMNotReaDrill::prepareAssessment(Question &question, QObject *assessorObject)
{
    auto *assessor = qobject_cast<TMNotReaAssessor *>(assessorObject);
    // Returns false when the object is not a note-reading assessor, and nothing is filled in.
    if (!assessor)
        return false;
    assessor->questionCareLineSpace = lineOrSpaceFixed;
    assessor->questionNoteLine = onLine;
    assessor->questionType = questionType;
    assessor->questionValue = int(questionPitch.noteName);
    question.instructions = questionText;
    // The assessor always gets the question note, even for entry questions, because assess() takes
    // the clef and pitch from this score.
    assessor->notation = pitchScore(clef, questionPitch);
    if (questionType == nqEnterNote) {
        auto empty = pitchScore(clef, TPitch::none());
        empty->part(0)->editable = true;
        empty->setMouseMode(mmEditingNotes, true);
        question.notation = empty;
        question.submitEnabled = true;
    } else {
        question.notation = pitchScore(clef, questionPitch);
        auto list = QSharedPointer<TDrillChoices>::create();
        // values lists the note names in the same order as the choice strings, so answer.choice
        // indexes both.
        for (TNoteName name : qAsConst(choices)) {
            list->list << noteLongName(name, false);
            assessor->values << int(name);
        }
        question.choices = list;
        assessor->choices = list;
        assessor->choice = correctChoice;
    }
    return true;
}

bool TMNotReaAssessor::assess(const TDrillUserAnswer &answer, TDrillFeedback &feedback, TTaskResult &result)
{
    auto text = [](const char *t) { return QCoreApplication::translate("TMNotReaAssessor", t); };
    const TNoteName question = TNoteName(questionValue);
    // The clef comes from the stored score, and treble is used when that score is missing or has
    // no part.
    const int clef = notation && notation->partCount() > 0 ? notation->part(0)->clefType : int(TClefTypeClass::ctTreble);
    TPitch questionPitch = TPitch::none();
    if (notation && notation->partCount() > 0) {
        TMidiPlayNoteList notes;
        notation->part(0)->toPlayNotes(notes, 0);
        if (!notes.isEmpty())
            questionPitch = notes.first().pitch();
    }
    if (questionType == nqNameNote) {
        // An out-of-range choice sets result and returns its value; this is an invalid answer, not
        // a wrong one.
        if (answer.choice < 0 || answer.choice >= values.size())
            return result.set(text("Invalid user answer"), 6);
        feedback.message = text("The note was %1.").arg(noteLongName(question, false));
        feedback.correct = answer.choice == choice;
        feedback.questionNotation = notation;
        if (!feedback.correct) {
            const TNoteName chosen = TNoteName(values.at(answer.choice));
            feedback.message += QStringLiteral("  ") + text("You chose %1.").arg(noteLongName(chosen, false));
            // The wrong choice is drawn in the octave nearest the question note, in the question's
            // clef.
            feedback.answerNotation = pitchScore(clef, TPitch::nearestOctave(questionPitch, chosen));
        }
        return true;
    }
    // An entry answer must be one part with one measure, or it is rejected as invalid.
    if (!answer.notation || answer.notation->partCount() != 1 || answer.notation->part(0)->measureCount() != 1)
        return result.set(text("Invalid user answer notation"), 6);
    const TNotationPart *part = answer.notation->part(0);
    const TNotationMeasure *measure = part->measureAt(0);
    TMidiPlayNoteList notes;
    part->toPlayNotes(notes, 0);
    // Anything other than a single note event, including a rest or several notes, is judged as a
    // wrong answer. It still returns true because the answer was assessed.
    if (measure->voiceCount() != 1 || measure->voiceAt(0)->eventCount() != 1 || notes.size() != 1 || notes.first().isRest()) {
        feedback.correct = false;
        feedback.message = text("You did not enter a note!");
        return true;
    }
    const TPitch entered = notes.first().pitch();
    const QString name = noteLongName(question, false);
    feedback.message = !questionCareLineSpace ? text("The note was %1.").arg(name)
                       : questionNoteLine     ? text("The note was %1 on a line.").arg(name)
                                              : text("The note was %1 on a space.").arg(name);
    bool right = entered.noteName == question;
    if (right && questionCareLineSpace)
        right = questionNoteLine ? isOnStaffLine(entered.noteName, entered.octave)
                                 : isInStaffSpace(entered.noteName, entered.octave);
    feedback.correct = right;
    feedback.answerNotation = answer.notation;
    if (!right) {
        const QString yours = noteLongName(entered.noteName, false);
        // The message reports where the note actually sits, as a line or a space, whatever
        // position was asked.
        const bool onLine = isOnStaffLine(entered.noteName, entered.octave);
        feedback.message += QStringLiteral("  ")
                            + (!questionCareLineSpace ? text("You entered %1.").arg(yours)
                               : onLine               ? text("You entered %1 on a line.").arg(yours)
                                                      : text("You entered %1 in a space.").arg(yours));
        feedback.correctNotation = pitchScore(clef, questionPitch);
    }
    return true;
}
