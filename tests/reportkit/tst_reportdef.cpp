// The definition model: section bookkeeping and order numbers, groups, variables, parameters, data
// source ownership, registries and clearing.
#include "reportkit/reportdef.h"
#include "reportkit/reportgroup.h"
#include "reportkit/reportsection.h"
#include "reportkit/reportvariable.h"
#include "reportkit/reportfactories.h"
#include "reportkit/reportitem.h"
#include "support/testmain.h"
#include "tabledatasource.h"

#include <QPointer>
#include <QTest>

#include <algorithm>

namespace {
// A report item that counts its deletions.
class CountedItem : public RKReportItem
{
public:
    // The counter belongs to the test. Each destructor call adds one to it, so the test can see
    // how many items the sections deleted.
    explicit CountedItem(int *deleted) : m_deleted(deleted) {}
    ~CountedItem() override { ++*m_deleted; }
    QRectF boundingRect() const override { return QRectF(0, 0, 10, 10); }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}
    void initNewItem() override {}
    void paintToOutput(RKReportOutput *, const QPointF &) override {}

private:
    int *m_deleted;
};

class ProbeProvider : public RKReportCustomDSProvider
{
public:
    // Returns null for SQL sources. For any other type it builds an empty one-column in-memory
    // source with the given id, parented to the definition.
    RKReportDataSource *createCustomDataSource(const QString &id, int type, RKReportDef *def) override
    {
        if (type == RKReportDataSource::SqlSource)
            return nullptr;
        return new TableDataSource(id, {"a"}, {}, def);
    }
};

QStringList sectionIdsInOrder(const RKReportDef &def)
{
    // Collects the details, the group sections and each fixed section that exists, sorted by order
    // number. This gives the sequence the numbers imply when the report runs.
    QList<RKReportSection *> all = def.details() + def.groupSections();
    for (RKReportSection *fixed : {def.pageHeader(), def.pageFooter(), def.reportHeader(), def.reportFooter()})
        if (fixed)
            all << fixed;
    // std::sort is not stable, so sections with equal order numbers would come out in an
    // unspecified order. The callers' expectations assume distinct numbers.
    std::sort(all.begin(), all.end(), [](RKReportSection *a, RKReportSection *b) { return a->order() < b->order(); });
    QStringList ids;
    for (RKReportSection *section : all)
        ids << section->id();
    return ids;
}
} // namespace

class ReportDefTest : public QObject
{
    Q_OBJECT
private slots:
    void fixedSectionsAndDetailNumbers()
    {
        RKReportDef def;
        QVERIFY(!def.pageHeader());
        RKReportSection *first = def.addPageHeader();
        QPointer<RKReportSection> firstAlive(first);
        // Adding a second page header replaces the first and deletes it; the QPointer going null
        // shows the deletion.
        RKReportSection *header = def.addPageHeader();
        QVERIFY(firstAlive.isNull());
        QCOMPARE(header->type(), int(RKReportSection::PageHeader));
        QCOMPARE(header->id(), QString("PH"));
        // Fixed sections take fixed numbers: page header 1, report header 5, report footer 999995
        // and page footer 999999. This leaves the range in between for details and groups.
        QCOMPARE(header->order(), 1);
        QCOMPARE(header->parent(), &def);
        QCOMPARE(def.addReportHeader()->order(), 5);
        QCOMPARE(def.addReportFooter()->order(), 999995);
        QCOMPARE(def.addPageFooter()->order(), 999999);

        QList<int> orders;
        QStringList ids;
        for (int i = 0; i < 3; ++i) {
            RKReportSection *detail = def.addDetail();
            QCOMPARE(detail->type(), int(RKReportSection::Detail));
        }
        for (RKReportSection *detail : def.details()) {
            orders << detail->order();
            ids << detail->id();
        }
        // Details are numbered 150 + 100 × position, so three details get 150, 250 and 350. Their
        // default ids are Detail<n>, where n is the position counted from 1.
        QCOMPARE(orders, (QList<int>{150, 250, 350}));
        QCOMPARE(ids, (QStringList{"Detail1", "Detail2", "Detail3"}));

        def.details().at(0)->setId("people");
        // Removing the second detail and renumbering moves Detail3 from 350 to 250. Ids are not
        // renumbered, so "people" stays, and so does "Detail3" even though it is now second.
        def.removeDetail(def.details().at(1));
        def.renumberSections();
        QCOMPARE(def.details().at(0)->id(), QString("people"));
        QCOMPARE(def.details().at(1)->id(), QString("Detail3"));
        QCOMPARE(def.details().at(1)->order(), 250);

        def.removePageHeader();
        QVERIFY(!def.pageHeader());
    }

