// The notation vocabulary: stored names of the enumerations, rectangles, points and statistics, and the
// value functions in the model's units (lengths, note values, note names, keys, time signatures, zoom and
// the stem rule).
#include "support/testmain.h"

#include "notation/notationtypes.h"

#include <QtTest/QTest>

using namespace notation;

using ParseFn = bool (*)(const QString &, int &);
using TextFn = QString (*)(int);
// Both function-pointer types must be registered as metatypes so that QTest::addColumn and QFETCH
// can store them in the data table and read them back.
Q_DECLARE_METATYPE(ParseFn)
Q_DECLARE_METATYPE(TextFn)

class TestNotationTypes : public QObject
{
    Q_OBJECT
private slots:
    // Each row pairs a parser and a text function with the full list of stored names, ordered so
    // that a name's index is its enumeration value.
    void enumerationNamesRoundTrip_data()
    {
        QTest::addColumn<ParseFn>("parse");
        QTest::addColumn<TextFn>("text");
        QTest::addColumn<QStringList>("names");
        // The casts pick each function as the exact ParseFn or TextFn signature that the column
        // was declared with.
        QTest::newRow("accidental") << ParseFn(parseAccidentalType) << TextFn(accidentalTypeText)
                                    << QStringList{"None", "DoubleFlat", "Flat", "Natural", "Sharp", "DoubleSharp"};
        QTest::newRow("bar line") << ParseFn(parseBarLineType) << TextFn(barLineTypeText)
                                  << QStringList{"Single", "Double", "DoubleThickLeft", "DoubleThickRight", "None"};
        QTest::newRow("clef") << ParseFn(parseClefType) << TextFn(clefTypeText)
                              << QStringList{"Treble", "Bass", "Alto", "Tenor", "None", "Percussion"};
        QTest::newRow("division") << ParseFn(parseDivisionKind) << TextFn(divisionKindText)
                                  << QStringList{"InstrumentName", "Brace", "Bracket", "SystemLine", "RepeatLeft",
                                                 "Clef", "KeySig", "TimeSig", "Event", "ClefChange", "RepeatRight",
                                                 "BarLine", "KeySigChange"};
        QTest::newRow("text kind") << ParseFn(parseTextKind) << TextFn(textKindText)
                                   << QStringList{"ClefOctaveTop", "ClefOctaveBottom", "PartName", "PartLabel",
                                                  "TupletAbove", "TupletBelow", "TupletStem"};
        QTest::newRow("alignment") << ParseFn(parseAlignment) << TextFn(alignmentText)
                                   << QStringList{"Left", "Center", "Right"};
        QTest::newRow("beam kind") << ParseFn(parseBeamKind) << TextFn(beamKindText)
                                   << QStringList{"SingleNone", "SingleLeft", "SingleMiddle", "Single", "Multi"};
        QTest::newRow("edit mode") << ParseFn(parseEditMode) << TextFn(editModeText)
                                   << QStringList{"Normal", "Editable", "Highlight"};
        QTest::newRow("mouse mode") << ParseFn(parseMouseMode) << TextFn(mouseModeText)
                                    << QStringList{"Nothing", "HighlightEventFG", "HighlightEventBG", "EditingNotes",
                                                   "EditingChords", "EditingBarLines", "EditingKeySig",
                                                   "EditingBeamingHard", "EditingBeamingEasy", "SelectTimeSig",
                                                   "SelectToPlay", "SelectToDelete", "SelectToClear",
                                                   "SelectSticky", "EditingFiguredChords", "EditingJazzChords",
                                                   "DrillFiguredChords", "DrillJazzChords",
                                                   "DrillSelectAnswerPart"};
        QTest::newRow("group position") << ParseFn(parseGroupPosition) << TextFn(groupPositionText)
                                        << QStringList{"None", "Only", "Start", "Middle", "End"};
        QTest::newRow("stem direction") << ParseFn(parseStemDirection) << TextFn(stemDirectionText)
                                        << QStringList{"Either", "Down", "Up"};
        QTest::newRow("vertical position") << ParseFn(parseVerticalPosition) << TextFn(verticalPositionText)
                                           << QStringList{"Top", "Middle", "Bottom"};
    }
    void enumerationNamesRoundTrip()
    {
        QFETCH(ParseFn, parse);
        QFETCH(TextFn, text);
        QFETCH(QStringList, names);
        // Both directions are checked for each index: text(i) must give the stored name, and
        // parsing that name must give i back.
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(text(i), names.at(i));
            int value = -1;
            QVERIFY(parse(names.at(i), value));
            QCOMPARE(value, i);
        }
        // Exact, case-sensitive; a failed parse leaves the value alone.
        int value = 77;
        // These two cases show that matching is exact: a lower-cased name and a name with a
        // trailing space are both rejected. Because value started at 77 and still holds 77
        // afterwards, a failed parse does not write its output.
        QVERIFY(!parse(names.first().toLower(), value));
        QVERIFY(!parse(names.first() + QLatin1Char(' '), value));
        QCOMPARE(value, 77);
        // One past the last listed value has no name, so the text function gives an empty string
        // rather than a made-up label.
        QCOMPARE(text(names.size()), QString());
    }

    void specialNames()
    {
        int value = -1;
        // User text kinds are named USER plus a digit and start at 100: "USER3" parses to 103, and
        // 100 prints as "USER0".
        QVERIFY(parseTextKind(QStringLiteral("USER3"), value));
        QCOMPARE(value, 103);
        QCOMPARE(textKindText(103), QStringLiteral("USER3"));
        QCOMPARE(textKindText(100), QStringLiteral("USER0"));
        value = -1;
        // A non-digit suffix or a bare "USER" is rejected, and value stays at -1.
        QVERIFY(!parseTextKind(QStringLiteral("USERx"), value));
        QVERIFY(!parseTextKind(QStringLiteral("USER"), value));
        QCOMPARE(value, -1);

        value = -1;
        // The mouse-mode parser accepts more than the canonical list: an empty string gives
        // mmNothing, and two extra names, "FiguredEdit" and "JazzChordEdit", map to the figured
        // and jazz chord editing modes.
        QVERIFY(parseMouseMode(QString(), value));
        QCOMPARE(value, int(mmNothing));
        QVERIFY(parseMouseMode(QStringLiteral("FiguredEdit"), value));
        QCOMPARE(value, int(mmEditingFiguredChords));
        QVERIFY(parseMouseMode(QStringLiteral("JazzChordEdit"), value));
        QCOMPARE(value, int(mmEditingJazzChords));
    }

    // Select levels are a bit set written as blank-separated words.
    void selectLevels_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("flags");
        QTest::newRow("empty") << QString() << true << 0;
        // "Part" and "Bar" give 2 | 4 = 6, and the double blank between them is accepted.
        QTest::newRow("two blanks") << QStringLiteral("Part  Bar") << true << 6;
        QTest::newRow("all") << QStringLiteral("All Part Bar Measure Voice Event Note Pitch") << true << 255;
        // In failing rows the expected -1 equals the starting value in selectLevels, so these rows
        // only pass if a failed parse leaves value alone. Matching is case-sensitive, as the
        // "part" row shows.
        QTest::newRow("unknown") << QStringLiteral("Part Staff") << false << -1;
        QTest::newRow("lower case") << QStringLiteral("part") << false << -1;
    }
    void selectLevels()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, flags);
        int value = -1;
        QCOMPARE(parseSelectLevels(text, value), ok);
        QCOMPARE(value, flags);
    }

    // Text output uses a fixed order, not the order the flags were combined in: slBar | slPart |
    // slPitch prints as "Part Bar Pitch".
    void selectLevelTexts()
    {
        QCOMPARE(selectLevelsText(slBar | slPart | slPitch), QStringLiteral("Part Bar Pitch"));
        QCOMPARE(selectLevelsText(0), QString());
        QCOMPARE(selectLevelText(slVoice), QStringLiteral("Voice"));
        // selectLevelText names a single flag only, so a combination of two flags gives an empty
        // string.
        QCOMPARE(selectLevelText(slVoice | slNote), QString());
        int value = 0;
        QVERIFY(parseSelectLevel(QStringLiteral("Pitch"), value));
        QCOMPARE(value, 128);
    }

    // TNotationRect is built from left, top, right and bottom. Right and bottom are exclusive:
    // fromXYWH(1, 2, 10, 20) has right 1 + 10 = 11 and bottom 2 + 20 = 22.
    void rectangles()
    {
        const TNotationRect a = TNotationRect::fromXYWH(1, 2, 10, 20);
        QCOMPARE(a, TNotationRect(1, 2, 11, 22));
        QCOMPARE(a.width(), 10);
        QCOMPARE(a.height(), 20);
        QVERIFY(a.isValid());
        QVERIFY(!TNotationRect().isValid());
        // A rectangle whose width is zero (left equals right, both 5) is invalid, and so is a
        // default-built one.
        QVERIFY(!TNotationRect(5, 0, 5, 10).isValid());
        int x, y, w, h;
        a.toXYWH(x, y, w, h);
        QCOMPARE(QList<int>({x, y, w, h}), QList<int>({1, 2, 10, 20}));

        QCOMPARE(a.united(TNotationRect(-5, 10, 3, 40)), TNotationRect(-5, 2, 11, 40));
        // Because edges are half-open, the rectangle starting at (10, 21) overlaps a in the single
        // cell from 10 to 11 and 21 to 22, while one starting at x = 11, a's right edge, only
        // touches it and does not intersect.
        QVERIFY(a.intersects(TNotationRect(10, 21, 20, 30)));
        QVERIFY(!a.intersects(TNotationRect(11, 0, 20, 30)));
        TNotationRect r;
        // intersected writes the overlap into r and reports whether there was any. The overlap of
        // (1,2,11,22) with (5,5,50,50) is (5,5,11,22).
        QVERIFY(r.intersected(a, TNotationRect(5, 5, 50, 50)));
        QCOMPARE(r, TNotationRect(5, 5, 11, 22));
        QVERIFY(!r.intersected(a, TNotationRect(11, 0, 20, 30)));
        QCOMPARE(a.movedBy(3, -2), TNotationRect(4, 0, 14, 20));
        QCOMPARE(a.movedBy(TNotationPoint(-1, 1)), TNotationRect(0, 3, 10, 23));
        // inflated pushes every side out by the amount: (1,2,11,22) becomes (-1,0,13,24).
        QCOMPARE(a.inflated(2), TNotationRect(-1, 0, 13, 24));
        // grown adds each field of the argument to the same side: left 1 + -1 = 0, top 2 + -2 = 0,
        // right 11 + 3 = 14, bottom 22 + 4 = 26.
        QCOMPARE(a.grown(TNotationRect(-1, -2, 3, 4)), TNotationRect(0, 0, 14, 26));
        QCOMPARE(a.toText(), QStringLiteral("L=1,T=2; R=11,B=22"));
    }

    void points()
    {
        const TNotationPoint p(3, -4);
        QCOMPARE(p + TNotationPoint(1, 1), TNotationPoint(4, -3));
        QCOMPARE(p - TNotationPoint(1, 1), TNotationPoint(2, -5));
        QCOMPARE(-p, TNotationPoint(-3, 4));
        // scaled multiplies by the first argument and then divides by the second in integers:
        // 10*3/2 = 15 and 7*3/2 = 21/2 = 10.
        QCOMPARE(TNotationPoint(10, 7).scaled(3, 2), TNotationPoint(15, 10));
        QCOMPARE(p.toText(), QStringLiteral("X=3,Y=-4"));
    }

    // TNotationStats keeps count, sum, minimum and maximum. The average is the sum divided by the
    // count, and 0 when nothing has been added.
    void statistics()
    {
        TNotationStats s;
        // An empty stats gives 0 here rather than dividing by a zero count.
        QCOMPARE(s.average(), 0);
        s.add(-20);
        QCOMPARE(s.maximum, -20);
        QCOMPARE(s.minimum, -20);
        s.add(5);
        s.add(-6);
        QCOMPARE(s.count, 3);
        QCOMPARE(s.sum, -21);
        QCOMPARE(s.maximum, 5);
        QCOMPARE(s.minimum, -20);
        // The average is -21 / 3 = -7.
        QCOMPARE(s.average(), -7);

        TNotationStats one;
        one.add(30);
        TNotationStats empty;
        // When one side of a merge is empty, the minimum and maximum come from the other side
        // alone. Merging into an empty stats adopts 30 as both extremes, and merging an empty
        // stats into one does not pull its extremes toward the empty side's initial values.
        empty.merge(one);
        QCOMPARE(empty.count, 1);
        QCOMPARE(empty.maximum, 30);
        QCOMPARE(empty.minimum, 30);
        // Merging nothing keeps the extremes.
        one.merge(TNotationStats());
        QCOMPARE(one.maximum, 30);
        QCOMPARE(one.minimum, 30);
        s.merge(one);
        QCOMPARE(s.count, 4);
        QCOMPARE(s.maximum, 30);
        QCOMPARE(s.minimum, -20);
        s.reset();
        QCOMPARE(s.count, 0);
        QCOMPARE(s.sum, 0);
    }

    // Each row uses a whole note of 9600 ticks, given as the third argument of durationTicks. The
    // value is the note's denominator, with 5 taken as the breve.
    void durations_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("dots");
        QTest::addColumn<int>("ticks");
        // The breve is twice the whole note: 2 * 9600 = 19200.
        QTest::newRow("breve") << 5 << 0 << 19200;
        QTest::newRow("dotted quarter") << 4 << 1 << 3600;
        // Each dot adds half of the previous part: 2400 + 1200 + 600 = 4200 for a double-dotted
        // quarter.
        QTest::newRow("double-dotted quarter") << 4 << 2 << 4200;
        QTest::newRow("none dotted") << 0 << 1 << 0;
        QTest::newRow("32nd") << 32 << 0 << 300;
        // For a triple-dotted half: 4800 + 2400 + 1200 + 600 = 9000.
        QTest::newRow("triple-dotted half") << 2 << 3 << 9000;
    }
    void durations()
    {
        QFETCH(int, value);
        QFETCH(int, dots);
        QFETCH(int, ticks);
        // A value of 0 gives 0 ticks even with a dot, as the "none dotted" row shows.
        QCOMPARE(durationTicks(value, dots, 9600), ticks);
    }

    // noteValueOfTicks is the inverse of durationTicks. It accepts only tick counts that some
    // listed value and dot count produce, and the rows bound how short and how dotted the value
    // may be.
    void noteValuesOfTicks_data()
    {
        QTest::addColumn<int>("ticks");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("dots");
        QTest::newRow("dotted quarter") << 3600 << true << 4 << 1;
        QTest::newRow("dotted half") << 7200 << true << 2 << 1;
        QTest::newRow("double-dotted quarter") << 4200 << true << 4 << 2;
        QTest::newRow("whole") << 9600 << true << 1 << 0;
        QTest::newRow("breve") << 19200 << true << 5 << 0;
        QTest::newRow("dotted breve") << 28800 << true << 5 << 1;
        QTest::newRow("double-dotted breve") << 33600 << true << 5 << 2;
        QTest::newRow("dotted 16th") << 900 << true << 16 << 1;
        QTest::newRow("double-dotted 8th") << 2100 << true << 8 << 2;
        // These values are not accepted: 1050 (a double-dotted 16th), 450 (a dotted 32nd), 100,
        // 6000 (five eighths, which no dotting of a plain value yields) and 0.
        QTest::newRow("double-dotted 16th") << 1050 << false << 0 << 0;
        QTest::newRow("dotted 32nd") << 450 << false << 0 << 0;
        QTest::newRow("too short") << 100 << false << 0 << 0;
        QTest::newRow("five eighths") << 6000 << false << 0 << 0;
        QTest::newRow("zero") << 0 << false << 0 << 0;
    }
    void noteValuesOfTicks()
    {
        QFETCH(int, ticks);
        QFETCH(bool, found);
        QFETCH(int, value);
        QFETCH(int, dots);
        int v = 0;
        int d = 0;
        QCOMPARE(noteValueOfTicks(ticks, v, d), found);
        if (found) {
            QCOMPARE(v, value);
            QCOMPARE(d, dots);
            // Here durationTicks is called with its default whole-note length, so the round trip
            // only passes if that default also makes a whole note 9600 ticks.
            QCOMPARE(durationTicks(v, d), ticks);
        }
    }

    void flagsAndNoteNames()
    {
        // The number of flags grows with the value from one for an eighth to three for a 32nd,
        // stays at three for a 64th, and is zero for a quarter.
        QCOMPARE(flagCount(8, false), 1);
        QCOMPARE(flagCount(16, false), 2);
        QCOMPARE(flagCount(32, false), 3);
        QCOMPARE(flagCount(64, false), 3);
        QCOMPARE(flagCount(4, false), 0);
        // When the second argument is true, even a 16th gets no flags.
        QCOMPARE(flagCount(16, true), 0);

        // The expected numbers here fit a note name equal to the letter times five plus the
        // accidental index: noteNameOf(6, 1) = 6*5 + 1 = 31, and letterOf and accidentalIndexOf
        // split 31 back into 6 and 1.
        QCOMPARE(noteNameOf(6, 1), 31);
        QCOMPARE(letterOf(31), 6);
        QCOMPARE(notation::accidentalIndexOf(31), 1);
        QCOMPARE(withAccidental(2, 3), 3);
        QCOMPARE(accidentalTypeOfNote(23), int(acSharp));
        QCOMPARE(accidentalTypeFromIndex(0), int(acDoubleFlat));
        QCOMPARE(accidentalIndexFromType(acNatural), 2);
        QCOMPARE(letterFromA(27), 0); // A
        QCOMPARE(letterFromA(2), 2);  // C
        QCOMPARE(noteLetterText(17, 4), QStringLiteral("F4"));
        QCOMPARE(diatonicStep(5, 32), 41);
    }

    void lettersFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alteration");
        QTest::addColumn<int>("noteName");
        // Any text that is not a single upper-case letter from A to G gives the same note name,
        // 35. This covers "H", empty text, lower case and two letters.
        QTest::newRow("H") << QStringLiteral("H") << 0 << 35;
        QTest::newRow("empty") << QString() << 0 << 35;
        QTest::newRow("lower case") << QStringLiteral("c") << 0 << 35;
        QTest::newRow("two letters") << QStringLiteral("CD") << 0 << 35;
        // For a valid letter, the alteration moves the note name within that letter's slots: "C"
        // with +1 gives 3, and "B" with -1 gives 31.
        QTest::newRow("C sharp") << QStringLiteral("C") << 1 << 3;
        QTest::newRow("B flat") << QStringLiteral("B") << -1 << 31;
        QTest::newRow("A") << QStringLiteral("A") << 0 << 27;
        QTest::newRow("G double sharp") << QStringLiteral("G") << 2 << 24;
    }
    void lettersFromText()
    {
        QFETCH(QString, text);
        QFETCH(int, alteration);
        QFETCH(int, noteName);
        QCOMPARE(noteNameFromLetterText(text, alteration), noteName);
    }

    // octaveShiftText updates current in place. The second argument is the target octave, and the
    // third chooses relative marks over an absolute "O" form.
    void octaveShifts()
    {
        int current = 5;
        QCOMPARE(octaveShiftText(current, 5, true), QString());
        // Going from 5 up to 7 gives one ">" per octave and stores 7 in current. The next call
        // then starts from 7, so going to 4 gives three "<".
        QCOMPARE(octaveShiftText(current, 7, true), QStringLiteral(">>"));
        QCOMPARE(current, 7);
        QCOMPARE(octaveShiftText(current, 4, true), QStringLiteral("<<<"));
        QCOMPARE(octaveShiftText(current, 6, false), QStringLiteral("O6"));
        QCOMPARE(current, 6);
    }

    // TKeySignature holds an accidental count and whether the accidentals are sharps. The signed
    // form counts flats as negative.
    void keySignatures()
    {
        QCOMPARE(keySignatureValue(3, kkFlats), TKeySignature(3, false));
        QCOMPARE(keySignatureValue(2, kkSharps), TKeySignature(2, true));
        int count = -1;
        int kind = -1;
        fromKeySignatureValue(TKeySignature(4, false), count, kind);
        QCOMPARE(count, 4);
        QCOMPARE(kind, int(kkFlats));
        QCOMPARE(signedKeyCount(3, kkFlats), -3);
        QCOMPARE(signedKeyCount(7, kkSharps), 7);
        // Counts above seven, or a count with kkNone, give 0 instead of an out-of-range signed
        // count.
        QCOMPARE(signedKeyCount(8, kkSharps), 0);
        QCOMPARE(signedKeyCount(2, kkNone), 0);

        // The reverse conversion rejects magnitudes above seven. Zero succeeds with count 0 and
        // kkNone.
        QVERIFY(!fromSignedKeyCount(8, count, kind));
        QVERIFY(!fromSignedKeyCount(-8, count, kind));
        QVERIFY(fromSignedKeyCount(0, count, kind));
        QCOMPARE(count, 0);
        QCOMPARE(kind, int(kkNone));
        QVERIFY(fromSignedKeyCount(-7, count, kind));
        QCOMPARE(count, 7);
        QCOMPARE(kind, int(kkFlats));
    }

    // Bar length is the count times the unit's share of a 9600-tick whole note, and the beat is
    // that share alone.
    void timeSignatures_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("bar");
        QTest::addColumn<int>("beat");
        QTest::newRow("4/4") << int(TTimeSigClass::ts44) << 4 << 4 << 9600 << 2400;
        QTest::newRow("3/4") << int(TTimeSigClass::ts34) << 3 << 4 << 7200 << 2400;
        // For 12/8, the beat is 9600 / 8 = 1200 and the bar is 12 * 1200 = 14400.
        QTest::newRow("12/8") << int(TTimeSigClass::ts128) << 12 << 8 << 14400 << 1200;
        QTest::newRow("2/2") << int(TTimeSigClass::ts22) << 2 << 2 << 9600 << 4800;
        QTest::newRow("7/16") << int(TTimeSigClass::ts716) << 7 << 16 << 4200 << 600;
        QTest::newRow("common") << int(TTimeSigClass::tsC) << 4 << 4 << 9600 << 2400;
        QTest::newRow("cut") << int(TTimeSigClass::tsCC) << 2 << 2 << 9600 << 4800;
        // Common time reads as 4/4 and cut time as 2/2. tsNone also falls back to 4/4.
        QTest::newRow("none") << int(TTimeSigClass::tsNone) << 4 << 4 << 9600 << 2400;
    }
    void timeSignatures()
    {
        QFETCH(int, code);
        QFETCH(int, count);
        QFETCH(int, unit);
        QFETCH(int, bar);
        QFETCH(int, beat);
        QCOMPARE(timeSigCount(code), count);
        QCOMPARE(timeSigUnit(code), unit);
        QCOMPARE(barLength(code), bar);
        QCOMPARE(beatLength(code), beat);
    }

    // With no clef, the effective clef is treble, while a real clef is kept as it is.
    void smallHelpers()
    {
        QCOMPARE(effectiveClef(TClefTypeClass::ctNone), TClefTypeClass::ctTreble);
        QCOMPARE(effectiveClef(TClefTypeClass::ctBass), TClefTypeClass::ctBass);
        QCOMPARE(notation::midpoint(10, 3), 6);
        // midpoint rounds down, not toward zero: (10 + 3) / 2 = 6.5 gives 6, and (-7 + 2) / 2 =
        // -2.5 gives -3.
        QCOMPARE(notation::midpoint(-7, 2), -3);
        QCOMPARE(notation::sign(-4), -1);
        QCOMPARE(notation::sign(0), 0);
        // The flags are tested as bit masks: 11 is binary 1011, so bit 2 is set and bit 4 is not.
        // Setting 4 gives 15, and clearing 2 gives 9.
        QVERIFY(testFlag(11, 2));
        QVERIFY(!testFlag(11, 4));
        QCOMPARE(setFlag(11, 4, true), 15);
        QCOMPARE(setFlag(11, 2, false), 9);
    }

    // The zoom moves along a fixed ladder of steps from 32 to 310. A zoom between two steps moves
    // to the nearest step in the requested direction, as 105 goes in to 110 and out to 100.
    void zoomSteps_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("in");
        QTest::addColumn<int>("out");
        QTest::newRow("100") << 100 << 110 << 88;
        // At the ends the ladder clamps: zooming out from 32 stays at 32, and zooming in from 310
        // stays at 310.
        QTest::newRow("32") << 32 << 37 << 32;
        QTest::newRow("37") << 37 << 43 << 32;
        QTest::newRow("250") << 250 << 310 << 200;
        QTest::newRow("310") << 310 << 310 << 250;
        // A zoom outside the ladder snaps to its nearest end in both directions: 400 gives 310,
        // and 10 gives 32.
        QTest::newRow("between") << 105 << 110 << 100;
        QTest::newRow("above") << 400 << 310 << 310;
        QTest::newRow("below") << 10 << 32 << 32;
    }
    void zoomSteps()
    {
        QFETCH(int, zoom);
        QFETCH(int, in);
        QFETCH(int, out);
        QCOMPARE(zoomInStep(zoom), in);
        QCOMPARE(zoomOutStep(zoom), out);
    }

    // Positions are note-head offsets, added to a TNotationStats so that chooseStem sees their
    // minimum and maximum. The rows check the chosen direction and stem extension.
    void stemRule_data()
    {
        QTest::addColumn<int>("requested");
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<bool>("shortStems");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("hasFlag");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("extension");
        const QList<int> none;
        // With no notes, or with a head on the middle line, the stem goes up with the base
        // extension of 34.
        QTest::newRow("no notes") << int(sdEither) << none << false << 4 << false << int(sdUp) << 34;
        // When the stem direction is left open, heads below zero take a down stem, and a head at
        // 40 takes an up stem. A head far from zero lengthens the stem to the distance of the
        // nearest head: the maximum -40 gives 40, and the single head at -50 gives 50. Nearer
        // heads keep the base 34.
        QTest::newRow("lowest head at -40") << int(sdEither) << QList<int>{-40, -60} << false << 4 << false
                                             << int(sdDown) << 40;
        QTest::newRow("single note at -50") << int(sdEither) << QList<int>{-50} << false << 4 << false
                                             << int(sdDown) << 50;
        QTest::newRow("note at -20") << int(sdEither) << QList<int>{-20} << false << 4 << false << int(sdDown) << 34;
        QTest::newRow("note at 40") << int(sdEither) << QList<int>{40} << false << 4 << false << int(sdUp) << 40;
        QTest::newRow("middle line") << int(sdEither) << QList<int>{0} << false << 4 << false << int(sdUp) << 34;
        // When an up stem is forced on heads that would naturally take a down stem, the extension
        // shrinks as the head moves away from zero: -3 keeps 34, -7 gives 31, -12 gives 27, and
        // -30 is held at 24.
        QTest::newRow("forced up at -12") << int(sdUp) << QList<int>{-12} << false << 4 << false << int(sdUp) << 27;
        QTest::newRow("forced up at -3") << int(sdUp) << QList<int>{-3} << false << 4 << false << int(sdUp) << 34;
        QTest::newRow("forced up at -7") << int(sdUp) << QList<int>{-7} << false << 4 << false << int(sdUp) << 31;
        QTest::newRow("forced up at -30") << int(sdUp) << QList<int>{-30} << false << 4 << false << int(sdUp) << 24;
        // For a forced down stem at 20, the flagged eighth and the 32nd keep 34, while the quarter
        // is cut to 24.
        QTest::newRow("forced down flagged eighth") << int(sdDown) << QList<int>{20} << false << 8 << true
                                                    << int(sdDown) << 34;
        QTest::newRow("forced down 32nd") << int(sdDown) << QList<int>{20} << false << 32 << false << int(sdDown)
                                          << 34;
        QTest::newRow("forced down quarter") << int(sdDown) << QList<int>{20} << false << 4 << false << int(sdDown)
                                             << 24;
        // When the request matches the natural direction, the natural extension is kept, here 50
        // for a head at -50.
        QTest::newRow("request equals natural") << int(sdDown) << QList<int>{-50} << false << 4 << false
                                                << int(sdDown) << 50;
        // With short stems, these rows give 34 to the flagged eighth and 24 to a quarter or to a
        // value of 0, even for a head at -50 that would otherwise need 50.
        QTest::newRow("short stems eighth") << int(sdUp) << QList<int>{-50} << true << 8 << true << int(sdUp) << 34;
        QTest::newRow("short stems quarter") << int(sdDown) << QList<int>{0} << true << 4 << false << int(sdDown)
                                             << 24;
        QTest::newRow("short stems no value") << int(sdDown) << QList<int>{0} << true << 0 << false << int(sdDown)
                                              << 24;
        // Short stems take effect only with an explicit direction. Under sdEither the natural rule
        // applies unchanged.
        QTest::newRow("short stems need a request") << int(sdEither) << QList<int>{0} << true << 8 << false
                                                    << int(sdUp) << 34;
    }
    void stemRule()
    {
        QFETCH(int, requested);
        QFETCH(QList<int>, positions);
        QFETCH(bool, shortStems);
        QFETCH(int, value);
        QFETCH(bool, hasFlag);
        QFETCH(int, direction);
        QFETCH(int, extension);
        TNotationStats stats;
        for (int p : positions)
            stats.add(p);
        int ext = -1;
        int dir = -1;
        // ext and dir start at -1, so the comparisons also show that chooseStem wrote both
        // outputs.
        chooseStem(requested, stats, shortStems, value, hasFlag, ext, dir);
        QCOMPARE(dir, direction);
        QCOMPARE(ext, extension);
    }
};

VELNOR_TEST_CLASS(TestNotationTypes);
#include "tst_notationtypes.moc"
