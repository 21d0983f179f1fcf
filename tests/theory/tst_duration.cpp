// Durations: ticks against note-value arithmetic (a whole note of 1024, each dot adding half of the
// previous part), names in the three terminologies, markup expansion and the offers per time signature.
#include "support/settingsscope.h"
#include "tests/support/testmain.h"

#include "core/programsettings.h"
#include "theory/duration.h"

#include <QtTest/QTest>

// Each slot checks TDuration against numbers worked out in the test itself. The rows for names and
// markup set the language through SettingsScope before comparing.
class TestDurations : public QObject
{
    Q_OBJECT
private slots:
    void ticksFollowNoteValueArithmetic()
    {
        // Oracle: value v lasts 1024 / v ticks (the breve twice the whole note); a dot adds half.
        const QList<int> values{5, 1, 2, 4, 8, 16, 32, 64};
        for (int v : values) {
            // Value 5 stands for the breve at 2048 ticks; every other value v lasts 1024 / v. For
            // example, 8 gives 128, dotted 192, double dotted 224.
            const double base = v == 5 ? 2048.0 : 1024.0 / v;
            QCOMPARE(TDuration(v).ticks(), int(base));
            QCOMPARE(TDuration(v, 1).ticks(), int(base * 1.5));
            QCOMPARE(TDuration(v, 2).ticks(), int(base * 1.75));
            QCOMPARE(double(TDuration(v).wholeNotes()), base / 1024.0);
        }
        QCOMPARE(TDuration(5).ticks(), 2048);
        QCOMPARE(TDuration(5, 1).ticks(), 3072);
        QCOMPARE(TDuration(64).ticks(), 16);
        QCOMPARE(TDuration(64, 2).ticks(), 28);
        QCOMPARE(TDuration(4, 2).ticks(), 448);
        // Edge cases: value 0 has no length, and a negative dot count leaves the quarter at 256.
        // Values that do not divide 1024 are truncated: 1024/12 = 85.33 gives 85, and 1024/3 gives
        // 341.
        QCOMPARE(TDuration(0).ticks(), 0);
        QCOMPARE(TDuration(4, -1).ticks(), 256);
        QCOMPARE(TDuration(12).ticks(), 85);
        QCOMPARE(TDuration(3).ticks(), 341);
    }

    void tuplets()
    {
        TDuration triplet(8);
        triplet.tupletBase = 8;
        triplet.tupletLeft = 3;
        triplet.tupletRight = 2;
        // Three eighths in the time of two: 128 × 2 / 3 = 85.33, truncated to 85. The group spans
        // 2 × 128 = 256 ticks, and one note is 1/12 of a whole note.
        QCOMPARE(triplet.ticks(), 85);
        QCOMPARE(triplet.tupletSpanTicks(), 256);
        QVERIFY(qAbs(triplet.tupletWholeNotes() - 1.0f / 12.0f) < 1e-6f);
        TDuration open(8);
        open.tupletBase = 8;
        open.tupletLeft = 0;
        // A left count of 0 leaves the note at its plain length.
        QCOMPARE(open.ticks(), open.baseTicks());
        TDuration a(4), b(4);
        a.tupletBase = -1;
        b.tupletBase = 0;
        // Equality treats tupletBase -1 and 0 the same, but base 8 makes the durations differ.
        QVERIFY(a == b);
        b.tupletBase = 8;
        QVERIFY(!(a == b));
        QVERIFY(TDuration(4, 0, true).equalsIgnoringRest(TDuration(4)));
        TDuration positioned(4);
        positioned.tupletPosition = TDuration::npEnd;
        positioned.complementIndex = 3;
        // Tuplet position and complement index do not take part in equality.
        QVERIFY(positioned == TDuration(4));
    }

