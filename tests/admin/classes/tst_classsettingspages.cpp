// The per-class metronome, Professor and topics pages in their host forms (form 13, tabs 0 to 2),
// driven through their controls on the real database: edit, close (save), reopen; a refused write
// keeps the form open and the edit, and can be retried or left.
#include "admin/classes/classsettingspages.h"
#include "classworld.h"
#include "records/schoolclass.h"
#include "support/clickbutton.h"
#include "support/dbfaults.h"
#include "support/modalanswerer.h"
#include "support/screenshots.h"
#include "support/testmain.h"
#include "ui/widgets/tcheckboxtable.h"
#include "ui/widgets/tcombobox.h"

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
int classValue(const ClassWorld &world, const QString &column, int classNum)
{
    return velnor::test::scalar(world.rows(), QStringLiteral("select %1 from G_CLASS where CLASS_NUM = %2")
                                                  .arg(column)
                                                  .arg(classNum))
        .toInt();
}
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
        auto host = world.open(0, 2, page);
        QVERIFY(page);
        QCOMPARE(host->windowCaption->text(), QStringLiteral("Metronome & Controllers Settings - Brass"));
        for (QCheckBox *box : {page->use_metro_rhy, page->user_chg_metro, page->use_keyboard, page->use_guitar,
                               page->use_midi_keyboard, page->use_solfege})
            QVERIFY(box->isChecked());
        velnor::test::saveShot(host.get(), QStringLiteral("class_metronome.png"));

        // Closing without a change writes nothing, so a refused write is never reached.
        {
            DatabaseFaults faults(world.rows());
            VERIFY_FAULT(faults, failWrites("G_CLASS", true));
            MessageBoxScript boxes;
            QVERIFY(host->close());
            QCOMPARE(boxes.count(), 0);
            VERIFY_FAULT(faults, failWrites("G_CLASS", false));
        }
        host = world.open(0, 2, page);
        velnor::test::clickButton(page->use_keyboard);
        velnor::test::clickButton(page->user_chg_metro);
        QVERIFY(host->close());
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
        velnor::test::clickButton(page->use_solfege);
        {
            MessageBoxScript boxes({QMessageBox::Ok, QMessageBox::No});
            QVERIFY(!host->close());
            QCOMPARE(boxes.count(), 2);
            QCOMPARE(boxes.texts().first(), QStringLiteral("We couldn't save class details."));
        }
        QVERIFY(host->isVisible());
        QVERIFY(!page->use_solfege->isChecked());
        QVERIFY(world.session->classList()->find(2)->modified);
        VERIFY_FAULT(faults, failWrites("G_CLASS", false));
        QVERIFY(host->close());
        QCOMPARE(classValue(world, "USE_SOLFEGE", 2), 0);

        host = world.open(0, 2, page);
        VERIFY_FAULT(faults, failWrites("G_CLASS", true));
        velnor::test::clickButton(page->use_guitar);
        MessageBoxScript leave({QMessageBox::Ok, QMessageBox::Yes});
        QVERIFY(host->close());
        QCOMPARE(classValue(world, "USE_GUITAR", 2), 1);
    }

    void metronomeOfMissingClass()
    {
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TClassMetroPage *page = nullptr;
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
        QCOMPARE(topicRows(world, 2), 0);

        // Individual settings: an unchanged topic makes no row, a changed one does; the class's own
        // thresholds stay.
        host = world.open(2, 2, page);
        QVERIFY2(page->professorTopic->count() >= 2, "the edition's topics are listed");
        velnor::test::clickButton(page->individualButton);
        QVERIFY(page->individualBox->isEnabled());
        QCOMPARE(page->individualUpPercent->value(), 80);
        QCOMPARE(page->individualDownPercent->value(), 30);
        QCOMPARE(page->individualQuestions->value(), 15);
        page->professorTopic->setCurrentIndex(1);
        page->individualQuestions->setValue(25);
        const int topic = page->professorTopic->currentValue(0);
        QVERIFY(host->close());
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
        auto host = world.open(1, 2, page);
        QVERIFY(page);
        QCOMPARE(page->windowTitle(), QStringLiteral("Active Topics - Brass"));
        const int rows = page->topics->rowCount();
        QVERIFY2(rows >= 2, "the edition's topics are listed");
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
        page->topics->item(0, 1)->setText(QStringLiteral("4"));
        const int topic = page->topics->itemValue(0, 0);
        QCOMPARE(velnor::test::scalar(world.rows(), QStringLiteral("select NUMRETRIES from G_CLASSTOPIC where "
                                                                   "CLASS_NUM = 3 and TOPIC_NUM = %1")
                                                        .arg(topic))
                     .toInt(),
                 4);
        QVERIFY(host->close());
    }

    // The session reads its classes again while a form is open: the page edits the new record.
    void followsReloadedClassList()
    {
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TClassMetroPage *page = nullptr;
        auto host = world.open(0, 2, page);
        QVERIFY(world.session->readClasses(true));
        velnor::test::clickButton(page->use_midi_keyboard);
        QVERIFY(host->close());
        QCOMPARE(classValue(world, "USE_MIDI_KEYBOARD", 2), 0);
        QVERIFY(!world.session->classList()->find(2)->USE_MIDI_KEYBOARD);
    }
};

VELNOR_TEST_CLASS(ClassSettingsPagesTest);
#include "tst_classsettingspages.moc"
