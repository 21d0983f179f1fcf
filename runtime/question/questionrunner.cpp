/*
 * Keeps up to two drill windows, one for topic questions and one for library questions, each
 * created on first need and reused until the drill changes. runQuestion picks a window by asking
 * the drill for a library question, then creates and wires it if needed. Wiring gives the window
 * the anchor window and the shared screen devices, and relays its end of question through a queued
 * connection. The other window is hidden and cut off from input, and the chosen window starts the
 * question. Every other relay acts on currentForm(), so it does nothing (or returns false) before
 * a window exists.
 */
#include "runtime/question/questionrunner.h"

#include "core/taskresult.h"
#include "runtime/drillform.h"
#include "runtime/question/resultpage.h"
#include "runtime/question/resultwindow.h"
#include "runtime/screendevices.h"
#include "topicsframework/drill.h"
#include "topicsframework/registeredtopic.h"
#include "topicsframework/topicmanager.h"

#include <QCoreApplication>

namespace {

// The function-local static exists from first use, whatever the order of static initialisation. It
// stays empty until setLibraryFormFactory installs a factory.
TQuestionRunner::LibraryFormFactory &libraryFormFactory()
{
    static TQuestionRunner::LibraryFormFactory factory;
    return factory;
}

// Input is cut first, so a window waiting for deletion takes no more notes. The pointer is cleared
// even when the window has already gone.
void dropLater(QPointer<TDrillForm> &form)
{
    if (form) {
        form->setInputConnected(false);
        form->hide();
        form->deleteLater();
    }
    form = nullptr;
}

} // namespace

void TQuestionRunner::setLibraryFormFactory(LibraryFormFactory factory)
{
    libraryFormFactory() = std::move(factory);
}

TQuestionRunner::TQuestionRunner(TAppSession *session, QWidget *parentWidget, QWidget *anchorWindow, QObject *parent)
    : QObject(parent), m_session(session), m_parentWidget(parentWidget), m_anchorWindow(anchorWindow)
{
    // The runner creates one set of screen devices; wireForm hands it to each window.
    m_screenDevices = screendevices::create(this, parentWidget);
}

TQuestionRunner::~TQuestionRunner()
{
    dropForms();
}

void TQuestionRunner::dropForms()
{
    dropLater(m_libraryForm);
    dropLater(m_topicForm);
}

void TQuestionRunner::setDrill(TDrill *drill)
{
    // Both windows were made for the previous drill, so they are dropped before the new drill is
    // taken.
    dropForms();
    m_drill = drill;
}

void TQuestionRunner::clear()
{
    dropForms();
    m_drill = nullptr;
}

void TQuestionRunner::resetScores()
{
    if (m_drill)
        m_drill->score.reset();
}

void TQuestionRunner::resetDrillWindows()
{
    // A window that does not exist yet is skipped.
    for (TDrillForm *form : {m_topicForm.data(), m_libraryForm.data()})
        if (form)
            form->resetTempo();
}

TDrill *TQuestionRunner::drill() const
{
    return m_drill.data();
}

TDrillForm *TQuestionRunner::topicForm() const
{
    return m_topicForm.data();
}

TDrillForm *TQuestionRunner::libraryForm() const
{
    return m_libraryForm.data();
}

TDrillForm *TQuestionRunner::currentForm() const
{
    // m_libraryActive is set by runQuestion. Before the first question this returns the topic
    // window, which may still be null.
    return m_libraryActive ? m_libraryForm.data() : m_topicForm.data();
}

void TQuestionRunner::wireForm(TDrillForm *form)
{
    form->setAnchorWindow(m_anchorWindow);
    form->setScreenDevices(m_screenDevices);
    // The connection is queued, so the runner's questionEnded is emitted from the event loop after
    // the window's own call has returned.
    connect(form, &TDrillForm::questionEnded, this, &TQuestionRunner::questionEnded, Qt::QueuedConnection);
}

