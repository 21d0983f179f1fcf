/*
 * Runs the question cycle shared by all drills. newQuestion resets the per-question state and
 * generates a question, checkAnswer judges the answer, canRetry and beginRetry allow retries up to
 * the class topic's NUMRETRIES, and countAnswer adds the result to the score. levelChangeAdvice
 * reads that score against the class's thresholds, and drillSummary reports it. Whenever
 * libraryQuestionCurrent is set and a handler exists, generating, drill info, judging and the
 * result page go to the library-question handler. The score and the per-answer complex counts are
 * shared state, and checkAnswer must run before countAnswer.
 */
#include "topicsframework/drill.h"

#include "core/programsettings.h"
#include "database/sqlquery.h"
#include "records/catalogue/instrument.h"
#include "records/catalogue/midiinstrument.h"
#include "records/curriculum/syllabus.h"
#include "records/user.h"
#include "topicsframework/cataloguenumbers.h"
#include "topicsframework/frameworkhooks.h"
#include "topicsframework/registeredtopic.h"
#include "ui/messageroutines.h"

#include <QMetaType>
#include <QSequentialIterable>

#include <cmath>

// checkAnswer compares answers to this text by value, so it must match what isAnswerCorrect
// returns.
const QString TDrill::wrongAnswerMarker = QStringLiteral("Incorrect.");
const QColor TDrill::green = QColor(109, 189, 69);
const QColor TDrill::red = QColor(Qt::red);
const QColor TDrill::black = QColor(Qt::black);

// The ids stay 0 until registerMetaTypes runs, and choicesTypeId being non-zero doubles as its
// done flag.
int TDrill::choicesTypeId = 0;
int TDrill::choicesPointerTypeId = 0;
int TDrill::gridFillTypeId = 0;
int TDrill::questionTypeId = 0;
int TDrill::userAnswerTypeId = 0;
int TDrill::feedbackTypeId = 0;

namespace drillimpl {

// The relative comparison of single-precision values that the level-change thresholds use.
bool nearlyEqual(float a, float b)
{
    // The values are equal when they differ by at most about one part in 100000 of the smaller
    // magnitude. For 80 and 80.0005, 0.0005 × 100000 = 50 ≤ 80, so they are equal. Zero equals
    // only zero.
    return std::fabs(a - b) * 100000.0f <= std::min(std::fabs(a), std::fabs(b));
}

} // namespace drillimpl

using namespace drillimpl;

TDrill::TDrill(TRegisteredTopic *drillTopic, QObject *parent) : QObject(parent), topic(drillTopic)
{
    // The level list doesn't own the levels it holds.
    levels.owning = false;
    registerMetaTypes();
}

TDrill::~TDrill() = default;

QString TDrill::generateQuestion()
{
    // A topic without its own generator fails here, and newQuestion reports the text as a general
    // error.
    return tr("generateQuestion not implemented.");
}

QString TDrill::drillInfo()
{
    return QString();
}

QString TDrill::isAnswerCorrect()
{
    // Any non-empty text counts as wrong, so a topic without its own check never gets a correct
    // answer.
    return tr("Unimplemented isAnswerCorrect.");
}

void TDrill::showDrillInfo(QWidget *parent)
{
    const QString text = currentDrillInfo();
    if (!text.isEmpty())
        showInformationBox(parent, tr("Drill Information"), text);
}

IDrillResultPage *TDrill::buildResultForm(QWidget *)
{
    return nullptr;
}

bool TDrill::prepareAssessment(Question &, QObject *)
{
    return false;
}

void TDrill::setClass(const QSharedPointer<TClass> &newClass)
{
    cls = newClass;
    // With no class, classTopic keeps what it already held. With a class, retries are 1 and the
    // thresholds are the class's until a topic row is found.
    if (!cls)
        return;
    classTopic.NUMRETRIES = 1;
    classTopic.PERC_UP = cls->PERC_UP;
    classTopic.PERC_DOWN = cls->PERC_DOWN;
    classTopic.MIN_ATTEMPTED = cls->MIN_ATTEMPTED;
    if (!topic)
        return;
    const TClassTopic *row = cls->classTopics.find(cls->CLASS_NUM, topic->TOPIC_NUM);
    if (!row)
        return;
    classTopic.NUMRETRIES = row->NUMRETRIES;
    // The topic row's thresholds replace the class's only when the class uses its teacher's
    // settings and not the general ones. NUMRETRIES always comes from the row.
    if (cls->USE_PROFESSOR && !cls->USE_GENERAL) {
        classTopic.PERC_UP = row->PERC_UP;
        classTopic.PERC_DOWN = row->PERC_DOWN;
        classTopic.MIN_ATTEMPTED = row->MIN_ATTEMPTED;
    }
}

