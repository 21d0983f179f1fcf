// The chord answer grid over a progression generated from the supplied harmony data.
#include "instruments/chordpads/chordgridnotation.h"
#include "instruments/chordpads/chordpadhooks.h"
#include "instruments/chordpads/chordwidgets.h"

#include "core/random.h"
#include "notation/barchordwidgets.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationvoice.h"
#include "notationview/notepalette.h"
#include "runtime/question/resultpage.h"
#include "support/testmain.h"
#include "tests/generators/generatorfixture.h"
#include "generators/harmony/hargenerator.h"
#include "generators/harmony/harprogresslog.h"
#include "ui/uiutils.h"

#include <QScopedPointer>
#include <QSignalSpy>
#include <QTest>

using velnor::test::GeneratorContent;

namespace {

// Whether some event of the voice slot of the part is marked.
bool voiceMarked(const TNotationPart *part, int slot)
{
    // Walks every measure and returns true at the first highlighted event in the given voice slot;
    // a measure without that voice is skipped.
    for (int m = 0; m < part->measureCount(); ++m)
        if (const TNotationVoice *v = part->measureOrNull(m)->voiceOrNull(slot))
            for (int e = 0; e < v->eventCount(); ++e)
                if (v->event(e)->highlighted)
                    return true;
    return false;
}

TChordFrame *frameAt(const QList<QList<QWidget *>> &grid, int row, int column)
{
    // QList::value returns a default for an out-of-range index, so this is null for a missing row
    // or column or for a widget that is not a TChordFrame.
    return qobject_cast<TChordFrame *>(grid.value(row).value(column));
}

} // namespace

class TestChordGridNotation : public QObject
{
    Q_OBJECT
private:
    QScopedPointer<GeneratorContent> m_content;
    QScopedPointer<THar_Generator> m_generator;
    int m_chordCount = 0;

private slots:
    // All tests share one generated progression, one GeneratorContent and the chord pad hooks
    // installed here.
    void initTestCase()
    {
        m_content.reset(new GeneratorContent);
        QVERIFY2(m_content->ok(), qPrintable(m_content->error));
        installChordPadHooks();
        // Seeds the shared random source with a fixed value before generating.
        seedRandom(7);
        m_generator.reset(new THar_Generator);
        THar_GeneratorParams p;
        p.length = 4;
        p.lengthInBars = true;
        p.cadenceCount = 1;
        p.timeSig = TTimeSigClass::ts44;
        p.useVoiceLeading = true;
        m_generator->setParameters(p);
        m_generator->setKey(TKey::defaultMajor());
        m_generator->setVocab(THarData::instance().vocabs.find(10011), QList<int>());
        m_generator->setCadences({1, 2, 5}, {1, 2, 5});
        THar_ProgressLog log;
        // On failure, the generator's log lines become the failure message.
        QVERIFY2(m_generator->generate(log), qPrintable(log.lines.join(QLatin1Char('\n'))));
        QList<THar_ProgChord *> chords;
        m_generator->chordList(chords);
        m_chordCount = chords.size();
        // The tests address cells and answers 0, 1 and 2, so at least three chords are needed.
        QVERIFY(m_chordCount > 2);
    }
    void cleanupTestCase()
    {
        // Clears the bar-chord widget factory before the generator and the loaded content are
        // released.
        notation::setBarChordWidgetFactory(nullptr);
        m_generator.reset();
        m_content.reset();
    }

