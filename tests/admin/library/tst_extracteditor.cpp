// The extract editor on stored library files: the texts of times and beats, lengths in bars and beats,
// ranges edited by beat and by time and written into the extract, the waveform's envelope computed once
// per file content, and playing a notation extract through the recording MIDI output.
#include "admin/library/contentextracteditor.h"
#include "admin/library/contentmusicalwidget.h"
#include "admin/library/librarypage.h"
#include "mediaworld.h"
#include "sound/front/audiosystem.h"
#include "sound/mididevices/midilocaldevices.h"
#include "sound/mididevices/mididevice.h"
#include "soundwidgets/chartsignal.h"
#include "support/modalanswerer.h"
#include "support/screenshots.h"
#include "support/settingsscope.h"
#include "support/testmain.h"
#include "uiwidgets/tplaycontrols.h"
#include "uiwidgets/ttexteditor.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

using media_test::MediaWorld;
using media_test::importOne;


// Beats of bars in one meter, after an optional anacrusis entry starting on a beat.
QVector<TNotationBeatPosition> beatsOf(int bars, int beatsInBar, int anacrusisBeat = 0)
{
    // Entries are built in the order bar, beats in bar, beat. An anacrusis is bar 0 with the
    // single entry at anacrusisBeat, so beatsOf(4, 4, 3) gives 17 entries starting {0, 4, 3}, {1,
    // 4, 1}, {1, 4, 2}.
    QVector<TNotationBeatPosition> list;
    // Zero, the default, adds no bar 0, so beatsOf(8, 4) gives exactly 32 entries, bars 1 to 8.
    if (anacrusisBeat > 0)
        list.append({0, beatsInBar, anacrusisBeat});
    for (int bar = 1; bar <= bars; ++bar)
        for (int beat = 1; beat <= beatsInBar; ++beat)
            list.append({bar, beatsInBar, beat});
    return list;
}

// Qt's setText emits textChanged but never textEdited, which is emitted only for user edits;
// emitting it by hand makes the editor react as it would to typing.
void type(QLineEdit *field, const QString &text)
{
    field->setText(text);
    emit field->textEdited(text);
}

} // namespace

