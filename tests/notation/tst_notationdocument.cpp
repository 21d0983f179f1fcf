// The score document: settings, reset and copies, zoom steps, highlights, parts and bars kept in step,
// bar counts with an anacrusis, beat positions, keys, bar chords; layout into systems (breaking, evening
// out, fit to the viewport, tapped bars), the pixel conversions and the overlays painted on the recording
// canvas with the fixed metrics.
#include "support/testmain.h"

#include "musicxmltestsupport.h"
#include "notationtestsupport.h"

#include "notation/notationhooks.h"
#include "notation/notationscore.h"

#include <QtTest/QTest>

#include <memory>

using namespace notation;
using namespace notationtest;


namespace {

// Returns a new chord on the heap; every caller passes it straight to insertChord or
// insertBarChord.
TNotationBarChord *newBarChord(int offset, bool jazz, int row, int number)
{
    auto *c = new TNotationBarChord;
    c->barOffset = offset;
    c->isJazz = jazz;
    c->row = row;
    c->chordNumber = number;
    return c;
}

// One part per spec, each of `bars` measures holding the same voice.
void fillDocument(TNotationScore &score, int parts, int bars, const QString &voice = QStringLiteral("4B5 4B5 4B5 4B5"))
{
    // Parts are appended after any that the score already has; addMeasure(-1) appends each
    // measure, and the default four quarters fill a 4/4 bar of 9600.
    for (int p = 0; p < parts; ++p) {
        TNotationPart *part = score.addPart();
        for (int b = 0; b < bars; ++b)
            fillVoice(*part->addMeasure(-1)->voice(0), voice);
    }
}

// Thirty-two thirty-second notes of alternating pitches: wider than a 200-unit view.
void fillWideBar(TNotationMeasure *m)
{
    // The measure's voices are cleared first, so voice(0) holds only the new notes.
    m->clearVoices();
    QStringList notes;
    // Even indexes are A5 and odd ones C5; 32 thirty-seconds of 300 each make exactly one 9600
    // bar.
    for (int i = 0; i < 32; ++i)
        notes << (i % 2 ? QStringLiteral("32C5") : QStringLiteral("32A5"));
    fillVoice(*m->voice(0), notes.join(QLatin1Char(' ')));
}

// Number of bars in each system, in order, for comparing line breaking as a list.
QList<int> systemBarCounts(const TNotationScore &score)
{
    QList<int> counts;
    for (int i = 0; i < score.systemCount(); ++i)
        counts << score.system(i)->barCount();
    return counts;
}

// The calls of a paint after the systems and the prompt: the overlays.
QStringList overlayCalls(TNotationScore &score)
{
    TRecordingCanvas canvas;
    score.paint(&canvas);
    QStringList calls;
    // Collection starts at the first box or triangle call and keeps everything after it; a paint
    // with neither yields an empty list.
    bool after = false;
    for (const QString &c : canvas.calls) {
        if (c.startsWith(QLatin1String("box(")) || c.startsWith(QLatin1String("triangle(")))
            after = true;
        if (after)
            calls << c;
    }
    return calls;
}

} // namespace

class TestNotationDocument : public QObject
{
    Q_OBJECT
private slots:
    // One fixed-metrics scope serves every test, so all widths and positions below are measured
    // with the same metrics.
    void initTestCase() { m_metrics.reset(new TFixedMetricsScope); }
    void cleanupTestCase()
    {
        m_metrics.reset();
        // The figured-chord hook is emptied again, so the lambda installed by figuredChordTexts
        // does not outlive this class.
        notationhooks::installFiguredChordText({});
    }

    // ---- settings, reset, copies ------------------------------------------------------------------

    void defaults()
    {
        TNotationScore score;
        QCOMPARE(score.zoom(), 100);
        QCOMPARE(score.margin, 10);
        QCOMPARE(score.editOptions(), 11);
        QCOMPARE(score.highlightColour(), QColor(Qt::red));
        QCOMPARE(score.defaultTimeSig, int(TTimeSigClass::ts44));
        QCOMPARE(score.defaultKeySigKind, int(kkNone));
        QCOMPARE(score.keyTonality, 1);
        QCOMPARE(score.playMode, int(slPart));
        QCOMPARE(score.playTempo, 90);
        QCOMPARE(score.systemsVAlign, int(vpMiddle));
        QCOMPARE(score.measureMinimumAbove, 40);
        QCOMPARE(score.rhythmDisplayStyle, 1);
        // A required size of (-1, -1) means none has been set, and a play position of -1 means
        // none is shown.
        QCOMPARE(score.requiredSize(), QSize(-1, -1));
        QCOMPARE(score.playPosition(), -1);
        QCOMPARE(score.crossMarker.halfSize, 8);
        QCOMPARE(score.crossMarker.colour, QColor(Qt::green));
        QVERIFY(score.chordTextOptions.figuredBass);
        QVERIFY(!score.chordTextOptions.alternateInversionName);
        QVERIFY(score.evenLastSystem && score.barLineTypesAuto && score.snapToEvents && score.showPlayPosition);
        QCOMPARE(score.selectionRange, TNotationRange());
    }

    void resetKeepsMarginViewportAndUserValue()
    {
        TNotationScore score;
        fillDocument(score, 1, 2);
        score.setMargin(25);
        score.setViewportSize(640, 480);
        score.userValue = 7;
        score.setZoom(150);
        score.playTempo = 120;
        score.description = QStringLiteral("etude");
        score.setModified(true);
        score.setMouseMode(mmEditingNotes);
        score.setOption(eoAllowDelete, true);
        // reset removes parts and bars and restores zoom, tempo, description, modified flag, mouse
        // mode and options, but keeps margin, viewport and userValue.
        score.reset();
        QCOMPARE(score.partCount(), 0);
        QCOMPARE(score.barCount(), 0);
        QCOMPARE(score.margin, 25);
        QCOMPARE(score.viewportWidth(), 640);
        QCOMPARE(score.userValue, 7);
        QCOMPARE(score.zoom(), 100);
        QCOMPARE(score.playTempo, 90);
        QVERIFY(score.description.isEmpty());
        QVERIFY(!score.isModified());
        QCOMPARE(score.mouseMode(), int(mmNothing));
        QVERIFY(!score.hasOption(eoAllowDelete));
    }

    void copyFromWithAndWithoutContents_data()
    {
        QTest::addColumn<bool>("withContents");
        QTest::addColumn<bool>("editableOnly");
        QTest::addColumn<int>("parts");
        QTest::addColumn<int>("bars");
        // The settings-only copy has no parts or bars; "every part" copies both parts of three
        // bars; "editable parts" copies only part 1, the one marked editable.
        QTest::newRow("settings only") << false << false << 0 << 0;
        QTest::newRow("every part") << true << false << 2 << 3;
        QTest::newRow("editable parts") << true << true << 1 << 3;
    }
    void copyFromWithAndWithoutContents()
    {
        QFETCH(bool, withContents);
        QFETCH(bool, editableOnly);
        QFETCH(int, parts);
        QFETCH(int, bars);
        TNotationScore source;
        fillDocument(source, 2, 3);
        source.part(1)->editable = true;
        source.part(1)->partName = QStringLiteral("Alto");
        // Description, extract offset, margin, cross marker and part layout flag are set so that
        // the copy can show they are not carried over; the rest are.
        source.description = QStringLiteral("not copied");
        source.extractStartOffset = 2400;
        source.setMargin(30);
        source.setZoom(130);
        source.playTempo = 144;
        source.justified = TNotationScore::jMulti;
        source.defaultKeySigCount = 2;
        source.defaultKeySigKind = kkFlats;
        source.anacrusisLength = 2400;
        source.chordSymbolSuffixes.insert(3, QStringLiteral("maj"));
        source.crossMarker.x = 5;
        source.partLayoutFlag = true;
        source.setEditOptions(255);
        source.setHighlightColour(Qt::blue);

        TNotationScore copy;
        copy.copyFrom(source, true, editableOnly, withContents);
        QCOMPARE(copy.partCount(), parts);
        QCOMPARE(copy.barCount(), bars);
        QVERIFY(copy.description.isEmpty());
        QCOMPARE(copy.extractStartOffset, 0);
        QCOMPARE(copy.margin, 10);
        QCOMPARE(copy.zoom(), 130);
        QCOMPARE(copy.playTempo, 144);
        QCOMPARE(copy.justified, int(TNotationScore::jMulti));
        // Two flats read as -2: the count comes from defaultKeySigCount and the sign from kkFlats.
        QCOMPARE(copy.keySignatureAccidentals(), -2);
        QCOMPARE(copy.anacrusisLength, 2400);
        QCOMPARE(copy.chordSymbolSuffixes.value(3), QStringLiteral("maj"));
        QCOMPARE(copy.crossMarker.x, 0);
        QVERIFY(!copy.partLayoutFlag);
        QCOMPARE(copy.editOptions(), 255);
        QCOMPARE(copy.highlightColour(), QColor(Qt::blue));
        if (editableOnly) {
            QCOMPARE(copy.part(0)->partName, QStringLiteral("Alto"));
            QVERIFY(copy.part(0)->editable);
        }
        if (withContents) {
            // Deep copies, laid out.
            QVERIFY(copy.part(0) != source.part(0));
            QCOMPARE(copy.part(0)->measureAt(2)->voiceAt(0)->eventCount(), 4);
            QVERIFY(copy.isLaidOut());
            // The copied bars point at the copy's own measures, not at the source's.
            QCOMPARE(copy.barAt(0)->measure(0), copy.part(0)->measureAt(0));
        }
        // This clone has both parts, but part 1 is not editable in it and the clone has no parent.
        std::unique_ptr<TNotationScore> clone(source.clone(false, false, true));
        QCOMPARE(clone->partCount(), 2);
        QVERIFY(!clone->part(1)->editable);
        QVERIFY(clone->parent() == nullptr);
    }

