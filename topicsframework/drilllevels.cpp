// The level side of the drill base: the levels a drill works through, custom levels, run entries and
// library-question sets, the per-question choice of a library question, saving the current level and
// trying a level out before it is used.
#include "core/programsettings.h"
#include "core/random.h"
#include "database/topiclevelbatch.h"
#include "records/curriculum/syllabus.h"
#include "records/user.h"
#include "topicsframework/drill.h"
#include "topicsframework/frameworkhooks.h"
#include "topicsframework/registeredtopic.h"
#include "topicsframework/topicmanager.h"

#include <QStringList>

// clear() runs before the ownership flag changes, so the old entries are dropped under the flag
// they were added with. An index of -1 makes currentLevel() null until the caller selects a level.
void TDrill::replaceTopicLevels(bool owning)
{
    topicLevels.clear();
    topicLevels.owning = owning;
    currentLevelIndex = -1;
}

// The handler is created on first use and reused afterwards; chooseLibraryQuestion() calls this
// only to make sure it exists.
TLibraryQuestionHandler *TDrill::libraryHandler()
{
    if (!libraryQuestion)
        libraryQuestion = frameworkhooks::createLibraryHandler(this);
    return libraryQuestion;
}

// The list stores the caller's pointers without owning them, so those levels must outlive this
// drill's use of them.
void TDrill::setLevels(const TLevelList &list)
{
    levels.clear();
    levels.owning = false;
    for (TLevel *level : list)
        levels.append(level);
}

// The topic, class and user levels each fall back to 0 when their object is absent. A syllabus
// with no levels for the topic leaves levels empty and returns 0; otherwise the count is whatever
// practiceLevelsFrom() returns.
int TDrill::loadSyllabusLevels(const TSyllabus &syllabus)
{
    const int topicNumber = topic ? topic->TOPIC_NUM : 0;
    const int classLevel = cls ? cls->levelOf(topicNumber, syllabusNum) : 0;
    const int userLevel = user ? user->progressLevel(syllabusNum, topicNumber) : 0;
    const TLevelList *list = syllabus.topicLevels(topicNumber);
    if (!list) {
        levels.clear();
        levels.owning = false;
        return 0;
    }
    return list->practiceLevelsFrom(levels, classLevel, userLevel);
}

// Builds one owned topic level per source level, queues each definition in a single batch, loads
// the batch once and then lets every level read from it. Any failure returns with
// currentLevelIndex still -1, so no level is current.
bool TDrill::readTopicLevel(TTaskResult &result, const QSqlDatabase &connection)
{
    replaceTopicLevels(true);
    customPractice = false;
    const int topicNumber = topic ? topic->TOPIC_NUM : 0;
    const QString mainTable = topic ? topic->DATABASE_NAME : QString();
    TTopicLevelBatch batch(connection);
    for (TLevel *level : levels) {
        TTopicLevel *topicLevel = manager ? manager->createLevel(topicNumber) : nullptr;
        // Levels already appended stay in topicLevels when a later topic number has no registered
        // level.
        if (!topicLevel)
            return result.set(tr("readTopicLevel: Unregistered topic %1").arg(topic ? topic->TOPIC_NAME : QString()),
                              TTaskResult::etClientLogic);
        topicLevel->setLevel(*level);
        batch.addLevel(topicLevel->levelDefNum, topicNumber, mainTable);
        topicLevels.append(topicLevel);
    }
    // An empty source list counts as success but leaves no current level.
    if (topicLevels.isEmpty())
        return true;
    if (!batch.load(result, TProgramSettings::instance()->cloudWithLocalContent()))
        return false;
    // The vocal range is looked up once and shared by every level read.
    const TPitchRange vocalRange = userVocalRange();
    for (TTopicLevel *topicLevel : topicLevels)
        if (!topicLevel->read(result, batch, mainTable, vocalRange))
            return false;
    currentLevelIndex = 0;
    return true;
}

// The single-entry list is non-owning because the caller's level is only borrowed; const_cast is
// needed because the list holds non-const pointers. The result is the read error if one occurs,
// otherwise the current level's own error text.
QString TDrill::readSingleLevel(const QSqlDatabase &connection, const TLevel &level)
{
    TLevelList single;
    single.owning = false;
    single.append(const_cast<TLevel *>(&level));
    setLevels(single);
    TTaskResult result;
    if (!readTopicLevel(result, connection))
        return result.message;
    const TTopicLevel *current = currentLevel();
    return current ? current->errorText() : QString();
}

