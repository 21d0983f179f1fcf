// The instrument topics' levels and level editors: each level class goes through the database with its
// instruments; each editor opens every supplied level and saves it unchanged (instruments compared as
// sets), and an edit made with its controls is what a reload shows; new levels open with the defaults.
#include "instrumenttestutil.h"

#include "support/testdatabase.h"
#include "support/testmain.h"

#include "leveledit/panes/tleveleditorinstrument.h"
#include "topics/knowledge/instrumentkeys/inskeydrill.h"
#include "topics/knowledge/instrumentkeys/inskeyeditor.h"
#include "topics/knowledge/instrumentknowledge/insknodrill.h"
#include "topics/knowledge/instrumentknowledge/insknoeditor.h"
#include "topics/knowledge/instrumentranges/insrandrill.h"
#include "topics/knowledge/instrumentranges/insraneditor.h"
#include "topics/knowledge/instrumentrecognition/insrecdrill.h"
#include "topics/knowledge/instrumentrecognition/insreceditor.h"
#include "topics/knowledge/instrumenttransposition/instradrill.h"
#include "topics/knowledge/instrumenttransposition/instraeditor.h"
#include "uiwidgets/tcombobox.h"

#include <QLabel>
#include <QRadioButton>
#include "uiwidgets/tlistwidget.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QToolButton>

using namespace instrumenttest;

namespace {

// Collects each instrument's INSTRUMENT_NUM into a set, so comparisons ignore both order and
// repeats; an empty list gives an empty set.
QSet<int> numbersOf(const TInstrumentList &list)
{
    QSet<int> numbers;
    for (const TInstrument *i : list)
        numbers.insert(i->INSTRUMENT_NUM);
    return numbers;
}

// Returns the instruments member of whichever of the five instrument level classes the level is,
// found by trying each qobject_cast in turn; any other class gives nullptr.
TLevelInstrument *instrumentsOf(TTopicLevel *level)
{
    if (auto *l = qobject_cast<TMInsKeyLevel *>(level))
        return &l->instruments;
    if (auto *l = qobject_cast<TMInsKnoLevel *>(level))
        return &l->instruments;
    if (auto *l = qobject_cast<TMInsRanLevel *>(level))
        return &l->instruments;
    if (auto *l = qobject_cast<TMInsRecLevel *>(level))
        return &l->instruments;
    if (auto *l = qobject_cast<TMInsTraLevel *>(level))
        return &l->instruments;
    return nullptr;
}

// The level's own settings as text, to compare before and after.
QString flagsOf(TTopicLevel *level)
{
    // The recognition level has no branch here, so its text stays empty and only its instruments
    // take part in the comparisons.
    QString text;
    if (auto *l = qobject_cast<TMInsKeyLevel *>(level))
        text = QString("%1%2").arg(l->question1).arg(l->question2);
    if (auto *l = qobject_cast<TMInsKnoLevel *>(level))
        for (bool on : l->questionTypes)
            text += on ? '1' : '0';
    if (auto *l = qobject_cast<TMInsRanLevel *>(level))
        text = QString("%1%2").arg(l->rangeComfortable).arg(l->rangePro);
    if (auto *l = qobject_cast<TMInsTraLevel *>(level)) {
        // Transposition text is the question-type characters, a space, four option flags, the bar
        // count, the key-signature flag, then sharp and flat pairs.
        for (bool on : l->questionTypes)
            text += on ? '1' : '0';
        // Traced with the transposition edit's result "1010 0011 8 1 ": keyExtended and keyReveal
        // are 0, answerKeySig and melody are 1, melodyBars is 8 and showKeySignature is 1.
        text += QString(" %1%2%3%4 %5 %6 ").arg(l->keyExtended).arg(l->keyReveal).arg(l->answerKeySig).arg(l->melody)
                    .arg(l->melodyBars).arg(l->keySignatures.showKeySignature);
        // Eight entries, written as the sharp then the flat for each index, so 16 characters
        // follow the last space.
        for (int i = 0; i < 8; ++i)
            text += QString("%1%2").arg(l->keySignatures.sharps[i]).arg(l->keySignatures.flats[i]);
    }
    return text;
}

// Reads the value behind each row of the pane's included list, so the result can be compared with
// the level's instrument numbers as a set.
QSet<int> includedValues(const TLevelEditorInstrument *pane)
{
    QSet<int> values;
    for (int row = 0; row < pane->includedList()->count(); ++row)
        values.insert(pane->includedList()->valueAt(row, -1));
    return values;
}

} // namespace

