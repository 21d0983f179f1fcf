/*
 * Runs the administration page for users: a list on the left, filtered to one class or showing
 * all, and an editor on the right for the chosen user or users, plus a menu for CSV export and
 * import and for clearing results. Session signals rebuild the class filter and the list. Changing
 * the selection first saves the shown user through validateAndSave, and only then loads the next
 * one. Every save goes through saveUsers, which refreshes the note of shared names and may offer
 * to turn on security. The m_updating flag marks changes the code makes itself, so the slots they
 * set off return at once.
 */
#include "admin/users/userspage.h"

#include "adminframework/settingssave.h"
#include "admin/users/edituser.h"
#include "admin/users/userimportoptionsform.h"
#include "app/shellregistry.h"
#include "core/programsettings.h"
#include "core/taskresult.h"
#include "database/database.h"
#include "database/resourcefiles.h"
#include "database/sqlquery.h"
#include "records/accesslevel.h"
#include "records/appsession.h"
#include "records/curriculum/courselist.h"
#include "records/user.h"
#include "records/usercsv.h"
#include "ui/filechooser.h"
#include "uidialogs/inputlistform.h"
#include "ui/progressform.h"
#include "ui/velnorform.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/ttablewidget.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(usersPageLog, "admin.users_page")

VELNOR_REGISTER_ADMIN_PAGE(TAdminUsersPage, ADMIN_USER, "user", QT_TRANSLATE_NOOP("TAdminPage", "Users"));

