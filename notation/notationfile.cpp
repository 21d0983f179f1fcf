// The score in the program's own notation file: the container, the detection of what bytes hold, and the
// "notation" top element with its attributes and children.
#include "notation/notationscore.h"
#include "notation/notationxml.h"

#include "core/filehelpers.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

using namespace notation;

namespace {

// These four bytes open the compressed container: toData writes them ahead of the qCompress output
// and isOwnFormat tests for them. Bytes without them are taken as an uncompressed payload.
const char ownMagic[] = "VNML";

// The eight edit options by bit, in the order the file gives them.
const struct {
    // A single-bit mask, passed to setOption and hasOption; when writing, the option's default is
    // read from the same bit of eoDefault.
    int bit;
    const char *name;
} editOptionNames[] = {
    {eoCheckBarLength, "edit-option-check-bar-length"},
    {eoFillEmptyWithRests, "edit-option-fill-empty-with-rests"},
    {eoAllowTupletsDotted, "edit-option-allow-tuplets-dotted"},
    {eoAllowTupletsMixed, "edit-option-allow-tuplets-mixed"},
    {eoAllowDelete, "edit-option-allow-delete"},
    {eoChordBaseNotes, "edit-option-chord-base-notes"},
    {eoSplitSubsequent, "edit-option-split-subsequent"},
    {eoChordSingleNote, "edit-option-chord-single-note"},
};

// The score's boolean settings written as plain attributes: the drawing group comes before the edit
// options, the metronome after the count-in, the prompt group after the tempo.
enum BoolGroup { bgDrawing, bgMetronome, bgPrompt };

// Maps one attribute to a bool member through a pointer-to-member, so reading and writing share
// one table. defaultValue is passed to boolAttribute when writing, and group picks which of the
// three writeBoolSettings calls emits the row.
struct BoolSetting {
    BoolGroup group;
    const char *name;
    bool TNotationScoreSettings::*field;
    bool defaultValue;
};

// Reading matches names here whatever their group, so attribute order in a file does not matter on
// load; only writing follows the group order.
const BoolSetting boolSettings[] = {
    {bgDrawing, "bar-rests-draw", &TNotationScoreSettings::barRestsDraw, true},
    {bgDrawing, "braces-draw", &TNotationScoreSettings::bracesDraw, true},
    {bgDrawing, "clef-draw", &TNotationScoreSettings::clefDraw, true},
    {bgDrawing, "key-sig-draw", &TNotationScoreSettings::keySigDraw, true},
    {bgDrawing, "part-names-draw", &TNotationScoreSettings::partNamesDraw, true},
    {bgDrawing, "system-line-draw", &TNotationScoreSettings::systemLineDraw, true},
    {bgDrawing, "time-sig-draw", &TNotationScoreSettings::timeSigDraw, true},
    {bgDrawing, "add-pure-beats", &TNotationScoreSettings::addPureBeats, false},
    {bgDrawing, "balance-last-system", &TNotationScoreSettings::evenLastSystem, true},
    {bgDrawing, "bar-line-types-auto", &TNotationScoreSettings::barLineTypesAuto, true},
    {bgMetronome, "play-metronome", &TNotationScoreSettings::playMetronome, false},
    {bgPrompt, "prompt-follows-durations", &TNotationScoreSettings::promptFollowsDurations, false},
    {bgPrompt, "show-all-accidentals", &TNotationScoreSettings::showAllAccidentals, false},
    {bgPrompt, "snap-to-events", &TNotationScoreSettings::snapToEvents, true},
    {bgPrompt, "space-last-event", &TNotationScoreSettings::spaceLastEvent, false},
};

// A spacing attribute: its member, the default handed to intAttribute when writing, and a message
// marked for translation that readInt passes through tr with the raw value as %1.
struct IntSetting {
    const char *name;
    int TNotationScoreSettings::*field;
    int defaultValue;
    const char *error;
};

// Every row is read within -notationMaxSpacing..notationMaxSpacing; the margins default to 10 and
// the minimums to 40.
const IntSetting spacingSettings[] = {
    {"spacing-measure-margin-bottom", &TNotationScoreSettings::measureMarginBottom, 10,
     QT_TRANSLATE_NOOP("TNotationScore", "Unexpected notation space-measure-margin-bottom %1")},
    {"spacing-measure-margin-top", &TNotationScoreSettings::measureMarginTop, 10,
     QT_TRANSLATE_NOOP("TNotationScore", "Unexpected notation space-measure-margin-top %1")},
    {"spacing-measure-minimum-above", &TNotationScoreSettings::measureMinimumAbove, 40,
     QT_TRANSLATE_NOOP("TNotationScore", "Unexpected notation space-measure-minimum-above %1")},
    {"spacing-measure-minimum-below", &TNotationScoreSettings::measureMinimumBelow, 40,
     QT_TRANSLATE_NOOP("TNotationScore", "Unexpected notation space-measure-minimum-below %1")},
    {"spacing-system-margin-bottom", &TNotationScoreSettings::systemMarginBottom, 10,
     QT_TRANSLATE_NOOP("TNotationScore", "Unexpected notation space-system-margin-bottom %1")},
    {"spacing-system-margin-top", &TNotationScoreSettings::systemMarginTop, 10,
     QT_TRANSLATE_NOOP("TNotationScore", "Unexpected notation space-system-margin-top %1")},
};

// The key MusicXML is read with when the caller gives none: tonality 0 keeps the written key.
TKey writtenKey()
{
    return TKey(TTonalityClass::tonNone, 0, true);
}

} // namespace

