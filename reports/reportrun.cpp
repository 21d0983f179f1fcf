/*
 * Runs a results report through the kit with the program's evaluator, settings and SQL source, and
 * shows it in a modal preview window. The constructor hands the definition a source provider, so
 * sources are made while the definition is read; afterDefinitionLoaded then sets paper, footer and
 * column date formats, binds begin-opened SQL sources to the parameters' statement and can keep
 * syllabus groups on one page. runToPreview runs under a progress window whose Cancel reaches
 * cancel(), while pageStarted and dataSourceOpening keep its message current, then passes the
 * preview output to the window. showReport builds the statement, makes a run and deletes it later.
 */
#include "reports/reportrun.h"

#include "core/programsettings.h"
#include "core/taskresult.h"
#include "database/dbconstants.h"
#include "reportkit/reportdef.h"
#include "reportkit/reportfactories.h"
#include "reportkit/reportlabelitem.h"
#include "reportkit/reportmodeldatasource.h"
#include "reportkit/reportoutput.h"
#include "reportkit/reportgroup.h"
#include "reportkit/reportpreviewoutput.h"
#include "reportkit/reportsection.h"
#include "reportkit/reporttextdatasource.h"
#include "reportkit/reportutils.h"
#include "reportkit/reportxmldatasource.h"
#include "reports/reportcsv.h"
#include "reports/reportevaluatorvn.h"
#include "reports/reportparams.h"
#include "reports/reportpreviewwindowvn.h"
#include "reports/reportsqldatasourcevn.h"
#include "reports/reporttypes.h"
#include "ui/progressform.h"
#include "ui/uiutils.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QWidget>

// Makes every "sql" source of a definition as the program's source while the definition is read, so
// that details, tables and cross tables point at it from the start.
class TReportRunSourceProvider : public RKReportCustomDSProvider
{
public:
    using RKReportCustomDSProvider::RKReportCustomDSProvider;
    // A repeated id returns the source already in the definition rather than a second one. SQL ids
    // become the program's source; custom ids go to the definition's factory, and a custom id
    // without a factory falls to the switch, whose default gives nullptr.
    RKReportDataSource *createCustomDataSource(const QString &id, int type, RKReportDef *def) override
    {
        if (RKReportDataSource *existing = def->dataSource(id))
            return existing;
        if (type == RKReportDataSource::SqlSource) {
            // Its kind is set here because afterDefinitionLoaded binds only sources whose kind is
            // SqlSource.
            auto *source = new RKReportSQLDataSourceVN(def);
            source->setDataSourceType(RKReportDataSource::SqlSource);
            return source;
        }
        if (type == RKReportDataSource::CustomSource && def->dataSourceFactory())
            return def->dataSourceFactory()->createCustomDataSource(id);
        // The kit's own kinds, made as the kit makes them when no provider is set.
        switch (type) {
        case RKReportDataSource::TxtSource: return new RKReportTextDataSource(def);
        case RKReportDataSource::ListSource: return new RKReportStringListDataSource(def);
        case RKReportDataSource::ModelSource: return new RKReportItemModelDataSource(def);
        case RKReportDataSource::XmlSource: return new RKReportXMLDataSource(def);
        default: return nullptr;
        }
    }
};

namespace {
// The one footer format that is switched to the locale's short format; a field with any other
// format keeps it.
const QString kFooterDateFormat = QStringLiteral("MM/dd/yyyy HH:mm:ss");
}

TReportRun::TReportRun(TReportParams *params, QObject *parent)
    : RKReport(parent), m_params(params), m_provider(new TReportRunSourceProvider(this))
{
    // An evaluator is made only when the base has none, and only that one is deleted in the
    // destructor.
    if (!evaluator()) {
        m_ownEvaluator = new RKReportEvaluatorVN;
        setEvaluator(m_ownEvaluator);
    }
    // The kit's language is the first two letters of the program language, lower-cased: "en_US"
    // gives "en".
    setLanguage(TProgramSettings::instance()->langCurrent.left(2).toLower());
    // Cancel must reach a running report; the progress window is application-modal, so only its
    // Cancel button takes input meanwhile.
    setProcessEvents(true);
    // Sources left to the kit (child, group and sub roles) run on the program's connection too.
    setDefaultConnectionID(mainConnectionName);
    // Set before runToPreview reads a definition with setReportDef, so every source of that
    // definition goes through the provider.
    reportDef()->setCustomDataSourceProvider(m_provider);
    connect(this, QOverload<int>::of(&RKReport::pageProgress), this, &TReportRun::pageStarted);
    connect(this, &RKReport::dataSourceOpen, this, &TReportRun::dataSourceOpening);
}

