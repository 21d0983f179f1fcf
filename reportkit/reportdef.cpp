/*
 * Owns a report definition's sections, groups, variables, parameters and data sources, and keeps
 * the section order numbers consistent. All sections share one order scale: page header 1, report
 * header 5, detail k at 150 + 100·k with its group headers just below and footers just above,
 * report footer 999995 and page footer 999999. Fixed sections live in single slots replaced on
 * each add, details in a list, and group header and footer sections in a separate list that their
 * groups point into. Removing a detail marks the numbering stale, so the next added detail
 * triggers a full renumber. clear deletes everything owned and also runs from the destructor.
 */
#include "reportkit/reportdef.h"

#include "reportkit/reportdatasource.h"
#include "reportkit/reportgraphitem.h"
#include "reportkit/reportgroup.h"
#include "reportkit/reportsection.h"
#include "reportkit/reportvariable.h"
#include "reportkit/reportfactories.h"

#include <QSet>

namespace {
constexpr int kPageHeaderOrder = 1;
constexpr int kReportHeaderOrder = 5;
constexpr int kFirstDetailOrder = 150;
constexpr int kDetailOrderStep = 100;
constexpr int kGroupOrderSpan = 49;
constexpr int kReportFooterOrder = 999995;
constexpr int kPageFooterOrder = 999999;
} // namespace

RKReportDef::RKReportDef(QObject *parent)
    : QObject(parent)
    , m_dataSourceFactory(RKReportDummyDataSourceFactory::instance())
{
}

RKReportDef::~RKReportDef()
{
    // keepCustom is passed, so custom sources are not deleted here, and other sources are deleted
    // only when m_deleteDataSources is set.
    clear(true, true, true, true, true);
}

RKReportSection *RKReportDef::createSection()
{
    return new RKReportSection(this);
}

RKReportSection *RKReportDef::replaceFixedSection(RKReportSection *&place, int type, const char *id, int order)
{
    // The previous section is deleted before it is replaced, so adding a header twice leaves one
    // header and any pointer to the old section becomes invalid.
    delete place;
    place = createSection();
    place->setType(type);
    place->setId(QLatin1String(id));
    place->setOrder(order);
    return place;
}

void RKReportDef::removeFixedSection(RKReportSection *&place)
{
    // The slot is nulled, so later adds, removes or clear delete the section only once.
    delete place;
    place = nullptr;
}

RKReportSection *RKReportDef::addPageHeader()
{
    return replaceFixedSection(m_pageHeader, RKReportSection::PageHeader, "PH", kPageHeaderOrder);
}

RKReportSection *RKReportDef::addPageFooter()
{
    return replaceFixedSection(m_pageFooter, RKReportSection::PageFooter, "PF", kPageFooterOrder);
}

RKReportSection *RKReportDef::addReportHeader()
{
    return replaceFixedSection(m_reportHeader, RKReportSection::ReportHeader, "RH", kReportHeaderOrder);
}

RKReportSection *RKReportDef::addReportFooter()
{
    return replaceFixedSection(m_reportFooter, RKReportSection::ReportFooter, "RF", kReportFooterOrder);
}

void RKReportDef::removePageHeader()
{
    removeFixedSection(m_pageHeader);
}

void RKReportDef::removePageFooter()
{
    removeFixedSection(m_pageFooter);
}

void RKReportDef::removeReportHeader()
{
    removeFixedSection(m_reportHeader);
}

void RKReportDef::removeReportFooter()
{
    removeFixedSection(m_reportFooter);
}

RKReportSection *RKReportDef::addDetail()
{
    RKReportSection *detail = createSection();
    detail->setType(RKReportSection::Detail);
    m_details.append(detail);
    // After a removal the remaining details keep their old orders. For example, removing the first
    // of three leaves 250 and 350, and renumbering gives 150, 250 and then 350 for the new detail.
    if (m_detailNumbersStale) {
        renumberSections();
        return detail;
    }
    // Appended last, so only the new detail takes a number: renumbering them all made reading n
    // details cost n squared.
    const int k = int(m_details.size()) - 1;
    // For example, the third detail (k = 2) gets order 350 and id "Detail3".
    detail->setOrder(kFirstDetailOrder + kDetailOrderStep * k);
    detail->setId(QStringLiteral("Detail%1").arg(k + 1));
    return detail;
}

void RKReportDef::removeDetail(RKReportSection *detail)
{
    if (!m_details.removeOne(detail))
        return;
    m_detailNumbersStale = true;
    // The detail's groups and their header and footer sections are deleted before the detail
    // itself.
    removeGroups(detail);
    delete detail;
}

