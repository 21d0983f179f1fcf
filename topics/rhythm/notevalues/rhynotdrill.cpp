/*
 * Generates and judges note-value questions. generateQuestion clears the old state and asks the
 * level for up to six distinct durations, one of them marked as the answer. It then turns that
 * answer into a note on a random line or space, or leaves it a rest. The drill window writes
 * chosenIndex, which isAnswerCorrect and buildResultForm compare with answerIndex.
 * prepareAssessment packs the same question into a TMRhyNotAssessor: the choice names, the choices
 * as rhythm letters, the question note as a play string and a one-bar score. assess can then judge
 * a stored answer and redraw it without the drill.
 */
#include "topics/rhythm/notevalues/rhynotdrill.h"

#include "core/random.h"
#include "notationview/notationwidget.h"
#include "notation/notationscore.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "runtime/question/resultpage.h"
#include "soundmidi/playstring.h"
#include "soundmidi/rhythmletters.h"
#include "theory/notename.h"
#include "theory/key.h"
#include "theory/timesigtype.h"
#include "topics/rhythm/notevalues/rhynotlevel.h"

namespace {

// The seven lines and spaces from the bottom line to the fourth line of the treble staff.
struct NoteValuePlace
{
    TNoteName name;
    int octave;
};
// generateQuestion picks an entry with randomInt(7), so this table must keep exactly seven
// entries.
const NoteValuePlace noteValuePlaces[7] = {{TNoteNameClass::nnC, 6}, {TNoteNameClass::nnD, 6}, {TNoteNameClass::nnE, 5},
                                   {TNoteNameClass::nnF, 5}, {TNoteNameClass::nnG, 5}, {TNoteNameClass::nnA, 5},
                                   {TNoteNameClass::nnB, 5}};

} // namespace

TMRhyNotDrill::TMRhyNotDrill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
    // Starts with no question, so choiceName returns empty and isAnswerCorrect reports no answer
    // until generateQuestion runs.
    resetQuestion();
}

TMRhyNotLevel *TMRhyNotDrill::level() const
{
    // Null when there is no current level or it belongs to another topic; generateQuestion checks
    // for that before using it.
    return qobject_cast<TMRhyNotLevel *>(currentLevel());
}

void TMRhyNotDrill::resetQuestion()
{
    questionNote = TMidiPlayNote();
    usNames = true;
    choices.clear();
    // -1 means no answer or no choice; every reader checks the bounds before indexing choices.
    answerIndex = -1;
    chosenIndex = -1;
}

QString TMRhyNotDrill::choiceName(int index) const
{
    if (index < 0 || index >= choices.size())
        return QString();
    // usNames is chosen once per question, so every button and caption of one question uses the
    // same naming terms.
    return choices.at(index).name(usNames ? TDuration::American : TDuration::British);
}

QString TMRhyNotDrill::generateQuestion()
{
    TMRhyNotLevel *lvl = level();
    // Clears first, so an early error return leaves no stale choices or answer behind.
    resetQuestion();
    if (!lvl)
        return QStringLiteral("TMRhyNotDrill::generateQuestion: No current level.");
    usNames = options.pickRhythmUS();
    // With a level of only three values, choices holds three entries and only three buttons show;
    // -1 means the level list is empty.
    answerIndex = lvl->pickChoices(choices, maxChoices);
    if (answerIndex < 0)
        return QStringLiteral("TMRhyNotDrill::generateQuestion: No durations in level list");
    questionNote = TMidiPlayNote(choices.at(answerIndex));
    const NoteValuePlace &place = noteValuePlaces[randomInt(7)];
    // A rest has no pitch, so only a note is placed on the random staff position.
    if (!questionNote.rest)
        questionNote.setNote(place.name, place.octave);
    questionDescription = tr("What type of note is this?");
    return QString();
}

QString TMRhyNotDrill::drillInfo()
{
    return QStringLiteral("correct answer = %1").arg(choiceName(answerIndex));
}

QString TMRhyNotDrill::isAnswerCorrect()
{
    // The form stores -1 when no button is checked, so this bounds check also covers an unanswered
    // question.
    if (chosenIndex < 0 || chosenIndex >= choices.size())
        return tr("Answer not selected.");
    if (chosenIndex != answerIndex)
        return tr("The correct answer is %1.  You chose %2.").arg(choiceName(answerIndex), choiceName(chosenIndex));
    return QString();
}

