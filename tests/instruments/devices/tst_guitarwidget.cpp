// The on-screen guitar: where a pitch is marked, the spelling of pressed positions, pressing in hold
// and toggle mode, marks the drill placed, presses outside the string bands, the fit to the screen
// with re-marking, the hover mark, and its notes reaching the note-input hub.
#include "devicetestutil.h"
#include "instruments/devices/guitarwidget.h"
#include "support/testmain.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

using namespace devicetest;

namespace {
using N = TNoteNameClass;

// A guitar at the picture's own size: 2100 by 390, strings 59 pixels apart from y 30.
struct TGuitarRig {
    // An invalid size means there is no screen to fit, so the guitar keeps its natural 2100 by 390
    // size, as the later size checks confirm.
    TGuitarRig()
    {
        guitar.layoutFor(QSize(-1, -1), 1.0);
    }
    QPoint at(int string, int fret) const
    {
        // The centre of a mark's box is used as the press point for that string and fret.
        return guitar.markRect(string, fret).center();
    }
    TGuitarWidgetDesktop guitar;
};

// Formats the marks as "string/fret pitch", adds " fixed" to marks that are not removable, and
// joins them with ", ". For example: "0/3 G5 fixed, 0/7 B5".
QString marksText(const TGuitarWidget &guitar)
{
    QStringList out;
    for (const TGuitarNote &note : guitar.marks())
        out << QStringLiteral("%1/%2 %3%4").arg(note.string).arg(note.fret).arg(note.pitch.name(),
                                                                             note.removable ? "" : " fixed");
    return out.join(", ");
}
} // namespace

class TestGuitarWidget : public QObject
{
    Q_OBJECT
private slots:
    void pitchPositions_data();
    void pitchPositions();
    void enharmonicsShareAPosition();
    void pressedSpelling_data();
    void pressedSpelling();
    void holdMode();
    void toggleMode();
    void pressesOutsideTheStringsAreIgnored_data();
    void pressesOutsideTheStringsAreIgnored();
    void fitsTheScreenAndRemarks();
    void hoverMark();
    void notesReachTheHub();
    void mobileFitsItsScrollArea();
};

void TestGuitarWidget::pitchPositions_data()
{
    QTest::addColumn<int>("noteNumber");
    QTest::addColumn<int>("string");
    QTest::addColumn<int>("fret");
    // Strings count from 0 for the high E down to 5 for the low E. Worked numbers: the G string is
    // open at 55, so 58 is fret 3; the B string is open at 59, so 63 is fret 4; and 84 is 64 + 20
    // on the high E. Notes 39 and 85 fall outside the range and give -1 for both string and fret.
    QTest::newRow("low E") << 40 << 5 << 0;
    QTest::newRow("44 on the low E") << 44 << 5 << 4;
    QTest::newRow("58 on the G string") << 58 << 2 << 3;
    QTest::newRow("63 on the B string") << 63 << 1 << 4;
    QTest::newRow("high E open") << 64 << 0 << 0;
    QTest::newRow("84 at the last fret") << 84 << 0 << 20;
    QTest::newRow("39 below the guitar") << 39 << -1 << -1;
    QTest::newRow("85 above it") << 85 << -1 << -1;
}

void TestGuitarWidget::pitchPositions()
{
    QFETCH(int, noteNumber);
    QFETCH(int, string);
    QFETCH(int, fret);
    TPitch pitch;
    pitch.setFromNumber(noteNumber, true);
    const TGuitarNote note = TGuitarWidget::notePosition(pitch);
    QCOMPARE(note.string, string);
    QCOMPARE(note.fret, fret);
    TGuitarRig rig;
    rig.guitar.highlightNote(pitch, true);
    // A pitch outside the guitar's range places no mark at all.
    QCOMPARE(rig.guitar.marks().size(), string < 0 ? 0 : 1);
    if (string >= 0)
        QCOMPARE(TGuitarWidget::noteNumberAt(string, fret), noteNumber);
}

