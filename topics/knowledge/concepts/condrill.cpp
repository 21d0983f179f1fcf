/*
 * Level, assessor and drill of the concepts topic. TMConLevel keeps its chosen concepts and stores
 * them as numbers in the L_CONCEPT sub-table. TMConDrill picks a random usable concept from the
 * level and expands its question and eight answer texts for the chosen note naming. It lets
 * fivechoice fill the choices and the correct index. prepareAssessment passes those choices, the
 * correct index and the question text to an assessor, in the fields that TMConAssessor::assess
 * compares the student's choice against.
 */
#include "topics/knowledge/concepts/condrill.h"

#include "core/random.h"
#include "runtime/question/resultpage.h"
#include "theory/duration.h"
#include "topics/knowledge/fivechoice/fivechoice.h"

QString TMConLevel::check()
{
    // A level with no concepts fails; any non-empty selection passes.
    return concepts.isEmpty() ? tr("You must select some concepts!") : QString();
}

bool TMConLevel::readSubTables(TTaskResult &result, TTopicLevelBatch &batch)
{
    QList<int> numbers;
    // On a failed read the concepts list is left as it was.
    if (!subLevelRead(result, batch, levelDefNum, QStringLiteral("L_CONCEPT"), QStringLiteral("CONCEPT_NUM"), numbers))
        return false;
    TConceptList::instance()->selectByNumbers(concepts, numbers);
    return true;
}

bool TMConLevel::writeSubTables(TTaskResult &result, const QSqlDatabase &connection)
{
    return subLevelWrite(result, connection, levelDefNum, QStringLiteral("L_CONCEPT"), QStringLiteral("CONCEPT_NUM"),
                         TConceptList::numbers(concepts));
}

// ---------------------------------------------------------------------------------------------

bool TMConAssessor::assess(const TDrillUserAnswer &answer, TDrillFeedback &feedback, TTaskResult &result)
{
    // Fails when prepareAssessment has not supplied a choice list.
    if (!choices)
        return result.set(QCoreApplication::translate("TDrillAssessor", "Invalid answer data"), 16);
    // The student's choice must index into the supplied list.
    if (answer.choice < 0 || answer.choice >= choices->list.size())
        return result.set(QCoreApplication::translate("TDrillAssessor", "Invalid user answer"), 6);
    feedback.correct = answer.choice == choice;
    // The caption always names the correct definition; QList::value gives an empty string if the
    // stored correct index is outside the list.
    feedback.questionCaption = QCoreApplication::translate("TDrillAssessor", "The definition of '%1' is '%2'.")
                                   .arg(text, choices->list.value(choice));
    if (!feedback.correct)
        feedback.answerCaption =
            QCoreApplication::translate("TDrillAssessor", "You chose '%1'").arg(choices->list.at(answer.choice));
    return true;
}

// ---------------------------------------------------------------------------------------------

TMConDrill::TMConDrill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
    // Starts with no concept and no selected answer.
    resetQuestion();
}

void TMConDrill::resetQuestion()
{
    concept = nullptr;
    questionText.clear();
    for (QString &c : choices)
        c.clear();
    correctIndex = 0;
    // -1 marks that no answer is selected yet; isAnswerCorrect rejects it.
    answerIndex = -1;
}

QString TMConDrill::generateQuestion()
{
    auto *level = qobject_cast<TMConLevel *>(currentLevel());
    // Cleared first so that a failed pick leaves no question from the previous round.
    resetQuestion();
    QList<TConcept *> candidates;
    // A missing level, or one whose concepts fivechoice finds unusable, leaves no candidates and
    // yields the message below.
    if (level)
        for (TConcept *c : level->concepts)
            if (fivechoice::usable(c->answers, c->ratings))
                candidates << c;
    if (candidates.isEmpty())
        return tr("There are no concepts to choose from.");
    concept = candidates.at(randomInt(candidates.size()));
    // Every question and answer text is expanded with the same naming, so the choices match the
    // wording of the question.
    const int naming = options.pickRhythmUS() ? TDuration::American : TDuration::British;
    questionText = TDuration::expandMarkup(concept->question, naming);
    QString texts[8];
    for (int i = 0; i < 8; ++i)
        texts[i] = TDuration::expandMarkup(concept->answers[i], naming);
    // Also sets correctIndex to the slot that received the correct definition.
    fivechoice::placeRandomly(texts, concept->ratings, choices, correctIndex);
    questionDescription = questionText;
    return QString();
}

QString TMConDrill::drillInfo()
{
    return QStringLiteral("Question: %1 - Answer: %2").arg(questionText, choices[correctIndex]);
}

QString TMConDrill::isAnswerCorrect()
{
    // Only indices 0 to 4 count as a selection.
    if (answerIndex < 0 || answerIndex > 4)
        return tr("Answer not selected.");
    // A wrong answer returns the full feedback text, which shows the correct definition and the
    // chosen one.
    if (answerIndex != correctIndex)
        return tr("The definition of <i>'%1'</i> is:<br><i>'%2'</i>.<br><br>You chose <i>'%3'</i>.")
            .arg(questionText, choices[correctIndex], choices[answerIndex]);
    return QString();
}

IDrillResultPage *TMConDrill::buildResultForm(QWidget *parent)
{
    TResultForm *page = TResultForm::instance(this, parent);
    // A correct answer repeats the definition; otherwise the page shows answerMessage as it
    // stands.
    const QString text = correct ? tr("The definition of <i>'%1'</i> is:<br><i>'%2'</i>.")
                                       .arg(questionText, choices[correctIndex])
                                 : answerMessage;
    page->showMessagePage(text, Qt::AlignCenter);
    return page;
}

bool TMConDrill::prepareAssessment(Question &question, QObject *assessorObject)
{
    auto *assessor = qobject_cast<TDrillAssessor *>(assessorObject);
    // Fails when no question was generated, so an assessor never gets an empty choice list.
    if (!assessor || !concept)
        return false;
    auto list = QSharedPointer<TDrillChoices>::create();
    // The five choices are copied in their placed order, so correctIndex also indexes this list.
    list->fixed = 5;
    for (const QString &c : choices)
        list->list << c;
    question.choices = list;
    question.instructions = tr("Define: '%1'.").arg(questionText);
    assessor->choices = list;
    assessor->choice = correctIndex;
    assessor->text = questionText;
    return true;
}
