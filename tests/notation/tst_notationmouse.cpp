// The score without a view driven by the pointer: range validity, selection levels, repaints on hover,
// bar-line editing, note entry by click; and extract selections, the bar-line check and chord drills.
#include "support/testmain.h"

#include "notationtestsupport.h"

#include "notation/barchordwidgets.h"
#include "notation/notationbar.h"
#include "notation/notationdivision.h"
#include "notation/notationscore.h"
#include "notation/notationselection.h"
#include "notation/notationvoice.h"

#include <QLabel>
#include <QtTest/QTest>

#include <memory>

using namespace notation;
using namespace notationtest;

namespace {

// A score that counts its repaints.
class TCountingScore : public TNotationScore
{
public:
    // Counts instead of painting, so a test can zero repaints and then read how many repaints the
    // score asked for since.
    void repaint() override { ++repaints; }
    int repaints = 0;
};

// Builds parts × bars measures, filling voice 0 of each with the same bar text (four quarters by
// default). Refresh comes after alignment and the viewport size, so the positions eventPoint reads
// are laid out before any test hovers or clicks.
void fillScore(TNotationScore &score, int parts, int bars, const QString &bar = QStringLiteral("4 4 4 4"))
{
    for (int p = 0; p < parts; ++p) {
        TNotationPart *part = score.addPart();
        part->partName = QStringLiteral("P%1").arg(p);
        // Every part starts editable; noteEntryByClick switches one off to check that a click then
        // enters nothing.
        part->editable = true;
        for (int b = 0; b < bars; ++b)
            fillVoice(*part->addMeasure(-1)->voice(0), bar);
    }
    score.alignBarsAndParts();
    score.setViewportSize(3000, 800);
    score.refresh();
}

// Score units of the centre of an event column of a bar, on the middle line of a part's staff.
QPoint eventPoint(TNotationScore &score, int barIndex, int column, int partIndex = 0)
{
    // x adds the system, bar and column offsets; y adds the system and bar offsets to the
    // measure's own y. The point is in score units, not pixels.
    const TNotationBar *bar = score.barAt(barIndex);
    const TNotationSystem *s = bar->system;
    const TNotationMeasure *m = bar->measure(partIndex);
    return QPoint(s->position.x + bar->position.x + bar->eventColumn(column)->position.x,
                  s->position.y + bar->position.y + m->position.y);
}

// Chord frames as plain labels, so that chord drills can make their answer widgets.
class TLabelChordFrames : public IBarChordWidgetFactory
{
public:
    // Each frame is a QLabel parented to the given widget.
    QWidget *createChordFrame(QWidget *parent) override { return new QLabel(parent); }
    QWidget *createJazzChordFrame(QWidget *parent) override { return new QLabel(parent); }
    // Reports 10 units of width per character, so "Cmaj7" gives 50.
    QWidget *createBarChordAnswer(QWidget *parent, const QString &text, bool, bool enabled, int &width,
                                  QString &blankText) override
    {
        auto *l = new QLabel(text, parent);
        l->setEnabled(enabled);
        width = 10 * text.size();
        // The drill shows this text in place of a hidden chord, which is what chordDrill expects
        // for blanked bars.
        blankText = QStringLiteral("?");
        return l;
    }
    // Labels keep no jazz, render, selection or highlight state, so these calls do nothing.
    void setJazz(QWidget *, bool) override {}
    void setRenderOption(QWidget *, bool) override {}
    void setSelected(QWidget *, bool) override {}
    void setHighlighted(QWidget *) override {}
    void setChordText(QWidget *frame, const QString &text, bool) override
    {
        // Every frame this factory makes is a QLabel, so the cast holds for frames that come from
        // it.
        static_cast<QLabel *>(frame)->setText(text);
    }
};

} // namespace

