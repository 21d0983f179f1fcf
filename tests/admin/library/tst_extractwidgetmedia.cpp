// The question extract widget fetching its media: a notation extract and an image preview are read
// under the "Fetching media" window, whose bar follows the content store's transfer, and a notation's
// chord symbols are named as the session names them.
#include "admin/library/contentextractedwidget.h"
#include "dialoghand.h"
#include "../../topics/knowledge/generic/libraryfixture.h"
#include "libraryworld.h"
#include "notation/notationbar.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "records/catalogue/chordlist.h"
#include "records/curriculum/syllabuslist.h"
#include "support/testmain.h"
#include "uidialogs/imageviewerform.h"
#include "ui/progressform.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

// The memory store, noting what the progress window shows while each file is read; it reports half
// of a 10 KiB transfer first, as a media server does.
class WatchedStore : public libfix::MemoryStore
{
public:
    bool readFile(const QUuid &uuid, QByteArray &bytes, TTaskResult &result) override
    {
        // One entry is recorded per read: the window's message and bar as value/maximum, or "no
        // window" when no progress window exists.
        QString seen = QStringLiteral("no window");
        if (TProgressForm::exists()) {
            // Reports 5 KiB of 10 KiB. The bar, read right after, then shows 5 of 10, so the
            // window scales the byte counts to KiB.
            emit transferProgress(5 * 1024, 10 * 1024);
            const QProgressBar *bar = TProgressForm::shared()->progressBar();
            seen = QStringLiteral("%1 %2/%3").arg(TProgressForm::shared()->message()).arg(bar->value()).arg(bar->maximum());
        }
        windows << seen;
        // Delegates to the memory store so the read still returns the stored bytes and its result.
        return MemoryStore::readFile(uuid, bytes, result);
    }
    // One entry per readFile call, in call order.
    QStringList windows;
};

// Library files with one default extract each (numbered as the file), read through the watched store,
// which the current-store slot owns.
struct WatchedMedia
{
    // Every content read made in the test now goes through this store until the destructor clears
    // the slot.
    WatchedMedia() : store(new WatchedStore) { TContentFileStore::setCurrent(store); }
    ~WatchedMedia()
    {
        TContentFileStore::setCurrent(nullptr);
        // Clearing the shared file data keeps the files added here out of later tests.
        TContentFileData::instance().clear();
    }
    // The file and its default extract share the same number. The bytes are kept under a fresh
    // UUID, so the store finds them through the file.
    void add(int number, int type, const QString &title, const QByteArray &bytes)
    {
        auto *file = new TContentFile;
        file->FILE_NUM = number;
        file->CONTENT_TYPE = type;
        file->FILE_NAME = title;
        file->UUID = QUuid::createUuid();
        file->setTitle(title);
        TContentFileData::instance().files.append(file);
        auto *extract = new TContentExtract;
        extract->EXTRACT_NUM = number;
        extract->FILE_NUM = number;
        extract->IS_DEFAULT = true;
        extract->EXTRACT_NAME = title;
        extract->file = file;
        file->extracts.append(extract);
        TContentFileData::instance().addExtract(extract);
        store->files.insert(file->UUID, bytes);
    }
    WatchedStore *store;
};

} // namespace

