// The per-class metronome, Professor and topics pages in their host forms (form 13, tabs 0 to 2),
// driven through their controls on the real database: edit, close (save), reopen; a refused write
// keeps the form open and the edit, and can be retried or left.
#include "admin/classes/classsettingspages.h"
#include "classworld.h"
#include "records/curriculum/level.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "records/schoolclass.h"
#include "topicsframework/topic.h"
#include "topicsframework/topicmanager.h"
#include "support/clickbutton.h"
#include "support/dbfaults.h"
#include "support/modalanswerer.h"
#include "support/screenshots.h"
#include "support/testmain.h"
#include "uiwidgets/tcheckboxtable.h"
#include "uiwidgets/tcombobox.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

using velnor::test::ClassWorld;
using velnor::test::DatabaseFaults;
using velnor::test::MessageBoxScript;

namespace {
// The column name is put into the SQL text as it stands, so only literal column names are passed.
int classValue(const ClassWorld &world, const QString &column, int classNum)
{
    return velnor::test::scalar(world.rows(), QStringLiteral("select %1 from G_CLASS where CLASS_NUM = %2")
                                                  .arg(column)
                                                  .arg(classNum))
        .toInt();
}
// Counts every per-topic row stored for a class, active or not.
int topicRows(const ClassWorld &world, int classNum)
{
    return velnor::test::count(world.rows(),
                               QStringLiteral("select count(*) from G_CLASSTOPIC where CLASS_NUM = %1").arg(classNum));
}
} // namespace

class ClassSettingsPagesTest : public QObject
{
    Q_OBJECT
private slots:
    void metronomeEditSaveReopen()
    {
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TClassMetroPage *page = nullptr;
        // Tab 0 is the metronome page for class 2, and the caption ends with the class name.
        auto host = world.open(0, 2, page);
        QVERIFY(page);
        QCOMPARE(host->windowCaption->text(), QStringLiteral("Metronome & Controllers Settings - Brass"));
        // All six start checked, and the fixture's insert for class 2 sets none of these columns.
        for (QCheckBox *box : {page->use_metro_rhy, page->user_chg_metro, page->use_keyboard, page->use_guitar,
                               page->use_midi_keyboard, page->use_solfege})
            QVERIFY(box->isChecked());
        velnor::test::saveShot(host.get(), QStringLiteral("class_metronome.png"));

        // Closing without a change writes nothing, so a refused write is never reached.
        {
            // The braces limit the fault to this close, and it is switched off again before the
            // block ends.
            DatabaseFaults faults(world.rows());
            VERIFY_FAULT(faults, failWrites("G_CLASS", true));
            MessageBoxScript boxes;
            QVERIFY(host->close());
            QCOMPARE(boxes.count(), 0);
            VERIFY_FAULT(faults, failWrites("G_CLASS", false));
        }
        // Reassigning host destroys the previous form, so each open gives a fresh page that reads
        // the stored values.
        host = world.open(0, 2, page);
        velnor::test::clickButton(page->use_keyboard);
        velnor::test::clickButton(page->user_chg_metro);
        QVERIFY(host->close());
        // Only the two clicked boxes change; USE_GUITAR stays 1, so untouched columns keep their
        // values.
        QCOMPARE(classValue(world, "USE_KEYBOARD", 2), 0);
        QCOMPARE(classValue(world, "USER_CHG_METRO", 2), 0);
        QCOMPARE(classValue(world, "USE_GUITAR", 2), 1);
        host = world.open(0, 2, page);
        QVERIFY(!page->use_keyboard->isChecked());
        QVERIFY(page->use_guitar->isChecked());
    }

