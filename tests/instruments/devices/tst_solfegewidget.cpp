// The solfege ladder: the rungs built for one and two octaves, for do on C and on G, the pointer
// (hover, press, release, latching, rungs the drill placed), a disabled ladder, and its notes
// reaching the note-input hub.
#include "devicetestutil.h"
#include "instruments/devices/solfegewidget.h"
#include "support/testmain.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

using namespace devicetest;

namespace {
using N = TNoteNameClass;

// The syllables are fully set before updateNotes runs, and the options are built from the updated
// syllables. Pass ladderEnabled false afterwards to get a disabled ladder.
TSolfegeLadderOptions ladder(TNoteName doNote, int firstOctave, int octaves, int doStyle, bool sticky = false)
{
    TSolfegeSyllables syllables;
    syllables.doStyle = doStyle;
    syllables.doNote = doNote;
    syllables.doOctave = firstOctave;
    syllables.octaves = octaves;
    syllables.updateNotes();
    // ladderEnabled is on so pointer events reach the rungs; disabledLadderStillShowsNotes turns
    // it off by hand.
    TSolfegeLadderOptions options(syllables);
    options.ladderShown = false;
    options.ladderEnabled = true;
    options.ladderSticky = sticky;
    return options;
}

// "ti:B5" for each natural rung and "(te:Bb5)" for each chromatic one, top down.
QString rungsText(const TSolfegeWidget &widget)
{
    QStringList out;
    for (const TSolfegeRung &rung : widget.rungs()) {
        const QString text = rung.text + ":" + rung.pitch.name();
        out << (rung.natural ? text : "(" + text + ")");
    }
    return out.join(' ');
}

// When no rung has the pitch the result is (-100, -100), outside the widget, so a click there hits
// no rung.
QPoint centreOf(const TSolfegeWidget &widget, const TPitch &pitch)
{
    for (const TSolfegeRung &rung : widget.rungs())
        if (rung.pitch == pitch)
            return rung.bounds.center();
    return QPoint(-100, -100);
}
} // namespace

class TestSolfegeWidget : public QObject
{
    Q_OBJECT
private slots:
    void rungs_data();
    void rungs();
    void twoOctaves();
    void pressAndRelease();
    void stickyRungsLatch();
    void rungsTheDrillPlacedStayDown();
    void hoverEndsWhenThePointerLeaves();
    void disabledLadderStillShowsNotes();
    void highlightsOnlyKnownPitches();
    void notesReachTheHub();
};

void TestSolfegeWidget::rungs_data()
{
    QTest::addColumn<int>("doNote");
    QTest::addColumn<int>("firstOctave");
    QTest::addColumn<int>("doStyle");
    QTest::addColumn<QString>("expected");
    // Each octave gives 17 rungs, top down from ti to do, and enharmonic pairs such as te and li
    // get a rung each.
    QTest::newRow("movable do on C") << int(N::nnC) << 5 << int(TSolfegeSyllables::MovableDo)
                                     << "ti:B5 (te:Bb5) (li:A#5) la:A5 (le:Ab5) (si:G#5) sol:G5 (se:Gb5) (fi:F#5) "
                                        "fa:F5 mi:E5 (me:Eb5) (ri:D#5) re:D5 (ra:Db5) (di:C#5) do:C5";
    // Fixed do uses capitalised names, with the accidental written after a space as "b" or "#".
    QTest::newRow("fixed do") << int(N::nnC) << 5 << int(TSolfegeSyllables::FixedDo)
                              << "Si:B5 (Si b:Bb5) (La #:A#5) La:A5 (La b:Ab5) (Sol #:G#5) Sol:G5 (Sol b:Gb5) "
                                 "(Fa #:F#5) Fa:F5 Mi:E5 (Mi b:Eb5) (Re #:D#5) Re:D5 (Re b:Db5) (Do #:C#5) Do:C5";
    // With do on G4 the ladder runs G4 to F#5, so the octave number changes between mi B4 and fa
    // C5.
    QTest::newRow("do on G drops the octave between fa and mi")
        << int(N::nnG) << 4 << int(TSolfegeSyllables::MovableDo)
        << "ti:F#5 (te:F5) (li:E#5) la:E5 (le:Eb5) (si:D#5) sol:D5 (se:Db5) (fi:C#5) fa:C5 mi:B4 (me:Bb4) "
           "(ri:A#4) re:A4 (ra:Ab4) (di:G#4) do:G4";
}

