/*
 * Builds and drives a tree of data-source nodes. build attaches "begin" sources under the root and
 * "child" sources under the node whose source id equals their parentID. open walks the tree
 * depth-first: it gives each child its parent's current primary key as the foreign key, then opens
 * or refreshes it. A move locates a node directly below the root by its source and first tries to
 * move inside its current child subtree. Only when that fails does it step the node's own source
 * and reopen the current child. The destructor deletes only child nodes, not sources or the
 * director.
 */
#include "reportkit/reportdatasourcerelation.h"

#include "reportkit/reportdatasource.h"
#include "reportkit/reportdirector.h"
#include "reportkit/reportutils.h"

#include <QFile>
#include <QTextStream>

namespace {
// Builds stop after this many visits, leaving unattached sources out of the tree.
constexpr int kMaxVisits = 1000;
} // namespace

RKReportDataSourceRelation::RKReportDataSourceRelation(RKReportDataSourceRelation *parent, RKReportDataSource *source,
                                                       RKReportDirector *director)
    : m_parent(parent), m_dataSource(source), m_director(director)
{
}

RKReportDataSourceRelation::~RKReportDataSourceRelation()
{
    // The deletion recurses, because each child's destructor deletes its own children, so deleting
    // the root frees the whole tree.
    qDeleteAll(m_children);
}

bool RKReportDataSourceRelation::build(const QHash<QString, RKReportDataSource *> &sources)
{
    QList<RKReportDataSource *> list;
    // This first pass drops disabled sources and rejects a child whose parentID is not a key of
    // the hash. For example, a child naming "orders" fails when no source is registered as
    // "orders".
    for (RKReportDataSource *source : sources) {
        if (!source->isEnabled())
            continue;
        if (source->openRole() == RKReportDataSource::OpenAsChild && !sources.contains(source->parentID())) {
            m_errorText = tr("Invalid child data source, \"%1\" parent id not found").arg(source->parentID());
            return false;
        }
        list.append(source);
    }
    // The hash may be iterated in any order, so a child can come up before its parent is attached.
    // For example, if "items" precedes its parent "orders", the first pass attaches only "orders"
    // and the next pass attaches "items".
    int visits = 0;
    while (!list.isEmpty()) {
        for (RKReportDataSource *source : sources) {
            ++visits;
            if (!list.contains(source))
                continue;
            const int role = source->openRole();
            if (role == RKReportDataSource::OpenAtBegin || role == RKReportDataSource::OpenAsChild) {
                if (addNode(this, source)) {
                    list.removeOne(source);
                } else if (list.size() == 1) {
                    m_errorText = tr("Could not open data source relation at data source %1").arg(source->id());
                    return false;
                }
            } else {
                // Sources opened per group or as sub-sources leave the list without ever entering
                // the tree.
                list.removeOne(source);
            }
        }
        // Every source in the hash counts as a visit in each pass, including ones already placed.
        // With 10 sources, the cap is passed after 101 passes.
        if (visits > kMaxVisits)
            break;
    }
    return true;
}

bool RKReportDataSourceRelation::addNode(RKReportDataSourceRelation *node, RKReportDataSource *source)
{
    if (!source->isEnabled())
        return false;
    // build always passes the root here, so "begin" sources sit directly below it.
    if (source->openRole() == RKReportDataSource::OpenAtBegin) {
        node->m_children.append(new RKReportDataSourceRelation(node, source, m_director));
        return true;
    }
    if (source->openRole() != RKReportDataSource::OpenAsChild)
        return false;
    // The search is depth-first: each child is checked, then its subtree, before the next sibling.
    // The first node whose source id matches becomes the parent.
    for (RKReportDataSourceRelation *child : qAsConst(node->m_children)) {
        if (child->m_dataSource && child->m_dataSource->id() == source->parentID()) {
            child->m_children.append(new RKReportDataSourceRelation(child, source, m_director));
            return true;
        }
        if (addNode(child, source))
            return true;
    }
    return false;
}

bool RKReportDataSourceRelation::open()
{
    return openNode(First, this);
}

