/*
 * Test helpers that run the practice runner with no user. chooseLevel installs a factory so that
 * every level choice a runner opens is a LevelChooser; once shown, it sets the drill to syllabus
 * 15 at the given level and emits finished(1). practiceRunner calls chooseLevel before it builds
 * the runner. A ModalHand polls every 10 ms for the active modal window and answers it, and
 * practiceStats reads back the level's G_STATS row.
 */
#include "topics/practicerunnertest.h"

#include "records/curriculum/syllabus.h"
#include "runtime/levelchooser.h"
#include "runtime/practice/practiserunner.h"
#include "runtime/question/resultpage.h"
#include "runtime/question/resultwindow.h"
#include "runtime/question/retryform.h"
#include "topicsframework/drill.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>

namespace topicpractice {

LevelChooser::LevelChooser(TDrill *drill, TAppSession *session, int level)
    : m_drill(drill), m_session(session), m_level(level)
{
}

void LevelChooser::showEvent(QShowEvent *)
{
    // The work is queued instead of done inside showEvent, so hide() and finished() run only after
    // the show has finished.
    QTimer::singleShot(0, this, [this] {
        const TSyllabus *syllabus = m_session->syllabusList()->find(15);
        m_drill->setSyllabus(*syllabus);
        m_drill->loadSyllabusLevels(*syllabus);
        TTaskResult result;
        // A failed read is only logged; the chooser still sets the level and finishes.
        if (!m_drill->readTopicLevel(result, m_drill->database))
            qWarning("%s", qPrintable(result.fullText()));
        m_drill->setCurrentLevelByNum(m_level);
        hide();
        emit finished(1);
    });
}

void chooseLevel(int level)
{
    // The level is captured by value, so every chooser made until the next chooseLevel uses it;
    // the other factory arguments are ignored.
    levelchooser::setFactory([level](int, TDrill *drill, TLessonRunner *, TAppSession *s, QWidget *) -> QWidget * {
        return new LevelChooser(drill, s, level);
    });
}

std::unique_ptr<TPractiseRunner> practiceRunner(TAppSession *session, QWidget *mainWindow, TRunClock *clock, int level)
{
    chooseLevel(level);
    auto runner = std::make_unique<TPractiseRunner>(session, mainWindow, mainWindow, nullptr, nullptr);
    // Detaches the runner from any parent given to the constructor, so the returned unique_ptr is
    // its only owner.
    runner->setParent(nullptr);
    runner->setClock(clock);
    return runner;
}

ModalHand::ModalHand()
{
    connect(&m_timer, &QTimer::timeout, this, &ModalHand::answer);
    // Polls for as long as the hand exists; the timer fires on the event loop, including while a
    // modal window is running its own loop.
    m_timer.start(10);
}

void ModalHand::resultPage(TResultDesktopForm *form)
{
    continueFrom(form);
}

void ModalHand::continueFrom(TResultDesktopForm *form)
{
    ++resultPages;
    form->page()->continueButton()->click();
}

void ModalHand::answer()
{
    QWidget *w = QApplication::activeModalWidget();
    // No modal window yet, or one not yet visible: wait for the next tick.
    if (!w || !w->isVisible())
        return;
    if (auto *form = qobject_cast<TResultDesktopForm *>(w)) {
        resultPage(form);
    } else if (auto *retry = qobject_cast<TRetryForm *>(w)) {
        retry->buttons()->button(QDialogButtonBox::No)->click();
    } else if (auto *box = qobject_cast<QMessageBox *>(w)) {
        boxes << box->text();
        // A box without an OK button is closed instead; its text is recorded either way.
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->close();
    }
}

QString practiceStats(const QSqlDatabase &db, int level, int user)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select PRAC_ATTEMPTED, PRAC_CORRECT from G_STATS where LEVEL_DEF_NUM = ? and USER_NUM = ?"));
    q.addBindValue(level);
    q.addBindValue(user);
    if (!q.exec() || !q.next())
        return QStringLiteral("<none>");
    // For example, 12 attempted and 9 correct give "12,9".
    return q.value(0).toString() + QLatin1Char(',') + q.value(1).toString();
}

} // namespace topicpractice