void TestSolfegeWidget::rungs()
{
    QFETCH(int, doNote);
    QFETCH(int, firstOctave);
    QFETCH(int, doStyle);
    QFETCH(QString, expected);
    TSolfegeWidget widget;
    widget.setSolfegeOptions(ladder(TNoteName(doNote), firstOctave, 1, doStyle));
    QCOMPARE(widget.rungs().size(), 17);
    QCOMPARE(rungsText(widget), expected);
    QCOMPARE(widget.size(), QSize(160, 189));
    // Chromatic rungs sit half-way between their naturals, flats left and sharps right.
    const QList<TSolfegeRung> &rungs = widget.rungs();
    // Rung 1 is te and rungs 0 and 3 are ti and la; both sides are doubled to compare the midpoint
    // without integer halving.
    QCOMPARE(rungs.at(1).shape.boundingRect().center().y() * 2,
             rungs.at(0).bounds.center().y() + rungs.at(3).bounds.center().y());
    QVERIFY(rungs.at(1).bounds.left() < rungs.at(3).bounds.left());
    QVERIFY(rungs.at(2).bounds.left() > rungs.at(3).bounds.left());
}

void TestSolfegeWidget::twoOctaves()
{
    TSolfegeWidget widget;
    // Two octaves from C4 give 35 rungs, two octaves of 17 plus the top do.
    widget.setSolfegeOptions(ladder(N::nnC, 4, 2, TSolfegeSyllables::MovableDo));
    QCOMPARE(widget.rungs().size(), 35);
    QCOMPARE(widget.rungs().first().pitch, TPitch(N::nnC, 6));
    QCOMPARE(widget.rungs().first().text, QStringLiteral("do"));
    QCOMPARE(widget.rungs().last().pitch, TPitch(N::nnC, 4));
    // The ladder sizes itself by its rung count: 189 pixels high for one octave and 381 for two,
    // always 160 wide.
    QCOMPARE(widget.size(), QSize(160, 381));
}

void TestSolfegeWidget::pressAndRelease()
{
    TSolfegeWidget widget;
    widget.setSolfegeOptions(ladder(N::nnC, 5, 1, TSolfegeSyllables::MovableDo));
    QSignalSpy spy(&widget, &TSolfegeWidget::solfegeEvent);
    const QPoint mi = centreOf(widget, TPitch(N::nnE, 5));
    press(&widget, mi);
    QCOMPARE(widget.downRungs().size(), 1);
    release(&widget, mi);
    QVERIFY(widget.downRungs().isEmpty());
    QCOMPARE(spy.size(), 2);
    // solfegeEvent carries the note name, the octave and whether the rung went down.
    QCOMPARE(spy.at(0).at(0).value<TNoteName>(), N::nnE);
    QCOMPARE(spy.at(0).at(1).toInt(), 5);
    QCOMPARE(spy.at(0).at(2).toBool(), true);
    QCOMPARE(spy.at(1).at(2).toBool(), false);
    // Between the rungs nothing happens.
    click(&widget, QPoint(2, 2));
    QCOMPARE(spy.size(), 2);
}

void TestSolfegeWidget::stickyRungsLatch()
{
    TSolfegeWidget widget;
    widget.setSolfegeOptions(ladder(N::nnC, 5, 1, TSolfegeSyllables::MovableDo, true));
    QSignalSpy spy(&widget, &TSolfegeWidget::solfegeEvent);
    const QPoint fi = centreOf(widget, TPitch(N::nnFsh, 5));
    // With a latching ladder a click emits only the press and the rung stays down; the release
    // emits nothing.
    click(&widget, fi);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(widget.downRungs().size(), 1);
    // The second click releases the latch and emits once more, with false as its third argument.
    click(&widget, fi);
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.last().at(2).toBool(), false);
    QVERIFY(widget.downRungs().isEmpty());
}

void TestSolfegeWidget::rungsTheDrillPlacedStayDown()
{
    TSolfegeWidget widget;
    widget.setSolfegeOptions(ladder(N::nnC, 5, 1, TSolfegeSyllables::MovableDo, true));
    // C5 is the first note given here and G5 the second.
    widget.highlightNotes({TPitch(N::nnC, 5), TPitch(N::nnG, 5)}, false);
    QSignalSpy spy(&widget, &TSolfegeWidget::solfegeEvent);
    // The first note the drill placed ignores the pointer and emits nothing, while G5 can be
    // released by a click.
    click(&widget, centreOf(widget, TPitch(N::nnC, 5)));
    QCOMPARE(spy.size(), 0);
    click(&widget, centreOf(widget, TPitch(N::nnG, 5)));
    QCOMPARE(spy.size(), 1);
    TPitchList pitches{TPitch(N::nnA, 2)};
    widget.highlightedPitches(pitches);
    QCOMPARE(pitchesText(pitches), QStringLiteral("C5"));
}

