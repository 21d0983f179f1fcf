// The content authors' notation editor on a session over a fresh database: a new notation, the edit
// modes, notes written with the palette and saved (no editing marks written), the library store hook
// (a test store here) with its failure, bars inserted and deleted, clearing, chord symbols, and the page
// hosted for the library.
#include "editortestsupport.h"

#include "support/modalanswerer.h"
#include "support/sessiondatabase.h"
#include "support/testmain.h"

#include "adminframework/adminformgeneric.h"
#include "core/filehelpers.h"
#include "instruments/chordpads/choprobuttons.h"
#include "notationeditor/notationeditorhooks.h"
#include "notationeditor/notationeditorsettings.h"
#include "notationeditor/notationeditoruser.h"
#include "notation/notationbar.h"
#include "notationview/notepalette.h"
#include "records/appsession.h"
#include "records/library/contentfiledata.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/tplaycontrols.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>

#include <memory>

using velnor::test::MessageBoxAnswerer;
using velnor::test::MessageBoxScript;

namespace {

// Closes the score settings dialog that New opens, leaving the score as it is.
struct SettingsCloser {
    // The answerer's callback is handed widgets as they appear; it acts only on a
    // TNotationEditorSettings dialog and ignores anything else, and
    // hostedPageSavesToLibraryWithCtrlS checks through answered() that one was met.
    MessageBoxAnswerer answerer{[](QWidget *w) {
        if (auto *d = qobject_cast<TNotationEditorSettings *>(w))
            d->close();
    }};
};

// What the test store received; it fails when asked to.
struct TestStore {
    // Set before a save to make the hook report an error instead of keeping the data.
    bool fail = false;
    // Counts every call, failing ones included, because it is raised before fail is checked.
    int calls = 0;
    // Holds the data from the last successful call only; a failing call leaves it as it was.
    QByteArray bytes;
    // Installs the hook on construction. The lambda captures this, so each test declares its store
    // before the page: the page is destroyed first and the hook outlives it.
    TestStore()
    {
        notationeditorhooks::installStoreEditedNotation([this](TContentFile &file, const QByteArray &data,
                                                               TTaskResult &result, TAppSession *, QWidget *) {
            ++calls;
            // The failure path fills the task result with the message and the general error kind
            // and stores nothing; failedLibraryStoreIsReportedOnce expects the editor to turn this
            // into one box.
            if (fail)
                return result.set(QStringLiteral("The content store is offline."), TTaskResult::etGeneralError);
            // A default name is given only when the file has none; savesToLibraryThroughTheStore
            // looks for this exact name in the content catalogue.
            if (file.FILE_NAME.isEmpty())
                file.FILE_NAME = QStringLiteral("notation editor.velml");
            file.CONTENT_TYPE = ctNotation;
            // Rounds up to whole kilobytes: 0 bytes gives 0, 1 or 1024 bytes give 1, 1025 bytes
            // give 2.
            file.SIZE_KB = (data.size() + 1023) / 1024;
            bytes = data;
            return true;
        });
    }
    // Installing nullptr removes the hook, so later tests such as withoutStoreTheLibrarySaveFails
    // run with no store.
    ~TestStore() { notationeditorhooks::installStoreEditedNotation(nullptr); }
};

} // namespace