// Errors from reading the level and loading the user's options are both discarded.
void TDrill::readUserLevel(const TLevel &level)
{
    (void)readSingleLevel(database, level);
    TSqlQuery query(database);
    TTaskResult ignored;
    (void)options.loadForUser(ignored, query, level.USER_NUM);
    // This must come after readSingleLevel(), because readTopicLevel() sets customPractice back to
    // false.
    customPractice = true;
}

// The custom level belongs to the manager, so the list does not own it. Without a manager, topic
// or custom level, custom practice is still set, but no level becomes current.
void TDrill::useCustomLevel()
{
    replaceTopicLevels(false);
    customPractice = true;
    TTopicLevel *level = (manager && topic) ? manager->customLevel(topic->TOPIC_NUM) : nullptr;
    if (!level)
        return;
    level->setVocalRange(userVocalRange());
    topicLevels.append(level);
    currentLevelIndex = 0;
}

// An empty question list clears any fixed run, so the level's own library settings apply. A
// non-empty list fixes those questions, used in order and for every question.
void TDrill::useTopicLevel(TTopicLevel *level, const QList<int> &questionNumbers)
{
    replaceTopicLevels(false);
    levels.clear();
    levels.owning = false;
    if (!level)
        return;
    topicLevels.append(level);
    if (questionNumbers.isEmpty()) {
        level->runLibraryQuestions.clear();
    } else {
        level->runLibraryQuestions = questionNumbers;
        level->randomLibraryOrder = false;
        level->useContentPercentage = 100;
    }
    currentLevelIndex = 0;
}

// The new library level is owned by topicLevels and runs exactly the given questions in order, as
// custom practice.
void TDrill::useLibraryQuestions(const QList<int> &questionNumbers)
{
    replaceTopicLevels(true);
    levels.clear();
    levels.owning = false;
    TTopicLevel *level = frameworkhooks::createLibraryLevel();
    level->setVocalRange(userVocalRange());
    level->runLibraryQuestions = questionNumbers;
    level->randomLibraryOrder = false;
    level->useContentPercentage = 100;
    topicLevels.append(level);
    currentLevelIndex = 0;
    customPractice = true;
}

// With a fixed run, the question count picks the entry cyclically. For example, a run {12, 0, 7}
// after 4 questions gives 4 % 3 = 1, entry 0, so no library question is used, since only positive
// numbers count. Without a run, library use depends on what the level offers and on its
// percentage.
bool TDrill::chooseLibraryQuestion()
{
    const TTopicLevel *level = currentLevel();
    if (!level) {
        libraryQuestionCurrent = false;
        return false;
    }
    if (!level->runLibraryQuestions.isEmpty()) {
        const int number = level->runLibraryQuestions.at(score.questions % level->runLibraryQuestions.size());
        libraryQuestionCurrent = number > 0;
        if (!libraryQuestionCurrent)
            return false;
    } else if (level->libraryQuestions.isEmpty() || level->useContentPercentage == 0) {
        libraryQuestionCurrent = false;
        return false;
    } else if ((topic && topic->CUSTOM_TOPIC) || level->useContentPercentage == 100) {
        libraryQuestionCurrent = true;
    } else {
        libraryQuestionCurrent = randomPercent(level->useContentPercentage);
        if (!libraryQuestionCurrent)
            return false;
    }
    // The handler must exist before a library question is generated.
    libraryHandler();
    return true;
}

TTopicLevel *TDrill::currentLevel() const
{
    if (currentLevelIndex < 0 || currentLevelIndex >= topicLevels.size())
        return nullptr;
    return topicLevels.at(currentLevelIndex);
}

int TDrill::currentLevelNum() const
{
    const TTopicLevel *level = currentLevel();
    return level ? level->levelDefNum : -1;
}

// An unknown level number leaves the current level unchanged.
void TDrill::setCurrentLevelByNum(int levelNumber)
{
    const int index = TTopicLevel::indexOfLevel(topicLevels, levelNumber);
    if (index >= 0)
        currentLevelIndex = index;
}

