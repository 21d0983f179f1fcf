#pragma once
// Practice through the real question runner on a supplied level, as the topic modules' window tests
// drive it: a session holding the supplied syllabi, the level choice made as the level forms make it,
// and a hand that answers the modal windows the runners open.
#include "runtime/course/coursefixture.h"
#include "records/curriculum/syllabuslist.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>

class TDrill;
class TPractiseRunner;
class TResultDesktopForm;
class TRunClock;

namespace topicpractice {

class Session : public coursetest::TestSession
{
public:
    using coursetest::TestSession::TestSession;
    QSharedPointer<TSyllabusList> syllabusList() const override { return syllabi; }
    QSharedPointer<TSyllabusList> syllabusList() override { return syllabi; }
    QSharedPointer<TSyllabusList> syllabi = QSharedPointer<TSyllabusList>::create();
};

// The level choice as the level forms make it: syllabus 15 at the given level.
class LevelChooser : public QWidget
{
    Q_OBJECT
public:
    LevelChooser(TDrill *drill, TAppSession *session, int level);
signals:
    void finished(int code);

protected:
    void showEvent(QShowEvent *) override;

private:
    TDrill *m_drill;
    TAppSession *m_session;
    int m_level;
};

// Every practice the runners start from now on chooses this level.
void chooseLevel(int level);

// A practice runner over the main window, on the test's clock, that will choose the level.
std::unique_ptr<TPractiseRunner> practiceRunner(TAppSession *session, QWidget *mainWindow, TRunClock *clock, int level);

// Answers the modal windows: a result window goes to resultPage (by default counted, then Continue), a
// retry offer gets No, a message box is noted and closed with OK.
class ModalHand : public QObject
{
    Q_OBJECT
public:
    ModalHand();
    int resultPages = 0;
    QStringList boxes;

protected:
    // Subclasses look at the page, then continue (continueFrom).
    virtual void resultPage(TResultDesktopForm *form);
    void continueFrom(TResultDesktopForm *form);

private:
    void answer();
    QTimer m_timer;
};

// "attempted,correct" of the user's practice row of the level, "<none>" without one.
QString practiceStats(const QSqlDatabase &db, int level, int user);

} // namespace topicpractice
