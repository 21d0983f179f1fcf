// The roman-numeral chord pad on the supplied harmony data.
#include "instruments/chordpads/choprobuttons.h"
#include "instruments/chordpads/chordwidgets.h"
#include "padfixture.h"

#include "support/testmain.h"
#include "uiwidgets/tbuttongroup.h"

#include <QPushButton>
#include <QScopedPointer>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using velnor::test::PadContent;

namespace {

// Chord numbers for which the pad has no "chord_<n>" button. everyNumberHasItsButton checks that
// exactly these ten lack one, and everyChordShowsInItsKeyMode expects chordSlots minus these ten
// to be shown in total.
const QList<int> buttonlessNumbers{107, 108, 109, 126, 127, 128, 129, 130, 131, 132};

// Searches all descendants of the pad by object name and returns null when no child has that name,
// so a null result is the way the tests detect a missing button.
TChordButton *chordButton(const TChoProButtons &pad, const QString &name)
{
    return pad.findChild<TChordButton *>(name);
}

// Walks the numbers 1 to chordSlots in ascending order and keeps those whose entry has a button
// that is enabled; entries without a button are skipped. Because the order is ascending, the
// result can be compared directly with an expected list built by the same loop.
QList<int> enabledNumbers(const TChoProButtons &pad)
{
    QList<int> out;
    for (int n = 1; n <= TChoProButtons::chordSlots; ++n) {
        const TChoProButtons::ChordEntry &e = pad.entry(n);
        if (e.button && e.button->isEnabled())
            out.append(n);
    }
    return out;
}

} // namespace

// All tests share one PadContent, created in initTestCase and dropped in cleanupTestCase; each
// test builds its own pad on top of it.
class TestChoProButtons : public QObject
{
    Q_OBJECT
private:
    QScopedPointer<PadContent> m_content;

private slots:
    void initTestCase()
    {
        // The tests compare each pad against THarData::instance() and TChordList, which this
        // loads, so a failed load has to stop the run here.
        m_content.reset(new PadContent);
        QVERIFY2(m_content->error.isEmpty(), qPrintable(m_content->error));
        // Stops the run if the data loaded no chords at all.
        QVERIFY(!THarData::instance().chords.isEmpty());
    }
    void cleanupTestCase() { m_content.reset(); }

    // Runs on a pad that has only been constructed, without any configure call.
    void everyNumberHasItsButton()
    {
        TChoProButtons pad;
        for (int n = 1; n <= TChoProButtons::chordSlots; ++n) {
            TChordButton *button = chordButton(pad, QStringLiteral("chord_%1").arg(n));
            // The comparison holds both ways: a listed number must have no button, and every other
            // number must have one.
            QCOMPARE(button == nullptr, buttonlessNumbers.contains(n));
        }
        for (int n = 41; n <= 43; ++n)
            QVERIFY(!chordButton(pad, QStringLiteral("chordx_%1").arg(n))->isEnabled());
        // The clear group stays hidden until setClearButtonsVisible(true) is called, as
        // clicksReportChords does before clicking the clear buttons.
        QVERIFY(pad.findChild<QWidget *>(QStringLiteral("clearGroup"))->isHidden());
    }

    // Entry n must hold the same chord pointer that the data returns for n. With no chord there,
    // the entry has no button, and any "chord_<n>" button that exists must be disabled.
    void slotsBindTheHarmonyData()
    {
        TChoProButtons pad;
        const THarData &data = THarData::instance();
        for (int n = 1; n <= TChoProButtons::chordSlots; ++n) {
            const TChoProButtons::ChordEntry &e = pad.entry(n);
            TChordButton *button = chordButton(pad, QStringLiteral("chord_%1").arg(n));
            QCOMPARE(e.chord, data.chord(n));
            if (!data.chord(n)) {
                QVERIFY(!e.button);
                // A button without a chord is out of use.
                if (button)
                    QVERIFY(!button->isEnabled());
                continue;
            }
            // With a chord, the entry's button is the one named "chord_<n>", so the later tests
            // can reach buttons through entry(n).button.
            QCOMPARE(e.button, button);
        }
        QCOMPARE(pad.entry(1).boxMode, 0);
    }

