// The groups and topics form on the real database: the first group is shown with its topics, custom
// topics are created, renamed (formatted and plain names) and deleted, supplied topics keep their
// names, duplicates and blank names keep the form open, and groups move.
#include "adminframework/adminmanager.h"
#include "admin/syllabus/topicpages.h"
#include "support/dbtestutil.h"
#include "support/modalanswerer.h"
#include "support/testmain.h"
#include "syllabusworld.h"
#include "topicsframework/topicgroup.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/tlistwidget.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using syllabus_test::SyllabusWorld;
using velnor::test::MessageBoxScript;

class TopicsFormTest : public QObject
{
    Q_OBJECT

    // The school's own group "Mine" (1000001) after the supplied ones, or another name given; the
    // topic manager reads the groups again.
    static bool addSchoolGroup(SyllabusWorld &world, const QString &name = QStringLiteral("Mine"))
    {
        TTaskResult result;
        return velnor::test::run(world.db.main(),
                                 QStringLiteral("insert into G_GROUPS (APP_NUM, GROUP_NUM, GROUP_NAME, "
                                                "GROUP_NAME_FORMATTED, CUSTOM_GROUP, GROUP_INDEX) values (2, %1, '%2', "
                                                "'%2', 1, 9)")
                                     .arg(kSchoolGroup)
                                     .arg(name))
               && TTopicManager::of(world.session)->load(result, world.db.main(), 2);
    }
    static constexpr int kSchoolGroup = 1000001;

    static void showGroup(TAdminTopicGroupPage &page, int group)
    {
        page.list->setCurrentRow(page.list->rowOfValue(group));
        QTRY_COMPARE(page.shownGroup(), group);
    }

    static std::unique_ptr<TfrmAdminTopic> openForm(SyllabusWorld &world)
    {
        TAdminForm *form = TAdminManager::instance()->createForm(ADMIN_TOPIC, 0, 0, &world.session, nullptr);
        auto *topics = qobject_cast<TfrmAdminTopic *>(form);
        if (!topics)
            delete form;
        else
            topics->show();
        return std::unique_ptr<TfrmAdminTopic>(topics);
    }

private slots:
    void opensOnTheFirstGroup()
    {
        SyllabusWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto form = openForm(world);
        QVERIFY(form);
        QVERIFY(form->groupPage->list->count() > 0);
        QCOMPARE(form->groupPage->list->currentRow(), 0);
        const int group = form->groupPage->list->currentValue(0);
        QCOMPARE(form->topicPage->shownGroup(), group);
        QCOMPARE(form->topicPage->comboGroup->currentValue(0), group);
        QVERIFY(form->topicPage->list->count() > 0);
        // Supplied topics keep name and group; their marks change.
        QVERIFY(form->topicPage->shownTopic() < 1000000);
        QVERIFY(!form->topicPage->edtName->isEnabled());
        QVERIFY(!form->topicPage->comboGroup->isEnabled());
        QVERIFY(!form->topicPage->btnDelete->isEnabled());
        const int topic = form->topicPage->shownTopic();
        form->topicPage->default_marks->setValue(7);
        QVERIFY(form->groupPage->validateAndSave());
        QCOMPARE(world.value(QStringLiteral("select DEFAULT_MARKS from G_TOPICS where TOPIC_NUM = %1").arg(topic)).toInt(), 7);
    }

