// The chord, harmony chords and chord-scale relation panels over the supplied chord catalogue and
// harmony data: what they list and show, and what they play on the recording MIDI output.
#include "panelstestutil.h"

#include "instruments/chordpads/chordwidgets.h"
#include "notation/notationpart.h"
#include "records/catalogue/chordlist.h"
#include "records/catalogue/scale.h"
#include "soundmidi/playstring.h"
#include "support/testmain.h"
#include "generators/harmonydata.h"
#include "topics/reading/panels/chordpanel.h"
#include "topics/reading/panels/chordscalepanel.h"
#include "topics/reading/panels/harmonychordspanel.h"
#include "uiwidgets/tlistwidget.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>

using namespace panelstest;

namespace {

// Used where a click may record notes before the panel's own playback, so only the last notes are
// checked; an empty tail always matches.
bool endsWith(const QList<int> &keys, const QList<int> &tail)
{
    return keys.size() >= tail.size() && keys.mid(keys.size() - tail.size()) == tail;
}

// The pure construction of a harmony chord in C major or C minor (harmonic), each degree from middle C
// rising, moved by the lesson octave shift, computed here from the degrees alone.
QList<int> pureConstructionKeys(const THar_DBChord *chord, bool major)
{
    // Semitone offsets of degrees 1 to 7 above the tonic; the minor table is harmonic minor, with
    // lowered third and sixth but a raised seventh.
    static const int majorSteps[] = {0, 2, 4, 5, 7, 9, 11};
    static const int minorSteps[] = {0, 2, 3, 5, 7, 8, 11};
    QList<int> keys;
    for (const TScaDeg &degree : chord->pureConstruction->notes) {
        // Degree 0 entries are skipped and add no key.
        if (degree.scaleDegree == 0)
            continue;
        // Degrees are 1-based and the accidental adds semitones. Example: degree 3 in minor with
        // accidental 0 gives 60 + 3 = 63.
        int key = 60 + (major ? majorSteps : minorSteps)[degree.scaleDegree - 1] + degree.accidental;
        // Each key should rise above the previous one, so a lower key is lifted one octave, and
        // once only. Example in major, degrees 5, 1, 3: 67, then 60 < 67 gives 72, then 64 < 72
        // gives 76.
        if (!keys.isEmpty() && key < keys.last())
            key += 12;
        keys << key;
    }
    // The octave shift is applied only if every shifted key stays within 12 to 127; otherwise the
    // unshifted keys are returned. Example: octaveAdjust -1 turns 60, 64, 67 into 48, 52, 55.
    const int shift = chord->pureConstruction->octaveAdjust * 12;
    const bool fits = std::all_of(keys.begin(), keys.end(), [&](int k) { return k + shift >= 12 && k + shift <= 127; });
    if (fits)
        for (int &k : keys)
            k += shift;
    return keys;
}

// A pure construction with voicingNum -1 counts as none, and such chords are left out of the
// expected lists.
bool hasPure(const THar_DBChord *chord)
{
    return chord->pureConstruction->voicingNum != -1;
}

} // namespace

// Tests TMChoInfoWidget; its child widgets are looked up by object name.
class ChordPanelTest : public QObject
{
    Q_OBJECT
    TListWidget *list(TMChoInfoWidget &panel) { return panel.findChild<TListWidget *>("chordList"); }
    TNotation *staff(TMChoInfoWidget &panel, const char *name) { return panel.findChild<TNotation *>(name); }

private slots:
    // Catalogues load once per process, so any test class whose initTestCase runs after the first
    // load gets the cached outcome.
    void initTestCase()
    {
        useLocalDevices();
        QString error;
        QVERIFY2(loadCatalogues(error), qPrintable(error));
    }

