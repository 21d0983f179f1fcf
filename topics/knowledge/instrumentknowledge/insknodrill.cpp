/*
 * Holds the level, assessor and drill for questions about an instrument drawn from the catalogue.
 * The level stores nine question-type flags (columns QUESTION_1 to QUESTION_9) and an instrument
 * list. The drill picks a selected type that some level instrument can answer, draws such an
 * instrument, and trims the catalogue's answer list to at most maxAnswers while keeping the right
 * answer. The form's answer is checked by isAnswerCorrect, while prepareAssessment hands the same
 * list, correct index, type and instrument number to a TMInsKnoAssessor, which judges without the
 * drill. In both paths, a family question about the keyboard percussion instrument accepts answers
 * 3 and 4.
 */
#include "topics/knowledge/instrumentknowledge/insknodrill.h"

#include "core/random.h"
#include "database/sqlquery.h"
#include "runtime/question/resultpage.h"
#include "topicsframework/cataloguenumbers.h"

#include <QCoreApplication>

QString TMInsKnoLevel::check()
{
    // Checks stop at the first error: no type selected, then the instrument list's own check, then
    // string questions without string instruments.
    bool any = false;
    for (bool on : questionTypes)
        any = any || on;
    if (!any)
        return tr("You must select at least one question type!");
    // Any non-empty message from the instrument list is returned as the level's error.
    const QString count = instruments.check(2);
    if (!count.isEmpty())
        return count;
    // Only an instrument's first group counts, so an instrument whose bowed-strings group is
    // listed later does not satisfy this check.
    if (questionTypes[TMInsKnoDrill::StringCount] || questionTypes[TMInsKnoDrill::StringTuning]) {
        bool strings = false;
        for (const TInstrument *i : instruments)
            strings = strings || TMInsKnoDrill::isBowedString(i);
        if (!strings)
            return tr("You have selected string-related questions, but have not chosen any string instruments!");
    }
    return QString();
}

void TMInsKnoLevel::bindFields(TSqlQuery &query)
{
    for (int i = 0; i < typeCount; ++i)
        query.bindBool(QStringLiteral("QUESTION_%1").arg(i + 1), questionTypes[i]);
}

void TMInsKnoLevel::readFields(const TSqlQuery &query)
{
    for (int i = 0; i < typeCount; ++i)
        questionTypes[i] = query.valueBool(QStringLiteral("QUESTION_%1").arg(i + 1));
}

bool TMInsKnoLevel::readSubTables(TTaskResult &result, TTopicLevelBatch &batch)
{
    return instruments.read(result, batch, levelDefNum);
}

bool TMInsKnoLevel::writeSubTables(TTaskResult &result, const QSqlDatabase &connection)
{
    return instruments.write(result, connection, levelDefNum);
}

// ---------------------------------------------------------------------------------------------

bool TMInsKnoAssessor::assess(const TDrillUserAnswer &answer, TDrillFeedback &feedback, TTaskResult &result)
{
    // Codes 16 and 6 go into the result together with the message, and feedback is left untouched.
    if (!choices)
        return result.set(QCoreApplication::translate("TDrillAssessor", "Invalid answer data"), 16);
    if (answer.choice < 0 || answer.choice >= choices->list.size())
        return result.set(QCoreApplication::translate("TDrillAssessor", "Invalid user answer"), 6);
    // Both indices count as right here, matching twoFamilyAnswers and isAnswerCorrect on the drill
    // side.
    if (questionType == TMInsKnoDrill::Family && instrumentNum == cataloguenumbers::keyboardPercussionInstrument)
        feedback.correct = answer.choice == 3 || answer.choice == 4;
    else
        feedback.correct = answer.choice == choice;
    feedback.message = questionPrompt;
    // The user's own answer text is added only when it is wrong; choice is already known to be in
    // range.
    if (!feedback.correct)
        feedback.message += QStringLiteral("<br><br>")
                            + QCoreApplication::translate("TMInsKnoDrill", "Your answer was <i>'%1'</i>.")
                                  .arg(choices->list.at(answer.choice));
    return true;
}

// ---------------------------------------------------------------------------------------------

TMInsKnoDrill::TMInsKnoDrill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
    resetQuestion();
}

void TMInsKnoDrill::resetQuestion()
{
    instrument = nullptr;
    questionText.clear();
    questionType = -1;
    correctIndex = -1;
    answerTexts.clear();
    answerPositions.clear();
    chosenAnswer = -1;
}

bool TMInsKnoDrill::isBowedString(const TInstrument *instrument)
{
    // A null instrument, or one with no groups, is not a bowed string.
    return instrument && !instrument->groups.isEmpty() && instrument->groups.first() == cataloguenumbers::bowedStringsGroup;
}

bool TMInsKnoDrill::twoFamilyAnswers() const
{
    // More than four answers are required so that indices 3 and 4 exist for correctText and
    // isAnswerCorrect.
    return questionType == Family && instrument
           && instrument->INSTRUMENT_NUM == cataloguenumbers::keyboardPercussionInstrument && answerTexts.size() > 4;
}

QString TMInsKnoDrill::correctText() const
{
    if (twoFamilyAnswers())
        return tr("%1 or %2").arg(answerTexts.at(4), answerTexts.at(3));
    // value returns an empty string when correctIndex is -1.
    return answerTexts.value(correctIndex);
}

