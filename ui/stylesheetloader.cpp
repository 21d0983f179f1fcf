/*
 * Compiles an SCSS style file into the application's style sheet through libsass, and recompiles
 * it when the file changes. reload puts generated variables (edition, screen DPI, push-button
 * metrics) in front of the file's text. compile then runs libsass with an importer that reads
 * imports through QFile from the style folder, and with handlers for @debug, @warn and @error. The
 * result replaces the application's style sheet only on success. A file watcher, debounced by a
 * single-shot timer, triggers reload; compile errors go to the log and to one shared handler or,
 * in debug builds, to a message box.
 */
#include "ui/stylesheetloader.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QUrl>

#include <sass.h>
#include <cstring>

#include "ui/buttonimages.h"

Q_LOGGING_CATEGORY(lcStyleSheet, "ui.stylesheet")

namespace {

// One handler serves every loader: a function-local static that stays empty until setErrorHandler
// sets it.
std::function<void(const QString &)> &styleErrorHandler()
{
    static std::function<void(const QString &)> handler;
    return handler;
}

void reportStyleError(const QString &message)
{
    qCWarning(lcStyleSheet).noquote() << message;
    // A set handler replaces the message box; the log line is written either way.
    if (styleErrorHandler()) {
        styleErrorHandler()(message);
        return;
    }
#ifndef NDEBUG
    // Debug builds show it, without blocking the event loop of the running program.
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Style sheet"), message, QMessageBox::Ok,
                                    QApplication::activeWindow());
        box->setTextFormat(Qt::PlainText);
        // Each box is non-modal and frees itself when closed, so repeated failures while a file is
        // being edited don't block the program.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
        box->show();
    }
#endif
}

// Passed to libsass as the cookie of the importer and of the three functions. It lives on
// compile's stack, so it is valid only while sass_compile_data_context runs.
struct StyleCompileState
{
    QStringList *messages = nullptr;
    QString baseDir;
};

QString sassValueText(const union Sass_Value *v)
{
    if (!v)
        return QString();
    if (sass_value_is_string(v))
        return QString::fromUtf8(sass_string_get_value(v));
    // Non-string values such as numbers and lists are turned into text with precision 5, for
    // example a number 1.5px gives "1.5px". The stringified copy is freed here.
    union Sass_Value *text = sass_value_stringify(v, false, 5);
    QString out;
    if (text && sass_value_is_string(text))
        out = QString::fromUtf8(sass_string_get_value(text));
    if (text)
        sass_delete_value(text);
    return out;
}

// "@debug", "@warn" and "@error": recorded and logged; they never stop the compilation.
union Sass_Value *scssMessageFunction(const union Sass_Value *args, Sass_Function_Entry entry,
                                      struct Sass_Compiler *)
{
    auto *state = static_cast<StyleCompileState *>(sass_function_get_cookie(entry));
    // The kind is the signature up to "(": "@warn($string)" gives "@warn". Only the first argument
    // becomes the text.
    const QString kind = QString::fromUtf8(sass_function_get_signature(entry)).section(QLatin1Char('('), 0, 0);
    QString text;
    if (args && sass_value_is_list(args) && sass_list_get_length(args) > 0)
        text = sassValueText(sass_list_get_value(args, 0));
    const QString line = kind + QLatin1Char(' ') + text;
    if (state && state->messages)
        state->messages->append(line);
    if (kind == QLatin1String("@debug"))
        qCDebug(lcStyleSheet).noquote() << line;
    else
        qCWarning(lcStyleSheet).noquote() << line;
    return sass_make_null();
}

