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

} // namespace velnor::test
