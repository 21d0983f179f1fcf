// The play-string reader and writer: notes, octaves, lengths, dots, ties, velocities, tuplets,
// markers, and texts that read back to the notes they were written from.
#include "tests/support/testmain.h"

#include "soundmidi/playstring.h"
#include "theory/musichelpers.h"

#include <QRandomGenerator>
#include <QtTest/QTest>
#include <limits>

namespace playstring_test {
using N = TNoteNameClass;

// Every field the text form carries: all of the note's own fields and its duration with tuplet
// numbers and place in the group.
void compareNotes(const TMidiPlayNoteList &expected, const TMidiPlayNoteList &actual, const QString &text)
{
    // Sizes are compared first because QVERIFY2 returns from this function on failure, so the loop
    // below never indexes past the end of a shorter list.
    QVERIFY2(actual.size() == expected.size(), qPrintable(QStringLiteral("%1 notes from \"%2\", %3 written")
                                                               .arg(actual.size()).arg(text).arg(expected.size())));
    for (int i = 0; i < expected.size(); ++i) {
        // Failure text names the index, the written text, and the debug text of both the expected
        // and the read note, so a failing random round can be rebuilt by hand.
        const QString where = QStringLiteral("note %1 of \"%2\":%3 /%4").arg(i).arg(text, expected.at(i).debugText(),
                                                                                  actual.at(i).debugText());
        // A rest carries no octave in the text: it reads back in the octave the reader is at.
        TMidiPlayNote read = actual.at(i);
        if (read.isRest())
            read.octave = expected.at(i).octave;
        // Only the copy is patched for rests; the place in the group is then checked from the
        // unpatched note by its own comparison.
        QVERIFY2(read == expected.at(i), qPrintable(where));
        QVERIFY2(actual.at(i).tupletPosition == expected.at(i).tupletPosition, qPrintable(where));
    }
}

// A note list as drills and the notation build them: notes, rests and markers on several channels,
// dotted and tied, accented, and tuplet groups that fill their span, or a lone tuplet note.
TMidiPlayNoteList randomNotes(QRandomGenerator &random)
{
    // Lengths for plain notes and rests; the bounded(8) below reaches all eight entries.
    static const int values[] = {1, 2, 4, 8, 16, 32, 64, 5};
    TMidiPlayNoteList list;
    // bounded's upper limit is exclusive, so there are 1 to 24 steps, and a group step adds
    // several notes.
    const int count = random.bounded(1, 25);
    auto makeNote = [&](int value, int dots) {
        TMidiPlayNote note;
        // Kind 0 (one in ten) is a marker, kind 1 is a rest, and kinds 2 to 9 are pitched notes.
        const int kind = random.bounded(10);
        if (kind == 0) {
            note.callBack = true;
        } else if (kind == 1) {
            // A rest is built with no name and octave 0; compareNotes copies the expected octave
            // onto read rests, so this 0 never has to survive the text.
            note = TMidiPlayNote(N::nnNone, 0, value, true, dots);
        } else {
            // Name index 0 to 34 and octave 0 to 9. Only pitched notes can be tied, one time in
            // four.
            note = TMidiPlayNote(TNoteName(random.bounded(35)), random.bounded(0, 10), value, false, dots);
            note.tied = random.bounded(4) == 0;
        }
        // Channel 1 to 16. The velocity is 91 one time in three, otherwise 80: the two values the
        // reader gives for an accented and a plain note.
        note.channel = random.bounded(1, 17);
        note.velocity = random.bounded(3) == 0 ? 91 : 80;
        return note;
    };
    for (int i = 0; i < count; ++i) {
        // Shape 0 (one in eight) is a full group, shape 1 (one in eight) is a lone triplet note,
        // and the other six are plain notes.
        const int shape = random.bounded(8);
        if (shape == 0) {
            // A full group: left notes of the base value fill right of them.
            static const int bases[] = {2, 4, 8, 16};
            const int base = bases[random.bounded(4)];
            // Group sizes: left runs from 2 to 7 notes in the time of right, which runs from 1 to
            // 4.
            const int left = random.bounded(2, 8);
            const int right = random.bounded(1, 5);
            for (int k = 0; k < left; ++k) {
                TMidiPlayNote note = makeNote(base, 0);
                // Markers are redrawn until a note or rest comes out, since a group is made only
                // of timed notes; each draw fails one time in ten, so the loop ends.
                while (note.callBack)
                    note = makeNote(base, 0);
                note.tupletBase = base;
                note.tupletLeft = left;
                note.tupletRight = right;
                // The first note is the start, the last is the end, and those in between are
                // middle; left is at least 2, so start and end are never the same note.
                note.tupletPosition = k == 0 ? TDuration::npStart
                                             : (k == left - 1 ? TDuration::npEnd : TDuration::npMiddle);
                list << note;
            }
        } else if (shape == 1) {
            // A triplet note on its own.
            TMidiPlayNote note = makeNote(4, 0);
            while (note.callBack)
                note = makeNote(4, 0);
            note.tupletBase = 4;
            note.tupletLeft = 3;
            note.tupletRight = 2;
            note.tupletPosition = TDuration::npOnly;
            list << note;
        } else {
            // A plain step can be any of the eight lengths with 0, 1 or 2 dots.
            list << makeNote(values[random.bounded(8)], random.bounded(3));
        }
    }
    return list;
}
}
using namespace playstring_test;

