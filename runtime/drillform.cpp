/*
 * Lets a drill window play its question and take its answer. TDrillServices holds the sound and
 * tempo state shared by drills: a single-shot delay timer for the first play, the user's tempo
 * override, and the resultCode, keepAnswer and answering flags that the answer cycle reads.
 * TDrillForm joins it to a window: startQuestion asks the drill for a new question and shows and
 * places the window. The question then ends through submitAnswer, endQuestion or closing, each
 * emitting questionEnded with resultCode. Placement centres the window over an anchor window, with
 * room for a docked keyboard below or a solfege window to the left, and places again once an
 * unframed window gets its frame.
 */
#include "runtime/drillform.h"

#include "core/programsettings.h"
#include "notationview/notationwidget.h"
#include "records/schoolclass.h"
#include "runtime/runtimehooks.h"
#include "runtime/screendevices.h"
#include "sound/front/audiosystem.h"
#include "sound/front/midihub.h"
#include "soundmidi/smf.h"
#include "sound/midiplay.h"
#include "topicsframework/drill.h"
#include "topicsframework/registeredtopic.h"
#include "ui/uiutils.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <algorithm>

namespace {

TMidiPlay *player()
{
    return TAudioSystem::instance()->midiPlay();
}

int settingsPlayDelay()
{
    // A negative setting is treated as no delay.
    return std::max(0, int(TProgramSettings::instance()->delayBeforePlayMsecs));
}

bool isCompound(TTimeSig timeSig)
{
    // A missing or mixed signature counts as simple; otherwise the signature is compound when its
    // beat is dotted.
    if (timeSig == TTimeSigClass::tsNone || timeSig == TTimeSigClass::tsMixed)
        return false;
    int dots = 0;
    TMidiPlay::beatOf(timeSig, nullptr, &dots);
    return dots > 0;
}

// A window's frame; before the window exists on the screen its frame is its client rectangle.
QRect frameOf(const QWidget *window)
{
    return window->testAttribute(Qt::WA_WState_Created) ? window->frameGeometry() : window->geometry();
}

// The screen a widget lies on, the primary screen for none.
QScreen *screenOf(const QWidget *widget)
{
    QScreen *screen = widget ? widget->screen() : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TDrillServices

TDrillServices::TDrillServices(TDrill *drill, QWidget *window) : widget(window), drill(drill)
{
    // Single-shot, so each question gets at most one delayed play; startQuestionPlayback re-reads
    // the interval from the settings each time.
    delayTimer.setSingleShot(true);
    delayTimer.setInterval(settingsPlayDelay());
}

TDrillServices::~TDrillServices() = default;

QString TDrillServices::isAnswerComplete()
{
    // An empty string means the answer is complete; any other text is the warning that
    // submitAnswer shows.
    return QString();
}

// The answer hooks are empty here; a drill form that needs them supplies its own.
void TDrillServices::playQuestion() {}

void TDrillServices::resetAnswer() {}

void TDrillServices::storeAnswer() {}

void TDrillServices::setTempo(int tempo)
{
    // The user's tempo is recorded with the player's current time signature, so convertedTempo can
    // later convert it to each question's signature.
    userTimeSig = player()->timeSig();
    userTempo = tempo;
    TMidiHub *hub = TAudioSystem::instance()->midiHub();
    hub->setTempo(userTempo);
    hub->setTimeSig(userTimeSig);
}

void TDrillServices::resetTempo()
{
    defaultTempo = 90;
    defaultTimeSig = TTimeSigClass::ts44;
    // userTempo 0 means no override, so convertedTempo returns each question's own tempo.
    userTempo = 0;
    userTimeSig = TTimeSigClass::tsNone;
}

int TDrillServices::convertedTempo(int questionTempo, TTimeSig questionTimeSig, int userTempo, TTimeSig userTimeSig)
{
    // Converts a user tempo between simple and compound beats with integer division. For example,
    // user 90 in 4/4 and a question in 6/8 give 60; user 90 in 6/8 and a question in 4/4 give 135;
    // 100 gives 66 one way.
    if (userTempo <= 0)
        return questionTempo;
    const bool userCompound = isCompound(userTimeSig);
    const bool questionCompound = isCompound(questionTimeSig);
    if (questionCompound && !userCompound)
        return userTempo * 2 / 3;
    if (userCompound && !questionCompound)
        return userTempo * 3 / 2;
    return userTempo;
}

void TDrillServices::setPlayTempo(int tempo, TTimeSig timeSig, const QString &grouping)
{
    TMidiPlay *midi = player();
    // The player is stopped before its tempo changes.
    midi->stop();
    midi->setTempo(convertedTempo(tempo, timeSig, userTempo, userTimeSig), timeSig, grouping);
}

void TDrillServices::setPlayTempoFromMidi(const TSMF &file, const QString &grouping)
{
    setPlayTempo(file.tempo(), file.timeSig(), grouping);
}

void TDrillServices::applyDefaultTempo()
{
    // The same 90 and 4/4 that resetTempo sets as defaults.
    setPlayTempo(90, TTimeSigClass::ts44, QStringLiteral("S"));
}

void TDrillServices::playMidiSequence(const TSMF &file, bool includePercussion, bool takeFileTempo)
{
    TMidiPlay *midi = player();
    midi->stop();
    // With percussion the file plays as it is; otherwise a copy built from its tempo, signature,
    // key and events plays instead.
    if (includePercussion) {
        midi->playSMF(file, takeFileTempo, false, 0);
        return;
    }
    TSMF melodic;
    melodic.setTempo(file.tempo());
    melodic.setTimeSig(file.timeSig());
    melodic.setKey(file.key());
    melodic.appendEvents(file, 0, false);
    midi->playSMF(melodic, takeFileTempo, false, 0);
}

void TDrillServices::playMidiSequences(const QList<TSMF *> &files, bool includePercussion, bool takeFileTempo)
{
    TMidiPlay *midi = player();
    midi->stop();
    if (includePercussion) {
        midi->playMultipleSMF(files, takeFileTempo, false);
        return;
    }
    // The copies are held here during the call; pointers are taken only after every copy has been
    // appended, so later appends cannot move them.
    QList<TSMF> melodic;
    QList<TSMF *> pointers;
    melodic.reserve(files.size());
    for (const TSMF *file : files) {
        // Null entries are skipped in this branch only; the branch with percussion passes the list
        // on unchanged.
        if (!file)
            continue;
        melodic.append(TSMF());
        TSMF &copy = melodic.last();
        copy.setTempo(file->tempo());
        copy.setTimeSig(file->timeSig());
        copy.setKey(file->key());
        copy.appendEvents(*file, 0, false);
    }
    for (TSMF &copy : melodic)
        pointers.append(&copy);
    midi->playMultipleSMF(pointers, takeFileTempo, false);
}

void TDrillServices::playNoteList(const TMidiPlayNoteList &notes)
{
    TMidiPlay *midi = player();
    midi->stop();
    midi->playNotes(notes);
}

void TDrillServices::playNote(const TMidiPlayNote &note)
{
    TMidiPlay *midi = player();
    midi->stop();
    midi->playNote(note);
}

void TDrillServices::startQuestionPlayback()
{
    player()->stop();
    // A question reopened with its answer kept is not played again.
    if (keepAnswer)
        return;
    // If it was already played, attempted or retried, the question plays at once; only the first
    // showing waits for the configured delay.
    if (drill && (drill->playsUsed[0] > 0 || drill->attempts > 0 || drill->retriesUsed > 0)) {
        playQuestion();
        return;
    }
    delayTimer.start(settingsPlayDelay());
}

void TDrillServices::replayQuestionLater()
{
    TAudioSystem::instance()->stopAll();
    // Fixed 2-second pause before the delayed play.
    delayTimer.start(2000);
}

void TDrillServices::stopSound()
{
    delayTimer.stop();
    TAudioSystem::instance()->stopAll();
}

void TDrillServices::stopWaveSound()
{
    delayTimer.stop();
    TAudioSystem::instance()->stopWavePlayback();
}

void TDrillServices::connectDelayTimer(QObject *receiver, const char *slot)
{
    QObject::connect(&delayTimer, SIGNAL(timeout()), receiver, slot);
}

bool TDrillServices::useMidiInput() const
{
    // The assert checks only in debug builds; in release, a drill without a class reads as no MIDI
    // input.
    Q_ASSERT_X(drill && drill->cls, "TDrillServices::useMidiInput", "the drill has no class");
    if (!TProgramSettings::instance()->midiInput)
        return false;
    return drill && drill->cls && drill->cls->USE_MIDI_KEYBOARD;
}

void TDrillServices::reopenQuestion(bool clearAnswer)
{
    resultCode = rcAnswered;
    // keepAnswer is true only while resetAnswer runs, so a drill's resetAnswer can tell a reopen
    // from a fresh start.
    keepAnswer = !clearAnswer;
    resetAnswer();
    keepAnswer = false;
    answering = true;
}

void TDrillServices::retryQuestion()
{
    resultCode = rcAnswered;
    if (drill)
        drill->beginRetry();
    resetAnswer();
    answering = true;
}

void TDrillServices::setCorrectStyle(QWidget *widget)
{
    if (!widget)
        return;
    // repaint redraws the widget at once rather than on the next update.
    widget->setStyleSheet(QStringLiteral("font: bold;  color: %1;").arg(QStringLiteral("#329E2F")));
    widget->repaint();
}

void TDrillServices::clearStyle(QWidget *widget)
{
    if (!widget)
        return;
    widget->setStyleSheet(QString());
    widget->repaint();
}

// ---------------------------------------------------------------------------------------------
// TDrillForm

TDrillForm::TDrillForm(TDrill *drill, QWidget *parent, Qt::WindowFlags flags)
    : TVelnorShowForm(parent, flags), TDrillServices(drill, this)
{
    // Message boxes are titled with the drill window's own title.
    owner = this;
    // Placement (not the form base) sizes and positions the window.
    setProperty("no-adjust-size", true);
    // The delay timer's timeout triggers delayedPlayQuestionSlot, which plays only while the
    // question is still open.
    connect(&delayTimer, &QTimer::timeout, this, &TDrillForm::delayedPlayQuestionSlot);
    applyDefaultTempo();
}

TDrillForm::~TDrillForm()
{
    // Stopped so no delayed play fires while the form is being destroyed.
    delayTimer.stop();
}

void TDrillForm::setAnchorWindow(QWidget *anchor)
{
    m_anchorWindow = anchor;
    // A new anchor makes the next startQuestion size and place the window afresh.
    m_placedOnce = false;
}

void TDrillForm::setInputConnected(bool connected)
{
    // Nothing happens if the state is unchanged; otherwise the input is connected or disconnected
    // to match.
    if (connected == m_inputConnected)
        return;
    if (m_inputConnected)
        disconnectInput();
    else
        connectInput();
    m_inputConnected = connected;
}

bool TDrillForm::startQuestion(TTaskResult &result)
{
    // resultCode is reset first; showDrill can change it, and the check after showDrill then
    // abandons the question.
    resultCode = rcAnswered;
    const QString name = drill ? drill->topicName() : QString();
    setWindowTitle(drill && drill->isTest ? tr("%1 Test").arg(name) : tr("%1 Drill").arg(name));
    // If the drill cannot make a new question, result carries the reason back.
    if (!drill || !drill->newQuestion(result))
        return false;
    keepAnswer = false;

    TAudioSystem *audio = TAudioSystem::instance();
    audio->midiPlay()->setInstrument(drill->instrument);
    audio->midiPlay()->programChangeAll(drill->instrument);
    audio->midiHub()->setEchoMidiInputOnly(false);

    updateReplayButton();
    if (m_screenDevices) {
        m_screenDevices->setDrillWindow(this);
        m_screenDevices->setControllers(drill->controllers, drill->options.solfege);
    }
    showDrill();
    if (resultCode != rcAnswered)
        return false;

    const QSize preferred = preferredSize();
    // A preferred size with both sides 0 or more is a fixed size and is applied at every question.
    const bool hasPreferred = preferred.width() >= 0 && preferred.height() >= 0;
    // A drill that fits on first show, without a fixed size, is sized and placed only once; later
    // questions keep the window where it is.
    if (drill->fitWindowOnFirstShow && !hasPreferred) {
        if (!m_placedOnce) {
            adjustSize();
            adjustPlacement();
        }
    } else {
        adjustPlacement();
    }
    m_placedOnce = true;
    show();
    raise();
    activateWindow();
    answering = true;
    return true;
}

void TDrillForm::updateReplayButton()
{
    if (!drill)
        return;
    const int left = drill->playsLeft(1);
    // A negative count leaves the button untouched; 0 shows plain "Replay" disabled.
    if (left < 0)
        return;
    auto *button = findChild<QPushButton *>(QStringLiteral("btnDrillReplay"));
    if (!button)
        return;
    if (left > 0) {
        button->setText(tr("Replay (%1)").arg(left));
        button->setEnabled(true);
    } else {
        button->setText(tr("Replay"));
        button->setEnabled(false);
    }
}

void TDrillForm::delayedPlayQuestionSlot()
{
    // A question that has already ended is not played when the delay fires.
    if (resultCode == rcAnswered)
        playQuestion();
}

void TDrillForm::replayQuestion()
{
    // usePlay consumes one replay; if none is left nothing plays, but the button still updates.
    if (drill && drill->usePlay(1)) {
        // In this mode a replay clears the answer and reopens the window instead of just playing.
        if (replayRestartsAnswer) {
            resultCode = rcAnswered;
            keepAnswer = false;
            resetAnswer();
            reopenWindow();
        } else {
            playQuestion();
        }
    }
    updateReplayButton();
}

void TDrillForm::submitAnswer()
{
    // A pending delayed play and any sound are stopped before the answer is checked.
    delayTimer.stop();
    TAudioSystem::instance()->stopAll();
    answering = false;
    const QString missing = isAnswerComplete();
    if (!missing.isEmpty()) {
        showWarningTitled(tr("Confirm"), missing);
        // If the question ended while the warning was open, the window closes; otherwise the
        // answer is kept and the window reopened.
        if (resultCode != rcAnswered) {
            close();
            return;
        }
        keepAnswer = true;
        resetAnswer();
        keepAnswer = false;
        reopenWindow();
        return;
    }
    acceptAnswer();
    storeAnswer();
    // Normally rcAnswered, since resultCode changes only when a question is ended by other means.
    emit questionEnded(resultCode);
}

void TDrillForm::playAnswer() {}

void TDrillForm::clearAnswer() {}

void TDrillForm::acceptAnswer()
{
    keepAnswer = false;
}

void TDrillForm::connectInput() {}

void TDrillForm::disconnectInput() {}

bool TDrillForm::endQuestion(int code)
{
    resultCode = code;
    // On expiry the partial answer is accepted and stored as if submitted; isAnswerComplete runs
    // for its effects, and its message is ignored.
    if (code == rcActivityExpired || code == rcEntryExpired) {
        isAnswerComplete();
        acceptAnswer();
        storeAnswer();
    }
    const bool wasAnswering = answering;
    // The close is deferred to the event loop; closeEvent then emits questionEnded with this code.
    // A form not answering just keeps the code.
    if (wasAnswering)
        QTimer::singleShot(0, this, &QWidget::close);
    return wasAnswering;
}

bool TDrillForm::showTimerWarning(const QString &text)
{
    if (!answering)
        return false;
    // While the modal warning is open, answering is false, so an endQuestion during it only
    // records its code without closing.
    answering = false;
    showWarning(text);
    answering = true;
    // A code recorded during the warning is applied now, which closes the window.
    if (resultCode != rcAnswered)
        endQuestion(resultCode);
    return true;
}

void TDrillForm::resumeQuestion(bool clearAnswer)
{
    // Like reopenQuestion, but it also shows and reactivates the window.
    resultCode = rcAnswered;
    keepAnswer = !clearAnswer;
    resetAnswer();
    keepAnswer = false;
    reopenWindow();
}

void TDrillForm::retryQuestion()
{
    resultCode = rcAnswered;
    if (drill)
        drill->beginRetry();
    resetAnswer();
    // The drill widget is activated first, then the form itself, after the screen controller is
    // reselected.
    widget->activateWindow();
    answering = true;
    if (m_screenDevices)
        m_screenDevices->reselectController();
    activateWindow();
}

void TDrillForm::hideScreenDevices()
{
    if (m_screenDevices)
        m_screenDevices->hideAll();
}

void TDrillForm::showSoundSettings()
{
    // Like the timer warning, an end that arrives during the settings dialog is applied only when
    // it closes.
    answering = false;
    runtimehooks::runSoundSettings(m_anchorWindow);
    show();
    raise();
    activateWindow();
    answering = true;
    if (resultCode != rcAnswered)
        close();
}

void TDrillForm::setTempo(int tempo)
{
    TDrillServices::setTempo(tempo);
    activateWindow();
}

void TDrillForm::reopenWindow()
{
    widget->show();
    widget->activateWindow();
    answering = true;
    if (m_screenDevices)
        m_screenDevices->reselectController();
    activateWindow();
}

void TDrillForm::on_btnHelp_clicked()
{
    delayTimer.stop();
    TAudioSystem::instance()->stopWavePlayback();
    // Drills with no topic or an empty topic code use the "generic" help page.
    const QString code = drill && drill->topic ? drill->topic->code : QString();
    runtimehooks::showTopicHelp(code.isEmpty() ? QStringLiteral("generic") : code);
}

void TDrillForm::on_drillButtons_clicked(QAbstractButton *button)
{
    // Only buttons inside a TDrillButtonBox are handled; their box id picks the action.
    auto *box = button ? qobject_cast<TDrillButtonBox *>(button->parentWidget()) : nullptr;
    if (!box)
        return;
    switch (box->buttonId(button)) {
    case TDrillButtonBox::Submit:
        submitAnswer();
        break;
    case TDrillButtonBox::Replay:
        replayQuestion();
        break;
    case TDrillButtonBox::PlayAnswer:
        playAnswer();
        break;
    case TDrillButtonBox::ClearAnswer:
        clearAnswer();
        break;
    default:
        break;
    }
}

void TDrillForm::connectChildren()
{
    // Connected once, at the first Polish event, because the child buttons exist only by then.
    if (m_childrenConnected)
        return;
    m_childrenConnected = true;
    if (auto *help = findChild<QAbstractButton *>(QStringLiteral("btnHelp")))
        connect(help, &QAbstractButton::clicked, this, [this] { on_btnHelp_clicked(); });
    if (auto *box = findChild<QDialogButtonBox *>(QStringLiteral("drillButtons")))
        connect(box, &QDialogButtonBox::clicked, this, [this](QAbstractButton *b) { on_drillButtons_clicked(b); });
}

bool TDrillForm::event(QEvent *e)
{
    // Placed before the window manager framed it: once framed, placed again with its own frame.
    if ((e->type() == QEvent::Move || e->type() == QEvent::WindowActivate) && m_placedUnframed
        && frameGeometry() != geometry()) {
        m_placedUnframed = false;
        fitToAnchor(width(), height());
    }
    if (e->type() == QEvent::Polish) {
        connectChildren();
        if (auto *submit = findChild<QPushButton *>(QStringLiteral("btnDrillSubmit")))
            submit->setDefault(true);
        if (auto *help = findChild<QAbstractButton *>(QStringLiteral("btnHelp"))) {
            help->setFocusPolicy(Qt::TabFocus);
            help->setProperty("style", QStringLiteral("btnTool"));
            help->setIconSize(QSize(20, 20));
            help->setToolTip(tr("Help"));
            // Setting a button's text resets its shortcut, so F1 comes after the text is gone.
            help->setText(QString());
            help->setShortcut(QKeySequence(QKeySequence::HelpContents));
            // Help is hidden for custom topics and when no help is available.
            const bool ownTopic = drill && drill->topic && !drill->topic->CUSTOM_TOPIC;
            help->setVisible(runtimehooks::helpAvailable() && ownTopic);
        }
        applyButtonImages(this);
    }
    return TVelnorShowForm::event(e);
}

void TDrillForm::keyPressEvent(QKeyEvent *e)
{
    // Ctrl+Shift+F12 is consumed even when the password is refused, so the base class never sees
    // it.
    if (e->key() == Qt::Key_F12 && e->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) {
        e->accept();
        if (drill && TDrill::askDrillInfoPassword(this))
            drill->showDrillInfo(this);
        return;
    }
    TVelnorShowForm::keyPressEvent(e);
}

void TDrillForm::closeEvent(QCloseEvent *e)
{
    // Closing an open question counts as rcClosed; a code already set by endQuestion is kept.
    if (resultCode == rcAnswered)
        resultCode = rcClosed;
    delayTimer.stop();
    TAudioSystem::instance()->stopAll();
    answering = false;
    acceptAnswer();
    emit questionEnded(resultCode);
    TVelnorShowForm::closeEvent(e);
}

// ---------------------------------------------------------------------------------------------
// Placement

bool TDrillForm::dockedVisible(const QPointer<QWidget> &window) const
{
    // A null pointer, whether never set or deleted, counts as not docked, and so does a hidden
    // window.
    return window && !window->isHidden();
}

void TDrillForm::adjustPlacement()
{
    const QSize preferred = preferredSize();
    // A fixed preferred size wins over the measured size.
    if (preferred.width() >= 0 && preferred.height() >= 0) {
        fitToAnchor(preferred.width(), preferred.height());
        return;
    }
    if (layout())
        layout()->activate();
    // The client size: fitToAnchor adds the frame itself, so a window under a window manager does not
    // grow by its frame at every question.
    int width = this->width();
    int height = this->height();
    if (drill && drill->expandDrillForm) {
        // An expanding drill grows to at least the enlarged size and never shrinks below its
        // current size.
        width = std::max(width, enlargedWidth);
        height = std::max(height, enlargedHeight);
    }
    fitToAnchor(width, height);
}

void TDrillForm::fitToAnchor(int w, int h)
{
    // Without an anchor the window is not placed at all.
    if (!m_anchorWindow)
        return;
    if (layout())
        layout()->activate();
    const QRect client = geometry();
    const QRect frame = frameOf(this);
    // Frame minus client gives the decoration size; for example, a frame of 820×640 around 800×600
    // gives extras of 20 and 40.
    int extraWidth = frame.width() - client.width();
    int extraHeight = frame.height() - client.height();
    int frameOffsetX = frame.left() - client.left();
    // A window the window manager has not framed yet (before its first question shows) reckons with the
    // frame the main window has, and is placed again once framed (see event), so that it stands where
    // the later questions place it.
    const QWidget *main = m_anchorWindow->window();
    const QRect mainFrame = main->frameGeometry();
    m_placedUnframed = isWindow() && !(windowFlags() & Qt::FramelessWindowHint) && frame == client
                       && mainFrame != main->geometry();
    if (m_placedUnframed) {
        extraWidth = mainFrame.width() - main->width();
        extraHeight = mainFrame.height() - main->height();
        frameOffsetX = mainFrame.left() - main->geometry().left();
    }
    const QRect screen = screenOf(m_anchorWindow)->geometry();

    const QPoint anchorTopLeft = m_anchorWindow->mapToGlobal(QPoint(0, 0));
    const int aL = anchorTopLeft.x();
    const int aT = anchorTopLeft.y();
    const int aW = m_anchorWindow->width();
    const int aH = m_anchorWindow->height();
    // Starts 21 pixels above the anchor's lower edge; a docked keyboard can lower this limit
    // further below.
    int bottom = aT + aH - 21;
    int keyboardTop = 0;

    if (dockedVisible(m_keyboardWindow)) {
        // The keyboard window is placed first, and its top, less the margin, becomes the lowest
        // point for the form.
        placeToolWindow(m_keyboardWindow);
        const int top = frameOf(m_keyboardWindow).top();
        bottom = std::min(bottom, top - placementMargin);
        keyboardTop = top - placementMargin;
    }
    const bool withSolfege = dockedVisible(m_solfegeWindow);
    const int solfegeSpace = withSolfege ? frameOf(m_solfegeWindow).width() + placementMargin : 0;

    // The width is capped by the anchor width less margins and solfege space, but never goes below
    // the form's minimum.
    const int width = std::max(std::min(w, aW - 2 * placementMargin - solfegeSpace), minimumWidth());
    const int availableHeight = bottom - aT - 19;
    const int height = std::max(std::min(h, availableHeight), minimumHeight());

    // Centred in the remaining span; for example, aL 0, aW 1000, margin 10, no solfege, width 600,
    // extra 20 gives x = 10 + (1000 − 20 − 600 − 20) / 2 = 190.
    int x = aL + placementMargin + solfegeSpace + (aW - 2 * placementMargin - solfegeSpace - width - extraWidth) / 2;
    int y = aT + placementMargin + (availableHeight - extraHeight - height) / 2;
    // Keeps the form's frame above a docked keyboard.
    if (keyboardTop > 0)
        y = std::min(y, keyboardTop - extraHeight - height);
    // Never placed past the left or top edge of the anchor's screen.
    x = std::max(x, screen.left());
    y = std::max(y, screen.top());
    setGeometry(x, y, width, height);

    if (withSolfege) {
        const int solfegeHeight = frameOf(m_solfegeWindow).height();
        const bool centred = drill && drill->topic && drill->topic->TOPIC_NUM == scaleDegreeTopic;
        // The solfege window aligns with the form's top, or is centred beside it for the
        // scale-degree topic. It stays above the lower limit and on screen, with frameOffsetX
        // lining up its frame.
        int top = centred ? y + (height - solfegeHeight) / 2 : y;
        top = std::min(top, bottom - solfegeHeight);
        top = std::max(top, screen.top());
        m_solfegeWindow->move(x - solfegeSpace + frameOffsetX, top);
    }
}

void TDrillForm::fitNotationLater(TNotation *notation)
{
    // QPointer guards against the notation being deleted before the zero-delay timer runs after
    // the layout settles.
    QPointer<TNotation> view(notation);
    QTimer::singleShot(0, this, [this, view] {
        if (!view || !isVisible())
            return;
        if (layout())
            layout()->activate();
        // Grows the window by just the missing height; for example, a notation needing 300 pixels
        // in a 260-pixel viewport adds 40.
        const int missing = view->requiredHeight(false) - view->viewport()->height();
        if (missing > 0)
            fitToAnchor(width(), height() + missing);
    });
}

void TDrillForm::setLayoutMode(int mode, bool compact, int compactHeight)
{
    // Repeating the current mode does nothing.
    if (mode == m_layoutMode)
        return;
    if (compact) {
        // The size before compact mode is remembered only once a mode has been set, and it is
        // restored when compact mode ends.
        if (m_layoutMode >= 0)
            m_rememberedSize = size();
        if (drill)
            drill->expandDrillForm = false;
        adjustSize();
        fitToAnchor(width(), compactHeight);
    } else {
        if (drill)
            drill->expandDrillForm = true;
        if (m_rememberedSize.width() > 0 && m_rememberedSize.height() > 0) {
            fitToAnchor(m_rememberedSize.width(), m_rememberedSize.height());
        } else {
            adjustSize();
            adjustPlacement();
        }
    }
    m_layoutMode = mode;
}

void TDrillForm::setKeyboardWindow(QWidget *window, bool dropSolfege)
{
    bool changed;
    // Dropping the solfege window counts as a change even if the keyboard window is the same;
    // placement reruns only after the first placement.
    if (dropSolfege && m_solfegeWindow) {
        m_solfegeWindow = nullptr;
        changed = true;
    } else {
        changed = window != m_keyboardWindow.data();
        if (dropSolfege)
            m_solfegeWindow = nullptr;
    }
    m_keyboardWindow = window;
    if (changed && m_placedOnce)
        adjustPlacement();
}

void TDrillForm::setSolfegeWindow(QWidget *window)
{
    bool changed;
    // Setting a solfege window always drops a docked keyboard, so both never stay docked together
    // through this call.
    if (m_keyboardWindow) {
        m_keyboardWindow = nullptr;
        changed = true;
    } else {
        changed = window != m_solfegeWindow.data();
        m_keyboardWindow = nullptr;
    }
    m_solfegeWindow = window;
    if (changed && m_placedOnce)
        adjustPlacement();
}

void TDrillForm::clearDockedWindows()
{
    // The form is placed again only if something was actually docked.
    const bool wasDocked = m_keyboardWindow || m_solfegeWindow;
    m_keyboardWindow = nullptr;
    m_solfegeWindow = nullptr;
    if (wasDocked && m_placedOnce)
        adjustPlacement();
}

void TDrillForm::placeToolWindow(QWidget *window)
{
    if (!window)
        return;
    const QRect area = screenOf(window->parentWidget())->availableGeometry();
    const QRect frame = frameOf(window);
    // Centred horizontally at the bottom of the available area of its parent's screen, 21 pixels
    // above the lower edge.
    const int x = area.x() + (area.width() - frame.width()) / 2;
    const int y = area.y() + area.height() - frame.height() - 21;
    window->move(x, y);
}

void TDrillForm::placeResultWindow(QWidget *resultWindow)
{
    // Applies only to topics marked EXPAND_RESULT_FORM, and only with a drill, a topic and an
    // anchor.
    if (!resultWindow || !m_anchorWindow || !drill || !drill->topic || !drill->topic->EXPAND_RESULT_FORM)
        return;
    if (resultWindow->layout())
        resultWindow->layout()->activate();
    const QRect client = resultWindow->geometry();
    const QRect frame = frameOf(resultWindow);
    const int extraWidth = frame.width() - client.width();
    const int extraHeight = frame.height() - client.height();
    const QPoint anchorTopLeft = m_anchorWindow->mapToGlobal(QPoint(0, 0));
    const int aL = anchorTopLeft.x();
    const int aT = anchorTopLeft.y();
    const int aW = m_anchorWindow->width();
    const int aH = m_anchorWindow->height();
    // Sized to the enlarged size, capped by the anchor less margins, minus the frame so the framed
    // window fits. It is then centred over the anchor and kept on screen.
    resultWindow->resize(std::min(aW - 2 * placementMargin, enlargedWidth) - extraWidth,
                         std::min(aH - 2 * placementMargin, enlargedHeight) - extraHeight);
    const QSize frameSize = frameOf(resultWindow).size();
    const QRect screen = screenOf(m_anchorWindow)->geometry();
    const int x = std::max(aL + placementMargin + (aW - 2 * placementMargin - frameSize.width()) / 2, screen.left());
    const int y = std::max(aT + placementMargin + (aH - 2 * placementMargin - frameSize.height()) / 2, screen.top());
    resultWindow->move(x, y);
}

void TDrillForm::fitResultWindow(QWidget *resultWindow, const QSize &size)
{
    // Passes the stored anchor and this form's margin to the shared fitting routine.
    fitToMainWindow(resultWindow, m_anchorWindow, size, placementMargin);
}