// QtTest runs each private slot as a test, and a slot named with _data supplies the rows for the
// slot of the same name.
class TestNotationMouse : public QObject
{
    Q_OBJECT
private slots:
    // One TFixedMetricsScope lives across all the tests and is released in cleanupTestCase.
    void initTestCase() { m_metrics.reset(new TFixedMetricsScope); }
    void cleanupTestCase() { m_metrics.reset(); }

    // The six numbers follow the order selectionRangeText prints them in: part, bar and offset of
    // the start, then part, bar and offset of the end, with -1 as an end offset.
    void rangeIsValid_data()
    {
        QTest::addColumn<QList<int>>("range");
        QTest::addColumn<bool>("valid");
        QTest::newRow("whole bar 1") << QList<int>{0, 1, 0, 0, 1, -1} << true;
        QTest::newRow("offsets backwards") << QList<int>{0, 1, 480, 0, 1, 240} << false;
        QTest::newRow("parts backwards") << QList<int>{1, 0, 0, 0, 3, -1} << false;
        // The score has bars 0 to 3, so end bar 4 lies outside it.
        QTest::newRow("bar past the end") << QList<int>{0, 0, 0, 0, 4, -1} << false;
        // A bar of four quarters is 9600 units (two merged bars give 19200), so offset 9600
        // already lies past the bar's last offset.
        QTest::newRow("offset at bar length") << QList<int>{0, 0, 9600, 0, 0, -1} << false;
        QTest::newRow("across parts") << QList<int>{0, 3, 2400, 1, 0, 0} << true;
        // A start part of -1 names no part.
        QTest::newRow("no part") << QList<int>{-1, 0, 0, -1, 0, 0} << false;
    }
    void rangeIsValid()
    {
        QFETCH(QList<int>, range);
        QFETCH(bool, valid);
        TNotationScore score;
        // Two parts of four bars, enough for every row above.
        fillScore(score, 2, 4);
        const TNotationRange r{range[0], range[1], range[2], range[3], range[4], range[5]};
        QCOMPARE(score.rangeIsValid(r), valid);
    }

    void selectLevel_data()
    {
        QTest::addColumn<int>("parts");
        QTest::addColumn<int>("bars");
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("level");
        // Rows give the hover spot and the selection level the score is expected to reach there; a
        // score of one part and one bar is expected to reach slAll even inside a measure.
        QTest::newRow("inside a measure") << 2 << 3 << "event" << int(slMeasure);
        QTest::newRow("head of the first bar") << 2 << 3 << "head" << int(slPart);
        QTest::newRow("bar line near the staff edge") << 2 << 3 << "barline-edge" << int(slBar);
        QTest::newRow("one part, one bar") << 1 << 1 << "event" << int(slAll);
    }
    void selectLevel()
    {
        QFETCH(int, parts);
        QFETCH(int, bars);
        QFETCH(QString, where);
        QFETCH(int, level);
        TNotationScore score;
        fillScore(score, parts, bars);
        score.setMouseMode(mmSelectToClear);
        // By default the point is column 1 of bar 0 in the last part; the branches below move it.
        QPoint p = eventPoint(score, 0, 1, parts - 1);
        const TNotationBar *bar = score.barAt(0);
        const int sx = bar->system->position.x + bar->position.x;
        if (where == QLatin1String("head")) {
            // 15 units left of the first event column, in the bar's head before any event.
            p.setX(sx + bar->eventColumn(0)->position.x - 15);
        } else if (where == QLatin1String("barline-edge")) {
            // The bar line closing bar 0, just inside the top line of the lower staff.
            const TNotationMeasure *m = bar->measure(1);
            // One unit right of the bar line, so the hit lands on the line's near side rather than
            // on bar 1.
            p.setX(sx + bar->barLineX() + 1);
            p.setY(bar->system->position.y + bar->position.y + m->staffTop() + 2);
        }
        // In mmSelectToClear a hover alone is expected to select, with no click.
        score.hover(p.x(), p.y());
        QVERIFY(score.hit().system);
        QCOMPARE(score.selectionLevel, level);
        QVERIFY(score.hasSelection());
    }

