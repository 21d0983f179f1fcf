#include "pages/levelforms/levelformsupport.h"

#include "sound/front/audiosystem.h"
#include "sound/midiplay.h"
#include "topics/framework/leveleditor.h"

#include <QResizeEvent>
#include <QTabBar>
#include <QTimer>
#include <QWidget>

#include <cmath>

namespace levelforms {

TCentreKeeper::TCentreKeeper(QWidget *window, bool keepMinimum)
    : QObject(window), m_window(window), m_keepMinimum(keepMinimum)
{
    m_created.start();
    elapsed = [this] { return m_created.elapsed(); };
}

int TCentreKeeper::halfRoundedUp(int value)
{
    return int(std::floor(value / 2.0 + 0.5));
}

bool TCentreKeeper::resized(const QResizeEvent *event)
{
    if (!m_window || !event->oldSize().isValid() || elapsed() >= period)
        return false;
    const QSize change = event->size() - event->oldSize();
    QPoint position = m_window->pos() - QPoint(halfRoundedUp(change.width()), halfRoundedUp(change.height()));
    if (m_keepMinimum) {
        position.setX(qMax(position.x(), minimumX));
        position.setY(qMax(position.y(), minimumY));
    }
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

} // namespace levelforms
