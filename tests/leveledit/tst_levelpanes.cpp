// The level editor panes on levels stored in the test database: each pane shows a level read back by
// its level block, an untouched pane gives the level back unchanged, and changes made through the
// pane's own controls are written and read back (lists compared as sets: several panes give their
// lists back in name order).
#include "leveledit/dialogs/tleveleditrhythmfragments.h"
#include "leveledit/panes/tleveleditorchord.h"
#include "leveledit/panes/tleveleditorinstrument.h"
#include "leveledit/panes/tleveleditormelody.h"
#include "leveledit/panes/tleveleditormelodyrhythm.h"
#include "leveledit/panes/tleveleditorrhythm.h"
#include "leveledit/panes/tleveleditorscale.h"
#include "leveledit/selectors/tselectdurations.h"
#include "leveledit/selectors/tselectrhythmaccuracy.h"
#include "panetestsupport.h"
#include "records/catalogue/chordlist.h"
#include "records/catalogue/instrument.h"
#include "records/catalogue/scale.h"
#include "selectortestsupport.h"
#include "support/dbtestutil.h"
#include "support/modalanswerer.h"
#include "support/settingsscope.h"
#include "support/testmain.h"
#include "generators/melodydata.h"
#include "generators/rhythmfragment.h"
#include "generators/rhythmgenerator.h"
#include "theory/key.h"
#include "topicsframework/levelblocks/levelchord.h"
#include "topicsframework/levelblocks/levelinstrument.h"
#include "topicsframework/levelblocks/levelmelody.h"
#include "topicsframework/levelblocks/levelrhythm.h"
#include "topicsframework/levelblocks/levelscale.h"
#include "uiwidgets/tcheckboxlist.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/ttablewidget.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using velnor::test::MessageBoxAnswerer;

namespace {

// Runs each level editor pane through a round trip against the stored test levels. A level block
// is written with writeBlock and read back with readBack. The pane is then loaded, emptied
// untouched, changed through its own lists, buttons and boxes, and its block is written and read
// once more. Both helpers share the StoredLevels connection that initTestCase opens, which also
// loads the catalogues the panes offer, so it must run before any other slot. The topic constants
// pick the batch readBack asks for, and each round-trip test uses its own level number so stored
// rows never overlap.
const int scaleTopic = 112;
const int chordTopic = 124;
const int instrumentTopic = 142;
const int melodyTopic = 130;
const int rhythmTopic = 122;

// Collects the column 0 value of each row in display order. Callers compare the result as a set
// because panes may sort by name. An empty list gives an empty result.
QList<int> values(const TListWidget *list)
{
    QList<int> out;
    for (int row = 0; row < list->count(); ++row)
        out << list->valueAt(row, 0);
    return out;
}

// Sets the check state on the item directly instead of clicking, so only what reacts to item
// changes sees it. The row must exist, because the returned item is used without a check.
void setChecked(TListWidget *list, int row, bool checked)
{
    list->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// The notes of an entry as comparable texts, in a fixed order.
QStringList noteTexts(const QList<TDuration> &notes)
{
    QStringList out;
    // Each duration becomes its length, a dot and its dotted value, with an r appended for rests.
    // For example, a quarter rest the tests build as TDuration(4, 0, true) is expected as "4.0r",
    // and an added half note as "2.0".
    for (const TDuration &d : notes)
        out << QStringLiteral("%1.%2%3").arg(d.duration).arg(d.dotted).arg(d.rest ? "r" : "");
    // Sorting makes the comparison blind to the order in which the pane or the database returns
    // the notes.
    out.sort();
    return out;
}

} // namespace

// Holds one StoredLevels handle for all slots. Qt Test calls initTestCase first and then each
// private slot in declaration order, and each _data slot feeds its rows to the slot of the same
// name.
class LevelPanesTest : public QObject
{
    Q_OBJECT
    selectortest::StoredLevels levels;

    // Asks the stored levels for the batch of one level and topic, then lets the block read itself
    // from that batch. If either step fails, it prints the batch error and the task result's text
    // and returns false. Callers wrap it in QVERIFY, so the test stops there with the reason
    // logged.
    template <class Block>
    bool readBack(Block &block, int level, int topic)
    {
        QString error;
        auto batch = levels.batch(level, topic, error);
        TTaskResult result;
        if (!batch || !block.read(result, *batch, level)) {
            qWarning("%s%s", qPrintable(error), qPrintable(result.fullText()));
            return false;
        }
        return true;
    }

    // Lets the block write itself for the given level on the shared database. On failure it prints
    // the task result's text and returns false, so the caller's QVERIFY fails with a reason.
    template <class Block>
    bool writeBlock(const Block &block, int level)
    {
        TTaskResult result;
        if (!block.write(result, levels.db(), level)) {
            qWarning("%s", qPrintable(result.fullText()));
            return false;
        }
        return true;
    }

private slots:
    // This must run first: every later slot reads the catalogue singletons that loadCatalogues
    // fills. If opening fails, the error string is shown as the failure message.
    void initTestCase()
    {
        QString error;
        QVERIFY2(levels.open(error), qPrintable(error));
        QVERIFY2(panetest::loadCatalogues(levels.db(), error), qPrintable(error));
        // scalesRoundTrip takes the first three catalogue scales, so at least three are required
        // here.
        QVERIFY(TScaleList::instance()->size() >= 3);
    }

    void scalesRoundTrip()
    {
        const int level = 1000801;
        const TScaleList &catalogue = *TScaleList::instance();
        TScale *a = catalogue.at(0), *b = catalogue.at(1), *c = catalogue.at(2);
        TLevelScale stored;
        // Storing c before a means a matching result cannot come from just echoing the input
        // order.
        stored.scales.append(c);
        stored.scales.append(a);
        QVERIFY(writeBlock(stored, level));
        TLevelScale read;
        QVERIFY(readBack(read, level, scaleTopic));

        TLevelEditorScale pane;
        // A fresh pane includes nothing and offers the whole catalogue.
        QCOMPARE(pane.includedList()->count(), 0);
        QCOMPARE(pane.availableList()->count(), catalogue.size());
        pane.setLevelScales(read.scales);
        // The two level scales leave the available list. With a catalogue of 10 scales, 8 stay
        // available.
        QCOMPARE(pane.availableList()->count(), catalogue.size() - 2);
        // Untouched, the pane gives the level's scales back.
        TLevelScale untouched;
        pane.levelScales(untouched.scales);
        COMPARE_SETS(untouched.scales.numbers(), (QList<int>{a->SCALE_NUM, c->SCALE_NUM}));
        // The pane fills the target list with its owning flag off.
        QVERIFY(!untouched.scales.owning);

        // Through the buttons: a out, b in.
        pane.includedList()->setCurrentRow(pane.includedList()->rowOfValue(a->SCALE_NUM));
        pane.excludeButton()->click();
        pane.availableList()->setCurrentRow(pane.availableList()->rowOfValue(b->SCALE_NUM));
        pane.includeButton()->click();
        TLevelScale changed;
        pane.levelScales(changed.scales);
        QVERIFY(writeBlock(changed, level));
        TLevelScale reread;
        QVERIFY(readBack(reread, level, scaleTopic));
        // Expected: a removed, b added, c kept from the stored level.
        COMPARE_SETS(reread.scales.numbers(), (QList<int>{b->SCALE_NUM, c->SCALE_NUM}));
        QCOMPARE(pane.selectedTitle(), QString("Included Scales"));
    }

