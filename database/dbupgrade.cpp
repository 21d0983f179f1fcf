#include "database/dbupgrade.h"

#include "core/filehelpers.h"
#include "database/dbconstants.h"
#include "database/fbengine.h"
#include "database/versionsfile.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace {
// The progress display stays live, but no user input reaches windows while the database is closed.
void upgradeProcessEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Versions 74 to 99 were never made: no step leads to them.
bool hasVersionStep(int version)
{
    return (version >= 50 && version <= 73) || version >= 100;
}

QString versionTaskFolder(int version)
{
    return QStringLiteral(":/upgrade_%1/upgrade/%1/").arg(version);
}
} // namespace

TDBUpgrade::TDBUpgrade() = default;

TDBUpgrade::~TDBUpgrade()
{
    taskElement = QDomElement();
    taskDocument = QDomDocument();
    engineStatement.reset();
    engineTransaction.reset();
    engineDatabase.reset();
}

void connectUpgradeProgress(TDBUpgrade *upgrade, QWidget *progressWindow)
{
    if (!progressWindow)
        return;
    QPointer<QWidget> window(progressWindow);
    QObject::connect(upgrade, &TDBUpgrade::upgradeProgress, progressWindow, [window](qint64 done, qint64 total) {
        if (window)
            QMetaObject::invokeMethod(window, "setProgressValueMaximum", Qt::DirectConnection,
                                      Q_ARG(int, int(done)), Q_ARG(int, int(total)));
    });
}

// ---------------------------------------------------------------------------------------------
// Entries

QString TDBUpgrade::DBUpgrade(QSqlDatabase &db, int from, int to, int content, int limit)
{
    contentVersion = content;
    contentLimit = limit;
    toVersion = to;
    fromVersion = from;
    return runAndReopen(db, QStringLiteral("DBUpgrade: "));
}

QString TDBUpgrade::update_content(QSqlDatabase &db, int content)
{
    contentVersion = content;
    return runAndReopen(db, QStringLiteral("update_content: "));
}

QString TDBUpgrade::repairSchema(QSqlDatabase &db)
{
    repairOnly = true;
    return runAndReopen(db, QStringLiteral("repairSchema: "));
}

QString TDBUpgrade::runAndReopen(QSqlDatabase &db, const QString &prefix)
{
    connection = db;
    // The engine attaches before the connection closes (execute() closes it) and detaches after it is
    // open again: the embedded engine shuts a database down when its last attachment goes, its cache
    // and metadata with it, and starts it again at the next attach, each costing more than a short
    // repair. Only the engine's attachment is there while statements run.
    handOverConnection = true;
    QString result = run();
    handOverConnection = false;
    db.close();
    if (!db.open()) {
        if (!result.isEmpty())
            result += QLatin1Char('\n');
        result += tr("Unable to reopen database");
    }
    releaseEngine();
    if (!result.isEmpty())
        result.prepend(prefix);
    return result;
}

QString TDBUpgrade::db_execute(QSqlDatabase &db, const QString &script)
{
    connection = db;
    scriptFile = script;
    db.close();
    QString result = run();
    if (!result.isEmpty())
        result.prepend(QStringLiteral("db_execute: "));
    return result;
}

// ---------------------------------------------------------------------------------------------

void TDBUpgrade::releaseEngine(bool keepAttachment)
{
    engineStatement.reset();
    engineTransaction.reset(); // rolls back what was not committed
    if (!keepAttachment)
        engineDatabase.reset();
}

