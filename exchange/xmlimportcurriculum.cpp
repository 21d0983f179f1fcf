// Syllabi with their levels, courses and tests with their entries, and tests of the older test
// tables.
#include "core/texthelpers.h"
#include "exchange/exchangeformat.h"
#include "exchange/xmlimport.h"
#include "records/curriculum/course.h"
#include "ui/progressform.h"

namespace {

// Imports syllabi, courses and tests of an exchange document into the database, each either
// matched to a supplied row (checked, never written) or written under a new key. ImportSyllabus
// writes the syllabus, then its drill options, solfege rows, countries and levels through
// InputLevel or InputSyllabusChild, and collects pairs of old and new levels that ReplaceSyllabus
// hands to the database procedure. ImportTest writes a course and its entries, and m_courseEntries
// lets checkCourseEntry confirm that drill and question rows name an entry of the same course.
// ImportTest35 turns an older test element into a course with entry and drill rows. In the check
// pass the replace procedures are not run, but every row still goes through the same remapping.
const QLatin1String kSolfege("G_DRILL_SOLFEGE");
const QLatin1String kOldSolfege("G_SYLLABUS_SOLFEGE");
const QLatin1String kLevel("G_LEVEL");
const QLatin1String kCountry("G_SYLLABUS_COUNTRY");

// Solfege rows come under the current drill tag or the older syllabus tag; both are handled alike.
bool isSolfege(const QString &tag)
{
    return tag == kSolfege || tag == kOldSolfege;
}

// The columns of the older test elements that the import reads.
const QHash<QString, QStringList> &olderTestColumns()
{
    // Built once, on first use. An element name with no entry yields an empty list, so
    // ImportTest35 rejects every attribute such an element carries.
    static const QHash<QString, QStringList> columns{
        {"G_TEST", {"TEST_NUM", "TEST_NAME", "APP_NUM", "CAN_DELETE", "RESUME", "RETAKE", "TIME_LIMIT", "TELLANSWER", "TEMPO_CHANGE"}},
        {"G_TESTENTRIES", {"TEST_NUM", "ENTRY_NUM", "LEVEL_DEF_NUM", "QUESTIONS", "REPLAYS", "REPLAYS2"}},
        {"G_TESTCLASS", {"TEST_NUM", "CLASS_NUM"}}};
    return columns;
}

} // namespace

// Case-insensitive name lookup. The clearedFilter clause is added before the ordering, and
// ordering by key makes the lowest matching key the result.
int TXmlImport::existingByName(const QString &table, const QString &keyColumn, const QString &nameColumn, const QString &name)
{
    return selectInt(QStringLiteral("select ") + keyColumn + QStringLiteral(" from ") + table + QStringLiteral(" where upper(")
                         + nameColumn + QStringLiteral(") = upper(:name)") + clearedFilter(table) + QStringLiteral(" order by ")
                         + keyColumn,
                     QStringLiteral(":name"), name,
                     tr("FindName: Unable to execute select for table '%1'").arg(table));
}

// Throws the caller's message when the query fails or no row has that key, so a missing row is an
// error, not a false flag.
bool TXmlImport::existingImported(const QString &table, const QString &keyColumn, int number, const QString &failure)
{
    if (!query.execSql(taskResult, QStringLiteral("select IMPORTED from ") + table + QStringLiteral(" where ") + keyColumn
                                       + QStringLiteral("=%1").arg(number))
        || !query.next())
        throw EXmlError(failure, taskResult);
    return query.valueBoolAt(0);
}

// ---------------------------------------------------------------------------------------------
// Syllabi

