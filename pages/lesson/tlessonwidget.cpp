/*
 * Shows lesson pages as rich text with live widgets embedded in them. Each <object> element of a
 * page is cut out and replaced by a numbered marker; after setHtml, embedObjects swaps each marker
 * for an object character of the handler's type and creates the widget the element names.
 * HtmlObjectHandler maps document positions to those objects: it gives the layout their sizes,
 * moves the widgets, which live on an overlay sized to the document, to where the layout draws
 * them, and renders them when printing. Every resource a page asks for passes through
 * loadResource, its path substitutions, an en-US fallback and isAllowedResource.
 */
#include "pages/lesson/tlessonwidget.h"

#include "guitartab/guitartab.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "pages/lesson/htmlplayblob.h"
#include "runtime/panelregistry.h"
#include "theory/duration.h"
#include "uidialogs/printdialog.h"
#include "ui/messageroutines.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTextCodec>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <cmath>

namespace {

const QString elementStart = QStringLiteral("<object ");
const QString elementEnd = QStringLiteral("</object>");
// Widgets moved during a paint are shown this many milliseconds later, all in one batch.
const int showDelayMs = 10;
// The zoom range the administrators' score editor offers.
const int minimumZoom = 50;
const int maximumZoom = 500;

// marker(3) is "[[object3]]"; the number is the object's index in the handler's vector.
QString marker(int index)
{
    return QStringLiteral("[[object%1]]").arg(index);
}

// ":" + path for a resource address, the local file of a file address, else empty.
QString localPathOf(const QUrl &url)
{
    // A leading ':' is how QFile addresses a Qt resource.
    if (url.scheme() == QLatin1String("qrc"))
        return QLatin1Char(':') + url.path(QUrl::FullyDecoded);
    if (url.scheme() == QLatin1String("file"))
        return url.toLocalFile();
    return QString();
}

// A notation object that keeps its zoom within the editor's range, whatever a page asks for.
class TLessonNotation : public TNotation
{
    Q_OBJECT
    Q_PROPERTY(int zoom READ zoom WRITE setClampedZoom)
public:
    using TNotation::TNotation;
    // A page asking for zoom 20 gets 50, and one asking for 800 gets 500.
    void setClampedZoom(int value) { setZoom(qBound(minimumZoom, value, maximumZoom)); }
};

} // namespace

// ---- page objects

bool HtmlObject::parse(const QString &text)
{
    // Each field is reset first, so nothing of an earlier parse survives.
    type.clear();
    data.clear();
    width = height = 0;
    names.clear();
    values.clear();
    // Attributes are split at spaces (the caller simplifies the text first), so title="a b" yields
    // the pieces title="a and b"; the second has no '=' and is skipped, and the value keeps its
    // lone opening quote.
    QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    // The text runs up to the closing tag, so the opening tag's '>' ends the last attribute:
    // height="40"> is read as height="40".
    if (parts.last().endsWith(QLatin1Char('>')))
        parts.last().chop(1);
    // Walking backwards means that, for a repeated attribute, the first occurrence is assigned
    // last and wins for type, data, width and height; other parameters are stored in reverse
    // order.
    for (int i = parts.size() - 1; i >= 0; --i) {
        const QString &part = parts.at(i);
        const int equals = part.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString name = part.left(equals);
        QString value = part.mid(equals + 1);
        // Quotes are removed only when they both open and close the value.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        if (name == QLatin1String("type"))
            type = value;
        else if (name == QLatin1String("data"))
            data = value;
        else if (name == QLatin1String("width"))
            width = value.toInt();
        else if (name == QLatin1String("height"))
            height = value.toInt();
        else if (name != QLatin1String("class")) {
            names << name;
            values << value;
        }
    }
    // Any non-blank text counts as an object, even one without a type or size.
    return true;
}

HtmlObjectHandler::HtmlObjectHandler(QTextEdit *edit) : QObject(edit), m_edit(edit)
{
    // From now on the layout asks this handler for the size and drawing of every character with
    // ObjectType.
    edit->document()->documentLayout()->registerHandler(ObjectType, this);
}

HtmlObjectHandler::~HtmlObjectHandler()
{
    clearObjects();
}

void HtmlObjectHandler::clearObjects()
{
    // Widgets are deleted later rather than at once; both containers are emptied so that old
    // positions find no object.
    for (HtmlObject &object : objects)
        if (object.widget)
            object.widget->deleteLater();
    objects.clear();
    m_byPosition.clear();
}

