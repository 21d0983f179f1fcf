#pragma once
// Users: the G_USER row with its editions (G_USER_APP), classes (G_USER_CLASS), instrument key range
// (G_USER_INSTRUMENT_KEY_RANGE) and level per syllabus topic (G_PROGRESS); the user list and the
// single-statement look-ups on G_USER.
#include "core/inttext.h"
#include "core/taskresult.h"
#include "database/datarecord.h"
#include "records/recordsettings.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>

class TPitchRange;
template <typename R>
class TColumnTable;

// The columns the user loader selects, joined by commas, and the position of each.
struct TUserColumns
{
    enum Position {
        USER_NUM, EXTERNAL_ID, LOGIN_NAME, HAVE_PASSWORD, USER_ACCESS, VOICETYPE, RANGE_CUSTOM, RANGE_START,
        RANGE_FINISH, SHOW_CORRECT_FEEDBACK, SHOW_WELCOME_SCREEN, SHOW_FIRST_LOGIN_SCREEN, SHOW_PRIVACY_POLICY,
        CLASS_NUM, DRILL_OPTIONS_NUM, FIRST_NAME, LAST_NAME, ADDRESS1, ADDRESS2, TOWN, POSTCODE, STATE, COUNTRY,
        PHONE, FAX, EMAIL, BIRTHDATE, INSTRUMENT1, INSTRUMENT2, MUST_CHANGE_PASSWORD, CRM_ENTITY_ID, SHOW_LICENSE,
        FIRST_RESULT_TIME, DISABLE_LOGIN, DISABLE_LOGIN_CRM, USE_INSTRUMENT_FOR_DRILLS, LMS_ID, Count
    };
    static const QString &columnText();
};

class TUser : public TDataRecord
{
    Q_DECLARE_TR_FUNCTIONS(TUser)
public:
    // Parts of a user that TUserList::load reads.
    enum Part { Rows = 1, Editions = 2, Classes = 4, KeyRange = 8, AllParts = 15 };

    TUser() = default;
    ~TUser() override;
    TUser(const TUser &other) = default;
    TUser &operator=(const TUser &other) = default;

    bool isChanged() const override;
    [[nodiscard]] bool save(TTaskResult &result, TSqlQuery &query) override;
    QString keyText() const override { return QString::number(userNum); }
    QString tableName() const override { return QStringLiteral("G_USER"); }
    QStringList excludedFields() const override;
    void bindValues(TSqlQuery &query, bool keysOnly) const override;
    // The G_USER columns: the loader reads them (HAVE_PASSWORD derived), a save binds them.
    static const TColumnTable<TUser> &columns();

    void markSaved();
    void acceptEditions() { rememberedEditions = editions; }
    bool classChanged() const;
    bool editionsOrAccessChanged() const;
    bool hasEdition(int edition) const;

    static std::unique_ptr<TUser> newUser(int userNumber, int classNumber);
    [[nodiscard]] static int nextUserNumber(TTaskResult &result, const QSqlDatabase &connection);
    [[nodiscard]] bool insertNew(TTaskResult &result, const QSqlDatabase &connection);

    void setClasses(const QList<int> &classNumbers, int mainClass);
    void removeClass(int classNumber);

    bool isStudent() const { return !deleted && userAccess == 0; }
    bool outranks(int accessLevel) const;
    bool isSameSecuredUser(int userNumber) const;

    QString displayName(bool loginOnly, bool withoutLogin) const;
    static TIntTextList voiceTypeList(bool highestFirst);
    QString validate() const;
    // The user's own range when set and valid, else the voice type's default range; type 0.
    TPitchRange vocalRange() const;
    static QString passwordProblems(const QString &password, const TPasswordRules &rules);
    static QString passwordProblems(const QString &password) { return passwordProblems(password, recordsettings::passwordRules()); }
    static int maxPasswordLength() { return 100; }
    static int maxLoginNameLength(const QSqlDatabase &connection);
    static int maxFirstNameLength(const QSqlDatabase &connection);
    static int maxLastNameLength(const QSqlDatabase &connection);
    static int maxEmailLength(const QSqlDatabase &connection);
    static int maxExternalIdLength(const QSqlDatabase &connection);

    [[nodiscard]] bool loadProgress(TTaskResult &result, const QSqlDatabase &connection);
    int progressLevel(int syllabusNumber, int topicNumber) const;
    [[nodiscard]] bool setProgress(TTaskResult &result, TSqlQuery &query, int syllabusNumber, int topicNumber, int levelNumber);
    [[nodiscard]] bool setFirstResultTime(TTaskResult &result, TSqlQuery &query, const QDateTime &time);

    [[nodiscard]] bool reload(int parts, TTaskResult &result, const QSqlDatabase &connection);

    // What the next save must write besides the row, as last loaded or saved.
    QList<int> rememberedEditions;
    int rememberedClass = 1;
    int instrumentKeyRange = 0;
    int rememberedKeyRange = 0;
    QMap<int, QMap<int, int>> progress;  // SYLLABUS_NUM -> TOPIC_NUM -> LEVEL_DEF_NUM
    int rememberedAccess = 0;
    bool editionsChanged = false;
    bool classesChanged = false;