class ExtractEditorTest : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before any test slot.
    void initTestCase() { media_test::useLocalDevices(); }

    // Every row is parsed against a file 120000 ms (2:00) long. A time is accepted as minutes, a
    // colon, two seconds digits (a blank may stand for the leading zero) and exactly three
    // millisecond digits, e.g. 1:05.250 = 60000 + 5000 + 250 = 65250.
    void timeTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");  // -1: refused
        QTest::newRow("plain") << "1:05.250" << 65250;
        QTest::newRow("blank for the leading zero") << "1: 5.250" << 65250;
        QTest::newRow("one-digit seconds") << "1:5.250" << -1;
        QTest::newRow("two-digit milliseconds") << "1:05.25" << -1;
        QTest::newRow("four-digit milliseconds") << "1:05.2500" << -1;
        QTest::newRow("sixty seconds") << "0:60.000" << -1;
        // 2:00.001 is 120001 ms, one past the file's length, while the next row shows the length
        // itself is accepted.
        QTest::newRow("beyond the file") << "2:00.001" << -1;
        QTest::newRow("the file's end") << "2:00.000" << 120000;
        QTest::newRow("no colon") << "105.250" << -1;
        QTest::newRow("negative minutes") << "-1:05.250" << -1;
    }
    void timeTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        // Preset to -1 so that an accepted parse which never wrote the value fails the comparison
        // below.
        int ms = -1;
        // The returned flag must match acceptance; the value is checked only for accepted rows,
        // since a refused parse promises nothing about it.
        QCOMPARE(TContentExtractEditor::parseTimeText(text, 120000, ms), expected >= 0);
        if (expected >= 0)
            QCOMPARE(ms, expected);
        QCOMPARE(TContentExtractEditor::timeText(65250), QStringLiteral("1:05.250"));
        // Minutes are neither capped at 59 nor padded, while seconds keep two digits and
        // milliseconds three: 62 * 60000 + 5004 = 3725004 ms gives 62:05.004.
        QCOMPARE(TContentExtractEditor::timeText(62 * 60000 + 5004), QStringLiteral("62:05.004"));
    }

    // Beat texts are bar:beat and lengths are bars:beats, both ends inclusive, over four bars of
    // 4/4. For example, 1:3 to 3:2 covers beats 3 and 4 of bar 1, all of bar 2 and beats 1 and 2
    // of bar 3: 2 + 4 + 2 = 8 beats, shown as 2:0. 1:3 to 2:4 covers 2 + 4 = 6 beats, shown as
    // 1:2.
    void beatRangeLengths_data()
    {
        QTest::addColumn<int>("anacrusisBeat");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("length");
        QTest::newRow("two whole bars") << 0 << "1:1" << "2:4" << "2:0";
        QTest::newRow("from a third beat to a second") << 0 << "1:3" << "3:2" << "2:0";
        QTest::newRow("from a third beat to a bar's end") << 0 << "1:3" << "2:4" << "1:2";
        QTest::newRow("within one bar") << 0 << "2:1" << "2:3" << "0:3";
        QTest::newRow("one beat") << 0 << "2:2" << "2:2" << "0:1";
        // With anacrusisBeat 3 the list begins with one entry for bar 0, which the beat text 0:3
        // names.
        QTest::newRow("anacrusis alone") << 3 << "0:3" << "0:3" << "1:0";
        QTest::newRow("anacrusis to the end of bar 2") << 3 << "0:3" << "2:4" << "2:0";
    }
    void beatRangeLengths()
    {
        QFETCH(int, anacrusisBeat);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, length);
        // A parentless editor needs no file for parsing: only the beat list set next is used.
        TContentExtractEditor editor(nullptr);
        editor.setBeatList(beatsOf(4, 4, anacrusisBeat));
        int first = -1;
        int last = -1;
        // parseBeatText writes a position that beatRangeLengthText then takes as a range end.
        QVERIFY(editor.parseBeatText(from, first));
        QVERIFY(editor.parseBeatText(to, last));
        QCOMPARE(editor.beatRangeLengthText(first, last), length);
        int none = -1;
        // Bar 9 is outside the four bars in the list, and a non-numeric beat is refused as well.
        QVERIFY(!editor.parseBeatText(QStringLiteral("9:1"), none));
        QVERIFY(!editor.parseBeatText(QStringLiteral("1:x"), none));
    }

    void notationRangeByBeat()
    {
        MediaWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // The notation has 8 bars, so the full range runs from 1:1 to 8:4.
        TContentFile *file = importOne(world, world.makeNotation(QStringLiteral("eight.velml"), 8));
        QVERIFY(file);
        // The new extract copies the default one but takes an unused number and is not the
        // default. It is marked as a new record and registered both with the file and with the
        // shared extract data, so the save at the end has a row to write.
        auto *extract = new TContentExtract(*file->defaultExtract());
        extract->EXTRACT_NUM = 990001;
        extract->IS_DEFAULT = false;
        extract->START_POS = 1;
        extract->START_BEAT = 1;
        extract->END_POS = 8;
        // END_AFTER_BEAT 0 stores the end as the end of bar END_POS, so this range starts as the
        // whole score.
        extract->END_AFTER_BEAT = 0;
        extract->newRecord = true;
        file->extracts.append(extract);
        TContentFileData::instance().addExtract(extract);

        TContentExtractEditor editor(nullptr);
        QVERIFY(editor.loadExtract(file, extract));
        QCOMPARE(editor.windowCaption->text(), QStringLiteral("Notation Extract"));
        // 8 bars of 4 beats give 32 entries.
        QCOMPARE(editor.beatList().size(), 32);
        QCOMPARE(editor.startTime->text(), QStringLiteral("1:1"));
        QCOMPARE(editor.endTime->text(), QStringLiteral("8:4"));
        QCOMPARE(editor.totalTime->text(), QStringLiteral("8:4"));
        // 32 beats make 8 bars exactly, so the length reads 8:0.
        QCOMPARE(editor.rangeDuration->text(), QStringLiteral("8:0"));
        // The end at the last beat of bar 5 is stored as "to the end of bar 5".
        type(editor.endTime, QStringLiteral("5:4"));
        QCOMPARE(extract->END_POS, 5);
        QCOMPARE(extract->END_AFTER_BEAT, 0);
        // The range is now 2:3 to 5:4: beats 3 and 4 of bar 2 plus bars 3 to 5, 2 + 12 = 14 beats,
        // which is 3:2.
        type(editor.startTime, QStringLiteral("2:3"));
        QCOMPARE(extract->START_POS, 2);
        QCOMPARE(extract->START_BEAT, 3);
        QCOMPARE(editor.rangeDuration->text(), QStringLiteral("3:2"));
        // A start after the end is refused and changes nothing.
        type(editor.startTime, QStringLiteral("6:1"));
        // A refusal is shown through the field's "error" dynamic property, and the extract keeps
        // the start it had.
        QVERIFY(editor.startTime->property("error").toBool());
        QCOMPARE(extract->START_POS, 2);
        // A one-beat extract is allowed; the score's last beat is stored by its number.
        type(editor.startTime, QStringLiteral("5:4"));
        QVERIFY(!editor.startTime->property("error").toBool());
        type(editor.endTime, QStringLiteral("8:4"));
        QCOMPARE(extract->END_POS, 8);
        QCOMPARE(extract->END_AFTER_BEAT, 4);
        // Closing keeps everything and the page writes it.
        editor.extractName->setText(QStringLiteral("Middle"));
        editor.show();
        // Resized after show, so the screenshot has a fixed size.
        editor.resize(1150, 700);
        velnor::test::saveShot(&editor, QStringLiteral("extract-editor-notation.png"));
        editor.close();
        QCOMPARE(extract->EXTRACT_NAME, QStringLiteral("Middle"));
        TTaskResult result;
        // Writes the file and its extracts to the main database; on failure the result's full text
        // becomes the message.
        QVERIFY2(saveCommitted(result, world.db.main(), *file), qPrintable(result.fullText()));
        // Exactly one row must hold the final range 5:4 to 8:4 under the new number and name.
        QCOMPARE(world.count(QStringLiteral("select count(*) from C_CONTENT_EXTRACT where EXTRACT_NUM = 990001 and "
                                            "START_POS = 5 and START_BEAT = 4 and END_POS = 8 and END_AFTER_BEAT = 4 "
                                            "and EXTRACT_NAME = 'Middle'")),
                 1);
    }

    void playingANotationExtractReachesTheMidiOutput()
    {
        MediaWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // A two-bar notation is loaded through its default extract, which plays the whole range.
        TContentFile *file = importOne(world, world.makeNotation(QStringLiteral("two.velml"), 2));
        QVERIFY(file);
        TContentExtractEditor editor(nullptr);
        QVERIFY(editor.loadExtract(file, file->defaultExtract()));
        velnor::test::SettingsScope settings;
        // Output goes to the recording device with no GM reset. Setting the delay to 0 lets notes
        // start as soon as play is toggled.
        settings->midiOutput = true;
        settings->midiOutputDevice = QStringLiteral("Recording output");
        settings->midiGmReset = false;
        settings->delayBeforePlayMsecs = 0;
        // Opens the MIDI output set above before the device is looked up.
        TAudioSystem::instance()->openMidiOutput(nullptr);
        TMidiSystem *midi = TMidiSystem::instance();
        // The device is found by the index of its name; qobject_cast gives null when it is not a
        // recording output, which the next line fails on.
        auto *output = qobject_cast<TMidiOutputRecording *>(
            midi->output(midi->outputNames().indexOf(QStringLiteral("Recording output"))));
        QVERIFY(output);
        // Drops anything recorded earlier, so only messages from this play are counted.
        output->clearRecords();
        editor.playControlsRange->togglePlay();
        QVERIFY(editor.playControlsRange->isPlaying());
        // Collects keys of Note On messages in the order they were recorded. The status byte's
        // high nibble 0x90 is Note On on any channel, the key is bits 8 to 14 and the velocity
        // bits 16 to 22. A velocity of 0 is skipped because MIDI treats such a Note On as a Note
        // Off.
        auto noteOns = [output]() {
            QList<int> keys;
            for (const TMidiRecord &record : output->records())
                if ((record.message & 0xF0) == 0x90 && ((record.message >> 16) & 0x7F) > 0)
                    keys << int((record.message >> 8) & 0x7F);
            return keys;
        };
        // The score's first notes, C and then D a tone higher, reach the output.
        QTRY_VERIFY_WITH_TIMEOUT(noteOns().size() >= 2, 10000);
        // C to D is two semitones.
        QCOMPARE(noteOns().at(1) - noteOns().at(0), 2);
        // The second toggle stops the range, and stopAll halts any sound still running, so nothing
        // plays on after the slot.
        editor.playControlsRange->togglePlay();
        TAudioSystem::instance()->stopAll();
    }

    void audioRangeByTimeAndTheEnvelopeCache()
    {
        MediaWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // Audio import must be allowed before the WAV file is imported.
        TContentImportPermissions::current().audio = true;
        TContentFile *file = importOne(world, world.makeAudio(QStringLiteral("five.wav"), 5.0));
        QVERIFY(file);
        // Emptying both the envelope cache and the known content hashes forces the first editor
        // below to fetch the bytes and compute the envelope.
        TDerivedDataItem::clearWaveEnvelopeCache(TDerivedDataItem::cacheDir());
        TContentFileStore::contentHashes().clear();
        TContentExtract *extract = file->defaultExtract();
        {
            TContentExtractEditor editor(nullptr);
            QVERIFY(editor.loadExtract(file, extract));
            QCOMPARE(editor.windowCaption->text(), QStringLiteral("Audio Extract"));
            // For this five-second file the envelope has as many points as the chart width limit,
            // 1000.
            QCOMPARE(editor.chartWidthLimit(), 1000);
            QCOMPARE(editor.sliderScale(), 1);
            // The first load computes exactly one envelope from exactly one fetch.
            QCOMPARE(editor.envelopeComputeCount(), 1);
            QCOMPARE(editor.mediaFetchCount(), 1);
            QVERIFY(editor.signalChart->isVisibleTo(&editor));
            QCOMPARE(editor.signalChart->envelope().envelopeLength(), 1000);
            type(editor.startTime, QStringLiteral("0:01.000"));
            type(editor.endTime, QStringLiteral("0:03.500"));
            // Audio positions are stored in milliseconds: 0:01.000 gives 1000, 0:03.500 gives
            // 3500, and their difference of 2500 reads 0:02.500.
            QCOMPARE(extract->START_POS, 1000);
            QCOMPARE(extract->END_POS, 3500);
            QCOMPARE(editor.rangeDuration->text(), QStringLiteral("0:02.500"));
            editor.show();
            editor.resize(1150, 700);
            // Zoom is fixed before the screenshot.
            editor.setZoom(1.0);
            velnor::test::saveShot(&editor, QStringLiteral("extract-editor-audio.png"));
            // The end before the start is refused.
            type(editor.endTime, QStringLiteral("0:00.500"));
            QVERIFY(editor.endTime->property("error").toBool());
            // The refused end leaves END_POS at 3500.
            QCOMPARE(extract->END_POS, 3500);
            // Playing reuses the bytes this editor already holds.
            editor.on_playControls_playClicked();
            QCOMPARE(editor.mediaFetchCount(), 1);
        }
        {
            // Same bytes: the cached envelope serves, nothing is fetched or computed.
            TContentExtractEditor editor(nullptr);
            QVERIFY(editor.loadExtract(file, extract));
            // No envelope is computed and nothing is fetched, because the hash is still known.
            QCOMPARE(editor.envelopeComputeCount(), 0);
            QCOMPARE(editor.mediaFetchCount(), 0);
        }
        {
            // A new process knows no hashes: the bytes are fetched once, for the check and for play.
            TContentFileStore::contentHashes().clear();
            // The store's memory cache is emptied too, so the bytes must come through a real
            // fetch.
            world.store->memoryCache.clear();
            TContentExtractEditor editor(nullptr);
            QVERIFY(editor.loadExtract(file, extract));
            // The envelope cache emptied at the start of the slot is not emptied again, so it
            // still serves once the fetched bytes identify the content.
            QCOMPARE(editor.envelopeComputeCount(), 0);
            QCOMPARE(editor.mediaFetchCount(), 1);
            editor.on_playControls_playClicked();
            // Play reuses the bytes fetched for the hash check instead of fetching them a second
            // time.
            QCOMPARE(editor.mediaFetchCount(), 1);
        }
    }

    // A read-only extract changes nothing; one that questions use keeps its range and musical content
    // but takes a new name, description and tags.
    void lockedExtractsShowWhy_data()
    {
        // The columns are: whether the extract is editable, whether questions use it, the expected
        // lock text, and whether the name and description fields stay enabled.
        QTest::addColumn<bool>("editable");
        QTest::addColumn<bool>("used");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("named");
        QTest::newRow("read-only") << false << false << "You cannot edit this read-only extract." << false;
        QTest::newRow("used by a question")
            << true << true
            << "This extract is used by one or more questions: its range and musical content cannot be changed."
            << true;
        // An empty text means no lock label and every field enabled.
        QTest::newRow("free") << true << false << "" << true;
    }
    void lockedExtractsShowWhy()
    {
        QFETCH(bool, editable);
        QFETCH(bool, used);
        QFETCH(QString, text);
        QFETCH(bool, named);
        MediaWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TContentFile *file = importOne(world, world.makeNotation(QStringLiteral("l.velml"), 2));
        QVERIFY(file);
        TContentExtract *extract = file->defaultExtract();
        // Both flags are set before loadExtract, which reads them when it sets up the fields.
        extract->EDITABLE = editable;
        extract->usedByQuestions = used;
        // The name is kept so that a locked name can be shown to survive the close.
        const QString name = extract->EXTRACT_NAME;
        TContentExtractEditor editor(nullptr);
        QVERIFY(editor.loadExtract(file, extract));
        // The lock label is visible only when a lock text is expected.
        QCOMPARE(editor.labelLocked->isVisibleTo(&editor), !text.isEmpty());
        if (!text.isEmpty())
            QCOMPARE(editor.labelLocked->text(), text);
        QCOMPARE(editor.extractName->isEnabled(), named);
        QCOMPARE(editor.description->isEnabled(), named);
        // The range and musical content are enabled only when there is no lock at all, so the used
        // row disables them while its name stays enabled.
        QCOMPARE(editor.musicalContent->isEnabled(), text.isEmpty());
        QCOMPARE(editor.startTime->isEnabled(), text.isEmpty());
        // setText also works on a disabled field, so the close alone decides whether the change is
        // stored.
        editor.extractName->setText(QStringLiteral("changed"));
        // Escape does not close the editor.
        editor.show();
        QTest::keyClick(&editor, Qt::Key_Escape);
        QVERIFY(editor.isVisible());
        editor.close();
        QCOMPARE(extract->EXTRACT_NAME, named ? QStringLiteral("changed") : name);
    }
};

VELNOR_TEST_CLASS(ExtractEditorTest);
#include "tst_extracteditor.moc"
