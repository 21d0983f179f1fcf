/*
 * Holds the state of one running session: the main and local connections, the signed-in user and
 * their class, and cached lists of classes, users, syllabi and courses that pages share through
 * the session's signals. Each reader refills its list only when forced or when the list is empty,
 * clears m_result first and prepends a context message on failure. Classes, users and courses
 * dropped from a non-owning list move to retired lists and are deleted only in the destructor, so
 * pages still showing them keep valid pointers. Sign-in reads the user, then the classes if
 * needed, then the class.
 */
#include "records/appsession.h"

#include "core/filehelpers.h"
#include "core/programsettings.h"
#include "core/texthelpers.h"
#include "database/database.h"
#include "database/datarecord.h"
#include "database/dbconstants.h"
#include "database/sqlquery.h"
#include "records/catalogue/chordlist.h"
#include "records/catalogue/country.h"
#include "records/curriculum/course.h"
#include "records/curriculum/courselist.h"
#include "records/curriculum/syllabuslist.h"
#include "records/recordsettings.h"
#include "records/curriculum/topicdirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QWidget>

namespace appsessionimpl {

// Class used whenever the user has no class number or their class cannot be read.
constexpr int kSessionDefaultClass = 1;
// Syllabus whose drill options supply the chord symbols in rebuildChordNames.
constexpr int kSessionDefaultSyllabus = 15;

// Asks Qt for the connection without opening it, then opens it only if it is registered and
// closed; an unknown name gives an invalid handle. The result of open() is not checked here, so
// callers see the connection's own state.
QSqlDatabase openedConnection(const QString &name)
{
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (db.isValid() && !db.isOpen())
        db.open();
    return db;
}

// Editions 3 and 4 are mapped to 0 for loading and creating courses; for example appNum 2 stays 2,
// while appNum 4 becomes 0.
int courseEdition()
{
    const int edition = recordsettings::appNum();
    return edition == 3 || edition == 4 ? 0 : edition;
}

} // namespace appsessionimpl

using namespace appsessionimpl;

// With create false nothing is allocated and every shared pointer stays null; the destructor,
// attachDatabases and retranslateLists test for that. The topic directory exists only when a
// factory was set before construction.
TAppSession::TAppSession(bool create, QObject *parent) : QObject(parent), m_userList(false)
{
    if (!create)
        return;
    m_currentClass = QSharedPointer<TClass>::create();
    m_currentUser = QSharedPointer<TUser>::create();
    m_syllabusList = QSharedPointer<TSyllabusList>::create();
    if (topicDirectoryFactory())
        m_topicDirectory = topicDirectoryFactory()();
    m_classList = QSharedPointer<TClassList>::create(false);
    m_courseList = QSharedPointer<TCourseList>::create(false);
}

// Every live user, class and course is retired first, so each object sits in exactly one retired
// list and qDeleteAll frees it once, even if it was already retired earlier.
TAppSession::~TAppSession()
{
    retireUsers(m_userList.items);
    m_userList.items.clear();
    qDeleteAll(m_retiredUsers);
    if (m_classList) {
        retireClasses(m_classList->items);
        m_classList->items.clear();
    }
    qDeleteAll(m_retiredClasses);
    retireCourses();
    qDeleteAll(m_retiredCourses);
}

// A pointer already retired is skipped, so the same object is never queued twice for deletion.
void TAppSession::retireClasses(const QList<TClass *> &items)
{
    for (TClass *c : items)
        if (!m_retiredClasses.contains(c))
            m_retiredClasses.append(c);
}

void TAppSession::retireUsers(const QList<TUser *> &items)
{
    for (TUser *u : items)
        if (!m_retiredUsers.contains(u))
            m_retiredUsers.append(u);
}

// A missing or owning course list is left as it is; otherwise its courses move to the retired list
// and the list is emptied.
void TAppSession::retireCourses()
{
    if (!m_courseList || m_courseList->owning)
        return;
    for (TCourse *c : qAsConst(m_courseList->items))
        if (!m_retiredCourses.contains(c))
            m_retiredCourses.append(c);
    m_courseList->items.clear();
}