// Loads into a throwaway score only to check the bytes. partCount is filled even when loading
// fails, so it may count parts that were added before the error.
QString notation::checkNotationData(const QByteArray &data, int &partCount)
{
    TNotationScore score;
    const QString error = score.loadFromData(data);
    partCount = score.partCount();
    return error;
}

// ---- container and detection --------------------------------------------------------------------

bool TNotationScore::isOwnFormat(const QByteArray &bytes)
{
    // Only the leading bytes are tested; whether the rest decompresses is left to
    // ownFormatPayload.
    return bytes.startsWith(ownMagic);
}

// Without the magic the input comes back unchanged with an empty error, so plain XML and zip data
// pass straight through. Otherwise everything after the magic is decompressed and any failure
// reason is handed back.
QByteArray TNotationScore::ownFormatPayload(const QByteArray &bytes, QString *error)
{
    // Cleared first so callers can test isEmpty whichever path is taken.
    if (error)
        error->clear();
    if (!isOwnFormat(bytes))
        return bytes;
    QString reason;
    // mid(4) skips exactly the four magic characters.
    const QByteArray payload = boundedUncompress(bytes.mid(4), reason);
    if (error)
        *error = reason;
    return payload;
}

QString TNotationScore::loadFromData(const QByteArray &bytes, QString *topElement)
{
    QString error;
    // Detection runs in this order: own container, then zip signature, then XML top element. A
    // container's payload goes through the same later checks, so it may hold any of the other
    // forms.
    const QByteArray payload = ownFormatPayload(bytes, &error);
    if (!error.isEmpty())
        return error;
    // A payload starting "PK" is taken as a zip archive of MusicXML; topElement is set without
    // looking inside, since the archive is not parsed as XML here.
    if (payload.startsWith("PK")) {
        if (topElement)
            *topElement = QStringLiteral("score-partwise");
        // The buffer is handed over unopened, as loadCompressedMusicXmlFile hands over its file.
        QBuffer buffer;
        buffer.setData(payload);
        return loadCompressedMusicXml(&buffer, writtenKey());
    }
    bool wellFormed = false;
    QString where;
    // wellFormed and where report whether the bytes parse and, if not, where parsing stopped.
    const QString top = xmlTopElementName(payload, wellFormed, &where);
    if (topElement)
        *topElement = top;
    if (!wellFormed) {
        // The located reason follows the message on its own lines.
        return tr("Invalid XML format.") + QLatin1Char('\n') + where;
    }
    if (top == QLatin1String("notation"))
        return loadXmlData(payload);
    if (top == QLatin1String("score-partwise"))
        return loadMusicXmlData(payload, writtenKey());
    // Any other well-formed top element fails, located at that element; for example
    // <score-timewise> gives "Unrecognised xml top level 'score-timewise'."
    return locatedAtTopElement(payload, tr("Unrecognised xml top level '%1'.").arg(top));
}