    void instrumentsRoundTrip()
    {
        const int level = 1000802;
        const TInstrumentData &data = TInstrumentData::instance();
        TInstrument *twoFamilies = nullptr;
        QList<TInstrument *> single;
        // Keeps the first instrument in two families and the first three in one family. A later
        // two-family instrument fails both branches and is skipped.
        for (TInstrument *instrument : data.instruments) {
            if (instrument->groups.size() == 2 && !twoFamilies)
                twoFamilies = instrument;
            else if (instrument->groups.size() == 1 && single.size() < 3)
                single << instrument;
        }
        QVERIFY2(twoFamilies, "the catalogue has an instrument of two families");
        QCOMPARE(single.size(), 3);
        // The pane is offered every catalogue instrument, while the level stores only the first
        // two single-family ones.
        const TInstrumentList offered(data.instruments.items);
        TLevelInstrument stored;
        stored.items = {single.at(0), single.at(1)};
        QVERIFY(writeBlock(stored, level));
        TLevelInstrument read;
        QVERIFY(readBack(read, level, instrumentTopic));

        TLevelEditorInstrument pane;
        pane.setLevelInstruments(offered, read);
        // Only the two stored instruments appear as included, whatever the pane's sort order.
        COMPARE_SETS(values(pane.includedList()), (QList<int>{single.at(0)->INSTRUMENT_NUM, single.at(1)->INSTRUMENT_NUM}));
        // The first family shown is the smallest one holding a level instrument.
        QVERIFY(pane.groupList()->currentRow() >= 0);
        TInstrumentList untouched;
        pane.levelInstruments(untouched);
        // The first two returned instruments are put in a list so the comparison ignores order;
        // the count is checked on the next line.
        COMPARE_SETS(QList<int>() << untouched.at(0)->INSTRUMENT_NUM << untouched.at(1)->INSTRUMENT_NUM,
                     values(pane.includedList()));
        QCOMPARE(untouched.count(), 2);

        // An instrument of two families is offered under both until it is included.
        for (int group : twoFamilies->groups) {
            pane.groupList()->setCurrentRow(pane.groupList()->rowOfValue(group));
            QVERIFY(pane.availableList()->rowOfValue(twoFamilies->INSTRUMENT_NUM) >= 0);
        }
        // Including it from whichever family list is current takes it out of both family lists,
        // which the next loop checks group by group.
        pane.availableList()->setCurrentRow(pane.availableList()->rowOfValue(twoFamilies->INSTRUMENT_NUM));
        pane.includeButton()->click();
        for (int group : twoFamilies->groups) {
            pane.groupList()->setCurrentRow(pane.groupList()->rowOfValue(group));
            QCOMPARE(pane.availableList()->rowOfValue(twoFamilies->INSTRUMENT_NUM), -1);
        }
        // Excluding one puts it back in its family's list.
        pane.includedList()->setCurrentRow(pane.includedList()->rowOfValue(single.at(0)->INSTRUMENT_NUM));
        pane.excludeButton()->click();
        // Selecting the family of single 0 must list it as available again.
        pane.groupList()->setCurrentRow(pane.groupList()->rowOfValue(single.at(0)->groups.first()));
        QVERIFY(pane.availableList()->rowOfValue(single.at(0)->INSTRUMENT_NUM) >= 0);

        TLevelInstrument changed;
        pane.levelInstruments(changed);
        QVERIFY(writeBlock(changed, level));
        TLevelInstrument reread;
        QVERIFY(readBack(reread, level, instrumentTopic));
        QList<int> numbers;
        for (const TInstrument *instrument : reread)
            numbers << instrument->INSTRUMENT_NUM;
        // Expected: single 0 excluded, the two-family instrument included, single 1 kept. Single 2
        // is only needed for the count check above.
        COMPARE_SETS(numbers, (QList<int>{twoFamilies->INSTRUMENT_NUM, single.at(1)->INSTRUMENT_NUM}));
    }

    void instrumentOutsideTheOfferedList()
    {
        const TInstrumentData &data = TInstrumentData::instance();
        // The level's only instrument is left out of the offered list. The pane still gives it
        // back, but once excluded no family shows it.
        TInstrument *kept = data.instruments.at(0);
        TInstrumentList offered;
        for (TInstrument *instrument : data.instruments)
            if (instrument != kept)
                offered.items << instrument;
        TInstrumentList level;
        level.items << kept;
        TLevelEditorInstrument pane;
        pane.setLevelInstruments(offered, level);
        TInstrumentList back;
        pane.levelInstruments(back);
        QCOMPARE(back.count(), 1);
        pane.includedList()->setCurrentRow(0);
        pane.excludeButton()->click();
        // Every family row is visited, so the excluded instrument must be absent from each
        // family's available list.
        for (int row = 0; row < pane.groupList()->count(); ++row) {
            pane.groupList()->setCurrentRow(row);
            QCOMPARE(pane.availableList()->rowOfValue(kept->INSTRUMENT_NUM), -1);
        }
        // Nothing offered: no families, both buttons off.
        pane.setLevelInstruments(TInstrumentList(), TInstrumentList());
        QCOMPARE(pane.groupList()->count(), 0);
        QVERIFY(!pane.includeButton()->isEnabled() && !pane.excludeButton()->isEnabled());
    }

