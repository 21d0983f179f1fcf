/*
 * Saves notation bytes as a library content file, loads an extract's notation back, and installs
 * both operations as the editor's hooks. storeNotation fills the record through setters that mark
 * it modified only on a real change. It passes a copy of the bytes to the audio system's
 * convertMedia when there is one, counts bars unless details are kept, and writes the bytes to the
 * current content store. Only then does it save the record with saveCommitted. If that save fails
 * under a new UUID, forgetBytes removes the stored row and the cached copy, and the old UUID is
 * put back.
 */
#include "notationeditor/librarynotationstore.h"

#include "core/taskresult.h"
#include "database/datarecord.h"
#include "database/sqlquery.h"
#include "notationeditor/notationeditorhooks.h"
#include "notation/notationscore.h"
#include "records/library/contentfile.h"
#include "records/library/stores/contentfilestore.h"
#include "sound/front/audiosystem.h"

#include <QBuffer>
#include <QCoreApplication>

namespace librarynotationstore {
namespace {

// The translation context is the administration content-file page's, so these messages are looked
// up under that page's strings.
QString trStore(const char *text)
{
    return QCoreApplication::translate("adminContentFilePage", text);
}

} // namespace

void forgetBytes(const QSqlDatabase &connection, const QUuid &uuid)
{
    // A null UUID names no bytes, so neither the cache nor the table is touched.
    if (uuid.isNull())
        return;
    if (TContentFileStore *store = TContentFileStore::current())
        store->uncacheFile(uuid);
    // Only the database store keeps rows here; media servers keep their files as they are.
    TTaskResult ignored;
    TSqlQuery query(connection);
    // Failures of prepare or exec end up in `ignored`, so the caller learns nothing either way.
    if (query.prepare(ignored, QStringLiteral("DELETE FROM C_CONTENT_FILE_DATA WHERE UUID = :UUID"))) {
        query.bindString(QStringLiteral(":UUID"), uuid.toString(QUuid::WithBraces));
        (void)query.exec(ignored);
    }
}

bool setNotationLength(TContentExtract &extract, const QByteArray &bytes)
{
    TNotationScore score;
    // loadFromData answers with an error text, and any non-empty text leaves the extract
    // unchanged.
    if (!score.loadFromData(bytes).isEmpty())
        return false;
    QVector<TNotationBeatPosition> beats;
    score.barPositions(beats);
    // Bars are numbered after an anacrusis; a score whose one measure is shorter than its meter is
    // read as an anacrusis alone, and still holds one bar.
    const int bars = beats.isEmpty() ? 0 : qMax(1, beats.last().bar);
    if (extract.END_POS != bars) {
        extract.END_POS = bars;
        extract.modified = true;
    }
    return true;
}

bool storeNotation(TTaskResult &result, const QSqlDatabase &connection, QWidget *parent, const QByteArray &bytes,
                   TContentFile &file, bool keepDetails)
{
    // These setters flag the record they are given only when the value really differs, and
    // file.isChanged() later decides whether the record is written at all.
    auto setText = [&](QString &field, const QString &value, TDataRecord &record) {
        if (field != value) {
            field = value;
            record.modified = true;
        }
    };
    auto setInt = [&](int &field, int value, TDataRecord &record) {
        if (field != value) {
            field = value;
            record.modified = true;
        }
    };
    if (file.FILE_NAME.isEmpty())
        setText(file.FILE_NAME, QStringLiteral("notation editor.velml"), file);
    setInt(file.CONTENT_TYPE, ctNotation, file);
    setText(file.URL, file.FILE_NAME, file);
    // Rounds up to whole kilobytes: 1 byte gives 1, 1024 gives 1, 1025 gives 2, and empty bytes
    // give 0. The qint64 keeps the +1023 from overflowing int.
    setInt(file.SIZE_KB, int((qint64(bytes.size()) + 1023) / 1024), file);
    // Validation runs after the defaults are filled in, so an unnamed file passes under the
    // default name.
    if (!file.validate(result))
        return false;
    TContentExtract *extract = file.defaultExtract();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    if (TAudioSystem *audio = TAudioSystem::instance()) {
        // The reader made over the bytes is deleted later, so it gets a copy that is deleted after it.
        auto *reading = new QBuffer;
        reading->setData(bytes);
        reading->open(QIODevice::ReadOnly);
        const bool read = audio->convertMedia(nullptr, result, extract, reading, nullptr, parent, keepDetails);
        reading->deleteLater();
        if (!read)
            return false;
    } else if (bytes.isEmpty()) {
        return result.set(trStore("There is no notation to store."), TTaskResult::etGeneralError);
    }
    // With keepDetails, END_POS stays as it is. Bytes that do not parse also leave it as it was.
    if (!keepDetails)
        setNotationLength(*extract, bytes);
    if (extract->EXTRACT_NAME.isEmpty())
        setText(extract->EXTRACT_NAME, file.FILE_NAME, *extract);

    // Bytes first: a record is only ever written once its bytes are stored.
    TContentFileStore *store = TContentFileStore::current();
    if (!store)
        return result.set(trStore("Unable to upload file to cloud or database."), TTaskResult::etGeneralError,
                          trStore("There is no content store."));
    const QUuid before = file.UUID;
    QUuid uuid = file.UUID;
    // Rewinds so the upload starts at the first byte of the notation.
    buffer.seek(0);
    TTaskResult upload;
    // writeFile may hand back a new UUID in `uuid`. A false return and a non-ok result both count
    // as failure, and a refusal without a message gets one.
    if (!store->writeFile(uuid, &buffer, file.FILE_NAME, upload) || !upload.isOk()) {
        if (upload.isOk())
            upload.set(trStore("The content store refused the file."), TTaskResult::etGeneralError);
        result.set(upload);
        result.prependMessage(trStore("Unable to upload file to cloud or database."));
        return false;
    }
    if (uuid != before) {
        file.UUID = uuid;
        file.modified = true;
    }
    // With nothing marked changed, the bytes are stored and no database write is needed.
    if (!file.isChanged())
        return true;
    if (!saveCommitted(result, connection, file)) {
        result.prependMessage(trStore("We couldn't save file details."));
        // Nothing names the bytes of a new UUID: drop them again.
        if (uuid != before) {
            forgetBytes(connection, uuid);
            file.UUID = before;
        }
        return false;
    }
    return true;
}

QString loadExtractNotation(TContentExtract &extract, TNotationScore &score)
{
    TTaskResult result;
    const QByteArray bytes = extract.readFileData(result);
    // A failed read returns the full result text, while a successful read of no bytes gets its own
    // message.
    if (!result.isOk())
        return result.fullText();
    if (bytes.isEmpty())
        return trStore("Could not fetch notation");
    const QString error = score.loadFromData(bytes);
    if (!error.isEmpty())
        return error;
    // Default extracts, and extracts whose four bounds are all zero, show the whole score; any
    // positive bound cuts it.
    if (!extract.IS_DEFAULT
        && (extract.START_POS > 0 || extract.END_POS > 0 || extract.START_BEAT > 0 || extract.END_AFTER_BEAT > 0))
        score.extract(extract.START_POS, extract.END_POS, extract.START_BEAT, extract.END_AFTER_BEAT);
    // The refresh comes after the cut, so it works on the extracted score.
    score.refresh();
    return QString();
}

void installEditorHooks()
{
    // The store hook uses the content store's own connection, no parent widget and keepDetails
    // false, so every edited notation has its bar count recomputed; the session and widget
    // arguments are not used.
    notationeditorhooks::installStoreEditedNotation([](TContentFile &file, const QByteArray &bytes, TTaskResult &result,
                                                       TAppSession *, QWidget *) {
        TContentFileStore *store = TContentFileStore::current();
        if (!store)
            return result.set(trStore("Unable to upload file to cloud or database."), TTaskResult::etGeneralError,
                              trStore("There is no content store."));
        return storeNotation(result, store->connection(), nullptr, bytes, file, false);
    });
    notationeditorhooks::installLoadExtractNotation(
        [](TContentExtract &extract, TNotationScore &score) { return loadExtractNotation(extract, score); });
}

} // namespace librarynotationstore
