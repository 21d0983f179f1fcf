#pragma once
// Text labels of a measure, shown above or below its staff: label k belongs to the measure's k-th time
// column (or sits between it and the next when its list says so). A label is plain text in one font, or
// rich text given as HTML and drawn as a document.
#include "notation/notationsymbol.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

class QTextDocument;

class TNotationLabel
{
public:
    TNotationLabel();
    // Every field but the document, which an HTML copy builds at its next layout.
    TNotationLabel(const TNotationLabel &other);
    TNotationLabel &operator=(const TNotationLabel &other);
    ~TNotationLabel();
    void assign(const TNotationLabel &other);

    // The family, point size, bold (weight 75, else 50), italic and underline of the label.
    QFont font() const;
    // Bold for a weight above 57.
    void setFont(const QFont &font);

    // Lays the text element out against its anchor; returns its width.
    int layout();
    void draw(TCanvas *canvas, int x, int y) const;

    // The current "label" element into the label (its text translated through "notation_xml").
    QString readElement(INotationReader *reader);

    QTextDocument *ensureDocument();
    void dropDocument();
    QTextDocument *document() const { return m_document; }

    // 0 above, 1 below; set from the label's list.
    qint32 position = 1;
    // Centred between its column and the next; set from the label's list.
    bool between = false;
    TNotationTextElement textElement;
    bool html = false;
    // Qt alignment flags: 1 left, 2 right, 4 centre, 8 justify.
    qint32 alignment = 1;
    bool bold = false;
    QColor colour = Qt::black;
    QString fontFamily = QStringLiteral("Arial");
    bool italic = false;
    qint32 size = 10;
    QString text;
    bool underline = false;

private:
    QTextDocument *m_document = nullptr;
};

class TNotationLabelList
{
public:
    TNotationLabelList() = default;
    TNotationLabelList(const TNotationLabelList &other);
    TNotationLabelList &operator=(const TNotationLabelList &other);
    ~TNotationLabelList();

    // Deletes its labels, then copies the other's labels, position and between flag.
    void assign(const TNotationLabelList &other);
    void clear();
    int count() const { return labels.size(); }
    TNotationLabel *at(int i) const { return labels.at(i); }
    // Appends a label of the list's position; the list owns it.
    TNotationLabel *append(TNotationLabel *label);

    QList<TNotationLabel *> labels;
    // 0 above, 1 below.
    qint32 position = 1;
    bool between = false;
};
