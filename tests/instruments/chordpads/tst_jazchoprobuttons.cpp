// The jazz chord pad on the supplied chord catalogue.
#include "instruments/chordpads/chordwidgets.h"
#include "instruments/chordpads/jazchoprobuttons.h"
#include "padfixture.h"

#include "records/catalogue/chord.h"
#include "soundmidi/playstring.h"
#include "support/chordsymbolnotes.h"
#include "support/testmain.h"
#include "uiwidgets/tselectscaledegree.h"

#include <QPushButton>
#include <QScopedPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using velnor::test::PadContent;

namespace {

// The (jazz tonality, extension) pairs of the core quality buttons.
const QList<QPair<int, int>> corePairs{{1, 0}, {1, 8}, {2, 0}, {2, 8}, {1, 1}, {1, 3}, {3, 0}, {2, 4}, {1, 5},
                                       {1, 7}, {2, 1}, {2, 5}, {1, 9}, {1, 12}, {3, 1}, {2, 13}, {1, 6}, {5, 0},
                                       {2, 2}, {2, 6}, {1, 10}, {1, 14}, {4, 0}, {1, 11}, {5, 1}};
// These chords are found on the pad by catalogue number, not by a tonality and extension pair;
// with the 25 core pairs they make the 39 buttons checked below.
const QList<int> numberedButtons{39, 3, 2, 55, 54, 46, 15, 40, 41, 21, 52, 31, 6, 50};

// A pair with no matching catalogue chord is skipped, and two pairs naming the same chord count
// once.
QSet<int> expectedCore()
{
    QSet<int> out;
    for (const auto &p : corePairs)
        if (TChord *c = TChordList::instance()->chords.findJazzChord(p.first, p.second))
            out.insert(c->CHORD_NUM);
    return out;
}

// The on-button set is the core set plus each numbered chord that the catalogue contains.
QSet<int> expectedOnButtons()
{
    QSet<int> out = expectedCore();
    for (int n : numberedButtons)
        if (TChordList::instance()->chords.findChord(n))
            out.insert(n);
    return out;
}

// isHidden is checked rather than isVisible because the pad is never shown, and isVisible would be
// false for every button.
QSet<int> visibleIds(TJazChoProButtons &pad)
{
    QSet<int> out;
    for (QAbstractButton *b : pad.chordButtons().buttons())
        if (!b->isHidden())
            out.insert(pad.chordButtons().id(b));
    return out;
}

// Only sounding notes are kept and each is reduced to a pitch class, so MIDI notes 60 and 72 both
// give 0 and the octave layout does not matter.
QSet<int> pitchClassesOf(const QString &playString)
{
    TMidiPlayNoteList notes;
    parsePlayString(notes, playString, true);
    QSet<int> out;
    for (const TMidiPlayNote &note : notes)
        if (note.isSounding())
            out.insert(note.noteNum % 12);
    return out;
}

// Returns the value at row 0 of the first non-empty combo among groups 1 to 4 and stores that
// group; it returns 0 and leaves the group untouched when all four are empty.
int firstComboChord(TJazChoProButtons &pad, int *group)
{
    for (int g = 1; g <= 4; ++g)
        if (pad.combo(g)->count() > 0) {
            *group = g;
            return pad.combo(g)->valueAt(0, 0);
        }
    return 0;
}

} // namespace

class TestJazChoProButtons : public QObject
{
    Q_OBJECT
private:
    // The loaded catalogue content lives for the whole test case and is released in
    // cleanupTestCase.
    QScopedPointer<PadContent> m_content;

private slots:
    // A load error is shown in the failure message, and an empty core set means the catalogue
    // matched none of the core pairs.
    void initTestCase()
    {
        m_content.reset(new PadContent);
        QVERIFY2(m_content->error.isEmpty(), qPrintable(m_content->error));
        QVERIFY(!expectedCore().isEmpty());
    }
    void cleanupTestCase() { m_content.reset(); }

