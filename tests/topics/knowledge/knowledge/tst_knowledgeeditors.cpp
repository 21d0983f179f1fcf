// The knowledge topics' levels and level editors: each level class goes through the database with its
// sub-table; each editor opens every supplied level and saves it unchanged (included lists compared as
// sets), and an edit made in its controls is what a reload of the level shows. The filters keep the
// level's own items listed.
#include "knowledgetestutil.h"

#include "support/settingsscope.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include "leveledit/selectors/tselectavailable.h"
#include "topics/knowledge/concepts/coneditor.h"
#include "topics/knowledge/concepts/condrill.h"
#include "topics/knowledge/ornaments/orndrill.h"
#include "topics/knowledge/ornaments/orneditor.h"
#include "topics/knowledge/symbols/symdrill.h"
#include "topics/knowledge/symbols/symeditor.h"
#include "topics/knowledge/terms/terdrill.h"
#include "topics/knowledge/terms/tereditor.h"
#include "uiwidgets/tlistwidget.h"

#include <QListWidgetItem>

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

using namespace knowledgetest;

namespace {

template <class T>
QSet<T> asSet(const QList<T> &list)
{
    // Converts a list to a set so that order and repeats do not count: a level stored as {40, 3,
    // 17} and read back as {3, 17, 40} compares equal.
    return QSet<T>(list.begin(), list.end());
}

// The numbers a level lists, whatever its topic.
QList<int> levelNumbers(TTopicLevel *level)
{
    // Each level class is tried in turn with qobject_cast, which gives null for an object of
    // another class, so the first class that matches supplies the numbers.
    if (auto *l = qobject_cast<TMSymLevel *>(level))
        return TSymbolList::numbers(l->symbols);
    if (auto *l = qobject_cast<TMTerLevel *>(level))
        return TTermList::numbers(l->terms);
    if (auto *l = qobject_cast<TMConLevel *>(level))
        return TConceptList::numbers(l->concepts);
    if (auto *l = qobject_cast<TMOrnLevel *>(level))
        return TOrnamentList::numbers(l->ornaments);
    // A level of any other class gives an empty list.
    return {};
}

// Every value on the available side of the selector.
QSet<int> availableValues(TSelectAvailable *select)
{
    QSet<int> values;
    // availableValueAt maps a row to the number stored with it, so the set holds item numbers, not
    // the texts shown.
    for (int row = 0; row < select->availableList()->count(); ++row)
        values.insert(select->availableValueAt(row));
    return values;
}

TSelectAvailable *selectorOf(TLevelEditor *editor)
{
    // The selector is found by its object name, so every editor must name its selector widget
    // selectAvailable; findChild returns null when no child has that name.
    return editor->findChild<TSelectAvailable *>(QStringLiteral("selectAvailable"));
}

} // namespace

// All the test functions share one test database and the catalogues loaded into it in
// initTestCase. Qt runs the slots in the order they are declared, and editsAreSaved rewrites
// supplied levels 160000, 160101, 160201 and 160301. The functions declared after it therefore
// read those levels as edited.
class TestKnowledgeEditors : public QObject
{
    Q_OBJECT

    velnor::test::TestDatabase tdb;
    // The connection opened from tdb in initTestCase; every read and write in the tests goes
    // through it.
    QSqlDatabase db;

