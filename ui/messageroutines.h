#pragma once
// Every question, information, warning and error the program shows goes through these routines.
// IMessageRoutines is the mix-in of forms and pages (parent and title from its owner widget); the
// free functions take parent and title explicitly.
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <functional>

#include "core/taskresult.h"

class QUrl;
class QWidget;

class IMessageRoutines
{
public:
    explicit IMessageRoutines(QWidget *owner = nullptr) : owner(owner) {}

    bool askQuestion(const QString &text, QMessageBox::StandardButton defaultButton = QMessageBox::No) const;
    bool askQuestionTitled(const QString &title, const QString &text,
                           QMessageBox::StandardButton defaultButton = QMessageBox::No) const;
    void showInformation(const QString &text) const;
    void showInformationTitled(const QString &title, const QString &text) const;
    void showWarning(const QString &text) const;
    void showWarningTitled(const QString &title, const QString &text) const;
    void showError(const QString &text, bool fatal = false) const;
    void showErrorTitled(const QString &title, const QString &text, bool fatal = false) const;
    void showTaskError(const QString &text, const TTaskResult &result, bool fatal = false) const;
    void showTaskErrorTitled(const QString &title, const QString &text, const TTaskResult &result,
                             bool fatal = false) const;

    // The nearest widget from the owner up that is not hidden; null without an owner.
    QWidget *messageParent() const;
    // That widget's window title, the program name when it is empty; empty without an owner.
    QString messageTitle() const;

    QWidget *owner = nullptr;
};

bool askQuestionBox(QWidget *parent, const QString &title, const QString &text,
                    QMessageBox::StandardButton defaultButton = QMessageBox::No);
bool questionBoxWithDetails(QWidget *parent, const QString &title, const QString &text,
                            const TTaskResult &result, const QString &yesText = QString(),
                            const QString &noText = QString(),
                            QMessageBox::StandardButton defaultButton = QMessageBox::No,
                            const QString &iconImagePath = QString());
void showInformationBox(QWidget *parent, const QString &title, const QString &text);
void showWarningBox(QWidget *parent, const QString &title, const QString &text);
void showErrorBox(QWidget *parent, const QString &title, const QString &text, bool fatal = false);
void showTaskErrorBox(QWidget *parent, const QString &title, const QString &text,
                      const TTaskResult &result, bool fatal = false);

// Hands a web address to the desktop; when nothing there opens it (no browser), says so over the
// parent and gives the address to open elsewhere. False when it was not opened.
bool openExternalAddress(QWidget *parent, const QUrl &url);

// Lets a message box be resized by the user (at least 300 wide) while its buttons keep their width.
void unfixMessageBoxWidth(QWidget *widget);

// The program name that titles boxes without a window title and fills "%1 will now close.".
QString messageProgramName();
// Whether error boxes add "Please contact your instructor if the problem persists.".
bool messageContactInstructor();

namespace velnor::ui {
// Box text and details chosen from a caller's text and a task result; `fromResult` tells that the
// text came from the result (a driver, a server or a file), which is never shown as rich text.
struct MessageSelection
{
    QString text;
    QString details;
    bool fromResult = false;
};
MessageSelection selectMessage(const QString &callerText, const TTaskResult &result);

// Rich text only for the program's own HTML (a document with a body, or a text carrying a link);
// anything else, and anything that came from outside, is shown as plain text.
bool isProgramRichText(const QString &text);

// The error box's final text: contact and close sentences added to plain or HTML text.
QString errorBoxText(const QString &text, bool rich, bool fatal, bool contact, const QString &programName);

// What a fatal error box does once it is closed (the application's quit; tests replace it).
void setFatalQuitHandler(std::function<void()> handler);
} // namespace velnor::ui

class TMessageBox : public QMessageBox
{
    Q_OBJECT
public:
    explicit TMessageBox(QWidget *parent = nullptr);

protected:
    bool event(QEvent *e) override;
};

class TMessageBoxCopyButton : public QPushButton
{
    Q_OBJECT
public:
    TMessageBoxCopyButton(const QString &textToCopy, const QString &caption, QMessageBox *box);
    QString textToCopy() const { return m_text; }

public slots:
    void clicked();

private:
    QString m_text;
};
