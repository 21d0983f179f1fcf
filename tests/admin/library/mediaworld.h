/*
 * MediaWorld builds on a library world whose questions loaded: it installs the audio suffix hook
 * and the notation source, loads the time signature, tonality, instrument and composer catalogues,
 * and makes a database-backed store current with audio import allowed. Its make helpers write test
 * media into a temporary folder and return the path, or an empty string when a tool or a write
 * fails. storedBytes reads back the bytes an import put in the database. importOne drives a real
 * library page to import one file and finds the result by its file name.
 */
#pragma once
// The library world with media: the database store as the current content store, the reference
// catalogues the editors list, the sound system on local devices, and media files made at test time
// (sox and ffmpeg for audio, Qt for images, the notation model for notation).
#include "libraryworld.h"
#include "admin/library/librarypage.h"
#include "support/modalanswerer.h"
#include "../../notation/notationtestsupport.h"
#include "notation/notationscore.h"
#include "notation/notationsource.h"
#include "records/catalogue/composer.h"
#include "records/catalogue/instrument.h"
#include "records/library/stores/contentfilestore.h"
#include "sound/wave/pcmsource.h"
#include "theory/key.h"
#include "theory/timesig.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace media_test {

// Sets environment variables that select the null wave system without pacing and turn off
// FluidSynth and ALSA MIDI.
inline void useLocalDevices()
{
    qputenv("VELNOR_WAVE_SYSTEM", "null");
    qputenv("VELNOR_WAVE_NULL_PACED", "0");
    qputenv("DISABLE_FLUIDSYNTH", "1");
    qputenv("DISABLE_ALSA_MIDI", "1");
}

struct MediaWorld : libq_test::LibraryWorld
{
    MediaWorld() : libq_test::LibraryWorld(libq_test::standardQuestions(), 2)
    {
        // Skips the media setup when the base world failed, keeping its error text.
        if (!loaded)
            return;
        TLibraryHooks::setAudioFileExtensions([](bool withPattern) { return TPcmSource::supportedSuffixes(withPattern); });
        TNotationSource::install();
        TTaskResult r;
        // The catalogues load in order and stop at the first failure, whose message r then holds.
        loaded = TTimeSigData::instance().readDB(r, db.main()) && TTonalityData::instance().load(r, db.main())
                 && TInstrumentData::instance().load(r, db.main()) && TComposerData::instance().load(r, db.main());
        if (!loaded)
            error = r.fullText();
        // This store keeps file bytes in the test database, where storedBytes looks for them.
        store = new TLocalContentFileStore(db.main());
        TContentFileStore::setCurrent(store);
        // Permissions go back to their defaults first, then audio import alone is switched on.
        TContentImportPermissions::current() = TContentImportPermissions();
        TContentImportPermissions::current().audio = true;
    }
    ~MediaWorld()
    {
        TContentFileStore::setCurrent(nullptr);
        TContentImportPermissions::current() = TContentImportPermissions();
    }

    // A file in the world's folder; empty when it could not be made.
    QString path(const QString &name) const { return dir.filePath(name); }

    // Makes a mono 22050 Hz 16-bit 440 Hz sine with sox, fading in over 5% of the length and out
    // over 60%; for 2 seconds the fade arguments are 0.1, 2 and 1.2. A .wav name is renamed into
    // place; any other name is converted by ffmpeg from its suffix, and the intermediate wav stays
    // in the folder.
    QString makeAudio(const QString &name, double seconds) const
    {
        const QString target = path(name);
        const QString wav = path(QStringLiteral("source-%1.wav").arg(name));
        if (QProcess::execute(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("22050"),
                                                       QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-b"),
                                                       QStringLiteral("16"), wav, QStringLiteral("synth"),
                                                       QString::number(seconds), QStringLiteral("sine"),
                                                       QStringLiteral("440"), QStringLiteral("fade"), QStringLiteral("q"),
                                                       QString::number(seconds * 0.05), QString::number(seconds),
                                                       QString::number(seconds * 0.6)})
            != 0)
            return QString();
        if (name.endsWith(QLatin1String(".wav"))) {
            // Removes an earlier target first, because QFile::rename does not overwrite an
            // existing file.
            QFile::remove(target);
            return QFile::rename(wav, target) ? target : QString();
        }
        if (QProcess::execute(QStringLiteral("ffmpeg"), {QStringLiteral("-loglevel"), QStringLiteral("quiet"),
                                                          QStringLiteral("-y"), QStringLiteral("-i"), wav, target})
            != 0)
            return QString();
        // Both ffmpeg's exit status and the target's presence on disk must hold.
        return QFile::exists(target) ? target : QString();
    }

    // One solid colour at the given size; QImage picks the format from the name's suffix.
    QString makeImage(const QString &name, int width, int height) const
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        return image.save(path(name)) ? path(name) : QString();
    }

    // A one-part 4/4 score with the given number of bars, each filled from the same note string; 0
    // bars leaves the part with no measures.
    static QByteArray notationBytes(int bars)
    {
        TNotationScore score;
        score.defaultTimeSig = TTimeSigClass::ts44;
        TNotationPart *part = score.addPart();
        part->partName = QStringLiteral("Melody");
        for (int b = 0; b < bars; ++b)
            notationtest::fillVoice(*part->addMeasure(-1)->voice(0), QStringLiteral("4C5 4D5 4E5 4F5"));
        score.alignBarsAndParts();
        score.refresh();
        return score.toData();
    }

    QString makeNotation(const QString &name, int bars) const
    {
        // Writes notationBytes to the folder; only a failed open returns an empty path.
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(notationBytes(bars));
        return path(name);
    }

    QString makeText(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(bytes);
        return path(name);
    }

    // Empty when the query fails or no row matches; the UUID is matched in its braced text form.
    QByteArray storedBytes(const QUuid &uuid) const
    {
        TSqlQuery query(db.main());
        TTaskResult r;
        if (!query.prepare(r, QStringLiteral("select FILE_BLOB from C_CONTENT_FILE_DATA where UUID = :U")))
            return QByteArray();
        query.bindString(QStringLiteral(":U"), uuid.toString(QUuid::WithBraces));
        if (!query.exec(r) || !query.next())
            return QByteArray();
        return query.value(0).toByteArray();
    }

    // QTemporaryDir removes the folder and its files when the world goes, so paths from path() do
    // not outlive it.
    QTemporaryDir dir;
    TLocalContentFileStore *store = nullptr;
};

// Imports one file through a library page (the rights question answered Yes, editors closed at once).
inline TContentFile *importOne(MediaWorld &world, const QString &path)
{
    // Each editor the page opens is closed on the next event loop pass, so the import goes on
    // without waiting for it.
    TAdminContentFilePage page(ADMIN_CONTENT_FILE, &world.session, nullptr);
    QObject::connect(&page, &TAdminContentFilePage::editorOpened, &page,
                     [](QWidget *editor) { QTimer::singleShot(0, editor, &QWidget::close); });
    // Answers the rights question with Yes.
    velnor::test::MessageBoxScript boxes({QMessageBox::Yes});
    if (!page.importFiles({path}))
        return nullptr;
    // Matching is by file name alone, so the first catalogue file with that name is returned.
    for (TContentFile *file : TContentFileData::instance().files.items)
        if (file->FILE_NAME == QFileInfo(path).fileName())
            return file;
    return nullptr;
}

} // namespace media_test
