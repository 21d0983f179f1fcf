// The beaming level, drill and editor without the runner: the level's offered time signatures and
// check, questions from every supplied level (bars measured against the time signature and every
// expected beaming checked against beam groups computed here from its grouping), judging and the
// editor's round trip.
#include "rhythmnotationtest.h"

#include "core/random.h"
#include "leveledit/panes/tleveleditorrhythm.h"
#include "notation/notationevent.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationvoice.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "topics/rhythm/beaming/beadrill.h"
#include "topics/rhythm/beaming/beaeditor.h"
#include "topics/rhythm/beaming/bealevel.h"

#include <QRadioButton>
#include <QTest>

using namespace rhythmtest;
using velnor::test::TestDatabase;

namespace {

int barOf128(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    return parts.at(0).toInt() * (128 / parts.at(1).toInt());
}

// Which notes the primary beam joins to the next one, written out here. A beam group of the grouping
// (sizes in quavers) is beamed as one when every note in it is a plain quaver; otherwise it falls
// back to its beats (a crotchet in simple time, a dotted crotchet in compound time). Two neighbouring
// short notes are joined when they lie in the same such span of the same bar.
QList<bool> expectedJoins(const TMidiPlayNoteList &notes, const QString &timeSigText, const QString &beamText)
{
    const QStringList ts = timeSigText.split(QLatin1Char('/'));
    const int upper = ts.at(0).toInt();
    const int lower = ts.at(1).toInt();
    const bool compound = upper > 3 && upper % 3 == 0;
    const int beat = compound ? 3 * 128 / lower : 128 / lower;
    const int bar = barOf128(timeSigText);
    QList<int> starts;
    QList<int> lengths;
    int at = 0;
    for (const TMidiPlayNote &n : notes) {
        starts << at;
        lengths << length128(n);
        at += length128(n);
    }
    auto beamable = [&](int i) { return !notes.at(i).isRest() && notes.at(i).duration >= 8; };
    // Span id of every note: bar, then group or beat within it.
    QList<int> span;
    for (int i = 0; i < notes.size(); ++i)
        span << -1;
    int barStart = 0;
    while (barStart < at) {
        int groupStart = 0;
        const QStringList sizes = beamText.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString &size : sizes) {
            const int groupEnd = groupStart + size.toInt() * 16;
            bool whole = true;
            for (int i = 0; i < notes.size(); ++i) {
                const int s = starts.at(i) - barStart;
                if (s >= groupStart && s < groupEnd)
                    whole = whole && notes.at(i).duration == 8 && notes.at(i).dotted == 0 && !notes.at(i).isRest()
                            && s + lengths.at(i) <= groupEnd;
            }
            for (int i = 0; i < notes.size(); ++i) {
                const int s = starts.at(i) - barStart;
                if (s >= groupStart && s < groupEnd && s + lengths.at(i) <= groupEnd)
                    span[i] = whole ? (barStart + groupStart) * 4 : (barStart + (s / beat) * beat) * 4 + 1;
                if (!whole && s >= groupStart && s < groupEnd && (s + lengths.at(i) - 1) / beat != s / beat)
                    span[i] = -1;
            }
            groupStart = groupEnd;
        }
        barStart += bar;
    }
    QList<bool> joins;
    for (int i = 0; i < notes.size(); ++i)
        joins << (i + 1 < notes.size() && beamable(i) && beamable(i + 1) && span.at(i) >= 0
                  && span.at(i) == span.at(i + 1));
    return joins;
}

QList<bool> primaryJoins(const TNotationPart &part)
{
    QList<bool> joins;
    for (int m = 0; m < part.measureCount(); ++m) {
        const TNotationVoice *v = part.measureAt(m)->voiceOrNull(0);
        for (int i = 0; v && i < v->eventCount(); ++i)
            joins << (v->event(i)->beams[1][0].style == bsFull);
    }
    return joins;
}

TLevelRhythmTimeSig *beamEntry(int timeSig, const QString &values)
{
    auto *e = new TLevelRhythmTimeSig;
    e->timeSig = timeSig;
    e->notes = parseValues(values);
    e->minBars = e->maxBars = 2;
    return e;
}

} // namespace

