// The main window's activities (practice, single drills, courses, tests and the learning-platform
// task), its administration forms and its menu actions.
#include "app/velnormain.h"

#include "app/contentupdate.h"
#include "app/frmabout.h"
#include "app/helpsystem.h"
#include "app/setupwizard.h"
#include "app/shellregistry.h"
#include "core/i18nsystem.h"
#include "core/programsettings.h"
#include "database/dbconstants.h"
#include "database/sqlquery.h"
#include "records/curriculum/courseentry.h"
#include "records/user.h"
#include "soundwidgets/micsetupform.h"
#include "ui/progressform.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QUrl>

namespace velnormain_detail {

// A function-local static, so the opener exists from its first use. It stays empty until
// setUrlOpener stores one, and openAddress treats empty as "use the desktop handler".
std::function<void(const QUrl &)> &urlOpener()
{
    static std::function<void(const QUrl &)> opener;
    return opener;
}
} // namespace velnormain_detail

// The opener is replaced for the whole process. Passing an empty function restores the desktop
// handler, because openAddress tests the stored function before calling it.
void TVelnorMain::setUrlOpener(std::function<void(const QUrl &)> opener)
{
    velnormain_detail::urlOpener() = std::move(opener);
}

// ---- activities

TShellRegistry::ActivityContext TVelnorMain::activityContext() const
{
    // Registry factories take non-const pointers, so the const method casts the session and
    // window. The page area and activity toolbar are null once the page stack is gone, because the
    // QPointer reads null after its deletion.
    TShellRegistry::ActivityContext context;
    context.session = const_cast<TAppSession *>(&m_session);
    context.parent = const_cast<TVelnorMain *>(this);
    context.pageArea = m_mainPages ? m_mainPages->pageArea() : nullptr;
    context.activityToolBar = m_mainPages ? m_mainPages->activityToolBar() : nullptr;
    return context;
}

// Ends the practice and its companion lesson runner. Only the practice runner reports a result;
// the lesson runner is dropped silently.
void TVelnorMain::disposePractise()
{
    if (TActivityRunner *runner = m_practiseRunner) {
        // The result key is read and the member cleared before the signal. Receivers of
        // activityEnded therefore find no practice runner, while the object itself is only deleted
        // once control returns to the event loop.
        const int key = runner->resultKey();
        runner->deleteLater();
        m_practiseRunner = nullptr;
        // A key of zero or below means no result was stored, so nothing is announced.
        if (key > 0)
            emit m_session.activityEnded(1, key);
    }
    if (TActivityRunner *runner = m_lessonRunner) {
        runner->deleteLater();
        m_lessonRunner = nullptr;
    }
}

// Kind 3 marks a course result (tests use 2, practice 1). When the runner carried a launch task,
// closeAfterLtiTask follows, which closes the program only if m_ltiTask is still set.
void TVelnorMain::disposeCourse()
{
    if (TActivityRunner *runner = m_courseRunner) {
        const int key = runner->resultKey();
        const bool hadTask = runner->ltiTask() != nullptr;
        runner->deleteLater();
        m_courseRunner = nullptr;
        if (key > 0)
            emit m_session.activityEnded(3, key);
        if (hadTask)
            closeAfterLtiTask();
    }
}

// The same as disposeCourse, with kind 2 for the test's result.
void TVelnorMain::disposeTest()
{
    if (TActivityRunner *runner = m_testRunner) {
        const int key = runner->resultKey();
        const bool hadTask = runner->ltiTask() != nullptr;
        runner->deleteLater();
        m_testRunner = nullptr;
        if (key > 0)
            emit m_session.activityEnded(2, key);
        if (hadTask)
            closeAfterLtiTask();
    }
}

// Runners are deleted at once rather than deferred. No activityEnded is emitted and no close is
// scheduled, since the launch task is dropped first. Deleting a null QPointer target does nothing.
void TVelnorMain::disposeAllRunners()
{
    if (m_mainPages)
        m_mainPages->setPagesEnabled(true);
    m_ltiTask.reset();
    delete m_practiseRunner.data();
    delete m_lessonRunner.data();
    delete m_singleDrillRunner.data();
    delete m_courseRunner.data();
    delete m_testRunner.data();
}