// ------------------------------------------------------------------------------------------------
// Connections

void TAppSession::attachDatabases()
{
    // Rebinds both connections, then empties every cached list so the next read loads from the new
    // database; the signals that follow let pages drop what they still show.
    m_mainDatabase = openedConnection(mainConnectionName);
    m_localDatabase = openedConnection(localConnectionName);
    if (m_classList) {
        retireClasses(m_classList->items);
        m_classList->items.clear();
    }
    retireUsers(m_userList.items);
    m_userList.items.clear();
    if (m_syllabusList)
        m_syllabusList->clear();
    retireCourses();
    emit classesReloaded();
    emit usersReloaded(0);
    emit syllabiReloaded();
    emit coursesReloaded();
}

// Resetting to a default QSqlDatabase drops the session's handle, so isValid is false until
// attachDatabases runs again.
void TAppSession::closeDatabases()
{
    if (m_mainDatabase.isValid())
        m_mainDatabase.close();
    m_mainDatabase = QSqlDatabase();
    if (m_localDatabase.isValid())
        m_localDatabase.close();
    m_localDatabase = QSqlDatabase();
}

bool TAppSession::isCloudDatabase() const
{
    return TDatabase::isCloudConnection(m_mainDatabase);
}

QString TAppSession::countryCode() const
{
    return systemCountryCode();
}

// ------------------------------------------------------------------------------------------------
// Readers

bool TAppSession::classesFollowUser() const
{
    // The cache follows the user only if it was read for the same user number and access level
    // and, for a student, the same class links and default class. For example, a student whose
    // default class changes from 4 to 7 makes this false, which forces a reread.
    if (m_classesUserNum != m_currentUser->userNum || m_classesAccess != m_currentUser->userAccess)
        return false;
    // Staff see every class; a student's list is the student's own classes.
    return m_currentUser->userAccess != 0
           || (m_classesLinks == m_currentUser->classes && m_classesDefault == m_currentUser->classNum);
}

bool TAppSession::readClasses(bool force)
{
    // A list with edits not saved yet stays until its page has saved them.
    if (!force && !m_classList->isEmpty() && (classesFollowUser() || m_classList->anyChanged()))
        return true;
    m_result.clear();
    // Staff load with an empty filter; only a student passes their own class numbers.
    QList<int> classNumbers;
    if (m_currentUser->userAccess == 0)
        classNumbers = m_currentUser->classes;
    retireClasses(m_classList->items);
    m_classList->items.clear();
    // A student with no class links sees no class rather than every class.
    if (m_currentUser->userAccess == 0 && classNumbers.isEmpty() && m_currentUser->userNum > 0)
        classNumbers = {m_currentUser->classNum};
    // The cache is marked as belonging to no user before loading, so a failed load can never pass
    // classesFollowUser and the next call reads again.
    m_classesUserNum = -1;
    if (!m_classList->load(m_result, m_mainDatabase, true, classNumbers))
        return m_result.prependMessage(tr("Reading classes"));
    // These four keys are what classesFollowUser compares against the current user later.
    m_classesUserNum = m_currentUser->userNum;
    m_classesAccess = m_currentUser->userAccess;
    m_classesLinks = m_currentUser->classes;
    m_classesDefault = m_currentUser->classNum;
    // Course class links are reread only when courses are already loaded; readCourses reads them
    // itself otherwise.
    if (!m_courseList->isEmpty()) {
        TSqlQuery query(m_mainDatabase);
        if (!m_courseList->readClassLinks(m_result, query))
            return m_result.prependMessage(tr("Reading class courses"));
    }
    emit classesReloaded();
    return true;
}