    void hoverTwiceRepaintsOnce()
    {
        TCountingScore score;
        fillScore(score, 2, 3);
        score.setMouseMode(mmSelectToClear);
        const QPoint p = eventPoint(score, 1, 1);
        score.repaints = 0;
        score.hover(p.x(), p.y());
        // The first hover is expected to repaint both for the changed range and once more at its
        // close.
        const int first = score.repaints;
        QVERIFY(first >= 1);
        // At the point just hovered, asking for every level at once is expected to report false.
        QVERIFY(!score.selectLevel(p.x(), p.y(), slAll | slPart | slBar | slMeasure));
        score.repaints = 0;
        score.hover(p.x(), p.y());
        // Only the hover's own closing repaint: the unchanged range repaints nothing.
        QCOMPARE(score.repaints, first - 1);
    }

    void selectToDeleteChangesNothing()
    {
        TNotationScore score;
        fillScore(score, 2, 3);
        score.setMouseMode(mmSelectToDelete);
        // The XML taken before the click lets the test show that selecting to delete leaves the
        // score's content untouched.
        const QByteArray before = score.toXml();
        const QPoint p = eventPoint(score, 1, 2);
        // Here the click goes through toPixels, while the other click tests pass score units.
        score.clickAt(score.toPixels(p.x()), score.toPixels(p.y()));
        QCOMPARE(score.selectionLevel, int(slBar));
        QCOMPARE(score.toXml(), before);
        QVERIFY(!score.isModified());
    }

    void barLineSplitAndMerge()
    {
        TNotationScore score;
        fillScore(score, 1, 4);
        // snapToEvents makes the split fall on the event column under the pointer.
        score.snapToEvents = true;
        score.setMouseMode(mmEditingBarLines);
        // Over the third event column of bar 2: split there.
        QPoint p = eventPoint(score, 2, 2);
        score.clickAt(p.x(), p.y());
        QCOMPARE(score.barCount(), 5);
        QCOMPARE(score.part(0)->measureAt(2)->longestVoice(), 4800);
        QCOMPARE(score.part(0)->measureAt(3)->longestVoice(), 4800);
        QVERIFY(score.isModified());

        // Over the line closing bar 0: bars 0 and 1 merge.
        TNotationScore merge;
        fillScore(merge, 1, 4);
        merge.setMouseMode(mmEditingBarLines);
        const TNotationBar *bar = merge.barAt(0);
        // One unit right of the line closing bar 0, the same spot selectLevel uses for its
        // bar-line row.
        const int x = bar->system->position.x + bar->position.x + bar->barLineX() + 1;
        const int y = bar->system->position.y + bar->position.y + bar->measure(0)->position.y;
        // The hover only sets the prompt; the score changes only when mouseClicked carries the
        // prompt out.
        merge.hover(x, y);
        QCOMPARE(merge.prompt()->targetBar, 1);
        QVERIFY(merge.prompt()->removing);
        merge.mouseClicked();
        QCOMPARE(merge.barCount(), 3);
        // Bars 0 and 1 of 9600 each join into one of 19200, leaving 3 bars.
        QCOMPARE(merge.part(0)->measureAt(0)->longestVoice(), 19200);

        // At offset 0 of bar 0 nothing happens.
        TNotationScore none;
        fillScore(none, 1, 2);
        none.setMouseMode(mmEditingBarLines);
        // Column 0 of bar 0 is offset 0 of the score, where a click is expected to add no bar
        // line.
        p = eventPoint(none, 0, 0);
        none.clickAt(p.x(), p.y());
        QCOMPARE(none.barCount(), 2);
        QVERIFY(!none.isModified());
    }

