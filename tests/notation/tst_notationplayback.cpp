// The score as play tracks and back, the play position, extracts cut by bars and beats, loading with a
// fallback and the notation media source.
#include "support/testmain.h"

#include "core/programsettings.h"
#include "core/taskresult.h"
#include "sound/front/audiosystem.h"
#include "sound/mididevices/mididevice.h"
#include "sound/mididevices/midilocaldevices.h"
#include "sound/midiplay.h"
#include "notation/notationscore.h"
#include "notation/notationsource.h"
#include "soundmidi/playtracks.h"
#include "soundmidi/smf.h"

#include "musicxmltestsupport.h"
#include "support/corpus.h"
#include "support/testdatabase.h"
#include "theory/timesig.h"

#include <QBuffer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest/QTest>

namespace {

// One part of quarter notes from middle C up, four to a 4/4 bar.
void fillScale(TNotationScore &score, int bars)
{
    QString text = QStringLiteral("L4O5");
    const QString letters = QStringLiteral("CDEFGAB");
    // Each bar takes four letters, wrapping through the seven names, so two bars give C D E F | G
    // A B C; the test data below treats that last C as middle C (60) again, not an octave higher.
    for (int i = 0; i < bars * 4; ++i)
        text += letters.at(i % 7);
    // The whole scale goes into one part through its play string, and the score is refreshed only
    // after the part is filled.
    score.addPart()->addPlayString(text, &score, 0, sdEither, true);
    score.refresh();
}

// The lines of midicsv's reading of the file that the score's play tracks make, with the file's ticks to a
// quarter note; empty (with the reason) when midicsv is missing or fails.
QStringList midiCsv(const TNotationScore &score, int &division, QString &why)
{
    // An empty path means no midicsv on the search path; the caller then skips the test with the
    // reason rather than failing it.
    const QString midicsv = QStandardPaths::findExecutable(QStringLiteral("midicsv"));
    if (midicsv.isEmpty()) {
        why = QStringLiteral("midicsv is not installed (scripts/install-deps.sh installs it)");
        return {};
    }
    // The file is written from the same play tracks that playback uses, so the MIDI test checks
    // what is heard, not a separate export.
    TMidiPlayTracks tracks;
    score.toPlayTracks(tracks);
    TSMF smf;
    smf.setTracks(tracks);
    // The temporary directory and its file are removed when this function returns, after midicsv
    // has finished reading the file.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("score.mid"));
    if (!smf.saveFile(file)) {
        why = QStringLiteral("the file was not written");
        return {};
    }
    QProcess process;
    process.start(midicsv, {file});
    // A timeout of one minute or a nonzero exit both count as failure; the reason is midicsv's
    // error output.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        why = QString::fromUtf8(process.readAllStandardError());
        return {};
    }
    QStringList lines;
    // midicsv writes records as "track, tick, type, fields…"; splitting on ", " puts the record
    // type at index 2.
    for (const QString &line : QString::fromLatin1(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList f = line.split(QStringLiteral(", "));
        // The Header record carries the file's ticks per quarter note as its fifth field after the
        // track, which fileTick needs.
        if (f.value(2) == QLatin1String("Header"))
            division = f.value(5).toInt();
        // Records with fewer than three fields, such as the empty string after the final newline,
        // are dropped. The rest lose the track number and are joined with spaces, giving lines
        // like "0 Tempo 500000".
        if (f.size() > 2)
            lines << f.mid(1).join(QLatin1Char(' '));
    }
    return lines;
}

// The file tick of a score tick (9600 to a whole note), exactly.
int fileTick(int scoreTicks, int division)
{
    // Score ticks are scaled to the file's quarter-note division and rounded half up. With a
    // division of 480, a quarter (2400) gives 2400·480·4/9600 = 480, and a triplet eighth (800)
    // gives 160.
    return int(std::floor(double(scoreTicks) * division * 4 / notationWholeTicks + 0.5));
}

// The play string of voice 0 of part 0's first measure, used to compare a bar's content before and
// after an extract.
QString firstBarNotes(const TNotationScore &score)
{
    return score.part(0)->measureAt(0)->playString(0);
}

} // namespace