    // Expected rows are the chords with CHOREC set, in catalogue order, named classically with the
    // plain name as fallback. The first row's staff is compared as sorted keys, so note order is
    // not checked.
    void withoutParametersTheRecognitionChordsAreListedByClassicalName()
    {
        TMChoInfoWidget panel;
        QList<int> expected;
        QStringList names;
        for (const TChord *chord : TChordList::instance()->chords)
            if (chord->CHOREC) {
                expected << chord->CHORD_NUM;
                names << (chord->classicalName.isEmpty() ? chord->name : chord->classicalName);
            }
        QVERIFY(!expected.isEmpty());
        QCOMPARE(listValues(list(panel)), expected);
        QCOMPARE(listTexts(list(panel)), names);
        QCOMPARE(list(panel)->currentRow(), 0);
        const TChord *first = TChordList::instance()->chords.findChord(expected.first());
        QCOMPARE(sortedKeys(staffKeys(staff(panel, "notation"), 0)), sortedKeys(playStringKeys(first->NOTES_MP)));
        QVERIFY(!staff(panel, "notationVoiced")->isVisibleTo(&panel));
        QVERIFY(!panel.findChild<QWidget *>("jazzSymbolGroup")->isVisibleTo(&panel));

        // With the filter off, every chord in the catalogue is listed.
        panel.setOnlyChoRec(false);
        QCOMPARE(list(panel)->count(), TChordList::instance()->chords.size());
    }