// Both numbers must be positive. The current page may refuse to be left, and then nothing changes.
// Note the order: this slot takes topic then syllabus, but startPractice receives syllabus then
// topic.
void TVelnorMain::practiseStart(int topicNum, int syllabusNum)
{
    if (topicNum <= 0 || syllabusNum <= 0)
        return;
    if (m_mainPages && !m_mainPages->canLeaveCurrentPage())
        return;
    // Pages are re-enabled before the earlier practice is disposed, so a start that stops at any
    // later point cannot leave them disabled.
    if (m_mainPages)
        m_mainPages->setPagesEnabled(true);
    disposePractise();
    const TShellRegistry &registry = TShellRegistry::instance();
    const TShellRegistry::ActivityContext context = activityContext();
    // The lesson runner is optional: it exists only when the registry supplies a factory, and it
    // is handed to the practice factory as its companion.
    TActivityRunner *lesson = registry.lessonRunner ? registry.lessonRunner(context) : nullptr;
    if (lesson) {
        m_lessonRunner = lesson;
        if (m_mainPages) {
            connect(lesson, &TActivityRunner::showActivityToolBar, m_mainPages, &TMainPagesBase::showActivityToolBar);
            // A finished lesson only restores the normal toolbar; the practice itself ends through
            // practiseFinished.
            connect(lesson, &TActivityRunner::taskFinished, m_mainPages, &TMainPagesBase::showNormalToolBar);
        }
    }
    TActivityRunner *runner = registry.practiseRunner ? registry.practiseRunner(context, lesson) : nullptr;
    // Without a registered factory a plain runner, parented to the window, stands in so the code
    // below always has an object.
    if (!runner)
        runner = new TActivityRunner(this);
    m_practiseRunner = runner;
    if (m_mainPages)
        connect(runner, &TActivityRunner::showActivityToolBar, m_mainPages, &TMainPagesBase::showActivityToolBar);
    connect(runner, &TActivityRunner::taskFinished, this, &TVelnorMain::practiseFinished);
    if (m_mainPages) {
        m_mainPages->setPagesEnabled(false);
        m_mainPages->showNormalToolBarEnable(false);
    }
    if (runner->startPractice(syllabusNum, topicNum))
        return;
    // A runner that ended itself while starting has already gone through practiseFinished, which
    // leaves m_practiseRunner null. The error box then shows only for a runner that is still
    // present.
    if (m_practiseRunner)
        showTaskError(tr("Start practice"), m_practiseRunner->result());
    if (m_mainPages)
        m_mainPages->setPagesEnabled(true);
    disposePractise();
}

void TVelnorMain::practiseFinished()
{
    if (m_mainPages)
        m_mainPages->setPagesEnabled(true);
    disposePractise();
}

void TVelnorMain::singleDrillStart(int questionNum, const TCourseEntry *entry)
{
    // One single-drill runner is reused across starts; signals are connected only when it is first
    // created.
    if (!m_singleDrillRunner) {
        const TShellRegistry &registry = TShellRegistry::instance();
        TActivityRunner *runner = registry.singleDrillRunner ? registry.singleDrillRunner(activityContext()) : nullptr;
        if (!runner)
            runner = new TActivityRunner(this);
        m_singleDrillRunner = runner;
        if (m_mainPages)
            connect(runner, &TActivityRunner::showActivityToolBar, m_mainPages, &TMainPagesBase::showActivityToolBar);
        connect(runner, &TActivityRunner::taskFinished, this, &TVelnorMain::singleDrillFinished);
    }
    if (m_mainPages) {
        m_mainPages->setPagesEnabled(false);
        m_mainPages->showNormalToolBarEnable(false);
    }
    // The guarded pointer reads null if the runner is deleted while the start runs.
    QPointer<TActivityRunner> runner = m_singleDrillRunner;
    // A positive question number wins, and `entry` is ignored; otherwise `entry` is used, which
    // may be null when adminFormShow had nothing to give.
    const bool started = questionNum > 0 ? runner->startQuestion(questionNum) : runner->startEntry(entry);
    // The top administration form is hidden behind the drill; singleDrillFinished shows it again.
    if (started && !m_adminForms.empty())
        m_adminForms.back()->hide();
    // The comparison makes sure the failed runner is still the window's current one and not a
    // replacement created meanwhile.
    if (!started && runner && runner == m_singleDrillRunner) {
        // A runner that reports its failure without ending itself is ended here, so that the
        // page area does not stay disabled.
        showTaskError(tr("Start single drill"), runner->result());
        singleDrillFinished();
    }
}

