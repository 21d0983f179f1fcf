// The chord-progression generator's parts that stand without harmony data: scale-step intervals, the
// progress log, the slot and position model, pitch choice, level helpers and texts.
#include "tests/support/testmain.h"
#include "tests/generators/harmony/harmonyfixture.h"

#include "core/programsettings.h"
#include "core/random.h"
#include "soundmidi/smf.h"
#include "generators/harmony/harinterval.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <numeric>
#include <QtTest/QTest>

// Scale-step interval arithmetic: folding, kinds, moving placed degrees and directed motions.
class TestHarmonyInterval : public QObject
{
    Q_OBJECT

private slots:
    void folding_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("alteration");
        QTest::addColumn<int>("aboveOctave");
        QTest::addColumn<int>("simple");
        // A double octave folds to 1 both ways. A lone octave stays 8 when folded above the octave
        // but becomes 1 as a simple interval.
        QTest::newRow("double octave") << 15 << 0 << 1 << 1;
        QTest::newRow("octave") << 8 << 0 << 8 << 1;
        // Only the number folds; the alteration is carried through unchanged.
        QTest::newRow("lowered ninth") << 9 << -1 << 2 << 2;
        QTest::newRow("fifth") << 5 << 0 << 5 << 5;
    }
    void folding()
    {
        QFETCH(int, number);
        QFETCH(int, alteration);
        QFETCH(int, aboveOctave);
        QFETCH(int, simple);
        THar_Interval i(number, alteration);
        QCOMPARE(THar_Interval::foldedAboveOctave(i), THar_Interval(aboveOctave, alteration));
        QCOMPARE(THar_Interval::foldedToSimple(i), THar_Interval(simple, alteration));
        // The in-place fold must agree with the static one.
        i.foldToSimple();
        QCOMPARE(i.number(), simple);
        QCOMPARE(i.alteration(), alteration);
    }

    void kinds_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("alteration");
        QTest::addColumn<bool>("perfect");
        QTest::addColumn<bool>("tritone");
        QTest::addColumn<bool>("compound");
        // Unaltered 1, 4, 5, 8, 11 and 12 count as perfect, and only numbers above 8 as compound.
        for (int n : {1, 4, 5, 8, 11, 12})
            QTest::addRow("perfect %d", n) << n << 0 << true << false << (n > 8);
        // The tritone is either the raised fourth or the lowered fifth.
        QTest::newRow("raised fourth") << 4 << 1 << false << true << false;
        QTest::newRow("lowered fifth") << 5 << -1 << false << true << false;
        QTest::newRow("third") << 3 << 0 << false << false << false;
        // Number 0 is no interval and no kind.
        QTest::newRow("none") << 0 << 0 << false << false << false;
        // An altered compound fourth is compound but neither perfect nor a tritone.
        QTest::newRow("raised eleventh") << 11 << 1 << false << false << true;
    }
    void kinds()
    {
        QFETCH(int, number);
        QFETCH(int, alteration);
        QFETCH(bool, perfect);
        QFETCH(bool, tritone);
        QFETCH(bool, compound);
        const THar_Interval i(number, alteration);
        QCOMPARE(i.isPerfect(), perfect);
        QCOMPARE(i.isTritone(), tritone);
        QCOMPARE(i.isCompound(), compound);
        // Within the octave means 1 to 8; simple means 1 to 7.
        QCOMPARE(i.isWithinOctave(), number >= 1 && number <= 8);
        QCOMPARE(i.isSimple(), number >= 1 && number <= 7);
    }

    void moving()
    {
        THar_PlacedDegree p(TScaDeg(6, 0), 4);
        // Crossing from degree 7 to 1 raises the octave number: degree 6 in octave 4, a third up,
        // gives degree 1 in octave 5.
        p.moveUp(THar_Interval::Third);
        QCOMPARE(p, THar_PlacedDegree(TScaDeg(1, 0), 5));
        THar_PlacedDegree q(TScaDeg(2, 0), 4);
        // Moving down past degree 1 lowers the octave: degree 2 in octave 4, a third down, gives
        // degree 7 in octave 3.
        q.moveDown(THar_Interval::Third);
        QCOMPARE(q, THar_PlacedDegree(TScaDeg(7, 0), 3));
        THar_PlacedDegree r(TScaDeg(3, 0), 4);
        // The test expects an octave move to leave this placed degree unchanged.
        r.moveUp(THar_Interval::Octave);
        QCOMPARE(r, THar_PlacedDegree(TScaDeg(3, 0), 4));
        // A lowered sixth up from degree 3 gives degree 1 lowered in the next octave.
        r.moveUp(THar_Interval::LoweredSixth);
        QCOMPARE(r, THar_PlacedDegree(TScaDeg(1, -1), 5));
        THar_PlacedDegree none;
        // A default placed degree stays as it is.
        none.moveUp(THar_Interval::Second);
        QCOMPARE(none, THar_PlacedDegree());
    }

    void motions_data()
    {
        QTest::addColumn<int>("fromDegree");
        QTest::addColumn<int>("fromAcc");
        QTest::addColumn<int>("fromOctave");
        QTest::addColumn<int>("toDegree");
        QTest::addColumn<int>("toAcc");
        QTest::addColumn<int>("toOctave");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("alteration");
        // Rows give direction 0 for rising, 1 for falling and 2 for no motion. The text shows +, -
        // or a space before the number and any alteration in brackets.
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("text");
        QTest::newRow("fifth up") << 1 << 0 << 4 << 5 << 0 << 4 << 5 << 0 << 0 << "+5";
        QTest::newRow("fifth down") << 5 << 0 << 4 << 1 << 0 << 4 << 5 << 0 << 1 << "-5";
        // Degree 7 in octave 3 to degree 1 in octave 4 is a rising second.
        QTest::newRow("second over the octave") << 7 << 0 << 3 << 1 << 0 << 4 << 2 << 0 << 0 << "+2";
        QTest::newRow("no motion") << 3 << 0 << 4 << 3 << 0 << 4 << 1 << 0 << 2 << " 1";
        // Natural 3 to lowered 3 is a falling unison with alteration 1.
        QTest::newRow("lowered unison") << 3 << 0 << 4 << 3 << -1 << 4 << 1 << 1 << 1 << "-1(1)";
        QTest::newRow("lowered third down") << 5 << -1 << 4 << 3 << 0 << 4 << 3 << -1 << 1 << "-3(-1)";
        // A third placed an octave higher is reported as a tenth, not folded.
        QTest::newRow("tenth") << 1 << 0 << 4 << 3 << 0 << 5 << 10 << 0 << 0 << "+10";
    }
    void motions()
    {
        QFETCH(int, fromDegree);
        QFETCH(int, fromAcc);
        QFETCH(int, fromOctave);
        QFETCH(int, toDegree);
        QFETCH(int, toAcc);
        QFETCH(int, toOctave);
        QFETCH(int, number);
        QFETCH(int, alteration);
        QFETCH(int, direction);
        QFETCH(QString, text);
        const THar_DirectedInterval d(THar_PlacedDegree(TScaDeg(fromDegree, fromAcc), fromOctave),
                                      THar_PlacedDegree(TScaDeg(toDegree, toAcc), toOctave));
        QCOMPARE(d.interval, THar_Interval(number, alteration));
        QCOMPARE(d.direction, direction);
        QCOMPARE(d.text(), text);
    }

    void widening()
    {
        THar_DirectedInterval d;
        // A default directed interval is a motionless unison.
        QCOMPARE(d.text(), QStringLiteral(" 1"));
        // Widening turns it into a rising second.
        d.widen();
        QCOMPARE(d.interval, THar_Interval::Second);
        QCOMPARE(d.direction, int(THar_DirectedInterval::up));
        THar_DirectedInterval zero;
        zero.interval = THar_Interval(0, 0);
        // An interval numbered 0 stays at 0 with no direction.
        zero.widen();
        QCOMPARE(zero.interval.number(), 0);
        QCOMPARE(zero.direction, int(THar_DirectedInterval::none));
    }

    void placedTexts()
    {
        // Text is octave, dot, degree, with any accidental in brackets.
        QCOMPARE(THar_PlacedDegree(TScaDeg(5, 0), 4).text(), QStringLiteral("4.5"));
        QCOMPARE(THar_PlacedDegree(TScaDeg(7, -1), 3).text(), QStringLiteral("3.7(-1)"));
        // makeChord gives four empty entries, shown as 0.0.
        QList<THar_PlacedDegree> chord = THar_PlacedDegree::makeChord();
        QCOMPARE(chord.size(), 4);
        chord[0] = THar_PlacedDegree(TScaDeg(1, 0), 3);
        // Each entry is right-aligned in five characters.
        QCOMPARE(THar_PlacedDegree::chordText(chord), QStringLiteral("  3.1  0.0  0.0  0.0"));
        QCOMPARE(THar_PlacedDegree::makeRanges().size(), 4);
        // Ordering goes by octave first, then degree, then accidental: lowered sorts before
        // natural.
        QVERIFY(THar_PlacedDegree(TScaDeg(7, 0), 3) < THar_PlacedDegree(TScaDeg(1, 0), 4));
        QVERIFY(THar_PlacedDegree(TScaDeg(3, -1), 4) < THar_PlacedDegree(TScaDeg(3, 0), 4));
    }
};