IDrillResultPage *TMRhyNotDrill::buildResultForm(QWidget *parent)
{
    TResultForm *page = TResultForm::instance(this, parent);
    page->showTwoScorePage();
    TMidiPlayNoteList upper;
    upper << questionNote;
    TMidiPlayNoteList lower;
    // Nothing chosen (a time limit ended the question): there is no answer to draw.
    const bool haveChoice = chosenIndex >= 0 && chosenIndex < choices.size();
    // The chosen note takes the question's pitch, so the two scores differ only in value; against
    // a rest there is no pitch to copy, so a fixed pitch is used.
    if (haveChoice) {
        TMidiPlayNote chosen(choices.at(chosenIndex));
        if (!chosen.rest) {
            if (questionNote.isRest())
                chosen.setNote(TNoteNameClass::nnE, 5);
            else
                chosen.setNote(questionNote.noteName, questionNote.octave);
        }
        lower << chosen;
    }
    // No key, clef or time signature is drawn; only the value is being compared.
    page->setScoreTwoNotes(upper, lower, TKeySignature(), TClefTypeClass::ctNone, TTimeSigClass::tsNone);
    const QString correctCaption = tr("Correct Answer - %1").arg(choiceName(answerIndex));
    // When the answer is right or missing, only the top score shows, captioned with the correct
    // answer.
    if (correct || !haveChoice) {
        page->setScoreTwoCaptions(correctCaption, QString());
        page->showScoreTwoBottom(false);
    } else {
        page->setScoreTwoCaptions(correctCaption, tr("Your Answer - %1").arg(choiceName(chosenIndex)));
        page->showScoreTwoBottom(true);
    }
    page->setQuestionNotation(page->scoreTwoTop(), -1);
    if (!correct && haveChoice)
        page->setUserAnswerNotation(page->scoreTwoBottom(), -1);
    return page;
}

namespace {

// A one-bar score of a single note or rest, as the question record and the assessor keep it.
QSharedPointer<TNotationScore> singleNoteScore(const TMidiPlayNote &note)
{
    auto score = QSharedPointer<TNotationScore>::create();
    // Without bar rests or a drawn time signature, the bar shows just the one value, centred.
    score->barRestsDraw = false;
    score->timeSigDraw = false;
    score->justified = bkSingleMiddle;
    TNotationPart *part = score->addPart();
    score->addBar(-1);
    score->alignBarsAndParts();
    TMidiPlayNoteList notes;
    notes << note;
    // If the bar was not created, the score is returned without the note.
    if (TNotationMeasure *measure = part->measureOrNull(0))
        measure->addPlayNotes(notes, 0, 0);
    score->setRequiredSize(300, 0);
    return score;
}

} // namespace

bool TMRhyNotDrill::prepareAssessment(Question &question, QObject *assessorObject)
{
    auto *assessor = qobject_cast<TMRhyNotAssessor *>(assessorObject);
    // With the wrong assessor type nothing is stored; false tells the caller the question cannot
    // be assessed.
    if (!assessor)
        return false;
    question.instructions = tr("What type of note is this?");
    assessor->notation = singleNoteScore(questionNote);
    // The question record gets a clone of the assessor's score, not the same shared pointer.
    question.notation = QSharedPointer<TNotationScore>(assessor->notation->clone(true, false, true));
    TMidiPlayNoteList one;
    one << questionNote;
    assessor->questionMP = notesToPlayString(one, false);
    assessor->choice = answerIndex;
    auto names = QSharedPointer<TDrillChoices>::create();
    auto recordNames = QSharedPointer<TDrillChoices>::create();
    TMidiPlayNoteList choiceNotes;
    for (int i = 0; i < choices.size(); ++i) {
        names->list << choiceName(i);
        choiceNotes << TMidiPlayNote(choices.at(i));
    }
    recordNames->list = names->list;
    recordNames->fixed = 3;
    assessor->choices = names;
    question.choices = recordNames;
    // assess parses these letters back to rebuild the chosen value's notation.
    assessor->choicesRhythm = notesToRhythmLetters(choiceNotes);
    return true;
}

bool TMRhyNotAssessor::assess(const TDrillUserAnswer &answer, TDrillFeedback &feedback, TTaskResult &result)
{
    // A missing choice list counts as zero entries, so every index check fails and the answer is
    // reported invalid.
    const int count = choices ? choices->list.size() : 0;
    if (answer.choice < 0 || answer.choice >= count || choice < 0 || choice >= count)
        return result.set(tr("Invalid user answer"), 6);
    TMidiPlayNoteList choiceNotes;
    parseRhythmLetters(choiceNotes, choicesRhythm);
    TMidiPlayNoteList questionNotes;
    parsePlayString(questionNotes, questionMP, true);
    if (!questionNotes.isEmpty() && choice < choiceNotes.size())
        choiceNotes[choice] = questionNotes.first();
    feedback.questionCaption = choices->list.at(choice);
    feedback.correct = answer.choice == choice;
    if (notation)
        feedback.questionNotation = QSharedPointer<TNotationScore>(notation->clone(true, false, true));
    if (!feedback.correct) {
        feedback.answerCaption = choices->list.at(answer.choice);
        // As in buildResultForm, a wrong chosen note takes the asked note's pitch, or a fixed
        // pitch when the question was a rest or has no pitch.
        if (answer.choice < choiceNotes.size()) {
            TMidiPlayNote chosen = choiceNotes.at(answer.choice);
            if (!chosen.rest) {
                const TMidiPlayNote asked = questionNotes.value(0);
                if (asked.isRest() || asked.noteName == TNoteNameClass::nnNone)
                    chosen.setNote(TNoteNameClass::nnE, 5);
                else
                    chosen.setNote(asked.noteName, asked.octave);
            }
            feedback.answerNotation = singleNoteScore(chosen);
        }
    }
    // Judged answers, right or wrong, return true; only invalid indexes return what result.set
    // gives.
    return true;
}
