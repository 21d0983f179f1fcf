// The panels that play: the scale and scale home key panels, the absolute pitch piano (MIDI and sine
// tone) and the polyrhythm pattern panel, over the supplied catalogues and the recording MIDI output.
#include "panelstestutil.h"

#include "../../../records/catalogue/smfreader.h"
#include "instruments/devices/pianowidget.h"
#include "notation/notationpart.h"
#include "notation/notationvoice.h"
#include "records/catalogue/polrhypattern.h"
#include "records/catalogue/scale.h"
#include "sound/front/audiosystem.h"
#include "soundmidi/playstring.h"
#include "sound/midiplay.h"
#include "support/modalanswerer.h"
#include "support/testmain.h"
#include "topics/reading/panels/absolutepitchpanel.h"
#include "topics/reading/panels/polyrhythmpanel.h"
#include "topics/reading/panels/scalepanels.h"
#include "uiwidgets/tlistwidget.h"
#include "uiwidgets/tplaycontrols.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTextBrowser>

#include <cmath>

using namespace panelstest;

namespace {

// Collects the texts of the QLabel widgets in row 0 of the notation's event widget grid, in grid
// order. Other widgets are skipped, and a missing row gives an empty list.
QStringList stepLabels(TNotation *staff)
{
    QStringList out;
    for (QWidget *widget : staff->eventWidgetOptions().grid.value(0))
        if (auto *label = qobject_cast<QLabel *>(widget))
            out << label->text();
    return out;
}

// Reads the first measure's first voice of the given part. A missing voice or an event index past
// its end gives false, so an out-of-range note counts as unmarked.
bool highlighted(TNotation *staff, int part, int event)
{
    const TNotationVoice *voice = staff->score()->part(part)->measureAt(0)->voiceOrNull(0);
    return voice && event < voice->eventCount() && voice->event(event)->highlighted;
}

// The frequency of a tone from its rising zero crossings, interpolated between samples.
double toneFrequency(const QVector<float> &samples, int rate)
{
    double first = -1, last = -1;
    int crossings = 0;
    for (int i = 1; i < samples.size(); ++i)
        if (samples.at(i - 1) < 0 && samples.at(i) >= 0) {
            // Interpolates linearly between the two samples. With -0.2 at i-1 = 9 and 0.6 at i =
            // 10, the crossing lies at 9 + 0.2/0.8 = 9.25.
            const double at = i - 1 + samples.at(i - 1) / (samples.at(i - 1) - samples.at(i));
            // -1 marks "no crossing yet", since every real position is at least 0.
            if (first < 0)
                first = at;
            last = at;
            ++crossings;
        }
    // There are crossings-1 whole periods between the first and last crossings. 101 crossings
    // spread over 2400 samples at 48000 Hz give 100*48000/2400 = 2000 Hz. Fewer than two crossings
    // give 0.
    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0;
}

} // namespace

// The helpers find the panel's scale list and staff by object name.
class ScalePanelsTest : public QObject
{
    Q_OBJECT
    TListWidget *list(QWidget &panel) { return panel.findChild<TListWidget *>("scaleList"); }
    TNotation *staff(QWidget &panel) { return panel.findChild<TNotation *>("notation"); }

private slots:
    void initTestCase()
    {
        useLocalDevices();
        QString error;
        QVERIFY2(loadCatalogues(error), qPrintable(error));
    }

