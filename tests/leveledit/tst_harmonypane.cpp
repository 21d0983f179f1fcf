// The harmony pane on the harmony data of the test database: tonalities, the chord grid, the
// vocabulary groups that follow from the checked chords and the cadence lists that follow from the
// groups, round-tripped through a stored level; applied chords survive an edit.
#include "leveledit/panes/tleveleditorharmony.h"
#include "panetestsupport.h"
#include "selectortestsupport.h"
#include "support/modalanswerer.h"
#include "support/testmain.h"
#include "generators/harmonydata.h"
#include "topicsframework/levelblocks/levelharmony.h"
#include "uiwidgets/tcheckboxlist.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using velnor::test::MessageBoxAnswerer;

namespace {

// The chord numbers the tests pass as allowed for topic 157; the grid test also uses them to
// decide which boxes should be enabled.
const QList<int> progressionChords = {1,  2,  3,  4,  5,  7,  8,  10, 11, 12, 13, 14, 15, 16, 17, 20, 22,
                                      23, 24, 25, 26, 27, 28, 30, 31, 32, 33, 38, 44, 45, 47, 48, 50, 51};
// The allowed chord numbers for topic 158, used the same way as the list above.
const QList<int> advancedChords = {34, 35, 36, 96, 97, 98, 69, 70, 71, 72, 73, 74, 77, 79, 80, 82, 83, 85, 86,
                                   88, 89, 90, 92, 93, 94, 66, 68, 67, 61, 42, 100, 101, 102, 63, 65, 64, 58};

// Lists the chord numbers of a vocabulary group in the order the group holds them.
QList<int> chordNumbers(const THar_Vocab *vocab)
{
    QList<int> out;
    for (const THar_DBChord *chord : vocab->chords)
        out << chord->chordNum;
    return out;
}

// True only when the list is non-empty and every number in it is allowed. For example {1, 4}
// passes against progressionChords, but {1, 6} fails because 6 is not in that list. A group with
// no chords is therefore never chosen.
bool allIn(const QList<int> &numbers, const QList<int> &allowed)
{
    for (int n : numbers)
        if (!allowed.contains(n))
            return false;
    return !numbers.isEmpty();
}

// A vocabulary group of the tonality whose chords the topic allows, with a distinct cadence of the
// given kind (final: 1 to 3, internal only: 4 or 5) that fits it.
struct Choice
{
    const THar_Vocab *vocab = nullptr;
    const THar_Sequence *finalCadence = nullptr;
    const THar_Sequence *internalCadence = nullptr;
};

// Walks the groups in harmony-data order and returns the first one that fits the tonality, has
// only allowed chords, and has both cadences filled. If no group qualifies it returns an empty
// Choice, which callers detect through a null vocab.
Choice choose(int tonality, const QList<int> &allowed)
{
    const THarData &data = THarData::instance();
    const THar_SequenceList distinct = data.sequences.distinctCadences();
    for (const THar_Vocab *vocab : data.vocabs) {
        if (!vocab->fitsTonality(tonality) || !allIn(chordNumbers(vocab), allowed))
            continue;
        Choice c;
        c.vocab = vocab;
        for (const THar_Sequence *s : distinct) {
            if (!s->fitsVocab(vocab))
                continue;
            // The first fitting sequence of kind 1 to 3 becomes the final cadence. Because of the
            // else, later sequences of kind 1 to 5, including further ones of kind 1 to 3, can
            // fill the internal slot. For example, kinds 2, 2, 4 in that order give final = the
            // first 2 and internal = the second 2. One sequence never fills both slots.
            if (!c.finalCadence && s->cadence >= 1 && s->cadence <= 3)
                c.finalCadence = s;
            else if (!c.internalCadence && s->cadence >= 1 && s->cadence <= 5)
                c.internalCadence = s;
        }
        if (c.finalCadence && c.internalCadence)
            return c;
    }
    return Choice();
}

// Every sequence number of a cadence's chord pattern.
QList<int> patternNumbers(const THar_Sequence *sequence)
{
    QList<int> numbers;
    // numbersWithSameChords fills the list with every sequence number that shares this sequence's
    // chords. That is the set a level stores for one checked cadence.
    THarData::instance().sequences.numbersWithSameChords(sequence, numbers);
    return numbers;
}

// Numbers without a box are skipped. The result keeps the order of the given list, not the order
// of the boxes.
QList<int> checkedIds(const TLevelEditorHarmony &pane, const QList<int> &chords)
{
    QList<int> out;
    for (int n : chords)
        if (QAbstractButton *box = pane.chordBox(n))
            if (box->isChecked())
                out << n;
    return out;
}

// Joins the checked values of every cadence list, final and internal, into one list.
QList<int> allChecked(const TLevelEditorHarmony &pane)
{
    QList<int> out;
    for (int list = 0; list < TLevelEditorHarmony::CadenceListCount; ++list)
        for (int value : pane.cadenceList(list)->checkedValues())
            out << value;
    return out;
}

} // namespace

