#pragma once
// Syllabi: one G_SYLLABUS row with its drill options, countries and per-topic level lists.
#include "database/datarecord.h"
#include "records/curriculum/level.h"
#include "records/curriculum/drilloptions.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class TCloudProgramInfo;
class ITopicDirectory;

// The levels of one topic of a syllabus; SYLLABUS_NUM and TOPIC_NUM of the list name them.
class TSyllabusTopic : public TLevelList
{
public:
    TSyllabusTopic() = default;
    TSyllabusTopic(int syllabusNumber, int topicNumber)
    {
        SYLLABUS_NUM = syllabusNumber;
        TOPIC_NUM = topicNumber;
    }
    TSyllabusTopic(const TSyllabusTopic &other) = default;
};

// Origin filter of syllabus and course lists.
enum TRecordOrigin { roAll = 0, roSupplied = 1, roSchool = 2 };

class TSyllabus : public TDataRecord
{
    Q_DECLARE_TR_FUNCTIONS(TSyllabus)
public:
    TSyllabus() = default;
    TSyllabus(const TSyllabus &other);
    TSyllabus &operator=(const TSyllabus &) = delete;
    ~TSyllabus() override;

    bool isChanged() const override;
    [[nodiscard]] bool save(TTaskResult &result, TSqlQuery &query) override;
    QString keyText() const override { return QString::number(SYLLABUS_NUM); }
    QString tableName() const override { return QStringLiteral("G_SYLLABUS"); }
    void bindValues(TSqlQuery &query, bool keysOnly) const override;
    static const TColumnTable<TSyllabus> &columns();

    void translate();
    bool isTranslated() const;
    bool isLocked() const { return IMPORTED && LOCK_WHEN_IMPORTED; }
    QString validate(const QSqlDatabase &connection) const;
    static int nameLength(const QSqlDatabase &connection);
    static int descriptionLength(const QSqlDatabase &connection);
    static int copyrightLength(const QSqlDatabase &connection);

    void addCountry(const QString &code);
    bool hasCountry(const QString &code) const { return countries.contains(code); }

    TLevelList *topicLevels(int topicNumber) const;
    // The topic's level list, made (empty) when the topic manager knows the topic; null otherwise.
    TLevelList *ensureTopicLevels(int topicNumber, const ITopicDirectory *directory);
    TLevel *findLevel(int topicNumber, int levelNumber) const;
    TLevel *findLevelInAnyTopic(int levelNumber) const;
    QList<int> topicsWithLevels(const QList<int> &excluded) const;
    int collectTopicLevels(QList<TLevelList *> &output, int topicNumber) const;
    bool levelsChanged() const;
    [[nodiscard]] bool saveLevels(TTaskResult &result, TSqlQuery &query);
    [[nodiscard]] bool saveTopicLevels(TTaskResult &result, TSqlQuery &query, TSyllabusTopic &topic);

    bool isAvailable(const TCloudProgramInfo &cloud, const QString &countryCode, int origin, int topicNumber) const;
    bool isAvailable(const QString &countryCode, int origin, int topicNumber) const;
    // The offered rule of the running edition and cloud entry (no country, origin or topic test).
    bool isOffered(const TCloudProgramInfo &cloud) const;

    qint32 SYLLABUS_NUM = 0;
    QString SYLLABUS_NAME;            // shown
    QStringList countries;            // G_SYLLABUS_COUNTRY, in COUNTRY order
    TOwnedPointerList<TSyllabusTopic> topics{true};
    QString storedName;
    QString SYLLABUS_COUNTRY;
    QString SYLLABUS_DESC;            // shown
    QString storedDescription;
    TDrillOptions drillOptions;
    bool EDITABLE = true;
    bool ALLOW_TERMINOLOGY_CHANGE = false;
    bool ENABLE_USERS = true;
    bool ENABLE_ADMIN = true;
    QString COPYRIGHT_MESSAGE;        // shown
    QString storedCopyright;
    bool ALLOW_SOLFEGE_CHANGE = false;
    bool IMPORTED = false;
    bool LOCK_WHEN_IMPORTED = false;
    bool TRANSLATE = false;
    qint32 CREATED_BY = 0;
    bool HIDDEN = false;
    QString SORT_KEY;
    bool IS_DEPRECATED = false;
    bool untranslated = false;
};