// Gating of the harmony progress log, and its file output.
class TestHarmonyProgressLog : public QObject
{
    Q_OBJECT

private slots:
    void gating()
    {
        THar_ProgressLog log;
        log.level = 4;
        QPlainTextEdit view;
        log.textEdit = &view;
        // Writes are dropped until the log is enabled, whatever its level.
        log.write(QStringLiteral("one"));
        QVERIFY(log.lines.isEmpty());
        QVERIFY(view.toPlainText().isEmpty());
        // A disabled log answers false to every level query.
        QVERIFY(!log.isTracing() && !log.atLevel(0));
        log.enabled = true;
        log.write(QStringLiteral("two"));
        QCOMPARE(log.lines, QStringList{"two"});
        QCOMPARE(view.toPlainText(), QStringLiteral("two"));
        QVERIFY(!log.isTracing());
        // atLevel accepts levels up to the set level; atExactLevel accepts only that level.
        QVERIFY(log.atLevel(4) && !log.atLevel(5) && log.atExactLevel(4) && !log.atExactLevel(3));
        // Tracing needs traceFramework as well as enabled.
        log.traceFramework = true;
        QVERIFY(log.isTracing());
        // With keepLines off, text still reaches the view but is no longer stored.
        log.keepLines = false;
        log.write(QStringLiteral("three"));
        QCOMPARE(log.lines, QStringList{"two"});
        QCOMPARE(view.toPlainText(), QStringLiteral("two\nthree"));
    }

