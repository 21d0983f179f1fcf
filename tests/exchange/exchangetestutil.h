#pragma once
// Shared by the exchange tests: a database holding a school's own catalogue rows, syllabi, course,
// tests, classes and users; the file checks made without the exchange's own code (hexadecimal and
// key decoding, xmllint against the schema generated from the database, every element compared
// with its database row, every school number resolved by a row written before it).
#include "support/testdatabase.h"

#include <QByteArray>
#include <QDomDocument>
#include <QSet>
#include <QSharedPointer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

class TTopicManager;

namespace exchangetest {

// The school's numbers the tests name.
enum : int {
    BebopScale = 1000001,
    ModeScale = 1000002,     // home key from ParentScale
    ParentScale = 1000003,   // named only by ModeScale's home key
    UnusedScale = 1000004,
    SeventhChord = 1000010,  // chord level, chord-scale level, related to BebopScale
    HarmonyChord = 1000011,  // named by no level: harmony settings name chords of the harmony data
    ContextChord = 1000012,  // named only by a chord-context setting
    RelatedChord = 1000013,  // named only by a relation with BebopScale
    UnusedChord = 1000014,
    SymbolChord = 1000015,   // named only by a chord symbol of Year7's drill options
    SeventhSymbol = 1000060, // SeventhChord's symbols; the users' options offer this one
    SeventhDom7 = 1000061,   // offered by the options that the test's entry uses
    SusSymbol = 1000062,     // SymbolChord's
    CloseVoicing = 1000050,  // SeventhChord's voicings
    OpenVoicing = 1000051,
    CadenceConcept = 1000020,
    UnusedConcept = 1000021,
    AllegroTerm = 1000030,
    LargoTerm = 1000031,     // used by Year8
    UnusedTerm = 1000032,
    Year7 = 1000100,
    Year8 = 1000101,
    Year7Options = 1000200,
    EntryOptions = 1000201,  // shared by two course entries and the test's entry
    CourseOptions = 1000202, // the course's own
    UserOptions = 1000203,   // shared by two users
    ScalesLevel = 1000300,
    ChordsLevel = 1000301,
    ProgressionLevel = 1000302,
    ConceptLevel = 1000303,
    TermLevel = 1000304,
    HomeKeyLevel = 1000305,
    ChordScaleLevel = 1000306,
    ScalesLevel2 = 1000307,
    Year8Level = 1000310,
    CourseA = 1000400,
    TestB = 1000401,
    UnusedTest = 1000402,
    BandClass = 1000500,
    AlphaClass = 1000501,
    OtherSuppliedClass = 2,
    Zoe = 1000600,
    Adam = 1000601,
    Mia = 1000602,
    OldTest = 1000700,
    SuppliedSyllabus = 15,
    SuppliedLevel = 150001
};

// The text of Year7's description: markup characters, line breaks, a tab, accents and a character
// outside the basic plane.
QString awkwardText();

class ExchangeDatabase
{
    // First, so that it closes the connection after every other member let go of it.
    velnor::test::TestDatabase m_fixture;

public:
    // Opens a fresh database; with `withFixtures` creates the older test tables and the level tables
    // of the topics whose modules are not built and links those to their topics, and with `withRows`
    // adds the school's rows (once a process: later databases are copies). `error` says what failed.
    explicit ExchangeDatabase(bool withFixtures = true, bool withRows = true);
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString path() const { return m_fixture.path(); }
    QSqlDatabase db;
    QSharedPointer<TTopicManager> topics;

private:
    QString m_error;
};

// The fixture tables, topic links and (with `withRows`) school rows on any database; the error text.
QString prepareExchangeDatabase(const QSqlDatabase &db, bool withRows);
// Runs a script of the fixture folder; CREATE TABLE only where the database lacks the table.
QString runFixtureScript(const QSqlDatabase &db, const QString &name);
QString linkTopicTable(const QSqlDatabase &db, int topic, const QString &table, int sequence);

// Row count and digest of every table, one line per table: equal snapshots mean every table holds
// the same rows.
QString tableSnapshot(const QSqlDatabase &db);
// The tables whose lines differ, empty when none.
QString snapshotDifference(const QString &before, const QString &after);

// The generated schema, empty when the build did not make it.
QString schemaPath();
// Writes the plain document to a temporary file and runs xmllint --nonet --schema on it; returns
// an empty text when it is valid, else xmllint's words. Sets `skipped` when xmllint is missing.
QString validateWithSchema(const QByteArray &plainDocument, bool *skipped);

// Lower-case hexadecimal digits only, two per byte, each byte XORed with the exchange key; the
// decoded text, or an empty array with the reason in `error`.
QByteArray decodeFile(const QByteArray &fileBytes, QString *error);

// Every row element (not the root, CLASSES or USERS) has exactly the columns of its table and
// equals a row of that table; returns the first difference, empty when none.
QString compareWithDatabase(const QSqlDatabase &db, const QDomDocument &doc);

// Every school number (1000000 up) in a reference column names a row written before it (or an
// ancestor); `ignored` lists "TABLE.COLUMN" pairs not checked. Returns the first failure.
QString checkReferencesResolve(const QDomDocument &doc, const QSet<QString> &ignored = {});

// Elements by tag and key text, "C_SCALE 1000001", in document order; `tags` limits the tags.
QStringList elementKeys(const QDomElement &parent, const QStringList &tags, bool deep);
// Number of elements with the tag anywhere below the node.
int countElements(const QDomNode &node, const QString &tag);
// Text of a database value, written here without the exchange's own conversion (dates as ISO text).
QString databaseText(const QVariant &value);

} // namespace exchangetest
