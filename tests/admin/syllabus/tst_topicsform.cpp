// The groups and topics form on the real database: the first group is shown with its topics, custom
// topics are created, renamed (formatted and plain names) and deleted, supplied topics keep their
// names, duplicates and blank names keep the form open, and groups move.
#include "admin/framework/adminmanager.h"
#include "admin/syllabus/topicpages.h"
#include "support/modalanswerer.h"
#include "support/testmain.h"
#include "syllabusworld.h"
#include "topics/framework/topicgroup.h"
#include "ui/widgets/tcombobox.h"
#include "ui/widgets/tlistwidget.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using syllabus_test::SyllabusWorld;
using velnor::test::MessageBoxScript;

class TopicsFormTest : public QObject
{
    Q_OBJECT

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