void HtmlObjectHandler::setObjectPosition(size_t index, int position)
{
    objects[index].position = position;
    // The position must be that of the object character itself, which is the position the layout
    // passes back to intrinsicSize and drawObject.
    m_byPosition.insert(position, index);
}

HtmlObject *HtmlObjectHandler::objectAt(int position)
{
    const auto found = m_byPosition.constFind(position);
    if (found == m_byPosition.constEnd() || *found >= objects.size())
        return nullptr;
    return &objects[*found];
}

QSizeF HtmlObjectHandler::intrinsicSize(QTextDocument *, int posInDocument, const QTextFormat &)
{
    if (const HtmlObject *object = objectAt(posInDocument))
        return QSizeF(object->width, object->height);
    return QSizeF(-1, -1);
}

double HtmlObjectHandler::printScale(double clipWidth, double widgetWidth)
{
    // Scales only when the widget would not fit inside the clip less the margin: with clip width c
    // and margin m, a widget wider than c - m is shrunk by (c - m) / width so it fits exactly, and
    // a clip no wider than the margin is left unscaled.
    if (clipWidth <= PrintFitMargin || widgetWidth <= clipWidth - PrintFitMargin)
        return 1.0;
    return (clipWidth - PrintFitMargin) / widgetWidth;
}

