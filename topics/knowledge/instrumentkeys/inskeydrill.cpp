/*
 * Checks and stores the instrument-keys level and generates its questions. generateQuestion resets
 * the state, picks a question type from the level's two flags, and picks an instrument that canAsk
 * accepts. It then writes the question and answer sentences and fills up to seven key choices from
 * offeredKeys, recording the answer's index. isAnswerCorrect compares chosenAnswer with that
 * index.
 */
#include "topics/knowledge/instrumentkeys/inskeydrill.h"

#include "core/random.h"
#include "database/sqlquery.h"
#include "runtime/question/resultpage.h"
#include "theory/musichelpers.h"

// The checks run in order: at least one question type, then the instrument selection, then a
// non-empty instrument list for each chosen type.
QString TMInsKeyLevel::check()
{
    if (!question1 && !question2)
        return tr("You must select at least one question type!");
    const QString count = instruments.check(2);
    if (!count.isEmpty())
        return count;
    if (question1) {
        TInstrumentList common;
        instruments.withCommonKeyRange(common);
        if (common.isEmpty())
            return tr("You have chosen the first question type (common key), but you haven't chosen any instruments "
                      "that have 'common' keys.");
    }
    if (question2) {
        TInstrumentList several;
        instruments.withSeveralKeyRanges(several);
        if (several.isEmpty())
            return tr("You have chosen the second question type (other keys), but you haven't chosen any instruments "
                      "that are found in more than one key.");
    }
    return QString();
}

// The column names QUESTION_1 and QUESTION_2 must match those read in readFields.
void TMInsKeyLevel::bindFields(TSqlQuery &query)
{
    query.bindBool(QStringLiteral("QUESTION_1"), question1);
    query.bindBool(QStringLiteral("QUESTION_2"), question2);
}

void TMInsKeyLevel::readFields(const TSqlQuery &query)
{
    question1 = query.valueBool(QStringLiteral("QUESTION_1"));
    question2 = query.valueBool(QStringLiteral("QUESTION_2"));
}

bool TMInsKeyLevel::readSubTables(TTaskResult &result, TTopicLevelBatch &batch)
{
    return instruments.read(result, batch, levelDefNum);
}

bool TMInsKeyLevel::writeSubTables(TTaskResult &result, const QSqlDatabase &connection)
{
    return instruments.write(result, connection, levelDefNum);
}

// ---------------------------------------------------------------------------------------------

TMInsKeyDrill::TMInsKeyDrill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
    resetQuestion();
}

// Every key choice is reset, so slots left unfilled by a shorter key list hold nnNone and empty
// text.
void TMInsKeyDrill::resetQuestion()
{
    instrument = nullptr;
    givenKeyRange = nullptr;
    answerKeyRange = nullptr;
    questionType = -1;
    questionText.clear();
    answerSentence.clear();
    for (KeyChoice &choice : keyChoices)
        choice = KeyChoice();
    correctAnswer = -1;
    chosenAnswer = -1;
}

QList<TNoteName> TMInsKeyDrill::offeredKeys()
{
    using N = TNoteNameClass;
    return {N::nnC, N::nnD, N::nnEfl, N::nnF, N::nnG, N::nnA, N::nnBfl};
}

// For type 0 the common key's tonic must be offered. For type 1, an instrument in Bb and Eb
// passes. One with two Bb ranges, or any range in E, fails, because E is not offered.
bool TMInsKeyDrill::canAsk(const TInstrument *instrument, int type)
{
    const QList<TNoteName> keys = offeredKeys();
    if (type == 0) {
        const TInstrumentKeyRange *common = instrument->commonKeyRange();
        return common && keys.contains(common->key.tonic());
    }
    // Every key of the instrument must be offered and they must differ, or the answer may be struck off.
    if (instrument->keyRanges.size() < 2)
        return false;
    QList<TNoteName> seen;
    for (const TInstrumentKeyRange *keyRange : instrument->keyRanges) {
        const TNoteName tonic = keyRange->key.tonic();
        if (!keys.contains(tonic) || seen.contains(tonic))
            return false;
        seen << tonic;
    }
    return true;
}