void TVelnorMain::singleDrillStartEntry(int courseNumber, int entryNumber)
{
    // The entry list is local, so the pointer handed to singleDrillStart is valid only for the
    // duration of that call.
    TTaskResult result;
    TCourseEntryList entries;
    entries.owning = true;   // the runner copies what it needs
    TSqlQuery query(m_session.mainDatabase());
    if (!entries.read(result, query, courseNumber, true)) {
        showTaskError(tr("Start single drill"), result);
        return;
    }
    // A negative index means the course has no entry with that number.
    const int index = entries.indexOfEntry(entryNumber);
    if (index < 0) {
        showErrorTitled(tr("Start single drill"),
                        tr("Entry %1 of course %2 was not found.").arg(entryNumber).arg(courseNumber));
        return;
    }
    singleDrillStart(0, entries.at(index));
}

void TVelnorMain::singleDrillFinished()
{
    // With an administration form open, the pages stay disabled as pushAdminForm left them. Only
    // the form and the normal toolbar come back; otherwise the pages are enabled again.
    if (!m_adminForms.empty()) {
        TAdminForm *top = m_adminForms.back();
        top->show();
        top->raise();
        top->activateWindow();
        if (m_mainPages)
            m_mainPages->showNormalToolBar();
    } else if (m_mainPages) {
        m_mainPages->setPagesEnabled(true);
    }
    if (m_singleDrillRunner) {
        // Deferred deletion, because this slot usually runs from the runner's own taskFinished
        // signal.
        m_singleDrillRunner->deleteLater();
        m_singleDrillRunner = nullptr;
    }
}

TActivityRunner *TVelnorMain::makeCourseRunner(bool test)
{
    const TShellRegistry &registry = TShellRegistry::instance();
    const TProgramSettings *settings = TProgramSettings::instance();
    // Attempt limits apply always, except in a learning-platform launch, where the launch
    // parameters decide.
    const bool attemptLimits = settings->ltiLaunch ? settings->ltiLaunchParams.hasAttemptLimits() : true;
    const auto &factory = test ? registry.testRunner : registry.courseRunner;
    TActivityRunner *runner = factory ? factory(activityContext(), m_ltiTask.get(), attemptLimits) : nullptr;
    if (!runner)
        runner = new TActivityRunner(this);
    // Set on every runner, including the plain fallback; the task pointer may be null outside a
    // launch.
    runner->setLtiTask(m_ltiTask.get());
    return runner;
}

void TVelnorMain::startCourseOrTest(bool test, int courseNum, int resumeAttemptNum, bool previewMode)
{
    // A reference to the member, so the assignment further down stores the new runner in
    // m_testRunner or m_courseRunner.
    QPointer<TActivityRunner> &slot = test ? m_testRunner : m_courseRunner;
    // The earlier run of the same kind ends without closing the program.
    std::unique_ptr<TLtiTask> task = std::move(m_ltiTask);
    if (m_mainPages)
        m_mainPages->setPagesEnabled(true);
    if (slot)
        slot->setLtiTask(nullptr);
    test ? disposeTest() : disposeCourse();
    m_ltiTask = std::move(task);

    TActivityRunner *runner = makeCourseRunner(test);
    slot = runner;
    if (m_mainPages)
        connect(runner, &TActivityRunner::showActivityToolBar, m_mainPages, &TMainPagesBase::showActivityToolBar);
    connect(runner, &TActivityRunner::taskFinished, this, test ? &TVelnorMain::testFinished : &TVelnorMain::courseFinished);
    if (m_mainPages) {
        m_mainPages->setPagesEnabled(false);
        m_mainPages->showNormalToolBarEnable(false);
    }
    {
        const bool cloud = TProgramSettings::instance()->isCloud();
        // The wait box lives only in this block, so it is gone before any error box below.
        TLongRunningTask wait(cloud, this, tr("Loading information"), true, waitAnimationForDatabase(cloud), 500);
        runner->startCourse(courseNum, resumeAttemptNum, previewMode);
    }
    // A null slot means the runner finished itself during the start; an ok result means it is
    // running. In either case there is nothing to undo.
    if (!slot || slot->result().isOk())
        return;
    // A cancelled start shows no box but is still disposed. When the failed runner carried a
    // launch task, disposeCourse or disposeTest then closes the program through closeAfterLtiTask.
    if (!slot->result().isOkOrCancelled())
        showTaskErrorBox(this, test ? tr("Start test") : tr("Start course"),
                         test ? tr("A problem occured while starting a test.")
                              : tr("A problem occured while starting a course."),
                         slot->result(), false);
    if (m_mainPages)
        m_mainPages->setPagesEnabled(true);
    test ? disposeTest() : disposeCourse();
}

