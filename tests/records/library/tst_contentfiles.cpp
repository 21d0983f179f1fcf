// Content files and extracts: meta items, saving and reading back on the embedded database, copies,
// filling from a medium, the description texts and the content file catalogue.
#include "database/database.h"
#include "database/dbconstants.h"
#include "records/library/contentfile.h"
#include "records/library/contentfiledata.h"
#include "records/library/libraryhooks.h"
#include "records/library/stores/contentfilestore.h"

#include "librarytestutil.h"
#include "support/dbtestutil.h"
#include "support/recordtestutil.h"
#include "support/settingsscope.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QBuffer>
#include <QTest>

#include <memory>

using velnor::test::TestDatabase;
using velnor::test::addExtract;

namespace {

// A medium as the sound layer reports it.
class FakeMedia : public TContentMediaInfo
{
public:
    // The duration is in milliseconds; the position tests expect setFromMediaSource to copy it
    // into END_POS unchanged.
    int durationMSecs() const override { return duration; }
    // Returns true only for kinds present in ints. When kind 3 is missing, the output is still
    // written from leftTempo and false is returned. This lets a test check how the extract treats
    // a value left in place by a failed query.
    bool mediaInfo(int kind, int &value) const override
    {
        if (ints.contains(kind)) {
            value = ints.value(kind);
            return true;
        }
        // With leftTempo at its default of 0, this branch writes 0. The audio test sets it to 7 to
        // show that a positive leftover gives a tempo of 90.
        if (kind == 3)
            value = leftTempo;
        return false;
    }
    bool textInfo(int kind, QString &text) const override
    {
        if (!texts.contains(kind))
            return false;
        text = texts.value(kind);
        return true;
    }

    // All four members start empty or zero. A FakeMedia that only sets duration reports no key,
    // tempo, metre or text.
    int duration = 0;
    int leftTempo = 0;
    // Keys are the kind numbers the extract queries. The MIDI test expects the values under 0, 1,
    // 3 and 4 to come back as tonality, key signature, tempo and time signature.
    QMap<int, int> ints;
    QMap<int, QString> texts;
};

// Wraps items in a root element whose name appears twice, for the opening and closing tag. Version
// and root default to the values setMetaInfo accepts, so each refusal row overrides only one of
// them.
QString metaDocument(const QString &items, const QString &version = QStringLiteral("1"),
                     const QString &root = QStringLiteral("ContentExtractMetaInfo"))
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n<%1 version=\"%2\">%3</%1>").arg(root, version, items);
}

} // namespace

// Checks single files and their extracts against the shared test database: meta items, save and
// load, copies, filling from a medium and reading stored bytes. init empties the catalogue before
// each test, but rows written to the database stay.
class ContentRecordsTest : public QObject
{
    Q_OBJECT

private:
    // Owns the test database. m_db is the connection VERIFY_OPEN opens on it and every test in the
    // class uses.
    TestDatabase m_fixture;
    QSqlDatabase m_db;

private slots:
    // privateDataHome runs before the database opens. The reference data loaded here, such as time
    // signatures, is what later checks compare against.
    void initTestCase()
    {
        velnor::test::privateDataHome();
        VERIFY_OPEN(m_fixture, m_db);
        TTaskResult r;
        VERIFY_OK(r, velnor::test::loadReferenceData(m_db, r));
    }

    void init()
    {
        // The catalogue is a process-wide singleton, so files and extracts registered by an
        // earlier test would otherwise still be found by number.
        TContentFileData::instance().clear();
        // One database holds every row (the split load has its own test).
        TProgramSettings::instance()->loadVelnorDataFromCloud = true;
    }

    // Checks that writeMetaInfo escapes XML characters and serialises items in a fixed order. The
    // text is then read back through setMetaInfo into the same items.
    void metaInfoRoundTrip()
    {
        TContentExtract extract;
        extract.setMetaItem(miPerformer, QStringLiteral("Anna & <Ben>"));
        extract.setMetaItemInt(miGenre, 4);
        extract.setMetaItem(miDateComposed, QStringLiteral("1723"));
        QVERIFY(extract.metaInfoChanged);
        QVERIFY(extract.modified);
        // Writing clears metaInfoChanged but leaves modified set, so the record still needs
        // saving.
        extract.writeMetaInfo();
        QVERIFY(!extract.metaInfoChanged);
        // The genre item was set second but is written first, with type 0 and four-space
        // indentation. Items come out ordered by type, not by the order they were set.
        QVERIFY(extract.META_INFO.startsWith(QStringLiteral("<?xml version=\"1.0\"?>\n<ContentExtractMetaInfo version=\"1\">\n    <MetaItem type=\"0\">4</MetaItem>")));
        QVERIFY(extract.META_INFO.contains(QStringLiteral("Anna &amp; &lt;Ben&gt;")));

        TContentExtract read;
        TTaskResult r;
        VERIFY_OK(r, read.setMetaInfo(r, extract.META_INFO));
        // The whole map must survive the round trip, including the escaped performer text, which
        // reads back unescaped.
        QCOMPARE(read.metaItems, extract.metaItems);
        QCOMPARE(read.metaItemInt(miGenre, -1), 4);
        // An item absent from the document yields the caller's default, here -1.
        QCOMPARE(read.metaItemInt(miEnsemble, -1), -1);
        // A word keeps its stored text; a number and a date do not.
        QCOMPARE(read.metaStoredTexts.keys(), QList<int>{miPerformer});
    }

    // Each row breaks one rule of the format: a version other than 1, no version attribute, a
    // wrong root name, a type number of 16, an unknown child element, and a document cut off
    // mid-element.
    void metaInfoRefusals_data()
    {
        QTest::addColumn<QString>("document");
        QTest::newRow("version 2") << metaDocument(QString(), QStringLiteral("2"));
        QTest::newRow("no version") << QStringLiteral("<ContentExtractMetaInfo><MetaItem type=\"1\">2</MetaItem></ContentExtractMetaInfo>");
        QTest::newRow("other root") << metaDocument(QString(), QStringLiteral("1"), QStringLiteral("Meta"));
        QTest::newRow("type 16") << metaDocument(QStringLiteral("<MetaItem type=\"16\">x</MetaItem>"));
        QTest::newRow("child") << metaDocument(QStringLiteral("<Item type=\"1\">x</Item>"));
        QTest::newRow("broken") << QStringLiteral("<ContentExtractMetaInfo version=\"1\"><MetaItem type=\"1\">x");
    }

    // Every refusal returns false and fills the result the same way: code 16, the fixed message,
    // and details naming a line.
    void metaInfoRefusals()
    {
        QFETCH(QString, document);
        TContentExtract extract;
        TTaskResult r;
        QVERIFY(!extract.setMetaInfo(r, document));
        QCOMPARE(r.code, 16);
        QCOMPARE(r.message, QStringLiteral("Reading meta info"));
        QVERIFY(r.details.contains(QStringLiteral("Line ")));
    }