    void chordsRoundTrip()
    {
        const int level = 1000803;
        const TChordData &catalogue = *TChordList::instance();
        // A chord with a default major context and at least two more contexts, and two plain ones.
        TChord *rich = nullptr;
        QList<TChord *> plain;
        // Keeps the first chord with at least three context links and a positive default major
        // context. Also keeps the first two other chords that have any link. A later chord that
        // would qualify as rich can still become a plain one.
        for (TChord *chord : catalogue.chords) {
            if (!rich && chord->contextLinks.size() >= 3 && chord->DEFAULT_CONTEXT_MAJOR > 0)
                rich = chord;
            else if (plain.size() < 2 && !chord->contextLinks.isEmpty())
                plain << chord;
        }
        QVERIFY(rich && plain.size() == 2);
        TChordContext *extra = nullptr;
        // Keeps the last linked context that is neither default of the rich chord. If none exists,
        // QVERIFY(extra) fails the test.
        for (const TChordContextLink &link : rich->contextLinks)
            if (link.context && link.context->CHORD_CONTEXT_NUM != rich->DEFAULT_CONTEXT_MAJOR
                && link.context->CHORD_CONTEXT_NUM != rich->DEFAULT_CONTEXT_MINOR)
                extra = link.context;
        QVERIFY(extra);
        TLevelChord stored;
        // addChord returns the chord entry held by the block, so the extra context is added to
        // that entry and written with the level.
        TChord *copy = stored.addChord(rich->CHORD_NUM);
        copy->addContext(extra);
        stored.addChord(plain.at(0)->CHORD_NUM);
        QVERIFY(writeBlock(stored, level));
        TLevelChord read;
        QVERIFY(readBack(read, level, chordTopic));

        TLevelEditorChord pane;
        // The topic passed decides which chords the pane offers.
        // chordSymbolsTopicOffersOnlyChordsWithSymbols passes a different one.
        pane.setLevelChord(read, chordTopic);
        // Loading a non-empty block leaves a current chord.
        QVERIFY(pane.currentChord());
        COMPARE_SETS(pane.chords()->selectedValues(), read.chordNumbers());
        TLevelChord untouched;
        pane.getLevelChord(untouched);
        COMPARE_SETS(untouched.chordNumbers(), read.chordNumbers());
        // For each chord, the chosen contexts must survive the untouched pane, compared by context
        // number as sets.
        for (const TChord *chord : read.chords) {
            QList<int> before, after;
            for (const TChordContext *c : chord->chosenContexts)
                before << c->CHORD_CONTEXT_NUM;
            for (const TChordContext *c : untouched.chords.findChord(chord->CHORD_NUM)->chosenContexts)
                after << c->CHORD_CONTEXT_NUM;
            COMPARE_SETS(after, before);
        }

        // The rich chord: its contexts shown, the stored one checked, and one more checked by hand.
        const int row = pane.chords()->selectedRowOfValue(rich->CHORD_NUM);
        pane.chords()->includedList()->setCurrentRow(row);
        QCOMPARE(pane.currentChord()->CHORD_NUM, rich->CHORD_NUM);
        // A context is looked for in the major list when its TONALITY is 1, and in the minor list
        // otherwise.
        TCheckBoxList *list = extra->TONALITY == 1 ? pane.majorContexts() : pane.minorContexts();
        QVERIFY(list->isValueChecked(extra->CHORD_CONTEXT_NUM));
        // Each link of the rich chord appears exactly once across the two lists.
        QCOMPARE(pane.majorContexts()->count() + pane.minorContexts()->count(), rich->contextLinks.size());
        for (const TChordContextLink &link : rich->contextLinks) {
            TCheckBoxList *shown = link.context->TONALITY == 1 ? pane.majorContexts() : pane.minorContexts();
            const QString text = shown->item(shown->rowOfValue(link.context->CHORD_CONTEXT_NUM))->text();
            // A label ends with the non-standard mark exactly when the link is flagged, and it
            // always starts with the context's degree text.
            QCOMPARE(text.endsWith(" (Non standard)"), link.NON_STANDARD);
            QVERIFY(text.startsWith(link.context->degreeText()));
        }
        // Finds the first unchecked major context. other stays -1 when all are checked, and then
        // the hand tick and its later check are skipped.
        int other = -1;
        for (int r = 0; r < pane.majorContexts()->count() && other < 0; ++r)
            if (!pane.majorContexts()->isRowChecked(r))
                other = r;
        const int otherNumber = other >= 0 ? pane.majorContexts()->valueAt(other, 0) : -1;
        if (other >= 0)
            setChecked(pane.majorContexts(), other, true);
        // Include the second plain chord; its default contexts are shown for it.
        pane.chords()->availableList()->setCurrentRow(
            pane.chords()->availableList()->rowOfValue(plain.at(1)->CHORD_NUM));
        pane.chords()->includeButton()->click();
        // Including a chord makes it the current one.
        QCOMPARE(pane.currentChord()->CHORD_NUM, plain.at(1)->CHORD_NUM);
        // The newly included chord shows at least one checked context in one of the two lists.
        QVERIFY(pane.majorContexts()->firstCheckedRow() >= 0 || pane.minorContexts()->firstCheckedRow() >= 0);

        TLevelChord changed;
        pane.getLevelChord(changed);
        QVERIFY(writeBlock(changed, level));
        TLevelChord reread;
        QVERIFY(readBack(reread, level, chordTopic));
        // All three chords are written: the rich and first plain chords from the stored level, and
        // the second plain chord from the include click.
        COMPARE_SETS(reread.chordNumbers(), (QList<int>{rich->CHORD_NUM, plain.at(0)->CHORD_NUM, plain.at(1)->CHORD_NUM}));
        QList<int> richContexts;
        for (const TChordContext *c : reread.chords.findChord(rich->CHORD_NUM)->chosenContexts)
            richContexts << c->CHORD_CONTEXT_NUM;
        // Both the stored extra context and the one ticked by hand come back from the database.
        QVERIFY(richContexts.contains(extra->CHORD_CONTEXT_NUM));
        if (otherNumber > 0)
            QVERIFY(richContexts.contains(otherNumber));

        // Without keys every chord goes back to its default contexts.
        pane.setContextsEnabled(false);
        QVERIFY(!pane.contextGroup()->isEnabled());
        TLevelChord defaults;
        pane.getLevelChord(defaults);
        // The expected contexts come from a fresh TChord copied from the catalogue, cleared, and
        // given its defaults. They are compared as ordered lists, not as sets.
        for (const TChord *chord : defaults.chords) {
            TChord fresh;
            fresh.copyFrom(*catalogue.chords.findChord(chord->CHORD_NUM));
            fresh.clearContexts();
            fresh.ensureDefaultContexts();
            QCOMPARE(chord->chosenContexts.items, fresh.chosenContexts.items);
        }
    }

