/*
 * Implements users: one G_USER row plus link rows for applications, classes and an instrument key
 * range, together with progress levels, password rules and login checks. TUserList::load reads the
 * row and each link table on demand under one shared WHERE condition. It stores the loaded main
 * class, access, key range and editions in remembered fields, which the change tests compare
 * against. TUser::save writes the row, then only the changed link sets, then a pending password,
 * snapshotting every mark first so that a failed or undone save restores them. Login names are
 * compared through a case-folded key built in code.
 */
#include "records/user.h"

#include "database/columntable.h"
#include "database/database.h"
#include "database/schemacache.h"
#include "database/sqlquery.h"
#include "database/userpassword.h"
#include "theory/pitchrange.h"

#include <QHash>
#include <QVariant>

#include <algorithm>

namespace userimpl {

// Builds the WHERE part shared by every statement of TUserList::load, and the first matching
// argument wins: class number 4 gives "u.class_num = 4" even with staffOnly set. staffOnly keeps
// users whose access is not 0, singleUser selects that one number, and no argument selects every
// row.
QString userCondition(int classNumber, bool staffOnly, const TUser *singleUser)
{
    if (classNumber != 0)
        return QStringLiteral("u.class_num = %1").arg(classNumber);
    if (staffOnly)
        return QStringLiteral("u.user_access != %1").arg(0);
    if (singleUser)
        return QStringLiteral("u.user_num = %1").arg(singleUser->userNum);
    return QStringLiteral("1 = 1");
}

// Finds the user of a link row: the previous row's user first, else a search from the start.
TUser *userForRow(const TUserList &list, TUser *singleUser, TUser *previous, int userNumber)
{
    // With a single user, a row of any other number gives null instead of a list search.
    if (singleUser)
        return singleUser->userNum == userNumber ? singleUser : nullptr;
    if (previous && previous->userNum == userNumber)
        return previous;
    return list.find(userNumber);
}

} // namespace userimpl

using namespace userimpl;

// The select list reads every mapped column but never the password itself: HAVE_PASSWORD is 1 when
// PASS_WORD has any bytes, else 0. Its names are the ones columns() registers.
const QString &TUserColumns::columnText()
{
    static const QString text = QStringLiteral(
        "USER_NUM,EXTERNAL_ID,LOGIN_NAME,IIF(OCTET_LENGTH(PASS_WORD)>0,1,0) AS HAVE_PASSWORD,USER_ACCESS,VOICETYPE,"
        "RANGE_CUSTOM,RANGE_START,RANGE_FINISH,SHOW_CORRECT_FEEDBACK,SHOW_WELCOME_SCREEN,SHOW_FIRST_LOGIN_SCREEN,"
        "SHOW_PRIVACY_POLICY,CLASS_NUM,DRILL_OPTIONS_NUM,FIRST_NAME,LAST_NAME,ADDRESS1,ADDRESS2,TOWN,POSTCODE,STATE,"
        "COUNTRY,PHONE,FAX,EMAIL,BIRTHDATE,INSTRUMENT1,INSTRUMENT2,MUST_CHANGE_PASSWORD,CRM_ENTITY_ID,SHOW_LICENSE,"
        "FIRST_RESULT_TIME,DISABLE_LOGIN,DISABLE_LOGIN_CRM,USE_INSTRUMENT_FOR_DRILLS,LMS_ID");
    return text;
}

TUser::~TUser() = default;

// The key range has no mark of its own, so it counts as changed whenever it differs from the value
// remembered at load or save.
bool TUser::isChanged() const
{
    if (editionsChanged || classesChanged || instrumentKeyRange != rememberedKeyRange)
        return true;
    return TDataRecord::isChanged();
}

// Neither listed column is registered in columns(); the password is written only by the separate
// update in save.
QStringList TUser::excludedFields() const
{
    static const QStringList excluded = {QStringLiteral("PASS_WORD"), QStringLiteral("LICENSE_TIMESTAMP")};
    return excluded;
}