void HtmlObjectHandler::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int posInDocument,
                                   const QTextFormat &)
{
    HtmlObject *object = objectAt(posInDocument);
    if (!object)
        return;
    // On screen nothing is painted here: the real widget sits on the overlay, and this call only
    // moves it when its layout rectangle changes.
    if (!printing) {
        const QRect r(qRound(rect.x()), qRound(rect.y()), qRound(rect.width()), qRound(rect.height()));
        if (object->widget && r != object->geometry) {
            object->geometry = r;
            object->widget->setGeometry(r);
            // The widget stays hidden until the timer fires, and one timer serves all widgets
            // moved in the same round of painting.
            object->pendingShow = true;
            if (!m_showScheduled) {
                m_showScheduled = true;
                QTimer::singleShot(showDelayMs, this, &HtmlObjectHandler::showObjects);
            }
        }
        return;
    }
    painter->save();
    if (QWidget *widget = object->widget) {
        const QRectF clip = painter->clipBoundingRect();
        QPointF origin = rect.topLeft();
        QSizeF size = rect.size();
        // An empty clip gives no width to fit, so the widget prints at full size.
        const double scale = clip.isEmpty() ? 1.0 : printScale(clip.width(), widget->width());
        if (scale != 1.0) {
            painter->scale(scale, scale);
            // The painter is now scaled, so the origin and size are divided to keep the widget at
            // the same place on the page.
            origin /= scale;
            size /= scale;
        }
        // Renders only the part of the widget that the rectangle covers, with its background and
        // children.
        widget->render(painter, QPoint(qRound(origin.x()), qRound(origin.y())),
                       QRegion(0, 0, int(size.width()), int(size.height())),
                       QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    painter->restore();
}

void HtmlObjectHandler::showObjects()
{
    for (HtmlObject &object : objects)
        if (object.pendingShow && object.widget) {
            object.widget->show();
            object.pendingShow = false;
        }
    // Cleared last, so a widget moved after this point schedules a new round.
    m_showScheduled = false;
}

// ---- the viewer

namespace {

// One fusion style for the scroll bars of every page: the skin's scroll bars are too thin for long
// pages. It lives as long as the application, so no page outlives it.
QStyle *scrollBarStyle()
{
    // The guarded pointer turns null if the style is deleted, and a new one is then made on the
    // next call.
    static QPointer<QStyle> style;
    if (!style) {
        style = QStyleFactory::create(QStringLiteral("fusion"));
        if (style)
            style->setParent(QCoreApplication::instance());
    }
    return style;
}

} // namespace

TLessonWidget::TLessonWidget(QWidget *parent) : TLessonPage(parent)
{
    setObjectName(QStringLiteral("browser"));
    setFrameShape(QFrame::NoFrame);
    if (QStyle *style = scrollBarStyle())
        verticalScrollBar()->setStyle(style);
    connect(this, &QTextBrowser::anchorClicked, this, &TLessonWidget::linkClicked);
    // A location read by the browser itself (a page that could not be read here) reports itself.
    connect(this, &QTextBrowser::sourceChanged, this, &TLessonWidget::urlChanged);
    m_handler = new HtmlObjectHandler(this);
    // The overlay, a child of the viewport, parents every embedded widget; documentSizeChanged
    // keeps it as large as the document.
    m_overlay = new QWidget(viewport());
    m_overlay->setObjectName(QStringLiteral("lessonOverlay"));
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &TLessonWidget::documentSizeChanged);
}

TLessonWidget::~TLessonWidget() = default;

QUrl TLessonWidget::pageUrl() const
{
    // The URL that showText or loadPage stored with the document; empty for a page set from text.
    return QUrl(document()->metaInformation(QTextDocument::DocumentUrl));
}

bool TLessonWidget::isAllowedResource(const QUrl &url) const
{
    // Locations the base class accepts come first; otherwise only local files are considered, and
    // only when local files are enabled.
    if (isAllowedLocation(url))
        return true;
    if (!m_localFiles || url.scheme() != QLatin1String("file"))
        return false;
    // A local page may show the files of its own folder and below.
    const QString folder = QFileInfo(QUrl(location()).toLocalFile()).absolutePath();
    const QString path = QDir::cleanPath(url.toLocalFile());
    // For a page at /lessons/a/page.html the folder is /lessons/a: /lessons/a/img/x.png passes,
    // /lessons/ab/x.png fails on the slash, and cleanPath turns /lessons/a/../b/x.png into
    // /lessons/b/x.png, which fails too.
    return !folder.isEmpty() && path.startsWith(folder + QLatin1Char('/'));
}

void TLessonWidget::loadPage(const QString &location)
{
    QByteArray bytes;
    QString local;
    if (location.startsWith(QLatin1String("qrc:/")))
        local = location.mid(3);
    else if (location.startsWith(QLatin1String("file:///")) && m_localFiles)
        local = QUrl(location).toLocalFile();
    // Set before any reading, so a refusal or the fallback below already sees the new location.
    setLocation(location);
    if (!local.isEmpty()) {
        QFile file(local);
        if (file.open(QIODevice::ReadOnly)) {
            // The size is judged before the file is read.
            const QString refusal = fileRefusal(file.size());
            if (!refusal.isEmpty()) {
                m_handler->clearObjects();
                document()->setMetaInformation(QTextDocument::DocumentUrl, location);
                showRefusal(refusal);
                emit urlChanged(QUrl::fromUserInput(location));
                return;
            }
            bytes = file.readAll();
        }
    }
    // A file that cannot be opened or is empty, and any other scheme, ends up here.
    if (bytes.isEmpty()) {
        // The browser's own loading goes through loadResource, which refuses what a page may not
        // show; a page found nowhere leaves the viewer empty, without objects or markup.
        m_handler->clearObjects();
        const QUrl url(location, QUrl::TolerantMode);
        // An unusable location clears the viewer before setSource is given it.
        if (!url.isValid() || url.isEmpty())
            clear();
        setSource(url);
        setFocus(Qt::OtherFocusReason);
        return;
    }
    // Uses the encoding declared in the page's HTML, else UTF-8.
    QTextCodec *codec = QTextCodec::codecForHtml(bytes, QTextCodec::codecForName("UTF-8"));
    showText(codec->toUnicode(bytes), location);
}

void TLessonWidget::setPageHtml(const QString &html)
{
    // Without a location the page has no base URL, so relative resource addresses are not
    // resolved.
    setLocation(QString());
    showText(html, QString());
}

void TLessonWidget::showText(const QString &html, const QString &location)
{
    QString refusal = pageRefusal(html);
    // Shorthand markup is expanded before objects are cut out, and only for a page not already
    // refused.
    const QString text = refusal.isEmpty() ? extractObjects(TDuration::expandMarkup(html, rhythmTerminology())) : QString();
    // extractObjects stops at one object beyond the limit, so a count above MaxObjects means the
    // page holds too many.
    if (refusal.isEmpty() && int(m_handler->objects.size()) > MaxObjects)
        refusal = tr("This page cannot be shown: it holds more than %1 objects.").arg(MaxObjects);
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    m_overlay->move(0, 0);
    // Stored before setHtml, because the resources setHtml loads are resolved against this URL.
    document()->setMetaInformation(QTextDocument::DocumentUrl, location);
    if (refusal.isEmpty()) {
        setHtml(text);
        embedObjects();
    } else {
        m_handler->clearObjects();
        showRefusal(refusal);
    }
    emit urlChanged(location.isEmpty() ? QUrl() : QUrl::fromUserInput(location));
    setFocus(Qt::OtherFocusReason);
}

QString TLessonWidget::extractObjects(const QString &html)
{
    m_handler->clearObjects();
    // Written out piece by piece: cutting each element out in place would move the rest of the page
    // every time.
    QString text;
    text.reserve(html.size());
    int from = 0;
    // Collects at most MaxObjects + 1 objects; the rest of the page, further object elements
    // included, is then copied as it stands.
    while (int(m_handler->objects.size()) <= MaxObjects) {
        const int start = html.indexOf(elementStart, from);
        if (start < 0)
            break;
        const int end = html.indexOf(elementEnd, start + elementStart.size());
        // An element without a closing tag ends the scan and stays in the text.
        if (end < 0)
            break;
        text.append(html.midRef(from, start - from));
        HtmlObject object;
        // An element whose inner text is blank is dropped without a marker, so marker numbers
        // match vector indexes.
        if (object.parse(html.mid(start + elementStart.size(), end - start - elementStart.size()).simplified())) {
            text.append(marker(int(m_handler->objects.size())));
            m_handler->objects.push_back(object);
        }
        // Scanning resumes after the closing tag, so anything between the opening tag's '>' and it
        // is removed from the page.
        from = end + elementEnd.size();
    }
    text.append(html.midRef(from));
    return text;
}

void TLessonWidget::embedObjects()
{
    QTextDocument *doc = document();
    const QUrl url = pageUrl();
    QTextCharFormat format;
    format.setObjectType(HtmlObjectHandler::ObjectType);
    // The markers stand in the order of their numbers: each search goes on from the one before.
    int from = 0;
    for (size_t i = 0; i < m_handler->objects.size(); ++i) {
        HtmlObject &object = m_handler->objects[i];
        // A zero or negative width or height skips the object: no widget is made and its marker
        // text stays in the page.
        if (object.width <= 0 || object.height <= 0)
            continue;
        QTextCursor cursor = doc->find(marker(int(i)), from);
        // Searching again from the start finds a marker that the layout placed before the previous
        // one.
        if (cursor.isNull())
            cursor = doc->find(marker(int(i)), 0);
        if (cursor.isNull())
            continue;
        QWidget *widget = createObjectWidget(object.type, object.data, url, object.names, object.values);
        if (widget) {
            widget->setFixedSize(object.width, object.height);
            widget->hide();
        }
        // The found marker is selected; removing it leaves the cursor where the marker began, and
        // that position, recorded first, becomes the position of the inserted object character.
        cursor.removeSelectedText();
        object.widget = widget;
        m_handler->setObjectPosition(i, cursor.position());
        cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
        from = cursor.position();
    }
}

QStringList TLessonWidget::objectProperties(const QString &type)
{
    // Only these properties can be set from a page, per object type; any other type gets an empty
    // list, so none of its parameters are applied.
    static const QHash<QString, QStringList> properties{
        {QStringLiteral("notation"), {QStringLiteral("zoom")}},
        {QStringLiteral("play_blob"), {QStringLiteral("blobname"), QStringLiteral("blobtype")}},
        {QStringLiteral("chord_info"),
         {QStringLiteral("chordNumbers"), QStringLiteral("showVoiced"), QStringLiteral("showJazzSymbols"),
          QStringLiteral("onlyJazzSymbols"), QStringLiteral("onlyChoRec")}},
        {QStringLiteral("concept_info"), {QStringLiteral("conceptNumbers")}},
        {QStringLiteral("guitar_tab"),
         {QStringLiteral("string1EHigh"), QStringLiteral("string2B"), QStringLiteral("string3G"),
          QStringLiteral("string4D"), QStringLiteral("string5A"), QStringLiteral("string6ELow")}},
        {QStringLiteral("inskey_info"), {QStringLiteral("insNumbers"), QStringLiteral("showRange")}},
        {QStringLiteral("inskno_info"), {QStringLiteral("insNumbers")}},
        {QStringLiteral("insrec_info"), {QStringLiteral("insNumbers")}},
        {QStringLiteral("scale_info"), {QStringLiteral("scaleNumbers")}},
        {QStringLiteral("symbol_info"), {QStringLiteral("symbolNumbers")}},
        {QStringLiteral("term_info"), {QStringLiteral("termNumbers")}},
    };
    return properties.value(type);
}

void TLessonWidget::applyObjectParameters(QObject *widget, const QString &type, const QStringList &names,
                                          const QStringList &values)
{
    const QStringList allowed = objectProperties(type);
    const QMetaObject *meta = widget->metaObject();
    for (int i = 0; i < names.size() && i < values.size(); ++i) {
        const QString &name = names.at(i);
        // Names match case-insensitively, and the listed spelling is the one used to look up the
        // property.
        auto own = std::find_if(allowed.cbegin(), allowed.cend(),
                                [&](const QString &p) { return p.compare(name, Qt::CaseInsensitive) == 0; });
        if (own == allowed.cend())
            continue;
        const int index = meta->indexOfProperty(own->toLatin1().constData());
        if (index < 0 || !meta->property(index).isWritable())
            continue;
        // The value goes in as text; QObject::setProperty converts it to the property's type, so
        // zoom="120" reaches setClampedZoom as 120.
        widget->setProperty(own->toLatin1().constData(), QVariant(values.at(i)));
    }
}

QWidget *TLessonWidget::createObjectWidget(const QString &type, const QString &data, const QUrl &pageUrl,
                                           const QStringList &names, const QStringList &values)
{
    QWidget *widget = nullptr;
    if (type == QLatin1String("notation"))
        widget = createNotationObject(data, pageUrl);
    else if (type == QLatin1String("play_blob"))
        widget = new HtmlPlayBlob;
    else if (type == QLatin1String("guitar_tab"))
        widget = new TGuitarTab;
    else
        widget = panelregistry::create(type, rhythmTerminology());
    // Without a widget the object still keeps its place and size in the text but draws nothing.
    if (!widget)
        return nullptr;
    // Parameters are applied after creation, so a notation zoom given by the page overrides the
    // zoom of 100 set while loading.
    applyObjectParameters(widget, type, names, values);
    if (m_overlay)
        widget->setParent(m_overlay);
    return widget;
}

TNotation *TLessonWidget::createNotationObject(const QString &data, const QUrl &pageUrl)
{
    auto *notation = new TLessonNotation;
    notation->setFrameShape(QFrame::NoFrame);
    TNotationScore *score = notation->score();
    // The placeholder score shown when no file is given, found, allowed or readable.
    auto placeholder = [score] {
        score->clear();
        score->addPart(-1)->addPlayString(QStringLiteral("L1C"), score, 0, 0, true);
    };
    placeholder();
    QString local;
    if (pageUrl.isValid() && !pageUrl.isEmpty() && !data.isEmpty()) {
        QUrl resolved = pageUrl.resolved(QUrl(data));
        local = localPathOf(resolved);
        // A missing path one level up is retried in the en-US folder: with a page at
        // qrc:/l/de/x/p.html, ../s/a.xml resolves to qrc:/l/de/s/a.xml and, when that does not
        // exist, to qrc:/l/en-US/s/a.xml.
        if (data.startsWith(QLatin1String("../")) && !local.contains(QLatin1String("en-US")) && !QFile::exists(local)) {
            resolved = pageUrl.resolved(QUrl(QStringLiteral("../../en-US/") + data.mid(3)));
            local = localPathOf(resolved);
        }
        // A disallowed address leaves local empty, so the file is never opened.
        if (!isAllowedResource(resolved))
            local.clear();
        QFile file(local);
        if (!local.isEmpty() && file.open(QIODevice::ReadOnly)) {
            // A non-empty text from loadXmlData means the load failed, and the placeholder is
            // restored.
            const QByteArray xml = TNotationScore::ownFormatPayload(file.readAll());
            if (!xml.isEmpty() && !score->loadXmlData(TDuration::expandMarkup(xml, rhythmTerminology())).isEmpty())
                placeholder();
        }
    }
    // Any allowed path that names a file resets the zoom to 100, whether or not the load
    // succeeded.
    if (!QFileInfo(local).fileName().isEmpty())
        score->setZoom(100);
    notation->refresh();
    return notation;
}

void TLessonWidget::addPathSubstitution(const QString &prefix, const QString &replacement)
{
    m_pathSubstitutions[prefix] = replacement;
}

QString TLessonWidget::substitutedPath(const QString &path) const
{
    QString result = path;
    // Substitutions run in the container's order and each sees the result of the ones before, so
    // "/a" to "/b" followed by "/b" to "/c" turns /a/x into /c/x.
    for (const auto &substitution : m_pathSubstitutions)
        if (result.startsWith(substitution.first))
            result.replace(0, substitution.first.size(), substitution.second);
    return result;
}

void TLessonWidget::setMarginLeft(int margin)
{
    m_marginLeft = margin;
    applyMargins();
}

void TLessonWidget::setMarginRight(int margin)
{
    m_marginRight = margin;
    applyMargins();
}

void TLessonWidget::setMarginTop(int margin)
{
    m_marginTop = margin;
    applyMargins();
}

void TLessonWidget::setMarginBottom(int margin)
{
    m_marginBottom = margin;
    applyMargins();
}

void TLessonWidget::applyMargins()
{
    setViewportMargins(m_marginLeft, m_marginTop, m_marginRight, m_marginBottom);
}

QVariant TLessonWidget::loadResource(int type, const QUrl &name)
{
    QUrl url = name;
    // Substitutions apply to the decoded path before it is resolved.
    if (!m_pathSubstitutions.empty())
        url.setPath(substitutedPath(url.path(QUrl::FullyDecoded)), QUrl::DecodedMode);
    const QUrl base = pageUrl();
    if (url.isRelative() && !base.isEmpty()) {
        QUrl resolved = base.resolved(url);
        // Here the en-US fallback applies only to resource addresses, whose existence QFile can
        // check.
        if (url.path().startsWith(QLatin1String("../")) && resolved.scheme() == QLatin1String("qrc")
            && !QFile::exists(QLatin1Char(':') + resolved.path())) {
            QUrl fallback = url;
            fallback.setPath(QStringLiteral("../../en-US/") + url.path().mid(3), QUrl::DecodedMode);
            resolved = base.resolved(fallback);
        }
        url = resolved;
    }
    // Checked after substitution and resolution, so the final address is the one judged.
    if (!isAllowedResource(url))
        return QVariant();
    // Local files are read here directly; other schemes go to QTextBrowser.
    if (url.scheme() == QLatin1String("file")) {
        QFile file(url.toLocalFile());
        return file.open(QIODevice::ReadOnly) ? QVariant(file.readAll()) : QVariant();
    }
    return QTextBrowser::loadResource(type, url);
}

void TLessonWidget::documentSizeChanged(const QSizeF &size)
{
    if (m_overlay)
        m_overlay->resize(qRound(size.width()), qRound(size.height()));
}

void TLessonWidget::linkClicked(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // Only web and mail links leave the viewer, opened by the desktop; every other link, relative
    // ones included, is refused with a warning.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")) {
        QDesktopServices::openUrl(url);
        return;
    }
    emit linkRefused(url);
    showWarningBox(this, QString(), tr("This link cannot be opened from a lesson page: %1").arg(url.toString()));
}