    void noteEntryByClick()
    {
        TNotationScore score;
        // One bar of four quarter rests, so any note afterwards comes from the click.
        fillScore(score, 1, 1, QStringLiteral("4r 4r 4r 4r"));
        score.setMouseMode(mmEditingNotes);
        // Duration 4 is set on the prompt, as in the bar texts, where a quarter is written 4.
        score.prompt()->duration = 4;
        const QPoint p = eventPoint(score, 0, 1);
        // Four units below the middle line of column 1, on the staff where a click can place a
        // note.
        score.clickAt(p.x(), p.y() + 4);
        QVERIFY(score.isModified());
        const TNotationVoice *v = score.part(0)->measureAt(0)->voiceAt(0);
        int notes = 0;
        for (int i = 0; i < v->eventCount(); ++i)
            notes += v->event(i)->rest ? 0 : 1;
        QCOMPARE(notes, 1);

        // Not editable: nothing is entered.
        TNotationScore fixed;
        fillScore(fixed, 1, 1, QStringLiteral("4r 4r 4r 4r"));
        fixed.part(0)->editable = false;
        fixed.setMouseMode(mmEditingNotes);
        fixed.prompt()->duration = 4;
        // p is reused from the first score; fixed is built by the same fillScore call, so it has
        // the same layout.
        fixed.clickAt(p.x(), p.y() + 4);
        QVERIFY(!fixed.isModified());
    }

    void highlightModesToggle()
    {
        TNotationScore score;
        fillScore(score, 1, 2);
        score.setMouseMode(mmHighlightEventFG);
        const QPoint p = eventPoint(score, 1, 0);
        // The first click adds a foreground highlight at the event, and the same click again
        // removes it.
        score.clickAt(p.x(), p.y());
        QCOMPARE(score.highlights().count(), 1);
        score.clickAt(p.x(), p.y());
        QCOMPARE(score.highlights().count(), 0);
    }

    void selectionRangeText()
    {
        TNotationScore score;
        score.selectionRange = TNotationRange{0, 1, 2400, 1, 3, -1};
        // Start and end are joined by ";", with "part,bar.offset" for each; an end offset of -1
        // stays -1.
        QCOMPARE(score.selectionRangeText(), QStringLiteral("0,1.2400;1,3.-1"));
    }

    // ---- extract selections -------------------------------------------------------------------------

    void selectionOutsideTheScoreStillHides()
    {
        TNotationScore score;
        fillScore(score, 3, 2);
        // The position names part 5 of a three-part score, so applying it is expected to fail.
        const TNotationSelection s(QStringLiteral("View 0;5,0,1;"));
        // The result is false, yet "View 0" has already hidden parts 1 and 2 before the bad
        // position.
        QVERIFY(!score.applySelection(s, false, false, false));
        // The hidden parts are gone all the same.
        QCOMPARE(score.partCount(), 1);
        QCOMPARE(score.part(0)->partName, QStringLiteral("P0"));
        for (int b = 0; b < score.barCount(); ++b)
            QCOMPARE(score.barAt(b)->measureCount(), 1);
    }

    void selectionMarksPositions()
    {
        TNotationScore score;
        fillScore(score, 2, 3);
        // After this apply, XTSG and XCLF are expected to turn off time signature and clef
        // drawing, Edit 1 to leave only part 1 editable, and position 1,1,1 to mark one event of
        // part 1.
        TNotationSelection s(QStringLiteral("Play 0,1;View 0,1;Edit 1;XTSG;XCLF;1,1,1;"));
        s.applyMode = 0;
        QVERIFY(score.applySelection(s, false, false, false));
        QVERIFY(!score.timeSigDraw);
        QVERIFY(!score.clefDraw);
        QVERIFY(!score.part(0)->editable);
        QVERIFY(score.part(1)->editable);
        QCOMPARE(score.part(1)->markedEventCount, 1);
        // The marked measure of part 1 is expected to end up with no voices, while its other
        // measures keep theirs.
        QCOMPARE(score.part(1)->measureAt(1)->voiceCount(), 0);
        QCOMPARE(score.part(1)->measureAt(0)->voiceCount(), 1);
        QCOMPARE(score.partCount(), 2);
    }