    // The supplied harmony data has a chord for every button of the pad.
    void everyButtonBinds()
    {
        // This is the converse of the buttonless check: every number that has a button must get a
        // chord from the supplied data.
        TChoProButtons pad;
        for (int n = 1; n <= TChoProButtons::chordSlots; ++n) {
            if (buttonlessNumbers.contains(n))
                continue;
            const TChoProButtons::ChordEntry &e = pad.entry(n);
            QVERIFY2(e.chord, qPrintable(QString::number(n)));
            QCOMPARE(e.button, chordButton(pad, QStringLiteral("chord_%1").arg(n)));
        }
    }

    // In drill mode and in palette mode (with the palettes' withheld chords) each key mode enables
    // exactly the chords of that key mode, every one named; together the two key modes show them all.
    void everyChordShowsInItsKeyMode_data()
    {
        QTest::addColumn<bool>("palette");
        QTest::newRow("drill") << false;
        QTest::newRow("palette") << true;
    }

    void everyChordShowsInItsKeyMode()
    {
        QFETCH(bool, palette);
        const THarData &data = THarData::instance();
        TChoProButtons pad;
        TChordSymbolStyle style;
        style.figuredBass = true;
        QSet<int> shown;
        for (int keyMode : {1, 2}) {
            // Drill mode passes no withheld chords. Palette mode passes the data's excluded list
            // for the key mode, the minor list for 2 and the major list for 1.
            const QList<int> withheld = !palette ? QList<int>()
                                        : keyMode == 2 ? data.paletteExcludedMinor
                                                       : data.paletteExcludedMajor;
            // The same pad is configured for key mode 1 and then 2, so each configure call must
            // fully replace what the previous one enabled. The offered list is empty here and
            // restricts nothing.
            pad.configure({}, withheld, style, keyMode, palette);
            QList<int> expected;
            // The expected set depends only on supportsTonality, even in palette mode where
            // withheld chords are passed.
            for (int n = 1; n <= TChoProButtons::chordSlots; ++n)
                if (data.chord(n) && data.chord(n)->supportsTonality(keyMode))
                    expected.append(n);
            QCOMPARE(enabledNumbers(pad), expected);
            for (int n : expected) {
                const TChordButton *button = pad.entry(n).button;
                QVERIFY2(!button->isHidden(), qPrintable(QString::number(n)));
                // The text must be a real name, not empty and not the bracketed "[n]" form that
                // chordName gives for a number it cannot name.
                QVERIFY2(!button->chord().isEmpty() && !button->chord().startsWith('['), qPrintable(QString::number(n)));
                shown.insert(n);
            }
        }
        // The union of both key modes must cover every slot that has a button.
        QCOMPARE(shown.size(), TChoProButtons::chordSlots - buttonlessNumbers.size());
    }

    // Key modes 0 and 3 check that values other than 1 and 2 enable nothing.
    void drillModeByKeyMode_data()
    {
        QTest::addColumn<int>("keyMode");
        QTest::newRow("major") << 1;
        QTest::newRow("minor") << 2;
        QTest::newRow("none") << 0;
        QTest::newRow("other") << 3;
    }

    void drillModeByKeyMode()
    {
        QFETCH(int, keyMode);
        TChoProButtons pad;
        TChordSymbolStyle style;
        pad.configure({}, {}, style, keyMode, false);
        QList<int> expected;
        for (int n = 1; n <= TChoProButtons::chordSlots; ++n) {
            const THar_DBChord *c = THarData::instance().chord(n);
            // A chord is expected only with a button and the major flag for mode 1 or the minor
            // flag for mode 2, so modes 0 and 3 give an empty list.
            if (c && pad.entry(n).button && ((keyMode == 1 && c->major) || (keyMode == 2 && c->minor)))
                expected.append(n);
        }
        QCOMPARE(enabledNumbers(pad), expected);
        for (int n : expected)
            QCOMPARE(pad.entry(n).button->chord(), THarData::instance().chordText(n, true, style, keyMode));
        // In drill mode the applied box is hidden; paletteModeAppliedChords checks that it is
        // shown in palette mode.
        QVERIFY(pad.findChild<QWidget *>(QStringLiteral("boxApplied"))->isHidden());
        // With nothing enabled, every chord box must be hidden; otherwise at least the triad box
        // shows.
        if (expected.isEmpty()) {
            for (const char *box : {"triadBox", "seventhBox", "boxMixtureMajor", "boxDimMajor", "boxChromaticMajor",
                                    "triadBoxMinor", "boxDimMinor", "boxChromaticMinor"})
                QVERIFY2(pad.findChild<QWidget *>(QString::fromLatin1(box))->isHidden(), box);
        } else {
            QVERIFY(!pad.findChild<QWidget *>(QStringLiteral("triadBox"))->isHidden());
        }
        QCOMPARE(pad.keyMode(), keyMode);
        QVERIFY(pad.contentWidth() >= 0);
    }