namespace {
// Creates a W whose parent owns it, so Qt deletes it together with the page, and gives it an
// object name equal to the member it is stored in.
template <typename W>
W *usersWidget(QWidget *parent, const char *name)
{
    auto *widget = new W(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Tool buttons also carry the "btnTool" value in the dynamic "style" property, which style rules
// can select on.
QToolButton *usersToolButton(QWidget *parent, const char *name)
{
    QToolButton *button = usersWidget<QToolButton>(parent, name);
    button->setProperty("style", QStringLiteral("btnTool"));
    return button;
}

// Looks texts up in the "adminUsersPage" context rather than the class's own tr() context, so each
// string passed here must be in the catalogue under that context.
QString translated(const char *text)
{
    return QCoreApplication::translate("adminUsersPage", text);
}
} // namespace

// The widgets must exist before anything below touches them. Without a session the page only
// builds and translates itself: the access level stays 0, no session signal is connected and both
// lists stay empty.
TAdminUsersPage::TAdminUsersPage(int pageId, QObject *owner, QWidget *parent) : TAdminPage(pageId, owner, parent)
{
    setObjectName(QStringLiteral("adminUsersPage"));
    buildWidgets();
    applyButtonImages(this);
    // The filter watches resizes of the editor's contents, so the scroll area can keep its minimum
    // width in step with them.
    editUserContents->installEventFilter(this);
    editUser->setFormType(efAdministration);
    editUser->removeMargins();
    TAppSession *s = session();
    m_signedInAccess = s ? s->currentUser()->userAccess : 0;
    filterGroup->hide();
    const TProgramSettings *settings = TProgramSettings::instance();
    const bool lti = settings->ltiLaunch;
    if (s)
        editUser->setDatabase(s->mainDatabase());
    ltiMessage->setVisible(lti);
    if (lti) {
        btnNewUser->hide();
        btnDeleteUser->hide();
    }
    retranslate();
    // m_updating is cleared only after retranslate(), which refreshes the class list only while
    // the flag is false.
    m_updating = false;
    if (!s)
        return;
    // An argument of 0 keeps whatever class the filter already shows, so a reload of classes does
    // not move the teacher's choice.
    connect(s, &TAppSession::classesReloaded, this, [this] { refreshClassList(0); });
    connect(s, &TAppSession::usersReloaded, this, &TAdminUsersPage::refreshUserList);
    connect(s, &TAppSession::classRenamed, this, &TAdminUsersPage::classRenamed);
    connect(s, &TAppSession::userRenamed, this, &TAdminUsersPage::userRenamed);
    connect(s, &TAppSession::currentUserChanged, this, &TAdminUsersPage::signedInUserChanged);
    // Classes are read before users because the user list is filtered by the class the filter
    // combo holds. If the classes cannot be read, the users are not read either.
    if (!s->readClasses(false)) {
        showTaskError(tr("We couldn't read class details."), s->result());
        return;
    }
    refreshClassList(0);
    // An argument of -1 lets refreshUserList select m_currentUserNum again.
    if (!s->readUsers(false, -1))
        showTaskError(tr("We couldn't read user details."), s->result());
    else
        refreshUserList(-1);
}

TAdminUsersPage::~TAdminUsersPage() = default;

// The user column is a grid whose rows, from top to bottom, are the shared-names note, the button
// bar, the class filter and the list. The details column gets stretch factor 1, so it takes all
// the extra width.
void TAdminUsersPage::buildWidgets()
{
    auto *main = new QHBoxLayout(this);
    main->setSpacing(20);
    auto *userListGroup = usersWidget<QWidget>(this, "userListGroup");
    auto *grid = new QGridLayout(userListGroup);
    grid->setContentsMargins(0, 0, 0, 0);
    labelUserList = usersWidget<QLabel>(userListGroup, "labelUserList");
    labelUserList->setProperty("style", QStringLiteral("pageSubHeading"));
    btnNewUser = usersToolButton(userListGroup, "btnNewUser");
    btnDeleteUser = usersToolButton(userListGroup, "btnDeleteUser");
    btnMiscUserMenu = usersToolButton(userListGroup, "btnMiscUserMenu");
    btnMiscUserMenu->setPopupMode(QToolButton::InstantPopup);
    auto *bar = new QHBoxLayout;
    bar->addWidget(labelUserList, 1);
    bar->addWidget(btnNewUser);
    bar->addWidget(btnDeleteUser);
    bar->addWidget(btnMiscUserMenu);
    sharedNamesMessage = usersWidget<QLabel>(userListGroup, "sharedNamesMessage");
    sharedNamesMessage->setWordWrap(true);
    sharedNamesMessage->setStyleSheet(QStringLiteral("color: rgb(170, 0, 0);"));
    // Plain text keeps a user name that contains markup from being read as markup.
    sharedNamesMessage->setTextFormat(Qt::PlainText);
    sharedNamesMessage->hide();
    grid->addWidget(sharedNamesMessage, 1, 0);
    grid->addLayout(bar, 2, 0);
    // The filter group is hidden in the constructor. The combo inside it still holds the chosen
    // class, and classFilterValue and newUserClass read it.
    filterGroup = usersWidget<QWidget>(userListGroup, "filterGroup");
    auto *filterLayout = new QHBoxLayout(filterGroup);
    filterLayout->setContentsMargins(0, 0, 0, 0);
    userClassFilter = usersWidget<TComboBox>(filterGroup, "userClassFilter");
    userClassFilter->setEnabled(false);
    userClassFilter->setMinimumWidth(160);
    userClassFilter->setMaxVisibleItems(8);
    filterLayout->addWidget(userClassFilter);
    grid->addWidget(filterGroup, 3, 0);
    userList = usersWidget<TTableWidget>(userListGroup, "userList");
    userList->setColumnCount(1);
    userList->horizontalHeader()->setStretchLastSection(true);
    userList->horizontalHeader()->hide();
    userList->verticalHeader()->hide();
    userList->setShowGrid(false);
    userList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    userList->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Extended selection lets the teacher pick several users. The handlers check whether there are
    // two or more selected and, in that case, apply a change to all of them.
    userList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    userList->setAdjustDefaultRowSize(false);
    userList->setMinimumWidth(300);
    grid->addWidget(userList, 4, 0);
    main->addWidget(userListGroup);

    userDetailsGroup = usersWidget<QWidget>(this, "userDetailsGroup");
    auto *details = new QVBoxLayout(userDetailsGroup);
    details->setContentsMargins(0, 0, 0, 0);
    labelUserDetails = usersWidget<QLabel>(userDetailsGroup, "labelUserDetails");
    labelUserDetails->setProperty("style", QStringLiteral("pageSubHeading"));
    details->addWidget(labelUserDetails);
    editUserScrollArea = usersWidget<QScrollArea>(userDetailsGroup, "editUserScrollArea");
    editUserScrollArea->setWidgetResizable(true);
    editUserContents = usersWidget<QWidget>(editUserScrollArea, "editUserContents");
    auto *contents = new QVBoxLayout(editUserContents);
    ltiMessage = usersWidget<QLabel>(editUserContents, "ltiMessage");
    QFont bold = ltiMessage->font();
    bold.setWeight(QFont::Bold);
    ltiMessage->setFont(bold);
    ltiMessage->setStyleSheet(QStringLiteral("color: blue;"));
    ltiMessage->setWordWrap(true);
    contents->addWidget(ltiMessage);
    editUser = usersWidget<TEditUser>(editUserContents, "editUser");
    contents->addWidget(editUser);
    contents->addStretch(1);
    editUserScrollArea->setWidget(editUserContents);
    details->addWidget(editUserScrollArea, 1);
    main->addWidget(userDetailsGroup, 1);
    setTabOrder(userClassFilter, userList);
    setTabOrder(userList, btnNewUser);
    setTabOrder(btnNewUser, btnDeleteUser);

    // Builds each action with the page as owner. The two filter actions get no slot of their own:
    // the exclusive action group reports them through a single triggered signal.
    const auto action = [this](const char *name, void (TAdminUsersPage::*slot)()) {
        auto *a = new QAction(this);
        a->setObjectName(QLatin1String(name));
        if (slot)
            connect(a, &QAction::triggered, this, slot);
        return a;
    };
    actionImport = action("actionImport", &TAdminUsersPage::on_actionImport_triggered);
    actionExport = action("actionExport", &TAdminUsersPage::on_actionExport_triggered);
    actionResClearUserAllCourses =
        action("actionResClearUserAllCourses", &TAdminUsersPage::on_actionResClearUserAllCourses_triggered);
    actionResClearUserAllPrac = action("actionResClearUserAllPrac", &TAdminUsersPage::on_actionResClearUserAllPrac_triggered);
    actionResClearUserAllTests =
        action("actionResClearUserAllTests", &TAdminUsersPage::on_actionResClearUserAllTests_triggered);
    actionResClearUserSelectedCourses =
        action("actionResClearUserSelectedCourses", &TAdminUsersPage::on_actionResClearUserSelectedCourses_triggered);
    actionResClearUserSelectedTests =
        action("actionResClearUserSelectedTests", &TAdminUsersPage::on_actionResClearUserSelectedTests_triggered);
    actionShowUsersCurrentClass = action("actionShowUsersCurrentClass", nullptr);
    actionShowUsersAllClasses = action("actionShowUsersAllClasses", nullptr);
    actionShowUsersCurrentClass->setCheckable(true);
    actionShowUsersAllClasses->setCheckable(true);
    clearResultsMenu = new QMenu(this);
    clearResultsMenu->addActions({actionResClearUserAllCourses, actionResClearUserAllPrac, actionResClearUserAllTests});
    clearResultsMenu->addSeparator();
    clearResultsMenu->addActions({actionResClearUserSelectedCourses, actionResClearUserSelectedTests});
    usersMenu = new QMenu(this);
    // In an LTI launch, import, export and clearing results are left out of the menu. The actions
    // still exist, so retranslate and updateActions can work on them in either mode.
    if (!TProgramSettings::instance()->ltiLaunch) {
        usersMenu->addActions({actionImport, actionExport});
        usersMenu->addSeparator();
        usersMenu->addMenu(clearResultsMenu);
    }
    usersMenu->addSeparator();
    usersMenu->addActions({actionShowUsersCurrentClass, actionShowUsersAllClasses});
    classFilterGroup = new QActionGroup(this);
    // Being exclusive, the group keeps exactly one of the two filter actions checked. Checking
    // "current class" here makes the class filter the starting mode.
    classFilterGroup->setExclusive(true);
    classFilterGroup->addAction(actionShowUsersCurrentClass);
    classFilterGroup->addAction(actionShowUsersAllClasses);
    actionShowUsersCurrentClass->setChecked(true);
    btnMiscUserMenu->setMenu(usersMenu);
    connect(classFilterGroup, &QActionGroup::triggered, this, &TAdminUsersPage::classUserFilterType_triggered);

    connect(btnNewUser, &QToolButton::clicked, this, &TAdminUsersPage::on_btnNewUser_clicked);
    connect(btnDeleteUser, &QToolButton::clicked, this, &TAdminUsersPage::on_btnDeleteUser_clicked);
    connect(userList, &QTableWidget::itemSelectionChanged, this, &TAdminUsersPage::on_userList_itemSelectionChanged);
    connect(userClassFilter, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TAdminUsersPage::on_userClassFilter_currentIndexChanged);
    connect(editUser, &TEditUser::userClassChanged, this, &TAdminUsersPage::on_editUser_userClassChanged);
    connect(editUser, &TEditUser::userInstrumentChanged, this, &TAdminUsersPage::on_editUser_userInstrumentChanged);
    connect(editUser, &TEditUser::mustChangePasswordStateChanged, this,
            &TAdminUsersPage::on_editUser_mustChangePasswordStateChanged);
    connect(editUser, &TEditUser::useInstrumentForDrillsStateChanged, this,
            &TAdminUsersPage::on_editUser_useInstrumentForDrillsStateChanged);
    connect(editUser, &TEditUser::nameTextEdited, this, &TAdminUsersPage::on_editUser_nameTextEdited);
    connect(editUser, &TEditUser::changePasswordClicked, this, &TAdminUsersPage::on_editUser_changePasswordClicked);
}

// Sets every visible text again in the current language and then refreshes the parts whose texts
// are built from data: the class combo and the list heading.
void TAdminUsersPage::retranslate()
{
    btnNewUser->setToolTip(translated("New User"));
    btnMiscUserMenu->setToolTip(translated("Open Users Menu"));
    labelUserDetails->setText(translated("User Details"));
    actionImport->setText(translated("Import students..."));
    actionExport->setText(translated("Export students..."));
    actionResClearUserAllCourses->setText(translated("All Courses"));
    actionResClearUserAllPrac->setText(translated("All Practice"));
    actionResClearUserAllTests->setText(translated("All Tests"));
    actionResClearUserSelectedCourses->setText(translated("Selected courses..."));
    actionResClearUserSelectedTests->setText(translated("Selected tests..."));
    for (QAction *a : {actionShowUsersCurrentClass, actionShowUsersAllClasses})
        a->setToolTip(a->text());
    actionShowUsersCurrentClass->setText(translated("Show users in selected class"));
    actionShowUsersCurrentClass->setToolTip(actionShowUsersCurrentClass->text());
    actionShowUsersAllClasses->setText(translated("Show users in all classes"));
    actionShowUsersAllClasses->setToolTip(actionShowUsersAllClasses->text());
    const TProgramSettings *settings = TProgramSettings::instance();
    const QString program = settings->programName();
    // The LTI note depends on whether the learning system lets classes be edited here. Both
    // versions name the learning system and then this program.
    if (settings->ltiLaunchParams.canEditClasses())
        ltiMessage->setText(tr("User accounts are controlled in %1.\n\nYou may only change user voice types and classes "
                               "within %2. ")
                                .arg(settings->ltiLaunchParams.lmsName(), program));
    else
        ltiMessage->setText(tr("Classes and user accounts are controlled in %1.\n\nYou may only change user voice types "
                               "within %2. To allow you to modify 'practise' settings, within %2 all students are "
                               "automatically members of the Default Class.")
                                .arg(settings->ltiLaunchParams.lmsName(), program));
    editUser->retranslate();
    // During the constructor this is skipped because m_updating is still set. Afterwards the class
    // names are rebuilt in the new language, and the chosen class is kept.
    if (!m_updating)
        refreshClassList(0);
    refreshListLabel();
}

// Returns false when there is no session, so the cloud-only rule in namesLocked never applies
// without one.
bool TAdminUsersPage::isCloud() const
{
    TAppSession *s = session();
    return s && TDatabase::isCloudConnection(s->mainDatabase());
}

// Returns 0, which means "no class filter", whenever "all classes" is checked. Otherwise it
// returns the class number the combo holds.
int TAdminUsersPage::classFilterValue() const
{
    return actionShowUsersCurrentClass->isChecked() ? userClassFilter->currentValue(0) : 0;
}

// A new user joins the class the list shows. With "all classes" checked, it joins class 1. For
// example, filtering on class 4 gives 4.
int TAdminUsersPage::newUserClass() const
{
    return actionShowUsersCurrentClass->isChecked() ? userClassFilter->currentValue(1) : 1;
}

// Locks the names only of students (access 0) on a cloud connection whose first result is more
// than seven days old. A first result 10 days before now locks; one 3 days before does not. An
// invalid firstResultTime, meaning the user has no results, never locks.
bool TAdminUsersPage::namesLocked(const TUser &user, bool cloud, const QDateTime &now)
{
    return cloud && user.userAccess == 0 && user.firstResultTime.isValid() && user.firstResultTime < now.addDays(-7);
}

// Keeps the previous m_updating value and puts it back afterwards, so a call made inside another
// update does not end that update early. With the flag set, the combo's own index signal returns
// without reacting.
void TAdminUsersPage::refreshClassList(int selectNum)
{
    TAppSession *s = session();
    if (!s)
        return;
    const bool wasUpdating = m_updating;
    m_updating = true;
    // A selectNum below 1 means "keep the class shown now".
    if (selectNum < 1)
        selectNum = userClassFilter->currentValue(0);
    const TIntTextList classes = sessionClassNames(*s);
    bool listed = false;
    for (const TIntText &c : classes)
        listed = listed || c.value == selectNum;
    // A wanted class that is no longer in the list falls back to class 1. For example, after class
    // 7 is deleted, asking for 7 shows class 1.
    userClassFilter->setValueItems(classes, listed ? selectNum : 1, -1);
    m_updating = wasUpdating;
    editUser->refresh_class_combos(*s->classList());
    // The user list is rebuilt only when it is filtered by class and no outer update is running.
    // m_updating has just been put back, so this test sees the caller's state.
    if (actionShowUsersCurrentClass->isChecked() && !m_updating)
        refreshUserList(-1);
}

// Returns the numbers and display texts of the users the list should show. It passes the class
// filter and decides from the settings whether names appear as login names and whether this is an
// LTI launch.
TIntTextList TAdminUsersPage::listedUserNames() const
{
    TAppSession *s = session();
    if (!s)
        return TIntTextList();
    const TProgramSettings *settings = TProgramSettings::instance();
    const bool lti = settings->ltiLaunch;
    return s->userNames(settings->formsOnlyLoginName && !lti, lti, classFilterValue(), 0);
}

// Compares the list row by row with what it should show now. Any difference in count or position
// returns false.
bool TAdminUsersPage::userListInOrder() const
{
    const TIntTextList names = listedUserNames();
    if (names.size() != userList->rowCount())
        return false;
    for (int row = 0; row < names.size(); ++row)
        if (userList->itemValue(row, 0) != names.at(row).value)
            return false;
    return true;
}

// A selectNum of 0 or less keeps the user that was current. An empty list leaves no row to select,
// which the code marks as -1.
void TAdminUsersPage::refreshUserList(int selectNum)
{
    TAppSession *s = session();
    if (!s)
        return;
    const TProgramSettings *settings = TProgramSettings::instance();
    m_updating = true;
    refreshListLabel();
    const TIntTextList users = listedUserNames();
    if (selectNum <= 0)
        selectNum = m_currentUserNum;
    int row = userList->setValueItems(users, selectNum, 0, false, 0);
    if (users.isEmpty())
        row = -1;
    // Records whether a system administrator with this edition existed before the next save.
    // offerSecurity uses this to tell that a save has just created the first one.
    m_noSystemAdministrator = !s->userList().systemAdministratorWithEdition(settings->appNum());
    showSharedNames();
    // The flag is cleared before the current cell is set. That way moving to a new row raises
    // itemSelectionChanged, and its handler loads the user.
    m_updating = false;
    // If the row is already current, no selection signal will come, so the editor is loaded
    // directly. With no row at all, the current index is cleared and the empty user is loaded.
    if (userList->currentRow() == row)
        loadSelection();
    else if (row >= 0)
        userList->setCurrentCell(row, 0);
    else {
        userList->setCurrentIndex(QModelIndex());
        loadSelection();
    }
}

// Each group of names that differ only in case is joined with " / ", and groups are joined with ";
// ". For example, {Ann, ann} and {Bo, BO} give "Ann / ann; Bo / BO".
void TAdminUsersPage::showSharedNames()
{
    TAppSession *s = session();
    if (!s)
        return;
    TTaskResult result;
    const QList<QStringList> shared = sharedLoginNames(result, s->mainDatabase());
    QStringList groups;
    for (const QStringList &names : shared)
        groups << names.join(QLatin1String(" / "));
    // A check that cannot run says nothing: the list itself shows the users as they are.
    sharedNamesMessage->setVisible(!groups.isEmpty());
    if (groups.isEmpty())
        return;
    sharedNamesMessage->setText(
        translated("These user names differ only in letter case: %1. Users who share a name and a password "
                   "cannot sign in. Please give each of them a user name of their own.")
            .arg(groups.join(QLatin1String("; "))));
}

// When no class is chosen, the combo text is empty and the heading reads "Class Users".
void TAdminUsersPage::refreshListLabel()
{
    if (labelUserList->isHidden())
        return;
    QString classText = userClassFilter->currentText();
    if (classText.isEmpty())
        classText = translated("Class");
    labelUserList->setText(actionShowUsersCurrentClass->isChecked() ? translated("%1 Users").arg(classText)
                                                                    : translated("All Users"));
}

// Copies the list's selection and current row into m_selectedUserNums and m_currentUserNum (0 when
// there is no current row). It then fills the editor with m_updating set, so the editor's change
// signals are ignored while it loads.
void TAdminUsersPage::loadSelection()
{
    TAppSession *s = session();
    if (!s)
        return;
    m_selectedUserNums = userList->selectedValues(0);
    m_currentUserNum = userList->currentRow() >= 0 ? userList->itemValue(userList->currentRow(), 0) : 0;
    m_updating = true;
    const TUser *user = s->userList().find(m_currentUserNum);
    // A number that is not on file, such as 0 for an empty list, shows a blank user placed in the
    // class a new user would get. m_emptyUser is a member, so the pointer stays valid for
    // updateActions and for signedInUserChanged.
    if (!user) {
        m_emptyUser = TUser();
        m_emptyUser.classNum = newUserClass();
        m_emptyUser.classes = {m_emptyUser.classNum};
        user = &m_emptyUser;
    }
    const bool isSignedInUser = user->isSameSecuredUser(s->currentUser()->userNum);
    const int app = TProgramSettings::instance()->appNum();
    // The shown user counts as the last administrator only when both the signed-in user and the
    // shown user have level 3 and exactly one administrator of this edition exists.
    const bool lastAdministrator =
        m_signedInAccess == 3 && user->userAccess == 3 && s->userList().countSystemAdministrators(app) == 1;
    editUser->setAccessRules(m_signedInAccess, user->userAccess, lastAdministrator);
    const bool multiple = m_selectedUserNums.size() >= 2;
    bool mustDiffers = false;
    bool instrumentDiffers = false;
    bool useInstrumentDiffers = false;
    if (!multiple) {
        editUser->loadUser(*user, false);
    } else {
        bool first = true;
        for (int number : m_selectedUserNums)
            if (const TUser *other = s->userList().find(number)) {
                mustDiffers = mustDiffers || other->mustChangePassword != user->mustChangePassword;
                instrumentDiffers = instrumentDiffers || other->instrumentKeyRange != user->instrumentKeyRange;
                useInstrumentDiffers = useInstrumentDiffers || other->useInstrumentForDrills != user->useInstrumentForDrills;
                editUser->loadUser(*other, !first);
                first = false;
            }
    }
    editUser->setMultipleSelection(multiple, mustDiffers, instrumentDiffers, useInstrumentDiffers);
    updateActions(multiple, *user, isSignedInUser);
    m_updating = false;
}

void TAdminUsersPage::signedInUserChanged()
{
    // The signed-in user's own level may have changed (saved here, or a new user signed in): what
    // that user may do to the shown user follows at once. The editor keeps its values.
    TAppSession *s = session();
    if (!s)
        return;
    m_signedInAccess = s->currentUser()->userAccess;
    const TUser *user = s->userList().find(m_currentUserNum);
    if (!user)
        user = &m_emptyUser;
    const int app = TProgramSettings::instance()->appNum();
    const bool lastAdministrator =
        m_signedInAccess == 3 && user->userAccess == 3 && s->userList().countSystemAdministrators(app) == 1;
    editUser->setAccessRules(m_signedInAccess, user->userAccess, lastAdministrator);
    updateActions(m_selectedUserNums.size() >= 2, *user, user->isSameSecuredUser(s->currentUser()->userNum));
}

// Enables the page's actions for the shown user and selection. Clearing results needs a non-empty
// list and access level 2. Choosing single tests or courses needs a single user. Import, export
// and New User also need a single selection.
void TAdminUsersPage::updateActions(bool multiple, const TUser &user, bool isSignedInUser)
{
    TAppSession *s = session();
    const bool empty = userList->rowCount() == 0;
    const bool higher = user.outranks(m_signedInAccess);
    clearResultsMenu->setEnabled(!empty && s && s->hasAccess(2));
    actionResClearUserSelectedTests->setEnabled(!empty && !multiple);
    actionResClearUserSelectedCourses->setEnabled(!empty && !multiple);
    // Deleting is closed for a user who outranks the signed-in one, and for an empty list.
    // Otherwise it is closed only for a user whose names are locked, or for the signed-in user
    // themself.
    if (higher || empty)
        btnDeleteUser->setEnabled(false);
    else
        btnDeleteUser->setEnabled(!namesLocked(user, isCloud(), QDateTime::currentDateTimeUtc()) && !isSignedInUser);
    btnDeleteUser->setToolTip(multiple ? translated("Delete Users") : translated("Delete User"));
    // The editor is disabled for a higher-ranked user or an empty list, except when the shown user
    // is the one signed in. For example, an empty list with someone else signed in disables it.
    userDetailsGroup->setEnabled(!((higher || empty) && !isSignedInUser));
    const int app = TProgramSettings::instance()->appNum();
    actionExport->setEnabled(!multiple && s && s->userList().anyStudentHasEdition(app));
    actionImport->setEnabled(!multiple);
    btnNewUser->setEnabled(!multiple);
    clearResultsMenu->setTitle(multiple ? translated("Clear results for these users")
                                        : translated("Clear results for this user"));
}

// Returns an empty string when the change is allowed, or the reason it is not. Refusals happen
// only at security level 2, and never for a signed-in user of level 3.
QString TAdminUsersPage::accessRefusal(const TUser &user) const
{
    TAppSession *s = session();
    // The same level the editor's rules and hasAccess follow.
    if (!s || TProgramSettings::instance()->securityLevel != 2 || m_signedInAccess == 3)
        return QString();
    const bool own = user.userNum == s->currentUser()->userNum;
    // A record not yet on file compares against level 0.
    const int stored = user.newRecord ? 0 : user.rememberedAccess;
    // For example, a user whose saved level is 1 and who sets their own level to 2 is refused.
    if (own && user.userAccess > stored)
        return tr("You cannot raise your own access level.");
    // For another user at a level the signed-in user may not manage, any change of level or a new
    // password is refused. Leaving both unchanged passes.
    if (!own && !TEditUser::mayManageUser(m_signedInAccess, stored)
        && (user.userAccess != stored || !user.newPassword.isEmpty()))
        return tr("You cannot change the access level or the password of a user whose access level is not below "
                  "your own.");
    return QString();
}

// Returns true, with nothing done, when there is no single current user to save or an update is
// running. Otherwise it copies the editor into the record, checks the result and returns false on
// any refusal, after putting the record back.
bool TAdminUsersPage::validateAndSave()
{
    TAppSession *s = session();
    if (!s || m_currentUserNum <= 0 || m_selectedUserNums.size() != 1 || m_updating)
        return true;
    TUser *user = s->userList().find(m_currentUserNum);
    if (!user)
        return true;
    // The copy lets a refused edit be undone: saveUser has already written the editor's values
    // into the record.
    const TUser before = *user;
    editUser->saveUser(*user);
    QString message = editUser->validate(true);
    if (message.isEmpty())
        message = accessRefusal(*user);
    // The count is taken after the edit. If the only administrator is lowered from 3 to 1, the
    // count is 0 and the change is refused. A record that is not yet on file is exempt.
    if (message.isEmpty() && user->rememberedAccess == 3 && user->userAccess < 3 && !user->newRecord
        && s->userList().countSystemAdministrators(TProgramSettings::instance()->appNum()) < 1)
        message = tr("The last System Administrator keeps that access level.");
    if (!message.isEmpty()) {
        // The refused values stay in the editor for correcting; the record keeps what it had.
        *user = before;
        showWarning(message);
        return false;
    }
    // In an LTI launch, the record's own checks and the duplicate-name check are skipped.
    if (TProgramSettings::instance()->ltiLaunch)
        return saveUsers();
    message = user->validate();
    // A non-negative index means another user already has this login name.
    if (message.isEmpty() && s->userList().duplicateLoginIndex(user->userNum) >= 0)
        message = tr("You cannot have two users with the same User Name.");
    if (!message.isEmpty()) {
        *user = before;
        showWarning(message);
        editUser->focusLoginName();
        return false;
    }
    return saveUsers();
}

// Returns true when no record has changed. Otherwise it saves them all and lets the list follow.
// On a failure it returns false, so the caller keeps the user shown.
bool TAdminUsersPage::saveUsers()
{
    TAppSession *s = session();
    if (!s || !s->userList().anyChanged())
        return true;
    // Taken before the save, since it asks the records whether any class changed.
    const bool moved = s->userList().anyClassChanged();
    if (!s->saveUsers()) {
        showTaskError(tr("We couldn't modify user details."), s->result());
        return false;
    }
    // Names and access levels may have changed: the lists of staff beside this page follow, and so
    // does the note of names shared regardless of case.
    emit usersSaved();
    showSharedNames();
    // A user who moved class may leave the class shown, so the session reloads the users. The
    // current user is selected again once that reload has rebuilt the list.
    if (moved && actionShowUsersCurrentClass->isChecked() && classFilterValue() > 0) {
        s->emitUsersReloaded(-1);
        reselectUserLater(m_currentUserNum);
    } else if (!userListInOrder()) {
        // A new or renamed user takes its place in the alphabetical list; the user chosen stays chosen.
        refreshUserList(userList->currentValue());
    }
    // The save's result becomes that of offerSecurity. If turning on security fails, the save is
    // reported as failed.
    return offerSecurity();
}

// A selectNum of 0 or less takes the list's current user. After a successful save the users are
// read from the database again, and the chosen user is selected.
void TAdminUsersPage::saveAndReload(int selectNum)
{
    TAppSession *s = session();
    if (!s)
        return;
    if (selectNum <= 0)
        selectNum = userList->currentValue();
    if (!saveUsers())
        return;
    if (selectNum > 0)
        m_currentUserNum = selectNum;
    else
        selectNum = m_currentUserNum;
    if (!s->readUsers(true, selectNum))
        showTaskError(tr("We couldn't read user details."), s->result());
}

void TAdminUsersPage::on_userList_itemSelectionChanged()
{
    // Selection changes made by the code itself are not saves.
    if (m_updating)
        return;
    // Moving away from a user saves them first. With no current row there is nothing to save.
    if (userList->currentRow() < 0 || validateAndSave()) {
        loadSelection();
        return;
    }
    // A refused save leaves m_updating set, so further selection signals are ignored until
    // reselectUser moves the selection back to the unsaved user and clears the flag.
    m_updating = true;
    reselectUserLater(m_currentUserNum);
}

void TAdminUsersPage::reselectUserLater(int userNum)
{
    m_reselectUserNum = userNum;
    // Deferred by 100 ms so that the selection change that raised the signal finishes before the
    // selection is set back.
    QTimer::singleShot(100, this, &TAdminUsersPage::reselectUser);
}

void TAdminUsersPage::reselectUser()
{
    // A number of 1 or more left by reselectUserLater wins; otherwise the current user is used.
    // The number is then reset to 0, so the next call without a request uses the current user.
    const int user = m_reselectUserNum >= 1 ? m_reselectUserNum : m_currentUserNum;
    m_reselectUserNum = 0;
    {
        // Blocking the selection model's signals keeps the reset and the new selection from
        // reaching on_userList_itemSelectionChanged. The repaint below is needed because the view
        // is not told of these changes.
        QSignalBlocker block(userList->selectionModel());
        userList->selectionModel()->reset();
        const int row = userList->rowOfValue(user, 0);
        if (row >= 0) {
            userList->setCurrentCell(row, 0);
            userList->selectRow(row);
        }
    }
    userList->viewport()->update();
    m_updating = false;
    userList->clearHover();
}

void TAdminUsersPage::setFocusToLoginName()
{
    editUser->focusLoginName();
}

// Switches between one class and all classes. If the shown user cannot be saved, the check goes
// back to the other action, and the exclusive group unchecks the one just chosen.
void TAdminUsersPage::classUserFilterType_triggered(QAction *)
{
    if (m_updating || m_changingClassFilter)
        return;
    // The flag stops the combo's slot and this one from re-entering while the filter changes.
    m_changingClassFilter = true;
    if (validateAndSave()) {
        const int current = userList->currentValue();
        // The class combo is active only in single-class mode.
        userClassFilter->setEnabled(actionShowUsersCurrentClass->isChecked());
        refreshListLabel();
        saveAndReload(current);
    } else {
        (actionShowUsersCurrentClass->isChecked() ? actionShowUsersAllClasses : actionShowUsersCurrentClass)
            ->setChecked(true);
    }
    m_changingClassFilter = false;
}

// Saves the shown user before the list changes class. m_previousClassFilterIndex remembers the
// last class whose users were actually listed.
void TAdminUsersPage::on_userClassFilter_currentIndexChanged(int index)
{
    if (m_updating || m_changingClassFilter)
        return;
    m_changingClassFilter = true;
    if (validateAndSave()) {
        m_previousClassFilterIndex = index;
        refreshUserList(-1);
    } else {
        // The filter goes back to the class whose users the list still shows.
        userClassFilter->setCurrentIndex(m_previousClassFilterIndex);
    }
    m_changingClassFilter = false;
}

// Shows the users of a class chosen from outside this page. The whole page is disabled while
// several classes are selected.
void TAdminUsersPage::classSelected(int classNum, bool multipleSelected)
{
    setEnabled(!multipleSelected);
    if (classNum != userClassFilter->currentValue(0)) {
        const int row = userClassFilter->indexOfValue(classNum);
        if (row < 0) {
            // A class the filter does not hold: the list shows every user under "Class Users".
            m_updating = true;
            userClassFilter->setCurrentIndex(-1);
            m_updating = false;
            refreshUserList(-1);
        } else {
            userClassFilter->setCurrentIndex(row);
        }
    } else {
        // Choosing the class already shown raises no index signal, so the slot is called directly
        // to save and refresh.
        on_userClassFilter_currentIndexChanged(userClassFilter->currentIndex());
    }
}

// Puts the new class name into the filter, into the editor's class lists and into the heading.
void TAdminUsersPage::classRenamed(int classNum, const QString &name)
{
    userClassFilter->replaceValueName(classNum, name);
    editUser->class_name_edited(classNum, name);
    refreshListLabel();
}

void TAdminUsersPage::userRenamed(int userNum, const QString &name)
{
    userList->setTextOfValue(userNum, name, 0);
}

// Each key stroke in the name field is sent through the session, and its userRenamed signal comes
// back here to rename the list row while the teacher types. The blank user and loading are
// skipped.
void TAdminUsersPage::on_editUser_nameTextEdited(const QString &text)
{
    if (m_updating || m_currentUserNum <= 0)
        return;
    if (TAppSession *s = session())
        s->emitUserRenamed(m_currentUserNum, text);
}

// Saves the shown user first. A new user is refused if that save is refused.
void TAdminUsersPage::on_btnNewUser_clicked()
{
    TAppSession *s = session();
    if (!s || !validateAndSave())
        return;
    TLongRunningTask task(true, this, tr("Creating new user"), true, waitAnimationForDatabase(s->isCloudDatabase()));
    TTaskResult result;
    const int number = TUser::nextUserNumber(result, s->mainDatabase());
    // A number of 0 or less means the database gave no free number. The progress window is hidden
    // before the error, so the error is not covered.
    if (number <= 0) {
        if (task.progressForm())
            task.progressForm()->hide();
        showTaskError(tr("Unable to get new user number."), result);
        return;
    }
    // The new record goes into the class newUserClass gives. release() hands its pointer over to
    // the list.
    s->userList().append(TUser::newUser(number, newUserClass()).release());
    // Reloading through the session runs refreshUserList with the new number, which selects the
    // new user. Focus moves to the login name 100 ms later.
    s->emitUsersReloaded(number);
    QTimer::singleShot(100, this, &TAdminUsersPage::setFocusToLoginName);
}

void TAdminUsersPage::on_btnDeleteUser_clicked()
{
    TAppSession *s = session();
    const QList<int> selected = userList->selectedValues(0);
    if (!s || selected.isEmpty())
        return;
    // The user to select after the delete is taken before any record changes.
    const int showAfter = userList->neighbourValue(0);
    const bool several = selected.size() > 1;
    const QString title = several ? tr("Delete multiple users") : tr("Delete user");
    const QString hint = several ? QLatin1Char('\n') + tr("You can unselect that user, and try again.") : QString();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const bool cloud = isCloud();
    // Every selected user is checked before anything is asked or written. The first user that
    // cannot go ends the whole delete. Numbers no longer on file are skipped.
    for (int number : selected) {
        if (number == s->currentUser()->userNum) {
            if (several)
                showWarningTitled(title, tr("You have selected multiple users to delete, including yourself.")
                                             + QLatin1Char('\n') + tr("You can unselect yourself, and try again."));
            else
                showWarning(tr("You cannot delete yourself."));
            return;
        }
        const TUser *user = s->userList().find(number);
        if (!user)
            continue;
        if (namesLocked(*user, cloud, now)) {
            showWarningTitled(title, tr("User %1 has stored results and cannot be deleted.").arg(user->loginName) + hint);
            return;
        }
        if (user->outranks(m_signedInAccess)) {
            showWarningTitled(title,
                              tr("User %1 has a higher access level and cannot be deleted.").arg(user->loginName) + hint);
            return;
        }
    }
    const bool yes =
        several ? askQuestionTitled(title, tr("Are you sure you wish to delete %1 users, and all of their results?")
                                               .arg(selected.size()))
                : askQuestion(tr("Are you sure you wish to delete user '%1', and all of the results of this user?")
                                  .arg(userList->textOfValue(selected.first(), 0)));
    if (!yes)
        return;
    TLongRunningTask task(true, this, several ? tr("Deleting users") : tr("Deleting user"), true,
                          waitAnimationForDatabase(s->isCloudDatabase()));
    QList<TUser *> flagged;
    for (int number : selected)
        if (TUser *user = s->userList().find(number)) {
            // Users are only marked here. The save inside saveAndReload is what removes them.
            user->deleted = true;
            flagged << user;
        }
    // The number of rows before the save is compared with the number after, to tell whether the
    // delete was refused.
    const int rows = s->userList().size();
    saveAndReload(showAfter);
    // A refused delete leaves the users as they were (still listed, not marked).
    if (s->userList().size() == rows)
        for (TUser *user : flagged)
            if (s->userList().items.contains(user))
                user->deleted = false;
}

// With one user selected, the class change goes through the full save. With several selected, the
// classes are copied to each user and saved directly. The list is rebuilt when it is filtered by
// class, since the users may have left the class shown.
void TAdminUsersPage::on_editUser_userClassChanged(const QList<int> &classes, int classNum)
{
    TAppSession *s = session();
    if (!s || m_updating || m_selectedUserNums.isEmpty())
        return;
    const bool filterActive = actionShowUsersCurrentClass->isChecked() && userClassFilter->currentValue(0) > 0;
    if (m_selectedUserNums.size() == 1 && filterActive) {
        if (validateAndSave())
            refreshUserList(-1);
        return;
    }
    if (m_selectedUserNums.size() == 1) {
        // One user: the whole edit is checked and saved, so a refused value never reaches the database.
        if (validateAndSave() && filterActive)
            refreshUserList(-1);
        return;
    }
    for (int number : m_selectedUserNums)
        if (TUser *user = s->userList().find(number))
            user->setClasses(classes, classNum);
    if (saveUsers() && filterActive)
        refreshUserList(-1);
}

// Copies one editor value to each selected user. It runs only for two or more users, since a
// single user is saved through validateAndSave on leaving. apply returns true only when the value
// really changed, and only those records are marked as modified.
template <typename Apply>
void TAdminUsersPage::applyToSelected(Apply apply)
{
    TAppSession *s = session();
    if (!s || m_updating || m_selectedUserNums.size() < 2)
        return;
    for (int number : m_selectedUserNums)
        if (TUser *user = s->userList().find(number))
            if (apply(*user))
                user->modified = true;
    (void)saveUsers();
}

void TAdminUsersPage::on_editUser_userInstrumentChanged(int value)
{
    applyToSelected([value](TUser &user) {
        if (user.instrumentKeyRange == value)
            return false;
        user.instrumentKeyRange = value;
        return true;
    });
}

void TAdminUsersPage::on_editUser_mustChangePasswordStateChanged(int value)
{
    // A partially checked box sets no value. Only a definite checked or unchecked state is copied
    // to every selected user.
    if (value == Qt::PartiallyChecked)
        return;
    applyToSelected([value](TUser &user) {
        if (user.mustChangePassword == (value == Qt::Checked))
            return false;
        user.mustChangePassword = value == Qt::Checked;
        return true;
    });
}

void TAdminUsersPage::on_editUser_useInstrumentForDrillsStateChanged(int value)
{
    if (value == Qt::PartiallyChecked)
        return;
    applyToSelected([value](TUser &user) {
        if (user.useInstrumentForDrills == (value == Qt::Checked))
            return false;
        user.useInstrumentForDrills = value == Qt::Checked;
        return true;
    });
}

void TAdminUsersPage::on_editUser_changePasswordClicked()
{
    TAppSession *s = session();
    if (!s || m_updating)
        return;
    // The first selected user still on file is the one whose password changes.
    TUser *user = nullptr;
    for (int number : m_selectedUserNums)
        if ((user = s->userList().find(number)))
            break;
    if (!user)
        return;
    // Checked again here, not only by the editor's enabling.
    if (TProgramSettings::instance()->securityLevel == 2 && user->userNum != s->currentUser()->userNum
        && !TEditUser::mayManageUser(m_signedInAccess, user->rememberedAccess)) {
        showWarning(tr("You cannot change the access level or the password of a user whose access level is not below "
                       "your own."));
        return;
    }
    // The password dialog comes from the shell registry. When none is registered, the click does
    // nothing.
    const auto &change = TShellRegistry::instance().mustChangePassword;
    if (change && change(s->mainDatabase(), *user, efSetPassword, 0, this))
        editUser->clearMustChangePassword();
}

// Offers full security right after a save that created the first system administrator of this
// edition, when no security level is stored. Returns false only when writing the new level fails.
bool TAdminUsersPage::offerSecurity()
{
    TAppSession *s = session();
    TProgramSettings *settings = TProgramSettings::instance();
    TUser *admin = s ? s->userList().systemAdministratorWithEdition(settings->appNum()) : nullptr;
    // Offers nothing when no administrator exists now, one already existed at the last list
    // refresh, or security is already set.
    if (!admin || !m_noSystemAdministrator || settings->storedSecurityLevel() != 0)
        return true;
    if (!askQuestionTitled(tr("Enable security?"),
                           tr("You do not currently have security enabled.  Do you want to enable full security where "
                              "each user will be required to login?\n\nIf you enable full security then %1 will "
                              "immediately login as %2.")
                               .arg(settings->programName(), admin->displayName(false, false)),
                           QMessageBox::Yes))
        return true;
    // Only the security level of the edition's row is written; a failure puts it back.
    const TSettingsSave save({QStringLiteral("SECURITY_LEVEL")});
    settings->setRowSecurityLevel(2);
    TTaskResult result;
    bool commitFailed = false;
    if (!save.write(result, s->mainDatabase(), &commitFailed)) {
        if (commitFailed)
            showTaskError(tr("We couldn't commit security level."), result);
        else
            showTaskErrorTitled(tr("Enable security?"), tr("Unable to update security level."), result);
        return false;
    }
    // After the level is stored, the program signs in as that administrator. The page's access
    // level and actions follow only if the sign-in took effect.
    const TUser signIn = *admin;
    s->setCurrentUser(signIn, true, true);
    m_signedInAccess = s->currentUser()->userAccess;
    if (s->currentUser()->userNum == signIn.userNum)
        updateActions(false, signIn, true);
    return true;
}

// Whenever the editor's contents resize, the scroll area's minimum width becomes their size hint
// plus room for a vertical scroll bar. The editor then needs no horizontal scrolling.
bool TAdminUsersPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == editUserContents && event->type() == QEvent::Resize)
        editUserScrollArea->setMinimumWidth(editUserContents->minimumSizeHint().width()
                                            + editUserScrollArea->verticalScrollBar()->width()
                                            + style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    return TAdminPage::eventFilter(watched, event);
}

// ------------------------------------------------------------------------------------------------
// CSV export and import

QStringList TAdminUsersPage::importColumns(bool cloud)
{
    // Columns come in TUserImport's order. Columns for the cloud only are left out for other
    // connections.
    QStringList names;
    for (int column = 0; column < TUserImport::ColumnCount; ++column)
        if (cloud || !TUserImport::isCloudOnlyColumn(column))
            names << TUserImport::columnName(column);
    return names;
}

QString TAdminUsersPage::importExplanation(bool cloud)
{
    // The samples are installed with the program: the address is its folder's, so the link opens a
    // file that is there on every machine, with or without a connection.
    const QString sample = QUrl::fromLocalFile(resourceFolder()).toString(QUrl::FullyEncoded)
                           + (cloud ? QStringLiteral("/downloads/misc/v4/import_students_sample_cloud.csv")
                                    : QStringLiteral("/downloads/misc/v4/import_students_sample_full.csv"));
    // The column names fill a preformatted block, one per line. The escaped address of the sample
    // becomes the link.
    return QStringLiteral("<html><body><p>%1</p><p>%2</p><div style=\"margin-left: 60px;\"><pre>%3</pre></div><p>%4</p>"
                          "<p align=\"center\"><a href=\"%5\">%6</a></p><p>%7</p></body></html>")
        .arg(tr("You have chosen to import students from a CSV file, which you can export from spreadsheet "
                "applications such as Excel."),
             tr("Supported columns are shown below; LOGIN_NAME is mandatory, and PASSWORD for every student who is "
                "not on file yet.  Each student must be on a separate line and the first line must only contain "
                "column headers, not student information.  A file exported here imports again: students already on "
                "file are updated from it."),
             importColumns(cloud).join(QLatin1Char('\n')), tr("You can download a sample CSV file to help you:"),
             sample.toHtmlEscaped(), tr("Download sample"), tr("Are you ready to choose your file?"));
}

// Returns the first TAdminPage ancestor's answer when there is one; only a page standing alone
// saves itself.
bool TAdminUsersPage::saveEnclosingPage()
{
    // Inside the classes page, a class renamed there but not yet saved is saved first, so that a file
    // names the classes as the teacher sees them.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *page = qobject_cast<TAdminPage *>(w))
            return page->validateAndSave();
    return validateAndSave();
}

QString TAdminUsersPage::importFailureText(const TTaskResult &result)
{
    // The file's problems, one a line, are read in the box itself (the details area shows only a few
    // lines at a time); a long list shows its beginning there and all of it in the details.
    const int shown = 12;
    // Empty lines are dropped. A message with no lines at all leaves only the heading.
    const QStringList problems = result.message.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QString text = tr("Unable to import students.");
    if (problems.isEmpty())
        return text;
    text += QStringLiteral("\n\n") + problems.mid(0, shown).join(QLatin1Char('\n'));
    if (problems.size() > shown)
        text += QStringLiteral("\n") + tr("... and %n more: see the details.", nullptr, problems.size() - shown);
    return text;
}

void TAdminUsersPage::on_actionExport_triggered()
{
    TAppSession *s = session();
    if (!s || !saveEnclosingPage())
        return;
    // A preset exportFileName skips the file chooser.
    QString fileName = exportFileName;
    if (fileName.isEmpty())
        fileName = velnor::ui::chooseSaveFile(this, tr("Select CSV file"), s->lastFolder(),
                                               tr("CSV Files (*.csv);;All Files (*.*)"));
    if (fileName.isEmpty())
        return;
    s->setLastFolder(QFileInfo(fileName).absolutePath());
    TTaskResult result;
    // The count of students written, or a negative number on failure.
    const int count = s->userList().exportCsv(result, s->mainDatabase(), fileName, 1);
    if (count < 0)
        showTaskError(tr("Unable to create export file."), result);
    else
        showInformation(tr("Students exported: %1").arg(count));
}

// Saves pending edits, explains the format and reads and checks the chosen file. The options form
// then previews it, and the rows are imported only when Import is chosen there. After an import
// attempt the users are read again with the earlier user selected.
void TAdminUsersPage::on_actionImport_triggered()
{
    TAppSession *s = session();
    if (!s || !saveEnclosingPage())
        return;
    // Taken before any dialog, so the list can return to this user after the reload.
    const int selectAfter = userList->currentValue();
    const bool cloud = isCloud();
    if (!askQuestion(importExplanation(cloud), QMessageBox::Yes))
        return;
    QString fileName = importFileName;
    if (fileName.isEmpty())
        fileName = velnor::ui::chooseOpenFile(this, tr("Select CSV file"), s->lastFolder(),
                                               tr("CSV Files (*.csv);;All Files (*.*)"));
    if (fileName.isEmpty())
        return;
    TUserImport import;
    import.classNames = sessionClassNames(*s);
    TTaskResult result;
    {
        // The progress window lasts only for the reading and checking: it closes when this block
        // ends, before the options form opens.
        TLongRunningTask task(true, this, tr("Reading file"));
        // The preview names the lines the import would refuse: they are found against the users on
        // file now, before anything is written.
        const bool read = import.readFile(result, fileName);
        const bool checked = read && import.findRefusals(result, s->mainDatabase());
        if (!checked) {
            if (task.progressForm())
                task.progressForm()->hide();
            showTaskError(read ? tr("Unable to check the import csv file against the users on file.")
                               : tr("Unable to read import csv file."),
                          result);
            return;
        }
    }
    if (!TUserImportOptionsForm::execute(import, this, cloud))
        return;
    // Nothing has been written if the form was closed without Import.
    bool imported = false;
    {
        TLongRunningTask task(true, this, tr("Importing students"), true, waitAnimationForDatabase(cloud));
        imported = import.importUsers(result, s->mainDatabase());
        if (task.progressForm())
            task.progressForm()->hide();
    }
    if (imported)
        showInformation(import.summary());
    else
        showTaskError(importFailureText(result), result);
    // Runs whether or not the import succeeded, so the list shows what is now on file.
    saveAndReload(selectAfter);
}

// ------------------------------------------------------------------------------------------------
// Clearing results

void TAdminUsersPage::clearAllResults(int kind)
{
    TAppSession *s = session();
    const QList<int> selected = m_selectedUserNums;
    // The menu is enabled by the same rule; checked again where the results go.
    if (!s || selected.isEmpty() || !s->hasAccess(2) || !validateAndSave())
        return;
    static const char *const words[] = {QT_TR_NOOP("PRACTICE"), QT_TR_NOOP("TEST"), QT_TR_NOOP("COURSE")};
    const QString word = tr(words[kind]);
    const bool yes =
        selected.size() == 1
            ? askQuestionTitled(tr("Clear %1 results for single user").arg(word),
                                tr("Are you sure you wish to clear all the %1 results for user '%2'?")
                                    .arg(word, userList->textOfValue(selected.first(), 0)))
            : askQuestionTitled(tr("Clear %1 results for selected users").arg(word),
                                (kind == 0 ? tr("Are you sure you wish to clear all of the %1 results for %2 users?")
                                           : tr("Are you sure you wish to clear all the %1 results for %2 users?"))
                                    .arg(word)
                                    .arg(selected.size()));
    if (!yes)
        return;
    // All selected users are cleared, or none.
    TLongRunningTask task(true, this, tr("Clearing results"), true, waitAnimationForDatabase(s->isCloudDatabase()));
    // Each user's clearing runs inside one transaction. Returning before commit leaves nothing
    // cleared.
    TTransaction transaction(s->mainDatabase());
    TTaskResult result;
    for (int number : selected) {
        bool ok = false;
        QString failure;
        switch (kind) {
        case 0:
            ok = clearUserPracticeResults(result, number, s->mainDatabase());
            failure = tr("Unable to delete practice results for user id %1!");
            break;
        case 1:
            ok = clearUserAllTestResults(result, number, s->mainDatabase());
            failure = tr("Unable to delete test results for user id %1!");
            break;
        default:
            ok = clearUserAllCourseResults(result, number, s->mainDatabase());
            failure = tr("Unable to delete course results for user id %1!");
            break;
        }
        if (!ok) {
            if (task.progressForm())
                task.progressForm()->hide();
            showTaskError(failure.arg(number), result);
            return;
        }
    }
    if (!transaction.commit(result)) {
        if (task.progressForm())
            task.progressForm()->hide();
        showTaskError(tr("We couldn't commit clearing results."), result);
        return;
    }
    // Emitted through the session, so every view of results can follow.
    emit s->someResultsCleared();
}

void TAdminUsersPage::on_actionResClearUserAllPrac_triggered()
{
    clearAllResults(0);
}

void TAdminUsersPage::on_actionResClearUserAllTests_triggered()
{
    clearAllResults(1);
}

void TAdminUsersPage::on_actionResClearUserAllCourses_triggered()
{
    clearAllResults(2);
}

// Lets the teacher choose some of the current user's tests or courses and clears only their
// results, all in one transaction. The user number is taken after validateAndSave, from the user
// that was saved.
void TAdminUsersPage::clearChosenResults(bool tests)
{
    TAppSession *s = session();
    if (!s || m_currentUserNum <= 0 || !s->hasAccess(2) || !validateAndSave())
        return;
    const int userNum = m_currentUserNum;
    TTaskResult result;
    TIntTextList done;
    const bool read = tests ? TCourseList::userTests(result, s->mainDatabase(), done, userNum)
                            : TCourseList::userCourses(result, s->mainDatabase(), done, userNum);
    if (!read) {
        showTaskError(tests ? tr("Unable to read tests done by student!") : tr("Unable to read courses done by student!"),
                      result);
        return;
    }
    // A student with no results gets a warning instead of an empty dialog.
    if (done.isEmpty()) {
        showWarning(tests ? tr("This student has no test results!") : tr("This student has no course results!"));
        return;
    }
    const QList<int> chosen =
        TfrmInputList::selectMany(this, done, tests ? tr("Test Selection") : tr("Course Selection"),
                                  tests ? tr("Select the test(s) whose results you would like to clear for this user.")
                                        : tr("Select one or more courses whose results you would like to clear for "
                                             "this user."),
                                  400, 300);
    // An empty choice means the dialog was cancelled. Nothing is cleared without the final
    // confirmation.
    if (chosen.isEmpty() || !askQuestion(tr("Are you sure - these results can NOT be retrieved!")))
        return;
    // All chosen tests (or courses) of the user, or none.
    TTransaction transaction(s->mainDatabase());
    for (int number : chosen) {
        const bool ok = tests ? clearUserTestResults(result, userNum, number, s->mainDatabase())
                              : clearUserCourseResults(result, userNum, number, s->mainDatabase());
        if (!ok) {
            showTaskError(tests ? tr("Unable to delete user single test results!")
                                : tr("Unable to delete user single course results!"),
                          result);
            return;
        }
    }
    if (!transaction.commit(result)) {
        showTaskError(tests ? tr("We couldn't commit clearing selected test results.")
                            : tr("We couldn't commit clearing selected course results."),
                      result);
        return;
    }
    emit s->someResultsCleared();
}

void TAdminUsersPage::on_actionResClearUserSelectedTests_triggered()
{
    clearChosenResults(true);
}

void TAdminUsersPage::on_actionResClearUserSelectedCourses_triggered()
{
    clearChosenResults(false);
}
