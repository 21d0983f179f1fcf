/*
 * Shows one shared, application-modal progress window for long operations that run on the GUI
 * thread. TLongRunningTask creates the window, kept in a static QPointer, or reuses it. The task
 * shows it at once or after a delay, and on destruction puts back the visibility, message and
 * animation it found, so tasks can nest. Every progress setter calls processPendingEvents. That
 * call runs queued events while a filter holds back timer events for every object outside the
 * window, and it steps the wait animation by hand.
 */
#include "ui/progressform.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMovie>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/buttonimages.h"
#include "ui/uiutils.h"

Q_LOGGING_CATEGORY(lcProgress, "ui.progress")

namespace {

QPointer<TProgressForm> &sharedProgressForm()
{
    // A QPointer turns null when the window is destroyed, so exists() and shared() then report no
    // window instead of a dangling one.
    static QPointer<TProgressForm> form;
    return form;
}

// While the progress window processes events, timer events of every other object are held back
// (a timer whose event is not delivered simply fires again later), so no timer can start a second
// long operation inside the first. Posted events and repaints still run.
class TProgressEventGate : public QObject
{
public:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() != QEvent::Timer)
            return false;
        // Timers of the window itself or of its children pass, such as the delayed-show timer of
        // TLongRunningTask.
        for (QObject *o = receiver; o; o = o->parent()) {
            if (qobject_cast<TProgressForm *>(o))
                return false;
        }
        return true;
    }
};

int g_progressProcessingDepth = 0;

} // namespace

void TProgressForm::processPendingEvents()
{
    static TProgressEventGate *gate = nullptr;
    // Only the GUI thread may run the GUI's events; progress reported elsewhere arrives queued.
    if (!qApp || QThread::currentThread() != qApp->thread())
        return;
    if (!gate)
        gate = new TProgressEventGate;
    // Only the outermost call installs and removes the gate. If an update runs another update
    // inside processEvents, the depth goes from 1 to 2 with no second install; the inner call
    // brings it back to 1, and only the outer call, at 0, removes the filter.
    if (g_progressProcessingDepth++ == 0)
        qApp->installEventFilter(gate);
    // Keyboard, mouse and socket notifier events stay queued until the operation returns to the
    // main event loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    if (--g_progressProcessingDepth == 0)
        qApp->removeEventFilter(gate);
    // The movie's frame timer is one of the held-back timers: step the animation here instead.
    if (TProgressForm *form = shared())
        form->advanceAnimation();
}

// Called after each processing round instead of by a timer, so frames advance only as often as
// progress is reported. The first call only starts the clock; later calls step one frame once the
// movie's next frame delay, at least 20 ms, has passed. With a 100 ms delay and updates every 30
// ms, the frame steps at 120 ms and the clock restarts.
void TProgressForm::advanceAnimation()
{
    if (m_movie->state() != QMovie::Running || m_movie->frameCount() == 1)
        return;
    if (!m_frameClock.isValid() || m_frameClock.elapsed() >= qMax(20, m_movie->nextFrameDelay())) {
        if (m_frameClock.isValid())
            m_movie->jumpToNextFrame();
        m_frameClock.restart();
    }
}

bool TProgressForm::isProcessingEvents()
{
    return g_progressProcessingDepth > 0;
}

TProgressForm *TProgressForm::shared()
{
    return sharedProgressForm().data();
}

void TProgressForm::setShared(TProgressForm *form)
{
    sharedProgressForm() = form;
}

bool TProgressForm::exists()
{
    return !sharedProgressForm().isNull();
}

bool TProgressForm::wasCancelled()
{
    return exists() && shared()->isCancelled();
}

void TProgressForm::hideShared()
{
    if (exists())
        shared()->hideNow();
}

int waitAnimationForDatabase(bool cloud)
{
    return cloud ? TProgressForm::Cloud : TProgressForm::Network;
}