    void offeredAndWithheld()
    {
        TChoProButtons pad;
        // Offered {1, 4, 13, 999} with 4 withheld gives {1, 13}: 4 is removed by the withheld list
        // and 999 matches no slot.
        pad.configure({1, 4, 13, 999}, {4}, TChordSymbolStyle(), 1, false);
        QCOMPARE(enabledNumbers(pad), (QList<int>{1, 13}));
        // Columns without a usable button collapse; the rest of the box stays.
        QVERIFY(!pad.entry(1).button->isHidden());
        // Button 2 is not offered yet stays shown, while 4 is hidden, so visibility follows the
        // box columns rather than each button; with these offers the whole seventh box is hidden.
        QVERIFY(!pad.entry(2).button->isHidden());
        QVERIFY(pad.entry(4).button->isHidden());
        QVERIFY(!pad.entry(14).button->isHidden());
        QVERIFY(pad.findChild<QWidget *>(QStringLiteral("seventhBox"))->isHidden());
    }

    void romanCaseWidths_data()
    {
        QTest::addColumn<int>("romanStyle");
        QTest::addColumn<int>("triadWidth");
        // The minimum width of the triad buttons 1 and 19 depends only on romanStyle: 40 for style
        // 0, 56 for styles 1 and 2.
        QTest::newRow("as stored") << 0 << 40;
        QTest::newRow("capitals") << 1 << 56;
        QTest::newRow("by mode") << 2 << 56;
    }

    void romanCaseWidths()
    {
        QFETCH(int, romanStyle);
        QFETCH(int, triadWidth);
        TChoProButtons pad;
        TChordSymbolStyle style;
        style.romanStyle = romanStyle;
        pad.configure({}, {}, style, 1, false);
        QCOMPARE(pad.entry(1).button->minimumWidth(), triadWidth);
        QCOMPARE(pad.entry(19).button->minimumWidth(), triadWidth);
    }

    void clicksReportChords()
    {
        TChoProButtons pad;
        pad.configure({}, {}, TChordSymbolStyle(), 1, false);
        // Counts both signals across the whole sequence, so each step below can check exactly
        // which signal it caused.
        QSignalSpy chords(&pad, &TChoProButtons::chordClicked);
        QSignalSpy clearAll(&pad, &TChoProButtons::clearAll);
        pad.entry(13).button->click();
        QCOMPARE(chords.count(), 1);
        QCOMPARE(chords.takeFirst().at(0).toInt(), 13);
        QCOMPARE(pad.checkedChord(), 13);

        // Clear-chord emits chordClicked with -1 and unchecks. Clear-all emits only clearAll and
        // leaves the checked chord as it was.
        pad.setClearButtonsVisible(true);
        pad.findChild<QPushButton *>(QStringLiteral("btnClearChord"))->click();
        QCOMPARE(chords.count(), 1);
        QCOMPARE(chords.takeFirst().at(0).toInt(), -1);
        QCOMPARE(pad.checkedChord(), -1);

        pad.setChord(1);
        QCOMPARE(pad.checkedChord(), 1);
        pad.findChild<QPushButton *>(QStringLiteral("btnClearAll"))->click();
        QCOMPARE(clearAll.count(), 1);
        QCOMPARE(chords.count(), 0);
        QCOMPARE(pad.checkedChord(), 1);

        // setChord(0) unchecks, and neither setChord nor clearSelection emits chordClicked; the
        // spy has stayed empty since the last takeFirst.
        pad.setChord(0);
        QCOMPARE(pad.checkedChord(), -1);
        pad.setChord(2);
        pad.clearSelection();
        QCOMPARE(pad.checkedChord(), -1);
        QCOMPARE(chords.count(), 0);
    }

