#pragma once
// The widgets that show a preview output's pages: a container laying page widgets out for a single,
// double or continuous view, and the page widget painting one page picture at a zoom factor. Pages
// travel as the bytes of saved QPictures.
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

class QPicture;
class RKReportPreviewOutput;

// Loads the picture from saved picture bytes; false when they are no picture.
bool loadPictureData(QPicture &picture, const QByteArray &bytes);
// Saves the picture into bytes, replacing them.
bool savePictureData(QPicture &picture, QByteArray &bytes);

class RKReportPreviewPage : public QWidget
{
    Q_OBJECT
public:
    explicit RKReportPreviewPage(QWidget *parent = nullptr);

    void setPageSize(const QSizeF &mm);
    QSizeF pageSize() const { return QSizeF(m_pageWidth, m_pageHeight); }
    // Clamped to 0.1-7.0; the widget takes the scaled page size plus 5 pixels. Returns the factor used.
    double setScale(double factor);
    double scale() const { return m_scale; }
    void setPictureData(const QByteArray &bytes) { m_pictureData = bytes; }
    QByteArray pictureData() const { return m_pictureData; }

signals:
    void pageDoubleClicked(const QPoint &pos);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QByteArray m_pictureData;
    double m_scale = 1.0;
    double m_pageWidth = 0;
    double m_pageHeight = 0;
};

class RKReportPreviewPageContainer : public QWidget
{
    Q_OBJECT
public:
    enum ViewMode { ViewSingle = 0, ViewDouble = 1, ViewContinuous = 2 };

    explicit RKReportPreviewPageContainer(QWidget *parent = nullptr);

    void setOutput(RKReportPreviewOutput *output);
    void setViewMode(int mode);
    int viewMode() const { return m_viewMode; }
    void setScale(double factor);
    double scale() const { return m_scale; }
    // Single and double views: the page (and the next) into the page widgets.
    void showPage(int number);
    RKReportPreviewPage *pageWidget(int index) const { return m_pages.value(index); }
    int pageWidgetCount() const { return m_pages.size(); }
    void setPageSizes(const QSizeF &mm);
    void setMargins(int left, int right, int top, int bottom);

private:
    void rebuildPages(bool relayout);
    void layoutPages();
    int outputPageCount() const;

    int m_leftMargin = 20;
    int m_rightMargin = 20;
    int m_topMargin = 10;
    int m_bottomMargin = 10;
    int m_spacing = 10;
    int m_viewMode = ViewSingle;
    double m_scale = 1.0;
    QList<RKReportPreviewPage *> m_pages;
    QPointer<RKReportPreviewOutput> m_output;
};
