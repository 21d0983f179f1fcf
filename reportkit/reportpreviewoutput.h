#pragma once
// Produces a report into memory for the screen: every page is painted into a QPicture and kept as
// the picture's saved bytes with its page size (mm); the first page of every report of a batch is
// recorded. The preview never stops at the page range's end.
#include "reportkit/reportoutput.h"

#include <QByteArray>
#include <QList>
#include <QSizeF>

class QPicture;

class RKReportPreviewOutput : public RKReportOutput
{
    Q_OBJECT
public:
    explicit RKReportPreviewOutput(QObject *parent = nullptr);
    ~RKReportPreviewOutput() override;

    bool setup() override { return true; }
    void cleanup() override {}
    void begin() override;
    void end() override;
    void newPage() override;
    void setPageHeight(double mm) override;

    QList<QByteArray> &pages() { return m_pages; }
    const QList<QByteArray> &pages() const { return m_pages; }
    // Empty for an index outside the pages (from 0).
    QByteArray page(int index) const { return m_pages.value(index); }
    // (-1, -1) for a number outside the pages (from 1).
    QSizeF pageSize(int number) const;
    QList<int> &reportStartPages() { return m_reportStartPages; }
    const QList<int> &reportStartPages() const { return m_reportStartPages; }
    void clear();

private:
    void finishPage();
    void startPage();

    int m_lastReportIndex = 0;
    QPicture *m_picture = nullptr;
    QList<QByteArray> m_pages;
    QList<QSizeF> m_pageSizes;
    QList<int> m_reportStartPages;
};
