#pragma once
// The lesson page viewer with live page objects: before a page reaches the browser its object
// elements ("<object type=... width=... height=... name=value ...></object>") are cut out and left as
// numbered markers; once the document is laid out each marker becomes an object character that
// reserves width x height in the text flow, and the object's widget (a score, a play button, a
// reference panel, guitar tablature) is kept over it. Links open on the desktop for http, https and
// mailto only; pages and their images come from the program's resources, or, where the viewer allows
// local files (the administrators' HTML viewer), from the page's own folder.
#include "runtime/course/lessonpage.h"

#include <QHash>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QTextObjectInterface>
#include <QUrl>

#include <map>
#include <vector>

class QPainter;
class QPrinter;
class TNotation;

struct HtmlObject
{
    // Fills the record from an element's attribute text; false when the text is empty.
    bool parse(const QString &text);

    QStringList names;   // parameters, last attribute first
    QStringList values;
    QRect geometry;
    int position = 0;
    bool pendingShow = false;
    QPointer<QWidget> widget;
    QString type;
    QString data;
    int height = 0;
    int width = 0;
};

class HtmlObjectHandler : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    static constexpr int ObjectType = QTextFormat::UserObject + 1;
    // Room kept beside an object that is scaled down to fit the printed page.
    static constexpr int PrintFitMargin = 50;

    explicit HtmlObjectHandler(QTextEdit *edit);
    ~HtmlObjectHandler() override;

    QSizeF intrinsicSize(QTextDocument *doc, int posInDocument, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
                    const QTextFormat &format) override;
    // Empties the list; the widgets are deleted later.
    void clearObjects();
    // Places the object at the document position of its object character.
    void setObjectPosition(size_t index, int position);

    // The scale that fits a widget of the width into the clip when printing: 1 when it fits, or when
    // the clip leaves no room beside the margin (then it is drawn unscaled and cut).
    static double printScale(double clipWidth, double widgetWidth);

    std::vector<HtmlObject> objects;
    bool printing = false;

public slots:
    void showObjects();

private:
    HtmlObject *objectAt(int position);

    QTextEdit *m_edit;
    bool m_showScheduled = false;
    // Document position to object: the layout asks for each object by its position.
    QHash<int, size_t> m_byPosition;
};

class TLessonWidget : public TLessonPage
{
    Q_OBJECT
    // Insets of the text area inside the frame (the viewport margins).
    Q_PROPERTY(int marginleft READ marginLeft WRITE setMarginLeft)
    Q_PROPERTY(int marginright READ marginRight WRITE setMarginRight)
    Q_PROPERTY(int margintop READ marginTop WRITE setMarginTop)
    Q_PROPERTY(int marginbottom READ marginBottom WRITE setMarginBottom)
public:
    explicit TLessonWidget(QWidget *parent = nullptr);
    ~TLessonWidget() override;

    // Layouts size the page, never its text: a page of any length asks for no room of its own.
    QSize sizeHint() const override { return QSize(10, 10); }

    // Every resource the page loads whose path begins with the prefix has that prefix replaced; the
    // substitutions apply in the order of their prefixes, each to the path the ones before left.
    void addPathSubstitution(const QString &prefix, const QString &replacement);
    QString substitutedPath(const QString &path) const;

    int marginLeft() const { return m_marginLeft; }
    int marginRight() const { return m_marginRight; }
    int marginTop() const { return m_marginTop; }
    int marginBottom() const { return m_marginBottom; }
    void setMarginLeft(int margin);
    void setMarginRight(int margin);
    void setMarginTop(int margin);
    void setMarginBottom(int margin);

    void loadPage(const QString &location) override;
    void setPageText(const QString &html) override { setPageHtml(html); }
    void setPageHtml(const QString &html);
    // Pages from "file:///" locations and their own folder's files (the administrators' viewer).
    void setLocalFilesAllowed(bool allowed) { m_localFiles = allowed; }
    bool localFilesAllowed() const { return m_localFiles; }

    // Objects a page may hold; a page with more is not shown. Each is a widget of its own.
    static constexpr int MaxObjects = 500;

    // Cuts the object elements out of the page text, leaving "[[object<n>]]" markers. Stops after
    // MaxObjects + 1 objects, which refuses the page.
    QString extractObjects(const QString &html);
    void embedObjects();
    QWidget *createObjectWidget(const QString &type, const QString &data, const QUrl &pageUrl,
                                const QStringList &names, const QStringList &values);
    TNotation *createNotationObject(const QString &data, const QUrl &pageUrl);
    // Sets the parameters on the widget's own documented properties (case-insensitive names); other
    // names, and every inherited property, are left alone.
    static void applyObjectParameters(QObject *widget, const QString &type, const QStringList &names,
                                      const QStringList &values);
    // The properties a page may set on an object of the type.
    static QStringList objectProperties(const QString &type);

    // Prints the page with its embedded widgets; false with the reason when the printer fails.
    bool printTo(QPrinter *printer, QString *error = nullptr);

    HtmlObjectHandler *objectHandler() const { return m_handler; }
    QWidget *overlay() const { return m_overlay; }
    QUrl pageUrl() const;

    bool isAllowedResource(const QUrl &url) const;
    QVariant loadResource(int type, const QUrl &name) override;

signals:
    void urlChanged(const QUrl &url);
    // A link the viewer refused to open (a scheme other than http, https or mailto).
    void linkRefused(const QUrl &url);

public slots:
    void pagePrint() override;
    void zoomIn() {}
    void zoomOut() {}
    void zoomReset() {}
    void documentSizeChanged(const QSizeF &size);
    void linkClicked(const QUrl &url);

private:
    void showText(const QString &html, const QString &location);

    void applyMargins();

    QPointer<HtmlObjectHandler> m_handler;
    QPointer<QWidget> m_overlay;
    bool m_localFiles = false;
    std::map<QString, QString> m_pathSubstitutions;
    int m_marginLeft = 0;
    int m_marginRight = 0;
    int m_marginTop = 0;
    int m_marginBottom = 0;
};
