#pragma once
// The one session object of the main window: the two database connections, the signed-in user and
// the current class, the shared lists of classes, users, syllabi and courses (read on demand), and
// the change signals that tell open pages to reload.
#include "core/inttext.h"
#include "core/taskresult.h"
#include "records/schoolclass.h"
#include "records/user.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QSqlDatabase>
#include <QString>

#include <functional>

class TCourse;
class TCourseList;
class TSyllabusList;
class ITopicDirectory;

class QWidget;

class TAppSession : public QObject
{
    Q_OBJECT
public:
    // With `create` set the session makes its current class and user, its lists and its topic
    // manager; without it those stay null.
    explicit TAppSession(bool create = true, QObject *parent = nullptr);
    ~TAppSession() override;

    virtual QSharedPointer<TClassList> classList() const { return m_classList; }
    virtual QSharedPointer<TClassList> classList() { return m_classList; }
    virtual QSharedPointer<TCourseList> courseList() const { return m_courseList; }
    virtual QSharedPointer<TCourseList> courseList() { return m_courseList; }
    virtual QSharedPointer<TSyllabusList> syllabusList() const { return m_syllabusList; }
    virtual QSharedPointer<TSyllabusList> syllabusList() { return m_syllabusList; }
    // The edition's topics, made by the factory the topic framework installs; null without one.
    virtual QSharedPointer<ITopicDirectory> topicDirectory() const { return m_topicDirectory; }
    using TopicDirectoryFactory = std::function<QSharedPointer<ITopicDirectory>()>;
    static void setTopicDirectoryFactory(TopicDirectoryFactory factory);
    virtual void closeDatabases();
    virtual QSqlDatabase localDatabase() const { return m_localDatabase; }
    virtual QSqlDatabase mainDatabase() const { return m_mainDatabase; }
    virtual bool isCloudDatabase() const;
    virtual void attachDatabases();
    virtual QSharedPointer<TClass> currentClass() const { return m_currentClass; }
    virtual QSharedPointer<TClass> currentClass() { return m_currentClass; }
    virtual QSharedPointer<TUser> currentUser() const { return m_currentUser; }
    virtual QSharedPointer<TUser> currentUser() { return m_currentUser; }
    virtual QString countryCode() const;

    // The outcome of the last read or save of the session.
    const TTaskResult &result() const { return m_result; }
    TTaskResult &result() { return m_result; }

    // Without `force` a list read for another user (or another access level) is read again.
    bool readClasses(bool force);
    bool readCourses(bool force);
    bool readSyllabi(bool force);
    bool readUsers(bool force, int selectNum);
    bool readRestrictedQuestionNumbers();
    bool refreshAfterAdmin(int id, bool emitSignals);
    // The one order of every change of user (sign-in, sign-out, another user, the user's own access
    // or classes changed): the user's record first, then what depends on who signed in (the classes
    // the user may see), then the current class. `signIn` reads the classes again whatever was read
    // before; otherwise they are read again when they were read for someone else.
    bool loadSignedInUser(bool emitSignals, bool signIn);
    bool refreshCourseTotals(TCourse *course);

    // `more` runs in the same transaction (the class delete saves its users' new memberships there).
    bool saveClasses(const TSaveMore &more = TSaveMore());
    bool saveUsers();

    TUserList &userList() { return m_userList; }
    const TUserList &userList() const { return m_userList; }

    void setCurrentUser(const TUser &user, bool emitSignal, bool needAfterLogin);
    void applySingleUserDefaults();

    bool isUserLoggedIn() const;
    bool isStudentLoggedIn() const;
    bool hasAccess(int accessLevel) const;

    TIntTextList applicationList();
    TIntTextList userNames(bool loginNameOnly, bool noLoginSuffix, int classNumber, int kind) const;
    TIntTextList courseNames(bool courses, bool tests, bool lessonSets, int origin, bool ignoreCountry,
                             bool skipUntranslated) const;
    TIntTextList syllabiForClasses(const QList<int> &classNumbers, int topicNumber) const;
    TIntTextList syllabiForCurrentUser(int topicNumber) const;

    bool newCourse(int courseType, const QString &name, int &courseNumber);