    // The file lies in the program's data folder unless a path is given; append keeps the lines.
    void fileInTheDataFolder()
    {
        // The file is removed first so that the first open starts from nothing.
        const QString path = QDir(TProgramSettings::userDataFolder()).filePath(THar_ProgressLog::defaultFileName());
        QFile::remove(path);
        THar_ProgressLog log;
        log.enabled = true;
        // An empty path selects the default file name in the user data folder.
        QVERIFY(log.openFile(QString(), false));
        QCOMPARE(log.filePath(), path);
        log.write(QStringLiteral("first"));
        log.closeFile();
        // Writes made while the file is closed do not reach it.
        log.write(QStringLiteral("not in the file"));
        // Opening with append set keeps the earlier content.
        QVERIFY(log.openFile(QString(), true));
        log.write(QStringLiteral("second"));
        log.closeFile();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("first\nsecond\n"));
        file.close();
        // Opening without append empties the file.
        QVERIFY(log.openFile(QString(), false));
        log.write(QStringLiteral("third"));
        log.closeFile();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("third\n"));
    }

    // Two logs keep their own files.
    void logsOwnTheirFiles()
    {
        QTemporaryDir dir;
        THar_ProgressLog a, b;
        a.enabled = b.enabled = true;
        QVERIFY(a.openFile(dir.filePath("a.log"), false));
        QVERIFY(b.openFile(dir.filePath("b.log"), false));
        a.write(QStringLiteral("from a"));
        b.write(QStringLiteral("from b"));
        // Closing one log leaves the other's file open.
        a.closeFile();
        QVERIFY(b.isFileOpen());
        b.closeFile();
        QFile fa(dir.filePath("a.log")), fb(dir.filePath("b.log"));
        QVERIFY(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
        QCOMPARE(fa.readAll(), QByteArray("from a\n"));
        QCOMPARE(fb.readAll(), QByteArray("from b\n"));
    }

    void unopenableFile()
    {
        QTemporaryDir dir;
        THar_ProgressLog log;
        log.enabled = true;
        // A directory cannot be opened as the log file; the log still keeps lines in memory.
        QVERIFY(!log.openFile(dir.path(), false));
        QVERIFY(!log.isFileOpen());
        log.write(QStringLiteral("kept"));
        QCOMPARE(log.lines, QStringList{"kept"});
    }
};

