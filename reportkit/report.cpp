/*
 * Runs reports for an application around one shared RKReportDef, which this facade owns. The
 * facade creates its source on first use and tracks the current output through a QPointer. Most
 * setters only forward to the definition. runReport clears the definition's error, asks for
 * "{GET}" parameters, may switch the default locale, and builds a director whose signals it
 * relays. It then runs a batch of other facades, a batch of definitions, or a single report
 * through produce. produce reloads the definition from the source, configures the output and lets
 * the director process every copy. Most runReportTo* helpers install a fresh output, run, and
 * release it.
 */
#include "reportkit/report.h"

#include "reportkit/reportdatasource.h"
#include "reportkit/reportdef.h"
#include "reportkit/reportdirector.h"
#include "reportkit/reportevaluator.h"
#include "reportkit/reportfactories.h"
#include "reportkit/reporthtmloutput.h"
#include "reportkit/reportimageoutput.h"
#include "reportkit/reportoutput.h"
#include "reportkit/reportpreviewoutput.h"
#include "reportkit/reportpreviewwindow.h"
#include "reportkit/reportprinteroutput.h"
#include "reportkit/reporttextoutput.h"
#include "reportkit/reportsource.h"
#include "reportkit/reportxmlreader.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLocale>
#include <QPrintPreviewDialog>
#include <QPrinter>

// The definition is created here and lives as long as the facade. The page text keeps a %1 that
// runReport fills with each page number.
RKReport::RKReport(QObject *parent)
    : QObject(parent), m_reportDef(new RKReportDef), m_pageProgressText(tr("Report is running (page %1)..."))
{
}

RKReport::~RKReport()
{
    delete m_reportDef;
    // m_output is a QPointer, so it reads null if the output was destroyed elsewhere. Outputs
    // without auto-delete stay with whoever else holds them.
    if (m_output && m_output->autoDelete())
        delete m_output.data();
    delete m_source;
}

void RKReport::setOutput(RKReportOutput *output, bool deleteCurrent)
{
    // Nothing is deleted when the same output is set again. With deleteCurrent false, the old
    // output is only forgotten, which is how showPreviewWindow hands an output to the window.
    // setOutput(nullptr, true) is how the run helpers release their own output.
    if (deleteCurrent && m_output && m_output != output && m_output->autoDelete())
        delete m_output.data();
    m_output = output;
}

bool RKReport::hasError() const
{
    return m_reportDef->error().isError();
}

QString RKReport::lastErrorMsg() const
{
    return m_reportDef->error().errorMessage();
}

RKReportSource *RKReport::source()
{
    // Created once, on first use. A factory set before that decides the source class; a factory
    // set later does not replace the existing source.
    if (!m_source)
        m_source = m_sourceFactory ? m_sourceFactory->createReportSource() : new RKReportSource;
    return m_source;
}

void RKReport::setReportFile(const QString &fileName)
{
    RKReportSource *s = source();
    if (s->sourceType() != RKReportSource::FileSource)
        s->setSourceType(RKReportSource::FileSource);
    s->setFileName(fileName);
}

QString RKReport::reportFile() const
{
    // Reads the member directly because source() would create one; with no source yet the result
    // is an empty string.
    return m_source ? m_source->fileName() : QString();
}

void RKReport::setReportDef(const QString &xml)
{
    RKReportSource *s = source();
    s->setSourceType(RKReportSource::XmlTextSource);
    s->setXmlString(xml);
}

QString RKReport::reportDefXML() const
{
    return m_source ? m_source->xmlString() : QString();
}

void RKReport::setReportSource(RKReportSource *other)
{
    // A null pointer is ignored.
    if (other)
        source()->copySettings(*other);
}

void RKReport::setReportSourceType(int type)
{
    source()->setSourceType(type);
}

void RKReport::addParameter(const QString &id, const QVariant &value)
{
    m_reportDef->setParameter(id, value);
}

void RKReport::addCustomDataSource(RKReportDataSource *source)
{
    m_reportDef->addDataSource(source);
}

RKReportDataSource *RKReport::dataSource(const QString &id) const
{
    return m_reportDef->dataSource(id);
}

void RKReport::addStringList(const QString &id, const QStringList &list)
{
    m_reportDef->addStringList(id, list);
}

void RKReport::addItemRenderer(RKReportAbstractItemRendering *renderer)
{
    m_reportDef->addItemRenderer(renderer);
}

void RKReport::addItemModel(const QString &id, QAbstractItemModel *model)
{
    m_reportDef->addItemModel(id, model);
}

void RKReport::addTableView(const QString &id, QTableView *view)
{
    m_reportDef->addTableView(id, view);
}

