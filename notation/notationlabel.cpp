/*
 * Implements a measure's text labels and the lists that own them. A label lays out either as plain
 * text, registered as a user text style and measured as a text element, or as HTML held in a text
 * document created on demand. That document loads images only through a restricted loader. draw
 * uses whichever layout the last layout() call produced. A copy takes every field except the
 * document: assign first drops the copy's own document, so an HTML copy has none until its next
 * layout. A list owns its labels as raw pointers, deep-copies them when the list is copied, and
 * gives each appended label the list's position and between flag.
 */
#include "notation/notationlabel.h"

#include "notation/notationcanvas.h"
#include "notation/notationfonts.h"

#include <QTextDocument>
#include <QUrl>
#include <QVariant>

using namespace notation;

TNotationLabel::TNotationLabel() = default;

TNotationLabel::TNotationLabel(const TNotationLabel &other)
{
    assign(other);
}

TNotationLabel &TNotationLabel::operator=(const TNotationLabel &other)
{
    if (this != &other)
        assign(other);
    return *this;
}

TNotationLabel::~TNotationLabel()
{
    dropDocument();
}

void TNotationLabel::assign(const TNotationLabel &other)
{
    dropDocument();
    position = other.position;
    between = other.between;
    textElement = other.textElement;
    html = other.html;
    alignment = other.alignment;
    bold = other.bold;
    colour = other.colour;
    fontFamily = other.fontFamily;
    italic = other.italic;
    size = other.size;
    text = other.text;
    underline = other.underline;
}

QFont TNotationLabel::font() const
{
    // Weights 75 and 50 are Qt 5's Bold and Normal. The size is in points, which matches the
    // pointSize() that setFont reads back.
    QFont f(fontFamily, size, bold ? 75 : 50, italic);
    f.setUnderline(underline);
    return f;
}

void TNotationLabel::setFont(const QFont &f)
{
    bold = f.weight() > 57;
    fontFamily = f.family();
    italic = f.style() != QFont::StyleNormal;
    size = f.pointSize();
    underline = f.underline();
}

int TNotationLabel::layout()
{
    // The element is reset first, so a label whose text became empty keeps nothing from an earlier
    // layout.
    textElement = TNotationTextElement();
    if (text.isEmpty()) {
        dropDocument();
        return 0;
    }
    if (html) {
        // The document is created once and reused across layouts; setHtml replaces its whole
        // content each time.
        QTextDocument *doc = ensureDocument();
        doc->setHtml(text);
        const QSize size = notationDocumentSize(doc);
        // A label below hangs from its y, one above stands on it.
        textElement.bounds = placeHtmlBlock(size.width(), size.height(), 1, position == 1 ? 0 : 2, false,
                                            &textElement.alignmentOffset, &textElement.secondOffset);
        return textElement.bounds.width();
    }
    dropDocument();
    textElement.text = text;
    // A negative index means the style was not registered, and the element keeps its default text
    // kind.
    const int index = registerNotationTextStyle(font(), colour, alignment, position == 1 ? 0 : 2);
    if (index >= 0)
        textElement.textKind = tkUser + index;
    layoutTextElement(textElement);
    return textElement.bounds.width();
}

void TNotationLabel::draw(TCanvas *canvas, int x, int y) const
{
    if (html) {
        // An HTML label whose text is empty has no document after layout, so it draws nothing.
        if (m_document)
            canvas->drawDocument(x + textElement.x + textElement.alignmentOffset,
                                 y + textElement.y + textElement.secondOffset, m_document);
        return;
    }
    // The text's colour comes from its registered style.
    canvas->drawTextElement(x, y, textElement, Qt::black);
}

namespace {

// Label texts come with content: their images load only from the program's resources or inline data,
// never from local files or the network.
class TContentTextDocument : public QTextDocument
{
public:
    QVariant loadResource(int type, const QUrl &name) override
    {
        const QString scheme = name.scheme().toLower();
        // qrc resources go through the standard loader and data URLs are decoded here. Every other
        // scheme returns an empty QVariant, so nothing is loaded.
        if (scheme == QLatin1String("qrc"))
            return QTextDocument::loadResource(type, name);
        if (scheme == QLatin1String("data"))
            return dataUrlBytes(name);
        return QVariant();
    }

private:
    // "data:[<type>][;base64],<payload>"
    static QVariant dataUrlBytes(const QUrl &url)
    {
        const QString text = url.toString(QUrl::FullyEncoded);
        const int comma = text.indexOf(QLatin1Char(','));
        if (comma < 0)
            return QVariant();
        // The first 5 characters are the "data:" scheme; the header runs from there to the first
        // comma.
        const QString header = text.mid(5, comma - 5);
        const QByteArray payload = QByteArray::fromPercentEncoding(text.mid(comma + 1).toLatin1());
        // The payload is percent-decoded first, then Base64-decoded only when the header ends in
        // ";base64". For example, "data:text/plain,a%20b" yields the bytes "a b".
        return header.endsWith(QLatin1String(";base64")) ? QByteArray::fromBase64(payload) : payload;
    }
};

} // namespace

QTextDocument *TNotationLabel::ensureDocument()
{
    if (!m_document)
        m_document = new TContentTextDocument;
    return m_document;
}

void TNotationLabel::dropDocument()
{
    if (m_document) {
        // A paint in progress may still hold it.
        m_document->deleteLater();
        m_document = nullptr;
    }
}

TNotationLabelList::TNotationLabelList(const TNotationLabelList &other)
{
    assign(other);
}

TNotationLabelList &TNotationLabelList::operator=(const TNotationLabelList &other)
{
    if (this != &other)
        assign(other);
    return *this;
}

TNotationLabelList::~TNotationLabelList()
{
    clear();
}

void TNotationLabelList::assign(const TNotationLabelList &other)
{
    clear();
    position = other.position;
    between = other.between;
    // Each label is deep-copied, so two lists never share a label and each deletes only its own.
    for (const TNotationLabel *label : other.labels)
        labels.append(new TNotationLabel(*label));
}

void TNotationLabelList::clear()
{
    // The list owns its labels, so clearing deletes them as well as emptying the list.
    for (TNotationLabel *label : qAsConst(labels))
        delete label;
    labels.clear();
}

TNotationLabel *TNotationLabelList::append(TNotationLabel *label)
{
    // An appended label takes the list's placement, replacing whatever it had. Measure layout
    // assigns these again on every pass.
    label->position = position;
    label->between = between;
    labels.append(label);
    return label;
}