class TestNotationPlayback : public QObject
{
    Q_OBJECT
private slots:
    void headerTakesTheFirstBarsTimeSignature_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("expected");
        QTest::newRow("3/4") << int(TTimeSigClass::ts34) << int(TTimeSigClass::ts34);
        QTest::newRow("6/8") << int(TTimeSigClass::ts68) << int(TTimeSigClass::ts68);
        // A bar without a time signature still gives the header a meter, 4/4.
        QTest::newRow("free time plays as 4/4") << int(TTimeSigClass::tsNone) << int(TTimeSigClass::ts44);
    }
    void headerTakesTheFirstBarsTimeSignature()
    {
        QFETCH(int, code);
        QFETCH(int, expected);
        TNotationScore score;
        fillScale(score, 1);
        score.barAt(0)->timeSigCode = code;
        score.playTempo = 72;
        score.anacrusisLength = 2400;
        score.extractStartOffset = 1200;
        TMidiPlayTracks tracks;
        // A track is added beforehand to show that writing the header empties the track list.
        tracks.tracks.append(TMidiPlayTrack(1, 1, 1));
        score.playTracksHeader(tracks);
        QVERIFY(tracks.tracks.isEmpty());
        QCOMPARE(int(tracks.timeSig), expected);
        QCOMPARE(tracks.tempo, 72);
        QCOMPARE(tracks.anacrusis, 2400);
        QCOMPARE(tracks.extractStart, 1200);
    }

    void tracksCountOneTrackPerVoice()
    {
        TNotationScore score;
        fillScale(score, 2);
        // The second part is added with no notes and still gets a track of its own, with an empty
        // note list.
        score.addPart();
        score.part(1)->partName = QStringLiteral("Empty");
        TMidiPlayTracks tracks;
        score.toPlayTracks(tracks);
        QCOMPARE(tracks.tracks.size(), 2);
        QCOMPARE(tracks.tracks.at(0).trackId, 1);
        QCOMPARE(tracks.tracks.at(0).notes.size(), 8);
        QCOMPARE(tracks.tracks.at(1).trackId, 2);
        QVERIFY(tracks.tracks.at(1).notes.isEmpty());
        // Passing a part index writes only that part's track, replacing the tracks written before;
        // its id stays 2 and it takes the part's name.
        score.toPlayTracks(tracks, 1);
        QCOMPARE(tracks.tracks.size(), 1);
        QCOMPARE(tracks.tracks.at(0).trackId, 2);
        QCOMPARE(tracks.tracks.at(0).name, QStringLiteral("Empty"));
    }

    void playPositionFollowsThePlayer_data()
    {
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("multiplier");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("expected");
        // The player counts 1024 ticks to a whole note and the score 9600, so 1024 becomes 9600,
        // times the multiplier. In the shifted row, 256 becomes 2400 and then 7200 after adding
        // the 4800 offset. The hidden value −1 and zero pass through unchanged.
        QTest::newRow("a whole note") << 1024 << 1 << 0 << 9600;
        QTest::newRow("doubled") << 1024 << 2 << 0 << 19200;
        QTest::newRow("shifted by the start offset") << 256 << 1 << 4800 << 7200;
        QTest::newRow("hidden") << -1 << 2 << 4800 << -1;
        QTest::newRow("zero is not multiplied") << 0 << 2 << 0 << 0;
    }
    void playPositionFollowsThePlayer()
    {
        QFETCH(int, ticks);
        QFETCH(int, multiplier);
        QFETCH(int, offset);
        QFETCH(int, expected);
        TNotationScore score;
        score.positionMultiplier = multiplier;
        // The third argument of setPlayRange is the start offset added to every reported position.
        score.setPlayRange(0, 0, offset);
        score.PlayPositionChanged(ticks);
        QCOMPARE(score.playPosition(), expected);
    }

    void positionToBeat_data()
    {
        QTest::addColumn<bool>("anacrusis");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("bar");
        QTest::addColumn<int>("beat");
        QTest::addColumn<int>("tickInBeat");
        QTest::newRow("start") << false << 0 << true << 1 << 1 << 0;
        QTest::newRow("start with anacrusis") << true << 0 << true << 0 << 1 << 0;
        // Player ticks are 1024 to the whole note. 1024 is the end of bar 1, and 640 more is 6000
        // score ticks, two and a half quarters, so the position is bar 2, beat 3, 1200 ticks in.
        // Bars count from 1, and from 0 when there is an anacrusis.
        QTest::newRow("second bar, third beat and a half") << false << 1024 + 640 << true << 2 << 3 << 1200;
        // 256 player ticks are one quarter, the whole pick-up, so the position falls on the first
        // beat of bar 1.
        QTest::newRow("after the anacrusis") << true << 256 << true << 1 << 1 << 0;
        // Two bars end at 2048 player ticks, so 3072 lies outside the score and nothing is found.
        QTest::newRow("past the end") << false << 3 * 1024 << false << 0 << 0 << 0;
        QTest::newRow("negative") << false << -5 << false << 0 << 0 << 0;
    }
    void positionToBeat()
    {
        QFETCH(bool, anacrusis);
        QFETCH(int, ticks);
        QFETCH(bool, found);
        TNotationScore score;
        if (anacrusis) {
            // A quarter-note pick-up before two full bars.
            TMidiPlayTracks tracks;
            tracks.timeSig = TTimeSigClass::ts44;
            tracks.anacrusis = 2400;
            TMidiPlayTrack track(1, 1, 1);
            // Nine quarters: one fills the 2400-tick pick-up and eight fill the two 4/4 bars.
            for (int i = 0; i < 9; ++i)
                track.notes.append(TMidiPlayNote(TNoteNameClass::nnG, 5, 4, false, 0));
            tracks.appendTrack(track);
            score.fromPlayTracks(tracks);
            score.refresh();
        } else {
            fillScale(score, 2);
        }
        int bar = 0;
        int beat = 0;
        int tick = 0;
        QCOMPARE(score.playPositionToBeat(ticks, bar, beat, tick), found);
        // Bar, beat and tick are checked only when a beat was found; otherwise their values are
        // not compared.
        if (found) {
            QTEST(bar, "bar");
            QTEST(beat, "beat");
            QTEST(tick, "tickInBeat");
        }
    }

    // Every tempo change of the score is a tempo event of its MIDI file, at its place and exact speed, in
    // whatever meter it falls.
    void tempoChangesInTheMidiFile()
    {
        using namespace musicxmltest;
        const QString bar44 = xmlNote("C4", 4, "half") + xmlNote("D4", 4, "half");
        const QByteArray xml = partwise(
            {firstAttributes(2) + "<direction><direction-type><words>Allegro</words></direction-type>"
                                  "<sound tempo=\"132\"/></direction>" +
                 bar44,
             xmlNote("E4", 4, "half") + "<sound tempo=\"91.9998\"/>" + xmlNote("F4", 4, "half"),
             "<attributes><time><beats>6</beats><beat-type>8</beat-type></time></attributes>"
             "<direction><direction-type><metronome><beat-unit>quarter</beat-unit><beat-unit-dot/>"
             "<per-minute>50</per-minute></metronome></direction-type></direction>" +
                 xmlNote("G4", 6, "half", "<dot/>"),
             xmlNote("A4", 6, "half", "<dot/>")});
        TNotationScore score;
        // An empty string from the loader means success; the first sound tempo becomes the score's
        // play tempo.
        QCOMPARE(score.loadMusicXmlData(xml, TKey(TTonalityClass::tonNone, 0, true)), QString());
        QCOMPARE(score.playTempo, 132);
        score.refresh();
        int division = 0;
        QString why;
        const QStringList lines = midiCsv(score, division, why);
        // Without midicsv the test is skipped with the reason, not failed.
        if (lines.isEmpty())
            QSKIP(qPrintable(why));
        QStringList tempi;
        // The second field of each joined line is the record type, so this keeps only tempo
        // records.
        for (const QString &line : lines)
            if (line.section(QLatin1Char(' '), 1, 1) == QLatin1String("Tempo"))
                tempi << line;
        // 132, 91.9998 and 75 quarter notes per minute.
        const int halfWay = fileTick(notationWholeTicks + 4800, division);
        // The 6/8 metronome stands at the start of the third bar, two whole notes in, after two
        // 4/4 bars.
        const int third = fileTick(2 * notationWholeTicks, division);
        // MIDI tempo is microseconds per quarter: 60,000,000/132 is 454545, 60,000,000/91.9998 is
        // 652175, and 50 dotted quarters (75 quarters) give 800000. The first change sits half way
        // through bar 2, 9600 + 4800 score ticks.
        QCOMPARE(tempi, (QStringList{QStringLiteral("0 Tempo 454545"), QStringLiteral("%1 Tempo 652175").arg(halfWay),
                                     QStringLiteral("%1 Tempo 800000").arg(third)}));
    }

    // Music played from a point of the score starts in the tempo, meter and key in force there; the later
    // changes follow at their places from it.
    void playingFromAPointStartsAsItStandsThere()
    {
        using namespace musicxmltest;
        const QString bar44 = xmlNote("C4", 2, "half") + xmlNote("D4", 2, "half");
        const QByteArray xml = partwise(
            {firstAttributes(1) + "<sound tempo=\"80\"/>" + bar44,
             xmlNote("E4", 2, "half") + "<sound tempo=\"100\"/>" + xmlNote("F4", 2, "half"),
             "<attributes><divisions>2</divisions><time><beats>6</beats><beat-type>8</beat-type></time></attributes>" +
                 xmlNote("G4", 6, "half", "<dot/>"),
             "<sound tempo=\"60\"/>" + xmlNote("A4", 6, "half", "<dot/>")});
        TNotationScore score;
        QCOMPARE(score.loadMusicXmlData(xml, TKey(TTonalityClass::tonNone, 0, true)), QString());
        score.refresh();
        TMidiPlayTracks tracks;
        score.toPlayTracks(tracks);
        QCOMPARE(tracks.tempo, 80);
        // The score starts at 80, and three changes follow within the music.
        QCOMPARE(tracks.changes.size(), 3);
        TMidiPlayTracks fromStart = tracks;
        // Starting at tick 0 changes neither the start tempo nor the list of changes.
        score.startPlayTracksAt(fromStart, 0);
        QCOMPARE(fromStart.tempo, 80);
        QCOMPARE(fromStart.changes.size(), 3);
        // From the second bar: still 80, the change half way through it.
        TMidiPlayTracks second = tracks;
        // Change ticks are counted from the new start, so the 100 change half way through bar 2 is
        // at 4800.
        score.startPlayTracksAt(second, notationWholeTicks);
        QCOMPARE(second.tempo, 80);
        QCOMPARE(int(second.timeSig), int(TTimeSigClass::ts44));
        QCOMPARE(second.changes.first().tick, 4800);
        // From the third bar: 100 quarter notes in 6/8 are 67 dotted quarters, and the last change comes a
        // bar of 6/8 later.
        TMidiPlayTracks third = tracks;
        score.startPlayTracksAt(third, 2 * notationWholeTicks);
        QCOMPARE(int(third.timeSig), int(TTimeSigClass::ts68));
        QCOMPARE(third.tempo, 67);
        // The change to 100 is folded into the start tempo, so only the change to 60 remains. It
        // sits at 7200, one 6/8 bar of six 1200-tick eighths, and keeps its value in quarter
        // notes.
        QCOMPARE(third.changes.size(), 1);
        QCOMPARE(third.changes.first().tick, 7200);
        QCOMPARE(third.changes.first().quarterTempo, 60.0);
    }

    // An extract starts in the tempo in force where it starts; the changes inside it stay where they are.
    void extractStartsInItsTempo()
    {
        TNotationScore score;
        fillScale(score, 5);
        score.playTempo = 80;
        score.barAt(1)->setTempo(2400, 120);
        score.barAt(3)->setTempo(4800, 60);
        // Bars are counted from 1 here, so 3 and 4 keep the third and fourth bars (indexes 2 and
        // 3). The 120 set in bar index 1 is then in force at the start, and the change inside bar
        // index 3 moves to the new bar 1.
        score.extract(3, 4, 0, 0);
        QCOMPARE(score.barCount(), 2);
        QCOMPARE(score.playTempo, 120);
        QVERIFY(score.barAt(0)->tempos.isEmpty());
        QCOMPARE(score.barAt(1)->tempos, (QVector<TNotationTempo>{{4800, 60}}));
        // From a beat: the change before it sets the start, the one after it moves with the music.
        TNotationScore beats;
        fillScale(beats, 2);
        beats.playTempo = 80;
        // This first bar changes tempo twice: at 2400 (beat 2) and at 7200 (beat 4).
        beats.barAt(0)->setTempo(2400, 100);
        beats.barAt(0)->setTempo(7200, 50);
        // The extract starts at beat 3 (4800). The earlier change, to 100, becomes the start
        // tempo, and the later one moves back by 4800 to 2400.
        beats.extract(0, 0, 3, 0);
        QCOMPARE(beats.playTempo, 100);
        QCOMPARE(beats.barAt(0)->tempos, (QVector<TNotationTempo>{{2400, 50}}));
        // An extract before any change keeps the play tempo as it is.
        TNotationScore plain;
        fillScale(plain, 3);
        plain.playTempo = 77;
        // The only change is at the start of the third bar, which lies after the kept second bar.
        // The play tempo stays 77, and the change is not carried into the extract.
        plain.barAt(2)->setTempo(0, 60);
        plain.extract(2, 2, 0, 0);
        QCOMPARE(plain.playTempo, 77);
        QVERIFY(plain.barAt(0)->tempos.isEmpty());
    }

    // Splitting a bar moves its later tempo changes with the music; merging bars keeps them where the music
    // goes on.
    void barsSplitAndMergedKeepTheirTempi()
    {
        TNotationScore score;
        fillScale(score, 2);
        score.barAt(0)->setTempo(2400, 100);
        score.barAt(0)->setTempo(7200, 70);
        score.barAt(1)->setTempo(4800, 50);
        // The first bar is split at 4800. The change at 7200 lands in the new second bar at 7200 −
        // 4800 = 2400, and the one at 2400 stays.
        score.insertBarAfter(0, 4800);
        QCOMPARE(score.barCount(), 3);
        QCOMPARE(score.barAt(0)->tempos, (QVector<TNotationTempo>{{2400, 100}}));
        QCOMPARE(score.barAt(1)->tempos, (QVector<TNotationTempo>{{2400, 70}}));
        score.refresh();
        // Bar 2 goes, and its change at 4800 joins bar 1 at 4800 + 4800: the 4800-tick length of
        // bar 1 after the split, plus the change's own place.
        score.deleteBarAt(2);
        QCOMPARE(score.barCount(), 2);
        QCOMPARE(score.barAt(1)->tempos, (QVector<TNotationTempo>{{2400, 70}, {4800 + 4800, 50}}));
    }

    void extractKeepsTheChosenBars()
    {
        TNotationScore score;
        fillScale(score, 6);
        const QString second = score.part(0)->measureAt(1)->playString(0);
        // Bars are counted from 1, so bars 2 and 3 are indexes 1 and 2, and the first bar kept
        // holds what measure index 1 held.
        score.extract(2, 3, 0, 0);
        QCOMPARE(score.barCount(), 2);
        // One whole 4/4 bar, 9600 ticks, lies before the first kept bar.
        QCOMPARE(score.extractStartOffset, 9600);
        QCOMPARE(firstBarNotes(score), second);
    }

    void extractFromABeatMakesAnAnacrusis()
    {
        TNotationScore score;
        fillScale(score, 2);
        // Bar 0 with first beat 3 and last bar 0 cut the first bar from its third beat and keep
        // the rest of the score.
        score.extract(0, 0, 3, 0);
        // The anacrusis and the start offset are both the two quarters removed, and the shortened
        // bar holds E and F.
        QCOMPARE(score.anacrusisLength, 4800);
        QCOMPARE(score.extractStartOffset, 4800);
        QCOMPARE(score.barAt(0)->irregularLength, 4800);
        QCOMPARE(score.part(0)->measureAt(0)->voiceAt(0)->eventCount(), 2);
        TMidiPlayNoteList notes;
        score.part(0)->measureAt(0)->toPlayNotes(notes, 0);
        QCOMPARE(notes.size(), 2);
        QCOMPARE(int(notes.at(0).noteName), int(TNoteNameClass::nnE));
        QCOMPARE(int(notes.at(1).noteName), int(TNoteNameClass::nnF));
    }

    // An extract from a later bar of a score with an anacrusis starts after the anacrusis and the bars
    // before the first one kept: all of them count in the start offset.
    void extractFromALaterBarCountsTheAnacrusis()
    {
        TNotationScore score;
        fillScale(score, 4);
        // From beat 4 of the first bar, all four bars remain, the first one 2400 ticks long.
        score.extract(0, 0, 4, 0); // the first bar becomes an anacrusis of its last beat
        QCOMPARE(score.anacrusisLength, 2400);
        QCOMPARE(score.barCount(), 4);
        const QString second = score.part(0)->measureAt(2)->playString(0);
        // Bar 0 is now the anacrusis, so bars 2 and 3 are measure indexes 2 and 3. The 2400-tick
        // anacrusis and bar 1 (9600 ticks) fall before the start.
        score.extract(2, 3, 0, 0);
        QCOMPARE(score.barCount(), 2);
        QCOMPARE(score.anacrusisLength, 0);
        QCOMPARE(score.extractStartOffset, 2400 + 9600);
        QCOMPARE(firstBarNotes(score), second);
    }

    // Ranges as the extract editor writes them. Its beat list has one entry for the anacrusis, bar 0,
    // numbered as the end of a full bar (one beat of 4/4 is beat 4); until the start is stored only the
    // end may have been written. A score without an anacrusis has no bar 0: the editor shows an end there
    // as the whole score.
    void extractRangesOfTheEditor_data()
    {
        QTest::addColumn<int>("anacrusisBeats");
        QTest::addColumn<QList<int>>("range"); // first bar, last bar, first beat, last beat
        QTest::addColumn<QString>("bars");
        QTest::addColumn<int>("anacrusis");
        QTest::addColumn<int>("offset");
        // The scale: C D E F | G A B C | D E F G | A B C D, its anacrusis the end of the first bar.
        QTest::newRow("anacrusis alone, only the end written") << 1 << QList<int>{0, 0, 0, 4} << "F" << 2400 << 0;
        QTest::newRow("anacrusis alone, both ends written") << 1 << QList<int>{0, 0, 4, 4} << "F" << 2400 << 0;
        QTest::newRow("two-beat anacrusis alone") << 2 << QList<int>{0, 0, 3, 3} << "EF" << 4800 << 0;
        QTest::newRow("from the anacrusis to bar 2") << 1 << QList<int>{0, 2, 4, 0} << "F|GABC|DEFG" << 2400 << 0;
        QTest::newRow("from a two-beat anacrusis to bar 2") << 2 << QList<int>{0, 2, 3, 0} << "EF|GABC|DEFG" << 4800 << 0;
        // From beat 4 of a two-beat anacrusis (E, F), only F remains. The anacrusis shrinks to
        // 2400, and the dropped E gives an offset of 2400.
        QTest::newRow("from the anacrusis's second beat") << 2 << QList<int>{0, 1, 4, 0} << "F|GABC" << 2400 << 2400;
        // With no anacrusis, an end in bar 0 keeps all four bars, with no anacrusis or offset.
        QTest::newRow("no anacrusis, an end in bar 0") << 0 << QList<int>{0, 0, 0, 2} << "CDEF|GABC|DEFG|ABCD" << 0 << 0;
    }
    void extractRangesOfTheEditor()
    {
        QFETCH(int, anacrusisBeats);
        QFETCH(QList<int>, range);
        QFETCH(QString, bars);
        QFETCH(int, anacrusis);
        QFETCH(int, offset);
        TNotationScore score;
        fillScale(score, 4);
        if (anacrusisBeats > 0)
            score.extract(0, 0, 5 - anacrusisBeats, 0);
        QCOMPARE(score.anacrusisLength, anacrusisBeats * 2400);
        score.extract(range.at(0), range.at(1), range.at(2), range.at(3));
        QStringList letters;
        // Each bar's notes become a run of letters and the bars are joined with '|', in the same
        // form as the expected column.
        for (int b = 0; b < score.barCount(); ++b) {
            TMidiPlayNoteList notes;
            score.part(0)->measureAt(b)->toPlayNotes(notes, 0);
            QString bar;
            for (const TMidiPlayNote &n : notes)
                bar += noteNameText(TNoteName(n.noteName));
            letters << bar;
        }
        QCOMPARE(letters.join(QLatin1Char('|')), bars);
        QCOMPARE(score.anacrusisLength, anacrusis);
        QCOMPARE(score.extractStartOffset, offset);
    }

    void extractToABeatCutsTheLastBar()
    {
        TNotationScore score;
        fillScale(score, 3);
        // The extract runs from the start to beat 2 of bar 2; that bar keeps only its first two
        // quarters.
        score.extract(0, 2, 0, 2);
        QCOMPARE(score.barCount(), 2);
        // Two kept quarters of 2400 ticks each give the last bar a length of 4800.
        QCOMPARE(score.lastBar()->irregularLength, 4800);
        QCOMPARE(score.part(0)->measureAt(1)->voiceAt(0)->eventCount(), 2);
    }

    void percussionTrackBecomesAPercussionPart()
    {
        TMidiPlayTracks tracks;
        tracks.timeSig = TTimeSigClass::ts44;
        tracks.tempo = 100;
        // The track carries a key with two accidentals; the percussion part below drops it, so its
        // key signature count is 0.
        tracks.key = TKey(TTonalityClass::tonMajor, 2, true);
        TMidiPlayNoteList notes;
        appendPlayStringNotes(notes);
        // A percussion clef on the track produces a part with one staff line and up stems.
        TMidiPlayTrack track(notes, 10, 38, 1);
        track.setClef(TClefTypeClass::ctPercussion);
        tracks.appendTrack(track);
        TNotationScore score;
        score.fromPlayTracks(tracks);
        QCOMPARE(score.partCount(), 1);
        const TNotationPart *p = score.part(0);
        QCOMPARE(p->clefType, int(TClefTypeClass::ctPercussion));
        QCOMPARE(p->staffLines, 1);
        QCOMPARE(p->keySigCount, 0);
        QCOMPARE(p->voiceStemDirections[0], int(sdUp));
        QCOMPARE(score.playTempo, 100);
        // Only at least one bar is required, not an exact count.
        QVERIFY(score.barCount() >= 1);
    }

    void melodicTracksRoundTrip()
    {
        TNotationScore original;
        fillScale(original, 2);
        TMidiPlayTracks tracks;
        original.toPlayTracks(tracks);
        TNotationScore copy;
        // Reading the tracks back gives the same part, bar count and play string as the score that
        // wrote them.
        copy.fromPlayTracks(tracks);
        QCOMPARE(copy.partCount(), 1);
        QCOMPARE(copy.barCount(), 2);
        QCOMPARE(copy.part(0)->playString(0), original.part(0)->playString(0));
    }

    void unreadableBytesLoadTheDefaultNote()
    {
        TNotationScore score;
        TTaskResult result;
        // The loader reports the error both in its return value and in the task result, and still
        // leaves a usable score.
        const QString error = score.loadOrDefault(QByteArray("not a notation"), &result);
        QVERIFY(!error.isEmpty());
        QCOMPARE(result.code, int(TTaskResult::etGeneralError));
        QCOMPARE(score.partCount(), 1);
        TMidiPlayNoteList notes;
        score.part(0)->toPlayNotes(notes, 0);
        // The fallback is one part holding a single C note with a duration of 1.
        QCOMPARE(notes.size(), 1);
        QCOMPARE(int(notes.at(0).noteName), int(TNoteNameClass::nnC));
        QCOMPARE(notes.at(0).duration, 1);
    }

    void loadingKeepsTheZoomRatio()
    {
        TNotationScore stored;
        fillScale(stored, 1);
        stored.setZoom(120);
        const QByteArray bytes = stored.toData();
        TNotationScore score;
        score.setZoom(150);
        score.baseZoom = 100;
        score.playMode = slPart;
        // The stored zoom is scaled by the loading score's zoom ratio: 150/100 × 120 = 180. The
        // stored zoom, 120, becomes the new base, and part play mode sets the mouse mode to
        // select-to-play.
        QCOMPARE(score.loadOrDefault(bytes), QString());
        QCOMPARE(score.zoom(), 180);
        QCOMPARE(score.baseZoom, 120);
        QCOMPARE(score.mouseMode(), int(mmSelectToPlay));
    }

    void sourceReportsAnUnopenableDevice()
    {
        QBuffer closed;
        closed.setData(QByteArray());
        // A source with no device fails to open, gives this message and reports a duration of 0.
        TNotationSource source(nullptr);
        TTaskResult result;
        QVERIFY(!source.open(result));
        QCOMPARE(result.message, QStringLiteral("Unable to open notation source for reading."));
        QCOMPARE(source.duration(), 0);
    }

    void sourceCutsTheExtract()
    {
        TNotationScore stored;
        fillScale(stored, 4);
        QByteArray bytes = stored.toData();
        QBuffer buffer(&bytes);
        TNotationSource source(&buffer);
        // The range covers bars 2 and 3, and the duration of 2 read after opening matches those
        // two bars.
        source.setPositionRange(2, 3);
        TTaskResult result;
        QVERIFY2(source.open(result), qPrintable(result.message));
        QCOMPARE(source.duration(), 2);
        // The notation is not converted into stored data; the MIDI file built from the score must
        // still hold events.
        QVERIFY(source.convertedData().isEmpty());
        int tempo = 0;
        QVERIFY(source.mediaInfo(TMediaSource::miTempo, tempo));
        // fillScale sets no tempo; the 90 read back is what the stored score carries.
        QCOMPARE(tempo, 90);
        QVERIFY(source.midiFile().eventCount() > 0);
        QString text;
        QVERIFY(!source.textInfo(TMediaSource::tiTitle, text));
    }

    void sourceOfBadBytesFails()
    {
        // The explicit length of 15 keeps the embedded zero bytes, which would otherwise end the
        // string literal early.
        QByteArray bytes("VNML\0\0\0\x10garbage", 15);
        QBuffer buffer(&bytes);
        TNotationSource source(&buffer);
        TTaskResult result;
        QVERIFY(!source.open(result));
        QCOMPARE(result.code, int(TTaskResult::etGeneralError));
        QVERIFY(!result.message.isEmpty());
    }

    // MIDI written from a score: every note at its exact time, triplets included, and the time signature,
    // key and tempo written where each changes, the key and the tempo the music starts with first.
    void midiFromAScore()
    {
        using namespace musicxmltest;
        const QString triplet = QStringLiteral("<time-modification><actual-notes>3</actual-notes>"
                                               "<normal-notes>2</normal-notes></time-modification>");
        const QString metronome = QStringLiteral("<direction><direction-type><metronome><beat-unit>quarter</beat-unit>"
                                                 "<per-minute>%1</per-minute></metronome></direction-type></direction>");
        // Six divisions to a quarter make a triplet eighth 2 divisions (800 ticks) and a triplet
        // quarter 4 divisions (1600 ticks). The first bar's key has three sharps.
        const QByteArray xml = partwise(
            {firstAttributes(6, "4/4", 3) + metronome.arg(120) + xmlNote("C4", 6, "quarter") +
                 xmlNote("D4", 2, "eighth", triplet) + xmlNote("E4", 2, "eighth", triplet) +
                 xmlNote("F#4", 2, "eighth", triplet) + xmlNote("G4", 12, "half"),
             "<attributes><time><beats>3</beats><beat-type>4</beat-type></time></attributes>" +
                 xmlNote("A4", 4, "quarter", triplet) + xmlNote("B4", 4, "quarter", triplet) +
                 xmlNote("C5", 4, "quarter", triplet) + xmlNote("D5", 6, "quarter"),
             "<attributes><key><fifths>-2</fifths></key></attributes>" + metronome.arg(60) +
                 xmlNote("Bb4", 18, "half", "<dot/>")});
        TNotationScore score;
        QCOMPARE(score.loadMusicXmlData(xml, TKey(TTonalityClass::tonNone, 0, true)), QString());
        score.refresh();
        // Time signatures are written from the catalogue of time signatures, as the program loads it.
        velnor::test::TestDatabase db;
        QVERIFY2(db.ok(), qPrintable(db.error()));
        TTaskResult result;
        QVERIFY(TTimeSigData::instance().readDB(result, db.open()));
        int division = 0;
        QString why;
        const QStringList lines = midiCsv(score, division, why);
        // The catalogue is cleared before the possible skip, so it is emptied whether or not
        // midicsv ran.
        TTimeSigData::instance().clear();
        if (lines.isEmpty())
            QSKIP(qPrintable(why));
        QVERIFY(division > 0);
        QStringList meta;
        QStringList ons;
        for (const QString &line : lines) {
            // After the track is dropped, a note-on reads time, type, channel, note and velocity.
            // A velocity of 0 marks a note-off, so only positive velocities count as onsets.
            const QStringList f = line.split(QLatin1Char(' '));
            if (f.value(1) == QLatin1String("Time_signature") || f.value(1) == QLatin1String("Key_signature")
                || f.value(1) == QLatin1String("Tempo"))
                meta << line;
            else if (f.value(1) == QLatin1String("Note_on_c") && f.value(4).toInt() > 0)
                ons << f.value(3) + QLatin1Char('@') + f.value(0);
        }
        const int bar2 = notationWholeTicks;
        // Bar 3 starts after bar 1 (a whole note) and bar 2, three quarters long.
        const int bar3 = bar2 + 3 * 2400;
        // The file starts with key 3 "major", 4/4 (denominator as a power of two, 2 for a quarter)
        // and 500000 µs per quarter for 120. The 3/4 comes at bar 2, and the flat key with 1000000
        // µs for 60 at bar 3.
        QCOMPARE(meta, (QStringList{QStringLiteral("0 Key_signature 3 \"major\""),
                                    QStringLiteral("0 Time_signature 4 2 24 8"), QStringLiteral("0 Tempo 500000"),
                                    QStringLiteral("%1 Time_signature 3 2 24 8").arg(fileTick(bar2, division)),
                                    QStringLiteral("%1 Key_signature -2 \"major\"").arg(fileTick(bar3, division)),
                                    QStringLiteral("%1 Tempo 1000000").arg(fileTick(bar3, division))}));
        // Onsets are 2400 after the first quarter, then three triplet eighths of 800 each, then
        // the half at 4800. Bar 2 has three 1600-tick triplet quarters and its last quarter at
        // 4800.
        const int starts[] = {0, 2400, 3200, 4000, 4800, bar2, bar2 + 1600, bar2 + 3200, bar2 + 4800, bar3};
        // MIDI note numbers from middle C = 60: C D E F# G, then A B C D, then B flat.
        const int pitches[] = {60, 62, 64, 66, 67, 69, 71, 72, 74, 70};
        QStringList expected;
        for (int i = 0; i < 10; ++i)
            expected << QStringLiteral("%1@%2").arg(pitches[i]).arg(fileTick(starts[i], division));
        QCOMPARE(ons, expected);
    }

    // Tuplets of the suite (without brackets on two staves; of dotted and of shown-only units): every note
    // of the MIDI file on its exact tick.
    void midiOfSuiteTuplets_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("without brackets") << "23f-Tuplets-DurationButNoBracket.xml";
        QTest::newRow("units of their own") << "23c-Tuplet-Display-NonStandard.xml";
    }
    void midiOfSuiteTuplets()
    {
        QFETCH(QString, file);
        const QString root = velnor::test::corpusRoot();
        if (root.isEmpty())
            QSKIP(qPrintable(velnor::test::corpusAbsentMessage()));
        TNotationScore score;
        QCOMPARE(score.loadFromFile(root + QStringLiteral("/musicxml-testsuite/") + file), QString());
        score.refresh();
        QStringList expected;
        for (int p = 0; p < score.partCount(); ++p)
            for (int m = 0, barStart = 0; m < score.part(p)->measureCount();
                 barStart += score.barAt(m)->actualLength, ++m) {
                const TNotationVoice *voice = score.part(p)->measureAt(m)->voiceAt(0);
                for (int e = 0; e < voice->eventCount(); ++e) {
                    const TNotationEvent *event = voice->event(e);
                    // Only the first note of each sounding event in voice 0 is expected, and its
                    // semitone is compared directly with the MIDI note number.
                    if (!event->rest && event->noteCount() > 0)
                        expected << QStringLiteral("%1@%2")
                                        .arg(event->note(0)->semitone())
                                        .arg(barStart + event->startTick());
                }
            }
        int division = 0;
        QString why;
        const QStringList lines = midiCsv(score, division, why);
        if (lines.isEmpty())
            QSKIP(qPrintable(why));
        QStringList ons;
        for (const QString &line : lines) {
            const QStringList f = line.split(QLatin1Char(' '));
            if (f.value(1) == QLatin1String("Note_on_c") && f.value(4).toInt() > 0)
                ons << QStringLiteral("%1@%2").arg(f.value(3)).arg(f.value(0));
        }
        QStringList exact;
        for (const QString &e : expected)
            exact << e.section(QLatin1Char('@'), 0, 0) + QLatin1Char('@')
                         + QString::number(fileTick(e.section(QLatin1Char('@'), 1).toInt(), division));
        // Both lists are sorted because tracks of several parts interleave in the file, so order
        // is not compared, only the set of pitch@tick pairs.
        ons.sort();
        exact.sort();
        QCOMPARE(ons, exact);
    }

