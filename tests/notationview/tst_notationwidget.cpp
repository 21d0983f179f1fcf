// The notation widget offscreen: sizes, clicks by synthetic mouse events in each mouse mode, the note
// palette, the modified signal, answer widgets, bar-chord strips, part strips and the selection built
// from them, and the tap summary.
#include "support/testmain.h"

#include "tests/notation/notationtestsupport.h"

#include "notation/barchordwidgets.h"
#include "notation/notationbar.h"
#include "notation/notationdivision.h"
#include "notation/notationvoice.h"
#include "notationview/notationwidget.h"
#include "notationview/partlabelbuttons.h"
#include "ui/progressform.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QBuffer>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <memory>

using namespace notation;
using namespace notationtest;

namespace {

// Builds `parts` parts, each holding `bars` measures whose voice 0 is filled from the same bar
// text. Each part is marked editable, so the edit-index and edit-mode checks start from parts that
// all accept input.
void fillScore(TNotationScore &score, int parts, int bars, const QString &bar = QStringLiteral("4 4 4 4"))
{
    for (int p = 0; p < parts; ++p) {
        TNotationPart *part = score.addPart();
        part->editable = true;
        for (int b = 0; b < bars; ++b)
            fillVoice(*part->addMeasure(-1)->voice(0), bar);
    }
    // Alignment runs once, after every part exists, so all parts have the same bars before layout.
    // barAt() and the per-part measure lookups in the tests rely on that.
    score.alignBarsAndParts();
}

// Pixels on the canvas of an event column of a bar, on a part's middle line.
QPoint eventPixel(TNotationScore &score, int barIndex, int column, int partIndex = 0)
{
    // Offsets are summed in document units (system, then bar, then event column or measure) and
    // converted to pixels only once. The score must already be laid out, through refresh() or
    // layout(), because every position and bar->system comes from layout.
    const TNotationBar *bar = score.barAt(barIndex);
    const TNotationSystem *s = bar->system;
    const TNotationMeasure *m = bar->measure(partIndex);
    return QPoint(score.toPixels(s->position.x + bar->position.x + bar->eventColumn(column)->position.x),
                  score.toPixels(s->position.y + bar->position.y + m->position.y));
}

// A palette of plain buttons: it reports what a test sets.
class TTestPalette : public QWidget, public INotePalette
{
    Q_OBJECT
public:
    // Returning itself lets the notation widget see whether the palette is shown: the palette test
    // hides this widget and the next selection then switches the prompt off.
    QWidget *paletteWidget() override { return this; }
    // Every key offered is counted, and only Key_4 is accepted. The palette test uses that count
    // to show that a declined key is offered once.
    bool handleKey(QKeyEvent *event) override
    {
        ++keys;
        return event->key() == Qt::Key_4;
    }
    // Attaching the palette triggers this report: in the palette test, note 8 set before
    // setNotePalette() becomes the prompt's duration without any key or click.
    void reportSelection() override { emit selectionChanged(1, note, 0, false, 0, 0, 0, false); }
    // The dot count is ignored. The value is stored and re-reported so the widget hears the same
    // signal a real palette would send.
    void selectDurationAndDots(int noteValue, int) override
    {
        note = noteValue;
        reportSelection();
    }
    void enableVoices(bool, bool) override {}
    void clearTieAndTuplet() override { ++cleared; }
    bool keepsOwnVisibility() const override { return keepOwn; }

    // Test-set state: note is what the next report carries; keys and cleared count calls; keepOwn
    // is returned by keepsOwnVisibility().
    int note = 4;
    int keys = 0;
    int cleared = 0;
    bool keepOwn = true;

signals:
    // The parameters are in the same order and count as the TNotation::NotePaletteSelectionChanged
    // calls in the palette test.
    void selectionChanged(int voice, int notePressed, int dots, bool restPressed, int accPressed, int tupletLeft,
                          int tupletRight, bool tiePressed);
};

// Records the messages of progress windows that show.
class TProgressSeen : public QObject
{
public:
    // Installed on the application, so it sees the Show event of every object. Only TProgressForm
    // windows are recorded, and false is returned so the event still reaches the window.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *form = qobject_cast<TProgressForm *>(watched))
                messages << form->message();
        return false;
    }
    // Messages are kept in the order the windows showed, duplicates included.
    QStringList messages;
};

} // namespace