    // The button ids must equal the expected set exactly, and the fixed counts also catch a
    // catalogue that drops chords.
    void buttonsFindTheirChords()
    {
        TJazChoProButtons pad;
        QCOMPARE(pad.coreChords(), expectedCore());
        QSet<int> ids;
        for (QAbstractButton *b : pad.chordButtons().buttons())
            ids.insert(pad.chordButtons().id(b));
        QCOMPARE(ids, expectedOnButtons());
        QCOMPARE(ids.size(), 39);
        QCOMPARE(pad.coreChords().size(), 25);
        QCOMPARE(pad.findChildren<TChordButton *>().size(), 39);
        // The clear button starts hidden until setClearButtonsVisible is called.
        QVERIFY(pad.findChild<QPushButton *>(QStringLiteral("btnClearChord"))->isHidden());
        QCOMPARE(pad.slashPad()->title(), QStringLiteral("Inversions / Slash Chords"));
        QCOMPARE(pad.tonicPad()->title(), QStringLiteral("Tonic Note"));
    }

    // Every quality button of the pad finds the chord its text names: the catalogue chord sounds the
    // notes of that text, and relabelled from the catalogue the button keeps the text (the bare
    // triads show their closing marker, and "7alt" its catalogue spelling).
    void everyButtonFindsItsChord_data()
    {
        // Each data tag is the object name of a button, which the test looks up with findChild.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tonality");  // 0: found by chord number
        QTest::addColumn<int>("code");      // jazz extension, or the chord number
        QTest::addColumn<QString>("label");
        QTest::newRow("maj_maj") << "Maj" << 1 << 0 << "Maj";
        QTest::newRow("maj_6") << "6" << 1 << 8 << "6";
        QTest::newRow("maj_6_9") << "Maj!6/9" << 0 << 39 << "Maj!6/9";
        QTest::newRow("min_min") << "min" << 2 << 0 << "min!";
        QTest::newRow("min_min6") << "min!6" << 2 << 8 << "min!6";
        QTest::newRow("seven_7") << "7" << 1 << 1 << "7";
        QTest::newRow("seven_13") << "13" << 1 << 3 << "13";
        QTest::newRow("seven_9") << "9" << 0 << 3 << "9";
        QTest::newRow("seven_13flat9") << "13(b9)" << 0 << 2 << "13(b9)";
        QTest::newRow("dim7_dim") << "dim" << 3 << 0 << "dim!";
        QTest::newRow("m7flat5_min7flat5") << "min!7(b5)" << 2 << 4 << "min!7(b5)";
        QTest::newRow("maj_maj7") << "Maj!7" << 1 << 5 << "Maj!7";
        QTest::newRow("maj_maj7sharp11") << "Maj!7(#11)" << 1 << 7 << "Maj!7(#11)";
        QTest::newRow("maj_add2") << "Maj!(add2)" << 0 << 55 << "Maj!(add2)";
        QTest::newRow("min_min7") << "min!7" << 2 << 1 << "min!7";
        QTest::newRow("min_min_maj7") << "min!(Maj7)" << 2 << 5 << "min!(Maj7)";
        QTest::newRow("seven_7flat9") << "7(b9)" << 1 << 9 << "7(b9)";
        QTest::newRow("seven_7alt") << "7Alt" << 1 << 12 << "7alt";
        QTest::newRow("seven_9sharp11") << "9(#11)" << 0 << 54 << "9(#11)";
        QTest::newRow("seven_7flat13_flat9") << "7(b13 b9)" << 0 << 46 << "7(b13 b9)";
        QTest::newRow("dim7_dim7") << "dim!7" << 3 << 1 << "dim!7";
        QTest::newRow("m7flat5_min9flat5") << "min!9(b5)" << 2 << 13 << "min!9(b5)";
        QTest::newRow("maj_maj9") << "Maj!9" << 1 << 6 << "Maj!9";
        QTest::newRow("maj_sus4") << "sus4" << 5 << 0 << "sus4";
        QTest::newRow("maj_add9") << "Maj!(add9)" << 0 << 15 << "Maj!(add9)";
        QTest::newRow("min_min9") << "min!9" << 2 << 2 << "min!9";
        QTest::newRow("min_min_maj9") << "min!(Maj9)" << 2 << 6 << "min!(Maj9)";
        QTest::newRow("seven_7sharp9") << "7(#9)" << 1 << 10 << "7(#9)";
        QTest::newRow("seven_7sharp11") << "7(#11)" << 1 << 14 << "7(#11)";
        QTest::newRow("seven_flat9_sharp11") << "7(b9 #11)" << 0 << 40 << "7(b9 #11)";
        QTest::newRow("seven_sus_flat9") << "7(sus b9)" << 0 << 41 << "7(sus b9)";
        QTest::newRow("dim7_aug") << "aug / +" << 4 << 0 << "aug!";
        QTest::newRow("maj_7sharp5") << "Maj!7(#5)" << 0 << 21 << "Maj!7(#5)";
        QTest::newRow("maj_9sharp11") << "Maj!9(#11)" << 0 << 52 << "Maj!9(#11)";
        QTest::newRow("min_min11") << "min!11" << 0 << 31 << "min!11";
        QTest::newRow("dim7_aug7") << "7(#5)" << 1 << 11 << "7(#5)";
        QTest::newRow("seven_7sus") << "7sus" << 5 << 1 << "7sus";
        QTest::newRow("seven_aug_sharp11") << "7(#5 #11)" << 0 << 6 << "7(#5 #11)";
        QTest::newRow("seven_13sus4") << "13(sus4)" << 0 << 50 << "13(sus4)";
    }
    // Each button is checked three ways: its id names the catalogue chord, that chord sounds the
    // notes its text spells, and relabelling keeps the expected label.
    void everyButtonFindsItsChord()
    {
        QFETCH(QString, text);
        QFETCH(int, tonality);
        QFETCH(int, code);
        QFETCH(QString, label);
        TJazChoProButtons pad;
        auto *button = pad.findChild<TChordButton *>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(button);
        QCOMPARE(button->chord(), text);
        const TChordList &chords = TChordList::instance()->chords;
        const TChord *chord = tonality > 0 ? chords.findJazzChord(tonality, code) : chords.findChord(code);
        QVERIFY(chord);
        QCOMPARE(pad.chordButtons().id(button), chord->CHORD_NUM);
        // Only chords found by tonality and extension are core chords; those found by number are
        // not.
        QCOMPARE(pad.coreChords().contains(chord->CHORD_NUM), tonality > 0);

        // Only the part before " / " is spelled, so "aug / +" is checked as "aug", and "Alt" is
        // lowered to the form the spelling helper reads.
        QString named = text.section(QStringLiteral(" / "), 0, 0);
        named.replace(QStringLiteral("Alt"), QStringLiteral("alt"));
        QString error;
        const QSet<int> tones = velnor::test::pitchClassesOfSymbol(named, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(pitchClassesOf(chord->NOTES_MP), tones);

        // An empty symbol map with all chords shown relabels every button from the catalogue.
        pad.setChordSymbols({}, true);
        QCOMPARE(button->chord(), label);
        QVERIFY(!button->isHidden());
    }

    // With core-only mode every combo is hidden, empty and disabled; with all chords the combos
    // show, and each is enabled only when it has entries.
    void coreOrAll()
    {
        TJazChoProButtons pad;
        pad.setChordSymbols({}, false);
        QCOMPARE(visibleIds(pad), expectedCore());
        for (int g = 1; g <= 4; ++g) {
            QVERIFY(pad.combo(g)->isHidden());
            QCOMPARE(pad.combo(g)->count(), 0);
            QVERIFY(!pad.combo(g)->isEnabled());
        }

        pad.setChordSymbols({}, true);
        QCOMPARE(visibleIds(pad), expectedOnButtons());
        QSet<int> listed;
        for (int g = 1; g <= 4; ++g) {
            QVERIFY(!pad.combo(g)->isHidden());
            QCOMPARE(pad.combo(g)->isEnabled(), pad.combo(g)->count() > 0);
            for (int i = 0; i < pad.combo(g)->count(); ++i)
                listed.insert(pad.combo(g)->valueAt(i, 0));
        }
        // Combos must list exactly the catalogue chords that are not on a button, have symbols and
        // belong to UI groups 1 to 4.
        QSet<int> expected;
        for (const TChord *c : TChordList::instance()->chords)
            if (!expectedOnButtons().contains(c->CHORD_NUM) && c->hasSymbols() && c->JAZZ_UI_GROUP >= 1
                && c->JAZZ_UI_GROUP <= 4)
                expected.insert(c->CHORD_NUM);
        QCOMPARE(listed, expected);
    }

    void suffixLabels_data()
    {
        QTest::addColumn<QString>("mapped");
        QTest::addColumn<QString>("label");
        // A toggle pair at the very start of the mapped text is dropped, while toggles inside the
        // text are kept.
        QTest::newRow("leading toggle pair dropped") << "!7!alt" << "7alt";
        QTest::newRow("inner toggles kept") << "Maj!7" << "Maj!7";
    }

    void suffixLabels()
    {
        QFETCH(QString, mapped);
        QFETCH(QString, label);
        TJazChoProButtons pad;
        // The order of a QSet is not defined, so any core chord may be picked; each one has a
        // button.
        const int id = *expectedCore().begin();
        pad.setChordSymbols({{id, mapped}}, false);
        QCOMPARE(qobject_cast<TChordButton *>(pad.chordButtons().button(id))->chord(), label);
    }

    // The plain major chord's suffix is empty, yet its button still shows "Maj".
    void plainMajorKeepsItsLabel()
    {
        TJazChoProButtons pad;
        pad.setChordSymbols({}, false);
        TChord *major = TChordList::instance()->chords.findJazzChord(1, 0);
        QVERIFY(major);
        TJazzChord plain;
        plain.chord = major;
        QVERIFY(plain.suffixText({}).isEmpty());
        QCOMPARE(qobject_cast<TChordButton *>(pad.chordButtons().button(major->CHORD_NUM))->chord(), QStringLiteral("Maj"));
    }

    // A chord on a button stays chosen through relabelling in either mode.
    void chosenChordSurvivesRelabelling()
    {
        TJazChoProButtons pad;
        pad.setChordSymbols({}, true);
        const int onButton = *expectedCore().begin();
        pad.setChord(onButton);
        QCOMPARE(pad.chordNum(), onButton);
        pad.setChordSymbols({}, false);
        QCOMPARE(pad.chordNum(), onButton);

        pad.setChordSymbols({}, true);
        int group = 0;
        const int inCombo = firstComboChord(pad, &group);
        if (inCombo == 0)
            QSKIP("The catalogue lists no chord in the combos.");
        pad.setChord(inCombo);
        QCOMPARE(pad.chordNum(), inCombo);
        // Choosing a combo chord leaves no button checked.
        QCOMPARE(pad.chordButtons().checkedId(), -1);
        pad.setChordSymbols({}, true);
        QCOMPARE(pad.chordNum(), inCombo);
        // No longer listed: nothing chosen.
        pad.setChordSymbols({}, false);
        QCOMPARE(pad.chordNum(), 0);
    }

    // Each user choice emits detailsChanged exactly once, including a combo index set from code.
    void userChoicesSignalOnce()
    {
        TJazChoProButtons pad;
        pad.setChordSymbols({}, true);
        QSignalSpy spy(&pad, &TJazChoProButtons::detailsChanged);
        int group = 0;
        const int inCombo = firstComboChord(pad, &group);
        const int onButton = *expectedCore().begin();
        pad.chordButtons().button(onButton)->click();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(pad.chordNum(), onButton);
        if (inCombo) {
            pad.combo(group)->setCurrentIndex(0);
            QCOMPARE(spy.count(), 2);
            QCOMPARE(pad.chordButtons().checkedId(), -1);
            QCOMPARE(pad.chordNum(), inCombo);
            pad.chordButtons().button(onButton)->click();
            QCOMPARE(spy.count(), 3);
            // Clicking a button afterwards resets the combo that held the chord to no selection.
            QCOMPARE(pad.combo(group)->currentIndex(), -1);
        }
    }

    void clearAndClearAll()
    {
        TJazChoProButtons pad;
        pad.setChordSymbols({}, true);
        pad.setClearButtonsVisible(true);
        TJazzChord chord;
        chord.chord = TChordList::instance()->chords.findChord(*expectedCore().begin());
        chord.root = TScaDeg(5, 0);
        chord.slash = TScaDeg(3, 0);
        QSignalSpy details(&pad, &TJazChoProButtons::detailsChanged);
        QSignalSpy clearAll(&pad, &TJazChoProButtons::clearAll);
        // Loading a chord from code emits no detailsChanged.
        pad.setJazzChord(&chord, TKey::defaultMajor());
        QCOMPARE(details.count(), 0);
        // Clear-all only emits clearAll and keeps the chosen chord; the chord clear button emits
        // detailsChanged once and resets the chord, tonic and slash to 0.
        pad.findChild<QPushButton *>(QStringLiteral("btnClearAll"))->click();
        QCOMPARE(clearAll.count(), 1);
        QCOMPARE(details.count(), 0);
        QCOMPARE(pad.chordNum(), chord.chord->CHORD_NUM);
        pad.findChild<QPushButton *>(QStringLiteral("btnClearChord"))->click();
        QCOMPARE(details.count(), 1);
        QCOMPARE(pad.chordNum(), 0);
        QCOMPARE(pad.tonicPad()->degree(), 0);
        QCOMPARE(pad.slashPad()->degree(), 0);
    }

    void jazzChordRoundTrip_data()
    {
        QTest::addColumn<int>("rootDegree");
        QTest::addColumn<int>("rootAccidental");
        QTest::addColumn<int>("slashDegree");
        QTest::newRow("dominant over the third") << 5 << 0 << 7;
        QTest::newRow("flat six") << 6 << -1 << 0;
        QTest::newRow("tonic") << 1 << 0 << 0;
    }

    // Setting a chord in a key and reading it back in the same key must give the same chord, root
    // and slash; a null chord reads back as no chord with root (0, 0).
    void jazzChordRoundTrip()
    {
        QFETCH(int, rootDegree);
        QFETCH(int, rootAccidental);
        QFETCH(int, slashDegree);
        TJazChoProButtons pad;
        pad.setChordSymbols({}, true);
        const TKey key(TTonalityClass::tonMajor, 3, false); // E flat major
        TJazzChord in;
        in.chord = TChordList::instance()->chords.findChord(*expectedCore().begin());
        in.root = TScaDeg(rootDegree, rootAccidental);
        in.slash = TScaDeg(slashDegree, 0);
        pad.setJazzChord(&in, key);
        TJazzChord out;
        pad.getJazzChord(out, key);
        QCOMPARE(out.chord, in.chord);
        QCOMPARE(out.root, in.root);
        QCOMPARE(out.slash, in.slash);

        pad.setJazzChord(nullptr, key);
        pad.getJazzChord(out, key);
        QVERIFY(!out.chord);
        QCOMPARE(out.root, TScaDeg(0, 0));
    }

    // Clicking a tonic letter or a slash accidental alone emits detailsChanged even when no chord
    // is chosen.
    void rootAloneSignals()
    {
        TJazChoProButtons pad;
        QSignalSpy spy(&pad, &TJazChoProButtons::detailsChanged);
        pad.tonicPad()->letterButton(3)->click();
        QCOMPARE(spy.count(), 1);
        pad.slashPad()->accidentalButton(0)->click();
        QCOMPARE(spy.count(), 2);
    }
};

VELNOR_TEST_CLASS(TestJazChoProButtons);
#include "tst_jazchoprobuttons.moc"
