/*
 * Saves the result page's current content page as a small XML document and rebuilds it from one. A
 * table in the constructor maps each content page's object name to a writer and a reader. write
 * emits a resultPage root with version 1 and one child named after the shown page, whose writer
 * emits that page's labels, scores or images in a fixed order. read checks the root and version,
 * makes the named page current and runs its reader, which must meet the child elements in that
 * same order. Scores and pictures travel as hex text, and hidden labels and scores carry only a
 * hidden flag.
 */
#include "runtime/question/resultpagexml.h"

#include "core/taskresult.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "runtime/question/resultpage.h"
#include "uiwidgets/tlabelwidget.h"

#include <QBoxLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QStackedWidget>

namespace {

// Translations are looked up under the "TResultPageXml" context, so every error message of this
// file shares one context.
QString trXml(const char *text)
{
    return QCoreApplication::translate("TResultPageXml", text);
}

// Gives "1" for a hidden widget and "0" otherwise; readLabel and readScore treat only "1" as
// hidden.
const char *hiddenText(const QWidget *widget)
{
    return widget->isHidden() ? "1" : "0";
}

// PNG only: images from a document are never decoded by any other reader.
bool isPng(const QByteArray &bytes)
{
    // The explicit length of 8 makes the whole eight-byte PNG file signature the prefix that is
    // compared.
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    return bytes.startsWith(signature);
}

} // namespace

TResultPageXml::TResultPageXml(TResultPageMobile *page) : m_page(page)
{
    // Three pages have no-op handlers, so for them only the element name is written, and reading
    // one just makes that page current.
    const QList<QPair<QString, QPair<Writer, Reader>>> table = {
        {QStringLiteral("pageMessage"), {&TResultPageXml::writeMessage, &TResultPageXml::readMessage}},
        {QStringLiteral("pageOneScore"), {&TResultPageXml::writeOneScore, &TResultPageXml::readOneScore}},
        {QStringLiteral("pageTwoScore"), {&TResultPageXml::writeTwoScore, &TResultPageXml::readTwoScore}},
        {QStringLiteral("pageImages"), {&TResultPageXml::writeImages, &TResultPageXml::readImages}},
        {QStringLiteral("pageGuiSym"), {&TResultPageXml::writeGuitarSymbols, &TResultPageXml::readGuitarSymbols}},
        {QStringLiteral("pageJazChoPro"), {&TResultPageXml::writeNothing, &TResultPageXml::readNothing}},
        {QStringLiteral("pageChoPro"), {&TResultPageXml::writeNothing, &TResultPageXml::readNothing}},
        {QStringLiteral("pageGeneric"), {&TResultPageXml::writeNothing, &TResultPageXml::readNothing}},
    };
    // m_names keeps the table's order, while m_handlers gives the lookup by name that write and
    // read use.
    for (const auto &entry : table) {
        m_names << entry.first;
        m_handlers.insert(entry.first, entry.second);
    }
}

QLabel *TResultPageXml::label(const QString &name) const
{
    // findChild searches all descendants by object name and gives null when none matches;
    // writeLabel then writes nothing, while readLabel fails.
    return m_page->findChild<QLabel *>(name);
}

TNotation *TResultPageXml::score(const QString &name) const
{
    return m_page->findChild<TNotation *>(name);
}

// ---- writing

void TResultPageXml::write(QByteArray &bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    m_writer.setDevice(&buffer);
    m_writer.setAutoFormatting(true);
    m_writer.setAutoFormattingIndent(1);
    m_writer.writeStartDocument();
    m_writer.writeStartElement(QStringLiteral("resultPage"));
    m_writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    QWidget *current = m_page->pages()->currentWidget();
    // A current page without an object name leaves only an empty resultPage root, which read later
    // rejects as missing its second level element.
    const QString name = current ? current->objectName() : QString();
    if (!name.isEmpty()) {
        m_writer.writeStartElement(name);
        // A named page absent from the table still gets its element, written empty.
        const auto handler = m_handlers.constFind(name);
        if (handler != m_handlers.constEnd())
            (this->*(handler->first))();
        m_writer.writeEndElement();
    }
    m_writer.writeEndElement();
    m_writer.writeEndDocument();
    // Detaching keeps the writer from holding the local buffer after it goes out of scope.
    m_writer.setDevice(nullptr);
}

void TResultPageXml::writeLabel(const QString &name)
{
    QLabel *l = label(name);
    if (!l)
        return;
    m_writer.writeStartElement(name);
    m_writer.writeAttribute(QStringLiteral("hidden"), QLatin1String(hiddenText(l)));
    // A hidden label keeps its element but no text, so its reader can skip the element.
    if (!l->isHidden())
        m_writer.writeCharacters(l->text());
    m_writer.writeEndElement();
}

