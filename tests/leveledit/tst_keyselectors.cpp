// The key-signature selector and the tonality-and-key selector on levels stored in the database: what
// they show for a stored block, what clicks change, and what an untouched selector gives back.
#include "leveledit/selectors/tselectkeys.h"
#include "leveledit/selectors/tselectkeysigs.h"
#include "selectortestsupport.h"
#include "support/testmain.h"
#include "topicsframework/levelblocks/levelkeys.h"
#include "uiwidgets/tcheckboxlist.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFrame>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

using selectortest::StoredLevels;

// Signed count: -n for n flats, +n for n sharps.
TKey key(TTonality tonality, int signedCount)
{
    // Zero counts as sharps: key(t, 0) is TKey(t, 0, true), and key(t, -3) is three flats, TKey(t,
    // 3, false).
    return TKey(tonality, qAbs(signedCount), signedCount >= 0);
}

// Turns each key into tonality * 100 + signed count and sorts the result, so two key lists compare
// as multisets, whatever their order. Counts stay within -7 to 7, so tonality 2 with four sharps,
// 204, cannot meet a code of another tonality.
QList<int> keyCodes(const TKeyList &keys)
{
    QList<int> codes;
    for (const TKey &k : keys)
        codes << k.keyTonality * 100 + k.keySignature.signedCount();
    std::sort(codes.begin(), codes.end());
    return codes;
}

// Builds 17 "COLUMN = value" strings for levels.addLevel: SHOW_KEY_SIGNATURE, then KEY_SHARP_i and
// KEY_FLAT_i for i from 0 to 7. Each is set to 1 when i is in the matching list and to 0
// otherwise.
QStringList flagColumns(const QList<int> &sharps, const QList<int> &flats, bool show)
{
    QStringList columns{QStringLiteral("SHOW_KEY_SIGNATURE = %1").arg(show ? 1 : 0)};
    for (int i = 0; i < 8; ++i) {
        columns << QStringLiteral("KEY_SHARP_%1 = %2").arg(i).arg(sharps.contains(i) ? 1 : 0);
        columns << QStringLiteral("KEY_FLAT_%1 = %2").arg(i).arg(flats.contains(i) ? 1 : 0);
    }
    return columns;
}

} // namespace

class KeySignatureSelectorTest : public QObject
{
    Q_OBJECT
    StoredLevels levels;

    // Reads the level's row and fills the block from its fields. On failure it warns and returns a
    // default-constructed block.
    TLevelKeySignatures stored(int level)
    {
        TSqlQuery row;
        QString error;
        TLevelKeySignatures block;
        if (levels.row(level, row, error))
            block.readFields(row);
        else
            qWarning("%s", qPrintable(error));
        return block;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(levels.open(error), qPrintable(error));
        // Level 1 sets both _0 flags; level 2 sets KEY_FLAT_0 without KEY_SHARP_0; level 3 sets no
        // key flag.
        QVERIFY2(levels.addLevel(1, flagColumns({0, 2, 7}, {0, 3}, true), error), qPrintable(error));
        QVERIFY2(levels.addLevel(2, flagColumns({5}, {0, 1, 6}, false), error), qPrintable(error));
        QVERIFY2(levels.addLevel(3, flagColumns({}, {}, true), error), qPrintable(error));
    }

