#pragma once
// The base of every topic's drill: makes one question after another from a topic level, judges and
// counts the student's answers, allows retries within the class's limit, advises level changes,
// limits replays and builds the end-of-practice summary. The level side (which levels a drill works
// through, custom levels, library questions, saving and trying a level out) is in drilllevels.cpp.
// When the current question is a teacher's library question every step goes to the library-question
// handler instead of the topic's own overrides.
#include "records/curriculum/drilloptions.h"
#include "records/curriculum/level.h"
#include "records/schoolclass.h"
#include "theory/pitchrange.h"
#include "theory/scorecounts.h"
#include "topicsframework/drillrecords.h"
#include "topicsframework/levelblocks/levelcontrollers.h"
#include "topicsframework/topiclevel.h"

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QSharedPointer>
#include <QSqlDatabase>
#include <QString>

class IDrillResultPage;
class QWidget;
class TLibraryQuestionHandler;
class TRegisteredTopic;
class TSyllabus;
class TTopicManager;
class TUser;

class TDrill : public QObject
{
    Q_OBJECT
public:
    using Choices = TDrillChoices;
    using Question = TDrillQuestion;
    using UserAnswer = TDrillUserAnswer;
    using IncorrectNotification = TDrillIncorrectNotification;
    using NullFeedback = TDrillNullFeedback;
    using Feedback = TDrillFeedback;

    // isAnswerCorrect's text for a wrong answer that needs no message of its own (never translated).
    static const QString wrongAnswerMarker;
    static const QColor green;
    static const QColor red;
    static const QColor black;

    explicit TDrill(TRegisteredTopic *topic, QObject *parent = nullptr);
    ~TDrill() override;

    // ---- the topic's own operations
    // Makes a new question from the current level; an error text, empty on success.
    virtual QString generateQuestion();
    virtual QString drillInfo();
    // Empty when right, wrongAnswerMarker when wrong without a message, else the message.
    virtual QString isAnswerCorrect();
    virtual void showDrillInfo(QWidget *parent);
    // The result page for the last answer; null for none.
    virtual IDrillResultPage *buildResultForm(QWidget *parent);
    // Fills the question record and the assessor's properties; true when the drill supports it.
    virtual bool prepareAssessment(Question &question, QObject *assessor);

    // ---- set-up
    void setManager(TTopicManager *topicManager) { manager = topicManager; }
    void setUser(const QSharedPointer<TUser> &newUser) { user = newUser; }
    void setClass(const QSharedPointer<TClass> &newClass);
    void setSyllabus(const TSyllabus &syllabus);

    // ---- the question cycle
    [[nodiscard]] bool newQuestion(TTaskResult &result);
    void checkAnswer();
    bool canRetry() const;
    void beginRetry();
    void countAnswer();
    void setComplexCounts(int expected, int incorrect, int correctCount);
    IDrillResultPage *createResultForm(QWidget *parent);
    bool usePlay(int kind);
    int playsLeft(int kind) const;
    bool levelChangeAdvice(bool &up) const;
    QString drillSummary() const;

    // ---- information and helpers
    static bool askDrillInfoPassword(QWidget *parent);
    QString topicName() const;
    int classSyllabusNum() const;
    int userInstrumentClef() const;
    TPitchRange userVocalRange() const;
    bool showCorrectFeedback() const;
    void setShowCorrectFeedback(bool show);
    static QString drumTapWave(QByteArray &wave, int drumNumber);
    static QString singStartText();
    static QString tapSpacebarText();
    static QString tapKeyboardText();
    static QString tapHandsText();
    void resetQuestionState();
    void chooseInstrument();
    void clearComplexCounts();
    void resetPlays();
    bool complexCountsDiffer() const;
    QString generateCurrentQuestion();
    QString currentDrillInfo();
    bool prepareCurrentAssessment(Question &question, QObject *assessor);

    // Registers the record types with the meta-object system (idempotent).
    static void registerMetaTypes();
    static int choicesTypeId;
    static int choicesPointerTypeId;
    static int gridFillTypeId;
    static int questionTypeId;
    static int userAnswerTypeId;
    static int feedbackTypeId;

    // ---- levels (drilllevels.cpp)
    void setLevels(const TLevelList &list);
    int loadSyllabusLevels(const TSyllabus &syllabus);
    [[nodiscard]] bool readTopicLevel(TTaskResult &result, const QSqlDatabase &connection);
    QString readSingleLevel(const QSqlDatabase &connection, const TLevel &level);
    void readUserLevel(const TLevel &level);
    void useCustomLevel();
    void useTopicLevel(TTopicLevel *level, const QList<int> &questionNumbers);
    void useLibraryQuestions(const QList<int> &questionNumbers);
    bool chooseLibraryQuestion();
    TTopicLevel *currentLevel() const;
    int currentLevelNum() const;
    void setCurrentLevelByNum(int levelNumber);
    bool hasLevel(int levelNumber) const;
    QString levelDescription(int index) const;
    bool hasNextLevel() const;
    bool hasPreviousLevel() const;
    void nextLevel();
    void previousLevel();
    void clearTopicLevels();
    [[nodiscard]] bool saveLevel(TTaskResult &result, const QSqlDatabase &connection);
    [[nodiscard]] bool checkQuestionGeneration(TTaskResult &result, const QString &programName);

    // ---- state
    bool metronomeChangeable = false;
    bool metronomeOn = false;
    bool metronomeDefault = false;
    int playLimit[2] = {-1, -1};
    int playsUsed[2] = {0, 0};
    bool isTest = false;
    int attempts = 0;
    bool fitWindowOnFirstShow = true;
    TLibraryQuestionHandler *libraryQuestion = nullptr;
    TTopicManager *manager = nullptr;
    QSharedPointer<TUser> user;
    int answerComplexExpected = 0;
    int answerComplexCorrect = 0;
    int answerComplexIncorrect = 0;
    TClassTopic classTopic;
    TLevelControllers controllers;
    QSharedPointer<TClass> cls;
    TScoreCounts score;
    bool customPractice = false;
    QSqlDatabase database;
    bool expandDrillForm = false;
    bool expandResultForm = false;
    bool spaceIsInput = false;
    int instrument = 0;
    TLevelList levels;
    QString syllabusName;
    int syllabusNum = 0;
    TDrillOptions options;
    bool showTempo = true;
    TRegisteredTopic *topic = nullptr;
    TTopicLevelList topicLevels;
    bool libraryQuestionCurrent = false;
    QString questionDescription;
    QString correctAnswerText;
    QString correctAnswerText2;
    int currentLevelIndex = -1;
    int retriesUsed = 0;
    bool correct = false;
    bool assessLater = false;
    QString answerMessage;

private:
    void replaceTopicLevels(bool owning);
    TLibraryQuestionHandler *libraryHandler();
};