// Reads "@import" through QFile, so resource files (":/styles/...") can be imported. Only files in
// the folder of the main style file (or below it) are read.
Sass_Import_List styleImporter(const char *url, Sass_Importer_Entry importer, struct Sass_Compiler *compiler)
{
    auto *state = static_cast<StyleCompileState *>(sass_importer_get_cookie(importer));
    const QString wanted = QString::fromUtf8(url);
    if (wanted.startsWith(QLatin1String("http:")) || wanted.startsWith(QLatin1String("https:"))
        || wanted.endsWith(QLatin1String(".css")))
        return nullptr; // plain CSS imports stay in the output as they are
    QString dir = state ? state->baseDir : QString();
    // Nested imports resolve against the folder of the file that imports them. When the last
    // import is the main input, reported as "stdin" or empty, the folder of the main style file is
    // used instead.
    if (Sass_Import_Entry previous = sass_compiler_get_last_import(compiler)) {
        const QString prevPath = QString::fromUtf8(sass_import_get_abs_path(previous));
        if (prevPath != QLatin1String("stdin") && !prevPath.isEmpty())
            dir = QFileInfo(prevPath).path();
    }
    // cleanPath collapses "..". Example: with baseDir ":/styles" and "parts/buttons", the
    // candidates ":/styles/parts/buttons", ":/styles/parts/buttons.scss",
    // ":/styles/parts/_buttons.scss" and ":/styles/parts/_buttons" are tried in that order.
    const QString base = QDir::cleanPath(dir + QLatin1Char('/') + wanted);
    const QFileInfo info(base);
    const QStringList candidates{base, base + QStringLiteral(".scss"),
                                 info.path() + QStringLiteral("/_") + info.fileName() + QStringLiteral(".scss"),
                                 info.path() + QStringLiteral("/_") + info.fileName()};
    Sass_Import_List list = sass_make_import_list(1);
    const QString root = state ? QDir::cleanPath(state->baseDir) : QString();
    for (const QString &path : candidates) {
        // "../x" from ":/styles" cleans to ":/x" and fails the prefix check. With no base file the
        // root is empty, so every candidate is skipped.
        if (root.isEmpty() || !(path == root || path.startsWith(root + QLatin1Char('/'))))
            continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray data = f.readAll();
        // libsass takes ownership of the copied source. The path recorded here becomes the base
        // for imports inside this file.
        list[0] = sass_make_import_entry(path.toUtf8().constData(), sass_copy_c_string(data.constData()), nullptr);
        return list;
    }
    list[0] = sass_make_import_entry(url, nullptr, nullptr);
    const QByteArray message = QStringLiteral("File to import not found or outside the style folder: %1")
                                   .arg(wanted)
                                   .toUtf8();
    // An entry with an error set makes the compilation fail with this message.
    sass_import_set_error(list[0], message.constData(), 0, 0);
    return list;
}

} // namespace

TStylesheetLoader::TStylesheetLoader(int edition, QObject *parent)
    : QObject(parent), m_edition(edition), m_watcher(this), m_timer(this)
{
    setUpTimer();
}

TStylesheetLoader::TStylesheetLoader(int edition, const QString &fileName, QObject *parent)
    : QObject(parent), m_edition(edition), m_fileName(fileName), m_watcher(this), m_timer(this)
{
    reload();
    setUpTimer();
}

TStylesheetLoader::~TStylesheetLoader() = default;

void TStylesheetLoader::setUpTimer()
{
    // Each change restarts the 500 ms single-shot timer, so a burst of saves gives one reload, 500
    // ms after the last one.
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] {
        m_timer.stop();
        m_timer.start();
    });
    m_timer.setSingleShot(true);
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, &TStylesheetLoader::reload);
}

void TStylesheetLoader::setErrorHandler(std::function<void(const QString &)> handler)
{
    styleErrorHandler() = std::move(handler);
}

void TStylesheetLoader::setFileName(const QString &fileName)
{
    m_fileName = fileName;
    reload();
}

QString TStylesheetLoader::styleFileFor(const QString &applicationStyleSheet)
{
    if (applicationStyleSheet.isEmpty())
        return QStringLiteral(":/styles/common_main.css");
    const QUrl url(applicationStyleSheet, QUrl::TolerantMode);
    if (url.isValid())
        return url.toLocalFile();
    return applicationStyleSheet;
}

TStylesheetLoader::Metrics TStylesheetLoader::currentMetrics()
{
    Metrics m;
    // Without a QApplication, for example in console or test runs, the Metrics defaults are
    // returned.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return m;
    m.dpi = QApplication::desktop()->logicalDpiY();
    m.dpr = qApp->devicePixelRatio();
    QStyle *style = QApplication::style();
    QStyleOptionButton option;
    option.text = QStringLiteral("Start");
    // The current style's size for a push button labelled "Start" around 10x10 contents supplies
    // the minimum button size in the prelude.
    const QSize size = style->sizeFromContents(QStyle::CT_PushButton, &option, QSize(10, 10), nullptr);
    m.buttonWidth = size.width();
    m.buttonHeight = size.height();
    m.buttonPadding = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, nullptr);
    return m;
}

QByteArray TStylesheetLoader::preludeFor(int edition, const Metrics &metrics)
{
    QStringList lines;
    // A fixed value that style files written for this prelude branch on; the fonts and metrics of
    // this platform come from the other lines and from the style file itself.
    lines << QStringLiteral("$platform: mac;");
    if (edition == 1)
        lines << QStringLiteral("$app: tonvale;");
    else if (edition == 2)
        lines << QStringLiteral("$app: theorant;");
    lines << QStringLiteral("$dpi: %1px;").arg(metrics.dpi);
    lines << QStringLiteral("$dpr: %1;").arg(QString::number(metrics.dpr, 'g', 6));
    // Integer arithmetic: a dpi of 96 gives 9600/72 = 133, written as "$fontscale: 133/100;".
    lines << QStringLiteral("$fontscale: %1/100;").arg(metrics.dpi * 100 / 72);
    // The width has a floor of 100 px; a non-positive height is written as 0px.
    lines << QStringLiteral("$min_button_width: %1px;").arg(qMax(metrics.buttonWidth, 100));
    lines << QStringLiteral("$min_button_height: %1px;").arg(metrics.buttonHeight > 0 ? metrics.buttonHeight : 0);
    lines << QStringLiteral("$button_padding: %1px;").arg(metrics.buttonPadding);
    return lines.join(QLatin1Char('\n')).toUtf8();
}