// Built once on first use. HAVE_PASSWORD is read-only because it is the computed alias from
// columnText, not a stored column; the other fields map one to one onto G_USER columns.
const TColumnTable<TUser> &TUser::columns()
{
    static const TColumnTable<TUser> table = [] {
        TColumnTable<TUser> t;
        t.key("USER_NUM", &TUser::userNum);
        t.text("EXTERNAL_ID", &TUser::externalId);
        t.text("LOGIN_NAME", &TUser::loginName);
        t.boolean("HAVE_PASSWORD", &TUser::havePassword).readOnly();
        t.integer("USER_ACCESS", &TUser::userAccess);
        t.integer("VOICETYPE", &TUser::voiceType);
        t.boolean("RANGE_CUSTOM", &TUser::rangeCustom);
        t.text("RANGE_START", &TUser::rangeStart);
        t.text("RANGE_FINISH", &TUser::rangeFinish);
        t.boolean("SHOW_CORRECT_FEEDBACK", &TUser::showCorrectFeedback);
        t.boolean("SHOW_WELCOME_SCREEN", &TUser::showWelcomeScreen);
        t.boolean("SHOW_FIRST_LOGIN_SCREEN", &TUser::showFirstLoginScreen);
        t.boolean("SHOW_PRIVACY_POLICY", &TUser::showPrivacyPolicy);
        t.integer("CLASS_NUM", &TUser::classNum);
        t.integer("DRILL_OPTIONS_NUM", &TUser::drillOptionsNum);
        t.text("FIRST_NAME", &TUser::firstName);
        t.text("LAST_NAME", &TUser::lastName);
        t.text("ADDRESS1", &TUser::address1);
        t.text("ADDRESS2", &TUser::address2);
        t.text("TOWN", &TUser::town);
        t.text("POSTCODE", &TUser::postcode);
        t.text("STATE", &TUser::state);
        t.text("COUNTRY", &TUser::country);
        t.text("PHONE", &TUser::phone);
        t.text("FAX", &TUser::fax);
        t.text("EMAIL", &TUser::email);
        t.date("BIRTHDATE", &TUser::birthDate);
        t.integer("INSTRUMENT1", &TUser::instrument1);
        t.integer("INSTRUMENT2", &TUser::instrument2);
        t.boolean("MUST_CHANGE_PASSWORD", &TUser::mustChangePassword);
        t.integer("CRM_ENTITY_ID", &TUser::crmEntityId);
        t.boolean("SHOW_LICENSE", &TUser::showLicense);
        t.dateTime("FIRST_RESULT_TIME", &TUser::firstResultTime);
        t.boolean("DISABLE_LOGIN", &TUser::disableLogin);
        t.boolean("DISABLE_LOGIN_CRM", &TUser::disableLoginCrm);
        t.boolean("USE_INSTRUMENT_FOR_DRILLS", &TUser::useInstrumentForDrills);
        t.text("LMS_ID", &TUser::lmsId);
        return t;
    }();
    return table;
}

void TUser::bindValues(TSqlQuery &q, bool keysOnly) const
{
    columns().bind(q, *this, keysOnly);
}

// The snapshot covers every mark that save may change, the remembered values and the pending
// password; save keeps havePassword apart.
TUser::SaveState TUser::saveState() const
{
    return {modified, newRecord, deleted, editionsChanged, classesChanged, rememberedEditions,
            rememberedClass, rememberedAccess, rememberedKeyRange, newPassword, newPasswordHash};
}

void TUser::restoreSaveState(const SaveState &s)
{
    modified = s.modified;
    newRecord = s.newRecord;
    deleted = s.deleted;
    editionsChanged = s.editionsChanged;
    classesChanged = s.classesChanged;
    rememberedEditions = s.rememberedEditions;
    rememberedClass = s.rememberedClass;
    rememberedAccess = s.rememberedAccess;
    rememberedKeyRange = s.rememberedKeyRange;
    newPassword = s.newPassword;
    newPasswordHash = s.newPasswordHash;
}

