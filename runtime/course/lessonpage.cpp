/*
 * A QTextBrowser that shows lesson pages, taken either from resource files or from given HTML.
 * Rhythm markup is first expanded with the chosen terminology, and the result is checked against
 * size and nesting caps. A page over a cap is replaced by a message naming that cap. Links are
 * never followed. loadResource resolves relative addresses against the current location and loads
 * only resource addresses. create uses the installed factory when it returns a page, and a plain
 * page otherwise.
 */
#include "runtime/course/lessonpage.h"

#include "theory/duration.h"

#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QSet>

TLessonPage::TLessonPage(QWidget *parent) : QTextBrowser(parent)
{
    // With link opening off, a click emits anchorClicked and never navigates.
    setOpenExternalLinks(false);
    setOpenLinks(false);
}

namespace {
// A function-local static, so one factory serves the whole process.
TLessonPage::Factory &installedFactory()
{
    static TLessonPage::Factory factory;
    return factory;
}
} // namespace

void TLessonPage::setFactory(Factory factory)
{
    installedFactory() = std::move(factory);
}

TLessonPage *TLessonPage::create(QWidget *parent)
{
    // A factory that returns nullptr falls back to the plain page.
    if (const Factory &factory = installedFactory())
        if (TLessonPage *page = factory(parent))
            return page;
    return new TLessonPage(parent);
}

// "qrc:/lessons/a.html" and ":/lessons/a.html" are allowed; "file:/x" and any path containing ".."
// are refused.
bool TLessonPage::isAllowedLocation(const QUrl &url)
{
    if (url.scheme() == QLatin1String("qrc"))
        return !url.path().contains(QLatin1String(".."));
    return url.scheme().isEmpty() && url.path().startsWith(QLatin1Char(':')) && !url.path().contains(QLatin1String(".."));
}

QVariant TLessonPage::loadResource(int type, const QUrl &name)
{
    // "img/x.png" against "qrc:/lessons/p1.html" becomes "qrc:/lessons/img/x.png". Without a
    // location the name is checked as given, and a refused address yields an empty QVariant.
    const QUrl resolved = name.isRelative() && !m_location.isEmpty() ? QUrl(m_location).resolved(name) : name;
    if (!isAllowedLocation(resolved))
        return QVariant();
    return QTextBrowser::loadResource(type, resolved);
}

namespace {

// Elements that hold no content, or whose end the parser supplies at the next sibling: they add no
// depth.
bool addsNoDepth(const QString &tag)
{
    // Closing tags of these elements do not lower the depth either.
    static const QSet<QString> tags{"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param",
                                    "source", "track", "wbr", "p", "li", "dt", "dd", "tr", "td", "th", "option",
                                    "thead", "tbody", "tfoot", "colgroup", "html", "head", "body"};
    return tags.contains(tag);
}

} // namespace

QString TLessonPage::fileRefusal(qint64 bytes)
{
    // At most 4 MiB: 4194304 bytes pass and one byte more is refused.
    if (bytes <= MaxPageBytes)
        return QString();
    return tr("This page cannot be shown: it is larger than %1 MiB.").arg(MaxPageBytes / (1024 * 1024));
}

QString TLessonPage::pageRefusal(const QString &html)
{
    // The text's length in characters is compared with the same cap as bytes.
    if (html.size() > MaxPageBytes)
        return tr("This page cannot be shown: it holds more than %1 characters.").arg(MaxPageBytes);
    // One pass over the tags: the text browser's parser spends time with the square of the depth.
    int depth = 0;
    int tables = 0;
    const int size = html.size();
    // Each pass starts at a '<' and jumps past the matching '>' or comment end; the scan ends when
    // no '<' or no '>' follows.
    for (int i = html.indexOf(QLatin1Char('<')); i >= 0 && i < size; i = html.indexOf(QLatin1Char('<'), i)) {
        if (html.midRef(i, 4) == QLatin1String("<!--")) {
            const int end = html.indexOf(QLatin1String("-->"), i + 4);
            // An unclosed comment stops the scan, and the counts reached so far decide the result.
            if (end < 0)
                break;
            i = end + 3;
            continue;
        }
        // A closing tag's name starts after "</".
        const bool closing = i + 1 < size && html.at(i + 1) == QLatin1Char('/');
        int at = i + (closing ? 2 : 1);
        const int nameStart = at;
        while (at < size && html.at(at).isLetterOrNumber())
            ++at;
        // Only letters and digits form the name, so "<!DOCTYPE" gives an empty name and is not
        // counted.
        const QString tag = html.mid(nameStart, at - nameStart).toLower();
        const int end = html.indexOf(QLatin1Char('>'), at);
        if (end < 0)
            break;
        if (!tag.isEmpty() && !addsNoDepth(tag)) {
            // A self-closing tag such as "<div/>" changes neither count.
            const bool opening = !closing && html.at(end - 1) != QLatin1Char('/');
            // Depth never goes below zero, so stray closing tags cannot build credit for later
            // opening tags.
            if (closing)
                depth = qMax(0, depth - 1);
            else if (opening && ++depth > MaxNesting)
                return tr("This page cannot be shown: its elements nest deeper than %1 levels.").arg(MaxNesting);
            // A table is counted toward the element depth and the table depth alike.
            if (tag == QLatin1String("table")) {
                if (closing)
                    tables = qMax(0, tables - 1);
                else if (opening && ++tables > MaxTableNesting)
                    return tr("This page cannot be shown: its tables nest deeper than %1 levels.").arg(MaxTableNesting);
            }
        }
        i = end + 1;
    }
    return QString();
}

void TLessonPage::showRefusal(const QString &message)
{
    // The message is escaped, so its text shows literally.
    setHtml(QStringLiteral("<p>%1</p>").arg(message.toHtmlEscaped()));
}

void TLessonPage::loadPage(const QString &location)
{
    // The location is kept even when the page is refused or missing.
    m_location = location;
    const QUrl url(location);
    if (!isAllowedLocation(url)) {
        clear();
        return;
    }
    // A qrc address is turned into the ":"-prefixed path that QFile opens; a scheme-less path is
    // used as it is.
    QFile file(url.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + url.path() : url.path());
    // A page that is not there leaves the viewer empty, as the full viewer does.
    if (!file.open(QIODevice::ReadOnly)) {
        clear();
        return;
    }
    // The size is checked before reading, so an oversized file is never read.
    QString refusal = fileRefusal(file.size());
    if (!refusal.isEmpty()) {
        showRefusal(refusal);
        return;
    }
    // The expanded text is checked again, because expansion can change its size and structure.
    const QString html = QString::fromUtf8(TDuration::expandMarkup(file.readAll(), m_terminology));
    refusal = pageRefusal(html);
    if (refusal.isEmpty())
        setHtml(html);
    else
        showRefusal(refusal);
}

void TLessonPage::setPageText(const QString &html)
{
    // Clearing the location makes relative addresses in the text be checked as given.
    m_location.clear();
    const QString text = TDuration::expandMarkup(html, m_terminology);
    const QString refusal = pageRefusal(text);
    if (refusal.isEmpty())
        setHtml(text);
    else
        showRefusal(refusal);
}

void TLessonPage::pagePrint()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        print(&printer);
}