    // Each row gives the text passed in and the numbers the panel keeps: repeats stay, while
    // blanks, non-numbers and unknown numbers are dropped and surrounding spaces are ignored.
    void chosenNumbersAreListedAsGivenWithoutFilters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        QTest::newRow("repeat") << "1,1" << "1,1";
        QTest::newRow("junk and unknown") << " 3 , x,,999999, 1" << "3,1";
        QTest::newRow("nothing known") << "999999,abc" << "";
    }
    void chosenNumbersAreListedAsGivenWithoutFilters()
    {
        QFETCH(QString, text);
        QFETCH(QString, kept);
        TMChoInfoWidget panel;
        const QList<int> defaults = listValues(list(panel));
        // The jazz-symbol filter is set first: chosen numbers bypass it, but a text with no known
        // number falls back to the filtered default.
        panel.setOnlyJazzSymbols(true);
        panel.setChordNumbers(text);
        QCOMPARE(panel.chordNumbers(), kept);
        if (kept.isEmpty()) {
            // The default selection, under the filters now set.
            QList<int> filtered;
            for (const TChord *chord : TChordList::instance()->chords)
                if (chord->CHOREC && chord->hasSymbols())
                    filtered << chord->CHORD_NUM;
            QCOMPARE(listValues(list(panel)), filtered);
            // defaults is only checked to be non-empty, confirming the panel had a default list
            // before the change.
            QVERIFY(!defaults.isEmpty());
        } else {
            QList<int> numbers;
            for (const QString &part : kept.split(QLatin1Char(',')))
                numbers << part.toInt();
            QCOMPARE(listValues(list(panel)), numbers);
        }
    }

    // Lists all chords with voicings and symbols shown, then selects every chord in turn to check
    // the twelve symbol frames and the voiced staff.
    void symbolsAndVoicingsOfTheChosenChord()
    {
        TMChoInfoWidget panel;
        panel.setOnlyChoRec(false);
        panel.setShowVoiced(true);
        panel.setShowJazzSymbols(true);
        QVERIFY(staff(panel, "notationVoiced")->isVisibleTo(&panel));
        QVERIFY(panel.findChild<QWidget *>("jazzSymbolGroup")->isVisibleTo(&panel));
        const QList<TChordFrame *> frames = panel.symbolFrames();
        QCOMPARE(frames.size(), 12);
        for (int i = 0; i < frames.size(); ++i)
            QCOMPARE(frames.at(i)->objectName(), QStringLiteral("chordSymbol%1").arg(i + 1));

        for (TChord *chord : TChordList::instance()->chords) {
            list(panel)->selectValue(chord->CHORD_NUM);
            QCOMPARE(list(panel)->currentValue(0), chord->CHORD_NUM);
            // Frames beyond a chord's symbol count must show empty text.
            for (int i = 0; i < frames.size(); ++i)
                QCOMPARE(frames.at(i)->chord(), i < chord->symbols.size() ? chord->symbols.at(i)->SYMBOL : QString());
            TNotation *voiced = staff(panel, "notationVoiced");
            // Without voicings the voiced staff keeps a single empty part; with voicings it has a
            // treble part and a bass part.
            if (!chord->hasVoicings()) {
                QCOMPARE(voiced->score()->partCount(), 1);
                QVERIFY(staffKeys(voiced, 0).isEmpty());
                continue;
            }
            QCOMPARE(voiced->score()->partCount(), 2);
            QCOMPARE(int(voiced->score()->part(1)->clefType), int(TClefTypeClass::ctBass));
            // One of the enabled voicings, treble above and bass below.
            bool matched = false;
            // Any enabled voicing may be the one shown, so a match with any of them passes; once
            // matched, || skips the rest.
            for (const TChordVoicing *voicing : chord->voicings)
                matched = matched
                          || (voicing->ENABLED && staffKeys(voiced, 0) == playStringKeys(voicing->NOTES_MP_T)
                              && staffKeys(voiced, 1) == playStringKeys(voicing->NOTES_MP_B));
            QVERIFY2(matched, qPrintable(chord->name));
        }
    }

    // Disables every voicing of chord 1 in the shared catalogue; the flags are saved in voicing
    // order and restored by index after the panel's scope closes.
    void disabledVoicingsShowEmptyStavesAndPlayNothing()
    {
        TChord *chord = TChordList::instance()->chords.findChord(1);
        QVERIFY(chord && chord->hasVoicings());
        QList<bool> saved;
        for (TChordVoicing *voicing : chord->voicings) {
            saved << voicing->ENABLED;
            voicing->ENABLED = false;
        }
        // The sound scope outlives the panel, so playback is stopped only after the panel is gone.
        SoundScope sound;
        {
            TMChoInfoWidget panel;
            panel.setChordNumbers(QStringLiteral("1"));
            TNotation *voiced = staff(panel, "notationVoiced");
            QCOMPARE(voiced->score()->partCount(), 2);
            QVERIFY(staffKeys(voiced, 0).isEmpty() && staffKeys(voiced, 1).isEmpty());
            panel.on_notationVoiced_Clicked();
            // A short wait gives any playback time to reach the recording before checking that it
            // stays empty.
            QTest::qWait(50);
            QVERIFY(recordedKeys().isEmpty());
        }
        for (int i = 0; i < saved.size(); ++i)
            chord->voicings.at(i)->ENABLED = saved.at(i);
    }

    // More symbols than frames: the first twelve are shown.
    void aThirteenthSymbolIsLeftOut()
    {
        // Pads chord 1 up to thirteen symbols with made-up entries numbered from 900; nothing is
        // added if it already has thirteen or more, and only the appended ones are deleted
        // afterwards, from the end.
        TChord *chord = TChordList::instance()->chords.findChord(1);
        const int before = chord->symbols.size();
        for (int i = before; i < 13; ++i)
            chord->symbols.append(new TChordSymbol(1, 900 + i, QStringLiteral("s%1").arg(i)));
        {
            TMChoInfoWidget panel;
            panel.setShowJazzSymbols(true);
            panel.setChordNumbers(QStringLiteral("1"));
            for (int i = 0; i < 12; ++i)
                QCOMPARE(panel.symbolFrames().at(i)->chord(), chord->symbols.at(i)->SYMBOL);
        }
        while (chord->symbols.size() > before)
            delete chord->symbols.takeAt(chord->symbols.size() - 1);
    }

    // Block and arpeggio both record the three keys in rising order; arpeggio then block records
    // them twice.
    void playStylesOnTheRecordingOutput_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QList<int>>("expected");
        // Chord 1, the minor triad on middle C.
        QTest::newRow("block") << "styleBlock" << QList<int>{60, 63, 67};
        QTest::newRow("arpeggio") << "styleArpeggio" << QList<int>{60, 63, 67};
        QTest::newRow("arpeggio then block") << "styleArpeggioBlock" << QList<int>{60, 63, 67, 60, 63, 67};
    }
    void playStylesOnTheRecordingOutput()
    {
        QFETCH(QString, style);
        QFETCH(QList<int>, expected);
        SoundScope sound;
        TMChoInfoWidget panel;
        panel.setChordNumbers(QStringLiteral("1"));
        panel.findChild<QRadioButton *>(style)->setChecked(true);
        // Cleared after the panel is built and the style chosen, so only the playback triggered
        // next is recorded.
        clearRecording();
        panel.on_notation_Clicked();
        // QTRY_COMPARE polls until the recording matches or the timeout passes, because the notes
        // reach the recording over time.
        QTRY_COMPARE(recordedKeys(), expected);
    }

    // A real click on the staff: the staff plays by itself, then the panel plays the chosen style.
    void aClickOnTheStaffPlaysTheChord()
    {
        SoundScope sound;
        TMChoInfoWidget panel;
        panel.setChordNumbers(QStringLiteral("1"));
        panel.findChild<QRadioButton *>("styleArpeggio")->setChecked(true);
        QVERIFY(showAndSettle(&panel));
        TNotation *notation = staff(panel, "notation");
        clearRecording();
        // The click lands in the middle of the staff's canvas; only the tail is checked because
        // the staff's own playback comes first.
        QTest::mouseClick(notation->canvasWidget(), Qt::LeftButton, {}, notation->canvasWidget()->rect().center());
        QTRY_VERIFY(endsWith(recordedKeys(), {60, 63, 67}));
    }
};

