#pragma once
// The shell's practice, lesson and single-drill runners: the drill runtime's runners wrapped in the
// shape the main window drives, made through the factories of TShellRegistry.
#include "app/activityrunner.h"
#include "runtime/course/lessonrunner.h"
#include "runtime/practice/practiserunner.h"
#include "runtime/practice/singledrillrunner.h"


// The lessons of a practised topic; the practice runner reaches the lesson runner through it.
class TLessonActivity : public TRuntimeActivity<TLessonRunner>
{
    Q_OBJECT
public:
    using TRuntimeActivity::TRuntimeActivity;
    TLessonRunner *lessonRunner() const { return m_runner; }
};

class TPractiseActivity : public TRuntimeActivity<TPractiseRunner>
{
    Q_OBJECT
public:
    using TRuntimeActivity::TRuntimeActivity;
    bool startPractice(int syllabusNum, int topicNum) override;
    TPractiseRunner *practiseRunner() const { return m_runner; }

protected:
    // The main window announces the end of practice with the topic whose statistics were written.
    void runnerFinished() override;
};

class TSingleDrillActivity : public TRuntimeActivity<TSingleDrillRunner>
{
    Q_OBJECT
public:
    using TRuntimeActivity::TRuntimeActivity;
    bool startEntry(const TCourseEntry *entry) override;
    bool startQuestion(int questionNum) override;
    TSingleDrillRunner *singleDrillRunner() const { return m_runner; }
};

// Sets the lesson, practice and single-drill factories of TShellRegistry.
void installPracticeRunners();
