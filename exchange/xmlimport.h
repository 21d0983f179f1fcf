#pragma once
// TXmlImport brings one exchange document (exchange/exchangeformat.h) into the connected database.
//
// The commands (importSyllabusFile, importCourseFile, importTestFile, and TransferXml for a
// transfer) return a message text, empty on success, and never show a box for it; the new key goes
// through the pointer (-1, or 0 and below, means none). Pages call them and then reload their list.
//
// One document is one transaction, on embedded Firebird and on the cloud tunnel alike:
//   1. the file is read by a streaming reader with caps (exchange/exchangedocument.h);
//   2. versions, root and edition are checked; identical repeats of a row are dropped, a repeat
//      with other content refuses the file;
//   3. a dry run of the whole import checks every element against the positions it may take, every
//      attribute against the columns of its table, and every reference (a school number, 1000000
//      and up, must be a row of the document; a supplied number a row of the database) without
//      writing anything, and notes the questions the import has to ask;
//   4. the questions (locked copy, replace existing, Default Class) are asked;
//   5. the import runs again and writes, in one transaction, with every answer known.
// A refused or failed document leaves every table as it was (key generators may have moved on).
// On the tunnel, statements of a transaction are sent at its commit while selects run at once, so
// the import looks up what it wrote itself (names, relations, levels) in memory, never in the
// database.
//
// Only the transfer reads "CLASSES" and "USERS" (root "VelnorTransfer"): no syllabus, course or test
// file adds a user or a class. A transfer document holds personal data (password hashes, access
// levels, addresses) and is never logged.
#include "core/taskresult.h"
#include "database/sqlquery.h"
#include "exchange/exchangedocument.h"
#include "exchange/xmlerror.h"
#include "records/curriculum/level.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QMessageBox>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

class QDomDocument;
class QWidget;
class TLongRunningTask;

class TXmlImport : public QObject
{
    Q_OBJECT
public:
    using TExchangeNode = exchange::TExchangeNode;

    // With a parent widget the shared progress window shows "Importing" after 500 ms, without a
    // Cancel button; without one there is no window and question boxes have no parent.
    TXmlImport(const QSqlDatabase &connection, QWidget *parent);
    ~TXmlImport() override;
    TXmlImport(const TXmlImport &) = delete;
    TXmlImport &operator=(const TXmlImport &) = delete;

    // ---- commands
    static QString importCourseFile(const QSqlDatabase &connection, const QString &fileName, int *newKey, QWidget *parent);
    static QString importSyllabusFile(const QSqlDatabase &connection, const QString &fileName, int *newKey, QWidget *parent);
    static QString importTestFile(const QSqlDatabase &connection, const QString &fileName, int *newKey, QWidget *parent);
    // Loads and imports a file; "VelnorCourse" accepts "VelnorTest" files too.
    QString ImportFile(const QString &fileName, const QString &rootName);
    // Replaces the school's users, classes, syllabi and courses by those of a transfer document:
    // the document is checked whole first, then the deletion and the import run in one transaction.
    QString TransferXml(const QDomDocument &transferDocument);
    // Copies the results of an older (3.5) database, through the key maps TransferXml filled, in one
    // transaction; refused when this database already holds results.
    QString TransferResults(const QSqlDatabase &olderDatabase);

    // ---- engine
    void LoadFile(const QString &fileName);
    void ImportDocument(const QStringList &expectedRoots);
    void ImportTopNode(TExchangeNode &element);
    void ClearTable(const QString &table, const QString &keyColumn);
    void ClearUserTables();
    void ShowMessage(const QString &text);
    bool AskQuestion(const QString &title, const QString &text, QMessageBox::StandardButton defaultButton);
    [[noreturn]] void CancelImport();
    static void MoveAttribute(TExchangeNode &from, TExchangeNode &to, const QString &attributeName);
    static bool hasUserRows(TSqlQuery &query, const QString &table, const QString &keyColumn);
    static bool hasRows(TSqlQuery &query, const QString &table, const QString &keyColumn);
    static bool isUserDataEmpty(const QSqlDatabase &connection);

    // ---- rows and keys
    void InsertNode(TExchangeNode &element, bool updateOrInsert);
    int GetID(const QString &table);
    int FindName(const TExchangeNode &element, const QString &keyColumn, const QString &nameColumn);
    void FixupName(TExchangeNode &element, const QString &nameColumn);
    static void ClearZeroReference(TExchangeNode &element, const QString &column);
    void MapKey(TExchangeNode &element, const QString &column, const QString &mapColumn, int oldKey, int newKey);
    int KeepKey(TExchangeNode &element, const QString &column, const QString &mapColumn);
    int RemapKey(TExchangeNode &element, const QString &column, const QString &mapColumn, int newKey);
    int AssignNewKey(TExchangeNode &element, const QString &column, const QString &mapColumn, const QString &table);
    QString KeyExists(const TExchangeNode &element, const QString &keyColumn, const QString &nameColumn, const QString &table);
    // The key map of a reference: the number of this database, an unmapped supplied number as it is
    // (LEVEL_DEF_NUM excepted), anything else refused when required. An empty value stays NULL.
    int FixupReference(TExchangeNode &element, const QString &column, const QString &mapColumn, bool required,
                       int *newKey = nullptr);
    void FixupChordScale(TExchangeNode &element, int levelKey, const QString &expectedTag, const QString &keyColumn);

