#pragma once
// Acts on the next modal dialog of one class once it is the active modal widget (the chooser, the
// selections dialog, the choices editor run modally from the controls that open them).
#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

namespace libq_test {

template <typename Dialog>
class DialogHand
{
public:
    explicit DialogHand(std::function<void(Dialog *)> action)
    {
        auto done = m_done;
        m_timer = std::make_unique<QTimer>();
        QTimer *timer = m_timer.get();
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, done, action]() {
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            timer->stop();
            *done = true;
            action(dialog);
        });
        timer->start();
    }
    bool done() const { return *m_done; }

private:
    std::shared_ptr<bool> m_done = std::make_shared<bool>(false);
    std::unique_ptr<QTimer> m_timer;
};

} // namespace libq_test
