// The selection text of notation extracts: parsing, the parse errors and writing back.
#include "support/testmain.h"

#include "notation/notationselection.h"
#include "notation/selectiontexts.h"

#include <QtTest/QTest>

Q_DECLARE_METATYPE(TNotationSelectionItem)

namespace {

// Joins the numbers with commas and no blanks, so an empty list gives an empty string and
// describe() can still print "play[]" for a list that is present but empty.
QString listText(const QVector<int> &list)
{
    QStringList t;
    for (int v : list)
        t << QString::number(v);
    return t.join(QLatin1Char(','));
}

// A compact picture of a parsed record: flags, lists, switches off and positions.
QString describe(const TNotationSelection &s)
{
    QStringList d;
    // A list is shown only when its has-flag is set, so an empty but present list ("play[]") stays
    // distinct from a list never read (nothing printed).
    if (s.hasPlayedParts)
        d << QStringLiteral("play[%1]").arg(listText(s.playedParts));
    if (s.hasVisibleParts)
        d << QStringLiteral("view[%1]").arg(listText(s.visibleParts));
    if (s.hasEditableParts)
        d << QStringLiteral("edit[%1]").arg(listText(s.editableParts));
    if (s.hasPercussionParts)
        d << QStringLiteral("perc[%1]").arg(listText(s.percussionParts));
    // Only the switches that are off get printed, in this fixed order, so a record with every
    // switch on adds nothing here; this order need not match the order toText writes them in.
    const QList<QPair<bool, const char *>> switches = {
        {s.showJazzChords, "-jazz"},      {s.showFiguredChords, "-figured"}, {s.showFinalBarLine, "-final"},
        {s.showBarLines, "-barlines"},    {s.showClefs, "-clefs"},           {s.showKeySignatures, "-keys"},
        {s.showPartNames, "-names"},      {s.showStaffLines, "-staff"},      {s.showTimeSignatures, "-time"}};
    for (const auto &sw : switches)
        if (!sw.first)
            d << QLatin1String(sw.second);
    // Positions keep the order they were read in. A three-number item shows startOffset -1:
    // "0,2,4" becomes (0,2,-1,4).
    for (const TNotationSelectionItem &p : s.positions)
        d << QStringLiteral("(%1,%2,%3,%4)").arg(p.partIndex).arg(p.barIndex).arg(p.startOffset).arg(p.end);
    return d.join(QLatin1Char(' '));
}

} // namespace