void TXmlImport::ImportSyllabus(TExchangeNode &element)
{
    // own is true when the document's root is a syllabus root, that is, when this syllabus is what
    // the document was exported for.
    const int n = element.childCount();
    const bool own = rootName == exchange::kSyllabusRoot;
    const int fileNum = element.intAttribute(QStringLiteral("SYLLABUS_NUM"));
    const QString syllabusColumn = QStringLiteral("SYLLABUS_NUM");

    // Supplied syllabi are never written. A supplied one this database lacks is only noted, but a
    // syllabus document that brings a supplied syllabus already stored here is refused.
    if (exchange::isSuppliedRow(fileNum)) {
        // Supplied rows are matched, never written, yet checked like written ones: a supplied syllabus
        // this database lacks, or a column no table has, refuses the file. Columns that older files
        // carry and the import converts are left out of the check.
        {
            // A childless copy, so removing the converted columns for the check leaves the element
            // itself unchanged.
            TExchangeNode row;
            row.name = element.name;
            row.attributes = element.attributes;
            // These are the columns that the write path moves into drill options or drops for
            // older files, so the check must not treat them as unknown columns.
            if (fileVersion < exchange::kDrillOptionsVersion)
                for (const char *column : {"RHYTHM_US", "RHYTHM_UK", "INSTRUMENT_NUMBER", "RANDOM_INSTRUMENT", "DRUM_NUMBER",
                                           "METRONOME_START", "METRONOME_BEAT", "SOLFEGE", "SOLFEGE_FIXED"})
                    row.removeAttribute(QString::fromLatin1(column));
            checkColumns(row, false);
        }
        const QString stored = KeyExists(element, syllabusColumn, QStringLiteral("SYLLABUS_NAME"), QStringLiteral("G_SYLLABUS"));
        // stored is the name found in the database for the file's number; empty means this
        // database has no such syllabus.
        if (own && !stored.isEmpty())
            throw EXmlError(tr("A syllabus already exists with name '%2' (imported id %1)").arg(fileNum).arg(stored));
        if (stored.isEmpty())
            noteMissing(tr("G_SYLLABUS.SYLLABUS_NUM names SYLLABUS_NUM %1, which this database does not have").arg(fileNum));
        else
            KeepKey(element, syllabusColumn, syllabusColumn);
        bool missing = false;
        for (int i = 0; i < n; ++i) {
            // Every 100th child gives pending events a turn during long syllabi.
            if (i % 100 == 0)
                processEvents();
            TExchangeNode &child = element.children[size_t(i)];
            if (!child.isElement
                || (!isSolfege(child.name) && child.name != kLevel && child.name != kCountry && !isLevelTable(child.name)))
                throw EXmlError(tr("InputLevel: Invalid syllabus sub-node '%1', expected G_LEVEL").arg(child.isElement ? child.name : QString()));
            // The solfege row's SYLLABUS_NUM is dropped before the check, as InputLevel drops it
            // when writing, because solfege belongs to drill options.
            if (isSolfege(child.name)) {
                TExchangeNode row;
                row.name = child.name;
                row.attributes = child.attributes;
                row.removeAttribute(QStringLiteral("SYLLABUS_NUM"));
                checkColumns(row, false);
            } else if (child.name == kLevel || child.name == kCountry) {
                // Level-table rows are converted from older layouts as they are written: a supplied
                // syllabus's are not.
                checkColumns(child, false);
            }
            // Only G_LEVEL rows are matched by key. When the syllabus itself is missing, every
            // level counts as missing, and that only produces a message.
            if (child.name != kLevel)
                continue;
            if (!stored.isEmpty()
                && !KeyExists(child, QStringLiteral("LEVEL_DEF_NUM"), QStringLiteral("LEVEL_NAME"), QStringLiteral("G_LEVEL")).isEmpty())
                KeepKey(child, QStringLiteral("LEVEL_DEF_NUM"), QStringLiteral("LEVEL_DEF_NUM"));
            else
                missing = true;
        }
        const QString name = element.attribute(QStringLiteral("SYLLABUS_NAME"));
        ShowMessage(tr("Skipping matching syllabus %1").arg(name));
        if (missing)
            ShowMessage(tr("Levels in syllabus %1 are missing. This is typically caused by Velnor Software syllabus changes and is "
                           "not a problem.")
                            .arg(name));
        return;
    }

    const QString name = element.attribute(QStringLiteral("SYLLABUS_NAME"));
    // Write path: a same-named syllabus already here is a candidate for replacement; nextDecision
    // may settle on another number or on none.
    int existingNum = existingByName(QStringLiteral("G_SYLLABUS"), syllabusColumn, QStringLiteral("SYLLABUS_NAME"), name);
    // Locked only when the attribute is exactly "1"; a missing attribute counts as "0".
    const bool locked = element.attribute(QStringLiteral("LOCK_WHEN_IMPORTED"), QStringLiteral("0")) == QLatin1String("1");
    bool askLocked = false;
    // The question about locking arises only when the file asks for a lock and the same-named
    // syllabus here is not itself marked imported.
    if (existingNum > 0)
        askLocked = locked
                    && !existingImported(QStringLiteral("G_SYLLABUS"), syllabusColumn, existingNum,
                                         tr("Unable to read existing syllabus imported flag %1.").arg(name));
    const TDecision &decision = nextDecision(TDecision::Syllabus, name, existingNum, askLocked);
    existingNum = decision.existingNum;
    ShowMessage(tr("Importing syllabus %1").arg(name));

    // Reset for each syllabus: the stored levels, the pairs built from them, and the set of levels
    // written under this syllabus.
    existingLevels.clear();
    // Only the pairs of the syllabus being replaced go to the replacement.
    levelReplacements.clear();
    m_currentLevels.clear();
    // The levels of the syllabus chosen for replacement are loaded so that InputLevel can pair
    // each new level with an old one.
    if (existingNum > 0 && !existingLevels.loadSyllabusLevels(taskResult, query.database, existingNum, false))
        throw EXmlError(tr("Unable to read existing syllabus levels %1.").arg(name), taskResult);

    // A written syllabus always takes a new number; RemapKey lets later references to the file's
    // number reach it.
    const int newNum = GetID(QStringLiteral("G_SYLLABUS"));
    RemapKey(element, syllabusColumn, syllabusColumn, newNum);
    element.setAttribute(QStringLiteral("IMPORTED"), locked ? QStringLiteral("1") : QStringLiteral("0"));

    int drillOptionsNum = 0;
    // Files newer than 49 reference a drill-options row. Older ones carry the settings on the
    // syllabus, so a row is made from the moved columns and recorded in m_ownDrillOptions, which
    // lets InputLevel accept their solfege rows.
    if (fileVersion > 49) {
        FixupReference(element, QStringLiteral("DRILL_OPTIONS_NUM"), QStringLiteral("DRILL_OPTIONS_NUM"), true, &drillOptionsNum);
    } else {
        // Older files keep the drill settings on the syllabus.
        drillOptionsNum = GetID(QStringLiteral("G_DRILL_OPTIONS"));
        TExchangeNode options;
        options.name = QStringLiteral("G_DRILL_OPTIONS");
        options.line = element.line;
        options.settle(QStringLiteral("DRILL_OPTIONS_NUM"), drillOptionsNum);
        for (const char *column : {"RHYTHM_US", "RHYTHM_UK", "INSTRUMENT_NUMBER", "RANDOM_INSTRUMENT", "DRUM_NUMBER",
                                   "METRONOME_START", "METRONOME_BEAT"})
            MoveAttribute(element, options, QString::fromLatin1(column));
        InsertNode(options, false);
        m_ownDrillOptions.insert(drillOptionsNum);
        element.settle(QStringLiteral("DRILL_OPTIONS_NUM"), drillOptionsNum);
        // SOLFEGE and SOLFEGE_FIXED have no new home here; they are only removed.
        element.removeAttribute(QStringLiteral("SOLFEGE"));
        element.removeAttribute(QStringLiteral("SOLFEGE_FIXED"));
    }

    // The creator is a user of the exporting school: remapped in a transfer, cleared otherwise.
    if (m_transfer)
        FixupReference(element, QStringLiteral("CREATED_BY"), QStringLiteral("USER_NUM"), true);
    else if (element.hasAttribute(QStringLiteral("CREATED_BY")))
        element.settle(QStringLiteral("CREATED_BY"), QString());
    // name keeps the file's spelling. Any change FixupName makes affects only the written row, and
    // ReplaceSyllabus receives name.
    FixupName(element, QStringLiteral("SYLLABUS_NAME"));
    InsertNode(element, false);

    // The range is set in both passes, but the value only moves while writing.
    if (m_task)
        m_task->setProgressRange(0, n);
    for (int i = 0; i < n; ++i) {
        if (m_task && m_pass == Pass::Write)
            m_task->setProgressValue(i);
        TExchangeNode &child = element.children[size_t(i)];
        // Newer files list level-table rows beside the levels, each naming its level; older files
        // nest them inside each level.
        if (fileVersion > exchange::kNestedLevelsLastVersion)
            InputSyllabusChild(child, newNum, drillOptionsNum);
        else
            InputLevel(child, newNum, drillOptionsNum);
    }
    if (m_task)
        m_task->hideProgressBar();

    // Replacement needs both a stored candidate and the decision to replace; otherwise the new
    // syllabus simply stands beside the old one.
    if (existingNum > 0 && decision.replace) {
        ShowMessage(tr("Replacing syllabus %1").arg(name));
        ReplaceSyllabus(existingNum, newNum, name);
    }
    if (own)
        importedNumber = newNum;
}