    // Headers outermost first before the detail, footers innermost first after it.
    void groupOrders()
    {
        RKReportDef def;
        def.addPageHeader();
        def.addReportHeader();
        def.addDetail();
        RKReportSection *detail = def.addDetail();
        for (const char *id : {"outer", "inner"}) {
            RKReportGroup *group = def.addGroup(detail);
            group->setGroupId(id);
            def.addGroupHeader(group)->setId(QString("GH_%1").arg(id));
            def.addGroupFooter(group)->setId(QString("GF_%1").arg(id));
        }
        def.addReportFooter();
        def.addPageFooter();
        const RKReportGroup *outer = detail->groups().at(0);
        const RKReportGroup *inner = detail->groups().at(1);
        // Level follows the order in which groups were added to the detail.
        QCOMPARE(outer->level(), qint16(0));
        QCOMPARE(inner->level(), qint16(1));
        // With Detail2 at 250, a header is numbered detail − 50 + level + 1 and a footer detail +
        // 50 − level − 1. Outer (level 0) gets 201 and 299; inner (level 1) gets 202 and 298.
        QCOMPARE(outer->header()->order(), 201);
        QCOMPARE(inner->header()->order(), 202);
        QCOMPARE(outer->footer()->order(), 299);
        QCOMPARE(inner->footer()->order(), 298);
        QCOMPARE(inner->footer()->group(), inner);
        QCOMPARE(sectionIdsInOrder(def), (QStringList{"PH", "RH", "Detail1", "GH_outer", "GH_inner", "Detail2",
                                                      "GF_inner", "GF_outer", "RF", "PF"}));
    }

    void sortingGroups()
    {
        RKReportDef def;
        RKReportSection *detail = def.addDetail();
        // Groups are added with levels 2, 0 and 1 to a detail at 150. sortGroups reorders them by
        // level and renumbers their headers.
        for (int level : {2, 0, 1}) {
            RKReportGroup *group = def.addGroup(detail);
            group->setLevel(level);
            group->setGroupId(QString::number(level));
            def.addGroupHeader(group);
        }
        def.sortGroups(detail);
        QStringList sorted;
        for (RKReportGroup *group : detail->groups())
            sorted << group->groupId();
        QCOMPARE(sorted, (QStringList{"0", "1", "2"}));
        // The level-0 header of the detail at 150 gets 150 − 50 + 0 + 1 = 101.
        QCOMPARE(detail->groups().at(0)->header()->order(), 150 - 49);

        // Two groups now tie at level 0. The one already first, renamed "first", stays first, so
        // on a tie sortGroups keeps the existing order.
        detail->groups().at(1)->setLevel(0);
        detail->groups().at(0)->setGroupId("first");
        def.sortGroups(detail);
        QCOMPARE(detail->groups().at(0)->groupId(), QString("first"));
    }

    void removingGroups()
    {
        RKReportDef def;
        RKReportSection *a = def.addDetail();
        RKReportSection *b = def.addDetail();
        RKReportGroup *group = def.addGroup(a);
        def.addGroupHeader(group);
        def.addGroupFooter(group);
        def.addGroup(b);
        // Removing a group through a detail that does not hold it leaves everything as it was: the
        // group stays with a, and its header and footer stay registered.
        def.removeGroup(b, group);
        QCOMPARE(a->groups().size(), 1);
        QCOMPARE(def.groupSections().size(), 2);
        // Removing the footer clears the group's footer link and drops it from groupSections.
        // Removing the group afterwards takes its header as well.
        def.removeGroupFooter(group);
        QVERIFY(!group->footer());
        QCOMPARE(def.groupSections().size(), 1);
        def.removeGroup(a, group);
        QVERIFY(a->groups().isEmpty());
        QVERIFY(def.groupSections().isEmpty());
        def.removeDetail(b);
        QCOMPARE(def.details().size(), 1);
        RKReportSection stranger;
        // A section that the definition never added is ignored by removeDetail.
        def.removeDetail(&stranger);
        QCOMPARE(def.details().size(), 1);
    }