TProgressForm::TProgressForm(QWidget *parent, const QString &message, bool cancelHidden, int waitAnimation)
    : TVelnorForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      m_movie(new QMovie), m_cancelHidden(cancelHidden), m_waitAnimation(waitAnimation)
{
    velnorEnsureSkinResources();
    setObjectName(QStringLiteral("TProgressForm"));
    resize(815, 345);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);

    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout_3"));
    m_movieLabel = new QLabel(this);
    m_movieLabel->setObjectName(QStringLiteral("movie"));
    row->addWidget(m_movieLabel);

    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("frame"));
    m_frame->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    row->addWidget(m_frame, 0, Qt::AlignVCenter);

    m_buttonGroup = new QWidget(this);
    m_buttonGroup->setObjectName(QStringLiteral("buttonGroup"));
    m_buttonGroup->setMinimumHeight(30);
    auto *groupLayout = new QHBoxLayout(m_buttonGroup);
    groupLayout->setObjectName(QStringLiteral("horizontalLayout"));
    groupLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_buttonGroup);

    auto *column = new QVBoxLayout(m_frame);
    column->setObjectName(QStringLiteral("verticalLayout_2"));
    m_progressMessage = new QLabel(m_frame);
    m_progressMessage->setObjectName(QStringLiteral("progressMessage"));
    m_progressMessage->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_progressMessage->setFocusPolicy(Qt::StrongFocus);
    m_progressMessage->setAlignment(Qt::AlignCenter);
    m_progressMessage->setWordWrap(true);
    // Messages can carry names from records or servers: never interpret them as HTML.
    m_progressMessage->setTextFormat(Qt::PlainText);
    column->addWidget(m_progressMessage);
    m_progressBar = new QProgressBar(m_frame);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    // A maximum of 0 with a minimum of 0 makes the bar a busy indicator; the bar stays hidden
    // until a range, a percent or a value with a maximum is set.
    m_progressBar->setMaximum(0);
    m_progressBar->setValue(-1);
    m_progressBar->setTextVisible(false);
    column->addWidget(m_progressBar);
    m_btnCancel = new QPushButton(m_frame);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    column->addWidget(m_btnCancel, 0, Qt::AlignRight);

    retranslate();
    // Must follow the creation of the button named btnCancel, since that name is how
    // on_btnCancel_clicked gets connected.
    QMetaObject::connectSlotsByName(this);

    m_progressBar->hide();
    setWindowTitle(QStringLiteral(" "));
    m_progressMessage->setText(message);
    updateCancelVisibility();
    loadWaitAnimation();
    setWindowModality(Qt::ApplicationModal);
}

TProgressForm::~TProgressForm()
{
    delete m_movie;
}

void TProgressForm::retranslate()
{
    // The message stays: a language change must not blank an operation's progress text.
    m_movieLabel->setText(QString());
    m_progressMessage->setProperty("style", QCoreApplication::translate("TProgressForm", "progressLabel"));
    m_btnCancel->setText(QCoreApplication::translate("TProgressForm", "Cancel"));
}

QString TProgressForm::message() const
{
    return m_progressMessage->text();
}

void TProgressForm::loadWaitAnimation()
{
    m_movie->stop();
    // Screens with a pixel ratio of 2 or more get the @2x file of the same animation.
    const QString suffix = devicePixelRatioOf(this) >= 2.0 ? QStringLiteral("@2x.gif") : QStringLiteral(".gif");
    switch (m_waitAnimation) {
    case Hourglass: m_animationFile = QStringLiteral(":/images/wait_hourglass") + suffix; break;
    case Cloud: m_animationFile = QStringLiteral(":/images/wait_cloud") + suffix; break;
    case Network: m_animationFile = QStringLiteral(":/images/wait_lan") + suffix; break;
    default: m_animationFile.clear(); break;
    }
    if (!m_animationFile.isEmpty())
        m_movie->setFileName(m_animationFile);
    m_movie->start();
    m_movieLabel->setMovie(m_movie);
    const QPixmap frame = m_movie->currentPixmap();
    const qreal ratio = frame.devicePixelRatio() > 0 ? frame.devicePixelRatio() : 1.0;
    // The label is fixed to the frame's size in device-independent pixels: a 128 by 96 frame with
    // ratio 2 gives a 64 by 48 label.
    m_movieLabel->setFixedSize(qRound(frame.width() / ratio), qRound(frame.height() / ratio));
    // A hidden window keeps its movie paused; showEvent resumes the movie and hideEvent pauses it
    // again.
    if (!isVisible())
        m_movie->setPaused(true);
}

void TProgressForm::showEvent(QShowEvent *e)
{
    setMinimumSize(qRound(400 * uiScale()), qRound(150 * uiScale()));
    if (m_movie->state() == QMovie::Paused)
        m_movie->setPaused(false);
    TVelnorForm::showEvent(e);
}

void TProgressForm::hideEvent(QHideEvent *e)
{
    if (m_movie->state() == QMovie::Running)
        m_movie->setPaused(true);
    TVelnorForm::hideEvent(e);
}

void TProgressForm::hideNow()
{
    // Clearing the flag makes a delayed show that fires later do nothing, until allowShow or reset
    // sets the flag again.
    m_showAllowed = false;
    hide();
}

void TProgressForm::allowShow()
{
    m_showAllowed = true;
}

void TProgressForm::reset()
{
    m_showAllowed = true;
    m_isCancelled = false;
    m_btnCancel->setEnabled(true);
}

void TProgressForm::setCancelHidden(bool hidden)
{
    if (hidden == m_cancelHidden)
        return;
    m_cancelHidden = hidden;
    updateCancelVisibility();
}

void TProgressForm::updateCancelVisibility()
{
    m_btnCancel->setVisible(!m_cancelHidden);
}

void TProgressForm::setWaitAnimation(int animation)
{
    if (animation == m_waitAnimation)
        return;
    m_waitAnimation = animation;
    loadWaitAnimation();
}

void TProgressForm::on_btnCancel_clicked()
{
    // wasCancelled reports this flag to the running operation; disabling the button keeps a second
    // click from emitting cancelled again.
    m_isCancelled = true;
    m_btnCancel->setEnabled(false);
    emit cancelled();
}