    void customTopicsAreNamedCheckedAndDeleted()
    {
        SyllabusWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto form = openForm(world);
        QVERIFY(form);
        TAdminTopicPage &page = *form->topicPage;
        const int before = page.list->count();
        if (before >= TAdminTopicPage::maxTopicsPerGroup)
            QSKIP("the first group is full");
        page.btnNew->click();
        QCOMPARE(page.list->count(), before + 1);
        const int topic = page.shownTopic();
        QVERIFY(topic >= 1000000);
        QVERIFY(page.edtName->isEnabled());
        page.edtName->setText(QStringLiteral("Ear^Training"));
        QVERIFY(form->groupPage->validateAndSave());
        const QString row = QStringLiteral("select %1 from G_TOPICS where TOPIC_NUM = %2");
        QCOMPARE(world.value(row.arg("TOPIC_NAME_FORMATTED").arg(topic)).toString(), QStringLiteral("Ear^Training"));
        QCOMPARE(world.value(row.arg("TOPIC_NAME").arg(topic)).toString(), QStringLiteral("Ear Training"));

        // Another topic's name in any case, or a blank name, keeps the form open.
        const QString other = page.list->item(0)->text().replace(QLatin1Char('^'), QLatin1Char(' ')).toUpper();
        for (const QString &name : {other, QStringLiteral("  ")}) {
            page.edtName->setText(name);
            MessageBoxScript refusal;
            QVERIFY(!form->close());
            QCOMPARE(refusal.count(), 1);
            QVERIFY(form->isVisible());
        }
        page.edtName->setText(QStringLiteral("Ear^Training"));

        // Delete asks (No keeps it), then deletes.
        {
            MessageBoxScript no({QMessageBox::No});
            page.btnDelete->click();
            QCOMPARE(no.count(), 1);
        }
        QCOMPARE(world.count(row.arg("count(*)").arg(topic)), 1);
        {
            MessageBoxScript yes({QMessageBox::Yes});
            page.btnDelete->click();
            QCOMPARE(yes.count(), 1);
        }
        QCOMPARE(world.count(row.arg("count(*)").arg(topic)), 0);
        QCOMPARE(page.list->count(), before);
    }