void TestGuitarWidget::enharmonicsShareAPosition()
{
    TGuitarRig rig;
    // C#5 and Db5 are both key 61, at string 1, fret 2. The second highlight finds the position
    // already taken and adds nothing, so the first spelling and its fixed flag stay. Removing Db5
    // still clears the mark, because marks are matched by position, not by spelling.
    rig.guitar.highlightNote(TPitch(N::nnCsh, 5), false);
    rig.guitar.highlightNote(TPitch(N::nnDfl, 5), true);
    QCOMPARE(marksText(rig.guitar), QStringLiteral("1/2 C#5 fixed"));
    rig.guitar.unhighlightNote(TPitch(N::nnDfl, 5));
    QVERIFY(rig.guitar.marks().isEmpty());
}

void TestGuitarWidget::pressedSpelling_data()
{
    QTest::addColumn<int>("fret");
    QTest::addColumn<bool>("sharp");
    QTest::addColumn<bool>("mapped");
    QTest::addColumn<QString>("expected");
    // All presses are on the low E string, whose open note 40 is E3. Fret 1 gives 41 and fret 2
    // gives 42. The spelling map is keyed by pitch class, 41 mod 12 = 5 and 42 mod 12 = 6, and it
    // overrides the sharp-or-flat choice, so fret 2 reads E##3 even with sharps on.
    QTest::newRow("fret 1") << 1 << false << false << "F3";
    QTest::newRow("fret 2 sharps") << 2 << true << false << "F#3";
    QTest::newRow("fret 2 flats") << 2 << false << false << "Gb3";
    QTest::newRow("fret 2 mapped") << 2 << true << true << "E##3";
    QTest::newRow("fret 1 mapped") << 1 << false << true << "E#3";
}

void TestGuitarWidget::pressedSpelling()
{
    QFETCH(int, fret);
    QFETCH(bool, sharp);
    QFETCH(bool, mapped);
    QFETCH(QString, expected);
    TGuitarRig rig;
    rig.guitar.setTreatAsSharp(sharp);
    if (mapped)
        rig.guitar.setNoteSpellings({{6, N::nnEshsh}, {5, N::nnEsh}});
    QSignalSpy spy(&rig.guitar, &TGuitarWidget::guitarEvent);
    press(&rig.guitar, rig.at(5, fret));
    // A press without a release sends exactly one event and leaves a removable mark, with no "
    // fixed" suffix.
    QCOMPARE(spy.size(), 1);
    QCOMPARE(TPitch(spy.last().at(0).value<TNoteName>(), spy.last().at(1).toInt()).name(), expected);
    QCOMPARE(marksText(rig.guitar), QStringLiteral("5/%1 %2").arg(fret).arg(expected));
}

void TestGuitarWidget::holdMode()
{
    TGuitarRig rig;
    // In the default hold mode the fixed G5 sits at 0/3 (64 + 3 = 67). The press sends note on,
    // the release sends note off, and the mark disappears despite being fixed.
    rig.guitar.highlightNotes({TPitch(N::nnG, 5)}, false);
    QSignalSpy spy(&rig.guitar, &TGuitarWidget::guitarEvent);
    // The fixed first note sounds and is lifted like any other.
    click(&rig.guitar, rig.at(0, 3));
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(0).at(2).toBool(), true);
    QCOMPARE(spy.at(1).at(2).toBool(), false);
    QVERIFY(rig.guitar.marks().isEmpty());
}

void TestGuitarWidget::toggleMode()
{
    TGuitarRig rig;
    // In toggle mode a fixed mark ignores clicks and sends nothing. The removable B5 at 0/7
    // toggles off and sends false. The empty position 3/2, which is D string 50 + 2 = 52 (E4),
    // toggles on and sends true.
    rig.guitar.setSticky(true);
    rig.guitar.highlightNotes({TPitch(N::nnG, 5), TPitch(N::nnB, 5)}, false);
    QCOMPARE(marksText(rig.guitar), QStringLiteral("0/3 G5 fixed, 0/7 B5"));
    QSignalSpy spy(&rig.guitar, &TGuitarWidget::guitarEvent);
    click(&rig.guitar, rig.at(0, 3));
    QCOMPARE(spy.size(), 0);
    click(&rig.guitar, rig.at(0, 7));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.last().at(2).toBool(), false);
    click(&rig.guitar, rig.at(3, 2));
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.last().at(2).toBool(), true);
    QCOMPARE(marksText(rig.guitar), QStringLiteral("0/3 G5 fixed, 3/2 E4"));
    // Marks are merged into the given list. E4 is already there and is not added again, so only G5
    // is appended.
    TPitchList pitches{TPitch(N::nnE, 4)};
    rig.guitar.highlightedPitches(pitches);
    QCOMPARE(pitchesText(pitches), QStringLiteral("E4 G5"));
}