void TDrill::setSyllabus(const TSyllabus &syllabus)
{
    syllabusName = syllabus.SYLLABUS_NAME;
    syllabusNum = syllabus.SYLLABUS_NUM;
    options = syllabus.drillOptions;
}

void TDrill::resetQuestionState()
{
    // Without a topic, both windows stay at their normal size.
    expandDrillForm = topic && topic->EXPAND_DRILL_FORM;
    expandResultForm = topic && topic->EXPAND_RESULT_FORM;
    retriesUsed = 0;
    assessLater = false;
    attempts = 0;
    clearComplexCounts();
    resetPlays();
    chooseInstrument();
    controllers = TLevelControllers();
}

bool TDrill::newQuestion(TTaskResult &result)
{
    resetQuestionState();
    const QString error = generateCurrentQuestion();
    if (!error.isEmpty())
        return result.set(error, TTaskResult::etGeneralError);
    result.clear();
    return true;
}

QString TDrill::generateCurrentQuestion()
{
    if (libraryQuestionCurrent && libraryQuestion)
        return libraryQuestion->generateQuestion();
    return generateQuestion();
}

QString TDrill::currentDrillInfo()
{
    if (libraryQuestionCurrent && libraryQuestion)
        return libraryQuestion->drillInfo();
    return drillInfo();
}

bool TDrill::prepareCurrentAssessment(Question &question, QObject *assessor)
{
    return prepareAssessment(question, assessor);
}

void TDrill::checkAnswer()
{
    // Counts are cleared first, so only counts set during this check reach countAnswer. The tap
    // host sets them through setComplexCounts while the taps are judged.
    clearComplexCounts();
    assessLater = false;
    const QString text = (libraryQuestionCurrent && libraryQuestion) ? libraryQuestion->isAnswerCorrect() : isAnswerCorrect();
    answerMessage = text;
    // Only an empty text is correct. The marker is still wrong, but it is cleared so that no
    // message shows.
    correct = text.isEmpty();
    if (answerMessage == wrongAnswerMarker)
        answerMessage.clear();
}

bool TDrill::canRetry() const
{
    // With NUMRETRIES 1, a wrong answer at retriesUsed 0 may be retried; after one beginRetry it
    // may not. Answers left for later assessment are never retried.
    return !correct && !assessLater && retriesUsed < classTopic.NUMRETRIES;
}

void TDrill::beginRetry()
{
    ++retriesUsed;
    assessLater = false;
    clearComplexCounts();
    resetPlays();
}

void TDrill::countAnswer()
{
    if (correct)
        ++score.correct;
    // A question is counted only on its first attempt, while attempted counts every check, retries
    // included.
    if (attempts == 0)
        ++score.questions;
    ++attempts;
    ++score.attempted;
    // When the drill gave its own counts, for example 8 taps expected with 6 correct and 2
    // incorrect, they are added as they are. Otherwise the answer counts as one item. An answer
    // left for later assessment adds to expected but to neither correct nor incorrect.
    if (answerComplexExpected > 0) {
        score.cxexpected += answerComplexExpected;
        score.cxcorrect += answerComplexCorrect;
        score.cxincorrect += answerComplexIncorrect;
    } else {
        ++score.cxexpected;
        if (correct)
            ++score.cxcorrect;
        else if (!assessLater)
            ++score.cxincorrect;
    }
}

void TDrill::setComplexCounts(int expected, int incorrect, int correctCount)
{
    answerComplexExpected = expected;
    answerComplexIncorrect = incorrect;
    answerComplexCorrect = correctCount;
}

IDrillResultPage *TDrill::createResultForm(QWidget *parent)
{
    IDrillResultPage *page = (libraryQuestionCurrent && libraryQuestion) ? libraryQuestion->buildResultForm(parent)
                                                                         : buildResultForm(parent);
    if (page)
        page->setSpaceIsInput(spaceIsInput);
    return page;
}

bool TDrill::usePlay(int kind)
{
    // Kinds 1 and 2 map to slots 0 and 1, and any other kind is refused. A limit of -1 means
    // unlimited. With a limit of 2, the third call returns false.
    const int i = kind - 1;
    if (i < 0 || i > 1)
        return false;
    if (playLimit[i] != -1 && playsUsed[i] >= playLimit[i])
        return false;
    ++playsUsed[i];
    return true;
}

