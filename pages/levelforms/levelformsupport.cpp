/*
 * Helpers shared by the level forms. TCentreKeeper shifts a window back by half of each early
 * resize so that its centre stays put, and it posts the move on a short timer. The free functions
 * name a hosted editor's tabs, stop MIDI playback, and start a topic lesson or open its help page
 * once playback is stopped.
 */
#include "pages/levelforms/levelformsupport.h"

#include "leveledit/leveleditsupport.h"
#include "records/user.h"
#include "runtime/course/lessonrunner.h"
#include "sound/front/audiosystem.h"
#include "sound/midiplay.h"
#include "topicsframework/drill.h"
#include "topicsframework/leveleditor.h"
#include "topicsframework/registeredtopic.h"
#include "ui/velnorform.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QTabBar>
#include <QTimer>
#include <QWidget>

#include <cmath>

namespace levelforms {

// Parented to the window, so it is deleted with it; the clock starts here, and elapsed reads it
// unless a test replaces it.
TCentreKeeper::TCentreKeeper(QWidget *window, bool keepMinimum)
    : QObject(window), m_window(window), m_keepMinimum(keepMinimum)
{
    m_created.start();
    elapsed = [this] { return m_created.elapsed(); };
}

int TCentreKeeper::halfRoundedUp(int value)
{
    // Halves round towards positive infinity: 7 gives 4, 6 gives 3, -7 gives -3.
    return int(std::floor(value / 2.0 + 0.5));
}

bool TCentreKeeper::resized(const QResizeEvent *event)
{
    // An invalid old size (the first resize as the window appears) and any resize after the period
    // leave the position alone.
    if (!m_window || !event->oldSize().isValid() || elapsed() >= period)
        return false;
    const QSize change = event->size() - event->oldSize();
    // Growing from 400x300 to 500x341 at (200,100) gives a change of 100x41 and a new position of
    // (150,79).
    QPoint position = m_window->pos() - QPoint(halfRoundedUp(change.width()), halfRoundedUp(change.height()));
    if (m_keepMinimum) {
        position.setX(qMax(position.x(), minimumX));
        position.setY(qMax(position.y(), minimumY));
    }
    // A later resize before the timer fires overwrites the target, so each posted timer moves to
    // the latest one.
    m_pending = position;
    QTimer::singleShot(10, this, &TCentreKeeper::moveToNewPos);
    return true;
}

void TCentreKeeper::moveToNewPos()
{
    if (m_window)
        m_window->move(m_pending);
}

bool nameEditorTabs(QWidget *form, TLevelEditor *editor)
{
    if (!editor)
        return true;
    Q_UNUSED(form)
    // The editor's own tab bar, not one of a pane inside it.
    QTabBar *bar = editor->tabBar();
    bar->setObjectName(QStringLiteral("editorTabBar"));
    // An editor with no pages counts as single, so its bar is hidden and it is named editorNoTabs.
    const bool single = editor->count() <= 1;
    if (single)
        bar->hide();
    editor->setObjectName(single ? QStringLiteral("editorNoTabs") : QStringLiteral("editorTabs"));
    return single;
}

void stopPlayback()
{
    if (TAudioSystem *audio = TAudioSystem::instance())
        if (TMidiPlay *player = audio->midiPlay())
            player->stop();
}

void showTopicHelp(const TDrill *drill)
{
    stopPlayback();
    if (drill && drill->topic)
        leveledit::showHelpPage(leveledit::topicHelpPage(drill->topic->code));
}

void startTopicLesson(TVelnorShowForm *form, TLessonRunner *runner, int topicNum, const TDrill *drill)
{
    stopPlayback();
    const QSharedPointer<TUser> user = drill ? drill->user : QSharedPointer<TUser>();
    // Without a drill the lesson starts for user 0 with a default database handle.
    if (runner->start(topicNum, user ? user->userNum : 0, drill ? drill->database : QSqlDatabase())) {
        form->hide();
        return;
    }
    // The texts stay translated in the form's own context.
    const char *context = form->metaObject()->className();
    form->showTaskErrorTitled(QCoreApplication::translate(context, "Start lesson"),
                              QCoreApplication::translate(context, "Problem in start lesson."), runner->result);
    form->show();
}

} // namespace levelforms
