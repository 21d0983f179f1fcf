/*
 * Builds one subdivision question from the current level and judges the answer, both in the drill
 * and through a separate assessor. generateQuestion draws a displayed value and a value that fills
 * it, then stores the index of the right count in the fixed count table and the displayed value in
 * notes. The form, the result page and prepareAssessment all read these fields afterwards, so
 * generateQuestion must run first. isAnswerCorrect compares answerChoice, which the form's
 * storeAnswer sets, with correctChoice. prepareAssessment copies the question into a
 * TMRhySubAssessor, whose assess repeats the judgement from its stored values alone.
 */
#include "topics/rhythm/subdivision/rhysubdrill.h"

#include "core/random.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "runtime/question/resultpage.h"
#include "theory/key.h"
#include "theory/notename.h"
#include "theory/timesigtype.h"
#include "topics/rhythm/subdivision/rhysublevel.h"

TMRhySubDrill::TMRhySubDrill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
    // Both indexes start at -1, so drillInfo and isAnswerCorrect treat a drill that has no
    // question as unanswered.
    resetQuestion();
}

TMRhySubLevel *TMRhySubDrill::level() const
{
    return qobject_cast<TMRhySubLevel *>(currentLevel());
}

void TMRhySubDrill::resetQuestion()
{
    questionText.clear();
    fillingName.clear();
    displayed = TDuration();
    filling = TDuration();
    notes.clear();
    answerChoice = -1;
    correctChoice = -1;
    explanation.clear();
}

QString TMRhySubDrill::generateQuestion()
{
    TMRhySubLevel *lvl = level();
    // The reset comes before the level check, so a failed generation leaves no fields from the
    // previous question behind.
    resetQuestion();
    if (!lvl)
        return QStringLiteral("TMRhySubDrill::generateQuestion: No current level.");
    const QList<TDuration> available = lvl->availableDurations();
    if (available.isEmpty())
        return QStringLiteral("TMRhySubDrill::generateQuestion: No durations in available list");
    // Drawing only from availableDurations means the displayed value has at least one value of the
    // level that fills it.
    displayed = available.at(randomInt(available.size()));
    TDurationList fillers;
    fillingDurations(lvl->durations, fillers, displayed);
    if (fillers.isEmpty())
        return QStringLiteral("TMRhySubDrill::generateQuestion: No sub durations in display list");
    filling = fillers.at(randomInt(fillers.size()));
    // For example, 4 fillers give indexOfCount 3, the fourth entry of {1, 2, 3, 4, 6, ...}, which
    // is also the fourth answer button.
    const int count = displayed.fillCount(filling);
    correctChoice = TMRhySubLevel::indexOfCount(count);
    // A count with no answer button, such as 5, refuses the question; TMRhySubLevel::check rejects
    // levels that could produce one.
    if (correctChoice < 0)
        return QStringLiteral("TMRhySubDrill::generateQuestion: numberTimesFits not found %1").arg(count);
    // The name follows the American or British naming setting, and it is reused in the question,
    // the explanation and the assessor.
    fillingName = filling.name(options.pickRhythmUS() ? TDuration::American : TDuration::British);
    questionText = tr("How many %1s would it take to equal this rhythmic value?").arg(fillingName);
    questionDescription = tr("Equivalent duration");
    TMidiPlayNote note(displayed);
    // A rest keeps no pitch, while a sounding value gets E in octave 5 so that it has a place on
    // the treble staff.
    if (!note.rest)
        note.setNote(TNoteNameClass::nnE, 5);
    notes << note;
    return QString();
}

QString TMRhySubDrill::drillInfo()
{
    // Reports -1 while no question has been generated.
    return QStringLiteral("correct answer = %1")
        .arg(correctChoice >= 0 ? TMRhySubLevel::subdivisionCounts[correctChoice] : -1);
}