    void askedRowWithFirstChordGiven()
    {
        TChordGridNotation grid;
        grid.resize(900, 400);
        // With these flags the first chord is given: its cell is disabled but shows the chord, and
        // the selection starts at cell 1.
        grid.setQuestion(*m_generator, true, false, true, {1, 1, 1, 1, 0}, nullptr);
        QCOMPARE(grid.score()->partCount(), 2);
        QCOMPARE(grid.cells().size(), m_chordCount);
        TChordFrame *first = grid.cells().first();
        QVERIFY(!first->isEnabled());
        QVERIFY(!first->chord().isEmpty());
        QCOMPARE(first->palette().color(QPalette::Disabled, QPalette::Base), QColor(Qt::white));
        QCOMPARE(grid.selectedIndex(), 1);
        QVERIFY(grid.cells().at(1)->isSelected());
        QCOMPARE(grid.cells().at(1)->frameShape(), QFrame::Box);
        // An empty selected cell keeps the width of the cells.
        QVERIFY(grid.cells().at(1)->width() >= 60);

        QSignalSpy spy(&grid, qOverload<int, int>(&TChordGridNotation::answerClicked));
        // Clicking the disabled given cell emits nothing. Clicking a cell after setAnswer(2, 13)
        // emits the index and chord number, 2 and 13.
        QTest::mouseClick(first, Qt::LeftButton);
        QCOMPARE(spy.count(), 0);
        grid.setAnswer(2, 13, QStringLiteral("V"));
        QTest::mouseClick(grid.cells().at(2), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().at(0).toInt(), 2);
        QCOMPARE(spy.first().at(1).toInt(), 13);

        QList<int> numbers;
        // Gives one number per chord, with the given chord's own number at index 0.
        grid.answerChordNumbers(numbers);
        QCOMPARE(numbers.size(), m_chordCount);
        QCOMPARE(numbers.at(2), 13);
        QCOMPARE(numbers.at(0), first->chordNumber());
        // Indices outside 0 to count - 1 give 0. setAnswer at index m_chordCount is only expected
        // to return.
        QCOMPARE(grid.chordNumberAt(-1), 0);
        QCOMPARE(grid.chordNumberAt(m_chordCount), 0);
        grid.setAnswer(m_chordCount, 5, QStringLiteral("x"));

        // Selecting past the end clears the selection instead of clamping it.
        grid.selectAnswer(m_chordCount + 3, false);
        QCOMPARE(grid.selectedIndex(), -1);
        for (TChordFrame *cell : grid.cells())
            QVERIFY(!cell->isSelected());

        // Clearing the answers empties cell 2 but keeps the given first cell and puts the
        // selection back on cell 1.
        grid.clearAnswers(*m_generator, false, {4});
        QCOMPARE(grid.chordNumberAt(2), 0);
        QVERIFY(!first->chord().isEmpty());
        QCOMPARE(grid.selectedIndex(), 1);
    }

    void staves_data()
    {
        QTest::addColumn<QList<int>>("modes");
        QTest::addColumn<int>("parts");
        QTest::addColumn<int>("clef");
        // Each row maps a five-value mode list to the part count and the clef of part 0; {1, 0, 2,
        // 2, 0}, for example, gives a single part in the bass clef.
        QTest::newRow("all given") << QList<int>{1, 1, 1, 1, 0} << 2 << int(TClefTypeClass::ctTreble);
        QTest::newRow("upper voices hidden") << QList<int>{1, 0, 2, 2, 0} << 1 << int(TClefTypeClass::ctBass);
        QTest::newRow("no voices") << QList<int>{2, 2, 2, 2, 0} << 1 << int(TClefTypeClass::ctPercussion);
    }

    void staves()
    {
        QFETCH(QList<int>, modes);
        QFETCH(int, parts);
        QFETCH(int, clef);
        TChordGridNotation grid;
        grid.resize(900, 400);
        grid.setQuestion(*m_generator, false, true, false, modes, nullptr);
        QCOMPARE(grid.score()->partCount(), parts);
        QCOMPARE(grid.score()->part(0)->clefType, clef);
        QCOMPARE(grid.answerPart(), 0);
        QCOMPARE(grid.cells().size(), m_chordCount);
        // With these flags no chord is given, so the selection starts at cell 0.
        QCOMPARE(grid.selectedIndex(), 0);
    }

    void shownRowPassesClicks()
    {
        TChordGridNotation grid;
        grid.resize(900, 400);
        grid.setQuestion(*m_generator, false, false, true, {1, 1, 1, 1, 1}, nullptr);
        QCOMPARE(grid.cells().size(), m_chordCount);
        // When the last mode is 1 nothing is selected, and every cell lets mouse clicks through
        // while showing a named chord with a positive number.
        QCOMPARE(grid.selectedIndex(), -1);
        for (TChordFrame *cell : grid.cells()) {
            QVERIFY(cell->testAttribute(Qt::WA_TransparentForMouseEvents));
            QVERIFY(cell->isEnabled());
            QVERIFY(!cell->chord().isEmpty());
            QVERIFY(cell->chordNumber() > 0);
        }
    }