bool TAppSession::readCourses(bool force)
{
    // Unlike the other readers, a cached course list still emits coursesReloaded so pages refresh.
    if (!force && !m_courseList->isEmpty()) {
        emit coursesReloaded();
        return true;
    }
    m_result.clear();
    retireCourses();
    if (!m_courseList->load(m_result, m_mainDatabase, courseEdition(), countryCode(), 0, 0, 0))
        return m_result.prependMessage(tr("Reading courses"));
    TSqlQuery query(m_mainDatabase);
    if (!m_courseList->readClassLinks(m_result, query))
        return m_result.prependMessage(tr("Reading course classes"));
    if (!m_courseList->readTimeslots(m_result, query))
        return m_result.prependMessage(tr("Reading course timeslots"));
    // The restricted set depends on both courses and syllabi, so both readers rebuild it.
    if (!readRestrictedQuestionNumbers())
        return m_result.prependMessage(tr("Reading restricted question numbers from courses"));
    emit coursesReloaded();
    return true;
}

bool TAppSession::readSyllabi(bool force)
{
    if (!force && !m_syllabusList->isEmpty())
        return true;
    m_result.clear();
    if (!m_syllabusList->load(m_result, m_mainDatabase, m_topicDirectory.data(), false))
        return m_result.prependMessage(tr("Reading syllabi"));
    if (!readRestrictedQuestionNumbers())
        return m_result.prependMessage(tr("Reading restricted question numbers from syllabi"));
    emit syllabiReloaded();
    // Chord names come from the default syllabus, so they are rebuilt each time syllabi are
    // reloaded.
    rebuildChordNames();
    emit chordsChanged();
    return true;
}

bool TAppSession::readUsers(bool force, int selectNum)
{
    if (!force && !m_userList.isEmpty())
        return true;
    m_result.clear();
    retireUsers(m_userList.items);
    m_userList.items.clear();
    if (!m_userList.load(m_result, m_mainDatabase, 0, false, TUser::AllParts))
        return m_result.prependMessage(tr("Reading users"));
    emit usersReloaded(selectNum);
    return true;
}

// Collects the question numbers the cloud program settings allow. Syllabus restrictions take
// questions of every level in the allowed syllabi. Course or test restrictions take questions
// attached to entries of the allowed courses, plus those of drill levels in them; tests are merged
// with courses since both are matched on course_num. With no restriction the list is empty and the
// flag false. A restriction with no allowed numbers leaves the list empty but the flag true.
bool TAppSession::readRestrictedQuestionNumbers()
{
    m_restrictedQuestionNumbers.clear();
    m_questionsRestricted = false;
    const TCloudProgramInfo &cloud = TProgramSettings::instance()->cloudProgram;
    QString syllabusText;
    QString courseText;
    if (cloud.restrictsSyllabi()) {
        m_questionsRestricted = true;
        syllabusText = numbersToText(cloud.allowedSyllabi);
    }
    if (cloud.restrictsCourses() || cloud.restrictsTests()) {
        m_questionsRestricted = true;
        courseText = numbersToText(cloud.allowedCourses + cloud.allowedTests);
    }
    if (!m_questionsRestricted || (syllabusText.isEmpty() && courseText.isEmpty()))
        return true;
    QString sql;
    if (!syllabusText.isEmpty())
        sql = QStringLiteral("select lq.question_num from G_SYLLABUS syl inner join G_LEVEL lev on "
                             "(lev.syllabus_num = syl.syllabus_num) inner join L_CONTENT_QUESTION lq on "
                             "(lq.level_def_num = lev.level_def_num) where syl.syllabus_num in (")
              + syllabusText + QStringLiteral(") and ") + suppliedNumberFilter(QStringLiteral("lq.question_num"));
    if (!courseText.isEmpty()) {
        if (!sql.isEmpty())
            sql += QStringLiteral(" union ");
        sql += QStringLiteral("select ceq.question_num from G_COURSE_ENTRY_QUESTION ceq where  ceq.course_num in (")
               + courseText + QStringLiteral(") and ") + suppliedNumberFilter(QStringLiteral("ceq.question_num"))
               + QStringLiteral(" union")
               + QStringLiteral(" select lq.question_num from G_COURSE_ENTRY_DRILL ced inner join L_CONTENT_QUESTION lq "
                                "on (lq.level_def_num = ced.level_def_num) where  ced.course_num in (")
               + courseText + QStringLiteral(") and ") + suppliedNumberFilter(QStringLiteral("lq.question_num"));
    }
    // order by 1 applies to the whole union, sorting the combined question numbers.
    sql += QStringLiteral(" order by 1");
    TSqlQuery query(m_mainDatabase);
    if (!query.execSql(m_result, sql))
        return false;
    while (query.next())
        m_restrictedQuestionNumbers.append(query.valueIntAt(0));
    return true;
}