    // ---- level tables
    void InsertSubLevel(TExchangeNode &element, int levelKey);
    void InsertIntervalRows(TExchangeNode &element, int group);
    void RemoveIntervalColumns(TExchangeNode &element, const QString &furtherColumns);

    // ---- syllabi, courses, tests
    void ImportSyllabus(TExchangeNode &element);
    void InputLevel(TExchangeNode &element, int syllabusNum, int drillOptionsNum);
    void InputSyllabusChild(TExchangeNode &element, int syllabusNum, int drillOptionsNum);
    void ReplaceSyllabus(int oldNum, int newNum, const QString &name);
    void ImportTest(TExchangeNode &element);
    void InputCourseEntry(TExchangeNode &element, int courseNum);
    void ReplaceCourse(int oldNum, int newNum, const QString &name);
    void ImportTest35(TExchangeNode &element);
    void InputTestEntry35(TExchangeNode &element, int courseNum);

    // ---- catalogue rows
    void InputChord(TExchangeNode &element);
    void InputChordSub(TExchangeNode &element, int chordNum);
    void ImportScale(TExchangeNode &element);
    void InputScaleSub(TExchangeNode &element, int scaleNum);
    void InputChordScale(TExchangeNode &element);
    void InputConcept(TExchangeNode &element);
    void InputTerm(TExchangeNode &element);
    void InputDrillOptions(TExchangeNode &element);
    void InputDrillOptionsSub(TExchangeNode &element, int drillOptionsNum);

    // ---- classes and users
    void ImportClasses(TExchangeNode &element);
    void InputClass(TExchangeNode &element);
    void InputClassSyllabus(TExchangeNode &element);
    void ImportUsers(TExchangeNode &element);
    void InputUser(TExchangeNode &element);
    void InputUserClass(TExchangeNode &element);
    // A row of a user's own (editions, instrument key range): written for a user the import adds.
    void InputUserRow(TExchangeNode &element);
    void UpdateClassUser();
    void UpdateClassSyllabus();
    void UpdatePultapAccuracy();
    void UpdateTuplets();

    // ---- results of an older database
    void TransferTestResults35(const QSqlDatabase &olderDatabase);
    void TransferPracticeResults35(const QSqlDatabase &olderDatabase);

    // The key map of a key column (CHORD_NUM, CLASS_NUM, CONCEPT_NUM, COURSE_NUM, DRILL_OPTIONS_NUM,
    // LEVEL_DEF_NUM, SCALE_NUM, SYLLABUS_NUM, TERM_NUM, TEST_NUM, USER_NUM): number in the file to
    // number in this database.
    QHash<int, int> &keyMap(const QString &column) { return m_keyMaps[column]; }
    const QHash<int, int> keyMap(const QString &column) const { return m_keyMaps.value(column); }

    // Answers the import's questions instead of a message box when set (title, text, whether Yes is
    // the default); true for Yes.
    std::function<bool(const QString &title, const QString &text, bool defaultYes)> answerQuestion;

    exchange::TExchangeNode document;
    TSqlQuery query;
    int connectedVersion = -1;
    int fileVersion = 0;
    QString rootName;
    QMap<QString, int> rowsPerTable;
    TLevelList existingLevels;
    TTaskResult taskResult;
    // CLASS_NUM and SYLLABUS_NUM of the file's class-syllabus rows; a class may have several.
    QList<QPair<int, int>> pendingClassSyllabusLinks;
    QHash<int, int> pendingClassSyllabi;
    QHash<int, int> pendingClassUsers;
    QHash<int, int> pendingPultapAccuracies;
    QHash<int, int> levelReplacements;
    struct TPendingTuplet
    {
        int levelDefNum;
        int timeSigNum;
        int rhythmNum;
    };
    QList<TPendingTuplet> pendingTuplets;
    int importedNumber = -1;
    // What the results transfer copied and what it skipped because a number did not map.
    int transferredRows = 0;
    int skippedRows = 0;

signals:
    void importMessage(const QString &message);

private:
    enum class Pass { Write, Check };

    // What the import asks about one syllabus, course or test, noted by the check pass.
    struct TDecision
    {
        enum Kind { Syllabus, Course, Test } kind = Syllabus;
        QString name;
        int existingNum = 0;
        bool askLocked = false;
        // Answers.
        bool replace = false;
        bool defaultClass = false;
    };

    struct TTableInfo
    {
        bool exists = false;
        QHash<QString, int> columns; // column name to index into types
        QVector<int> types;          // QVariant::Type
        QVector<bool> required;
        QVector<int> lengths;
        QStringList primaryKey;
        // Columns with a declared default.
        QSet<QString> defaults;
    };