    // A stretch to fill in, in apply mode 0: the events of the stretch give way to rests and the fixed
    // events around them keep their places, values and ties; the other bar and the other modes keep every
    // event.
    void selectionStretchRefillsTheBar_data()
    {
        QTest::addColumn<int>("mouseMode");
        QTest::addColumn<int>("applyMode");
        QTest::addColumn<QString>("bar1");
        QTest::addColumn<QString>("editable");
        // Rows give the mouse mode, the apply mode, the expected bar 1 of part 0, and one flag per
        // event, E for editable.
        QTest::newRow("apply mode 0") << int(mmNothing) << 0 << "4C5 8C5 8r 4r 4F5" << "..EE.";
        QTest::newRow("apply mode 1") << int(mmNothing) << 1 << "4C5 8C5 8D5 4E5 4F5" << "..EE.";
        // In mmSelectSticky no event gives way to a rest, and every event stays editable.
        QTest::newRow("sticky") << int(mmSelectSticky) << 0 << "4C5 8C5 8D5 4E5 4F5" << "EEEEE";
    }
    void selectionStretchRefillsTheBar()
    {
        QFETCH(int, mouseMode);
        QFETCH(int, applyMode);
        QFETCH(QString, bar1);
        QFETCH(QString, editable);
        TNotationScore score;
        // The first note is tied (~), so the check on tieKind shows that the fixed event before
        // the stretch keeps its tie.
        fillScore(score, 2, 2, QStringLiteral("4C5~ 8C5 8D5 4E5 4F5"));
        score.setMouseMode(mouseMode);
        // The position covers the 8D5 at 3600 and the 4E5 at 4800, as the flags ..EE. show; View
        // 0,1 keeps both parts and Edit 0 makes only part 0 editable.
        TNotationSelection s(QStringLiteral("View 0,1;Edit 0;0,1,3600,4800;"));
        s.applyMode = applyMode;
        QVERIFY(score.applySelection(s, false, false, false));
        const TNotationVoice *v = score.part(0)->measureAt(1)->voiceAt(0);
        QCOMPARE(voiceText(*v), bar1);
        // Start times stay 0, 2400, 3600, 4800 and 7200 in every row, so rests take the exact
        // places of the events they replace.
        QCOMPARE(timesText(*v), QStringLiteral("0 2400 3600 4800 7200"));
        QCOMPARE(v->event(0)->note(0)->tieKind, 1);
        QString flags;
        for (int i = 0; i < v->eventCount(); ++i)
            flags += v->event(i)->editable ? QLatin1Char('E') : QLatin1Char('.');
        QCOMPARE(flags, editable);
        // The other bar and the other part keep every event.
        QCOMPARE(voiceText(*score.part(0)->measureAt(0)->voiceAt(0)), QStringLiteral("4C5 8C5 8D5 4E5 4F5"));
        QCOMPARE(voiceText(*score.part(1)->measureAt(1)->voiceAt(0)), QStringLiteral("4C5 8C5 8D5 4E5 4F5"));
        // The marked-event count is checked only outside sticky mode.
        if (mouseMode != mmSelectSticky)
            QCOMPARE(score.part(0)->markedEventCount, 1);
        // The regrouped voice lays out in the bar's columns.
        score.refresh();
        QCOMPARE(score.barAt(1)->eventColumnCount(), 5);
    }

    // A position that does not fit ends the application, but the stretch marked before it is still
    // refilled and the hidden part removed: neither the events to fill in nor a hidden part shows.
    void selectionOutsideTheScoreStillRefills()
    {
        TNotationScore score;
        fillScore(score, 2, 2, QStringLiteral("4C5 4D5 4E5 4F5"));
        // The first position marks the 4D5 at 2400 in bar 0; the second names bar 7 of a two-bar
        // score and ends the apply.
        TNotationSelection s(QStringLiteral("View 0;Edit 0;0,0,2400,2400;0,7,1;"));
        s.applyMode = 0;
        QVERIFY(!score.applySelection(s, false, false, false));
        QCOMPARE(score.partCount(), 1);
        // The marked quarter has become a rest even though the apply failed.
        QCOMPARE(voiceText(*score.part(0)->measureAt(0)->voiceAt(0)), QStringLiteral("4C5 4r 4E5 4F5"));
        QCOMPARE(voiceText(*score.part(0)->measureAt(1)->voiceAt(0)), QStringLiteral("4C5 4D5 4E5 4F5"));
    }