    void chordSymbolsTopicOffersOnlyChordsWithSymbols()
    {
        const TChordData &catalogue = *TChordList::instance();
        // A chord of the catalogue made one without symbols for the test.
        TChord *withoutSymbols = catalogue.chords.at(0);
        const QList<TChordSymbol *> symbols = withoutSymbols->symbols.items;
        withoutSymbols->symbols.items.clear();
        // The destructor puts the symbols back when the function returns. This also happens when a
        // QVERIFY or QCOMPARE returns early, so later slots see the full catalogue.
        struct Restore {
            TChord *chord;
            QList<TChordSymbol *> symbols;
            ~Restore() { chord->symbols.items = symbols; }
        } restore{withoutSymbols, symbols};
        // Counts the chords for which hasSymbols holds once the first chord has been stripped.
        int withSymbols = 0;
        for (TChord *chord : catalogue.chords)
            withSymbols += chord->hasSymbols();
        QVERIFY(withSymbols > 0);
        TLevelChord block;
        block.addChord(withoutSymbols->CHORD_NUM);
        TLevelEditorChord pane;
        // Topic 134 is passed instead of chordTopic. With it, the two lists together must hold
        // exactly the chords with symbols. The stripped chord stored in the block is dropped, so
        // no chord is current and the block comes back empty.
        pane.setLevelChord(block, 134);
        QCOMPARE(pane.chords()->availableList()->count() + pane.chords()->includedList()->count(), withSymbols);
        QVERIFY(!pane.currentChord());
        TLevelChord back;
        pane.getLevelChord(back);
        QVERIFY(back.chords.isEmpty());
        // An empty block: nothing included, no contexts.
        pane.setLevelChord(TLevelChord(), chordTopic);
        QCOMPARE(pane.majorContexts()->count() + pane.minorContexts()->count(), 0);
    }

    void melodyRoundTrip()
    {
        const int level = 1000804;
        // within is filled by withinDegrees from melodyNoteSets with 1 and degrees 1, 2, 3 and 5,
        // the same values stored below for tonality 1. Its first two sets become the stored note
        // sets.
        TMel_NoteSetList within(false);
        TMel_NoteSetList::withinDegrees(melodyNoteSets(), within, 1, {1, 2, 3, 5});
        QVERIFY2(within.size() >= 2, "note sets for major degrees 1, 2, 3 and 5");
        TLevelMelody stored;
        auto *major = new TLevelMelodyTonality;
        major->tonality = 1;
        major->scaDegs = {1, 2, 3, 5};
        // The stored sets are the first two found, so they are known to fit the stored degrees.
        major->noteSets = {within.at(0)->noteSetNum, within.at(1)->noteSetNum};
        major->intervalMax = 9;
        major->intervalReq1 = 3;
        stored.tonalities << major;
        QVERIFY(writeBlock(stored, level));
        TLevelMelody read;
        QVERIFY(readBack(read, level, melodyTopic));

        TLevelEditorMelody pane;
        pane.setLevelMelody(read);
        // Only tonality 1 is stored, so row 0 is checked and row 1 is not.
        QVERIFY(pane.tonalities()->isRowChecked(0) && !pane.tonalities()->isRowChecked(1));
        // Degree 1's box is checked but cannot be changed.
        QVERIFY(!pane.degreeBox(1)->isEnabled() && pane.degreeBox(1)->isChecked());
        // The stored interval maximum of 9 shows at index 7 of the interval box.
        QCOMPARE(pane.intervalMax()->currentIndex(), 7);
        TLevelMelody untouched;
        pane.getLevelMelody(untouched);
        QCOMPARE(untouched.tonalities.size(), 1);
        QCOMPARE(untouched.tonalities.at(0)->scaDegs, major->scaDegs);
        COMPARE_SETS(untouched.tonalities.at(0)->noteSets, major->noteSets);
        QCOMPARE(untouched.tonalities.at(0)->intervalMax, 9);
        QCOMPARE(untouched.tonalities.at(0)->intervalReq1, 3);

        // Dropping degree 5 drops the groups that use it and keeps the others checked.
        pane.degreeBox(5)->setChecked(false);
        TMel_NoteSetList without5(false);
        TMel_NoteSetList::withinDegrees(melodyNoteSets(), without5, 1, {1, 2, 3});
        // The note-set list now has as many rows as withinDegrees gives for degrees 1, 2 and 3
        // alone.
        QCOMPARE(pane.noteSets()->count(), without5.size());
        // Stored sets that are still offered stay checked. Sets dropped together with degree 5 are
        // not looked up.
        for (int number : major->noteSets)
            if (without5.find(number))
                QVERIFY(pane.noteSets()->isValueChecked(number));
        // The minor tonality checked and given degrees and a group.
        setChecked(pane.tonalities(), 1, true);
        // Making the minor row current enables the right side, so its degree boxes and note sets
        // can be edited.
        pane.tonalities()->setCurrentRow(1);
        QVERIFY(pane.rightSide()->isEnabled());
        QList<int> minorDegrees{1};
        // Only enabled degree boxes are ticked and recorded. minorDegrees therefore holds exactly
        // what the pane allowed, rising from 1.
        for (int d = 2; d <= 7; ++d) {
            if (pane.degreeBox(d)->isEnabled()) {
                pane.degreeBox(d)->setChecked(true);
                minorDegrees << d;
            }
        }
        QVERIFY(pane.noteSets()->count() > 0);
        // The first offered minor set's number is saved before it is ticked, to compare with what
        // gets written.
        const int minorSet = pane.noteSets()->valueAt(0, 0);
        setChecked(pane.noteSets(), 0, true);
        // Index 10 of the interval box is written as 12, as the last check shows.
        pane.intervalMax()->setCurrentIndex(10);
        TLevelMelody changed;
        pane.getLevelMelody(changed);
        QVERIFY(writeBlock(changed, level));
        TLevelMelody reread;
        QVERIFY(readBack(reread, level, melodyTopic));
        QCOMPARE(reread.tonalities.size(), 2);
        // indexOfTonality finds each entry, so the test does not depend on the order of the
        // re-read tonalities.
        const TLevelMelodyTonality *m = reread.tonalities.at(reread.indexOfTonality(1));
        // Degree 5 is gone from the major entry after the write.
        QCOMPARE(m->scaDegs, (QList<int>{1, 2, 3}));
        const TLevelMelodyTonality *n = reread.tonalities.at(reread.indexOfTonality(2));
        QCOMPARE(n->scaDegs, minorDegrees);
        QCOMPARE(n->noteSets, QList<int>{minorSet});
        QCOMPARE(n->intervalMax, 12);
    }

