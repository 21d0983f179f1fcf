// Polyrhythms without a window: the level's check and storage, questions checked against the onsets of
// n evenly spaced notes against m in a bar (computed here from the pattern's name and bar length), each
// hand's judging, and the level editor on the supplied levels.
#include "tappingtestutil.h"

#include "leveledit/selectors/tselectavailable.h"
#include "leveledit/selectors/tselectrhythmaccuracy.h"
#include "support/dbtestutil.h"
#include "support/settingsscope.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "topics/rhythm/polyrhythms/polrhydrill.h"
#include "topics/rhythm/polyrhythms/polrhyeditor.h"
#include "topics/rhythm/polyrhythms/polrhytopic.h"

#include <QCheckBox>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTest>

using namespace tappingtest;
using velnor::test::TestDatabase;

namespace polrhylevel {

// Ticks in one bar of the drill's time signature; any other signature gives 0, which checkQuestion
// reports as unexpected.
int barTicksOf(TTimeSig ts)
{
    switch (ts) {
    case TTimeSigClass::ts24: return barTicks(2, 4);
    case TTimeSigClass::ts34: return barTicks(3, 4);
    case TTimeSigClass::ts44: return barTicks(4, 4);
    default: return 0;
    }
}

// n notes evenly over each bar, repeated.
QList<double> evenOnsets(int n, int bar, int repetitions)
{
    // Onsets are fractional; e.g. n = 3 over a 512-tick bar twice gives 0, 170.67, 341.33, 512,
    // 682.67 and 853.33.
    QList<double> out;
    for (int r = 0; r < repetitions; ++r)
        for (int k = 0; k < n; ++k)
            out << r * bar + double(k) * bar / n;
    return out;
}

// Compares taps with onsets in order, each within one tick and on the given key; an empty string
// means they match, otherwise the first difference is described.
QString compareOnsets(const QList<TTapItem> &taps, const QList<double> &expected, TTapEnums::TTapKey key)
{
    // Counts are compared first, so a missing or extra tap is reported before any timing.
    if (taps.size() != expected.size())
        return QStringLiteral("%1 taps, %2 expected").arg(taps.size()).arg(expected.size());
    for (int i = 0; i < taps.size(); ++i) {
        if (std::abs(taps.at(i).time - expected.at(i)) > 1.0)
            return QStringLiteral("tap %1 at %2, not %3").arg(i).arg(taps.at(i).time).arg(expected.at(i));
        if (taps.at(i).key != key)
            return QStringLiteral("tap %1 of the wrong hand").arg(i);
    }
    return QString();
}

// Checks a generated question against the pattern's name: the first digit is the right hand's
// notes per bar and the second the left hand's, each repeated the given number of times.
QString checkQuestion(const TMPolRhyDrill &drill, int patternNum, int repetitions)
{
    const TPolRhyPattern *p = TPolRhyPatternList::instance().findPattern(patternNum);
    // Only single-digit names of the form "n against m" match; any other name is returned as an
    // error rather than guessed at.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^(\\d) against (\\d)$")).match(p->storedName);
    if (!m.hasMatch())
        return QStringLiteral("unexpected name %1").arg(p->storedName);
    const int upper = m.captured(1).toInt();
    const int lower = m.captured(2).toInt();
    const int bar = barTicksOf(drill.patternTracks.timeSig);
    if (bar == 0)
        return QStringLiteral("unexpected time signature");
    // The drill's bar must equal the time signature's bar, or every onset would be scaled wrongly.
    if (drill.ticksPerBar != bar)
        return QStringLiteral("bar of %1 ticks").arg(drill.ticksPerBar);
    QString error = compareOnsets(drill.expectedRight, evenOnsets(upper, bar, repetitions), TTapEnums::tkRight);
    if (!error.isEmpty())
        return QStringLiteral("right hand: ") + error;
    // Left taps are required only for both-hands questions; a right-hand question must have none
    // at all.
    if (drill.questionType == TMPolRhyLevel::qtBothHands) {
        error = compareOnsets(drill.expectedLeft, evenOnsets(lower, bar, repetitions), TTapEnums::tkLeft);
        if (!error.isEmpty())
            return QStringLiteral("left hand: ") + error;
    } else if (!drill.expectedLeft.isEmpty()) {
        return QStringLiteral("left taps expected of a right-hand question");
    }
    // The question text must name the repetition count, with the single case worded as "once".
    const QString text = repetitions == 1 ? QStringLiteral("Tap this rhythm once.")
                                          : QStringLiteral("Tap this rhythm %1 times.").arg(repetitions);
    if (drill.questionText != text)
        return QStringLiteral("question text ") + drill.questionText;
    return QString();
}

// Order-independent summary of a level: the pattern entries are sorted, so two levels holding the
// same patterns in different orders compare equal.
QString settings(const TMPolRhyLevel &l)
{
    QStringList entries;
    for (const TPolRhyLevelPattern &p : l.patterns)
        entries << QStringLiteral("%1:%2/%3/%4-%5").arg(p.patternNum).arg(p.accuracy).arg(p.repetitions).arg(p.tempoMin).arg(p.tempoMax);
    entries.sort();
    return QStringLiteral("types%1 %2").arg(l.questionTypes).arg(entries.join(' '));
}

} // namespace polrhylevel
using namespace polrhylevel;

