#pragma once
// An output that records every item it receives, for the kit's run tests: "page:id:text@y" with y in
// mm from the page's top (10 pixels a millimetre), and the batch position of every report it begins.
#include "reportkit/reportlabelitem.h"
#include "reportkit/reportoutput.h"

#include <QRectF>
#include <QString>
#include <QStringList>

#include <cmath>

class RecordingOutput : public RKReportOutput
{
public:
    RecordingOutput()
    {
        setOutputType(TextOutput);
        unitConverter().setDpi(254); // 10 pixels a millimetre
        setAutoDelete(false);
    }
    bool setup() override { return true; }
    void cleanup() override {}
    void begin() override
    {
        if (page == 0)
            page = 1;
        begins << QString("%1 %2%3%4")
                      .arg(reportIndex())
                      .arg(batchMode() ? "batch" : "single", isFirstInBatch() ? " first" : "",
                           isLastInBatch() ? " last" : "");
    }
    void end() override { ++ends; }
    void newPage() override { ++page; }
    void renderItem(RKReportItem *item, const QRectF &rect) override
    {
        QString text;
        if (item->itemType() == RKReportItem::LabelItem || item->itemType() == RKReportItem::FieldItem)
            text = static_cast<RKReportLabelItem *>(item)->displayText();
        records << QString("%1:%2:%3@%4").arg(page).arg(item->id(), text).arg(std::lround(rect.y() / 10.0));
    }

    int page = 0;
    int ends = 0;
    QStringList records;
    QStringList begins;
};