void TProgressForm::timer_show()
{
    if (m_showAllowed)
        show();
}

void TProgressForm::hideProgressBar()
{
    m_progressBar->hide();
    // Each setter processes events afterwards, so the change is painted while the caller keeps the
    // GUI thread busy.
    processPendingEvents();
}

void TProgressForm::setProgressMessage(const QString &message)
{
    m_progressMessage->setText(message);
    processPendingEvents();
}

void TProgressForm::setProgressRange(int minimum, int maximum)
{
    m_progressBar->setRange(minimum, maximum);
    // A new range starts at its minimum and shows the bar; setProgressValue alone never shows the
    // bar.
    m_progressBar->setValue(minimum);
    m_progressBar->show();
    processPendingEvents();
}

void TProgressForm::setProgressValue(int value)
{
    m_progressBar->setValue(value);
    m_progressBar->repaint();
    processPendingEvents();
}

void TProgressForm::setProgressPercent(int percent)
{
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(percent);
    m_progressBar->show();
    m_progressBar->repaint();
    processPendingEvents();
}

void TProgressForm::setProgressValueMaximum(int value, int maximum)
{
    m_progressBar->setRange(0, maximum);
    m_progressBar->setValue(value);
    m_progressBar->show();
    m_progressBar->repaint();
    processPendingEvents();
}

// ---------------------------------------------------------------------------------------------
// TLongRunningTask

TLongRunningTask::TLongRunningTask(bool showWindow, QWidget *parent, const QString &message, bool cancelHidden,
                                   int waitAnimation, int delayMs)
{
    // Without a window, m_progressForm stays null, so every setter and the destructor do nothing.
    if (!showWindow)
        return;
    // Nesting is allowed, but it is reported in the ui.progress log category.
    if (TProgressForm::isProcessingEvents())
        qCWarning(lcProgress) << "A long-running task started while another one processes its events:" << message;
    // The first task creates the window and later tasks reuse it, so its parent and its Cancel
    // setting stay the ones it was created with.
    if (!TProgressForm::exists())
        TProgressForm::setShared(new TProgressForm(parent, message, cancelHidden, waitAnimation));
    TProgressForm *form = TProgressForm::shared();
    m_progressForm = form;
    // The destructor puts these back, so a nested task leaves an outer task's window as it found
    // it.
    m_wasVisible = form->isVisible();
    m_savedMessage = form->message();
    m_savedAnimation = form->waitAnimation();

    form->allowShow();
    form->setProgressMessage(message);
    // Processing events can destroy the window, which nulls the QPointer; form is used only after
    // this check.
    if (!m_progressForm)
        return;
    if (form->waitAnimation() != waitAnimation)
        form->setWaitAnimation(waitAnimation);
    // A positive delay shows the window when the single-shot timer fires, unless hideNow has run
    // in between. A delay of 0 shows it at once and paints it. A negative delay never shows it
    // here.
    if (delayMs > 0) {
        // A timer owned by the window, so it dies with it and passes the event gate.
        auto *timer = new QTimer(form);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, form, &TProgressForm::timer_show);
        QObject::connect(timer, &QTimer::timeout, timer, &QObject::deleteLater);
        timer->start(delayMs);
    } else if (delayMs == 0) {
        form->show();
        TProgressForm::processPendingEvents();
    }
}

TLongRunningTask::~TLongRunningTask()
{
    TProgressForm *form = m_progressForm.data();
    if (!form)
        return;
    // Only a window that this task made visible is hidden; an outer task's window stays up, with
    // its own message restored.
    if (!m_wasVisible) {
        form->hideNow();
    }
    form->hideProgressBar();
    // Each step may process events and destroy the window, so the QPointer is checked again before
    // form is used.
    if (!m_progressForm)
        return;
    form->setProgressMessage(m_savedMessage);
    if (!m_progressForm)
        return;
    if (form->waitAnimation() != m_savedAnimation)
        form->setWaitAnimation(m_savedAnimation);
}

void TLongRunningTask::hideProgressBar()
{
    // Each setter forwards only while the window still exists.
    if (m_progressForm)
        m_progressForm->hideProgressBar();
}

void TLongRunningTask::setProgressMessage(const QString &message)
{
    if (m_progressForm)
        m_progressForm->setProgressMessage(message);
}

void TLongRunningTask::setProgressRange(int minimum, int maximum)
{
    if (m_progressForm)
        m_progressForm->setProgressRange(minimum, maximum);
}

void TLongRunningTask::setProgressValue(int value)
{
    if (m_progressForm)
        m_progressForm->setProgressValue(value);
}

void TLongRunningTask::setProgressPercent(int percent)
{
    if (m_progressForm)
        m_progressForm->setProgressPercent(percent);
}

void TLongRunningTask::setProgressValueMaximum(int value, int maximum)
{
    if (m_progressForm)
        m_progressForm->setProgressValueMaximum(value, maximum);
}
