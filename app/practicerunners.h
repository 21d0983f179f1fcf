#pragma once
// The shell's practice, lesson and single-drill runners: the drill runtime's runners wrapped in the
// shape the main window drives, made through the factories of TShellRegistry.
#include "app/activityrunner.h"
#include "runtime/course/lessonrunner.h"
#include "runtime/practice/practiserunner.h"
#include "runtime/practice/singledrillrunner.h"

#include <QPointer>

// The lessons of a practised topic; the practice runner reaches the lesson runner through it.
class TLessonActivity : public TActivityRunner
{
    Q_OBJECT
public:
    TLessonActivity(TLessonRunner *runner, QObject *parent);
    ~TLessonActivity() override;
    TLessonRunner *lessonRunner() const { return m_runner; }
    void retranslate() override;

private:
    QPointer<TLessonRunner> m_runner;
};

class TPractiseActivity : public TActivityRunner
{
    Q_OBJECT
public:
    TPractiseActivity(TPractiseRunner *runner, QObject *parent);
    ~TPractiseActivity() override;
    bool startPractice(int syllabusNum, int topicNum) override;
    void retranslate() override;
    TPractiseRunner *practiseRunner() const { return m_runner; }

private:
    QPointer<TPractiseRunner> m_runner;
};

class TSingleDrillActivity : public TActivityRunner
{
    Q_OBJECT
public:
    TSingleDrillActivity(TSingleDrillRunner *runner, QObject *parent);
    ~TSingleDrillActivity() override;
    bool startEntry(const TCourseEntry *entry) override;
    bool startQuestion(int questionNum) override;
    TSingleDrillRunner *singleDrillRunner() const { return m_runner; }

private:
    QPointer<TSingleDrillRunner> m_runner;
};

// Sets the lesson, practice and single-drill factories of TShellRegistry.
void installPracticeRunners();