class PolyrhythmsLevelTest : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    QSqlDatabase db;
    std::unique_ptr<velnor::test::SettingsScope> settingsScope;

    // Reads the level back from the database, leaving any failure in result and returning null in
    // that case.
    std::unique_ptr<TMPolRhyLevel> reread(TTaskResult &result, int number)
    {
        return readLevel<TMPolRhyLevel>(result, db, number, polyrhythms::topicNumber, QStringLiteral("M_POLRHY"));
    }

    // Both flags are set so that write stores the level row and replaces its pattern rows, not
    // just whichever part looks changed.
    bool save(TMPolRhyLevel &level, TTaskResult &result)
    {
        level.rowModified = level.subTablesModified = true;
        return level.write(result, db, QStringLiteral("M_POLRHY"));
    }

    // Relies on the polyrhythms topic's editor being a TMPolRhyLevelEditor; the editor is bound to
    // the drill's level and filled from it before being returned.
    std::unique_ptr<TMPolRhyLevelEditor> editorOn(TDrill *drill)
    {
        std::unique_ptr<TMPolRhyLevelEditor> editor(
            static_cast<TMPolRhyLevelEditor *>(topic(polyrhythms::topicNumber)->createLevelEditor(nullptr)));
        editor->setLevel(drill);
        editor->levelToControls();
        return editor;
    }

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(tdb, db);
        settingsScope = std::make_unique<velnor::test::SettingsScope>();
        const QString error = loadCatalogues(db);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Later tests use pattern numbers 1 and 3 and loop over the whole catalogue, so the
        // catalogue must be loaded and non-trivial.
        QVERIFY(TPolRhyPatternList::instance().count() >= 7);
    }

    void registeredAndChecked()
    {
        TRegisteredTopic *t = topic(polyrhythms::topicNumber);
        QVERIFY(t);
        QCOMPARE(t->code, QString("M_POLRHY"));
        std::unique_ptr<TTopicLevel> created(t->createLevel());
        auto *level = qobject_cast<TMPolRhyLevel *>(created.get());
        QVERIFY(level);
        // A new level is refused until it has a pattern, and again once no question type is
        // chosen.
        QCOMPARE(level->check(), QString("You haven't chosen any patterns."));
        level->patterns << TPolRhyLevelPattern{1, 2, 1, 90, 90};
        QCOMPARE(level->check(), QString());
        level->setQuestionType(0, false);
        QCOMPARE(level->check(), QString("You haven't chosen a question type."));
        level->setQuestionType(1, true);
        // With only type 1 enabled, every random draw must return it; twenty draws make a stray
        // type show up.
        for (int i = 0; i < 20; ++i)
            QCOMPARE(level->randomQuestionType(), 1);
        std::unique_ptr<TDrill> drill(t->createDrill(nullptr));
        QCOMPARE(drill->generateQuestion(), QString("TMPolRhyDrill.generateQuestion: No current level."));
    }

    // The G_LEVEL and M_POLRHY rows must exist before save can write the level's patterns under
    // that number.
    void roundTripDropsPatternsNoLongerCatalogued()
    {
        VERIFY_RUN(db, "insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) "
                       "values (1015601, 3, 156, 90, 'Round trip')");
        VERIFY_RUN(db, "insert into M_POLRHY (LEVEL_DEF_NUM) values (1015601)");
        TMPolRhyLevel level;
        level.levelDefNum = 1015601;
        level.setQuestionType(1, true);
        level.patterns << TPolRhyLevelPattern{4, 5, 3, 50, 70} << TPolRhyLevelPattern{1, 1, 2, 60, 60};
        TTaskResult result;
        VERIFY_OK(result, save(level, result));
        // A row naming pattern 999 is added behind the level's back; reading back must drop it, so
        // the summary still equals the saved level's.
        VERIFY_RUN(db, "insert into L_POLRHY_PATTERN (LEVEL_DEF_NUM, PATTERN_NUM) values (1015601, 999)");
        auto read = reread(result, 1015601);
        QVERIFY2(read, qPrintable(result.fullText()));
        QCOMPARE(settings(*read), settings(level));
        // Saving writes the list as it is now.
        read->patterns.removeFirst();
        VERIFY_OK(result, save(*read, result));
        QSqlQuery q(db);
        QVERIFY(q.exec("select count(*) from L_POLRHY_PATTERN where LEVEL_DEF_NUM = 1015601") && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }

    // Generates a question of both types from every catalogued pattern with three repetitions,
    // checking onsets, hands and text each time.
    void questionsOfEveryPattern()
    {
        for (const TPolRhyPattern *p : TPolRhyPatternList::instance()) {
            for (int type : {0, 1}) {
                TMPolRhyLevel level;
                level.questionTypes = quint64(1) << type;
                // The tempo range is given as 70 to 60, reversed on purpose, to check that the
                // chosen tempo still lies between its ends.
                level.patterns << TPolRhyLevelPattern{p->patternNum, 2, 3, 70, 60};
                auto drill = drillOn<TMPolRhyDrill>(polyrhythms::topicNumber, &level);
                QCOMPARE(drill->generateQuestion(), QString());
                QCOMPARE(drill->questionType, type);
                QCOMPARE(checkQuestion(*drill, p->patternNum, 3), QString());
                // A reversed range still gives a tempo between its ends.
                QVERIFY(drill->patternTracks.tempo >= 60 && drill->patternTracks.tempo <= 70);
                QCOMPARE(drill->allowedError, 64);
                QCOMPARE(drill->drumNumbers[0], 56);
                QCOMPARE(drill->drumNumbers[1], 39);
            }
        }
    }

    // Accuracy is derived from the shortest right-hand note rather than fixed.
    void accuracyHalfTheShortestRightNote()
    {
        TMPolRhyLevel level;
        // Three in a bar of 512 ticks is 512 / 3 = 170.67 ticks a note; half of that is 85.33, so
        // 85 within one tick passes.
        level.patterns << TPolRhyLevelPattern{1, 5, 1, 60, 60}; // three against two in 2/4
        auto drill = drillOn<TMPolRhyDrill>(polyrhythms::topicNumber, &level);
        QCOMPARE(drill->generateQuestion(), QString());
        // Three in a bar of 512 ticks: triplet quarters of 170.67 ticks; half of that.
        QVERIFY(std::abs(drill->allowedError - 85) <= 1);
    }

    void judging_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");
        QTest::newRow("right hand in time") << 0 << "right" << "";
        QTest::newRow("right hand tapped with the other key") << 0 << "leftOnly" << "Incorrect.";
        QTest::newRow("both hands in time") << 1 << "both" << "";
        QTest::newRow("both hands, left never tapped") << 1 << "right" << "Incorrect.";
        QTest::newRow("no taps") << 1 << "none" << "No taps were recorded.";
    }

    // Taps the expected onsets back through recordTap with a hand-set clock and checks the
    // verdict, the expected, correct and incorrect counts, and the missed count.
    void judging()
    {
        QFETCH(int, type);
        QFETCH(QString, how);
        QFETCH(QString, message);
        TMPolRhyLevel level;
        level.questionTypes = quint64(1) << type;
        level.patterns << TPolRhyLevelPattern{1, 3, 2, 60, 60};
        auto drill = drillOn<TMPolRhyDrill>(polyrhythms::topicNumber, &level);
        HandClock clock;
        drill->tapping.setPlayer(&clock);
        QCOMPARE(drill->generateQuestion(), QString());
        // Every tap is placed at the same fixed offset from its expected time.
        const int start = 512 * 4 + 9;
        struct Tap {
            int time;
            TTapEnums::TTapKey hand;
        };
        QList<Tap> taps;
        if (how == "right" || how == "both")
            for (const TTapItem &t : drill->expectedRight)
                taps << Tap{t.time, TTapEnums::tkRight};
        if (how == "both")
            for (const TTapItem &t : drill->expectedLeft)
                taps << Tap{t.time, TTapEnums::tkLeft};
        if (how == "leftOnly")
            for (const TTapItem &t : drill->expectedRight)
                taps << Tap{t.time, TTapEnums::tkLeft};
        // Right and left taps are merged into one time order so the clock only moves forward
        // between taps.
        std::sort(taps.begin(), taps.end(), [](const Tap &a, const Tap &b) { return a.time < b.time; });
        for (const Tap &t : taps) {
            clock.tick = start + t.time;
            drill->recordTap(t.hand);
        }
        QCOMPARE(drill->isAnswerCorrect(), message);
        const int expected = drill->expectedRight.size() + drill->expectedLeft.size();
        QCOMPARE(drill->answerComplexExpected, expected);
        if (message.isEmpty()) {
            QCOMPARE(drill->answerComplexCorrect, expected);
            QCOMPARE(drill->answerComplexIncorrect, 0);
        } else {
            QVERIFY(drill->answerComplexIncorrect > 0);
        }
        // When only the right hand taps a both-hands question, each left-hand onset must be
        // counted as missed.
        if (type == 1 && how == "right")
            QCOMPARE(drill->counts.counts.at(TTapEnums::Tap_Missed), drill->expectedLeft.size());
    }

    // Each question of each supplied level is traced back to the pattern that produced it, then
    // checked; across all levels both question types must turn up.
    void suppliedLevels()
    {
        const QList<int> numbers = tappingtest::suppliedLevels(db, polyrhythms::topicNumber);
        QVERIFY(numbers.size() >= 3);
        QSet<int> types;
        for (int number : numbers) {
            TTaskResult result;
            auto level = reread(result, number);
            QVERIFY2(level, qPrintable(result.fullText()));
            QVERIFY2(level->check().isEmpty(), qPrintable(level->check()));
            auto drill = drillOn<TMPolRhyDrill>(polyrhythms::topicNumber, level.get());
            for (int i = 0; i < 20; ++i) {
                const QString error = drill->generateQuestion();
                QVERIFY2(error.isEmpty(), qPrintable(QString::number(number) + ": " + error));
                int pattern = 0;
                int repetitions = 0;
                for (const TPolRhyLevelPattern &p : level->patterns)
                    if (drill->expectedRight.size() % p.repetitions == 0 && pattern == 0) {
                        const TPolRhyPattern *cat = TPolRhyPatternList::instance().findPattern(p.patternNum);
                        const int upper = cat->storedName.left(1).toInt();
                        if (upper * p.repetitions == drill->expectedRight.size()
                            && (drill->questionType == 0 || QString::number(drill->expectedLeft.size() / p.repetitions)
                                                                == cat->storedName.right(1))) {
                            pattern = p.patternNum;
                            repetitions = p.repetitions;
                        }
                    }
                QVERIFY2(pattern != 0, qPrintable(QString::number(number)));
                QCOMPARE(checkQuestion(*drill, pattern, repetitions), QString());
                types << drill->questionType;
            }
        }
        QCOMPARE(types, QSet<int>({0, 1}));
    }

    // Loading a supplied level into the editor and writing the controls back must change nothing,
    // either in memory or once stored and read again.
    void editorSavesSuppliedLevelsUnchanged()
    {
        for (int number : tappingtest::suppliedLevels(db, polyrhythms::topicNumber)) {
            TTaskResult result;
            auto level = reread(result, number);
            QVERIFY(level);
            const QString before = settings(*level);
            auto drill = drillOn<TMPolRhyDrill>(polyrhythms::topicNumber, level.get());
            auto editor = editorOn(drill.get());
            // The editor opens on the first selected pattern, and its detail controls are enabled
            // for it.
            QCOMPARE(editor->currentPattern(), editor->selectPatterns->selectedValueAt(0));
            QVERIFY(editor->currentPattern() != 0);
            QVERIFY(editor->patternDetails->isEnabled());
            editor->controlsToLevel();
            QCOMPARE(settings(*level), before);
            VERIFY_OK(result, save(*level, result));
            auto stored = reread(result, number);
            QVERIFY(stored);
            QCOMPARE(settings(*stored), before);
        }
    }

    // Edits one pattern through the editor, adds pattern 3, and checks that the stored level keeps
    // both.
    void editorEditsAreStored()
    {
        const int number = tappingtest::suppliedLevels(db, polyrhythms::topicNumber).first();
        TTaskResult result;
        auto level = reread(result, number);
        QVERIFY(level);
        auto drill = drillOn<TMPolRhyDrill>(polyrhythms::topicNumber, level.get());
        auto editor = editorOn(drill.get());
        const int current = editor->currentPattern();
        editor->repetitions->setValue(4);
        editor->tempo_min->setValue(100);
        // The minimum is set above the maximum, and the store must keep 100 and 80 as given.
        editor->tempo_max->setValue(80);
        editor->selectRhythmAccuracy->setAccuracy(4);
        editor->qtypeTapBoth->setChecked(true);
        // Include pattern 3 as well: it comes with its catalogue defaults.
        QList<int> included = editor->selectPatterns->selectedValues();
        included << 3;
        editor->selectPatterns->setSelectedValues(included);
        editor->controlsToLevel();
        QCOMPARE(level->check(), QString());
        VERIFY_OK(result, save(*level, result));
        auto stored = reread(result, number);
        QVERIFY(stored);
        QVERIFY(stored->hasQuestionType(1));
        bool seenEdited = false;
        bool seenNew = false;
        for (const TPolRhyLevelPattern &p : stored->patterns) {
            if (p.patternNum == current) {
                seenEdited = true;
                QCOMPARE(p.repetitions, 4);
                QCOMPARE(p.tempoMin, 100);
                QCOMPARE(p.tempoMax, 80);
                QCOMPARE(p.accuracy, 4);
            }
            if (p.patternNum == 3) {
                seenNew = true;
                const TPolRhyPattern *cat = TPolRhyPatternList::instance().findPattern(3);
                // A newly included pattern takes accuracy 2, one repetition and the catalogue's
                // default tempo range.
                QCOMPARE(p.accuracy, 2);
                QCOMPARE(p.repetitions, 1);
                QCOMPARE(p.tempoMin, cat->defaultTempoMin);
                QCOMPARE(p.tempoMax, cat->defaultTempoMax);
            }
        }
        QVERIFY(seenEdited && seenNew);
        // Unchecking both question types gives a level its check refuses.
        auto drill2 = drillOn<TMPolRhyDrill>(polyrhythms::topicNumber, stored.get());
        auto editor2 = editorOn(drill2.get());
        QCOMPARE(editor2->repetitions->value(), 4);
        // With both question types unchecked, controlsToLevel leaves the stored level with none,
        // which check must then refuse.
        editor2->qtypeTapSingle->setChecked(false);
        editor2->qtypeTapBoth->setChecked(false);
        editor2->controlsToLevel();
        QCOMPARE(stored->check(), QString("You haven't chosen a question type."));
    }
};

VELNOR_TEST_CLASS(PolyrhythmsLevelTest);
#include "tst_polyrhythmslevel.moc"