// The owned evaluator is detached before it is deleted, and the provider is unset, so neither the
// run nor the definition keeps a pointer to something gone.
TReportRun::~TReportRun()
{
    if (m_ownEvaluator) {
        setEvaluator(nullptr);
        delete m_ownEvaluator;
    }
    reportDef()->setCustomDataSourceProvider(nullptr);
}

int TReportRun::paperSizeCode(const QString &reportPaper)
{
    // For example "~a4" becomes "a4", which equals "A4" ignoring case and gives 0; "Letter" gives
    // 2.
    return QString(reportPaper).remove(QLatin1Char('~')).compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0 ? 0 : 2;
}

void TReportRun::afterDefinitionLoaded(RKReportDef *def)
{
    RKReportOptions &options = def->options();
    // Kept for previewGeometry, which sizes the window once the run ends.
    m_orientation = options.orientation();
    if (m_params)
        for (auto it = m_params->reportParameters.cbegin(); it != m_params->reportParameters.cend(); ++it)
            addParameter(it.key(), it.value());

    const TProgramSettings *settings = TProgramSettings::instance();
    // The program's paper settings replace whatever page size and endless mode the definition
    // stores.
    options.setPageSizeId(paperSizeCode(settings->reportPaper));
    options.setEndless(settings->reportPaperFlag());

    if (RKReportSection *footer = def->pageFooter()) {
        const QString shortFormat = QLocale().dateTimeFormat(QLocale::ShortFormat);
        for (RKReportItem *item : footer->items())
            if (item->itemType() == RKReportItem::FieldItem) {
                auto *field = static_cast<RKReportFieldItem *>(item);
                auto *data = field->fieldData();
                // Only fields whose format is exactly kFooterDateFormat are changed.
                if (data->dateFormat != kFooterDateFormat)
                    continue;
                data->dateFormat = shortFormat;
                // The footer tells when the report was made: definitions stored before it read the
                // time ask for the day alone, which prints midnight.
                if (field->resource() == RKReportItem::SystemVariableResource && field->text() == QLatin1String("date"))
                    field->setText(QStringLiteral("datetime"));
            }
    }

    // Only date and date-time fields take a column format; a field that names no data source is
    // looked up by its whole text.
    if (m_params && !m_params->columnFormats.isEmpty())
        for (RKReportFieldItem *field : def->fieldItems()) {
            RKReportFieldData *data = field->fieldData();
            // A column field names its source first ("main.START_DATE"); the formats go by column.
            QString column = field->text();
            if (field->resource() == RKReportItem::DataSourceResource)
                column = column.section(QLatin1Char('.'), -1);
            const QString format = m_params->columnFormats.value(column);
            if (!format.isEmpty() && (data->dataType() == RKReportData::Date || data->dataType() == RKReportData::DateTime))
                data->dateFormat = format;
        }

    // Binds only the program's own sources that are unbound, SQL, and opened at the start; the
    // empty connection name means the main connection. The rest keep their own statement.
    for (RKReportDataSource *source : def->dataSources()) {
        auto *own = qobject_cast<RKReportSQLDataSourceVN *>(source);
        if (own && !own->isBound() && own->dataSourceType() == RKReportDataSource::SqlSource
            && own->openRole() == RKReportDataSource::OpenAtBegin) {
            own->setQuery(m_params, QString());
            // A selection without results is an empty report, not a failure.
            own->setAllowEmpty(true);
        }
    }

    // In a syllabi report without levels, the first group called "Syllabus" stops starting a new
    // page; the return leaves both loops and the method at that group, as nothing follows it.
    if (m_params && m_params->reportType == TReportParams::rtSyllabi && !m_params->syllabusLevels) {
        for (RKReportSection *detail : def->details())
            for (RKReportGroup *group : detail->groups())
                if (group->groupId() == QLatin1String("Syllabus")) {
                    group->setStartsOnNewPage(false);
                    return;
                }
    }
}

// Hides Cancel while a source opens and says the report is running; the cancelHidden test does
// this once until pageStarted shows Cancel again. Nothing happens in the cloud or when no progress
// window exists.
void TReportRun::dataSourceOpening()
{
    if (TProgramSettings::instance()->isCloud() || !m_progress)
        return;
    if (!m_progress->cancelHidden()) {
        m_progress->setCancelHidden(true);
        m_progress->setProgressMessage(tr("Running report"));
    }
}

