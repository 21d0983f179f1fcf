#pragma once
// A grouping level of a detail: its group expression, optional header and footer sections, and the
// detection of a change of the group value from one data row to the next.
#include <QString>

class RKReportSection;

class RKReportGroup
{
public:
    RKReportGroup() { reset(); }

    // Back to "no group yet": the next value always counts as a change.
    void reset();
    // changed becomes true exactly when value differs (case-sensitive) from the current value, which it
    // then replaces.
    void checkValue(const QString &value);

    // Header and footer are owned by the definition's group sections.
    RKReportSection *header() const { return m_header; }
    void setHeader(RKReportSection *section) { m_header = section; }
    RKReportSection *footer() const { return m_footer; }
    void setFooter(RKReportSection *section) { m_footer = section; }
    RKReportSection *detail() const { return m_detail; }
    void setDetail(RKReportSection *detail) { m_detail = detail; }
    bool isChanged() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }
    bool startsOnNewPage() const { return m_startsOnNewPage; }
    void setStartsOnNewPage(bool on) { m_startsOnNewPage = on; }
    // Print the header again at the top of each new page while the group is open.
    bool reprintHeader() const { return m_reprintHeader; }
    void setReprintHeader(bool on) { m_reprintHeader = on; }
    // Run-time flag of the director: the header has printed in the current detail.
    bool isOpened() const { return m_opened; }
    void setOpened(bool opened) { m_opened = opened; }
    // Nesting level, 0 outermost.
    qint16 level() const { return m_level; }
    void setLevel(int level) { m_level = qint16(level); }
    QString groupId() const { return m_groupId; }
    void setGroupId(const QString &id) { m_groupId = id; }
    QString groupExp() const { return m_groupExp; }
    void setGroupExp(const QString &expression) { m_groupExp = expression; }
    QString currentValue() const { return m_currentValue; }
    void setCurrentValue(const QString &value) { m_currentValue = value; }
    // Ids of variables, separated by commas, reset when the group starts again.
    QString resetVariables() const { return m_resetVariables; }
    void setResetVariables(const QString &ids) { m_resetVariables = ids; }
    QString pageBreakExp() const { return m_pageBreakExp; }
    void setPageBreakExp(const QString &expression) { m_pageBreakExp = expression; }

private:
    RKReportSection *m_header = nullptr;
    RKReportSection *m_footer = nullptr;
    RKReportSection *m_detail = nullptr;
    bool m_changed = true;
    bool m_startsOnNewPage = false;
    bool m_reprintHeader = false;
    bool m_opened = false;
    qint16 m_level = 0;
    QString m_groupId;
    QString m_groupExp;
    QString m_currentValue;
    QString m_resetVariables;
    QString m_pageBreakExp;
};