    // The chord-progression window's palette across questions: the grid enables the voice buttons of the
    // voices to write (voice 2 checked when only second-slot voices are written) and selects the quarter
    // without dots; every other button keeps what the window enabled and chose, so the prompt can still
    // follow the rests of other lengths and an accidental stays chosen.
    void paletteFollowsTheQuestion_data()
    {
        QTest::addColumn<QList<int>>("modes");
        QTest::addColumn<bool>("voice1");
        QTest::addColumn<bool>("voice2");
        QTest::addColumn<int>("voice");
        QTest::newRow("soprano") << QList<int>{1, 1, 1, 0, 2} << true << false << 1;
        QTest::newRow("alto") << QList<int>{1, 1, 0, 1, 2} << false << true << 2;
        QTest::newRow("soprano and alto") << QList<int>{1, 1, 0, 0, 2} << true << true << 1;
        QTest::newRow("bass") << QList<int>{0, 1, 1, 1, 2} << false << true << 2;
        QTest::newRow("tenor") << QList<int>{1, 0, 1, 1, 0} << true << false << 1;
    }
    void paletteFollowsTheQuestion()
    {
        QFETCH(QList<int>, modes);
        QFETCH(bool, voice1);
        QFETCH(bool, voice2);
        QFETCH(int, voice);
        TChordGridNotation grid;
        grid.resize(900, 400);
        TfrmNotePalette palette;
        palette.setButtonLayout(TfrmNotePalette::V5Horizontal);
        palette.setOptions(TNotePaletteOptions(TNotePaletteOptions::ChordProgressionMask));
        palette.show();
        grid.setNotePalette(&palette);
        // What the student chose in the previous question.
        for (const char *name : {"btnDur2", "btnDot1", "btnSharp", "btnVoice2"})
            QTest::mouseClick(palette.button(name), Qt::LeftButton);

        grid.setQuestion(*m_generator, false, false, true, modes, &palette);
        TNotePaletteOptions expected(TNotePaletteOptions::ChordProgressionMask);
        expected.setVoiceEnabled(1, voice1);
        expected.setVoiceEnabled(2, voice2);
        // Only the two voice flags differ from the chord-progression mask.
        QCOMPARE(palette.enabledOptions(), expected);
        const TNotePaletteOptions pressed = palette.pressedOptions();
        QCOMPARE(pressed.mask, TNotePaletteOptions::Quarter | TNotePaletteOptions::Sharp
                                   | (voice == 2 ? TNotePaletteOptions::Voice2 : TNotePaletteOptions::Voice1));
        TNotationPrompt *prompt = grid.score()->prompt();
        QVERIFY(prompt->visible);
        QCOMPARE(prompt->duration, 4);
        QCOMPARE(prompt->dotCount, 0);
        // The prompt's voiceIndex counts from 0 while the palette's voices count from 1.
        QCOMPARE(prompt->voiceIndex, voice - 1);
        QCOMPARE(prompt->accidentalChoice, 4);
        // The score hands a rest's length to the palette, which takes it.
        palette.selectDurationAndDots(2, 1);
        QCOMPARE(prompt->duration, 2);
        QCOMPARE(prompt->dotCount, 1);
    }

    void noRowNoCells()
    {
        TChordGridNotation grid;
        // These modes with these flags build no answer row, so there are no cells and no
        // selection.
        grid.setQuestion(*m_generator, false, false, true, {1, 1, 0, 0, 2}, nullptr);
        QVERIFY(grid.cells().isEmpty());
        QCOMPARE(grid.selectedIndex(), -1);
    }

