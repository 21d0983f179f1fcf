#pragma once
// Paints every page into an image in memory and, when the report ends, writes one file per page
// beside the file name ("name_p1.png", "name_p2.png" ...), the format taken from the suffix. An endless
// report is painted into one tall image and saved, cropped to its content, under the file name itself.
#include "reportkit/reportoutput.h"

#include <QImage>
#include <QList>
#include <QSize>

class RKReportImageOutput : public RKReportOutput
{
    Q_OBJECT
public:
    explicit RKReportImageOutput(QObject *parent = nullptr);

    bool setup() override { return true; }
    void cleanup() override {}
    void begin() override;
    void end() override;
    void newPage() override;

    int endlessImageHeight() const { return m_endlessImageHeight; }
    void setEndlessImageHeight(int pixels) { m_endlessImageHeight = pixels; }
    int pixelFormat() const { return m_pixelFormat; }
    void setPixelFormat(int format) { m_pixelFormat = format; }
    // Page images from 0; a null image outside them.
    QImage image(int index) const { return m_images.value(index); }
    int imageCount() const { return m_images.size(); }
    QImage endlessImage() const { return m_endlessImage; }
    // The file the page (from 1) is saved to: "folder/base_p<page>.<suffix>".
    static QString pageFileName(const QString &fileName, int page);

private:
    int m_pixelFormat = QImage::Format_RGB32;
    int m_endlessImageHeight = 20000;
    QSize m_imageSize{-1, -1};
    QList<QImage> m_images;
    QImage m_endlessImage;
};