    // Each row's value is the object name of the direction radio button to click.
    void everyScaleIsDrawnInEachDirectionWithItsSteps_data()
    {
        QTest::addColumn<QString>("direction");
        QTest::newRow("ascending") << "dirAsc";
        QTest::newRow("descending") << "dirDesc";
        QTest::newRow("both") << "dirAscDesc";
    }
    // The list must hold every scale number in catalogue order. Then, for each row, the first
    // staff part and its step labels are compared with what the scale's note string gives.
    void everyScaleIsDrawnInEachDirectionWithItsSteps()
    {
        QFETCH(QString, direction);
        TMScaInfoWidget panel;
        QList<int> expected;
        for (const TScale *scale : *TScaleList::instance())
            expected << scale->SCALE_NUM;
        QCOMPARE(listValues(list(panel)), expected);
        panel.findChild<QRadioButton *>(direction)->click();
        for (int row = 0; row < list(panel)->count(); ++row) {
            list(panel)->setCurrentRow(row);
            const TScale *scale = TScaleList::instance()->findScale(list(panel)->currentValue(0));
            // up holds the ascending keys played from the scale's note string.
            QList<int> up = playStringKeys(scale->NOTES_MP);
            QList<int> keys = up;
            // Descending reverses the ascending keys. Scale number 3 instead draws its ascending
            // keys followed by a fixed descent, in both of the last two directions.
            if (direction == QLatin1String("dirDesc")) {
                std::reverse(keys.begin(), keys.end());
                if (scale->SCALE_NUM == 3)
                    keys = up + playStringKeys(QStringLiteral("O5GFEDCO4BA"));
            } else if (direction == QLatin1String("dirAscDesc")) {
                if (scale->SCALE_NUM == 3) {
                    keys = up + playStringKeys(QStringLiteral("O5GFEDCO4BA"));
                } else {
                    // Both directions append the keys back down, leaving out the repeated top
                    // note, so n ascending notes give 2n-1 keys.
                    for (int i = up.size() - 2; i >= 0; --i)
                        keys << up.at(i);
                }
            }
            const QString what = scale->displayName();
            QCOMPARE(staffKeys(staff(panel), 0), keys);
            QStringList steps;
            // Each step is the absolute distance between neighbouring keys: 1 gives "S", 2 gives
            // "T", and any other distance its number. Keys 60, 62, 63 give "T", "S".
            for (int i = 1; i < keys.size(); ++i) {
                const int step = std::abs(keys.at(i) - keys.at(i - 1));
                steps << (step == 1 ? QStringLiteral("S") : step == 2 ? QStringLiteral("T") : QString::number(step));
            }
            QVERIFY2(stepLabels(staff(panel)) == steps, qPrintable(what));
        }
    }

    void bothDirectionsOfAnOctaveScaleDrawFifteenNotes()
    {
        TMScaInfoWidget panel;
        panel.setScaleNumbers(QStringLiteral("1"));
        panel.findChild<QRadioButton *>("dirAscDesc")->click();
        // An octave scale of 8 notes gives 8+7 = 15 keys and 14 steps between them.
        QCOMPARE(staffKeys(staff(panel), 0).size(), 15);
        QCOMPARE(stepLabels(staff(panel)).size(), 14);
    }