    void sectionsOwnTheirItems()
    {
        int deleted = 0;
        {
            RKReportDef def;
            RKReportSection *detail = def.addDetail();
            auto *item = new CountedItem(&deleted);
            detail->addReportItem(item);
            detail->addReportItem(new CountedItem(&deleted));
            QCOMPARE(detail->items().size(), 2);
            // addReportItem sets the item's back-pointer to its section.
            QCOMPARE(item->reportSection(), detail);
            def.addPageHeader()->addReportItem(new CountedItem(&deleted));
            // Replacing the page header deletes the old one together with its item, so the count
            // is already 1. When the definition is destroyed at the end of the block, it deletes
            // the two detail items, for 3 in all.
            def.addPageHeader();
            QCOMPARE(deleted, 1);
        }
        QCOMPARE(deleted, 3);
    }

    void variablesKeepTheirObject()
    {
        RKReportDef def;
        auto *total = new RKReportVariable;
        total->setId("total");
        def.addVariable(total);
        auto *again = new RKReportVariable;
        again->setId("total");
        again->setFuncType(RKReportVariable::Sum);
        again->setScope(RKReportVariable::GroupScope);
        again->setExpression("$D{ds.score}");
        again->setInitValue(5);
        // A variable whose id is already registered does not replace the registered one. Its
        // settings are copied into the existing object, so the first pointer stays valid and takes
        // the sum, scope, expression and initial value.
        def.addVariable(again);
        QCOMPARE(def.variable("total"), total);
        QCOMPARE(total->funcType(), int(RKReportVariable::Sum));
        QCOMPARE(total->scope(), int(RKReportVariable::GroupScope));
        QCOMPARE(total->expression(), QString("$D{ds.score}"));
        // The initial value reads back as a double, so 5 becomes 5.0.
        QCOMPARE(total->initValue(), 5.0);
        QCOMPARE(def.variableNames(), QStringList{"total"});
        QVERIFY(!def.variable("nosuch"));
        def.removeVariable(total);
        QVERIFY(def.variables().isEmpty());
    }

    void parameters()
    {
        RKReportDef def;
        def.setParameter("a", 1);
        // With false, the new parameter is merged in and "a" is kept, giving 2. The replacing call
        // that follows passes true, which drops every earlier parameter.
        def.addParameters(QHash<QString, QVariant>{{"b", 2}}, false);
        QCOMPARE(def.parameters().size(), 2);
        def.addParameters(QMap<QString, QVariant>{{"c", 3}}, true);
        QCOMPARE(def.parameterNames(), QStringList{"c"});
        QVERIFY(!def.parameter("a").isValid());
        // removeParameter returns how many entries it removed: 1, then 0 for a name that is
        // already gone.
        QCOMPARE(def.removeParameter("c"), 1);
        QCOMPARE(def.removeParameter("c"), 0);
    }

    void dataSourceLookups()
    {
        RKReportDef def;
        // Both sources are parented to the definition, so the QPointer check below can observe
        // that removing one deletes it.
        auto *begin = new TableDataSource("main", {"a"}, {}, &def);
        auto *child = new TableDataSource("child", {"a"}, {}, &def);
        child->setOpenRole(RKReportDataSource::OpenAsChild);
        child->setEnabled(false);
        def.addDataSources({begin, child});
        QCOMPARE(def.dataSource("main"), begin);
        // enabledDataSourceIDs skips the disabled child. The open-role filter still returns it,
        // because that filter does not look at the enabled flag.
        QCOMPARE(def.enabledDataSourceIDs(), QStringList{"main"});
        QCOMPARE(def.dataSourceIDsByOpenRole(RKReportDataSource::OpenAsChild), QStringList{"child"});
        QPointer<RKReportDataSource> alive(child);
        def.removeDataSource(child);
        QVERIFY(alive.isNull());
        QVERIFY(!def.dataSource("child"));
    }