class BeamingTest : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    QSqlDatabase db;

    std::unique_ptr<TMBeaLevelEditor> editorOn(TDrill *drill)
    {
        std::unique_ptr<TMBeaLevelEditor> editor(
            static_cast<TMBeaLevelEditor *>(topic(beamingTopic)->createLevelEditor(nullptr)));
        editor->setLevel(drill);
        editor->levelToControls();
        return editor;
    }

    // A drill with the syllabus's drill options: every grouping of every time signature enabled.
    std::unique_ptr<TMBeaDrill> drillWithOptions(TTopicLevel *level)
    {
        auto drill = drillOn<TMBeaDrill>(level, beamingTopic);
        QSqlQuery q(db);
        q.exec("select TIME_SIG_NUM, GROUPING_NUM from G_DRILL_TIME_SIG_GROUPING where DRILL_OPTIONS_NUM = 15 "
               "order by TIME_SIG_NUM, GROUPING_NUM");
        while (q.next())
            drill->options.timeSigGroupings[q.value(0).toInt()] << q.value(1).toInt();
        return drill;
    }

    static QString settings(const TMBeaLevel &l)
    {
        QStringList entries;
        for (const TLevelRhythmTimeSig *e : l.rhythm.timeSigs)
            entries << QString("%1:%2-%3:%4-%5:%6").arg(e->timeSig).arg(e->minBars).arg(e->maxBars).arg(e->minTempo)
                           .arg(e->maxTempo).arg(sortedKeys(e->notes).join(' '));
        entries.sort();
        return QString::number(l.advanced) + QLatin1Char(' ') + entries.join(';');
    }