bool TUser::save(TTaskResult &result, TSqlQuery &query)
{
    // The marks and the new password stay as they were when a step fails: the caller rolls back and
    // a second save must write everything again.
    const SaveState before = saveState();
    // havePassword is not part of SaveState, so it is captured here and put back both by fail and
    // by the undo.
    const bool hadPassword = havePassword;
    // Every failure path returns through fail, which restores the snapshot before reporting false.
    auto fail = [&]() {
        restoreSaveState(before);
        havePassword = hadPassword;
        return false;
    };
    // A deleted user writes only through the base save; its link rows and password are not touched
    // here.
    const bool wasDeleted = deleted;
    if (!TDataRecord::save(result, query))
        return fail();
    if (!wasDeleted) {
        // Each link set is rewritten as a whole and only when it changed, so an unchanged user
        // runs no link statements.
        if (editionsChanged
            && !query.replaceLinks(result, QStringLiteral("G_USER_APP"), QStringLiteral("USER_NUM"), userNum,
                                   QStringLiteral("APP_NUM"), editions))
            return fail();
        if (classesChanged
            && !query.replaceLinks(result, QStringLiteral("G_USER_CLASS"), QStringLiteral("USER_NUM"), userNum,
                                   QStringLiteral("CLASS_NUM"), classes))
            return fail();
        // Key range 0 means none, so the link table gets an empty set; otherwise it gets a single
        // row. Changing from 4 to 0 removes the one link.
        if (instrumentKeyRange != rememberedKeyRange
            && !query.replaceLinks(result, QStringLiteral("G_USER_INSTRUMENT_KEY_RANGE"), QStringLiteral("USER_NUM"),
                                   userNum, QStringLiteral("INSTRUMENT_KEY_RANGE_NUM"),
                                   instrumentKeyRange == 0 ? QList<int>() : QList<int>{instrumentKeyRange}))
            return fail();
        if (!newPassword.isEmpty()) {
            // A cloud connection changes the password through TDatabase without a current
            // password; a local one writes the stored form itself.
            if (TDatabase::isCloudConnection(query.database)) {
                if (!TDatabase::changePassword(result, query.database, false, userNum, QString(), newPassword))
                    return fail();
            } else {
                // Setting a password for a user (no current password given) keeps the record's
                // "must change password": only the user's own change clears it.
                const QString stored =
                    newPasswordHash.isEmpty() ? TUserPassword::Local().encode(newPassword) : newPasswordHash;
                if (stored.isEmpty()) {
                    result.set(tr("The new password could not be encoded."), TTaskResult::etGeneralError);
                    return fail();
                }
                TSqlQuery passwordQuery(query.database);
                if (!passwordQuery.prepare(result, QStringLiteral("update G_USER set PASS_WORD = :password, "
                                                                  "MUST_CHANGE_PASSWORD = :must where USER_NUM = :num")))
                    return fail();
                passwordQuery.bindString(QStringLiteral(":password"), stored);
                passwordQuery.bindBool(QStringLiteral(":must"), mustChangePassword);
                passwordQuery.bindInt(QStringLiteral(":num"), userNum);
                if (!passwordQuery.exec(result))
                    return fail();
                // An update that touches no row means the number is not in G_USER, which is
                // reported as an SQL error.
                if (passwordQuery.numRowsAffected() != 1) {
                    result.setSqlError(QStringLiteral("User not found"), QString());
                    return fail();
                }
            }
            havePassword = true;
        }
    }
    // Only after every write has succeeded are the marks cleared and the remembered values moved
    // to the current ones, so the next isChanged compares against what is now stored.
    editionsChanged = false;
    classesChanged = false;
    newPassword.clear();
    newPasswordHash.clear();
    rememberedClass = classNum;
    rememberedAccess = userAccess;
    rememberedKeyRange = instrumentKeyRange;
    rememberedEditions = editions;
    // A step that fails later (its commit) gives the user back what this save cleared.
    if (TRecordSaveStep *step = TRecordSaveStep::current())
        step->onUndo([this, before, hadPassword] {
            restoreSaveState(before);
            havePassword = hadPassword;
        });
    return true;
}

// Moves the remembered class, access and key range to the current values and clears the edition
// mark. It writes nothing, and leaves the class-link mark and the remembered editions as they are.
void TUser::markSaved()
{
    rememberedClass = classNum;
    rememberedAccess = userAccess;
    rememberedKeyRange = instrumentKeyRange;
    editionsChanged = false;
}

// Only an existing, modified, undeleted user reports a class change: either its main class moved,
// e.g. from 2 to 5, or its link set changed. New and deleted users never do.
bool TUser::classChanged() const
{
    if (!modified || newRecord || deleted)
        return false;
    return classNum != rememberedClass || classesChanged;
}

// Deleted users never count and a new user always does; otherwise a different access or
// application list counts.
bool TUser::editionsOrAccessChanged() const
{
    if (deleted)
        return false;
    return newRecord || userAccess != rememberedAccess || editions != rememberedEditions;
}

// A deleted user has no edition for these checks.
bool TUser::hasEdition(int edition) const
{
    return !deleted && editions.contains(edition);
}

// The new user starts with applications 1 and 2 and its main class as its only class link. Both
// link marks are set so the first save writes them, and the remembered editions equal the current
// ones, so the change test rests on newRecord.
std::unique_ptr<TUser> TUser::newUser(int userNumber, int classNumber)
{
    auto user = std::make_unique<TUser>();
    user->loginName = tr(" < NEW USER > ");
    user->userNum = userNumber;
    user->classNum = classNumber;
    user->newRecord = true;
    user->editions = {1, 2};
    user->rememberedEditions = user->editions;
    user->editionsChanged = true;
    user->classes = {classNumber};
    user->classesChanged = true;
    return user;
}

int TUser::nextUserNumber(TTaskResult &result, const QSqlDatabase &connection)
{
    TSqlQuery query(connection);
    return query.getTableKey(result, QStringLiteral("G_USER"));
}

bool TUser::insertNew(TTaskResult &result, const QSqlDatabase &connection)
{
    // A non-positive number from nextUserNumber counts as failure; the row is then saved as new on
    // a fresh query, with modified cleared first.
    const int number = nextUserNumber(result, connection);
    if (number <= 0)
        return false;
    userNum = number;
    newRecord = true;
    modified = false;
    TSqlQuery query(connection);
    return save(result, query);
}