// Rereads only the two entry totals of one course; when no row comes back they stay as they were,
// but coursesReloaded is still emitted.
bool TAppSession::refreshCourseTotals(TCourse *course)
{
    if (!course)
        return true;
    TSqlQuery query(m_mainDatabase);
    if (!query.execSql(m_result, QStringLiteral("select %1 from G_COURSE c where COURSE_NUM = %2")
                                     .arg(TCourseList::entryCountColumns())
                                     .arg(course->COURSE_NUM)))
        return false;
    if (query.next()) {
        course->INITIAL_ENTRY_COUNT = query.valueInt(QStringLiteral("INITIAL_ENTRY_COUNT"));
        course->TOTAL_ENTRY_TIME = query.valueInt(QStringLiteral("TOTAL_ENTRY_TIME"));
    }
    emit coursesReloaded();
    return true;
}

// ------------------------------------------------------------------------------------------------
// Savers

bool TAppSession::saveClasses(const TSaveMore &more)
{
    // Nothing is written when no class changed and no extra save step was passed.
    if (!m_classList->anyChanged() && !more)
        return true;
    m_result.clear();
    // Captured before the save, so currentClassChanged fires only when the current class itself
    // had edits.
    const TClass *current = m_classList->find(m_currentClass->CLASS_NUM);
    const bool currentChanged = current && current->isChanged();
    // A snapshot of the pointers, compared after the save to find classes it removed.
    const QList<TClass *> before = m_classList->items;
    // A failed save leaves every class as it was, marks included, so the pages keep the user's edits
    // and the next save writes them again.
    if (!saveCommitted(m_result, m_mainDatabase, *m_classList, more))
        return false;
    // Classes taken out of the list by the save stay alive for the pages that still show them.
    QList<TClass *> removed;
    for (TClass *c : before)
        if (!m_classList->items.contains(c))
            removed.append(c);
    retireClasses(removed);
    if (currentChanged)
        emit currentClassChanged();
    return true;
}

bool TAppSession::saveUsers()
{
    if (!m_userList.anyChanged())
        return true;
    m_result.clear();
    const TUser *current = m_userList.find(m_currentUser->userNum);
    const bool currentChanged = current && current->isChanged();
    const QString newPassword = current ? current->newPassword : QString();
    const int currentNumber = m_currentUser->userNum;
    const QList<TUser *> beforeItems = m_userList.items;
    // Extra step run inside the commit. It stores the current user's new password in the settings
    // only if that user was edited, has a new password and is still in the list. It registers an
    // undo that restores the stored value and the dirty flag if the save rolls back.
    const TSaveMore autoPassword = [&](TTaskResult &result, TSqlQuery &) {
        if (!currentChanged || newPassword.isEmpty() || !m_userList.find(currentNumber))
            return true;
        // The automatic user's password is kept in the settings too; a failed step puts it back.
        TProgramSettings *settings = TProgramSettings::instance();
        const QString stored = settings->userAutoPasswordEnc;
        const bool marked = settings->databaseSettingsChanged;
        if (TRecordSaveStep *step = TRecordSaveStep::current())
            step->onUndo([stored, marked] {
                TProgramSettings::instance()->userAutoPasswordEnc = stored;
                TProgramSettings::instance()->databaseSettingsChanged = marked;
            });
        return recordsettings::setUserAutoPassword(result, m_mainDatabase, newPassword);
    };
    if (!saveCommitted(m_result, m_mainDatabase, m_userList, autoPassword))
        return false;
    QList<TUser *> removed;
    for (TUser *u : beforeItems)
        if (!m_userList.items.contains(u))
            removed.append(u);
    retireUsers(removed);
    // The session's copy of the user is replaced by the saved record; false tells listeners that
    // no after-login step is needed.
    const TUser *saved = m_userList.find(currentNumber);
    if (currentChanged && saved) {
        *m_currentUser = *saved;
        emit currentUserChanged(false);
    }
    return true;
}