bool RKReportDataSourceRelation::openNode(int mode, RKReportDataSourceRelation *node)
{
    if (RKReportDataSource *source = node->m_dataSource) {
        // The foreign key is set before opening or refreshing, so the source's own evaluate/update
        // step sees the parent's current row.
        if (node->m_parent && node->m_parent->m_dataSource)
            source->setForeignKeyValue(node->m_parent->m_dataSource->primaryKeyValue());
        bool ok = false;
        // An already open source is re-evaluated, refilled and then positioned: on its last row
        // for Previous or Last, otherwise on its first row.
        if (source->isOpened()) {
            if (m_director)
                source->evaluate(m_director->evaluator());
            ok = source->update();
            if (ok)
                ok = (mode == Previous || mode == Last) ? source->last() : source->first();
            // allowEmpty turns a failed refill or positioning into success, so an empty child does
            // not stop the rest of the tree from opening.
            if (source->allowEmpty())
                ok = true;
        } else {
            // A first-time open goes through the director when there is one, otherwise straight to
            // the source.
            ok = m_director ? m_director->openDataSource(source) : source->open();
        }
        if (!ok)
            return false;
    }
    // Children are opened after their parent, so each one takes its foreign key from the parent's
    // current row.
    for (RKReportDataSourceRelation *child : qAsConst(node->m_children))
        if (!openNode(mode, child))
            return false;
    return true;
}

bool RKReportDataSourceRelation::move(RKReportDataSourceRelation *node, int mode)
{
    RKReportDataSource *source = node->m_dataSource;
    if (!source)
        return false;
    const int count = node->m_children.size();
    int i = node->m_currentChild;
    // The current child's subtree is tried first, so rows of the children are exhausted before
    // this node's own source moves.
    while (i >= 0 && i < count) {
        if (move(node->m_children.at(i), mode))
            return true;
        // Next and Previous step to the neighbouring child. First and Last end the child loop at
        // once, resetting the current child to the first or the last one.
        switch (mode) {
        case Next:
            i = node->m_currentChild + 1;
            break;
        case Previous:
            i = node->m_currentChild - 1;
            break;
        case First:
            i = count; // the own source moves to its first row and the children restart
            node->m_currentChild = 0;
            continue;
        default:
            i = count;
            node->m_currentChild = count - 1;
            continue;
        }
        node->m_currentChild = i;
    }
    // The index is clamped back into range after stepping past either end. For example, with 3
    // children, a failed Next on child 2 sets the index to 3, which is clamped back to 2.
    if (node->m_currentChild < 0)
        node->m_currentChild = 0;
    if (count > 0 && node->m_currentChild >= count)
        node->m_currentChild = count - 1;
    bool moved = false;
    switch (mode) {
    case Next:
        moved = source->next();
        break;
    case Previous:
        moved = source->previous();
        break;
    case First:
        moved = source->first();
        break;
    default:
        moved = source->last();
        break;
    }
    // When the node's own source cannot move, the whole move fails and the children keep their
    // rows.
    if (!moved)
        return false;
    // After the own row changes, only the current child's subtree is reopened, with the new
    // foreign key. value() yields null when the node has no children, which skips the reopen.
    if (RKReportDataSourceRelation *child = node->m_children.value(node->m_currentChild))
        openNode(mode, child);
    return true;
}

bool RKReportDataSourceRelation::moveSource(RKReportDataSource *source, int mode)
{
    if (!source)
        return false;
    RKReportDataSourceRelation *node = nullptr;
    // The node found last time is cached, so repeated moves of one source skip the search. Only
    // nodes directly below this one are searched; for any other source the move returns false.
    if (m_lastFound && m_lastFound->m_dataSource == source) {
        node = m_lastFound;
    } else {
        for (RKReportDataSourceRelation *child : qAsConst(m_children))
            if (child->m_dataSource == source) {
                node = child;
                break;
            }
        // The cache is reset to null when the source is not found.
        m_lastFound = node;
    }
    return node ? move(node, mode) : false;
}

bool readTextFile(const QString &fileName, QString &text)
{
    QString name = fileName.trimmed();
    if (name.isEmpty())
        return false;
    expandPathMacros(name);
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // The stream is decoded as UTF-8 whatever the file holds.
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    text.clear();
    QString line;
    // readLineInto strips line endings, and Text mode already maps CRLF to LF. For example,
    // "a\r\n\r\nb" becomes "a\nb\n".
    while (stream.readLineInto(&line))
        if (!line.isEmpty())
            text += line + QLatin1Char('\n');
    return true;
}
