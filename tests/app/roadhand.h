#pragma once
// A user's hand on the real main window: answers each new modal window by a rule for its object (or
// class) name, continues result pages and declines retry offers; and small helpers of the roads.
#include "runtime/question/resultpage.h"
#include "runtime/question/resultwindow.h"
#include "runtime/question/retryform.h"
#include "app/programhooks.h"
#include "app/setupwizard.h"
#include "app/shellregistry.h"
#include "database/resourcefiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QDialogButtonBox>
#include <QHash>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace roads_test {

constexpr int kStartTimeout = 60000;
const char kPassword[] = "Str0ng&Long!pass";

// Answers the modal windows of the road as a user does: each window not seen before goes to the rule
// for its object name (or class name); a result page continues and a retry offer is declined unless a
// rule says otherwise. Message boxes are the fixture's.
class Hand : public QObject
{
public:
    Hand()
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &Hand::look);
        m_timer.start();
    }

    void on(const QString &name, std::function<void(QWidget *)> act) { m_rules[name] = std::move(act); }
    void clear() { m_rules.clear(); }
    QStringList seen;
    int resultPages = 0;

private:
    void look()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w->property("handled").toBool() || qobject_cast<QMessageBox *>(w))
            return;
        w->setProperty("handled", true);
        const QString className = QString::fromLatin1(w->metaObject()->className());
        const QString name = m_rules.contains(w->objectName()) || !m_rules.contains(className) ? w->objectName() : className;
        seen << name;
        if (const auto rule = m_rules.value(name)) {
            rule(w);
        } else if (auto *result = qobject_cast<TResultDesktopForm *>(w)) {
            ++resultPages;
            QTimer::singleShot(0, result->page()->continueButton(), &QAbstractButton::click);
        } else if (auto *retry = qobject_cast<TRetryForm *>(w)) {
            QTimer::singleShot(0, retry->buttons()->button(QDialogButtonBox::No), &QAbstractButton::click);
        }
    }

    QTimer m_timer;
    QHash<QString, std::function<void(QWidget *)>> m_rules;
};

inline void click(QAbstractButton *button)
{
    QTimer::singleShot(0, button, &QAbstractButton::click);
}

// The sign-in dialog as a user fills it.
inline std::function<void(QWidget *)> signIn(const QString &name, const QString &password)
{
    return [name, password](QWidget *dialog) {
        dialog->findChild<QLineEdit *>("nameEdit")->setText(name);
        dialog->findChild<QLineEdit *>("passwordEdit")->setText(password);
        click(dialog->findChild<QAbstractButton *>("btnStart"));
    };
}

// The first visible window or widget of the class, wherever it is parented.
template <class T>
T *visible()
{
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *found = qobject_cast<T *>(widget); found && found->isVisible())
            return found;
    return nullptr;
}

// What a road needs before its first window: the installed files, no sound device, the program's hooks
// and the setup wizard, which offscreen the program would skip.
inline void prepareTheRoad()
{
    setResourceFolder(QString::fromLocal8Bit(qgetenv("VELNOR_SHARE_DIR")));
    initialiseResourceSearchPaths();
    qputenv("VELNOR_WAVE_SYSTEM", "null");
    installProgramHooks();
    installInteractiveHooks();
    TShellRegistry::instance().setupWizard = &TSetupWizard::run;
}

// The first start of a fresh home: the setup wizard's three pages, a new system administrator typed
// in lower case ("admin", Ada Admin), the sign-in with that name, and the welcome lesson read.
inline void answerFirstStart(Hand &hand, QString *welcome = nullptr)
{
    hand.on("TSetupWizard", [](QWidget *w) {
        auto *wizard = qobject_cast<TSetupWizard *>(w);
        wizard->next();
        wizard->next();
        wizard->loginEdit()->setText("admin");
        wizard->passwordEdit()->setText(kPassword);
        wizard->firstNameEdit()->setText("Ada");
        wizard->lastNameEdit()->setText("Admin");
        click(wizard->button(QWizard::FinishButton));
    });
    hand.on("frmLogin", signIn("admin", kPassword));
    hand.on("TLessonViewerModal", [welcome](QWidget *viewer) {
        if (welcome)
            *welcome = viewer->windowTitle();
        click(viewer->findChild<QAbstractButton *>("btnNext"));
    });
}

} // namespace roads_test