    void melodyLevelsDoNotLeakIntoEachOther()
    {
        TLevelEditorMelody pane;
        TLevelMelody first;
        auto *minor = new TLevelMelodyTonality;
        minor->tonality = 2;
        minor->scaDegs = {1, 3, 5};
        minor->intervalMax = 4;
        first.tonalities << minor;
        pane.setLevelMelody(first);
        TLevelMelody second;
        auto *major = new TLevelMelodyTonality;
        major->tonality = 1;
        major->scaDegs = {1, 2};
        major->intervalMax = 25;
        second.tonalities << major;
        // The second block must replace everything the first block set for the minor tonality.
        pane.setLevelMelody(second);
        // An interval beyond the list shows as the octave and is stored as 12.
        QCOMPARE(pane.intervalMax()->currentIndex(), 10);
        // Ticking minor after the second load shows neither degree 3 nor degree 5 from the first
        // block, and its interval box sits at index 5.
        setChecked(pane.tonalities(), 1, true);
        pane.tonalities()->setCurrentRow(1);
        QVERIFY(!pane.degreeBox(3)->isChecked() && !pane.degreeBox(5)->isChecked());
        QCOMPARE(pane.intervalMax()->currentIndex(), 5);
        TLevelMelody back;
        pane.getLevelMelody(back);
        // The major interval of 25 is written as 12. The newly ticked minor tonality comes back
        // with degree 1 only.
        QCOMPARE(back.tonalities.at(back.indexOfTonality(1))->intervalMax, 12);
        QCOMPARE(back.tonalities.at(back.indexOfTonality(2))->scaDegs, QList<int>{1});
        // A block of a tonality the pane does not offer is written back empty.
        TLevelMelody melodic;
        auto *other = new TLevelMelodyTonality;
        other->tonality = 3;
        melodic.tonalities << other;
        pane.setLevelMelody(melodic);
        TLevelMelody none;
        pane.getLevelMelody(none);
        QVERIFY(none.tonalities.isEmpty());
    }

    void rhythmRoundTrip()
    {
        const int level = 1000805;
        TLevelRhythm stored;
        // The 4/4 entry sets every option. The 3/4 entry sets only its notes and melodic play and
        // keeps the other fields as constructed.
        auto *common = new TLevelRhythmTimeSig;
        common->timeSig = TTimeSigClass::ts44;
        common->notes = {TDuration(4), TDuration(8)};
        common->minBars = 2;
        common->maxBars = 4;
        common->minTempo = 80;
        common->maxTempo = 100;
        common->syncopated = true;
        common->anacrusis = true;
        common->playPercussive = true;
        common->playMelodic = false;
        common->accuracy = 3;
        auto *waltz = new TLevelRhythmTimeSig;
        waltz->timeSig = TTimeSigClass::ts34;
        waltz->notes = {TDuration(2, 1), TDuration(4), TDuration(4, 0, true)};
        waltz->playMelodic = true;
        stored.timeSigs << common << waltz;
        QVERIFY(writeBlock(stored, level));
        TLevelRhythm read;
        QVERIFY(readBack(read, level, rhythmTopic));
        QCOMPARE(read.timeSigs.size(), 2);

        TLevelEditorRhythm pane;
        pane.setLevelRhythm(read);
        // The pane lists every time signature offered by the read block, not only the two stored.
        QCOMPARE(pane.timeSigs()->count(), read.offeredTimeSigs.size());
        QVERIFY(pane.optionsGroup()->isEnabled());
        TLevelRhythm untouched;
        pane.getLevelRhythm(untouched);
        QCOMPARE(untouched.timeSigs.size(), 2);
        // Each stored entry is found by time signature and compared field by field, with notes
        // compared as sorted texts.
        for (const TLevelRhythmTimeSig *entry : read.timeSigs) {
            const TLevelRhythmTimeSig *back = untouched.timeSigs.at(untouched.indexOfTimeSig(entry->timeSig));
            QCOMPARE(noteTexts(back->notes), noteTexts(entry->notes));
            QCOMPARE(back->minBars, entry->minBars);
            QCOMPARE(back->maxBars, entry->maxBars);
            QCOMPARE(back->minTempo, entry->minTempo);
            QCOMPARE(back->maxTempo, entry->maxTempo);
            QCOMPARE(back->syncopated, entry->syncopated);
            QCOMPARE(back->anacrusis, entry->anacrusis);
            QCOMPARE(back->playPercussive, entry->playPercussive);
            QCOMPARE(back->playMelodic, entry->playMelodic);
            QCOMPARE(back->accuracy, entry->accuracy);
        }

        // 3/4 unchecked (kept in the pane, not written); in 4/4 a half note added, default tempos.
        const int waltzRow = pane.timeSigs()->rowOfValue(TTimeSigClass::ts34);
        setChecked(pane.timeSigs(), waltzRow, false);
        const int commonRow = pane.timeSigs()->rowOfValue(TTimeSigClass::ts44);
        // Making 4/4 current loads its stored minimum tempo of 80 into the tempo boxes.
        pane.timeSigs()->setCurrentRow(commonRow);
        QCOMPARE(pane.tempoMin()->value(), 80);
        // durationItem returns the table cell for a half note. Ticking it adds that duration to
        // the current 4/4 entry.
        QTableWidgetItem *half = pane.durations()->durationItem(TDuration(2));
        QVERIFY(half);
        half->setCheckState(Qt::Checked);
        // After the default button, both tempo boxes read 80, so the stored maximum of 100 is
        // replaced.
        pane.tempoDefaultButton()->click();
        QCOMPARE(pane.tempoMin()->value(), 80);
        QCOMPARE(pane.tempoMax()->value(), 80);
        pane.barsMax()->setValue(6);
        TLevelRhythm changed;
        // changed receives read's offered time signatures before the pane fills in its entries.
        changed.offeredTimeSigs = read.offeredTimeSigs;
        pane.getLevelRhythm(changed);
        QVERIFY(writeBlock(changed, level));
        TLevelRhythm reread;
        QVERIFY(readBack(reread, level, rhythmTopic));
        // Only the checked 4/4 entry is written, with the half note, six bars and a minimum tempo
        // of 80.
        QCOMPARE(reread.timeSigs.size(), 1);
        const TLevelRhythmTimeSig *entry = reread.timeSigs.at(0);
        QCOMPARE(entry->timeSig, int(TTimeSigClass::ts44));
        QVERIFY(noteTexts(entry->notes).contains("2.0"));
        QCOMPARE(entry->maxBars, 6);
        QCOMPARE(entry->minTempo, 80);
        // Checking 3/4 again brings its settings back.
        setChecked(pane.timeSigs(), waltzRow, true);
        TLevelRhythm again;
        pane.getLevelRhythm(again);
        // The settings of 3/4 kept in the pane return unchanged, compared as note texts with the
        // originally stored entry.
        QCOMPARE(noteTexts(again.timeSigs.at(again.indexOfTimeSig(TTimeSigClass::ts34))->notes), noteTexts(waltz->notes));
    }