    // A refused write: the form stays open (No) with the edit, a retry saves it; or the user leaves (Yes).
    void metronomeFailedSaveCanBeRetriedOrLeft()
    {
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TClassMetroPage *page = nullptr;
        auto host = world.open(0, 2, page);
        DatabaseFaults faults(world.rows());
        VERIFY_FAULT(faults, failWrites("G_CLASS", true));
        // The edit is made after the fault is armed, so the close is the first write and it is
        // refused.
        velnor::test::clickButton(page->use_solfege);
        {
            // Ok acknowledges the failure and No declines to leave, so close returns false and the
            // form stays open.
            MessageBoxScript boxes({QMessageBox::Ok, QMessageBox::No});
            QVERIFY(!host->close());
            QCOMPARE(boxes.count(), 2);
            QCOMPARE(boxes.texts().first(), QStringLiteral("We couldn't save class details."));
        }
        QVERIFY(host->isVisible());
        QVERIFY(!page->use_solfege->isChecked());
        // The record stays modified, and that is what the retry on close writes.
        QVERIFY(world.session->classList()->find(2)->modified);
        VERIFY_FAULT(faults, failWrites("G_CLASS", false));
        QVERIFY(host->close());
        QCOMPARE(classValue(world, "USE_SOLFEGE", 2), 0);

        host = world.open(0, 2, page);
        VERIFY_FAULT(faults, failWrites("G_CLASS", true));
        velnor::test::clickButton(page->use_guitar);
        // Yes leaves without saving, so USE_GUITAR keeps the stored 1.
        MessageBoxScript leave({QMessageBox::Ok, QMessageBox::Yes});
        QVERIFY(host->close());
        QCOMPARE(classValue(world, "USE_GUITAR", 2), 1);
    }

    void metronomeOfMissingClass()
    {
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TClassMetroPage *page = nullptr;
        // No class 999 exists: the title ends with an empty name, the boxes take their defaults,
        // and closing writes nothing, so no box appears.
        auto host = world.open(0, 999, page);
        QVERIFY(page);
        QCOMPARE(page->windowTitle(), QStringLiteral("Metronome & Controllers Settings - "));
        QVERIFY(page->use_solfege->isChecked());
        MessageBoxScript boxes;
        QVERIFY(host->close());
        QCOMPARE(boxes.count(), 0);
    }

    void professorThresholdsAndTopicRows()
    {
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TClassProfessorPage *page = nullptr;
        // Tab 2 is the Professor page; class 2 starts in shared-threshold mode with an up
        // threshold of 80.
        auto host = world.open(2, 2, page);
        QVERIFY(page);
        QCOMPARE(page->windowTitle(), QStringLiteral("Professor - Brass"));
        QVERIFY(page->sameButton->isChecked());
        QVERIFY(page->sameBox->isEnabled());
        QVERIFY(!page->individualBox->isEnabled());
        QCOMPARE(page->sameUpPercent->value(), 80);
        velnor::test::saveShot(host.get(), QStringLiteral("class_professor.png"));

        // The two thresholds of a group bound each other.
        page->sameDownPercent->setValue(40);
        QCOMPARE(page->sameUpPercent->minimum(), 40);
        QCOMPARE(page->sameUpText->text(), QStringLiteral("Level Up Threshold 40-100%"));
        page->sameUpPercent->setValue(20);
        QCOMPARE(page->sameUpPercent->value(), 40);
        page->sameUpPercent->setValue(70);
        QCOMPARE(page->sameDownPercent->maximum(), 70);
        QCOMPARE(page->sameDownText->text(), QStringLiteral("Level Down Threshold 1-70%"));
        QVERIFY(host->close());
        QCOMPARE(classValue(world, "PERC_DOWN", 2), 40);
        QCOMPARE(classValue(world, "PERC_UP", 2), 70);
        // Shared thresholds store no per-topic rows.
        QCOMPARE(topicRows(world, 2), 0);

        // Individual settings: an unchanged topic makes no row, a changed one does; the class's own
        // thresholds stay.
        host = world.open(2, 2, page);
        QVERIFY2(page->professorTopic->count() >= 2, "the edition's topics are listed");
        velnor::test::clickButton(page->individualButton);
        QVERIFY(page->individualBox->isEnabled());
        // The individual boxes show 80, 30 and 15, not the class's stored 70 and 40.
        QCOMPARE(page->individualUpPercent->value(), 80);
        QCOMPARE(page->individualDownPercent->value(), 30);
        QCOMPARE(page->individualQuestions->value(), 15);
        page->professorTopic->setCurrentIndex(1);
        page->individualQuestions->setValue(25);
        const int topic = page->professorTopic->currentValue(0);
        QVERIFY(host->close());
        // USE_GENERAL 0 records individual mode while PERC_UP keeps 70, and only the changed topic
        // gets a row.
        QCOMPARE(classValue(world, "USE_GENERAL", 2), 0);
        QCOMPARE(classValue(world, "PERC_UP", 2), 70);
        QCOMPARE(topicRows(world, 2), 1);
        QCOMPARE(velnor::test::scalar(world.rows(), QStringLiteral("select MIN_ATTEMPTED from G_CLASSTOPIC where "
                                                                   "CLASS_NUM = 2 and TOPIC_NUM = %1")
                                                        .arg(topic))
                     .toInt(),
                 25);
        host = world.open(2, 2, page);
        QVERIFY(page->individualButton->isChecked());
        page->professorTopic->selectValue(topic);
        QCOMPARE(page->individualQuestions->value(), 25);
    }