    // Custom sources are the application's: clearing keeps them; the others go, deleted or (when the
    // definition must not delete them) only unregistered.
    void clearingDataSources()
    {
        // The custom source lives on the stack, so the definition must never delete it. If it did,
        // the object would be destroyed twice when the scope ends.
        TableDataSource custom("custom", {"a"}, {});
        auto *sql = new TableDataSource("sql", {"a"}, {});
        // This source is created without a parent and marked as SQL, so clearing treats it as one
        // of the definition's own, non-custom sources.
        sql->setDataSourceType(RKReportDataSource::SqlSource);
        {
            RKReportDef def;
            def.setDeleteDataSources(false);
            def.addDataSource(&custom);
            def.addDataSource(sql);
            // With deletion turned off, clearing only unregisters the SQL source. It stays alive
            // with its id intact, and the custom source stays registered.
            def.clear(false, false, false, false, true);
            QCOMPARE(def.dataSource("custom"), &custom);
            QVERIFY(!def.dataSource("sql"));
            QCOMPARE(sql->id(), QString("sql"));
            def.addDataSource(sql);
            def.setDeleteDataSources(true);
            QPointer<RKReportDataSource> alive(sql);
            // With deletion turned on, reset deletes the re-added SQL source but keeps the custom
            // one registered.
            def.reset(false);
            QVERIFY(alive.isNull());
            QCOMPARE(def.dataSource("custom"), &custom);
        }
        QCOMPARE(custom.id(), QString("custom"));
    }

    void clearKeepsWhatItShould()
    {
        RKReportDef def;
        def.addScript("s", "1");
        def.addStringList("l", {"x"});
        def.setParameter("p", 1);
        def.addDetail();
        def.addReportHeader();
        // These clear flags remove the sections and the parameters but keep scripts and string
        // lists. After that, reset(true) empties the string lists and still keeps the scripts.
        def.clear(false, true, false, false, true);
        QVERIFY(def.details().isEmpty());
        QVERIFY(!def.reportHeader());
        QVERIFY(def.parameters().isEmpty());
        QCOMPARE(def.script("s"), QString("1"));
        QCOMPARE(def.stringLists().size(), 1);
        def.reset(true);
        QVERIFY(def.stringLists().isEmpty());
        QCOMPARE(def.script("s"), QString("1"));
        // Asking for an unknown script name returns an empty string.
        QCOMPARE(def.script("none"), QString());
    }

    void factoriesAndProvider()
    {
        RKReportDef def;
        // Without a factory of its own, every definition shares one dummy factory, which makes no
        // custom sources.
        QCOMPARE(def.dataSourceFactory(), RKReportDummyDataSourceFactory::instance());
        QVERIFY(!def.dataSourceFactory()->createCustomDataSource("anything"));
        RKReportDef other;
        QCOMPARE(other.dataSourceFactory(), def.dataSourceFactory());

        ProbeProvider provider;
        def.setCustomDataSourceProvider(&provider);
        // The provider is called directly, so the calls test only the provider's type switch, not
        // any use the definition makes of it.
        QVERIFY(!provider.createCustomDataSource("q", RKReportDataSource::SqlSource, &def));
        RKReportDataSource *made = provider.createCustomDataSource("t", RKReportDataSource::TxtSource, &def);
        QVERIFY(made);
        QCOMPARE(made->id(), QString("t"));
        QCOMPARE(def.customDataSourceProvider(), &provider);

        const RKReportDataFieldInfo info("name", "Name", "the student's name");
        // A copy of the field info keeps the title, and a default-constructed one has an empty
        // name.
        const RKReportDataFieldInfo copy = info;
        QCOMPARE(copy.title(), QString("Name"));
        QCOMPARE(RKReportDataFieldInfo().name(), QString());
    }
};
VELNOR_TEST_CLASS(ReportDefTest);

#include "tst_reportdef.moc"
