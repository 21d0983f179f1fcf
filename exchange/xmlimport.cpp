// The import engine: commands, reading, the checks and the two passes of a document.
#include "exchange/xmlimport.h"

#include "core/programsettings.h"
#include "core/texthelpers.h"
#include "database/database.h"
#include "httpibase/driver.h"
#include "exchange/exchangeformat.h"
#include "ui/messageroutines.h"
#include "ui/progressform.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QWidget>

namespace {

// How many missing references a refusal lists.
constexpr int kListedMissing = 20;

// Raises the tunnel's reply wait for the one large commit of a document, and puts it back.
class LongCommitWait
{
public:
    // qobject_cast gives null for any other driver, and then the wait is left untouched.
    explicit LongCommitWait(const QSqlDatabase &connection)
        : m_driver(qobject_cast<THttpIBase::Driver *>(connection.driver()))
    {
        if (m_driver) {
            m_saved = m_driver->responseTimeout();
            m_driver->setResponseTimeout(600);
        }
    }
    // Runs when the object leaves scope, so the old wait is put back even when the commit throws.
    ~LongCommitWait()
    {
        if (m_driver)
            m_driver->setResponseTimeout(m_saved);
    }
    LongCommitWait(const LongCommitWait &) = delete;
    LongCommitWait &operator=(const LongCommitWait &) = delete;

private:
    THttpIBase::Driver *m_driver = nullptr;
    int m_saved = 30;
};

} // namespace

// Reads the connected database's version at once. A result below 1 is refused later by
// importDocument. A progress task is made only when a parent widget is given; ShowMessage checks
// m_task before use.
TXmlImport::TXmlImport(const QSqlDatabase &connection, QWidget *parent)
    : QObject(parent), query(connection), m_parent(parent)
{
    connectedVersion = TDatabase::databaseVersion(taskResult, connection);
    if (parent)
        m_task = new TLongRunningTask(true, parent, tr("Importing"), true, TProgressForm::Hourglass, 500);
}