    void stepNamesFollowTheNamingSetting_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("key");
        // The step scale: C C E flat F G.
        QTest::newRow("semitones and tones") << 0 << QStringList{"0", "3", "T", "T"} << "Key: S: Semitone.  T: Tone.";
        QTest::newRow("half and whole steps") << 1 << QStringList{"0", "3", "WS", "WS"} << "Key: HS: Half Step.  WS: Whole Step.";
    }
    // The naming setting is changed before the panel is made, so the labels and the key text are
    // built with it.
    void stepNamesFollowTheNamingSetting()
    {
        QFETCH(int, setting);
        QFETCH(QStringList, steps);
        QFETCH(QString, key);
        velnor::test::SettingsScope settings;
        settings->langRhythm = setting;
        TMScaInfoWidget panel;
        panel.setScaleNumbers(QString::number(stepScale));
        QCOMPARE(stepLabels(staff(panel)), steps);
        QVERIFY(panel.findChild<QLabel *>("keyText")->text().startsWith(key));
        // The name for a single semitone also follows the setting: "HS" for 1, "S" otherwise.
        QCOMPARE(TMScaInfoWidget::stepName(1, setting), setting == 1 ? QStringLiteral("HS") : QStringLiteral("S"));
    }

    void descriptionsAreRichOnlyWhenTheyLookRich()
    {
        velnor::test::SettingsScope settings;
        settings->langRhythm = 1;
        TMScaInfoWidget panel;
        auto *description = panel.findChild<QTextBrowser *>("description");
        // The non-number "x" is dropped and the repeated 7 is kept, as the stored text shows.
        panel.setScaleNumbers(QStringLiteral("%1,%2,7,x,7").arg(richScale).arg(stepScale));
        QCOMPARE(panel.scaleNumbers(), QStringLiteral("%1,%2,7,7").arg(richScale).arg(stepScale));
        QCOMPARE(description->toPlainText(), QStringLiteral("Every step a quarter note"));
        // The first description is rich text, shown by a font-weight in its HTML. The second keeps
        // its angle signs and ampersand as plain characters.
        QVERIFY(description->toHtml().contains(QLatin1String("font-weight")));
        list(panel)->setCurrentRow(1);
        QCOMPARE(description->toPlainText(), QStringLiteral("Plain text with <angle> signs & more"));
        list(panel)->setCurrentRow(2);
        QCOMPARE(description->toPlainText(), TScaleList::instance()->findScale(7)->description);
    }

    void aClickPlaysTheDrawnScaleAsQuarterNotes()
    {
        SoundScope sound;
        TMScaInfoWidget panel;
        panel.setScaleNumbers(QStringLiteral("4"));
        QVERIFY(showAndSettle(&panel));
        TNotation *notation = staff(panel);
        clearRecording();
        // Clicking the centre of the staff's canvas starts playback.
        QTest::mouseClick(notation->canvasWidget(), Qt::LeftButton, {}, notation->canvasWidget()->rect().center());
        const QList<int> keys = playStringKeys(TScaleList::instance()->findScale(4)->NOTES_MP);
        // QTRY_VERIFY polls until this holds or times out. Only the last keys.size() recorded keys
        // must equal the scale's keys, so earlier recordings do not matter.
        QTRY_VERIFY(recordedKeys().size() >= keys.size() && recordedKeys().mid(recordedKeys().size() - keys.size()) == keys);
        QCOMPARE(notation->score()->positionMultiplier, 4);
    }

    // The list holds the mode of every home key in catalogue order. Each row draws two parts: the
    // mode as "Scale" and its source as "Source". The mode's first note is marked, as is the
    // source note at the 1-based DEGREE.
    void modesBesideTheirSourceScale()
    {
        TMScaHomKeyInfoWidget panel;
        QList<int> expected;
        for (const TScaleHomeKey *homeKey : *TScaleHomeKeyList::instance())
            expected << homeKey->scale->SCALE_NUM;
        QVERIFY(!expected.isEmpty());
        QCOMPARE(listValues(list(panel)), expected);
        for (int row = 0; row < list(panel)->count(); ++row) {
            list(panel)->setCurrentRow(row);
            const TScaleHomeKey *homeKey = TScaleHomeKeyList::instance()->at(row);
            QCOMPARE(panel.findChild<QLabel *>("sourceScale")->text(), homeKey->sourceScale->displayName());
            QCOMPARE(panel.findChild<QLabel *>("sourceDegree")->text(), QString::number(homeKey->DEGREE));
            QCOMPARE(staff(panel)->score()->partCount(), 2);
            QCOMPARE(staff(panel)->score()->part(0)->partName, QStringLiteral("Scale"));
            QCOMPARE(staff(panel)->score()->part(1)->partName, QStringLiteral("Source"));
            const QList<int> mode = staffKeys(staff(panel), 0);
            const QList<int> source = staffKeys(staff(panel), 1);
            QCOMPARE(mode, playStringKeys(homeKey->scale->NOTES_MP));
            QCOMPARE(source, playStringKeys(homeKey->sourceScale->NOTES_MP));
            QVERIFY(highlighted(staff(panel), 0, 0));
            QVERIFY(highlighted(staff(panel), 1, homeKey->DEGREE - 1));
            // The marked note of the source scale is the mode's first note.
            QCOMPARE(source.at(homeKey->DEGREE - 1) % 12, mode.first() % 12);
        }
    }

    void aDegreeBeyondTheSourceScaleMarksOnlyTheMode()
    {
        // The degree is changed only while the panel is built and restored straight after. The
        // panel shows the first home key when made, so it reads 40, which is past any source note.
        TScaleHomeKey *homeKey = TScaleHomeKeyList::instance()->at(0);
        const int saved = homeKey->DEGREE;
        homeKey->DEGREE = 40;
        TMScaHomKeyInfoWidget panel;
        homeKey->DEGREE = saved;
        QVERIFY(highlighted(staff(panel), 0, 0));
        for (int e = 0; e < staffKeys(staff(panel), 1).size(); ++e)
            QVERIFY(!highlighted(staff(panel), 1, e));
    }
};

