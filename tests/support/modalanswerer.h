#pragma once
// Answers the next modal dialog (a message box or any dialog) from a timer, so tests can drive code
// that runs exec(). The answer runs once the dialog is the active modal widget. The answerer stays
// armed until it has answered or until it (its last copy) is destroyed: it waits for the dialog, not
// for a time, and never answers a dialog of a later test.
#include <QMessageBox>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace velnor::test {

// Clicks `button` on the next modal QMessageBox and records its text and detailed text.
class MessageBoxAnswerer
{
public:
    explicit MessageBoxAnswerer(QMessageBox::StandardButton button = QMessageBox::Ok);
    // Calls `action` with the next active modal widget (for dialogs other than message boxes).
    explicit MessageBoxAnswerer(std::function<void(QWidget *)> action);
    // The same for the next active modal widget that `accepts` takes; others (message boxes another
    // answerer handles, say) are left alone.
    MessageBoxAnswerer(std::function<bool(QWidget *)> accepts, std::function<void(QWidget *)> action);

    bool answered() const { return *m_answered; }
    // Whether it still waits for a dialog.
    bool armed() const;
    QString text() const { return *m_text; }
    QString detailedText() const { return *m_details; }
    QString title() const { return *m_title; }

private:
    struct Arm;
    void arm(std::function<void(QWidget *)> action, std::function<bool(QWidget *)> accepts = {});
    std::shared_ptr<bool> m_answered = std::make_shared<bool>(false);
    std::shared_ptr<QString> m_text = std::make_shared<QString>();
    std::shared_ptr<QString> m_details = std::make_shared<QString>();
    std::shared_ptr<QString> m_title = std::make_shared<QString>();
    // Owns the polling timer: the timer stops when the last copy of the answerer goes.
    std::shared_ptr<Arm> m_arm;
};

// Answers every modal message box shown while it lives, in turn with the given buttons (the last
// one, or Ok, once the list is used up), and keeps what each box said.
class MessageBoxScript
{
public:
    struct Seen
    {
        QString text;
        QString details;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        // The button Enter would press (none when the box has no default).
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    };
    explicit MessageBoxScript(QList<QMessageBox::StandardButton> answers = {});
    ~MessageBoxScript();
    MessageBoxScript(const MessageBoxScript &) = delete;
    MessageBoxScript &operator=(const MessageBoxScript &) = delete;

    QList<Seen> seen() const { return *m_seen; }
    int count() const { return m_seen->size(); }
    QStringList texts() const;

private:
    std::shared_ptr<QList<Seen>> m_seen = std::make_shared<QList<Seen>>();
    std::shared_ptr<QList<QMessageBox::StandardButton>> m_answers;
    class QTimer *m_timer = nullptr;
};

} // namespace velnor::test