    // The editor of the topic bound to a drill on the level, showing it.
    std::unique_ptr<TLevelEditor> openEditor(int topic, TTopicLevel *level, std::unique_ptr<TDrill> &drill)
    {
        // The editor is given a drill rather than a level, so a drill is made and bound to the
        // level first. The caller owns the drill and declares it before the editor, so the drill
        // is destroyed after the editor.
        drill.reset(registeredTopic(topic)->createDrill(nullptr));
        drill->useTopicLevel(level, {});
        std::unique_ptr<TLevelEditor> editor(registeredTopic(topic)->createLevelEditor(nullptr));
        // setLevel alone does not fill the controls; levelToControls must follow before the
        // selector or the check boxes are read.
        editor->setLevel(drill.get());
        editor->levelToControls();
        return editor;
    }

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(tdb, db);
        TTaskResult result;
        // The catalogues must be loaded before any level is read, because a level's numbers are
        // resolved against them.
        VERIFY_OK(result, loadCatalogues(db, result));
    }

    // Each level class written with its sub-table and its own columns, then read back.
    void levelRoundTrip_data()
    {
        QTest::addColumn<int>("topic");
        QTest::addColumn<QList<int>>("numbers");
        // Topics 131, 132, 133 and 152 are the symbol, term, concept and ornament topics, matching
        // the casts below. The numbers are listed out of order, so only a set comparison passes.
        QTest::newRow("symbols") << 131 << QList<int>{40, 3, 17};
        QTest::newRow("terms") << 132 << QList<int>{10, 1};
        QTest::newRow("concepts") << 133 << QList<int>{9, 2, 5};
        QTest::newRow("ornaments") << 152 << QList<int>{8, 1, 14};
    }

    void levelRoundTrip()
    {
        QFETCH(int, topic);
        QFETCH(QList<int>, numbers);
        // Gives each row its own level number, for example 1009131 for symbols.
        const int levelNumber = 1009000 + topic;
        VERIFY_RUN(db, QString("insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) "
                               "values (%1, 15, %2, 99, 'Round trip')").arg(levelNumber).arg(topic));
        // A row keyed by the same number is put into the topic's main table alongside the G_LEVEL
        // row before the level is written to that table.
        VERIFY_RUN(db, QString("insert into %1 (LEVEL_DEF_NUM) values (%2)").arg(mainTable(topic)).arg(levelNumber));
        std::unique_ptr<TTopicLevel> level(registeredTopic(topic)->createLevel());
        level->levelDefNum = levelNumber;
        // selectByNumbers fills the level's list from the catalogue. The symbol and ornament
        // catalogues are reached by reference, the term and concept catalogues by pointer.
        if (auto *l = qobject_cast<TMSymLevel *>(level.get()))
            TSymbolList::instance().selectByNumbers(l->symbols, numbers);
        if (auto *l = qobject_cast<TMTerLevel *>(level.get()))
            TTermList::instance()->selectByNumbers(l->terms, numbers);
        if (auto *l = qobject_cast<TMConLevel *>(level.get()))
            TConceptList::instance()->selectByNumbers(l->concepts, numbers);
        if (auto *l = qobject_cast<TMOrnLevel *>(level.get())) {
            TOrnamentList::instance().selectByNumbers(l->ornaments, numbers);
            // Only questionTypes[1] and trillTurns are set. questionTypes[0] and accidentals keep
            // the values createLevel gave them, and the checks after the read expect both of those
            // to be false.
            l->questionTypes[1] = true;
            l->trillTurns = true;
        }
        // Both flags are raised so that write treats the main row and the sub-table lists as
        // changed.
        level->rowModified = level->subTablesModified = true;
        TTaskResult result;
        VERIFY_OK(result, level->write(result, db, mainTable(topic)));
        // A number that left the catalogue is dropped when the level is read.
        VERIFY_RUN(db, QString("insert into %1 (LEVEL_DEF_NUM, %2) values (%3, 9999)")
                           .arg(topic == 131 ? "L_SYMBOL" : topic == 132 ? "L_TERM" : topic == 133 ? "L_CONCEPT" : "L_ORNAMENT",
                                topic == 131 ? "SYMBOL_NUM" : topic == 132 ? "TERM_NUM" : topic == 133 ? "CONCEPT_NUM" : "ORNAMENT_NUM")
                           .arg(levelNumber));
        std::unique_ptr<TTopicLevel> read = readLevel(db, levelNumber, topic, result);
        QVERIFY2(read, qPrintable(result.fullText()));
        // For the symbols row the expected set is {3, 17, 40}, so the extra row numbered 9999 must
        // not appear.
        QCOMPARE(asSet(levelNumbers(read.get())), asSet(numbers));
        if (auto *l = qobject_cast<TMOrnLevel *>(read.get())) {
            QVERIFY(!l->questionTypes[0] && l->questionTypes[1]);
            QVERIFY(!l->accidentals && l->trillTurns);
        }
    }

    // Every supplied level opens in its editor and comes back unchanged.
    void suppliedLevelsSaveUnchanged_data()
    {
        QTest::addColumn<int>("topic");
        QTest::addColumn<int>("levelNumber");
        // The rows are tagged topic/level, for example "131/160000". suppliedLevels queries the
        // database, which initTestCase has already opened before Qt calls this data function.
        for (int topic : {131, 132, 133, 152})
            for (int level : suppliedLevels(db, topic))
                QTest::newRow(qPrintable(QString("%1/%2").arg(topic).arg(level))) << topic << level;
    }

    void suppliedLevelsSaveUnchanged()
    {
        QFETCH(int, topic);
        QFETCH(int, levelNumber);
        TTaskResult result;
        std::unique_ptr<TTopicLevel> level = readLevel(db, levelNumber, topic, result);
        QVERIFY2(level, qPrintable(result.fullText()));
        const QList<int> before = levelNumbers(level.get());
        // The ornament columns are copied now because controlsToLevel writes into this same level
        // object.
        bool flags[4] = {};
        if (auto *l = qobject_cast<TMOrnLevel *>(level.get()))
            flags[0] = l->questionTypes[0], flags[1] = l->questionTypes[1], flags[2] = l->accidentals, flags[3] = l->trillTurns;
        std::unique_ptr<TDrill> drill;
        auto editor = openEditor(topic, level.get(), drill);
        QVERIFY(editor);
        QCOMPARE(editor->tabText(0), QString("Custom Level"));
        // Right after levelToControls, the selected side must hold exactly the level's numbers.
        QCOMPARE(asSet(selectorOf(editor.get())->selectedValues()), asSet(before));
        // The controls are written back into the level that was read, so before and after are
        // compared on one object without going through the database.
        editor->controlsToLevel();
        QCOMPARE(asSet(levelNumbers(level.get())), asSet(before));
        if (auto *l = qobject_cast<TMOrnLevel *>(level.get())) {
            QCOMPARE(l->questionTypes[0], flags[0]);
            QCOMPARE(l->questionTypes[1], flags[1]);
            QCOMPARE(l->accidentals, flags[2]);
            QCOMPARE(l->trillTurns, flags[3]);
        }
        // check returns an empty string when the level passes its own validation; any message
        // fails the row.
        QCOMPARE(level->check(), QString());
    }

    // An edit in each editor is what a reload of the level shows.
    void editsAreSaved_data()
    {
        QTest::addColumn<int>("topic");
        QTest::addColumn<int>("levelNumber");
        QTest::addColumn<int>("added");
        // Each row names a supplied level and a catalogue number to add. For example, the terms
        // row reads 160101, drops its first term and adds term 20.
        QTest::newRow("symbols") << 131 << 160000 << 1;
        QTest::newRow("terms") << 132 << 160101 << 20;
        QTest::newRow("concepts") << 133 << 160201 << 10;
        QTest::newRow("ornaments") << 152 << 160301 << 9;
    }

    void editsAreSaved()
    {
        QFETCH(int, topic);
        QFETCH(int, levelNumber);
        QFETCH(int, added);
        TTaskResult result;
        std::unique_ptr<TTopicLevel> level = readLevel(db, levelNumber, topic, result);
        QVERIFY2(level, qPrintable(result.fullText()));
        QList<int> expected = levelNumbers(level.get());
        // The level must list at least one number for takeFirst. The removed number is later
        // checked to be absent after the reload.
        const int removed = expected.takeFirst();
        expected << added;
        std::unique_ptr<TDrill> drill;
        auto editor = openEditor(topic, level.get(), drill);
        TSelectAvailable *select = selectorOf(editor.get());
        // The selector is set directly rather than through clicks, and only controlsToLevel
        // carries the change into the level.
        select->setSelectedValues(expected);
        // For ornaments the edit also checks cbQ_2 and cbAccidentals. The reload expects both
        // question types set, accidentals on and trillTurns off.
        if (auto *e = qobject_cast<TMOrnLevelEditor *>(editor.get())) {
            e->cbQ_2->setChecked(true);
            e->cbAccidentals->setChecked(true);
        }
        editor->controlsToLevel();
        // Raised again so that write stores both the row and the sub-tables, whatever
        // controlsToLevel marked.
        level->rowModified = level->subTablesModified = true;
        VERIFY_OK(result, level->write(result, db, mainTable(topic)));
        // The level is read into a fresh object, so the values checked come from the database and
        // not from the edited object.
        std::unique_ptr<TTopicLevel> again = readLevel(db, levelNumber, topic, result);
        QVERIFY2(again, qPrintable(result.fullText()));
        QCOMPARE(asSet(levelNumbers(again.get())), asSet(expected));
        QVERIFY(!levelNumbers(again.get()).contains(removed));
        if (auto *l = qobject_cast<TMOrnLevel *>(again.get()))
            QVERIFY(l->questionTypes[0] && l->questionTypes[1] && l->accidentals && !l->trillTurns);
    }

    // Filtering by a category keeps every included symbol listed and included; "Show all" lists the
    // whole catalogue again.
    void symbolFilterKeepsIncluded()
    {
        TTaskResult result;
        std::unique_ptr<TTopicLevel> level = readLevel(db, 160000, 131, result);
        QVERIFY(level);
        std::unique_ptr<TDrill> drill;
        auto editor = openEditor(131, level.get(), drill);
        auto *e = static_cast<TMSymLevelEditor *>(editor.get());
        const QSet<int> included = asSet(levelNumbers(level.get()));
        // The category combo lists seven entries.
        QCOMPARE(e->lbSymbolFilter->count(), 7);
        e->rbSymbolFiltered->click();
        e->lbSymbolFilter->setCurrentIndex(4); // Notes
        // The included symbols stay on the selected side even when they fall outside the chosen
        // category.
        QCOMPARE(asSet(e->selectAvailable->selectedValues()), included);
        for (int value : availableValues(e->selectAvailable))
            QCOMPARE(TSymbolList::instance().findSymbol(value)->CATEGORY, 4);
        e->rbSymbolsAll->click();
        QCOMPARE(asSet(e->selectAvailable->selectedValues()), included);
        // The available and selected sides do not overlap. A catalogue of N symbols with 3
        // included therefore leaves N - 3 available, and the sum must equal the catalogue size.
        QCOMPARE(availableValues(e->selectAvailable).size() + included.size(), TSymbolList::instance().size());
    }

    // In a German interface a custom level's editor offers no German term it does not list already; a
    // syllabus level's editor offers them all. The level's own German term stays under a filter.
    void termEditorLeavesOutGermanTerms()
    {
        // The scope is held for the whole function, so langCurrent stays de_DE while the editor
        // builds and rebuilds its lists.
        velnor::test::SettingsScope settings;
        settings->langCurrent = QStringLiteral("de_DE");
        TTaskResult result;
        std::unique_ptr<TTopicLevel> level = readLevel(db, 160101, 132, result);
        QVERIFY(level);
        std::unique_ptr<TDrill> drill;
        auto editor = openEditor(132, level.get(), drill);
        auto *e = static_cast<TMTerLevelEditor *>(editor.get());
        QVERIFY(availableValues(e->selectAvailable).contains(10)); // syllabus level: Langsam offered
        // setLevel is called again after customPractice changes so that the editor rebuilds its
        // lists from the drill.
        drill->customPractice = true;
        e->setLevel(drill.get());
        QVERIFY(!availableValues(e->selectAvailable).contains(10));
        // Included German terms stay listed and included, even under a category filter.
        TTermList::instance()->selectByNumbers(static_cast<TMTerLevel *>(level.get())->terms, {12, 10});
        e->setLevel(drill.get());
        QCOMPARE(asSet(e->selectAvailable->selectedValues()), QSet<int>({12, 10}));
        e->rbTermFiltered->click();
        e->lbTermFilter->setCurrentIndex(2); // Style
        QCOMPARE(asSet(e->selectAvailable->selectedValues()), QSet<int>({12, 10}));
        e->rbTermsAll->click();
        // "Show all" disables the category combo.
        QVERIFY(!e->lbTermFilter->isEnabled());
        QCOMPARE(asSet(e->selectAvailable->selectedValues()), QSet<int>({12, 10}));
    }

    // Names with note-value markup read in the interface's naming while no drill is set, and in the
    // drill options' naming once a level of a drill is shown.
    void editorsWriteMarkupInTheirNaming()
    {
        velnor::test::SettingsScope settings;
        settings->langRhythm = 0; // British
        // Copies of catalogue entries 13 and 1 are given the unused numbers 9002 and 9003 and
        // texts with duration markup. They are appended to the shared catalogues so that editors
        // built afterwards list them.
        auto *symbol = new TSymbol(*TSymbolList::instance().findSymbol(13));
        symbol->SYMBOL_NUM = 9002;
        symbol->text = QStringLiteral("A [[duration=4]] symbol");
        auto *concept = new TConcept(*TConceptList::instance()->findConcept(1));
        concept->CONCEPT_NUM = 9003;
        concept->question = QStringLiteral("How long is a [[duration=8]]?");
        TSymbolList::instance().append(symbol);
        TConceptList::instance()->append(concept);
        // Returns the lower-cased text of the row holding the value, or an empty string when the
        // value is not listed, which then fails the contains checks.
        auto textOf = [](TSelectAvailable *select, int value) {
            for (int row = 0; row < select->availableList()->count(); ++row)
                if (select->availableValueAt(row) == value)
                    return select->availableList()->item(row)->text().toLower();
            return QString();
        };
        QString symbolUk, symbolUs, conceptUk, conceptUs;
        {
            TMSymLevelEditor symbols;
            TMConLevelEditor concepts;
            // Read before any setLevel, with no drill yet, so the naming follows langRhythm.
            symbolUk = textOf(symbols.selectAvailable, 9002);
            conceptUk = textOf(concepts.selectAvailable, 9003);
            TTaskResult result;
            std::unique_ptr<TTopicLevel> symLevel = readLevel(db, 160000, 131, result);
            std::unique_ptr<TTopicLevel> conLevel = readLevel(db, 160200, 133, result);
            std::unique_ptr<TDrill> symDrill(registeredTopic(131)->createDrill(nullptr));
            std::unique_ptr<TDrill> conDrill(registeredTopic(133)->createDrill(nullptr));
            symDrill->useTopicLevel(symLevel.get(), {});
            conDrill->useTopicLevel(conLevel.get(), {});
            // Both drills switch to US naming, and setLevel followed by levelToControls makes the
            // editors render the names again.
            symDrill->options.rhythmUSFlag = conDrill->options.rhythmUSFlag = true;
            symbols.setLevel(symDrill.get());
            symbols.levelToControls();
            concepts.setLevel(conDrill.get());
            concepts.levelToControls();
            symbolUs = textOf(symbols.selectAvailable, 9002);
            conceptUs = textOf(concepts.selectAvailable, 9003);
        }
        // Cleanup comes before the checks because a failing QVERIFY returns at once, which would
        // otherwise leave the added entries in catalogues that later functions share.
        TSymbolList::instance().takeAt(TSymbolList::instance().indexOf(symbol));
        TConceptList::instance()->takeAt(TConceptList::instance()->indexOf(concept));
        delete symbol;
        delete concept;
        QVERIFY2(symbolUk.contains("crotchet"), qPrintable(symbolUk));
        QVERIFY2(symbolUs.contains("quarter"), qPrintable(symbolUs));
        QVERIFY2(conceptUk.contains("quaver"), qPrintable(conceptUk));
        QVERIFY2(conceptUs.contains("eighth"), qPrintable(conceptUs));
    }

    // The concepts editor lists every catalogue concept; the ornaments editor every catalogue ornament,
    // whatever the level holds.
    void editorsListTheCatalogue()
    {
        // Built with no level set, each editor's available side is compared against the full
        // catalogue size.
        TMConLevelEditor concepts;
        QCOMPARE(availableValues(concepts.selectAvailable).size(), TConceptList::instance()->size());
        TMOrnLevelEditor ornaments;
        QCOMPARE(availableValues(ornaments.selectAvailable).size(), TOrnamentList::instance().size());
        // A fresh ornament editor starts with cbQ_1 checked.
        QVERIFY(ornaments.cbQ_1->isChecked());
    }
};

// The .moc include follows because this .cpp file itself defines a Q_OBJECT class.
VELNOR_TEST_CLASS(TestKnowledgeEditors);
#include "tst_knowledgeeditors.moc"