QString TMRhySubDrill::isAnswerCorrect()
{
    // Also rejects a drill without a question (correctChoice -1), so subdivisionCounts is never
    // read at a negative index.
    if (answerChoice < 0 || answerChoice >= TMRhySubLevel::countChoices || correctChoice < 0)
        return tr("Answer not selected.");
    const int count = TMRhySubLevel::subdivisionCounts[correctChoice];
    // The text is singular only for a count of 1, giving for example "1 crotchet" but "4 quavers".
    explanation = count == 1 ? tr("It takes %1 %2 to equal the duration of the displayed rhythmic value.")
                             : tr("It takes %1 %2s to equal the duration of the displayed rhythmic value.");
    explanation = explanation.arg(count).arg(fillingName);
    if (answerChoice == correctChoice)
        return QString();
    explanation += tr(" Your answer was %1.").arg(TMRhySubLevel::subdivisionCounts[answerChoice]);
    // explanation now holds the right count and the chosen one; the result page shows it, so this
    // must run before buildResultForm.
    return wrongAnswerMarker;
}

IDrillResultPage *TMRhySubDrill::buildResultForm(QWidget *parent)
{
    TResultForm *page = TResultForm::instance(this, parent);
    page->showTwoScorePage();
    // The second staff shows only the displayed value, with no notes below it and no time
    // signature.
    page->setScoreTwoNotes(notes, TMidiPlayNoteList(), TKeySignature(), TClefTypeClass::ctTreble,
                           TTimeSigClass::tsNone);
    page->showScoreTwoCaptions(false);
    page->showScoreTwoIcons(false);
    page->showScoreTwoBottom(false);
    page->setScoreTwoBottomMessage(explanation);
    page->setQuestionNotation(page->scoreTwoTop(), -1);
    return page;
}

bool TMRhySubDrill::prepareAssessment(Question &question, QObject *assessorObject)
{
    auto *assessor = qobject_cast<TMRhySubAssessor *>(assessorObject);
    if (!assessor)
        return false;
    question.instructions = questionText;
    assessor->questionDesc = fillingName;
    // A new one-part, one-bar score that holds the same notes the drill window shows.
    auto score = QSharedPointer<TNotationScore>::create();
    score->barRestsDraw = false;
    score->timeSigDraw = false;
    score->justified = bkSingleMiddle;
    TNotationPart *part = score->addPart();
    score->addBar(-1);
    score->alignBarsAndParts();
    if (TNotationMeasure *measure = part->measureOrNull(0))
        measure->addPlayNotes(notes, 0, 0);
    score->setRequiredSize(300, 0);
    assessor->notation = score;
    question.notation = QSharedPointer<TNotationScore>(score->clone(true, false, true));
    assessor->choice = correctChoice;
    auto counts = QSharedPointer<TDrillChoices>::create();
    // The labels and the values are filled in table order, so the assessor's indexes match
    // correctChoice and the button ids.
    for (int count : TMRhySubLevel::subdivisionCounts) {
        counts->list << QString::number(count);
        assessor->values << count;
    }
    auto recordCounts = QSharedPointer<TDrillChoices>::create();
    recordCounts->list = counts->list;
    recordCounts->fixed = 5;
    assessor->choices = counts;
    question.choices = recordCounts;
    return true;
}

bool TMRhySubAssessor::assess(const TDrillUserAnswer &answer, TDrillFeedback &feedback, TTaskResult &result)
{
    // Both indexes are checked against values, which prepareAssessment filled with all ten counts;
    // anything else is reported through result with code 6.
    if (answer.choice < 0 || answer.choice >= values.size() || choice < 0 || choice >= values.size())
        return result.set(tr("Invalid user answer"), 6);
    const int count = values.at(choice);
    feedback.questionCaption
        = (count == 1 ? TMRhySubDrill::tr("It takes %1 %2 to equal the duration of the displayed rhythmic value.")
                      : TMRhySubDrill::tr("It takes %1 %2s to equal the duration of the displayed rhythmic value."))
              .arg(count)
              .arg(questionDesc);
    // Comparing indexes is enough because the stored choice and the answer index the same list.
    feedback.correct = answer.choice == choice;
    if (!feedback.correct)
        feedback.answerCaption = tr("You chose %1.").arg(values.at(answer.choice));
    feedback.questionNotation = notation;
    return true;
}