// Writes one child of a syllabus: a solfege row attached to the syllabus's drill options, a
// country row, or a level with any rows nested in it.
void TXmlImport::InputLevel(TExchangeNode &element, int syllabusNum, int drillOptionsNum)
{
    const QString tag = element.isElement ? element.name : QString();
    if (isSolfege(tag)) {
        if (element.hasChildNodes())
            throw EXmlError(tr("InputLevel: Node '%1' has unexpected sub-nodes").arg(tag));
        // Solfege rows belong to drill options: only to those this file brings.
        if (!m_ownDrillOptions.contains(drillOptionsNum))
            throw EXmlError(tr("InputLevel: Node '%1' needs drill options of the syllabus in the file").arg(tag));
        element.removeAttribute(QStringLiteral("SYLLABUS_NUM"));
        element.settle(QStringLiteral("DRILL_OPTIONS_NUM"), drillOptionsNum);
        InsertNode(element, true);
        return;
    }
    if (tag == kCountry) {
        if (element.hasChildNodes())
            throw EXmlError(tr("InputLevel: Node '%1' has unexpected sub-nodes").arg(tag));
        element.settle(QStringLiteral("SYLLABUS_NUM"), syllabusNum);
        InsertNode(element, false);
        return;
    }
    if (tag != kLevel)
        throw EXmlError(tr("InputLevel: Invalid syllabus sub-node '%1', expected G_LEVEL").arg(tag));

    // Every level takes a new number whether or not it pairs with an old level.
    const int levelNum = GetID(QStringLiteral("G_LEVEL"));
    RemapKey(element, QStringLiteral("LEVEL_DEF_NUM"), QStringLiteral("LEVEL_DEF_NUM"), levelNum);
    const int topic = element.intAttribute(QStringLiteral("TOPIC_NUM"));
    const QString levelName = element.attribute(QStringLiteral("LEVEL_NAME"));
    // Example: old level 10 and new levels 501 and 502, all of one topic and name. 501 pairs with
    // 10; 502 finds 10 again, already paired, and stays unpaired.
    if (!existingLevels.isEmpty()) {
        // The first level of the same topic and name, ignoring case; each pairs once.
        const int existing = existingLevels.findByTopicAndName(topic, levelName);
        if (existing > 0 && !levelReplacements.contains(existing))
            levelReplacements.insert(existing, levelNum);
    }
    // The topic tables are loaded before a level's topic is checked; a topic this database lacks
    // refuses the file.
    loadTopicTables();
    if (!m_topicNames.contains(topic))
        throw EXmlError(tr("Level '%1' is of topic %2, which this database does not have").arg(levelName).arg(topic));
    element.settle(QStringLiteral("SYLLABUS_NUM"), syllabusNum);
    // As with the syllabus creator: the user is remapped in a transfer and cleared otherwise.
    if (m_transfer)
        FixupReference(element, QStringLiteral("USER_NUM"), QStringLiteral("USER_NUM"), true);
    else if (element.hasAttribute(QStringLiteral("USER_NUM")))
        element.settle(QStringLiteral("USER_NUM"), QString());
    // Older files nest the level's rows in the level: they are written after it.
    std::vector<TExchangeNode> rows;
    // The nested rows are moved out so that InsertNode writes the level alone. Each row is then
    // written with the new level number, and the second swap puts the rows back on the element.
    rows.swap(element.children);
    InsertNode(element, false);
    // Recorded before the nested rows are written, and used by InputSyllabusChild to confirm that
    // flat rows belong to this syllabus.
    m_currentLevels.insert(levelNum);
    for (TExchangeNode &row : rows)
        InsertSubLevel(row, levelNum);
    rows.swap(element.children);
}