    // ---- document
    void importDocument(const QStringList &expectedRoots, bool transfer);
    void checkEdition();
    void dropRepeats();
    // Elements below the node, at every depth.
    static int countRows(const TExchangeNode &parent);
    void dropRepeatsIn(TExchangeNode &parent, QHash<QString, QString> &seen, bool topLevel, const QString &parentLevel);
    void runImport(TExchangeNode &root, bool transfer);
    void resetState();
    void askDecisions();
    TDecision &nextDecision(TDecision::Kind kind, const QString &name, int existingNum, bool askLocked);
    void checkSuppliedReferences();
    void processEvents();
    void beginPass(Pass pass);

    // ---- schema and references
    const TTableInfo &tableInfo(const QString &table);
    // The table of a row, refused when no table or column of the schema has the row's names; with
    // `withChildren` the rows inside it too. Rows the import matches instead of writing go through
    // it as well as those it writes.
    const TTableInfo &checkColumns(const TExchangeNode &element, bool withChildren);
    bool isLevelTable(const QString &table);
    void loadTopicTables();
    bool topicAllowsTable(int topicNumber, const QString &table);
    void resolveReferences(TExchangeNode &element, const QString &table);
    void noteMissing(const QString &text);
    QVariant boundValue(const QString &table, const QString &column, const QString &text, int type);
    void recordWritten(const QString &table, const TExchangeNode &element);
    QString nameColumnOf(const QString &table) const;
    QString keyColumnOf(const QString &table) const;
    QString clearedFilter(const QString &table) const;
    int selectInt(const QString &statement, const QString &parameter, const QVariant &value, const QString &failure);
    bool linkExists(const QString &table, const QString &firstColumn, int first, const QString &secondColumn, int second);
    void insertLink(const QString &table, const QString &firstColumn, int first, const QString &secondColumn, int second,
                    const QString &failure);
    bool sameContent(const QString &table, int existingKey, const TExchangeNode &element);
    int matchContent(const TExchangeNode &element, const QString &keyColumn, const QString &nameColumn, bool *nameTaken);
    void addRootVoicing(int chordNum, const QString &notes);
    // The file's symbols of a chord matched by an existing one: each maps to the existing chord's
    // symbol of the same text; one the existing chord lacks is left out with the options naming it.
    void mapMatchedChordSymbols(const TExchangeNode &element, int existingChord);
    // The entry a row of the course being imported names must be one of its entries in the file.
    void checkCourseEntry(const TExchangeNode &element);
    int tonicContext(int tonality);
    int levelTopic(int levelNum) const;
    int existingByName(const QString &table, const QString &keyColumn, const QString &nameColumn, const QString &name);
    bool existingImported(const QString &table, const QString &keyColumn, int number, const QString &failure);
    int mapPending(int number, const QString &mapColumn, const QString &tag, const QString &column);

    QPointer<QWidget> m_parent;
    TLongRunningTask *m_task = nullptr;
    Pass m_pass = Pass::Write;
    bool m_transfer = false;
    int m_fakeKey = 0;
    QHash<QString, QHash<int, int>> m_keyMaps;
    QHash<QString, TTableInfo> m_tables;
    bool m_topicsLoaded = false;
    QHash<int, QSet<QString>> m_topicTables;
    QHash<int, QString> m_topicNames;
    // What this document wrote (or would write): names per table (upper case) to key, the rows of
    // catalogue tables by key, chord-scale pairs, link rows, levels with their names and topics.
    QHash<QString, QHash<QString, int>> m_writtenNames;
    QHash<QString, QHash<int, QVector<QPair<QString, QString>>>> m_writtenRows;
    QSet<QString> m_writtenLinks;
    QHash<int, QPair<QString, int>> m_writtenLevels;
    QSet<QString> m_clearedTables;
    // Levels of the syllabus being imported, and drill options rows this document brings.
    QSet<int> m_currentLevels;
    QSet<int> m_ownDrillOptions;
    // Symbols of the chords this document wrote, by chord and symbol text; file symbols of matched
    // chords that the existing chord lacks; users matched by name; entries of the current course.
    QHash<int, QHash<QString, int>> m_chordSymbols;
    QSet<int> m_droppedSymbols;
    QSet<int> m_matchedUsers;
    QSet<int> m_courseEntries;
    // Supplied numbers the document names, by table and key column, checked after the check pass.
    QHash<QString, QMap<int, QString>> m_suppliedReferences;
    QStringList m_missing;
    QSet<QString> m_missingSeen;
    QList<TDecision> m_decisions;
    int m_decisionIndex = 0;
    bool m_intervalCompound = false;
    bool m_intervalUnison = false;
    QString m_intervalPrefix;
};

// The login names that two or more users share, each followed by a line feed, in upper-case order;
// an empty text when there are none, or the failure.
QString checkDuplicateLoginNames(const QSqlDatabase &connection);
