// The item properties editor and its musical content group on stored library items: what each kind
// shows, values written back on close and saved by the page, texts longer than their columns refusing
// the close, and the tonic that follows the tonality and key signature.
#include "admin/library/contentfileeditor.h"
#include "admin/library/contentmusicalwidget.h"
#include "admin/library/librarypage.h"
#include "mediaworld.h"
#include "support/modalanswerer.h"
#include "support/screenshots.h"
#include "support/settingsscope.h"
#include "support/testmain.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/ttempowidgets.h"
#include "uiwidgets/ttexteditor.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

using media_test::MediaWorld;
using media_test::importOne;


} // namespace

class FileEditorTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { media_test::useLocalDevices(); }

    void propertiesRoundTrip()
    {
        MediaWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TContentFile *file = importOne(world, world.makeNotation(QStringLiteral("song.velml"), 3));
        QVERIFY(file);
        // Uses the first composer's number, or 0 when there are no composers.
        const int composerNum = TComposerData::instance().isEmpty() ? 0 : TComposerData::instance().at(0)->COMPOSER_NUM;
        TContentFileEditor editor(&world.session, nullptr);
        editor.setFile(file);
        QCOMPARE(editor.windowCaption->text(), QStringLiteral("Notation Properties"));
        // Only notation shows a bar count; here it is the 3 bars the file was made with.
        QVERIFY(editor.barCount->isVisibleTo(&editor));
        QCOMPARE(editor.barCount->text(), QStringLiteral("3"));
        QVERIFY(!editor.labelLocked->isVisibleTo(&editor));
        editor.workName->setText(QStringLiteral("Song of the day"));
        editor.description->setPlainText(QStringLiteral("A short song"));
        editor.tags->setPlainText(QStringLiteral("song, short"));
        editor.copyright->setPlainText(QStringLiteral("(c) School"));
        editor.composer->setCurrentValue(composerNum);
        editor.catalog->setText(QStringLiteral("Op. 1"));
        editor.album->setText(QStringLiteral("First steps"));
        editor.musicalContent->keySignature->setCurrentValue(2);
        editor.musicalContent->tempo->tempoList()->setCurrentValue(120);
        editor.show();
        velnor::test::saveShot(&editor, QStringLiteral("item-properties.png"));
        // Closing writes the edited values into the file and its default extract, which marks the
        // file changed.
        editor.close();
        QVERIFY(file->isChanged());
        // Only the number is kept, because the catalogue is read again below and the item is
        // looked up afresh.
        const int fileNum = file->FILE_NUM;

        // A page saves the pending changes before it reads the catalogue again.
        TAdminContentFilePage page(ADMIN_CONTENT_FILE, &world.session, nullptr);
        QVERIFY(world.reload());
        TContentFile *reread = TContentFileData::instance().files.find(fileNum);
        QVERIFY(reread);
        TContentExtract *extract = reread->defaultExtract();
        QCOMPARE(reread->title(), QStringLiteral("Song of the day"));
        QCOMPARE(extract->EXTRACT_DESC, QStringLiteral("A short song"));
        QCOMPARE(extract->TAGS, QStringLiteral("song, short"));
        QCOMPARE(reread->COPYRIGHT, QStringLiteral("(c) School"));
        QCOMPARE(reread->COMPOSER_NUM, composerNum);
        QCOMPARE(extract->metaItem(miCatalogue), QStringLiteral("Op. 1"));
        QCOMPARE(extract->metaItem(miAlbum), QStringLiteral("First steps"));
        QCOMPARE(extract->START_KEY_SIG, 2);
        QCOMPARE(extract->START_TEMPO, 120);
        // The tempo term is not set by hand but follows from the tempo of 120 through
        // tempoRangeFor.
        QCOMPARE(extract->metaItemInt(miTempoTerm, -1), TTimeSigData::instance().tempoRangeFor(120));
        // The featured instrument was never chosen; it reads back as 0 rather than the -1 given
        // for a missing item.
        QCOMPARE(extract->metaItemInt(miFeaturedInstrument, -1), 0);
    }

    void kindsShowTheirFacts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("advanced");
        QTest::newRow("image") << "pic.png" << "Image Properties" << false;
        QTest::newRow("audio") << "tone.wav" << "Audio Properties" << true;
    }
    void kindsShowTheirFacts()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(bool, advanced);
        MediaWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // The image is 64 by 32 pixels, and the audio lasts 61.4 seconds, which rounds up to 62
        // seconds and reads 1:02.
        const QString path = name.endsWith(QLatin1String(".png")) ? world.makeImage(name, 64, 32)
                                                                  : world.makeAudio(name, 61.4);
        TContentFile *file = importOne(world, path);
        QVERIFY(file);
        TContentFileEditor editor(&world.session, nullptr);
        editor.setFile(file);
        QCOMPARE(editor.windowCaption->text(), caption);
        // Only audio gets a second tab and the ensemble field; the image shows its size instead.
        QCOMPARE(editor.tabWidget->count(), advanced ? 2 : 1);
        QCOMPARE(editor.ensemble->isVisibleTo(&editor), advanced);
        if (advanced) {
            // Seconds are rounded up.
            QCOMPARE(editor.duration->text(), QStringLiteral("1:02"));
        } else {
            QCOMPARE(editor.imageWidth->text(), QStringLiteral("64"));
            QCOMPARE(editor.imageHeight->text(), QStringLiteral("32"));
        }
    }

    void tooLongTextsRefuseTheClose()
    {
        MediaWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TContentFile *file = importOne(world, world.makeNotation(QStringLiteral("long.velml"), 1));
        QVERIFY(file);
        // The limit comes from the database column, so the test follows whatever the schema
        // allows.
        const int limit = TContentFile::copyrightLength(world.db.main());
        QVERIFY(limit > 0);
        TContentFileEditor editor(&world.session, nullptr);
        editor.setFile(file);
        editor.show();
        // Going 10 characters over gives a message that names the excess.
        editor.copyright->setPlainText(QString(limit + 10, QLatin1Char('c')));
        editor.description->setPlainText(QString(TContentExtract::descriptionLength(world.db.main()) + 5, QLatin1Char('d')));
        {
            // The script collects the texts of the message boxes shown while it exists.
            velnor::test::MessageBoxScript boxes;
            editor.close();
            QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Copyright message is 10 characters too long.")});
            QVERIFY(editor.isVisible());
        }
        editor.copyright->setPlainText(QStringLiteral("ok"));
        {
            velnor::test::MessageBoxScript boxes;
            editor.close();
            QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Description is 5 characters too long.")});
        }
        editor.description->setPlainText(QStringLiteral("fine"));
        // The advanced texts are bounded so that all of them together fit their column.
        for (QLineEdit *edit : {editor.catalog, editor.parentWorkName, editor.dateComposed, editor.datePremiered,
                                editor.arranger, editor.performer, editor.album}) {
            // QLineEdit::setText truncates to the field's maximum length, so 5000 characters come
            // back cut to metaTextMaxLength.
            edit->setText(QString(5000, QLatin1Char('m')));
            QCOMPARE(edit->text().size(), TContentFileEditor::metaTextMaxLength());
        }
        {
            velnor::test::MessageBoxScript boxes;
            editor.close();
            // With every text within bounds, no box appears and the editor closes.
            QCOMPARE(boxes.count(), 0);
            QVERIFY(!editor.isVisible());
        }
        TAdminContentFilePage page(ADMIN_CONTENT_FILE, &world.session, nullptr);
        velnor::test::MessageBoxScript none;
        // The page saves the values the editor wrote without showing any message.
        QVERIFY(page.validateAndSave());
        QCOMPARE(none.count(), 0);
    }

    void lockedItemsWriteNothing()
    {
        MediaWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TContentFile *file = importOne(world, world.makeNotation(QStringLiteral("locked.velml"), 1));
        QVERIFY(file);
        // The flag is set before setFile, which reads it to lock the general group.
        file->EDITABLE = false;
        TContentFileEditor editor(&world.session, nullptr);
        editor.setFile(file);
        QCOMPARE(editor.labelLocked->text(), QStringLiteral("You cannot edit this read-only item."));
        QVERIFY(!editor.generalGroup->isEnabled());
        // Typed into a disabled group; the close must not write it back.
        editor.workName->setText(QStringLiteral("other"));
        editor.close();
        QVERIFY(!file->isChanged());
    }

    // An item that questions use keeps its musical content, which the questions play and show, but
    // takes a new name, description and tags.
    void usedItemsKeepTheirDescriptionsEditable()
    {
        velnor::test::SettingsScope settings;
        // With this setting off, questions using an item lock its musical content.
        settings->mediaAllowEditingWithQuestions = false;
        MediaWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TContentFile *file = importOne(world, world.makeNotation(QStringLiteral("used.velml"), 2));
        QVERIFY(file && file->defaultExtract());
        file->usedByQuestions = true;
        // The tonality is remembered to show it survives the change attempted below.
        const int tonality = file->defaultExtract()->START_TONALITY;
        TContentFileEditor editor(&world.session, nullptr);
        editor.setFile(file);
        QVERIFY(editor.labelLocked->isVisibleTo(&editor));
        QCOMPARE(editor.labelLocked->text(),
                 QStringLiteral("This item is used by one or more questions: its musical content cannot be changed."));
        QVERIFY(editor.generalGroup->isEnabled());
        QVERIFY(editor.advancedGroup->isEnabled());
        QVERIFY(!editor.musicalContent->isEnabled());
        editor.workName->setText(QStringLiteral("Sonatina"));
        editor.description->setPlainText(QStringLiteral("Second movement, for sight-reading"));
        editor.tags->setPlainText(QStringLiteral("sonatina"));
        // Picks the last tonality; the disabled musical group must not store it on close.
        editor.musicalContent->tonality->setCurrentIndex(editor.musicalContent->tonality->count() - 1);
        editor.close();
        QCOMPARE(file->title(), QStringLiteral("Sonatina"));
        QCOMPARE(file->defaultExtract()->EXTRACT_DESC, QStringLiteral("Second movement, for sight-reading"));
        QCOMPARE(file->defaultExtract()->TAGS, QStringLiteral("sonatina"));
        QCOMPARE(file->defaultExtract()->START_TONALITY, tonality);
    }

    void tonicFollowsTonalityAndKey_data()
    {
        QTest::addColumn<int>("tonality");
        QTest::addColumn<int>("key");
        QTest::newRow("D major") << int(TTonalityClass::tonMajor) << 2;
        QTest::newRow("B flat major") << int(TTonalityClass::tonMajor) << -2;
        QTest::newRow("F sharp major") << int(TTonalityClass::tonMajor) << 6;
        QTest::newRow("E minor") << int(TTonalityClass::tonHarmonicMinor) << 1;
        QTest::newRow("C minor") << int(TTonalityClass::tonHarmonicMinor) << -3;
    }
    void tonicFollowsTonalityAndKey()
    {
        QFETCH(int, tonality);
        QFETCH(int, key);
        MediaWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // Computed independently: a major tonic lies a fifth up per sharp (down per flat) from C; a minor
        // one a minor third below its relative major.
        int expected = ((key * 7) % 12 + 12) % 12;
        if (tonality == TTonalityClass::tonHarmonicMinor)
            expected = (expected + 9) % 12;
        TContentMusicalWidget widget;
        widget.tonality->selectValue(tonality);
        widget.keySignature->setCurrentValue(key);
        const TNoteName derived = widget.derivedTonic();
        QVERIFY(derived != TNoteNameClass::nnNone);
        // Note names are letter * 5 + accidental (1 flat, 2 natural, 3 sharp), letters from C.
        static const int letterPitch[] = {0, 2, 4, 5, 7, 9, 11};
        // For example, D natural is 1 * 5 + 2 = 7: letterPitch[1] = 2, plus 2 - 2 = 0, gives 2. B
        // flat is 6 * 5 + 1 = 31: 11 + 1 - 2 = 10. The +12 keeps C flat at 11 instead of -1.
        const int pitchClass = (letterPitch[int(derived) / 5] + int(derived) % 5 - 2 + 12) % 12;
        QCOMPARE(pitchClass, expected);
        // The tonic combo is set to the derived note.
        QCOMPARE(widget.tonicNote->currentValue(-1), int(derived));
        // A mode implies no tonic: the tonic stays as it was.
        widget.tonality->selectValue(6);
        QCOMPARE(widget.tonicNote->currentValue(-1), int(derived));
    }

    void valuesOutsideTheListsAreKept()
    {
        MediaWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TContentExtract extract;
        extract.START_KEY_SIG = 9;
        extract.START_TIME_SIG = TTimeSigClass::tsNone;
        extract.START_TEMPO = 400;
        TContentMusicalWidget widget;
        widget.setContent(nullptr, &extract);
        // Key signature 9 is not among the list's values, so no item is selected.
        QCOMPARE(widget.keySignature->currentIndex(), -1);
        // storeContent writes the content back; the values that were never selected come through
        // unchanged instead of being reset.
        widget.storeContent();
        QCOMPARE(extract.START_KEY_SIG, 9);
        QCOMPARE(int(extract.START_TIME_SIG), int(TTimeSigClass::tsNone));
        QCOMPARE(extract.START_TEMPO, 400);
        // The term of 90 beats per minute stands in for a tempo in no range.
        QCOMPARE(extract.metaItemInt(miTempoTerm, -1), TTimeSigData::instance().tempoRangeFor(90));
    }
};

VELNOR_TEST_CLASS(FileEditorTest);
#include "tst_fileeditor.moc"