class AbsolutePitchPanelTest : public QObject
{
    Q_OBJECT
    TPianoWidgetDesktop *piano(TAAbsPitInfoWidget &panel) { return panel.findChild<TPianoWidgetDesktop *>("piano"); }
    void press(TAAbsPitInfoWidget &panel, int key)
    {
        // Presses and releases hit the centre of the key's rectangle on the piano.
        QTest::mousePress(piano(panel), Qt::LeftButton, {}, piano(panel)->keyRect(key).center());
    }
    void release(TAAbsPitInfoWidget &panel, int key)
    {
        QTest::mouseRelease(piano(panel), Qt::LeftButton, {}, piano(panel)->keyRect(key).center());
    }

private slots:
    void initTestCase()
    {
        useLocalDevices();
        QString error;
        QVERIFY2(loadCatalogues(error), qPrintable(error));
    }

    // By default MIDI is selected, and the tuning box (435 to 445, starting at 440) and its label
    // are disabled. Choosing the sine wave enables both, and choosing MIDI disables them again.
    void theTuningIsOnlyForTheSineWave()
    {
        TAAbsPitInfoWidget panel;
        auto *tuning = panel.findChild<QSpinBox *>("tuning");
        QVERIFY(panel.findChild<QRadioButton *>("useMidi")->isChecked());
        QVERIFY(!tuning->isEnabled() && !panel.findChild<QLabel *>("lblTuning")->isEnabled());
        QCOMPARE(tuning->minimum(), 435);
        QCOMPARE(tuning->maximum(), 445);
        QCOMPARE(tuning->value(), 440);
        panel.findChild<QRadioButton *>("useSineWave")->click();
        QVERIFY(tuning->isEnabled() && panel.findChild<QLabel *>("lblTuning")->isEnabled());
        panel.findChild<QRadioButton *>("useMidi")->click();
        QVERIFY(!tuning->isEnabled());
        QVERIFY(piano(panel)->oneOctave());
        QCOMPARE(panel.toneGenerator().duration(), 500);
        QVERIFY(panel.toneGenerator().envelopeEnabled());
    }