void TestSolfegeWidget::hoverEndsWhenThePointerLeaves()
{
    TSolfegeWidget widget;
    widget.setSolfegeOptions(ladder(N::nnC, 5, 1, TSolfegeSyllables::MovableDo));
    const QPoint la = centreOf(widget, TPitch(N::nnA, 5));
    // A move with no button held gives hover and nothing else, with no press and no signal.
    QMouseEvent move(QEvent::MouseMove, la, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &move);
    QVERIFY(widget.hoverRung() >= 0);
    QCOMPARE(widget.rungs().at(widget.hoverRung()).state, int(TSolfegeRung::Hover));
    QEvent leave(QEvent::Leave);
    // Leave clears the hover index to -1 and sets every rung back to Normal.
    QCoreApplication::sendEvent(&widget, &leave);
    QCOMPARE(widget.hoverRung(), -1);
    for (const TSolfegeRung &rung : widget.rungs())
        QCOMPARE(rung.state, int(TSolfegeRung::Normal));
}

void TestSolfegeWidget::disabledLadderStillShowsNotes()
{
    TSolfegeWidget widget;
    TSolfegeLadderOptions options = ladder(N::nnC, 5, 1, TSolfegeSyllables::MovableDo);
    options.ladderEnabled = false;
    widget.setSolfegeOptions(options);
    // ladderEnabled false disables the whole widget, so clicks emit nothing, yet highlightNote
    // still lights a rung.
    QVERIFY(!widget.isEnabled());
    QSignalSpy spy(&widget, &TSolfegeWidget::solfegeEvent);
    click(&widget, centreOf(widget, TPitch(N::nnD, 5)));
    QCOMPARE(spy.size(), 0);
    widget.highlightNote(TPitch(N::nnD, 5), true);
    QCOMPARE(widget.downRungs().size(), 1);
}

void TestSolfegeWidget::highlightsOnlyKnownPitches()
{
    TSolfegeWidget widget;
    widget.setSolfegeOptions(ladder(N::nnC, 5, 1, TSolfegeSyllables::MovableDo));
    // C3 and D#6 lie outside the one octave C5 to B5, so both are ignored.
    widget.highlightNote(TPitch(N::nnC, 3), true);
    widget.highlightNote(TPitch(N::nnDsh, 6), true);
    TPitchList pitches{TPitch(N::nnA, 2)};
    widget.highlightedPitches(pitches);
    QVERIFY(pitches.isEmpty());
    widget.highlightNote(TPitch(N::nnDfl, 5), true);
    // Highlighting the same pitch twice leaves a single entry, and one unhighlightNote clears it.
    widget.highlightNote(TPitch(N::nnDfl, 5), true);
    widget.highlightedPitches(pitches);
    QCOMPARE(pitchesText(pitches), QStringLiteral("Db5"));
    widget.unhighlightNote(TPitch(N::nnDfl, 5));
    QVERIFY(widget.downRungs().isEmpty());
}

void TestSolfegeWidget::notesReachTheHub()
{
    TMidiHub hub;
    TNoteLog log(&hub);
    TSolfegeWidget widget;
    widget.setSolfegeOptions(ladder(N::nnG, 4, 1, TSolfegeSyllables::MovableDo));
    // Once the ladder is registered with the hub, its clicks reach the log and notes from the hub
    // light its rungs.
    hub.setSolfegeWidget(&widget);
    // F#5 is ti in a ladder with do on G4.
    click(&widget, centreOf(widget, TPitch(N::nnFsh, 5)));
    QCOMPARE(log.lines, QStringList({"F#5 on", "F#5 off"}));
    // A note from another source lights its rung.
    QMetaObject::invokeMethod(&hub, "pianoEvent", Q_ARG(TNoteName, N::nnB), Q_ARG(int, 4), Q_ARG(int, 90));
    QCOMPARE(widget.downRungs().size(), 1);
    QCOMPARE(widget.rungs().at(widget.downRungs().first()).text, QStringLiteral("mi"));
}

VELNOR_TEST_CLASS(TestSolfegeWidget);
#include "tst_solfegewidget.moc"