// Tests TAChoProInfoWidget over the harmony chords that have a pure construction.
class HarmonyChordsPanelTest : public QObject
{
    Q_OBJECT
    TListWidget *list(TAChoProInfoWidget &panel) { return panel.findChild<TListWidget *>("chordList"); }
    TNotation *staff(TAChoProInfoWidget &panel) { return panel.findChild<TNotation *>("notationChord"); }

private slots:
    void initTestCase()
    {
        useLocalDevices();
        QString error;
        QVERIFY2(loadCatalogues(error), qPrintable(error));
    }

    void theKeysChordsAreListedAndShown_data()
    {
        QTest::addColumn<bool>("major");
        QTest::newRow("major") << true;
        QTest::newRow("minor") << false;
    }
    void theKeysChordsAreListedAndShown()
    {
        QFETCH(bool, major);
        TAChoProInfoWidget panel;
        // The minor view is chosen by clicking its radio button, as a user would.
        if (!major)
            panel.findChild<QRadioButton *>("showMinor")->click();
        QList<int> expected;
        for (const THar_DBChord *chord : THarData::instance().chords)
            if (hasPure(chord) && (major ? chord->major : chord->minor))
                expected << chord->chordNum;
        QVERIFY(!expected.isEmpty());
        QCOMPARE(listValues(list(panel)), expected);
        // No accidentals for C major and three flats (-3) for C minor.
        QCOMPARE(staff(panel)->score()->keySignatureAccidentals(), major ? 0 : -3);
        // Each row is made current and its staff compared with the construction computed from the
        // degrees; every name must be non-empty and contain no '|'.
        for (int row = 0; row < list(panel)->count(); ++row) {
            list(panel)->setCurrentRow(row);
            const THar_DBChord *chord = THarData::instance().chord(list(panel)->currentValue(0));
            QCOMPARE(staffKeys(staff(panel), 0), pureConstructionKeys(chord, major));
            const QString name = list(panel)->item(row)->text();
            QVERIFY(!name.contains(QLatin1Char('|')));
            QVERIFY(!name.isEmpty());
        }
    }

    // Picks the first chord listed in both tonalities that is not in row 0, so a panel that fell
    // back to the first row could not pass.
    void switchingTheTonalityKeepsTheChord()
    {
        TAChoProInfoWidget panel;
        int both = 0;
        for (const THar_DBChord *chord : THarData::instance().chords)
            if (hasPure(chord) && chord->major && chord->minor && list(panel)->rowOfValue(chord->chordNum) > 0) {
                both = chord->chordNum;
                break;
            }
        QVERIFY(both);
        list(panel)->selectValue(both);
        panel.findChild<QRadioButton *>("showMinor")->click();
        QCOMPARE(list(panel)->currentValue(0), both);
        QCOMPARE(staffKeys(staff(panel), 0), pureConstructionKeys(THarData::instance().chord(both), false));
    }