// Every test here shares one database connection and the loaded instrument catalogue, both set up
// in initTestCase before any other slot runs.
class TestInstrumentEditors : public QObject
{
    Q_OBJECT

    velnor::test::TestDatabase tdb;
    QSqlDatabase db;

    // Builds a drill for the topic, hands it the level, then builds the editor on that drill and
    // fills its controls. The drill is handed back through the reference because the editor is
    // given only drill.get(). Callers declare the drill before the editor, so the editor is
    // destroyed first.
    std::unique_ptr<TLevelEditor> openEditor(int topic, TTopicLevel *level, std::unique_ptr<TDrill> &drill)
    {
        drill.reset(registeredTopic(topic)->createDrill(nullptr));
        drill->useTopicLevel(level, {});
        std::unique_ptr<TLevelEditor> editor(registeredTopic(topic)->createLevelEditor(nullptr));
        editor->setLevel(drill.get());
        editor->levelToControls();
        return editor;
    }
    // Finds the instrument pane by its object name "selectInstruments"; the result is null when no
    // child has that name.
    static TLevelEditorInstrument *paneOf(TLevelEditor *editor)
    {
        return editor->findChild<TLevelEditorInstrument *>(QStringLiteral("selectInstruments"));
    }

private slots:
    // Opens the test database and loads the instrument catalogue into the TInstrumentData
    // singleton, which the later lookups by number read from.
    void initTestCase()
    {
        VERIFY_OPEN(tdb, db);
        TTaskResult result;
        VERIFY_OK(result, TInstrumentData::instance().load(result, db));
    }

    // Each level class written with its instruments and its own columns, then read back.
    void levelRoundTrip_data()
    {
        // One row per topic, giving the topic number and the instrument numbers to store; the
        // lists are in no particular order because the check compares sets.
        QTest::addColumn<int>("topic");
        QTest::addColumn<QList<int>>("numbers");
        QTest::newRow("keys") << 144 << QList<int>{12, 8, 13};
        QTest::newRow("knowledge") << 151 << QList<int>{1, 27, 33};
        QTest::newRow("ranges") << 142 << QList<int>{5, 4};
        QTest::newRow("recognition") << 145 << QList<int>{17, 1, 3};
        QTest::newRow("transposition") << 143 << QList<int>{8, 35};
    }

    void levelRoundTrip()
    {
        QFETCH(int, topic);
        QFETCH(QList<int>, numbers);
        // Makes the level number distinct for each row, e.g. topic 144 gives 1061144.
        const int levelNumber = 1061000 + topic;
        // Creates the general level row and an empty row in the topic's main table before the
        // level object is written.
        VERIFY_RUN(db, QString("insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) "
                               "values (%1, 15, %2, 99, 'Round trip')").arg(levelNumber).arg(topic));
        VERIFY_RUN(db, QString("insert into %1 (LEVEL_DEF_NUM) values (%2)").arg(mainTable(topic)).arg(levelNumber));
        std::unique_ptr<TTopicLevel> level(registeredTopic(topic)->createLevel());
        level->levelDefNum = levelNumber;
        // Fills the level's instrument list from the catalogue by number.
        TInstrumentData::instance().instrumentsByNumbers(*instrumentsOf(level.get()), numbers);
        // Each class gets values other than its defaults, so the comparison after reading shows
        // that its own columns were stored and not just left at default.
        if (auto *l = qobject_cast<TMInsKeyLevel *>(level.get()))
            l->question1 = false, l->question2 = true;
        if (auto *l = qobject_cast<TMInsKnoLevel *>(level.get()))
            l->questionTypes[2] = l->questionTypes[8] = true;
        if (auto *l = qobject_cast<TMInsRanLevel *>(level.get()))
            l->rangePro = true;
        if (auto *l = qobject_cast<TMInsTraLevel *>(level.get())) {
            l->questionTypes[3] = l->melody = l->keyReveal = true;
            l->melodyBars = 4;
            l->keySignatures.flats[2] = true;
        }
        // The settings text is taken before the write, to compare with what is read back.
        const QString flags = flagsOf(level.get());
        // Marks both the level row and its sub-tables as changed before writing.
        level->rowModified = level->subTablesModified = true;
        TTaskResult result;
        VERIFY_OK(result, level->write(result, db, mainTable(topic)));
        // A number that left the catalogue is dropped when the level is read.
        VERIFY_RUN(db, QString("insert into L_INSTRUMENT (LEVEL_DEF_NUM, INSTRUMENT_NUM) values (%1, 9999)").arg(levelNumber));
        std::unique_ptr<TTopicLevel> read = readLevel(db, levelNumber, topic, result);
        QVERIFY2(read, qPrintable(result.fullText()));
        // The stray number 9999 is not in the expected set, so this also checks that it was
        // dropped.
        QCOMPARE(numbersOf(*instrumentsOf(read.get())), QSet<int>(numbers.begin(), numbers.end()));
        QCOMPARE(flagsOf(read.get()), flags);
    }

