// The chord answer grid over a progression generated from the supplied harmony data.
#include "instruments/chordpads/chordgridnotation.h"
#include "instruments/chordpads/chordpadhooks.h"
#include "instruments/chordpads/chordwidgets.h"

#include "core/random.h"
#include "notation/barchordwidgets.h"
#include "notation/notationpart.h"
#include "support/testmain.h"
#include "tests/theory/generators/generatorfixture.h"
#include "theory/generators/harmony/hargenerator.h"
#include "theory/generators/harmony/harprogresslog.h"

#include <QScopedPointer>
#include <QSignalSpy>
#include <QTest>

using velnor::test::GeneratorContent;

class TestChordGridNotation : public QObject
{
    Q_OBJECT
private:
    QScopedPointer<GeneratorContent> m_content;
    QScopedPointer<THar_Generator> m_generator;
    int m_chordCount = 0;

private slots:
    void initTestCase()
    {
        m_content.reset(new GeneratorContent);
        QVERIFY2(m_content->ok(), qPrintable(m_content->error));
        installChordPadHooks();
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
        QVERIFY2(m_generator->generate(log), qPrintable(log.lines.join(QLatin1Char('\n'))));
        QList<THar_ProgChord *> chords;
        m_generator->chordList(chords);
        m_chordCount = chords.size();
        QVERIFY(m_chordCount > 2);
    }
    void cleanupTestCase()
    {
        notation::setBarChordWidgetFactory(nullptr);
        m_generator.reset();
        m_content.reset();
    }

    void askedRowWithFirstChordGiven()
    {
        TChordGridNotation grid;
        grid.resize(900, 400);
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
        QTest::mouseClick(first, Qt::LeftButton);
        QCOMPARE(spy.count(), 0);
        grid.setAnswer(2, 13, QStringLiteral("V"));
        QTest::mouseClick(grid.cells().at(2), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().at(0).toInt(), 2);
        QCOMPARE(spy.first().at(1).toInt(), 13);

        QList<int> numbers;
        grid.answerChordNumbers(numbers);
        QCOMPARE(numbers.size(), m_chordCount);
        QCOMPARE(numbers.at(2), 13);
        QCOMPARE(numbers.at(0), first->chordNumber());
        QCOMPARE(grid.chordNumberAt(-1), 0);
        QCOMPARE(grid.chordNumberAt(m_chordCount), 0);
        grid.setAnswer(m_chordCount, 5, QStringLiteral("x"));

        grid.selectAnswer(m_chordCount + 3, false);
        QCOMPARE(grid.selectedIndex(), -1);
        for (TChordFrame *cell : grid.cells())
            QVERIFY(!cell->isSelected());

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
        QCOMPARE(grid.selectedIndex(), 0);
    }

    void shownRowPassesClicks()
    {
        TChordGridNotation grid;
        grid.resize(900, 400);
        grid.setQuestion(*m_generator, false, false, true, {1, 1, 1, 1, 1}, nullptr);
        QCOMPARE(grid.cells().size(), m_chordCount);
        QCOMPARE(grid.selectedIndex(), -1);
        for (TChordFrame *cell : grid.cells()) {
            QVERIFY(cell->testAttribute(Qt::WA_TransparentForMouseEvents));
            QVERIFY(cell->isEnabled());
            QVERIFY(!cell->chord().isEmpty());
            QVERIFY(cell->chordNumber() > 0);
        }
    }

    void noRowNoCells()
    {
        TChordGridNotation grid;
        grid.setQuestion(*m_generator, false, false, true, {1, 1, 0, 0, 2}, nullptr);
        QVERIFY(grid.cells().isEmpty());
        QCOMPARE(grid.selectedIndex(), -1);
    }
};

VELNOR_TEST_CLASS(TestChordGridNotation);
#include "tst_chordgridnotation.moc"