    // Reads the first listed chord from a throwaway panel, clears all eight symbol texts, and
    // expects a new panel to show its number in brackets, so chord 12 would read [12]; the texts
    // are restored afterwards.
    void aChordWithoutANameIsListedByNumber()
    {
        int first = 0;
        {
            TAChoProInfoWidget probe;
            first = list(probe)->valueAt(0, 0);
        }
        THar_DBChord *chord = THarData::instance().chord(first);
        QVERIFY(chord);
        QString saved[8];
        for (int i = 0; i < 8; ++i) {
            saved[i] = chord->symbolTexts[i];
            chord->symbolTexts[i].clear();
        }
        {
            TAChoProInfoWidget panel;
            QCOMPARE(list(panel)->item(0)->text(), QStringLiteral("[%1]").arg(chord->chordNum));
        }
        for (int i = 0; i < 8; ++i)
            chord->symbolTexts[i] = saved[i];
    }

    // Sets the first chord's octaveAdjust to -1 and moves the selection away and back so it is
    // redrawn; this needs at least two rows. The shown keys must be the construction computed with
    // octaveAdjust 0, one octave lower.
    void theLessonOctaveShiftMovesTheChord()
    {
        TAChoProInfoWidget panel;
        THar_DBChord *chord = THarData::instance().chord(list(panel)->valueAt(0, 0));
        const int saved = chord->pureConstruction->octaveAdjust;
        chord->pureConstruction->octaveAdjust = -1;
        list(panel)->setCurrentRow(1);
        list(panel)->setCurrentRow(0);
        const QList<int> shown = staffKeys(staff(panel), 0);
        chord->pureConstruction->octaveAdjust = 0;
        const QList<int> unshifted = pureConstructionKeys(chord, true);
        chord->pureConstruction->octaveAdjust = saved;
        QCOMPARE(shown.size(), unshifted.size());
        for (int i = 0; i < shown.size(); ++i)
            QCOMPARE(shown.at(i), unshifted.at(i) - 12);
    }

    // Each row gives the tonality, whether the tonic triad plays first, and whether the chord is
    // arpeggiated.
    void playWithAndWithoutTheTonicChord_data()
    {
        QTest::addColumn<bool>("major");
        QTest::addColumn<bool>("tonic");
        QTest::addColumn<bool>("arpeggiate");
        QTest::newRow("major block") << true << false << false;
        QTest::newRow("major tonic arpeggio") << true << true << true;
        QTest::newRow("minor tonic block") << false << true << false;
    }
    void playWithAndWithoutTheTonicChord()
    {
        QFETCH(bool, major);
        QFETCH(bool, tonic);
        QFETCH(bool, arpeggiate);
        SoundScope sound;
        TAChoProInfoWidget panel;
        if (!major)
            panel.findChild<QRadioButton *>("showMinor")->click();
        panel.findChild<QCheckBox *>("playTonic")->setChecked(tonic);
        panel.findChild<QCheckBox *>("arpeggiate")->setChecked(arpeggiate);
        const THar_DBChord *chord = THarData::instance().chord(list(panel)->currentValue(0));
        // With the tonic, C major's 60, 64, 67 or C minor's 60, 63, 67 come first, then the chord;
        // the expected keys are the same whether arpeggiated or not.
        QList<int> expected = tonic ? QList<int>{60, major ? 64 : 63, 67} : QList<int>();
        expected += pureConstructionKeys(chord, major);
        clearRecording();
        QTest::mouseClick(panel.findChild<QPushButton *>("btnPlayChord"), Qt::LeftButton);
        QTRY_COMPARE(recordedKeys(), expected);
    }
};

// Tests TMChoScaRelInfoWidget over the chord-scale relations.
class ChordScalePanelTest : public QObject
{
    Q_OBJECT
    TListWidget *list(TMChoScaRelInfoWidget &panel) { return panel.findChild<TListWidget *>("chordList"); }
    TNotation *staff(TMChoScaRelInfoWidget &panel, const char *name) { return panel.findChild<TNotation *>(name); }

private slots:
    void initTestCase()
    {
        useLocalDevices();
        QString error;
        QVERIFY2(loadCatalogues(error), qPrintable(error));
    }