    void selectionHidesBarLines()
    {
        TNotationScore score;
        fillScore(score, 1, 3);
        // XBLN is expected to turn off every bar line but the last and to stop bar-line types
        // being chosen automatically.
        QVERIFY(score.applySelection(TNotationSelection(QStringLiteral("XBLN;")), false, false, false));
        QCOMPARE(score.barAt(0)->barLineType, int(blNone));
        QCOMPARE(score.barAt(1)->barLineType, int(blNone));
        // The closing line of the last bar stays.
        QVERIFY(score.barAt(2)->barLineType != int(blNone));
        QVERIFY(!score.barLineTypesAuto);
    }

    void textHelpers_data()
    {
        QTest::addColumn<QString>("helper");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        // clear drops only the trailing positions; chords drops XJaz; display keeps the View list
        // and display items such as XKSG; listening turns the View list into a Play list and keeps
        // nothing else.
        QTest::newRow("clear positions") << "clear" << "View 0;0,1,2;" << "View 0;";
        QTest::newRow("clear without positions") << "clear" << "View 0;" << "View 0;";
        QTest::newRow("show all chords") << "chords" << "XJaz;XTSG;" << "XTSG;";
        QTest::newRow("chords shown already") << "chords" << "XTSG;" << "XTSG;";
        QTest::newRow("display") << "display" << "Play 0;View 0,1;Percussion 1;XKSG;0,1,2;" << "View 0,1;XKSG;";
        QTest::newRow("listening") << "listening" << "Play 0;View 0,1;Edit 1;0,1,2;" << "Play 0,1;";
        // Each helper is also given an empty text and is expected to return an empty text.
        for (const char *h : {"clear", "chords", "display", "listening"})
            QTest::newRow(qPrintable(QStringLiteral("%1 of empty").arg(QLatin1String(h)))) << h << "" << "";
    }
    void textHelpers()
    {
        QFETCH(QString, helper);
        QFETCH(QString, text);
        QFETCH(QString, result);
        QString out;
        if (helper == QLatin1String("clear"))
            out = TNotationScore::clearSelectionPositions(text);
        else if (helper == QLatin1String("chords"))
            out = TNotationScore::showAllChords(text);
        else if (helper == QLatin1String("display"))
            out = TNotationScore::selectionForDisplay(text);
        else
            out = TNotationScore::selectionForListening(text);
        QCOMPARE(out, result);
    }

    void mergeAndPartTexts()
    {
        // An empty first text gives an empty result whatever the second holds.
        QCOMPARE(TNotationScore::mergeSelectionText(QString(), QStringLiteral("Edit 1;")), QString());
        // Play is widened to the viewed parts 1,2 and the edit list is appended.
        QCOMPARE(TNotationScore::mergeSelectionText(QStringLiteral("Play 0;View 1,2;"), QStringLiteral("Edit 2;")),
                 QStringLiteral("Play 1,2;View 1,2;Edit 2;"));
        // With no second text, the first viewed part becomes the edit list.
        QCOMPARE(TNotationScore::mergeSelectionText(QStringLiteral("View 1,2;"), QString()),
                 QStringLiteral("View 1,2;Edit 1;"));
        // Part 0 is not viewed, so the edit list comes out empty as "Edit ;".
        QCOMPARE(TNotationScore::mergeSelectionText(QStringLiteral("View 1,2;"), QStringLiteral("Edit 0;")),
                 QStringLiteral("View 1,2;Edit ;"));
        TNotationScore one;
        fillScore(one, 1, 1);
        // The three flags select the Play, View and Edit lists; one part gives Edit 0, while two
        // parts give an empty edit list.
        QCOMPARE(one.selectionTextForParts(true, true, true), QStringLiteral("Play 0;View 0;Edit 0;"));
        TNotationScore two;
        fillScore(two, 2, 1);
        QCOMPARE(two.selectionTextForParts(false, true, true), QStringLiteral("View 0,1;Edit ;"));
        QCOMPARE(two.selectionTextForParts(true, false, true), QStringLiteral("Play 0,1;"));
    }

