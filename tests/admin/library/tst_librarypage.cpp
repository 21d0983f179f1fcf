// The library page on the real database and the database content store: import of audio, images and
// notation checked before anything is stored, the size rules, notation stored through the editor's hook,
// new extracts, deletes that take the stored bytes with them, filters, and a failed save that can be
// discarded instead of holding the page.
#include "adminframework/adminpage.h"
#include "admin/library/contentfileeditor.h"
#include "admin/library/librarypage.h"
#include "mediaworld.h"
#include "notationeditor/librarynotationstore.h"
#include "notationeditor/notationeditorhooks.h"
#include "notationeditor/notationeditoruser.h"
#include "notation/notationscore.h"
#include "support/dbfaults.h"
#include "support/fileanswers.h"
#include "support/modalanswerer.h"
#include "support/screenshots.h"
#include "support/settingsscope.h"
#include "support/testmain.h"
#include "uiwidgets/tlineedit.h"

#include <QAction>
#include <QFileInfo>
#include <QBuffer>
#include <QtEndian>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

using media_test::MediaWorld;

// The page is on the heap, so tests can hand it around and keep it alive for the rest of the test.
std::unique_ptr<TAdminContentFilePage> openPage(MediaWorld &world)
{
    auto page = std::make_unique<TAdminContentFilePage>(ADMIN_CONTENT_FILE, &world.session, nullptr);
    // Every editor the page opens closes again at once (closing keeps its values).
    QObject::connect(page.get(), &TAdminContentFilePage::editorOpened, page.get(),
                     [](QWidget *editor) { QTimer::singleShot(0, editor, &QWidget::close); });
    return page;
}

// Computes a CRC bit by bit. The register starts as all ones and each byte is xored into its low
// end. Then eight shifts run: whenever the bit shifted out is 1, the constant is xored in. 0u -
// (crc & 1u) is all ones or zero, so it acts as that mask without a branch. The result is inverted
// at the end.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : bytes) {
        crc ^= quint8(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

int count(MediaWorld &world, const QString &sql)
{
    return world.count(sql);
}

// Finds the first catalogue file with that exact name, or nullptr. Tests look it up again after
// every page action, because an action can replace the records.
TContentFile *fileNamed(const QString &name)
{
    for (TContentFile *file : TContentFileData::instance().files.items)
        if (file->FILE_NAME == name)
            return file;
    return nullptr;
}

} // namespace

class LibraryPageTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { media_test::useLocalDevices(); }

    void registeredAsTheLibraryPage()
    {
        // The page is looked up by its ADMIN_CONTENT_FILE id in the factory registry, not built
        // directly.
        const TAdminPageFactory *registrar = TAdminPageFactory::find(ADMIN_CONTENT_FILE);
        QVERIFY(registrar);
        QCOMPARE(registrar->key, QStringLiteral("library"));
        QCOMPARE(QString::fromLatin1(registrar->caption), QStringLiteral("Library"));
    }

    void importStoresRowsAndBytes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::newRow("wav") << "tone.wav" << int(ctAudio);
        QTest::newRow("ogg") << "tone.ogg" << int(ctAudio);
        QTest::newRow("opus") << "tone.opus" << int(ctAudio);
        QTest::newRow("mp3") << "tone.mp3" << int(ctAudio);
        QTest::newRow("image") << "picture.PNG" << int(ctImage);
        QTest::newRow("notation") << "score.velml" << int(ctNotation);
    }
    void importStoresRowsAndBytes()
    {
        QFETCH(QString, name);
        QFETCH(int, type);
        MediaWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // Each kind has its own maker: audio takes a length in seconds, an image takes a width and
        // height, and notation takes a bar count.
        QString path;
        if (type == ctAudio)
            path = world.makeAudio(name, 2.0);
        else if (type == ctImage)
            path = world.makeImage(name, 120, 45);
        else
            path = world.makeNotation(name, 3);
        // An empty path means the maker could not produce the file, so the row is skipped, not
        // failed.
        if (path.isEmpty())
            QSKIP("the converter for this format is not installed");
        auto page = openPage(world);
        velnor::test::MessageBoxScript boxes({QMessageBox::Yes});
        QVERIFY(page->importFiles({path}));
        // Only one box is expected, so a valid file raises no error or size question.
        QCOMPARE(boxes.count(), 1);  // the rights question only
        QVERIFY(boxes.texts().first().contains(QStringLiteral("permissions to use this work")));

        TContentFile *file = fileNamed(name);
        QVERIFY(file);
        QCOMPARE(file->CONTENT_TYPE, type);
        QCOMPARE(file->URL, name);
        // The import has already saved the record, so nothing is left pending.
        QVERIFY(!file->isChanged());
        const QByteArray stored = world.storedBytes(file->UUID);
        QVERIFY(!stored.isEmpty());
        // The size is counted in whole kB, rounded up: 1025 stored bytes give (1025 + 1023) / 1024
        // = 2.
        QCOMPARE(file->SIZE_KB, int((stored.size() + 1023) / 1024));
        QCOMPARE(count(world, QStringLiteral("select count(*) from C_CONTENT_FILE where FILE_NUM = %1 and CONTENT_TYPE = %2")
                                  .arg(file->FILE_NUM)
                                  .arg(type)),
                 1);
        TContentExtract *extract = file->defaultExtract();
        QVERIFY(extract);
        QCOMPARE(extract->EXTRACT_NAME, name);
        // The default extract's positions hold different things by kind. An image gives its width
        // (120) and height (45). Audio gives its length in ms, here about 2000 for 2.0 s, with 100
        // allowed either way. Notation gives its bar count, here 3.
        if (type == ctImage) {
            QCOMPARE(extract->START_POS, 120);
            QCOMPARE(extract->END_POS, 45);
        } else if (type == ctAudio) {
            QVERIFY2(qAbs(extract->END_POS - 2000) < 100, qPrintable(QString::number(extract->END_POS)));
        } else {
            QCOMPARE(extract->END_POS, 3);
        }
        // The imported file is current when its kind is shown (audio is not, at first, in this edition).
        if (page->shownContentTypes().contains(type))
            QCOMPARE(page->fileTree->currentItemKey(), TTreeItemKey(likFile, file->FILE_NUM));
    }

    void aBadFileStopsTheWholeBatch_data()
    {
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("details");
        QTest::newRow("unsupported suffix") << "notes.txt" << "is not in a supported file format";
        QTest::newRow("image that is no image") << "fake.png" << "Unable to read image.";
        // An empty details string is contained in any text, so this row checks only the message.
        QTest::newRow("audio that is no audio") << "fake.wav" << "";
        QTest::newRow("image claiming a huge size") << "huge.png" << "limited to 8192";
    }
    // The good image comes first in the batch. Its absence from the database and the catalogue
    // afterwards shows that every file is checked before any is stored.
    void aBadFileStopsTheWholeBatch()
    {
        QFETCH(QString, bad);
        QFETCH(QString, details);
        MediaWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        const QString good = world.makeImage(QStringLiteral("photo.JPG"), 20, 10);
        QString badPath;
        if (bad == QLatin1String("huge.png")) {
            // A valid header that declares 30000 x 30000 pixels, without the pixels.
            QImage small(1, 1, QImage::Format_RGB32);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            small.save(&buffer, "PNG");
            // PNG stores sizes big-endian. After the 8-byte signature and the 4-byte length, the
            // header chunk's type is at 12 to 15, its width at 16 to 19 and its height at 20 to
            // 23.
            const quint32 dim = qToBigEndian<quint32>(30000);
            png.replace(16, 4, reinterpret_cast<const char *>(&dim), 4);
            png.replace(20, 4, reinterpret_cast<const char *>(&dim), 4);
            // The header's checksum covers its type and data (bytes 12 to 28).
            const quint32 crc = qToBigEndian<quint32>(crc32(png.mid(12, 17)));
            png.replace(29, 4, reinterpret_cast<const char *>(&crc), 4);
            badPath = world.makeText(bad, png);
        } else {
            badPath = world.makeText(bad, "just some text\n");
        }
        auto page = openPage(world);
        const int filesBefore = count(world, QStringLiteral("select count(*) from C_CONTENT_FILE"));
        const int blobsBefore = count(world, QStringLiteral("select count(*) from C_CONTENT_FILE_DATA"));
        // Yes answers the rights question; Ok dismisses the refusal of the bad file.
        velnor::test::MessageBoxScript boxes({QMessageBox::Yes, QMessageBox::Ok});
        QVERIFY(!page->importFiles({good, badPath}));
        QCOMPARE(boxes.count(), 2);
        QVERIFY(boxes.texts().at(0).contains(QStringLiteral("these works")));
        // The refusal names the bad file, not the batch.
        QCOMPARE(boxes.seen().at(1).text, QStringLiteral("Unable to import file '%1'.").arg(bad));
        QVERIFY2(boxes.seen().at(1).details.contains(details), qPrintable(boxes.seen().at(1).details));
        QCOMPARE(count(world, QStringLiteral("select count(*) from C_CONTENT_FILE")), filesBefore);
        QCOMPARE(count(world, QStringLiteral("select count(*) from C_CONTENT_FILE_DATA")), blobsBefore);
        QVERIFY(!fileNamed(QStringLiteral("photo.JPG")));
    }

    void importedKindsFollowThePermissions()
    {
        MediaWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        const QString wav = world.makeAudio(QStringLiteral("tone.wav"), 1.0);
        QVERIFY(!wav.isEmpty());
        // Audio is refused before the page opens, so the page reads the narrowed permissions.
        TContentImportPermissions::current().audio = false;
        auto page = openPage(world);
        velnor::test::MessageBoxScript boxes({QMessageBox::Yes, QMessageBox::Ok});
        // The last box is the refusal; its details give the reason.
        QVERIFY(!page->importFiles({wav}));
        QVERIFY(boxes.seen().last().details.contains(QStringLiteral("not permitted")));
        QVERIFY(!fileNamed(QStringLiteral("tone.wav")));
    }

    // Through the page's own import action and its file dialog: the dialog offers sound files, and a
    // WAV file chosen together with a MusicXML file is imported beside it.
    void importDialogTakesAudioBesideNotation()
    {
        MediaWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // The permissions as the program has them, not as the media world widened them.
        TContentImportPermissions::current() = TContentImportPermissions();
        const QString wav = world.makeAudio(QStringLiteral("tone.wav"), 1.0);
        if (wav.isEmpty())
            QSKIP("sox is not installed");
        const QString xml = world.makeText(
            QStringLiteral("air.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.0\"><part-list>"
            "<score-part id=\"P1\"><part-name>Voice</part-name></score-part></part-list><part id=\"P1\">"
            "<measure number=\"1\"><attributes><divisions>1</divisions><key><fifths>0</fifths></key><time>"
            "<beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>"
            "<note><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration><type>whole</type></note>"
            "</measure></part></score-partwise>\n");
        QVERIFY(!xml.isEmpty());
        auto page = openPage(world);
        velnor::test::FileAnswers files({QStringList({wav, xml})});
        velnor::test::MessageBoxScript boxes({QMessageBox::Yes});
        // The import action is found by its object name and triggered as a user would trigger it.
        // FileAnswers supplies both paths as the dialog's result.
        page->findChild<QAction *>(QStringLiteral("actionImportFiles"))->trigger();
        QCOMPARE(files.count(), 1);
        QCOMPARE(files.asked().at(0).kind, velnor::ui::FileRequest::OpenMany);
        QCOMPARE(files.asked().at(0).caption, QStringLiteral("Select one or more files to import"));
        // Filters are separated by ";;". The first one must already take WAV files, so a WAV file
        // can be picked beside notation without changing filter.
        const QStringList filters = files.asked().at(0).filter.split(QStringLiteral(";;"));
        QVERIFY2(filters.value(0).contains(QStringLiteral("*.wav")), qPrintable(filters.join(" | ")));
        QVERIFY2(filters.contains(QStringLiteral("Sound (*.wav *.ogg *.opus *.mp3 *.mp4 *.m4a *.aac *.aif *.aiff *.caf)")),
                 qPrintable(filters.join(" | ")));
        QCOMPARE(boxes.count(), 1);  // the rights question, nothing refused
        QVERIFY(boxes.texts().first().contains(QStringLiteral("these works")));
        TContentFile *audio = fileNamed(QStringLiteral("tone.wav"));
        TContentFile *notation = fileNamed(QStringLiteral("air.xml"));
        QVERIFY(audio && notation);
        QCOMPARE(audio->CONTENT_TYPE, int(ctAudio));
        QCOMPARE(notation->CONTENT_TYPE, int(ctNotation));
        QCOMPARE(count(world, QStringLiteral("select count(*) from C_CONTENT_FILE where FILE_NAME in ('tone.wav', 'air.xml')")),
                 2);
    }

    void sizeLimits_data()
    {
        // size is in bytes while the settings are in kB. asked says whether the warning question
        // is expected.
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("asked");
        // Limits: 100 kB, warning from 50 kB.
        QTest::newRow("small") << qint64(1000) << true << false;
        QTest::newRow("exactly the warning limit") << qint64(50 * 1024) << true << false;
        QTest::newRow("one byte over the warning limit") << qint64(50 * 1024 + 1) << true << true;
        QTest::newRow("exactly the limit") << qint64(100 * 1024) << true << true;
        // A size over the limit is refused without the warning question being asked first.
        QTest::newRow("one byte over the limit") << qint64(100 * 1024 + 1) << false << false;
        // 1 << 32 bytes is 4294967296. Cut to 32 bits it would be 0 and pass, so this row expects
        // a refusal.
        QTest::newRow("4 GiB does not wrap round") << (qint64(1) << 32) << false << false;
    }
    void sizeLimits()
    {
        QFETCH(qint64, size);
        QFETCH(bool, accepted);
        QFETCH(bool, asked);
        MediaWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TProgramSettings *settings = TProgramSettings::instance();
        // The three settings are shared by the whole process, so they are saved here and put back
        // at the end of the test.
        const auto saved = std::make_tuple(settings->mediaItemSizeLimit, settings->mediaItemSizeWarningLimit,
                                           settings->databaseCloud);
        // Cloud off, so the local limits set just below are the ones checked.
        settings->databaseCloud = false;
        settings->mediaItemSizeLimit = 100;
        settings->mediaItemSizeWarningLimit = 50;
        auto page = openPage(world);
        velnor::test::MessageBoxScript boxes({QMessageBox::Yes});
        TTaskResult result;
        // warned carries over between calls, so a run of several files asks the question only
        // once.
        bool warned = false;
        QCOMPARE(page->checkBlobSize(size, result, &warned), accepted);
        QCOMPARE(boxes.count(), asked ? 1 : 0);
        if (!accepted) {
            QCOMPARE(result.message, QStringLiteral("The media file is too large."));
            QCOMPARE(result.details, QStringLiteral("Media files are limited to 100kb."));
        }
        // A run asks once.
        if (asked) {
            // With warned already set, the same size is accepted with no second question.
            QVERIFY(page->checkBlobSize(size, result, &warned));
            QCOMPARE(boxes.count(), 1);
        }
        std::tie(settings->mediaItemSizeLimit, settings->mediaItemSizeWarningLimit, settings->databaseCloud) = saved;
    }

    void cloudWithoutLimitsUsesTheLocalOnes()
    {
        // A settings object of its own, so the process-wide instance is not touched.
        TProgramSettings s;
        s.databaseCloud = true;
        s.cloudMediaItemSizeLimit = 0;
        s.cloudMediaItemSizeWarningLimit = 0;
        // Cloud limits of zero are not applied as limits. The effective limits come out as 10240
        // and 2048 instead, while a nonzero cloud limit such as 300 is used as is.
        QCOMPARE(s.effectiveMediaItemSizeLimit(), 10240u);
        QCOMPARE(s.effectiveMediaItemSizeWarningLimit(), 2048u);
        s.cloudMediaItemSizeLimit = 300;
        QCOMPARE(s.effectiveMediaItemSizeLimit(), 300u);
    }

    void editorStoresNotationThroughTheHook()
    {
        MediaWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // The hooks must be installed before storeEditedNotation, which stores through them.
        librarynotationstore::installEditorHooks();
        const QByteArray bytes = MediaWorld::notationBytes(5);
        TTaskResult result;
        // newFile hands over a new record that the unique_ptr owns.
        std::unique_ptr<TContentFile> file(TContentFileData::instance().newFile(result, world.db.main()));
        QVERIFY(file);
        // The file gets a default name and notation type, and the record is saved, so nothing is
        // left pending.
        QVERIFY2(notationeditorhooks::storeEditedNotation(*file, bytes, result, nullptr, nullptr), qPrintable(result.fullText()));
        QCOMPARE(file->FILE_NAME, QStringLiteral("notation editor.velml"));
        QCOMPARE(file->CONTENT_TYPE, int(ctNotation));
        QCOMPARE(file->SIZE_KB, int((bytes.size() + 1023) / 1024));
        QVERIFY(!file->isChanged());
        QCOMPARE(world.storedBytes(file->UUID), bytes);
        QCOMPARE(count(world, QStringLiteral("select count(*) from C_CONTENT_EXTRACT where FILE_NUM = %1 and IS_DEFAULT = 1 "
                                             "and END_POS = 5 and EXTRACT_NAME = 'notation editor.velml'")
                                  .arg(file->FILE_NUM)),
                 1);
        // Reopened, it is the same score.
        TNotationScore reopened;
        // loadFromData returns an empty string on success. The bar count and the written-back
        // bytes then show that the stored score round-trips unchanged.
        QCOMPARE(reopened.loadFromData(world.storedBytes(file->UUID)), QString());
        QCOMPARE(reopened.barCount(), 5);
        QCOMPARE(reopened.toData(), bytes);
    }

    // "Save to Library" of the authors' notation editor stores a new file and asks for its name in the
    // file's properties, as a new notation of the library page does.
    void saveToLibraryAsksForTheName()
    {
        MediaWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // Sets the page's hooks, so the editor's library save opens the file's properties.
        TAdminContentFilePage::installNotationEditorHooks();
        TNotationEditorUser editor(&world.session, nullptr);
        const QString path = world.makeNotation(QStringLiteral("draft.velml"), 3);
        QCOMPARE(editor.loadFile(path), QString());
        const int before = TContentFileData::instance().files.count();
        QString caption, note;
        // Called for each dialog that opens. A dialog other than the properties is closed
        // untouched. The properties give their caption and note, take a work name, and are closed,
        // which saves them.
        velnor::test::MessageBoxAnswerer details([&](QWidget *dialog) {
            auto *properties = qobject_cast<TContentFileEditor *>(dialog);
            if (!properties) {
                dialog->close();
                return;
            }
            caption = properties->windowCaption->text();
            // The note counts only when it is shown, and otherwise stays empty.
            note = properties->labelSavesOnClose->isVisibleTo(properties) ? properties->labelSavesOnClose->text() : QString();
            properties->workName->setText(QStringLiteral("Evening Song"));
            properties->close();
        });
        editor.actionSaveXMLLibrary->trigger();
        QVERIFY(details.answered());
        QCOMPARE(caption, QStringLiteral("Notation Properties"));
        QCOMPARE(note, QStringLiteral("Your changes are saved to the library when you close this window."));
        QCOMPARE(TContentFileData::instance().files.count(), before + 1);
        // The work name typed in the properties becomes the default extract's name in the
        // database.
        QCOMPARE(count(world, QStringLiteral("select count(*) from C_CONTENT_EXTRACT e join C_CONTENT_FILE f on "
                                             "f.FILE_NUM = e.FILE_NUM where e.IS_DEFAULT = 1 and e.EXTRACT_NAME = "
                                             "'Evening Song' and e.END_POS = 3 and f.CONTENT_TYPE = 3")),
                 1);
        // After the save the editor holds no unsaved changes.
        QVERIFY(!editor.isModified());
    }

    void aRecordThatCannotBeSavedLeavesNoBytes()
    {
        MediaWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        velnor::test::DatabaseFaults faults(world.db.main());
        // Every write to the file table fails from here until the fault is turned off.
        VERIFY_FAULT(faults, failWrites(QStringLiteral("C_CONTENT_FILE"), true));
        const int blobsBefore = count(world, QStringLiteral("select count(*) from C_CONTENT_FILE_DATA"));
        TTaskResult result;
        std::unique_ptr<TContentFile> file(TContentFileData::instance().newFile(result, world.db.main()));
        QVERIFY(file);
        // The record cannot be written. The checks below show that the bytes were not kept in the
        // data table and that the record got no UUID.
        QVERIFY(!librarynotationstore::storeNotation(result, world.db.main(), nullptr, MediaWorld::notationBytes(2),
                                                     *file, false));
        QVERIFY(result.message.startsWith(QStringLiteral("We couldn't save file details.")));
        QCOMPARE(count(world, QStringLiteral("select count(*) from C_CONTENT_FILE_DATA")), blobsBefore);
        QVERIFY(file->UUID.isNull());
        // The same record saves once the table takes writes again.
        VERIFY_FAULT(faults, failWrites(QStringLiteral("C_CONTENT_FILE"), false));
        // Cleared first, so the second attempt's result holds only its own messages.
        result.clear();
        QVERIFY2(librarynotationstore::storeNotation(result, world.db.main(), nullptr, MediaWorld::notationBytes(2),
                                                     *file, false),
                 qPrintable(result.fullText()));
        // The retry stores exactly one new blob, so the failed attempt left nothing behind to
        // duplicate.
        QCOMPARE(count(world, QStringLiteral("select count(*) from C_CONTENT_FILE_DATA")), blobsBefore + 1);
    }

    void newNotationIsStoredWhenTheEditorCloses()
    {
        MediaWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto page = openPage(world);
        // showAdminForm fires once when the editor's window is shown in the admin frame.
        QSignalSpy shown(page.get(), &TAdminPage::showAdminForm);
        {
            // The editor opens its score settings for a new notation: leave them as they are.
            velnor::test::MessageBoxAnswerer settings([](QWidget *dialog) { dialog->close(); });
            page->actionNewNotation->trigger();
            // QTRY_VERIFY runs the event loop until the settings dialog has appeared and been
            // answered.
            QTRY_VERIFY(settings.answered());
        }
        QCOMPARE(shown.count(), 1);
        TNotationEditorUser *editor = page->notationEditor();
        QVERIFY(editor && editor->hostForm());
        QVERIFY(!editor->isViewOnly());
        // The score as the editor holds it now. The stored blob must equal it byte for byte.
        const QByteArray written = editor->notationData();
        const int filesBefore = count(world, QStringLiteral("select count(*) from C_CONTENT_FILE"));
        // Closing the editor's window stores the notation and opens the new file's properties.
        QSignalSpy editors(page.get(), &TAdminContentFilePage::editorOpened);
        QVERIFY(editor->hostForm()->close());
        QCOMPARE(editors.count(), 1);
        QCOMPARE(count(world, QStringLiteral("select count(*) from C_CONTENT_FILE")), filesBefore + 1);
        TContentFile *file = fileNamed(QStringLiteral("notation editor.velml"));
        QVERIFY(file);
        QCOMPARE(world.storedBytes(file->UUID), written);
        QCOMPARE(page->fileTree->currentItemKey(), TTreeItemKey(likFile, file->FILE_NUM));
        // Closing it again stores nothing more.
        editor->hostForm()->show();
        QVERIFY(editor->hostForm()->close());
        QCOMPARE(count(world, QStringLiteral("select count(*) from C_CONTENT_FILE")), filesBefore + 1);
    }

    void anExtractOpensViewOnlyWithItsBars()
    {
        MediaWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto page = openPage(world);
        {
            velnor::test::MessageBoxScript boxes({QMessageBox::Yes});
            QVERIFY(page->importFiles({world.makeNotation(QStringLiteral("six.velml"), 6)}));
        }
        // The new extract is added after the default one, at index 1 of the file's extracts.
        page->actionNewExtract->trigger();
        TContentFile *file = fileNamed(QStringLiteral("six.velml"));
        TContentExtract *extract = file->extracts.at(1);
        // Sets the extract to bars 2 to 4. It is marked modified, and the list is rebuilt with the
        // extract current so the edit action applies to it.
        extract->START_POS = 2;
        extract->START_BEAT = 1;
        extract->END_POS = 4;
        extract->END_AFTER_BEAT = 0;
        extract->modified = true;
        page->reloadFileList(likExtract, extract->EXTRACT_NUM);
        QCOMPARE(page->fileTree->currentItemKey().itemType, int(likExtract));
        QVERIFY(page->actionEditNotation->isVisible());
        QCOMPARE(page->actionEditNotation->text(), QStringLiteral("View notation"));
        page->actionEditNotation->trigger();
        TNotationEditorUser *editor = page->notationEditor();
        QVERIFY(editor);
        QVERIFY(editor->isViewOnly());
        QCOMPARE(editor->loadError(), QString());
        // Bars 2 to 4 of the file.
        QCOMPARE(editor->score()->barCount(), 3);
        const int filesBefore = count(world, QStringLiteral("select count(*) from C_CONTENT_FILE"));
        // A view-only editor stores nothing when it closes, so the file count is unchanged.
        QVERIFY(editor->hostForm()->close());
        QCOMPARE(count(world, QStringLiteral("select count(*) from C_CONTENT_FILE")), filesBefore);
    }

    void newExtractsAndDeletes()
    {
        MediaWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        const QString notation = world.makeNotation(QStringLiteral("score.velml"), 4);
        auto page = openPage(world);
        {
            velnor::test::MessageBoxScript boxes({QMessageBox::Yes});
            QVERIFY(page->importFiles({notation}));
        }
        // The notation filter is on in this edition: the file is listed and current.
        TContentFile *file = fileNamed(QStringLiteral("score.velml"));
        QVERIFY(file);
        QCOMPARE(page->fileTree->currentItemKey(), TTreeItemKey(likFile, file->FILE_NUM));
        QVERIFY(page->actionNewExtract->isEnabled());
        // Triggered twice: the first time from the current file, the second from the new extract
        // that the first call made current.
        page->actionNewExtract->trigger();
        page->actionNewExtract->trigger();
        // Each action ends with the catalogue read again: the records are new objects.
        file = fileNamed(QStringLiteral("score.velml"));
        QCOMPARE(file->extracts.size(), 3);
        QCOMPARE(file->extracts.at(1)->EXTRACT_NAME, QStringLiteral("Extract 1"));
        // The second was made from the current extract (the first new one).
        QCOMPARE(file->extracts.at(2)->EXTRACT_NAME, QStringLiteral("Extract 2"));
        const int extractNum = file->extracts.at(2)->EXTRACT_NUM;
        QCOMPARE(count(world, QStringLiteral("select count(*) from C_CONTENT_EXTRACT where FILE_NUM = %1").arg(file->FILE_NUM)),
                 3);
        // The last new extract is left current, so the next delete targets it.
        QCOMPARE(page->fileTree->currentItemKey(), TTreeItemKey(likExtract, extractNum));
        {
            velnor::test::MessageBoxScript boxes({QMessageBox::Yes});
            page->btnDelete->click();
            QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Are you sure you wish to delete this extract?")});
        }
        // Only that extract's row is gone.
        QCOMPARE(count(world, QStringLiteral("select count(*) from C_CONTENT_EXTRACT where EXTRACT_NUM = %1").arg(extractNum)),
                 0);
        // A default extract is never deleted on its own.
        file = fileNamed(QStringLiteral("score.velml"));
        // Selecting the file makes the next delete apply to the file with all its extracts.
        page->fileTree->selectKey(TTreeItemKey(likFile, file->FILE_NUM));
        const QUuid uuid = file->UUID;
        const int fileNum = file->FILE_NUM;
        // The bytes exist before the delete, so their absence afterwards comes from the delete.
        QVERIFY(!world.storedBytes(uuid).isEmpty());
        {
            velnor::test::MessageBoxScript boxes({QMessageBox::Yes});
            page->btnDelete->click();
            QCOMPARE(boxes.count(), 1);
            QVERIFY(boxes.texts().first().startsWith(QStringLiteral("Are you sure you wish to delete this item?")));
        }
        // Both the file row and every extract row of that file are removed.
        QCOMPARE(count(world, QStringLiteral("select count(*) from C_CONTENT_FILE where FILE_NUM = %1").arg(fileNum)), 0);
        QCOMPARE(count(world, QStringLiteral("select count(*) from C_CONTENT_EXTRACT where FILE_NUM = %1").arg(fileNum)), 0);
        // Its bytes went with it.
        QVERIFY(world.storedBytes(uuid).isEmpty());
    }

    void filesAndExtractsAreNotDeletedTogether()
    {
        MediaWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto page = openPage(world);
        {
            velnor::test::MessageBoxScript boxes({QMessageBox::Yes});
            QVERIFY(page->importFiles({world.makeNotation(QStringLiteral("a.velml"), 2)}));
        }
        page->actionNewExtract->trigger();
        TContentFile *file = fileNamed(QStringLiteral("a.velml"));
        QCOMPARE(file->extracts.size(), 2);
        QTreeWidgetItem *fileItem = page->fileTree->findItemByKey(TTreeItemKey(likFile, file->FILE_NUM));
        QTreeWidgetItem *extractItem = page->fileTree->findItemByKey(TTreeItemKey(likExtract, file->extracts.at(1)->EXTRACT_NUM));
        QVERIFY(fileItem && extractItem);
        // Both a file row and an extract row are selected at once.
        fileItem->setSelected(true);
        extractItem->setSelected(true);
        QCOMPARE(page->selectedItemKeys().size(), 2);
        // The delete is refused with one message, and both extracts remain.
        velnor::test::MessageBoxScript boxes;
        page->btnDelete->click();
        QCOMPARE(boxes.texts(),
                 QStringList{QStringLiteral("You may only select files OR extracts, but not both at the same time.")});
        QCOMPARE(fileNamed(QStringLiteral("a.velml"))->extracts.size(), 2);
    }

    void musicTheoryEditionShowsImagesAndNotation()
    {
        MediaWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto page = openPage(world);
        // The page starts with only images and notation shown.
        QCOMPARE(page->shownContentTypes(), (QSet<int>{ctImage, ctNotation}));
        QVERIFY(!page->actionShowAudio->isChecked());
        QVERIFY(page->actionShowImage->isChecked());
        {
            velnor::test::MessageBoxScript boxes({QMessageBox::Yes});
            QVERIFY(page->importFiles({world.makeImage(QStringLiteral("p.png"), 4, 4),
                                       world.makeAudio(QStringLiteral("t.wav"), 0.5),
                                       world.makeNotation(QStringLiteral("melody.velml"), 4)}));
        }
        auto topTexts = [&]() {
            QStringList texts;
            for (int i = 0; i < page->fileTree->topLevelItemCount(); ++i)
                texts << page->fileTree->topLevelItem(i)->text(0);
            return texts;
        };
        // The imported audio file is shown: its filter was turned on with the import.
        QVERIFY(fileNamed(QStringLiteral("t.wav")));
        QVERIFY(page->actionShowAudio->isChecked());
        QVERIFY(topTexts().contains(QStringLiteral("Images")));
        QVERIFY(topTexts().contains(QStringLiteral("No composer set")));
        QTreeWidgetItem *noComposer = page->fileTree->topLevelItem(topTexts().indexOf(QStringLiteral("No composer set")));
        // Under this heading are the audio file and the notation file, with no composer set.
        // Hiding audio leaves one.
        QCOMPARE(noComposer->childCount(), 2);
        page->actionShowAudio->setChecked(false);
        // Fetched again after the filter change, so the count comes from the tree as it now
        // stands.
        noComposer = page->fileTree->topLevelItem(topTexts().indexOf(QStringLiteral("No composer set")));
        QCOMPARE(noComposer->childCount(), 1);
        page->actionShowAudio->setChecked(true);
        page->fileTree->expandAll();
        page->resize(1100, 520);
        // The screenshot is taken with every kind shown and the tree expanded.
        velnor::test::saveShot(page.get(), QStringLiteral("library-page.png"));
        // Hiding images removes their whole group heading.
        page->actionShowImage->setChecked(false);
        QVERIFY(!topTexts().contains(QStringLiteral("Images")));
    }

    // A kind the edition hides at first (audio) is shown once imported: the imported file is current,
    // its properties open, and the tree tells what it holds.
    void importedAudioIsShownAndItsPropertiesOpen()
    {
        MediaWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        const QString wav = world.makeAudio(QStringLiteral("tone.wav"), 2.0);
        if (wav.isEmpty())
            QSKIP("sox is not installed");
        // Built without openPage, so its own handler can record which file each properties editor
        // opened.
        auto page = std::make_unique<TAdminContentFilePage>(ADMIN_CONTENT_FILE, &world.session, nullptr);
        QVERIFY(!page->shownContentTypes().contains(ctAudio));
        QList<int> editedFiles;
        connect(page.get(), &TAdminContentFilePage::editorOpened, page.get(), [&](QWidget *editor) {
            if (auto *files = qobject_cast<TContentFileEditor *>(editor))
                editedFiles << (files->file() ? files->file()->FILE_NUM : 0);
            QTimer::singleShot(0, editor, &QWidget::close);
        });
        {
            velnor::test::MessageBoxScript boxes({QMessageBox::Yes});
            QVERIFY(page->importFiles({wav}));
        }
        TContentFile *file = fileNamed(QStringLiteral("tone.wav"));
        QVERIFY(file);
        QVERIFY(page->shownContentTypes().contains(ctAudio));
        QVERIFY(page->actionShowAudio->isChecked());
        QCOMPARE(page->fileTree->currentItemKey(), TTreeItemKey(likFile, file->FILE_NUM));
        // The properties opened once, for the imported file.
        QCOMPARE(editedFiles, QList<int>{file->FILE_NUM});
        // A recording's meter and key are not known: the details give its length alone.
        QCOMPARE(page->fileTree->currentItem()->text(1), QStringLiteral("0:02"));
    }

    // The details column: a one-measure MusicXML score holds one bar, whether or not its measure fills
    // the meter; a recording gives its length alone until its meter or key is set.
    void detailsTellWhatTheFileHolds_data()
    {
        QTest::addColumn<QByteArray>("measure");
        QTest::newRow("a full measure")
            << QByteArray("<note><pitch><step>G</step><octave>4</octave></pitch><duration>3</duration><type>half</type>"
                          "<dot/></note>");
        QTest::newRow("a measure shorter than its meter")
            << QByteArray("<note><pitch><step>G</step><octave>4</octave></pitch><duration>2</duration><type>half</type>"
                          "</note>");
    }
    void detailsTellWhatTheFileHolds()
    {
        QFETCH(QByteArray, measure);
        MediaWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        const QString xml = world.makeText(
            QStringLiteral("one.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.0\"><part-list>"
            "<score-part id=\"P1\"><part-name>Voice</part-name></score-part></part-list><part id=\"P1\">"
            "<measure number=\"1\"><attributes><divisions>1</divisions><key><fifths>1</fifths></key><time>"
            "<beats>3</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>"
            + measure + "</measure></part></score-partwise>\n");
        const TContentFile *score = media_test::importOne(world, xml);
        QVERIFY(score && score->defaultExtract());
        // Both rows give one bar, so a short measure still counts as a bar.
        QCOMPARE(score->length(), 1);
        QCOMPARE(score->defaultExtract()->detailsText(), QStringLiteral("1 bar, 3/4, G Major"));
        const QString wav = world.makeAudio(QStringLiteral("air.wav"), 1.5);
        if (wav.isEmpty())
            QSKIP("sox is not installed");
        TContentFile *audio = media_test::importOne(world, wav);
        QVERIFY(audio && audio->defaultExtract());
        TContentExtract *extract = audio->defaultExtract();
        // 1.5 s is shown as 0:02.
        QCOMPARE(extract->detailsText(), QStringLiteral("0:02"));
        // Set by the teacher, they are given.
        extract->START_TONALITY = 1;
        extract->START_KEY_SIG = 2;
        extract->START_TONIC_NOTE = int(TKey::fromSignedCount(2, TTonality(1)).tonic());
        QCOMPARE(extract->detailsText(), QStringLiteral("0:02, 4/4, D Major"));
    }

    // An item that a library question uses cannot be edited, and the tree says so, unless the
    // settings allow editing such items; the Details column gives the bars with one blank.
    void questionsLockTheirItems()
    {
        // The scope holds the settings changed in this test.
        velnor::test::SettingsScope settings;
        settings->mediaAllowEditingWithQuestions = false;
        MediaWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // Each import may read the catalogue again: numbers are taken before the next one.
        const TContentFile *used = media_test::importOne(world, world.makeNotation(QStringLiteral("used.velml"), 4));
        QVERIFY(used && used->defaultExtract());
        const int usedNum = used->FILE_NUM;
        const int usedExtract = used->defaultExtract()->EXTRACT_NUM;
        const TContentFile *unused = media_test::importOne(world, world.makeNotation(QStringLiteral("free.velml"), 1));
        QVERIFY(unused);
        const int unusedNum = unused->FILE_NUM;
        // Question 102 (a notation question) uses the first file's default extract.
        QVERIFY(world.run(QStringLiteral("insert into C_QUESTION_EXTRACT (QUESTION_NUM, EXTRACT_USAGE, CHOICE_SEQ_NUM, "
                                         "EXTRACT_NUM) values (102, 24, 0, %1)")
                              .arg(usedExtract)));
        QVERIFY2(world.reload(), qPrintable(world.error));
        auto page = openPage(world);
        // Looks the row up again on every call, because refreshing the tree can replace its items.
        auto row = [&](int fileNum) { return page->fileTree->findItemByKey(TTreeItemKey(likFile, fileNum)); };
        QVERIFY(row(usedNum) && row(unusedNum));
        // Column 3 carries the lock icon and its tooltip, only on the used file.
        QVERIFY(!row(usedNum)->icon(3).isNull());
        QCOMPARE(row(usedNum)->toolTip(3),
                 QStringLiteral("Questions use this item: only its names, description and tags can be changed."));
        QCOMPARE(row(usedNum)->text(4), QStringLiteral("1"));
        QVERIFY(row(unusedNum)->icon(3).isNull());
        QCOMPARE(row(unusedNum)->toolTip(3), QString());
        // Column 1 gives the bar count, in the plural only for more than one bar.
        QVERIFY2(row(usedNum)->text(1).startsWith(QStringLiteral("4 bars, ")), qPrintable(row(usedNum)->text(1)));
        QVERIFY2(row(unusedNum)->text(1).startsWith(QStringLiteral("1 bar, ")), qPrintable(row(unusedNum)->text(1)));
        page->fileTree->expandAll();
        page->resize(1100, 520);
        velnor::test::saveShot(page.get(), QStringLiteral("library-page-locked.png"));

        settings->mediaAllowEditingWithQuestions = true;
        // With the setting allowed, a refresh clears the lock from the same file.
        page->refreshFileTree();
        QVERIFY(row(usedNum)->icon(3).isNull());
        QCOMPARE(row(usedNum)->toolTip(3), QString());
    }

    void anUnsavableChangeCanBeDiscarded()
    {
        MediaWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto page = openPage(world);
        {
            velnor::test::MessageBoxScript boxes({QMessageBox::Yes});
            QVERIFY(page->importFiles({world.makeNotation(QStringLiteral("b.velml"), 2)}));
        }
        TContentFile *file = fileNamed(QStringLiteral("b.velml"));
        TContentExtract *extract = file->defaultExtract();
        // A description 50 characters longer than the database takes, so the save fails in the
        // database, not in the page.
        extract->EXTRACT_DESC = QString(TContentExtract::descriptionLength(world.db.main()) + 50, QLatin1Char('x'));
        extract->modified = true;
        {
            // Kept: the save fails again and the change is still there.
            velnor::test::MessageBoxScript boxes({QMessageBox::Ok, QMessageBox::Cancel});
            QVERIFY(!page->validateAndSave());
            QCOMPARE(boxes.count(), 2);
            QCOMPARE(boxes.texts().first(), QStringLiteral("We couldn't save file/extract details."));
            QVERIFY(extract->isChanged());
        }
        {
            // Ok dismisses the error and Discard drops the change, so the save call now returns
            // true.
            velnor::test::MessageBoxScript boxes({QMessageBox::Ok, QMessageBox::Discard});
            QVERIFY(page->validateAndSave());
        }
        // Looked up again: the discard reread the record, and its description is empty again as in
        // the database.
        file = fileNamed(QStringLiteral("b.velml"));
        QVERIFY(file);
        QVERIFY(!file->isChanged());
        QVERIFY(file->defaultExtract()->EXTRACT_DESC.isEmpty());
        // Nothing holds the page any more.
        QVERIFY(page->validateAndSave());
    }
};

VELNOR_TEST_CLASS(LibraryPageTest);
#include "tst_librarypage.moc"