    void chordsAreSortedByJazzNameAndShowTheirScalesFromMiddleC()
    {
        TMChoScaRelInfoWidget panel;
        QStringList names;
        // The expected rows are each relation's chord display name, with argument 3, sorted by
        // locale.
        for (const TChordScaleRelation *relation : *TChordScaleRelationList::instance())
            names << relation->chord->displayName(3);
        names = sortedTexts(names);
        QVERIFY(!names.isEmpty());
        QCOMPARE(listTexts(list(panel)), names);
        QCOMPARE(list(panel)->currentRow(), 0);
        for (int row = 0; row < list(panel)->count(); ++row) {
            list(panel)->setCurrentRow(row);
            const int number = list(panel)->currentValue(0);
            const TChordScaleRelation *relation = TChordScaleRelationList::instance()->findRelation(number);
            const TChord *chord = TChordList::instance()->chords.findChord(number);
            QCOMPARE(sortedKeys(staffKeys(staff(panel, "chord"), 0)), sortedKeys(playStringKeys(chord->NOTES_MP)));
            TNotationScore *scales = staff(panel, "scales1")->score();
            QCOMPARE(scales->partCount(), relation->scales.size());
            for (int s = 0; s < relation->scales.size(); ++s) {
                const TScale *scale = relation->scales.at(s);
                const QList<int> stored = playStringKeys(scale->NOTES_MP);
                QList<int> fromC;
                // Each scale is moved so its first stored note becomes middle C. Example: stored
                // 72, 74, 76 become 60, 62, 64.
                for (int key : stored)
                    fromC << key - stored.first() + 60;
                QCOMPARE(staffKeys(staff(panel, "scales1"), s), fromC);
                // Part names are staffName applied to the scale's display name, with the
                // part-label font.
                QCOMPARE(scales->part(s)->partName, TMChoScaRelInfoWidget::staffName(scale->displayName()));
                QCOMPARE(int(scales->part(s)->partNameFont), int(tkPartLabel));
            }
        }
    }

    // Each row gives a name and the lines staffName should make of it. Known names break at fixed
    // places and any other name breaks at every space, so the near miss of a known name also
    // breaks at every space.
    void scaleNamesBreakIntoLines_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("lines");
        QTest::newRow("half-whole") << "Half Tone, Wholetone" << "Half Tone,\nWholetone";
        QTest::newRow("aeolian") << "Aeolian / Natural minor" << "Aeolian /\nNatural\nminor";
        QTest::newRow("locrian 2") << "Locrian (natural 2)" << "Locrian\n(natural 2)";
        QTest::newRow("other") << "Lydian Dominant" << "Lydian\nDominant";
        QTest::newRow("one word") << "Dorian" << "Dorian";
        QTest::newRow("near miss") << "Locrian (natural 2) b" << "Locrian\n(natural\n2)\nb";
    }
    void scaleNamesBreakIntoLines()
    {
        QFETCH(QString, name);
        QFETCH(QString, lines);
        QCOMPARE(TMChoScaRelInfoWidget::staffName(name), lines);
    }

    // The chord staff plays all parts at once (slAll) on a real click; the scales staff is only
    // checked to play one part at a time at tempo 180 and to fit its viewport.
    void stavesPlayTheChordAndTheClickedScale()
    {
        SoundScope sound;
        TMChoScaRelInfoWidget panel;
        QVERIFY(showAndSettle(&panel));
        const int number = list(panel)->currentValue(0);
        const TChord *chord = TChordList::instance()->chords.findChord(number);
        TNotation *chordStaff = staff(panel, "chord");
        QCOMPARE(chordStaff->score()->playMode, int(slAll));
        clearRecording();
        QTest::mouseClick(chordStaff->canvasWidget(), Qt::LeftButton, {}, chordStaff->canvasWidget()->rect().center());
        QTRY_COMPARE(sortedKeys(recordedKeys()), sortedKeys(playStringKeys(chord->NOTES_MP)));

        TNotation *scales = staff(panel, "scales1");
        QCOMPARE(scales->score()->playTempo, 180);
        QCOMPARE(scales->score()->playMode, int(slPart));
        QVERIFY(scales->score()->fitToViewport);
    }
};

VELNOR_TEST_CLASS(ChordPanelTest);
VELNOR_TEST_CLASS(HarmonyChordsPanelTest);
VELNOR_TEST_CLASS(ChordScalePanelTest);
#include "tst_chordpanels.moc"