QString TMInsKeyDrill::generateQuestion()
{
    resetQuestion();
    auto *level = qobject_cast<TMInsKeyLevel *>(currentLevel());
    QList<TNoteName> keys = offeredKeys();
    // randomFlagIndex picks among the set flags and gives -1 when none is set. Without a level
    // both flags are 0, so the return below happens before level is dereferenced.
    const char flags[2] = {char(level && level->question1), char(level && level->question2)};
    questionType = randomFlagIndex(flags, 2);
    if (questionType < 0)
        return QStringLiteral("TMInsKeyTopic.generateQuestion: No question types selected.");
    TInstrumentList candidates;
    if (questionType == 0)
        level->instruments.withCommonKeyRange(candidates);
    else
        level->instruments.withSeveralKeyRanges(candidates);
    // Only instruments whose answer stays among the offered keys, so a level its check accepts never
    // fails at random.
    QList<TInstrument *> askable;
    for (TInstrument *i : candidates)
        if (canAsk(i, questionType))
            askable << i;
    if (askable.isEmpty())
        return questionType == 0 ? QStringLiteral("TMInsKeyDrill.generateQuestion: Available most common list is empty")
                                 : QStringLiteral("TMInsKeyDrill.generateQuestion: Available multiple list is empty");
    instrument = askable.at(randomInt(askable.size()));
    if (questionType == 0) {
        // For the common-key question the given key and the answer are the same range.
        givenKeyRange = answerKeyRange = instrument->commonKeyRange();
        questionText = tr("What key is the common %1 in?").arg(instrument->name);
        answerSentence = tr("The common %1 is in the key of %2.").arg(instrument->name, answerKeyRange->key.tonicName());
    } else {
        const bool hasCommon = instrument->commonKeyRange() != nullptr;
        givenKeyRange = hasCommon ? instrument->commonKeyRange() : instrument->randomKeyRange();
        // Key names are already translated; they pass unchanged (a flat sign or another script survives).
        const QString givenName = givenKeyRange->key.tonicName();
        questionText = hasCommon ? tr("The common %1 is in the key of %2.\nWhich of these keys is it also found in?")
                                 : tr("The %1 is found in the key of %2.\nWhich of these keys is it also found in?");
        questionText = questionText.arg(instrument->name, givenName);
        // canAsk required at least two distinct tonics, so the list of other key ranges is never
        // empty here.
        QList<TInstrumentKeyRange *> others;
        for (TInstrumentKeyRange *k : instrument->keyRanges)
            if (k != givenKeyRange)
                others << k;
        answerKeyRange = others.at(randomInt(others.size()));
        // No key the instrument is commonly built in is offered as a wrong one: the given key, its other
        // key ranges' and its further keys are struck, all but the answer's.
        for (const TNoteName tonic : instrument->builtTonics())
            if (tonic != answerKeyRange->key.tonic())
                keys.removeAll(tonic);
        const QString answerName = answerKeyRange->key.tonicName();
        answerSentence = (hasCommon ? tr("The %1 is also in the key of %2.") : tr("The common %1 is also in the key of %2."))
                             .arg(instrument->name, answerName);
    }
    // Up to keyCount keys fill the slots in order. correctAnswer is the answer's index in the
    // reduced list, for example 2 for Eb in C, D, Eb, F, G.
    for (int i = 0; i < keys.size() && i < keyCount; ++i) {
        keyChoices[i].noteName = keys.at(i);
        keyChoices[i].text = TNoteDesc::name(keys.at(i));
        if (keys.at(i) == answerKeyRange->key.tonic())
            correctAnswer = i;
    }
    questionDescription = questionText;
    if (correctAnswer < 0)
        return QStringLiteral("TMInsKeyDrill.generateQuestion: Correct answer not found for instrument ") + instrument->name;
    return QString();
}

QString TMInsKeyDrill::drillInfo()
{
    // Shows an empty string when no correct answer was found.
    return QStringLiteral("correct answer = %1").arg(correctAnswer >= 0 ? keyChoices[correctAnswer].text : QString());
}

QString TMInsKeyDrill::isAnswerCorrect()
{
    // An index outside 0 to 6 counts as no answer, which also guards the keyChoices access below.
    if (chosenAnswer < 0 || chosenAnswer >= keyCount)
        return tr("Answer not selected.");
    if (chosenAnswer != correctAnswer)
        return answerSentence + QStringLiteral("<br><br>") + tr("You chose %2.").replace(QLatin1String("%2"), keyChoices[chosenAnswer].text);
    return QString();
}

IDrillResultPage *TMInsKeyDrill::buildResultForm(QWidget *parent)
{
    TResultForm *page = TResultForm::instance(this, parent);
    // Uses answerSentence when the answer was correct, and otherwise answerMessage.
    page->showMessagePage(correct ? answerSentence : answerMessage, Qt::AlignCenter);
    return page;
}
