/*
 * Holds the library's content records: extracts (spans of a file with meter, key and tempo) and
 * the files they belong to, both mapped to C_CONTENT_EXTRACT and C_CONTENT_FILE through static
 * column tables. An extract keeps its meta items as a type-to-text map, parsed from the META_INFO
 * XML by setMetaInfo() and rebuilt lazily by writeMetaInfo() when the column is bound. Rows that
 * are not EDITABLE count as supplied. Their shown texts are translated from stored texts, and the
 * stored texts are what get written. The file also copies itself with fresh numbers and registers
 * the copied extracts with TContentFileData, and it builds the import filters and the
 * extension-to-type table.
 */
#include "records/library/contentfile.h"

#include "core/programsettings.h"
#include "core/texthelpers.h"
#include "core/xmlstreamreader.h"
#include "database/schemacache.h"
#include "database/translationcontext.h"
#include "records/catalogue/composer.h"
#include "records/library/contentfiledata.h"
#include "records/library/libraryhooks.h"
#include "records/library/stores/contentfilestore.h"
#include "theory/key.h"
#include "theory/notename.h"
#include "theory/timesig.h"

#include <QFileInfo>
#include <QHash>
#include <QUrl>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {
// The element names are shared by setMetaInfo() and writeMetaInfo(), so the reader and the writer
// always agree on them.
const QString kMetaRoot = QStringLiteral("ContentExtractMetaInfo");
const QString kMetaItem = QStringLiteral("MetaItem");