    void compareBarLines()
    {
        TNotationScore same;
        fillScore(same, 2, 3);
        // Identical parts give 0 mismatches and leave every bar line black.
        QCOMPARE(same.compareBarLines(0, 1), 0);
        for (int p = 0; p < 2; ++p)
            for (int b = 0; b < 3; ++b)
                QCOMPARE(same.part(p)->measureAt(b)->barLineColour, QColor(Qt::black));

        // The answer (part 1) put its first bar line a half note early.
        TNotationScore wrong;
        TNotationPart *expected = wrong.addPart();
        fillVoice(*expected->addMeasure(-1)->voice(0), QStringLiteral("4 4 4 4"));
        fillVoice(*expected->addMeasure(-1)->voice(0), QStringLiteral("4 4 4 4"));
        TNotationPart *answer = wrong.addPart();
        // The answer's bars are 4800 and 14400 against the expected 9600 and 9600: both total
        // 19200, but the first line falls at 4800 instead of 9600.
        fillVoice(*answer->addMeasure(-1)->voice(0), QStringLiteral("4 4"));
        fillVoice(*answer->addMeasure(-1)->voice(0), QStringLiteral("4 4 4 4 4 4"));
        wrong.alignBarsAndParts();
        const int mismatches = wrong.compareBarLines(0, 1);
        // Two mismatches, one for each part's wrong line.
        QCOMPARE(mismatches, 2);
        // The early line is red; the answer is split where its bar should have ended, the expected part where
        // the answer's early line fell.
        QCOMPARE(answer->measureAt(0)->barLineColour, QColor(Qt::red));
        // The answer gains a transparent line at 9600, where its bar should have ended.
        QCOMPARE(answer->measureAt(1)->barLineColour, QColor(Qt::transparent));
        // The expected part gains a transparent line at 4800, where the answer's early line fell,
        // so each ends with 3 measures.
        QCOMPARE(expected->measureAt(0)->barLineColour, QColor(Qt::transparent));
        QCOMPARE(expected->measureAt(1)->barLineColour, QColor(Qt::black));
        QCOMPARE(answer->measureCount(), 3);
        QCOMPARE(expected->measureCount(), 3);
    }