    void chordNames()
    {
        TChoProButtons pad;
        // Before configure, even a known number gives the bracketed form; 0 and negative numbers
        // give an empty string.
        QCOMPARE(pad.chordName(1), QStringLiteral("[1]"));
        QCOMPARE(pad.chordName(-1), QString());
        QCOMPARE(pad.chordName(0), QString());
        TChordSymbolStyle style;
        style.figuredBass = true;
        pad.configure({}, {}, style, 1, false);
        QCOMPARE(pad.chordName(30), THarData::instance().chordText(30, true, style, 1));
        QCOMPARE(pad.chordName(999), QStringLiteral("[999]"));
    }

    void paletteModeAppliedChords_data()
    {
        QTest::addColumn<int>("keyMode");
        QTest::newRow("major") << 1;
        QTest::newRow("minor") << 2;
    }

    void paletteModeAppliedChords()
    {
        QFETCH(int, keyMode);
        const THarData &data = THarData::instance();
        TChoProButtons pad;
        TChordSymbolStyle style;
        pad.configure({}, {}, style, keyMode, true);
        QVERIFY(!pad.findChild<QWidget *>(QStringLiteral("boxApplied"))->isHidden());
        TChordCombo *combo = pad.appliedCombo();
        // The combo lists these ten functions, then four more: 96 to 99 in major, 100 to 103 in
        // minor. Minor, for example, gives 14 entries ending 100, 101, 102, 103.
        QList<int> functions{13, 14, 15, 30, 31, 32, 33, 19, 20, 21};
        for (int n = 0; n < 4; ++n)
            functions.append((keyMode == 1 ? 96 : 100) + n);
        QCOMPARE(combo->count(), functions.size());
        for (int i = 0; i < functions.size(); ++i)
            QCOMPARE(combo->valueAt(i, 0), functions.at(i));
        // The IV base button is hidden in major and shown in minor.
        QCOMPARE(pad.findChild<QWidget *>(QStringLiteral("applied_base_IV"))->isHidden(), keyMode == 1);

        // Every applied chord of the data whose pair the pad offers is entered as function then base.
        const QList<int> bases = keyMode == 1 ? QList<int>{4, 7, 10, 13, 16} : QList<int>{50, 104, 10, 13, 16, 44, 47, 41};
        int entered = 0;
        for (const THar_AppliedChord *applied : data.appliedChords) {
            if (!functions.contains(applied->chordNumApplied) || !bases.contains(applied->chordNumBase))
                continue;
            QSignalSpy spy(&pad, &TChoProButtons::chordClicked);
            combo->setCurrentValue(applied->chordNumApplied);
            // Cleared after choosing the function, so only the base click below is counted.
            spy.clear();
            // Clicks the first visible base button whose text equals the base chord's text under
            // the same style and key mode.
            for (TChordButton *b : pad.findChildren<TChordButton *>())
                if (b->objectName().startsWith(QLatin1String("applied_base_")) && !b->isHidden()
                    && b->chord() == data.chordText(applied->chordNumBase, true, style, keyMode)) {
                    b->click();
                    break;
                }
            QCOMPARE(spy.count(), 1);
            // The signal carries the applied chord's own number, not the base's or the function's.
            QCOMPARE(spy.first().at(0).toInt(), applied->chordNum);
            // Setting the applied number again, after clearing, must put its function back into
            // the combo while leaving no pad button checked.
            pad.setChord(0);
            pad.setChord(applied->chordNum);
            QCOMPARE(combo->currentValue(0), applied->chordNumApplied);
            QCOMPARE(pad.checkedChord(), -1);
            ++entered;
        }
        // Only major must find at least one pair; the minor lists may match none in the data.
        if (keyMode == 1)
            QVERIFY(entered > 0);
    }

    void drillModeKeepsAppliedBoxEmpty()
    {
        TChoProButtons pad;
        pad.configure({}, {}, TChordSymbolStyle(), 1, false);
        QCOMPARE(pad.appliedCombo()->count(), 0);
        const THar_AppliedChord *applied = THarData::instance().appliedChords.isEmpty()
                                               ? nullptr
                                               : THarData::instance().appliedChords.at(0);
        // Skips rather than fails when the data has no applied chords.
        if (!applied)
            QSKIP("No applied chords in the harmony data.");
        // In drill mode, an applied chord number selects nothing: the combo stays at index -1 and
        // no button is checked.
        pad.setChord(applied->chordNum);
        QCOMPARE(pad.appliedCombo()->currentIndex(), -1);
        QCOMPARE(pad.checkedChord(), -1);
    }
};

VELNOR_TEST_CLASS(TestChoProButtons);
#include "tst_choprobuttons.moc"