    // Shown as stored, and given back unchanged (the none button writes both _0 flags from KEY_SHARP_0).
    void storedBlocks_data()
    {
        QTest::addColumn<int>("level");
        // Signed button numbers: 0 is the none button, n > 0 is n sharps, n < 0 is -n flats.
        QTest::addColumn<QList<int>>("checked");
        QTest::addColumn<bool>("show");
        QTest::newRow("none, 2 and 7 sharps, 3 flats") << 1 << QList<int>{0, 2, 7, -3} << true;
        // Level 2 stores KEY_FLAT_0 but not KEY_SHARP_0, and the none button follows KEY_SHARP_0,
        // so 0 is not in the list.
        QTest::newRow("flats 1 and 6 with sharps 5, hidden; KEY_FLAT_0 alone") << 2 << QList<int>{5, -1, -6} << false;
        QTest::newRow("nothing") << 3 << QList<int>{} << true;
    }
    void storedBlocks()
    {
        QFETCH(int, level);
        QFETCH(QList<int>, checked);
        QFETCH(bool, show);
        const TLevelKeySignatures block = stored(level);
        TSelectKeySigs selector;
        QSignalSpy selected(&selector, &TSelectKeySigs::keySigSelected);
        QSignalSpy shown(&selector, &TSelectKeySigs::showKeySigChanged);
        selector.setKeySigs(block);
        for (int n = -7; n <= 7; ++n)
            QCOMPARE(selector.keyButton(n)->isChecked(), checked.contains(n));
        QCOMPARE(selector.showKeySig(), show);
        TLevelKeySignatures back;
        selector.getKeySigs(back);
        for (int i = 1; i < 8; ++i) {
            QCOMPARE(back.sharps[i], block.sharps[i]);
            QCOMPARE(back.flats[i], block.flats[i]);
        }
        QCOMPARE(back.sharps[0], block.sharps[0]);
        // The read-back flats[0] is compared with the stored sharps[0]: for level 2 it reads false
        // although KEY_FLAT_0 was stored as 1.
        QCOMPARE(back.flats[0], block.sharps[0]);
        QCOMPARE(back.showKeySignature, block.showKeySignature);
        // Loading a block from code emits neither signal.
        QCOMPARE(selected.count() + shown.count(), 0);
    }

    // A user's clicks change the block and signal; code never signals.
    void clicks()
    {
        TSelectKeySigs selector;
        // Starts from level 1: none, 2 and 7 sharps, and 3 flats.
        selector.setKeySigs(stored(1));
        QSignalSpy selected(&selector, &TSelectKeySigs::keySigSelected);
        QSignalSpy shown(&selector, &TSelectKeySigs::showKeySigChanged);
        selector.keyButton(-5)->click();
        selector.keyButton(2)->click();
        selector.keyButton(0)->click();
        selector.showKeySigBox()->click();
        // Three key-button clicks, three keySigSelected signals; the show box click emits
        // showKeySigChanged once.
        QCOMPARE(selected.count(), 3);
        QCOMPARE(shown.count(), 1);
        TLevelKeySignatures block;
        selector.getKeySigs(block);
        // The 5 flats added by the click and the untouched 3 flats and 7 sharps stay ticked. The 2
        // sharps and both none flags were clicked off.
        QVERIFY(block.flats[5] && block.flats[3] && block.sharps[7]);
        QVERIFY(!block.sharps[2] && !block.sharps[0] && !block.flats[0]);
        QVERIFY(!block.showKeySignature);
        selector.setShowKeySig(true);
        selector.setKeySigs(stored(2));
        // Counts unchanged: setShowKeySig and setKeySigs called from code emit nothing.
        QCOMPARE(selected.count(), 3);
        QCOMPARE(shown.count(), 1);
    }

    // The radio page keeps one signature: the last in setting order of a stored block with several.
    void singleSelection()
    {
        TSelectKeySigs selector;
        selector.setKeySigs(stored(1));
        // Switches to the radio page, which keeps its own button states apart from the check-box
        // page.
        selector.setSelectSingle(true);
        QVERIFY(selector.selectSingle());
        // The radio page has its own states: the none radio as built.
        TLevelKeySignatures read;
        selector.getKeySigs(read);
        QVERIFY(read.sharps[0] && !read.sharps[2] && !read.flats[3]);
        // none, 1 sharp, 1 flat, ... 7 flats: 7 sharps is the last checked in level 1.
        selector.setKeySigs(stored(1));
        // Level 1 ticks 0, 2, 7 and -3. In the order 0, 1, -1, 2, -2, ... 7, -7, the last of these
        // is 7, so only 7 stays checked.
        for (int n = -7; n <= 7; ++n)
            QCOMPARE(selector.keyButton(n)->isChecked(), n == 7);
        // A block with none selected leaves the radio that was checked.
        selector.setKeySigs(stored(3));
        QVERIFY(selector.keyButton(7)->isChecked());
        QSignalSpy selected(&selector, &TSelectKeySigs::keySigSelected);
        selector.keyButton(-2)->click();
        QCOMPARE(selected.count(), 1);
        // Radio buttons are exclusive, so choosing 2 flats unchecks 7 sharps.
        QVERIFY(!selector.keyButton(7)->isChecked());
        // Back on the check-box page: its own states, and its buttons signal again.
        selector.setSelectSingle(false);
        selector.getKeySigs(read);
        // The check-box page still holds level 1's states. Neither the radio click nor loading
        // level 3 on the radio page changed it.
        QVERIFY(read.sharps[2] && read.sharps[7] && read.flats[3] && !read.flats[2]);
        selector.keyButton(4)->click();
        QCOMPARE(selected.count(), 2);
    }