void RKReport::addUserFunction(const QString &id, RKReportUserFunction *function)
{
    m_reportDef->addUserFunction(id, function);
}

void RKReport::setDataSourceFactory(RKReportDataSourceFactory *factory)
{
    m_reportDef->setDataSourceFactory(factory);
}

void RKReport::setZintPath(const QString &path)
{
    m_reportDef->setZintPath(path);
}

QString RKReport::zintPath() const
{
    return m_reportDef->zintPath();
}

void RKReport::setDefaultConnectionID(const QString &id)
{
    m_reportDef->setDefaultConnectionID(id);
}

QString RKReport::defaultConnectionID() const
{
    return m_reportDef->defaultConnectionID();
}

void RKReport::setLanguage(const QString &code)
{
    m_reportDef->options().setLanguageCode(code);
}

void RKReport::addBatchReport(const QString &fileOrXml, const QHash<QString, QVariant> &parameters)
{
    m_batchDefinitions.append(fileOrXml);
    m_batchParameters.append(parameters);
}

void RKReport::clearBatch()
{
    m_batchReports.clear();
    m_batchDefinitions.clear();
    m_batchParameters.clear();
}

void RKReport::reset(bool all)
{
    // keepCustom is always true here. reset(false) still deletes an auto-delete output, because
    // the step below ignores every flag.
    reset(all, all, all, all, all, true);
}

void RKReport::reset(bool renderers, bool parameters, bool userFunctions, bool stringLists, bool batch, bool keepCustom)
{
    if (batch)
        clearBatch();
    m_reportDef->clear(renderers, parameters, userFunctions, stringLists, keepCustom);
    // The output is dropped on every reset when it deletes itself, whatever flags were passed.
    if (m_output && m_output->autoDelete()) {
        delete m_output.data();
        m_output = nullptr;
    }
}

QString RKReport::info()
{
    return QStringLiteral("RKReport %1  (report kit of this program)").arg(version());
}

RKReportOutput *RKReport::createOutput(int type, QObject *parent)
{
    // The printer-based outputs get mode 2 and resolution -1, the same values a new facade holds
    // by default. Codes not listed give null.
    switch (type) {
    case RKReportOutput::PreviewOutput:
        return new RKReportPreviewOutput(parent);
    case RKReportOutput::QtPreviewOutput:
        return new RKReportQtPreviewOutput(2, -1, parent);
    case RKReportOutput::PrinterOutput:
        return new RKReportPrinterOutput(2, -1, parent);
    case RKReportOutput::PdfOutput:
        return new RKReportPdfOutput(2, -1, 1, parent);
    case RKReportOutput::PdfWriterOutput:
        return new RKReportPdfWriterOutput(QStringLiteral("result.pdf"));
    case RKReportOutput::ImageOutput:
        return new RKReportImageOutput(parent);
    case RKReportOutput::TextOutput:
        return new RKReportTextOutput(parent);
    case RKReportOutput::HtmlOutput:
        return new RKReportHtmlOutput(parent);
    case RKReportOutput::ExcelHtmlOutput:
        return new RKReportExcelHtmlOutput(parent);
    default:
        return nullptr;
    }
}

void RKReport::cancel()
{
    // m_director is set only while runReport is active, so cancelling between runs does nothing.
    if (m_director)
        m_director->cancel();
}

bool RKReport::getParameters()
{
    // Works on a copy, so setParameter inside the loop does not change the hash being iterated.
    const QHash<QString, QVariant> parameters = m_reportDef->parameters();
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        // Only parameters whose value is exactly "{GET}" are asked for; all others pass unchanged.
        if (it.value().toString() != QLatin1String("{GET}"))
            continue;
        const QString name = it.key();
        // The dialog's default comes from the companion parameter name + "_DEFAULT", and its type
        // picks the dialog. For example, "COUNT" with "COUNT_DEFAULT" = 5 opens an integer dialog
        // showing 5. A missing default is an invalid QVariant, which gives a text dialog with
        // empty text.
        const QVariant fallback = m_reportDef->parameter(name + QStringLiteral("_DEFAULT"));
        const QString label = name + QLatin1Char(':');
        bool ok = false;
        QVariant answer;
        if (fallback.type() == QVariant::Int) {
            answer = QInputDialog::getInt(m_parentWidget, tr("Get parameter"), label, fallback.toInt(), -2147483647,
                                          2147483647, 1, &ok);
        } else if (fallback.type() == QVariant::Double) {
            // The double dialog uses the same ±2147483647 range as the integer one and allows one
            // decimal.
            answer = QInputDialog::getDouble(m_parentWidget, tr("Get parameter"), label, fallback.toDouble(),
                                             -2147483647, 2147483647, 1, &ok);
        } else {
            answer = QInputDialog::getText(m_parentWidget, tr("Get parameter"), label, QLineEdit::Normal,
                                           fallback.toString(), &ok);
        }
        // Cancelling stops at this parameter. Answers given earlier are already stored in the
        // definition, and runReport returns before reportStarts is emitted.
        if (!ok) {
            m_reportDef->error().setError(tr("Parameter %1 input is cancelled by the user.").arg(name), -1);
            return false;
        }
        m_reportDef->setParameter(name, answer);
    }
    return true;
}