RKReportGroup *RKReportDef::addGroup(RKReportSection *detail)
{
    auto *group = new RKReportGroup;
    group->setDetail(detail);
    // The level is the number of groups already on the detail, so the first group gets level 0.
    group->setLevel(detail->groups().size());
    detail->groups().append(group);
    return group;
}

void RKReportDef::setGroupSectionOrder(RKReportGroup *group, RKReportSection *section, bool header) const
{
    RKReportSection *detail = group->detail();
    const int index = detail ? detail->groups().indexOf(group) : -1;
    const int detailOrder = detail ? detail->order() : 0;
    // For example, with detail order 150, group 0 gets header 101 and footer 199, and group 1 gets
    // header 102 and footer 198. Inner groups are thus wrapped by outer ones.
    section->setOrder(header ? detailOrder - kGroupOrderSpan + index : detailOrder + kGroupOrderSpan - index);
}

RKReportSection *RKReportDef::addGroupHeader(RKReportGroup *group)
{
    RKReportSection *section = createSection();
    section->setType(RKReportSection::GroupHeader);
    section->setGroup(group);
    m_groupSections.append(section);
    group->setHeader(section);
    setGroupSectionOrder(group, section, true);
    return section;
}

RKReportSection *RKReportDef::addGroupFooter(RKReportGroup *group)
{
    RKReportSection *section = createSection();
    section->setType(RKReportSection::GroupFooter);
    section->setGroup(group);
    m_groupSections.append(section);
    group->setFooter(section);
    setGroupSectionOrder(group, section, false);
    return section;
}

void RKReportDef::removeGroupHeader(RKReportGroup *group)
{
    if (RKReportSection *section = group->header()) {
        // The section leaves the list before it is deleted, so clear cannot delete it a second
        // time.
        m_groupSections.removeOne(section);
        delete section;
        group->setHeader(nullptr);
    }
}

void RKReportDef::removeGroupFooter(RKReportGroup *group)
{
    if (RKReportSection *section = group->footer()) {
        m_groupSections.removeOne(section);
        delete section;
        group->setFooter(nullptr);
    }
}

void RKReportDef::removeGroup(RKReportSection *detail, RKReportGroup *group)
{
    // Nothing happens for a group not on this detail, so a group is never deleted twice by this
    // path.
    if (!detail || !detail->groups().removeOne(group))
        return;
    removeGroupHeader(group);
    removeGroupFooter(group);
    delete group;
}

void RKReportDef::removeGroups(RKReportSection *detail)
{
    // The groups are copied because removeGroup shrinks the detail's list during the loop.
    const QList<RKReportGroup *> groups = detail->groups();
    for (RKReportGroup *group : groups)
        removeGroup(detail, group);
}

void RKReportDef::sortGroups(RKReportSection *detail)
{
    // The map sorts the groups by level. When two groups share a level, the map ends up smaller
    // and the list is left unsorted.
    QMap<int, RKReportGroup *> byLevel;
    for (RKReportGroup *group : detail->groups())
        byLevel.insert(group->level(), group);
    if (byLevel.size() != detail->groups().size())
        return;
    detail->groups() = byLevel.values();
    // Group section orders are recomputed from the new positions. The levels themselves are not
    // reassigned.
    renumberSections();
}

void RKReportDef::renumberSections()
{
    m_detailNumbersStale = false;
    for (int k = 0; k < m_details.size(); ++k) {
        RKReportSection *detail = m_details.at(k);
        const int order = kFirstDetailOrder + kDetailOrderStep * k;
        detail->setOrder(order);
        // Only empty ids are filled, so ids read from a definition survive renumbering.
        if (detail->id().isEmpty())
            detail->setId(QStringLiteral("Detail%1").arg(k + 1));
        const QList<RKReportGroup *> &groups = detail->groups();
        for (int i = 0; i < groups.size(); ++i) {
            if (RKReportSection *header = groups.at(i)->header())
                header->setOrder(order - kGroupOrderSpan + i);
            if (RKReportSection *footer = groups.at(i)->footer())
                footer->setOrder(order + kGroupOrderSpan - i);
        }
    }
}

void RKReportDef::addVariable(RKReportVariable *variable)
{
    if (!variable)
        return;
    RKReportVariable *registered = m_variables.value(variable->id());
    if (!registered) {
        m_variables.insert(variable->id(), variable);
        return;
    }
    if (registered == variable)
        return;
    *registered = *variable;
    delete variable;
}