    void hiddenShowOption()
    {
        TSelectKeySigs selector;
        selector.show();
        selector.setDisplayShowKeySig(false);
        QVERIFY(!selector.displayShowKeySig());
        // The frame is looked up by object name; hiding the option hides both it and the box.
        QVERIFY(selector.findChild<QFrame *>(QStringLiteral("line_show"))->isHidden());
        QVERIFY(selector.showKeySigBox()->isHidden());
        selector.setKeySigs(stored(2));
        TLevelKeySignatures block;
        selector.getKeySigs(block);
        // Level 2 stores the option off, so the block reads back false.
        QVERIFY(!block.showKeySignature);
    }

    void tonalityKeys()
    {
        TSelectKeySigs selector;
        const TKeyList keys{key(TTonalityClass::tonMajor, -2), key(TTonalityClass::tonDorian, 3),
                            key(TTonalityClass::tonMajor, 4), TKey(TTonalityClass::tonMajor, 9, true),
                            key(TTonalityClass::tonHarmonicMinor, 0)};
        // A key outside 0 to 7 accidentals is ignored.
        selector.showTonalityKeys(keys, {TTonalityClass::tonMajor});
        // Only the major keys are shown. The 9-sharp key is skipped, leaving 2 flats and 4 sharps.
        for (int n = -7; n <= 7; ++n)
            QCOMPARE(selector.keyButton(n)->isChecked(), n == -2 || n == 4);
        selector.keyButton(0)->click();
        TKeyList stored = keys;
        // Major entries, including the ignored 9-sharp key, are removed from the list. The ticked
        // buttons are then appended in button order: none, then 2 flats, then 4 sharps.
        selector.storeTonalityKeys(stored, TTonalityClass::tonMajor);
        // Other tonalities keep their places; the new keys follow in button order.
        const TKeyList expected{key(TTonalityClass::tonDorian, 3), key(TTonalityClass::tonHarmonicMinor, 0),
                                key(TTonalityClass::tonMajor, 0), key(TTonalityClass::tonMajor, -2),
                                key(TTonalityClass::tonMajor, 4)};
        QCOMPARE(stored, expected);
        selector.setEnabled(false);
        // A disabled selector removes the major keys and adds none back.
        selector.storeTonalityKeys(stored, TTonalityClass::tonMajor);
        QCOMPARE(stored, (TKeyList{key(TTonalityClass::tonDorian, 3), key(TTonalityClass::tonHarmonicMinor, 0)}));
    }
};

class KeySelectorTest : public QObject
{
    Q_OBJECT
    StoredLevels levels;
    static const int topic = 114;  // the interval topic keeps its keys in L_KEY

    // Reads L_KEY rows through the topic batch. On failure it warns and returns whatever keys the
    // block holds.
    TKeyList stored(int level)
    {
        QString error;
        TLevelKeys block;
        auto batch = levels.batch(level, topic, error);
        TTaskResult result;
        if (!batch || !block.read(result, *batch, level))
            qWarning("%s %s", qPrintable(error), qPrintable(result.fullText()));
        return block.keys;
    }

    bool store(int level, const TKeyList &keys)
    {
        // Inserts one L_KEY row per key: ACCIDENTALS holds the count and SHARPS is 1 or 0. It
        // stops and returns false at the first failed insert.
        for (const TKey &k : keys) {
            QString error;
            if (!levels.run(QStringLiteral("insert into L_KEY (LEVEL_DEF_NUM, TONALITY, ACCIDENTALS, SHARPS) "
                                           "values (%1, %2, %3, %4)")
                                .arg(level).arg(int(k.keyTonality)).arg(k.keySignature.accidentals)
                                .arg(k.keySignature.sharps ? 1 : 0),
                            error)) {
                qWarning("%s", qPrintable(error));
                return false;
            }
        }
        return true;
    }

