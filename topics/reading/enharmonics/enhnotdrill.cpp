/*
 * Builds each enharmonic-notes question from the current level, checks the student's answer and
 * draws the result staves. generateQuestion clears the drill with reset and picks a question type,
 * clef and note. It then hands off to generateEnterQuestion or generateNameQuestion, which set the
 * question text and, for naming, fill six answer slots. The drill form's storeAnswer writes
 * chosenChoice or enteredPitch back into the drill, and isAnswerCorrect and buildResultForm then
 * read them. prepareAssessment instead copies the question into a TMEnhNotAssessor, whose assess
 * judges a stored answer later with the same static buildResultScore and isEquivalent, so both
 * paths draw alike.
 */
#include "topics/reading/enharmonics/enhnotdrill.h"

#include "core/random.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationvoice.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "runtime/question/resultpage.h"
#include "soundmidi/notelistqueries.h"
#include "theory/musichelpers.h"

namespace {

// Looks up text in the TMEnhNotDrill translation context, so question and staff-name strings share
// one context.
QString enhText(const char *text)
{
    return QCoreApplication::translate("TMEnhNotDrill", text);
}

// The question's pitch is the first note in the list. An empty list yields no pitch, which
// isEquivalent treats as wrong and buildResultScore as absent.
TPitch questionPitchOf(const TMidiPlayNoteList &notes)
{
    return notes.isEmpty() ? TPitch::none() : notes.first().pitch();
}

// Puts one note at the start of the part. The default value 1 matches the value generateQuestion
// builds questionNotes with.
void addWholeNote(TNotationPart *part, TNotationScore *score, const TPitch &pitch, int value = 1)
{
    TMidiPlayNoteList notes;
    appendNote(notes, pitch.noteName, pitch.octave, value, false, 0);
    part->addPlayNotes(notes, score, 0, sdEither, false);
}

} // namespace

TMEnhNotDrill::TMEnhNotDrill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
    // Starts from the cleared state, so every field holds its none value before the first
    // question.
    reset();
}

void TMEnhNotDrill::reset()
{
    questionType = eqNone;
    questionClef = TClefTypeClass::ctNone;
    questionNoteName = correctAnswer = TNoteNameClass::nnNone;
    // Empties all six answer slots; generateNameQuestion relies on nnNone to find the slots still
    // free after placing the right answer.
    for (int i = 0; i < choiceCount; ++i) {
        answerNotes[i] = TNoteNameClass::nnNone;
        answerTexts[i].clear();
    }
    questionNotes.clear();
    questionNoteText.clear();
    questionText.clear();
    allowDoubleFlats = allowDoubleSharps = false;
    chosenChoice = 0;
    enteredPitch = TPitch::none();
}

bool TMEnhNotDrill::isEquivalent(const TPitch &entered, const TPitch &question)
{
    // A missing pitch on either side, or an entered note number of zero, counts as wrong. Example:
    // an entered note number of 61 against a question of 73 gives 61 % 12 == 73 % 12 == 1, so
    // under different spellings they match an octave apart.
    if (entered.isNone() || question.isNone() || entered.noteNumber() == 0)
        return false;
    // The question's own spelling sounds the same but is no other name for it, in any octave.
    return entered.noteName != question.noteName && entered.noteNumber() % 12 == question.noteNumber() % 12;
}

bool TMEnhNotDrill::takesAn(const QString &text)
{
    // Only the first character is tested, upper-cased. A name starting with F gets "an"; one
    // starting with B gets "a".
    static const QString vowelSounds = QStringLiteral("AEFH");
    return !text.isEmpty() && vowelSounds.contains(text.at(0).toUpper());
}