    // Only chords wrong: one score, the correct chords above the student's; a differing chord is
    // highlighted, a correct one plain, an unknown number leaves its cell empty.
    void resultWithWrongChords()
    {
        // The answers start as the correct numbers. Then cell 1 gets a different chord (16 if the
        // correct one is 13, else 13) and cell 2 gets 999, which names no chord.
        QList<THar_ProgChord *> chords;
        m_generator->chordList(chords);
        QList<int> answers;
        for (const THar_ProgChord *c : chords)
            answers.append(c->dbChord->chordNum);
        answers[1] = answers.at(1) == 13 ? 16 : 13;
        answers[2] = 999;
        TResultForm page;
        TChordGridNotation::showResult(*m_generator, true, answers, {}, {0, 0, 0, 0, 2}, &page);
        QVERIFY(page.isOneScorePage());
        TNotation *score = page.scoreOne();
        QCOMPARE(score->score()->partCount(), 2);
        QCOMPARE(score->score()->part(1)->clefType, int(TClefTypeClass::ctBass));
        // Row 0 holds the correct chords and row 1 the student's.
        const QList<QList<QWidget *>> &grid = score->eventWidgetOptions().grid;
        QCOMPARE(grid.size(), 2);
        QCOMPARE(grid.at(0).size(), m_chordCount);
        for (int i = 0; i < m_chordCount; ++i) {
            TChordFrame *cell = frameAt(grid, 0, i);
            QVERIFY(cell);
            QCOMPARE(cell->chord(), m_generator->chordName(chords.at(i)->dbChord, true));
            // A correct-row cell's chordNumber is its index i, not the chord's number.
            QCOMPARE(cell->chordNumber(), i);
            QCOMPARE(cell->frameShape(), QFrame::NoFrame);
            QVERIFY(cell->testAttribute(Qt::WA_TransparentForMouseEvents));
            QVERIFY(!cell->property("highlighted").toBool());
        }
        // Cell 0 matches and is plain, cell 1 differs and is highlighted, and the unknown 999
        // leaves cell 2 empty and plain.
        QCOMPARE(frameAt(grid, 1, 0)->chord(), frameAt(grid, 0, 0)->chord());
        QVERIFY(!frameAt(grid, 1, 0)->property("highlighted").toBool());
        QVERIFY(frameAt(grid, 1, 1)->property("highlighted").toBool());
        QVERIFY(frameAt(grid, 1, 2)->chord().isEmpty());
        QVERIFY(!frameAt(grid, 1, 2)->property("highlighted").toBool());
        const double s = notationScale();
        // At scale 1 this requires at least 900 by 450; the two-score page in the next test adds
        // 100 * s to the height.
        QVERIFY(page.windowSize.width() >= int(int(800 * s) + 100 * s));
        QVERIFY(page.windowSize.height() >= int(int(300 * s) + 150 * s));
    }

    // A wrong voice: two scores, the student's voices below with the wrong note marked; the correct
    // chord row stays under the upper score alone while the chords are right.
    void resultWithWrongVoice()
    {
        QList<TMidiPlayNoteList> voices;
        for (int v = 0; v < 4; ++v) {
            TMidiPlayNoteList notes;
            m_generator->voiceNotes(notes, v);
            voices.append(notes);
        }
        // Voice 3 needs a second note, since its index 1 is changed.
        QVERIFY(voices.at(3).size() > 1);
        // Raises one note of the student's voice by one, so it differs from the generated one.
        voices[3][1].setNoteNumber(voices.at(3).at(1).noteNum + 1, true);
        QList<int> answers;
        QList<THar_ProgChord *> chords;
        m_generator->chordList(chords);
        for (const THar_ProgChord *c : chords)
            answers.append(c->dbChord->chordNum);
        TResultForm page;
        TChordGridNotation::showResult(*m_generator, false, answers, voices, {0, 0, 0, 1, 0}, &page);
        QVERIFY(!page.isOneScorePage());
        TNotation *upper = page.scoreTwoTop();
        TNotation *lower = page.scoreTwoBottom();
        QCOMPARE(upper->score()->partCount(), 2);
        QCOMPARE(lower->score()->partCount(), 2);
        // Only slot 0 of the lower score's first part is marked; the other voices and the upper
        // score stay plain.
        QVERIFY(voiceMarked(lower->score()->part(0), 0));
        QVERIFY(!voiceMarked(lower->score()->part(0), 1));
        QVERIFY(!voiceMarked(lower->score()->part(1), 0));
        QVERIFY(!voiceMarked(upper->score()->part(0), 0));
        // With all chords right, the chord row appears only under the upper score.
        QCOMPARE(upper->eventWidgetOptions().grid.size(), 1);
        QCOMPARE(upper->eventWidgetOptions().grid.at(0).size(), m_chordCount);
        QVERIFY(lower->eventWidgetOptions().grid.isEmpty());
        const double s = notationScale();
        QVERIFY(page.windowSize.height() >= int(int(300 * s) + 150 * s + 100 * s));
    }
};

VELNOR_TEST_CLASS(TestChordGridNotation);
#include "tst_chordgridnotation.moc"