QString TDBUpgrade::run()
{
    QString result;
    bool failed = true;
    try {
        result = execute();
        failed = false;
    } catch (const FbEngine::Error &e) {
        result = QString::fromUtf8(e.what()) + QLatin1Char('\n')
                 + tr("Engine Code : %2.").arg(QString::number(e.engineCode));
    } catch (const FbEngine::LogicError &e) {
        result = QString::fromUtf8(e.what()) + QLatin1Char('\n') + tr("Not an engine error.");
    } catch (const std::exception &e) {
        result = QString::fromUtf8(e.what()) + QLatin1Char('\n')
                 + tr("A std::exception '%2' has occured.").arg(QString::fromLatin1(typeid(e).name()));
    } catch (const char *text) {
        result = tr("An error occurred - message was:\n") + QString::fromUtf8(text);
    } catch (...) {
        result = tr("An unknown system exception occured.");
    }
    if (failed)
        releaseEngine(handOverConnection);
    if (statementLine > 0) {
        QString lineText;
        const int at = result.lastIndexOf(QLatin1String(" line "));
        if (at >= 0) {
            const int start = at + 6;
            const int comma = result.indexOf(QLatin1Char(','), start);
            const QString number = comma < 0 ? QString() : result.mid(start, comma - start);
            bool ok = false;
            const int n = number.toInt(&ok, 10);
            if (!number.isEmpty() && ok && n >= 2)
                lineText = QLatin1Char(':') + QString::number(statementLine + n - 1);
        }
        result += QLatin1Char('\n')
                  + tr("At %2%3 (statement starting on line %1).").arg(statementLine).arg(scriptFile, lineText);
    }
    return result;
}

QString TDBUpgrade::execute()
{
    upgradeProcessEvents();
    QString user = connection.userName();
    QString password = connection.password();
    const QString host = connection.hostName();
    const QString name = connection.databaseName();
    if (user.isEmpty()) {
        user = firebirdUser;
        password = host.isEmpty() ? QString() : firebirdPassword();
    }
    releaseEngine();
    engineDatabase = std::make_unique<FbEngine::Database>(host, name, user, password);
    if (scriptFile.compare(QLatin1String("create"), Qt::CaseInsensitive) == 0) {
        engineDatabase->create(QStringLiteral("PAGE_SIZE 4096 DEFAULT CHARACTER SET UTF8"));
        engineDatabase->disconnect();
        return QString();
    }
    engineDatabase->connect();
    if (handOverConnection)
        connection.close();
    engineTransaction = std::make_unique<FbEngine::Transaction>(*engineDatabase);
    engineStatement = std::make_unique<FbEngine::Statement>(*engineTransaction);
    QString result;
    if (!scriptFile.isEmpty()) {
        engineTransaction->start();
        result = runScript(false);
        if (result.isEmpty())
            engineTransaction->commit();
        else
            engineTransaction->rollback();
    } else if (repairOnly) {
        result = runRepairs();
    } else if (toVersion >= 1) {
        result = upgradeVersions();
    } else {
        result = upgradeContentVersion(contentVersion);
    }
    engineStatement.reset();
    if (engineTransaction->isStarted())
        engineTransaction->rollback();
    engineTransaction.reset();
    if (!handOverConnection)
        engineDatabase->disconnect();
    return result;
}

QString TDBUpgrade::upgradeVersions()
{
    const QByteArray bytes = readFileBytes(versionsFile);
    if (bytes.isEmpty())
        return tr("versions.xml missing in database upgrade.");
    if (!loadVersionsDocument(versionsDocument, bytes))
        return tr("versions.xml invalid in database upgrade.");
    const int from = fromVersion;
    const int to = toVersion;
    if (from >= 101) {
        if (contentVersion <= 0)
            return tr("Content version not specified for database upgrade.");
        int min = 0, max = 0;
        const bool found = dbVersionContentRange(versionsDocument, from, min, max);
        if (!found || contentVersion < min || (max != 0 && contentVersion > max))
            return tr("Content version %1 specified for database upgrade does not match the range of %2 to %3 for "
                      "database version %4.")
                .arg(contentVersion)
                .arg(min)
                .arg(max)
                .arg(from);
        if (max > 0 && !(from == to && contentLimit == -1)) {
            const QString text = contentCatchUp(max);
            if (!text.isEmpty())
                return text;
        }
    }
    for (int v = from; v < to; ++v) {
        const int n = v + 1;
        if (!hasVersionStep(n))
            continue;
        const QString text = upgradeDatabaseVersion(n);
        if (!text.isEmpty())
            return text;
        if (n >= 101) {
            int min = 0, max = 0;
            if (!dbVersionContentRange(versionsDocument, n, min, max))
                return tr("Unable to get content version for upgrade version %1.").arg(n);
            if (max > 0 && !(n == to && contentLimit == -1)) {
                contentVersion = min;
                const QString catchUp = contentCatchUp(max);
                if (!catchUp.isEmpty())
                    return catchUp;
            }
        }
    }
    return QString();
}