    // Every supplied level opens in its editor and comes back unchanged; only fitting instruments are
    // offered.
    void suppliedLevelsSaveUnchanged_data()
    {
        // One row per supplied level of each topic, named "topic/level", for example "143/161400".
        QTest::addColumn<int>("topic");
        QTest::addColumn<int>("levelNumber");
        for (int topic : {142, 143, 144, 145, 151})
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
        // Instruments and settings are recorded before the editor touches the level.
        const QSet<int> before = numbersOf(*instrumentsOf(level.get()));
        const QString flags = flagsOf(level.get());
        std::unique_ptr<TDrill> drill;
        auto editor = openEditor(topic, level.get(), drill);
        QCOMPARE(editor->tabText(0), QString("Custom Level"));
        TLevelEditorInstrument *pane = paneOf(editor.get());
        QVERIFY(pane);
        // The pane must show exactly the level's instruments when it opens.
        QCOMPARE(includedValues(pane), before);
        // Writes the untouched controls back into the level; nothing should change.
        editor->controlsToLevel();
        QCOMPARE(numbersOf(*instrumentsOf(level.get())), before);
        QCOMPARE(flagsOf(level.get()), flags);
        // An empty string from check means the level passes its checks.
        QCOMPARE(level->check(), QString());
    }

    // What each editor offers: instruments with key ranges, knowledge, full ranges, samples.
    void editorsOfferFittingInstruments()
    {
        for (int topic : {142, 143, 144, 145, 151}) {
            // Each editor is created without a level, and its available list is read straight
            // after construction.
            std::unique_ptr<TLevelEditor> editor(registeredTopic(topic)->createLevelEditor(nullptr));
            TInstrumentList offered;
            if (auto *e = qobject_cast<TMInsKeyLevelEditor *>(editor.get()))
                offered = e->available;
            if (auto *e = qobject_cast<TMInsKnoLevelEditor *>(editor.get()))
                offered = e->available;
            if (auto *e = qobject_cast<TMInsRanLevelEditor *>(editor.get()))
                offered = e->available;
            if (auto *e = qobject_cast<TMInsRecLevelEditor *>(editor.get()))
                offered = e->available;
            if (auto *e = qobject_cast<TMInsTraLevelEditor *>(editor.get()))
                offered = e->available;
            // At least two instruments must be offered for every topic.
            QVERIFY(offered.count() >= 2);
            for (const TInstrument *i : offered) {
                // Each topic has its own test of fitness: 144 needs key ranges, 151 knowledge, 142
                // a key range for the range, 145 wave files, and 143 a key signature or an octave
                // shift.
                if (topic == 144)
                    QVERIFY(!i->keyRanges.isEmpty());
                if (topic == 151)
                    QVERIFY(i->hasKnowledge());
                if (topic == 142)
                    QVERIFY(i->rangeKeyRange());
                if (topic == 145)
                    QVERIFY(i->NUMBER_WAVE_FILES > 0);
                if (topic == 143)
                    QVERIFY(i->hasKeySignature() || i->hasOctaveShift());
            }
            // Drums have no samples, key ranges or ranges here.
            if (topic != 151)
                QVERIFY(!offered.findInstrument(23));
        }
    }

