#pragma once
// The strip the main window shows above its pages while a student works through an activity: where
// the student is and how they are doing (up to three two-line boxes, a clock for running timers), the
// next and previous level, the tempo with the metronome switch, the choice of on-screen answer
// instrument and the sound settings. It keeps no activity state: the runners fill it, and the
// activity's question runner is connected to its buttons.
#include "runtime/screendevices.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QFrame;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;
class TButtonGroup;
class TToolBarTempo;

class TActivityToolBar : public QWidget
{
    Q_OBJECT
public:
    explicit TActivityToolBar(QWidget *parent = nullptr);
    ~TActivityToolBar() override;

    void setActivityText(const QString &line1, const QString &line2, bool timerVisible);
    void setActivityLine1(const QString &text);
    void setActivityLine2(const QString &text, bool timerVisible);
    void setTextBox1(const QString &line1, const QString &line2, bool timerVisible);
    void setTextBox1Line1(const QString &text);
    void setTextBox1Line2(const QString &text, bool timerVisible);
    void setTextBox2(const QString &line1, const QString &line2);
    void setTextBox3(const QString &line1, const QString &line2);
    void setTextBox1Visible(bool visible);
    void setTextBox2Visible(bool visible);
    void setTextBox3Visible(bool visible);
    void setLevelButtonsVisible(bool visible);
    void setLevelButtonsEnabled(bool next, bool previous);
    void setTempoBoxVisible(bool visible);
    void setTempoEnabled(bool enabled);
    void setMetronomeVisible(bool visible);
    // Without emitting metronomeToggled, which follows clicks only.
    void setMetronomeChecked(bool checked);
    void setSpeakerVisible(bool visible);
    void retranslate();

    // Connects the activity's question runner (dropping the previous one's connections): the runner's
    // screen devices to the instrument buttons, and the tempo, metronome and speaker to the runner's
    // setTempo, setMetronome and showSoundSettings. The runner type offers those slots and
    // screenDevices(); connecting the same runner again changes nothing.
    template <class Runner>
    void setQuestionRunner(Runner *runner);
    QObject *questionRunner() const { return m_questionRunner; }

    TToolBarTempo *tempoControl() const { return m_tempo; }
    TButtonGroup *controllerGroup() const { return m_controllerGroup; }

signals:
    void metronomeToggled(bool value);
    void userSetTempo(int value);
    void nextLevel();
    void previousLevel();
    void controllerButtonSelected(int type);
    void speakerButtonClicked();

public slots:
    void setControllerButtons(bool piano, bool guitar, bool solfege, int current);

private:
    // False when runner is the connected one; otherwise drops the old connections and keeps runner.
    bool replaceRunner(QObject *runner);
    void connectDevices(IScreenDevices *devices);
    void setupUi();
    void setIcons();
    QFrame *vline(const char *name);
    QLabel *textLabel(const char *name, QWidget *parent);
    QLabel *clockLabel(const char *name, QWidget *parent);
    QToolButton *toolButton(const char *name, QWidget *parent);

    QHBoxLayout *m_layout = nullptr;
    QFrame *m_levelBox = nullptr;
    QLabel *m_activityLine1 = nullptr;
    QLabel *m_activityLine2Timer = nullptr;
    QLabel *m_activityLine2 = nullptr;
    QFrame *m_levelUpDownBox = nullptr;
    QToolButton *m_btnNextLevel = nullptr;
    QToolButton *m_btnPreviousLevel = nullptr;
    QFrame *m_textBox1Line = nullptr;
    QFrame *m_textBox1 = nullptr;
    QLabel *m_textBox1Line1 = nullptr;
    QLabel *m_textBox1Line2Timer = nullptr;
    QLabel *m_textBox1Line2 = nullptr;
    QFrame *m_textBox2Line = nullptr;
    QFrame *m_textBox2 = nullptr;
    QLabel *m_textBox2Line1 = nullptr;
    QLabel *m_textBox2Line2 = nullptr;
    QFrame *m_textBox3Line = nullptr;
    QFrame *m_textBox3 = nullptr;
    QLabel *m_textBox3Line1 = nullptr;
    QLabel *m_textBox3Line2 = nullptr;
    QFrame *m_tempoBoxLine = nullptr;
    QFrame *m_tempoBox = nullptr;
    QLabel *m_tempoLabel = nullptr;
    TToolBarTempo *m_tempo = nullptr;
    QToolButton *m_metronomeButton = nullptr;
    QFrame *m_controllersBoxLine = nullptr;
    QFrame *m_controllersBox = nullptr;
    QToolButton *m_showPiano = nullptr;
    QToolButton *m_showGuitar = nullptr;
    QToolButton *m_showSolfege = nullptr;
    QFrame *m_speakersLine = nullptr;
    QToolButton *m_speakerButton = nullptr;
    TButtonGroup *m_controllerGroup = nullptr;
    QPointer<QObject> m_questionRunner;
    QList<QMetaObject::Connection> m_runnerConnections;
};

template <class Runner>
void TActivityToolBar::setQuestionRunner(Runner *runner)
{
    if (!replaceRunner(runner))
        return;
    if (!runner)
        return;
    if (IScreenDevices *devices = runner->screenDevices())
        connectDevices(devices);
    m_runnerConnections << connect(this, &TActivityToolBar::userSetTempo, runner, &Runner::setTempo);
    m_runnerConnections << connect(this, &TActivityToolBar::metronomeToggled, runner, &Runner::setMetronome);
    m_runnerConnections << connect(this, &TActivityToolBar::speakerButtonClicked, runner, &Runner::showSoundSettings);
}