void RKReportDef::removeVariable(RKReportVariable *variable)
{
    if (!variable)
        return;
    // Removal is by id. The registered variable and the passed one are both deleted, once if they
    // are the same object. If the id is not registered, nothing is deleted.
    RKReportVariable *registered = m_variables.take(variable->id());
    if (!registered)
        return;
    if (registered != variable)
        delete registered;
    delete variable;
}

void RKReportDef::addParameters(const QHash<QString, QVariant> &parameters, bool clearFirst)
{
    if (clearFirst)
        m_parameters.clear();
    // Without clearFirst, keys missing from the input keep their current values and keys present
    // are overwritten.
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        setParameter(it.key(), it.value());
}

void RKReportDef::addParameters(const QMap<QString, QVariant> &parameters, bool clearFirst)
{
    if (clearFirst)
        m_parameters.clear();
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        setParameter(it.key(), it.value());
}

void RKReportDef::addItemRenderer(RKReportAbstractItemRendering *renderer)
{
    // An earlier renderer with the same id is replaced in the table but not deleted here.
    if (renderer)
        m_itemRenderers.insert(renderer->id(), renderer);
}

void RKReportDef::addItemRenderers(const QList<RKReportAbstractItemRendering *> &renderers)
{
    for (RKReportAbstractItemRendering *renderer : renderers)
        addItemRenderer(renderer);
}

void RKReportDef::addDataSource(RKReportDataSource *source)
{
    if (source)
        m_dataSources.insert(source->id(), source);
}

void RKReportDef::addDataSources(const QList<RKReportDataSource *> &sources)
{
    for (RKReportDataSource *source : sources)
        addDataSource(source);
}

void RKReportDef::removeDataSource(RKReportDataSource *source)
{
    if (!source || !m_dataSources.contains(source->id()))
        return;
    m_dataSources.remove(source->id());
    delete source;
}

QStringList RKReportDef::enabledDataSourceIDs() const
{
    QStringList ids;
    for (auto it = m_dataSources.cbegin(); it != m_dataSources.cend(); ++it)
        if (it.value() && it.value()->isEnabled())
            ids << it.key();
    return ids;
}

QStringList RKReportDef::dataSourceIDsByOpenRole(int role) const
{
    QStringList ids;
    for (auto it = m_dataSources.cbegin(); it != m_dataSources.cend(); ++it)
        if (it.value() && it.value()->openRole() == role)
            ids << it.key();
    return ids;
}

void RKReportDef::clearDataSources(bool keepCustom)
{
    // The hash is copied and emptied, so that only the sources being kept are registered again.
    const QHash<QString, RKReportDataSource *> sources = m_dataSources;
    m_dataSources.clear();
    QSet<RKReportDataSource *> deleted;
    for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
        RKReportDataSource *source = it.value();
        if (keepCustom && source && source->dataSourceType() == RKReportDataSource::CustomSource) {
            m_dataSources.insert(it.key(), source);
            continue;
        }
        // One source may be registered under more than one id (setDataSources).
        if ((!keepCustom || m_deleteDataSources) && !deleted.contains(source)) {
            deleted.insert(source);
            delete source;
        }
    }
}

void RKReportDef::clear(bool renderers, bool parameters, bool userFunctions, bool stringLists, bool keepCustom)
{
    m_zintMissing = false;
    m_fieldItems.clear();
    m_evaluatedItems.clear();
    qDeleteAll(m_variables);
    m_variables.clear();
    removePageHeader();
    removePageFooter();
    removeReportHeader();
    removeReportFooter();
    // Each list is emptied before its sections are deleted, so nothing reachable from the
    // definition points at a freed section.
    const QList<RKReportSection *> details = m_details;
    m_details.clear();
    // An empty detail list needs no pending renumber.
    m_detailNumbersStale = false;
    qDeleteAll(details);
    const QList<RKReportSection *> groupSections = m_groupSections;
    m_groupSections.clear();
    qDeleteAll(groupSections);
    clearDataSources(keepCustom);
    if (renderers)
        m_itemRenderers.clear();
    if (parameters)
        m_parameters.clear();
    if (userFunctions)
        m_userFunctions.clear();
    if (stringLists)
        m_stringLists.clear();
}

void RKReportDef::reset(bool all)
{
    // reset always keeps custom sources. With all false it clears only the structure and keeps
    // renderers, parameters, user functions and string lists.
    clear(all, all, all, all, true);
}