void TVelnorMain::courseStart(int courseNum, int resumeAttemptNum, bool previewMode)
{
    startCourseOrTest(false, courseNum, resumeAttemptNum, previewMode);
}

void TVelnorMain::courseFinished()
{
    if (m_mainPages)
        m_mainPages->setPagesEnabled(true);
    disposeCourse();
}

void TVelnorMain::testStart(int courseNum, int resumeAttemptNum, bool previewMode)
{
    startCourseOrTest(true, courseNum, resumeAttemptNum, previewMode);
}

void TVelnorMain::testFinished()
{
    if (m_mainPages)
        m_mainPages->setPagesEnabled(true);
    disposeTest();
}

void TVelnorMain::startLtiTask()
{
    m_ltiTask.reset();
    const TProgramSettings *settings = TProgramSettings::instance();
    const TLtiLaunchParams &launch = settings->ltiLaunchParams;
    // Only a launch with a non-global resource link starts a task; otherwise the method returns
    // and the program stays open.
    if (!settings->ltiLaunch || !launch.hasResourceLink() || launch.isResourceGlobal())
        return;
    const QString title = launch.resourceLinkTitle();
    // The task is looked up by the link's identifier and copied. A course or test then starts
    // fresh (no resumed attempt, no preview), and the copy is handed to its runner by
    // makeCourseRunner.
    if (const TLtiTask *found = TLtiTaskList::processTasks().find(launch.resourceLinkId())) {
        m_ltiTask = std::make_unique<TLtiTask>(*found);
        switch (m_ltiTask->taskType()) {
        case TLtiTask::CourseTask:
            courseStart(m_ltiTask->courseNum, 0, false);
            return;
        case TLtiTask::TestTask:
            testStart(m_ltiTask->testNum, 0, false);
            return;
        default:
            showInformationBox(this, settings->programName(),
                               tr("Your task %1 has been set by your teacher, but the type is not recognised.  %2 will "
                                  "now close.")
                                   .arg(title, settings->programName()));
            m_ltiTask.reset();
            break;
        }
    } else {
        showInformationBox(this, settings->programName(),
                           tr("Your task %1 has not been set by your teacher yet.  %2 will now close.")
                               .arg(title, settings->programName()));
    }
    // Reached for an unknown task type or a task not found, after the information box.
    close();
}