void TUser::setClasses(const QList<int> &classNumbers, int mainClass)
{
    // Links are kept sorted to compare equal to the order in which load reads them: {5, 2} becomes
    // {2, 5} and matches a loaded {2, 5} without setting the mark. The main class is set
    // separately and marks the row modified only when it differs.
    QList<int> sorted = classNumbers;
    std::sort(sorted.begin(), sorted.end());
    if (sorted != classes) {
        classes = sorted;
        classesChanged = true;
    }
    if (mainClass != classNum) {
        classNum = mainClass;
        modified = true;
    }
}

void TUser::removeClass(int classNumber)
{
    // With classes {2, 5} and main class 2, removing 2 leaves {5} and the main class becomes 5.
    // Removing the last class leaves {1}, the default class, which then becomes the main class.
    if (classes.contains(classNumber)) {
        classes.removeAll(classNumber);
        if (classes.isEmpty())
            classes.append(1);
        classesChanged = true;
    }
    // A user without any class link falls back to the default class.
    if (classes.isEmpty()) {
        classes.append(1);
        classesChanged = true;
    }
    if (!classes.contains(classNum)) {
        classNum = classes.first();
        modified = true;
    }
}

bool TUser::outranks(int accessLevel) const
{
    // Access ranks only under security level 2, where a higher access number outranks a lower one;
    // at any other level nothing outranks.
    return recordsettings::securityLevel() == 2 && userAccess > accessLevel;
}

bool TUser::isSameSecuredUser(int userNumber) const
{
    // Likewise true only under security level 2, and then only for this user's own number.
    return recordsettings::securityLevel() == 2 && userNum == userNumber;
}

QString TUser::displayName(bool loginOnly, bool withoutLogin) const
{
    // With no first or last name, or when only the login is asked for, the login name is returned;
    // otherwise the result is "Last, First (login)", e.g. "Smith, Ann (asmith)", with the bracket
    // left out on request.
    if (loginOnly || (firstName.isEmpty() && lastName.isEmpty()))
        return loginName;
    QString text = lastName + QStringLiteral(", ") + firstName;
    if (!withoutLogin)
        text += QStringLiteral(" (") + loginName + QLatin1Char(')');
    return text;
}

TIntTextList TUser::voiceTypeList(bool highestFirst)
{
    // Numbers run from 0 for bass to 3 for soprano; the argument changes only the order of the
    // list.
    TIntTextList list;
    const TIntText soprano(3, tr("Soprano"));
    const TIntText alto(2, tr("Alto"));
    const TIntText tenor(1, tr("Tenor"));
    const TIntText bass(0, tr("Bass"));
    if (highestFirst)
        list << soprano << alto << tenor << bass;
    else
        list << bass << tenor << alto << soprano;
    return list;
}

QString TUser::validate() const
{
    // The first failing rule is returned as a translated message, and an empty string means valid;
    // a missing password passes only when the settings make it optional.
    if (loginName.trimmed().isEmpty())
        return tr("Each user must have a name!");
    if (!havePassword && !recordsettings::passwordOptional())
        return tr("Each user must have a password!");
    if (classNum <= 0)
        return tr("Each user must belong to a class!");
    return QString();
}

TPitchRange TUser::vocalRange() const
{
    // Custom start and finish texts are parsed first; when no custom range is set or the parsed
    // range is not valid, the default for the voice type is used. The range type is always 0.
    TPitchRange range;
    if (rangeCustom) {
        range.low = TPitch::fromText(rangeStart, false);
        range.high = TPitch::fromText(rangeFinish, false);
    }
    if (!range.isValid())
        range.setVoiceDefault(voiceType);
    range.rangeType = 0;
    return range;
}

QString TUser::passwordProblems(const QString &password, const TPasswordRules &rules)
{
    // Each problem is one line starting with "- " and ending in a newline, and an empty result
    // means the password passes. With a minimum of 8 and digits required, "Secret" gives the
    // length line and the digit line.
    QString problems;
    if (rules.minimumLength > 0 && password.size() < rules.minimumLength)
        problems += tr("- must be at least %1 characters\n").arg(rules.minimumLength);
    if (password.contains(QLatin1Char(' ')))
        problems += tr("- must not contain spaces\n");
    bool nonPrintable = false, nonAlphanumeric = false, digit = false, upper = false, lower = false;
    // Characters are scanned only when a character-class rule is on, so non-printable characters
    // are reported only then.
    if (rules.numbers || rules.upperLower || rules.punctuation) {
        for (const QChar c : password) {
            const ushort u = c.unicode();
            if (!c.isPrint()) {
                nonPrintable = true;
                continue;
            }
            // ASCII characters are classed by code range and others by Qt's Unicode categories; a
            // printable character that is neither letter nor digit counts as non-alphanumeric.
            const bool ascii = u < 128;
            const bool alnum = ascii ? ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
                                     : c.isLetterOrNumber();
            if (!alnum) {
                nonAlphanumeric = true;
                continue;
            }
            if (ascii ? (u >= '0' && u <= '9') : c.category() == QChar::Number_DecimalDigit)
                digit = true;
            if (ascii ? (u >= 'A' && u <= 'Z') : c.category() == QChar::Letter_Uppercase)
                upper = true;
            if (ascii ? (u >= 'a' && u <= 'z') : c.category() == QChar::Letter_Lowercase)
                lower = true;
        }
    }
    if (nonPrintable)
        problems += tr("- contains non-printable characters\n");
    if (rules.numbers && !digit)
        problems += tr("- must contain at least one digit\n");
    if (rules.upperLower && (!upper || !lower))
        problems += tr("- must contain both uppercase and lowercase characters\n");
    if (rules.punctuation && !nonAlphanumeric)
        problems += tr("- must contain at least one non-alpanumeric character\n");
    return problems;
}