// Newer layout: levels arrive flat, and level-table rows reach their level through the level
// number they carry.
void TXmlImport::InputSyllabusChild(TExchangeNode &element, int syllabusNum, int drillOptionsNum)
{
    if (!element.isElement)
        throw EXmlError(tr("InputLevel: Invalid syllabus sub-node '%1', expected G_LEVEL").arg(QString()));
    if (isSolfege(element.name) || element.name == kLevel || element.name == kCountry) {
        // In this layout a nested row under a level is an error rather than something to convert.
        if (element.name == kLevel && element.hasChildNodes())
            throw EXmlError(tr("InputLevel: Node '%1' has unexpected sub-nodes").arg(element.name));
        InputLevel(element, syllabusNum, drillOptionsNum);
        return;
    }
    if (!isLevelTable(element.name))
        throw EXmlError(tr("Unknown table '%1'").arg(element.name));
    const QString levelColumn = QStringLiteral("LEVEL_DEF_NUM");
    bool number = false;
    // Read before FixupReference remaps the attribute. The file's value must be a number that is
    // already in the level key map.
    const bool known = keyMap(levelColumn).contains(element.attribute(levelColumn).toInt(&number)) && number;
    int levelNum = 0;
    FixupReference(element, levelColumn, levelColumn, true, &levelNum);
    // FixupReference has already recorded an unknown level, so the row is skipped rather than
    // refused here.
    if (!known)
        return; // noted by the check
    // A level written for another syllabus in the same file is refused, so rows cannot cross
    // syllabi.
    if (!m_currentLevels.contains(levelNum))
        throw EXmlError(tr("The row '%1' names level %2, which is not a level of this syllabus")
                            .arg(element.name, element.attribute(levelColumn)));
    InsertSubLevel(element, levelNum);
}

void TXmlImport::ReplaceSyllabus(int oldNum, int newNum, const QString &name)
{
    // The procedure takes two comma-separated lists, matched by position. For example, the pairs
    // 10→501 and 12→503 give "10,12" and "501,503".
    QString oldLevels;
    QString newLevels;
    for (auto it = levelReplacements.cbegin(); it != levelReplacements.cend(); ++it) {
        if (!oldLevels.isEmpty()) {
            oldLevels += QLatin1Char(',');
            newLevels += QLatin1Char(',');
        }
        oldLevels += QString::number(it.key());
        newLevels += QString::number(it.value());
    }
    // The lists are built in both passes, but only the write pass runs the procedure.
    if (m_pass == Pass::Check)
        return;
    if (!query.prepare(taskResult,
                       QStringLiteral("execute procedure PROC_REPLACE_SYLLABUS(:oldID,:newID,:name,:oldLevels,:newLevels)")))
        throw EXmlError(tr("ReplaceSyllabus: Unable to prepare replace syllabus"), taskResult);
    query.bindInt(QStringLiteral(":oldID"), oldNum);
    query.bindInt(QStringLiteral(":newID"), newNum);
    query.bindString(QStringLiteral(":name"), name);
    query.bindString(QStringLiteral(":oldLevels"), oldLevels);
    query.bindString(QStringLiteral(":newLevels"), newLevels);
    if (!query.exec(taskResult))
        throw EXmlError(tr("ReplaceSyllabus: Unable to execute replace syllabus"), taskResult);
    // The new syllabus takes the old one's name.
    m_writtenNames[QStringLiteral("G_SYLLABUS")].insert(name.toUpper(), newNum);
}

