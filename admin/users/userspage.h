#pragma once
// The "Users" page: the school's users (of one class, or of all), the user details editor for one or
// several of them, new and deleted users, the student CSV export and import, and the clearing of
// users' results. The classes page embeds one beside its class list and drives its class filter.
#include "adminframework/adminpage.h"
#include "core/inttext.h"
#include "records/user.h"

#include <QList>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QScrollArea;
class QToolButton;
class TComboBox;
class TEditUser;
class TTableWidget;

class TAdminUsersPage : public TAdminPage
{
    Q_OBJECT
public:
    TAdminUsersPage(int pageId, QObject *owner, QWidget *parent);
    ~TAdminUsersPage() override;

    void retranslate() override;
    bool validateAndSave() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    int currentUserNum() const { return m_currentUserNum; }
    QList<int> selectedUserNums() const { return m_selectedUserNums; }
    int classFilterValue() const;
    int newUserClass() const;
    // Whether a user with stored results may no longer be deleted: on the cloud, a student whose first
    // result is more than seven days older than `now`.
    static bool namesLocked(const TUser &user, bool cloud, const QDateTime &now);
    // The column list and the explanation of the import question.
    static QStringList importColumns(bool cloud);
    static QString importExplanation(bool cloud);
    // The box text of a failed import: the message and the file's problems.
    static QString importFailureText(const TTaskResult &result);

    QToolButton *btnNewUser = nullptr;
    QToolButton *btnDeleteUser = nullptr;
    QToolButton *btnMiscUserMenu = nullptr;
    QLabel *labelUserList = nullptr;
    TTableWidget *userList = nullptr;
    QWidget *filterGroup = nullptr;
    TComboBox *userClassFilter = nullptr;
    QWidget *userDetailsGroup = nullptr;
    QLabel *labelUserDetails = nullptr;
    QScrollArea *editUserScrollArea = nullptr;
    QWidget *editUserContents = nullptr;
    QLabel *ltiMessage = nullptr;
    // Names that more than one user holds, regardless of letter case (older databases): shown above
    // the list until each user has a name of their own.
    QLabel *sharedNamesMessage = nullptr;
    TEditUser *editUser = nullptr;
    QMenu *usersMenu = nullptr;
    QMenu *clearResultsMenu = nullptr;
    QActionGroup *classFilterGroup = nullptr;
    QAction *actionImport = nullptr;
    QAction *actionExport = nullptr;
    QAction *actionResClearUserAllCourses = nullptr;
    QAction *actionResClearUserAllPrac = nullptr;
    QAction *actionResClearUserAllTests = nullptr;
    QAction *actionResClearUserSelectedCourses = nullptr;
    QAction *actionResClearUserSelectedTests = nullptr;
    QAction *actionShowUsersCurrentClass = nullptr;
    QAction *actionShowUsersAllClasses = nullptr;

    // Where the export is written and the import read from; empty asks with a file dialog.
    QString exportFileName;
    QString importFileName;

signals:
    // Users were saved: their names or access levels may differ from what other lists show.
    void usersSaved();

public slots:
    void refreshClassList(int selectNum = 0);
    void refreshUserList(int selectNum = -1);
    void refreshListLabel();
    void showSharedNames();
    void classSelected(int classNum, bool multipleSelected);
    void classRenamed(int classNum, const QString &name);
    void userRenamed(int userNum, const QString &name);
    void reselectUser();
    void setFocusToLoginName();
    void signedInUserChanged();
    void classUserFilterType_triggered(QAction *action);
    void on_userClassFilter_currentIndexChanged(int index);
    void on_userList_itemSelectionChanged();
    void on_btnNewUser_clicked();
    void on_btnDeleteUser_clicked();
    void on_editUser_userClassChanged(const QList<int> &classes, int classNum);
    void on_editUser_userInstrumentChanged(int value);
    void on_editUser_mustChangePasswordStateChanged(int value);
    void on_editUser_useInstrumentForDrillsStateChanged(int value);
    void on_editUser_nameTextEdited(const QString &text);
    void on_editUser_changePasswordClicked();
    void on_actionExport_triggered();
    void on_actionImport_triggered();
    void on_actionResClearUserAllPrac_triggered();
    void on_actionResClearUserAllTests_triggered();
    void on_actionResClearUserAllCourses_triggered();
    void on_actionResClearUserSelectedTests_triggered();
    void on_actionResClearUserSelectedCourses_triggered();

private:
    void buildWidgets();
    void loadSelection();
    bool saveUsers();
    // The names the list shows for the class filter, in the list's order.
    TIntTextList listedUserNames() const;
    // Whether the list shows those names in that order.
    bool userListInOrder() const;
    // Saves the page this one is part of (the classes page), or this page alone.
    bool saveEnclosingPage();
    void saveAndReload(int selectNum);
    void updateActions(bool multiple, const TUser &user, bool isSignedInUser);
    bool offerSecurity();
    void reselectUserLater(int userNum);
    // The full-security rules checked where a save runs; a refusal's text, empty when allowed.
    QString accessRefusal(const TUser &user) const;
    bool isCloud() const;
    void clearAllResults(int kind);
    void clearChosenResults(bool tests);
    template <typename Apply>
    void applyToSelected(Apply apply);

    int m_currentUserNum = 0;
    QList<int> m_selectedUserNums;
    bool m_updating = true;
    int m_reselectUserNum = 0;
    bool m_changingClassFilter = false;
    int m_previousClassFilterIndex = 0;
    int m_signedInAccess = 0;
    bool m_noSystemAdministrator = false;
    TUser m_emptyUser;
};
