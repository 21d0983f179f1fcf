#include "support/modalanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <memory>

namespace velnor::test {

MessageBoxAnswerer::MessageBoxAnswerer(QMessageBox::StandardButton button, int timeoutMs)
{
    arm([button](QWidget *w) {
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            if (QAbstractButton *b = box->button(button))
                b->click();
            else
                box->reject();
        }
    }, timeoutMs);
}

MessageBoxAnswerer::MessageBoxAnswerer(std::function<void(QWidget *)> action, int timeoutMs)
{
    arm(std::move(action), timeoutMs);
}

void MessageBoxAnswerer::arm(std::function<void(QWidget *)> action, int timeoutMs)
{
    auto timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto answered = m_answered;
    auto text = m_text;
    auto details = m_details;
    auto title = m_title;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [=]() {
        QWidget *w = QApplication::activeModalWidget();
        if (w && w->isVisible()) {
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                *text = box->text();
                *details = box->detailedText();
            }
            *title = w->windowTitle();
            *answered = true;
            timer->stop();
            timer->deleteLater();
            action(w);
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
    QPointer<QTimer> watched(timer);
    m_disarm = std::shared_ptr<void>(nullptr, [watched](void *) {
        if (watched) {
            watched->stop();
            watched->deleteLater();
        }
    });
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
        seen->append({box->text(), box->detailedText(), box->icon()});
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