class TNotationSelectionTest : public QObject
{
    Q_OBJECT
private slots:
    void parse_data()
    {
        // The columns are the source text, the describe() picture of the parsed record, the error
        // text the constructor reports (empty when there is none), and the text toText writes
        // back.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("written");

        QTest::newRow("empty") << "" << "" << "" << "";
        QTest::newRow("play view time position")
            << "Play 0,1;View 0;XTSG;0,2,4;" << "play[0,1] view[0] -time (0,2,-1,4)" << ""
            << "Play 0,1;View 0;XTSG;0,2,4;";
        QTest::newRow("stretch of a bar") << "1,3,480,960;" << "(1,3,480,960)" << "" << "1,3,480,960;";
        QTest::newRow("last item without ;") << "Edit 2;1,0,3" << "edit[2] (1,0,-1,3)" << ""
                                             << "Edit 2;1,0,3;";
        // "Play" with no blank and no list is not a list item, so parsing stops and the whole item
        // becomes the error. Nothing was read before it, so both record and output are empty.
        QTest::newRow("play without blank") << "Play;" << "" << "Play" << "";
        // Two numbers make no position, so that item is the error. The View list read before it is
        // kept and written back.
        QTest::newRow("two numbers") << "View 1;0,2;" << "view[1]" << "0,2" << "View 1;";
        QTest::newRow("five numbers") << "0,1,2,3,4;" << "" << "0,1,2,3,4" << "";
        // A non-number inside a list is dropped without any error: "1,x,2" reads as [1,2].
        QTest::newRow("non-number in list") << "Play 1,x,2;" << "play[1,2]" << "" << "Play 1,2;";
        QTest::newRow("blanks in list") << "Edit  3 , 1 ,,;" << "edit[3,1]" << "" << "Edit 3,1;";
        // Items are not trimmed. " XTSG" after the first ';' is reported as the error and parsing
        // stops there, so the XKSG that follows never takes effect.
        QTest::newRow("leading blank stops") << "XCLF; XTSG;XKSG;" << "-clefs" << " XTSG" << "XCLF;";
        // The longer word still turns jazz chords off, but it is written back in the four-letter
        // form "XJaz".
        QTest::newRow("jazz with more letters") << "XJazz;" << "-jazz" << "" << "XJaz;";
        // An empty Percussion list is kept in the record as perc[] but is not written back. An
        // empty Play list (two rows down) is written as "Play ;".
        QTest::newRow("empty percussion list") << "Percussion ;" << "perc[]" << "" << "";
        QTest::newRow("percussion list") << "Percussion 1;" << "perc[1]" << "" << "Percussion 1;";
        QTest::newRow("empty play list kept") << "Play ;" << "play[]" << "" << "Play ;";
        // Parsing stops at the first bad item: XFig before it applies, while XTSG after it does
        // not.
        QTest::newRow("error in the middle") << "XFig;bad;XTSG;" << "-figured" << "bad" << "XFig;";
        // A repeated list item replaces the earlier list rather than adding to it. Positions, in
        // the next row, accumulate instead.
        QTest::newRow("later list replaces") << "Play 1;Play 2,3;" << "play[2,3]" << "" << "Play 2,3;";
        QTest::newRow("positions accumulate") << "0,1,2;1,4,0,2400;" << "(0,1,-1,2) (1,4,0,2400)" << ""
                                              << "0,1,2;1,4,0,2400;";
        // Switches are written in a fixed order whatever order they were read in: XJaz first, XTSG
        // last.
        QTest::newRow("every switch off")
            << "XTSG;XSLN;XPNM;XKSG;XCLF;XBLN;XBLF;XFig;XJaz;"
            << "-jazz -figured -final -barlines -clefs -keys -names -staff -time" << ""
            << "XJaz;XFig;XBLF;XBLN;XCLF;XKSG;XPNM;XSLN;XTSG;";
        // toText writes Play, View, Edit and Percussion, then the switches, then the positions,
        // independent of the input order.
        QTest::newRow("written in fixed order") << "1,1,1;Percussion 0;Edit 1;View 0,1;Play 0;XKSG;"
                                                << "play[0] view[0,1] edit[1] perc[0] -keys (1,1,-1,1)" << ""
                                                << "Play 0;View 0,1;Edit 1;Percussion 0;XKSG;1,1,1;";
        // Keywords are case-sensitive, so lowercase "play 1" is reported as the error.
        QTest::newRow("case matters") << "play 1;" << "" << "play 1" << "";
        // Empty items between semicolons are skipped without error, including leading and trailing
        // ones.
        QTest::newRow("empty items skipped") << ";;View 2;;" << "view[2]" << "" << "View 2;";
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, record);
        QFETCH(QString, error);
        QFETCH(QString, written);
        // The error string is preset to a non-empty value. Rows that expect "" then prove the
        // constructor clears it, not just that it leaves it alone.
        QString err = QStringLiteral("stale");
        const TNotationSelection s(text, &err);
        QCOMPARE(describe(s), record);
        QCOMPARE(err, error);
        QCOMPARE(s.toText(), written);
        // What is written reads back to itself.
        QString again;
        QCOMPARE(TNotationSelection(written, &again).toText(), written);
        // The written text must also parse without error, since the constructor has to leave this
        // empty string empty.
        QVERIFY(again.isEmpty());
    }

    void builtRecords()
    {
        // A default record writes empty text, has tieCut off and has applyMode 0.
        TNotationSelection s;
        QCOMPARE(s.toText(), QString());
        QVERIFY(!s.tieCut);
        QCOMPARE(s.applyMode, 0);
        // addBarRange(2,3,5) yields a three-number bar-range item written "2,3,5".
        // addRange(0,1,0,4800) yields a four-number item that is not a bar range.
        s.addBarRange(2, 3, 5);
        s.addRange(0, 1, 0, 4800);
        QVERIFY(s.positions.at(0).isBarRange());
        QVERIFY(!s.positions.at(1).isBarRange());
        QCOMPARE(s.toText(), QStringLiteral("2,3,5;0,1,0,4800;"));
        // A default item is a bar range: part, bar and end are 0, and startOffset is -1, the same
        // value three-number items get.
        QVERIFY(TNotationSelectionItem().isBarRange());
        QCOMPARE(TNotationSelectionItem(), TNotationSelectionItem(0, 0, -1, 0));
    }

    // The texts a library question derives from its question notation's selection.
    void derivedTexts_data()
    {
        // The kind column picks which selectiontexts function is called. The previous column is
        // used only by the tap kind.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("expected");
        // Played notation: the shown parts are played; nothing shown, edited, rhythm-only or marked.
        QTest::newRow("play: view becomes play") << "play" << "View 0,2;Edit 0;Percussion 2;XCLF;0,1,3;" << ""
                                                 << "play[0,2] -clefs";
        // Without a View list the result is empty text, so the played list is absent rather than
        // empty.
        QTest::newRow("play: no view list plays all") << "play" << "Edit 1;0,0,1;" << "" << "";
        QTest::newRow("play: empty") << "play" << "" << "" << "";
        // Compared notation: without the played and rhythm-only parts and the marks.
        QTest::newRow("correct") << "correct" << "Play 1;View 0,1;Edit 1;Percussion 0;XTSG;1,0,0,2400;" << ""
                                 << "view[0,1] edit[1] -time";
        QTest::newRow("correct: empty") << "correct" << "" << "" << "";
        // Tapping: the played parts are shown; one tapped part.
        QTest::newRow("tap: play list shown, first shown part tapped") << "tap" << "Play 1,2;View 0;" << ""
                                                                        << "play[1,2] view[1,2] edit[1]";
        // The previous tapped part 1 is still among the shown parts 0 and 1, so it is kept rather
        // than replaced by the first shown part.
        QTest::newRow("tap: previous tapped part kept") << "tap" << "View 0,1;" << "View 0,1;Edit 1;"
                                                        << "view[0,1] edit[1]";
        // The previous tapped part 1 is no longer shown, so the Edit list is present but empty
        // instead of falling back to part 0.
        QTest::newRow("tap: previous part no longer shown") << "tap" << "View 0;" << "Edit 1;" << "view[0] edit[]";
        // With no View list, part 0 is tapped. The switch and the position are kept.
        QTest::newRow("tap: all shown, part 0 tapped") << "tap" << "XSLN;0,0,1;" << ""
                                                       << "edit[0] -staff (0,0,-1,1)";
        // An empty source gives empty output whatever the previous text says.
        QTest::newRow("tap: empty source") << "tap" << "" << "View 0;Edit 0;" << "";
        // Only XJaz and XFig are removed; XCLF stays.
        QTest::newRow("chords shown") << "chords" << "View 0;XJaz;XFig;XCLF;" << "" << "view[0] -clefs";
        QTest::newRow("chords already shown") << "chords" << "View 0;" << "" << "view[0]";
        // Both the bar-range position and the four-number position are removed; the lists stay.
        QTest::newRow("without positions") << "positions" << "View 0;0,1,2;0,3,0,1200;" << "" << "view[0]";
    }
    void derivedTexts()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, previous);
        QFETCH(QString, expected);
        QString out;
        if (kind == QLatin1String("play"))
            out = selectiontexts::playFromQuestion(text);
        else if (kind == QLatin1String("correct"))
            out = selectiontexts::correctFromQuestion(text);
        else if (kind == QLatin1String("tap"))
            out = selectiontexts::tappingCorrectFrom(text, previous);
        else if (kind == QLatin1String("chords"))
            out = selectiontexts::withChordSymbolsShown(text);
        else
            out = selectiontexts::withoutPositions(text);
        QString error;
        // The output is checked by parsing it again, so it must be valid selection text that
        // parses without error.
        QCOMPARE(describe(TNotationSelection(out, &error)), expected);
        QVERIFY(error.isEmpty());
        // An empty source must give empty output, not just a record that happens to describe as
        // empty.
        if (text.isEmpty())
            QCOMPARE(out, QString());
    }
};

VELNOR_TEST_CLASS(TNotationSelectionTest);
#include "tst_notationselection.moc"