    int userNum = 0;
    QString externalId;
    QString loginName;
    bool havePassword = false;
    QString newPassword;          // stored at the next save, then emptied
    QString newPasswordHash;      // its stored form when already made (the import hashes in parallel)
    int userAccess = 0;           // 0 student, 1 teacher, 2 administrator, 3 system administrator
    int voiceType = 3;            // 0 bass, 1 tenor, 2 alto, 3 soprano
    bool rangeCustom = false;
    QString rangeStart;
    QString rangeFinish;
    bool showCorrectFeedback = true;
    bool showWelcomeScreen = true;
    bool showFirstLoginScreen = true;
    bool showPrivacyPolicy = true;
    int classNum = 1;
    int drillOptionsNum = 0;
    QString firstName;
    QString lastName;
    QString address1;
    QString address2;
    QString town;
    QString postcode;
    QString state;
    QString country;
    QString phone;
    QString fax;
    QString email;
    QDate birthDate;
    int instrument1 = 0;
    int instrument2 = 0;
    bool mustChangePassword = false;
    int crmEntityId = 0;
    bool showLicense = true;
    QDateTime firstResultTime;
    bool disableLogin = false;
    bool disableLoginCrm = false;
    bool useInstrumentForDrills = false;
    QString lmsId;
    QList<int> editions;  // APP_NUM of G_USER_APP, ascending
    QList<int> classes;   // CLASS_NUM of G_USER_CLASS, ascending

    // The state a save changes, so that a failed save (rolled back by the caller) can be retried.
    struct SaveState {
        bool modified, newRecord, deleted, editionsChanged, classesChanged;
        QList<int> rememberedEditions;
        int rememberedClass, rememberedAccess, rememberedKeyRange;
        QString newPassword;
        QString newPasswordHash;
    };
    SaveState saveState() const;
    void restoreSaveState(const SaveState &state);
};

class TUserList : public TDataRecordList<TUser>
{
public:
    explicit TUserList(bool owning = true) : TDataRecordList<TUser>(owning) {}

    [[nodiscard]] bool load(TTaskResult &result, const QSqlDatabase &connection, int classNumber, bool staffOnly, int parts,
              TUser *singleUser = nullptr);
    // Saves every changed user; on failure every user is as before the call.
    [[nodiscard]] bool save(TTaskResult &result, TSqlQuery &query);
    QVector<TUser::SaveState> saveStates() const;
    void restoreSaveStates(const QVector<TUser::SaveState> &states);

    TUser *find(int userNumber) const;
    int indexOf(int userNumber) const;
    int duplicateLoginIndex(int userNumber) const;
    TIntTextList userNames(bool loginOnly) const;
    bool anyClassChanged() const;
    bool anyEditionsOrAccessChanged() const;
    bool anyStudentHasEdition(int edition) const;
    bool anyChanged() const;
    TUser *systemAdministratorWithEdition(int edition) const;
    int countSystemAdministrators(int edition) const;
    void removeClass(int classNumber);
    void sortByName();
    void sortByLogin();
    void retranslate() {}

    int exportCsv(TTaskResult &result, const QSqlDatabase &connection, const QString &fileName, int full);
};

// The form in which login names are compared: full Unicode case folding, so that "straße", "STRASSE"
// and "Strasse" are one name.
QString loginNameKey(const QString &loginName);
// Whether another user (any user but the given number) has the login name, compared by loginNameKey.
[[nodiscard]] bool loginNameTaken(TTaskResult &result, const QSqlDatabase &connection, const QString &loginName, int userNumber);
// The login names that more than one user holds, compared by loginNameKey (older databases may hold
// such names; the program refuses new ones): each group as stored, in user number order, the groups
// in order of their first user. Empty on failure, with the reason in the result.
QList<QStringList> sharedLoginNames(TTaskResult &result, const QSqlDatabase &connection);
[[nodiscard]] int userCount(TTaskResult &result, const QSqlDatabase &connection);
[[nodiscard]] int userNumberOfLogin(TTaskResult &result, const QSqlDatabase &connection, const QString &loginName);
[[nodiscard]] bool userExistNumber(TTaskResult &result, const QSqlDatabase &connection, int userNumber);
// True when the password is the user's and the account may sign in; a disabled account fails with
// code 28 or 29 and its message.
[[nodiscard]] bool verifyUserPassword(TTaskResult &result, const QSqlDatabase &connection, int userNumber, const QString &password);
// Sign-in by login name (or by number when the name is empty): the database's login check, then the
// account's sign-in flags. userNumber: -1 no such user, 0 wrong password, else the user.
[[nodiscard]] bool checkUserLogin(TTaskResult &result, const QSqlDatabase &connection, const QString &loginName,
                    const QString &password, int &userNumber, int &accessLevel, QString &firstName,
                    QString &lastName);
// Fails with code 28 ("Your account is disabled.") or 29 ("Your account has been disabled.") when the
// user may not sign in; true otherwise (also for an unknown user).
[[nodiscard]] bool checkLoginAllowed(TTaskResult &result, const QSqlDatabase &connection, int userNumber);
[[nodiscard]] bool deleteUsersExceptFirstThree(TTaskResult &result, const QSqlDatabase &connection);