private slots:
    void initTestCase()
    {
        seedRandom(55155);
        VERIFY_OPEN(tdb, db);
        TTaskResult reference;
        VERIFY_OK(reference, loadRhythmReference(reference, db));
    }

    void levelOffersAndChecks()
    {
        TMBeaLevel level;
        QStringList offered;
        for (int ts : level.rhythm.offeredTimeSigs)
            offered << TTimeSigData::instance().timeSigText(TTimeSig(ts));
        QCOMPARE(offered, QStringList({"2/2", "3/2", "4/2", "2/4", "3/4", "4/4", "6/4", "3/8", "6/8", "9/8", "12/8"}));
        QCOMPARE(level.check(), QString("You must select at least one time signature!"));
        level.rhythm.timeSigs << beamEntry(TTimeSigClass::ts34, "4 2");
        QCOMPARE(level.check(), QString("You haven't selected any notes that need beaming for time signature of 3/4."));
        qDeleteAll(level.rhythm.timeSigs);
        level.rhythm.timeSigs.clear();
        level.rhythm.timeSigs << beamEntry(TTimeSigClass::ts68, "4. 8r");
        QCOMPARE(level.check(), QString());
    }

    void generationErrors()
    {
        TMBeaLevel level;
        auto drill = drillWithOptions(&level);
        QCOMPARE(drill->generateQuestion(), QString("TMBeaDrill.generateQuestion: No time sigs to choose from."));
        // Crotchets only never beam: ten rhythms, then the error.
        level.rhythm.timeSigs << beamEntry(TTimeSigClass::ts44, "4");
        QCOMPARE(drill->generateQuestion(),
                 QString("TMBeaDrill.generateQuestion: Unable to generate a rhythm with beams for the selected groupings."));
        // No grouping enabled for the time signature: the same message, not an endless draw.
        qDeleteAll(level.rhythm.timeSigs);
        level.rhythm.timeSigs.clear();
        level.rhythm.timeSigs << beamEntry(TTimeSigClass::ts44, "8");
        drill->options.timeSigGroupings.clear();
        QCOMPARE(drill->generateQuestion(),
                 QString("TMBeaDrill.generateQuestion: Unable to generate a rhythm with beams for the selected groupings."));
        std::unique_ptr<TDrill> bare(topic(beamingTopic)->createDrill(nullptr));
        QVERIFY(!bare->generateQuestion().isEmpty());
    }

    void suppliedLevelsMakeSoundQuestions()
    {
        const QList<int> numbers = suppliedLevels(db, beamingTopic);
        QVERIFY(numbers.size() >= 5 && numbers.size() <= 8);
        bool sawSeveral = false;
        for (int number : numbers) {
            TTaskResult result;
            auto level = readLevel<TMBeaLevel>(result, db, number, beamingTopic);
            QVERIFY2(level, qPrintable(result.fullText()));
            QCOMPARE(level->check(), QString());
            auto drill = drillWithOptions(level.get());
            for (int i = 0; i < questionsPerLevel / 3; ++i) {
                const QString error = drill->generateQuestion();
                QVERIFY2(error.isEmpty(), qPrintable(error));
                const QString text = TTimeSigData::instance().timeSigText(TTimeSig(drill->timeSig));
                // Whole bars of the time signature, no rests.
                int total = 0;
                for (const TMidiPlayNote &n : drill->questionNotes) {
                    QVERIFY(!n.isRest());
                    const int before = total;
                    total += length128(n);
                    QVERIFY(before / barOf128(text) == (total - 1) / barOf128(text));
                }
                QCOMPARE(total % barOf128(text), 0);
                QVERIFY(!drill->alternatives.empty());
                QCOMPARE(int(drill->alternatives.size()), drill->alternativeGroupings.size());
                sawSeveral = sawSeveral || drill->alternatives.size() > 1;
                // Every expected answer is the rhythm beamed by its own grouping, and they all differ.
                QList<QList<bool>> seen;
                for (int a = 0; a < int(drill->alternatives.size()); ++a) {
                    const QList<bool> joins = primaryJoins(*drill->alternatives.at(a));
                    const QList<bool> expected
                        = expectedJoins(drill->questionNotes, text, drill->alternativeGroupings.at(a).beam);
                    if (joins != expected) {
                        QStringList lengths;
                        for (const TMidiPlayNote &n : drill->questionNotes)
                            lengths << QString::number(length128(n));
                        auto bits = [](const QList<bool> &l) {
                            QString s;
                            for (bool b : l)
                                s += b ? '1' : '0';
                            return s;
                        };
                        QFAIL(qPrintable(text + " [" + drill->alternativeGroupings.at(a).beam + "] " + lengths.join(',')
                                         + " got " + bits(joins) + " expected " + bits(expected)));
                    }
                    QVERIFY(joins.contains(true));
                    QVERIFY(!seen.contains(joins));
                    seen << joins;
                }
            }
        }
        QVERIFY(sawSeveral);
    }

    void judging()
    {
        TMBeaLevel level;
        level.rhythm.timeSigs << beamEntry(TTimeSigClass::ts44, "8");
        auto drill = drillWithOptions(&level);
        QCOMPARE(drill->generateQuestion(), QString());
        // The expected answer itself is right, every note counted correct.
        drill->answerPart.assign(*drill->alternatives.front(), true, false);
        QCOMPARE(drill->isAnswerCorrect(), QString());
        QCOMPARE(drill->bestAlternative, 0);
        QCOMPARE(drill->answerComplexIncorrect, 0);
        QCOMPARE(drill->answerComplexExpected, drill->answerComplexCorrect);
        QVERIFY(drill->answerComplexExpected > 0);
        // No beams at all: wrong.
        TNotationPart unbeamed;
        drill->fillPart(unbeamed, drill->alternativeGroupings.first());
        drill->answerPart.assign(unbeamed, true, false);
        QCOMPARE(drill->isAnswerCorrect(), QString("Incorrect."));
        QVERIFY(drill->answerComplexIncorrect > 0);
        QCOMPARE(drill->answerComplexExpected, drill->answerComplexCorrect + drill->answerComplexIncorrect);
        QCOMPARE(int(drill->markedAnswers.size()), int(drill->alternatives.size()));

        // Advanced: every distinct grouping's beaming is right.
        level.advanced = true;
        for (int i = 0; i < 50 && drill->alternatives.size() < 2; ++i)
            QCOMPARE(drill->generateQuestion(), QString());
        QCOMPARE(int(drill->alternatives.size()), 2);
        for (int a = 0; a < 2; ++a) {
            drill->answerPart.assign(*drill->alternatives.at(a), true, false);
            QCOMPARE(drill->isAnswerCorrect(), QString());
            QCOMPARE(drill->bestAlternative, a);
        }
    }

    // Bars of plain quavers beamed by the student in simple beaming: by the beat is right in every simple
    // meter, so is the whole bar in 2/4 and 3/4 and each half bar in 4/4; a beam across the middle of a
    // 4/4 bar, or one joining two beats of 3/4 and leaving the third, is wrong. The beam groups are in
    // quavers; the student's part is beamed by them.
    void simpleBeamingAcceptsEveryRightGrouping_data()
    {
        QTest::addColumn<int>("timeSig");
        QTest::addColumn<QString>("beams");
        QTest::addColumn<bool>("right");
        QTest::newRow("2/4 by the beat") << int(TTimeSigClass::ts24) << "2,2" << true;
        QTest::newRow("2/4 whole bar") << int(TTimeSigClass::ts24) << "4" << true;
        QTest::newRow("3/4 by the beat") << int(TTimeSigClass::ts34) << "2,2,2" << true;
        QTest::newRow("3/4 whole bar") << int(TTimeSigClass::ts34) << "6" << true;
        QTest::newRow("3/4 two beats and one") << int(TTimeSigClass::ts34) << "4,2" << false;
        QTest::newRow("4/4 by the beat") << int(TTimeSigClass::ts44) << "2,2,2,2" << true;
        QTest::newRow("4/4 half bars") << int(TTimeSigClass::ts44) << "4,4" << true;
        QTest::newRow("4/4 whole bar") << int(TTimeSigClass::ts44) << "8" << false;
        QTest::newRow("4/4 across the middle") << int(TTimeSigClass::ts44) << "2,4,2" << false;
    }
    void simpleBeamingAcceptsEveryRightGrouping()
    {
        QFETCH(int, timeSig);
        QFETCH(QString, beams);
        QFETCH(bool, right);
        TMBeaLevel level;
        level.rhythm.timeSigs << beamEntry(timeSig, "8");
        auto drill = drillWithOptions(&level);
        // Several questions, so that each enabled grouping has come first at least once.
        for (int q = 0; q < 8; ++q) {
            QCOMPARE(drill->generateQuestion(), QString());
            for (const TMidiPlayNote &n : drill->questionNotes)
                QCOMPARE(length128(n), 16);
            TNotationPart answer;
            drill->fillPart(answer, TGroupingPair(beams, QString()));
            answer.beamAuto = true;
            answer.prepareLayout(false, false, false);
            answer.beamAuto = false;
            drill->answerPart.assign(answer, true, false);
            QCOMPARE(drill->isAnswerCorrect(), right ? QString() : QString("Incorrect."));
        }
    }

    void editorRoundTrip()
    {
        for (int number : suppliedLevels(db, beamingTopic)) {
            TTaskResult result;
            auto level = readLevel<TMBeaLevel>(result, db, number, beamingTopic);
            QVERIFY(level);
            const QString before = settings(*level);
            auto drill = drillOn<TMBeaDrill>(level.get(), beamingTopic);
            auto editor = editorOn(drill.get());
            QCOMPARE(editor->rbBeamingHard->isChecked(), level->advanced);
            editor->controlsToLevel();
            QCOMPARE(settings(*level), before);
            VERIFY_OK(result, level->write(result, db, mainTable(beamingTopic)));
            auto reread = readLevel<TMBeaLevel>(result, db, number, beamingTopic);
            QVERIFY(reread);
            QCOMPARE(settings(*reread), before);
        }
        // An edit: advanced beaming on the first level; a reload shows it.
        const int number = suppliedLevels(db, beamingTopic).first();
        TTaskResult result;
        auto level = readLevel<TMBeaLevel>(result, db, number, beamingTopic);
        auto drill = drillOn<TMBeaDrill>(level.get(), beamingTopic);
        auto editor = editorOn(drill.get());
        QVERIFY(!editor->levelEditorRhythm->showAnacrusis());
        QVERIFY(!editor->levelEditorRhythm->showSyncopation());
        QVERIFY(!editor->levelEditorRhythm->showPlay());
        QVERIFY(!editor->levelEditorRhythm->showAccuracy());
        QCOMPARE(editor->currentIndex(), 1);
        editor->rbBeamingHard->click();
        editor->controlsToLevel();
        VERIFY_OK(result, level->write(result, db, mainTable(beamingTopic)));
        auto reread = readLevel<TMBeaLevel>(result, db, number, beamingTopic);
        QVERIFY(reread && reread->advanced);
        auto drill2 = drillOn<TMBeaDrill>(reread.get(), beamingTopic);
        auto editor2 = editorOn(drill2.get());
        QVERIFY(editor2->rbBeamingHard->isChecked());
        QVERIFY(!editor2->rbBeamingEasy->isChecked());
    }
};

VELNOR_TEST_CLASS(BeamingTest);
#include "tst_beaming.moc"