// ---------------------------------------------------------------------------------------------
// Courses and tests

void TXmlImport::ImportTest(TExchangeNode &element)
{
    const int n = element.childCount();
    // A test when COURSE_TYPE is 1; a missing attribute reads as -1 and so counts as a course.
    const bool test = element.attribute(QStringLiteral("COURSE_TYPE"), QStringLiteral("-1")).toInt() == 1;
    const bool own = rootName == (test ? QString(exchange::kTestRoot) : QString(exchange::kCourseRoot));
    const int fileNum = element.intAttribute(QStringLiteral("COURSE_NUM"));
    const QString courseColumn = QStringLiteral("COURSE_NUM");

    // Every child is checked before anything is matched or written, so an invalid child refuses
    // the course before any of its rows are written.
    for (const TExchangeNode &child : element.children) {
        if (!child.isElement
            || (child.name != QLatin1String("G_COURSE_ENTRY") && child.name != QLatin1String("G_COURSE_ENTRY_DRILL")
                && child.name != QLatin1String("G_COURSE_ENTRY_QUESTION") && child.name != QLatin1String("G_COURSE_TIMESLOT")))
            throw EXmlError(tr("Unexpected course sub-node '%1'").arg(child.isElement ? child.name : QString()));
        if (child.hasChildNodes())
            throw EXmlError(tr("InputCourseEntry: Node '%1' has unexpected sub-nodes").arg(child.name));
    }

    // Supplied courses are treated like supplied syllabi: their columns are checked, they are
    // never written, and a missing one is only noted.
    if (exchange::isSuppliedRow(fileNum)) {
        // Matched, never written, and checked like the syllabi above (its entries are converted from
        // older layouts as they are written: they are not).
        checkColumns(element, false);
        const QString stored = KeyExists(element, courseColumn, QStringLiteral("COURSE_NAME"), QStringLiteral("G_COURSE"));
        if (own && !stored.isEmpty()) {
            if (test)
                throw EXmlError(tr("A test already exists with name '%2' (id %1)").arg(fileNum).arg(stored));
            throw EXmlError(tr("A course already exists with name '%2' (id %1)").arg(fileNum).arg(stored));
        }
        if (stored.isEmpty())
            noteMissing(tr("G_COURSE.COURSE_NUM names COURSE_NUM %1, which this database does not have").arg(fileNum));
        ShowMessage(tr("Skipping matching course %1").arg(element.attribute(QStringLiteral("COURSE_NAME"))));
        return;
    }

    const QString name = element.attribute(QStringLiteral("COURSE_NAME"));
    const bool locked = element.attribute(QStringLiteral("LOCK_WHEN_IMPORTED"), QStringLiteral("0")) == QLatin1String("1");
    int existingNum = existingByName(QStringLiteral("G_COURSE"), courseColumn, QStringLiteral("COURSE_NAME"), name);
    bool askLocked = false;
    if (existingNum > 0)
        askLocked = locked
                    && !existingImported(QStringLiteral("G_COURSE"), courseColumn, existingNum,
                                         tr("Unable to read existing course imported flag %1.").arg(name));
    const TDecision &decision = nextDecision(test ? TDecision::Test : TDecision::Course, name, existingNum, askLocked);
    // The candidate comes from the decision, not from the name lookup, since the decision may
    // change it.
    const int candidate = decision.existingNum;

    const int newNum = GetID(QStringLiteral("G_COURSE"));
    RemapKey(element, courseColumn, courseColumn, newNum);
    element.setAttribute(QStringLiteral("IMPORTED"), locked ? QStringLiteral("1") : QStringLiteral("0"));
    FixupName(element, QStringLiteral("COURSE_NAME"));
    ClearZeroReference(element, QStringLiteral("APP_NUM"));
    ClearZeroReference(element, QStringLiteral("LESSON_TOPIC_NUM"));
    const QString shownName = element.attribute(QStringLiteral("COURSE_NAME"));
    ShowMessage(test ? tr("Importing test %1").arg(shownName) : tr("Importing course %1").arg(shownName));

    InsertNode(element, false);
    // Entries are recorded in file order, so a drill or question row that comes before its
    // G_COURSE_ENTRY row is reported as missing.
    m_courseEntries.clear();
    for (int i = 0; i < n; ++i)
        InputCourseEntry(element.children[size_t(i)], newNum);

    if (candidate > 0 && decision.replace) {
        ShowMessage(test ? tr("Replacing test %1").arg(name) : tr("Replacing course %1").arg(name));
        ReplaceCourse(candidate, newNum, name);
    } else if (decision.defaultClass && m_pass == Pass::Write) {
        TTaskResult result;
        if (!TCourse::assignDefaultClass(result, newNum, query.database))
            throw EXmlError(tr("Add Default Class to imported course '%1'").arg(name), result);
        m_writtenLinks.insert(QStringLiteral("G_COURSE_CLASS|%1|1").arg(newNum));
    }
    if (own)
        importedNumber = newNum;
}