QString TMInsKnoDrill::generateQuestion()
{
    resetQuestion();
    auto *level = qobject_cast<TMInsKnoLevel *>(currentLevel());
    TInstrumentList available;
    // With no level the list stays empty and the next check returns, so level is not null past
    // that point.
    if (level)
        level->instruments.withKnowledge(available);
    if (available.isEmpty())
        return QStringLiteral("TMInsKnoDrill.generateQuestion: Available list is empty");
    const QList<TInstrumentQuestion> &questions = TInstrumentData::instance().questions;
    // Only the selected types some available instrument answers: a level that leaves nothing to draw
    // ends with an error instead of searching for ever.
    QList<int> types;
    bool anySelected = false;
    for (int t = 0; t < TMInsKnoLevel::typeCount; ++t) {
        if (!level->questionTypes[t])
            continue;
        anySelected = true;
        // The size guard keeps questions.at in range if the catalogue has fewer questions than
        // typeCount.
        if (t < questions.size() && available.randomForQuestion(t))
            types << t;
    }
    if (!anySelected)
        return QStringLiteral("TMInsKnoDrill.generateQuestion: No question types selected.");
    if (types.isEmpty())
        return QStringLiteral("TMInsKnoDrill.generateQuestion: No instrument answers the selected question types.");
    questionType = types.at(randomInt(types.size()));
    instrument = available.randomForQuestion(questionType);
    const TInstrumentQuestion &q = questions.at(questionType);
    questionText = q.text;
    QStringList texts = q.answers;
    QList<int> positions;
    for (int i = 0; i < texts.size(); ++i)
        positions << i;
    // knowledgeAnswers holds, for each question type, the position of this instrument's answer in
    // the catalogue's answer list.
    int correctPosition = instrument->knowledgeAnswers[questionType];
    // A bowed string is not struck: that answer goes, unless the catalogue makes it the right one.
    if (questionType == SoundProduction && isBowedString(instrument) && texts.size() > 4 && correctPosition != 4) {
        texts.removeAt(4);
        positions.removeAt(4);
    }
    // The window holds ten answers: the right one stays among them.
    while (texts.size() > maxAnswers) {
        // For example, with twelve answers and the right one last, index 10 is dropped first; the
        // right one is then last again, so index 9 goes, leaving ten answers with the right one at
        // the end.
        int drop = texts.size() - 1;
        // For a keyboard percussion family question, the last entry is always kept and the one
        // before it goes.
        if (positions.at(drop) == correctPosition
            || (questionType == Family && instrument->INSTRUMENT_NUM == cataloguenumbers::keyboardPercussionInstrument))
            drop = texts.size() - 2;
        texts.removeAt(drop);
        positions.removeAt(drop);
    }
    answerTexts = texts;
    answerPositions = positions;
    // Maps the catalogue position to a window index: after the bowed-string removal, position 5 is
    // found at index 4.
    correctIndex = positions.indexOf(correctPosition);
    // Set even when the check below fails.
    questionDescription = questionText;
    // correctIndex is -1 when the instrument's catalogue position is not among the offered
    // answers.
    if (correctIndex < 0)
        return QStringLiteral("TMInsKnoDrill.generateQuestion: The answer of the instrument is not in the list: ")
               + instrument->name;
    return QString();
}

QString TMInsKnoDrill::drillInfo()
{
    return QStringLiteral("correct answer = ") + correctText();
}

QString TMInsKnoDrill::isAnswerCorrect()
{
    // This also catches the negative id stored when nothing was checked.
    if (chosenAnswer < 0 || chosenAnswer >= answerTexts.size())
        return tr("Answer not selected.");
    // Either index 3 or 4 is right; the message names answer 4 first, then answer 3.
    if (twoFamilyAnswers()) {
        if (chosenAnswer == 3 || chosenAnswer == 4)
            return QString();
        return tr("The correct answer is %1 or %2.  You chose %3.")
            .arg(answerTexts.at(4), answerTexts.at(3), answerTexts.at(chosenAnswer));
    }
    // An empty string means correct; otherwise the message names both the right text and the
    // chosen one.
    if (chosenAnswer == correctIndex)
        return QString();
    return tr("The correct answer is \"%1\".  You chose \"%2\".").arg(correctText(), answerTexts.at(chosenAnswer));
}

IDrillResultPage *TMInsKnoDrill::buildResultForm(QWidget *parent)
{
    TResultForm *page = TResultForm::instance(this, parent);
    // The user's answer line appears only when the drill's correct flag is false and chosenAnswer
    // indexes an offered answer.
    const QString answer = !correct && chosenAnswer >= 0 && chosenAnswer < answerTexts.size()
                               ? tr("Your answer was <i>'%1'</i>.").arg(answerTexts.at(chosenAnswer))
                               : QString();
    page->showMessagePage(tr("The answer to the question <i>'%1' (%2)</i> is <i>'%3'</i>.<br><br>%4")
                              .arg(questionText, instrument ? instrument->name : QString(), correctText(), answer),
                          Qt::AlignCenter);
    return page;
}

bool TMInsKnoDrill::prepareAssessment(Question &question, QObject *assessorObject)
{
    auto *assessor = qobject_cast<TMInsKnoAssessor *>(assessorObject);
    // Returns false before a question has been generated, since instrument is then null.
    if (!assessor || !instrument)
        return false;
    // One shared list goes to both the question and the assessor, so the index the user picks and
    // the one assess checks refer to the same texts.
    auto list = QSharedPointer<TDrillChoices>::create();
    list->list = answerTexts;
    question.choices = list;
    question.instructions = questionText;
    question.instructions2 = instrument->name;
    question.submitEnabled = true;
    assessor->questionPrompt =
        tr("The answer to the question <i>'%1' (%2)</i> is <i>'%3'</i>.").arg(questionText, instrument->name, correctText());
    assessor->choice = correctIndex;
    assessor->choices = list;
    assessor->questionType = questionType;
    // Together with questionType, this lets assess apply the keyboard percussion family rule on
    // its own.
    assessor->instrumentNum = instrument->INSTRUMENT_NUM;
    return true;
}