QString TDBUpgrade::contentCatchUp(int maximum)
{
    while (contentVersion < maximum && (contentLimit <= 0 || contentVersion < contentLimit)) {
        ++contentVersion;
        if (contentVersionUrl(versionsDocument, contentVersion).isEmpty())
            continue;
        const QString text = upgradeContentVersion(contentVersion);
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

namespace {
// A check that finds the older shape while no row of the table meets the condition.
QString rowMissing(const QString &table, const QString &condition)
{
    return QStringLiteral("select 1 from RDB$DATABASE where not exists (select 1 from %1 where %2)").arg(table, condition);
}

// A check that finds the older shape while one object does not use another.
QString dependencyMissing(const char *dependent, const char *dependedOn)
{
    return rowMissing(QStringLiteral("RDB$DEPENDENCIES"),
                      QStringLiteral("RDB$DEPENDENT_NAME = '%1' and RDB$DEPENDED_ON_NAME = '%2'")
                          .arg(QLatin1String(dependent), QLatin1String(dependedOn)));
}
} // namespace

const QVector<TSchemaRepair> &schemaRepairs()
{
    // In the order they were made; each folder's tasks.xml says what it runs.
    static const QVector<TSchemaRepair> repairs{
        // Written notation outgrows the short text column that question extract options once had. The
        // step commits on its way: due until the options are a BLOB under their own name and the copy
        // procedure, written last, reads them again.
        {QStringLiteral("question_extract_options"),
         QStringLiteral("select 1 from RDB$DATABASE where not exists (select 1 from RDB$RELATION_FIELDS rf "
                        "join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                        "where rf.RDB$RELATION_NAME = 'C_QUESTION_EXTRACT' and rf.RDB$FIELD_NAME = 'OPTIONS' "
                        "and f.RDB$FIELD_TYPE = 261) "
                        "or exists (select 1 from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'C_QUESTION_EXTRACT' "
                        "and RDB$FIELD_NAME = 'OPTIONS_TEXT') "
                        "or not exists (select 1 from RDB$DEPENDENCIES where RDB$DEPENDENT_NAME = "
                        "'PROC_CONTENT_QUESTION_COPY' and RDB$DEPENDED_ON_NAME = 'C_QUESTION_EXTRACT' "
                        "and RDB$FIELD_NAME = 'OPTIONS')")},
        // The detailed practice report sorts numbers only (its last procedure raises the new exception).
        {QStringLiteral("report_practice_order"), dependencyMissing("RES_PRAC_DETAILED", "E_REPORT_ORDER")},
        // The practice rows of all selected users come from one grouped walk, no longer a walk per user
        // (the new procedure raises the order exception itself).
        {QStringLiteral("report_practice_rows"), dependencyMissing("REP_PRAC_ROWS", "E_REPORT_ORDER")},
        // Practice rows keep the time they last grew, and the latest activity is ordered by it. Before the
        // completion step, whose activity report reads the time: this step writes that report and the
        // completion functions it asks for, so a database without them gets all at once.
        {QStringLiteral("practice_time"),
         rowMissing(QStringLiteral("RDB$DEPENDENCIES"),
                    QStringLiteral("RDB$DEPENDENT_NAME = 'REP_USER_ACTIVITY_DAYS' and RDB$DEPENDED_ON_NAME = 'G_STATS' "
                                   "and RDB$FIELD_NAME = 'LAST_PRACTICE_TIME'"))},
        // Completion follows the course runner (the activity report, written last, asks REP_ATTEMPT_DONE).
        {QStringLiteral("report_completion"), dependencyMissing("REP_USER_ACTIVITY_DAYS", "REP_ATTEMPT_DONE")},
        // The supplied lessons and the topics' lesson sets.
        {QStringLiteral("lessons"),
         rowMissing(QStringLiteral("G_COURSE"),
                    QStringLiteral("COURSE_TYPE = 2 and LESSON_TOPIC_NUM is not null and COURSE_NUM < 1000000"))},
        // Help of the page viewer and the question list.
        {QStringLiteral("admin_help"),
         QStringLiteral("select 1 from RDB$DATABASE where (select count(*) from G_ADMIN "
                        "where ADMIN_FORM_ID in (40, 46)) < 2")},
        // Chords and guitar symbols mended: the minor leading-note seventh in advanced progressions, the
        // barre chords within the drawn frets, no metronome for note values and subdivision.
        {QStringLiteral("content_chords"),
         rowMissing(QStringLiteral("C_CHOPRO_VOCAB_CHORD"), QStringLiteral("VOCAB_NUM = 20038 and CHORD_NUM = 101"))},
        // One name per topic (the button name is the name with wrap marks), rhythm level names in one
        // terminology, solfege level names with the answers' syllables.
        {QStringLiteral("content_names"),
         QStringLiteral("select 1 from RDB$DATABASE where exists (select 1 from G_TOPICS where TOPIC_NUM in "
                        "(116, 117, 122, 147, 158) and TOPIC_NAME_FORMATTED in ('Chord^Scales', 'Home^Keys', 'Meter', "
                        "'Guitar^Chords', 'Advanced^Progressions')) or exists (select 1 from G_LEVEL where "
                        "LEVEL_DEF_NUM in (157101, 157102, 157201, 157202, 157203, 157401, 157402, 157405, 152101, "
                        "152105) and LEVEL_NAME in ('Semibreves, Minims and Crotchets', 'Quavers and Semiquavers', "
                        "'Minims, Crotchets and Quavers', 'Semibreves to Semiquavers', 'Dotted Minims and Crotchets', "
                        "'Quavers in Simple Time', 'Semiquavers', 'Minim Beats', 'Do, Mi and So', 'So, La and Ti'))")},
        // A course's test entry counted by its test run's answers, and once in the activity reports.
        {QStringLiteral("report_course_tests"),
         QStringLiteral("select 1 from RDB$DATABASE where not exists (select 1 from RDB$DEPENDENCIES where "
                        "RDB$DEPENDENT_NAME = 'REP_COURSE_ENTRY_STATS' and RDB$DEPENDED_ON_NAME = 'REP_TEST_ENTRY_STATS') "
                        "or not exists (select 1 from RDB$DEPENDENCIES where RDB$DEPENDENT_NAME = 'REP_ACTIVITY_SUMMARY' "
                        "and RDB$DEPENDED_ON_NAME = 'REP_COURSE_ENTRY_STATS')")},
        // A login name belongs to one user whatever its letter case (a unique index). Due, and doing
        // nothing, while two users of an older database still hold names that differ only in case.
        {QStringLiteral("login_names"),
         rowMissing(QStringLiteral("RDB$INDICES"), QStringLiteral("RDB$INDEX_NAME = 'IX_G_USER_LOGIN_UNIQUE'"))},
        // The supplied report definitions whose fields wrap long names and grow their rows.
        {QStringLiteral("report_layout"),
         QStringLiteral("select 1 from RDB$DATABASE where exists (select 1 from G_REPORT_XML where LANGUAGE_CODE = "
                        "'en_US' and REPORT_FILENAME = 'users_classes' and not (REPORT_XML containing "
                        "'autoHeight=\"true\"'))")},
        // Names, descriptions and answers name note values and bars through markup (after the names
        // above, whose plain names they replace); no metronome for meter recognition and beats; the D
        // trumpet an octave lower.
        {QStringLiteral("content_terms"),
         QStringLiteral("select 1 from RDB$DATABASE where exists (select 1 from G_TOPICS where TOPIC_NUM in (122, 155) "
                        "and METRONOME_NEEDED = 1) or exists (select 1 from C_INSTRUMENT_KEY_RANGE where "
                        "INSTRUMENT_KEY_RANGE_NUM = 15 and OCTAVE = 0) or exists (select 1 from G_LEVEL where "
                        "LEVEL_DEF_NUM in (156001, 157101, 157401) and LEVEL_NAME in ('Quarter and Half Notes', "
                        "'Whole, Half and Quarter Notes', 'Eighth Notes in Simple Time')) or exists (select 1 from "
                        "G_LEVEL where LEVEL_DEF_NUM in (157101, 157401) and LEVEL_DESC in ('Name whole, half and "
                        "quarter notes.', 'Beam quavers in 2/4, 3/4 and 4/4.')) or exists (select 1 from C_SYMBOL "
                        "where SYMBOL_NUM = 2 and ANSWER_1 = 'Four crotchet (quarter-note) beats in a bar') or exists "
                        "(select 1 from C_CONCEPT where CONCEPT_NUM = 9 and ANSWER_1 = 'Numbers showing the beats in a "
                        "bar and the kind of beat')")},
        // The ornament pictures drawn larger: the former written trill was 146 pixels wide (its PNG header).
        {QStringLiteral("ornament_pictures"),
         QStringLiteral("select 1 from RDB$DATABASE where exists (select 1 from C_ORNAMENT where ORNAMENT_NUM = 1 and "
                        "cast(substring(QUESTION from 17 for 4) as varchar(4) character set octets) = x'00000092')")},
        // The further keys instruments are commonly built in (the link to the instruments comes last).
        {QStringLiteral("instrument_keys"),
         rowMissing(QStringLiteral("RDB$RELATION_CONSTRAINTS"),
                    QStringLiteral("RDB$CONSTRAINT_NAME = 'FK_C_INSTRUMENT_BUILT_KEY_INST'"))},
        // A course's test entry named after its test in the course results and the course entries.
        {QStringLiteral("report_test_entry_names"),
         QStringLiteral("select 1 from RDB$DATABASE where not exists (select 1 from RDB$PROCEDURES where "
                        "RDB$PROCEDURE_NAME = 'REP_COURSE_ENTRY_STATS' and RDB$PROCEDURE_SOURCE containing "
                        "'TC.COURSE_NAME, E.ENTRY_TITLE') or not exists (select 1 from RDB$RELATIONS where "
                        "RDB$RELATION_NAME = 'VIEW_COURSE_ENTRIES' and RDB$VIEW_SOURCE containing "
                        "'T.COURSE_NAME, E.ENTRY_TITLE')")}};
    return repairs;
}

QString TDBUpgrade::runRepairs()
{
    for (const TSchemaRepair &repair : schemaRepairs()) {
        engineTransaction->start();
        const bool needed = objectExists(repair.check);
        engineTransaction->commit();
        if (!needed)
            continue;
        taskFolder = QStringLiteral(":/upgrade_repair/upgrade/repair/%1/").arg(repair.folder);
        // Blob items name the supplied files the repairs carry ("reports/NAME.xml").
        blobFolder = QStringLiteral(":/upgrade_repair/");
        stepsRun.append(taskFolder);
        repairStatements = 0;
        repairCommits = 0;
        commitsAtStatements.clear();
        const QString text = runTaskFile();
        if (!text.isEmpty())
            return text;
        repairCommitsAtStatements.append({repair.folder, commitsAtStatements});
    }
    return QString();
}

QString TDBUpgrade::missingVersionStep(int fromVersion, int toVersion)
{
    for (int n = fromVersion + 1; n <= toVersion; ++n) {
        const QString taskFile = versionTaskFolder(n) + upgradeTasksFileName;
        if (hasVersionStep(n) && !QFileInfo::exists(taskFile))
            return taskFile;
    }
    return QString();
}

QString TDBUpgrade::upgradeDatabaseVersion(int version)
{
    taskFolder = versionTaskFolder(version);
    blobFolder = QStringLiteral(":/upgrade_%1/blobs/").arg(version);
    stepsRun.append(taskFolder);
    return runTaskFile();
}

QString TDBUpgrade::upgradeContentVersion(int version)
{
    taskFolder = QStringLiteral(":/content_%1/upgrade_content/%1/").arg(version);
    blobFolder = QStringLiteral(":/content_%1/blobs/").arg(version);
    stepsRun.append(taskFolder);
    return runTaskFile();
}

void TDBUpgrade::commitAndRestart()
{
    if (engineTransaction->isStarted()) {
        engineTransaction->commit();
        ++repairCommits;
        engineTransaction->start();
    }
}

void TDBUpgrade::statementRan()
{
    ++repairStatements;
    if (repairOnly)
        commitsAtStatements.append(repairCommits);
    if (repairOnly && !stopInRepair.isEmpty() && repairStatements == stopAfterStatement
        && taskFolder.endsWith(QLatin1Char('/') + stopInRepair + QLatin1Char('/')))
        throw std::runtime_error("repair " + stopInRepair.toStdString() + " stopped after statement "
                                 + std::to_string(stopAfterStatement));
}

bool TDBUpgrade::objectExists(const QString &query)
{
    engineStatement->execute(query);
    return engineStatement->fetch();
}