    void aKeySoundsFourHalfNotesOfItsPitch_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("middle C") << 60;
        QTest::newRow("F sharp") << 66;
        QTest::newRow("top C") << 72;
    }
    void aKeySoundsFourHalfNotesOfItsPitch()
    {
        QFETCH(int, key);
        SoundScope sound(480);
        TAAbsPitInfoWidget panel;
        QVERIFY(showAndSettle(&panel));
        clearRecording();
        press(panel, key);
        // One press must record exactly four notes, all of the pressed key.
        QTRY_COMPARE(recordedKeys(), (QList<int>{key, key, key, key}));
    }

    void releasingAKeyStopsItsSound()
    {
        SoundScope sound(30);
        TAAbsPitInfoWidget panel;
        QVERIFY(showAndSettle(&panel));
        clearRecording();
        // A press records the key once, and playback is running when the first note arrives.
        press(panel, 64);
        QTRY_COMPARE(recordedKeys(), QList<int>{64});
        QVERIFY(TAudioSystem::instance()->midiPlay()->isPlaying());
        release(panel, 64);
        // Releasing stops playback at once, and 100 ms later no further note has been recorded.
        QVERIFY(!TAudioSystem::instance()->midiPlay()->isPlaying());
        QTest::qWait(100);
        QCOMPARE(recordedKeys(), QList<int>{64});
    }

    // A sine tone at the tuned A: A above middle C at the tuning, middle C nine semitones below it.
    void theSineWaveSoundsAtTheTunedPitch_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("tuning");
        QTest::newRow("A at 445") << 69 << 445;
        QTest::newRow("C at 445") << 60 << 445;
        QTest::newRow("A at 435") << 69 << 435;
        QTest::newRow("top C at 440") << 72 << 440;
    }
    void theSineWaveSoundsAtTheTunedPitch()
    {
        QFETCH(int, key);
        QFETCH(int, tuning);
        SoundScope sound;
        TAAbsPitInfoWidget panel;
        QVERIFY(showAndSettle(&panel));
        panel.findChild<QRadioButton *>("useSineWave")->click();
        panel.findChild<QSpinBox *>("tuning")->setValue(tuning);
        clearRecording();
        press(panel, key);
        const TToneGen &tone = panel.toneGenerator();
        QCOMPARE(tone.volume(), 40);
        // Half a second of samples matches the 500 ms duration checked in
        // theTuningIsOnlyForTheSineWave.
        QCOMPARE(tone.samples().size(), TToneGen::sampleRate / 2);
        // The expected frequency is the tuning times 2^((key-69)/12). Key 60 at 445 gives
        // 445*2^(-0.75), about 264.6 Hz.
        const double expected = tuning * std::pow(2.0, (key - 69) / 12.0);
        const double measured = toneFrequency(tone.samples(), TToneGen::sampleRate);
        // The tolerance is 0.2 percent of the expected value, about ±0.53 Hz at 264.6 Hz.
        QVERIFY2(std::abs(measured - expected) < expected * 0.002, qPrintable(QStringLiteral("%1 Hz").arg(measured)));
        // No MIDI for the sine wave, and the tuning leaves MIDI alone.
        QVERIFY(recordedKeys().isEmpty());
        release(panel, key);
        // After switching back to MIDI, the same key is recorded as the first note.
        panel.findChild<QRadioButton *>("useMidi")->click();
        press(panel, key);
        QTRY_VERIFY(!recordedKeys().isEmpty());
        QCOMPARE(recordedKeys().first(), key);
    }
};

class PolyrhythmPanelTest : public QObject
{
    Q_OBJECT
    TListWidget *list(TMPolRhyInfoWidget &panel) { return panel.findChild<TListWidget *>("patterns"); }
    TNotation *staff(TMPolRhyInfoWidget &panel) { return panel.findChild<TNotation *>("notation"); }

private slots:
    void initTestCase()
    {
        useLocalDevices();
        QString error;
        QVERIFY2(loadCatalogues(error), qPrintable(error));
    }