QString TNotationScore::loadFromFile(const QString &fileName, QString *topElement)
{
    const QByteArray bytes = readFileBytes(fileName);
    // An empty result is reported as an unopenable file, so a zero-byte file gets this message
    // too.
    if (bytes.isEmpty())
        return tr("Unable to open file %1.").arg(fileName);
    return loadFromData(bytes, topElement);
}

QString TNotationScore::loadXmlData(const QByteArray &xml)
{
    QBuffer buffer;
    buffer.setData(xml);
    if (!buffer.open(QIODevice::ReadOnly))
        return tr("Unable to open XML buffer");
    TNotationXmlReader reader(&buffer);
    const QString error = readNotation(&reader);
    // readNotation returns bare messages; located adds the reader's position so the message points
    // at where reading stopped.
    return error.isEmpty() ? QString() : reader.located(error);
}

QString TNotationScore::loadMusicXmlData(const QByteArray &bytes, const TKey &key)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return tr("Unable to open XML blob");
    return loadMusicXml(&buffer, key);
}

QString TNotationScore::loadMusicXmlFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return tr("Unable to open XML file %1").arg(fileName);
    // A plain MusicXML file is read with the written key, as loadFromData does for in-memory
    // MusicXML.
    return loadMusicXml(&file, writtenKey());
}

QString TNotationScore::loadCompressedMusicXmlFile(const QString &fileName, const TKey &key)
{
    QFile file(fileName);
    return loadCompressedMusicXml(&file, key);
}

// ---- reading ------------------------------------------------------------------------------------

QString TNotationScore::readNotation(INotationReader *reader)
{
    // The score is reset only after the top element passes, so bytes with the wrong top element
    // leave the current score untouched.
    QString error = reader->readTopElement(QStringLiteral("notation"));
    if (!error.isEmpty())
        return error;
    reset();
    error = readNotationAttributes(reader);
    if (!error.isEmpty())
        return error;
    setMouseMode(m_mouseMode);
    clearHighlights();
    QString name;
    // Children may come in any order. Each handler consumes its whole element, and the first error
    // ends the load with the score holding whatever was read so far.
    while (reader->readNextStartElement(name)) {
        if (name == QLatin1String("description")) {
            description = reader->readElementText();
        } else if (name == QLatin1String("bars")) {
            error = readBars(reader);
        } else if (name == QLatin1String("parts")) {
            error = readParts(reader);
        } else if (name == QLatin1String("prompt")) {
            error = readPrompt(reader);
        } else if (name == QLatin1String("palette")) {
            // The palette is skipped whole, children included.
            reader->skipCurrentElement();
        } else if (name == QLatin1String("title") || name == QLatin1String("display_name")
                   || name == QLatin1String("composer") || name == QLatin1String("copyright")) {
            // These elements are read only to move past them; their text is discarded.
            reader->readElementText();
        } else {
            error = tr("Unexpected notation sub element name %1").arg(name);
        }
        if (!error.isEmpty())
            return error;
    }
    // A document damaged or cut short after its top element loads nothing half-way.
    error = reader->finishDocument();
    if (!error.isEmpty())
        return error;
    // These post-load steps run in this order, only after the whole document was read and finished
    // without error; no error path reaches them.
    normalizeAfterLoad();
    refresh();
    updateBarChordTexts();
    barChordsChanged();
    return QString();
}

