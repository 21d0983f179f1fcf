#pragma once
// A band of a report: page header or footer, report header or footer, detail, group header or footer.
// It owns its items and, for a detail, its groups; the run uses it as a container, and its scene holds
// the items' geometry. height() (millimetres) and items() (the report items in reading order) are the
// band's own and hide the scene's functions of those names.
#include <QColor>
#include <QGraphicsScene>
#include <QList>
#include <QPointF>
#include <QString>

class RKReportDataSource;
class RKReportGroup;
class RKReportItem;

class RKReportSection : public QGraphicsScene
{
    Q_OBJECT
public:
    enum SectionType {
        PageHeader = 0,
        PageFooter = 1,
        GroupHeader = 2,
        GroupFooter = 3,
        Detail = 4,
        ReportHeader = 5,
        ReportFooter = 6,
        Custom = 7
    };
    // 0 "so", 1 "spd", 2: the section has an orphaned tolerance above 0.
    enum BreakRole { BreakSo = 0, BreakSpd = 1, BreakOrphaned = 2 };
    enum AltBackRowMode { AltBackRowDisabled = 0, AltBackRowOdd = 1, AltBackRowEven = 2 };

    explicit RKReportSection(QObject *parent = nullptr);
    // Deletes the groups, then the items.
    ~RKReportSection() override;

    // Called by the definition reader before an item is added; does nothing here.
    virtual void itemAboutToBeAdded(RKReportItem *item, bool reading);
    // Appends the item (the section takes it) and makes this its section.
    virtual void addReportItem(RKReportItem *item);
    // Notifications of moved items; do nothing here.
    virtual void contentChanged();
    virtual void itemPositionChanged(RKReportItem *item);

    // "Page header", "Detail [Detail1]", "Group footer [Detail1.g1]" and so on, translated.
    QString sectionTitle() const;

    // Grid snapping: truncates to whole units, then, when snapping is on, goes to the nearest multiple
    // of the grid step (an exact half stays on the multiple nearer zero).
    QPointF snapPoint(const QPointF &point) const;
    double snapX(double x) const;
    double snapY(double y) const;

    const QList<RKReportItem *> &items() const { return m_items; }
    // A detail's groups, outermost first; the section owns them.
    QList<RKReportGroup *> &groups() { return m_groups; }
    const QList<RKReportGroup *> &groups() const { return m_groups; }

    bool snapToGridX() const { return m_snapToGridX; }
    void setSnapToGridX(bool on) { m_snapToGridX = on; }
    bool snapToGridY() const { return m_snapToGridY; }
    void setSnapToGridY(bool on) { m_snapToGridY = on; }
    int gridX() const { return m_gridX; }
    void setGridX(int step) { m_gridX = step; }
    int gridY() const { return m_gridY; }
    void setGridY(int step) { m_gridY = step; }
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    int breakRole() const { return m_breakRole; }
    void setBreakRole(int role) { m_breakRole = role; }
    double height() const { return m_height; }
    void setHeight(double mm) { m_height = mm; }
    double orphanedTolerance() const { return m_orphanedTolerance; }
    void setOrphanedTolerance(double mm) { m_orphanedTolerance = mm; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    // Run-time mark of the director on a detail: its group footers at the end of the data are printed.
    bool footersDone() const { return m_footersDone; }
    void setFootersDone(bool done) { m_footersDone = done; }
    bool autoHeight() const { return m_autoHeight; }
    void setAutoHeight(bool on) { m_autoHeight = on; }
    bool hideIfBlank() const { return m_hideIfBlank; }
    void setHideIfBlank(bool on) { m_hideIfBlank = on; }
    // Run-time mark of the director: a reprinted group header counts as printed.
    bool isSuppressed() const { return m_suppressed; }
    void setSuppressed(bool on) { m_suppressed = on; }
    QString id() const { return m_id; }
    void setId(const QString &id) { m_id = id; }
    QString descriptor() const { return m_descriptor; }
    void setDescriptor(const QString &text) { m_descriptor = text; }
    // The definition element the section was read from.
    QString tagName() const { return m_tagName; }
    void setTagName(const QString &name) { m_tagName = name; }
    QString dataSourceID() const { return m_dataSourceID; }
    void setDataSourceID(const QString &id) { m_dataSourceID = id; }
    QString secondaryDataSourceID() const { return m_secondaryDataSourceID; }
    void setSecondaryDataSourceID(const QString &id) { m_secondaryDataSourceID = id; }
    // Position among all sections of the definition.
    int order() const { return m_order; }
    void setOrder(int order) { m_order = order; }
    QString pageBreakExp() const { return m_pageBreakExp; }
    void setPageBreakExp(const QString &expression) { m_pageBreakExp = expression; }
    bool startsOnNewPage() const { return m_startsOnNewPage; }
    void setStartsOnNewPage(bool on) { m_startsOnNewPage = on; }
    QString printWhen() const { return m_printWhen; }
    void setPrintWhen(const QString &condition) { m_printWhen = condition; }
    // Group header and footer: their group.
    RKReportGroup *group() const { return m_group; }
    void setGroup(RKReportGroup *group) { m_group = group; }
    bool anchorToPageFooter() const { return m_anchorToPageFooter; }
    void setAnchorToPageFooter(bool on) { m_anchorToPageFooter = on; }
    bool notAlone() const { return m_notAlone; }
    void setNotAlone(bool on) { m_notAlone = on; }
    QString htmlOpt() const { return m_htmlOpt; }
    void setHtmlOpt(const QString &options) { m_htmlOpt = options; }
    // Detail: the source named by dataSourceID (not owned).
    RKReportDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(RKReportDataSource *source) { m_dataSource = source; }
    int altBackRowMode() const { return m_altBackRowMode; }
    void setAltBackRowMode(int mode) { m_altBackRowMode = mode; }
    QColor altBackRowColor() const { return m_altBackRowColor; }
    void setAltBackRowColor(const QColor &color) { m_altBackRowColor = color; }
    bool useDefaultAltBackRowColor() const { return m_useDefaultAltBackRowColor; }
    void setUseDefaultAltBackRowColor(bool on) { m_useDefaultAltBackRowColor = on; }

private:
    int snap(double value, bool on, int step) const;

    bool m_snapToGridX = false;
    bool m_snapToGridY = false;
    int m_gridX = 6;
    int m_gridY = 6;
    int m_type = Custom;
    int m_breakRole = BreakSo;
    double m_height = 10.0;
    double m_orphanedTolerance = 0;
    bool m_visible = true;
    bool m_footersDone = false;
    bool m_autoHeight = false;
    bool m_hideIfBlank = false;
    bool m_suppressed = false;
    QString m_id;
    QString m_descriptor;
    QString m_tagName;
    QString m_dataSourceID;
    QString m_secondaryDataSourceID;
    int m_order = -1;
    QString m_pageBreakExp;
    bool m_startsOnNewPage = false;
    QString m_printWhen;
    RKReportGroup *m_group = nullptr;
    bool m_anchorToPageFooter = false;
    bool m_notAlone = false;
    QString m_htmlOpt;
    RKReportDataSource *m_dataSource = nullptr;
    int m_altBackRowMode = AltBackRowDisabled;
    QColor m_altBackRowColor{220, 220, 220, 255};
    bool m_useDefaultAltBackRowColor = true;
    QList<RKReportItem *> m_items;
    QList<RKReportGroup *> m_groups;
};