    void topicsActiveRetriesAndAllNone()
    {
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TClassTopicsPage *page = nullptr;
        // Tab 1 is the topics page.
        auto host = world.open(1, 2, page);
        QVERIFY(page);
        QCOMPARE(page->windowTitle(), QStringLiteral("Active Topics - Brass"));
        const int rows = page->topics->rowCount();
        QVERIFY2(rows >= 2, "the edition's topics are listed");
        // Column 1 holds retries and column 2 the minimum level. Row 0 shows 1 retry and no level,
        // and it is checked even though no row is stored yet.
        QCOMPARE(page->topics->cellText(0, 1), QStringLiteral("1"));
        QCOMPARE(page->topics->cellText(0, 2), QStringLiteral("--- Not selected ---"));
        QVERIFY(page->topics->isRowChecked(0));
        QCOMPARE(topicRows(world, 2), 0);
        velnor::test::saveShot(host.get(), QStringLiteral("class_topics.png"));

        // Unchecking a topic disables its cells and stores an inactive row at once.
        page->topics->setRowChecked(1, false);
        QVERIFY(!page->topics->cellHasFlag(1, 1, Qt::ItemIsEnabled));
        QVERIFY(!page->topics->cellHasFlag(1, 2, Qt::ItemIsEnabled));
        const int topic = page->topics->itemValue(1, 0);
        QCOMPARE(velnor::test::scalar(world.rows(), QStringLiteral("select TOPIC_ACTIVE from G_CLASSTOPIC where "
                                                                   "CLASS_NUM = 2 and TOPIC_NUM = %1")
                                                        .arg(topic))
                     .toInt(),
                 0);
        // Without retries no retries cell can be edited.
        velnor::test::clickButton(page->retry_wrong);
        QVERIFY(!page->topics->cellHasFlag(0, 1, Qt::ItemIsEnabled));
        QVERIFY(page->topics->cellHasFlag(0, 2, Qt::ItemIsEnabled));

        // "All" turns the existing row active and adds none; "None" then closing stores every topic inactive.
        velnor::test::clickButton(page->btnSelectAllTopics);
        QVERIFY(host->close());
        QCOMPARE(topicRows(world, 2), 1);
        QCOMPARE(classValue(world, "RETRYWRONG", 2), 0);
        QCOMPARE(velnor::test::count(world.rows(), "select count(*) from G_CLASSTOPIC where TOPIC_ACTIVE = 0"), 0);
        host = world.open(1, 2, page);
        velnor::test::clickButton(page->btnSelectNoneTopics);
        QVERIFY(host->close());
        // None stores an inactive row for every listed topic, so the count equals the row count
        // read at the start.
        QCOMPARE(velnor::test::count(world.rows(),
                                     "select count(*) from G_CLASSTOPIC where CLASS_NUM = 2 and TOPIC_ACTIVE = 0"),
                 rows);
    }