void TVelnorMain::closeAfterLtiTask()
{
    // Without a launch task the program stays open, which is what startCourseOrTest relies on when
    // replacing a run.
    if (!m_ltiTask)
        return;
    const QString name = TProgramSettings::instance()->programName();
    showInformationBox(this, name, tr("%1 will now close.").arg(name));
    // Cleared before the queued close, so a second call made before the window closes shows no
    // second box.
    m_ltiTask.reset();
    // The window closes once the runner's own slot has returned.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// ---- administration forms

void TVelnorMain::adminFormShow(int formId, qulonglong showPage, int currentNum)
{
    // Some form numbers stand for actions of the main window rather than forms. For them the
    // arguments carry other meanings: question or course number in `currentNum`, and an entry key,
    // resume attempt or syllabus in `showPage`.
    switch (formId) {
    case 48:
        // A positive question number starts that question. Otherwise a non-zero `showPage` is
        // split into course and entry numbers; with neither, nothing happens.
        if (currentNum > 0)
            singleDrillStart(currentNum, nullptr);
        else if (showPage != 0)
            singleDrillStartEntry(TCourseEntry::courseOfRequestKey(showPage), TCourseEntry::entryOfRequestKey(showPage));
        return;
    case 70:
        on_actionChangeUserDetails_triggered();
        return;
    case 71:
        // Handled by doing nothing, so it never reaches the form factory or its error box.
        return;
    case 72:
        on_actionLogout_triggered();
        return;
    case 73:
        if (currentNum != 0)
            courseStart(currentNum, int(showPage), false);
        return;
    case 74:
        if (currentNum != 0)
            testStart(currentNum, int(showPage), false);
        return;
    case 75:
        micSetup();
        return;
    case 77:
        // The order matches practiseStart: `currentNum` is the topic and `showPage` the syllabus.
        practiseStart(currentNum, int(showPage));
        return;
    case 78:
        updateContent();
        return;
    case 79:
        if (currentNum != 0)
            courseStart(currentNum, int(showPage), true);
        return;
    case 80:
        if (currentNum != 0)
            testStart(currentNum, int(showPage), true);
        return;
    default:
        break;
    }
    TAdminForm *form = nullptr;
    {
        const bool cloud = TProgramSettings::instance()->isCloud();
        TLongRunningTask wait(cloud, this, tr("Loading information"), true, waitAnimationForDatabase(cloud), 500);
        // Any other number goes to the registry's form factory under the wait box. A missing
        // factory or a null form ends in the error below.
        if (const auto &create = TShellRegistry::instance().createAdminForm)
            form = create(formId, showPage, currentNum, &m_session, this);
    }
    if (form)
        pushAdminForm(form, true, true);
    else
        showErrorTitled(tr("Administration function"), tr("adminShow: Unexpected form number %1").arg(formId));
}

void TVelnorMain::adminFormShowForm(TAdminForm *form, bool needsConnect)
{
    // Forms made elsewhere stay alive when finished; the caller also decides whether their signals
    // are connected here.
    pushAdminForm(form, false, needsConnect);
}

void TVelnorMain::pushAdminForm(TAdminForm *form, bool deleteWhenFinished, bool connectSignals)
{
    // Read by adminFormFinished when the form is popped.
    form->deleteWhenFinished = deleteWhenFinished;
    if (connectSignals) {
        connect(form, &TAdminForm::finished, this, &TVelnorMain::adminFormFinished);
        connect(form, &TAdminForm::showAdmin, this, &TVelnorMain::adminFormShow);
        connect(form, &TAdminForm::showAdminForm, this, &TVelnorMain::adminFormShowForm);
        connect(form, &TAdminForm::showCopyright, this, &TVelnorMain::showCopyrightForm);
    }
    // The new form is shown before the previous top is hidden, so a window of the program stays
    // visible during the switch.
    form->show();
    form->raise();
    form->activateWindow();
    if (m_mainPages)
        m_mainPages->setPagesEnabled(false);
    if (!m_adminForms.empty())
        m_adminForms.back()->hide();
    // The stack's last element is always the visible form, and the pages stay disabled while the
    // stack is non-empty.
    m_adminForms.push_back(form);
    showCopyrightForm();
}

void TVelnorMain::adminFormFinished()
{
    // A finish with no form on the stack only re-enables the pages.
    if (m_adminForms.empty()) {
        if (m_mainPages)
            m_mainPages->setPagesEnabled(true);
        return;
    }
    // The top form is taken as the one that finished; the signal's sender is not checked.
    TAdminForm *form = m_adminForms.back();
    m_adminForms.pop_back();
    if (!m_adminForms.empty()) {
        if (m_mainPages)
            m_mainPages->setPagesEnabled(false);
        TAdminForm *top = m_adminForms.back();
        top->show();
        top->raise();
        top->activateWindow();
    } else if (m_mainPages) {
        m_mainPages->setPagesEnabled(true);
    }
    if (!form)
        return;
    const int formId = form->formId;
    const bool restart = form->needsRestart;
    form->hide();
    if (form->deleteWhenFinished) {
        // Disconnected first, so the form sends nothing more to this window before its deferred
        // deletion.
        disconnect(form, nullptr, this, nullptr);
        form->deleteLater();
    }
    showCopyrightForm();
    // Normally only the information tied to the form's number is reloaded. A form flagged as
    // needing a restart goes through a full sign-in instead, and a sign-in that fails or is
    // abandoned closes the window.
    if (!restart) {
        reloadInformation(formId, this, true, true);
    } else if (!login(this, true)) {
        close();
    }
}

void TVelnorMain::showCopyright()
{
    // The pages change their copyright text behind an open form too; the form on top keeps its own.
    if (!m_adminForms.empty()) {
        showCopyrightForm();
        return;
    }
    statusBar()->showMessage(m_mainPages ? m_mainPages->copyrightText() : QString());
}

void TVelnorMain::showCopyrightForm()
{
    // With no form open the message is cleared; showCopyright then restores the pages' text.
    statusBar()->showMessage(m_adminForms.empty() ? QString() : m_adminForms.back()->copyrightText());
}

// ---- menu actions

void TVelnorMain::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));
    // Actions are direct children of the window with object names. That lets retranslateMenus find
    // them and lets connectSlotsByName bind each one to its on_<name>_triggered slot, so a renamed
    // action loses both its text and its slot.
    auto action = [this](const char *name, QMenu *menu) {
        auto *a = new QAction(this);
        a->setObjectName(QLatin1String(name));
        if (menu)
            menu->addAction(a);
        return a;
    };
    m_userMenu = bar->addMenu(QString());
    m_userMenu->setObjectName(QStringLiteral("menuUser"));
    action("actionChangeUserDetails", m_userMenu);
    action("actionTestSetupWizard", m_userMenu);
    m_userMenu->addSeparator();
    action("actionLogout", m_userMenu);
    m_helpMenu = bar->addMenu(QString());
    m_helpMenu->setObjectName(QStringLiteral("menuHelp"));
    action("actionHelpContents", m_helpMenu);
    action("actionDocumentation", m_helpMenu);
    action("actionFAQ", m_helpMenu);
    action("actionHelpTechnicalSupport", m_helpMenu);
    m_helpMenu->addSeparator();
    QAction *about = action("actionAbout", m_helpMenu);
    // The about role lets the platform move the action to its standard place, such as the
    // application menu.
    about->setMenuRole(QAction::AboutRole);
    // Bound by name like the others; it does nothing, so no menu shows it.
    action("actionCheckResults", nullptr);
    // Called after both menus exist, because retranslateMenus sets their titles through the member
    // pointers.
    retranslateMenus();
    QMetaObject::connectSlotsByName(this);
}

