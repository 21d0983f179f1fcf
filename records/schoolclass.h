/*
 * Declares the class records and their lists; beyond key texts and table names, no logic is
 * defined here. A TClass carries its G_CLASS columns beside a TClassLevelList, an ascending
 * syllabus list and a TClassTopicList, and declares its own isChanged and save next to them. Level
 * rows are keyed by class, topic and syllabus, and topic rows by class and topic. TClassList holds
 * many classes and answers lookups by number and name.
 */
#pragma once
// Classes: the G_CLASS row with its syllabi (G_CLASS_SYLLABUS), minimum levels (G_CLASSLEVELS) and
// per-topic settings (G_CLASSTOPIC); the class list and the class procedures.
#include "core/inttext.h"
#include "core/taskresult.h"
#include "database/datarecord.h"

#include <QCoreApplication>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

// Only declared here: columns() hands back a reference to it, so the full template is needed only
// where a table is built.
template <typename R>
class TColumnTable;

class TClassLevel : public TDataRecord
{
public:
    // The key text joins the three key columns with commas, e.g. class 3, topic 12, syllabus 15
    // gives "3,12,15".
    QString keyText() const override { return QStringLiteral("%1,%2,%3").arg(CLASS_NUM).arg(TOPIC_NUM).arg(SYLLABUS_NUM); }
    QString tableName() const override { return QStringLiteral("G_CLASSLEVELS"); }
    void bindValues(TSqlQuery &query, bool keysOnly) const override;
    static const TColumnTable<TClassLevel> &columns();

    int CLASS_NUM = 0;
    int TOPIC_NUM = 0;
    int SYLLABUS_NUM = 0;
    int LEVEL_DEF_NUM = 0;
};

class TClassTopic : public TDataRecord
{
public:
    QString keyText() const override { return QStringLiteral("%1,%2").arg(CLASS_NUM).arg(TOPIC_NUM); }
    QString tableName() const override { return QStringLiteral("G_CLASSTOPIC"); }
    void bindValues(TSqlQuery &query, bool keysOnly) const override;
    static const TColumnTable<TClassTopic> &columns();
    bool isDefault() const;

    int CLASS_NUM = 0;
    int TOPIC_NUM = 0;
    // These threshold defaults of 80, 30 and 15 are the same as the class-wide PERC_UP, PERC_DOWN
    // and MIN_ATTEMPTED defaults in TClass.
    int PERC_UP = 80;
    int PERC_DOWN = 30;
    int MIN_ATTEMPTED = 15;
    bool TOPIC_ACTIVE = true;
    int TIME_ALLOWED = 0;
    int NUMRETRIES = 1;
};

class TClassLevelList : public TDataRecordList<TClassLevel>
{
public:
    // The base list is built with true, the value TClassList passes by default for its owning
    // parameter.
    TClassLevelList() : TDataRecordList<TClassLevel>(true) {}
    TClassLevel *find(int classNumber, int topicNumber, int syllabusNumber) const;
    TClassLevel *find(int classNumber, int syllabusNumber) const;
    int indexOf(int classNumber, int topicNumber, int syllabusNumber) const;
    int indexOf(int classNumber, int syllabusNumber) const;
};

class TClassTopicList : public TDataRecordList<TClassTopic>
{
public:
    TClassTopicList() : TDataRecordList<TClassTopic>(true) {}
    TClassTopic *find(int classNumber, int topicNumber) const;
    int indexOf(int classNumber, int topicNumber) const;
    void setTopicActive(int classNumber, int topicNumber, bool active);
    void setTopicActiveAndRetries(int classNumber, int topicNumber, bool active, int retries);
    void setTopicThresholds(int classNumber, int topicNumber, int levelUp, int levelDown, int minimumAttempted);
    void removeDefaultRows();
};

class TClass : public TDataRecord
{
    Q_DECLARE_TR_FUNCTIONS(TClass)
public:
    TClass() = default;
    // Copying and assignment are deleted, so a class is handled only by pointer or reference, for
    // example through TClassList.
    ~TClass() override;
    TClass(const TClass &) = delete;
    TClass &operator=(const TClass &) = delete;

