#pragma once
// The per-row formatting code of a label or field: "tag: value" lines change the font and colours
// ("{...}" values are scripts), lines starting "$V{" assign to report variables in a pass of their
// own. One record is filled by one run of parse; the host applies what was set.
#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QString>
#include <QVariant>

class RKReportEvaluator;

class RKReportConditionalFormat
{
    Q_DECLARE_TR_FUNCTIONS(RKReportConditionalFormat)
public:
    // Runs every format line (assignment lines are skipped); true when no line failed.
    bool parse(const QString &code, RKReportEvaluator *evaluator);
    // False for an unknown tag (compared case-insensitively).
    bool applyTag(const QString &tag, const QVariant &value);

    void setFont(const QFont &font) { m_font = font; }
    QFont font() const { return m_font; }
    bool fontChanged() const { return m_fontChanged; }
    bool colorSet() const { return m_colorSet; }
    bool backColorSet() const { return m_backColorSet; }
    QColor color() const { return m_color; }
    QColor backColor() const { return m_backColor; }
    QString errorText() const { return m_errorText; }

private:
    bool m_fontChanged = false;
    bool m_colorSet = false;
    bool m_backColorSet = false;
    QFont m_font;
    QColor m_backColor;
    QColor m_color;
    QString m_errorText;
};

// The assignment lines ("$V{name} += expr", also -=, /=, *=, =) of the code, in order; false at the
// first line that names no variable of the definition or lacks a side. A script that fails leaves
// the variable unchanged and counts as done.
bool runAssignments(const QString &code, RKReportEvaluator *evaluator);