    // A typed "&" is stored doubled and "^" marks where a label may wrap (a blank in the plain name);
    // the list, the name field and the topic page's group combo show the name as typed.
    void groupRenames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("formatted");
        QTest::addColumn<QString>("plain");
        QTest::newRow("ampersand") << "Rock & Roll" << "Rock && Roll" << "Rock && Roll";
        QTest::newRow("caret") << "Ear^Training" << "Ear^Training" << "Ear Training";
        QTest::newRow("both") << "Tone^&^Colour" << "Tone^&&^Colour" << "Tone && Colour";
    }
    void groupRenames()
    {
        QFETCH(QString, typed);
        QFETCH(QString, formatted);
        QFETCH(QString, plain);
        SyllabusWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        QVERIFY(addSchoolGroup(world));
        auto form = openForm(world);
        QVERIFY(form);
        TAdminTopicGroupPage &page = *form->groupPage;
        showGroup(page, kSchoolGroup);
        QVERIFY(page.edtName->isEnabled());
        page.edtName->selectAll();
        QTest::keyClicks(page.edtName, typed);
        const int row = page.list->rowOfValue(kSchoolGroup);
        QCOMPARE(page.list->item(row)->text(), typed);
        QCOMPARE(form->topicPage->comboGroup->itemText(form->topicPage->comboGroup->indexOfValue(kSchoolGroup)), typed);
        showGroup(page, page.list->valueAt(0, 0));
        const QString column = QStringLiteral("select %1 from G_GROUPS where APP_NUM = 2 and GROUP_NUM = %2");
        QCOMPARE(world.value(column.arg("GROUP_NAME_FORMATTED").arg(kSchoolGroup)).toString(), formatted);
        QCOMPARE(world.value(column.arg("GROUP_NAME").arg(kSchoolGroup)).toString(), plain);
        page.refreshList();
        QCOMPARE(page.list->item(page.list->rowOfValue(kSchoolGroup))->text(), typed);
        showGroup(page, kSchoolGroup);
        QCOMPARE(page.edtName->text(), typed);
    }

    // An empty name, or another group's name in any letter case, keeps the group shown: the list
    // returns to it, and neither a move nor closing goes ahead. A supplied group is checked as well.
    void groupNameRefusals_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("supplied");
        QTest::addColumn<QString>("warning");
        const QString same = QStringLiteral("You cannot have two or more groups with the same Name");
        QTest::newRow("empty") << "Mine" << "  " << false << "Each group must have a name!";
        QTest::newRow("another group's name") << "Mine" << "rHYTHM" << false << same;
        QTest::newRow("a supplied group that a school group repeats") << "HARMONY" << "" << true << same;
    }
    void groupNameRefusals()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, supplied);
        QFETCH(QString, warning);
        SyllabusWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        QVERIFY(addSchoolGroup(world, stored));
        auto form = openForm(world);
        QVERIFY(form);
        TAdminTopicGroupPage &page = *form->groupPage;
        int shown = kSchoolGroup;
        if (supplied) {
            for (int row = 0; row < page.list->count(); ++row)
                if (page.list->item(row)->text() == QLatin1String("Harmony"))
                    shown = page.list->valueAt(row, 0);
        }
        showGroup(page, shown);
        if (!supplied) {
            page.edtName->selectAll();
            QTest::keyClicks(page.edtName, typed);
        }
        const QList<int> order = [&] {
            QList<int> values;
            for (int row = 0; row < page.list->count(); ++row)
                values << page.list->valueAt(row, 0);
            return values;
        }();
        MessageBoxScript refusals;
        const int other = page.list->valueAt(0, 0) == shown ? page.list->valueAt(1, 0) : page.list->valueAt(0, 0);
        page.list->setCurrentRow(page.list->rowOfValue(other));
        // The refused row is left for the shown one again once the page's reselection has run.
        QTRY_COMPARE(page.list->currentValue(0), shown);
        QCOMPARE(page.shownGroup(), shown);
        (page.btnUp->isEnabled() ? page.btnUp : page.btnDown)->click();
        QVERIFY(!form->close());
        QCOMPARE(refusals.texts(), (QStringList{warning, warning, warning}));
        for (int row = 0; row < order.size(); ++row)
            QCOMPARE(page.list->valueAt(row, 0), order.at(row));
        QCOMPARE(world.value(QStringLiteral("select GROUP_NAME_FORMATTED from G_GROUPS where APP_NUM = 2 and GROUP_NUM = "
                                            "%1")
                                 .arg(kSchoolGroup))
                     .toString(),
                 stored);
    }

    // With several groups selected nothing names or moves one of them, and nothing is checked; a
    // current row outside the selection stands alone.
    void severalSelectedGroups()
    {
        SyllabusWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        QVERIFY(addSchoolGroup(world));
        auto form = openForm(world);
        QVERIFY(form);
        TAdminTopicGroupPage &page = *form->groupPage;
        page.list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        showGroup(page, kSchoolGroup);
        const int schoolRow = page.list->rowOfValue(kSchoolGroup);
        QVERIFY(page.edtName->isEnabled());
        QVERIFY(page.btnUp->isEnabled());
        page.list->item(0)->setSelected(true);
        QTRY_COMPARE(page.selectedGroups().size(), 2);
        QVERIFY(!page.edtName->isEnabled());
        QVERIFY(!page.btnUp->isEnabled());
        QVERIFY(!page.btnDown->isEnabled());
        // The name field left empty is not checked while two groups are selected.
        page.edtName->clear();
        MessageBoxScript none;
        QVERIFY(page.validateAndSave());
        QCOMPARE(none.count(), 0);
        // The current row taken out of the selection: it alone counts.
        page.list->item(schoolRow)->setSelected(false);
        QTRY_COMPARE(page.selectedGroups(), QList<int>{kSchoolGroup});
        QVERIFY(page.edtName->isEnabled());
        QCOMPARE(page.edtName->text(), QStringLiteral("Mine"));
    }

    void groupsMoveDown()
    {
        SyllabusWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto form = openForm(world);
        QVERIFY(form);
        TAdminTopicGroupPage &page = *form->groupPage;
        QVERIFY(page.list->count() > 1);
        const int first = page.list->valueAt(0, 0);
        const int second = page.list->valueAt(1, 0);
        QVERIFY(!page.btnUp->isEnabled());
        page.btnDown->click();
        QCOMPARE(page.list->valueAt(1, 0), first);
        QCOMPARE(page.list->valueAt(0, 0), second);
        QCOMPARE(page.shownGroup(), first);
        const QString index = QStringLiteral("select GROUP_INDEX from G_GROUPS where APP_NUM = 2 and GROUP_NUM = %1");
        QVERIFY(world.value(index.arg(first)).toInt() > world.value(index.arg(second)).toInt());
    }
};

VELNOR_TEST_CLASS(TopicsFormTest);

#include "tst_topicsform.moc"