    bool isChanged() const override;
    [[nodiscard]] bool save(TTaskResult &result, TSqlQuery &query) override;
    QString keyText() const override { return QString::number(CLASS_NUM); }
    QString tableName() const override { return QStringLiteral("G_CLASS"); }
    void bindValues(TSqlQuery &query, bool keysOnly) const override;
    static const TColumnTable<TClass> &columns();

    // Both overloads report failure through the task result and are nodiscard; one runs on a
    // caller's query, the other needs only a connection.
    [[nodiscard]] bool reload(TTaskResult &result, TSqlQuery &query, int classNumber);
    [[nodiscard]] bool reload(TTaskResult &result, const QSqlDatabase &connection, int classNumber);
    void translateName();
    QString validate() const;
    static int maxNameLength(const QSqlDatabase &connection);

    TClassLevel *findLevel(int topicNumber, int syllabusNumber) const;
    int levelOf(int topicNumber, int syllabusNumber) const;
    void setLevel(int topicNumber, int syllabusNumber, int level);

    TClassTopic *findTopic(int topicNumber) const;
    QList<int> inactiveTopics() const;
    void setTopicActiveAndRetries(int topicNumber, bool active, int retries);
    void setTopicThresholds(int topicNumber, int levelUp, int levelDown, int minimumAttempted);

    void setSyllabi(const QList<int> &syllabusNumbers, int defaultSyllabus);
    bool flag(int index) const;
    bool setFlag(int index, bool value);
    bool usesController(int controller) const;
    bool setUsesController(int controller, bool value);

    // These procedures act on a class number and a connection rather than on an instance; each
    // reports failures through the task result, and nodiscard makes callers use the returned
    // value.
    [[nodiscard]] static bool clearPracticeResults(TTaskResult &result, int classNumber, const QSqlDatabase &connection);
    [[nodiscard]] static bool clearTestResults(TTaskResult &result, int classNumber, const QSqlDatabase &connection);
    [[nodiscard]] static bool clearCourseResults(TTaskResult &result, int classNumber, const QSqlDatabase &connection);
    [[nodiscard]] static int copyClass(TTaskResult &result, int sourceClassNumber, const QSqlDatabase &connection);
    [[nodiscard]] static int nextClassNumber(TTaskResult &result, const QSqlDatabase &connection);

    int CLASS_NUM = 0;
    QString EXTERNAL_ID;
    QString CLASS_NAME;
    int USER_NUM = 0;
    bool RETRYWRONG = true;
    int PERC_UP = 80;
    int PERC_DOWN = 30;
    int MIN_ATTEMPTED = 15;
    bool USE_PROFESSOR = true;
    bool USE_GENERAL = true;
    bool IGNORE_PROFESSOR = true;
    int SYLLABUS_NUM = 15;
    bool SYLLABUS_CHANGE = true;
    bool USE_KEYBOARD = true;
    bool USE_MIDI_KEYBOARD = true;
    bool USE_GUITAR = true;
    bool USE_SOLFEGE = true;
    bool USE_METRO = true;
    bool USER_CHG_METRO = true;
    bool CAN_DELETE = true;
    bool HIDDEN = false;
    // Detail rows of this class: a level per topic and syllabus, and settings per topic.
    TClassLevelList classLevels;
    QList<int> syllabi;  // ascending
    TClassTopicList classTopics;
};

class TClassList : public TDataRecordList<TClass>
{
public:
    explicit TClassList(bool owning = true) : TDataRecordList<TClass>(owning) {}

    [[nodiscard]] bool load(TTaskResult &result, const QSqlDatabase &connection, bool withDetails,
              const QList<int> &classNumbers = QList<int>(), TClass *classToRefill = nullptr);
    TClass *find(int classNumber) const;
    int indexOf(int classNumber) const;
    int indexOfName(const QString &name) const;
    int indexOfOtherName(int classNumber, const QString &name) const;
    // includeHidden decides whether classes with HIDDEN set are listed.
    TIntTextList classNames(bool includeHidden) const;
    QSet<int> syllabusNumbers(const QList<int> &classNumbers) const;
    bool anyChanged() const;
    void sortByName();
    void translateNames();
};

// The number of the class of this name (any case); 1, the default class, when none has it; -1 when the
// statement fails (the task result then holds the failure).
[[nodiscard]] int classNumberOfName(TTaskResult &result, const QSqlDatabase &connection, const QString &name);