class ExtractWidgetMediaTest : public QObject
{
    Q_OBJECT
private slots:
    // The extract numbers match the files the test adds: 501 is the notation and 511 the image.
    // Only the image row opens a preview.
    void fetchingMediaWindow_data()
    {
        QTest::addColumn<int>("usage");
        QTest::addColumn<int>("extract");
        QTest::addColumn<bool>("preview");
        QTest::newRow("notation extract") << int(euPromptNotationPlay) << 501 << false;
        QTest::newRow("image preview") << int(euPromptImage) << 511 << true;
    }
    void fetchingMediaWindow()
    {
        QFETCH(int, usage);
        QFETCH(int, extract);
        QFETCH(bool, preview);
        libq_test::LibraryWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        WatchedMedia media;
        media.add(501, ctNotation, QStringLiteral("Melody"), libfix::notationData({QStringLiteral("4C5 4D5 4E5 4F5")}));
        media.add(511, ctImage, QStringLiteral("Red"), libfix::pngData(Qt::red, 60, 40));
        // Question 101 comes from the library world's data.
        TContentQuestion *q = TContentQuestionList::findQuestion(101);
        QVERIFY(q);
        q->setExtract(usage, extract, 0, QString());
        TContentExtractedWidget widget;
        widget.show();
        // The notation is read as soon as the extract is set. The image is not read until the
        // preview is opened, as the next check shows.
        widget.setExtract(&world.session, q, usage, 0);
        if (preview) {
            QVERIFY(media.store->windows.isEmpty());
            // The hand closes the image viewer as soon as it appears, so the click does not wait
            // on the user.
            libq_test::DialogHand<TImageViewerForm> hand([](TImageViewerForm *viewer) { viewer->close(); });
            widget.btnPreview->click();
            QVERIFY(hand.done());
        }
        // Exactly one read was made, under the "Fetching media" window with its bar at 5 of 10.
        QCOMPARE(media.store->windows, QStringList{QStringLiteral("Fetching media 5/10")});
        // After the fetch the window is either gone or hidden.
        QVERIFY(!TProgressForm::exists() || !TProgressForm::shared()->isVisible());
    }

    // A jazz chord of a loaded extract reads as the session's chord naming has it.
    void chordSymbolsInTheSessionsNaming()
    {
        libq_test::LibraryWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // Enables symbol 7, the symbol number given to the chord added below, for the drill
        // options row 15.
        QVERIFY(world.run(QStringLiteral("insert into G_DRILL_CHORD_SYMBOL (DRILL_OPTIONS_NUM, SYMBOL_NUM, ENABLED) "
                                         "values (15, 7, 1)")));
        TChordList &chords = TChordList::instance()->chords;
        // The chord is added to the global chord list before readSyllabi, so the session's naming
        // includes its "maj7" symbol.
        auto *chord = new TChord;
        chord->CHORD_NUM = 900001;
        chord->symbols.append(new TChordSymbol(900001, 7, QStringLiteral("maj7")));
        chords.append(chord);
        const bool loaded = world.session.readSyllabi(true);
        const QString named = world.session.chordNames().value(900001);
        WatchedMedia media;
        media.add(520, ctNotation, QStringLiteral("Changes"),
                  libfix::notationData({QStringLiteral("1C5")}, [](TNotationScore &score) {
                      auto *c = new TNotationBarChord;
                      c->isJazz = true;
                      c->chordNumber = 900001;
                      c->jazzRootDegree = 1;
                      score.insertBarChord(0, c);
                  }));
        TContentQuestion *q = TContentQuestionList::findQuestion(101);
        q->setExtract(euPromptNotationPlay, 520, 0, QString());
        TContentExtractedWidget widget;
        widget.setExtract(&world.session, q, euPromptNotationPlay, 0);
        const TNotationScore *score = widget.scoreWidget()->score();
        // The guards leave the text empty instead of crashing when the score has no bar or no
        // chord, so QVERIFY2 below reports the failure.
        const QString text = score->barCount() > 0 && score->barAt(0)->chordCount() > 0 ? score->barAt(0)->chord(0)->text : QString();
        // The chord is removed from the global list before any check, because a failing QVERIFY
        // returns early and would leave it in place.
        delete chords.takeAt(chords.indexOf(chord));
        QVERIFY2(loaded, qPrintable(world.session.result().fullText()));
        QCOMPARE(named, QStringLiteral("maj7"));
        QVERIFY2(text.endsWith(QStringLiteral("maj7")), qPrintable(text));
        // The loaded score takes its whole suffix map from the session, not only the suffix of
        // this chord.
        QCOMPARE(score->chordSymbolSuffixes, world.session.chordNames());
    }
};

VELNOR_TEST_CLASS(ExtractWidgetMediaTest);
#include "tst_extractwidgetmedia.moc"