QString TNotationScore::readNotationAttributes(INotationReader *reader)
{
    // The key settings go into locals seeded from the current members and are stored only after
    // every attribute was accepted, so a bad attribute leaves those three members as they were.
    int keyCount = defaultKeySigCount;
    bool sharps = defaultKeySigKind == kkSharps;
    int tonality = keyTonality;
    QString name;
    QString value;
    for (int i = 0; i < reader->attributeCount(); ++i) {
        reader->attribute(i, name, value);
        // On a bad value readInt keeps field unchanged and returns the message translated, with
        // the raw text as %1. For example key-sig-count="9" is outside 0..7 and gives "Unexpected
        // notation key-sig-count 9".
        auto readInt = [&](int &field, int minimum, int maximum, const char *message) {
            int v = field;
            if (!notationInt(value, v, minimum, maximum))
                return tr(message).arg(value);
            field = v;
            return QString();
        };
        QString error;
        bool done = false;
        // A name is tried against the edit options, then the bool table, then the spacing table.
        // done keeps later tables from claiming it and skips the chain of named attributes below.
        for (const auto &e : editOptionNames)
            if (name == QLatin1String(e.name)) {
                setOption(e.bit, notationBool(value));
                done = true;
            }
        for (const BoolSetting &b : boolSettings)
            if (!done && name == QLatin1String(b.name)) {
                this->*(b.field) = notationBool(value);
                done = true;
            }
        for (const IntSetting &s : spacingSettings)
            if (!done && name == QLatin1String(s.name)) {
                error = readInt(this->*(s.field), -notationMaxSpacing, notationMaxSpacing, s.error);
                done = true;
            }
        // Left empty: one of the tables already handled the attribute.
        if (done) {
        } else if (name == QLatin1String("version")) {
            // Only versions 1 and 2 are accepted, and the number is kept on the reader rather than
            // the score.
            bool ok = false;
            const int v = value.toInt(&ok, 10);
            if (!ok)
                error = tr("Invalid notation version %1").arg(value);
            else if (v != 1 && v != 2)
                error = QStringLiteral("Unrecognised notation version %1").arg(value);
            else
                reader->version = v;
        } else if (name == QLatin1String("mouse-mode")) {
            int v = mmNothing;
            if (!parseMouseMode(value, v))
                error = tr("Unrecognised notation mouse-mode %1").arg(value);
            else
                loadedMouseMode = v;
        } else if (name == QLatin1String("anacrusis-compensating")) {
            anacrusisCompensating = notationBool(value);
        } else if (name == QLatin1String("anacrusis-length")) {
            error = readInt(anacrusisLength, 0, notationMaxBarTicks, "Unexpected notation anacrusis length %1");
        } else if (name == QLatin1String("extract-start-offset96")) {
            error = readInt(extractStartOffset, 0, notationMaxScoreTicks,
                            "Unexpected notation extract start offset %1");
        } else if (name == QLatin1String("zoom")) {
            int z = m_zoom;
            // Zoom must lie in 0..notationMaxZoom; on failure m_zoom keeps its value.
            if (!notationInt(value, z, 0, notationMaxZoom))
                error = tr("Unexpected notation zoom %1").arg(value);
            else
                m_zoom = z;
        } else if (name == QLatin1String("highlight-color")) {
            if (!notationColor(value, m_highlightColour))
                error = tr("Unrecognised notation highlight-color %1").arg(value);
        } else if (name == QLatin1String("key-sig-count")) {
            error = readInt(keyCount, 0, 7, "Unexpected notation key-sig-count %1");
        } else if (name == QLatin1String("key-sig-sharps")) {
            sharps = notationBool(value);
        } else if (name == QLatin1String("key-tonality")) {
            // The tonalities end at 10.
            error = readInt(tonality, 0, 10, "Unexpected notation key-tonality %1");
        } else if (name == QLatin1String("key-sig-jazz-use")) {
            jazzKeyUse = notationBool(value);
        } else if (name == QLatin1String("key-sig-jazz-value")) {
            error = readInt(jazzKeyValue, -7, 7, "Unexpected notation key-sig-jazz-value %1");
        } else if (name == QLatin1String("justified")) {
            int v = justified;
            if (!parseBeamKind(value, v))
                error = tr("Unrecognised notation justified %1").arg(value);
            else
                justified = v;
        } else if (name == QLatin1String("play-mode")) {
            int v = playMode;
            if (!parseSelectLevels(value, v))
                error = tr("Unrecognised notation play-mode %1").arg(value);
            else
                playMode = v;
        } else if (name == QLatin1String("play-count-in")) {
            error = readInt(playCountIn, 0, 99, "Unexpected notation play-count-in %1");
        } else if (name == QLatin1String("play-tempo")) {
            // 0 is a score without a tempo of its own (a metronome mark that gives no number), as saved.
            error = readInt(playTempo, 0, notationMaxPlayTempo, "Unexpected notation play-tempo %1");
            // Zero is allowed, but a nonzero tempo below notationMinPlayTempo fails, even though
            // it passed the range check just above.
            if (error.isEmpty() && playTempo != 0 && playTempo < notationMinPlayTempo)
                error = tr("Unexpected notation play-tempo %1").arg(value);
        } else if (name == QLatin1String("systems-valign")) {
            int v = systemsVAlign;
            if (!parseVerticalPosition(value, v))
                error = tr("Unrecognised notation systems-valign %1").arg(value);
            else
                systemsVAlign = v;
        } else {
            // Unknown attributes fail the load rather than being ignored, naming both the
            // attribute and its value.
            error = tr("Unrecognised notation attribute name=%1 value=%2").arg(name, value);
        }
        if (!error.isEmpty())
            return error;
    }
    keyTonality = tonality;
    defaultKeySigCount = keyCount;
    // key-sig-sharps false yields kkFlats.
    defaultKeySigKind = sharps ? kkSharps : kkFlats;
    return QString();
}