bool RKReport::runReport()
{
    // Returns false without setting any error and without emitting a signal.
    if (!m_output)
        return false;
    // Cleared first so hasError covers only this run, including a cancelled parameter dialog.
    m_reportDef->error().clear();
    if (!getParameters())
        return false;
    emit reportStarts();
    const QString language = m_reportDef->options().languageCode();
    bool localeChanged = false;
    // An empty code or "00" keeps the current locale. Otherwise the code supplies only the
    // language, while script and country come from the system locale; for example, "de" on an
    // en_US system gives German with the US country.
    if (!language.isEmpty() && language != QLatin1String("00")) {
        const QLocale system = QLocale::system();
        QLocale::setDefault(QLocale(QLocale(language).language(), system.script(), system.country()));
        localeChanged = true;
    }
    m_succeeded = false;
    // Parented to the facade and deleted after the run; while it exists, cancel() and director()
    // can reach it.
    m_director = new RKReportDirector(this);
    m_director->setProcessEvents(m_processEvents);
    connect(m_director, &RKReportDirector::dataSourceOpen, this,
            [this](const QString &id) { emit dataSourceOpen(tr("Opening data source: %1").arg(id)); });
    connect(m_director, &RKReportDirector::dataSourceOpened, this, [this](const QString &id, int rows) {
        emit dataSourceOpened(tr("Data source opened: %1").arg(id), rows);
    });
    // QOverload selects which of the director's two dataRowProgress signals is connected.
    connect(m_director, QOverload<const QString &, int>::of(&RKReportDirector::dataRowProgress), this,
            [this](const QString &id, int row) { emit dataRowProgress(id, row); });
    connect(m_director, QOverload<int>::of(&RKReportDirector::dataRowProgress), this,
            [this](int row) { emit dataRowProgress(row); });
    connect(m_director, &RKReportDirector::dataRowCount, this, &RKReport::dataRowCount);
    // Each page emits both the bare number and the number formatted into m_pageProgressText.
    connect(m_director, &RKReportDirector::pageProgress, this, [this](int page) {
        emit pageProgress(page);
        emit pageProgress(m_pageProgressText.arg(page));
    });
    connect(m_director, &RKReportDirector::sectionProgress, this, &RKReport::sectionProgress);
    m_director->setForceCopies(m_copies);
    m_director->setReportDef(m_reportDef);
    m_director->resetPageNumber();
    m_director->resetGlobalPageNumber();
    source();
    bool result = false;
    // Other facades take precedence over batch definitions; when both lists are empty, a single
    // report runs as report 1 of 1.
    if (!m_batchReports.isEmpty()) {
        m_director->setReportCount(m_batchReports.size());
        result = runBatchReports();
    } else if (!m_batchDefinitions.isEmpty()) {
        m_director->setReportCount(m_batchDefinitions.size());
        result = runBatchDefinitions();
    } else {
        m_director->setReportCount(1);
        m_director->setReportNumber(1);
        result = produce(false, false, false);
    }
    // Prefers the director's total page count and falls back to the last page number when that
    // total is zero or less.
    m_pageCount = m_director->pageCount() > 0 ? m_director->pageCount() : m_director->pageNumber();
    delete m_director;
    m_director = nullptr;
    m_succeeded = result;
    emit reportEnds();
    // Restores the system locale, not whatever default was set before the run.
    if (localeChanged)
        QLocale::setDefault(QLocale::system());
    return result;
}

bool RKReport::runBatchReports()
{
    for (int i = 0; i < m_batchReports.size(); ++i) {
        // The other facade supplies only parameters, models, string lists and data sources,
        // replacing this definition's. The layout is still loaded from this facade's own source in
        // produce.
        RKReportDef *other = m_batchReports.at(i)->reportDef();
        m_reportDef->setParameters(other->parameters());
        m_reportDef->setItemModels(other->itemModels());
        m_reportDef->setStringLists(other->stringLists());
        m_reportDef->setDataSources(other->dataSources());
        m_director->setReportNumber(i + 1);
        m_director->clearImageCaches();
        // The first/last flags for three reports are (true, false), (false, false), (false, true).
        // The first failure ends the batch, and later reports are not produced.
        if (!produce(true, i == 0, i == m_batchReports.size() - 1))
            return false;
    }
    return true;
}