// Writes one row of a course, converting columns of older layouts on the way.
void TXmlImport::InputCourseEntry(TExchangeNode &element, int courseNum)
{
    const QString tag = element.name;
    if (element.hasChildNodes())
        throw EXmlError(tr("InputCourseEntry: Node '%1' has unexpected sub-nodes").arg(tag));
    if (tag == QLatin1String("G_COURSE_ENTRY")) {
        element.settle(QStringLiteral("COURSE_NUM"), courseNum);
        // The entry number is recorded for checkCourseEntry before any drill or question row that
        // names it.
        m_courseEntries.insert(element.intAttribute(QStringLiteral("ENTRY_NUM")));
        ClearZeroReference(element, QStringLiteral("LESSON_NUM"));
        ClearZeroReference(element, QStringLiteral("TEST_NUM"));
        // TEST_NUM names another course, so it is remapped through the course key map after a zero
        // is cleared.
        FixupReference(element, QStringLiteral("TEST_NUM"), QStringLiteral("COURSE_NUM"), true);
    } else if (tag == QLatin1String("G_COURSE_ENTRY_DRILL")) {
        checkCourseEntry(element);
        element.settle(QStringLiteral("COURSE_NUM"), courseNum);
        FixupReference(element, QStringLiteral("LEVEL_DEF_NUM"), QStringLiteral("LEVEL_DEF_NUM"), true);
        // The entry keeps its drill options, which the file carries; a fixed level is no column.
        element.removeAttribute(QStringLiteral("FIXED_LEVEL_DEF_NUM"));
        // Older files count replays and name a drill type.
        const QList<QPair<QString, QString>> plays{{"REPLAYS", "PLAYS"}, {"REPLAYS_2", "PLAYS_2"}};
        // Example: REPLAYS 2 becomes PLAYS 3. A negative count such as -1 is copied unchanged.
        for (const auto &p : plays) {
            if (!element.hasAttribute(p.first))
                continue;
            const int replays = element.intAttribute(p.first);
            element.setAttribute(p.second, replays >= 0 ? replays + 1 : replays);
            element.removeAttribute(p.first);
        }
        if (element.hasAttribute(QStringLiteral("DRILL_TYPE"))) {
            const int drillType = element.intAttribute(QStringLiteral("DRILL_TYPE"));
            // DRILL_TYPE 2 becomes 1, and any other value is copied unchanged, so 0 stays 0 and 1
            // stays 1.
            element.setAttribute(QStringLiteral("USE_ASSESSMENT_PERCENTAGES"), drillType == 2 ? 1 : drillType);
            element.removeAttribute(QStringLiteral("DRILL_TYPE"));
        }
    } else if (tag == QLatin1String("G_COURSE_ENTRY_QUESTION")) {
        // A library question of the entry: a supplied one, which this database must have.
        checkCourseEntry(element);
        element.settle(QStringLiteral("COURSE_NUM"), courseNum);
    } else if (tag == QLatin1String("G_COURSE_TIMESLOT")) {
        element.settle(QStringLiteral("COURSE_NUM"), courseNum);
    } else {
        throw EXmlError(tr("Unexpected course sub-node '%1'").arg(tag));
    }
    InsertNode(element, false);
}

void TXmlImport::checkCourseEntry(const TExchangeNode &element)
{
    const QString entry = element.attribute(QStringLiteral("ENTRY_NUM"));
    bool ok = false;
    // A value that is not a number, or an entry the course did not list, is only noted; the row is
    // still written.
    if (!m_courseEntries.contains(entry.toInt(&ok)) || !ok)
        noteMissing(tr("The row '%1' on line %2 names entry %3, which its course in the file does not have")
                        .arg(element.name)
                        .arg(element.line)
                        .arg(entry));
}