void TResultPageXml::writeScore(const QString &name)
{
    TNotation *n = score(name);
    if (!n)
        return;
    m_writer.writeStartElement(name);
    m_writer.writeAttribute(QStringLiteral("hidden"), QLatin1String(hiddenText(n)));
    if (!n->isHidden())
        m_writer.writeCharacters(QString::fromLatin1(n->score()->toData().toHex()));
    m_writer.writeEndElement();
}

void TResultPageXml::writeMessage()
{
    writeLabel(QStringLiteral("messageText"));
}

void TResultPageXml::writeOneScore()
{
    writeLabel(QStringLiteral("scoreOneMessage"));
    writeScore(QStringLiteral("scoreOne"));
}

void TResultPageXml::writeTwoScore()
{
    writeLabel(QStringLiteral("scoreTwoMessage"));
    writeLabel(QStringLiteral("scoreTwoTopCaption"));
    writeScore(QStringLiteral("scoreTwoTop"));
    writeLabel(QStringLiteral("scoreTwoBottomCaption"));
    writeScore(QStringLiteral("scoreTwoBottom"));
}

void TResultPageXml::writeImages()
{
    QLayout *layout = m_page->imagesFrame()->layout();
    // The vertical attribute must precede the child elements; a frame without a layout is written
    // as horizontal ("0") with no children.
    m_writer.writeAttribute(QStringLiteral("vertical"),
                            qobject_cast<QVBoxLayout *>(layout) ? QStringLiteral("1") : QStringLiteral("0"));
    if (!layout)
        return;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        // Spacers of either direction become the same empty spacer element; readImages picks the
        // spacer kind from the vertical attribute.
        if (item->spacerItem()) {
            m_writer.writeEmptyElement(QStringLiteral("spacer"));
            continue;
        }
        auto *l = qobject_cast<QLabel *>(item->widget());
        if (!l)
            continue;
        // For a TLabelWidget the unscaled pixmap is saved, so the picture keeps its own size
        // rather than its displayed one.
        auto *picture = qobject_cast<TLabelWidget *>(l);
        const QPixmap pixmap = picture ? picture->unscaledPixmap() : l->pixmap(Qt::ReturnByValue);
        if (!pixmap.isNull()) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            pixmap.toImage().save(&buffer, "PNG");
            m_writer.writeTextElement(QStringLiteral("image"), QString::fromLatin1(png.toHex()));
        } else {
            // Labels without a pixmap count as captions and are written as text.
            m_writer.writeTextElement(QStringLiteral("text"), l->text());
        }
    }
}

void TResultPageXml::writeGuitarSymbols()
{
    writeLabel(QStringLiteral("guitabCorrectLabel"));
    writeLabel(QStringLiteral("guitabYourAnswerLabel"));
}

// ---- reading

bool TResultPageXml::read(TTaskResult &result, const QByteArray &bytes)
{
    // QBuffer needs a non-const array, so the reader works on a local copy.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    m_reader.setDevice(&buffer);
    m_imageError.clear();
    // Each failure detaches the reader and hands the message and optional details to result.set;
    // read returns what that call returns.
    auto fail = [&](const QString &message, const QString &details = QString()) {
        m_reader.setDevice(nullptr);
        return result.set(message, 16, details);
    };
    if (!m_reader.readNextStartElement())
        return fail(trXml("Missing result page top level element."));
    if (m_reader.name() != QLatin1String("resultPage"))
        return fail(trXml("Unknown result page top level element '%1', expected 'resultPage'.")
                        .arg(m_reader.name().toString()));
    // Only exactly "1" is accepted; a missing attribute reads as an empty string and fails.
    m_version = m_reader.attributes().value(QStringLiteral("version")).toString();
    if (m_version != QLatin1String("1"))
        return fail(trXml("Unknown or missing result page version '%1'.").arg(m_version));
    if (!m_reader.readNextStartElement())
        return fail(trXml("Missing result page second level element."));
    const QString name = m_reader.name().toString();
    QWidget *target = m_page->page(name);
    if (!target)
        return fail(trXml("Unknown result page second level element '%1'.").arg(name));
    // The page becomes current before its reader runs, so a failed read still leaves it shown with
    // whatever was filled so far.
    m_page->pages()->setCurrentWidget(target);
    const auto handler = m_handlers.constFind(name);
    // A page found by m_page->page but absent from the table reads as success with nothing loaded.
    const bool ok = handler == m_handlers.constEnd() || (this->*(handler->second))();
    if (!ok)
        return fail(trXml("Error reading result page."), m_imageError);
    m_reader.setDevice(nullptr);
    return true;
}