TXmlImport::~TXmlImport()
{
    // The task gives the shared window back: hidden at once unless it was showing before.
    delete m_task;
    m_task = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Commands

QString TXmlImport::importCourseFile(const QSqlDatabase &connection, const QString &fileName, int *newKey, QWidget *parent)
{
    // The importer lives on this stack frame. newKey is optional and gets -1 when the import
    // failed.
    TXmlImport importer(connection, parent);
    const QString text = importer.ImportFile(fileName, exchange::kCourseRoot);
    if (newKey)
        *newKey = importer.importedNumber;
    return text;
}

QString TXmlImport::importSyllabusFile(const QSqlDatabase &connection, const QString &fileName, int *newKey, QWidget *parent)
{
    TXmlImport importer(connection, parent);
    const QString text = importer.ImportFile(fileName, exchange::kSyllabusRoot);
    if (newKey)
        *newKey = importer.importedNumber;
    return text;
}

QString TXmlImport::importTestFile(const QSqlDatabase &connection, const QString &fileName, int *newKey, QWidget *parent)
{
    TXmlImport importer(connection, parent);
    const QString text = importer.ImportFile(fileName, exchange::kTestRoot);
    if (newKey)
        *newKey = importer.importedNumber;
    return text;
}

// Loads and imports the file, mapping each EXmlError to a message. An empty string means success.
QString TXmlImport::ImportFile(const QString &fileName, const QString &expectedRoot)
{
    // For example, the course command accepts a course or a test root; the syllabus command
    // accepts only a syllabus root.
    QStringList expected{expectedRoot};
    // A test file can be imported through the course command.
    if (expectedRoot == exchange::kCourseRoot)
        expected.append(exchange::kTestRoot);
    try {
        LoadFile(fileName);
        ImportDocument(expected);
        return QString();
    } catch (const EXmlError &error) {
        // Nothing of a failed document stays, so no key is handed back.
        importedNumber = -1;
        QString text;
        // A cancel returns its fixed text alone; every other code gets the error message appended.
        switch (error.code) {
        case EXmlError::Cancelled:
            return QStringLiteral("Import cancelled!");
        case EXmlError::WrongRoot:
            text = tr("The file that you are trying to import is not a valid %1 file.").arg(expectedRoot);
            break;
        case EXmlError::IncompatibleVersion:
            text = tr("The file that you are trying to import was created with a different database version to your own.  "
                      "Please ensure that you are running the latest version - it is available for download from %1.")
                       .arg(tr("https://www.velnorsoftware.com/support/"))
                   + QStringLiteral("\n\n")
                   + tr("If you continue to receive this error, ensure that the person who has exported the file has "
                        "also updated to the latest version.");
            break;
        default:
            text = tr("There was an error when importing the file.");
            break;
        }
        return text + QStringLiteral("\n\n") + tr("Error: ") + error.message;
    }
}

// Reads an in-memory DOM into document under the same read limits as a file. It then imports with
// transfer true, which clears the user tables first and skips the row limit and the own-row check.
QString TXmlImport::TransferXml(const QDomDocument &transferDocument)
{
    try {
        const QString error = exchange::readExchangeDom(transferDocument, exchange::TReadLimits::fromSettings(), document);
        if (!error.isEmpty())
            throw EXmlError(error);
        importDocument({exchange::kTransferRoot}, true);
        return QString();
    } catch (const EXmlError &error) {
        importedNumber = -1;
        return tr("There was an error during transfer xml:") + QStringLiteral("\n\n") + tr("Error: ") + error.message;
    }
}

// ---------------------------------------------------------------------------------------------
// Engine

void TXmlImport::processEvents()
{
    // Repaints only: no user input reaches the program while the import lives on the caller's stack.
    TProgressForm::processPendingEvents();
}

// Events are processed on both sides of the read, so the window repaints before and after a long
// parse.
void TXmlImport::LoadFile(const QString &fileName)
{
    processEvents();
    const QString error = exchange::readExchangeFile(fileName, exchange::TReadLimits::fromSettings(), document);
    processEvents();
    if (!error.isEmpty())
        throw EXmlError(error);
}

void TXmlImport::ImportDocument(const QStringList &expectedRoots)
{
    importDocument(expectedRoots, false);
}

// Runs in order: version and root checks, the edition check, dropping repeats, the row limit, a
// full check pass, the questions, then the write pass inside one transaction. Any failure before
// the transaction begins stops the import with nothing written.
void TXmlImport::importDocument(const QStringList &expectedRoots, bool transfer)
{
    // Set to Write first, so the ShowMessage below is shown; ShowMessage stays silent during the
    // check pass.
    m_pass = Pass::Write;
    importedNumber = -1;
    // A version below 1 means it could not be read in the constructor.
    if (connectedVersion < 1)
        throw EXmlError(tr("Unable to get DBVersion"));
    if (connectedVersion < exchange::kDrillOptionsVersion)
        throw EXmlError(tr("Connected DBVersion %1 is too old").arg(connectedVersion));
    rootName = document.name;
    if (!document.isElement || !expectedRoots.contains(rootName))
        throw EXmlError(tr("XML has root node %1, expected %2").arg(rootName, expectedRoots.join(tr(" or "))),
                        EXmlError::WrongRoot);
    bool ok = false;
    // A missing or non-numeric version becomes 0 and is judged by the range check like any other
    // value. A file from a newer database than the connected one is refused.
    fileVersion = document.attribute(exchange::kVersionAttribute, QStringLiteral("0")).toInt(&ok);
    if (!ok)
        fileVersion = 0;
    if (fileVersion < exchange::kOldestReadableVersion || fileVersion > connectedVersion)
        throw EXmlError(tr("XML has incompatible DB version %1, expected %2").arg(fileVersion).arg(connectedVersion),
                        EXmlError::IncompatibleVersion);
    ShowMessage(tr("Importing %1 version %2 into database version %3").arg(rootName).arg(fileVersion).arg(connectedVersion));
    checkEdition();
    dropRepeats();
    // countRows counts every element at any depth, so nested rows count toward the limit too. For
    // example, one course with three entries counts as 4.
    const int maxRows = exchange::TReadLimits::fromSettings().maxRows;
    if (!transfer && countRows(document) > maxRows)
        throw EXmlError(tr("The file holds more than %1 rows, the most one import takes.").arg(maxRows));

    // The whole document is checked, and the questions noted, before anything is written.
    {
        // runImport takes its root by non-const reference, so the check pass works on a copy and
        // the write pass still gets the untouched document.
        TExchangeNode copy = document;
        beginPass(Pass::Check);
        // The check pass records every question here; the write pass replays them by index in the
        // same order.
        m_decisions.clear();
        runImport(copy, transfer);
        // Runs after the pass has gathered every reference to supplied rows, so all are looked up
        // together.
        checkSuppliedReferences();
        if (!m_missing.isEmpty()) {
            QString text = tr("The file refers to rows that are neither in the file nor in this database:");
            for (int i = 0; i < m_missing.size() && i < kListedMissing; ++i)
                text += QLatin1Char('\n') + m_missing.at(i);
            if (m_missing.size() > kListedMissing)
                text += QLatin1Char('\n') + tr("... and %1 more.").arg(m_missing.size() - kListedMissing);
            throw EXmlError(text);
        }
        // A syllabus, course or test file must bring the row it is named after: a file that would
        // write nothing is no success.
        if (!transfer && importedNumber <= 0)
            throw EXmlError(tr("The file holds no row of its own to import: a %1 file needs its %2 row.")
                                .arg(rootName, rootName == exchange::kSyllabusRoot ? QStringLiteral("G_SYLLABUS")
                                                                                   : QStringLiteral("G_COURSE")));
    }
    // The questions are asked before the transaction begins, so no transaction is open while a
    // dialog waits.
    askDecisions();

    beginPass(Pass::Write);
    TTransaction transaction(query.database);
    if (!transaction.isActive())
        throw EXmlError(tr("ImportDocument: Unable to begin a transaction") + QLatin1Char('\n') + transaction.beginError());
    runImport(document, transfer);
    ShowMessage(tr("Saving the imported rows"));
    // The raised wait covers only the commit.
    LongCommitWait wait(query.database);
    if (!transaction.commit(taskResult))
        throw EXmlError(tr("ImportDocument: Unable to commit."), taskResult);
}

// Refuses a course or test made for the other edition. The check runs only when this program's
// edition is 1 or 2; without settings it is -1 and nothing is checked. Only top-level G_COURSE and
// G_TEST rows are looked at. An empty, non-numeric or matching APP_NUM passes. The first mismatch
// throws: a G_COURSE with COURSE_TYPE "1" gets the test text, any other course gets the course
// text.
void TXmlImport::checkEdition()
{
    const TProgramSettings *settings = TProgramSettings::instance();
    const int edition = settings ? settings->appNum() : -1;
    if (edition != 1 && edition != 2)
        return;
    for (const TExchangeNode &child : document.children) {
        if (!child.isElement || (child.name != QLatin1String("G_COURSE") && child.name != QLatin1String("G_TEST")))
            continue;
        const QString appText = child.attribute(QStringLiteral("APP_NUM"));
        bool ok = false;
        const int app = appText.toInt(&ok);
        if (appText.isEmpty() || !ok || app == edition)
            continue;
        const QString other = TProgramSettings::appName(app);
        if (child.name == QLatin1String("G_COURSE") && child.attribute(QStringLiteral("COURSE_TYPE")) != QLatin1String("1"))
            throw EXmlError(tr("The Course that you are wanting to import uses topics from %2, which are not in this program %1.  "
                               "Please import it using %2.")
                                .arg(settings->programName(), other));
        throw EXmlError(tr("The Test that you are wanting to import uses topics from %2, which are not in this program %1.  "
                           "Please import it using %2.")
                            .arg(settings->programName(), other));
    }
}

// Each pass starts from the same empty state, so the write pass rebuilds key maps and pending
// lists exactly as the check pass did.
void TXmlImport::beginPass(Pass pass)
{
    m_pass = pass;
    resetState();
}

// m_decisions is not cleared here; only m_decisionIndex goes back to 0, so the write pass reads
// the recorded answers from the start.
void TXmlImport::resetState()
{
    m_keyMaps.clear();
    rowsPerTable.clear();
    existingLevels.clear();
    pendingClassSyllabusLinks.clear();
    pendingClassSyllabi.clear();
    pendingClassUsers.clear();
    pendingPultapAccuracies.clear();
    levelReplacements.clear();
    pendingTuplets.clear();
    importedNumber = -1;
    m_writtenNames.clear();
    m_writtenRows.clear();
    m_writtenLinks.clear();
    m_writtenLevels.clear();
    m_clearedTables.clear();
    m_currentLevels.clear();
    m_ownDrillOptions.clear();
    m_chordSymbols.clear();
    m_droppedSymbols.clear();
    m_matchedUsers.clear();
    m_courseEntries.clear();
    m_suppliedReferences.clear();
    m_missing.clear();
    m_missingSeen.clear();
    m_decisionIndex = 0;
    m_fakeKey = 0;
    m_intervalCompound = false;
    m_intervalUnison = false;
    m_intervalPrefix.clear();
}

// Imports the top nodes in document order. The three Update steps run after every top node, once
// the rows they work on have been read.
void TXmlImport::runImport(TExchangeNode &root, bool transfer)
{
    m_transfer = transfer;
    // ClearTable only records the tables in the check pass and deletes them in the write pass.
    if (transfer)
        ClearUserTables();
    const int count = root.childCount();
    for (int i = 0; i < count; ++i)
        ImportTopNode(root.children[size_t(i)]);
    UpdateClassSyllabus();
    UpdatePultapAccuracy();
    UpdateTuplets();
}

// Sends each top-level node to its importer by name. A non-element node gets an empty name and is
// refused as unknown. Classes and users are allowed only in a transfer file. G_COURSE and G_TEST
// are refused in a syllabus file. A G_COURSE goes to ImportTest and a G_TEST to ImportTest35.
void TXmlImport::ImportTopNode(TExchangeNode &element)
{
    const QString name = element.isElement ? element.name : QString();
    const bool transferRoot = rootName == exchange::kTransferRoot;
    const bool courseRoot = rootName == exchange::kCourseRoot || rootName == exchange::kTestRoot;
    auto refuseHere = [&]() {
        throw EXmlError(tr("The element '%1' may not stand in a %2 file.").arg(name, rootName));
    };
    if (name == QLatin1String("C_CHORD"))
        InputChord(element);
    else if (name == QLatin1String("C_SCALE"))
        ImportScale(element);
    else if (name == QLatin1String("C_CONCEPT"))
        InputConcept(element);
    else if (name == QLatin1String("C_TERM"))
        InputTerm(element);
    else if (name == QLatin1String("C_CHORDSCALE_RELATION"))
        InputChordScale(element);
    else if (name == QLatin1String("G_DRILL_OPTIONS"))
        InputDrillOptions(element);
    else if (name == exchange::kClassesElement)
        transferRoot ? ImportClasses(element) : refuseHere();
    else if (name == exchange::kUsersElement)
        transferRoot ? ImportUsers(element) : refuseHere();
    else if (name == QLatin1String("G_SYLLABUS"))
        ImportSyllabus(element);
    else if (name == QLatin1String("G_COURSE"))
        (courseRoot || transferRoot) ? ImportTest(element) : refuseHere();
    else if (name == QLatin1String("G_TEST"))
        (courseRoot || transferRoot) ? ImportTest35(element) : refuseHere();
    else
        throw EXmlError(tr("Unknown top node '%1'").arg(name));
}

// Records the table as cleared in both passes, so later steps see the same state; the delete
// itself runs only in the write pass.
void TXmlImport::ClearTable(const QString &table, const QString &keyColumn)
{
    ShowMessage(tr("Clearing table %1").arg(table));
    m_clearedTables.insert(table);
    if (m_pass == Pass::Check)
        return;
    // The delete runs through userNumberFilter on the key column.
    if (!query.execSql(taskResult, QStringLiteral("delete from ") + table + QStringLiteral(" where")
                                       + userNumberFilter(keyColumn)))
        throw EXmlError(tr("Unable to delete user records from %1").arg(table), taskResult);
}

void TXmlImport::ClearUserTables()
{
    ClearTable(QStringLiteral("G_USER"), QStringLiteral("USER_NUM"));
    ClearTable(QStringLiteral("G_CLASS"), QStringLiteral("CLASS_NUM"));
    ClearTable(QStringLiteral("G_SYLLABUS"), QStringLiteral("SYLLABUS_NUM"));
    ClearTable(QStringLiteral("G_COURSE"), QStringLiteral("COURSE_NUM"));
}

// Also emits importMessage, so a listener without a progress window still sees the step.
void TXmlImport::ShowMessage(const QString &text)
{
    // The check pass runs the same steps unseen.
    if (m_pass == Pass::Check)
        return;
    if (m_task)
        m_task->setProgressMessage(text);
    emit importMessage(text);
}

// When an answerQuestion callback is set, it answers instead of a dialog and is told whether the
// default is Yes. Otherwise the shared progress window is hidden during the dialog and shown again
// only if it was visible before and still exists.
bool TXmlImport::AskQuestion(const QString &title, const QString &text, QMessageBox::StandardButton defaultButton)
{
    if (answerQuestion)
        return answerQuestion(title, text, defaultButton == QMessageBox::Yes);
    TProgressForm *form = TProgressForm::exists() ? TProgressForm::shared() : nullptr;
    const bool wasVisible = form && form->isVisible();
    if (form)
        form->hideNow();
    const bool yes = askQuestionBox(m_parent, title, text, defaultButton);
    if (form && wasVisible && TProgressForm::exists()) {
        form->allowShow();
        form->show();
    }
    return yes;
}

void TXmlImport::CancelImport()
{
    throw EXmlError(tr("Cancelled by user"), EXmlError::Cancelled);
}

void TXmlImport::MoveAttribute(TExchangeNode &from, TExchangeNode &to, const QString &attributeName)
{
    const QString value = from.attribute(attributeName);
    from.removeAttribute(attributeName);
    to.setAttribute(attributeName, value);
}

// True only when the select runs and returns at least one row. A select that fails counts as no
// rows, and its result is dropped.
bool TXmlImport::hasUserRows(TSqlQuery &query, const QString &table, const QString &keyColumn)
{
    TTaskResult result;
    return query.execSql(result, QStringLiteral("select ") + keyColumn + QStringLiteral(" from ") + table
                                     + QStringLiteral(" where") + userNumberFilter(keyColumn))
           && query.next();
}

bool TXmlImport::hasRows(TSqlQuery &query, const QString &table, const QString &keyColumn)
{
    TTaskResult result;
    return query.execSql(result, QStringLiteral("select ") + keyColumn + QStringLiteral(" from ") + table) && query.next();
}

// The && chain stops at the first table that has rows. The first four tables count only rows that
// pass userNumberFilter; the last three count any row.
bool TXmlImport::isUserDataEmpty(const QSqlDatabase &connection)
{
    TSqlQuery query(connection);
    return !hasUserRows(query, QStringLiteral("G_USER"), QStringLiteral("USER_NUM"))
           && !hasUserRows(query, QStringLiteral("G_CLASS"), QStringLiteral("CLASS_NUM"))
           && !hasUserRows(query, QStringLiteral("G_SYLLABUS"), QStringLiteral("SYLLABUS_NUM"))
           && !hasUserRows(query, QStringLiteral("G_COURSE"), QStringLiteral("COURSE_NUM"))
           && !hasRows(query, QStringLiteral("G_COURSE_RESULT"), QStringLiteral("COURSE_USER_NUM"))
           && !hasRows(query, QStringLiteral("G_STATS"), QStringLiteral("LEVEL_DEF_NUM"))
           && !hasRows(query, QStringLiteral("G_PROGRESS"), QStringLiteral("LEVEL_DEF_NUM"));
}

// ---------------------------------------------------------------------------------------------
// Repeats

int TXmlImport::countRows(const TExchangeNode &parent)
{
    // Each element counts once plus all elements below it; text nodes are not counted.
    int rows = 0;
    for (const TExchangeNode &child : parent.children)
        if (child.isElement)
            rows += 1 + countRows(child);
    return rows;
}

// One seen map serves the whole document, so a defining row repeated anywhere it is keyed is
// caught.
void TXmlImport::dropRepeats()
{
    QHash<QString, QString> seen;
    dropRepeatsIn(document, seen, true, QString());
}

// Defining rows, at the top or G_LEVEL, G_CLASS and G_USER at any depth, are compared across the
// whole document. Other keyed rows are compared only with their siblings. A repeat whose
// canonicalText matches is dropped; one that differs throws. For example, two top-level C_CHORD
// rows with CHORD_NUM 5 keep only the first if they match and stop the import if not.
void TXmlImport::dropRepeatsIn(TExchangeNode &parent, QHash<QString, QString> &seen, bool topLevel,
                               const QString &parentLevel)
{
    // The key of a row: the column that numbers it for the rows that define a number, the relation's
    // pair, else the table's primary key (a level-table row nested in its level takes the level's
    // number). A row without a key is never a repeat.
    static const QHash<QString, QString> defining{
        {"C_CHORD", "CHORD_NUM"},           {"C_SCALE", "SCALE_NUM"},     {"C_CONCEPT", "CONCEPT_NUM"},
        {"C_TERM", "TERM_NUM"},             {"G_DRILL_OPTIONS", "DRILL_OPTIONS_NUM"},
        {"G_SYLLABUS", "SYLLABUS_NUM"},     {"G_LEVEL", "LEVEL_DEF_NUM"}, {"G_COURSE", "COURSE_NUM"},
        {"G_CLASS", "CLASS_NUM"},           {"G_USER", "USER_NUM"},       {"G_TEST", "TEST_NUM"}};
    QHash<QString, QString> siblings;
    // Rows kept move up over the dropped ones in one pass: erasing each repeat where it stands would
    // move every row after it, a cost that grows with the square of the rows.
    size_t kept = 0;
    for (size_t i = 0; i < parent.children.size(); ++i) {
        TExchangeNode &child = parent.children[i];
        // Non-element nodes are always kept, moved up over any dropped rows.
        if (!child.isElement) {
            if (kept != i)
                parent.children[kept] = std::move(child);
            ++kept;
            continue;
        }
        QString key;
        QHash<QString, QString> *scope = &siblings;
        const QString column = defining.value(child.name);
        // A defining row nested elsewhere, such as a G_SYLLABUS under another row, fails this test
        // and the third one too, so it gets no key and is kept.
        if (!column.isEmpty() && (topLevel || child.name == QLatin1String("G_LEVEL") || child.name == QLatin1String("G_CLASS")
                                  || child.name == QLatin1String("G_USER"))) {
            key = child.name + QLatin1Char(' ') + column + QLatin1Char(' ') + child.attribute(column);
            scope = &seen;
        } else if (child.name == QLatin1String("C_CHORDSCALE_RELATION")) {
            key = child.name + QLatin1Char(' ') + child.attribute(QStringLiteral("CHORD_NUM")) + QLatin1Char('/')
                  + child.attribute(QStringLiteral("SCALE_NUM"));
            scope = topLevel ? &seen : &siblings;
        } else if (!child.name.isEmpty() && column.isEmpty()) {
            // G_SYLLABUS_SOLFEGE rows are keyed as G_DRILL_SOLFEGE, so both spellings of the same
            // row collide. A table this database lacks or that has no primary key gives no key.
            const QString table = child.name == QLatin1String("G_SYLLABUS_SOLFEGE") ? QStringLiteral("G_DRILL_SOLFEGE") : child.name;
            const TTableInfo &info = tableInfo(table);
            if (info.exists && !info.primaryKey.isEmpty()) {
                key = table;
                for (const QString &k : info.primaryKey) {
                    QString value = child.attribute(k);
                    if (k == QLatin1String("LEVEL_DEF_NUM") && !parentLevel.isEmpty())
                        value = parentLevel;
                    key += QLatin1Char(' ') + k + QLatin1Char('=') + value;
                }
            }
        }
        if (!key.isEmpty()) {
            const QString content = child.canonicalText();
            const auto found = scope->constFind(key);
            if (found != scope->constEnd()) {
                // Defining rows report the clashing number; other rows report their whole key.
                if (*found != content) {
                    if (!column.isEmpty())
                        throw EXmlError(tr("Old key %1 already in map for field '%2.%3' ")
                                            .arg(child.attribute(column), child.name, column));
                    throw EXmlError(tr("The row %1 is repeated with other values").arg(key));
                }
                // The same row again: imported once.
                continue;
            }
            scope->insert(key, content);
        }
        // Rows under a G_LEVEL inherit its LEVEL_DEF_NUM; deeper rows inherit whatever their
        // parent had. For example, a row under G_LEVEL 12 is keyed with LEVEL_DEF_NUM=12.
        const bool nestedLevelRows = child.name == QLatin1String("G_LEVEL");
        dropRepeatsIn(child, seen, false,
                      nestedLevelRows ? child.attribute(QStringLiteral("LEVEL_DEF_NUM")) : parentLevel);
        if (kept != i)
            parent.children[kept] = std::move(child);
        ++kept;
    }
    // Everything after the kept rows is what was dropped.
    parent.children.erase(parent.children.begin() + std::ptrdiff_t(kept), parent.children.end());
}

// ---------------------------------------------------------------------------------------------
// Questions

TXmlImport::TDecision &TXmlImport::nextDecision(TDecision::Kind kind, const QString &name, int existingNum, bool askLocked)
{
    // In the check pass, records a new question and returns it. In the write pass, returns the
    // next recorded one, which must match in kind and name. A mismatch means the write pass
    // reached a different question than the check did.
    if (m_pass == Pass::Check) {
        TDecision decision;
        decision.kind = kind;
        decision.name = name;
        decision.existingNum = existingNum;
        decision.askLocked = askLocked;
        m_decisions.append(decision);
        return m_decisions.last();
    }
    if (m_decisionIndex >= m_decisions.size() || m_decisions.at(m_decisionIndex).kind != kind
        || m_decisions.at(m_decisionIndex).name != name)
        throw EXmlError(tr("The database changed while the file was imported."));
    return m_decisions[m_decisionIndex++];
}

// For each recorded question: a locked copy is asked about first, and No cancels the whole import.
// Otherwise a row that already exists is offered for replacement. A test or course that does not
// replace a row is offered the Default Class. For example, a course with existingNum 7 and the
// answer No to replacing is then asked about the Default Class.
void TXmlImport::askDecisions()
{
    for (TDecision &d : m_decisions) {
        const QString name = d.name;
        if (d.askLocked) {
            QString title;
            QString text;
            switch (d.kind) {
            case TDecision::Syllabus:
                title = tr("Import locked syllabus?");
                text = tr("You already have the original version of the syllabus '%1' on your system.  The version that you are "
                          "importing would be locked.  You can continue to import this syllabus but you will import a copy of the "
                          "syllabus, it won't overwrite your original.\n\nDo you wish to continue the import?");
                break;
            case TDecision::Test:
                title = tr("Import locked test?");
                text = tr("You already have the original version of the test '%1' on your system.  The version that you are "
                          "importing would be locked.  You can continue to import this test but you will import a copy, it won't "
                          "overwrite your original.\n\nDo you wish to continue the import?");
                break;
            case TDecision::Course:
                title = tr("Import locked course?");
                text = tr("You already have the original version of the course '%1' on your system.  The version that you are "
                          "importing would be locked.  You can continue to import this course but you will import a copy, it won't "
                          "overwrite your original.\n\nDo you wish to continue the import?");
                break;
            }
            // No is the default button, so a hasty Enter cancels.
            if (!AskQuestion(title, text.arg(name), QMessageBox::No))
                CancelImport();
            // A copy: nothing is replaced.
            d.existingNum = 0;
        }
        if (d.existingNum > 0) {
            QString title;
            QString text;
            switch (d.kind) {
            case TDecision::Syllabus:
                title = tr("Replace existing syllabus?");
                text = tr("The syllabus you are importing, '%1' is already present in your system.  If you choose to replace it "
                          "then we will transfer any existing results and test entries that are linked to the new version of the "
                          "syllabus, where possible.  Any results or test entries that we can't match will be LOST.\n\nThis process "
                          "may take some time, depending on the volume of results.\n\nDo you wish to replace your current '%1' "
                          "syllabus?");
                break;
            case TDecision::Test:
                title = tr("Replace existing test?");
                text = tr("The test you are importing, '%1' is already present in your system.  If you choose to replace it then we "
                          "will transfer any existing results that are linked to the new version of the test, where possible.  Any "
                          "results that we can't match will be LOST.\n\nThis process may take some time, depending on the volume of "
                          "results.\n\nDo you wish to replace your current '%1' test?");
                break;
            case TDecision::Course:
                title = tr("Replace existing course?");
                text = tr("The course you are importing, '%1' is already present in your system.  If you choose to replace it then "
                          "we will transfer any existing results that are linked to the new version of the course, where possible.  "
                          "Any results that we can't match will be LOST.\n\nThis process may take some time, depending on the volume "
                          "of results.\n\nDo you wish to replace your current '%1' course?");
                break;
            }
            d.replace = AskQuestion(title, text.arg(name), QMessageBox::No);
        }
        if (d.kind != TDecision::Syllabus && !d.replace) {
            const QString text =
                d.kind == TDecision::Test
                    ? tr("Would you like to assign the imported test to the Default Class - highly recommended!\n\n(if the test is "
                         "not assigned to any classes, then you won't be able to use it)")
                    : tr("Would you like to assign the imported course to the Default Class - highly recommended!\n\n(if the course "
                         "is not assigned to any classes, then you won't be able to use it)");
            d.defaultClass = AskQuestion(tr("Assign Default Class"), text, QMessageBox::Yes);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// References

void TXmlImport::noteMissing(const QString &text)
{
    // The write pass stops at the first missing row. The check pass collects each distinct text
    // once, so all of them can be listed together.
    if (m_pass == Pass::Write)
        throw EXmlError(text);
    // A set beside the list: a file of many rows may name as many missing ones.
    if (!m_missingSeen.contains(text)) {
        m_missingSeen.insert(text);
        m_missing.append(text);
    }
}

// Each key is "TABLE.COLUMN", mapping a referenced number to the text that names its referrer. The
// numbers are looked up in batches of a thousand, and each one not found is noted as missing. For
// example, 2500 numbers take three selects of 1000, 1000 and 500.
void TXmlImport::checkSuppliedReferences()
{
    for (auto it = m_suppliedReferences.cbegin(); it != m_suppliedReferences.cend(); ++it) {
        const QStringList parts = it.key().split(QLatin1Char('.'));
        const QString table = parts.value(0);
        const QString column = parts.value(1);
        QList<int> numbers = it.value().keys();
        QSet<int> found;
        // Numbers the program wrote itself into the statement, a thousand at a time.
        for (int start = 0; start < numbers.size(); start += 1000) {
            QStringList list;
            for (int i = start; i < numbers.size() && i < start + 1000; ++i)
                list.append(QString::number(numbers.at(i)));
            // The in-list holds only numbers formatted by QString::number; the table and column
            // come from the map's keys.
            if (!query.execSql(taskResult, QStringLiteral("select ") + column + QStringLiteral(" from ") + table
                                               + QStringLiteral(" where ") + column + QStringLiteral(" in (")
                                               + list.join(QLatin1Char(',')) + QLatin1Char(')')))
                throw EXmlError(tr("Unable to look up the rows the file names in %1").arg(table), taskResult);
            while (query.next())
                found.insert(query.valueIntAt(0));
        }
        for (int number : qAsConst(numbers))
            if (!found.contains(number))
                noteMissing(tr("%1 names %2 %3, which this database does not have").arg(it.value().value(number), column).arg(number));
    }
}