void TestGuitarWidget::pressesOutsideTheStringsAreIgnored_data()
{
    QTest::addColumn<QPoint>("point");
    // The string bands span y 30 to 383 and x up to 2100, so these three points lie just above the
    // bands, just below them, and beyond the right edge.
    QTest::newRow("above the first band") << QPoint(500, 10);
    QTest::newRow("below the sixth band") << QPoint(500, 387);
    QTest::newRow("right of the last fret") << QPoint(2200, 200);
}

void TestGuitarWidget::pressesOutsideTheStringsAreIgnored()
{
    QFETCH(QPoint, point);
    TGuitarRig rig;
    QCOMPARE(rig.guitar.width(), 2100);
    QCOMPARE(rig.guitar.height(), 390);
    QSignalSpy spy(&rig.guitar, &TGuitarWidget::guitarEvent);
    click(&rig.guitar, point);
    QCOMPARE(spy.size(), 0);
    QVERIFY(rig.guitar.marks().isEmpty());
    // The bands themselves reach from y 30 to 383.
    QCOMPARE(rig.guitar.positionAt(500, 30).string, 0);
    QCOMPARE(rig.guitar.positionAt(500, 383).string, 5);
}

void TestGuitarWidget::fitsTheScreenAndRemarks()
{
    TGuitarWidgetDesktop guitar;
    guitar.highlightNotes({TPitch(N::nnC, 5), TPitch(N::nnE, 5)}, false);
    // The notes are highlighted before the layout, and the layout re-marks them at the fitted
    // size. C5 (60) lands on string 1, fret 1, and E5 (64) on open string 0.
    guitar.layoutFor(QSize(1440, 900), 1.0);
    QCOMPARE(guitar.width(), 623);
    QCOMPARE(guitar.buttonSize(), QSize(15, 15));
    // Positions scale by the ratio of fitted to natural width. For example, the string top is
    // int(30 * 623 / 2100) = 8.
    const double scale = 623.0 / 2100;
    QCOMPARE(guitar.stringTop(), int(30 * scale));
    QVERIFY(qAbs(guitar.stringSpacing() - 59 * scale) < 1e-4);
    QCOMPARE(guitar.fretRight(20), int(623 / 2386.0 * 2386));
    QCOMPARE(marksText(guitar), QStringLiteral("1/1 C5 fixed, 0/0 E5"));

    // Re-marking follows the first-note rule, whatever flags the marks had.
    guitar.clearHighlights();
    guitar.highlightNote(TPitch(N::nnC, 5), true);
    guitar.highlightNote(TPitch(N::nnE, 5), false);
    // The screen is the same, so nothing is laid out again, and the marks keep the flags they were
    // given.
    guitar.layoutFor(QSize(1440, 900), 1.0);
    QCOMPARE(marksText(guitar), QStringLiteral("1/1 C5, 0/0 E5 fixed"));
    // A different screen triggers a new layout, and re-marking applies the first-note rule again:
    // the first mark is fixed and the rest are removable.
    guitar.layoutFor(QSize(1280, 800), 1.0);
    QCOMPARE(guitar.width(), 630);
    QCOMPARE(marksText(guitar), QStringLiteral("1/1 C5 fixed, 0/0 E5"));
}