class TestNotationWidget : public QObject
{
    Q_OBJECT
private slots:
    // One fixed-metrics scope is created before the first test and destroyed after the last, so
    // every test function runs inside the same scope.
    void initTestCase() { m_metrics.reset(new TFixedMetricsScope); }
    void cleanupTestCase() { m_metrics.reset(); }

    // The size hint stays at 20x20 whatever the content. The minimum size hint follows the score
    // only once contents-based sizing is on and layout has made at least one system.
    void sizes()
    {
        TNotation w;
        w.resize(600, 300);
        QCOMPARE(w.sizeHint(), QSize(20, 20));
        const QSize plain = w.minimumSizeHint();
        w.score()->setMinimumSizeFromContents(true);
        // No systems yet: the scroll area's own minimum.
        QCOMPARE(w.minimumSizeHint(), plain);
        fillScore(*w.score(), 1, 2);
        w.refresh();
        QVERIFY(w.score()->systemCount() > 0);
        // With no horizontal scroll bar, the required height is the score's pixel height plus the
        // frame on top and bottom.
        QCOMPARE(w.requiredHeight(false), w.score()->pixelHeight() + 2 * w.frameWidth());
        // The minimum height uses the required height for the current visibility of the horizontal
        // scroll bar.
        QCOMPARE(w.minimumSizeHint().height(), w.requiredHeight(!w.horizontalScrollBar()->isHidden()));
        QCOMPARE(w.sizeHint(), QSize(20, 20));
        // The canvas follows the laid-out score.
        int height = 0;
        int width = 0;
        // layout() hands back the laid-out height and width through its reference arguments. The
        // canvas must match them exactly.
        w.score()->layout(height, width);
        QCOMPARE(w.canvasWidget()->size(), QSize(width, height));
    }