// Every test builds its own page over the single session made in initTestCase; files written by
// the tests go under m_dir.
class TestNotationEditorUser : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Nothing else can run without the session database, so its error text is shown when it
        // fails to open.
        QVERIFY2(m_db.ok(), qPrintable(m_db.error()));
        m_session = std::make_unique<TAppSession>();
        m_session->attachDatabases();
        TTaskResult r;
        // The time signature, tonality and instrument catalogues are read into their instance()
        // singletons once here; every page built later reads them from there.
        QVERIFY(TTimeSigData::instance().readDB(r, m_db.main()));
        QVERIFY(TTonalityData::instance().load(r, m_db.main()));
        QVERIFY(TInstrumentData::instance().load(r, m_db.main()));
        QVERIFY(m_dir.isValid());
    }
    void cleanupTestCase() { m_session.reset(); }

    // A fresh page holds one editable part named Piano with one bar, is untitled and unmodified,
    // and starts in the notate mode.
    void newNotation()
    {
        TNotationEditorUser page(m_session.get(), nullptr);
        const TNotationScore *s = page.score();
        QCOMPARE(s->partCount(), 1);
        QCOMPARE(s->part(0)->partName, QStringLiteral("Piano"));
        QVERIFY(s->part(0)->editable);
        QCOMPARE(s->barCount(), 1);
        QCOMPARE(page.title(), QStringLiteral("(Untitled)"));
        QCOMPARE(s->mouseMode(), int(mmEditingChords));
        QVERIFY(!page.isModified());
        QVERIFY(!page.btnHelp->isVisibleTo(&page));
        // With a single bar there is no bar that may be removed, so Delete Bar starts disabled.
        QVERIFY(!page.btnDeleteBar->isEnabled());
        QCOMPARE(page.helpPage(), QStringLiteral("/main/notation.html"));
        QCOMPARE(s->playMode, 15);
    }

    // Note-writing modes show the note palette; the figured and jazz modes show chord pad pages 0
    // and 1 and switch on pure beats; the play mode shows neither.
    void editModesShowTheirTools_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("palette");
        QTest::addColumn<int>("chordPage");  // -1: pads hidden
        QTest::addColumn<bool>("pureBeats");
        QTest::newRow("notate") << int(mmEditingChords) << true << -1 << false;
        QTest::newRow("single notes") << int(mmEditingNotes) << true << -1 << false;
        QTest::newRow("figured") << int(mmEditingFiguredChords) << false << 0 << true;
        QTest::newRow("jazz") << int(mmEditingJazzChords) << false << 1 << true;
        QTest::newRow("play") << int(mmSelectToPlay) << false << -1 << false;
    }
    void editModesShowTheirTools()
    {
        QFETCH(int, mode);
        QFETCH(bool, palette);
        QFETCH(int, chordPage);
        QFETCH(bool, pureBeats);
        TNotationEditorUser page(m_session.get(), nullptr);
        // The key is cleared first so the last checks can show that the mode change sets it to
        // major; every row expects major, including play.
        page.score()->keyTonality = TTonalityClass::tonNone;
        // Moving to a different mode first makes the next call a real change even for
        // mmEditingChords, the page's starting mode, so the mode change code always runs.
        page.editMode->setCurrentValue(mode == mmEditingChords ? int(mmSelectToPlay) : int(mmEditingChords));
        page.editMode->setCurrentValue(mode);
        QCOMPARE(page.score()->mouseMode(), mode);
        QCOMPARE(page.notePaletteGroup->isVisibleTo(&page), palette);
        QCOMPARE(page.chordPalettes->isVisibleTo(&page), chordPage >= 0);
        if (chordPage >= 0)
            QCOMPARE(page.chordPalettes->currentIndex(), chordPage);
        QCOMPARE(page.score()->addPureBeats, pureBeats);
        QCOMPARE(page.score()->keyTonality, int(TTonalityClass::tonMajor));
        // Delete/Clear is expected enabled only in the rows where the chord pads stay hidden.
        QCOMPARE(page.btnDeleteClear->isEnabled(), chordPage < 0);
    }

    void savedFileCarriesNoEditingMarks()
    {
        TNotationEditorUser page(m_session.get(), nullptr);
        page.resize(900, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The file is saved with 2 so it can be told apart from the 15 the page sets on loading.
        page.score()->playMode = 2;
        const QString source = m_dir.filePath(QStringLiteral("source.velml"));
        // An empty string from saveFile and loadFile means success throughout these tests.
        QVERIFY(page.score()->saveFile(source).isEmpty());
        QVERIFY(page.loadFile(source).isEmpty());
        QCOMPARE(page.score()->playMode, 15);
        QTest::keyClick(page.notation()->canvasWidget(), Qt::Key_4, Qt::KeypadModifier);
        editortest::clickNotes(*page.notation(), 3);
        QCOMPARE(editortest::noteCount(*page.score()), 3);
        QVERIFY(page.isModified());
        // The canvas must have focus for the Ctrl+S key press to reach the page.
        page.notation()->canvasWidget()->setFocus();
        // Ctrl+S writes to the path loaded above, as the fileName check that follows confirms.
        QTest::keyClick(page.notation()->canvasWidget(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!page.isModified());
        QCOMPARE(page.fileName(), source);
        QVERIFY(page.score()->part(0)->editable);
        QCOMPARE(page.score()->playMode, 15);
        TNotationScore written;
        QVERIFY(written.loadFromFile(source).isEmpty());
        QCOMPARE(editortest::noteCount(written), 3);
        // The written file has a non-editable part and the play mode 2 it was loaded with, while
        // the page still shows an editable part and 15: these values belong to the page and are
        // not written.
        QVERIFY(!written.part(0)->editable);
        QCOMPARE(written.playMode, 2);
        // Export keeps the file name; the readable save adopts its path.
        QVERIFY(page.saveNotation(m_dir.filePath(QStringLiteral("export.xml")), TNotationEditorUser::skMusicXml));
        QCOMPARE(page.fileName(), source);
        const QString readable = m_dir.filePath(QStringLiteral("readable.xml"));
        QVERIFY(page.saveNotation(readable, TNotationEditorUser::skReadableXml));
        QCOMPARE(page.fileName(), readable);
        QCOMPARE(page.title(), QStringLiteral("readable.xml"));
        // The readable XML save is not in the score's own format, yet the page adopts its path and
        // title.
        QVERIFY(!TNotationScore::isOwnFormat(readFileBytes(readable)));
    }

    void failedWritesAndOpensKeepState()
    {
        TNotationEditorUser page(m_session.get(), nullptr);
        page.score()->part(0)->partName = QStringLiteral("Mine");
        // Marked modified so the test can show a failed save leaves the mark set.
        page.notation()->setModified(true);
        {
            MessageBoxScript boxes;
            // The missing subdirectory is never created, so the write fails; the script in this
            // block counts exactly one box.
            QVERIFY(!page.saveNotation(m_dir.filePath(QStringLiteral("missing/x.velml")), TNotationEditorUser::skOwnFormat));
            QCOMPARE(boxes.count(), 1);
        }
        QVERIFY(page.isModified());
        QVERIFY(page.fileName().isEmpty());
        const QString bad = m_dir.filePath(QStringLiteral("bad.velml"));
        // A file holding plain text that is not notation, for a failing open.
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not notation");
        f.close();
        MessageBoxScript boxes;
        // The failed open returns its error text, shows one box and leaves the score, the empty
        // file name and the file's bytes as they were.
        QVERIFY(!page.loadFile(bad).isEmpty());
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(page.score()->part(0)->partName, QStringLiteral("Mine"));
        QVERIFY(page.fileName().isEmpty());
        QCOMPARE(readFileBytes(bad), QByteArray("not notation"));
    }

    void savesToLibraryThroughTheStore()
    {
        TestStore store;
        TNotationEditorUser page(m_session.get(), nullptr);
        // Writes one note into bar 0 of part 0, as the stored noteCount of 1 confirms.
        editortest::fillMeasure(*page.score(), 0, 0, QStringLiteral("1C5"));
        page.notation()->setModified(true);
        const int before = TContentFileData::instance().files.count();
        QSignalSpy changed(m_session.get(), &TAppSession::contentFilesChanged);
        // An empty path with skLibrary sends the data through the installed store hook instead of
        // to a file.
        QVERIFY(page.saveNotation(QString(), TNotationEditorUser::skLibrary));
        QCOMPARE(store.calls, 1);
        QCOMPARE(changed.count(), 1);
        QVERIFY(!page.isModified());
        // A successful library save adds exactly one entry to the content catalogue and emits
        // contentFilesChanged once.
        QCOMPARE(TContentFileData::instance().files.count(), before + 1);
        TNotationScore stored;
        QVERIFY(stored.loadFromData(store.bytes).isEmpty());
        QCOMPARE(editortest::noteCount(stored), 1);
        // As with file saves, the stored data carries the part as not editable.
        QVERIFY(!stored.part(0)->editable);
        bool found = false;
        for (const TContentFile *file : TContentFileData::instance().files.items)
            found = found || (file->FILE_NAME == QLatin1String("notation editor.velml") && file->CONTENT_TYPE == ctNotation);
        QVERIFY(found);
    }

    // A failing store must show one box, keep the modified mark, emit no change and add no
    // catalogue entry.
    void failedLibraryStoreIsReportedOnce()
    {
        TestStore store;
        store.fail = true;
        TNotationEditorUser page(m_session.get(), nullptr);
        page.notation()->setModified(true);
        const int before = TContentFileData::instance().files.count();
        QSignalSpy changed(m_session.get(), &TAppSession::contentFilesChanged);
        MessageBoxScript boxes;
        QVERIFY(!page.saveNotation(QString(), TNotationEditorUser::skLibrary));
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.texts().join(QString()).contains(QLatin1String("Unable to save notation to library")));
        QVERIFY(page.isModified());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(TContentFileData::instance().files.count(), before);
        // The part is still editable on the page after the failed save.
        QVERIFY(page.score()->part(0)->editable);
    }

    // No TestStore is alive here, so the hook was last set to nullptr and saveToLibrary has
    // nothing to call.
    void withoutStoreTheLibrarySaveFails()
    {
        TNotationEditorUser page(m_session.get(), nullptr);
        page.notation()->setModified(true);
        MessageBoxScript boxes;
        QVERIFY(!page.saveToLibrary());
        QCOMPARE(boxes.count(), 1);
        QVERIFY(page.isModified());
    }

    void deleteBarRefusesPickUp()
    {
        TNotationEditorUser page(m_session.get(), nullptr);
        page.resize(900, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        TNotationScore *s = page.score();
        // A pick-up one quarter long (durationTicks(4, 0) is the quarter used in the score
        // settings tests).
        s->anacrusisLength = notation::durationTicks(4, 0);
        // The count given to setBarCount leaves the pick-up out: with a pick-up, 1 gives two bars
        // and 3 gives four, as the barCount check below shows.
        s->setBarCount(1, 0);
        // The bars were changed on the score directly, so the page's buttons are refreshed by
        // hand.
        page.updateControls();
        QVERIFY(!page.btnDeleteBar->isEnabled());  // a pick-up bar and one more
        s->setBarCount(3, s->anacrusisLength);
        page.updateControls();
        QVERIFY(page.btnDeleteBar->isEnabled());
        QCOMPARE(s->barCount(), 4);
        // Delete Bar does not remove a bar itself; it puts the score in a mode where the next bar
        // clicked is deleted.
        page.btnDeleteBar->click();
        QCOMPARE(s->mouseMode(), int(mmSelectToDelete));
        page.notation()->refresh();
        {
            MessageBoxScript boxes;
            // Clicking just below bar 0, the pick-up, is refused with one box; the bar count stays
            // 4 and the mode stays set so another bar can be chosen.
            const QPoint p = editortest::columnPixel(*s, 0, 0) + QPoint(0, 10);
            QTest::mouseMove(page.notation()->canvasWidget(), p);
            QTest::mouseClick(page.notation()->canvasWidget(), Qt::LeftButton, Qt::NoModifier, p);
            QCOMPARE(boxes.count(), 1);
            QCOMPARE(s->barCount(), 4);
            QCOMPARE(s->mouseMode(), int(mmSelectToDelete));
        }
        page.notation()->refresh();
        // Clicking bar 2 deletes it, after which the score returns to the notate mode and the page
        // is marked modified.
        const QPoint p = editortest::columnPixel(*s, 2, 0) + QPoint(0, 10);
        QTest::mouseMove(page.notation()->canvasWidget(), p);
        QTest::mouseClick(page.notation()->canvasWidget(), Qt::LeftButton, Qt::NoModifier, p);
        QCOMPARE(s->barCount(), 3);
        QCOMPARE(s->mouseMode(), int(mmEditingChords));
        QVERIFY(page.isModified());
    }

    void insertBarKeepsCompensatingBarLast()
    {
        TNotationEditorUser page(m_session.get(), nullptr);
        TNotationScore *s = page.score();
        s->anacrusisLength = notation::durationTicks(4, 0);
        // With a compensating pick-up the last bar is short, so its irregularLength is positive.
        s->anacrusisCompensating = true;
        s->setBarCount(2, 0);
        const int last = s->lastBar()->irregularLength;
        QVERIFY(last > 0);
        // Pick-up plus two bars make three; the inserted bar makes four, placed before the short
        // last bar so that one stays last with its length and the new bar at index 2 has regular
        // length.
        page.btnInsertBar->click();
        QCOMPARE(s->barCount(), 4);
        QCOMPARE(s->lastBar()->irregularLength, last);
        QCOMPARE(s->barAt(2)->irregularLength, 0);
        QVERIFY(page.isModified());
    }

    void clearNotesDisablesOtherTools()
    {
        TNotationEditorUser page(m_session.get(), nullptr);
        // The first click enters clear mode and disables every other listed tool; the same button
        // stays enabled and a second click returns to the notate mode.
        page.btnDeleteClear->click();
        QCOMPARE(page.score()->mouseMode(), int(mmSelectToClear));
        for (QWidget *w : std::initializer_list<QWidget *>{page.btnMiscFile, page.btnSettings, page.btnInsertBar,
                                                           page.editMode, page.playControls, page.notePalette})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QVERIFY(page.btnDeleteClear->isEnabled());
        page.btnDeleteClear->click();
        QCOMPARE(page.score()->mouseMode(), int(mmEditingChords));
        QVERIFY(page.btnSettings->isEnabled());
    }

    void figuredChordWrittenFromPad()
    {
        TNotationEditorUser page(m_session.get(), nullptr);
        TNotationScore *s = page.score();
        // Chord number 5 with no chord selected leaves the score unmodified.
        page.on_figuredPalette_chordClicked(5);  // nothing selected: nothing changes
        QVERIFY(!page.isModified());
        // A chord at the start of bar 0 with number 1.
        auto *chord = new TNotationBarChord;
        chord->barOffset = 0;
        chord->chordNumber = 1;
        s->insertBarChord(0, chord);
        // Selecting it puts it on the pad without marking the score modified.
        page.on_Notation_BarChordSelected(0, chord);
        QVERIFY(!page.isModified());  // showing the chord on the pad writes nothing back
        // Clicking the number the chord already has writes nothing; only a different number, 5,
        // changes the chord and marks the score.
        page.on_figuredPalette_chordClicked(1);
        QVERIFY(!page.isModified());
        page.on_figuredPalette_chordClicked(5);
        QCOMPARE(chord->chordNumber, 5);
        QVERIFY(page.isModified());
        // Cleared so the next check shows that clearAll marks the score by itself.
        page.notation()->setModified(false);
        page.on_figuredPalette_clearAll();
        QCOMPARE(s->barChordCount(false), 0);
        QVERIFY(page.isModified());
    }

    void leavingAsksOnlyInTheMainWindow_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("leaves");
        // validateAndSave returns whether the page may be left: Yes keeps the user in the editor,
        // No leaves.
        QTest::newRow("yes returns to the editor") << int(QMessageBox::Yes) << false;
        QTest::newRow("no leaves") << int(QMessageBox::No) << true;
    }
    void leavingAsksOnlyInTheMainWindow()
    {
        QFETCH(int, answer);
        QFETCH(bool, leaves);
        TNotationEditorUser page(m_session.get(), nullptr);
        page.notation()->setModified(true);
        MessageBoxScript boxes({QMessageBox::StandardButton(answer)});
        QCOMPARE(page.validateAndSave(), leaves);
        QCOMPARE(boxes.count(), 1);
        // The hosted page sits in the form returned by hostForm; the test holds only that form, in
        // a unique_ptr, and does not delete the page itself.
        TNotationEditorUser *hosted = TNotationEditorUser::createHosted(m_session.get(), nullptr);
        std::unique_ptr<QWidget> form(hosted->hostForm());
        hosted->notation()->setModified(true);
        // Even when modified, the hosted page lets the user leave without a new box, so the count
        // stays 1.
        QVERIFY(hosted->validateAndSave());
        QCOMPARE(boxes.count(), 1);
    }

    void hostedPageSavesToLibraryWithCtrlS()
    {
        TestStore store;
        TNotationEditorUser *page = TNotationEditorUser::createHosted(m_session.get(), nullptr);
        std::unique_ptr<QWidget> form(page->hostForm());
        QVERIFY(form);
        // In the hosted page the caption group is hidden and the mode selector is no longer its
        // child.
        QVERIFY(!page->captionGroup->isVisibleTo(page));
        QCOMPARE(page->editMode->parentWidget() == page->captionGroup, false);
        SettingsCloser closer;  // a new library notation opens the score settings first
        // Empty data with a title opens a new, editable library notation; the settings dialog that
        // this opens is closed by the closer.
        page->openFromLibrary(QByteArray(), false, QStringLiteral("Tune"), nullptr);
        QVERIFY(closer.answerer.answered());
        QVERIFY(!page->btnMiscFile->isVisibleTo(form.get()));
        QCOMPARE(page->title(), QStringLiteral("Tune"));
        QVERIFY(page->loadError().isEmpty());
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the settings dialog goes
        // The form is made active and the canvas given focus so that Ctrl+S reaches the page; in
        // the hosted page it saves through the store.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        page->notation()->canvasWidget()->setFocus();
        QTest::keyClick(page->notation()->canvasWidget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(store.calls, 1);
    }

    // Rows cover an editable open, a view-only open and data that fails to load.
    void openFromLibrary_data()
    {
        QTest::addColumn<bool>("viewOnly");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("editable") << false << false;
        QTest::newRow("view only") << true << false;
        QTest::newRow("damaged") << false << true;
    }
    void openFromLibrary()
    {
        QFETCH(bool, viewOnly);
        QFETCH(bool, damaged);
        TNotationScore source;
        // addPart(-1) and addBar(-1) append, giving a score with one Oboe part and one bar.
        source.addPart(-1)->partName = QStringLiteral("Oboe");
        source.addBar(-1);
        editortest::fillMeasure(source, 0, 0, QStringLiteral("2C5 2E5"));
        // The damaged rows hand over bytes that do not load as notation.
        const QByteArray bytes = damaged ? QByteArray("VNML garbage") : source.toData();
        TNotationEditorUser *page = TNotationEditorUser::createHosted(m_session.get(), nullptr);
        std::unique_ptr<QWidget> form(page->hostForm());
        page->openFromLibrary(bytes, viewOnly, QStringLiteral("Extract"), nullptr);
        QCOMPARE(page->isViewOnly(), viewOnly);
        QCOMPARE(page->loadError().isEmpty(), !damaged);
        // View-only pages open in play mode and hide the mode selector and note palette; the
        // others open in the notate mode with both shown.
        QCOMPARE(page->score()->mouseMode(), int(viewOnly ? mmSelectToPlay : mmEditingChords));
        QCOMPARE(page->editMode->isVisibleTo(form.get()), !viewOnly);
        QCOMPARE(page->notePaletteGroup->isVisibleTo(page), !viewOnly);
        // The score content is checked only when the data loaded.
        if (!damaged) {
            QCOMPARE(page->score()->part(0)->partName, QStringLiteral("Oboe"));
            QCOMPARE(page->score()->part(0)->editable, !viewOnly);
            TNotationScore back;
            // The page's notationData loads back with the same two notes.
            QVERIFY(back.loadFromData(page->notationData()).isEmpty());
            QCOMPARE(editortest::noteCount(back), 2);
        }
    }

    void screenshot()
    {
        TNotationEditorUser page(m_session.get(), nullptr);
        page.resize(900, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTest::keyClick(page.notation()->canvasWidget(), Qt::Key_4, Qt::KeypadModifier);
        editortest::clickNotes(*page.notation(), 3);
        // Pending events are handled before grabbing so the written notes are drawn in the image.
        QCoreApplication::processEvents();
        const QImage shot = page.grab().toImage();
        QVERIFY(!shot.isNull());
        // The image is written to VELNOR_EDITOR_GRAB_DIR; whether the save succeeds is not
        // checked.
        shot.save(QStringLiteral(VELNOR_EDITOR_GRAB_DIR "/authors_notation_editor.png"));
    }

private:
    // Session database opened for the whole run; initTestCase checks it before anything else.
    velnor::test::SessionDatabase m_db;
    std::unique_ptr<TAppSession> m_session;
    // Scratch directory for the files the tests write; QTemporaryDir removes it when the test
    // object is destroyed.
    QTemporaryDir m_dir;
};

VELNOR_TEST_CLASS(TestNotationEditorUser);
#include "tst_notationeditoruser.moc"
