// The library page's save point on the cloud (the loopback tunnel service, which can refuse a commit):
// a refused commit is told as such, keeps the change and lets a later save write it.
#include "admin/library/librarypage.h"
#include "adminframework/adminpage.h"
#include "core/programsettings.h"
#include "mediaworld.h"
#include "records/appsession.h"
#include "records/library/contentfiledata.h"
#include "records/library/contentquestiondata.h"
#include "records/library/stores/contentfilestore.h"
#include "support/dbtestutil.h"
#include "support/modalanswerer.h"
#include "support/testmain.h"
#include "tests/httpibase/cloudsession.h"
#include "tests/httpibase/tunnelservice.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>


namespace {

// The library as the page sees it with the session's main connection on the cloud.
struct CloudLibrary
{
    // Runs the whole setup in order, and each step needs the one before it. A database that failed
    // to open returns early with its error and leaves loaded false, so the test's check reports
    // that error. The three reads are chained with &&, so the first failure skips the rest while r
    // keeps the text of every step it ran.
    CloudLibrary()
    {
        if (!db.ok()) {
            error = db.error();
            return;
        }
        session.attachDatabases();
        TProgramSettings::instance()->securityLevel = 0;
        TNotationSource::install();
        TTaskResult r;
        loaded = TTimeSigData::instance().readDB(r, db.main()) && TContentFileData::instance().load(r, db.main())
                 && TContentQuestionData::instance().load(r, db.main(), TProgramSettings::instance()->appNum(), 0);
        error = r.fullText();
        // Owned by the current-store slot from here.
        TContentFileStore::setCurrent(new TLocalContentFileStore(db.main()));
        TContentImportPermissions::current() = TContentImportPermissions();
    }
    // The file and question catalogues and the current store are process-wide, so they are emptied
    // here and the next test does not find this test's records.
    ~CloudLibrary()
    {
        TContentFileStore::setCurrent(nullptr);
        TContentQuestionData::instance().questions.clear();
        TContentFileData::instance().clear();
    }

    // Declared first, so it is built before the session that attaches to it and destroyed after
    // it.
    velnor::test::CloudSessionDatabase db;
    TAppSession session;
    QTemporaryDir dir;
    bool loaded = false;
    QString error;
};

// Scans the catalogue singleton in order and returns the first file with that exact name, or
// nullptr. The pointer is only good until the catalogue is read again.
TContentFile *cloudFileNamed(const QString &name)
{
    for (TContentFile *file : TContentFileData::instance().files.items)
        if (file->FILE_NAME == name)
            return file;
    return nullptr;
}

} // namespace

class LibraryCloudSaveTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { media_test::useLocalDevices(); }

    void refusedCommitIsToldAndKeepsTheChange()
    {
        CloudLibrary world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        TAdminContentFilePage page(ADMIN_CONTENT_FILE, &world.session, nullptr);
        // Each editor the page opens is closed from a zero-delay timer, so it closes once control
        // returns to the event loop rather than inside the signal.
        QObject::connect(&page, &TAdminContentFilePage::editorOpened, &page,
                         [](QWidget *editor) { QTimer::singleShot(0, editor, &QWidget::close); });
        const QString path = world.dir.filePath(QStringLiteral("cloud.velml"));
        {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(media_test::MediaWorld::notationBytes(2));
        }
        {
            // Yes answers the rights question that an import asks.
            velnor::test::MessageBoxScript boxes({QMessageBox::Yes});
            QVERIFY(page.importFiles({path}));
        }
        // The first save goes through, so the file and its default extract exist on the server
        // before the refused one.
        QVERIFY(page.validateAndSave());
        TContentFile *file = cloudFileNamed(QStringLiteral("cloud.velml"));
        QVERIFY(file);
        TContentExtract *extract = file->defaultExtract();
        QVERIFY(extract);
        // The number is kept so the server row can be queried after the page has saved.
        const int number = extract->EXTRACT_NUM;
        extract->EXTRACT_NAME = QStringLiteral("Renamed on the cloud");
        extract->modified = true;

        // Set to 1 here. Only the save just below is refused, and the last save in this test goes
        // through.
        world.db.cloud.service.refuseTransactions = 1;
        {
            // Kept: the commit is named, the cause is in the details, the change waits.
            velnor::test::MessageBoxScript boxes({QMessageBox::Ok, QMessageBox::Cancel});
            QVERIFY(!page.validateAndSave());
            QCOMPARE(boxes.count(), 2);
            QCOMPARE(boxes.texts().first(), QStringLiteral("We couldn't commit file/extract details."));
            // value(0) gives an empty entry when no box was seen, so the check fails cleanly
            // instead of indexing out of range.
            const auto seen = boxes.seen().value(0);
            // The cause may be in the details or in the main text, so both are searched.
            QVERIFY2((seen.details + seen.text).contains(velnor::test::TunnelService::refusedCommitText()),
                     qPrintable(seen.details));
            QVERIFY(extract->isChanged());
        }
        const QString sql = QStringLiteral("select EXTRACT_NAME from C_CONTENT_EXTRACT where EXTRACT_NUM = %1").arg(number);
        // Read straight from the server, so this checks that nothing was committed, not just the
        // page's copy.
        QVERIFY(velnor::test::scalar(world.db.server(), sql).toString() != QStringLiteral("Renamed on the cloud"));
        // The service takes the next one.
        QVERIFY(page.validateAndSave());
        QCOMPARE(velnor::test::scalar(world.db.server(), sql).toString(), QStringLiteral("Renamed on the cloud"));
    }
};

VELNOR_TEST_CLASS(LibraryCloudSaveTest);
#include "tst_librarycloudsave.moc"