// ------------------------------------------------------------------------------------------------
// Current user and class

void TAppSession::setCurrentUser(const TUser &user, bool emitSignal, bool needAfterLogin)
{
    *m_currentUser = user;
    if (emitSignal)
        emit currentUserChanged(needAfterLogin);
}

void TAppSession::applySingleUserDefaults()
{
    // Single-user settings apply only when no user number is set.
    if (m_currentUser->userNum >= 1)
        return;
    m_currentUser->voiceType = recordsettings::userSingleVoice();
    m_currentUser->showCorrectFeedback = recordsettings::userSingleShowCorrect();
}

bool TAppSession::reloadCurrentUser()
{
    // With no user number the session builds a fresh record with access 3, the default class and
    // no first-login screen, then applies the single-user settings.
    if (m_currentUser->userNum < 1) {
        TUser fresh;
        fresh.userAccess = 3;
        fresh.showFirstLoginScreen = false;
        fresh.classNum = kSessionDefaultClass;
        *m_currentUser = fresh;
        applySingleUserDefaults();
    } else {
        if (!m_currentUser->reload(TUser::AllParts, m_result, m_mainDatabase))
            return m_result.prependMessage(tr("Unable to read current user details."));
        // Without its progress rows the user starts each topic at its first level.
        static_cast<void>(m_currentUser->loadProgress(m_result, m_mainDatabase));
        // A progress failure is cleared so it is not reported as the session's error.
        m_result.clear();
    }
    // Access 0 marks a student in the record settings, which other code reads without the session.
    recordsettings::setStudentUser(m_currentUser->userAccess == 0);
    return true;
}

// CLASS_NUM is zeroed before each reload, so a missing class shows as a number mismatch even when
// reload reports success. For example, if class 9 was deleted, the reload leaves 0 ≠ 9, so
// classNum becomes 1 and class 1 is read instead. Only a failure of the default class is returned,
// with a general error set if reload left the result ok.
bool TAppSession::reloadCurrentClass()
{
    if (m_currentUser->classNum < 1)
        m_currentUser->classNum = kSessionDefaultClass;
    if (m_currentUser->classNum != kSessionDefaultClass) {
        // A class that no longer exists leaves the class as it was; fall back to the default class.
        const int wanted = m_currentUser->classNum;
        m_currentClass->CLASS_NUM = 0;
        if (!m_currentClass->reload(m_result, m_mainDatabase, wanted) || m_currentClass->CLASS_NUM != wanted) {
            m_currentUser->classNum = kSessionDefaultClass;
            m_result.clear();
        }
    }
    if (m_currentUser->classNum == kSessionDefaultClass) {
        m_currentClass->CLASS_NUM = 0;
        if (!m_currentClass->reload(m_result, m_mainDatabase, kSessionDefaultClass) || m_currentClass->CLASS_NUM != kSessionDefaultClass) {
            if (m_result.isOk())
                m_result.set(QString(), TTaskResult::etGeneralError);
            return m_result.prependMessage(tr("Unable to read default class details."));
        }
    }
    // The current syllabus always follows the class just read.
    m_currentSyllabusNumber = m_currentClass->SYLLABUS_NUM;
    return true;
}