    void rhythmOptionsFollowTheHostsProperties_data()
    {
        // Each row pairs a rests setting with the play mode of the single entry, and says whether
        // rest durations should be offered. Only showIfMelodic lets the play mode decide.
        QTest::addColumn<int>("rests");
        QTest::addColumn<bool>("melodic");
        QTest::addColumn<bool>("restsOffered");
        QTest::newRow("rests always") << int(TLevelEditorRhythm::showRests) << false << true;
        QTest::newRow("rests when melodic, melodic") << int(TLevelEditorRhythm::showIfMelodic) << true << true;
        QTest::newRow("rests when melodic, percussive") << int(TLevelEditorRhythm::showIfMelodic) << false << false;
        QTest::newRow("no rests") << int(TLevelEditorRhythm::hideRests) << true << false;
    }
    void rhythmOptionsFollowTheHostsProperties()
    {
        QFETCH(int, rests);
        QFETCH(bool, melodic);
        QFETCH(bool, restsOffered);
        TLevelRhythm block;
        auto *entry = new TLevelRhythmTimeSig;
        entry->notes = {TDuration(4), TDuration(4, 0, true)};
        entry->playMelodic = melodic;
        entry->playPercussive = !melodic;
        entry->accuracy = 4;
        block.timeSigs << entry;
        TLevelEditorRhythm pane;
        // The host's display properties are all set before setLevelRhythm, the order this test
        // relies on.
        pane.setRestsVisible(TLevelEditorRhythm::TRestsVisible(rests));
        pane.setShowAccuracy(false);
        pane.setShowAnacrusis(false);
        pane.setShowSyncopation(false);
        // A fixed bar count disables both bar boxes and is written into the loaded entry itself.
        // The entry's minBars becomes 3, and the block taken back has a maxBars of 3.
        pane.setFixedNumBars(3);
        pane.setLevelRhythm(block);
        bool anyRest = false;
        // Scans the pane's offered durations for any rest.
        for (const TDuration &d : pane.offeredDurations())
            anyRest = anyRest || d.rest;
        QCOMPARE(anyRest, restsOffered);
        QVERIFY(!pane.barsMin()->isEnabled() && !pane.barsMax()->isEnabled());
        QCOMPARE(entry->minBars, 3);
        TLevelRhythm back;
        pane.getLevelRhythm(back);
        // The stored quarter rest, as "4.0r", comes back only when rests are offered.
        QCOMPARE(noteTexts(back.timeSigs.at(0)->notes).contains("4.0r"), restsOffered);
        QCOMPARE(back.timeSigs.at(0)->maxBars, 3);
        // A hidden accuracy takes the hidden selector's value.
        QCOMPARE(back.timeSigs.at(0)->accuracy, pane.accuracy()->accuracy());
        QVERIFY(!pane.anacrusis()->isChecked());
        // One play mode always stays on.
        pane.playMelodic()->setChecked(false);
        pane.playPercussive()->setChecked(false);
        // The slot is called by name, as a click would call it, after both play boxes were
        // unchecked. It must switch percussive play back on.
        QMetaObject::invokeMethod(&pane, "on_play_percussive_clicked");
        QVERIFY(pane.playPercussive()->isChecked());
    }

    void fragmentChooserCancelKeepsTheChoice()
    {
        TLevelRhythm block;
        auto *entry = new TLevelRhythmTimeSig;
        entry->notes = {TDuration(4), TDuration(8)};
        entry->useSpecificFragments = true;
        block.timeSigs << entry;
        TLevelEditorRhythm pane;
        pane.setLevelRhythm(block);
        // With useSpecificFragments set, the choose button is enabled and the fragment count label
        // stays hidden until fragments are chosen.
        QVERIFY(pane.chooseFragmentsButton()->isEnabled());
        QVERIFY(pane.fragmentCount()->isHidden());

        // Cancel: nothing chosen, nothing changed.
        MessageBoxAnswerer cancel([](QWidget *w) {
            auto *chooser = qobject_cast<TLevelEditRhythmFragments *>(w);
            QVERIFY(chooser);
            chooser->table()->item(0, 0)->setCheckState(Qt::Checked);
            chooser->buttons()->button(QDialogButtonBox::Cancel)->click();
        });
        pane.chooseFragmentsButton()->click();
        QVERIFY(cancel.answered());
        TLevelRhythm back;
        pane.getLevelRhythm(back);
        QVERIFY(back.timeSigs.at(0)->fragments.isEmpty());

        // OK with every fragment ticked (double click on the column's header).
        QList<int> offered;
        // The handler ticks every row through the column's double-click slot. It records each
        // row's fragment number from the item data at role 256, then presses OK.
        MessageBoxAnswerer all([&offered](QWidget *w) {
            auto *chooser = qobject_cast<TLevelEditRhythmFragments *>(w);
            QMetaObject::invokeMethod(chooser, "onColDoubleClicked", Q_ARG(int, 0));
            for (int row = 0; row < chooser->table()->rowCount(); ++row)
                offered << chooser->table()->item(row, 0)->data(256).toInt();
            chooser->buttons()->button(QDialogButtonBox::Ok)->click();
        });
        pane.chooseFragmentsButton()->click();
        QVERIFY(all.answered());
        pane.getLevelRhythm(back);
        // The written fragments equal the recorded numbers in table order.
        QCOMPARE(back.timeSigs.at(0)->fragments, offered);
        QVERIFY(!pane.fragmentCount()->isHidden());
        // Once fragments are chosen, the label appears and shows their count in this exact
        // wording.
        QCOMPARE(pane.fragmentCount()->text(), QString("%1 fragments selected.").arg(offered.size()));
    }