void TXmlImport::ReplaceCourse(int oldNum, int newNum, const QString &name)
{
    // In the check pass nothing is replaced, and m_writtenNames keeps pointing at the old course.
    if (m_pass == Pass::Check)
        return;
    if (!query.prepare(taskResult, QStringLiteral("execute procedure PROC_REPLACE_COURSE(:oldID,:newID,:name)")))
        throw EXmlError(tr("ReplaceCourse: Unable to prepare replace course"), taskResult);
    query.bindInt(QStringLiteral(":oldID"), oldNum);
    query.bindInt(QStringLiteral(":newID"), newNum);
    query.bindString(QStringLiteral(":name"), name);
    if (!query.exec(taskResult))
        throw EXmlError(tr("ReplaceCourse: Unable to execute replace course"), taskResult);
    m_writtenNames[QStringLiteral("G_COURSE")].insert(name.toUpper(), newNum);
}

// ---------------------------------------------------------------------------------------------
// Tests of the older test tables

void TXmlImport::ImportTest35(TExchangeNode &element)
{
    // Only the columns listed in olderTestColumns are accepted, on the test and on each child; any
    // other column refuses the file.
    const QStringList allowed = olderTestColumns().value(element.name);
    for (const auto &a : qAsConst(element.attributes))
        if (!allowed.contains(a.first))
            throw EXmlError(tr("Unknown column '%1' of table '%2'").arg(a.first, element.name));
    for (const TExchangeNode &child : element.children) {
        if (!child.isElement || (child.name != QLatin1String("G_TESTENTRIES") && child.name != QLatin1String("G_TESTCLASS")))
            throw EXmlError(tr("Unexpected 3.5 test sub-node '%1'").arg(child.isElement ? child.name : QString()));
        if (child.hasChildNodes())
            throw EXmlError(tr("InputTestEntry35: Node '%1' has unexpected sub-nodes").arg(child.name));
        const QStringList childColumns = olderTestColumns().value(child.name);
        for (const auto &a : qAsConst(child.attributes))
            if (!childColumns.contains(a.first))
                throw EXmlError(tr("Unknown column '%1' of table '%2'").arg(a.first, child.name));
    }

    // An older test always becomes a new course of type 1; it is never matched against existing
    // courses.
    const int newNum = GetID(QStringLiteral("G_COURSE"));
    TExchangeNode course;
    course.name = QStringLiteral("G_COURSE");
    course.line = element.line;
    const QString testName = element.attribute(QStringLiteral("TEST_NAME"));
    course.settle(QStringLiteral("COURSE_NUM"), newNum);
    course.setAttribute(QStringLiteral("COURSE_NAME"), testName);
    course.setAttribute(QStringLiteral("COURSE_DESC"), testName);
    course.setAttribute(QStringLiteral("COURSE_TYPE"), QStringLiteral("1"));
    course.setAttribute(QStringLiteral("APP_NUM"), element.attribute(QStringLiteral("APP_NUM")));
    course.setAttribute(QStringLiteral("CAN_DELETE"), element.attribute(QStringLiteral("CAN_DELETE")));
    course.setAttribute(QStringLiteral("RESUME"), element.attribute(QStringLiteral("RESUME")));
    course.setAttribute(QStringLiteral("RETAKE"), element.attribute(QStringLiteral("RETAKE")));
    course.setAttribute(QStringLiteral("TIME_LIMIT"), element.attribute(QStringLiteral("TIME_LIMIT")));
    course.setAttribute(QStringLiteral("TEST_TELLANSWER"), element.attribute(QStringLiteral("TELLANSWER")));
    course.setAttribute(QStringLiteral("TEST_TEMPO_CHANGE"), element.attribute(QStringLiteral("TEMPO_CHANGE")));
    FixupName(course, QStringLiteral("COURSE_NAME"));
    ShowMessage(tr("Importing 3.5 test %1").arg(course.attribute(QStringLiteral("COURSE_NAME"))));
    InsertNode(course, false);
    // The test's number now maps to the new course, so entries and references to it resolve there.
    RemapKey(element, QStringLiteral("TEST_NUM"), QStringLiteral("TEST_NUM"), newNum);
    for (TExchangeNode &child : element.children)
        InputTestEntry35(child, newNum);
    // Set unconditionally: an older test is always the document's subject.
    importedNumber = newNum;
}