QString TMEnhNotDrill::generateQuestion()
{
    // Returns an empty string on success; any other string is an error message, returned before
    // the question is complete.
    auto *level = qobject_cast<TMEnhNotLevel *>(currentLevel());
    if (!level)
        return QStringLiteral("TMEnhNotDrill.generateQuestion: No current level.");
    // Clearing happens before the checks, so a failed call leaves nothing of the previous question
    // behind.
    reset();
    // A level asking nothing or naming no note would leave nothing to draw.
    if (!level->askName && !level->askEnter)
        return QStringLiteral("TMEnhNotDrill.generateQuestion: No question types selected.");
    if (level->levelNotes.isEmpty())
        return QStringLiteral("TMEnhNotDrill.generateQuestion: No notes selected.");
    // One flag per question type, in level order. randomFlagIndex picks among the set flags, and
    // the picked index plus one becomes questionType.
    const char flags[2] = {char(level->askName), char(level->askEnter)};
    questionType = TEnhNotQuestionType(randomFlagIndex(flags, 2) + 1);
    // The user's instrument clef wins. A random clef from the level is only the fallback, and if
    // neither yields a clef the question fails.
    questionClef = userInstrumentClef();
    if (questionClef == TClefTypeClass::ctNone)
        questionClef = level->levelClefs.randomClef();
    if (questionClef == TClefTypeClass::ctNone)
        return QStringLiteral("TMEnhNotDrill.generateQuestion: Unable to choose clef type");
    // A note name from the level is placed in octave 5 as a single note and then moved by
    // fitToVoiceRange for the clef. questionNotes keeps that one note for the staff and for
    // checking.
    questionNoteName = level->levelNotes.at(randomInt(level->levelNotes.size()));
    appendNote(questionNotes, questionNoteName, 5, 1, false, 0);
    fitToVoiceRange(questionNotes, questionClef);
    questionNoteText = noteLongName(questionNoteName, false);
    allowDoubleFlats = level->allowDoubleFlats;
    allowDoubleSharps = level->allowDoubleSharps;
    if (questionType == eqEnterEquivalent)
        generateEnterQuestion();
    else
        generateNameQuestion();
    questionDescription = questionText;
    return QString();
}

void TMEnhNotDrill::generateEnterQuestion()
{
    // Entering needs no answer slots, because the check accepts any other spelling of the
    // question's pitch class; only the text is set.
    questionText = (takesAn(questionNoteText) ? enhText("Enter the enharmonic equivalent of an %1.")
                                              : enhText("Enter the enharmonic equivalent of a %1."))
                       .arg(questionNoteText);
}

void TMEnhNotDrill::generateNameQuestion()
{
    // The right answer is one respelling of the question's note, drawn within the level's
    // double-accidental limits.
    correctAnswer = randomEnharmonicChoice(questionNoteName, allowDoubleFlats, allowDoubleSharps);
    questionText = (takesAn(questionNoteText) ? enhText("What is the enharmonic equivalent of an %1?")
                                              : enhText("What is the enharmonic equivalent of a %1?"))
                       .arg(questionNoteText);
    // The right answer goes into a random slot of the six; the loop at the end fills the rest.
    const int position = randomInt(choiceCount);
    answerNotes[position] = correctAnswer;
    answerTexts[position] = noteLongName(correctAnswer, false);
    // The other choices sound one or two semitones away, so only the right one sounds like the question.
    QList<TNoteName> candidates;
    // Example: if the right answer's note number at octave 5 is 62, candidates come from numbers
    // 60, 61, 63 and 64. Every spelling of each is taken, minus the right answer and any
    // disallowed double accidentals.
    const int centre = noteNumber(correctAnswer, 5);
    for (int number = centre - 2; number <= centre + 2; ++number) {
        if (number == centre)
            continue;
        for (TNoteName spelling : enharmonicSpellings(number)) {
            if (spelling == correctAnswer || (isDoubleSharp(spelling) && !allowDoubleSharps)
                || (isDoubleFlat(spelling) && !allowDoubleFlats))
                continue;
            candidates << spelling;
        }
    }
    for (int i = 0; i < choiceCount; ++i) {
        if (answerNotes[i] != TNoteNameClass::nnNone)
            continue;
        // Each free slot draws from the candidate pool. A draw of nnNone leaves that slot's text
        // empty, so its button shows no name.
        answerNotes[i] = takeRandomNoteName(candidates);
        answerTexts[i] = answerNotes[i] == TNoteNameClass::nnNone ? QString() : noteLongName(answerNotes[i], false);
    }
}

QString TMEnhNotDrill::isAnswerCorrect()
{
    // A question of neither type counts as right, since right starts true. An empty string means
    // correct, and "Incorrect." is the only other result.
    bool right = true;
    if (questionType == eqNameEquivalent) {
        // A negative or too-large chosenChoice reads as wrong instead of indexing outside
        // answerNotes.
        right = chosenChoice >= 0 && chosenChoice < choiceCount && answerNotes[chosenChoice] == correctAnswer;
    } else if (questionType == eqEnterEquivalent) {
        // Compares against the pitch on the staff after fitToVoiceRange, not the octave-5 note
        // first drawn.
        right = isEquivalent(enteredPitch, questionPitchOf(questionNotes));
    }
    return right ? QString() : QStringLiteral("Incorrect.");
}