class TestPlayString : public QObject
{
    Q_OBJECT
private slots:
    void lettersOctavesAndNumbers()
    {
        // Lower case without spaces and upper case with spaces must read as the same three notes.
        for (const QString &text : {QStringLiteral("cde"), QStringLiteral("C D E")}) {
            TMidiPlayNoteList list;
            parsePlayString(list, text, false);
            QCOMPARE(list.size(), 3);
            // Defaults of octave 5, length 4, channel 1 and velocity 80, so C, D and E are 60, 62
            // and 64.
            const int numbers[3] = {60, 62, 64};
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(list.at(i).noteNum, numbers[i]);
                QCOMPARE(list.at(i).duration, 4);
                QCOMPARE(list.at(i).channel, 1);
                QCOMPARE(list.at(i).velocity, 80);
                QCOMPARE(list.at(i).octave, 5);
            }
        }
        TMidiPlayNoteList list;
        // The same list is reused: each parse replaces its contents, as the size of 1 after C##
        // shows. < drops an octave, giving 60 − 12 = 48.
        parsePlayString(list, QStringLiteral("<C"), false);
        QCOMPARE(list.first().noteNum, 48);
        parsePlayString(list, QStringLiteral(">C"), false);
        QCOMPARE(list.first().noteNum, 72);
        // B# sounds as 72, one above B 71, yet the octave field stays 5: the accidental moves the
        // number, not the octave.
        parsePlayString(list, QStringLiteral("B#"), false);
        QCOMPARE(list.first().noteNum, 72);
        QCOMPARE(list.first().octave, 5);
        parsePlayString(list, QStringLiteral("C-"), false);
        QCOMPARE(list.first().noteNum, 59);
        // A second # does not raise again: the note is read as C sharp.
        parsePlayString(list, QStringLiteral("C##"), false);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().noteName, N::nnCsh);
        // Lower-case b is read as the note B, not as a flat, so "eb" is two notes.
        parsePlayString(list, QStringLiteral("eb"), false);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(1).noteName, N::nnB);
        // With the third argument true, the number 61 is named C sharp; with false, below, it is
        // named D flat.
        parsePlayString(list, QStringLiteral("N61C"), true);
        QCOMPARE(list.at(0).noteName, N::nnCsh);
        QCOMPARE(list.at(0).noteNum, 61);
        QCOMPARE(list.at(1).noteNum, 60);
        parsePlayString(list, QStringLiteral("N61"), false);
        QCOMPARE(list.at(0).noteName, N::nnDfl);
        // X10 switches the channel, N38 gives a note by number, and Z adds a marker note.
        parsePlayString(list, QStringLiteral("X10N38Z"), false);
        QCOMPARE(list.at(0).channel, 10);
        QCOMPARE(list.at(0).noteNum, 38);
        QVERIFY(list.at(1).callBack);
    }

    void lengthsDotsTiesAccents()
    {
        TMidiPlayNoteList list;
        // L8 sets the length for what follows, and . gives one dot.
        parsePlayString(list, QStringLiteral("L8C."), false);
        QCOMPARE(list.first().duration, 8);
        QCOMPARE(list.first().dotted, 1);
        // _ ties only the note it follows; the second C is not tied.
        parsePlayString(list, QStringLiteral("C_C"), false);
        QVERIFY(list.at(0).tied);
        QVERIFY(!list.at(1).tied);
        // ^ accents only the next note, to 91; D falls back to 80.
        parsePlayString(list, QStringLiteral("^CD"), false);
        QCOMPARE(list.at(0).velocity, 91);
        QCOMPARE(list.at(1).velocity, 80);
        parsePlayString(list, QStringLiteral("R"), false);
        QVERIFY(list.first().isRest());
        QCOMPARE(list.first().noteNum, 0);
    }

    void tuplets()
    {
        TMidiPlayNoteList list;
        // T8:3:2 opens a group of three eighths in the time of two. C, D and E fill it, and F,
        // after the group closes, is a plain eighth with base −1.
        parsePlayString(list, QStringLiteral("T8:3:2CDEF"), false);
        QCOMPARE(list.size(), 4);
        QCOMPARE(list.at(0).tupletPosition, TDuration::npStart);
        QCOMPARE(list.at(1).tupletPosition, TDuration::npMiddle);
        QCOMPARE(list.at(2).tupletPosition, TDuration::npEnd);
        QCOMPARE(list.at(3).tupletPosition, TDuration::npNone);
        QCOMPARE(list.at(3).tupletBase, -1);
        QCOMPARE(list.at(3).duration, 8);
        // An eighth is 128 ticks at the 256-tick quarter the event tests use, and 128 × 2/3 =
        // 85.33 gives 85.
        QCOMPARE(list.at(0).ticks(), 85);
        // L12 forms triplet groups by itself: two such notes are marked start and end.
        parsePlayString(list, QStringLiteral("L12CD"), false);
        QCOMPARE(list.at(0).tupletPosition, TDuration::npStart);
        QCOMPARE(list.at(1).tupletPosition, TDuration::npEnd);
        parsePlayString(list, QStringLiteral("L12C"), false);
        QCOMPARE(list.at(0).tupletPosition, TDuration::npOnly);
        // L6 reads as a quarter in a group on an eighth base, and the L12 note after it ends that
        // same group.
        parsePlayString(list, QStringLiteral("L6CL12D"), false);
        QCOMPARE(list.at(0).tupletBase, 8);
        QCOMPARE(list.at(0).duration, 4);
        QCOMPARE(list.at(1).tupletPosition, TDuration::npEnd);
        // A base of 0 opens no group.
        parsePlayString(list, QStringLiteral("T0:3:2C"), false);
        QCOMPARE(list.first().tupletBase, -1);
    }

    void writing()
    {
        TMidiPlayNoteList list;
        appendPitch(list, TPitch(N::nnC, 5), 4, 0);
        appendPitch(list, TPitch(N::nnD, 5), 4, 0);
        appendPitch(list, TPitch(N::nnE, 5), 2, 0);
        // The full writer gives the channel, length and octave up front and repeats L only where
        // the length changes: L2 before E. With true, N numbers replace the letters.
        QCOMPARE(notesToPlayString(list, false), QStringLiteral("X1L4O5CDL2E"));
        QCOMPARE(notesToPlayString(list, true), QStringLiteral("X1L4N60N62L2N64"));
        // The plain form keeps the octave and drops the channel and lengths; the relative form
        // drops the octave too, since C5 is where the reader starts.
        QCOMPARE(notesToPlainPlayString(list, false), QStringLiteral("O5CDE"));
        QCOMPARE(notesToRelativePlayString(list, false), QStringLiteral("CDE"));
        // The range from 1 to 1 writes only D, with its own channel, length and octave header.
        QCOMPARE(notesRangeToPlayString(list, false, 1, 1), QStringLiteral("X1L4O5D"));
        TMidiPlayNoteList leap;
        appendPitch(leap, TPitch(N::nnE, 4), 4, 0);
        appendPitch(leap, TPitch(N::nnG, 6), 4, 0);
        const QString relative = notesToRelativePlayString(leap, false);
        // Relative moves are counted from octave 5: < to E4, >> to G6, and a closing < back to 5,
        // so the text leaves the reader's octave as it found it.
        QCOMPARE(relative, QStringLiteral("<E>>G<"));
        TMidiPlayNoteList back;
        parsePlayString(back, relative, false);
        QCOMPARE(back.at(0).pitch(), TPitch(N::nnE, 4));
        QCOMPARE(back.at(1).pitch(), TPitch(N::nnG, 6));
    }

    void roundTrip()
    {
        // Mixes channel, length, octave, accidentals, single and double dots, ties, a rest, a
        // marker, a quintuplet and a channel change in one text.
        const QString text = QStringLiteral("X2L8O4C#.D=_RZT16:5:4CDEFGL2O6B*..X3E-");
        TMidiPlayNoteList list;
        parsePlayString(list, text, false);
        const QString written = notesToPlayString(list, false);
        TMidiPlayNoteList again;
        parsePlayString(again, written, false);
        QCOMPARE(again.size(), list.size());
        for (int i = 0; i < list.size(); ++i) {
            QVERIFY2(again.at(i) == list.at(i), qPrintable(QString::number(i) + " " + written));
            QCOMPARE(again.at(i).tupletPosition, list.at(i).tupletPosition);
        }
        // Writing the reread notes must give the same text again, so one pass through the writer
        // is stable.
        QCOMPARE(notesToPlayString(again, false), written);
    }
};