    void fillCounts()
    {
        // Counts how many units make the duration: half over quarter is 2 and dotted quarter over
        // eighth is 3. Half over dotted quarter, 512 over 384, does not divide, so it gives -1.
        // Breve over quarter is 8.
        QCOMPARE(TDuration(2).fillCount(TDuration(4)), 2);
        QCOMPARE(TDuration(4, 1).fillCount(TDuration(8)), 3);
        QCOMPARE(TDuration(2).fillCount(TDuration(4, 1)), -1);
        QCOMPARE(TDuration(5).fillCount(TDuration(4)), 8);
        QCOMPARE(TDuration(0).fillCount(TDuration(4)), 0);
        // A unit without length cannot fill anything and must not loop.
        QCOMPARE(TDuration(2).fillCount(TDuration(0)), -1);
        const TDurationList list{TDuration(4), TDuration(8), TDuration(4, 1), TDuration(2), TDuration(0)};
        TDurationList out;
        // The expected output holds only the quarter and the eighth: the dotted quarter does not
        // divide 512, and neither the half itself nor the zero value is kept.
        fillingDurations(list, out, TDuration(2));
        QCOMPARE(out, (TDurationList{TDuration(4), TDuration(8)}));
        // Run on the same out list, this call leaves it empty, so the earlier contents are
        // replaced, not appended to.
        fillingDurations(list, out, TDuration(0));
        QVERIFY(out.isEmpty());
    }

    void codesAndLengths()
    {
        const QList<QPair<int, int>> plain{{1, 0}, {2, 0}, {4, 0}, {8, 0}, {16, 0}, {32, 0}, {1, 1}, {2, 1}, {4, 1},
                                           {8, 1}, {16, 1}, {1, 2}, {2, 2}, {4, 2}, {8, 2}};
        // Codes 0 to 14 are plain notes in the order of the plain list, and each one survives a
        // round trip through whole notes. Codes 15 to 25 are the rests of the first eleven.
        for (int code = 0; code <= 14; ++code) {
            const TDuration d = TDuration::fromCode(code);
            QCOMPARE(qMakePair(d.duration, d.dotted), plain.at(code));
            QVERIFY(!d.rest);
            TDuration back(0);
            back.setFromWholeNotes(d.wholeNotes());
            QCOMPARE(back, d);
            const TDuration r = TDuration::fromCode(code + 15);
            if (code < 11) {
                QVERIFY(r.rest);
                QCOMPARE(r.duration, d.duration);
                QCOMPARE(r.dotted, d.dotted);
            }
        }
        // Codes 26 to 28 give the values 12, 6 and 3, and an unknown code such as 99 falls back to
        // a whole note.
        QCOMPARE(TDuration::fromCode(26).duration, 12);
        QCOMPARE(TDuration::fromCode(27).duration, 6);
        QCOMPARE(TDuration::fromCode(28).duration, 3);
        QCOMPARE(TDuration::fromCode(99), TDuration(1));
        TDuration d(8, 0, true);
        // 0.375 whole notes is 384 ticks, that is 256 + 128, a dotted quarter. For 2.0 the test
        // expects duration -1.
        d.setFromWholeNotes(0.375f);
        QCOMPARE(d, TDuration(4, 1));
        d.setFromWholeNotes(2.0f);
        QCOMPARE(d.duration, -1);
        // Index and value convert into each other for indexes -1 to 6. The value 3 has no index
        // (-2), and index 7 has no value (-1).
        for (int i = -1; i <= 6; ++i)
            QCOMPARE(TDuration::valueIndex(TDuration::valueOfIndex(i)), i);
        QCOMPARE(TDuration::valueIndex(3), -2);
        QCOMPARE(TDuration::valueOfIndex(7), -1);
    }