void TVelnorMain::retranslateMenus()
{
    const QString program = TProgramSettings::instance()->programName();
    const QList<QPair<const char *, QString>> texts{
        {"actionChangeUserDetails", tr("Change User &Details...")},
        {"actionTestSetupWizard", tr("&Setup Wizard...")},
        {"actionLogout", tr("&Logout")},
        {"actionHelpContents", tr("&Help Contents")},
        {"actionDocumentation", tr("&Documentation")},
        {"actionFAQ", tr("&FAQ")},
        {"actionHelpTechnicalSupport", tr("&Technical Support")},
        {"actionAbout", tr("&About %1").arg(program)},
        {"actionCheckResults", tr("Check Results")}};
    for (const auto &text : texts)
        if (auto *a = findChild<QAction *>(QLatin1String(text.first), Qt::FindDirectChildrenOnly))
            a->setText(text.second);
    if (auto *help = findChild<QAction *>(QStringLiteral("actionHelpContents"), Qt::FindDirectChildrenOnly))
        help->setShortcut(QKeySequence::HelpContents);
    m_userMenu->setTitle(tr("&User"));
    m_helpMenu->setTitle(tr("&Help"));
}

bool TVelnorMain::menusForAdministrator() const
{
    // Being signed in is required, so a session still holding a user after sign-out does not keep
    // the administration menus.
    return m_loggedIn && m_session.hasAccess(2);
}

void TVelnorMain::updateMenus()
{
    // The actions stay enabled: each answers for itself when it does not apply (the own details
    // without a signed-in user explain why). What changes the program for everyone (the setup
    // wizard, the administration menus) is for administrators, or for anyone where nobody signs in.
    const bool administrator = menusForAdministrator();
    m_menusForAdministrator = administrator;
    // Whether the wizard action is shown follows administrator status. The registry's hook, when
    // present, adds or removes the administration menus beside help.
    if (auto *wizard = findChild<QAction *>(QStringLiteral("actionTestSetupWizard"), Qt::FindDirectChildrenOnly))
        wizard->setVisible(administrator);
    if (const auto &admin = TShellRegistry::instance().showAdminMenus)
        admin(menuBar(), m_helpMenu, this, administrator);
}