    // The constructor argument is the naming setting, as namesWithDurationMarkup uses it. The list
    // holds every pattern number with no row selected, yet the score already has its two parts and
    // their play settings, and the play bar is enabled.
    void theFirstPatternIsShownAsTwoHands()
    {
        TMPolRhyInfoWidget panel(0);
        QList<int> expected;
        for (const TPolRhyPattern *pattern : TPolRhyPatternList::instance())
            expected << pattern->patternNum;
        QVERIFY(expected.size() >= 7);
        QCOMPARE(listValues(list(panel)), expected);
        QCOMPARE(list(panel)->currentRow(), -1);
        TNotationScore *score = staff(panel)->score();
        QCOMPARE(score->partCount(), 2);
        QCOMPARE(score->part(0)->partName, QStringLiteral("Right Hand"));
        QCOMPARE(score->part(1)->partName, QStringLiteral("Left Hand"));
        QCOMPARE(int(score->part(0)->playChannel), 10);
        QCOMPARE(int(score->part(0)->playInstrument), 39);
        QCOMPARE(int(score->part(1)->playInstrument), 56);
        QCOMPARE(score->playMode, int(slAll | slPart));
        QCOMPARE(score->mouseMode(), int(mmSelectToPlay));
        QVERIFY(panel.findChild<TPlayControls *>("playControls")->isEnabled());
        QCOMPARE(panel.findChild<QSpinBox *>("repetitions")->value(), 2);
    }

    // Each hand plays the first number of "A against B" (right) or the second (left) once a bar, as
    // many bars as repetitions.
    void playbackRepeatsBothHands_data()
    {
        QTest::addColumn<int>("repetitions");
        QTest::newRow("once") << 1;
        QTest::newRow("twice") << 2;
        QTest::newRow("sixteen") << 16;
    }
    void playbackRepeatsBothHands()
    {
        QFETCH(int, repetitions);
        TMPolRhyInfoWidget panel(0);
        // Captures both counts from names such as "3 against 2". Patterns named any other way are
        // skipped.
        const QRegularExpression name(QStringLiteral("^(\\d+) against (\\d+)$"));
        for (int row = 0; row < list(panel)->count(); ++row) {
            const TPolRhyPattern *pattern = TPolRhyPatternList::instance().findPattern(list(panel)->valueAt(row, 0));
            const QRegularExpressionMatch match = name.match(pattern->patternName);
            if (!match.hasMatch())
                continue;
            list(panel)->setCurrentRow(row);
            // The score's playback bytes are read as a standard MIDI file, and any reader error
            // fails the row.
            const cataloguetest::SmfFile file =
                cataloguetest::readSmf(TMPolRhyInfoWidget::playbackData(*staff(panel)->score(), repetitions));
            QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
            int right = 0, left = 0, lastStart = -1, bars = 0;
            for (const auto &track : file.tracks)
                for (const cataloguetest::SmfNote &note : track) {
                    // Every note must be on channel 10 and be one of the two keys. Key 39 is
                    // counted for the right hand and key 56 for the left.
                    QCOMPARE(note.channel, 10);
                    right += note.key == 39;
                    left += note.key == 56;
                    QVERIFY(note.key == 39 || note.key == 56);
                    lastStart = qMax(lastStart, note.start);
                }
            // The number of bars is the end tick divided by the bar length. A zero bar length
            // leaves the bar check unenforced.
            bars = file.barTicks() > 0 ? file.endTick() / file.barTicks() : repetitions;
            // "3 against 2" played twice must give 6 right-hand and 4 left-hand notes.
            QCOMPARE(right, match.captured(1).toInt() * repetitions);
            QCOMPARE(left, match.captured(2).toInt() * repetitions);
            // The repetitions follow each other without a gap.
            QVERIFY(file.barTicks() == 0 || bars == repetitions);
        }
    }

    void thePlayBarPlaysThePattern()
    {
        SoundScope sound;
        TMPolRhyInfoWidget panel(0);
        QVERIFY(showAndSettle(&panel));
        clearRecording();
        QTest::mouseClick(panel.findChild<TPlayControls *>("playControls")->findChild<QPushButton *>("btnPlay"), Qt::LeftButton);
        // Both hands' notes must arrive as note-ons on channel 10.
        QTRY_VERIFY(recordedNoteOns().contains({10, 39}) && recordedNoteOns().contains({10, 56}));
        // Another pattern stops the sound.
        list(panel)->setCurrentRow(1);
        QVERIFY(!TAudioSystem::instance()->midiPlay()->isPlaying());
    }

