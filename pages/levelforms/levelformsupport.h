#pragma once
// What the three level forms share: keeping a form centred while it grows during its first second
// (the hosted level editor lays itself out after the form is shown), naming a hosted editor and its
// tab bar for the skin, and stopping playback before help, saving or starting (a lesson too).
#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class QResizeEvent;
class QWidget;
class TDrill;
class TLessonRunner;
class TLevelEditor;
class TVelnorShowForm;

namespace levelforms {

// Keeps a window's centre while it grows in the first second after construction: each resize moves
// it back by half the size change (halves rounded up), posted with a 10 ms timer.
class TCentreKeeper : public QObject
{
    Q_OBJECT
public:
    // With a minimum, a new position keeps x and y at least that far from the screen's corner.
    TCentreKeeper(QWidget *window, bool keepMinimum);

    // Call from the window's event() for QEvent::Resize; true when a move was posted.
    bool resized(const QResizeEvent *event);
    QPoint pendingPosition() const { return m_pending; }
    // Milliseconds since construction; tests may replace the clock.
    std::function<qint64()> elapsed;

    static int halfRoundedUp(int value);
    static constexpr int period = 1000;
    static constexpr int minimumX = 20;
    static constexpr int minimumY = 50;

public slots:
    void moveToNewPos();

private:
    QPointer<QWidget> m_window;
    bool m_keepMinimum = false;
    QElapsedTimer m_created;
    QPoint m_pending;
};

// Gives the hosted editor and its tab bar the names the skin selects on ("editorTabs" and
// "editorTabBar", or "editorNoTabs" with the tab bar hidden when there is one page); returns whether
// the editor has just one page (or none).
bool nameEditorTabs(QWidget *form, TLevelEditor *editor);
// Stops MIDI playback of the sound front.
void stopPlayback();
// Stops playback and shows the help page of the drill's topic (nothing without a drill or topic).
void showTopicHelp(const TDrill *drill);
// Stops playback and starts the topic's lesson for the drill's user; the form hides while the lesson
// runs, or shows the runner's error and stays shown when it does not start.
void startTopicLesson(TVelnorShowForm *form, TLessonRunner *runner, int topicNum, const TDrill *drill);

} // namespace levelforms