void TVelnorMain::on_actionAbout_triggered()
{
    QPointer<TfrmAbout> about = new TfrmAbout(this);
    about->exec();
    if (about)
        about->deleteLater();
}

void TVelnorMain::on_actionChangeUserDetails_triggered()
{
    const TProgramSettings *settings = TProgramSettings::instance();
    // Only security levels 2 and 3 have a user who signed in with a name and password.
    if (settings->securityLevel != 2 && settings->securityLevel != 3) {
        showWarningTitled(tr("Change own details"),
                          tr("This function is only available when you have logged in with your name and password!"));
        return;
    }
    if (!settings->userChangeDetails) {
        showWarningTitled(tr("Change own details"),
                          tr("This function is currently unavailable - check with your administrator"));
        return;
    }
    const auto &change = TShellRegistry::instance().changeDetails;
    if (!change) {
        // The details form belongs to the administration, which may not be installed.
        showWarningTitled(tr("Change own details"), tr("Changing your own details is not available in this program."));
        return;
    }
    if (m_mainPages && !m_mainPages->canLeaveCurrentPage())
        return;
    // User number 0 is passed when nobody is signed in. Afterwards kind 10 reloads the user's
    // information, fatal on failure and without an announcement.
    change(m_session.currentUser() ? m_session.currentUser()->userNum : 0, this);
    reloadInformation(10, this, true, false);
}

void TVelnorMain::on_actionCheckResults_triggered() {}

QString TVelnorMain::supportPageAddress(const QString &suffix)
{
    return QStringLiteral("https://www.velnorsoftware.com/support/") + TProgramSettings::instance()->programName().toLower()
           + suffix;
}

static void openAddress(const QUrl &url)
{
    // A stored opener takes precedence; the desktop handler is used only while none is set.
    if (const auto &opener = velnormain_detail::urlOpener())
        opener(url);
    else
        QDesktopServices::openUrl(url);
}

void TVelnorMain::on_actionDocumentation_triggered()
{
    openAddress(QUrl(supportPageAddress(QStringLiteral("4/fixes/"))));
}

void TVelnorMain::on_actionFAQ_triggered()
{
    openAddress(QUrl(supportPageAddress(QStringLiteral("4/faq/"))));
}

void TVelnorMain::on_actionHelpContents_triggered()
{
    THelpSystem::instance()->showHelp(TProgramSettings::instance()->programName().toLower() + QStringLiteral("/index.html"));
}

void TVelnorMain::on_actionHelpTechnicalSupport_triggered()
{
    THelpSystem::instance()->showHelp(QStringLiteral("general/tech_support.html"));
}

void TVelnorMain::on_actionTestSetupWizard_triggered()
{
    // The wizard changes school-wide settings: only system administrators may run it again.
    const QSharedPointer<TUser> user = m_session.currentUser();
    const TProgramSettings *settings = TProgramSettings::instance();
    // Cloud runs are always allowed. Otherwise the user needs a positive number and access 3 or
    // more, or the program must run below security level 2 with no administrator password.
    const bool allowed = settings->isCloud() || (user && user->userNum > 0 && user->userAccess >= 3)
                         || (settings->securityLevel < 2 && !settings->hasAdminPassword());
    if (!allowed) {
        showWarningTitled(tr("Setup wizard"), tr("Only a system administrator can run the setup wizard."));
        return;
    }
    // Cleared so the wizard behaves as on a run that has not yet been set up.
    TProgramSettings::instance()->programRunOnce = false;
    // Run again on an installed program, the wizard may be cancelled.
    TSetupWizard wizard(&m_session, this, false);
    wizard.exec();
}

void TVelnorMain::micSetup()
{
    const QSharedPointer<TUser> user = m_session.currentUser();
    // Without a signed-in user, a default-constructed record supplies the voice type and range
    // shown.
    TUser none;
    const TUser &shown = user ? *user : none;
    QPointer<TfrmMicSetup> form = new TfrmMicSetup(shown.voiceType, this, shown.vocalRange());
    form->exec();
    if (form)
        form->deleteLater();
    // Reloads kind 10 so a changed voice setting reaches the loaded user data.
    reloadInformation(10, this, true, false);
}

