#pragma once
// The page area of the lesson viewers: a resource HTML page or an HTML text from content. Pages and
// their images come only from the program's resources; nothing is fetched from the network or read
// from other files, whatever a content author put into the HTML.
#include <QTextBrowser>

#include <functional>

class TLessonPage : public QTextBrowser
{
    Q_OBJECT
public:
    explicit TLessonPage(QWidget *parent = nullptr);

    // The lesson viewers' page: the one the student pages install (with the page objects), or this
    // plain one.
    using Factory = std::function<TLessonPage *(QWidget *parent)>;
    static void setFactory(Factory factory);
    static TLessonPage *create(QWidget *parent);

    virtual void loadPage(const QString &location);
    virtual void setPageText(const QString &html);
    void setRhythmTerminology(int terminology) { m_terminology = terminology < 0 ? 0 : terminology; }
    int rhythmTerminology() const { return m_terminology; }
    QString location() const { return m_location; }

    // Whether a page or image address may be shown: resources only.
    static bool isAllowedLocation(const QUrl &url);

    // Caps on a page, far above any lesson written for the program: the page file's size in bytes
    // (its text in characters), how deep its elements nest, and how deep its tables nest (the text
    // browser lays a nested table out anew for each pass over the table around it, so the time doubles
    // with each level; tables left open count as nested). A page beyond one is not shown; the viewer
    // says which cap it passed instead.
    static constexpr int MaxPageBytes = 4 * 1024 * 1024;
    static constexpr int MaxNesting = 200;
    static constexpr int MaxTableNesting = 8;
    // Why the page text cannot be shown, or an empty text.
    static QString pageRefusal(const QString &html);
    // The size refusal of a page file, or an empty text.
    static QString fileRefusal(qint64 bytes);
    // Shows the message in place of the page.
    void showRefusal(const QString &message);

    QVariant loadResource(int type, const QUrl &name) override;

public slots:
    virtual void pagePrint();

protected:
    void setLocation(const QString &location) { m_location = location; }

private:
    QString m_location;
    int m_terminology = 0;
};
