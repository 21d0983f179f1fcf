/*
 * Default runner for a program without the drill runtime: each start method refuses with code 16
 * and a message, so a subclass overrides only the activities it supports.
 */
#include "app/activityrunner.h"

TActivityRunner::~TActivityRunner() = default;

bool TActivityRunner::startPractice(int, int)
{
    return m_result.set(tr("Practice is not available in this program."), 16, QString());
}

bool TActivityRunner::startEntry(const TCourseEntry *)
{
    return m_result.set(tr("Single drills are not available in this program."), 16, QString());
}

bool TActivityRunner::startQuestion(int)
{
    return m_result.set(tr("Single drills are not available in this program."), 16, QString());
}

// Having no return value, the refusal reaches the caller only through the result.
void TActivityRunner::startCourse(int, int, bool)
{
    m_result.set(tr("Courses and tests are not available in this program."), 16, QString());
}

void TActivityRunner::retranslate() {}