    // Measures one part has beyond the other: each one's bar line is red, and each but the part's last
    // counts; a short last measure of the answer shows red but does not count either.
    void compareBarLinesLeftOver_data()
    {
        QTest::addColumn<QStringList>("expectedBars");
        QTest::addColumn<QStringList>("answerBars");
        QTest::addColumn<int>("mismatches");
        // Bar lines of the expected part | of the answer; the shorter part is filled up with empty (black)
        // bars afterwards.
        QTest::addColumn<QString>("colours");
        const QString full = QStringLiteral("4 4 4 4");
        // The expected part's bars 1 and 2 are red, but only bar 1 counts, since bar 2 is the
        // part's last.
        QTest::newRow("answer two bars short") << QStringList{full, full, full} << QStringList{full} << 1 << "krr|kkk";
        QTest::newRow("answer two bars over") << QStringList{full} << QStringList{full, full, full} << 1 << "kkk|krr";
        // The one extra bar is the answer's last, so it shows red and counts nothing.
        QTest::newRow("answer one bar over") << QStringList{full} << QStringList{full, full} << 0 << "kk|kr";
        QTest::newRow("answer's last bar short")
            << QStringList{full, full} << QStringList{full, QStringLiteral("4 4")} << 0 << "ktr|krk";
    }
    void compareBarLinesLeftOver()
    {
        QFETCH(QStringList, expectedBars);
        QFETCH(QStringList, answerBars);
        QFETCH(int, mismatches);
        QFETCH(QString, colours);
        // As the metre drill checks an answer: the two parts as they are, bars not aligned first.
        TNotationScore score;
        // Parts 0 and 1 are the expected part and the answer; each only has its event times
        // updated, with no call to alignBarsAndParts.
        for (const QStringList &bars : {expectedBars, answerBars}) {
            TNotationPart *part = score.addPart();
            for (const QString &bar : bars)
                fillVoice(*part->addMeasure(-1)->voice(0), bar);
            part->updateEventTimes();
        }
        QCOMPARE(score.compareBarLines(0, 1), mismatches);
        QStringList seen;
        for (int p = 0; p < 2; ++p) {
            QString lines;
            for (int m = 0; m < score.part(p)->measureCount(); ++m) {
                const QColor c = score.part(p)->measureAt(m)->barLineColour;
                // Any colour other than the three is shown as '?', so an unexpected colour fails
                // the comparison.
                lines += c == QColor(Qt::black) ? QLatin1Char('k')
                         : c == QColor(Qt::red) ? QLatin1Char('r')
                         : c == QColor(Qt::transparent) ? QLatin1Char('t') : QLatin1Char('?');
            }
            seen << lines;
        }
        QCOMPARE(seen.join(QLatin1Char('|')), colours);
    }

    void chordDrill()
    {
        TLabelChordFrames frames;
        // The drill builds its answer widgets from this factory; frames lives on this stack, so
        // the factory is reset to null before the test returns.
        notation::setBarChordWidgetFactory(&frames);
        for (bool askFirst : {false, true}) {
            TNotationScore score;
            fillScore(score, 1, 2);
            for (int b = 0; b < 2; ++b) {
                // Each bar gets a jazz chord with a number and a text, so blanking is visible in
                // the text, the number and the bar index.
                auto *c = new TNotationBarChord;
                c->isJazz = true;
                c->chordNumber = 3;
                c->text = QStringLiteral("Cmaj7");
                score.insertBarChord(b, c);
            }
            QList<TNotationBarChord *> out;
            // askFirst also blanks bar 0; bar 1 is expected to be blanked either way.
            score.prepareChordDrill(true, true, askFirst, out);
            QCOMPARE(out.size(), 2);
            QCOMPARE(out.at(0)->text, askFirst ? QStringLiteral("?") : QStringLiteral("Cmaj7"));
            QCOMPARE(out.at(1)->text, QStringLiteral("?"));
            QCOMPARE(out.at(1)->chordNumber, 0);
            QCOMPARE(out.at(1)->barIndex, 1);
            // The width comes from the label factory at 10 per character, so "Cmaj7" gives 50, at
            // least 40.
            QVERIFY(out.at(1)->editorWidth() >= 40);
        }
        notation::setBarChordWidgetFactory(nullptr);

        // Without widgets nothing is made or blanked; an empty score gains a rhythm part.
        TNotationScore empty;
        QList<TNotationBarChord *> out;
        // With no factory set and no parts, the drill makes no entries.
        empty.prepareChordDrill(false, false, false, out);
        QVERIFY(out.isEmpty());
        QCOMPARE(empty.partCount(), 1);
        // The added part has a single staff line.
        QCOMPARE(empty.part(0)->staffLines, 1);
    }

private:
    // Keeps the metrics scope alive from initTestCase to cleanupTestCase.
    std::unique_ptr<TFixedMetricsScope> m_metrics;
};

VELNOR_TEST_CLASS(TestNotationMouse);
#include "tst_notationmouse.moc"
