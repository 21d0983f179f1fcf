#pragma once
// TXmlExport builds one exchange document (exchange/exchangeformat.h) from the database and writes
// it to a file. Every routine throws EXmlError on failure; nothing is caught on the way, and a file
// is written only by SaveEncrypted or SaveText, through QSaveFile, as the last step: a failed or
// cancelled export leaves no file and does not touch an existing one.
//
// A document is made in this order (the export commands run these steps):
//   clearDocument();
//   CheckLevel(syllabus) or CheckCourse(course)  - collect the school's catalogue rows it uses
//   QDomElement root = createRoot(exchange::kSyllabusRoot);
//   OutputContentTables(root);                   - those catalogue rows
//   OutputSyllabus(root, syllabus, true) or OutputCourse(root, course, true);
//   SaveEncrypted(fileName);
// writeSyllabusDocument and writeCourseDocument do all but the save. A transfer document is begun by
// loadContentTables; further syllabi and tests can be appended under the same root.
//
// Each row is written once per document: a drill options row that several entries, syllabi or
// users share, a chord-scale relation met from both its chord and its scale, and every catalogue
// row. The catalogue rows collected are closed over what exported rows name (home keys' source
// scales, chord-scale relations of collected chords and scales, every chord, scale, concept and
// term column of a level table), so that a reader can resolve every school number in the file.
// Users, classes, topics and lessons are never added to a syllabus, course or test document.
//
// Rows travel with the row they belong to: a chord with its contexts, voicings, symbols and the
// school's names of it; drill options with their chord symbols, time-signature groupings and (except
// a syllabus's, whose stand under the syllabus) solfege syllables; a school syllabus with its
// countries; a course with its entries' library questions; a user with their editions and instrument.
#include "core/taskresult.h"
#include "database/sqlquery.h"
#include "exchange/xmlerror.h"

#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QSharedPointer>
#include <QSqlDatabase>
#include <QSqlIndex>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

class QWidget;
class TLongRunningTask;
class TTopicManager;

class TXmlExport : public QObject
{
    Q_OBJECT
public:
    // Reads the exporting database's version once (-1 when it cannot be read; the reason stays in
    // taskResult). With a parent widget the shared progress window shows "Exporting" after 500 ms
    // with a Cancel button; without one there is no window and no cancel, but exportMessage is
    // still emitted for every progress text.
    TXmlExport(const QSqlDatabase &connection, const QSharedPointer<TTopicManager> &topicManager, QWidget *parent);
    ~TXmlExport() override;
    TXmlExport(const TXmlExport &) = delete;
    TXmlExport &operator=(const TXmlExport &) = delete;

    // ---- commands: each returns a message text, empty on success, and shows no box; Cancel in the
    // progress window ends it with "Cancelled by user". An empty file name builds the document only.
    static QString exportCourseFile(const QSqlDatabase &connection, int courseNumber, const QString &fileName,
                                    const QSharedPointer<TTopicManager> &topicManager, QWidget *parent);
    static QString exportSyllabusFile(const QSqlDatabase &connection, int syllabusNumber, const QString &fileName,
                                      const QSharedPointer<TTopicManager> &topicManager, QWidget *parent);
    // A test is a G_COURSE row of type 1, written under the root "VelnorTest".
    static QString exportTestFile(const QSqlDatabase &connection, int courseNumber, const QString &fileName,
                                  const QSharedPointer<TTopicManager> &topicManager, QWidget *parent);
    QString exportCourse(int courseNumber, const QString &fileName);
    QString exportSyllabus(int syllabusNumber, const QString &fileName);
    QString exportTest(int courseNumber, const QString &fileName);
    // Appended to a transfer document that loadContentTables began: the syllabi of the school's 3.5
    // tests and every school syllabus, then the school's 3.5 tests.
    QString loadSyllabi(const QString &fileName);
    QString loadTests(const QString &fileName);

    // ---- documents
    // Empties doc, contentKeys and the record of rows written, ready for a new document.
    void clearDocument();
    // The root element of the kind given, with "DBVersion", appended to doc.
    QDomElement createRoot(const QString &rootName);
    // Syllabus document: its catalogue rows, then the syllabus with every level table.
    void writeSyllabusDocument(int syllabusNumber);
    // Course or test document (root kCourseRoot or kTestRoot): catalogue rows of every syllabus it
    // uses, those syllabi, the tests its test entries name, then the course or test itself.
    void writeCourseDocument(int courseNumber, const QString &rootName);

    // ---- progress and cancel
    // Lets a click on Cancel arrive, then throws "Cancelled by user" (code 3) when it did. Runs
    // before every select and before a file is written.
    void CheckCancelled();
    void ShowProgress(const QString &text);

    // ---- numbers
    QList<int> GetSyllabusTopics(int syllabusNumber);
    // Syllabi of the course's drill entries and of the drill entries of the tests it names.
    QList<int> GetCourseSyllabi(int courseNumber);
    QList<int> GetCourseTests(int courseNumber);
    // Syllabi the school's 3.5 tests use and every school syllabus; only the latter when the
    // database has no 3.5 test tables.
    QList<int> GetSyllabi35();
    // Executes the prepared query and returns one column of every row.
    QList<int> GetIntList(int column);