bool TAppSession::loadSignedInUser(bool emitSignals, bool signIn)
{
    m_result.clear();
    // -1 is emitted before the user is read, and the class list is checked only after the user
    // record is current.
    if (emitSignals)
        emit usersReloaded(-1);
    if (!reloadCurrentUser())
        return false;
    // Which classes a user sees follows the user's access level and links: they are read only once
    // the record is. A list whose edits are not saved yet is read again when its page saves them.
    const bool stale = m_classList->isEmpty() || (!classesFollowUser() && !m_classList->anyChanged());
    if ((signIn || stale) && !readClasses(true))
        return false;
    return reloadCurrentClass();
}

// Each id picks what to refresh. Unhandled ids, and 11 and 16 after their own step, end by
// reloading the class only when it no longer matches the user's class number.
bool TAppSession::refreshAfterAdmin(int id, bool emitSignals)
{
    m_result.clear();
    switch (id) {
    case 10:
        return loadSignedInUser(emitSignals, false);
    case 11:
        applySingleUserDefaults();
        break;
    case 13:
        if (emitSignals)
            emit classesReloaded();
        return reloadCurrentClass();
    case 15:
        if (emitSignals)
            emit syllabiReloaded();
        return reloadCurrentClass();
    case 16:
        if (recordsettings::cloudDatabase()) {
            // The local copy of the language is a convenience; the cloud keeps the one that counts.
            static_cast<void>(recordsettings::saveLanguageToDatabase(m_result, m_localDatabase));
            m_result.clear();
        }
        break;
    case 22:
    case 23:
    case 24:
        if (emitSignals)
            emit coursesReloaded();
        return reloadCurrentClass();
    default:
        break;
    }
    if (m_currentClass->CLASS_NUM == m_currentUser->classNum)
        return true;
    return reloadCurrentClass();
}

// ------------------------------------------------------------------------------------------------
// Access

bool TAppSession::isUserLoggedIn() const
{
    // Only security levels 2 and 3 can return true, and then only with a positive user number.
    const int level = recordsettings::securityLevel();
    if (level != 2 && level != 3)
        return false;
    return m_currentUser->userNum > 0;
}

bool TAppSession::isStudentLoggedIn() const
{
    if (recordsettings::securityLevel() != 2)
        return false;
    return m_currentUser->userNum >= 1 && m_currentUser->userAccess == 0;
}

// Outside security level 2 every check passes; at level 2, for example, a user with access 1
// passes hasAccess(1) but not hasAccess(2).
bool TAppSession::hasAccess(int accessLevel) const
{
    if (recordsettings::securityLevel() != 2)
        return true;
    return m_currentUser->userAccess >= accessLevel;
}

// ------------------------------------------------------------------------------------------------
// Lists for choosers

TIntTextList TAppSession::applicationList()
{
    TIntTextList list;
    TSqlQuery query(m_mainDatabase);
    // A failed query returns an empty list and leaves the error in m_result.
    if (!query.execSql(m_result, QStringLiteral("SELECT a.app_name, a.app_num FROM g_application a ORDER BY upper(a.app_name)")))
        return list;
    while (query.next())
        list.append(TIntText(query.valueIntAt(1), query.valueStringAt(0)));
    return list;
}

// A classNumber of 0 or less keeps every user, matching on the default class or any class link.
// Kind 1 drops access-0 users, kind 2 keeps only them, and any other kind keeps all.
TIntTextList TAppSession::userNames(bool loginNameOnly, bool noLoginSuffix, int classNumber, int kind) const
{
    TIntTextList list;
    for (const TUser *user : m_userList) {
        if (classNumber > 0 && user->classNum != classNumber && !user->classes.contains(classNumber))
            continue;
        if ((kind == 1 && user->userAccess == 0) || (kind == 2 && user->userAccess != 0))
            continue;
        list.append(TIntText(user->userNum, user->displayName(loginNameOnly, noLoginSuffix)));
    }
    sortNumberNames(list);
    return list;
}