bool TLessonWidget::printTo(QPrinter *printer, QString *error)
{
    if (!printer->isValid()) {
        if (error)
            *error = tr("The printer is not available.");
        return false;
    }
    // While set, drawObject renders the widgets into the printer instead of moving them.
    m_handler->printing = true;
    print(printer);
    m_handler->printing = false;
    if (printer->printerState() == QPrinter::Error) {
        if (error)
            *error = tr("The page could not be printed.");
        return false;
    }
    return true;
}

void TLessonWidget::pagePrint()
{
    QPrinter printer(QPrinter::ScreenResolution);
    TPrintDialog *dialog = TPrintDialog::create(&printer, this);
    if (dialog->exec() == QDialog::Accepted) {
        QString error;
        if (!printTo(&printer, &error))
            showErrorBox(this, tr("Print"), error);
    }
    // The dialog is deleted later whether or not printing was accepted.
    dialog->deleteLater();
}

namespace {

struct TLessonWidgetInstaller
{
    TLessonWidgetInstaller()
    {
        // The static object below runs this at static initialization, so every lesson page the
        // factory makes is a TLessonWidget.
        TLessonPage::setFactory([](QWidget *parent) -> TLessonPage * { return new TLessonWidget(parent); });
    }
};

// Nothing refers to this object: the pages target is linked whole, which keeps it.
const TLessonWidgetInstaller lessonWidgetInstaller;

} // namespace

#include "tlessonwidget.moc"