    // ---- rows
    // Writes the current row of `query` as an element under the parent and returns it.
    QDomElement OutputRow(QDomNode parent, const QString &table);
    // Executes the prepared query and writes every row; with `once`, a row whose key was already
    // written into this document is left out. Returns the last element written (null for none).
    QDomElement OutputQuery(QDomNode parent, const QString &table, bool once = false);
    // The same, returning every element written.
    QList<QDomElement> OutputRows(QDomNode parent, const QString &table, bool once = false);
    // Every row of a level table that belongs to a level of the syllabus, ordered by topic, level
    // sequence and the table's key. A table that is no level table of this database writes nothing.
    void LevelSubTable(QDomNode parent, int syllabusNumber, const QString &table);

    // ---- syllabi, courses and tests
    void OutputSyllabus(QDomNode parent, int syllabusNumber, bool levelTables);
    void OutputTopicTables(QDomElement syllabusElement, int syllabusNumber, int topicNumber, QStringList &tables);
    void OutputCourse(QDomNode parent, int courseNumber, bool dependencies);
    void OutputTest35(QDomNode parent, int testNumber);

    // ---- catalogue rows
    void AddContentKey(const QString &column, int number);
    // School numbers of a column: of the syllabus's levels for a syllabus number of 1 or more, else
    // of the whole table. A table or column the database does not have adds nothing.
    void CheckContentTable(int syllabusNumber, const QString &table, const QString &column);
    void CheckLevel(int syllabusNumber);
    void CheckCourse(int courseNumber);
    // Completes contentKeys with what the collected rows name, then writes the content block.
    void OutputContentTables(QDomNode parent);

    // ---- classes and users
    // Begins a transfer document: every school catalogue row, classes with their syllabus links,
    // the users' drill options, every user with their classes. Writes it when the file name is not
    // empty. Returns an empty text or the error text. The document holds personal data (password
    // hashes, access levels, addresses): it is never logged.
    QString loadContentTables(const QString &fileName);

    // ---- files
    void SaveEncrypted(const QString &fileName);
    // The plain form (unscrambled); no command writes it.
    void SaveText(const QString &fileName);

    bool cancelled = false;
    // Catalogue references, "SCALE_NUM 1000004": column, one blank, number; first-added order.
    QStringList contentKeys;
    TSqlQuery query;
    int dbVersion = -1;
    QPointer<QWidget> parentWidget;
    TLongRunningTask *task = nullptr;
    TTaskResult taskResult;
    QSharedPointer<TTopicManager> topicManager;
    QDomDocument doc;

signals:
    void exportMessage(const QString &message);

public slots:
    void cancelSlot();

private:
    // Whether the exporting database has the table (schema cache, else the driver's table list).
    bool hasTable(const QString &table);
    void readDriverTables();
    // G_LEVEL, or a table of the database keyed by LEVEL_DEF_NUM whose name begins L_, M_ or A_.
    bool isLevelTable(const QString &table);
    QSqlIndex tablePrimaryKey(const QString &table);
    QSqlRecord tableRecord(const QString &table);
    // The chord, scale, concept and term columns of every level table, by table name.
    const QList<QPair<QString, QString>> &levelReferenceColumns();
    // Adds to contentKeys what its rows name, until nothing new is found.
    void completeContentKeys();
    QList<int> selectSchoolNumbers(const QString &statement, int key, const QString &failure);
    // The rows of a table that belong to one row of its parent, under the parent's element in the
    // order given; nothing when the database lacks the table.
    void outputChildRows(QDomElement parent, const QString &table, const QString &keyColumn, int number,
                         const QString &order, const char *routine);
    // Executes the prepared select of drill options rows and writes each new one with its chord
    // symbols and time-signature groupings, and with its solfege rows unless they stand under the
    // syllabus whose options these are.
    void outputDrillOptions(QDomNode parent, bool solfege, bool children);
    // Adds the school chords whose symbols the drill options offer that the statement selects
    // (DRILL_OPTIONS_NUM of the rows of the number bound to ":owner").
    void checkDrillOptionsChords(const QString &optionsStatement, int owner, const QString &failure);
    void outputCatalogueRow(QDomNode parent, const QString &key, QSet<QString> &done);
    void prepareOrThrow(const QString &statement, const QString &failure);

    QSet<QString> m_writtenRows;
    QSet<QString> m_driverTables;
    bool m_driverTablesRead = false;
    QList<QPair<QString, QString>> m_levelReferenceColumns;
    bool m_levelReferenceColumnsRead = false;
};

// Every course (tests included, as course documents), syllabus or test into its own file
// ("Course_%1.xml", "Syllabus_%1.xml", "Test_%1.xml") in the folder, which is made when missing.
// The text lists the files that failed under one headline.
QString exportCourses(const QSqlDatabase &connection, const QString &folder, const QSharedPointer<TTopicManager> &topicManager,
                      QWidget *parent);
QString exportSyllabi(const QSqlDatabase &connection, const QString &folder, const QSharedPointer<TTopicManager> &topicManager,
                      QWidget *parent);
QString exportTests(const QSqlDatabase &connection, const QString &folder, const QSharedPointer<TTopicManager> &topicManager,
                    QWidget *parent);