bool RKReport::runBatchDefinitions()
{
    const int count = m_batchDefinitions.size();
    for (int i = 0; i < count; ++i) {
        const QString entry = m_batchDefinitions.at(i);
        // Only the suffix decides, compared case-sensitively: a name ending in ".xml" or ".rkr" is
        // a file, anything else is XML text.
        if (entry.endsWith(QLatin1String(".xml")) || entry.endsWith(QLatin1String(".rkr")))
            setReportFile(entry);
        else
            setReportDef(entry);
        // Parameter sets pair with definitions by index. Definitions given through setBatch have
        // none, so they keep the parameters already in the definition.
        if (i < m_batchParameters.size())
            m_reportDef->addParameters(m_batchParameters.at(i), false);
        m_director->setReportNumber(i + 1);
        if (!produce(true, i == 0, i == count - 1))
            return false;
    }
    return true;
}

bool RKReport::produce(bool batch, bool first, bool last)
{
    if (!m_output) {
        m_reportDef->error().setError(tr("No report output defined."), -1);
        return false;
    }
    RKReportSource *s = source();
    s->setReportDef(m_reportDef);
    // Reset before loading so the reader fills the definition anew, and again at the end of
    // produce whatever the outcome.
    m_reportDef->reset(false);
    RKReportXMLDefReader reader(m_reportDef);
    const bool loaded = s->load(&reader);
    // Non-empty custom data overrides whatever the loaded definition carries.
    if (!m_customData.isEmpty())
        m_reportDef->options().setCustomData(m_customData);
    // Emitted even when loading failed, so listeners see the definition as it stands.
    emit reportDefChange(m_reportDef);
    bool result = false;
    if (loaded) {
        for (RKReportDataSource *dataSource : m_reportDef->dataSources()) {
            // Data sources can stay in the definition across runs; UniqueConnection stops each
            // produce from adding another connection, which would relay every request several
            // times.
            connect(dataSource, &RKReportDataSource::updateRequestFKey, this, &RKReport::dataSourceUpdateRequestFKey,
                    Qt::UniqueConnection);
            connect(dataSource, &RKReportDataSource::updateRequest, this, &RKReport::dataSourceUpdateRequest,
                    Qt::UniqueConnection);
        }
        // A subclass hook, called before the output takes the definition's options.
        afterDefinitionLoaded(m_reportDef);
        m_output->setOptions(m_reportDef->options());
        m_output->setBatchMode(batch);
        m_output->setFirstInBatch(first);
        m_output->setLastInBatch(last);
        m_output->setPageSelection(m_pageRange);
        // The elapsed time covers setup, every copy and cleanup. It stays 0 when loading fails.
        QElapsedTimer timer;
        timer.start();
        m_elapsedMs = 0;
        // When setup fails, result stays false, but cleanup below still runs.
        if (m_output->setup()) {
            if (m_showWaitCursor)
                QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            result = true;
            // Each copy is a separate processing pass with its index. The first failing pass stops
            // the rest. With m_copies at 0 or below, no pass runs and result stays true.
            for (int copy = 0; copy < m_copies; ++copy) {
                m_director->setCurrentCopy(copy);
                result = m_director->process();
                if (!result)
                    break;
            }
            if (m_showWaitCursor)
                QApplication::restoreOverrideCursor();
        }
        m_output->cleanup();
        m_elapsedMs = int(timer.elapsed());
    }
    m_reportDef->reset(false);
    return result;
}

void RKReport::runReportToPrinter(int copies, bool showDialog, QWidget *parent, const QString &printerName)
{
    // Releases any earlier auto-delete output first. The copies argument goes to the printer
    // output and is separate from m_copies, which repeats processing in produce.
    setOutput(nullptr, true);
    auto *out = new RKReportPrinterOutput(m_printerMode, m_printerResolution);
    setOutput(out, true);
    out->setCopies(copies);
    out->setShowPrintDialog(showDialog);
    out->setParentWidget(parent);
    out->setRotation(m_pageRotation);
    if (!printerName.isEmpty())
        out->printer()->setPrinterName(printerName);
    runReport();
    setOutput(nullptr, true);
}

void RKReport::runReportToPrinterNoDialog(int copies, const QString &printerName)
{
    runReportToPrinter(copies, false, nullptr, printerName);
}