bool containsText(const QString &haystack, const QString &text)
{
    return haystack.contains(text, Qt::CaseInsensitive);
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Extract

const TColumnTable<TContentExtract> &TContentExtract::columns()
{
    using E = TContentExtract;
    // The table is built on first use and then shared by every extract, for binding and for
    // reading.
    static const TColumnTable<E> table = [] {
        TColumnTable<E> t;
        t.key("EXTRACT_NUM", &E::EXTRACT_NUM);
        t.integer("FILE_NUM", &E::FILE_NUM);
        // Supplied extracts write their stored texts, so translations never reach the database; the
        // catalogue translates the shown texts after loading.
        t.text("EXTRACT_NAME", &E::EXTRACT_NAME).stored(&E::storedName);
        t.text("EXTRACT_DESC", &E::EXTRACT_DESC).stored(&E::storedDescription);
        t.text("TAGS", &E::TAGS).stored(&E::storedTags);
        t.integer("START_POS", &E::START_POS);
        t.integer("END_POS", &E::END_POS);
        t.boolean("IS_DEFAULT", &E::IS_DEFAULT);
        t.integer("START_BEAT", &E::START_BEAT);
        t.integer("END_AFTER_BEAT", &E::END_AFTER_BEAT);
        t.integer("START_TONALITY", &E::START_TONALITY);
        t.integer("START_KEY_SIG", &E::START_KEY_SIG);
        t.integer("START_TONIC_NOTE", &E::START_TONIC_NOTE);
        t.integer("START_TEMPO", &E::START_TEMPO);
        // The column holds the time signature's number, not the enum. It is converted both ways
        // through TTimeSigData when the column is bound and when it is read.
        t.integer(
            "START_TIME_SIG_NUM", [](const E &e) { return TTimeSigData::instance().item(e.START_TIME_SIG).timeSigNum; },
            [](E &e, const int &number) { e.START_TIME_SIG = TTimeSigData::instance().typeOfTimeSigNum(number); });
        t.integer("NUM_PARTS", &E::NUM_PARTS);
        t.boolean("EDITABLE", &E::EDITABLE);
        // Read through setMetaInfo, which parses the document; written rebuilt from the items.
        t.text(
             "META_INFO",
             [](const E &e) {
                 // META_INFO is refreshed from the items only when they changed since the last
                 // parse or write, so an untouched extract writes back the text it was loaded
                 // with.
                 if (e.metaInfoChanged)
                     e.writeMetaInfo();
                 return e.META_INFO;
             },
             [](E &, const QString &) {})
            .bindOnly();
        // A row counts as supplied exactly when it is not editable.
        t.setSupplied([](const E &e) { return !e.EDITABLE; });
        return t;
    }();
    return table;
}

TContentExtract::~TContentExtract()
{
    // The extract leaves the shared registry only when it has a real number and the registry still
    // exists. The existence check covers extracts destroyed after the registry during shutdown.
    if (EXTRACT_NUM > 0 && TContentFileData::exists())
        TContentFileData::instance().removeExtract(EXTRACT_NUM, this);
}

void TContentExtract::bindValues(TSqlQuery &query, bool keysOnly) const
{
    columns().bind(query, *this, keysOnly);
}

QString TContentExtract::checkPositions() const
{
    // An END_POS of zero means no end is set, so only a positive end is checked against the start.
    if (END_POS > 0 && END_POS < START_POS)
        return tr("Start position must be before end position.");
    return QString();
}

bool TContentExtract::canEdit() const
{
    // Editable rows still become read-only once questions use them, unless the program settings
    // allow editing in that case.
    return EDITABLE && (!usedByQuestions || TProgramSettings::instance()->mediaAllowEditingWithQuestions);
}

QString TContentExtract::fileTitle() const
{
    return file ? file->title() : tr("Extract with no file.");
}

QString TContentExtract::urlSuffix() const
{
    // The extension of the address's path: "jpeg", "midi" and "flac" are longer than three letters.
    if (!file)
        return QString();
    const QUrl url(file->URL);
    // A plain file path is not a URL with a path, so the raw text is used instead. For example,
    // "C:/music/take.flac" still gives "flac".
    const QString path = url.isValid() && !url.path().isEmpty() ? url.path() : file->URL;
    return QFileInfo(path).suffix();
}

QByteArray TContentExtract::readFileData(TTaskResult &result) const
{
    if (!file) {
        result.set(tr("Extract with no file."), TTaskResult::etGeneralError);
        return QByteArray();
    }
    return file->readFileData(result);
}

void TContentExtract::setFromMediaSource(const TContentMediaInfo &source)
{
    // Sets modified only when a value really changes, so applying the same media information again
    // leaves the record clean.
    auto assign = [this](int &field, int value) {
        if (field != value) {
            field = value;
            modified = true;
        }
    };
    assign(END_POS, source.durationMSecs());
    int value = 0;
    // value is reset before each query, so a query that does not answer leaves the field untouched
    // instead of copying an earlier value.
    if (source.mediaInfo(0, value))
        assign(START_TONALITY, value);
    value = 0;
    if (source.mediaInfo(1, value))
        assign(START_KEY_SIG, value);
    // The tonic is derived from the signed key-signature count for the two tonalities TKey handles
    // here. No tonality sets -1, and any other tonality keeps the tonic it had.
    if (START_TONALITY == TTonalityClass::tonMajor || START_TONALITY == TTonalityClass::tonHarmonicMinor)
        assign(START_TONIC_NOTE, TKey::fromSignedCount(START_KEY_SIG, TTonality(START_TONALITY)).tonic());
    else if (START_TONALITY == TTonalityClass::tonNone)
        assign(START_TONIC_NOTE, -1);
    int tempo = 0;
    if (!source.mediaInfo(3, tempo))
        tempo = tempo > 0 ? 90 : tempo;
    assign(START_TEMPO, tempo);
    // When the source gives no time signature, 4/4 is used. TTimeSig is not an int, so the assign
    // helper cannot be used and the change check is repeated by hand.
    int timeSig = TTimeSigClass::ts44;
    if (!source.mediaInfo(4, timeSig))
        timeSig = TTimeSigClass::ts44;
    if (START_TIME_SIG != TTimeSig(timeSig)) {
        START_TIME_SIG = TTimeSig(timeSig);
        modified = true;
    }
    // File-level texts are set only when the extract has a file. The tempo, key and time signature
    // above are set either way.
    if (!file)
        return;
    QString text;
    // setTitle() also renames the default extract and marks it modified when its name differs.
    if (source.textInfo(6, text))
        file->setTitle(text);
    text.clear();
    if (source.textInfo(8, text) && file->COPYRIGHT != text) {
        file->COPYRIGHT = text;
        file->modified = true;
    }
}

void TContentExtract::translateTexts()
{
    // Editable extracts keep the user's own texts, so only supplied ones are translated.
    if (EDITABLE)
        return;
    EXTRACT_NAME = translateInNamedContext("c_content_extract.extract_name", storedName);
    EXTRACT_DESC = translateInNamedContext("c_content_extract.extract_desc", storedDescription);
    TAGS = translateInNamedContext("c_content_extract.tags", storedTags);
    // Only meta items that were recorded as translatable get a translation, and it overwrites the
    // shown item text.
    for (auto it = metaStoredTexts.cbegin(); it != metaStoredTexts.cend(); ++it)
        metaItems[it.key()] = translateInNamedContext("c_content_extract.meta_info", it.value());
}

int TContentExtract::nameLength(const QSqlDatabase &connection)
{
    // The lengths come from the schema. copy() uses them to cut prefixed names so that they fit
    // their columns.
    return fieldLength(connection, QStringLiteral("C_CONTENT_EXTRACT"), QStringLiteral("EXTRACT_NAME"));
}

int TContentExtract::descriptionLength(const QSqlDatabase &connection)
{
    return fieldLength(connection, QStringLiteral("C_CONTENT_EXTRACT"), QStringLiteral("EXTRACT_DESC"));
}

int TContentExtract::tagsLength(const QSqlDatabase &connection)
{
    return fieldLength(connection, QStringLiteral("C_CONTENT_EXTRACT"), QStringLiteral("TAGS"));
}

int TContentExtract::newExtractNumber(TTaskResult &result, const QSqlDatabase &connection)
{
    TSqlQuery query(connection);
    return query.getTableKey(result, QStringLiteral("C_CONTENT_EXTRACT"));
}

// ---- meta items

void TContentExtract::setMetaItem(int type, const QString &text)
{
    // Setting the same text again leaves both flags unset, so no rewrite or save is triggered.
    if (metaItems.value(type) == text)
        return;
    metaItems.insert(type, text);
    metaInfoChanged = true;
    modified = true;
}

int TContentExtract::metaItemInt(int type, int defaultValue) const
{
    // A missing item or text that is not a base-10 integer gives the default. For example, "12"
    // gives 12 and "12a" gives defaultValue.
    const auto it = metaItems.constFind(type);
    if (it == metaItems.constEnd())
        return defaultValue;
    bool ok = false;
    const int value = it.value().toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool TContentExtract::isTranslatableItem(int type, const QString &text)
{
    // Catalogue and date items are never translated, and neither is empty or all-digit text.
    if (type == miCatalogue || type == miDateComposed || type == miDatePremiered)
        return false;
    return !text.isEmpty() && !isAllDigits(text);
}

bool TContentExtract::setMetaInfo(TTaskResult &result, const QString &text)
{
    // Everything is reset first, so a failed parse never mixes old items with new ones. Empty text
    // is valid and yields no items.
    metaItems.clear();
    metaStoredTexts.clear();
    META_INFO = text;
    metaInfoChanged = false;
    if (text.isEmpty())
        return true;
    TXmlStreamReader reader(text);
    // The first start element must be the root. Any other name raises an error that skips the
    // loop.
    reader.readNextStartElement();
    if (!reader.stream.hasError() && reader.stream.name() != kMetaRoot)
        reader.raiseError(tr("Missing top-level element."));
    if (!reader.stream.hasError())
        reader.attributeInt(QStringLiteral("version"), 1, 1);
    while (!reader.stream.hasError() && reader.readNextStartElement()) {
        if (reader.stream.name() != kMetaItem) {
            reader.raiseError(tr("Unexpected element."));
            break;
        }
        // Each item needs a readable type. An error from the type or the element text ends the
        // loop, and the items read so far stay in the map.
        const int type = reader.attributeInt(QStringLiteral("type"), 0, miLastType);
        if (reader.stream.hasError())
            break;
        const QString itemText = reader.readElementText();
        if (reader.stream.hasError())
            break;
        // A later item with the same type replaces the earlier one, in both maps.
        metaItems.insert(type, itemText);
        if (isTranslatableItem(type, itemText))
            metaStoredTexts.insert(type, itemText);
        else
            metaStoredTexts.remove(type);
    }
    // On failure, META_INFO still holds the raw text, while metaItems may hold only part of it.
    if (reader.stream.hasError())
        return result.set(QStringLiteral("Reading meta info"), TTaskResult::etGeneralError, reader.errorText());
    return true;
}

void TContentExtract::writeMetaInfo() const
{
    // Changes META_INFO and metaInfoChanged from a const method. Supplied extracts write their
    // stored, untranslated texts, so a translation is never saved.
    META_INFO.clear();
    QXmlStreamWriter writer(&META_INFO);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(kMetaRoot);
    writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    for (auto it = metaItems.cbegin(); it != metaItems.cend(); ++it) {
        writer.writeStartElement(kMetaItem);
        writer.writeAttribute(QStringLiteral("type"), QString::number(it.key()));
        const auto stored = metaStoredTexts.constFind(it.key());
        writer.writeCharacters(!EDITABLE && stored != metaStoredTexts.constEnd() ? stored.value() : it.value());
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    metaInfoChanged = false;
}

// ---- descriptions

QString TContentExtract::timeText(int milliseconds)
{
    // Negative times are shown as zero. Milliseconds appear only when there are some: 75500 gives
    // "1:15.500" and 60000 gives "1:00".
    const int ms = qMax(0, milliseconds);
    QString text = QStringLiteral("%1:%2").arg(ms / 60000).arg((ms / 1000) % 60, 2, 10, QLatin1Char('0'));
    if (ms % 1000 != 0)
        text += QStringLiteral(".%1").arg(ms % 1000, 3, 10, QLatin1Char('0'));
    return text;
}

QString TContentExtract::durationText(int milliseconds)
{
    // Rounded up to whole seconds before the minutes are taken, so 59.001 s reads 1:00, not 0:60.
    const qint64 seconds = (qint64(qMax(0, milliseconds)) + 999) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString TContentExtract::describePosition(int contentType, int fileLength, bool isDefault, int start, int end,
                                          int startBeat, int endAfterBeat)
{
    // The units depend on the content type: image positions are width and height in pixels, audio
    // and MIDI positions are milliseconds, and notation positions are bars and beats.
    const int L = fileLength, S = start, E = end, B = startBeat, A = endAfterBeat;
    switch (contentType) {
    case ctImage:
        if (S > 0 && E > 0)
            return tr("width %1, height %2").arg(S).arg(E);
        return tr("size unknown");
    case ctAudio:
    case ctMidi:
        // A span that starts at 0 and reaches the file length is shown as the whole file, the same
        // as a default extract.
        if (isDefault || (E >= L && S == 0))
            return L != 0 ? tr("all %1").arg(timeText(L)) : tr("all, length unknown");
        if (S == 0)
            return tr("from beginning to %1").arg(timeText(E));
        if (E >= L)
            return tr("from %1 to end").arg(timeText(S));
        return tr("from %1 to %2").arg(timeText(S), timeText(E));
    case ctNotation:
        // With no bars or beats set, the extract covers the whole piece. Start bar 0 with end bar
        // 0 and an end beat means the anacrusis bar alone.
        if (isDefault || (S == 0 && E == 0 && B == 0 && A == 0)) {
            if (L == 1)
                return tr("all, %1 bar").arg(1);
            if (L == 0)
                return tr("all, length unknown");
            return tr("all, %1 bars").arg(L);
        }
        if (S == 0) {
            if (E == 0 && A > 0)
                return tr("only the anacrusis bar");
            if (A != 0)
                return tr("from beginning to end of bar %1, beat %2").arg(E).arg(A);
            return tr("from beginning to end of bar %1").arg(E);
        }
        // End bar 0 with no end beat means the span runs to the end. A start beat of 1 or below is
        // not mentioned.
        if (E == 0 && A == 0)
            return B > 1 ? tr("from bar %1, beat %2 to the end").arg(S).arg(B) : tr("from bar %1 to the end").arg(S);
        if (B <= 1)
            return A == 0 ? tr("from bar %1 to end of bar %2").arg(S).arg(E)
                          : tr("from bar %1 to end of bar %2, beat %3").arg(S).arg(E).arg(A);
        return A == 0 ? tr("from bar %1, beat %2 to end of bar %3").arg(S).arg(B).arg(E)
                      : tr("from bar %1, beat %2 to end of bar %3, beat %4").arg(S).arg(B).arg(E).arg(A);
    default:
        return QString();
    }
}

int TContentExtract::fileType() const
{
    return file ? file->CONTENT_TYPE : ctUnknown;
}

int TContentExtract::fileLength() const
{
    return file ? file->length() : 0;
}

QString TContentExtract::positionText(int contentType) const
{
    return describePosition(contentType, fileLength(), IS_DEFAULT, START_POS, END_POS, START_BEAT, END_AFTER_BEAT);
}

int TContentExtract::barCount() const
{
    if (fileType() != ctNotation)
        return 0;
    const int F = fileLength();
    // Default extracts and extracts with every position at zero count all the bars of the file.
    if (IS_DEFAULT)
        return F;
    if (START_POS != 0)
        return (END_POS != 0 || END_AFTER_BEAT != 0 ? END_POS : F) + 1 - START_POS;
    if (END_POS != 0)
        return END_POS;
    // With no start and no end bar, an end beat means only the anacrusis, which counts as one bar.
    return END_AFTER_BEAT >= 1 ? 1 : F;
}

QString TContentExtract::lengthText() const
{
    const int type = fileType();
    if (type == ctAudio || type == ctMidi) {
        const int L = fileLength();
        int length = L;
        if (!IS_DEFAULT) {
            // The end is clamped to the file's length. For example, L = 120000, end 150000 and
            // start 30000 give 90000 ms, which reads "1:30".
            length = qMin(END_POS, L);
            if (START_POS != 0)
                length -= START_POS;
        }
        // An extract that ends at 0 (allowed whatever its start) has no negative length.
        return durationText(qMax(0, length));
    }
    if (type == ctNotation) {
        const int bars = barCount();
        // The unit text starts with its own blank.
        return QString::number(bars) + file->unitText(bars == 1);
    }
    return tr("N/A");
}

QString TContentExtract::keyDescription() const
{
    if (START_TONALITY == TTonalityClass::tonNone)
        return tr("Atonal");
    const QString tonality = TTonalityData::instance().item(START_TONALITY).displayName();
    // A tonic outside the note-name range shows the tonality without a note name.
    if (START_TONIC_NOTE < 0 || START_TONIC_NOTE >= TNoteNameClass::nnNone)
        return tonality;
    return TNoteDesc::name(TNoteName(START_TONIC_NOTE)) + QLatin1Char(' ') + tonality;
}

QString TContentExtract::detailsText() const
{
    // A recording tells neither its meter nor its key: the 4/4 and C major it is stored with are only
    // defaults, shown once the teacher sets another.
    if (fileType() == ctAudio && START_TIME_SIG == TTimeSigClass::ts44 && START_TONALITY == TTonalityClass::tonMajor
        && START_KEY_SIG == 0)
        return lengthText();
    return lengthText() + QStringLiteral(", ") + TTimeSigData::instance().timeSigText(START_TIME_SIG)
           + QStringLiteral(", ") + keyDescription();
}

QString TContentExtract::columnText() const
{
    // For images, START_POS and END_POS hold width and height, for example "640x480px". The
    // padding blanks are part of the returned text.
    const QString middle = fileType() == ctImage ? QStringLiteral("%1x%2px").arg(START_POS).arg(END_POS) : detailsText();
    return QStringLiteral("  ") + middle + QStringLiteral("  ");
}

// ---------------------------------------------------------------------------------------------------
// Extract list

TContentExtract *TContentExtractList::find(int number) const
{
    // Linear search that returns the first extract with the number.
    for (TContentExtract *extract : items)
        if (extract->EXTRACT_NUM == number)
            return extract;
    return nullptr;
}

int TContentExtractList::indexOf(int number) const
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->EXTRACT_NUM == number)
            return i;
    return -1;
}

QSet<int> TContentExtractList::numbers() const
{
    QSet<int> set;
    for (const TContentExtract *extract : items)
        set.insert(extract->EXTRACT_NUM);
    return set;
}

// ---------------------------------------------------------------------------------------------------
// File

const TColumnTable<TContentFile> &TContentFile::columns()
{
    using F = TContentFile;
    // The file's column table is built once, like the extract's.
    static const TColumnTable<F> table = [] {
        TColumnTable<F> t;
        t.key("FILE_NUM", &F::FILE_NUM);
        t.text("COPYRIGHT", &F::COPYRIGHT).stored(&F::storedCopyright);
        t.text("FILE_NAME", &F::FILE_NAME);
        t.integer("CONTENT_TYPE", &F::CONTENT_TYPE);
        t.text("URL", &F::URL);
        // A composer number of zero is written as NULL.
        t.integer("COMPOSER_NUM", &F::COMPOSER_NUM).nullIf(0);
        // A file whose bytes were never stored has no UUID: NULL, never a shared all-zero value.
        t.custom(
            "UUID",
            [](const F &f) { return f.UUID.isNull() ? QVariant() : QVariant(f.UUID.toString(QUuid::WithBraces)); },
            [](F &f, const QVariant &v) { f.UUID = QUuid(v.toString()); });
        t.boolean("EDITABLE", &F::EDITABLE);
        t.integer("SIZE_KB", &F::SIZE_KB);
        t.setSupplied([](const F &f) { return !f.EDITABLE; });
        return t;
    }();
    return table;
}

// Copies every field. Extracts are deep-copied only when the source list owns them, otherwise the
// same extract pointers are shared. copy() points each copied extract at the new file.
TContentFile::TContentFile(const TContentFile &other)
    : TDataRecord(other),
      FILE_NUM(other.FILE_NUM),
      FILE_NAME(other.FILE_NAME),
      CONTENT_TYPE(other.CONTENT_TYPE),
      URL(other.URL),
      COMPOSER_NUM(other.COMPOSER_NUM),
      COPYRIGHT(other.COPYRIGHT),
      storedCopyright(other.storedCopyright),
      UUID(other.UUID),
      EDITABLE(other.EDITABLE),
      SIZE_KB(other.SIZE_KB),
      extracts(other.extracts.owning),
      searchUsed(other.searchUsed),
      searchMatched(other.searchMatched),
      searchQuestionNums(other.searchQuestionNums),
      usedByQuestions(other.usedByQuestions),
      m_title(other.m_title)
{
    for (TContentExtract *extract : other.extracts.items)
        extracts.append(other.extracts.owning ? new TContentExtract(*extract) : extract);
}

bool TContentFile::isChanged() const
{
    if (TDataRecord::isChanged())
        return true;
    // A file counts as changed when its own row or any of its extracts is changed.
    return std::any_of(extracts.begin(), extracts.end(), [](const TContentExtract *e) { return e->isChanged(); });
}

bool TContentFile::save(TTaskResult &result, TSqlQuery &query)
{
    // The flags are captured before the base save so that they can be restored if saving the
    // extracts fails.
    const bool wasDeleted = deleted;
    const bool extractsChanged =
        std::any_of(extracts.begin(), extracts.end(), [](const TContentExtract *e) { return e->isChanged(); });
    const bool wasNew = newRecord, wasModified = modified;
    if (!TDataRecord::save(result, query))
        return false;
    // The extracts of a deleted file are not saved, and neither are extracts when none of them
    // changed.
    if (!wasDeleted && extractsChanged && !extracts.save(result, query)) {
        // Unsaved as a whole, so that a save after the caller's rollback writes the row again.
        newRecord = wasNew;
        modified = wasModified;
        return false;
    }
    return true;
}

void TContentFile::bindValues(TSqlQuery &query, bool keysOnly) const
{
    columns().bind(query, *this, keysOnly);
}

bool TContentFile::validate(TTaskResult &result) const
{
    // A file that is not deleted needs a default extract. Without one, validation fails with the
    // file's number and name.
    if (deleted || defaultExtract())
        return true;
    return result.set(tr("File object missing default extract.  Number %1.  FileName '%2'.").arg(FILE_NUM).arg(FILE_NAME),
                      TTaskResult::etGeneralError);
}

TContentExtract *TContentFile::defaultExtract() const
{
    for (TContentExtract *extract : extracts.items)
        if (extract->IS_DEFAULT)
            return extract;
    return nullptr;
}

void TContentFile::setTitle(const QString &title)
{
    // The title and the default extract's name are kept equal, and the extract is marked modified
    // only when its name really changes.
    m_title = title;
    TContentExtract *extract = defaultExtract();
    if (extract && extract->EXTRACT_NAME != title) {
        extract->EXTRACT_NAME = title;
        extract->modified = true;
    }
}

bool TContentFile::canEdit() const
{
    return EDITABLE && (!usedByQuestions || TProgramSettings::instance()->mediaAllowEditingWithQuestions);
}

QString TContentFile::composerName(bool lastNameFirst) const
{
    return TComposerData::instance().composerName(COMPOSER_NUM, lastNameFirst);
}

QString TContentFile::uuidText() const
{
    // The shown text has no braces, while the UUID column is bound with braces.
    return UUID.isNull() ? QString() : UUID.toString(QUuid::WithoutBraces);
}

QByteArray TContentFile::readFileData(TTaskResult &result) const
{
    QByteArray bytes;
    // Without a file store, the result holds an error and no bytes are returned. A failed read
    // clears any bytes read in part.
    TContentFileStore *store = currentContentFileStore();
    if (!store) {
        result.set(tr("No content file store is available."), TTaskResult::etGeneralError);
        return bytes;
    }
    if (!store->readFile(UUID, bytes, result))
        bytes.clear();
    return bytes;
}

TContentFile *TContentFile::copy(TTaskResult &result, const QSqlDatabase &connection) const
{
    // The copy starts as a new, editable record with no UUID, so it shares no stored bytes with
    // the source.
    const QString prefix = tr("Copy of");
    auto *file = new TContentFile(*this);
    file->UUID = QUuid();
    file->newRecord = true;
    file->modified = false;
    file->deleted = false;
    file->EDITABLE = true;
    file->usedByQuestions = false;
    file->clearSearchMarks();
    // The prefix is not added twice: copying "Copy of Sonata" keeps that name. qMax turns a
    // negative column length into an empty name instead of a negative count.
    if (!file->FILE_NAME.startsWith(prefix, Qt::CaseInsensitive))
        file->FILE_NAME = (prefix + QLatin1Char(' ') + file->FILE_NAME).left(qMax(0, fileNameLength(connection)));
    // Numbering failures stop the loop, but the file is still returned, so the caller must check
    // the result.
    file->FILE_NUM = newFileNumber(result, connection);
    for (TContentExtract *extract : file->extracts.items) {
        if (!result.isOk())
            break;
        extract->file = file;
        extract->FILE_NUM = file->FILE_NUM;
        extract->newRecord = true;
        extract->EDITABLE = true;
        extract->usedByQuestions = false;
        if (extract->IS_DEFAULT && !extract->EXTRACT_NAME.startsWith(prefix, Qt::CaseInsensitive)) {
            extract->EXTRACT_NAME =
                (prefix + QLatin1Char(' ') + extract->EXTRACT_NAME).left(qMax(0, TContentExtract::nameLength(connection)));
            file->m_title = extract->EXTRACT_NAME;
        }
        // Editable from now on: what is shown is what is written (meta items included).
        extract->metaInfoChanged = true;
        const int number = TContentExtract::newExtractNumber(result, connection);
        if (!result.isOk())
            break;
        extract->EXTRACT_NUM = number;
        // Each renumbered extract is registered with the shared registry under its new number.
        TContentFileData::instance().addExtract(extract);
    }
    return file;
}

void TContentFile::clearSearchMarks()
{
    // Clears the search marks on the file and on every one of its extracts.
    searchUsed = false;
    searchMatched = false;
    searchQuestionNums.clear();
    for (TContentExtract *extract : extracts.items) {
        extract->searchVisited = false;
        extract->searchMatched = false;
        extract->searchQuestionNums.clear();
    }
}

void TContentFile::translateTexts()
{
    // Only supplied files are translated. The title follows the default extract's translated name.
    if (EDITABLE)
        return;
    COPYRIGHT = translateInNamedContext("c_content_file.copyright", storedCopyright);
    for (TContentExtract *extract : extracts.items) {
        extract->translateTexts();
        if (extract->IS_DEFAULT)
            m_title = extract->EXTRACT_NAME;
    }
}

bool TContentFile::matchesText(const QString &text) const
{
    // Empty text matches every file. The title is checked first, then the default extract's name,
    // description and tags.
    if (text.isEmpty() || containsText(m_title, text))
        return true;
    const TContentExtract *extract = defaultExtract();
    return extract
           && (containsText(extract->EXTRACT_NAME, text) || containsText(extract->EXTRACT_DESC, text)
               || containsText(extract->TAGS, text));
}

int TContentFile::fileNameLength(const QSqlDatabase &connection)
{
    return fieldLength(connection, QStringLiteral("C_CONTENT_FILE"), QStringLiteral("FILE_NAME"));
}

int TContentFile::copyrightLength(const QSqlDatabase &connection)
{
    return fieldLength(connection, QStringLiteral("C_CONTENT_FILE"), QStringLiteral("COPYRIGHT"));
}

int TContentFile::titleLength(const QSqlDatabase &connection)
{
    // The title is the default extract's name, so it has the same length limit.
    return TContentExtract::nameLength(connection);
}

int TContentFile::newFileNumber(TTaskResult &result, const QSqlDatabase &connection)
{
    TSqlQuery query(connection);
    return query.getTableKey(result, QStringLiteral("C_CONTENT_FILE"));
}

// ---- descriptions

int TContentFile::length() const
{
    // Only audio, MIDI and notation files have a length, taken from the default extract's end:
    // milliseconds for audio and MIDI, bars for notation.
    if (CONTENT_TYPE != ctAudio && CONTENT_TYPE != ctNotation && CONTENT_TYPE != ctMidi)
        return 0;
    const TContentExtract *extract = defaultExtract();
    return extract ? extract->END_POS : 0;
}

QString TContentFile::unitText(bool singular) const
{
    if (CONTENT_TYPE == ctAudio || CONTENT_TYPE == ctMidi)
        return tr(" secs");
    if (CONTENT_TYPE == ctNotation)
        return singular ? tr(" bar") : tr(" bars");
    return QString();
}

QString TContentFile::lengthText() const
{
    if (CONTENT_TYPE == ctAudio || CONTENT_TYPE == ctMidi)
        return TContentExtract::durationText(length());
    if (CONTENT_TYPE == ctNotation)
        return QString::number(length()) + unitText(length() == 1);
    return tr("N/A");
}

QString TContentFile::typeName() const
{
    return TContentFileData::typeName(CONTENT_TYPE);
}

QString TContentFile::typedLengthText() const
{
    const QString length = lengthText();
    // The type name is shown alone when there is no length text.
    return length.isEmpty() ? typeName() : typeName() + QStringLiteral("  ") + length;
}

QString TContentFile::extractText(const TContentExtract *extract) const
{
    // Without an extract, the title is followed by a single blank.
    return m_title + QLatin1Char(' ') + (extract ? extract->positionText(CONTENT_TYPE) : QString());
}

// ---- import

namespace {
// The patterns are separated by single blanks, because importFilters() splits them on ' '.
const QString kImagePatterns = QStringLiteral("*.bmp *.gif *.ico *.jpg *.jpeg *.mng *.png *.tiff");
const QString kMidiPatterns = QStringLiteral("*.mid *.midi *.kar");
const QString kNotationPatterns = QStringLiteral("*.mxl *.velml *.xml");
} // namespace

TContentImportPermissions &TContentImportPermissions::current()
{
    // One shared set of permissions is read by importFilters().
    static TContentImportPermissions permissions;
    return permissions;
}

QStringList TContentFile::importFilters()
{
    const TContentImportPermissions &p = TContentImportPermissions::current();
    // all grants every kind of file, whatever the single flags are.
    const bool audio = p.all || p.audio, image = p.all || p.image, notation = p.all || p.notation,
               midi = p.all || p.midi;
    const QString sound = TLibraryHooks::audioFileExtensions(true).join(QLatin1Char(' '));
    QStringList patterns;
    if (image)
        patterns << kImagePatterns.split(QLatin1Char(' '));
    if (midi)
        patterns << kMidiPatterns.split(QLatin1Char(' '));
    if (notation)
        patterns << kNotationPatterns.split(QLatin1Char(' '));
    if (audio && !sound.isEmpty())
        patterns << sound.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The combined list is sorted and placed first as "All supported files", followed by one
    // filter per allowed kind.
    patterns.sort(Qt::CaseSensitive);
    QStringList filters;
    filters << tr("All supported files (%1)").arg(patterns.join(QLatin1Char(' ')));
    if (midi)
        filters << tr("MIDI (%1)").arg(kMidiPatterns);
    if (audio)
        filters << tr("Sound (%1)").arg(sound);
    if (image)
        filters << tr("Image (%1)").arg(kImagePatterns);
    if (notation)
        filters << tr("Notation (%1)").arg(kNotationPatterns);
    return filters;
}

int TContentFile::typeForExtension(const QString &extension)
{
    // Built on the first call that finds the wave layer's list installed.
    static QHash<QString, int> table;
    static bool withAudio = false;
    // The table is rebuilt on every call while the audio list is empty, so the audio extensions
    // are picked up once they appear. After that, the table is kept.
    if (table.isEmpty() || !withAudio) {
        table.clear();
        for (const char *e : {"mid", "midi", "kar"})
            table.insert(QLatin1String(e), ctMidi);
        const QStringList audio = TLibraryHooks::audioFileExtensions(false);
        withAudio = !audio.isEmpty();
        for (const QString &e : audio)
            table.insert(e.toLower(), ctAudio);
        for (const char *e : {"bmp", "gif", "ico", "jpeg", "jpg", "mng", "png", "tiff"})
            table.insert(QLatin1String(e), ctImage);
        for (const char *e : {"mxl", "velml", "xml"})
            table.insert(QLatin1String(e), ctNotation);
    }
    // The lookup ignores case: "MID" gives ctMidi. An unknown extension gives ctUnknown.
    return table.value(extension.toLower(), ctUnknown);
}
