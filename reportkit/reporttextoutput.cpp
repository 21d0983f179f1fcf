/*
 * Writes a report as text by filling a template. The template, a string or a file, is cut into
 * sections between BEGIN and END marker lines, each stored under the key in its BEGIN line. setup
 * must run first to fill the section map. begin then opens the output file and writes the DH
 * section, renderSection writes the evaluated text of the section keyed like each report section,
 * and end writes DF and closes the file.
 */
#include "reportkit/reporttextoutput.h"

#include "reportkit/reportdef.h"
#include "reportkit/reportevaluator.h"
#include "reportkit/reportgroup.h"
#include "reportkit/reportlabelitem.h"
#include "reportkit/reportsection.h"

#include <QFile>
#include <QTextStream>

namespace {
const QString kBegin = QStringLiteral("<!-- BEGIN {");
const QString kEnd = QStringLiteral("<!-- END -->");
} // namespace

RKReportTextOutput::RKReportTextOutput(QObject *parent) : RKReportOutput(parent)
{
    setOutputType(TextOutput);
    setSectionRendering(true);
}

RKReportTextOutput::~RKReportTextOutput()
{
    closeFile();
}

bool RKReportTextOutput::readLine(const QString &line)
{
    // Marker lines are recognised only at the start of the line; every other line in a section is
    // kept with a newline appended.
    if (line.startsWith(kBegin)) {
        // Sections do not nest: a BEGIN inside a section, or an END outside one, makes the
        // template invalid.
        if (m_inSection)
            return false;
        // "<!-- BEGIN {PH} -->": from the 13th character, less "} -->".
        const QString trimmed = line.trimmed();
        m_sectionKey = trimmed.mid(12, trimmed.size() - 12 - 5);
        m_sectionText.clear();
        m_inSection = true;
    } else if (line.startsWith(kEnd)) {
        if (!m_inSection)
            return false;
        m_sections.insert(m_sectionKey, m_sectionText);
        m_inSection = false;
    } else if (m_inSection) {
        // Marker lines themselves never enter a section's text.
        m_sectionText += line + QLatin1Char('\n');
    }
    return true;
}

bool RKReportTextOutput::setup()
{
    if (m_template.isEmpty() && m_templateFile.isEmpty())
        return false;
    m_sections.clear();
    m_inSection = false;
    QString source = m_template;
    QFile file(m_templateFile);
    // With a template file, the file is read and the string is ignored.
    if (!m_templateFile.isEmpty()) {
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
    }
    QTextStream stream(&source, QIODevice::ReadOnly);
    if (!m_templateFile.isEmpty())
        stream.setDevice(&file);
    bool anyLine = false;
    while (!stream.atEnd()) {
        anyLine = true;
        // A misplaced marker stops reading and fails setup.
        if (!readLine(stream.readLine())) {
            m_inSection = false;
            return false;
        }
    }
    // A section still open at the end of the template is dropped.
    m_inSection = false;
    // An empty template fails.
    return anyLine;
}

void RKReportTextOutput::begin()
{
    closeFile();
    m_file = new QFile(fileName());
    // When the file cannot be opened there is no stream, so later sections and DF are not written.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        delete m_file;
        m_file = nullptr;
        return;
    }
    m_stream = new QTextStream(m_file);
    m_stream->setCodec("UTF-8");
    if (m_sections.contains(QStringLiteral("DH")))
        *m_stream << m_sections.value(QStringLiteral("DH"));
}

void RKReportTextOutput::end()
{
    if (m_stream && m_sections.contains(QStringLiteral("DF")))
        *m_stream << m_sections.value(QStringLiteral("DF"));
    closeFile();
}

void RKReportTextOutput::closeFile()
{
    // The stream is flushed before it is freed so buffered text reaches the file.
    if (m_stream)
        m_stream->flush();
    delete m_stream;
    m_stream = nullptr;
    if (m_file)
        m_file->close();
    delete m_file;
    m_file = nullptr;
}

QString RKReportTextOutput::sectionKey(RKReportSection *section, RKReportEvaluator *evaluator)
{
    switch (section->type()) {
    case RKReportSection::PageHeader:
        return QStringLiteral("PH");
    case RKReportSection::PageFooter:
        return QStringLiteral("PF");
    case RKReportSection::ReportHeader:
        return QStringLiteral("RH");
    case RKReportSection::ReportFooter:
        return QStringLiteral("RF");
    case RKReportSection::Detail:
        return QStringLiteral("D.") + section->id();
    case RKReportSection::GroupHeader:
    case RKReportSection::GroupFooter: {
        const bool header = section->type() == RKReportSection::GroupHeader;
        // Group keys are GH or GF, the detail id and the group id. The detail id comes from the
        // group's own detail when it has one, else from the detail listing the group: group g1 of
        // detail d1 gives "GH.d1.g1".
        RKReportDef *def = evaluator ? evaluator->reportDef() : nullptr;
        if (!def)
            return QString();
        // A group section does not know its group; the details' groups do.
        for (RKReportSection *detail : def->details())
            for (RKReportGroup *group : detail->groups())
                if ((header ? group->header() : group->footer()) == section)
                    return QStringLiteral("%1.%2.%3")
                        .arg(header ? QStringLiteral("GH") : QStringLiteral("GF"),
                             group->detail() ? group->detail()->id() : detail->id(), group->groupId());
        return QString();
    }
    default:
        return QString();
    }
}

bool RKReportTextOutput::renderSection(RKReportSection *section, RKReportEvaluator *evaluator)
{
    if (!section || !evaluator)
        return true;
    const QString key = sectionKey(section, evaluator);
    if (key.isEmpty())
        return true;
    QString text = m_sections.value(key);
    // A section without template text writes nothing and counts as success.
    if (text.isEmpty())
        return true;
    // Field items are updated only when the text refers to fields with "$F{".
    if (text.contains(QLatin1String("$F{"))) {
        for (RKReportItem *item : section->items())
            if (item->itemType() == RKReportItem::FieldItem)
                item->updateValue(this, evaluator);
    }
    evaluator->setCurrentSection(section);
    // A failed evaluation is returned as false.
    if (!evaluator->evaluate(text))
        return false;
    if (m_stream)
        *m_stream << text;
    return true;
}