void RKReport::runReportToPreview()
{
    setOutput(nullptr, true);
    auto *out = new RKReportPreviewOutput;
    // Not auto-delete, and still set after the run, so showPreviewWindow or the caller can take
    // its pages.
    out->setAutoDelete(false);
    out->setRotation(m_pageRotation);
    setOutput(out, true);
    runReport();
}

void RKReport::runReportToPdf(const QString &fileName)
{
    setOutput(nullptr, true);
    auto *out = new RKReportPdfOutput(m_printerMode, m_printerResolution, 1);
    setOutput(out, true);
    out->setFileName(fileName);
    out->setRotation(m_pageRotation);
    runReport();
    setOutput(nullptr, true);
}

void RKReport::runReportToPdfWriter(const QString &fileName)
{
    setOutput(nullptr, true);
    auto *out = new RKReportPdfWriterOutput(fileName);
    setOutput(out, true);
    out->setRotation(m_pageRotation);
    runReport();
    setOutput(nullptr, true);
}

void RKReport::runReportToQtPreview()
{
    setOutput(nullptr, true);
    auto *out = new RKReportQtPreviewOutput(m_printerMode, m_printerResolution);
    // The dialog runs the report through this output whenever it needs pages, so exec blocks until
    // the user closes it.
    out->setAutoDelete(true);
    out->setReport(this);
    out->setRotation(m_pageRotation);
    setOutput(out, true);
    emit showQtPreviewDialog();
    out->dialog()->exec();
    setOutput(nullptr, true);
}

void RKReport::runReportToImage(const QString &fileName)
{
    setOutput(nullptr, true);
    auto *out = new RKReportImageOutput;
    setOutput(out, true);
    out->setFileName(fileName);
    out->setRotation(m_pageRotation);
    runReport();
    setOutput(nullptr, true);
}

void RKReport::runReportToText(const QString &fileName, const QString &templateFileName)
{
    setOutput(nullptr, true);
    auto *out = new RKReportTextOutput;
    setOutput(out, true);
    out->setFileName(fileName);
    out->setTemplateFile(templateFileName);
    // Any failed run, including a cancelled parameter dialog, is reported with the template
    // message.
    if (!runReport() || !m_succeeded)
        m_reportDef->error().setError(tr("Invalid text output template."), -1);
    setOutput(nullptr, true);
}

void RKReport::runReportToHtml(const QString &fileName, int strategy, const QString &cssFile)
{
    setOutput(nullptr, true);
    auto *out = new RKReportHtmlOutput;
    setOutput(out, true);
    // Any non-zero strategy becomes 1.
    out->setStrategy(strategy != 0 ? 1 : 0);
    out->setCssFile(cssFile);
    out->setFileName(fileName);
    runReport();
    setOutput(nullptr, true);
}

void RKReport::runReportToExcelHtml(const QString &fileName)
{
    setOutput(nullptr, true);
    auto *out = new RKReportExcelHtmlOutput;
    setOutput(out, true);
    out->setFileName(fileName);
    runReport();
    setOutput(nullptr, true);
}

RKReportPreviewWindow *RKReport::createPreviewWindow(QWidget *parent)
{
    auto *window = new RKReportPreviewWindow(parent, Qt::WindowFlags(), QString(), QString());
    window->setReport(this);
    window->setWindowModality(Qt::ApplicationModal);
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

RKReportPreviewWindow *RKReport::showPreviewWindow(RKReportOutput *previewOutput, QWidget *parent, bool maximized)
{
    RKReportPreviewWindow *window = createPreviewWindow(parent);
    // Only RKReportPreviewOutput is handed over; any other output is ignored, and the window opens
    // without one.
    if (auto *preview = qobject_cast<RKReportPreviewOutput *>(previewOutput)) {
        if (m_output == preview)
            setOutput(nullptr, false); // the window owns it from here on
        window->setOutput(preview);
    }
    if (maximized)
        window->showMaximized();
    window->exec();
    return window;
}

RKReportPreviewWindow *RKReport::runReportToPreviewWindow(QWidget *parent, bool maximized)
{
    runReportToPreview();
    if (m_reportDef->error().isError()) {
        // Nobody takes the pages of a failed run.
        RKReportOutput *out = m_output;
        setOutput(nullptr, false);
        delete out;
        return nullptr;
    }
    return showPreviewWindow(m_output, parent, maximized);
}

bool RKReport::runReportToPreviewDialog()
{
    RKReportPreviewWindow *window = runReportToPreviewWindow(nullptr, false);
    // A failed run gives a null window and so false, without touching a window.
    return window && window->printed();
}