    // A repeated type is not an error; the value read last replaces the earlier one.
    void laterItemReplacesEarlier()
    {
        TContentExtract extract;
        TTaskResult r;
        VERIFY_OK(r, extract.setMetaInfo(r, metaDocument(QStringLiteral("<MetaItem type=\"9\">Old</MetaItem>"
                                                                         "<MetaItem type=\"9\">New</MetaItem>"))));
        QCOMPARE(extract.metaItem(miPerformer), QStringLiteral("New"));
        // An empty document is accepted and leaves no items, unlike the malformed documents
        // refused above.
        QVERIFY(extract.setMetaInfo(r, QString()));
        QVERIFY(extract.metaItems.isEmpty());
    }

    // Only a performer value that is a word is translatable. The genre number, a catalogue number,
    // date texts and an empty value are all kept as written.
    void translatableItems_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("translatable");
        QTest::newRow("performer word") << 9 << "Quartet" << true;
        QTest::newRow("genre number") << 0 << "12" << false;
        QTest::newRow("catalogue") << 4 << "BWV 1007" << false;
        QTest::newRow("date composed") << 6 << "spring 1723" << false;
        QTest::newRow("premiere") << 7 << "May" << false;
        QTest::newRow("empty") << 3 << "" << false;
    }

    void translatableItems()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(bool, translatable);
        QCOMPARE(TContentExtract::isTranslatableItem(type, text), translatable);
    }

    // Setting an empty value on an absent item neither inserts an entry nor marks the extract
    // modified. With no items, the writer emits a self-closed root element.
    void setMetaItemMarksOnlyChanges()
    {
        TContentExtract extract;
        extract.setMetaItem(miAlbum, QString());
        QVERIFY(!extract.modified);
        QVERIFY(extract.metaItems.isEmpty());
        extract.writeMetaInfo();
        QCOMPARE(extract.META_INFO, QStringLiteral("<?xml version=\"1.0\"?>\n<ContentExtractMetaInfo version=\"1\"/>\n"));
    }

    // When an extract is not editable, writeMetaInfo writes the texts it read, not what metaItems
    // currently shows. After EDITABLE is set back to true, the current value is written.
    void suppliedExtractWritesStoredTexts()
    {
        TContentExtract extract;
        extract.EDITABLE = false;
        TTaskResult r;
        VERIFY_OK(r, extract.setMetaInfo(r, metaDocument(QStringLiteral("<MetaItem type=\"9\">Quartet</MetaItem>"))));
        extract.metaItems[miPerformer] = QStringLiteral("Quartett"); // as a translation shows it
        extract.writeMetaInfo();
        QVERIFY(extract.META_INFO.contains(QStringLiteral(">Quartet<")));
        // setMetaItem is used here rather than a direct map write, so the change flags are set as
        // in normal editing.
        extract.EDITABLE = true;
        extract.setMetaItem(miPerformer, QStringLiteral("Trio"));
        extract.writeMetaInfo();
        QVERIFY(extract.META_INFO.contains(QStringLiteral(">Trio<")));
    }

    // An end of 0 counts as no end, so any start passes. Equal positions pass, and only an end
    // before the start is refused.
    void checkPositions_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("ok");
        QTest::newRow("end 0, any start") << 9000 << 0 << true;
        QTest::newRow("equal") << 5 << 5 << true;
        QTest::newRow("end before start") << 5 << 4 << false;
        QTest::newRow("in order") << 1 << 9 << true;
    }

    void checkPositions()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(bool, ok);
        TContentExtract extract;
        extract.START_POS = start;
        extract.END_POS = end;
        // An empty string means the positions are acceptable. Otherwise the fixed message is
        // returned.
        QCOMPARE(extract.checkPositions().isEmpty(), ok);
        if (!ok)
            QCOMPARE(extract.checkPositions(), QStringLiteral("Start position must be before end position."));
    }

    // Saves a new notation file with a default extract and a second, named extract, then checks
    // the stored columns. It reloads everything into a fresh catalogue and finally stores a UUID.
    void fileAndExtractsSaveAndReadBack()
    {
        TTaskResult r;
        std::unique_ptr<TContentFile> file(TContentFileData::instance().newFile(r, m_db));
        QVERIFY2(file, qPrintable(r.fullText()));
        // Files created here get numbers of at least 1000000. The tests insert supplied,
        // non-editable rows with smaller numbers such as 501 and 700.
        QVERIFY(file->FILE_NUM >= 1000000);
        file->CONTENT_TYPE = ctNotation;
        file->FILE_NAME = QStringLiteral("prelude.velml");
        file->URL = QStringLiteral("file:///scores/prelude.velml");
        file->COPYRIGHT = QStringLiteral("Public domain");
        file->SIZE_KB = 12;
        file->setTitle(QStringLiteral("Prelude"));
        // newFile already gives the file its default extract. The test only fills in its
        // positions, key and metre.
        TContentExtract *def = file->defaultExtract();
        def->END_POS = 24;
        def->START_TIME_SIG = TTimeSigClass::ts34;
        def->START_TONALITY = 2;
        def->START_KEY_SIG = -3;
        def->START_TONIC_NOTE = TNoteNameClass::nnC;
        def->setMetaItem(miPerformer, QStringLiteral("Anna"));
        // The number comes from the database, and newRecord makes the save insert the extract
        // rather than update it.
        TContentExtract *part = addExtract(file.get(), TContentExtract::newExtractNumber(r, m_db), 3, 8);
        part->newRecord = true;
        part->EXTRACT_NAME = QStringLiteral("Middle");
        VERIFY_OK(r, file->validate(r));
        VERIFY_OK(r, velnor::test::saveCommitted(r, m_db, *file));
        // A committed save clears the change flags of the file and its extracts.
        QVERIFY(!file->isChanged());

        const QString where = QStringLiteral(" from C_CONTENT_FILE where FILE_NUM = %1").arg(file->FILE_NUM);
        // No composer was set, so the column is stored as NULL rather than 0.
        QVERIFY(velnor::test::scalar(m_db, "select COMPOSER_NUM" + where).isNull());
        // A file whose bytes were never stored has no UUID, not an all-zero one.
        QVERIFY(velnor::test::scalar(m_db, "select UUID" + where).isNull());
        // The time signature is stored as the reference table's number for ts34, not as the enum
        // value. Loading maps it back, as checked after the reload.
        QCOMPARE(velnor::test::scalar(m_db, QStringLiteral("select START_TIME_SIG_NUM from C_CONTENT_EXTRACT where "
                                                           "EXTRACT_NUM = %1").arg(def->EXTRACT_NUM)).toInt(),
                 TTimeSigData::instance().item(TTimeSigClass::ts34).timeSigNum);

        const int fileNumber = file->FILE_NUM;
        // Destroying the in-memory file first means the load must build new objects from the rows
        // alone.
        file.reset();
        VERIFY_OK(r, TContentFileData::instance().load(r, m_db));
        TContentFile *read = TContentFileData::instance().files.find(fileNumber);
        QVERIFY(read);
        QCOMPARE(read->title(), QStringLiteral("Prelude"));
        QCOMPARE(read->COPYRIGHT, QStringLiteral("Public domain"));
        QCOMPARE(read->URL, QStringLiteral("file:///scores/prelude.velml"));
        QVERIFY(read->UUID.isNull());
        // The default extract is listed first, and each loaded extract points back to its file and
        // is registered by number.
        QCOMPARE(read->extracts.size(), 2);
        QVERIFY(read->extracts.at(0)->IS_DEFAULT);
        QCOMPARE(read->extracts.at(0)->START_TIME_SIG, TTimeSigClass::ts34);
        QCOMPARE(read->extracts.at(0)->START_KEY_SIG, -3);
        QCOMPARE(read->extracts.at(0)->metaItem(miPerformer), QStringLiteral("Anna"));
        QCOMPARE(read->extracts.at(1)->EXTRACT_NAME, QStringLiteral("Middle"));
        QCOMPARE(read->extracts.at(1)->file, read);
        QCOMPARE(TContentFileData::instance().findExtract(read->extracts.at(1)->EXTRACT_NUM), read->extracts.at(1));

        // A UUID is written as its braced lower-case text.
        read->UUID = QUuid::createUuid();
        // The UUID is assigned straight to the field, so the test marks the file modified itself
        // before saving again.
        read->modified = true;
        VERIFY_OK(r, velnor::test::saveCommitted(r, m_db, *read));
        // The column holds the braced form; uuidText returns 36 characters, so it has no braces.
        QCOMPARE(velnor::test::scalar(m_db, "select UUID" + where).toString(), read->UUID.toString(QUuid::WithBraces));
        QCOMPARE(read->uuidText().size(), 36);
    }

    void suppliedFileWritesStoredTexts()
    {
        VERIFY_RUN(m_db, "INSERT INTO C_CONTENT_FILE (FILE_NUM, FILE_NAME, CONTENT_TYPE, COPYRIGHT, EDITABLE) "
                         "VALUES (501, 'a.mid', 4, 'Stored copyright', 0)");
        VERIFY_RUN(m_db, "INSERT INTO C_CONTENT_EXTRACT (EXTRACT_NUM, FILE_NUM, IS_DEFAULT, EXTRACT_NAME, TAGS, EDITABLE) "
                         "VALUES (501, 501, 1, 'Stored name', 'stored tags', 0)");
        TTaskResult r;
        VERIFY_OK(r, TContentFileData::instance().load(r, m_db));
        TContentFile *file = TContentFileData::instance().files.find(501);
        QVERIFY(file);
        file->COPYRIGHT = QStringLiteral("Shown copyright");
        file->extracts.at(0)->EXTRACT_NAME = QStringLiteral("Shown name");
        file->modified = true;
        file->extracts.at(0)->modified = true;
        VERIFY_OK(r, velnor::test::saveCommitted(r, m_db, *file));
        QCOMPARE(velnor::test::scalar(m_db, "select COPYRIGHT from C_CONTENT_FILE where FILE_NUM = 501").toString(),
                 QStringLiteral("Stored copyright"));
        QCOMPARE(velnor::test::scalar(m_db, "select EXTRACT_NAME from C_CONTENT_EXTRACT where EXTRACT_NUM = 501").toString(),
                 QStringLiteral("Stored name"));
    }

    // Saving a file marked deleted removes its extracts' rows too. The changed default extract is
    // not written, so its modified flag stays set.
    void deletedFileDoesNotWriteExtracts()
    {
        TTaskResult r;
        std::unique_ptr<TContentFile> file(TContentFileData::instance().newFile(r, m_db));
        QVERIFY(file);
        VERIFY_OK(r, velnor::test::saveCommitted(r, m_db, *file));
        file->deleted = true;
        file->defaultExtract()->EXTRACT_NAME = QStringLiteral("changed");
        file->defaultExtract()->modified = true;
        VERIFY_OK(r, velnor::test::saveCommitted(r, m_db, *file));
        QCOMPARE(velnor::test::count(m_db, QStringLiteral("select count(*) from C_CONTENT_EXTRACT where FILE_NUM = %1")
                                               .arg(file->FILE_NUM)),
                 0);
        QVERIFY(file->defaultExtract()->modified);
    }

    // A file with no default extract fails validation with code 16 and a message naming its number
    // and file name. A deleted file passes without one.
    void validateNeedsDefaultExtract()
    {
        TContentFile file;
        file.FILE_NUM = 1000123;
        file.FILE_NAME = QStringLiteral("x.png");
        TTaskResult r;
        QVERIFY(!file.validate(r));
        QCOMPARE(r.code, 16);
        QCOMPARE(r.message, QStringLiteral("File object missing default extract.  Number 1000123.  FileName 'x.png'."));
        file.deleted = true;
        // The result is cleared so the earlier failure cannot decide the second check.
        r.clear();
        QVERIFY(file.validate(r));
    }

    // Copies a non-editable audio file with a UUID and two extracts. It checks what the copy takes
    // over and that destroying copies never unregisters the source's extract numbers.
    void copyNamesRenumbersAndRegisters()
    {
        TTaskResult r;
        std::unique_ptr<TContentFile> source(velnor::test::makeFile(1000900, ctAudio, QStringLiteral("Song"), 60000));
        source->UUID = QUuid::createUuid();
        source->EDITABLE = false;
        addExtract(source.get(), 1000901, 1000, 2000);
        velnor::test::catalogueFile(source.get());
        // The source leaves the catalogue's file list while its extracts stay registered. The
        // checks at the end rely on this to see when those registrations end.
        TContentFileData::instance().files.items.removeAll(source.get());
        std::unique_ptr<TContentFile> copy(source->copy(r, m_db));
        QVERIFY2(r.isOk(), qPrintable(r.fullText()));
        // The copy starts with no UUID and is a new, editable record even though the source was
        // neither.
        QVERIFY(copy->UUID.isNull());
        QVERIFY(copy->newRecord && copy->EDITABLE);
        // The prefix goes in front of both the file name and the title.
        QCOMPARE(copy->FILE_NAME, QStringLiteral("Copy of Song.dat"));
        QCOMPARE(copy->title(), QStringLiteral("Copy of Song"));
        QVERIFY(copy->FILE_NUM != source->FILE_NUM);
        // Every copied extract gets its own number, points to the copy, takes the copy's file
        // number and is registered under its new number.
        for (TContentExtract *e : copy->extracts.items) {
            QCOMPARE(e->file, copy.get());
            QCOMPARE(e->FILE_NUM, copy->FILE_NUM);
            QVERIFY(e->newRecord && e->EDITABLE);
            QCOMPARE(TContentFileData::instance().findExtract(e->EXTRACT_NUM), e);
        }
        // The prefix is not added twice, in whatever case it stands.
        copy->FILE_NAME = QStringLiteral("COPY OF song");
        std::unique_ptr<TContentFile> second(copy->copy(r, m_db));
        QCOMPARE(second->FILE_NAME, QStringLiteral("COPY OF song"));
        // The title already carried the prefix and is not given a second one.
        QCOMPARE(second->title(), QStringLiteral("Copy of Song"));

        // Destroying copies leaves the source's extracts registered (a copy that failed half way still
        // carries the source's numbers).
        auto *halfCopy = new TContentFile(*source);
        delete halfCopy;
        // The default extract's number is the file's number 1000900, as makeFile sets it.
        QCOMPARE(TContentFileData::instance().findExtract(1000901), source->extracts.at(1));
        QCOMPARE(TContentFileData::instance().findExtract(1000900), source->extracts.at(0));
        source.reset();
        // The registrations end only when the source itself is destroyed.
        QVERIFY(!TContentFileData::instance().findExtract(1000901));
    }

    void fillFromMidiSource()
    {
        std::unique_ptr<TContentFile> file(velnor::test::makeFile(1000800, ctMidi, QStringLiteral("Old"), 0));
        TContentExtract *extract = file->defaultExtract();
        FakeMedia media;
        media.duration = 95000;
        media.ints = {{0, TTonalityClass::tonMajor}, {1, -2}, {3, 132}, {4, TTimeSigClass::ts68}};
        media.texts = {{6, QStringLiteral("Reel")}, {8, QStringLiteral("(c) 1990")}};
        extract->setFromMediaSource(media);
        QCOMPARE(extract->END_POS, 95000);
        QCOMPARE(extract->START_KEY_SIG, -2);
        QCOMPARE(extract->START_TONIC_NOTE, int(TNoteNameClass::nnBfl));
        QCOMPARE(extract->START_TEMPO, 132);
        QCOMPARE(extract->START_TIME_SIG, TTimeSigClass::ts68);
        QCOMPARE(file->title(), QStringLiteral("Reel"));
        QCOMPARE(extract->EXTRACT_NAME, QStringLiteral("Reel"));
        QCOMPARE(file->COPYRIGHT, QStringLiteral("(c) 1990"));
        QVERIFY(extract->modified && file->modified);
    }

    // A medium with only a duration keeps the extract's tonality and key signature. The tonic is
    // derived from them: one sharp in harmonic minor gives E. The tempo becomes 0 and the time
    // signature falls back to ts44.
    void fillFromAudioSource()
    {
        std::unique_ptr<TContentFile> file(velnor::test::makeFile(1000801, ctAudio, QStringLiteral("Take"), 0));
        TContentExtract *extract = file->defaultExtract();
        extract->START_TONALITY = TTonalityClass::tonHarmonicMinor;
        extract->START_KEY_SIG = 1;
        extract->START_TIME_SIG = TTimeSigClass::ts34;
        FakeMedia audio;
        audio.duration = 1234;
        extract->setFromMediaSource(audio);
        QCOMPARE(extract->START_TONALITY, int(TTonalityClass::tonHarmonicMinor));
        QCOMPARE(extract->START_KEY_SIG, 1);
        QCOMPARE(extract->START_TONIC_NOTE, int(TNoteNameClass::nnE));
        QCOMPARE(extract->START_TEMPO, 0);
        QCOMPARE(extract->START_TIME_SIG, TTimeSigClass::ts44);
        // No texts were reported, so the title stays as makeFile set it.
        QCOMPARE(file->title(), QStringLiteral("Take"));

        // A source that leaves a positive tempo without finding one gives 90; a mode keeps the tonic.
        FakeMedia dorian;
        // The tempo query fails but leaves 7 in the output; the expected result for such a
        // positive leftover is 90.
        dorian.leftTempo = 7;
        dorian.ints = {{0, TTonalityClass::tonDorian}};
        // The tonic is preset because a modal tonality keeps the existing tonic instead of
        // deriving one.
        extract->START_TONIC_NOTE = TNoteNameClass::nnD;
        extract->setFromMediaSource(dorian);
        QCOMPARE(extract->START_TONIC_NOTE, int(TNoteNameClass::nnD));
        QCOMPARE(extract->START_TEMPO, 90);
        FakeMedia atonal;
        // A tonality of 0 clears the tonic to -1, the same tonality that keyDescription shows as
        // Atonal.
        atonal.ints = {{0, 0}};
        extract->setFromMediaSource(atonal);
        QCOMPARE(extract->START_TONIC_NOTE, -1);
    }

    // Reading stored bytes goes through the current content file store, found by the file's UUID.
    // Without a store, or without a file, the read returns an empty array and fills the result.
    void readFileDataThroughCurrentStore()
    {
        std::unique_ptr<TContentFile> file(velnor::test::makeFile(1000802, ctImage, QStringLiteral("Pic"), 0));
        TTaskResult r;
        QVERIFY(file->defaultExtract()->readFileData(r).isEmpty());
        QCOMPARE(r.code, 16); // no store yet
        // The store is created on the heap and made current. destroyCurrent at the end disposes of
        // it and leaves no current store.
        auto *store = new TLocalContentFileStore(m_db);
        TContentFileStore::setCurrent(store);
        QByteArray png("\x89PNG....");
        QBuffer buffer(&png);
        r.clear();
        VERIFY_OK(r, store->writeFile(file->UUID, &buffer, QString(), r));
        // The bytes come back exactly as written for the default extract's file.
        QCOMPARE(file->defaultExtract()->readFileData(r), png);
        TContentExtract orphan;
        r.clear();
        QVERIFY(orphan.readFileData(r).isEmpty());
        QCOMPARE(r.message, QStringLiteral("Extract with no file."));
        TContentFileStore::destroyCurrent();
        QVERIFY(!currentContentFileStore());
    }

    // The suffix is the text after the last dot of the path, with any query part ignored. It works
    // the same for a web address and a plain local path.
    void urlSuffixIsTheExtension()
    {
        std::unique_ptr<TContentFile> file(velnor::test::makeFile(1000803, ctImage, QStringLiteral("P"), 0));
        file->URL = QStringLiteral("https://example.org/pics/photo.jpeg?x=1");
        QCOMPARE(file->defaultExtract()->urlSuffix(), QStringLiteral("jpeg"));
        file->URL = QStringLiteral("/home/u/a.mid");
        QCOMPARE(file->defaultExtract()->urlSuffix(), QStringLiteral("mid"));
    }
};