    void fragmentChooserChecksItsChoice()
    {
        TRhythmGenerator generator;
        TLevelRhythmTimeSig entry;
        entry.notes = {TDuration(4), TDuration(8)};
        entry.useSpecificFragments = true;
        entry.minBars = 1;
        entry.maxBars = 4;
        // The generator is prepared from the entry and then asked for fragments. More than one is
        // needed so that ticking all of them is a real choice.
        entry.rhythmParams(generator, true);
        generator.selectFragments(false);
        QVERIFY(generator.fragmentCount() > 1);
        // Built with false, the chooser hides its tuplet controls.
        TLevelEditRhythmFragments chooser(generator, false);
        chooser.setBarRange(entry.minBars, entry.maxBars);
        QVERIFY(chooser.tupletGroup()->isHidden());
        // confirmChoice returns an error text while no fragment is ticked, and an empty string
        // once the choice is accepted.
        QCOMPARE(chooser.confirmChoice(), QString("You must select at least one fragment!"));
        QMetaObject::invokeMethod(&chooser, "onColDoubleClicked", Q_ARG(int, 0));
        QCOMPARE(chooser.confirmChoice(), QString());
        // Ticking the whole column selects every fragment the generator made.
        QCOMPARE(chooser.selectedFragments().size(), generator.fragmentCount());
    }

    void tupletChooserFiltersByTheFragmentsNotes()
    {
        TRhythmGenerator generator;
        TLevelRhythmTimeSig entry;
        entry.notes = {TDuration(4)};
        // Only quarter notes are given. The tuplet fragments are then selected, and at least one
        // is needed.
        entry.rhythmParams(generator, true);
        generator.selectTupletFragments();
        QVERIFY(generator.fragmentCount() > 0);
        // Built with true, the chooser shows the tuplet group. The triplet-only option stays
        // disabled until the tuplet filter is clicked.
        TLevelEditRhythmFragments chooser(generator, true);
        QVERIFY(!chooser.tupletGroup()->isHidden());
        QVERIFY(!chooser.tripletsOnly()->isEnabled());
        chooser.tupletFilter()->click();
        QVERIFY(chooser.tripletsOnly()->isEnabled());
        // The first click sets filter 1. The second click, below, sets it back to 0 and shows
        // every row again.
        QCOMPARE(chooser.filter(), 1);
        int shown = 0, triplets = 0;
        for (int row = 0; row < chooser.table()->rowCount(); ++row) {
            // Each row's kind comes from item data at role 257. Rows of kind 1 are counted as
            // triplets and must be exactly the rows left visible by filter 1.
            const int kind = chooser.table()->item(row, 0)->data(257).toInt();
            triplets += kind == 1;
            shown += !chooser.table()->isRowHidden(row);
            // Every row is ticked, hidden ones included, so the selected count can be checked
            // against the whole table.
            chooser.table()->item(row, 0)->setCheckState(Qt::Checked);
        }
        QVERIFY2(triplets > 0, "the tuplet fragments hold triplets");
        QCOMPARE(shown, triplets);
        // Hidden rows keep their ticks and count; tuplet mode takes any choice.
        QCOMPARE(chooser.confirmChoice(), QString());
        QCOMPARE(chooser.selectedFragments().size(), chooser.table()->rowCount());
        chooser.tupletFilter()->click();
        QCOMPARE(chooser.filter(), 0);
        for (int row = 0; row < chooser.table()->rowCount(); ++row)
            QVERIFY(!chooser.table()->isRowHidden(row));
    }

    void melodyRhythmRoundTrip()
    {
        const int level = 1000806;
        QString error;
        // The test creates its own table, with one column for each field that readRow and writeRow
        // copy, and inserts a single row for the level.
        QVERIFY2(levels.run("create table M_PANE_MELRHY (LEVEL_DEF_NUM integer not null primary key, TIME_2_4 smallint, "
                            "TIME_3_4 smallint, TIME_4_4 smallint, TIME_6_8 smallint, TIME_9_8 smallint, TIME_12_8 smallint, "
                            "NUMBER_BAR integer, SIMP_RHYTHM_LEVEL integer, SIMP_RHYTHM_REST smallint, "
                            "SIMP_RHYTHM_QUAVER_TRIPLETS smallint, COMP_RHYTHM_LEVEL integer, COMP_RHYTHM_REST smallint, "
                            "SIMP_TEMPO integer, COMP_TEMPO integer)",
                            error),
                 qPrintable(error));
        // The row has 2/4, 3/4, 6/8 and 12/8 on and 4/4 and 9/8 off, 4 bars, simple level 3 with
        // rests and quaver triplets, compound level 2 with rests, and tempos 96 and 60.
        QVERIFY2(levels.run(QString("insert into M_PANE_MELRHY values (%1, 1, 1, 0, 1, 0, 1, 4, 3, 1, 1, 2, 1, 96, 60)")
                                .arg(level),
                            error),
                 qPrintable(error));
        // Copies the level's row into a block. Integer flags become bools by comparison with 0,
        // and the six time columns fill timeSigFlags in the order 2/4, 3/4, 4/4, 6/8, 9/8, 12/8. A
        // failed QVERIFY here returns only from the lambda, leaving the block as it was.
        auto readRow = [&](TLevelMelodyRhythm &block) {
            TSqlQuery query(levels.db());
            TTaskResult result;
            QVERIFY(query.execSql(result, QString("select * from M_PANE_MELRHY where LEVEL_DEF_NUM = %1").arg(level)));
            QVERIFY(query.next());
            block.numberBars = query.valueInt("NUMBER_BAR");
            const char *flags[] = {"TIME_2_4", "TIME_3_4", "TIME_4_4", "TIME_6_8", "TIME_9_8", "TIME_12_8"};
            for (int i = 0; i < 6; ++i)
                block.timeSigFlags[i] = query.valueInt(QLatin1String(flags[i])) != 0;
            block.simpleRhythmLevel = query.valueInt("SIMP_RHYTHM_LEVEL");
            block.simpleRests = query.valueInt("SIMP_RHYTHM_REST") != 0;
            block.simpleQuaverTriplets = query.valueInt("SIMP_RHYTHM_QUAVER_TRIPLETS") != 0;
            block.compoundRhythmLevel = query.valueInt("COMP_RHYTHM_LEVEL");
            block.compoundRests = query.valueInt("COMP_RHYTHM_REST") != 0;
            block.simpleTempo = query.valueInt("SIMP_TEMPO");
            block.compoundTempo = query.valueInt("COMP_TEMPO");
        };
        // Writes every field back in one update, with the flags in the same column order readRow
        // uses. A failed QVERIFY again leaves only the lambda.
        auto writeRow = [&](const TLevelMelodyRhythm &b) {
            QString e;
            QVERIFY2(levels.run(QString("update M_PANE_MELRHY set TIME_2_4 = %1, TIME_3_4 = %2, TIME_4_4 = %3, TIME_6_8 = %4, "
                                        "TIME_9_8 = %5, TIME_12_8 = %6, NUMBER_BAR = %7, SIMP_RHYTHM_LEVEL = %8, "
                                        "SIMP_RHYTHM_REST = %9, SIMP_RHYTHM_QUAVER_TRIPLETS = %10, COMP_RHYTHM_LEVEL = %11, "
                                        "COMP_RHYTHM_REST = %12, SIMP_TEMPO = %13, COMP_TEMPO = %14 where LEVEL_DEF_NUM = %15")
                                    .arg(b.timeSigFlags[0]).arg(b.timeSigFlags[1]).arg(b.timeSigFlags[2])
                                    .arg(b.timeSigFlags[3]).arg(b.timeSigFlags[4]).arg(b.timeSigFlags[5])
                                    .arg(b.numberBars).arg(b.simpleRhythmLevel).arg(b.simpleRests)
                                    .arg(b.simpleQuaverTriplets).arg(b.compoundRhythmLevel).arg(b.compoundRests)
                                    .arg(b.simpleTempo).arg(b.compoundTempo).arg(level),
                                e),
                     qPrintable(e));
        };
        // Compares every field the table holds. displayFirstNote is not part of the comparison.
        auto same = [](const TLevelMelodyRhythm &a, const TLevelMelodyRhythm &b) {
            for (int i = 0; i < 6; ++i)
                if (a.timeSigFlags[i] != b.timeSigFlags[i])
                    return false;
            return a.numberBars == b.numberBars && a.simpleRhythmLevel == b.simpleRhythmLevel
                   && a.simpleRests == b.simpleRests && a.simpleQuaverTriplets == b.simpleQuaverTriplets
                   && a.compoundRhythmLevel == b.compoundRhythmLevel && a.compoundRests == b.compoundRests
                   && a.simpleTempo == b.simpleTempo && a.compoundTempo == b.compoundTempo;
        };
        TLevelMelodyRhythm read;
        readRow(read);
        TLevelEditorMelodyRhythm pane;
        pane.setLevelMelodyRhythm(read);
        TLevelMelodyRhythm untouched;
        // displayFirstNote is set false beforehand and must still be false afterwards, so getting
        // the block does not set it.
        untouched.displayFirstNote = false;
        pane.getLevelMelodyRhythm(untouched);
        QVERIFY(same(untouched, read));
        QVERIFY(!untouched.displayFirstNote);
        // Simple level 3 down to 2 loses the quaver triplets; compound 2 down to 1 its rests.
        pane.simpleLevel()->setCurrentIndex(1);
        QVERIFY(!pane.quaverTriplets()->isEnabled() && !pane.quaverTriplets()->isChecked());
        QVERIFY(pane.simpleRests()->isChecked());
        pane.compoundLevel()->setCurrentIndex(0);
        QVERIFY(!pane.compoundRests()->isChecked());
        // findData(8) selects the entry whose data is 8, which is written as NUMBER_BAR 8.
        pane.numberBar()->setCurrentIndex(pane.numberBar()->findData(8));
        // timeSigBox(4) maps to timeSigFlags[4], as the final check on the re-read row shows.
        pane.timeSigBox(4)->setChecked(true);
        TLevelMelodyRhythm changed;
        pane.getLevelMelodyRhythm(changed);
        writeRow(changed);
        TLevelMelodyRhythm reread;
        readRow(reread);
        QVERIFY(same(reread, changed));
        QCOMPARE(reread.simpleRhythmLevel, 2);
        QVERIFY(!reread.simpleQuaverTriplets && reread.timeSigFlags[4] && reread.numberBars == 8);
    }

