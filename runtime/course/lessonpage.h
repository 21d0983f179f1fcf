#pragma once
// The page area of the lesson viewers: a resource HTML page or an HTML text from content. Pages and
// their images come only from the program's resources; nothing is fetched from the network or read
// from other files, whatever a content author put into the HTML.
#include <QTextBrowser>

class TLessonPage : public QTextBrowser
{
    Q_OBJECT
public:
    explicit TLessonPage(QWidget *parent = nullptr);

    void loadPage(const QString &location);
    void setPageText(const QString &html);
    void setRhythmTerminology(int terminology) { m_terminology = terminology < 0 ? 0 : terminology; }
    int rhythmTerminology() const { return m_terminology; }
    QString location() const { return m_location; }

    // Whether a page or image address may be shown: resources only.
    static bool isAllowedLocation(const QUrl &url);

    QVariant loadResource(int type, const QUrl &name) override;

public slots:
    void pagePrint();

private:
    QString m_location;
    int m_terminology = 0;
};