// Checks the static and per-extract text builders. initTestCase calls retranslate because the
// catalogue's names stay empty until the first retranslate.
class ExtractDescriptionsTest : public QObject
{
    Q_OBJECT

private:
    TestDatabase m_fixture;
    QSqlDatabase m_db;

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(m_fixture, m_db);
        TTaskResult r;
        VERIFY_OK(r, velnor::test::loadReferenceData(m_db, r));
        TContentFileData::instance().retranslate();
    }

    // For images, start and end are the width and height. For audio they are milliseconds against
    // the file length. For notation they are bars, with beat as the start beat and afterBeat as
    // the end beat.
    void describePosition_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("isDefault");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("beat");
        QTest::addColumn<int>("afterBeat");
        QTest::addColumn<QString>("text");
        QTest::newRow("image") << 2 << 0 << true << 640 << 480 << 0 << 0 << "width 640, height 480";
        QTest::newRow("image no width") << 2 << 0 << true << 0 << 480 << 0 << 0 << "size unknown";
        // A default extract is described as all plus its length. 83250 ms is shown as 1:23.250.
        QTest::newRow("audio default") << 1 << 83250 << true << 0 << 83250 << 0 << 0 << "all 1:23.250";
        QTest::newRow("audio unknown length") << 1 << 0 << true << 0 << 0 << 0 << 0 << "all, length unknown";
        // With start 0 and an end past the 60000 ms length, the extract counts as the whole file
        // and shows the file length, not its end.
        QTest::newRow("audio whole") << 1 << 60000 << false << 0 << 70000 << 0 << 0 << "all 1:00";
        QTest::newRow("audio from start") << 1 << 60000 << false << 0 << 1005 << 0 << 0 << "from beginning to 0:01.005";
        QTest::newRow("audio to end") << 4 << 60000 << false << 5000 << 60000 << 0 << 0 << "from 0:05 to end";
        // Ending one millisecond short of the length is not treated as to end.
        QTest::newRow("audio middle") << 4 << 600000 << false << 5000 << 600000 - 1 << 0 << 0 << "from 0:05 to 9:59.999";
        QTest::newRow("notation default") << 3 << 12 << true << 0 << 0 << 0 << 0 << "all, 12 bars";
        QTest::newRow("notation one bar") << 3 << 1 << false << 0 << 0 << 0 << 0 << "all, 1 bar";
        QTest::newRow("notation unknown") << 3 << 0 << true << 0 << 0 << 0 << 0 << "all, length unknown";
        // Start and end of 0 with an end beat describe only the anacrusis bar.
        QTest::newRow("anacrusis") << 3 << 12 << false << 0 << 0 << 0 << 2 << "only the anacrusis bar";
        QTest::newRow("to bar beat") << 3 << 12 << false << 0 << 4 << 0 << 2 << "from beginning to end of bar 4, beat 2";
        QTest::newRow("to bar") << 3 << 12 << false << 0 << 4 << 0 << 0 << "from beginning to end of bar 4";
        QTest::newRow("from bar beat") << 3 << 12 << false << 3 << 0 << 2 << 0 << "from bar 3, beat 2 to the end";
        // A start beat of 1 is the bar's first beat and is not mentioned.
        QTest::newRow("from bar") << 3 << 12 << false << 3 << 0 << 1 << 0 << "from bar 3 to the end";
        QTest::newRow("bars") << 3 << 12 << false << 3 << 5 << 0 << 0 << "from bar 3 to end of bar 5";
        QTest::newRow("bars end beat") << 3 << 12 << false << 3 << 5 << 1 << 3 << "from bar 3 to end of bar 5, beat 3";
        QTest::newRow("bars start beat") << 3 << 12 << false << 3 << 5 << 2 << 0 << "from bar 3, beat 2 to end of bar 5";
        QTest::newRow("bars both beats") << 3 << 12 << false << 3 << 5 << 2 << 3
                                         << "from bar 3, beat 2 to end of bar 5, beat 3";
        // A type of 0 has no description at all.
        QTest::newRow("unknown type") << 0 << 12 << true << 0 << 0 << 0 << 0 << "";
    }

    void describePosition()
    {
        QFETCH(int, type);
        QFETCH(int, length);
        QFETCH(bool, isDefault);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, beat);
        QFETCH(int, afterBeat);
        QFETCH(QString, text);
        QCOMPARE(TContentExtract::describePosition(type, length, isDefault, start, end, beat, afterBeat), text);
    }

    // Uses a 16-bar notation file. Bars count inclusively: bars 3 to 5 give 3, bar 3 to the end
    // gives 16 - 3 + 1 = 14, and the anacrusis alone counts as one bar.
    void barCount_data()
    {
        QTest::addColumn<bool>("isDefault");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("afterBeat");
        QTest::addColumn<int>("bars");
        QTest::newRow("default") << true << 0 << 16 << 0 << 16;
        QTest::newRow("anacrusis") << false << 0 << 0 << 2 << 1;
        QTest::newRow("whole") << false << 0 << 0 << 0 << 16;
        QTest::newRow("to bar 5") << false << 0 << 5 << 0 << 5;
        QTest::newRow("3 to 5") << false << 3 << 5 << 0 << 3;
        QTest::newRow("3 to end") << false << 3 << 0 << 0 << 14;
    }

    void barCount()
    {
        QFETCH(bool, isDefault);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, afterBeat);
        QFETCH(int, bars);
        std::unique_ptr<TContentFile> file(velnor::test::makeFile(1, ctNotation, QStringLiteral("S"), 16));
        TContentExtract *extract = isDefault ? file->defaultExtract() : addExtract(file.get(), 2, start, end);
        extract->END_AFTER_BEAT = afterBeat;
        QCOMPARE(extract->barCount(), bars);
        file->CONTENT_TYPE = ctAudio;
        // Any type other than notation has no bars.
        QCOMPARE(extract->barCount(), 0);
    }

    // timeText shows milliseconds only when they are not zero. durationText rounds any part second
    // up to a whole second, so 1005 ms gives 0:02 and 83001 ms gives 1:24.
    void timeTexts()
    {
        QCOMPARE(TContentExtract::timeText(83250), QStringLiteral("1:23.250"));
        QCOMPARE(TContentExtract::timeText(83000), QStringLiteral("1:23"));
        QCOMPARE(TContentExtract::timeText(600000), QStringLiteral("10:00"));
        QCOMPARE(TContentExtract::timeText(1005), QStringLiteral("0:01.005"));
        QCOMPARE(TContentExtract::durationText(1005), QStringLiteral("0:02"));
        QCOMPARE(TContentExtract::durationText(83001), QStringLiteral("1:24"));
        QCOMPARE(TContentExtract::durationText(83000), QStringLiteral("1:23"));
        // Rounding up carries into the minutes.
        QCOMPARE(TContentExtract::durationText(59001), QStringLiteral("1:00"));
    }

    // The length texts follow durationText rounding. An extract from 0 to 100000 on an 83250 ms
    // file shows 1:24, so its end is held to the file length.
    void lengthTexts()
    {
        std::unique_ptr<TContentFile> audio(velnor::test::makeFile(1, ctAudio, QStringLiteral("A"), 83250));
        QCOMPARE(audio->defaultExtract()->lengthText(), QStringLiteral("1:24"));
        QCOMPARE(audio->lengthText(), QStringLiteral("1:24"));
        QCOMPARE(addExtract(audio.get(), 2, 3000, 10000)->lengthText(), QStringLiteral("0:07"));
        QCOMPARE(addExtract(audio.get(), 3, 0, 100000)->lengthText(), QStringLiteral("1:24"));
        // An extract ending at 0 has no negative length.
        QCOMPARE(addExtract(audio.get(), 4, 5000, 0)->lengthText(), QStringLiteral("0:00"));
        // The plural unit text starts with a blank so it can follow a number directly.
        QCOMPARE(audio->unitText(false), QStringLiteral(" secs"));

        std::unique_ptr<TContentFile> score(velnor::test::makeFile(5, ctNotation, QStringLiteral("S"), 1));
        // One blank between the number and its unit.
        QCOMPARE(score->defaultExtract()->lengthText(), QStringLiteral("1 bar"));
        QCOMPARE(score->lengthText(), QStringLiteral("1 bar"));
        score->defaultExtract()->END_POS = 8;
        QCOMPARE(score->lengthText(), QStringLiteral("8 bars"));
        // The type name and the length are separated by two blanks.
        QCOMPARE(score->typedLengthText(), QStringLiteral("Notation  8 bars"));

        std::unique_ptr<TContentFile> image(velnor::test::makeFile(6, ctImage, QStringLiteral("I"), 480));
        image->defaultExtract()->START_POS = 640;
        // An image has no length. Its default extract shows the stored width and height in the
        // column text, and extractText joins the title and the position description with one
        // blank.
        QCOMPARE(image->length(), 0);
        QCOMPARE(image->lengthText(), QStringLiteral("N/A"));
        QCOMPARE(image->defaultExtract()->lengthText(), QStringLiteral("N/A"));
        QCOMPARE(image->defaultExtract()->columnText(), QStringLiteral("  640x480px  "));
        QCOMPARE(image->extractText(image->defaultExtract()), QStringLiteral("I width 640, height 480"));
        // An extract without a file shows N/A for its length and a fixed text instead of a title.
        TContentExtract orphan;
        QCOMPARE(orphan.lengthText(), QStringLiteral("N/A"));
        QCOMPARE(orphan.fileTitle(), QStringLiteral("Extract with no file."));
    }

    // Melodic minor is shown as plain Minor. A tonic of -1 or nnNone leaves only the tonality
    // name.
    void keyAndDetails_data()
    {
        QTest::addColumn<int>("tonality");
        QTest::addColumn<int>("tonic");
        QTest::addColumn<QString>("text");
        QTest::newRow("atonal") << 0 << int(TNoteNameClass::nnD) << "Atonal";
        QTest::newRow("D major") << 1 << int(TNoteNameClass::nnD) << "D Major";
        QTest::newRow("melodic minor") << 3 << int(TNoteNameClass::nnA) << "A Minor";
        QTest::newRow("no tonic") << 2 << -1 << "Minor";
        QTest::newRow("none tonic") << 1 << int(TNoteNameClass::nnNone) << "Major";
    }

    void keyAndDetails()
    {
        QFETCH(int, tonality);
        QFETCH(int, tonic);
        QFETCH(QString, text);
        std::unique_ptr<TContentFile> file(velnor::test::makeFile(1, ctAudio, QStringLiteral("A"), 5000));
        TContentExtract *extract = file->defaultExtract();
        extract->START_TONALITY = tonality;
        extract->START_TONIC_NOTE = tonic;
        extract->START_TIME_SIG = TTimeSigClass::ts34;
        QCOMPARE(extract->keyDescription(), text);
        // The details join the length, the time signature and the key with a comma and a blank.
        // The column text adds two blanks on each side.
        QCOMPARE(extract->detailsText(), QStringLiteral("0:05, 3/4, ") + text);
        QCOMPARE(extract->columnText(), QStringLiteral("  0:05, 3/4, ") + text + QStringLiteral("  "));
    }
};