void TestGuitarWidget::hoverMark()
{
    TGuitarRig rig;
    // String 4 is the A string, open at 45, so fret 5 is 50, spelled D4.
    QMouseEvent move(QEvent::MouseMove, rig.at(4, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&rig.guitar, &move);
    QCOMPARE(rig.guitar.hoverNote().pitch.name(), QStringLiteral("D4"));
    // The hover note is respelled at once, without a new move. Pitch class 50 mod 12 = 2 is mapped
    // to E double flat.
    rig.guitar.setNoteSpellings({{2, N::nnEflfl}});
    QCOMPARE(rig.guitar.hoverNote().pitch.name(), QStringLiteral("Ebb4"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&rig.guitar, &leave);
    // Leaving the widget clears the hover note: the fret becomes -1 and the name empty.
    QCOMPARE(rig.guitar.hoverNote().fret, -1);
    QVERIFY(rig.guitar.hoverNote().name.isEmpty());
}

void TestGuitarWidget::notesReachTheHub()
{
    TMidiHub hub;
    TNoteLog log(&hub);
    TGuitarRig rig;
    // The hub's spelling is set before registration, and registering the guitar passes
    // treatAsSharp false on to it. String 4, fret 1 is 46, so the click logs Bb3.
    hub.setPreferSharps(false);
    hub.setGuitarWidget(&rig.guitar);
    QCOMPARE(rig.guitar.treatAsSharp(), false);
    click(&rig.guitar, rig.at(4, 1));
    QCOMPARE(log.lines, QStringList({"Bb3 on", "Bb3 off"}));
    // Other sources' notes are echoed on the guitar.
    QMetaObject::invokeMethod(&hub, "pianoEvent", Q_ARG(TNoteName, N::nnA), Q_ARG(int, 3), Q_ARG(int, 90));
    QCOMPARE(marksText(rig.guitar), QStringLiteral("4/0 A3"));
    QMetaObject::invokeMethod(&hub, "pianoEvent", Q_ARG(TNoteName, N::nnA), Q_ARG(int, 3), Q_ARG(int, 0));
    QVERIFY(rig.guitar.marks().isEmpty());
    // The two piano events logged "A3 on" and "A3 off", making four lines in total. With
    // acceptGuitar off, the guitar click adds none.
    hub.acceptGuitar = false;
    click(&rig.guitar, rig.at(4, 1));
    QCOMPARE(log.lines.size(), 4);
}

void TestGuitarWidget::mobileFitsItsScrollArea()
{
    QScrollArea area;
    area.resize(600, 200);
    area.show();
    TGuitarWidgetMobile guitar(&area);
    guitar.highlightNotes({TPitch(N::nnC, 5), TPitch(N::nnE, 5)}, false);
    guitar.layoutGuitar();
    // The mobile guitar takes its height from the scroll area's viewport and shrinks its width
    // below the natural 2100.
    const int viewportHeight = area.viewport()->height();
    QCOMPARE(guitar.height(), viewportHeight);
    QVERIFY(guitar.width() < 2100);
    QVERIFY(guitar.buttonSize().height() < 50);
    QCOMPARE(guitar.fretRight(20), int(guitar.width() / 2386.0 * 2386));
    QCOMPARE(marksText(guitar), QStringLiteral("1/1 C5 fixed, 0/0 E5"));
    // The scroll target lies between the two marks.
    const int c = guitar.markRect(1, 1).left();
    const int e = guitar.markRect(0, 0).left();
    // With marks present, the scroll target is the midpoint of the left edges of the two marks.
    // With none, it falls back to half the widget's width.
    QCOMPARE(guitar.scrollTarget(), (c + e) / 2);
    guitar.clearHighlights();
    QCOMPARE(guitar.scrollTarget(), guitar.width() / 2);
    // A press on a string reaches the signal like on the desktop guitar.
    QSignalSpy spy(&guitar, &TGuitarWidget::guitarEvent);
    click(&guitar, guitar.markRect(2, 2).center());
    // A click sends two events, press and release. The first is on string 2, fret 2: 55 + 2 = 57,
    // which is A4.
    QCOMPARE(spy.size(), 2);
    QCOMPARE(TPitch(spy.first().at(0).value<TNoteName>(), spy.first().at(1).toInt()).name(), QStringLiteral("A4"));
}

VELNOR_TEST_CLASS(TestGuitarWidget);
#include "tst_guitarwidget.moc"