QString TNotationScore::readBars(INotationReader *reader)
{
    // Bars already present are taken as a second bars element.
    if (barCount() > 0)
        return tr("More than one bars element encountered");
    QString name;
    while (reader->readNextStartElement(name)) {
        if (name != QLatin1String("bar"))
            return tr("Unexpected bars sub element name %1").arg(name);
        // The bar is added before its element is read; if reading fails, the bar stays added and
        // the error ends the load.
        const QString error = addBar(-1)->readElement(reader);
        if (!error.isEmpty())
            return error;
    }
    return QString();
}

QString TNotationScore::readParts(INotationReader *reader)
{
    if (partCount() > 0)
        return tr("More than one parts element encountered");
    QString name;
    while (reader->readNextStartElement(name)) {
        if (name != QLatin1String("part"))
            return tr("Unexpected parts element name %1").arg(name);
        // As with bars, the part exists before it is read and is handed the score.
        const QString error = addPart(-1)->readElement(reader, this);
        if (!error.isEmpty())
            return error;
    }
    return QString();
}

QString TNotationScore::readPrompt(INotationReader *reader)
{
    QString name;
    while (reader->readNextStartElement(name)) {
        if (name != QLatin1String("event"))
            return tr("Unexpected prompt element name %1").arg(name);
        // Every event goes to the one prompt object. The prompt turns visible only when all events
        // were read, including when the element holds none.
        const QString error = m_prompt->readElement(reader, this);
        if (!error.isEmpty())
            return error;
    }
    m_prompt->visible = true;
    return QString();
}

// ---- writing ------------------------------------------------------------------------------------

void TNotationScore::writeBoolSettings(INotationWriter *writer, int group) const
{
    // Emits, in table order, only the rows of one group; it is called three times so each group
    // lands at its set place among the attributes.
    for (const BoolSetting &b : boolSettings)
        if (b.group == group)
            writer->boolAttribute(QLatin1String(b.name), this->*(b.field), b.defaultValue);
}

