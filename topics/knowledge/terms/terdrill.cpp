/*
 * Implements the terms topic: the level, the drill and the assessor. The level reads and writes
 * its terms as TERM_NUM rows of L_TERM, and randomTerm picks among the terms that are in an
 * allowed language and usable for a question. generateQuestion places the chosen term's answers
 * randomly into five choices. prepareAssessment hands one shared list to both the question and the
 * assessor and stores the term text for assess's caption.
 */
#include "topics/knowledge/terms/terdrill.h"

#include "core/random.h"
#include "runtime/question/resultpage.h"
#include "topics/knowledge/fivechoice/fivechoice.h"

QString TMTerLevel::check()
{
    return terms.isEmpty() ? tr("You must select some terms!") : QString();
}

bool TMTerLevel::readSubTables(TTaskResult &result, TTopicLevelBatch &batch)
{
    QList<int> numbers;
    if (!subLevelRead(result, batch, levelDefNum, QStringLiteral("L_TERM"), QStringLiteral("TERM_NUM"), numbers))
        return false;
    TTermList::instance()->selectByNumbers(terms, numbers);
    return true;
}

bool TMTerLevel::writeSubTables(TTaskResult &result, const QSqlDatabase &connection)
{
    return subLevelWrite(result, connection, levelDefNum, QStringLiteral("L_TERM"), QStringLiteral("TERM_NUM"),
                         TTermList::numbers(terms));
}

TTerm *TMTerLevel::randomTerm() const
{
    // Zero means no language is excluded.
    const int excluded = TTerm::excludedLanguage();
    QList<TTerm *> candidates;
    for (TTerm *t : terms)
        if ((excluded == 0 || t->QUESTION_LANGUAGE != excluded) && fivechoice::usable(t->answers, t->ratings))
            candidates << t;
    // Null when no term passes both tests, which generateQuestion reports as no question.
    return candidates.isEmpty() ? nullptr : candidates.at(randomInt(candidates.size()));
}

// ---------------------------------------------------------------------------------------------

bool TMTerAssessor::assess(const TDrillUserAnswer &answer, TDrillFeedback &feedback, TTaskResult &result)
{
    // Messages use the TDrillAssessor translation context, because this class declares no Q_OBJECT
    // of its own.
    if (!choices)
        return result.set(QCoreApplication::translate("TDrillAssessor", "Invalid answer data"), 16);
    if (answer.choice < 0 || answer.choice >= choices->list.size())
        return result.set(QCoreApplication::translate("TDrillAssessor", "Invalid user answer"), 6);
    feedback.correct = answer.choice == choice;
    // value() gives an empty meaning if the stored choice lies outside the list.
    feedback.questionCaption = QCoreApplication::translate("TDrillAssessor", "The meaning of '%1' is '%2'.")
                                   .arg(text, choices->list.value(choice));
    if (!feedback.correct)
        feedback.answerCaption =
            QCoreApplication::translate("TDrillAssessor", "You chose '%1'").arg(choices->list.at(answer.choice));
    return true;
}

// ---------------------------------------------------------------------------------------------

TMTerDrill::TMTerDrill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
    resetQuestion();
}

void TMTerDrill::resetQuestion()
{
    term = nullptr;
    for (QString &c : choices)
        c.clear();
    // correctIndex starts at 0 rather than -1, so drillInfo and buildResultForm can index choices
    // before any question exists; they then read a blank string.
    correctIndex = 0;
    answerIndex = -1;
}

QString TMTerDrill::generateQuestion()
{
    auto *level = qobject_cast<TMTerLevel *>(currentLevel());
    resetQuestion();
    term = level ? level->randomTerm() : nullptr;
    // A non-empty return tells the caller that no question was made.
    if (!term)
        return tr("No terms suitable for this country are available.");
    // Meanings are shown as stored: terms carry no note-value markup.
    fivechoice::placeRandomly(term->answers, term->ratings, choices, correctIndex);
    questionDescription = tr("What is the correct term?");
    return QString();
}

QString TMTerDrill::drillInfo()
{
    return QStringLiteral("Question: %1 - Answer: %2").arg(term ? term->QUESTION : QString(), choices[correctIndex]);
}

QString TMTerDrill::isAnswerCorrect()
{
    // -1 means the window stored no choice; 0 to 4 are the five meanings.
    if (answerIndex < 0 || answerIndex > 4)
        return tr("Answer not selected.");
    if (answerIndex != correctIndex)
        return tr("The meaning of <i>'%1'</i> is<br><i>'%2'</i>.<br><br>You chose <i>'%3'</i>.")
            .arg(term ? term->QUESTION : QString(), choices[correctIndex], choices[answerIndex]);
    return QString();
}

IDrillResultPage *TMTerDrill::buildResultForm(QWidget *parent)
{
    TResultForm *page = TResultForm::instance(this, parent);
    const QString text = correct ? tr("The meaning of <i>'%1'</i> is:<br> <i>'%2'</i>.")
                                       .arg(term ? term->QUESTION : QString(), choices[correctIndex])
                                 : answerMessage;
    page->showMessagePage(text, Qt::AlignCenter);
    return page;
}

bool TMTerDrill::prepareAssessment(Question &question, QObject *assessorObject)
{
    // Any TDrillAssessor is accepted, because choices, choice and text are all members of the base
    // class.
    auto *assessor = qobject_cast<TDrillAssessor *>(assessorObject);
    if (!assessor || !term)
        return false;
    auto list = QSharedPointer<TDrillChoices>::create();
    for (const QString &c : choices)
        list->list << c;
    question.choices = list;
    // The recorded instruction carries the term itself, while the window shows it in a separate
    // box.
    question.instructions = tr("Define: '%1'.").arg(term->QUESTION);
    assessor->choices = list;
    assessor->choice = correctIndex;
    assessor->text = term->QUESTION;
    return true;
}