void TReportRun::pageStarted(int page)
{
    if (!m_progress)
        return;
    if (page == 1) {
        // Only a second pass over the pages (double-pass definitions) starts quiet.
        if (reportDef()->options().doublePass())
            m_quietPass = !m_quietPass;
        // Cancel comes back at page 1, once dataSourceOpening has hidden it.
        if (m_progress->cancelHidden())
            m_progress->setCancelHidden(false);
    }
    if (!m_quietPass)
        m_progress->setProgressMessage(tr("Producing page %1").arg(page));
}

// Example at scale 1.0, landscape on a 1280-pixel screen: width 1270 exceeds the limit 1152, so
// zoom becomes 130 * 1152 / 1270 = 117 by integer division and width 1152. Portrait's 930 fits and
// keeps 130.
void TReportRun::previewGeometry(int orientation, int screenWidth, int &width, int &zoom)
{
    width = int(uiScale() * (orientation == 1 ? 1270 : 930));
    zoom = 130;
    const int limit = screenWidth * 90 / 100;
    if (width > limit) {
        zoom = 130 * limit / width;
        width = limit;
    }
}

QString TReportRun::runToPreview(QWidget *parent)
{
    if (!m_params || m_params->definitionXml.isEmpty())
        return tr("Report definition is empty.");
    m_quietPass = false;
    const bool cloud = TProgramSettings::instance()->isCloud();
    RKReportPreviewOutput *out = nullptr;
    {
        // The block bounds the task, so its progress window is gone before the preview opens.
        TLongRunningTask task(true, parent, tr("Running report"), !cloud, waitAnimationForDatabase(cloud), 0);
        m_progress = task.progressForm();
        if (m_progress)
            connect(m_progress.data(), &TProgressForm::cancelled, this, &RKReport::cancel);
        setReportDef(m_params->definitionXml);
        out = new RKReportPreviewOutput;
        // The output must outlive the run's use of it, because the window takes it over on
        // success.
        out->setAutoDelete(false);
        setOutput(out, true);
        runReport();
        // Cancel is disconnected and m_progress cleared, so the two progress slots do nothing
        // after the run.
        if (m_progress) {
            disconnect(m_progress.data(), &TProgressForm::cancelled, this, &RKReport::cancel);
            m_progress->hideNow();
        }
        m_progress = nullptr;
    }
    QCoreApplication::processEvents();
    // A failed or cancelled run detaches the output before deleting it, and no window is shown; an
    // empty error text means the run was cancelled.
    if (hasError() || !succeeded()) {
        setOutput(nullptr, false);
        delete out;
        const QString message = lastErrorMsg();
        return message.isEmpty() ? tr("The report was cancelled.") : message;
    }

    QScreen *screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    // Without a screen, a 1920 by 1080 area is assumed; the minimum height is 80 %, e.g. 864 for
    // 1080.
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
    int width = 0, zoom = 130;
    previewGeometry(m_orientation, area.width(), width, zoom);
    auto *window = new RKReportPreviewWindowVN(parent);
    window->setMinimumWidth(width);
    window->setMinimumHeight(area.height() * 80 / 100);
    // Detached from the run first, so the window alone holds the output.
    setOutput(nullptr, false);
    window->setOutput(out);   // the window owns the output from here on
    window->setReport(this);
    window->setWindowTitle(tr("%1 Report Preview").arg(TProgramSettings::instance()->programName()));
    // Saved files are proposed under the report's name, so that several reports saved in one folder
    // keep apart.
    if (const TReportType *type = TReportTypeList::instance().find(m_params->reportType))
        window->setFileBaseName(reportFileBaseName(type->report_title));
    window->setZoomPercent(zoom);
    // exec blocks until the window closes; the run is then detached from it and the window deleted
    // later.
    window->exec();
    window->setReport(nullptr);
    window->deleteLater();
    return QString();
}

QString TReportRun::exportCsv(const QString &fileName)
{
    if (!m_params)
        return tr("Report definition is empty.");
    return exportReportCsv(*m_params, fileName);
}

bool TReportRun::showReport(TReportParams &params, TTaskResult &result, QWidget *parent)
{
    // A statement that cannot be built stops here, before any run, with result as buildReportSql
    // left it.
    if (!params.buildReportSql(result))
        return false;
    auto *run = new TReportRun(&params, parent);
    const QString error = run->runToPreview(parent);
    run->deleteLater();
    if (error.isEmpty())
        return true;
    result.set(error, 16, QString());
    return false;
}