class TestPlayStringRanges : public QObject
{
    Q_OBJECT
private slots:
    // Numbers outside their musical range are parse errors: the token is skipped.
    void numbersOutsideTheirRange_data()
    {
        // Each row holds the input and the exact text the writer must produce from what was read.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        // An out-of-range N with nothing after it leaves an empty list and an empty text.
        QTest::newRow("note number") << "N999999999" << "";
        QTest::newRow("note number 128") << "N128C" << "X1L4O5C";
        QTest::newRow("tuplet right number") << "T1:1:3000000C" << "X1L4O5C";
        QTest::newRow("tuplet left number") << "T4:1000:2C" << "X1L4O5C";
        QTest::newRow("tuplet base") << "T3:3:2C" << "X1L4O5C";
        QTest::newRow("octave") << "O999999999C" << "X1L4O5C";
        QTest::newRow("octave 11") << "O11C" << "X1L4O5C";
        // Runs of > or < stop at octaves 10 and 0 rather than being dropped, unlike O11, which is
        // skipped.
        QTest::newRow("octaves up") << QString(20, QLatin1Char('>')) + "C" << "X1L4O10C";
        QTest::newRow("octaves down") << QString(20, QLatin1Char('<')) + "C" << "X1L4O0C";
        QTest::newRow("length") << "L999999999C" << "X1L4O5C";
        QTest::newRow("length 7") << "L7C" << "X1L4O5C";
        QTest::newRow("channel") << "X17C" << "X1L4O5C";
        QTest::newRow("channel 0") << "X0C" << "X1L4O5C";
    }
    void numbersOutsideTheirRange()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        TMidiPlayNoteList list;
        parsePlayString(list, text, false);
        QCOMPARE(notesToPlayString(list, false), written);
        // The relative text stays short even after octaves were clamped at their ends.
        QVERIFY(notesToRelativePlayString(list, true).size() < 40);
    }

    void pitchTextsStayInRange()
    {
        // An out-of-range octave in a pitch text falls back to C5.
        QCOMPARE(TPitch::fromText(QStringLiteral("O999999999C")), TPitch(N::nnC, 5));
        // Huge octaves saturate at the int limits instead of overflowing.
        QCOMPARE(noteNumber(N::nnC, 999999999), std::numeric_limits<int>::max());
        QCOMPARE(noteNumber(N::nnC, -999999999), std::numeric_limits<int>::min());
        // B sharp in octave 5 is 72, matching what the reader gives for B#.
        QCOMPARE(noteNumber(N::nnBsh, 5), 72);
    }

    void groupingsStayInRange_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("ok");
        // parseGrouping must reject sums beyond int, a single group of 1000, and huge values, and
        // accept 64,64 and 3,3,2 against a total of 8.
        QTest::newRow("huge values") << "999999999,999999999,999999999" << 0 << false;
        QTest::newRow("sum past int") << "2147483647,1" << 0 << false;
        QTest::newRow("one huge group") << "1000" << 0 << false;
        QTest::newRow("bar of 128") << "64,64" << 0 << true;
        QTest::newRow("usual") << "3,3,2" << 8 << true;
    }
    void groupingsStayInRange()
    {
        QFETCH(QString, text);
        QFETCH(int, total);
        QFETCH(bool, ok);
        QList<int> out;
        QCOMPARE(parseGrouping(out, text, total), ok);
    }

    // Texts the writer must give back note for note.
    void writtenTextsReadBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("accent") << "^C";
        QTest::newRow("accented rest and marker") << "C^R^ZD";
        QTest::newRow("lone triplet note") << "L6C";
        // T0:0:0 sits between a lone triplet note and plain notes, so the writer's output must
        // keep them apart when read.
        QTest::newRow("lone triplet note, then notes") << "L6CT0:0:0L4DE";
        QTest::newRow("re-based triplet") << "L6CL12D";
        QTest::newRow("triplets") << "T8:3:2CDEF";
        QTest::newRow("quintuplet") << "T16:5:4CDEFGA";
        QTest::newRow("two groups") << "L6CDEL6FGA";
        QTest::newRow("tied and dotted") << "X3L8O4C#._D=..RZ";
    }
    void writtenTextsReadBack()
    {
        QFETCH(QString, text);
        TMidiPlayNoteList list;
        parsePlayString(list, text, false);
        const QString written = notesToPlayString(list, false);
        TMidiPlayNoteList back;
        parsePlayString(back, written, false);
        // Parse, write and parse again; compareNotes lets a reread rest take the expected octave.
        compareNotes(list, back, written);
    }

    // A group whose triplet token re-bases it half way: the written text reads back to notes of the
    // same fields and lengths, and writes the same text again.
    void oddGroupsSettle_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("tuplet with triplet inside") << "T4:6:6CL12DEF";
        QTest::newRow("T666 with L12") << "T666L12CDEF";
        QTest::newRow("unfinished group, then another") << "T8:5:4CDT4:3:2E";
    }
    void oddGroupsSettle()
    {
        QFETCH(QString, text);
        TMidiPlayNoteList list;
        parsePlayString(list, text, false);
        const QString written = notesToPlayString(list, false);
        TMidiPlayNoteList back;
        parsePlayString(back, written, false);
        // The whole lists must match, then every note's ticks, then the text written a second
        // time, so an odd group settles after one write.
        QCOMPARE(back, list);
        for (int i = 0; i < list.size(); ++i)
            QCOMPARE(back.at(i).ticks(), list.at(i).ticks());
        QCOMPARE(notesToPlayString(back, false), written);
    }

    void loneTripletKeepsItsLength()
    {
        TMidiPlayNoteList list;
        parsePlayString(list, QStringLiteral("L6C"), false);
        TMidiPlayNoteList back;
        parsePlayString(back, notesToPlayString(list, false), false);
        // A triplet quarter is 256 × 2/3 = 170.67, which ticks() gives as 170, and it stays a lone
        // npOnly note after writing.
        QCOMPARE(back.first().ticks(), 170);
        QCOMPARE(back.first().tupletPosition, TDuration::npOnly);
    }

    void writeThenReadGivesTheNotesBack()
    {
        // A seeded generator, so a failing round repeats with the same notes.
        QRandomGenerator random(velnor::test::testSeed());
        for (int round = 0; round < 500; ++round) {
            const TMidiPlayNoteList list = randomNotes(random);
            const QString written = notesToPlayString(list, false);
            TMidiPlayNoteList back;
            parsePlayString(back, written, false);
            compareNotes(list, back, written);
            // compareNotes returns only from itself on failure, so the loop stops here at the
            // first failing round instead of piling up 500 failures.
            if (QTest::currentTestFailed())
                return;
        }
    }
};

VELNOR_TEST_CLASS(TestPlayString);
VELNOR_TEST_CLASS(TestPlayStringRanges);

#include "tst_playstring.moc"
