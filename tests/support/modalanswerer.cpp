/*
 * Answers modal dialogs from timers, parented to the application, that poll every 10 ms for the
 * active modal widget. MessageBoxAnswerer answers once. Its slot writes into shared values copied
 * from the answerer, so every copy sees the result, and its Arm holds the timer so that the end of
 * the last copy stops it. MessageBoxScript answers every visible message box on each tick while it
 * lives and records what each one showed.
 */
#include "support/modalanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace velnor::test {

struct MessageBoxAnswerer::Arm
{
    QPointer<QTimer> timer;
    ~Arm()
    {
        // Not deleted at once: the answerer may go inside its own answer, while the timer's slot runs.
        if (timer) {
            timer->stop();
            timer->deleteLater();
        }
    }
};

MessageBoxAnswerer::MessageBoxAnswerer(QMessageBox::StandardButton button)
{
    arm([button](QWidget *w) {
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            if (QAbstractButton *b = box->button(button))
                b->click();
            else
                box->reject();
        }
    });
}

MessageBoxAnswerer::MessageBoxAnswerer(std::function<void(QWidget *)> action)
{
    arm(std::move(action));
}

MessageBoxAnswerer::MessageBoxAnswerer(std::function<bool(QWidget *)> accepts, std::function<void(QWidget *)> action)
{
    arm(std::move(action), std::move(accepts));
}

bool MessageBoxAnswerer::armed() const
{
    return m_arm && m_arm->timer && m_arm->timer->isActive();
}

void MessageBoxAnswerer::arm(std::function<void(QWidget *)> action, std::function<bool(QWidget *)> accepts)
{
    // The timer is parented to the application, not to the answerer, which is a plain value. The
    // slot captures copies of the shared pointers and never this, so it stays valid after the
    // answerer is gone.
    auto *timer = new QTimer(qApp);
    m_arm = std::make_shared<Arm>();
    m_arm->timer = timer;
    auto answered = m_answered;
    auto text = m_text;
    auto details = m_details;
    auto title = m_title;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [=]() {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || (accepts && !accepts(w)))
            return;
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            *text = box->text();
            *details = box->detailedText();
        }
        *title = w->windowTitle();
        *answered = true;
        // The timer stops before the action runs, so no later tick can answer a second dialog,
        // even inside a nested event loop the action starts. Deletion is deferred because the
        // timer's own slot is still running.
        timer->stop();
        timer->deleteLater();
        action(w);
    });
    timer->start();
}

MessageBoxScript::MessageBoxScript(QList<QMessageBox::StandardButton> answers)
    : m_answers(std::make_shared<QList<QMessageBox::StandardButton>>(std::move(answers)))
{
    m_timer = new QTimer(qApp);
    m_timer->setInterval(10);
    auto seen = m_seen;
    auto pending = m_answers;
    QObject::connect(m_timer, &QTimer::timeout, m_timer, [seen, pending]() {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        QPushButton *preferred = box->defaultButton();
        seen->append({box->text(), box->detailedText(), box->icon(), box->windowTitle(),
                      preferred ? box->standardButton(preferred) : QMessageBox::NoButton});
        QMessageBox::StandardButton answer = QMessageBox::Ok;
        if (!pending->isEmpty())
            answer = pending->size() > 1 ? pending->takeFirst() : pending->first();
        if (QAbstractButton *b = box->button(answer))
            b->click();
        else
            box->reject();
    });
    m_timer->start();
}

MessageBoxScript::~MessageBoxScript()
{
    // Stopping the timer leaves any box shown after the script ends unanswered. Deletion goes
    // through the event loop.
    m_timer->stop();
    m_timer->deleteLater();
}

QStringList MessageBoxScript::texts() const
{
    QStringList list;
    for (const Seen &s : *m_seen)
        list << s.text;
    return list;
}

} // namespace velnor::test