// Checks the catalogue as a whole: type names, the extract registry, the supplied reference lists,
// loading from one or two databases, ordering, import filters and choice lists. Rows inserted
// directly are deleted again at the end of each test that writes them.
class ContentCatalogueTest : public QObject
{
    Q_OBJECT

private:
    TestDatabase m_fixture;
    QSqlDatabase m_db;

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(m_fixture, m_db);
        TTaskResult r;
        VERIFY_OK(r, velnor::test::loadReferenceData(m_db, r));
    }

    void init()
    {
        // Only the in-memory catalogue is cleared here. Database rows written by one test stay
        // unless that test deletes them.
        TContentFileData::instance().clear();
        // One database holds every row (the split load has its own test).
        TProgramSettings::instance()->loadVelnorDataFromCloud = true;
    }

    void typeNamesAndIndex()
    {
        // A local instance, separate from the singleton, shows that type names stay empty until
        // retranslate is called.
        TContentFileData data;
        QVERIFY(data.contentTypeName(1).isEmpty()); // names come with the first retranslate
        data.retranslate();
        QCOMPARE(data.contentTypeName(4), QStringLiteral("MIDI"));
        QVERIFY(data.contentTypeName(5).isEmpty());
        // With true, the choices include Unknown and leave out MIDI. With false they are only the
        // values 1, 2 and 3.
        QCOMPARE(texts(data.contentTypeChoices(true)), QStringList({"Unknown", "Audio", "Image", "Notation"}));
        QCOMPARE(values(data.contentTypeChoices(false)), QVector<int>({1, 2, 3}));

        TContentExtract first, second;
        first.EXTRACT_NUM = second.EXTRACT_NUM = 77;
        data.addExtract(&first);
        // Registering a second extract under a number already in use replaces the first. Number 0
        // finds nothing.
        data.addExtract(&second);
        QCOMPARE(data.findExtract(77), &second);
        QVERIFY(!data.findExtract(0));
        data.removeExtract(77);
        QVERIFY(!data.findExtract(77));
        first.EXTRACT_NUM = second.EXTRACT_NUM = 0;
    }

    void suppliedReferenceLists()
    {
        TTaskResult r;
        TContentFileData &data = TContentFileData::instance();
        // Every choice list starts with value 0 labelled Not applicable. Asking for an unknown
        // number gives an empty name.
        VERIFY_OK(r, data.load(r, m_db));
        QVERIFY(data.ensembles.size() >= 20);
        for (const TIntTextList &list : {data.ensembleChoices(), data.genreChoices(), data.periodChoices()})
            QCOMPARE(list.first(), TIntText(0, QStringLiteral("Not applicable")));
        QCOMPARE(data.periodName(3), QStringLiteral("Baroque"));
        QCOMPARE(data.genreName(4), QStringLiteral("Sonata"));
        QCOMPARE(data.ensembleName(8), QStringLiteral("String quartet"));
        QVERIFY(data.ensembleName(999).isEmpty());
        data.retranslate();
        QCOMPARE(data.ensembleChoices().first().text, QStringLiteral("Not applicable"));
        // Periods are listed by name.
        const TIntTextList periods = data.periodChoices();
        // The loop starts at 2 so the first entry, the Not applicable placeholder, is left out of
        // the order check.
        for (int i = 2; i < periods.size(); ++i)
            QVERIFY(periods.at(i - 1).text.compare(periods.at(i).text, Qt::CaseInsensitive) <= 0);
    }

    // Every supplied composer lived during the period the composer is filed under; the periods follow
    // one another in time.
    void suppliedPeriodsFitComposers()
    {
        // Each period's end year of 0 is treated as open, stored as 9999. Periods 2 to 7 must each
        // start after the previous one starts and no later than it ends, so neighbours may
        // overlap.
        TTaskResult r;
        VERIFY_OK(r, TContentFileData::instance().load(r, m_db));
        QHash<int, QPair<int, int>> years;
        for (const TPeriodItem *p : TContentFileData::instance().periods)
            years.insert(p->MUSIC_PERIOD_NUM, {p->START_YEAR, p->END_YEAR == 0 ? 9999 : p->END_YEAR});
        for (int n = 2; n <= 7; ++n)
            QVERIFY(years.value(n).first <= years.value(n - 1).second && years.value(n).first > years.value(n - 1).first);
        for (const TComposerItem *c : TComposerData::instance().items) {
            if (c->MUSIC_PERIOD == 0)
                continue;
            QVERIFY2(years.contains(c->MUSIC_PERIOD), qPrintable(c->lastName));
            // With no death date the current year is used, and with no birth date one 60 years
            // before death is assumed. A composer passes if these years overlap the period at all.
            const int died = c->DATE_DEATH.isValid() ? c->DATE_DEATH.year() : QDate::currentDate().year();
            const int born = c->DATE_BIRTH.isValid() ? c->DATE_BIRTH.year() : died - 60;
            const auto span = years.value(c->MUSIC_PERIOD);
            QVERIFY2(born <= span.second && died >= span.first, qPrintable(c->lastName));
        }
    }

    // With cloud storage on but reference data kept locally, a second, local database supplies the
    // non-editable files and the cloud database supplies the school rows. The load joins them and
    // fails on a school extract whose file exists in neither.
    void splitLoadJoinsLocalAndCloud()
    {
        TestDatabase localFixture;
        QVERIFY(localFixture.ok());
        {
            // The local connection lives only inside the inner block, so no QSqlDatabase still
            // refers to it when removeDatabase runs after the block.
            QSqlDatabase local = TDatabase::addFirebirdConnection(localConnectionName, QString(), localFixture.path(),
                                                                  firebirdUser, QString());
            QVERIFY(local.open());
            VERIFY_RUN(local, "INSERT INTO C_CONTENT_FILE (FILE_NUM, FILE_NAME, CONTENT_TYPE, EDITABLE) "
                              "VALUES (700, 'supplied.mid', 4, 0)");
            VERIFY_RUN(local, "INSERT INTO C_CONTENT_EXTRACT (EXTRACT_NUM, FILE_NUM, IS_DEFAULT, EXTRACT_NAME, EDITABLE) "
                              "VALUES (700, 700, 1, 'Supplied', 0)");
            // School rows in the local database are not read in this mode.
            VERIFY_RUN(local, "INSERT INTO C_CONTENT_FILE (FILE_NUM, FILE_NAME, CONTENT_TYPE) VALUES (1000700, 'l.mid', 4)");
            // The cloud's own supplied row is not read: the school extract is joined to the local file.
            VERIFY_RUN(m_db, "INSERT INTO C_CONTENT_FILE (FILE_NUM, FILE_NAME, CONTENT_TYPE) VALUES (700, 'cloud.mid', 4)");
            VERIFY_RUN(m_db, "INSERT INTO C_CONTENT_EXTRACT (EXTRACT_NUM, FILE_NUM, IS_DEFAULT, EXTRACT_NAME) "
                             "VALUES (1000701, 700, 0, 'School extract')");
            velnor::test::SettingsScope settings;
            settings->databaseCloud = true;
            settings->loadVelnorDataFromCloud = false;
            TTaskResult r;
            TContentFileData &data = TContentFileData::instance();
            VERIFY_OK(r, data.load(r, m_db));
            // Only file 700 is loaded, from the local database. The cloud's own row 700 and the
            // local school row 1000700 are both ignored.
            QCOMPARE(data.files.size(), 1);
            TContentFile *file = data.files.find(700);
            QCOMPARE(file->FILE_NAME, QStringLiteral("supplied.mid"));
            QCOMPARE(file->extracts.size(), 2);
            // The school extract from the cloud is attached to the locally loaded file.
            QCOMPARE(data.findExtract(1000701)->file, file);

            // A school extract whose file is in neither database stops the load.
            VERIFY_RUN(m_db, "INSERT INTO C_CONTENT_FILE (FILE_NUM, FILE_NAME, CONTENT_TYPE) VALUES (1000702, 'x', 1)");
            VERIFY_RUN(m_db, "INSERT INTO C_CONTENT_EXTRACT (EXTRACT_NUM, FILE_NUM) VALUES (1000703, 1000702)");
            VERIFY_RUN(m_db, "DELETE FROM C_CONTENT_EXTRACT WHERE FILE_NUM = 700");
            VERIFY_RUN(m_db, "INSERT INTO C_CONTENT_EXTRACT (EXTRACT_NUM, FILE_NUM) VALUES (1000704, 700)");
            VERIFY_RUN(local, "DELETE FROM C_CONTENT_EXTRACT WHERE FILE_NUM = 700");
            VERIFY_RUN(local, "DELETE FROM C_CONTENT_FILE WHERE FILE_NUM = 700");
            QVERIFY(!data.load(r, m_db));
            QCOMPARE(r.code, 16);
            QCOMPARE(r.message, QStringLiteral("ContentExtract has unknown file number 700"));
            // Closed before the block ends, as the connection is removed right after.
            local.close();
        }
        QSqlDatabase::removeDatabase(localConnectionName);
        // m_db is shared by the whole class, so the rows added here are removed for the tests that
        // follow.
        VERIFY_RUN(m_db, "DELETE FROM C_CONTENT_FILE");
    }

    void unknownTimeSignatureReadsAsNone()
    {
        // An unknown time signature number does not fail the load. Meta info with version 3 fails
        // the whole load with the meta info message.
        VERIFY_RUN(m_db, "INSERT INTO C_CONTENT_FILE (FILE_NUM, FILE_NAME, CONTENT_TYPE) VALUES (1000710, 'a', 3)");
        VERIFY_RUN(m_db, "INSERT INTO C_CONTENT_EXTRACT (EXTRACT_NUM, FILE_NUM, IS_DEFAULT, START_TIME_SIG_NUM) "
                         "VALUES (1000710, 1000710, 1, 9999)");
        VERIFY_RUN(m_db, "INSERT INTO C_CONTENT_EXTRACT (EXTRACT_NUM, FILE_NUM, META_INFO) "
                         "VALUES (1000711, 1000710, '<ContentExtractMetaInfo version=\"3\"/>')");
        TTaskResult r;
        TContentFileData &data = TContentFileData::instance();
        QVERIFY(!data.load(r, m_db));
        QCOMPARE(r.message, QStringLiteral("Reading meta info"));
        VERIFY_RUN(m_db, "DELETE FROM C_CONTENT_EXTRACT WHERE EXTRACT_NUM = 1000711");
        VERIFY_OK(r, data.load(r, m_db));
        // After the bad meta row is gone, the number 9999 reads back as tsNone.
        QCOMPARE(data.findExtract(1000710)->START_TIME_SIG, TTimeSigClass::tsNone);
        VERIFY_RUN(m_db, "DELETE FROM C_CONTENT_FILE");
    }

    // From the rows: a file with no composer comes before one with a composer, and composers are
    // ordered by name. Among files with no composer, type decides before title, so an image comes
    // before notation. For the same composer, titles compare ignoring case, and equal titles fall
    // back to type.
    void fileOrder_data()
    {
        QTest::addColumn<int>("composerA");
        QTest::addColumn<int>("typeA");
        QTest::addColumn<QString>("titleA");
        QTest::addColumn<int>("composerB");
        QTest::addColumn<int>("typeB");
        QTest::addColumn<QString>("titleB");
        QTest::addColumn<bool>("aFirst");
        QTest::newRow("image before notation without composer") << 0 << 3 << "A" << 0 << 2 << "Z" << false;
        QTest::newRow("same composer: by title") << 1 << 3 << "a" << 1 << 2 << "B" << true;
        QTest::newRow("equal titles: audio before notation") << 1 << 3 << "Air" << 1 << 1 << "air" << false;
        QTest::newRow("equal titles: MIDI before notation") << 1 << 4 << "Air" << 1 << 3 << "Air" << true;
        QTest::newRow("no composer first") << 1 << 1 << "A" << 0 << 1 << "Z" << false;
        QTest::newRow("by composer name") << 1 << 1 << "Z" << 7 << 1 << "A" << true; // Bach before Mozart
    }

    void fileOrder()
    {
        QFETCH(int, composerA);
        QFETCH(int, typeA);
        QFETCH(QString, titleA);
        QFETCH(int, composerB);
        QFETCH(int, typeB);
        QFETCH(QString, titleB);
        QFETCH(bool, aFirst);
        std::unique_ptr<TContentFile> a(velnor::test::makeFile(1, typeA, titleA, 0, composerA));
        std::unique_ptr<TContentFile> b(velnor::test::makeFile(2, typeB, titleB, 0, composerB));
        // Both directions are checked, so the order is strict for every row.
        QCOMPARE(TContentFileList::fileLessThan(a.get(), b.get()), aFirst);
        QCOMPARE(TContentFileList::fileLessThan(b.get(), a.get()), !aFirst);
    }

    // Case does not matter, kar counts as MIDI, audio extensions come from the installed hook, and
    // an unknown extension gives 0.
    void typeForExtension_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<int>("type");
        QTest::newRow("MID") << "MID" << 4;
        QTest::newRow("kar") << "kar" << 4;
        QTest::newRow("jpeg") << "jpeg" << 2;
        QTest::newRow("velml") << "velml" << 3;
        QTest::newRow("ogg") << "ogg" << 1;
        QTest::newRow("txt") << "txt" << 0;
    }

    void typeForExtension()
    {
        QFETCH(QString, extension);
        QFETCH(int, type);
        // The hook is installed for every row. It returns the bare extensions, or with a star-dot
        // pattern when asked.
        TLibraryHooks::setAudioFileExtensions([](bool withPattern) {
            QStringList list{"wav", "ogg", "opus", "flac"};
            if (withPattern)
                for (QString &e : list)
                    e.prepend(QStringLiteral("*."));
            return list;
        });
        QCOMPARE(TContentFile::typeForExtension(extension), type);
    }

    void importFilters()
    {
        TLibraryHooks::setAudioFileExtensions([](bool withPattern) {
            return withPattern ? QStringList{"*.wav", "*.ogg"} : QStringList{"wav", "ogg"};
        });
        // The current permissions are shared, so a copy is kept and put back at the end.
        TContentImportPermissions &p = TContentImportPermissions::current();
        const TContentImportPermissions saved = p;
        p = TContentImportPermissions();
        // By default every kind of media, audio included, in the dialog's order.
        QStringList filters = TContentFile::importFilters();
        // The all-supported entry lists every pattern once, sorted alphabetically. Each type's own
        // entry keeps its own order, with the audio patterns taken from the hook.
        QCOMPARE(filters, (QStringList{"All supported files (*.bmp *.gif *.ico *.jpeg *.jpg *.kar *.mid *.midi *.mng "
                                       "*.mxl *.ogg *.png *.tiff *.velml *.wav *.xml)",
                                       "MIDI (*.mid *.midi *.kar)", "Sound (*.wav *.ogg)",
                                       "Image (*.bmp *.gif *.ico *.jpg *.jpeg *.mng *.png *.tiff)",
                                       "Notation (*.mxl *.velml *.xml)"}));
        // With audio import turned off, neither the patterns nor the "Sound" filter.
        p.audio = false;
        // Turning audio off removes both the Sound entry and the audio patterns from the
        // all-supported entry, leaving four filters.
        filters = TContentFile::importFilters();
        QCOMPARE(filters.size(), 4);
        QCOMPARE(filters.at(0), QStringLiteral("All supported files (*.bmp *.gif *.ico *.jpeg *.jpg *.kar *.mid *.midi "
                                               "*.mng *.mxl *.png *.tiff *.velml *.xml)"));
        QCOMPARE(filters.at(1), QStringLiteral("MIDI (*.mid *.midi *.kar)"));
        QCOMPARE(filters.at(2), QStringLiteral("Image (*.bmp *.gif *.ico *.jpg *.jpeg *.mng *.png *.tiff)"));
        QCOMPARE(filters.at(3), QStringLiteral("Notation (*.mxl *.velml *.xml)"));
        p.audio = true;
        p.image = false;
        filters = TContentFile::importFilters();
        // With images off instead, the audio patterns are back in their sorted places and no image
        // filter or pattern is left.
        QVERIFY(filters.at(0).contains(QStringLiteral("*.mxl *.ogg *.velml *.wav *.xml")));
        QCOMPARE(filters.at(2), QStringLiteral("Sound (*.wav *.ogg)"));
        QVERIFY(!filters.join(' ').contains(QStringLiteral("Image")));
        p = saved;
    }

    // Catalogues an audio file and a notation file with a second extract. It checks lookups,
    // filtering, extract choices, validation of the default flag and the link from question
    // numbers to extracts.
    void listsAndChoices()
    {
        TContentFileData &data = TContentFileData::instance();
        data.retranslate();
        TContentFile *song = velnor::test::catalogueFile(velnor::test::makeFile(1000720, ctAudio, QStringLiteral("Song"), 9000));
        TContentFile *score = velnor::test::catalogueFile(velnor::test::makeFile(1000721, ctNotation, QStringLiteral("Air"), 8));
        score->defaultExtract()->TAGS = QStringLiteral("dictation");
        addExtract(score, 1000722, 3, 5);
        QCOMPARE(data.files.indexOf(1000721), 1);
        // indexOfTitle matches titles ignoring case but skips the file whose number is given, so a
        // file finds no match with its own title.
        QCOMPARE(data.files.indexOfTitle(1000720, QStringLiteral("AIR")), 1);
        QCOMPARE(data.files.indexOfTitle(1000721, QStringLiteral("AIR")), -1);
        // Type 0 means any type, and the filter text matches the notation file's tag regardless of
        // case.
        QCOMPARE(values(data.files.filteredChoices(0, QStringLiteral("DICT"))), QVector<int>({1000721}));
        QCOMPARE(values(data.files.filteredChoices(ctAudio, QString())), QVector<int>({1000720}));
        // Each choice text is the file title followed by the extract's position description.
        QCOMPARE(data.extractChoices(ctNotation),
                 TIntTextList({{1000721, "Air all, 8 bars"}, {1000722, "Air from bar 3 to end of bar 5"}}));
        TTaskResult r;
        VERIFY_OK(r, data.files.validate(r));
        // A file whose only extract is not flagged default makes the whole list fail validation.
        song->defaultExtract()->IS_DEFAULT = false;
        QVERIFY(!data.files.validate(r));
        song->extracts.at(0)->IS_DEFAULT = true;
        // A question number held by the file leads to its default extract; one held by an extract
        // leads to that extract; an unknown number finds nothing.
        song->searchQuestionNums << 5;
        score->extracts.at(1)->searchQuestionNums << 6;
        QCOMPARE(data.findExtractForQuestion(5), song->defaultExtract());
        QCOMPARE(data.findExtractForQuestion(6), score->extracts.at(1));
        QVERIFY(!data.findExtractForQuestion(7));
    }
};

VELNOR_TEST_CLASS(ContentRecordsTest);
VELNOR_TEST_CLASS(ExtractDescriptionsTest);
VELNOR_TEST_CLASS(ContentCatalogueTest);

#include "tst_contentfiles.moc"