bool TResultPageXml::readLabel(const QString &name)
{
    QLabel *l = label(name);
    if (!l)
        return false;
    // Reading is positional: when the children run out, this label is emptied and shown, so a
    // document that ends early still loads.
    if (!m_reader.readNextStartElement()) {
        l->setText(QString());
        l->show();
        return true;
    }
    // An element of another name, such as one out of order, fails the whole page.
    if (m_reader.name() != name)
        return false;
    const bool hidden = m_reader.attributes().value(QStringLiteral("hidden")) == QLatin1String("1");
    l->setVisible(!hidden);
    if (hidden)
        m_reader.skipCurrentElement();
    else
        l->setText(m_reader.readElementText());
    return true;
}

bool TResultPageXml::readScore(const QString &name)
{
    TNotation *n = score(name);
    if (!n)
        return false;
    // With no element left, the score is shown with its current content unchanged.
    if (!m_reader.readNextStartElement()) {
        n->show();
        return true;
    }
    if (m_reader.name() != name)
        return false;
    const bool hidden = m_reader.attributes().value(QStringLiteral("hidden")) == QLatin1String("1");
    n->setVisible(!hidden);
    if (hidden) {
        m_reader.skipCurrentElement();
        return true;
    }
    const QByteArray data = QByteArray::fromHex(m_reader.readElementText().toLatin1());
    // loadFromData reports failure as a non-empty string; refresh runs either way, and only that
    // string decides the result.
    const QString error = n->score()->loadFromData(data);
    n->refresh();
    return error.isEmpty();
}

bool TResultPageXml::readMessage()
{
    return readLabel(QStringLiteral("messageText"));
}

bool TResultPageXml::readOneScore()
{
    return readLabel(QStringLiteral("scoreOneMessage")) && readScore(QStringLiteral("scoreOne"));
}

bool TResultPageXml::readTwoScore()
{
    return readLabel(QStringLiteral("scoreTwoMessage")) && readLabel(QStringLiteral("scoreTwoTopCaption"))
           && readScore(QStringLiteral("scoreTwoTop")) && readLabel(QStringLiteral("scoreTwoBottomCaption"))
           && readScore(QStringLiteral("scoreTwoBottom"));
}

bool TResultPageXml::readImages()
{
    // The attribute comes from the page element itself, which is still the reader's current
    // element when read calls this.
    const bool vertical = m_reader.attributes().value(QStringLiteral("vertical")) == QLatin1String("1");
    if (vertical)
        m_page->setImagesVertical();
    else
        m_page->setImagesHorizontal();
    while (m_reader.readNextStartElement()) {
        const QStringRef element = m_reader.name();
        if (element == QLatin1String("spacer")) {
            if (vertical)
                m_page->addImageSpacer();
            else
                m_page->addImageSpacerHorizontal();
            m_reader.skipCurrentElement();
        } else if (element == QLatin1String("text")) {
            // Caption alignment follows the direction: left and bottom when images stack, centered
            // and bottom when side by side.
            m_page->addImageCaption(m_reader.readElementText(),
                                    vertical ? (Qt::AlignLeft | Qt::AlignBottom) : (Qt::AlignHCenter | Qt::AlignBottom));
        } else if (element == QLatin1String("image")) {
            const QByteArray bytes = QByteArray::fromHex(m_reader.readElementText().toLatin1());
            QImage image;
            // The signature is checked before decoding so bytes that are not PNG reach no image
            // reader; the message becomes the details of read's failure.
            if (!isPng(bytes)) {
                m_imageError = trXml("An image of the result page is not a PNG image.");
                return false;
            }
            if (!image.loadFromData(bytes, "PNG")) {
                m_imageError = trXml("An image of the result page cannot be read.");
                return false;
            }
            // Images are added with an empty caption because captions arrive as separate text
            // elements.
            m_page->addImage(QPixmap::fromImage(image), QString());
        } else {
            // Any other element name fails the page with no details.
            return false;
        }
    }
    return true;
}

bool TResultPageXml::readGuitarSymbols()
{
    return readLabel(QStringLiteral("guitabCorrectLabel")) && readLabel(QStringLiteral("guitabYourAnswerLabel"));
}

void saveResultPageXml(TResultPageMobile *page, QByteArray &bytes)
{
    // Each call uses a fresh TResultPageXml, so no reader, writer or image error state carries
    // over between calls.
    TResultPageXml xml(page);
    xml.write(bytes);
}

bool loadResultPageXml(TTaskResult &result, TResultPageMobile *page, const QByteArray &bytes)
{
    TResultPageXml xml(page);
    return xml.read(result, bytes);
}