TIntTextList TAppSession::courseNames(bool courses, bool tests, bool lessonSets, int origin, bool ignoreCountry,
                                      bool skipUntranslated) const
{
    TIntTextList list;
    TCourseFilter filter(countryCode());
    filter.allowCourses = courses;
    filter.allowTests = tests;
    filter.allowLessonSets = lessonSets;
    filter.origin = origin;
    filter.ignoreCountry = ignoreCountry;
    // Edition defaults are applied after the caller's choices, so they may override them.
    filter.applyEditionDefaults();
    for (const TCourse *course : *m_courseList) {
        if (!course->matchesFilter(filter))
            continue;
        if (skipUntranslated && course->untranslated)
            continue;
        list.append(TIntText(course->COURSE_NUM, course->COURSE_NAME));
    }
    return list;
}

// Narrows the available syllabi to those of the given classes, but never to nothing. For example,
// with available {15, 20} and classes using {30}, the result is {15, 20}.
TIntTextList TAppSession::syllabiForClasses(const QList<int> &classNumbers, int topicNumber) const
{
    const TIntTextList available = m_syllabusList->availableSyllabi(countryCode(), 0, topicNumber, false);
    const QSet<int> ofClasses = m_classList->syllabusNumbers(classNumbers);
    if (ofClasses.isEmpty())
        return available;
    TIntTextList filtered;
    for (const TIntText &item : available)
        if (ofClasses.contains(item.value))
            filtered.append(item);
    return filtered.isEmpty() ? available : filtered;
}

TIntTextList TAppSession::syllabiForCurrentUser(int topicNumber) const
{
    return syllabiForClasses(m_currentUser->classes, topicNumber);
}

// ------------------------------------------------------------------------------------------------
// Courses

bool TAppSession::newCourse(int courseType, const QString &name, int &courseNumber)
{
    // A number below 1 means the number could not be taken, and the reason stays in m_result.
    courseNumber = TCourse::newCourseNumber(m_result, m_mainDatabase);
    if (courseNumber < 1)
        return false;
    auto *course = new TCourse;
    course->COURSE_NUM = courseNumber;
    course->COURSE_NAME = name;
    course->newRecord = true;
    course->COURSE_TYPE = courseType;
    course->APP_NUM = courseEdition();
    // Courses other than lesson sets are linked to every loaded class and flagged so those links
    // are saved.
    if (courseType != ctLessonSet) {
        for (const TClass *c : *m_classList)
            course->classNumbers.append(c->CLASS_NUM);
        course->classesChanged = true;
        course->TARGET_PLATFORM = recordsettings::newCourseTargetPlatform();
    }
    // The course is only in memory, marked as a new record, until the course list is saved.
    m_courseList->append(course);
    return true;
}

// ------------------------------------------------------------------------------------------------
// Topics

bool TAppSession::topicChange(const std::function<bool(ITopicDirectory &)> &change)
{
    // With no topic directory nothing runs and a client-logic error is returned; topicsReloaded
    // fires only after a change succeeds.
    if (!m_topicDirectory)
        return m_result.set(tr("The topics are not available."), TTaskResult::etClientLogic);
    const bool ok = change(*m_topicDirectory);
    if (ok)
        emit topicsReloaded();
    return ok;
}

bool TAppSession::deleteTopics(int edition, int groupNumber, const QList<int> &topicNumbers)
{
    // A copy of the shared pointer is captured by value, so the syllabus list outlives any later
    // use of the lookup callback.
    const QSharedPointer<TSyllabusList> syllabi = m_syllabusList;
    return topicChange([&](ITopicDirectory &topics) {
        return topics.deleteTopics(m_result, m_mainDatabase, edition, groupNumber, topicNumbers,
                                   [syllabi](int topic) { return syllabi->firstSyllabusWithTopic(topic); });
    });
}

bool TAppSession::moveTopicToGroup(int topicNumber, int edition, int fromGroup, int toGroup)
{
    return topicChange([&](ITopicDirectory &topics) {
        return topics.MoveTopic(m_result, m_mainDatabase, topicNumber, edition, fromGroup, toGroup);
    });
}

