#pragma once
// A report item kind for tests: the base's common attributes, written as a "graph" element (class id
// "probe") whose text is the item's text; and a definition reader that makes it for "graph".
#include "reportkit/reportitem.h"
#include "reportkit/reportxmlreader.h"
#include "reportkit/reportxmlwriter.h"

#include <QList>
#include <QPainter>
#include <QPointF>
#include <QRectF>

class ProbeItem : public RKReportItem
{
public:
    ProbeItem()
    {
        itemData()->objectType = GraphItem;
        itemData()->tagName = QStringLiteral("graph");
    }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override { paintHandles(painter); }
    void initNewItem() override { itemData()->sizeMM = QSizeF(30, 10); }
    void paintToOutput(RKReportOutput *output, const QPointF &origin) override
    {
        painted << outputRect(output, origin);
    }
    bool read(RKReportXMLReader *reader) override
    {
        RKReportItem::read(reader);
        setText(reader->readElementText(QXmlStreamReader::IncludeChildElements));
        return true;
    }
    void write(RKReportXMLWriter *writer) override
    {
        writer->writeStartElement(tagName());
        RKReportItem::write(writer);
        writer->writeAttribute(QStringLiteral("classID"), QStringLiteral("probe"));
        writer->writeCharacters(text());
        writer->writeEndElement();
    }
    // Opened for tests of the designer behaviour.
    using RKReportItem::hoverMoveEvent;
    using RKReportItem::mouseMoveEvent;

    QList<QRectF> painted;
};

class ProbeReader : public RKReportXMLDefReader
{
public:
    using RKReportXMLDefReader::RKReportXMLDefReader;

protected:
    RKReportItem *createItem(const QString &tagName) override
    {
        return tagName == QLatin1String("graph") ? new ProbeItem : nullptr;
    }
};
