/*
 * Plays a stored file when the play button is pressed: the blob type picks a table and the blob
 * name the row, or for the library type an extract of the content library. playClickedSlot is the
 * only path: it fetches the bytes through fetchBlob, turns cadence notation into MIDI with
 * cadenceMidi and passes jazz chord progressions through TSMF, then hands the result to the play
 * controls with setSoundData. Any empty result along the way returns early, so a failed step
 * leaves the sound data untouched.
 */
#include "pages/lesson/htmlplayblob.h"

#include "database/dbconstants.h"
#include "database/sqlquery.h"
#include "notation/notationscore.h"
#include "records/library/contentfile.h"
#include "records/library/contentfiledata.h"
#include "soundmidi/playtracks.h"
#include "soundmidi/smf.h"

#include <QRegularExpression>
#include <QSqlError>

// The second argument opens the named main connection if it is not open yet.
HtmlPlayBlob::HtmlPlayBlob(QWidget *parent)
    : TPlayControls(parent), m_database(QSqlDatabase::database(mainConnectionName, true))
{
    setPlayToolTip(tr("Click to play"));
    connect(this, &TPlayControls::playClicked, this, &HtmlPlayBlob::playClickedSlot);
}

bool HtmlPlayBlob::parseModulationName(const QString &name, int &modulation, int &file)
{
    // Three arbitrary characters, then one digit for the modulation and three digits for the file:
    // "xyz9120" gives modulation 9 and file 120, while "mod12345" does not match.
    static const QRegularExpression shape(QStringLiteral("^...([0-9])([0-9]{3})$"));
    const QRegularExpressionMatch match = shape.match(name);
    if (!match.hasMatch())
        return false;
    modulation = match.captured(1).toInt();
    file = match.captured(2).toInt();
    return true;
}

QByteArray HtmlPlayBlob::fetchBlob(QString *error) const
{
    struct Source
    {
        const char *type;
        const char *statement;
        const char *suffix;
    };
    // Each row gives a type, its statement and a suffix appended to the name before binding, so
    // for form the name "intro" is looked up as "intro.mid". Names compare case-insensitively
    // through upper().
    static const Source sources[] = {
        // The cadence pieces are stored as notation; playClickedSlot plays them as MIDI.
        {"cadence", "select XML_BLOB from C_CADENCE_MIDI_FILES where upper(FILENAME) = upper(:NAME)", ""},
        {"drumming", "select MIDIFILE_BLOB from C_DRUMMING where upper(MIDIFILE) = upper(:NAME)", ""},
        {"form", "select MIDI_BLOB from C_SONG_FORM_MIDI where upper(MIDI_NAME) = upper(:NAME)", ".mid"},
        {"jazchopro", "select MIDIFILE_BLOB from C_JAZCHOPRO_MIDI where upper(MIDIFILE_NAME) = upper(:NAME)", ""},
        {"rhythmstyle", "select MIDIFILE_BLOB from C_RHYTHMSTYLE where upper(MIDIFILE_NAME) = upper(:NAME)", ""},
    };
    TSqlQuery query(m_database);
    bool prepared = false;
    if (m_blobType == QLatin1String("modulation")) {
        int modulation = 0;
        int file = 0;
        // A name of another shape returns empty with nothing logged.
        if (!parseModulationName(m_blobName, modulation, file))
            return QByteArray();
        prepared = query.prepare(QStringLiteral(
            "select MIDIFILE_BLOB from C_MODULATION_MIDI where MODULATION_ID = :MOD and FILE_ID = :FILE"));
        query.bindValue(QStringLiteral(":MOD"), modulation);
        query.bindValue(QStringLiteral(":FILE"), file);
    } else {
        // The types are distinct, so at most one row prepares the query.
        for (const Source &source : sources)
            if (m_blobType == QLatin1String(source.type)) {
                prepared = query.prepare(QLatin1String(source.statement));
                query.bindValue(QStringLiteral(":NAME"), m_blobName + QLatin1String(source.suffix));
            }
        // An unknown type prepared nothing and left no statement, so it returns empty without a
        // warning.
        if (!prepared && query.lastQuery().isEmpty())
            return QByteArray();
    }
    if (!prepared || !query.exec()) {
        const QString reason = query.lastError().text();
        qWarning("Lesson play button (%s %s): %s", qPrintable(m_blobType), qPrintable(m_blobName), qPrintable(reason));
        if (error)
            *error = reason;
        return QByteArray();
    }
    // A missing row is not treated as an error: empty is returned and error is left untouched.
    if (!query.next())
        return QByteArray();
    return query.value(0).toByteArray();
}

void HtmlPlayBlob::playClickedSlot()
{
    if (m_blobType == QLatin1String("library")) {
        playLibraryExtract();
        return;
    }
    QByteArray bytes = fetchBlob();
    if (bytes.isEmpty())
        return;
    if (m_blobType == QLatin1String("cadence")) {
        bytes = cadenceMidi(bytes);
        if (bytes.isEmpty())
            return;
    } else if (m_blobType == QLatin1String("jazchopro")) {
        TSMF smf;
        // The returned text is non-empty on failure.
        if (!smf.loadBlob(bytes, -1).isEmpty())
            return;
        smf.prepareJazzProgression(false, true, true);
        bool ok = false;
        bytes = smf.toBytes(&ok);
        if (!ok)
            return;
    }
    setSoundData(bytes);
}

QByteArray HtmlPlayBlob::cadenceMidi(const QByteArray &xml, QString *error)
{
    TNotationScore score;
    const QString reason = score.loadFromData(xml);
    if (!reason.isEmpty() || score.partCount() == 0) {
        qWarning("Lesson cadence cannot be read: %s", qPrintable(reason));
        if (error)
            *error = reason.isEmpty() ? QStringLiteral("no parts") : reason;
        return QByteArray();
    }
    TMidiPlayTracks tracks;
    score.toPlayTracks(tracks);
    // Tracks are numbered from 1 in their order, so three tracks get ids 1, 2 and 3.
    for (int i = 0; i < tracks.tracks.size(); ++i)
        tracks.tracks[i].setTrackId(i + 1);
    TSMF smf;
    smf.setTracks(tracks);
    smf.setTimeSig(tracks.timeSig);
    // A score without a tempo (zero or less) plays at 90.
    smf.setTempo(tracks.tempo > 0 ? tracks.tempo : 90);
    bool ok = false;
    const QByteArray bytes = smf.toBytes(&ok);
    if (!ok) {
        if (error)
            *error = QStringLiteral("the MIDI file cannot be written");
        return QByteArray();
    }
    return bytes;
}

void HtmlPlayBlob::playLibraryExtract()
{
    bool ok = false;
    const int number = m_blobName.toInt(&ok);
    // The name must be a whole number, the extract number, and the content library data must
    // exist; otherwise nothing happens.
    if (!ok || !TContentFileData::exists())
        return;
    TContentExtract *extract = TContentFileData::instance().findExtract(number);
    // Only a found extract with a playable file is handed to the controls.
    if (extract && extract->file && extract->file->isPlayable())
        setExtract(extract);
}