// Slot, phrase and position model of the generator, plus pitch choice, answer counting, symbols,
// texts and timing.
class TestHarmonyGeneratorModel : public QObject
{
    Q_OBJECT

private slots:
    void maxCadences_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("inBars");
        QTest::addColumn<int>("cadences");
        QTest::addColumn<bool>("isShort");
        // For each length in bars the row expects half the bars, rounded down: 7 bars give 3.
        QTest::newRow("8 bars") << 8 << true << 4 << false;
        QTest::newRow("7 bars") << 7 << true << 3 << false;
        QTest::newRow("6 bars") << 6 << true << 3 << false;
        QTest::newRow("4 bars") << 4 << true << 2 << false;
        QTest::newRow("3 bars") << 3 << true << 1 << false;
        QTest::newRow("2 bars") << 2 << true << 1 << true;
        // A length counted in chords allows one cadence in these rows; 10 chords is short but 20
        // is not.
        QTest::newRow("20 chords") << 20 << false << 1 << false;
        QTest::newRow("10 chords") << 10 << false << 1 << true;
    }
    void maxCadences()
    {
        QFETCH(int, length);
        QFETCH(bool, inBars);
        QFETCH(int, cadences);
        QFETCH(bool, isShort);
        QCOMPARE(THar_Generator::maxCadences(length, inBars), cadences);
        // The maximum fits and one more does not.
        QVERIFY(THar_Generator::cadenceCountFits(cadences, length, inBars));
        QVERIFY(!THar_Generator::cadenceCountFits(cadences + 1, length, inBars));
        QCOMPARE(THar_Generator::isShortProgression(length, inBars), isShort);
    }

    void partModes_data()
    {
        QTest::addColumn<bool>("enter");
        QTest::addColumn<bool>("show");
        QTest::addColumn<bool>("hide");
        QTest::addColumn<QList<int>>("choices");
        // choose yields 0 for enter, 1 for show and 2 for hide. With nothing set it still yields
        // 2.
        QTest::newRow("none") << false << false << false << QList<int>{2};
        QTest::newRow("hide") << false << false << true << QList<int>{2};
        QTest::newRow("show") << false << true << false << QList<int>{1};
        QTest::newRow("show or hide") << false << true << true << QList<int>{1, 2};
        // With enter set, every choice is 0 even though show and hide are also set.
        QTest::newRow("enter") << true << true << true << QList<int>{0};
    }
    void partModes()
    {
        QFETCH(bool, enter);
        QFETCH(bool, show);
        QFETCH(bool, hide);
        QFETCH(QList<int>, choices);
        THar_PartModes m;
        m.enter = enter;
        m.show = show;
        m.hide = hide;
        QCOMPARE(m.count(), int(enter) + int(show) + int(hide));
        QSet<int> seen;
        // 200 draws make it very likely that every allowed mode appears.
        for (int i = 0; i < 200; ++i)
            seen << m.choose();
        QCOMPARE(seen, QSet<int>(choices.begin(), choices.end()));
        m.clear();
        QCOMPARE(m.count(), 0);
    }

    void choosePitch()
    {
        const TKey c = TKey::defaultMajor();
        THar_VoiceNote n;
        // Degree 5 of C major is G. Pitches here put C in octave 4 at 48, so G is 55.
        n.scaleDegree = 5;
        // G lies nowhere from A to F.
        QVERIFY(!n.choosePitch(TPitchRange(TPitch(TNoteNameClass::nnA, 4), TPitch(TNoteNameClass::nnF, 5)), c, -1));
        // A failed choice leaves the pitch at 0.
        QCOMPARE(n.pitch, 0);
        const TPitchRange wide(TPitch(TNoteNameClass::nnC, 3), TPitch(TNoteNameClass::nnC, 6));
        QSet<int> seen;
        for (int i = 0; i < 100; ++i) {
            QVERIFY(n.choosePitch(wide, c, -1));
            seen << n.pitch;
        }
        // From C3 (36) to C6 (72) the Gs are 43, 55 and 67, and all three are picked.
        QCOMPARE(seen, (QSet<int>{43, 55, 67}));
        // Above the lower bound where the range allows it.
        for (int i = 0; i < 100; ++i) {
            // With a lower bound of 60, only 67 lies above it.
            QVERIFY(n.choosePitch(wide, c, 60));
            QCOMPARE(n.pitch, 67);
        }
        // No candidate above it: any candidate.
        QVERIFY(n.choosePitch(wide, c, 70));
        QVERIFY(seen.contains(n.pitch));
        // Degrees are spelt in the key: degree 4 of E flat major is A flat.
        n.scaleDegree = 4;
        QVERIFY(n.choosePitch(TPitchRange(TPitch(TNoteNameClass::nnC, 5), TPitch(TNoteNameClass::nnB, 5)),
                              TKey(TTonalityClass::tonMajor, 3, false), -1));
        // In C5..B5, A flat is 60 + 8 = 68.
        QCOMPARE(n.pitch, 68);
    }

    // The comfortable range comes first only when asked; otherwise only the full range is used.
    void pitchRanges()
    {
        THar_VLParams params;
        const TPitchRange low(TPitch(TNoteNameClass::nnC, 4), TPitch(TNoteNameClass::nnB, 4));
        const TPitchRange high(TPitch(TNoteNameClass::nnC, 6), TPitch(TNoteNameClass::nnB, 6));
        // Both ranges are filled for all voices.
        params.niceRanges.fill(low);
        params.maxRanges.fill(high);
        THar_ProgChord slot;
        slot.voices[0].scaleDegree = 1;
        for (int i = 0; i < 50; ++i) {
            // The boolean picks the comfortable range; 48 is C in octave 4, and 72 is C in octave
            // 6 from the full range.
            slot.placeVoicePitch(0, params, true);
            QCOMPARE(slot.voices[0].pitch, 48);
            slot.placeVoicePitch(0, params, false);
            QCOMPARE(slot.voices[0].pitch, 72);
        }
        // A degree the comfortable range lacks is looked for in the full range.
        params.niceRanges.fill(TPitchRange(TPitch(TNoteNameClass::nnD, 4), TPitch(TNoteNameClass::nnE, 4)));
        slot.placeVoicePitch(0, params, true);
        QCOMPARE(slot.voices[0].pitch, 72);
    }

    // Slots from rhythm texts, positions and walking.
    void phraseSlots_data()
    {
        QTest::addColumn<QStringList>("rhythms");
        QTest::addColumn<QList<int>>("slotsPerBar");
        QTest::addColumn<QString>("starts");
        QTest::addColumn<QString>("ends");
        // Letters are slot lengths and | marks a bar line. Positions are bar.slot, counted from 1.
        QTest::newRow("bar of four") << QStringList{"|CCCC|"} << QList<int>{4} << "1.1" << "1.4";
        QTest::newRow("two bars") << QStringList{"|CC|C"} << QList<int>{2, 1} << "1.1" << "2.1";
        // A phrase that ends without a bar line is continued by the next one, which starts at 1.3
        // in the same bar.
        QTest::newRow("continued bar") << QStringList{"|CC", "CC|"} << QList<int>{4} << "1.1 1.3" << "1.2 1.4";
        QTest::newRow("two phrases") << QStringList{"|MM|", "|W|"} << QList<int>{2, 1} << "1.1 2.1" << "1.2 2.1";
        // A dotted value and a triplet group still count one slot per letter.
        QTest::newRow("dotted and triplets") << QStringList{"|M.C|TTTM|"} << QList<int>{2, 4} << "1.1" << "2.4";
    }
    void phraseSlots()
    {
        QFETCH(QStringList, rhythms);
        QFETCH(QList<int>, slotsPerBar);
        QFETCH(QString, starts);
        QFETCH(QString, ends);
        velnor::test::HarmonyFixture f;
        THar_Generator g;
        QStringList s, e;
        for (const QString &r : rhythms) {
            // Each appended phrase reports where it starts and ends in the growing slot list.
            const THar_PlacedPhrase *p = g.appendPhraseSlots(f.phrase(1, r, "S"));
            s << QStringLiteral("%1.%2").arg(p->start.bar).arg(p->start.chord);
            e << QStringLiteral("%1.%2").arg(p->end.bar).arg(p->end.chord);
            QCOMPARE(p->rhythm, r);
        }
        QCOMPARE(s.join(' '), starts);
        QCOMPARE(e.join(' '), ends);
        QList<int> counts;
        for (const THar_Bar *b : g.bars)
            counts << b->count();
        QCOMPARE(counts, slotsPerBar);
        QCOMPARE(g.slotCount(), std::accumulate(slotsPerBar.begin(), slotsPerBar.end(), 0));
        // Walking forward over every slot and back again.
        int steps = 0;
        // nextPosition visits every slot once and ends with a none position.
        for (THar_Position p = g.firstPosition(); !p.isNone(); p = g.nextPosition(p))
            ++steps;
        QCOMPARE(steps, g.slotCount());
        // Walking backwards slotCount - 1 steps from the last slot reaches the first; stepping
        // past either end gives none.
        QCOMPARE(g.walk(g.lastPosition(), -(g.slotCount() - 1)), g.firstPosition());
        QVERIFY(g.walk(g.lastPosition(), 1).isNone());
        QVERIFY(g.previousPosition(g.firstPosition()).isNone());
    }

    void durations()
    {
        velnor::test::HarmonyFixture f;
        THar_Generator g;
        g.appendPhraseSlots(f.phrase(1, "|M.C|", "S"));
        // The dotted value gives TDuration(2, 1) and the C gives TDuration(4, 0).
        QCOMPARE(g.slotAt(THar_Position(1, 1))->duration, TDuration(2, 1));
        QCOMPARE(g.slotAt(THar_Position(1, 2))->duration, TDuration(4, 0));
        // Bar 0, slot 0 and a slot past the bar's end all return null, as does the none position.
        QVERIFY(!g.slotAt(THar_Position(0, 1)) && !g.slotAt(THar_Position(1, 0)) && !g.slotAt(THar_Position(1, 3)));
        QVERIFY(!g.slotAt(THar_Position::none()));
    }

    void clearingAndCounting()
    {
        velnor::test::HarmonyFixture f;
        f.basicChords();
        THar_Generator g;
        const THar_PlacedPhrase *p = g.appendPhraseSlots(f.phrase(1, "|CCCC|", "S"));
        for (THar_ProgChord *slot : g.newChordList())
            slot->dbChord = f.data.chord(1);
        // The fixed slot must survive the clearing below.
        g.slotAt(THar_Position(1, 2))->fixed = true;
        QCOMPARE(g.countChordlessBetween(THar_Position(1, 1), THar_Position(1, 4)), 0);
        // Clearing spares fixed slots and the phrase's last slot.
        g.clearChordsBetween(p);
        // The fixed slot and the range's end keep their chords.
        QList<bool> filled;
        for (const THar_ProgChord *slot : g.newChordList())
            filled << (slot->dbChord != nullptr);
        QCOMPARE(filled, (QList<bool>{false, true, false, true}));
        // A cleared slot's group becomes -1.
        QCOMPARE(g.slotAt(THar_Position(1, 1))->group, -1);
        // Counting includes both ends; positions beyond the last slot add nothing.
        QCOMPARE(g.countChordlessBetween(THar_Position(1, 1), THar_Position(1, 4)), 1);
        QCOMPARE(g.countChordlessBetween(THar_Position(1, 2), THar_Position(1, 2)), 0);
        QCOMPARE(g.countChordlessBetween(THar_Position(1, 4), THar_Position(2, 1)), 0);
        QCOMPARE(g.countChordlessBetween(THar_Position(1, 2), THar_Position(3, 1)), 1);
        QCOMPARE(g.stepsBetween(THar_Position(1, 1), THar_Position(1, 3)), 2);
        // A null phrase is accepted.
        g.clearChordsBetween(nullptr);
    }

    // Answers are counted slot by slot in any key; a chord's equivalent is a right answer only outside
    // a major key.
    void answers_data()
    {
        QTest::addColumn<int>("tonality");
        QTest::addColumn<int>("accidentals");
        QTest::addColumn<bool>("sharps");
        QTest::addColumn<int>("equivalentErrors");
        QTest::newRow("C major") << int(TTonalityClass::tonMajor) << 0 << true << 1;
        QTest::newRow("E-flat major") << int(TTonalityClass::tonMajor) << 3 << false << 1;
        QTest::newRow("A minor") << int(TTonalityClass::tonHarmonicMinor) << 0 << true << 0;
        QTest::newRow("E minor") << int(TTonalityClass::tonHarmonicMinor) << 1 << true << 0;
    }
    void answers()
    {
        QFETCH(int, tonality);
        QFETCH(int, accidentals);
        QFETCH(bool, sharps);
        QFETCH(int, equivalentErrors);
        velnor::test::HarmonyFixture f;
        f.basicChords();
        // The chord's equivalent is chord number 113.
        f.data.chord(13)->equivChordNum = 113;
        THar_Generator g;
        g.setKey(TKey(TTonality(tonality), accidentals, sharps));
        g.appendPhraseSlots(f.phrase(1, "|CCC|", "S"));
        const QList<int> chords{1, 13, 1};
        for (int i = 0; i < 3; ++i)
            g.slotAt(THar_Position(1, i + 1))->dbChord = f.data.chord(chords.at(i));
        // An empty answer counts one error per slot.
        QCOMPARE(g.countChordErrors(QList<int>()), 3);
        QCOMPARE(g.countChordErrors(QList<int>{1, 13, 1}), 0);
        QCOMPARE(g.countChordErrors(QList<int>{1, 113, 1}), equivalentErrors);
        // Extra entries beyond the slots count as errors: two here.
        QCOMPARE(g.countChordErrors(QList<int>{1, 13, 1, 4, 5}), 2);
        // A 0 entry is wrong, and the missing third entry is another error.
        QCOMPARE(g.countChordErrors(QList<int>{1, 0}), 2);
    }

    // Voice notes exist only when the voices were asked for; they spell each degree in the key.
    void voiceNotes()
    {
        velnor::test::HarmonyFixture f;
        f.basicChords();
        THar_Generator g;
        g.appendPhraseSlots(f.phrase(1, "|MM|", "S"));
        THar_ProgChord *slot = g.slotAt(THar_Position(1, 1));
        slot->dbChord = f.data.chord(1);
        const int pitches[4] = {48, 55, 64, 72};
        // Only the first of the two slots is voiced; the second keeps pitch 0.
        const int degrees[4] = {1, 1, 3, 1};
        for (int v = 0; v < 4; ++v) {
            slot->voices[size_t(v)].pitch = pitches[v];
            slot->voices[size_t(v)].scaleDegree = degrees[v];
        }
        TMidiPlayNoteList notes;
        // Without useVoiceLeading no notes are produced.
        g.voiceNotes(notes, 1);
        QVERIFY(notes.isEmpty());
        THar_GeneratorParams p;
        p.useVoiceLeading = true;
        g.setParameters(p);
        g.setKey(TKey(TTonalityClass::tonMajor, 1, true));
        // Voice 1 yields one note per slot, and the unvoiced slot gives a note with number 0.
        g.voiceNotes(notes, 1);
        QCOMPARE(notes.size(), 2);
        // Degree 1 of G major at semitone 55 is G in octave 4.
        QCOMPARE(notes.at(0).noteNum, 55);
        QCOMPARE(notes.at(0).noteName, TNoteNameClass::nnG);
        QCOMPARE(notes.at(0).octave, 4);
        // The half-bar slot gives a duration of 2.
        QCOMPARE(notes.at(0).duration, 2);
        QVERIFY(notes.at(1).noteNum == 0);
        TSMF smf;
        g.toSMF(smf);
        // toSMF writes track ids 1 to 4.
        QCOMPARE(smf.trackIds(), (QList<int>{1, 2, 3, 4}));
        QVERIFY(!g.voicePlayString(0).isEmpty());
    }

    void outcomeNames_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        // These numbers match the rule codes RuleChecker tests, e.g. 14 for melodic intervals and
        // 23 for a repeated voicing.
        QTest::newRow("0") << 0 << "voicing_OK";
        QTest::newRow("2") << 2 << "spacing";
        QTest::newRow("14") << 14 << "mel_interval";
        QTest::newRow("18") << 18 << "mel_seventhPrepared_exceptDom7";
        QTest::newRow("23") << 23 << "mel_noRepeatChordVoicing";
        QTest::newRow("30") << 30 << "baseDBChord_missing";
        // Codes beyond 30 and negative codes have no name.
        QTest::newRow("31") << 31 << "";
        QTest::newRow("-1") << -1 << "";
    }
    void outcomeNames()
    {
        QFETCH(int, code);
        QFETCH(QString, name);
        QCOMPARE(reasonName(code), name);
    }

    void chordSymbols_data()
    {
        QTest::addColumn<int>("root");
        QTest::addColumn<int>("inversion");
        QTest::addColumn<bool>("seventh");
        QTest::addColumn<QString>("figures");
        QTest::addColumn<QString>("letters");
        // Text is numeral|upper figure|lower figure.
        QTest::newRow("I") << 1 << 0 << false << "I||" << "I||";
        // The numeral follows the fixture's bass degree, not the root: root 1 in first inversion
        // has bass 3, shown as III.
        QTest::newRow("I6") << 1 << 1 << false << "III|6|3" << "III|b|";
        QTest::newRow("I64") << 1 << 2 << false << "V|6|4" << "V|c|";
        QTest::newRow("V7") << 5 << 0 << true << "V|7|" << "V|7|";
        // The seventh inversions become 6/5, 4/3 and 4/2 in figures, and 7b, 7c and 7d in letters.
        QTest::newRow("V65") << 5 << 1 << true << "VII|6|5" << "VII|7b|";
        QTest::newRow("V43") << 5 << 2 << true << "II|4|3" << "II|7c|";
        QTest::newRow("V42") << 5 << 3 << true << "IV|4|2" << "IV|7d|";
    }
    void chordSymbols()
    {
        QFETCH(int, root);
        QFETCH(int, inversion);
        QFETCH(bool, seventh);
        QFETCH(QString, figures);
        QFETCH(QString, letters);
        velnor::test::HarmonyFixture f;
        const THar_DBChord *c = f.chord(50, root, inversion, seventh, 0, "", QStringList());
        QCOMPARE(THar_Generator::chordSymbolText(c, true), figures);
        QCOMPARE(THar_Generator::chordSymbolText(c, false), letters);
    }

    void slotTexts()
    {
        velnor::test::HarmonyFixture f;
        f.basicChords();
        f.data.chord(13)->symbolTexts[0] = QStringLiteral("V");
        const THar_Sequence *cadence = f.sequence(1, 1, {13, 1});
        THar_ProgChord slot;
        TChordNaming naming;
        naming.figuredBass = true;
        // A slot without a chord reads NC.
        QCOMPARE(slot.chordText(naming, 1, true), QStringLiteral("NC"));
        slot.dbChord = f.data.chord(13);
        // The chord's first symbol text is used.
        QCOMPARE(slot.chordText(naming, 1, true), QStringLiteral("V"));
        slot.sequence = cadence;
        slot.sequenceFirst = true;
        // The first slot of a sequence gets Seq:, the sequence number and its length in brackets.
        QCOMPARE(slot.chordText(naming, 1, true), QStringLiteral("Seq:1(2)  V"));
        slot.fixed = true;
        // A fixed slot says Cad instead; passing false drops the prefix.
        QCOMPARE(slot.chordText(naming, 1, true), QStringLiteral("Cad:1(2)  V"));
        QCOMPARE(slot.chordText(naming, 1, false), QStringLiteral("V"));
        const int pitches[4] = {43, 59, 62, 67};
        const int degrees[4] = {5, 7, 2, 5};
        for (int v = 0; v < 4; ++v) {
            slot.voices[size_t(v)].pitch = pitches[v];
            slot.voices[size_t(v)].scaleDegree = degrees[v];
        }
        // One flat is F major, so degrees 5, 7, 2 and 5 are spelt C, E, G and C. Each name comes
        // from the degree, while the number shown is the stored pitch.
        QCOMPARE(slot.voicingText(TKey(TTonalityClass::tonMajor, 1, false)), QStringLiteral("C(43)  E(59)  G(62)  C(67)  "));
    }

    void statistics()
    {
        THar_GenStats s;
        s.totalMs = 1234;
        s.stageMs = {1, 2, 3, 4, 5};
        s.stageRuns = {6, 7, 8, 9, 10};
        // Each stage line shows its time and, in brackets, its run count; TOTAL shows the total
        // time.
        QCOMPARE(THar_Generator::statsText(s),
                 QStringLiteral("Frmwrk: 1 (6)\nCad: 2 (7)\nCho: 3 (8)\nVL Alloc: 4 (9)\nVL: 5 (10)\nTOTAL: 1234"));
        QList<THar_Generator *> generators{new THar_Generator, new THar_Generator};
        generators[0]->stats.totalMs = 10;
        generators[1]->stats.totalMs = 15;
        // 10 and 15 ms sum to 25, which gives 12 with remainder 1 over two generators.
        QCOMPARE(averageTime(generators), qMakePair(qint64(12), qint64(1)));
        // The text keeps the fraction: 12.500 ms.
        QCOMPARE(averageTimeText(generators), QStringLiteral("12.500 ms"));
        QCOMPARE(averageStats(generators).totalMs, qint64(12));
        // 10 ms reads as 0.010 seconds.
        QCOMPARE(generators[0]->timeText(), QStringLiteral("0.010 seconds"));
        deleteGenerators(generators);
        // deleteGenerators empties the list.
        QVERIFY(generators.isEmpty());
        // Averaging an empty list gives 0.
        QCOMPARE(averageStats(generators).totalMs, qint64(0));
    }
};

VELNOR_TEST_CLASS(TestHarmonyInterval);
VELNOR_TEST_CLASS(TestHarmonyProgressLog);
VELNOR_TEST_CLASS(TestHarmonyGeneratorModel);

#include "tst_harmonyparts.moc"