    bool deleteTopics(int edition, int groupNumber, const QList<int> &topicNumbers);
    bool moveTopicToGroup(int topicNumber, int edition, int fromGroup, int toGroup);
    bool newTopic(int edition, int groupNumber, int &topicNumber);
    bool swapTopicGroups(int edition, int groupNumber, int offset);
    bool swapTopicsInGroup(int edition, int groupNumber, int topicNumber, int offset);
    void resortTopics();

    void rebuildChordNames();
    void reloadChords();
    const QMap<int, QString> &chordNames() const { return m_chordNames; }

    const QList<int> &restrictedQuestionNumbers() const { return m_restrictedQuestionNumbers; }
    bool questionsRestricted() const { return m_questionsRestricted; }
    int currentSyllabusNumber() const { return m_currentSyllabusNumber; }
    // The syllabus the student practises, as the practice page chose it.
    void setCurrentSyllabusNumber(int number) { m_currentSyllabusNumber = number; }

    void emitActivityEnded(int type, int key);
    void emitClassRenamed(int classNum, const QString &name);
    void emitSyllabusRenamed(int syllabusNum, const QString &name);
    void emitUserRenamed(int userNum, const QString &name);
    void emitUsersReloaded(int selectNum);
    void emitTopicsReloaded();
    void emitQuestionsChanged(int questionNum);

    void retranslateLists();
    // The frame that forms opened by administration pages take as parent; null until the main page
    // stack sets it and again once that frame is gone (forms are then made without a parent).
    QWidget *formParent() const;
    void setFormParent(QWidget *frame);
    QString lastFolder();
    void setLastFolder(const QString &folder) { m_lastFolder = folder; }

signals:
    void classesReloaded();
    void contentFilesChanged();
    void coursesReloaded();
    void messagesChanged();
    void questionsChanged(int questionNum);
    void syllabiReloaded();
    void topicsReloaded();
    void usersReloaded(int selectNum);
    void classRenamed(int classNum, const QString &name);
    void questionRenamed(int questionNum, const QString &name);
    void syllabusRenamed(int syllabusNum, const QString &name);
    void userRenamed(int userNum, const QString &name);
    void courseDetailsChanged();
    void courseEntriesChanged(int courseNum);
    void courseNameGroupChanged();
    void someResultsCleared();
    void currentClassChanged();
    void currentUserChanged(bool needAfterLogin);
    void activityEnded(int type, int key);
    void chordsChanged();
    void languageOptionsChanged();

private:
    static TopicDirectoryFactory &topicDirectoryFactory();
    // Runs a change of the topics and announces it when it succeeded.
    bool topicChange(const std::function<bool(ITopicDirectory &)> &change);
    bool reloadCurrentUser();
    bool reloadCurrentClass();
    // Whether the class list was read for the current user as that user now is.
    bool classesFollowUser() const;
    // Records dropped from the non-owning shared lists stay alive (pages may still point at them)
    // until the session ends.
    void retireClasses(const QList<TClass *> &items);
    void retireUsers(const QList<TUser *> &items);
    void retireCourses();

    TTaskResult m_result;
    QSqlDatabase m_localDatabase;
    QSqlDatabase m_mainDatabase;
    QSharedPointer<TClass> m_currentClass;
    QSharedPointer<TUser> m_currentUser;
    QSharedPointer<TSyllabusList> m_syllabusList;
    QSharedPointer<ITopicDirectory> m_topicDirectory;
    QSharedPointer<TClassList> m_classList;
    QSharedPointer<TCourseList> m_courseList;
    TUserList m_userList;
    QString m_lastFolder;
    QPointer<QWidget> m_formParent;
    int m_currentSyllabusNumber = 0;
    QMap<int, QString> m_chordNames;
    QList<int> m_restrictedQuestionNumbers;
    bool m_questionsRestricted = false;

    QList<TClass *> m_retiredClasses;
    QList<TUser *> m_retiredUsers;
    QList<TCourse *> m_retiredCourses;

    // Who the class list was read for: number, access level, class links and default class.
    int m_classesUserNum = -1;
    int m_classesAccess = -1;
    QList<int> m_classesLinks;
    int m_classesDefault = -1;
};

// Every class of the session's list, hidden ones included, in list order: what the users, classes,
// messages and reports pages offer to choose from.
TIntTextList sessionClassNames(const TAppSession &session);
