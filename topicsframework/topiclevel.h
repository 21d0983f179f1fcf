#pragma once
// The base of every topic's level settings: one level definition of a topic (a G_LEVEL row) with the
// library-question settings every topic shares, the start-note range, change tracking, and the
// reading and writing of the level's row of the topic's main level table and of its sub-level
// tables, all keyed by LEVEL_DEF_NUM. Levels read through one level batch; a write is one
// transaction.
#include "core/taskresult.h"
#include "database/datarecord.h"
#include "topicsframework/levelblocks/levelstartnoterange.h"

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

class TLevel;
class TSqlQuery;
class TTopic;
class TTopicLevelBatch;

class TTopicLevel : public QObject
{
    Q_OBJECT
public:
    TTopicLevel();
    ~TTopicLevel() override;

    // The level's validation message; empty when valid.
    virtual QString check();
    // Binds the level class's own columns into the prepared update of the main level table.
    virtual void bindFields(TSqlQuery &query);
    // Topic-dependent defaults of the custom level; called once after it is made.
    virtual void initCustomLevel();
    // Reads the level class's own columns from its row of the main level table.
    virtual void readFields(const TSqlQuery &query);
    [[nodiscard]] virtual bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch);
    [[nodiscard]] virtual bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection);

    void setLevel(const TLevel &level);
    void setTopic(const TTopic &topic);
    // A "Vocal" range takes the given singing range; other types are left alone.
    void setVocalRange(const TPitchRange &vocalRange);
    QString errorText() const;
    QString checkLibraryQuestions(bool withLibraryTest);
    bool isModified() const;

    [[nodiscard]] bool read(TTaskResult &result, TTopicLevelBatch &batch, const QString &mainTable,
                            const TPitchRange &vocalRange);
    [[nodiscard]] bool write(TTaskResult &result, const QSqlDatabase &connection, const QString &mainTable);

    // Single-column sub-level tables: LEVEL_DEF_NUM plus one integer column, a row per value.
    [[nodiscard]] static bool subLevelRead(TTaskResult &result, TTopicLevelBatch &batch, int levelNumber,
                                           const QString &table, const QString &column, QList<int> &values);
    [[nodiscard]] static bool subLevelWrite(TTaskResult &result, const QSqlDatabase &connection, int levelNumber,
                                            const QString &table, const QString &column, const QList<int> &values);
    [[nodiscard]] static bool subLevelDelete(TTaskResult &result, const QSqlDatabase &connection, int levelNumber,
                                             const QString &table);
    [[nodiscard]] static bool readLibraryQuestions(TTaskResult &result, const QSqlDatabase &connection, int levelNumber,
                                                   QList<int> &questions);
    [[nodiscard]] static bool writeLibraryQuestions(TTaskResult &result, TSqlQuery &query, int levelNumber,
                                                    int storedCount, const QList<int> &questions);
    [[nodiscard]] static bool copyLevel(TTaskResult &result, int oldLevel, int newLevel, const QSqlDatabase &connection);
    static int indexOfLevel(const TOwnedPointerList<TTopicLevel> &list, int levelNumber);
    static bool anyModified(const TOwnedPointerList<TTopicLevel> &list);

    // Whether a table (and, when given, a column of it) taken from data may go into a statement: a
    // plain upper-case identifier that the connection's cached schema knows. Fails the result when not.
    [[nodiscard]] static bool checkIdentifier(TTaskResult &result, const QSqlDatabase &connection, const QString &table,
                                              const QString &column = QString());

    bool subTablesModified = false;
    bool rowModified = false;
    int levelDefNum = -1;
    QString levelName;
    int useContentPercentage = 0;
    int topicNum = 0;
    QList<int> libraryQuestions;
    QList<int> storedLibraryQuestions;
    bool randomLibraryOrder = true;
    QString validationText;
    TLevelStartNoteRange startNoteRange;
    QList<int> runLibraryQuestions;
    QList<int> usedLibraryQuestions;
};

// A drill's levels; deletes them on clearing and destruction only when owning.
class TTopicLevelList : public TOwnedPointerList<TTopicLevel>
{
public:
    explicit TTopicLevelList(bool owning = true) : TOwnedPointerList<TTopicLevel>(owning) {}
};