void TMEnhNotDrill::buildResultScore(int type, const TPitch &questionPitch, bool allowDoubleFlats,
                                     bool allowDoubleSharps, bool correct, TNoteName rightNote, TNoteName chosenNote,
                                     const TPitch &enteredPitch, TNotationScore *score)
{
    // Parts are added in a fixed order: question, answer, then optionally the student's.
    // buildResultForm relies on that order to mark parts 0, 1 and 2.
    TNotationPart *question = score->addPart();
    question->nameLabel.text = question->partName = enhText("Question");
    TNotationPart *answer = score->addPart();
    answer->nameLabel.text = answer->partName = enhText("Answer");
    TNotationPart *yours = nullptr;
    // The note the student wrote is shown under its own name, right or wrong: a right one may be another
    // spelling than those the answer staff gives.
    if (!correct || (type == eqEnterEquivalent && !enteredPitch.isNone())) {
        yours = score->addPart();
        yours->nameLabel.text = yours->partName = enhText("Your Answer");
    }
    if (type == eqEnterEquivalent) {
        // With no entered note, the question's own pitch anchors the octave. Otherwise the
        // question note is placed by nearestOctave relative to the entered note, so both staves
        // sit in the same register.
        const TPitch reference = enteredPitch.isNone() ? questionPitch : enteredPitch;
        const TPitch shown = TPitch::nearestOctave(reference, questionPitch.noteName);
        addWholeNote(question, score, shown);
        const int number = shown.noteNumber();
        QList<TPitch> spellings;
        // Lists every spelling of that number except the question's own. The student's spelling
        // stays even when its double accidental is not allowed, so an entered answer outside the
        // level's limits still appears.
        for (TNoteName spelling : enharmonicSpellings(number)) {
            if (spelling == shown.noteName)
                continue;
            const bool entered = spelling == enteredPitch.noteName;
            if (!entered && ((isDoubleSharp(spelling) && !allowDoubleSharps) || (isDoubleFlat(spelling) && !allowDoubleFlats)))
                continue;
            // Each spelling takes its octave from octaveFor on the shared note number, so all the
            // listed answers stand for the same sounding pitch.
            spellings << TPitch(spelling, octaveFor(number, spelling));
        }
        // The right spellings side by side in one bar: minims when there are two.
        TMidiPlayNoteList answers;
        for (const TPitch &p : qAsConst(spellings))
            appendNote(answers, p.noteName, p.octave, spellings.size() > 1 ? 2 : 1, false, 0);
        answer->addPlayNotes(answers, score, 0, sdEither, false);
        // The student's note is drawn only if the third part exists and something was entered.
        if (yours && !enteredPitch.isNone())
            addWholeNote(yours, score, enteredPitch);
    } else {
        addWholeNote(question, score, questionPitch);
        // In the naming case every note is placed nearest the question's pitch; a missing right or
        // chosen note leaves its part empty.
        if (rightNote != TNoteNameClass::nnNone)
            addWholeNote(answer, score, TPitch::nearestOctave(questionPitch, rightNote));
        if (yours && chosenNote != TNoteNameClass::nnNone)
            addWholeNote(yours, score, TPitch::nearestOctave(questionPitch, chosenNote));
    }
    score->alignBarsAndParts();
}

IDrillResultPage *TMEnhNotDrill::buildResultForm(QWidget *parent)
{
    TResultForm *page = TResultForm::instance(this, parent);
    page->showOneScorePage(TTimeSigClass::tsNone, 0, QStringLiteral("S"), QStringLiteral("S"));
    TNotationScore *score = page->scoreOne()->score();
    // The clef is set as the default before any parts exist, and again on every part after
    // building, so all parts that buildResultScore adds carry the question's clef.
    score->defaultClefType = questionClef;
    // Without a stored in-range choice, the chosen note is nnNone and buildResultScore leaves the
    // student's part empty.
    const TNoteName chosen = chosenChoice >= 0 && chosenChoice < choiceCount ? answerNotes[chosenChoice]
                                                                              : TNoteNameClass::nnNone;
    buildResultScore(questionType, questionPitchOf(questionNotes), allowDoubleFlats, allowDoubleSharps, correct,
                     correctAnswer, chosen, enteredPitch, score);
    for (int i = 0; i < score->partCount(); ++i)
        score->part(i)->setClefType(questionClef);
    page->scoreOne()->refresh();
    page->setQuestionNotation(page->scoreOne(), 0);
    page->setCorrectAnswerNotation(page->scoreOne(), 1);
    // The student's part is marked only when buildResultScore added it as a third part.
    if (score->partCount() > 2)
        page->setUserAnswerNotation(page->scoreOne(), 2);
    return page;
}