int TUser::maxLoginNameLength(const QSqlDatabase &connection)
{
    return fieldLength(connection, QStringLiteral("G_USER"), QStringLiteral("LOGIN_NAME"));
}

int TUser::maxFirstNameLength(const QSqlDatabase &connection)
{
    return fieldLength(connection, QStringLiteral("G_USER"), QStringLiteral("FIRST_NAME"));
}

int TUser::maxLastNameLength(const QSqlDatabase &connection)
{
    return fieldLength(connection, QStringLiteral("G_USER"), QStringLiteral("LAST_NAME"));
}

int TUser::maxEmailLength(const QSqlDatabase &connection)
{
    return fieldLength(connection, QStringLiteral("G_USER"), QStringLiteral("EMAIL"));
}

int TUser::maxExternalIdLength(const QSqlDatabase &connection)
{
    return fieldLength(connection, QStringLiteral("G_USER"), QStringLiteral("EXTERNAL_ID"));
}

bool TUser::loadProgress(TTaskResult &result, const QSqlDatabase &connection)
{
    // Progress maps syllabus to topic to level. It is emptied first, and a user without a number
    // keeps it empty and succeeds without a query.
    progress.clear();
    if (userNum <= 0)
        return true;
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("select * from G_PROGRESS where user_num = %1").arg(userNum)))
        return false;
    const QSqlRecord record = query.record();
    const int syllabus = record.indexOf(QStringLiteral("SYLLABUS_NUM"));
    const int topic = record.indexOf(QStringLiteral("TOPIC_NUM"));
    const int level = record.indexOf(QStringLiteral("LEVEL_DEF_NUM"));
    while (query.next())
        progress[query.valueIntAt(syllabus)][query.valueIntAt(topic)] = query.valueIntAt(level);
    return true;
}

int TUser::progressLevel(int syllabusNumber, int topicNumber) const
{
    // Level 0 when the syllabus or topic has no row.
    return progress.value(syllabusNumber).value(topicNumber, 0);
}

bool TUser::setProgress(TTaskResult &result, TSqlQuery &query, int syllabusNumber, int topicNumber, int levelNumber)
{
    // A user without a number is skipped with success; otherwise the row is written by an insert
    // statement prepared by the query helper.
    if (userNum <= 0)
        return true;
    if (!query.prepareInsert(result, QStringLiteral("G_PROGRESS"), true))
        return false;
    query.bindInt(QStringLiteral(":USER_NUM"), userNum);
    query.bindInt(QStringLiteral(":TOPIC_NUM"), topicNumber);
    query.bindInt(QStringLiteral(":SYLLABUS_NUM"), syllabusNumber);
    query.bindInt(QStringLiteral(":LEVEL_DEF_NUM"), levelNumber);
    if (!query.exec(result))
        return false;
    // Memory follows the database only once the row is written.
    progress[syllabusNumber][topicNumber] = levelNumber;
    return true;
}

bool TUser::setFirstResultTime(TTaskResult &result, TSqlQuery &query, const QDateTime &time)
{
    // Only the first result time is written: when one is already set, or the user has no number,
    // the call succeeds without a write.
    if (!firstResultTime.isNull() || userNum <= 0)
        return true;
    if (!query.prepare(result, QStringLiteral("update G_USER set FIRST_RESULT_TIME = :FIRST_RESULT_TIME where USER_NUM = :USER_NUM")))
        return false;
    query.bindDateTime(QStringLiteral(":FIRST_RESULT_TIME"), time);
    query.bindInt(QStringLiteral(":USER_NUM"), userNum);
    if (!query.exec(result))
        return false;
    // Set only after the write, so a failed write is tried again next time.
    firstResultTime = time;
    return true;
}

bool TUser::reload(int parts, TTaskResult &result, const QSqlDatabase &connection)
{
    // A list built with false loads only this user, in place, for the chosen parts; the list
    // itself stays empty.
    TUserList list(false);
    return list.load(result, connection, 0, false, parts, this);
}

// ------------------------------------------------------------------------------------------------