    void zoomSteps_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("in");
        QTest::addColumn<int>("out");
        // The table holds steps such as 32, 37, 43, 88, 100, 110, 200, 250 and 310; each zoom in
        // or out moves one step.
        QTest::newRow("100") << 100 << 110 << 88;
        QTest::newRow("250") << 250 << 310 << 200;
        // The ends clamp: zooming in at 310 stays at 310, and zooming out at 32 stays at 32.
        QTest::newRow("310") << 310 << 310 << 250;
        QTest::newRow("37") << 37 << 43 << 32;
        QTest::newRow("32") << 32 << 37 << 32;
        // A value between steps moves to the nearest step in the direction of travel: 105 goes in
        // to 110 and out to 100.
        QTest::newRow("between steps") << 105 << 110 << 100;
        // Values outside the table are pulled onto its nearest end in both directions: 20 gives 32
        // and 400 gives 310.
        QTest::newRow("below the table") << 20 << 32 << 32;
        QTest::newRow("above the table") << 400 << 310 << 310;
    }
    void zoomSteps()
    {
        QFETCH(int, from);
        QFETCH(int, in);
        QFETCH(int, out);
        TNotationScore score;
        score.setZoom(from);
        score.fitToViewport = true;
        score.zoomIn();
        QCOMPARE(score.zoom(), in);
        // Any manual zoom step switches fit-to-viewport off.
        QVERIFY(!score.fitToViewport);
        score.setZoom(from);
        score.zoomOut();
        QCOMPARE(score.zoom(), out);
    }

    void setZoomZeroIsHundred()
    {
        TNotationScore score;
        score.setZoom(50);
        score.fitToViewport = true;
        // Zoom 0 means 100 and also switches fit-to-viewport off, so toPixels(33) stays 33.
        score.setZoom(0);
        QCOMPARE(score.zoom(), 100);
        QVERIFY(!score.fitToViewport);
        QCOMPARE(score.toPixels(33), 33);
        score.setZoom(150);
        // Half up, for negative values too.
        QCOMPARE(score.toPixels(3), 5);
        QCOMPARE(score.toPixels(-3), -4);
        QCOMPARE(score.toUnits(5), 3);
    }

    void highlights()
    {
        TNotationScore score;
        fillDocument(score, 1, 1);
        TNotationEvent *e = score.part(0)->measureAt(0)->voiceAt(0)->event(1);
        // A null event is ignored and adds nothing to the list.
        score.toggleHighlight(nullptr, true);
        QCOMPARE(score.highlightList().count(), 0);
        score.toggleHighlight(e, true);
        QVERIFY(e->highlighted);
        QCOMPARE(score.highlightList().count(), 1);
        // A highlighted event takes the highlight colour, red by default.
        QCOMPARE(e->colour, QColor(Qt::red));
        score.toggleHighlight(e, true);
        QVERIFY(!e->highlighted);
        QCOMPARE(score.highlightList().count(), 0);
        score.toggleHighlight(e, false);
        score.clearHighlights();
        QVERIFY(!e->highlighted);
        QCOMPARE(score.highlightList().count(), 0);
    }

    void viewState()
    {
        TNotationScore score;
        // Returns true only when the setting changes, so a second identical call returns false.
        QVERIFY(score.setMinimumSizeFromContents(true));
        QVERIFY(!score.setMinimumSizeFromContents(true));
        score.setRequiredSize(0, 120);
        // A width of 0 is replaced by the score's current pixel width; the height is kept as
        // given.
        QCOMPARE(score.requiredSize(), QSize(score.pixelWidth(), 120));
        score.setAnswerBackground(true);
        QVERIFY(score.hasAnswerBackground());
        QCOMPARE(score.systems()->backgroundColour, QColor(109, 189, 69));
        score.reset();
        QVERIFY(!score.hasAnswerBackground());
        // setTapScale(2400, 9600) sets the scale to 96; a first argument of 0 leaves the scale as
        // it was.
        score.setTapScale(2400, 9600);
        QCOMPARE(score.tapScale, 96);
        score.setTapScale(0, 9600);
        QCOMPARE(score.tapScale, 96);
    }

    void partSelections()
    {
        TNotationScore score;
        fillDocument(score, 4, 1);
        QVERIFY(score.setEditableParts({1, 3}, false));
        QCOMPARE(score.firstEditablePart(), 1);
        QCOMPARE(score.editablePartCount(), 2);
        score.setPlayedParts({0});
        QVERIFY(score.part(0)->playable);
        QVERIFY(!score.part(2)->playable);
        QVector<int> hidden{2};
        // The vector is replaced by the parts not listed: with parts 0 and 1 listed out of four,
        // it becomes {2, 3}, and the 2 already in it is not doubled.
        score.hiddenParts({0, 1}, hidden);
        QCOMPARE(hidden, (QVector<int>{2, 3}));
        // Index 9 is past the four parts and is ignored; part 3 gets the percussion clef and play
        // channel 10.
        score.setPercussionParts({3, 9});
        QCOMPARE(score.part(3)->clefType, int(TClefTypeClass::ctPercussion));
        QCOMPARE(score.part(3)->playChannel, 10);
        score.setAllPartsEditable(false);
        QCOMPARE(score.firstEditablePart(), -1);
        score.refresh();
        // Sets only the left minimum width, to 12, on events of voice 0 in part 2; the right
        // minimum stays 0.
        score.setEventMinWidths(12, true, false, 2, 0);
        QCOMPARE(score.part(2)->measureAt(0)->voiceAt(0)->event(3)->minWidthLeft, 12);
        QCOMPARE(score.part(2)->measureAt(0)->voiceAt(0)->event(3)->minWidthRight, 0);
        // A voice or part the bars lack is skipped.
        score.setEventMinWidths(12, true, true, 7, 3);
    }

    // ---- parts and bars -----------------------------------------------------------------------------

    void partOperations()
    {
        TNotationScore score;
        // A new part takes its clef and key from the score defaults, so three flats read as -3.
        score.defaultClefType = TClefTypeClass::ctBass;
        score.defaultKeySigCount = 3;
        score.defaultKeySigKind = kkFlats;
        TNotationPart *first = score.addPart();
        QCOMPARE(first->clefType, int(TClefTypeClass::ctBass));
        QCOMPARE(first->keySignatureValue(), -3);
        QCOMPARE(first->measureCount(), 0);
        first->partName = QStringLiteral("Cello");
        first->hasBrace = true;
        TNotationPart *second = score.addPart();
        // Passing an index inserts the part there instead of appending it.
        TNotationPart *top = score.addPart(0);
        QCOMPARE(score.part(0), top);
        QStringList names;
        // Unnamed parts are listed as "Part" with their one-based position, so the part third in
        // line reads "Part 3".
        score.partNames(names);
        QCOMPARE(names, (QStringList{QStringLiteral("Part 1"), QStringLiteral("Cello"), QStringLiteral("Part 3")}));
        score.movePart(0, 2);
        QCOMPARE(score.part(2), top);
        QCOMPARE(score.lastPart(), top);
        // Taking the braced part's partner leaves the brace without a partner: it goes.
        TNotationPart *taken = score.takePart(1);
        // takePart hands the part to the caller, which deletes it below.
        QCOMPARE(taken, second);
        QVERIFY(!first->hasBrace);
        delete taken;
        score.deletePart(1);
        QCOMPARE(score.partCount(), 1);
    }

    void nextFreeChannel()
    {
        // Channel 1 is the first offered on an empty score.
        TNotationScore score;
        QCOMPARE(score.nextFreeChannel(), 1);
        for (int c = 1; c <= 9; ++c)
            score.addPart()->playChannel = c;
        // With 1 to 9 in use, 10 is skipped and 11 is offered; setPercussionParts uses channel 10.
        QCOMPARE(score.nextFreeChannel(), 11);
        for (int c = 11; c <= 15; ++c)
            score.addPart()->playChannel = c;
        // With 11 to 15 also in use, 0 is returned to mean no channel is free.
        QCOMPARE(score.nextFreeChannel(), 0);
    }

    void barOnEmptyAndFilledScore()
    {
        TNotationScore score;
        score.defaultTimeSig = TTimeSigClass::ts34;
        score.defaultBeamGrouping = QStringLiteral("2,2,2");
        // Asking for a bar at the current count creates it, with the default time signature and
        // beam grouping.
        TNotationBar *first = score.bar(score.barCount());
        QCOMPARE(score.barCount(), 1);
        QCOMPARE(first->timeSigCode, int(TTimeSigClass::ts34));
        QCOMPARE(first->beamGrouping, QStringLiteral("2,2,2"));
        first->barLineType = blDoubleThickRight;
        first->irregularLength = 2400;
        first->insertChord(newBarChord(0, true, 0, 5));
        // The bar created after the first takes its double bar line, which leaves the first with a
        // single line; irregular length and chords are not copied.
        TNotationBar *second = score.bar(1);
        QCOMPARE(first->barLineType, int(blSingle));
        QCOMPARE(second->barLineType, int(blDoubleThickRight));
        QCOMPARE(second->irregularLength, 0);
        // The copied bar had an irregular length: the new one keeps its own time signature.
        QVERIFY(!second->timeSigCopyPrev);
        QCOMPARE(second->chordCount(), 0);
        TNotationBar *third = score.bar(2);
        // The next bar after a regular one copies the previous time signature again.
        QVERIFY(third->timeSigCopyPrev);
        QCOMPARE(third->timeSigCode, int(TTimeSigClass::ts34));
    }

    void addInsertDeleteBars()
    {
        TNotationScore score;
        fillDocument(score, 2, 3, QStringLiteral("4C5 4D5 4E5 4F5"));
        score.alignBarsAndParts();
        TNotationBar *inserted = score.addBar(1);
        QCOMPARE(score.barCount(), 4);
        QCOMPARE(score.barAt(1), inserted);
        QCOMPARE(score.part(0)->measureCount(), 4);
        // The inserted bar adds a measure to every part, and those measures start with no voices.
        QCOMPARE(score.part(1)->measureAt(1)->voiceCount(), 0);
        // Splitting bar 0 at the half: the second half becomes bar 1 of every part.
        score.barAt(0)->barLineType = blDoubleThickRight;
        // The 9600 bar is split at 4800: the first two quarters stay, the last two become bar 1,
        // and bar 0's line goes back to single.
        score.insertBarAfter(0, 4800);
        QCOMPARE(score.barCount(), 5);
        QCOMPARE(score.barAt(0)->barLineType, int(blSingle));
        QVERIFY(score.barAt(1)->timeSigCopyPrev);
        QCOMPARE(score.part(0)->measureCount(), 5);
        QCOMPARE(voiceText(*score.part(0)->measureAt(0)->voiceAt(0)), QStringLiteral("4C5 4D5"));
        QCOMPARE(voiceText(*score.part(1)->measureAt(1)->voiceAt(0)), QStringLiteral("4E5 4F5"));
        // Merging it back.
        score.deleteBarAt(1);
        QCOMPARE(score.barCount(), 4);
        QCOMPARE(voiceText(*score.part(0)->measureAt(0)->voiceAt(0)), QStringLiteral("4C5 4D5 4E5 4F5"));
        // The first bar and indexes out of range are left alone.
        score.deleteBarAt(0);
        score.deleteBarAt(4);
        score.deleteBarAt(-1);
        QCOMPARE(score.barCount(), 4);
        // Deleting the last bar hands its final double bar to the bar before it.
        score.barLineTypesAuto = false;
        score.barAt(3)->barLineType = blDoubleThickRight;
        score.deleteBarAt(3);
        QCOMPARE(score.barCount(), 3);
        QCOMPARE(score.barAt(2)->barLineType, int(blDoubleThickRight));
        // The taken bar is returned without measures and each part loses that measure; the
        // unique_ptr owns the bar.
        std::unique_ptr<TNotationBar> taken(score.takeBar(0));
        QCOMPARE(taken->measureCount(), 0);
        QCOMPARE(score.part(1)->measureCount(), 2);
        score.refresh();
        QCOMPARE(score.systemCount(), 1);
    }

    // A split bar keeps the chords before the split; those from it on move to the new bar with the notes
    // they stand over, and no chord is written twice.
    void splitBarChords_data()
    {
        QTest::addColumn<int>("split");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // Each entry reads offset, kind (j jazz, f figured) and row. Split at 4800: the chords at
        // 0 and 2400 stay, and those at 4800, 4800 and 7200 move with 4800 taken off, becoming
        // 0f0, 0j1 and 2400j0.
        QTest::newRow("half") << 4800 << "0j0 2400f1" << "0f0 0j1 2400j0";
        // Split at 2400: only the chord at 0 stays; the other four move with 2400 taken off.
        QTest::newRow("first beat") << 2400 << "0j0" << "0f1 2400f0 2400j1 4800j0";
        QTest::newRow("last beat") << 7200 << "0j0 2400f1 4800f0 4800j1" << "0j0";
    }
    void splitBarChords()
    {
        QFETCH(int, split);
        QFETCH(QString, first);
        QFETCH(QString, second);
        TNotationScore score;
        fillDocument(score, 2, 2, QStringLiteral("4C5 4D5 4E5 4F5"));
        score.alignBarsAndParts();
        const struct {
            int offset;
            bool jazz;
            int row;
        } chords[] = {{0, true, 0}, {2400, false, 1}, {4800, false, 0}, {4800, true, 1}, {7200, true, 0}};
        for (const auto &c : chords) {
            auto *chord = new TNotationBarChord;
            chord->barOffset = c.offset;
            chord->isJazz = c.jazz;
            chord->row = c.row;
            chord->chordNumber = 1;
            score.insertBarChord(0, chord);
        }
        // Chords are inserted into bar 0 only, so bar 2 must end up with none.
        score.insertBarAfter(0, split);
        auto text = [](const TNotationBar *bar) {
            QStringList out;
            for (int i = 0; i < bar->chordCount(); ++i)
                out << QStringLiteral("%1%2%3")
                           .arg(bar->chord(i)->barOffset)
                           .arg(bar->chord(i)->isJazz ? QLatin1Char('j') : QLatin1Char('f'))
                           .arg(bar->chord(i)->row);
            return out.join(QLatin1Char(' '));
        };
        QCOMPARE(text(score.barAt(0)), first);
        QCOMPARE(text(score.barAt(1)), second);
        QCOMPARE(score.barAt(2)->chordCount(), 0);
        // The saved score holds each chord once.
        QCOMPARE(score.toXml().count("<chord "), 5);
    }

    // Accidentals a bar shows: a note tied over the bar line shows none and leaves the bar's accidentals as
    // they were, and an accidental the file asked for (a courtesy) always shows.
    void accidentalsAfterATie_data()
    {
        QTest::addColumn<QString>("bars");
        QTest::addColumn<int>("fifths");
        QTest::addColumn<bool>("courtesy");
        QTest::addColumn<QString>("shown");
        // Bars are separated by '|' and only the second bar is checked; each note gives its
        // accidentalType, with '+' joining a chord's notes and 0 meaning none shown, as the
        // tied-over rows bear out.
        QTest::newRow("sharp tied over") << "2C5 2F#5~|2F#5 2F#5" << 0 << false << "0 4";
        QTest::newRow("sharp not tied") << "2C5 2F#5|2F#5 2F#5" << 0 << false << "4 0";
        QTest::newRow("natural tied over against the key") << "2C5 2F5~|2F5 2F5" << 1 << false << "0 3";
        // A tie into F#4 is not to the same note, so the F#4 shows its accidental.
        QTest::newRow("tie to another octave") << "2C5 2F#5~|2F#4 2F#5" << 0 << false << "4 4";
        QTest::newRow("chord, one note tied") << "2C5 2F#5+A#5~|2F#5+A#5 2A#5" << 0 << false << "4+0 4";
        QTest::newRow("courtesy on the tied note") << "2C5 2F#5~|2F#5 2F#5" << 0 << true << "4 0";
        QTest::newRow("courtesy in the key") << "2C5 2F#5|2F#5 2C5" << 1 << true << "4 0";
    }
    void accidentalsAfterATie()
    {
        QFETCH(QString, bars);
        QFETCH(int, fifths);
        QFETCH(bool, courtesy);
        QFETCH(QString, shown);
        TNotationScore score;
        musicxmltest::buildScore(score, {bars.split(QLatin1Char('|'))});
        // The sign of fifths picks sharps (zero or more) or flats, and its size gives the count.
        score.part(0)->setKeySignatureAt(TKeySignature(std::abs(fifths), fifths >= 0), 0);
        TNotationVoice *second = score.part(0)->measureAt(1)->voiceAt(0);
        if (courtesy)
            second->event(0)->note(0)->courtesy = true;
        score.refresh();
        QStringList out;
        for (int e = 0; e < second->eventCount(); ++e) {
            QStringList notes;
            for (int k = 0; k < second->event(e)->noteCount(); ++k)
                notes << QString::number(second->event(e)->note(k)->accidentalType);
            out << notes.join(QLatin1Char('+'));
        }
        QCOMPARE(out.join(QLatin1Char(' ')), shown);
    }

    void removeLastBarLimits_data()
    {
        QTest::addColumn<int>("bars");
        QTest::addColumn<int>("anacrusis");
        QTest::addColumn<bool>("compensating");
        QTest::addColumn<int>("lastIrregular");
        QTest::addColumn<int>("barsAfter");
        QTest::addColumn<int>("removed");
        // A removed value of -1 means nothing is removed and the score is not marked modified.
        QTest::newRow("one bar") << 1 << 0 << false << 0 << 1 << -1;
        // An anacrusis with one bar after it keeps both bars.
        QTest::newRow("anacrusis and one bar") << 2 << 2400 << false << 0 << 2 << -1;
        QTest::newRow("two bars") << 2 << 0 << false << 0 << 1 << 1;
        // When compensating with an irregular last bar, the bar before it (index 2 of 4) goes, so
        // the completing bar stays last.
        QTest::newRow("compensating: the bar before the last") << 4 << 2400 << true << 7200 << 3 << 2;
        QTest::newRow("compensating without irregular last bar") << 4 << 2400 << true << 0 << 3 << 3;
    }
    void removeLastBarLimits()
    {
        QFETCH(int, bars);
        QFETCH(int, anacrusis);
        QFETCH(bool, compensating);
        QFETCH(int, lastIrregular);
        QFETCH(int, barsAfter);
        QFETCH(int, removed);
        TNotationScore score;
        fillDocument(score, 1, bars);
        score.alignBarsAndParts();
        score.anacrusisLength = anacrusis;
        score.anacrusisCompensating = compensating;
        score.barAt(bars - 1)->irregularLength = lastIrregular;
        QList<TNotationBar *> before;
        for (int i = 0; i < bars; ++i)
            before << score.barAt(i);
        score.removeLastBar();
        QCOMPARE(score.barCount(), barsAfter);
        QCOMPARE(score.isModified(), removed >= 0);
        // The bars left must be the same objects in the same order, with only the removed index
        // skipped.
        for (int i = 0, k = 0; i < bars; ++i) {
            if (i == removed)
                continue;
            QCOMPARE(score.barAt(k++), before.at(i));
        }
    }

    void appendBarBeforeCompensation()
    {
        TNotationScore score;
        fillDocument(score, 1, 3);
        score.alignBarsAndParts();
        score.anacrusisCompensating = true;
        score.barAt(2)->irregularLength = 7200;
        TNotationBar *last = score.barAt(2);
        // When compensating, the new bar goes in before the irregular last bar, so that bar stays
        // last.
        score.appendBarBeforeCompensation();
        QCOMPARE(score.barCount(), 4);
        QCOMPARE(score.lastBar(), last);
        QVERIFY(score.isModified());
        score.anacrusisCompensating = false;
        // When not compensating, the new bar is simply appended.
        score.appendBarBeforeCompensation();
        QCOMPARE(score.barCount(), 5);
        QVERIFY(score.lastBar() != last);
    }

    void setBarCountWithAnacrusis_data()
    {
        QTest::addColumn<bool>("compensating");
        QTest::addColumn<int>("lastLength");
        QTest::newRow("plain") << false << 9600;
        QTest::newRow("compensating") << true << 7200;
    }
    void setBarCountWithAnacrusis()
    {
        QFETCH(bool, compensating);
        QFETCH(int, lastLength);
        TNotationScore score;
        score.addPart();
        score.defaultKeySigCount = 1;
        score.defaultKeySigKind = kkSharps;
        score.anacrusisLength = 2400;
        score.anacrusisCompensating = compensating;
        // Four full bars plus the 2400 anacrusis give five bars, and bar 0 keeps its own short
        // length.
        score.setBarCount(4, 0);
        QCOMPARE(score.barCount(), 5);
        QCOMPARE(score.barAt(0)->actualLength, 2400);
        QCOMPARE(score.barAt(0)->irregularLength, 2400);
        QVERIFY(!score.barAt(0)->timeSigCopyPrev);
        QCOMPARE(score.barAt(2)->actualLength, 9600);
        // When compensating, the last bar is 9600 - 2400 = 7200, so the anacrusis and the last bar
        // make one full bar; otherwise it is a full 9600 and copies the previous time signature.
        QCOMPARE(score.barAt(4)->actualLength, lastLength);
        QCOMPARE(score.barAt(4)->timeSigCopyPrev, !compensating);
        // The part's key comes from the defaults set before setBarCount: one sharp.
        QCOMPARE(score.part(0)->keySignatureValue(), 1);
        QVERIFY(!score.part(0)->measureAt(0)->keySigCopyPrev);
        QVERIFY(score.part(0)->measureAt(3)->clefCopyPrev);
        QCOMPARE(score.barCountWithoutAnacrusis(), 4);

        // The anacrusis goes: bar 0 with it.
        TNotationBar *second = score.barAt(1);
        // With the anacrusis length cleared, setBarCount drops the short bar 0, so the old bar 1
        // becomes bar 0.
        score.anacrusisLength = 0;
        score.setBarCount(2, 2400);
        QCOMPARE(score.barCount(), 2);
        QCOMPARE(score.barAt(0), second);
        QCOMPARE(score.barAt(0)->irregularLength, 0);
        QCOMPARE(score.barAt(1)->actualLength, compensating ? 9600 - 0 : 9600);
    }

    void barNamesAndPositions()
    {
        TNotationScore score;
        score.defaultTimeSig = TTimeSigClass::ts34;
        score.addPart();
        score.anacrusisLength = 2400;
        score.setBarCount(2, 0);
        QStringList names;
        score.barNames(names);
        QCOMPARE(names, (QStringList{QStringLiteral("Bar 1"), QStringLiteral("Bar 2"), QStringLiteral("Bar 3")}));
        QVector<TNotationBeatPosition> positions;
        // Each position reads bar number, beats in that bar, beat: the quarter anacrusis in 3/4 is
        // bar 0 with only beat 3, and full bars count from 1.
        score.barPositions(positions);
        const QVector<TNotationBeatPosition> expected{{0, 3, 3}, {1, 3, 1}, {1, 3, 2}, {1, 3, 3},
                                                      {2, 3, 1}, {2, 3, 2}, {2, 3, 3}};
        QCOMPARE(positions, expected);
        // An irregular bar counts its own beats; the next bar takes the time signature again.
        score.anacrusisLength = 0;
        score.setBarCount(3, 2400);
        // The 4800 irregular bar in 3/4 counts 4800 / 2400 = 2 beats; bar 2 takes 2/4 of its own,
        // so it also has 2.
        score.barAt(1)->irregularLength = 4800;
        score.barAt(2)->timeSigCopyPrev = false;
        score.barAt(2)->timeSigCode = TTimeSigClass::ts24;
        score.barPositions(positions);
        const QVector<TNotationBeatPosition> mixed{{1, 3, 1}, {1, 3, 2}, {1, 3, 3}, {2, 2, 1},
                                                   {2, 2, 2}, {3, 2, 1}, {3, 2, 2}};
        QCOMPARE(positions, mixed);
    }

    void normalizeAfterLoad()
    {
        TNotationScore score;
        TNotationPart *p = score.addPart();
        p->clefType = TClefTypeClass::ctAlto;
        p->keySigCount = 2;
        p->keySigType = kkFlats;
        for (int b = 0; b < 4; ++b)
            p->addMeasure(-1);
        fillVoice(*p->measureAt(1)->voice(0), QStringLiteral("1C5"));
        TNotationBar *first = score.bar(0);
        first->timeSigCopyPrev = false;
        first->timeSigCode = TTimeSigClass::ts34;
        first->beamGrouping = QStringLiteral("3");
        first->irregularLength = 2400;
        TNotationBar *last = score.bar(3);
        last->timeSigCopyPrev = false;
        last->timeSigCode = TTimeSigClass::ts34;
        last->irregularLength = 4800;
        score.keyTonality = 0;
        // Defaults are taken from the first bar and the first part: 3/4, grouping "3", an
        // anacrusis of 2400 from bar 0's irregular length, and the alto clef and two flats from
        // the part; keyTonality 0 becomes 1.
        score.normalizeAfterLoad();
        QCOMPARE(score.barCount(), 4);
        QCOMPARE(score.defaultTimeSig, int(TTimeSigClass::ts34));
        QCOMPARE(score.defaultBeamGrouping, QStringLiteral("3"));
        QCOMPARE(score.anacrusisLength, 2400);
        // This counts as compensating because the 4800 last bar plus the 2400 anacrusis make one
        // full 7200 bar of 3/4.
        QVERIFY(score.anacrusisCompensating);
        QCOMPARE(score.defaultClefType, int(TClefTypeClass::ctAlto));
        QCOMPARE(score.keySignatureAccidentals(), -2);
        QCOMPARE(score.keyTonality, 1);
        // The empty anacrusis measure gets its rests.
        QCOMPARE(voiceText(*p->measureAt(0)->voiceAt(0)), QStringLiteral("4r"));
        QCOMPARE(score.firstNoteValue(), 4);
        // Not compensating when the last bar does not complete the anacrusis.
        last->irregularLength = 2400;
        // 2400 + 2400 falls short of 7200, so the score is no longer compensating.
        score.normalizeAfterLoad();
        QVERIFY(!score.anacrusisCompensating);
    }

    void firstNoteValue()
    {
        TNotationScore score;
        score.defaultTimeSig = TTimeSigClass::ts68;
        // With no parts, the time signature's lower number is used: 6/8 gives 8.
        QCOMPARE(score.firstNoteValue(), 8);
        // The first part with measures counts.
        score.addPart();
        fillDocument(score, 1, 1, QStringLiteral("2C5 2C5"));
        // Part 0 has no measures, so part 1's first event, a half note, gives 2.
        QCOMPARE(score.firstNoteValue(), 2);
        // A first event without a note value does not.
        score.part(1)->measureAt(0)->voiceAt(0)->event(0)->duration = 0;
        // A first event of duration 0 is passed over, and the value falls back to the time
        // signature's 8.
        QCOMPARE(score.firstNoteValue(), 8);
    }

    void clearContents()
    {
        TNotationScore score;
        fillDocument(score, 2, 3);
        score.alignBarsAndParts();
        // Clears the measures of bar 1 in every part; bar 2 keeps its voice until
        // clearPartContents.
        score.clearBarMeasures(1);
        QCOMPARE(score.part(0)->measureAt(1)->voiceCount(), 0);
        QCOMPARE(score.part(1)->measureAt(2)->voiceCount(), 1);
        // Bar 9 does not exist; the call changes nothing.
        score.clearBarMeasures(9);
        score.clearPartContents();
        QCOMPARE(score.part(1)->measureAt(2)->voiceCount(), 0);
        // Contents go, but each part keeps its three measures.
        QCOMPARE(score.part(1)->measureCount(), 3);
        score.hideStaffLines();
        QCOMPARE(score.part(0)->measureAt(2)->staffLines, 0);
    }

    // ---- keys -------------------------------------------------------------------------------------

    void keySignatureAccidentals_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("kind");
        // Negative counts mean flats and positive ones sharps; 0 means no key signature.
        QTest::newRow("three flats") << -3 << true << 3 << int(kkFlats);
        QTest::newRow("seven sharps") << 7 << true << 7 << int(kkSharps);
        QTest::newRow("none") << 0 << true << 0 << int(kkNone);
        // Counts past seven either way are refused, and the two sharps set first are kept.
        QTest::newRow("eight") << 8 << false << 2 << int(kkSharps);
        QTest::newRow("minus eight") << -8 << false << 2 << int(kkSharps);
    }
    void keySignatureAccidentals()
    {
        QFETCH(int, n);
        QFETCH(bool, accepted);
        QFETCH(int, count);
        QFETCH(int, kind);
        TNotationScore score;
        score.setKeySignatureAccidentals(2);
        QCOMPARE(score.setKeySignatureAccidentals(n), accepted);
        QCOMPARE(score.defaultKeySigCount, count);
        QCOMPARE(score.defaultKeySigKind, kind);
        QCOMPARE(score.keySignatureAccidentals(), accepted ? n : 2);
    }

    void keys()
    {
        TNotationScore score;
        score.setKey(TKey(TTonalityClass::tonHarmonicMinor, 3, false));
        QCOMPARE(score.keyTonality, int(TTonalityClass::tonHarmonicMinor));
        QCOMPARE(score.keySignatureAccidentals(), -3);
        QCOMPARE(score.key(), TKey(TTonalityClass::tonHarmonicMinor, 3, false));
        QCOMPARE(score.keySignatureValue(), TKeySignature(3, false));
        QCOMPARE(score.chordSymbolKey(), score.key());
        fillDocument(score, 2, 2);
        score.alignBarsAndParts();
        score.part(0)->keySigCount = 3;
        score.part(0)->keySigType = kkFlats;
        score.part(0)->measureAt(1)->keyCount = 3;
        // The part's three flats move into the jazz key (-3), and the part's and the measure's key
        // counts are cleared.
        score.useJazzKeySignature();
        QVERIFY(score.jazzKeyUse);
        QCOMPARE(score.jazzKeyValue, -3);
        QCOMPARE(score.chordSymbolKey(), TKey(TTonalityClass::tonHarmonicMinor, 3, false));
        QCOMPARE(score.part(0)->keySigCount, 0);
        QCOMPARE(score.part(0)->measureAt(1)->keyCount, 0);
        score.setKeySignature(TKeySignature(2, true));
        QCOMPARE(score.keySignatureAccidentals(), 2);
        // The chord symbols keep the jazz key.
        QCOMPARE(score.chordSymbolKey().keySignature, TKeySignature(3, false));
    }

    // ---- bar chords ---------------------------------------------------------------------------------

    void barChords()
    {
        TNotationScore score;
        fillDocument(score, 1, 3);
        score.alignBarsAndParts();
        score.insertBarChord(0, newBarChord(0, true, 0, 1));
        score.insertBarChord(1, newBarChord(4800, true, 1, 2));
        score.insertBarChord(2, newBarChord(0, true, 0, 3));
        score.insertBarChord(2, newBarChord(2400, false, 0, 4));
        // Jazz chords sit in rows 0 and 1, giving two jazz rows; the one figured chord gives one
        // figured row.
        QCOMPARE(score.jazzRowCount(), 2);
        QCOMPARE(score.figuredRowCount(), 1);
        QCOMPARE(score.barChordCount(true), 3);
        QCOMPARE(score.barChordCount(false), 1);
        // Inserting a chord records the index of its bar.
        QCOMPARE(score.barAt(1)->chord(0)->barIndex, 1);
        QCOMPARE(score.selectBarChord(1, 4800, true), score.barAt(1)->chord(0));
        // A lookup must match the jazz flag too; the chord at 4800 is jazz, so a figured lookup
        // finds nothing.
        QCOMPARE(score.selectBarChord(1, 4800, false), nullptr);

        // Layout raises the system margins for the rows.
        score.refresh();
        // The chord rows raise the system margins above the score margin of 10: 64 above for the
        // jazz rows and 34 below for the figured row.
        QCOMPARE(score.systemMarginTop, 64);
        QCOMPARE(score.systemMarginBottom, 34);
        score.removeBarChords(true, true);
        // With true, true, one jazz chord is left, chord 1 of bar 0, and the top margin does not
        // shrink.
        QCOMPARE(score.barChordCount(true), 1);
        QCOMPARE(score.barAt(0)->chord(0)->chordNumber, 1);
        QCOMPARE(score.systemMarginTop, 64);
        score.removeBarChords(true, false);
        QCOMPARE(score.barChordCount(true), 0);
        // Once no jazz chords remain, the top margin falls back to the score margin of 10.
        QCOMPARE(score.systemMarginTop, 10);
        // Keep flags: the figured row keeps its first chord.
        score.insertBarChord(1, newBarChord(0, false, 0, 5));
        // With these flags set, the figured chord just inserted in bar 1 survives and the bottom
        // margin stays 34.
        score.setBarChordKeepFlags(true, false);
        score.setBarChordRowsShown(true, false);
        QCOMPARE(score.barChordCount(false), 1);
        QCOMPARE(score.barAt(1)->chord(0)->chordNumber, 5);
        QCOMPARE(score.systemMarginBottom, 34);
        // Hiding every row removes the figured chord, and the bottom margin goes back to 10.
        score.showBarChordRows(false, false, false, false);
        QCOMPARE(score.barChordCount(false), 0);
        QCOMPARE(score.systemMarginBottom, 10);
    }

    void figuredChordTexts()
    {
        notationhooks::installFiguredChordText([](int number, const TChordNaming &naming, int tonality) {
            // The hook's text shows its arguments: chord 12 with figured bass on in tonality 2
            // gives "12/1/2".
            return QStringLiteral("%1/%2/%3").arg(number).arg(naming.figuredBass).arg(tonality);
        });
        TNotationScore score;
        fillDocument(score, 1, 1);
        score.keyTonality = 2;
        score.insertBarChord(0, newBarChord(0, false, 0, 12));
        score.insertBarChord(0, newBarChord(4800, false, 0, 0));
        score.updateBarChordTexts();
        QCOMPARE(score.barAt(0)->chord(0)->text, QStringLiteral("12/1/2"));
        // Chord number 0 is left with empty text.
        QVERIFY(score.barAt(0)->chord(1)->text.isEmpty());
        notationhooks::installFiguredChordText({});
        // With the hook emptied, updating clears the texts it had written.
        score.updateBarChordTexts();
        QVERIFY(score.barAt(0)->chord(0)->text.isEmpty());
    }

    // ---- layout -------------------------------------------------------------------------------------

    void tooWideBarRestartsBreaking()
    {
        // Bar 3 of 6 is wider than the view: it gets a system of its own and widens the target for the
        // systems after it; with three systems made by then the breaking starts again at that width.
        TNotationScore score;
        fillDocument(score, 1, 6);
        // Bar 3 becomes the wide bar of thirty-seconds.
        fillWideBar(score.part(0)->measureAt(3));
        score.justified = TNotationScore::jMulti;
        score.evenLastSystem = false;
        score.setViewportSize(200, 1000);
        score.refresh();
        const int wide = score.barAt(3)->endX;
        QVERIFY(wide > 200);
        // Restarted at the wide bar's width: three bars fit before it, two after it; every system is
        // justified to that width.
        QCOMPARE(systemBarCounts(score), (QList<int>{3, 1, 2}));
        for (int i = 0; i < score.systemCount(); ++i) {
            const TNotationBar *b = score.system(i)->lastBar();
            // Every system ends at the same right edge: the first left plus the wide bar's width,
            // measured to the end of each system's last bar line.
            QCOMPARE(b->position.x + b->barLineX() + b->barLineWidth(), score.firstLeft() + wide);
        }
    }

    void tooWideBarWithoutRestart()
    {
        // Widened while only two systems exist: no restart; the first system was filled against the view's
        // width, the third against the wider one, and all are justified to the wider one.
        TNotationScore score;
        fillDocument(score, 1, 3);
        // Here the wide bar is bar 1, so it is met when only one system has been made.
        fillWideBar(score.part(0)->measureAt(1));
        score.justified = TNotationScore::jMulti;
        score.evenLastSystem = false;
        score.setViewportSize(200, 1000);
        score.refresh();
        QCOMPARE(systemBarCounts(score), (QList<int>{1, 1, 1}));
        const int wide = score.firstLeft() + score.barAt(1)->endX;
        for (int i = 0; i < 3; ++i) {
            const TNotationBar *b = score.barAt(i);
            QCOMPARE(b->position.x + b->barLineX() + b->barLineWidth(), wide);
        }
    }

    void evenOutLastSystem()
    {
        TNotationScore score;
        fillDocument(score, 1, 10, QStringLiteral("2C5 2C5"));
        score.justified = TNotationScore::jMulti;
        score.evenLastSystem = false;
        score.setViewportSize(520, 1000);
        score.refresh();
        // At 520 wide, ten half-note bars break as 8 and 2 when the last system is not evened out.
        QCOMPARE(systemBarCounts(score), (QList<int>{8, 2}));
        score.evenLastSystem = true;
        score.refresh();
        // Evening out moves bars forward until both systems hold 5.
        QCOMPARE(systemBarCounts(score), (QList<int>{5, 5}));
        // The bar that moved to the front of the last system shows the clef.
        QVERIFY(score.system(1)->bar(0)->drawClefs);
        QVERIFY(!score.system(0)->lastBar()->drawClefs);
    }

    void fitToViewport()
    {
        TNotationScore score;
        fillDocument(score, 2, 12);
        score.justified = TNotationScore::jMulti;
        score.setViewportSize(400, 150);
        score.fitToViewport = true;
        int height = 0;
        int width = 0;
        score.layout(height, width);
        // 100, 95, ... down to the first zoom at or below 40.
        QCOMPARE(score.zoom(), 40);
        QVERIFY(height > 150);
        QVERIFY(score.fitToViewport);
        // A tall enough view keeps the zoom at 100 (a zoom below 100 is first reset).
        score.setViewportSize(400, 5000);
        score.layout(height, width);
        QCOMPARE(score.zoom(), 100);
        // A view of 5000 is tall enough at 100.
        QVERIFY(height <= 5000);
    }

    void zoomNinetyNineWidth()
    {
        // At 99 per cent, a width one pixel short of the view counts as the view's width.
        TNotationScore score;
        fillDocument(score, 1, 2);
        score.setZoom(99);
        int height = 0;
        int width = 0;
        score.layout(height, width);
        const int natural = score.toPixels(score.systems()->bounds.right);
        QCOMPARE(width, natural);
        score.setViewportSize(natural + 1, 400);
        score.layout(height, width);
        // At 99 per cent, a view one pixel wider than the natural width is taken as the width; two
        // pixels wider is not, and the natural width is kept.
        QCOMPARE(width, natural + 1);
        score.setViewportSize(natural + 2, 400);
        score.layout(height, width);
        QCOMPARE(width, natural);
        score.setZoom(100);
        score.setViewportSize(score.toPixels(score.systems()->bounds.right) + 1, 400);
        score.layout(height, width);
        // At 100, a view one pixel wider than the systems gives the view's width minus one.
        QCOMPARE(width, score.viewportWidth() - 1);
    }

    void pixelSizes()
    {
        TNotationScore score;
        fillDocument(score, 2, 4);
        score.justified = TNotationScore::jMulti;
        score.setViewportSize(300, 600);
        score.setZoom(150);
        // Setting the zoom has already laid the score out: four systems of two-part bars at this
        // width.
        QCOMPARE(score.systemCount(), 4);
        const TNotationSystem *last = score.system(3);
        const TNotationMeasure *lowest = last->bar(0)->measure(1);
        // From 0: the system's top edge unless the lowest staff reaches above it.
        QCOMPARE(score.systemTop(-1), score.toPixels(last->position.y + std::min(0, lowest->position.y + lowest->bounds.top)));
        // In this layout the lowest staff does not reach above the system, so systemTop(-1) is
        // just the last system's top in pixels.
        QCOMPARE(score.systemTop(-1), score.toPixels(last->position.y));
        QCOMPARE(score.systemBottom(3), score.toPixels(last->position.y + lowest->position.y + lowest->bounds.bottom));
        // The first system's height gets 26 extra pixels, and the full height 22.
        QCOMPARE(score.firstSystemPixelHeight(), score.toPixels(score.system(0)->bounds.height()) + 26);
        QCOMPARE(score.pixelHeight(), score.toPixels(score.systems()->bounds.height()) + 22);
        int widest = 200;
        for (int i = 0; i < score.systemCount(); ++i)
            widest = std::max(widest, score.system(i)->position.x + score.system(i)->bounds.right);
        // Width is taken from the widest system, never under 200 units, plus 26 pixels.
        QCOMPARE(score.pixelWidth(), score.toPixels(widest) + 26);
        score.justified = TNotationScore::jSingleNone;
        score.refresh();
        // Without justification, width comes from the total bar width instead.
        QCOMPARE(score.pixelWidth(), score.toPixels(score.totalBarWidth()) + 26);
        TNotationScore empty;
        QCOMPARE(empty.systemTop(0), 0);
        QCOMPARE(empty.systemBottom(-1), 0);
        // An empty score gives 0 for system top and bottom, and only the 26 extra pixels for the
        // first system's height.
        QCOMPARE(empty.firstSystemPixelHeight(), 26);
    }

    void tapScaleFromContent_data()
    {
        QTest::addColumn<QString>("voice");
        QTest::addColumn<int>("scale");
        // Bar 9600 over the smallest gap, times 18.
        QTest::newRow("quarters") << QStringLiteral("4C5 4C5 4C5 4C5") << 72;
        QTest::newRow("eighths") << QStringLiteral("8C5 8C5 8C5 8C5 8C5 8C5 8C5 8C5") << 144;
        // A tied column: its gap counts 80 per cent.
        QTest::newRow("tie") << QStringLiteral("4C5~ 2C5 4C5") << 90;
        // No gap above 24 ticks: the scale stays as it was.
        QTest::newRow("one whole note") << QStringLiteral("1C5") << 5;
    }
    void tapScaleFromContent()
    {
        QFETCH(QString, voice);
        QFETCH(int, scale);
        TNotationScore score;
        fillDocument(score, 1, 2, voice);
        // A start value of 5 shows whether computeTapScale changed the scale at all.
        score.tapScale = 5;
        score.refresh();
        score.computeTapScale();
        QCOMPARE(score.tapScale, scale);
    }

    void tappedSystemsLineUp()
    {
        TNotationScore score;
        fillDocument(score, 1, 5);
        score.part(0)->keySigCount = 3;
        score.part(0)->keySigType = kkSharps;
        score.justified = TNotationScore::jMulti;
        score.tapScale = 120;
        score.setViewportSize(420, 1000);
        score.refresh();
        // Bars are spaced by the tap spacing, widened so that the first system fills the view.
        QVERIFY(score.tapSpacing() >= 120);
        QCOMPARE(score.systemCount(), 3);
        QCOMPARE(systemBarCounts(score), (QList<int>{2, 2, 1}));
        const int firstEvents = score.barAt(0)->eventColumn(0)->position.x;
        for (int i = 1; i < score.systemCount(); ++i)
            QCOMPARE(score.system(i)->bar(0)->eventColumn(0)->position.x, firstEvents);
        QCOMPARE(score.laterLeft(), score.firstLeft());
    }

    void relayoutOfOneMeasure()
    {
        // Preparing only the edited measure lays out exactly as preparing them all.
        TNotationScore score;
        fillDocument(score, 2, 12, QStringLiteral("8C5 8D5 4E5 4F5 4G5"));
        score.justified = TNotationScore::jMulti;
        score.setViewportSize(500, 2000);
        score.refresh();
        TNotationMeasure *m = score.part(0)->measureAt(5);
        TNotationEntryRequest request;
        request.index = 2;
        request.duration = 16;
        request.noteName = int(TNoteNameClass::nnA);
        request.octave = 5;
        // A sixteenth A5 entered at index 2 replaces the 4E5 and leaves the rest of the beat as
        // 16r and 8r, which is why the bar then has seven event columns.
        QVERIFY(m->voiceAt(0)->enterNote(request));
        // Relayout of only part 0, bar 5, must paint exactly what the full refresh below paints.
        score.relayoutMeasure(0, 5);
        TRecordingCanvas partial;
        score.paint(&partial);
        score.refresh();
        TRecordingCanvas full;
        score.paint(&full);
        QCOMPARE(partial.calls, full.calls);
        QCOMPARE(voiceText(*m->voiceAt(0)), QStringLiteral("8C5 8D5 16A5 16r 8r 4F5 4G5"));
        QCOMPARE(score.barAt(5)->eventColumnCount(), 7);
        // A measure added since: everything is prepared.
        fillVoice(*score.part(1)->addMeasure(-1)->voice(0), QStringLiteral("1C5"));
        // Bar 12 exists only in part 1's new measure, so relayout sets up the whole score: 13
        // bars, with the new bar holding one column.
        score.relayoutMeasure(1, 12);
        QCOMPARE(score.barCount(), 13);
        QCOMPARE(score.barAt(12)->eventColumnCount(), 1);
        // Bar 50 is past the end, and the score stays laid out.
        score.relayoutMeasure(5, 50);
        QVERIFY(score.isLaidOut());
    }

    // ---- painting -----------------------------------------------------------------------------------

    void crossMarker()
    {
        TNotationScore score;
        fillDocument(score, 1, 1);
        score.crossMarker.x = 40;
        score.crossMarker.y = 0;
        TRecordingCanvas none;
        score.paint(&none);
        // With y at 0 no green marker is drawn.
        QVERIFY(none.calls.filter(QStringLiteral("#00ff00")).isEmpty());
        score.crossMarker.y = 30;
        TRecordingCanvas canvas;
        score.paint(&canvas);
        // Half size 8 about (40, 30): a vertical stroke from 22 to 38, then a horizontal one from
        // 32 to 48, both 3 wide.
        const int at = canvas.calls.indexOf(QStringLiteral("line(40,22,40,38,3,#00ff00)"));
        QVERIFY(at > 0);
        QCOMPARE(canvas.calls.at(at + 1), QStringLiteral("line(32,30,48,30,3,#00ff00)"));
        QCOMPARE(canvas.calls.last(), QStringLiteral("restore"));
    }

    void selectionRectangle_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("colour");
        QTest::newRow("select to play") << int(mmSelectToPlay) << QStringLiteral("#08b89d");
        QTest::newRow("select to delete") << int(mmSelectToDelete) << QStringLiteral("#ff0000");
    }
    void selectionRectangle()
    {
        QFETCH(int, mode);
        QFETCH(QString, colour);
        TNotationScore score;
        fillDocument(score, 2, 2);
        score.setViewportSize(1000, 600);
        score.setMouseMode(mode);
        score.refresh();
        // The second part, from the second beat of bar 0 to the third beat of bar 1.
        score.setSelectionRange({1, 0, 2400, 1, 1, 4800});
        const TNotationSystem *s = score.system(0);
        const TNotationBar *b0 = score.barAt(0);
        const TNotationBar *b1 = score.barAt(1);
        const TNotationMeasure *m = b0->measure(1);
        const TNotationDivision *c1 = b0->eventColumn(1);
        const TNotationDivision *c3 = b1->eventColumn(3);
        const int left = b0->position.x + c1->position.x + c1->bounds.left - 6;
        const int top = s->position.y + m->position.y + m->bounds.top;
        // The end offset 4800 takes in the third-beat event: the box runs up to 8 before the
        // fourth column, index 3.
        const int right = b1->position.x + c3->position.x + c3->bounds.left - 8;
        // The box spans from the selected staff's top to one above the system's bottom, and box
        // sizes count both end pixels (right - left + 1).
        const int bottom = s->position.y + s->bounds.bottom - 1;
        QCOMPARE(overlayCalls(score),
                 (QStringList{QStringLiteral("box(%1,%2,%3,%4,2,%5,#00000000)")
                                  .arg(left)
                                  .arg(top)
                                  .arg(right - left + 1)
                                  .arg(bottom - top + 1)
                                  .arg(colour),
                              QStringLiteral("restore")}));
        // A range that runs backwards, or past the bars, is not painted.
        score.setSelectionRange({1, 1, 0, 1, 0, -1});
        QCOMPARE(overlayCalls(score), QStringList());
        score.setSelectionRange({0, 0, 0, 0, 5, -1});
        QCOMPARE(overlayCalls(score), QStringList());
    }

    void selectionOverSystems()
    {
        // One part over three systems: one rectangle a system.
        TNotationScore score;
        fillDocument(score, 1, 4);
        score.justified = TNotationScore::jMulti;
        score.setViewportSize(300, 1000);
        score.setMouseMode(mmSelectToPlay);
        score.refresh();
        QCOMPARE(score.systemCount(), 2);
        score.setSelectionRange({0, 0, 0, 0, 3, -1});
        const QStringList calls = overlayCalls(score);
        // Four bars at 300 wide give two systems, so the selection is drawn as two boxes.
        QCOMPARE(calls.filter(QStringLiteral("box(")).size(), 2);
        QCOMPARE(score.selectionRange, (TNotationRange{0, 0, 0, 0, 3, -1}));
    }

    void rangeValidity_data()
    {
        QTest::addColumn<QVector<int>>("range");
        QTest::addColumn<bool>("valid");
        // An end offset of -1 runs to the end of the bar.
        QTest::newRow("whole bar") << QVector<int>{0, 1, 0, 0, 1, -1} << true;
        QTest::newRow("backwards in a bar") << QVector<int>{0, 1, 480, 0, 1, 240} << false;
        QTest::newRow("backwards by part") << QVector<int>{1, 0, 0, 0, 3, -1} << false;
        QTest::newRow("part out of range") << QVector<int>{0, 0, 0, 2, 0, -1} << false;
        // 9600 is the length of the 4/4 bar, so it lies past the bar's last offset.
        QTest::newRow("offset past the bar") << QVector<int>{0, 0, 9600, 0, 0, -1} << false;
        // A range may go from an earlier bar of part 0 to a later-listed position in part 1; it is
        // checked by part first.
        QTest::newRow("across parts") << QVector<int>{0, 3, 0, 1, 0, 0} << true;
        // A part of -1 marks a cleared range, which is never valid.
        QTest::newRow("cleared") << QVector<int>{-1, 0, 0, -1, 0, 0} << false;
    }
    void rangeValidity()
    {
        QFETCH(QVector<int>, range);
        QFETCH(bool, valid);
        TNotationScore score;
        fillDocument(score, 2, 4);
        score.refresh();
        QCOMPARE(score.rangeIsValid({range[0], range[1], range[2], range[3], range[4], range[5]}), valid);
    }

    void playPositionLine()
    {
        TNotationScore score;
        fillDocument(score, 2, 2);
        score.setViewportSize(1000, 600);
        score.refresh();
        score.setPlayRange(0, 1);
        // In the second bar, on its third beat.
        score.setPlayPosition(9600 + 4800);
        const TNotationSystem *s = score.system(0);
        const TNotationBar *b = score.barAt(1);
        const TNotationDivision *c = b->eventColumn(2);
        const int x = b->position.x + c->position.x + c->bounds.left - 2;
        // The line is not part of overlayCalls, since nothing there starts with a box or triangle;
        // it is the call just before the final restore.
        QCOMPARE(overlayCalls(score), QStringList());
        TRecordingCanvas canvas;
        score.paint(&canvas);
        QCOMPARE(canvas.calls.at(canvas.calls.size() - 2),
                 QStringLiteral("line(%1,%2,%1,%3,2,#08b89d)")
                     .arg(x)
                     .arg(s->position.y + s->bounds.top + 5)
                     .arg(s->position.y + s->bounds.bottom - 5));
        // Only the lower part played: from its staff.
        score.setPlayRange(1, 1);
        const TNotationMeasure *m = b->measure(1);
        TRecordingCanvas lower;
        score.paint(&lower);
        QCOMPARE(lower.calls.at(lower.calls.size() - 2),
                 QStringLiteral("line(%1,%2,%1,%3,2,#08b89d)")
                     .arg(x)
                     .arg(s->position.y + m->position.y + m->bounds.top + 5)
                     .arg(s->position.y + s->bounds.bottom - 5));
        // Past the end, with a bad part, or switched off: nothing.
        for (auto change : {std::function<void()>([&] { score.setPlayPosition(19200); }),
                            std::function<void()>([&] {
                                score.setPlayPosition(0);
                                score.setPlayRange(0, 2);
                            }),
                            std::function<void()>([&] {
                                score.setPlayRange(0, 1);
                                score.showPlayPosition = false;
                            })}) {
            change();
            TRecordingCanvas c2;
            score.paint(&c2);
            QVERIFY(c2.calls.filter(QStringLiteral("#08b89d")).isEmpty());
        }
    }

    void tapMarks()
    {
        TNotationScore score;
        fillDocument(score, 1, 2);
        score.tapScale = 100;
        score.setViewportSize(1000, 600);
        score.refresh();
        const int spacing = score.tapSpacing();
        {
            // The tap spacing grows by the room the bars leave in the view, shared per bar.
            TNotationScore narrow;
            fillDocument(narrow, 1, 2);
            narrow.tapScale = 100;
            narrow.setViewportSize(100, 600);
            narrow.refresh();
            // At a view of 100 nothing is left over, so the spacing is exactly the tap scale.
            QCOMPARE(narrow.tapSpacing(), 100);
            const int room = 1000 - narrow.firstLeft() - narrow.barAt(1)->barLineWidth()
                             + narrow.barAt(0)->barLineWidth() - narrow.barAt(0)->endX - narrow.barAt(1)->endX;
            // The spacing grows by the room left in the wide view, shared between the two bars.
            QCOMPARE(spacing, 100 + room / 2);
        }
        auto tap = [](int time, bool question, TTapEnums::TTapResult result, int bar) {
            TTapItem t;
            t.time = time;
            t.question = question;
            t.result = result;
            t.drawBarIndex = bar;
            return t;
        };
        // Tap times count 1024 per bar: 1536 lands in bar 1 at 512, 1024 at bar 1's start, and
        // 5000 lies past both bars.
        score.setPartTaps(0, {tap(256, false, TTapEnums::Tap_OnTime, 0), tap(1024 + 512, false, TTapEnums::Tap_Early, 0),
                              tap(1024, true, TTapEnums::Tap_Missed, 0), tap(512, true, TTapEnums::Tap_OnTime, 0),
                              tap(5000, false, TTapEnums::Tap_Extra, 0)});
        const TNotationSystem *s = score.system(0);
        const TNotationStaff *staff = s->staff(0);
        const int y = s->position.y + staff->position.y + staff->bounds.bottom - score.barAt(0)->measure(0)->extraBelow;
        const TNotationBar *b0 = score.barAt(0);
        const TNotationBar *b1 = score.barAt(1);
        auto xOf = [&](const TNotationBar *b, int offset) {
            // Marks start 18 after the notes' start, and each offset is scaled by spacing / 1024.
            return b->position.x + b->notesStartX + 18 + offset * spacing / 1024;
        };
        auto colour = [](const char *name) { return colourText(notationhooks::namedColour(QLatin1String(name))); };
        // The expected calls give triangles 11 wide and 5 high for taps that were played, a 3-wide
        // line for a missed question, and a faint 1-wide line from higher up for a question
        // answered on time.
        const QStringList expected{
            QStringLiteral("triangle(%1,%2,11,5,%3)").arg(xOf(b0, 256)).arg(y - 13).arg(colour("Tap_OnTime")),
            QStringLiteral("triangle(%1,%2,11,5,%3)").arg(xOf(b1, 512)).arg(y - 13).arg(colour("Tap_Early")),
            QStringLiteral("line(%1,%2,%1,%3,3,%4)").arg(xOf(b1, 0)).arg(y - 13).arg(y - 2).arg(colour("Tap_Missed")),
            QStringLiteral("line(%1,%2,%1,%3,1,%4)").arg(xOf(b0, 512)).arg(y - 23).arg(y - 2).arg(colour("Tap_FaintLine")),
            // Past the last bar: at its end.
            QStringLiteral("triangle(%1,%2,11,5,%3)").arg(xOf(b1, 1023)).arg(y - 13).arg(colour("Tap_Extra")),
            QStringLiteral("restore"), QStringLiteral("restore")};
        QCOMPARE(overlayCalls(score), expected);
        // Without taps, or without a tap scale, nothing is drawn.
        score.tapScale = 0;
        QCOMPARE(overlayCalls(score), QStringList());
    }

    void rhythmOnlyDisplay()
    {
        TNotationScore score;
        fillDocument(score, 1, 2, QStringLiteral("4C5 4E5 4G5 4F#5"));
        score.refresh();
        TNotationMeasure *m = score.part(0)->measureAt(0);
        QVERIFY(m->allowsRhythmOnly(0));
        // Voice 1 does not exist in this measure, so it cannot be made rhythm-only.
        QVERIFY(!m->allowsRhythmOnly(1));
        QVERIFY(!score.part(0)->hasRhythmOnlyMeasure());
        // The range is half-open: 2400 up to but not including 7200, so 4800 is inside and 0 and
        // 7200 are not.
        m->setRangeRhythmOnly(2400, 7200, true, 1);
        QVERIFY(m->isRhythmOnly());
        QVERIFY(!m->isOffsetRhythmOnly(0));
        QVERIFY(m->isOffsetRhythmOnly(4800));
        QVERIFY(!m->isOffsetRhythmOnly(7200));
        score.refresh();
        const TNotationVoice *v = m->voiceAt(0);
        QVERIFY(!v->event(0)->onMiddleLine);
        // Events inside the range are drawn on the middle line, with staff position 0; the event
        // at 7200 is not.
        QVERIFY(v->event(1)->onMiddleLine);
        QCOMPARE(v->event(1)->notes.note(0)->staffPosition, 0);
        QVERIFY(!v->event(3)->onMiddleLine);
        // Taking a range out of the middle leaves two ranges.
        m->setRangeRhythmOnly(4000, 5000, false, 1);
        QCOMPARE(m->rhythmOnlyRanges.size(), 2);
        // The whole bar of the editable part.
        score.part(0)->editable = true;
        // Part 0 is made editable first, so this whole-bar call has a part to reach.
        score.barAt(1)->setRhythmOnly(true, score.parts(), 1, true);
        QVERIFY(score.barAt(1)->isRhythmOnly(score.parts()));
        // Switching the part off clears every rhythm-only measure, including bar 0's remaining
        // ranges.
        score.part(0)->setRhythmOnly(false, 0);
        QVERIFY(!score.part(0)->hasRhythmOnlyMeasure());
    }

private:
    std::unique_ptr<TFixedMetricsScope> m_metrics;
};

VELNOR_TEST_CLASS(TestNotationDocument);
#include "tst_notationdocument.moc"