    // A new level opens with its defaults: keys asks the common key only, the others nothing, and no
    // instrument is included.
    void newLevelsOpenWithDefaults()
    {
        for (int topic : {142, 143, 144, 145, 151}) {
            std::unique_ptr<TTopicLevel> level(registeredTopic(topic)->createLevel());
            std::unique_ptr<TDrill> drill;
            auto editor = openEditor(topic, level.get(), drill);
            // A fresh level includes no instruments.
            QVERIFY(includedValues(paneOf(editor.get())).isEmpty());
            // Among the check boxes whose names start with "question", only the one named
            // "question1" may be checked.
            QList<QCheckBox *> boxes = editor->findChildren<QCheckBox *>();
            for (QCheckBox *box : boxes)
                if (box->objectName().startsWith(QLatin1String("question")))
                    QCOMPARE(box->isChecked(), box->objectName() == QLatin1String("question1"));
        }
        // The material question stands under the bowed-string box, the two string questions inside it.
        TMInsKnoLevelEditor editor;
        QCOMPARE(editor.questions[7]->parentWidget(), static_cast<QWidget *>(editor.gbQuestionTypeString));
        QCOMPARE(editor.questions[8]->parentWidget(), static_cast<QWidget *>(editor.gbQuestionTypeString));
        // The other question box, index 6, must stand outside that box.
        QVERIFY(editor.questions[6]->parentWidget() != editor.gbQuestionTypeString);
    }

    // An edit made with each editor's controls is what a reload of the level shows.
    void editsAreSaved_data()
    {
        QTest::addColumn<int>("topic");
        QTest::addColumn<int>("levelNumber");
        // The "added" column is the instrument number to include with the controls.
        QTest::addColumn<int>("added");
        QTest::newRow("keys") << 144 << 161001 << 13;
        QTest::newRow("knowledge") << 151 << 161103 << 5;
        QTest::newRow("ranges") << 142 << 161200 << 33;
        QTest::newRow("recognition") << 145 << 161300 << 33;
        QTest::newRow("transposition") << 143 << 161400 << 31;
    }