bool TUserList::load(TTaskResult &result, const QSqlDatabase &connection, int classNumber, bool staffOnly,
                     int parts, TUser *singleUser)
{
    // Each part flag runs one statement under the same condition, and a part left out leaves those
    // fields untouched. Without Rows and without a single user the list is empty after clear, so
    // the link statements attach nothing. A failing statement returns false with the earlier parts
    // already read.
    clear();
    const QString condition = userCondition(classNumber, staffOnly, singleUser);
    TSqlQuery query(connection);
    if (parts & TUser::Rows) {
        if (!query.execSql(result, QStringLiteral("select %1 from G_USER u where %2 order by upper(LOGIN_NAME)")
                                       .arg(TUserColumns::columnText(), condition)))
            return false;
        const TColumnTable<TUser>::Positions positions = TUser::columns().positions(query.record());
        while (query.next()) {
            // A single user is filled in place and never appended.
            TUser *user = singleUser ? singleUser : new TUser;
            TUser::columns().read(query, positions, *user);
            // The remembered values are taken right after reading, so a loaded user counts as
            // unchanged.
            user->rememberedClass = user->classNum;
            user->rememberedAccess = user->userAccess;
            user->rememberedKeyRange = user->instrumentKeyRange;
            user->editionsChanged = false;
            if (!singleUser)
                append(user);
        }
    }
    if (parts & TUser::Editions) {
        if (!query.execSql(result, QStringLiteral("select ua.user_num,  ua.app_num from G_USER_APP ua, G_USER u "
                                                  "where u.user_num = ua.user_num and %1 order by ua.user_num, ua.app_num")
                                       .arg(condition)))
            return false;
        // The single user's old links are cleared before the rows are appended.
        if (singleUser)
            singleUser->editions.clear();
        TUser *previous = nullptr;
        while (query.next()) {
            TUser *user = userForRow(*this, singleUser, previous, query.valueIntAt(0));
            if (!user)
                continue;
            user->editions.append(query.valueIntAt(1));
            previous = user;
        }
        // After all rows are read, every user's remembered editions equal the loaded ones.
        if (singleUser)
            singleUser->rememberedEditions = singleUser->editions;
        for (TUser *user : qAsConst(items))
            user->rememberedEditions = user->editions;
    }
    if (parts & TUser::Classes) {
        if (!query.execSql(result, QStringLiteral("select uc.user_num,  uc.class_num from G_USER_CLASS uc, G_USER u "
                                                  "where u.user_num = uc.user_num and %1 order by uc.user_num, uc.class_num")
                                       .arg(condition)))
            return false;
        if (singleUser)
            singleUser->classes.clear();
        TUser *previous = nullptr;
        while (query.next()) {
            TUser *user = userForRow(*this, singleUser, previous, query.valueIntAt(0));
            if (!user)
                continue;
            user->classes.append(query.valueIntAt(1));
            previous = user;
        }
    }
    if (parts & TUser::KeyRange) {
        if (!query.execSql(result, QStringLiteral("select uc.user_num,  uc.instrument_key_range_num from "
                                                  "G_USER_INSTRUMENT_KEY_RANGE uc, G_USER u where u.user_num = uc.user_num "
                                                  "and %1 order by uc.user_num, uc.instrument_key_range_num")
                                       .arg(condition)))
            return false;
        // The single user starts with no key range, so a user without a link row ends with 0.
        if (singleUser)
            singleUser->instrumentKeyRange = singleUser->rememberedKeyRange = 0;
        TUser *previous = nullptr;
        while (query.next()) {
            TUser *user = userForRow(*this, singleUser, previous, query.valueIntAt(0));
            if (!user)
                continue;
            // Ordered by number, so the lowest linked key range wins.
            if (user->instrumentKeyRange == 0)
                user->instrumentKeyRange = user->rememberedKeyRange = query.valueIntAt(1);
            previous = user;
        }
    }
    return true;
}

QVector<TUser::SaveState> TUserList::saveStates() const
{
    // States are kept by position, so restoring assumes the list has the same members in the same
    // order as when they were taken.
    QVector<TUser::SaveState> states;
    states.reserve(items.size());
    for (const TUser *user : items)
        states.append(user->saveState());
    return states;
}

void TUserList::restoreSaveStates(const QVector<TUser::SaveState> &states)
{
    for (int i = 0; i < items.size() && i < states.size(); ++i)
        items[i]->restoreSaveState(states.at(i));
}

bool TUserList::save(TTaskResult &result, TSqlQuery &query)
{
    // On failure every user is put back to its state before the save, including users that the
    // base save had already written.
    const QVector<TUser::SaveState> before = saveStates();
    if (TDataRecordList<TUser>::save(result, query))
        return true;
    restoreSaveStates(before);
    return false;
}

TUser *TUserList::find(int userNumber) const
{
    const int i = indexOf(userNumber);
    return i < 0 ? nullptr : items.at(i);
}