    // The list row of a tonality pressed and released as a user does it.
    static void clickRow(TSelectKeys &selector, int row, bool onCheckBox)
    {
        TCheckBoxList *list = selector.tonalities()->list();
        QRect rect = list->visualItemRect(list->item(row));
        // Ten pixels in from the row's left edge lands on the item's check box and toggles it. The
        // row centre only makes the row current. visualItemRect needs a laid-out list, so callers
        // show the selector first.
        const QPoint point = onCheckBox ? QPoint(rect.left() + 10, rect.center().y()) : rect.center();
        selectortest::click(list->viewport(), point);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(levels.open(error), qPrintable(error));
        using T = TTonalityClass;
        // Level 10 holds nine keys in five tonalities: three major, two harmonic minor, two
        // melodic minor, one dorian and one locrian.
        QVERIFY(store(10, {key(T::tonMajor, 0), key(T::tonMajor, 1), key(T::tonMajor, -3), key(T::tonHarmonicMinor, 0),
                           key(T::tonHarmonicMinor, 2), key(T::tonMelodicMinor, -1), key(T::tonMelodicMinor, 3),
                           key(T::tonDorian, 2), key(T::tonLocrian, -4)}));
        // Level 11 has only minor keys, so no major key is stored; level 12 gets no rows.
        QVERIFY(store(11, {key(T::tonHarmonicMinor, -2), key(T::tonMelodicMinor, 4)}));
    }