bool TDrill::hasLevel(int levelNumber) const
{
    return TTopicLevel::indexOfLevel(topicLevels, levelNumber) >= 0;
}

// The index here refers to the source levels list, not topicLevels. The description markup is
// expanded with American or British rhythm names, as the options choose.
QString TDrill::levelDescription(int index) const
{
    if (index < 0 || index >= levels.size())
        return QString();
    return TDuration::expandMarkup(levels.at(index)->LEVEL_DESC,
                                   options.rhythmUS() ? TDuration::American : TDuration::British);
}

// Level stepping is disabled during custom practice.
bool TDrill::hasNextLevel() const
{
    return !customPractice && currentLevelIndex + 1 < topicLevels.size();
}

bool TDrill::hasPreviousLevel() const
{
    // The upper bound keeps an index that has run past the end from counting as having a previous
    // level.
    return !customPractice && currentLevelIndex > 0 && currentLevelIndex <= topicLevels.size();
}

void TDrill::nextLevel()
{
    if (hasNextLevel())
        ++currentLevelIndex;
}

void TDrill::previousLevel()
{
    if (hasPreviousLevel())
        --currentLevelIndex;
}

// The list's ownership flag is left as it was.
void TDrill::clearTopicLevels()
{
    topicLevels.clear();
    currentLevelIndex = -1;
}

bool TDrill::saveLevel(TTaskResult &result, const QSqlDatabase &connection)
{
    TTopicLevel *level = currentLevel();
    if (!level)
        return result.set(tr("There is no level to save."), TTaskResult::etGeneralError);
    if (!level->write(result, connection, topic ? topic->DATABASE_NAME : QString()))
        return false;
    // Options are saved only in custom practice whose first source level belongs to a user, as
    // readUserLevel() sets up.
    if (customPractice && !levels.isEmpty() && levels.at(0)->USER_NUM != 0) {
        TSqlQuery query(connection);
        return options.save(result, query);
    }
    return true;
}

bool TDrill::checkQuestionGeneration(TTaskResult &result, const QString &programName)
{
    const TTopicLevel *level = currentLevel();
    if (!level)
        return result.set(tr("There is no level to try."), TTaskResult::etGeneralError);
    // Topics with these numbers skip the generation trial and always pass.
    static const QList<int> untested = {157, 158, 213, 219, 231, 248, 249};
    if (untested.contains(level->topicNum))
        return true;
    // The library choice is made once, so all five tries draw from the same source.
    chooseLibraryQuestion();
    QStringList errors;
    for (int i = 0; i < 5; ++i) {
        const QString error = (libraryQuestionCurrent && libraryQuestion) ? libraryQuestion->generateQuestion()
                                                                          : generateQuestion();
        // Repeated messages are kept once; for example, three tries failing with the same text and
        // two succeeding leave a single error.
        if (!error.isEmpty() && !errors.contains(error))
            errors.append(error);
    }
    if (errors.isEmpty())
        return true;
    QString message =
        tr("%1 is having problems reliably generating a question with the settings that you have applied in this topic.")
            .arg(programName);
    // Topic 247 gets specific advice about bars and alterations; every other topic gets the
    // general hint.
    if (level->topicNum == 247) {
        message += QStringLiteral("\n\n")
                   + tr("For example, you may have asked for melodies of 1 bar, with 5 alterations.  Depending on the "
                        "rhythmic values used to create the melody, the single bar may not even contain 5 different "
                        "rhythmic values, and hence the requested number of alterations cannot be made.")
                   + QStringLiteral("\n\n") + tr("To solve this issue, please try:") + QLatin1Char('\n')
                   + tr("- Increasing the 'Number of Bars' of the extract") + QLatin1Char('\n')
                   + tr("- Decreasing the number of 'Alterations per Melody'") + QLatin1Char('\n')
                   + tr("- Increasing the 'Rhythm Difficulty' setting for the selected meters.");
    } else {
        message += QStringLiteral("\n\n") + tr("You may need to adjust the settings.");
    }
    // The distinct generation errors go into the result's details, one per line.
    return result.set(message, TTaskResult::etGeneralError, errors.join(QLatin1Char('\n')));
}