QByteArray TStylesheetLoader::prelude() const
{
    return preludeFor(m_edition, currentMetrics());
}

bool TStylesheetLoader::compile(QByteArray &bytes, const QString &baseFile)
{
    // The error and messages of the previous run are cleared, so they describe only this compile.
    m_lastError.clear();
    m_messages.clear();
    StyleCompileState state;
    state.messages = &m_messages;
    state.baseDir = baseFile.isEmpty() ? QString() : QFileInfo(baseFile).path();

    // libsass owns the copied input and frees it with the context in sass_delete_data_context.
    struct Sass_Data_Context *data = sass_make_data_context(sass_copy_c_string(bytes.constData()));
    struct Sass_Options *options = sass_data_context_get_options(data);
    sass_option_set_output_style(options, SASS_STYLE_NESTED);
    sass_option_set_precision(options, 5);
    Sass_Function_List functions = sass_make_function_list(3);
    sass_function_set_list_entry(functions, 0, sass_make_function("@debug($string)", scssMessageFunction, &state));
    sass_function_set_list_entry(functions, 1, sass_make_function("@warn($string)", scssMessageFunction, &state));
    sass_function_set_list_entry(functions, 2, sass_make_function("@error($string)", scssMessageFunction, &state));
    sass_option_set_c_functions(options, functions);
    Sass_Importer_List importers = sass_make_importer_list(1);
    sass_importer_set_list_entry(importers, 0, sass_make_importer(styleImporter, 0, &state));
    sass_option_set_c_importers(options, importers);

    // Status 0 means success, and bytes is then replaced by the CSS. On failure bytes is left
    // unchanged and m_lastError holds libsass's message, trimmed.
    const int status = sass_compile_data_context(data);
    struct Sass_Context *context = sass_data_context_get_context(data);
    bool ok = false;
    if (status == 0) {
        const char *out = sass_context_get_output_string(context);
        bytes = QByteArray(out ? out : "");
        ok = true;
    } else {
        const char *message = sass_context_get_error_message(context);
        m_lastError = QString::fromUtf8(message ? message : "unknown SCSS error").trimmed();
    }
    sass_delete_data_context(data);
    return ok;
}

void TStylesheetLoader::reload()
{
    velnorEnsureSkinResources();
    ++m_reloadCount;
    const bool isResource = m_fileName.startsWith(QLatin1Char(':')) || m_fileName.startsWith(QLatin1String("qrc:"));
    // Runs when the name changed or the watcher dropped the path, for example when a file is
    // replaced on save. The old paths go and the current file is watched again; resources and
    // missing files are not watched.
    if (!m_watcher.files().contains(m_fileName)) {
        // The watch moves with the file name, also to a resource that cannot be watched itself.
        const QStringList watched = m_watcher.files();
        if (!watched.isEmpty())
            m_watcher.removePaths(watched);
        if (!m_fileName.isEmpty() && !isResource && QFileInfo::exists(m_fileName))
            m_watcher.addPath(m_fileName);
    }
    // The prelude comes first so the file can use its variables. If the file cannot be read, the
    // prelude alone is compiled.
    QByteArray bytes = prelude();
    QFile file(m_fileName);
    if (file.open(QIODevice::ReadOnly))
        bytes += file.readAll();
    else if (!m_fileName.isEmpty())
        qCWarning(lcStyleSheet).noquote() << "Cannot read the style file" << m_fileName;
    QString base = m_fileName;
    // "qrc:/styles/main.css" becomes ":/styles/main.css", whose folder then serves as the base for
    // imports.
    if (base.startsWith(QLatin1String("qrc:")))
        base = base.mid(3);
    if (!compile(bytes, base)) {
        // The previous style sheet stays in force.
        reportStyleError(QStringLiteral("The style sheet %1 did not compile:\n%2").arg(m_fileName, m_lastError));
        return;
    }
    // The style sheet is applied only after a successful compile, and only when an application
    // object exists.
    if (qApp)
        qApp->setStyleSheet(QString::fromUtf8(bytes));
}