int TUserList::indexOf(int userNumber) const
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->userNum == userNumber)
            return i;
    return -1;
}

int TUserList::duplicateLoginIndex(int userNumber) const
{
    // Finds another undeleted user whose folded login key equals this user's, e.g. "Anna" and
    // "ANNA"; -1 when the user is not in the list or none clashes.
    const TUser *user = find(userNumber);
    if (!user)
        return -1;
    const QString key = loginNameKey(user->loginName);
    for (int i = 0; i < items.size(); ++i) {
        const TUser *other = items.at(i);
        if (!other->deleted && other->userNum != userNumber && loginNameKey(other->loginName) == key)
            return i;
    }
    return -1;
}

TIntTextList TUserList::userNames(bool loginOnly) const
{
    TIntTextList list;
    for (const TUser *user : items)
        list.append(TIntText(user->userNum, user->displayName(loginOnly, false)));
    return list;
}

bool TUserList::anyClassChanged() const
{
    return std::any_of(items.begin(), items.end(), [](const TUser *u) { return u->classChanged(); });
}

bool TUserList::anyEditionsOrAccessChanged() const
{
    return std::any_of(items.begin(), items.end(), [](const TUser *u) { return u->editionsOrAccessChanged(); });
}

bool TUserList::anyStudentHasEdition(int edition) const
{
    // Students are users with access 0; deleted ones do not count.
    return std::any_of(items.begin(), items.end(),
                       [edition](const TUser *u) { return !u->deleted && u->userAccess == 0 && u->hasEdition(edition); });
}

bool TUserList::anyChanged() const
{
    return std::any_of(items.begin(), items.end(), [](const TUser *u) { return u->isChanged(); });
}

TUser *TUserList::systemAdministratorWithEdition(int edition) const
{
    // Returns the first undeleted user with access 3 that has the edition, or null.
    for (TUser *user : items)
        if (!user->deleted && user->userAccess == 3 && user->hasEdition(edition))
            return user;
    return nullptr;
}

int TUserList::countSystemAdministrators(int edition) const
{
    // Counts undeleted users per access level 0 to 3, skipping any other level, and returns only
    // the level-3 count; edition -1 counts users of any edition. Two level-3 users, one of them
    // with edition 2, give 1 for edition 2 and 2 for -1.
    int counts[4] = {0, 0, 0, 0};
    for (const TUser *user : items) {
        if (user->deleted || user->userAccess < 0 || user->userAccess > 3)
            continue;
        if (edition != -1 && !user->editions.contains(edition))
            continue;
        ++counts[user->userAccess];
    }
    return counts[3];
}

void TUserList::removeClass(int classNumber)
{
    // Applies TUser::removeClass to every user, deleted ones included.
    for (TUser *user : qAsConst(items))
        user->removeClass(classNumber);
}

void TUserList::sortByName()
{
    // Orders by last name, then first name, then login, each ignoring case.
    std::sort(items.begin(), items.end(), [](const TUser *a, const TUser *b) {
        int c = a->lastName.compare(b->lastName, Qt::CaseInsensitive);
        if (c == 0)
            c = a->firstName.compare(b->firstName, Qt::CaseInsensitive);
        if (c == 0)
            c = a->loginName.compare(b->loginName, Qt::CaseInsensitive);
        return c < 0;
    });
}

void TUserList::sortByLogin()
{
    std::sort(items.begin(), items.end(), [](const TUser *a, const TUser *b) {
        return a->loginName.compare(b->loginName, Qt::CaseInsensitive) < 0;
    });
}

// ------------------------------------------------------------------------------------------------

QString loginNameKey(const QString &loginName)
{
    // Qt folds one character to one: upper-casing in between applies the full mappings (ß to SS,
    // ligatures to their letters), and folding again joins what upper-casing keeps apart.
    return loginName.toCaseFolded().toUpper().toCaseFolded();
}

bool loginNameTaken(TTaskResult &result, const QSqlDatabase &connection, const QString &loginName, int userNumber)
{
    // The database's upper() knows no full case folding: the names are compared here.
    TSqlQuery query(connection);
    // Every other user's login is read and keyed here, and the given number is excluded so a
    // user's own name is no clash. False means either not taken or a failed statement, which
    // leaves the failure in result.
    if (!query.prepare(result, QStringLiteral("select LOGIN_NAME from G_USER where USER_NUM != :num")))
        return false;
    query.bindInt(QStringLiteral(":num"), userNumber);
    if (!query.exec(result))
        return false;
    const QString key = loginNameKey(loginName);
    while (query.next())
        if (loginNameKey(query.valueStringAt(0)) == key)
            return true;
    return false;
}