bool TAppSession::newTopic(int edition, int groupNumber, int &topicNumber)
{
    return topicChange([&](ITopicDirectory &topics) {
        return topics.newTopic(m_result, m_mainDatabase, edition, groupNumber, topicNumber);
    });
}

bool TAppSession::swapTopicGroups(int edition, int groupNumber, int offset)
{
    return topicChange([&](ITopicDirectory &topics) {
        return topics.moveGroup(m_result, m_mainDatabase, edition, groupNumber, offset);
    });
}

bool TAppSession::swapTopicsInGroup(int edition, int groupNumber, int topicNumber, int offset)
{
    return topicChange([&](ITopicDirectory &topics) {
        return topics.moveTopicInGroup(m_result, m_mainDatabase, edition, groupNumber, topicNumber, offset);
    });
}

void TAppSession::resortTopics()
{
    if (m_topicDirectory)
        m_topicDirectory->sortTopics();
    emit topicsReloaded();
}

TAppSession::TopicDirectoryFactory &TAppSession::topicDirectoryFactory()
{
    // A function-local static, so a factory set once is used by every session constructed
    // afterwards.
    static TopicDirectoryFactory factory;
    return factory;
}

void TAppSession::setTopicDirectoryFactory(TopicDirectoryFactory factory)
{
    topicDirectoryFactory() = std::move(factory);
}

// ------------------------------------------------------------------------------------------------
// Chords, emit operations, language, folders

void TAppSession::rebuildChordNames()
{
    // Without the default syllabus loaded, the chord names stay as they were.
    const TSyllabus *syllabus = m_syllabusList ? m_syllabusList->find(kSessionDefaultSyllabus) : nullptr;
    if (!syllabus)
        return;
    m_chordNames = TChordList::instance()->chordSymbolMap(syllabus->drillOptions.chordSymbols);
}

void TAppSession::reloadChords()
{
    rebuildChordNames();
    emit chordsChanged();
}

void TAppSession::emitActivityEnded(int type, int key)
{
    emit activityEnded(type, key);
}

void TAppSession::emitClassRenamed(int classNum, const QString &name)
{
    emit classRenamed(classNum, name);
}

void TAppSession::emitSyllabusRenamed(int syllabusNum, const QString &name)
{
    emit syllabusRenamed(syllabusNum, name);
}

void TAppSession::emitUserRenamed(int userNum, const QString &name)
{
    emit userRenamed(userNum, name);
}

void TAppSession::emitUsersReloaded(int selectNum)
{
    emit usersReloaded(selectNum);
}

void TAppSession::emitTopicsReloaded()
{
    emit topicsReloaded();
}

void TAppSession::emitQuestionsChanged(int questionNum)
{
    // The restricted set is rebuilt before the signal because the changed question may join or
    // leave it; a failure is not passed on.
    readRestrictedQuestionNumbers();
    emit questionsChanged(questionNum);
}

void TAppSession::retranslateLists()
{
    if (m_classList)
        m_classList->translateNames();
    m_userList.retranslate();
    if (m_syllabusList)
        m_syllabusList->translate();
    if (m_courseList)
        m_courseList->retranslate();
}

QString TAppSession::lastFolder()
{
    // Falls back to the documents folder when the remembered folder is empty or is no longer a
    // directory.
    if (m_lastFolder.isEmpty() || !QFileInfo(m_lastFolder).isDir())
        m_lastFolder = documentsFilePath(QString());
    return m_lastFolder;
}

QWidget *TAppSession::formParent() const
{
    return m_formParent.data();
}

void TAppSession::setFormParent(QWidget *frame)
{
    m_formParent = frame;
}

TIntTextList sessionClassNames(const TAppSession &session)
{
    const QSharedPointer<TClassList> classes = session.classList();
    // A session built without its lists yields an empty list rather than a null dereference.
    return classes ? classes->classNames(true) : TIntTextList();
}
