/*
 * Declares TLevel, a TDataRecord for G_LEVEL that pairs each shown text with its stored source and
 * has static helpers for keys, copies, lengths and reordering. Also declares TLevelList, a record
 * list of levels with loaders, lookups and soft deletion.
 */
#pragma once
// Levels: one G_LEVEL row (a graded step of a topic's drill settings within a syllabus, or a user's
// own level) and ordered lists of them.
#include "core/inttext.h"
#include "database/columntable.h"
#include "database/datarecord.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QString>

// One level row. The shown texts come from the stored ones through translate(), and saving a new
// level also adds its row in the topic's own level table.
class TLevel : public TDataRecord
{
    Q_DECLARE_TR_FUNCTIONS(TLevel)
public:
    TLevel() = default;
    // The defaulted copy also copies the TDataRecord base, including its change flags.
    TLevel(const TLevel &other) = default;
    ~TLevel() override;

    QString keyText() const override { return QString::number(LEVEL_DEF_NUM); }
    QString tableName() const override { return QStringLiteral("G_LEVEL"); }
    void bindValues(TSqlQuery &query, bool keysOnly) const override;
    // A new level also gets its row in its topic's own level table (see `insertTopicRow`).
    [[nodiscard]] bool save(TTaskResult &result, TSqlQuery &query) override;

    static const TColumnTable<TLevel> &columns();
    // Reads one row with positions from columns().positions(); translateTexts runs translate()
    // right after.
    void readRow(const TSqlQuery &query, const TColumnTable<TLevel>::Positions &positions, bool translateTexts);
    // The shown texts from the stored ones: translated, and the note values and bars the name's markup
    // names in the rhythm terminology given (TDuration's); without one, in the program's setting.
    void translate();
    void translate(int terminology);
    [[nodiscard]] bool readByNumber(TTaskResult &result, const QSqlDatabase &connection, int levelNumber, bool translateTexts);

    QString validate(const QSqlDatabase &connection) const;
    // Both lengths are read once per process from the first connection given.
    static int descriptionLength(const QSqlDatabase &connection);
    static int nameLength(const QSqlDatabase &connection);

    [[nodiscard]] static int newKey(TTaskResult &result, const QSqlDatabase &connection);
    // Both copy helpers return the new level's key, the nonpositive key newKey gave, or -1 when
    // the procedure fails.
    [[nodiscard]] static int copyLevel(TTaskResult &result, int sourceLevel, int newSequence, const QSqlDatabase &connection);
    [[nodiscard]] static int copyToSyllabus(TTaskResult &result, int sourceLevel, int newSequence, int targetSyllabus,
                              const QString &newName, const QSqlDatabase &connection);
    // Returns the next free sequence among the topic's user levels, or 0 on failure.
    static int nextUserSequence(TTaskResult &result, TSqlQuery &query, int topicNumber);
    [[nodiscard]] static bool moveUp(TTaskResult &result, int syllabusNumber, int topicNumber, int sequence,
                       const QSqlDatabase &connection);
    [[nodiscard]] static bool moveDown(TTaskResult &result, int syllabusNumber, int topicNumber, int sequence,
                         const QSqlDatabase &connection);

    // -1 in a level that has not been read from the database or given a key.
    qint32 LEVEL_DEF_NUM = -1;
    // 0 for a user's own level, which belongs to no syllabus.
    qint32 SYLLABUS_NUM = 0;
    qint32 USER_NUM = 0;
    qint32 TOPIC_NUM = 0;
    // The position within its topic and syllabus. deleteLevelAt renumbers later levels, and
    // practiceLevelsFrom counts from 1 when the start level is unknown.
    qint32 LEVEL_SEQ_NUM = 0;
    QString LEVEL_NAME;   // shown
    // The source texts from the database, which translate() reads. Only the shown fields change on
    // translation.
    QString storedName;
    QString LEVEL_DESC;   // shown
    QString storedDescription;
    bool TEST_ONLY = false;
    qint32 USE_CONTENT_PERCENTAGE = 0;
    bool IS_DEPRECATED = false;

private:
    [[nodiscard]] bool insertTopicRow(TTaskResult &result, const QSqlDatabase &connection) const;
    static int runCopy(TTaskResult &result, const QSqlDatabase &connection, const QString &statement,
                       int sourceLevel, int newSequence, int targetSyllabus, const QString &newName);
    [[nodiscard]] static bool runMove(TTaskResult &result, const QString &procedure, int syllabusNumber, int topicNumber,
                        int sequence, const QSqlDatabase &connection);
};

// Lists loaded or copied here own their levels. A target filled by practiceLevelsFrom only borrows
// them.
class TLevelList : public TDataRecordList<TLevel>
{
public:
    TLevelList() : TDataRecordList<TLevel>(true) {}
    TLevelList(const TLevelList &other);
    TLevelList &operator=(const TLevelList &other);
    void assign(const TLevelList &other);

    [[nodiscard]] bool loadSyllabusLevels(TTaskResult &result, const QSqlDatabase &connection, int syllabusNumber,
                            bool translateTexts);
    [[nodiscard]] bool loadUserLevels(TTaskResult &result, const QSqlDatabase &connection, int userNumber);
    void translate();
    void translate(int terminology);

    // Returns null, and the index lookups return -1, when nothing matches.
    TLevel *find(int levelNumber) const;
    int indexOfLevel(int levelNumber) const;
    int indexOfSequence(int sequence) const;
    int indexOfName(const QString &name) const;
    int indexOfDuplicateName(int position) const;
    // Returns the matching level's number, not its index, or -1.
    int findByTopicAndName(int topicNumber, const QString &name) const;
    TIntTextList levelNames() const;
    int maxSequence() const;
    void deleteLevelAt(int position);
    int practiceLevelsFrom(TLevelList &target, int startLevelNumber, int currentLevelNumber) const;

    // Set by the owner of the list and copied by assign(); loading does not touch them.
    qint32 SYLLABUS_NUM = 0;
    qint32 TOPIC_NUM = 0;

private:
    [[nodiscard]] bool loadWith(TTaskResult &result, const QSqlDatabase &connection, const QString &statement,
                  const QString &parameter, int value, bool translateTexts);
};