    void editsAreSaved()
    {
        QFETCH(int, topic);
        QFETCH(int, levelNumber);
        QFETCH(int, added);
        TTaskResult result;
        std::unique_ptr<TTopicLevel> level = readLevel(db, levelNumber, topic, result);
        QVERIFY2(level, qPrintable(result.fullText()));
        // The expected set starts from what the level stores now and is then changed step by step
        // as the controls are used.
        QSet<int> expected = numbersOf(*instrumentsOf(level.get()));
        std::unique_ptr<TDrill> drill;
        auto editor = openEditor(topic, level.get(), drill);
        TLevelEditorInstrument *pane = paneOf(editor.get());
        // Exclude the first included instrument, include one from its family's list.
        const int removed = pane->includedList()->valueAt(0, -1);
        pane->includedList()->setCurrentRow(0);
        pane->excludeButton()->click();
        expected.remove(removed);
        const TInstrument *instrument = TInstrumentData::instance().instruments.findInstrument(added);
        QVERIFY(instrument);
        // Selecting the instrument's first group first puts the added instrument into the
        // available list, where its row can then be found.
        pane->groupList()->setCurrentRow(pane->groupList()->rowOfValue(instrument->groups.first()));
        pane->availableList()->setCurrentRow(pane->availableList()->rowOfValue(added));
        pane->includeButton()->click();
        expected.insert(added);
        // The pane must already show the change before anything is saved.
        QCOMPARE(includedValues(pane), expected);
        QString flags;
        // Each editor gets one setting changed through its controls; recognition has none here, so
        // only its instruments change.
        if (auto *e = qobject_cast<TMInsKeyLevelEditor *>(editor.get()))
            e->question1->setChecked(true);
        if (auto *e = qobject_cast<TMInsKnoLevelEditor *>(editor.get()))
            e->questions[6]->setChecked(true);
        if (auto *e = qobject_cast<TMInsRanLevelEditor *>(editor.get()))
            e->range_pro->setChecked(true);
        if (auto *e = qobject_cast<TMInsTraLevelEditor *>(editor.get())) {
            e->questions[2]->click();
            e->optionShowAnswerKey->click();
            e->rbMelody->click();
            // Chooses 8 bars, the value seen in the expected transposition text.
            e->lbNumberBar->selectValue(8);
        }
        // Copies the edited controls into the level, and the settings text is taken from the level
        // afterwards, so the reload is compared with what the controls produced.
        editor->controlsToLevel();
        flags = flagsOf(level.get());
        level->rowModified = level->subTablesModified = true;
        VERIFY_OK(result, level->write(result, db, mainTable(topic)));
        std::unique_ptr<TTopicLevel> again = readLevel(db, levelNumber, topic, result);
        QVERIFY2(again, qPrintable(result.fullText()));
        QCOMPARE(numbersOf(*instrumentsOf(again.get())), expected);
        QCOMPARE(flagsOf(again.get()), flags);
        // The fixed strings pin the actual values: keys asks both questions, knowledge has
        // question types 6 to 8 on, and ranges has both range flags on.
        if (topic == 144)
            QCOMPARE(flags, QString("11"));
        if (topic == 151)
            QCOMPARE(flags, QString("000000111"));
        if (topic == 142)
            QCOMPARE(flags, QString("11"));
        // Only the start of the transposition text is fixed; the key-signature pairs after it come
        // from the stored level.
        if (topic == 143)
            QVERIFY2(flags.startsWith("1010 0011 8 1 "), qPrintable(flags));
    }

    // The transposition editor's rules: less common keys force the key into the name; the bars follow
    // the melody choice; the answer key signature needs a written-answer question.
    void transpositionEditorRules()
    {
        std::unique_ptr<TTopicLevel> level(registeredTopic(143)->createLevel());
        std::unique_ptr<TDrill> drill;
        auto editor = openEditor(143, level.get(), drill);
        // Topic 143 creates the transposition editor, so the cast to TMInsTraLevelEditor matches
        // what the factory returns.
        auto *e = static_cast<TMInsTraLevelEditor *>(editor.get());
        QVERIFY(e->optionShowQuestionKey->isChecked());
        // A new level starts on single notes, so the bar count and its label are disabled.
        QVERIFY(!e->lbNumberBar->isEnabled() && !e->lblNumberBar->isEnabled());
        e->rbMelody->click();
        QVERIFY(e->lbNumberBar->isEnabled());
        e->rbSingleNote->click();
        QVERIFY(!e->lbNumberBar->isEnabled());
        QVERIFY(!e->optionShowAnswerKey->isEnabled());
        // Turning question 3 on enables the answer key option. Once that option is checked,
        // turning question 3 off again must both disable it and clear it.
        e->questions[3]->click();
        QVERIFY(e->optionShowAnswerKey->isEnabled());
        e->optionShowAnswerKey->click();
        e->questions[3]->click();
        QVERIFY(!e->optionShowAnswerKey->isEnabled() && !e->optionShowAnswerKey->isChecked());
        // Allowing less common keys forces the instrument key option on and locks it. Turning that
        // off unlocks it but leaves it checked.
        e->optionAllowLessCommonKeys->click();
        QVERIFY(e->optionShowInstrumentKey->isChecked() && !e->optionShowInstrumentKey->isEnabled());
        e->optionAllowLessCommonKeys->click();
        QVERIFY(e->optionShowInstrumentKey->isChecked() && e->optionShowInstrumentKey->isEnabled());
        // The bar list offers four choices.
        QCOMPARE(e->lbNumberBar->count(), 4);
    }
};

VELNOR_TEST_CLASS(TestInstrumentEditors);
#include "tst_instrumenteditors.moc"
