#pragma once
// The tree of a run's data sources: "begin" sources below the root, "child" sources below the source
// their parentID names. Opening gives every child its parent row's primary key value as foreign key;
// moving a "begin" source steps through its children's rows first, then through its own, refreshing
// the children for every new parent row.
#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QString>

class RKReportDataSource;
class RKReportDirector;

class RKReportDataSourceRelation
{
    Q_DECLARE_TR_FUNCTIONS(QObject)
public:
    enum MoveMode { Next = 0, Previous = 1, First = 2, Last = 3 };

    RKReportDataSourceRelation(RKReportDataSourceRelation *parent, RKReportDataSource *source,
                               RKReportDirector *director);
    ~RKReportDataSourceRelation();
    RKReportDataSourceRelation(const RKReportDataSourceRelation &) = delete;
    RKReportDataSourceRelation &operator=(const RKReportDataSourceRelation &) = delete;

    // Fills the tree below this root; false with errorText for a child whose parent is missing or
    // that cannot be attached.
    bool build(const QHash<QString, RKReportDataSource *> &sources);
    // Opens or refreshes every source of the tree on its first row.
    bool open();
    bool next(RKReportDataSource *source) { return moveSource(source, Next); }
    bool previous(RKReportDataSource *source) { return moveSource(source, Previous); }
    bool first(RKReportDataSource *source) { return moveSource(source, First); }
    bool last(RKReportDataSource *source) { return moveSource(source, Last); }

    int childCount() const { return m_children.size(); }
    RKReportDataSourceRelation *child(int index) const { return m_children.value(index); }
    RKReportDataSource *dataSource() const { return m_dataSource; }
    RKReportDataSourceRelation *parent() const { return m_parent; }
    QString errorText() const { return m_errorText; }

private:
    bool addNode(RKReportDataSourceRelation *node, RKReportDataSource *source);
    bool openNode(int mode, RKReportDataSourceRelation *node);
    bool move(RKReportDataSourceRelation *node, int mode);
    bool moveSource(RKReportDataSource *source, int mode);

    RKReportDataSourceRelation *m_parent;
    RKReportDataSource *m_dataSource;
    RKReportDirector *m_director;
    int m_currentChild = 0;
    RKReportDataSourceRelation *m_lastFound = nullptr;
    QList<RKReportDataSourceRelation *> m_children;
    QString m_errorText;
};

// Reads a text file line by line into text, each kept line ending in "\n" and empty lines dropped.
// The name is trimmed and its path macros expanded first. False, with text left as it was, for an
// empty name or a file that cannot be opened.
bool readTextFile(const QString &fileName, QString &text);