    void topicsRetriesEditSaves()
    {
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TClassTopicsPage *page = nullptr;
        auto host = world.open(1, 3, page);
        // Changing the cell text saves at once: the row is in the database before the form closes.
        page->topics->item(0, 1)->setText(QStringLiteral("4"));
        const int topic = page->topics->itemValue(0, 0);
        QCOMPARE(velnor::test::scalar(world.rows(), QStringLiteral("select NUMRETRIES from G_CLASSTOPIC where "
                                                                   "CLASS_NUM = 3 and TOPIC_NUM = %1")
                                                        .arg(topic))
                     .toInt(),
                 4);
        QVERIFY(host->close());
    }

    // A save that fails while the form stays open (a cell, the syllabus, All or None) says why and asks
    // nothing; the edit stays pending, and a refused syllabus change keeps the level column and the
    // syllabus it shows. Closing still offers to leave.
    void topicsFailedSaveOnThePage_data()
    {
        QTest::addColumn<QString>("then");
        // An empty value means only the unchecked cell is changed.
        QTest::newRow("a cell") << "";
        QTest::newRow("the syllabus") << "syllabus";
        QTest::newRow("None") << "none";
    }
    void topicsFailedSaveOnThePage()
    {
        QFETCH(QString, then);
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // A minimum level of syllabus 15 for the first topic that has levels there.
        const TSyllabus *syllabus = world.session->syllabusList()->find(15);
        QVERIFY(syllabus);
        int levelTopic = 0;
        QString levelName;
        for (const TIntText &topic : topicChoiceList(TTopicManager::of(*world.session)->topics, false)) {
            if (const TLevelList *levels = syllabus->topicLevels(topic.value))
                for (const TLevel *level : levels->items)
                    if (level->LEVEL_SEQ_NUM >= 1 && levelTopic == 0) {
                        levelTopic = topic.value;
                        levelName = level->LEVEL_NAME;
                        QVERIFY(velnor::test::run(world.rows(),
                                                  QStringLiteral("insert into G_CLASSLEVELS (CLASS_NUM, TOPIC_NUM, "
                                                                 "SYLLABUS_NUM, LEVEL_DEF_NUM) values (2, %1, 15, %2)")
                                                      .arg(topic.value)
                                                      .arg(level->LEVEL_DEF_NUM)));
                    }
        }
        QVERIFY2(levelTopic > 0, "syllabus 15 has levels");
        // A school syllabus without levels to change to.
        QVERIFY(velnor::test::run(world.rows(), QStringLiteral("insert into G_SYLLABUS (SYLLABUS_NUM, SYLLABUS_NAME) "
                                                               "values (1000101, 'Mine')")));
        // Both are reread so the page sees the new syllabus and the inserted level.
        QVERIFY(world.session->readSyllabi(true));
        QVERIFY(world.session->readClasses(true));
        TClassTopicsPage *page = nullptr;
        auto host = world.open(1, 2, page);
        QVERIFY(page);
        int levelRow = -1;
        for (int row = 0; row < page->topics->rowCount(); ++row)
            if (page->topics->itemValue(row, 0) == levelTopic)
                levelRow = row;
        QCOMPARE(page->topics->cellText(levelRow, 2), levelName);
        QCOMPARE(page->comboSyllabus->currentValue(0), 15);
        int other = 0;
        for (int i = 0; i < page->comboSyllabus->count() && other == 0; ++i)
            if (page->comboSyllabus->valueAt(i, 0) != 15)
                other = page->comboSyllabus->valueAt(i, 0);
        QVERIFY2(other > 0, "another syllabus is offered");
        // The unchecked row differs from the level row, so the level cell's checks are not
        // disturbed.
        const int uncheckedRow = levelRow == 0 ? 1 : 0;
        const int unchecked = page->topics->itemValue(uncheckedRow, 0);

        DatabaseFaults faults(world.rows());
        VERIFY_FAULT(faults, failWrites("G_CLASSTOPIC", true));
        {
            // Yes would be the answer to a question: none may come.
            MessageBoxScript boxes({QMessageBox::Yes});
            page->topics->setRowChecked(uncheckedRow, false);
            if (then == QLatin1String("syllabus"))
                page->comboSyllabus->setCurrentIndex(page->comboSyllabus->indexOfValue(other));
            else if (then == QLatin1String("none"))
                velnor::test::clickButton(page->btnSelectNoneTopics);
            // A cell alone gives one failure. The syllabus change or None adds a second failure,
            // and neither asks a question.
            QCOMPARE(boxes.count(), then.isEmpty() ? 1 : 2);
            for (const QString &text : boxes.texts())
                QCOMPARE(text.section(QLatin1Char('\n'), 0, 0), QStringLiteral("We couldn't save class details."));
        }
        QVERIFY(host->isVisible());
        // Nothing moved: the level, the combo and the page's level syllabus are still those of
        // syllabus 15, and nothing is stored.
        QCOMPARE(page->topics->cellText(levelRow, 2), levelName);
        QCOMPARE(page->comboSyllabus->currentValue(0), 15);
        QCOMPARE(page->levelSyllabus()->SYLLABUS_NUM, 15);
        QCOMPARE(topicRows(world, 2), 0);
        {
            // Ok acknowledges the save failure on close and No declines to leave; the second box
            // is the question.
            MessageBoxScript boxes({QMessageBox::Ok, QMessageBox::No});
            QVERIFY(!host->close());
            QCOMPARE(boxes.texts().value(1), QStringLiteral("Your changes have not been saved.  Close without saving "
                                                            "them?"));
        }
        VERIFY_FAULT(faults, failWrites("G_CLASSTOPIC", false));
        if (then == QLatin1String("syllabus")) {
            // Saved now, the change goes through.
            page->comboSyllabus->setCurrentIndex(page->comboSyllabus->indexOfValue(other));
            QCOMPARE(page->levelSyllabus()->SYLLABUS_NUM, other);
            QCOMPARE(page->topics->cellText(levelRow, 2), QStringLiteral("--- Not selected ---"));
        }
        // Closing now saves the pending edits.
        QVERIFY(host->close());
        const QString inactive = QStringLiteral("select count(*) from G_CLASSTOPIC where CLASS_NUM = 2 and TOPIC_ACTIVE = 0");
        // In every case, the topic unchecked during the fault is now stored as inactive.
        QCOMPARE(velnor::test::count(world.rows(), inactive + QStringLiteral(" and TOPIC_NUM = %1").arg(unchecked)), 1);
        if (then == QLatin1String("none"))
            QCOMPARE(velnor::test::count(world.rows(), inactive), page->topics->rowCount());
    }

    // The session reads its classes again while a form is open: the page edits the new record.
    void followsReloadedClassList()
    {
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TClassMetroPage *page = nullptr;
        auto host = world.open(0, 2, page);
        // The classes are reread while the form is open, and the click after it must change the
        // new record.
        QVERIFY(world.session->readClasses(true));
        velnor::test::clickButton(page->use_midi_keyboard);
        QVERIFY(host->close());
        QCOMPARE(classValue(world, "USE_MIDI_KEYBOARD", 2), 0);
        // The session's current record carries the change as well as the table.
        QVERIFY(!world.session->classList()->find(2)->USE_MIDI_KEYBOARD);
    }
};

VELNOR_TEST_CLASS(ClassSettingsPagesTest);
#include "tst_classsettingspages.moc"