// All slots share one StoredLevels. initTestCase, which QtTest runs first, opens it and loads the
// catalogues that the pane and choose() read.
class HarmonyPaneTest : public QObject
{
    Q_OBJECT
    selectortest::StoredLevels levels;
    const int level = 1000811;

    // Writes the block for the level and topic, then reads it back through a freshly loaded batch.
    // This lets a test compare what the database keeps, not what the block holds in memory.
    bool roundTrip(const TLevelHarmony &written, TLevelHarmony &read, int topic)
    {
        TTaskResult result;
        if (!written.write(result, levels.db(), level, topic)) {
            qWarning("%s", qPrintable(result.fullText()));
            return false;
        }
        QString error;
        auto batch = levels.batch(level, topic, error);
        // A null batch carries its reason in error, and a failed read carries it in result. Both
        // are printed, and the one that did not fail is empty.
        if (!batch || !read.read(result, *batch, level, topic)) {
            qWarning("%s%s", qPrintable(error), qPrintable(result.fullText()));
            return false;
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(levels.open(error), qPrintable(error));
        QVERIFY2(panetest::loadCatalogues(levels.db(), error), qPrintable(error));
    }

    // Each row gives a topic, whether the vocabulary and cadence sections are shown, and the chord
    // tab titles expected for the major tonality.
    void gridShowsTheAllowedChords_data()
    {
        QTest::addColumn<int>("topic");
        QTest::addColumn<bool>("vocab");
        QTest::addColumn<bool>("cadence");
        QTest::addColumn<QStringList>("majorTabs");
        QTest::newRow("diatonic chords") << 128 << false << false << QStringList{"Triads & Sevenths"};
        QTest::newRow("progressions") << 157 << true << true << QStringList{"Triads & Sevenths"};
        QTest::newRow("advanced progressions") << 158 << false << true
                                               << QStringList{"Major Key Chords", "Chromatic Chords"};
    }
    void gridShowsTheAllowedChords()
    {
        QFETCH(int, topic);
        QFETCH(bool, vocab);
        QFETCH(bool, cadence);
        QFETCH(QStringList, majorTabs);
        // Topic 128 starts from an empty list and is built from the harmony data's base chords
        // plus the extra numbers added below.
        QList<int> allowed = topic == 157 ? progressionChords : topic == 158 ? advancedChords : QList<int>();
        if (topic == 128) {
            allowed = THarData::instance().baseChordNumbers;
            allowed << 49 << 50 << 51 << 52 << 38 << 44 << 45 << 47 << 48 << 104;
        }
        TLevelEditorHarmony pane;
        pane.setShowVocab(vocab);
        pane.setShowCadence(cadence);
        TLevelHarmony block;
        block.findOrCreateTonality(1);
        pane.setLevelHarmony(block, allowed, topic);
        QStringList tabs;
        for (int i = 0; i < pane.chordTabs()->count(); ++i)
            tabs << pane.chordTabs()->tabText(i).replace("&&", "&");
        QCOMPARE(tabs, majorTabs);
        // Exactly the allowed boxes are enabled, of 87.
        int boxes = 0;
        // Numbers without a box are skipped. Every box that exists must be enabled exactly when
        // its chord is allowed.
        for (int n = 1; n <= 104; ++n) {
            QAbstractButton *box = pane.chordBox(n);
            if (!box)
                continue;
            ++boxes;
            QCOMPARE(box->isEnabled(), allowed.contains(n));
        }
        QCOMPARE(boxes, 87);
        // A row's label names the harmony data's chord.
        if (const THar_DBChord *tonic = THarData::instance().chord(1))
            QCOMPARE(pane.findChild<QLabel *>("triad_I")->text(), tonic->baseName);
        QVERIFY(pane.instructionLabel()->text().startsWith("Select your tonalities"));
        QCOMPARE(pane.showVocab(), vocab);
        QCOMPARE(pane.showCadence(), cadence);
    }

    void untouchedPaneKeepsTheLevelAndItsAppliedChords()
    {
        // Both tonalities need a group with a final and an internal cadence under topic 157.
        // Otherwise the round trip would have nothing to keep.
        const Choice major = choose(1, progressionChords);
        const Choice minor = choose(2, progressionChords);
        QVERIFY2(major.vocab && minor.vocab, "vocabulary groups with cadences for topic 157");
        TLevelHarmony written;
        TLevelHarmonyTonality *m = written.findOrCreateTonality(1);
        m->chords = chordNumbers(major.vocab);
        m->vocabs = {major.vocab->vocabNum};
        m->finalCadences = patternNumbers(major.finalCadence);
        m->internalCadences = patternNumbers(major.internalCadence);
        // The applied chord numbers are outside progressionChords, so the grid has no box for
        // them. The check below shows they still survive an untouched pane.
        m->appliedChords[0] = {501, 502};
        m->appliedChords[2] = {503};
        TLevelHarmonyTonality *n = written.findOrCreateTonality(2);
        n->chords = chordNumbers(minor.vocab);
        n->vocabs = {minor.vocab->vocabNum};
        n->finalCadences = patternNumbers(minor.finalCadence);
        n->appliedChords[1] = {504};
        TLevelHarmony read;
        // The pane is loaded from what the database gave back, not from the block written in
        // memory.
        QVERIFY(roundTrip(written, read, 157));
        QCOMPARE(read.tonalities.size(), 2);

        TLevelEditorHarmony pane;
        pane.setLevelHarmony(read, progressionChords, 157);
        QVERIFY(pane.tonalities()->isRowChecked(0) && pane.tonalities()->isRowChecked(1));
        QVERIFY(pane.vocabs()->isValueChecked(major.vocab->vocabNum));
        // The final pattern stored above can hold several sequence numbers, but it must show as
        // exactly one checked entry across the perfect and plagal lists.
        QVERIFY(pane.cadenceList(TLevelEditorHarmony::FinalPerfect)->checkedValues().size()
                    + pane.cadenceList(TLevelEditorHarmony::FinalPlagal)->checkedValues().size()
                == 1);
        // Both tonalities shown once (the second stored when the first is shown again).
        pane.tonalities()->setCurrentRow(1);
        pane.tonalities()->setCurrentRow(0);
        TLevelHarmony untouched;
        pane.getLevelHarmony(untouched);
        TLevelHarmony reread;
        QVERIFY(roundTrip(untouched, reread, 157));
        QCOMPARE(reread.tonalities.size(), 2);
        // Tonalities are matched by indexOfTonality, so the order in which they are written back
        // does not matter. Lists are compared as sets because the pane can return them in a
        // different order.
        for (const TLevelHarmonyTonality *before : read.tonalities) {
            const TLevelHarmonyTonality *after = reread.tonalities.at(reread.indexOfTonality(before->tonality));
            COMPARE_SETS(after->chords, before->chords);
            COMPARE_SETS(after->vocabs, before->vocabs);
            COMPARE_SETS(after->finalCadences, before->finalCadences);
            COMPARE_SETS(after->internalCadences, before->internalCadences);
            // These are the three applied groups used in the written block, indices 0 to 2.
            for (int g = 0; g < 3; ++g)
                COMPARE_SETS(after->appliedChords[g], before->appliedChords[g]);
        }
    }

    // Starting from an empty major tonality, the vocabulary list is built from the checked chords,
    // and the cadence lists are built from the checked groups.
    void vocabularyAndCadencesFollowTheChords()
    {
        const Choice major = choose(1, progressionChords);
        QVERIFY(major.vocab);
        TLevelHarmony block;
        block.findOrCreateTonality(1);
        TLevelEditorHarmony pane;
        pane.setLevelHarmony(block, progressionChords, 157);
        QVERIFY(pane.chordsVocabBox()->isEnabled());
        QCOMPARE(pane.vocabs()->count(), 0);
        const QList<int> chords = chordNumbers(major.vocab);
        // Checking each chord of the chosen group is what makes the group appear in the vocabulary
        // list.
        for (int n : chords)
            pane.chordBox(n)->click();
        QVERIFY(pane.vocabs()->rowOfValue(major.vocab->vocabNum) >= 0);
        // No group checked: no cadence listed.
        QCOMPARE(pane.cadenceList(TLevelEditorHarmony::FinalPerfect)->count()
                     + pane.cadenceList(TLevelEditorHarmony::FinalPlagal)->count(),
                 0);
        pane.vocabs()->item(pane.vocabs()->rowOfValue(major.vocab->vocabNum))->setCheckState(Qt::Checked);
        // A cadence of kind 3 is looked for in the plagal list; kinds 1 and 2 are looked for in
        // the perfect list.
        TCheckBoxList *finals = pane.cadenceList(major.finalCadence->cadence == 3 ? TLevelEditorHarmony::FinalPlagal
                                                                                  : TLevelEditorHarmony::FinalPerfect);
        const int row = finals->rowOfValue(major.finalCadence->sequenceNum);
        QVERIFY(row >= 0);
        finals->item(row)->setCheckState(Qt::Checked);
        // A chord taken out removes the group and its cadences; put back, the group returns unchecked.
        pane.chordBox(chords.first())->click();
        QCOMPARE(pane.vocabs()->rowOfValue(major.vocab->vocabNum), -1);
        QCOMPARE(finals->count(), 0);
        pane.chordBox(chords.first())->click();
        QVERIFY(pane.vocabs()->rowOfValue(major.vocab->vocabNum) >= 0);
        QVERIFY(!pane.vocabs()->isValueChecked(major.vocab->vocabNum));
        // "None" on the tab clears its chords; "All" checks every allowed one.
        pane.noneButton()->click();
        // None clears only the current tab. With more than one tab, chords on other tabs may stay
        // checked, so the assertion is strict only when there is a single tab.
        QVERIFY(checkedIds(pane, progressionChords).isEmpty() || pane.chordTabs()->count() > 1);
        pane.allButton()->click();
        // After All, only the boxes on the current tab are required to be checked.
        for (int n : progressionChords)
            if (pane.chordBox(n)->parentWidget() == pane.chordTabs()->currentWidget())
                QVERIFY(pane.chordBox(n)->isChecked());
        // A group of the other tonality is never listed.
        for (int r = 0; r < pane.vocabs()->count(); ++r)
            QVERIFY(THarData::instance().vocabs.find(pane.vocabs()->valueAt(r, 0))->major);
    }

    // Only the minor tonality is in the block, and the pane selects its row, row 1. Checking chord
    // 10 raises a message and also checks 47, and both are written back.
    void minorSubdominantBringsItsMelodicMinorForm()
    {
        TLevelHarmony block;
        block.findOrCreateTonality(2);
        TLevelEditorHarmony pane;
        pane.setLevelHarmony(block, progressionChords, 157);
        QCOMPARE(pane.tonalities()->currentRow(), 1);
        // The answerer is created before the click, so it is in place when the modal message
        // appears during the click and answers it with Ok.
        MessageBoxAnswerer ok(QMessageBox::Ok);
        pane.chordBox(10)->click();
        QVERIFY(ok.answered());
        QCOMPARE(ok.title(), QString("Chord selected"));
        QVERIFY(pane.chordBox(47)->isChecked());
        // Unchecking shows nothing; checking again while 47 is checked shows nothing either.
        pane.chordBox(10)->click();
        pane.chordBox(10)->click();
        QVERIFY(pane.chordBox(47)->isChecked());
        TLevelHarmony back;
        pane.getLevelHarmony(back);
        // Only tonality 2 exists, so it is entry 0 of the written block.
        COMPARE_SETS(back.tonalities.at(0)->chords, (QList<int>{10, 47}));
    }

    // A second block loaded into the same pane must not inherit the first block's minor chords or
    // groups. Unchecking a tonality drops it from what is written.
    void levelsDoNotLeakIntoEachOther()
    {
        TLevelEditorHarmony pane;
        TLevelHarmony first;
        first.findOrCreateTonality(1)->chords = {1, 4};
        TLevelHarmonyTonality *minor = first.findOrCreateTonality(2);
        minor->chords = {1, 13, 38};
        minor->vocabs = {20038};
        pane.setLevelHarmony(first, progressionChords, 157);
        TLevelHarmony second;
        second.findOrCreateTonality(1)->chords = {1};
        pane.setLevelHarmony(second, progressionChords, 157);
        // Checking row 1 adds the minor tonality to the pane's block. Making it current shows its
        // grid, which must be empty.
        pane.tonalities()->item(1)->setCheckState(Qt::Checked);
        pane.tonalities()->setCurrentRow(1);
        QVERIFY(checkedIds(pane, progressionChords).isEmpty());
        TLevelHarmony back;
        pane.getLevelHarmony(back);
        QCOMPARE(back.tonalities.size(), 2);
        QVERIFY(back.tonalities.at(back.indexOfTonality(2))->chords.isEmpty());
        QVERIFY(back.tonalities.at(back.indexOfTonality(2))->vocabs.isEmpty());
        // Unchecked, the tonality is left out and the boxes are off.
        pane.tonalities()->item(1)->setCheckState(Qt::Unchecked);
        QVERIFY(!pane.chordsVocabBox()->isEnabled());
        pane.getLevelHarmony(back);
        QCOMPARE(back.tonalities.size(), 1);
        // A block without entries: nothing checked, nothing written.
        pane.setLevelHarmony(TLevelHarmony(), progressionChords, 157);
        QVERIFY(!pane.chordsVocabBox()->isEnabled());
        pane.getLevelHarmony(back);
        QVERIFY(back.tonalities.isEmpty());
    }

    // With the vocabulary hidden, the cadence lists come from the tonality's default group, not
    // from the stored group 10038. The stored group and applied group 3 must pass through
    // unchanged.
    void hiddenVocabularyFitsCadencesToTheDefaultGroup()
    {
        TLevelEditorHarmony pane;
        pane.setShowVocab(false);
        TLevelHarmony block;
        TLevelHarmonyTonality *major = block.findOrCreateTonality(1);
        major->vocabs = {10038};
        major->appliedChords[3] = {600};
        pane.setLevelHarmony(block, advancedChords, 158);
        const THar_Vocab *home = THarData::instance().vocabs.find(TLevelEditorHarmony::defaultVocab(1));
        QVERIFY(home);
        // The default group alone lists the cadences made of its chords.
        const THar_SequenceList distinct = THarData::instance().sequences.distinctCadences();
        int expected = 0;
        // Counts the distinct final cadences, kinds 1 to 3, that fit the default major group. The
        // perfect and plagal lists together must show exactly that many.
        for (const THar_Sequence *s : distinct)
            if (s->fitsVocab(home) && s->cadence >= 1 && s->cadence <= 3)
                ++expected;
        QCOMPARE(pane.cadenceList(TLevelEditorHarmony::FinalPerfect)->count()
                     + pane.cadenceList(TLevelEditorHarmony::FinalPlagal)->count(),
                 expected);
        // A checked final cadence is stored with every sequence of its pattern.
        TCheckBoxList *finals = pane.cadenceList(TLevelEditorHarmony::FinalPerfect);
        QVERIFY(finals->count() > 0);
        finals->item(0)->setCheckState(Qt::Checked);
        // The checked entry's value is a sequence number. Looking it up in the distinct list gives
        // the sequence whose whole pattern must be stored.
        const THar_Sequence *first = distinct.find(finals->valueAt(0, 0));
        // Internal cadences off: their lists are cleared and nothing internal is stored.
        for (int list = TLevelEditorHarmony::InternalPerfect; list <= TLevelEditorHarmony::InternalImperfect; ++list)
            if (pane.cadenceList(list)->count() > 0)
                pane.cadenceList(list)->item(0)->setCheckState(Qt::Checked);
        // Turning internal cadences off disables their box and unchecks every internal list, so
        // getLevelHarmony writes no internal cadence.
        pane.setInternalCadencesEnabled(false);
        QVERIFY(!pane.internalCadenceBox()->isEnabled());
        for (int list = TLevelEditorHarmony::InternalPerfect; list <= TLevelEditorHarmony::InternalImperfect; ++list)
            QVERIFY(pane.cadenceList(list)->checkedValues().isEmpty());
        TLevelHarmony back;
        pane.getLevelHarmony(back);
        const TLevelHarmonyTonality *entry = back.tonalities.at(0);
        COMPARE_SETS(entry->finalCadences, patternNumbers(first));
        QVERIFY(entry->internalCadences.isEmpty());
        // The hidden vocabulary and the applied chords are left as they were.
        QCOMPARE(entry->vocabs, QList<int>{10038});
        QCOMPARE(entry->appliedChords[3], QList<int>{600});
        QVERIFY(!allChecked(pane).isEmpty());
    }
};

VELNOR_TEST_CLASS(HarmonyPaneTest);

#include "tst_harmonypane.moc"