    void namesWithDurationMarkup_data()
    {
        QTest::addColumn<int>("naming");
        QTest::addColumn<QString>("expected");
        QTest::newRow("UK") << 0 << "quavers against crotchets";
        QTest::newRow("US") << 1 << "eighth notes against quarter notes";
    }
    void namesWithDurationMarkup()
    {
        QFETCH(int, naming);
        QFETCH(QString, expected);
        // The first pattern's name is swapped for duration markup only while the panel is made,
        // because the list texts are built then. The name is restored before the check.
        TPolRhyPattern *pattern = TPolRhyPatternList::instance().patterns().first();
        const QString saved = pattern->patternName;
        pattern->patternName = QStringLiteral("[[duration=8 plural]] against [[duration=4 plural]]");
        TMPolRhyInfoWidget panel(naming);
        pattern->patternName = saved;
        QCOMPARE(list(panel)->item(0)->text(), expected);
    }

    // A pattern without two hands says so, plays nothing, and leaves the panel usable.
    void aPatternWithoutTwoPartsIsReported()
    {
        TPolRhyPatternList &patterns = TPolRhyPatternList::instance();
        // Copies the first pattern's data and cuts out its second part element: from the second
        // "<part " through the end of its "</part>", which is 7 characters long.
        QByteArray onePart = patterns.patterns().first()->notationData;
        const int second = onePart.indexOf("<part ", onePart.indexOf("<part ") + 1);
        const int end = onePart.indexOf("</part>", second);
        QVERIFY(second > 0 && end > second);
        onePart.remove(second, end + 7 - second);
        auto *single = new TPolRhyPattern;
        single->patternNum = 1000001;
        single->patternName = QStringLiteral("One hand");
        single->notationData = onePart;
        auto *broken = new TPolRhyPattern;
        broken->patternNum = 1000002;
        broken->patternName = QStringLiteral("Broken");
        // Data that stops inside its opening tag makes the second, unreadable pattern.
        broken->notationData = "<notation";
        patterns.append(single);
        patterns.append(broken);
        {
            TMPolRhyInfoWidget panel(0);
            auto *bar = panel.findChild<TPlayControls *>("playControls");
            // The last two rows hold the two appended patterns. Selecting either must raise a
            // message box titled "Load pattern", disable the play bar and leave no playback data.
            // The one-part pattern's text must also name the missing part.
            for (int row : {patterns.size() - 2, patterns.size() - 1}) {
                velnor::test::MessageBoxAnswerer box;
                list(panel)->setCurrentRow(row);
                QTRY_VERIFY(box.answered());
                QCOMPARE(box.title(), QStringLiteral("Load pattern"));
                if (row == patterns.size() - 2)
                    QVERIFY2(box.text().startsWith(QLatin1String("Pattern does not have 2 parts.")), qPrintable(box.text()));
                QVERIFY(!box.text().isEmpty());
                QVERIFY(!bar->isEnabled());
                QVERIFY(TMPolRhyInfoWidget::playbackData(*staff(panel)->score(), 2).isEmpty());
            }
            // Choosing a good pattern enables the bar again and restores both parts.
            list(panel)->setCurrentRow(0);
            QVERIFY(bar->isEnabled());
            QCOMPARE(staff(panel)->score()->partCount(), 2);
        }
        // The panel has been destroyed by the end of the block above, so the two appended patterns
        // can be taken off the list and freed.
        delete patterns.takeAt(patterns.size() - 1);
        delete patterns.takeAt(patterns.size() - 1);
    }
};

VELNOR_TEST_CLASS(ScalePanelsTest);
VELNOR_TEST_CLASS(AbsolutePitchPanelTest);
VELNOR_TEST_CLASS(PolyrhythmPanelTest);
#include "tst_soundpanels.moc"