QList<QStringList> sharedLoginNames(TTaskResult &result, const QSqlDatabase &connection)
{
    // Groups logins by folded key in user-number order and returns only groups of two or more,
    // e.g. "Anna" with "ANNA". A failed statement gives an empty list.
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("select LOGIN_NAME from G_USER where LOGIN_NAME is not null order by USER_NUM")))
        return {};
    QList<QStringList> groups;
    QHash<QString, int> groupOfKey;
    while (query.next()) {
        const QString name = query.valueStringAt(0);
        const QString key = loginNameKey(name);
        const auto found = groupOfKey.constFind(key);
        if (found != groupOfKey.constEnd()) {
            groups[found.value()].append(name);
        } else {
            groupOfKey.insert(key, groups.size());
            groups.append(QStringList{name});
        }
    }
    QList<QStringList> shared;
    for (const QStringList &group : qAsConst(groups))
        if (group.size() > 1)
            shared.append(group);
    return shared;
}

int userCount(TTaskResult &result, const QSqlDatabase &connection)
{
    // -1 when the statement fails or returns no row.
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("select count(*) from G_USER")) || !query.next())
        return -1;
    return query.valueIntAt(0);
}

int userNumberOfLogin(TTaskResult &result, const QSqlDatabase &connection, const QString &loginName)
{
    // The number comes from the USER_NUMBER procedure; -1 when it fails or yields no row.
    TSqlQuery query(connection);
    if (!query.prepare(result, QStringLiteral("select * from USER_NUMBER(:name)")))
        return -1;
    query.bindString(QStringLiteral(":name"), loginName);
    if (!query.exec(result) || !query.next())
        return -1;
    return query.valueIntAt(0);
}

bool userExistNumber(TTaskResult &result, const QSqlDatabase &connection, int userNumber)
{
    TSqlQuery query(connection);
    if (!query.prepare(result, QStringLiteral("select count(*) from G_USER gu WHERE gu.user_num = :user_number")))
        return false;
    query.bindInt(QStringLiteral(":user_number"), userNumber);
    if (!query.exec(result))
        return false;
    if (!query.next())
        return result.setSqlError(QStringLiteral("userExistNumber: Unable to do next"), QString());
    return query.valueIntAt(0) > 0;
}

bool checkLoginAllowed(TTaskResult &result, const QSqlDatabase &connection, int userNumber)
{
    // No row for the number means login is allowed. DISABLE_LOGIN is checked before
    // DISABLE_LOGIN_CRM, each sets its own error kind in result, and the call returns what
    // result.set returns.
    TSqlQuery query(connection);
    if (!query.prepare(result, QStringLiteral("select DISABLE_LOGIN, DISABLE_LOGIN_CRM from G_USER where USER_NUM = :num")))
        return false;
    query.bindInt(QStringLiteral(":num"), userNumber);
    if (!query.exec(result))
        return false;
    if (!query.next())
        return true;
    if (query.valueBoolAt(0))
        return result.set(TUser::tr("Your account is disabled."), TTaskResult::etUserDisabled);
    if (query.valueBoolAt(1))
        return result.set(TUser::tr("Your account has been disabled."), TTaskResult::etUserDisabledCrm);
    return true;
}

bool checkUserLogin(TTaskResult &result, const QSqlDatabase &connection, const QString &loginName,
                    const QString &password, int &userNumber, int &accessLevel, QString &firstName, QString &lastName)
{
    // The database check runs first; the flag it receives is true only for local connections.
    if (!TDatabase::checkLogin(result, connection, !TDatabase::isCloudConnection(connection), loginName, password,
                               userNumber, accessLevel, firstName, lastName))
        return false;
    // A non-positive number after the check is returned as success without the disabled checks.
    if (userNumber <= 0)
        return true;
    if (TDatabase::isCloudConnection(connection))
        return true;  // the cloud service refuses disabled accounts itself (codes 28 and 29)
    return checkLoginAllowed(result, connection, userNumber);
}

bool verifyUserPassword(TTaskResult &result, const QSqlDatabase &connection, int userNumber, const QString &password)
{
    // The check runs with an empty login name and this user's number, and passes only when it
    // leaves a positive number.
    int number = userNumber;
    int access = 0;
    QString first, last;
    if (!checkUserLogin(result, connection, QString(), password, number, access, first, last))
        return false;
    return number > 0;
}

bool deleteUsersExceptFirstThree(TTaskResult &result, const QSqlDatabase &connection)
{
    // Keeps the three lowest user numbers and deletes every other user in one statement; with
    // three users or fewer nothing is deleted. Numbers 1, 2, 5 and 9 delete only 9.
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("select USER_NUM from G_USER order by USER_NUM")))
        return false;
    int first[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        if (!query.next())
            return true;
        first[i] = query.valueIntAt(0);
    }
    if (!query.next())
        return true;
    return query.execSql(result, QStringLiteral("delete from G_USER where USER_NUM not in (%1, %2, %3)")
                                     .arg(first[0])
                                     .arg(first[1])
                                     .arg(first[2]));
}
