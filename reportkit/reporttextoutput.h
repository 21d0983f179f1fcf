#pragma once
// Produces a report as plain text from a template instead of painting it. The template holds one
// block per kind of section between "<!-- BEGIN {KEY} -->" and "<!-- END -->" lines; whenever such a
// section is processed the evaluator fills in the block's tokens and the result is appended to the
// file. Keys: PH, PF, RH, RF, "GH.<detail>.<group>", "GF.<detail>.<group>", "D.<detail>", and DH / DF,
// written unevaluated when the output begins and ends.
#include "reportkit/reportoutput.h"

#include <QHash>
#include <QString>

class QFile;
class QTextStream;

class RKReportTextOutput : public RKReportOutput
{
    Q_OBJECT
public:
    explicit RKReportTextOutput(QObject *parent = nullptr);
    ~RKReportTextOutput() override;

    void setTemplate(const QString &text) { m_template = text; }
    QString templateText() const { return m_template; }
    void setTemplateFile(const QString &fileName) { m_templateFile = fileName; }
    QString templateFile() const { return m_templateFile; }
    // The blocks read by the last setup, by key.
    const QHash<QString, QString> &sections() const { return m_sections; }

    // Reads the template; false when there is none, it cannot be read, or its blocks do not nest.
    bool setup() override;
    void cleanup() override {}
    void begin() override;
    void end() override;
    void newPage() override {}
    bool renderSection(RKReportSection *section, RKReportEvaluator *evaluator) override;

    // The block key of a section (empty for custom sections).
    static QString sectionKey(RKReportSection *section, RKReportEvaluator *evaluator);

private:
    bool readLine(const QString &line);
    void closeFile();

    QTextStream *m_stream = nullptr;
    QFile *m_file = nullptr;
    bool m_inSection = false;
    QString m_template;
    QString m_templateFile;
    QHash<QString, QString> m_sections;
    QString m_sectionText;
    QString m_sectionKey;
};