    void untouchedGivesTheListBack_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("visitMinor");
        QTest::newRow("all tonalities") << 10 << false;
        QTest::newRow("all tonalities, minor shown") << 10 << true;
        QTest::newRow("minor only") << 11 << false;
        QTest::newRow("minor only, minor shown") << 11 << true;
        QTest::newRow("nothing stored") << 12 << true;
    }
    void untouchedGivesTheListBack()
    {
        QFETCH(int, level);
        QFETCH(bool, visitMinor);
        const TKeyList keys = stored(level);
        TSelectKeys selector;
        selector.show();
        selector.setKeys(keys);
        if (visitMinor) {
            // Row 1 is the minor row. Visiting it and going back to row 0 must not change what the
            // selector gives back.
            clickRow(selector, 1, false);
            QCOMPARE(selector.currentTonality(), TTonalityClass::tonHarmonicMinor);
            clickRow(selector, 0, false);
        }
        TKeyList back;
        selector.getKeys(back);
        QCOMPARE(keyCodes(back), keyCodes(keys));
        TKeyList again;
        // A second getKeys returns the same list, so reading the keys does not change the
        // selector's state.
        selector.getKeys(again);
        QCOMPARE(again, back);
        // And it stores: the key table takes the list without a duplicate.
        TLevelKeys block;
        block.keys = back;
        TTaskResult result;
        // Written under 500 + level, which initTestCase never used, so the write meets no earlier
        // rows.
        QVERIFY2(block.write(result, levels.db(), 500 + level), qPrintable(result.fullText()));
    }

    // Loading shows "Major" with its signatures and checks the rows of the tonalities used.
    void loading()
    {
        TSelectKeys selector;
        QSignalSpy changed(&selector, &TSelectKeys::tonalityChanged);
        selector.setKeys(stored(11));
        // Loading emits tonalityChanged once, for the major row made current. Level 11 has no
        // major key, so the second argument is false.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.last().at(0).value<TTonality>(), TTonalityClass::tonMajor);
        QCOMPARE(changed.last().at(1).toBool(), false);
        QVERIFY(!selector.tonalities()->isTonalityChecked(TTonalityClass::tonMajor));
        QVERIFY(selector.tonalities()->isTonalityChecked(TTonalityClass::tonHarmonicMinor));
        // The current tonality, major, is unchecked, so its signature buttons are disabled.
        QVERIFY(!selector.keySigs()->isEnabled());
        selector.setKeys(stored(10));
        QVERIFY(selector.keySigs()->isEnabled());
        for (int n = -7; n <= 7; ++n)
            QCOMPARE(selector.keySigs()->keyButton(n)->isChecked(), n == 0 || n == 1 || n == -3);
        TKeyList none;
        selector.setKeys(none);
        // The list starts non-empty to show that getKeys replaces it instead of appending.
        TKeyList back{key(TTonalityClass::tonMajor, 0)};
        selector.getKeys(back);
        QVERIFY(back.isEmpty());
    }

    // Harmonic and melodic minor keys show under "Minor"; storing it lists no signature twice, keeps a
    // melodic-minor key while its signature stays ticked and drops it when unticked.
    void minorKeys()
    {
        using T = TTonalityClass;
        TSelectKeys selector;
        selector.show();
        selector.setKeys(stored(10));
        clickRow(selector, 1, false);
        for (int n = -7; n <= 7; ++n)
            QCOMPARE(selector.keySigs()->keyButton(n)->isChecked(), n == 0 || n == 2 || n == -1 || n == 3);
        selector.keySigs()->keyButton(-1)->click();  // melodic D minor goes
        selector.keySigs()->keyButton(5)->click();   // G sharp minor comes, as harmonic minor
        TKeyList back;
        selector.getKeys(back);
        // Level 10's keys with melodic 1 flat removed and harmonic 5 sharps added; the other
        // tonalities are unchanged.
        QCOMPARE(keyCodes(back), keyCodes({key(T::tonMajor, 0), key(T::tonMajor, 1), key(T::tonMajor, -3),
                                           key(T::tonHarmonicMinor, 0), key(T::tonHarmonicMinor, 2),
                                           key(T::tonHarmonicMinor, 5), key(T::tonMelodicMinor, 3),
                                           key(T::tonDorian, 2), key(T::tonLocrian, -4)}));
    }

    // Unchecking the current row clears its signatures at once; checking it again shows none.
    void uncheckingATonality()
    {
        TSelectKeys selector;
        selector.show();
        selector.setKeys(stored(10));
        QSignalSpy changed(&selector, &TSelectKeys::tonalityChanged);
        // Row 0 is the current major row; the click lands on its check box and unticks it.
        clickRow(selector, 0, true);
        QVERIFY(!selector.tonalities()->isTonalityChecked(TTonalityClass::tonMajor));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.last().at(1).toBool(), false);
        QVERIFY(!selector.keySigs()->isEnabled());
        TKeyList back;
        selector.getKeys(back);
        QCOMPARE(TKey::countTonality(back, TTonalityClass::tonMajor), 0);
        clickRow(selector, 0, true);
        QVERIFY(selector.keySigs()->isEnabled());
        // The signatures were dropped when the row was unchecked, not kept for when it comes back.
        for (int n = -7; n <= 7; ++n)
            QVERIFY(!selector.keySigs()->keyButton(n)->isChecked());
        selector.keySigs()->keyButton(-6)->click();
        selector.getKeys(back);
        QCOMPARE(TKey::countTonality(back, TTonalityClass::tonMajor), 1);
        QVERIFY(back.contains(key(TTonalityClass::tonMajor, -6)));
    }

    // Only the selector's own switch drops keys: an editor shown disabled as a whole keeps them.
    void disabledEditor()
    {
        QWidget editor;
        auto *selector = new TSelectKeys(&editor);
        const TKeyList keys = stored(10);
        selector->setKeys(keys);
        editor.setEnabled(false);
        TKeyList back;
        selector->getKeys(back);
        // Disabling the parent editor leaves every stored key in the list.
        QCOMPARE(keyCodes(back), keyCodes(keys));
        editor.setEnabled(true);
        selector->keySigs()->setEnabled(false);
        selector->getKeys(back);
        // With the signature buttons themselves disabled, the current major tonality gives back no
        // key.
        QCOMPARE(TKey::countTonality(back, TTonalityClass::tonMajor), 0);
    }

    void showOptionForwards()
    {
        TSelectKeys selector;
        selector.setDisplayShowKeySig(false);
        // The display option is passed on to the embedded key-signature selector.
        QVERIFY(!selector.keySigs()->displayShowKeySig());
        selector.setShowKeySig(false);
        QVERIFY(!selector.showKeySig());
        // The show value is passed on too, and reads the same from both selectors.
        QVERIFY(!selector.keySigs()->showKeySig());
    }
};

// Both test classes are handed to the macro from support/testmain.h.
VELNOR_TEST_CLASS(KeySignatureSelectorTest);
VELNOR_TEST_CLASS(KeySelectorTest);
#include "tst_keyselectors.moc"