void TNotationScore::writeNotation(INotationWriter *writer) const
{
    writer->startDocument(QString(), true);
    writer->startElement(QStringLiteral("notation"));
    writer->attribute(QStringLiteral("version"), QStringLiteral("2"));
    // The mouse mode is left out when it is mmNothing; most other attributes hand their default to
    // the writer instead.
    if (m_mouseMode != mmNothing)
        writer->attribute(QStringLiteral("mouse-mode"), mouseModeText(m_mouseMode));
    writer->boolAttribute(QStringLiteral("anacrusis-compensating"), anacrusisCompensating, false);
    writer->intAttribute(QStringLiteral("anacrusis-length"), anacrusisLength, 0);
    writer->intAttribute(QStringLiteral("extract-start-offset96"), extractStartOffset, 0);
    writer->intAttribute(QStringLiteral("zoom"), m_zoom, 100);
    writeBoolSettings(writer, bgDrawing);
    for (const auto &e : editOptionNames)
        writer->boolAttribute(QLatin1String(e.name), hasOption(e.bit), (eoDefault & e.bit) != 0);
    // Red is the colour left out of the file; name() writes any other as "#rrggbb".
    if (m_highlightColour != QColor(Qt::red))
        writer->attribute(QStringLiteral("highlight-color"), m_highlightColour.name());
    // The five key attributes are written together or not at all. They are skipped only for count
    // 0, kkNone, tonality 0 and no jazz key.
    const bool keyless = defaultKeySigCount == 0 && defaultKeySigKind == kkNone && keyTonality == 0 && !jazzKeyUse;
    if (!keyless) {
        writer->intAttribute(QStringLiteral("key-sig-count"), defaultKeySigCount, 0);
        writer->boolAttribute(QStringLiteral("key-sig-sharps"), defaultKeySigKind == kkSharps, false);
        writer->intAttribute(QStringLiteral("key-tonality"), keyTonality, TTonalityClass::tonMajor);
        writer->boolAttribute(QStringLiteral("key-sig-jazz-use"), jazzKeyUse, false);
        writer->intAttribute(QStringLiteral("key-sig-jazz-value"), jazzKeyValue, 0);
    }
    if (justified != jSingleNone)
        writer->attribute(QStringLiteral("justified"), beamKindText(justified));
    if (playMode != slPart)
        writer->attribute(QStringLiteral("play-mode"), selectLevelsText(playMode));
    writer->intAttribute(QStringLiteral("play-count-in"), playCountIn, 0);
    writeBoolSettings(writer, bgMetronome);
    writer->intAttribute(QStringLiteral("play-tempo"), playTempo, 90);
    writeBoolSettings(writer, bgPrompt);
    for (const IntSetting &s : spacingSettings)
        writer->intAttribute(QLatin1String(s.name), this->*(s.field), s.defaultValue);
    if (systemsVAlign != vpMiddle)
        writer->attribute(QStringLiteral("systems-valign"), verticalPositionText(systemsVAlign));
    if (!description.isEmpty())
        writer->textElement(QStringLiteral("description"), description);
    bool barsNeeded = false;
    // The scan stops at the first bar with settings to store. If there is one, every bar is then
    // written with its index, not only the bars with settings.
    for (int i = 0; i < barCount() && !barsNeeded; ++i)
        barsNeeded = barAt(i)->hasSettingsToStore(i, barLineTypesAuto);
    if (barsNeeded) {
        writer->startElement(QStringLiteral("bars"));
        for (int i = 0; i < barCount(); ++i)
            barAt(i)->writeElement(writer, i, barLineTypesAuto);
        writer->endElement(true);
    }
    if (partCount() > 0) {
        writer->startElement(QStringLiteral("parts"));
        for (int i = 0; i < partCount(); ++i)
            part(i)->writeElement(writer, this);
        writer->endElement(true);
    }
    // The prompt is written only when visible, matching readPrompt, which sets visible after
    // reading it.
    if (m_prompt->visible) {
        writer->startElement(QStringLiteral("prompt"));
        m_prompt->writeElement(writer, false, true);
        writer->endElement(true);
    }
    writer->endElement(true);
    writer->endDocument();
}

QByteArray TNotationScore::toXml() const
{
    QBuffer buffer;
    if (!buffer.open(QIODevice::WriteOnly))
        return QByteArray();
    {
        // The writer is destroyed at the end of this block, before buffer.data() is read, so
        // nothing it writes on destruction is missed.
        TNotationXmlWriter writer(&buffer);
        writeNotation(&writer);
    }
    return buffer.data();
}

QByteArray TNotationScore::toData() const
{
    const QByteArray xml = toXml();
    if (xml.isEmpty())
        return QByteArray();
    // The container is the magic followed by qCompress output at the default level (-1); qCompress
    // puts the uncompressed length in front of the data.
    return QByteArray(ownMagic) + qCompress(xml, -1);
}

namespace {

// Writes the bytes in place of the file only once all of them were written.
QString saveBytes(const QString &fileName, const QByteArray &bytes)
{
    // Empty bytes mean writing the notation failed, so the target file is not touched.
    if (bytes.isEmpty())
        return QCoreApplication::translate("TNotationScore", "The notation could not be written.");
    // QSaveFile writes to a temporary file and replaces the target only on commit. A short write
    // or a failed commit leaves the old file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return QCoreApplication::translate("TNotationScore", "Unable to write file %1: %2").arg(fileName, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit())
        return QCoreApplication::translate("TNotationScore", "Unable to write file %1: %2").arg(fileName, file.errorString());
    return QString();
}

} // namespace

QString TNotationScore::saveFile(const QString &fileName) const
{
    return saveBytes(fileName, toData());
}

QString TNotationScore::saveXmlFile(const QString &fileName) const
{
    return saveBytes(fileName, toXml());
}