bool TMEnhNotDrill::prepareAssessment(Question &question, QObject *assessorObject)
{
    // Returns false when handed an assessor of another type.
    auto *assessor = qobject_cast<TMEnhNotAssessor *>(assessorObject);
    if (!assessor)
        return false;
    assessor->questionType = questionType;
    // The assessor gets the fitted question pitch, the same one isAnswerCorrect uses, so a later
    // assess judges like the live drill.
    assessor->questionNote = questionPitchOf(questionNotes);
    question.instructions = questionText;
    auto score = QSharedPointer<TNotationScore>::create();
    score->barRestsDraw = false;
    score->timeSigDraw = false;
    score->justified = bkSingleMiddle;
    score->defaultClefType = questionClef;
    TNotationPart *part = score->addPart();
    part->setClefType(questionClef);
    // This second, empty one-part score only carries the clef. assess reads its first part's clef
    // for the result staff.
    assessor->notation = QSharedPointer<TNotationScore>::create();
    assessor->notation->defaultClefType = questionClef;
    assessor->notation->addPart()->setClefType(questionClef);
    if (questionType == eqEnterEquivalent) {
        // For entering, the shown staff is one empty, editable bar that the student writes into.
        score->addBar(-1);
        score->alignBarsAndParts();
        part->editable = true;
        score->setMouseMode(mmEditingNotes, true);
        question.submitEnabled = true;
    } else {
        part->addPlayNotes(questionNotes, score.data(), 0, sdEither, true);
        auto choices = QSharedPointer<TDrillChoices>::create();
        choices->fixed = 3;
        for (int i = 0; i < choiceCount; ++i) {
            choices->list << answerTexts[i];
            // values holds the six note names in slot order, so a choice index maps straight back
            // to its note in assess.
            assessor->values << int(answerNotes[i]);
        }
        question.choices = choices;
        assessor->choices = choices;
        assessor->choice = -1;
        // choice becomes the first slot holding the right answer. If no slot holds it, choice
        // stays -1, which assess rejects as invalid.
        for (int i = 0; i < choiceCount && assessor->choice < 0; ++i)
            if (answerNotes[i] == correctAnswer)
                assessor->choice = i;
    }
    question.notation = score;
    return true;
}

// A malformed answer or an unknown type returns through result.set as an error. An answer with no
// note returns true with feedback, so it is judged wrong rather than failed.
bool TMEnhNotAssessor::assess(const TDrillUserAnswer &answer, TDrillFeedback &feedback, TTaskResult &result)
{
    auto text = [](const char *t) { return QCoreApplication::translate("TMEnhNotAssessor", t); };
    TNoteName right = TNoteNameClass::nnNone;
    TNoteName chosen = TNoteNameClass::nnNone;
    TPitch entered = TPitch::none();
    if (questionType == eqEnterEquivalent) {
        // The answer must be exactly one part with one bar; anything else is an error, not a wrong
        // answer.
        if (!answer.notation || answer.notation->partCount() != 1 || answer.notation->part(0)->measureCount() != 1)
            return result.set(text("Invalid user answer notation"), 6);
        const TNotationPart *part = answer.notation->part(0);
        const TNotationMeasure *measure = part->measureAt(0);
        TMidiPlayNoteList notes;
        part->toPlayNotes(notes, 0);
        // Requires exactly one voice holding one event, and a first played note that is not a
        // rest. A bar holding a rest or two notes gets the message below and is marked wrong.
        const bool oneNote = measure->voiceCount() == 1 && measure->voiceAt(0)->eventCount() == 1 && !notes.isEmpty()
                             && !notes.first().isRest();
        if (!oneNote) {
            feedback.correct = false;
            feedback.message = text("You did not enter a note!");
            return true;
        }
        entered = notes.first().pitch();
        feedback.correct = TMEnhNotDrill::isEquivalent(entered, questionNote);
    } else if (questionType == eqNameEquivalent) {
        // Both the student's index and the stored right index must lie within values before either
        // is read.
        if (answer.choice < 0 || answer.choice >= values.size() || choice < 0 || choice >= values.size())
            return result.set(text("Invalid user answer"), 6);
        // Correctness is index equality, so the chosen slot must be the very slot that holds the
        // right answer.
        feedback.correct = answer.choice == choice;
        right = TNoteName(values.at(choice));
        chosen = TNoteName(values.at(answer.choice));
    } else {
        return result.set(text("Unhandled question type %1").arg(questionType), 6);
    }
    auto score = QSharedPointer<TNotationScore>::create();
    score->timeSigDraw = false;
    score->barRestsDraw = false;
    // Uses the clef that prepareAssessment kept in notation; with no such part the result staff
    // falls back to treble.
    score->defaultClefType = notation && notation->partCount() > 0 ? notation->part(0)->clefType : int(TClefTypeClass::ctTreble);
    TMEnhNotDrill::buildResultScore(questionType, questionNote, allowDoubleFlat, allowDoubleSharp, feedback.correct,
                                    right, chosen, entered, score.data());
    for (int i = 0; i < score->partCount(); ++i)
        score->part(i)->setClefType(score->defaultClefType);
    feedback.questionNotation = score;
    return true;
}