int TDrill::playsLeft(int kind) const
{
    const int i = kind - 1;
    // This returns -1 for an unlimited or unknown kind, and never less than 0.
    if (i < 0 || i > 1 || playLimit[i] == -1)
        return -1;
    return std::max(0, playLimit[i] - playsUsed[i]);
}

bool TDrill::levelChangeAdvice(bool &up) const
{
    // Advice is given only to a class using its teacher's settings, outside custom practice, and
    // at every MIN_ATTEMPTED-th question; with 10, that is questions 10, 20 and so on. A
    // MIN_ATTEMPTED of 0 turns advice off and avoids the modulo by zero.
    if (customPractice || !cls || !cls->USE_PROFESSOR || classTopic.MIN_ATTEMPTED == 0
        || score.questions % classTopic.MIN_ATTEMPTED != 0)
        return false;
    const float p = score.complexPercentF();
    const float percUp = float(classTopic.PERC_UP);
    const float percDown = float(classTopic.PERC_DOWN);
    // Moving up is checked first and needs a next level. A score equal to the threshold counts
    // even when float rounding leaves it slightly off.
    if (currentLevelIndex + 1 < topicLevels.size() && (p > percUp || nearlyEqual(p, percUp))) {
        up = true;
        return true;
    }
    if (currentLevelIndex > 0 && currentLevelIndex <= topicLevels.size() && (p < percDown || nearlyEqual(p, percDown))) {
        up = false;
        return true;
    }
    return false;
}

QString TDrill::drillSummary() const
{
    const int mode = TProgramSettings::instance()->scoreDisplay;
    const QString sentence =
        tr("You answered %1 out of %2 question(s) correctly.").arg(score.correct).arg(score.attempted);
    const int complexTotal = score.complexTotal();
    // Mode 0 gives only the sentence. Mode 1 gives question and detailed rows unless the topic
    // doesn't use complex scoring. Any other mode gives the question count and the complex score.
    if (mode == 0)
        return sentence;
    if (mode == 1) {
        if (topic && !topic->USES_COMPLEX_SCORING)
            return sentence;
        return QStringLiteral("<html><body><table><tr><td width=140>%1</td><td align=\"right\">%2 / %3 = </td>"
                              "<td align=\"right\">%4%</td></tr><tr><td>%5</td><td align=\"right\">%6 / %7 = </td>"
                              "<td align=\"right\">%8%</td></tr></table></body></html>")
            .arg(tr("Questions"))
            .arg(score.correct)
            .arg(score.attempted)
            .arg(score.percent())
            .arg(tr("Detailed Score"))
            .arg(score.cxcorrect)
            .arg(complexTotal)
            .arg(score.complexPercent());
    }
    // The placeholders are filled lowest first, so %5 to %8 take the values after %2.
    return QStringLiteral("<html><body><table><tr><td width=140>%1</td><td align=\"right\">%2 </td></tr><tr><td>%5</td>"
                          "<td align=\"right\">%6 / %7 = </td><td align=\"right\">%8%</td></tr></table></body></html>")
        .arg(tr("Questions"))
        .arg(score.attempted)
        .arg(tr("Score"))
        .arg(score.cxcorrect)
        .arg(complexTotal)
        .arg(score.complexPercent());
}

bool TDrill::askDrillInfoPassword(QWidget *parent)
{
    return frameworkhooks::askDrillInfoPassword(parent);
}

QString TDrill::topicName() const
{
    if (!topic)
        return tr("Custom Question");
    QString name = topic->TOPIC_NAME_FORMATTED;
    // The formatted name uses '^' where a space belongs.
    name.replace(QLatin1Char('^'), QLatin1Char(' '));
    return name;
}

int TDrill::classSyllabusNum() const
{
    // Without a class, the fallback syllabus's levels are used.
    return cls ? cls->SYLLABUS_NUM : cataloguenumbers::fallbackSyllabus;
}

int TDrill::userInstrumentClef() const
{
    // The clef comes from the user's instrument only when a key range is set and the user chose to
    // drill on that instrument.
    if (user && user->instrumentKeyRange > 0 && user->useInstrumentForDrills)
        return TInstrumentData::instance().keyRange(user->instrumentKeyRange)->defaultClef();
    return TClefTypeClass::ctNone;
}