    void names_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("rest");
        QTest::addColumn<int>("dots");
        QTest::addColumn<int>("terminology");
        QTest::addColumn<QString>("name");
        // Terminology 0 gives British names, 1 American names and 2 fractions. An empty language
        // gives American names, while en_GB gives British names even with terminology 1.
        QTest::newRow("quarter US") << "en_US" << 4 << false << 0 << 1 << "quarter note";
        QTest::newRow("fraction US") << "en_US" << 4 << false << 0 << 2 << "1/4 note";
        QTest::newRow("british US") << "en_US" << 4 << false << 0 << 0 << "crotchet";
        QTest::newRow("breve rest US") << "en_US" << 5 << true << 0 << 1 << "double-whole rest";
        QTest::newRow("whole fraction") << "en_US" << 1 << false << 0 << 2 << "whole note";
        QTest::newRow("default language") << "" << 8 << false << 0 << 1 << "eighth note";
        QTest::newRow("other language") << "en_GB" << 4 << false << 0 << 1 << "crotchet";
        QTest::newRow("british rest") << "en_GB" << 16 << true << 0 << 1 << "semiquaver rest";
        QTest::newRow("dotted") << "en_US" << 2 << false << 1 << 1 << "dotted half note";
        QTest::newRow("double dotted") << "en_GB" << 4 << false << 2 << 0 << "double dotted crotchet";
        // Three dots are not named: the plain name comes back. A whole note in fractions stays
        // "whole note", and value 0 gives an empty name.
        QTest::newRow("three dots") << "en_GB" << 4 << false << 3 << 0 << "crotchet";
        QTest::newRow("value 0") << "en_US" << 0 << false << 0 << 1 << "";
        QTest::newRow("64th") << "en_GB" << 64 << false << 0 << 0 << "hemi-demi-semiquaver";
    }
    void names()
    {
        QFETCH(QString, language);
        QFETCH(int, value);
        QFETCH(bool, rest);
        QFETCH(int, dots);
        QFETCH(int, terminology);
        QFETCH(QString, name);
        velnor::test::SettingsScope settings;
        settings->langCurrent = language;
        // The static valueName and the member name must agree for every row.
        QCOMPARE(TDuration::valueName(value, rest, dots, terminology), name);
        QCOMPARE(TDuration(value, dots, rest).name(terminology), name);
    }

    void markup_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("terminology");
        QTest::addColumn<QString>("expanded");
        // Keywords after the value apply in the order written: an_prefix picks "a" or "an", plural
        // adds "s", and heading or sentence capitalise. That is why the "article then plural" row
        // reads "a half notes".
        QTest::newRow("plural british") << "[[ duration=8 plural ]]" << 0 << "quavers";
        QTest::newRow("plural american") << "[[ duration=8 plural ]]" << 1 << "eighth notes";
        QTest::newRow("article british") << "[[duration=8 an_prefix]]" << 0 << "a quaver";
        QTest::newRow("article american") << "[[duration=8 an_prefix]]" << 1 << "an eighth note";
        QTest::newRow("number heading") << "[[duration=4 number heading]]" << 1 << "1/4 Note";
        QTest::newRow("heading british") << "[[duration=4 number heading]]" << 0 << "Crotchet";
        QTest::newRow("rest sentence") << "[[duration=16 rest sentence]]" << 1 << "Sixteenth rest";
        QTest::newRow("heading rest") << "[[duration=4 rest heading]]" << 1 << "Quarter rest";
        QTest::newRow("article then plural") << "[[duration=2 an_prefix plural]]" << 1 << "a half notes";
        QTest::newRow("upper") << "[[duration=2 UPPER]]" << 0 << "MINIM";
        // Without a value, only the keywords' own text remains.
        QTest::newRow("no value") << "[[duration]]" << 0 << "";
        QTest::newRow("no value article") << "[[duration an_prefix]]" << 0 << "a ";
        QTest::newRow("no value plural") << "[[duration plural]]" << 0 << "s";
        // Only lowercase duration and bar tags are expanded. Other tags, including a capitalised
        // Duration, lose just their brackets, and an unclosed tag is left as written.
        QTest::newRow("capital Duration") << "x [[ Duration=4 ]] y" << 0 << "x Duration=4 y";
        QTest::newRow("other markup") << "[[ bold ]] and [[duration=1]]" << 0 << "bold and semibreve";
        QTest::newRow("unclosed") << "a [[duration=4 b" << 0 << "a [[duration=4 b";
        QTest::newRow("text around") << "Tap the [[duration=4 plural]] now." << 1 << "Tap the quarter notes now.";
        // Bars are named in the same terms: a bar in British, a measure in American.
        QTest::newRow("bar british") << "a whole [[bar]] of silence" << 0 << "a whole bar of silence";
        QTest::newRow("bar american") << "a whole [[bar]] of silence" << 1 << "a whole measure of silence";
        QTest::newRow("bars heading") << "Two-[[bar heading]] Melodies" << 1 << "Two-Measure Melodies";
        QTest::newRow("bars plural") << "Sixty [[bar plural]] per minute" << 0 << "Sixty bars per minute";
        QTest::newRow("bar article") << "[[ bar an_prefix ]]" << 1 << "a measure";
        QTest::newRow("barline is no bar") << "[[barline]] [[bars]]" << 1 << "barline bars";
    }
    void markup()
    {
        QFETCH(QString, text);
        QFETCH(int, terminology);
        QFETCH(QString, expanded);
        velnor::test::SettingsScope settings;
        settings->langCurrent = QStringLiteral("en_US");
        QCOMPARE(TDuration::expandMarkup(text, terminology), expanded);
        // The byte overload must give the same text as the QString overload.
        QCOMPARE(QString::fromUtf8(TDuration::expandMarkup(text.toUtf8(), terminology)), expanded);
    }

    void markupInBytesKeepsTheBytesAround()
    {
        velnor::test::SettingsScope settings;
        settings->langCurrent = QStringLiteral("en_US");
        // Bytes that are not UTF-8 and bytes after a zero byte are kept; a body ends at its zero byte.
        const QByteArray text("caf\xe9 [[duration=8 plural]]\0tail [[duration=4\0junk]]!", 52);
        // The first zero byte lies outside any tag and is kept. The second lies inside a tag, so
        // that body ends at duration=4, and junk up to the closing brackets is dropped.
        QCOMPARE(TDuration::expandMarkup(text, 1), QByteArray("caf\xe9 eighth notes\0tail quarter note!", 36));
        // UTF-8 text outside tags passes through unchanged, and an unknown tag keeps its bytes
        // without its brackets and spaces.
        QCOMPARE(TDuration::expandMarkup(QByteArray("\xc3\xa9 [[ b\xc3\xa4r ]]"), 0), QByteArray("\xc3\xa9 b\xc3\xa4r"));
    }

    void offersPerTimeSignature()
    {
        TDurationList list;
        // 3/4 with these arguments gives the nine notes first, then the same nine as rests, in the
        // same order.
        TDuration::availableDurations(list, TTimeSigClass::ts34, true, true, 1);
        const TDurationList notes{TDuration(2), TDuration(4), TDuration(8), TDuration(16), TDuration(32),
                                  TDuration(2, 1), TDuration(4, 1), TDuration(8, 1), TDuration(16, 1)};
        QCOMPARE(list.mid(0, 9), notes);
        for (int i = 0; i < 9; ++i) {
            QVERIFY(list.at(9 + i).rest);
            QVERIFY(list.at(9 + i).equalsIgnoringRest(notes.at(i)));
        }
        QCOMPARE(list.size(), 18);
        // 5/8 with false, false, 0 gives only four plain values, and 12/16 below gives nothing.
        TDuration::availableDurations(list, TTimeSigClass::ts58, false, false, 0);
        QCOMPARE(list, (TDurationList{TDuration(4), TDuration(8), TDuration(16), TDuration(32)}));
        TDuration::availableDurations(list, TTimeSigClass::ts1216, true, true, 1);
        QVERIFY(list.isEmpty());
        // In 4/2 the breve comes first, and 6/2 also offers the dotted breve.
        TDuration::availableDurations(list, TTimeSigClass::ts42, false, true, 0);
        QCOMPARE(list.first(), TDuration(5));
        TDuration::availableDurations(list, TTimeSigClass::ts62, false, true, 1);
        QVERIFY(list.contains(TDuration(5, 1)));
        // Every offered bar note fills the bar exactly: a dotted breve in 6/2 is 3072 ticks.
        QCOMPARE(TDuration(5, 1).ticks(), 6 * 512);
        QCOMPARE(TDuration(1, 1).ticks(), 3 * 512);
        QCOMPARE(TDuration(2, 1).ticks(), 3 * 256);
        QCOMPARE(TDuration(4, 1).ticks(), 3 * 128);
    }

    void listOperations()
    {
        TDurationList list{TDuration(4, 0, true), TDuration(8), TDuration(4), TDuration(2, 1), TDuration(1)};
        QCOMPARE(indexOfDuration(list, TDuration(4)), 2);
        QCOMPARE(indexOfDuration(list, TDuration(16)), -1);
        // The quarter rest at index 0 is passed over: the lookup finds the quarter note at 2.
        QCOMPARE(indexOfWholeNotes(list, 0.25f), 2);
        QCOMPARE(indexOfWholeNotes(list, 0.75f), 3);
        // Sorted by length, short to long, and a rest comes after the note of the same length,
        // even though the rest was listed first.
        sortDurations(list);
        QCOMPARE(list.at(0), TDuration(8));
        QCOMPARE(list.at(1), TDuration(4));
        QCOMPARE(list.at(2), TDuration(4, 0, true));
        QCOMPARE(list.last(), TDuration(1));
    }
};
// Registers the class as TestDurations, so "-class TestDurations" runs it alone.
VELNOR_TEST_CLASS(TestDurations);

#include "tst_duration.moc"
