// The play-string reader and writer: notes, octaves, lengths, dots, ties, velocities, tuplets,
// markers, and texts that read back to the notes they were written from.
#include "tests/support/testmain.h"

#include "sound/midi/playstring.h"

#include <QtTest/QTest>

namespace playstring_test {
using N = TNoteNameClass;
}
using namespace playstring_test;

class TestPlayString : public QObject
{
    Q_OBJECT
private slots:
    void lettersOctavesAndNumbers()
    {
        for (const QString &text : {QStringLiteral("cde"), QStringLiteral("C D E")}) {
            TMidiPlayNoteList list;
            parsePlayString(list, text, false);
            QCOMPARE(list.size(), 3);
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
        parsePlayString(list, QStringLiteral("<C"), false);
        QCOMPARE(list.first().noteNum, 48);
        parsePlayString(list, QStringLiteral(">C"), false);
        QCOMPARE(list.first().noteNum, 72);
        parsePlayString(list, QStringLiteral("B#"), false);
        QCOMPARE(list.first().noteNum, 72);
        QCOMPARE(list.first().octave, 5);
        parsePlayString(list, QStringLiteral("C-"), false);
        QCOMPARE(list.first().noteNum, 59);
        parsePlayString(list, QStringLiteral("C##"), false);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().noteName, N::nnCsh);
        parsePlayString(list, QStringLiteral("eb"), false);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(1).noteName, N::nnB);
        parsePlayString(list, QStringLiteral("N61C"), true);
        QCOMPARE(list.at(0).noteName, N::nnCsh);
        QCOMPARE(list.at(0).noteNum, 61);
        QCOMPARE(list.at(1).noteNum, 60);
        parsePlayString(list, QStringLiteral("N61"), false);
        QCOMPARE(list.at(0).noteName, N::nnDfl);
        parsePlayString(list, QStringLiteral("X10N38Z"), false);
        QCOMPARE(list.at(0).channel, 10);
        QCOMPARE(list.at(0).noteNum, 38);
        QVERIFY(list.at(1).callBack);
    }

    void lengthsDotsTiesAccents()
    {
        TMidiPlayNoteList list;
        parsePlayString(list, QStringLiteral("L8C."), false);
        QCOMPARE(list.first().duration, 8);
        QCOMPARE(list.first().dotted, 1);
        parsePlayString(list, QStringLiteral("C_C"), false);
        QVERIFY(list.at(0).tied);
        QVERIFY(!list.at(1).tied);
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
        parsePlayString(list, QStringLiteral("T8:3:2CDEF"), false);
        QCOMPARE(list.size(), 4);
        QCOMPARE(list.at(0).tupletPosition, TDuration::npStart);
        QCOMPARE(list.at(1).tupletPosition, TDuration::npMiddle);
        QCOMPARE(list.at(2).tupletPosition, TDuration::npEnd);
        QCOMPARE(list.at(3).tupletPosition, TDuration::npNone);
        QCOMPARE(list.at(3).tupletBase, -1);
        QCOMPARE(list.at(3).duration, 8);
        QCOMPARE(list.at(0).ticks(), 85);
        parsePlayString(list, QStringLiteral("L12CD"), false);
        QCOMPARE(list.at(0).tupletPosition, TDuration::npStart);
        QCOMPARE(list.at(1).tupletPosition, TDuration::npEnd);
        parsePlayString(list, QStringLiteral("L12C"), false);
        QCOMPARE(list.at(0).tupletPosition, TDuration::npOnly);
        parsePlayString(list, QStringLiteral("L6CL12D"), false);
        QCOMPARE(list.at(0).tupletBase, 8);
        QCOMPARE(list.at(0).duration, 4);
        QCOMPARE(list.at(1).tupletPosition, TDuration::npEnd);
        parsePlayString(list, QStringLiteral("T0:3:2C"), false);
        QCOMPARE(list.first().tupletBase, -1);
    }

    void writing()
    {
        TMidiPlayNoteList list;
        appendPitch(list, TPitch(N::nnC, 5), 4, 0);
        appendPitch(list, TPitch(N::nnD, 5), 4, 0);
        appendPitch(list, TPitch(N::nnE, 5), 2, 0);
        QCOMPARE(notesToPlayString(list, false), QStringLiteral("X1L4O5CDL2E"));
        QCOMPARE(notesToPlayString(list, true), QStringLiteral("X1L4N60N62L2N64"));
        QCOMPARE(notesToPlainPlayString(list, false), QStringLiteral("O5CDE"));
        QCOMPARE(notesToRelativePlayString(list, false), QStringLiteral("CDE"));
        QCOMPARE(notesRangeToPlayString(list, false, 1, 1), QStringLiteral("X1L4O5D"));
        TMidiPlayNoteList leap;
        appendPitch(leap, TPitch(N::nnE, 4), 4, 0);
        appendPitch(leap, TPitch(N::nnG, 6), 4, 0);
        const QString relative = notesToRelativePlayString(leap, false);
        QCOMPARE(relative, QStringLiteral("<E>>G<"));
        TMidiPlayNoteList back;
        parsePlayString(back, relative, false);
        QCOMPARE(back.at(0).pitch(), TPitch(N::nnE, 4));
        QCOMPARE(back.at(1).pitch(), TPitch(N::nnG, 6));
    }

    void roundTrip()
    {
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
        QCOMPARE(notesToPlayString(again, false), written);
    }
};
VELNOR_TEST_CLASS(TestPlayString);

#include "tst_playstring.moc"