private:
    static void appendPlayStringNotes(TMidiPlayNoteList &notes)
    {
        for (int i = 0; i < 4; ++i) {
            // Four identical C notes form the percussion track's content.
            TMidiPlayNote note(TNoteNameClass::nnC, 5, 4, false, 0);
            notes.append(note);
        }
    }
};

VELNOR_TEST_CLASS(TestNotationPlayback);

// What the score plays, heard on the recording MIDI output of the local devices.
class TestNotationPlaySound : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The environment variables are set before the audio system opens its MIDI output.
        qputenv("VELNOR_WAVE_SYSTEM", "null");
        qputenv("DISABLE_FLUIDSYNTH", "1");
        qputenv("DISABLE_ALSA_MIDI", "1");
        TProgramSettings *s = TProgramSettings::instance();
        s->midiOutput = true;
        // The output name must be the same string recording() looks up among the MIDI outputs.
        s->midiOutputDevice = QStringLiteral("Recording output");
        s->midiGmReset = false;
        TAudioSystem::instance()->openMidiOutput(nullptr);
        // Every test below reads what the recording output received, so a missing recording output
        // stops the whole class.
        QVERIFY(recording());
    }
    // Each test starts with an empty record list, so note-ons from earlier tests are not counted.
    void init() { recording()->clearRecords(); }
    // Playback still running after a test is stopped before the next one begins.
    void cleanup() { TAudioSystem::instance()->stopAll(); }

    void selectionPlaysWhatIsUnderThePointer_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("eventIndex");
        QTest::addColumn<QList<int>>("notes");
        QTest::addColumn<int>("offset");
        // The second bar of a scale from middle C holds G, A, B and middle C again.
        QTest::newRow("bar") << int(slBar) << 0 << QList<int>{67, 69, 71, 60} << 9600;
        QTest::newRow("measure") << int(slMeasure) << 0 << QList<int>{67, 69, 71, 60} << 9600;
        // Event index 2 of the second bar is B (71), two quarters (4800) into the bar, which
        // starts 9600 ticks into the score.
        QTest::newRow("event") << int(slEvent) << 2 << QList<int>{71} << 9600 + 4800;
    }
    void selectionPlaysWhatIsUnderThePointer()
    {
        QFETCH(int, level);
        QFETCH(int, eventIndex);
        QFETCH(QList<int>, notes);
        QFETCH(int, offset);
        TNotationScore score;
        fillScale(score, 2);
        score.playTempo = 360;
        score.playUseScoreTempo = true;
        score.selectionLevel = level;
        // The hit is filled by hand to point at bar index 1, measure 1 and voice 0 of the only
        // part, as the pointer would.
        TNotationHit &hit = score.hit();
        hit.system = score.system(0);
        hit.part = score.part(0);
        hit.partIndex = 0;
        hit.bar = score.barAt(1);
        hit.barIndex = 1;
        hit.measure = score.part(0)->measureAt(1);
        hit.voiceIndex = 0;
        hit.eventIndex = eventIndex;
        score.playSelection();
        QCOMPARE(score.playStartOffset(), offset);
        // QTRY_COMPARE polls until the expected note-ons have been recorded or its timeout passes.
        QTRY_COMPARE(noteOns(), notes);
    }

    void nothingUnderThePointerPlaysNothing()
    {
        TNotationScore score;
        fillScale(score, 1);
        // The hit is never filled, so there is nothing under the pointer and playSelection starts
        // no playback.
        score.selectionLevel = slBar;
        score.playSelection();
        QVERIFY(!TAudioSystem::instance()->midiPlay()->isPlaying());
    }

    void wholeScoreWithACountIn()
    {
        TNotationScore score;
        fillScale(score, 1);
        score.playTempo = 360;
        score.playCountIn = 1;
        QVERIFY(score.playAll());
        // The count-in comes first, so the comparison starts at the first middle C (60); from
        // there the first bar plays C D E F.
        QTRY_COMPARE(noteOns().mid(noteOns().indexOf(60)), (QList<int>{60, 62, 64, 65}));
        // The count-in clicks come first.
        QVERIFY(noteOns().indexOf(60) > 0);
    }

private:
    static TMidiOutputRecording *recording()
    {
        TMidiSystem *midi = TMidiSystem::instance();
        // qobject_cast gives null when the named output is not a recording output, which
        // initTestCase checks.
        return qobject_cast<TMidiOutputRecording *>(midi->output(midi->outputNames().indexOf("Recording output")));
    }
    static QList<int> noteOns()
    {
        QList<int> out;
        for (const TMidiRecord &record : recording()->records())
            if ((record.message & 0xF0) == 0x90 && ((record.message >> 16) & 0x7F) > 0)
                out << int((record.message >> 8) & 0x7F);
        return out;
    }
};

VELNOR_TEST_CLASS(TestNotationPlaySound);
#include "tst_notationplayback.moc"
