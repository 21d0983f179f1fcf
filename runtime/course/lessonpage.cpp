#include "runtime/course/lessonpage.h"

#include "theory/duration.h"

#include <QFile>
#include <QPrintDialog>
#include <QPrinter>

TLessonPage::TLessonPage(QWidget *parent) : QTextBrowser(parent)
{
    setOpenExternalLinks(false);
    setOpenLinks(false);
}

namespace {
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
    if (const Factory &factory = installedFactory())
        if (TLessonPage *page = factory(parent))
            return page;
    return new TLessonPage(parent);
}

bool TLessonPage::isAllowedLocation(const QUrl &url)
{
    if (url.scheme() == QLatin1String("qrc"))
        return !url.path().contains(QLatin1String(".."));
    return url.scheme().isEmpty() && url.path().startsWith(QLatin1Char(':')) && !url.path().contains(QLatin1String(".."));
}

QVariant TLessonPage::loadResource(int type, const QUrl &name)
{
    const QUrl resolved = name.isRelative() && !m_location.isEmpty() ? QUrl(m_location).resolved(name) : name;
    if (!isAllowedLocation(resolved))
        return QVariant();
    return QTextBrowser::loadResource(type, resolved);
}

void TLessonPage::loadPage(const QString &location)
{
    m_location = location;
    const QUrl url(location);
    if (!isAllowedLocation(url)) {
        clear();
        return;
    }
    QFile file(url.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + url.path() : url.path());
    // A page that is not there leaves the viewer empty, as the full viewer does.
    if (!file.open(QIODevice::ReadOnly)) {
        clear();
        return;
    }
    setHtml(QString::fromUtf8(TDuration::expandMarkup(file.readAll(), m_terminology)));
}

void TLessonPage::setPageText(const QString &html)
{
    m_location.clear();
    setHtml(TDuration::expandMarkup(html, m_terminology));
}

void TLessonPage::pagePrint()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        print(&printer);
}