    void melodyRhythmOutOfRangeValues_data()
    {
        // Each row gives values outside the pane's lists and the values expected back. Bars 3
        // comes back as 1 and zero levels as 1, simple 9 becomes 5 and compound 7 becomes 3, while
        // 8 bars is kept.
        QTest::addColumn<int>("bars");
        QTest::addColumn<int>("simple");
        QTest::addColumn<int>("compound");
        QTest::addColumn<int>("barsBack");
        QTest::addColumn<int>("simpleBack");
        QTest::addColumn<int>("compoundBack");
        QTest::newRow("zero levels, odd bars") << 3 << 0 << 0 << 1 << 1 << 1;
        QTest::newRow("levels above the lists") << 8 << 9 << 7 << 8 << 5 << 3;
    }
    void melodyRhythmOutOfRangeValues()
    {
        QFETCH(int, bars);
        QFETCH(int, simple);
        QFETCH(int, compound);
        TLevelMelodyRhythm block;
        block.numberBars = bars;
        block.simpleRhythmLevel = simple;
        block.compoundRhythmLevel = compound;
        // Only 3/4 is set, so the last check shows whether the pane keeps it for the simple level
        // it settled on.
        block.timeSigFlags[1] = true;
        block.simpleTempo = 80;
        block.compoundTempo = 50;
        TLevelEditorMelodyRhythm pane;
        pane.setLevelMelodyRhythm(block);
        TLevelMelodyRhythm back;
        pane.getLevelMelodyRhythm(back);
        QTEST(back.numberBars, "barsBack");
        QTEST(back.simpleRhythmLevel, "simpleBack");
        QTEST(back.compoundRhythmLevel, "compoundBack");
        // 3/4 needs simple level 2 or more.
        QCOMPARE(back.timeSigFlags[1], back.simpleRhythmLevel > 1);
    }

    void melodyRhythmTextsFollowTheTerminology()
    {
        for (int terminology : {0, 1}) {
            // Each pass gets its own SettingsScope, created before the pane, and sets langRhythm
            // through it.
            velnor::test::SettingsScope settings;
            settings->langRhythm = terminology;
            TLevelEditorMelodyRhythm pane;
            // The proviso label matches provisoText for the setting, and only terminology 1
            // mentions whole notes.
            QCOMPARE(pane.proviso()->text(), TLevelEditorMelodyRhythm::provisoText(terminology));
            QCOMPARE(pane.proviso()->text().contains("whole notes"), terminology == 1);
            TLevelMelodyRhythm block;
            block.simpleRhythmLevel = 1;
            pane.setLevelMelodyRhythm(block);
            // For simple level 1, the description follows the same setting and names its two note
            // values in the matching terminology.
            QCOMPARE(pane.simpleDescription()->text(),
                     QString(terminology == 1 ? "Whole notes and half notes." : "Semi-breves and minims."));
        }
        // levelText yields no text for these arguments.
        QCOMPARE(TLevelEditorMelodyRhythm::levelText(false, 6, 0), QString());
    }
};

// The class is Q_OBJECT and lives in this .cpp file, so the moc output included below is needed to
// build it.
VELNOR_TEST_CLASS(LevelPanesTest);

#include "tst_levelpanes.moc"