bool TQuestionRunner::runQuestion(TTaskResult &result)
{
    // Checked although callers always set a drill: a question without one would crash.
    if (!m_drill)
        return result.set(QCoreApplication::translate("TQuestionRunner", "No drill to run."), 16, QString());

    // For a library question, the topic window is hidden and disconnected from input, and the
    // library window takes its place.
    if (m_drill->chooseLibraryQuestion()) {
        if (m_topicForm) {
            m_topicForm->setInputConnected(false);
            m_topicForm->hide();
        }
        if (!m_libraryForm) {
            // With no factory installed, or a factory that returns null, the question fails with
            // the reason in the result.
            TDrillForm *form = libraryFormFactory() ? libraryFormFactory()(m_drill, m_parentWidget) : nullptr;
            if (!form)
                return result.set(
                    QCoreApplication::translate("TQuestionRunner", "Unimplemented drill form for library questions."),
                    16, QString());
            m_libraryForm = form;
            wireForm(form);
        }
        m_libraryActive = true;
    } else {
        if (m_libraryForm) {
            m_libraryForm->setInputConnected(false);
            m_libraryForm->hide();
        }
        if (!m_topicForm) {
            // A topic window needs the drill's topic, both for the fallback creator and for the
            // error text below.
            if (!m_drill->topic)
                return result.set(QCoreApplication::translate("TQuestionRunner", "Topic number not set."), 16,
                                        QString());
            // The drill's manager creates the window when the drill has one; otherwise the topic
            // does.
            QWidget *made = m_drill->manager ? m_drill->manager->createDrillForm(m_drill, m_parentWidget)
                                             : m_drill->topic->createDrillForm(m_drill, m_parentWidget);
            auto *form = qobject_cast<TDrillForm *>(made);
            // A widget that is not a drill window is deleted here, because nothing else keeps it.
            if (!form) {
                delete made;
                return result.set(
                    QCoreApplication::translate("TQuestionRunner", "Unimplemented drill form for topic %1 (number %2).")
                        .arg(m_drill->topicName())
                        .arg(m_drill->topic->TOPIC_NUM),
                    16, QString());
            }
            m_topicForm = form;
            wireForm(form);
        }
        m_libraryActive = false;
    }
    // Each branch either stored a window or returned, so the current window is not null here.
    TDrillForm *form = currentForm();
    // Only the window in use has input connected.
    form->setInputConnected(true);
    return form->startQuestion(result);
}

bool TQuestionRunner::endQuestion(int code)
{
    TDrillForm *form = currentForm();
    // Without a window, the end of question is not passed on and the call returns false.
    return form ? form->endQuestion(code) : false;
}

bool TQuestionRunner::showMessage(const QString &text)
{
    TDrillForm *form = currentForm();
    return form ? form->showTimerWarning(text) : false;
}

void TQuestionRunner::resumeQuestion(bool clearAnswer)
{
    if (TDrillForm *form = currentForm())
        form->resumeQuestion(clearAnswer);
}

void TQuestionRunner::retryQuestion()
{
    if (TDrillForm *form = currentForm())
        form->retryQuestion();
}

void TQuestionRunner::hideScreenDevices()
{
    if (TDrillForm *form = currentForm())
        form->hideScreenDevices();
}

void TQuestionRunner::hideDrill()
{
    hideScreenDevices();
    if (m_topicForm)
        m_topicForm->hide();
    if (m_libraryForm)
        m_libraryForm->hide();
}

bool TQuestionRunner::showResult(const QString &buttonText, bool playFeedbackSound, bool closable)
{
    TDrillForm *form = currentForm();
    // Screen devices are hidden before the modal result window opens over the question.
    if (form)
        form->hideScreenDevices();
    // With no drill, or a drill whose result form is not the mobile result page, nothing is shown
    // and the call returns true, as if the student chose to go on.
    if (!m_drill)
        return true;
    IDrillResultPage *built = m_drill->createResultForm(form);
    auto *page = built ? dynamic_cast<TResultPageMobile *>(built) : nullptr;
    if (!page)
        return true;
    page->setContinueText(buttonText);
    page->setPlayFeedbackSound(playFeedbackSound);
    page->prepareToShow();
    // The page runs inside the desktop result window, titled with a single space, over the current
    // question window.
    return TResultDesktopForm::execute(QStringLiteral(" "), page, closable, form);
}

void TQuestionRunner::setTempo(int tempo)
{
    if (TDrillForm *form = currentForm())
        form->setTempo(tempo);
}

void TQuestionRunner::setMetronome(bool on)
{
    TDrillForm *form = currentForm();
    // Nothing happens unless both a drill and a window exist. The setting is stored on the drill,
    // and focus then goes back to the drill window.
    if (!m_drill || !form)
        return;
    m_drill->metronomeOn = on;
    form->activateWindow();
}

void TQuestionRunner::showSoundSettings()
{
    TDrillForm *form = currentForm();
    if (!m_drill || !form)
        return;
    form->showSoundSettings();
}

void TQuestionRunner::connectControllerButtons(QObject *toolBar)
{
    if (!m_screenDevices || !toolBar)
        return;
    // String-based connections are used because the tool bar is only known as a QObject here. A
    // missing signal or slot fails at run time rather than at compile time, and each call adds
    // another connection.
    connect(m_screenDevices, SIGNAL(setControllerButtons(bool, bool, bool, int)), toolBar,
            SLOT(setControllerButtons(bool, bool, bool, int)));
    connect(toolBar, SIGNAL(controllerButtonSelected(int)), m_screenDevices, SLOT(selectController(int)));
}