void TXmlImport::InputTestEntry35(TExchangeNode &element, int courseNum)
{
    if (element.hasChildNodes())
        throw EXmlError(tr("InputTestEntry35: Node '%1' has unexpected sub-nodes").arg(element.name));
    if (element.name == QLatin1String("G_TESTCLASS")) {
        // A class link is written only if that course and class pair is not already linked.
        int classNum = 0;
        FixupReference(element, QStringLiteral("CLASS_NUM"), QStringLiteral("CLASS_NUM"), true, &classNum);
        TExchangeNode link;
        link.name = QStringLiteral("G_COURSE_CLASS");
        link.settle(QStringLiteral("COURSE_NUM"), courseNum);
        link.settle(QStringLiteral("CLASS_NUM"), classNum);
        if (!linkExists(link.name, QStringLiteral("COURSE_NUM"), courseNum, QStringLiteral("CLASS_NUM"), classNum))
            InsertNode(link, false);
        return;
    }
    if (element.name != QLatin1String("G_TESTENTRIES"))
        throw EXmlError(tr("Unexpected 3.5 test sub-node '%1'").arg(element.name));

    // The entry's level: mapped, or a level of this database; a level that is neither makes a
    // display entry rather than a drill on a level that does not exist.
    int levelNum = 0;
    // Not required: a reference that cannot be mapped leaves levelNum at zero or at a number
    // checked below.
    FixupReference(element, QStringLiteral("LEVEL_DEF_NUM"), QStringLiteral("LEVEL_DEF_NUM"), false, &levelNum);
    QString levelName;
    QString topicName;
    if (levelNum > 0) {
        // Levels written by this import are looked up in memory; their names are not in the
        // database yet during the check pass.
        if (m_writtenLevels.contains(levelNum)) {
            loadTopicTables();
            levelName = m_writtenLevels.value(levelNum).first;
            topicName = m_topicNames.value(m_writtenLevels.value(levelNum).second);
        } else {
            if (!query.prepare(taskResult, QStringLiteral("select L.level_name, T.topic_name from G_LEVEL L,  G_TOPICS T "
                                                          "where L.LEVEL_DEF_NUM = :DEFNUM and T.TOPIC_NUM = L.TOPIC_NUM")))
                throw EXmlError(tr("InputTestEntry35: Unable to prepare select"), taskResult);
            query.bindInt(QStringLiteral(":DEFNUM"), levelNum);
            if (!query.exec(taskResult))
                throw EXmlError(tr("InputTestEntry35: Unable to execute select"), taskResult);
            if (query.next()) {
                levelName = query.valueStringAt(0);
                topicName = query.valueStringAt(1);
            } else {
                // A level number the database lacks falls back to a display entry.
                levelNum = 0;
            }
        }
    }
    const QString entryNum = element.attribute(QStringLiteral("ENTRY_NUM"));
    // Example: topic "Intervals", level "Thirds" and QUESTIONS 10 give "Intervals: Thirds, 10";
    // without a level, entry 4 gives "Entry 4".
    QString title = levelNum > 0 ? topicName + QStringLiteral(": ") + levelName + QStringLiteral(", ")
                                       + element.attribute(QStringLiteral("QUESTIONS"))
                                 : QStringLiteral("Entry ") + entryNum;
    const TTableInfo &entryInfo = tableInfo(QStringLiteral("G_COURSE_ENTRY"));
    // The title is cut to the column's length when the table info knows it; a length of zero
    // leaves it whole.
    const int titleLength = entryInfo.columns.contains(QStringLiteral("ENTRY_TITLE"))
                                ? entryInfo.lengths.at(entryInfo.columns.value(QStringLiteral("ENTRY_TITLE")))
                                : 0;
    if (titleLength > 0)
        title = title.left(titleLength);

    TExchangeNode entry;
    entry.name = QStringLiteral("G_COURSE_ENTRY");
    entry.line = element.line;
    entry.settle(QStringLiteral("COURSE_NUM"), courseNum);
    entry.setAttribute(QStringLiteral("ENTRY_NUM"), entryNum);
    entry.setAttribute(QStringLiteral("ENTRY_TITLE"), title);
    // A drill entry is type 0. Without a level the entry is type 3 and shows its title as
    // DISPLAY_DESC.
    entry.setAttribute(QStringLiteral("ENTRY_TYPE"), levelNum > 0 ? QStringLiteral("0") : QStringLiteral("3"));
    if (levelNum <= 0)
        entry.setAttribute(QStringLiteral("DISPLAY_DESC"), title);
    InsertNode(entry, false);
    if (levelNum <= 0)
        return;

    TExchangeNode drill;
    drill.name = QStringLiteral("G_COURSE_ENTRY_DRILL");
    drill.line = element.line;
    drill.settle(QStringLiteral("COURSE_NUM"), courseNum);
    drill.setAttribute(QStringLiteral("ENTRY_NUM"), entryNum);
    drill.settle(QStringLiteral("LEVEL_DEF_NUM"), levelNum);
    drill.setAttribute(QStringLiteral("QUESTIONS"), element.attribute(QStringLiteral("QUESTIONS")));
    // The older tests count replays; entries count plays.
    const int replays = element.intAttribute(QStringLiteral("REPLAYS"));
    const int replays2 = element.intAttribute(QStringLiteral("REPLAYS2"));
    // Counts are converted as in InputCourseEntry: REPLAYS 1 gives PLAYS 2, and a negative count
    // stays unchanged.
    drill.setAttribute(QStringLiteral("PLAYS"), replays >= 0 ? replays + 1 : replays);
    drill.setAttribute(QStringLiteral("PLAYS_2"), replays2 >= 0 ? replays2 + 1 : replays2);
    InsertNode(drill, false);
}