    // ModifiedChanged fires only on a real change. Setting false on a new widget emits nothing,
    // false to true emits once with true, and a repeated true emits nothing, so a new widget
    // starts unmodified.
    void modifiedSignal()
    {
        TNotation w;
        QSignalSpy spy(&w, &TNotation::ModifiedChanged);
        w.setModified(false);
        QCOMPARE(spy.count(), 0);
        w.setModified(true);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toBool(), true);
        w.setModified(true);
        QCOMPARE(spy.count(), 1);
    }

    // Every mouse mode is expected to report one click on release. The only exception is a
    // disabled widget in note-editing mode, which reports none.
    void releaseClicks_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("clicked");
        QTest::newRow("nothing") << int(mmNothing) << true << 1;
        QTest::newRow("highlight") << int(mmHighlightEventFG) << true << 1;
        QTest::newRow("notes") << int(mmEditingNotes) << true << 1;
        QTest::newRow("notes, disabled") << int(mmEditingNotes) << false << 0;
        QTest::newRow("select to play") << int(mmSelectToPlay) << true << 1;
        QTest::newRow("select to clear") << int(mmSelectToClear) << true << 1;
        QTest::newRow("sticky") << int(mmSelectSticky) << true << 1;
        QTest::newRow("answer part") << int(mmDrillSelectAnswerPart) << true << 1;
    }
    // The click lands 4 pixels below the middle line of column 1 of bar 0. Clicked must not fire
    // on the press, only on the release.
    void releaseClicks()
    {
        QFETCH(int, mode);
        QFETCH(bool, enabled);
        QFETCH(int, clicked);
        TNotation w;
        w.resize(900, 400);
        // Bars of rests give note-editing mode somewhere to enter a note. The prompt duration set
        // below is what it would enter.
        fillScore(*w.score(), 1, 2, QStringLiteral("4r 4r 4r 4r"));
        // The sticky row needs a sticky level; measure level is used here.
        w.score()->stickyLevels = slMeasure;
        w.setMouseMode(mode, true);
        w.score()->prompt()->duration = 4;
        w.show();
        // The widget is shown and laid out before eventPixel() reads positions. It is disabled
        // only afterwards, so the disabled row hits the same pixel.
        w.refresh();
        w.setEnabled(enabled);
        QSignalSpy spy(&w, &TNotation::Clicked);
        const QPoint p = eventPixel(*w.score(), 0, 1) + QPoint(0, 4);
        QTest::mouseMove(w.canvasWidget(), p);
        QTest::mousePress(w.canvasWidget(), Qt::LeftButton, Qt::NoModifier, p);
        QCOMPARE(spy.count(), 0);
        QTest::mouseRelease(w.canvasWidget(), Qt::LeftButton, Qt::NoModifier, p);
        QCOMPARE(spy.count(), clicked);
        // In note-editing mode the release edits the score only when the widget is enabled.
        if (mode == mmEditingNotes)
            QCOMPARE(w.score()->isModified(), enabled);
        if (mode == mmHighlightEventFG)
            QCOMPARE(w.score()->highlights().count(), 1);
        if (mode == mmSelectToPlay)
            QVERIFY(w.playIndicator());
        if (mode == mmDrillSelectAnswerPart)
            QVERIFY(w.score()->part(0)->highlighted);
    }

    // In select-to-clear mode a mouse move alone makes a selection. A Leave event must drop it and
    // reset the hover column to -1.
    void leaveForgetsHover()
    {
        TNotation w;
        w.resize(900, 400);
        fillScore(*w.score(), 2, 2);
        w.setMouseMode(mmSelectToClear, false);
        w.show();
        w.refresh();
        // The move goes to bar 1, column 1, on the middle line of part 0.
        QTest::mouseMove(w.canvasWidget(), eventPixel(*w.score(), 1, 1));
        QVERIFY(w.score()->hasSelection());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w.canvasWidget(), &leave);
        QVERIFY(!w.score()->hasSelection());
        QCOMPARE(w.score()->hoverPosition.x, -1);
    }

    void palette()
    {
        TNotation w;
        w.resize(900, 400);
        fillScore(*w.score(), 1, 1);
        w.setMouseMode(mmEditingNotes, false);
        TTestPalette palette;
        // The palette's note is set before attaching so the duration reported on attach can be
        // told apart from the prompt's own.
        palette.note = 8;
        palette.show();
        w.setNotePalette(&palette);
        // Attached while the prompt shows: the palette reports its selection.
        QCOMPARE(w.score()->prompt()->duration, 8);
        QVERIFY(w.score()->prompt()->visible);

        // Keys go to the palette first.
        w.show();
        // Key_4 is one the palette accepts. Key_A below is declined and must still raise the count
        // by exactly one.
        QTest::keyClick(w.canvasWidget(), Qt::Key_4);
        QCOMPARE(palette.keys, 1);
        // A key the palette declines is offered once, not again by the scroll area.
        QTest::keyClick(w.canvasWidget(), Qt::Key_A);
        QCOMPARE(palette.keys, 2);

        // Note value 0 switches the prompt off and changes nothing else of it.
        w.NotePaletteSelectionChanged(1, 0, 1, true, 3, 3, 2, true);
        QVERIFY(!w.score()->prompt()->visible);
        QCOMPARE(w.score()->prompt()->duration, 8);
        QCOMPARE(w.score()->prompt()->dotCount, 0);

        // A selection arriving while the palette is hidden switches the prompt off.
        w.NotePaletteSelectionChanged(1, 4, 0, false, 0, 0, 0, false);
        QVERIFY(w.score()->prompt()->visible);
        palette.hide();
        w.NotePaletteSelectionChanged(1, 4, 0, false, 0, 0, 0, false);
        QVERIFY(!w.score()->prompt()->visible);

        // A deleted palette counts as absent.
        auto *gone = new TTestPalette;
        w.setNotePalette(gone);
        delete gone;
        QVERIFY(!w.notePalette());
    }

    void answerWidgets()
    {
        TNotation w;
        w.resize(1200, 400);
        // Two parts of two bars, each bar with three notes and one rest. That makes 3 × 2 = 6
        // widgets for the last part.
        fillScore(*w.score(), 2, 2, QStringLiteral("4 4r 4 4"));
        w.refresh();
        const int marginBefore = w.score()->systemMarginBottom;
        const QList<QWidget *> row = w.createEventWidgets(TNotationEventWidgetOptions());
        // One label per note of voice 0 of the last part; the band of 2 + 22 below each system.
        QCOMPARE(row.size(), 6);
        QVERIFY(qobject_cast<QLabel *>(row.first()));
        QCOMPARE(row.first()->size(), QSize(20, 20));
        QCOMPARE(w.score()->systemMarginBottom, marginBefore + 24);
        // A second creation adds the band once.
        w.createEventWidgets(TNotationEventWidgetOptions());
        QCOMPARE(w.score()->systemMarginBottom, marginBefore + 24);
        QCOMPARE(w.eventWidgetOptions().grid.first().size(), 6);

        // The widgets follow the zoom in both directions.
        const QPoint at100 = w.eventWidgetOptions().grid.first().at(1)->pos();
        w.setZoom(200);
        const QPoint at200 = w.eventWidgetOptions().grid.first().at(1)->pos();
        QVERIFY(qAbs(at200.x() - 2 * at100.x()) <= 24);
        QVERIFY(at200.y() > at100.y());

        // Between events in a one-event bar: nothing there; an empty bar: one widget in its middle.
        TNotation between;
        between.resize(1200, 400);
        TNotationPart *p = between.score()->addPart();
        fillVoice(*p->addMeasure(-1)->voice(0), QStringLiteral("1"));
        fillVoice(*p->addMeasure(-1)->voice(0), QStringLiteral("4 4 2"));
        p->addMeasure(-1);
        between.score()->alignBarsAndParts();
        between.refresh();
        TNotationEventWidgetOptions o;
        o.betweenEvents = true;
        // Kind 1 makes line edits limited to one character. Two answer rows make the grid two rows
        // deep.
        o.kind = 1;
        o.answerRows = 2;
        const QList<QList<QWidget *>> grid = between.createEventWidgetGrid(o);
        QCOMPARE(grid.size(), 2);
        QCOMPARE(grid.at(0).size(), 2 + 1);
        QCOMPARE(qobject_cast<QLineEdit *>(grid.at(1).at(0))->maxLength(), 1);
        // Rows sit height + spacing apart.
        QCOMPARE(grid.at(1).at(0)->y() - grid.at(0).at(0)->y(), 22);

        // Chord kinds make nothing until the chord frames are installed; unknown kinds never.
        o = TNotationEventWidgetOptions();
        o.kind = 3;
        // With no chord frames installed, kind 3 yields an empty list. Kind 9 is never recognised.
        QVERIFY(between.createEventWidgets(o).isEmpty());
        o.kind = 9;
        QVERIFY(between.createEventWidgets(o).isEmpty());

        // Clearing the document removes them.
        w.clear();
        QVERIFY(w.eventWidgetOptions().grid.isEmpty());
    }

    // A two-part score with its answer band below the last staff or above the first, at two zooms: the
    // widgets sit under their events at the zoom's scale, inside the band, and a point on the band chooses no
    // staff while points on the staves choose theirs.
    void answerBandOfTwoParts_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("position");
        QTest::newRow("below, zoom 100") << 100 << 1;
        QTest::newRow("below, zoom 150") << 150 << 1;
        QTest::newRow("above, zoom 100") << 100 << 0;
        QTest::newRow("above, zoom 150") << 150 << 0;
    }
    // The widgets are created before refresh(), so their placement must survive the layout that
    // follows. Both parts have two bars of four notes, giving 8 widgets.
    void answerBandOfTwoParts()
    {
        QFETCH(int, zoom);
        QFETCH(int, position);
        TNotation w;
        w.resize(1400, 700);
        fillScore(*w.score(), 2, 2, QStringLiteral("4 4 4 4"));
        w.setMouseMode(mmEditingNotes, false);
        w.score()->prompt()->duration = 4;
        w.setZoom(zoom);
        w.show();
        TNotationEventWidgetOptions options;
        options.position = position;
        const QList<QWidget *> row = w.createEventWidgets(options);
        w.refresh();
        QCOMPARE(row.size(), 8);
        TNotationScore &score = *w.score();
        QCOMPARE(score.systemCount(), 1);
        const TNotationSystem *system = score.system(0);
        // The band's height in document units comes from the same options the widgets were created
        // with.
        const int band = options.bandHeight();

        for (int b = 0; b < 2; ++b) {
            const TNotationBar *bar = score.barAt(b);
            for (int e = 0; e < 4; ++e) {
                // Centred under the event's head, in pixels of this zoom.
                const TNotationEvent *event = bar->measure(1)->voiceAt(0)->event(e);
                const int centre = score.toPixels(system->position.x + bar->position.x + event->division->position.x
                                                  + event->position.x);
                // Widgets are in bar-major order: index b * 4 + e. The widget's centre must be
                // within 6 pixels of the event.
                const QWidget *widget = row.at(b * 4 + e);
                QVERIFY2(qAbs(widget->x() + widget->width() / 2 - centre) <= 6,
                         qPrintable(QStringLiteral("bar %1 event %2: widget at %3, event at %4")
                                        .arg(b).arg(e).arg(widget->x() + widget->width() / 2).arg(centre)));
            }
        }

        // Pixel rows of each staff's middle line and of the band's middle.
        const TNotationBar *bar = score.barAt(0);
        auto pixelY = [&](int units) { return score.toPixels(system->position.y + bar->position.y + units); };
        const TNotationMeasure *upper = bar->measure(0);
        const TNotationMeasure *lower = bar->measure(1);
        // The band middle lies half a band inside the outer edge of the staff it borders. Below,
        // that is the lower staff's bounds bottom; above, the upper staff's bounds top. This
        // implies the measure bounds include the band.
        const int bandMiddle = position != 0 ? lower->position.y + lower->bounds.bottom - band / 2
                                             : upper->position.y + upper->bounds.top + band / 2;
        // Only the band below the last staff is checked for containment. The widget must lie
        // between the bottom edge minus one band and the bottom edge.
        if (position != 0) {
            // The widgets lie in the band below the last staff.
            QVERIFY(row.first()->y() >= pixelY(lower->position.y + lower->bounds.bottom - band));
            QVERIFY(row.first()->y() + row.first()->height() <= pixelY(lower->position.y + lower->bounds.bottom));
        }
        const int x = score.toPixels(system->position.x + bar->position.x + bar->eventColumn(1)->position.x);
        const struct {
            int units;
            const TNotationMeasure *measure;
        } points[] = {{upper->position.y, upper}, {lower->position.y, lower}, {bandMiddle, nullptr}};
        // Through the document's mouse entry, as the canvas passes its moves on (a real move over the band
        // would reach the answer widget lying there first).
        for (const auto &p : points) {
            // mouseMoved() is called on the score directly. Each staff's middle line must hit its
            // own measure, and the band middle must hit no measure.
            score.mouseMoved(x, pixelY(p.units));
            QVERIFY2(score.hit().measure == p.measure,
                     qPrintable(QStringLiteral("y %1 units: measure index %2, gap %3").arg(p.units)
                                    .arg(score.hit().measureIndex).arg(score.hit().partGap)));
        }
    }

    void partStripsAndSelection()
    {
        TNotation w;
        w.resize(1200, 500);
        fillScore(*w.score(), 3, 3);
        w.refresh();
        // Part strip buttons are created for every part. Right after creation, all three parts
        // count as played.
        w.createPartButtons(true, true, true, true, true, false, false);
        QVERIFY(w.partButtons(0));
        QCOMPARE(w.playedPartIndexes(), (QVector<int>{0, 1, 2}));
        QSignalSpy percussion(&w, &TNotation::PartPercussionToggled);
        // Unchecking view on part 1 removes it from the shown list and the edit list, and turns
        // off its editable flag.
        w.partButtons(1)->setViewChecked(false);
        QCOMPARE(w.shownPartIndexes(), (QVector<int>{0, 2}));
        QCOMPARE(w.editPartIndexes(), (QVector<int>{0, 2}));
        QVERIFY(!w.score()->part(1)->editable);
        QCOMPARE(percussion.count(), 1);
        // Checking percussion on part 2 makes it the only percussion part.
        w.partButtons(2)->setPercussionChecked(true);
        QCOMPARE(w.percussionPartIndexes(), (QVector<int>{2}));

        // Marked measures of editable parts: style 2 gives runs of highlighted measures.
        w.score()->rhythmDisplayStyle = 2;
        w.score()->part(0)->measureAt(1)->highlighted = true;
        w.score()->part(0)->measureAt(2)->highlighted = true;
        TNotationSelection s = w.selection();
        // The text lists the part sets in order (play, view, edit, percussion) followed by the
        // positions.
        QCOMPARE(s.toText(), QStringLiteral("Play 0,1,2;View 0,2;Edit 0,2;Percussion 2;0,1,2;"));
        QVERIFY(!s.tieCut);
        // Style 1: the complement.
        w.score()->rhythmDisplayStyle = 1;
        s = w.selection();
        QCOMPARE(s.positions.size(), 2);
        QCOMPARE(s.positions.at(0), TNotationSelectionItem(0, 0, -1, 0));
        QCOMPARE(s.positions.at(1), TNotationSelectionItem(2, 0, -1, 2));

        // Sticky mode drives the strips.
        w.setMouseMode(mmSelectSticky, false);
        w.score()->setPlayedParts({1});
        QCOMPARE(w.playedPartIndexes(), QVector<int>{1});
    }

    void barChordStrips_data()
    {
        QTest::addColumn<bool>("singleKind");
        QTest::addColumn<bool>("figured");
        QTest::addColumn<bool>("jazzStrip");
        QTest::addColumn<bool>("figuredStrip");
        QTest::newRow("both") << false << false << true << true;
        QTest::newRow("single jazz") << true << false << true << false;
        QTest::newRow("single figured") << true << true << false << true;
    }
    // One jazz chord and one non-jazz chord are inserted at bar 0, so both chord row counts are
    // positive before the strips are built.
    void barChordStrips()
    {
        QFETCH(bool, singleKind);
        QFETCH(bool, figured);
        QFETCH(bool, jazzStrip);
        QFETCH(bool, figuredStrip);
        TNotation w;
        w.resize(1200, 500);
        fillScore(*w.score(), 2, 2);
        for (bool jazz : {true, false}) {
            auto *c = new TNotationBarChord;
            c->isJazz = jazz;
            c->chordNumber = 1;
            w.score()->insertBarChord(0, c);
        }
        w.refresh();
        QVERIFY(w.score()->jazzRowCount() > 0);
        QVERIFY(w.score()->figuredRowCount() > 0);
        // Without singleKind, both strips are made. With it, only the kind picked by figured is
        // made: jazz when false, figured when true.
        w.createBarChordButtons(singleKind, figured, true);
        QCOMPARE(bool(w.jazzRowButtons()), jazzStrip);
        QCOMPARE(bool(w.figuredRowButtons()), figuredStrip);
    }

    // Counts are set in the order missed, on time, late. The items must come back in the order on
    // time, late, missed.
    void tapSummary()
    {
        TNotation w;
        QLabel label;
        TTapCounts counts;
        counts.counts[TTapEnums::Tap_Missed] = 2;
        counts.counts[TTapEnums::Tap_OnTime] = 5;
        counts.counts[TTapEnums::Tap_Late] = 1;
        w.setTapSummaryLabel(&label, counts);
        // The label gets a single space as text, and its content comes from tapSummaryItems().
        QCOMPARE(label.text(), QStringLiteral(" "));
        const auto items = w.tapSummaryItems();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.at(0).first, int(TTapEnums::Tap_OnTime));
        QCOMPARE(items.at(1).first, int(TTapEnums::Tap_Late));
        QCOMPARE(items.at(2).first, int(TTapEnums::Tap_Missed));
        // Each item's text ends with the count between a colon-space and a trailing space, here ":
        // 5 ".
        QVERIFY(items.at(0).second.endsWith(QStringLiteral(": 5 ")));
        label.resize(400, 40);
        // Grabbing renders the label; afterwards it must have a positive minimum width.
        label.grab();
        QVERIFY(label.minimumWidth() > 0);
        // Resetting the score detaches the summary label from the widget.
        w.score()->reset();
        QVERIFY(!w.tapSummaryLabel());
    }

    void loadingProgress_data()
    {
        QTest::addColumn<bool>("compressed");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("shown");
        // The threshold for the progress window depends on the format. An archive shows it at
        // 150000 bytes but not at 100000. Plain text does not show it at 150000 but does at
        // 600000.
        QTest::newRow("large archive") << true << 150000 << true;
        QTest::newRow("small archive") << true << 100000 << false;
        QTest::newRow("plain of the same size") << false << 150000 << false;
        QTest::newRow("large plain") << false << 600000 << true;
    }
    void loadingProgress()
    {
        QFETCH(bool, compressed);
        QFETCH(int, size);
        QFETCH(bool, shown);
        TNotation w;
        TProgressSeen seen;
        // The filter is removed right after loading, before seen goes out of scope, so the
        // application never keeps a filter pointing at a destroyed object.
        qApp->installEventFilter(&seen);
        QBuffer device;
        // The device holds `size` copies of 'x' and is opened read-only, so the loader reads
        // exactly `size` bytes.
        device.setData(QByteArray(size, 'x'));
        device.open(QIODevice::ReadOnly);
        const QString error = compressed ? w.score()->loadCompressedMusicXml(&device, TKey())
                                         : w.score()->loadMusicXml(&device, TKey());
        qApp->removeEventFilter(&seen);
        // The bytes are no score: the error comes back unchanged, with or without the window.
        QVERIFY(!error.isEmpty());
        QCOMPARE(seen.messages.contains(QStringLiteral("Loading file")), shown);
    }

    // A drill-style window: an extract with its selection applied, notes entered by key and mouse, answer
    // labels under the answer part and a tap summary; grabbed for a look.
    void drillWindow()
    {
        QWidget window;
        window.resize(900, 420);
        auto *layout = new QVBoxLayout(&window);
        auto *notation = new TNotation(&window);
        auto *summary = new QLabel(&window);
        layout->addWidget(notation, 1);
        layout->addWidget(summary);
        TNotationScore *score = notation->score();
        TNotationPart *melody = score->addPart();
        melody->partName = QStringLiteral("Melody");
        fillVoice(*melody->addMeasure(-1)->voice(0), QStringLiteral("4C5 4D5 4E5 4F5"));
        fillVoice(*melody->addMeasure(-1)->voice(0), QStringLiteral("4G5 4F5 2E5"));
        TNotationPart *answer = score->addPart();
        answer->partName = QStringLiteral("Answer");
        answer->setClefType(TClefTypeClass::ctBass);
        fillVoice(*answer->addMeasure(-1)->voice(0), QStringLiteral("4r 4r 4r 4r"));
        fillVoice(*answer->addMeasure(-1)->voice(0), QStringLiteral("2C4 2G3"));
        // The melody part has two bars of notes. The answer part, in bass clef, has a bar of rests
        // followed by two half-length notes.
        score->alignBarsAndParts();
        TNotationSelection selection(QStringLiteral("Play 0,1;View 0,1;Edit 1;XTSG;1,1,1;"));
        selection.applyMode = 1;
        // After the selection is applied, only the answer part is editable, and only in its second
        // bar. Time signatures are not drawn.
        QVERIFY(score->applySelection(selection, false, false, false));
        QVERIFY(score->part(1)->measureAt(1)->voiceAt(0)->event(0)->editable);
        QVERIFY(!score->part(1)->measureAt(0)->voiceAt(0)->event(0)->editable);
        QVERIFY(!score->timeSigDraw);
        QVERIFY(score->part(1)->editable);
        QVERIFY(!score->part(0)->editable);

        notation->setMouseMode(mmEditingNotes, true);
        TTestPalette palette;
        palette.show();
        notation->setNotePalette(&palette);
        window.show();
        // Waiting for exposure makes the synthetic key and mouse events and the final grab reach a
        // mapped window.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        notation->refresh();
        // The palette's key picks the quarter; a click on the answer staff enters it.
        QTest::keyClick(notation->canvasWidget(), Qt::Key_4);
        // The palette's selection is re-reported with duration 4, so the prompt holds that value
        // before the click.
        palette.selectDurationAndDots(4, 0);
        // The click lands 6 pixels below the middle line of bar 1, column 0, of the answer part.
        // That is the only bar the selection left editable.
        const QPoint p = eventPixel(*score, 1, 0, 1) + QPoint(0, 6);
        QTest::mouseMove(notation->canvasWidget(), p);
        QTest::mouseClick(notation->canvasWidget(), Qt::LeftButton, Qt::NoModifier, p);
        QVERIFY(score->isModified());

        TNotationEventWidgetOptions o;
        // Part 1 is the answer part. The labels are numbered from 1 so the grab shows their order.
        o.part = 1;
        const QList<QWidget *> labels = notation->createEventWidgets(o);
        QVERIFY(!labels.isEmpty());
        for (int i = 0; i < labels.size(); ++i)
            static_cast<QLabel *>(labels.at(i))->setText(QString::number(i + 1));
        TTapCounts counts;
        counts.counts[TTapEnums::Tap_OnTime] = 3;
        counts.counts[TTapEnums::Tap_Late] = 1;
        notation->setTapSummaryLabel(summary, counts);
        // Pending events are processed before grabbing, so the summary label and the answer labels
        // are drawn in the image.
        QCoreApplication::processEvents();
        const QImage shot = window.grab().toImage();
        QVERIFY(!shot.isNull());
        // The image goes to the configured grab directory. Whether saving succeeds is not checked.
        shot.save(QStringLiteral(VELNOR_VIEW_GRAB_DIR "/drill_window.png"));
    }

private:
    // Owns the fixed-metrics scope for the lifetime of the test case.
    std::unique_ptr<TFixedMetricsScope> m_metrics;
};

VELNOR_TEST_CLASS(TestNotationWidget);
#include "tst_notationwidget.moc"