TPitchRange TDrill::userVocalRange() const
{
    TPitchRange range = user ? user->vocalRange() : TPitchRange();
    // The range is marked vocal even when there is no user and it is empty.
    range.rangeType = TPitchRange::rtVocal;
    return range;
}

bool TDrill::showCorrectFeedback() const
{
    // Users with a positive number keep their own setting, and everyone else shares the
    // program-wide one.
    if (user && user->userNum > 0)
        return user->showCorrectFeedback;
    return TProgramSettings::instance()->userSingleShowCorrect;
}

void TDrill::setShowCorrectFeedback(bool show)
{
    // Errors are discarded. A signed-in user's setting changes in memory even when the database
    // update fails.
    TTaskResult ignored;
    if (user && user->userNum > 0) {
        user->showCorrectFeedback = show;
        TSqlQuery query(database);
        if (!query.prepare(ignored, QStringLiteral("update G_USER set SHOW_CORRECT_FEEDBACK = :FEEDBACK where USER_NUM = :USER_NUM")))
            return;
        query.bindBool(QStringLiteral(":FEEDBACK"), show);
        query.bindInt(QStringLiteral(":USER_NUM"), user->userNum);
        (void)query.exec(ignored);
        return;
    }
    (void)TProgramSettings::instance()->setUserSingleShowCorrect(ignored, database, show);
}

QString TDrill::drumTapWave(QByteArray &wave, int drumNumber)
{
    const TMidiDrum *drum = TMidiDrum::find(TMidiDrum::list(), drumNumber);
    // On either error the wave is left untouched, and the text names the missing drum or empty
    // sample.
    if (!drum)
        return tr("Couln't find drum number %1").arg(drumNumber);
    if (drum->sample.isEmpty())
        return tr("Tap wave is empty for drum %1").arg(drum->name);
    wave = drum->sample;
    return QString();
}

QString TDrill::singStartText()
{
    return tr("Press start or the spacebar when you are ready to sing.");
}

QString TDrill::tapSpacebarText()
{
    return tr("Use your spacebar or MIDI keyboard.  When you have finished just stop and wait.");
}

QString TDrill::tapKeyboardText()
{
    return tr("Use your computer keyboard or MIDI keyboard.  When you have finished just stop and wait.");
}

QString TDrill::tapHandsText()
{
    return tr("Use 'F' for the left hand and 'J' for the right hand.") + QLatin1Char('\n')
           + tr("On a MIDI keyboard, a key below middle C for the left hand and a key above middle C for the right hand.");
}

void TDrill::chooseInstrument()
{
    instrument = options.instrument();
}

void TDrill::clearComplexCounts()
{
    answerComplexExpected = 0;
    answerComplexCorrect = 0;
    answerComplexIncorrect = 0;
}

void TDrill::resetPlays()
{
    playsUsed[0] = 0;
    playsUsed[1] = 0;
}

bool TDrill::complexCountsDiffer() const
{
    // This is true once some answers were scored by drill-supplied counts or left for later
    // assessment. In those cases correct plus incorrect no longer equals attempted.
    return score.cxcorrect + score.cxincorrect != score.attempted;
}

void TDrill::registerMetaTypes()
{
    // Later calls return at once, so each type is registered only once.
    if (choicesTypeId != 0)
        return;
    choicesTypeId = qRegisterMetaType<TDrillChoices>("TDrill::Choices");
    choicesPointerTypeId = qRegisterMetaType<QSharedPointer<TDrillChoices>>("QSharedPointer<TDrill::Choices>");
    gridFillTypeId = qRegisterMetaType<TDrillChoices::GridFillMethod>("TDrill::Choices::GridFillMethod");
    questionTypeId = qRegisterMetaType<TDrillQuestion>("TDrill::Question");
    userAnswerTypeId = qRegisterMetaType<TDrillUserAnswer>("TDrill::UserAnswer");
    feedbackTypeId = qRegisterMetaType<TDrillFeedback>("TDrill::Feedback");
    // The list types travel through QVariant with their items walkable.
    qRegisterMetaType<TTapItem>("TTapItem");
    qRegisterMetaType<TTapCount>("TTapCount");
    qRegisterMetaType<QList<TTapItem>>("QList<TTapItem>");
    qRegisterMetaType<QList<TTapCount>>("QList<TTapCount>");
    qRegisterMetaType<QVector<int>>("QVector<int>");
    qRegisterMetaType<QSharedPointer<TSMF>>("QSharedPointer<TSMF>");
    qRegisterMetaType<QSharedPointer<TTappingOptions>>("QSharedPointer<TTappingOptions>");
}