void TVelnorMain::updateContent()
{
    const QSqlDatabase local = m_session.localDatabase();
    TTaskResult result;
    {
        // The local database is used when it is open, otherwise the main one. The updater is
        // destroyed at the end of the block, before any reload.
        TContentUpdate update(this, local.isValid() && local.isOpen() ? local : m_session.mainDatabase());
        result = update.run(0);
    }
    // A cancelled update counts as success and reloads everything, as after a sign-in.
    if (result.isOkOrCancelled()) {
        loadAfterLogin(this, true, tr("Update content"));
        return;
    }
    // The database stays at the last verified content version; the program goes on.
    showTaskErrorBox(this, tr("Update content"), tr("An error has occurred while updating content."), result, false);
}

void TVelnorMain::focusChanged(QWidget *previous, QWidget *current)
{
    // Shows where keyboard focus moved, in the form produced by widgetPath.
    statusBar()->showMessage(QStringLiteral("focusChanged: ") + widgetPath(previous) + QStringLiteral(" -> ")
                             + widgetPath(current));
}

QString TVelnorMain::widgetPath(QWidget *widget)
{
    if (!widget)
        return QStringLiteral("NULL");
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    QString text;
    // For an unnamed QLabel inside an unnamed QWidget inside a widget named "frame": ".QLabel",
    // then ".QWidget.QLabel", then "frame.QWidget.QLabel". With no named ancestor the result
    // starts with a dot.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (!w->objectName().isEmpty())
            return w->objectName() + text;
        text.prepend(QLatin1Char('.') + QLatin1String(w->metaObject()->className()));
    }
    return text;
}

// ---- changed database settings

bool TVelnorMain::applyProgramSettings(const TProgramSettings &newSettings, QWidget *parent)
{
    TProgramSettings *settings = TProgramSettings::instance();
    m_session.closeDatabases();
    // Copies of the old settings and of the user record are kept by value, because the session's
    // user may be replaced by the sign-in below.
    const TProgramSettings kept(*settings);
    const QSharedPointer<TUser> user = m_session.currentUser();
    const TUser keptUser = user ? *user : TUser();
    *settings = newSettings;
    QSqlDatabase main, local;
    TTaskResult result;
    // In order: connect with the new settings, read the database's settings, switch language, then
    // sign in non-fatally. Any step that fails falls through to the restore below.
    if (m_startup.connectDatabases(main, local, parent)) {
        m_session.attachDatabases();
        if (!settings->loadDatabaseSettings(result, m_session.mainDatabase())) {
            showTaskErrorBox(parent, tr("Database Error"), tr("Error reading program settings"), result, false);
        } else {
            Ti18nSystem::instance()->setLanguage(settings->langCurrent, true, settings->programName());
            if (login(parent, false)) {
                // If the ini file cannot be written, false is returned with the new settings still
                // in use and the user signed in under them.
                if (!settings->saveInSession()) {
                    showErrorBox(parent, tr("%1 can't save your changes").arg(settings->programName()),
                                 tr("Please ensure that you can write to the ini file, shown below.  (This generally "
                                    "means having Administrator access on your local machine, but only when making "
                                    "changes to settings.)\n\n%1")
                                     .arg(settings->iniFilePath()),
                                 true);
                    return false;
                }
                return true;
            }
        }
    }
    *settings = kept;
    // The old user record is put back before reconnecting with the old settings.
    m_session.setCurrentUser(keptUser, false, false);
    m_session.closeDatabases();
    if (m_startup.reconnectDatabases(main, local, parent)) {
        m_session.attachDatabases();
        if (!settings->loadDatabaseSettings(result, m_session.mainDatabase())) {
            // Here the error box is fatal, since neither the new nor the old settings can be read.
            showTaskErrorBox(parent, tr("Database Error"), tr("Error rereading program settings"), result, true);
            return false;
        }
        Ti18nSystem::instance()->setLanguage(settings->langCurrent, true, settings->programName());
        // A fatal sign-in on the restored databases; its result is not checked, and false is
        // returned either way. A failed reconnect also returns false, with the databases closed.
        login(parent, true);
    }
    return false;
}
