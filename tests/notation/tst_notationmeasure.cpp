// A measure: its defaults, voices on demand, colours, time signature and groupings, play notes, note
// entry at the prompt, rest merging and regrouping against the metre; its layout bounds, staff lines, bar
// rest, beat grid, labels, selection styles and hit test.
#include "support/testmain.h"

#include "notationtestsupport.h"

#include "notation/notationbar.h"
#include "notation/notationhit.h"
#include "notation/notationmeasure.h"
#include "notation/notationprompt.h"
#include "notation/notationselection.h"
#include "notation/notationsyllables.h"
#include "soundmidi/playstring.h"

#include <QtTest/QTest>

#include <memory>

using namespace notation;
using namespace notationtest;
using N = TNoteNameClass;

namespace {

// The voice's tokens with their start ticks ("@"), a tied event marked "~".
QString timedText(const TNotationVoice &v)
{
    QStringList tokens;
    // An event counts as tied when any of its notes has a nonzero tieKind, so a chord with one
    // tied note still gets a single "~".
    for (int i = 0; i < v.eventCount(); ++i) {
        const TNotationEvent *e = v.event(i);
        bool tied = false;
        for (int k = 0; k < e->noteCount(); ++k)
            tied = tied || e->note(k)->tieKind != 0;
        // For example, a tied quarter C5 starting after the first quarter of a 4/4 bar prints as
        // "4C5~@2400".
        tokens << eventText(*e) + (tied ? QStringLiteral("~") : QString()) + QLatin1Char('@')
                      + QString::number(e->startTick());
    }
    return tokens.join(QLatin1Char(' '));
}

// "F" for a fixed event, "." for an editable one.
QString fixedText(const TNotationVoice &v)
{
    QString text;
    for (int i = 0; i < v.eventCount(); ++i)
        text += v.event(i)->editable ? QLatin1Char('.') : QLatin1Char('F');
    return text;
}

QString colourOfEvents(const TNotationEventDivision *d)
{
    QStringList list;
    for (int i = 0; i < d->eventCount(); ++i)
        list << colourText(d->event(i)->colour) + (d->event(i)->highlighted ? QStringLiteral("*") : QString());
    return list.join(QLatin1Char(' '));
}

} // namespace

class TestNotationMeasure : public QObject
{
    Q_OBJECT
private slots:
    // The metrics scope lives from the first slot to the last, so every coordinate below is
    // measured with the same text metrics.
    void initTestCase() { m_metrics.reset(new TFixedMetricsScope); }
    void cleanupTestCase() { m_metrics.reset(); }

    // A new measure is a 4/4 bar of 9600 ticks, so a quarter is 2400 and an eighth 1200; it has
    // five treble lines, no key and no voices until one is asked for.
    void defaults()
    {
        TNotationMeasure m;
        QCOMPARE(m.timeSigCode, int(TTimeSigClass::ts44));
        QCOMPARE(m.staffLines, 5);
        QCOMPARE(m.clefType, int(TClefTypeClass::ctTreble));
        QCOMPARE(m.keyKind, int(kkNone));
        QCOMPARE(m.voiceCount(), 0);
        QVERIFY(m.clefCopyPrev && m.keySigCopyPrev && m.timeSigCopyBar && m.spacingCopy);
        QCOMPARE(m.barLength(), 9600);
        QCOMPARE(m.selectionStyle, 3);
        QVERIFY(m.prefersSharps());
    }

    // In every row the bar length comes from the code unless irregularLength is nonzero, which
    // wins outright; beats and unit still come from the code, so 3/4 with 14400 reports 14400
    // ticks but 3 beats of 4. 6/8 gives 7200, six eighths of 1200.
    void timeSignature_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("irregular");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("beats");
        QTest::addColumn<int>("unit");
        QTest::newRow("4/4") << int(TTimeSigClass::ts44) << 0 << 9600 << 4 << 4;
        QTest::newRow("none counts as 4/4") << int(TTimeSigClass::tsNone) << 0 << 9600 << 4 << 4;
        QTest::newRow("6/8") << int(TTimeSigClass::ts68) << 0 << 7200 << 6 << 8;
        QTest::newRow("cut time") << int(TTimeSigClass::tsCC) << 0 << 9600 << 2 << 2;
        QTest::newRow("irregular wins") << int(TTimeSigClass::ts34) << 14400 << 14400 << 3 << 4;
    }
    void timeSignature()
    {
        QFETCH(int, code);
        QFETCH(int, irregular);
        QFETCH(int, length);
        QFETCH(int, beats);
        QFETCH(int, unit);
        TNotationMeasure m;
        m.timeSigCode = code;
        m.irregularLength = irregular;
        QCOMPARE(m.barLength(), length);
        QCOMPARE(m.beatCount(), beats);
        QCOMPARE(m.beatUnit(), unit);
    }

    void groupings()
    {
        TNotationMeasure m;
        // The defaults for 4/4 are beams of 4,4 and beat groups of 2,2.
        QCOMPARE(m.beamGroupingText(), QStringLiteral("4,4"));
        QCOMPARE(m.beatGroupingText(), QStringLiteral("2,2"));
        m.beamGrouping = QStringLiteral("S");
        // A grouping string that cannot be read as a list of counts, such as "S", falls back to
        // the signature's default instead of being used.
        QCOMPARE(m.beamGroupingText(), QStringLiteral("4,4"));
        m.beamGrouping = QStringLiteral("2,2,2,2");
        QCOMPARE(m.beamGroupingText(), QStringLiteral("2,2,2,2"));
        m.timeSigCode = TTimeSigClass::ts68;
        // The beat grouping follows the current signature, so 6/8 becomes two groups of three
        // eighths.
        QCOMPARE(m.beatGroupingText(), QStringLiteral("3,3"));
        m.timeSigCode = TTimeSigClass::ts34;
        QCOMPARE(defaultBeamGrouping(TTimeSigClass::ts34), QStringLiteral("2,2,2"));
        QCOMPARE(defaultBeatGrouping(TTimeSigClass::tsNone), QStringLiteral("2,2"));
        // beatUnitClassOf gives 0 for a half-note unit and 3 for a sixteenth.
        QCOMPARE(beatUnitClassOf(2), 0);
        QCOMPARE(beatUnitClassOf(16), 3);
    }

    void voicesOnDemand()
    {
        TNotationMeasure m;
        m.voiceStemDirections[0] = sdUp;
        m.voiceStemDirections[1] = sdDown;
        // voice(i) creates every missing voice up to index i, so asking for 2 yields three voices.
        // Each new voice takes its stem direction from voiceStemDirections, and sdEither where
        // none was set.
        QVERIFY(m.voice(2));
        QCOMPARE(m.voiceCount(), 3);
        QCOMPARE(m.voiceAt(0)->stemDirection, int(sdUp));
        QCOMPARE(m.voiceAt(1)->stemDirection, int(sdDown));
        QCOMPARE(m.voiceAt(2)->stemDirection, int(sdEither));
        m.setVoiceStemDirection(2, sdUp);
        QCOMPARE(m.voiceAt(2)->stemDirection, int(sdUp));
        // voiceOrNull only looks a voice up and creates nothing, so an index past the end gives
        // null.
        QCOMPARE(m.voiceOrNull(5), nullptr);
    }

    void eventColours()
    {
        TNotationMeasure m;
        m.voice(3);
        // setEventColour grows eventColours to cover the existing voices, filling the new slots
        // with black, and pushes the colour into the voice.
        m.setEventColour(3, Qt::red);
        QCOMPARE(m.eventColours.size(), 4);
        QCOMPARE(m.eventColours.at(0), QColor(Qt::black));
        QCOMPARE(m.eventColours.at(3), QColor(Qt::red));
        QCOMPARE(m.eventColour(5), QColor(Qt::black));
        // Indices past the list reuse its entries: with four colours, 7 reads the same red as 3
        // and 5 reads black. Likewise a third voice created from a two-colour list takes the
        // first, blue.
        QCOMPARE(m.eventColour(7), QColor(Qt::red));
        QCOMPARE(m.voiceAt(3)->eventColour, QColor(Qt::red));
        TNotationMeasure other;
        other.eventColours = {Qt::blue, Qt::green};
        QCOMPARE(other.voice(2)->eventColour, QColor(Qt::blue));
    }

    void copying()
    {
        TNotationMeasure m;
        m.backgroundColour = Qt::yellow;
        m.timeSigCode = TTimeSigClass::ts34;
        m.keyCount = 2;
        m.keyKind = kkSharps;
        m.addLabel(QStringLiteral("Do"), 1);
        fillVoice(*m.voice(0), QStringLiteral("4C5 4D5 4E5"));
        TNotationMeasure target;
        target.backgroundColour = Qt::green;
        // copySettings takes the signature, key, labels and freshly created copies of the voices,
        // but leaves the target's own background colour unchanged.
        target.copySettings(m, true);
        QCOMPARE(target.backgroundColour, QColor(Qt::green));
        QCOMPARE(target.timeSigCode, int(TTimeSigClass::ts34));
        QCOMPARE(target.keyCount, 2);
        QCOMPARE(target.labelsBelow.count(), 1);
        QCOMPARE(voiceText(*target.voiceAt(0)), QStringLiteral("4C5 4D5 4E5"));
        QVERIFY(target.voiceAt(0) != m.voiceAt(0));
        // splitAt(2400) keeps the first quarter and returns a new measure with the rest, which the
        // caller owns; that tail has its clef and key copy flags set.
        std::unique_ptr<TNotationMeasure> tail(m.splitAt(2400, true));
        QCOMPARE(voiceText(*m.voiceAt(0)), QStringLiteral("4C5"));
        QCOMPARE(voiceText(*tail->voiceAt(0)), QStringLiteral("4D5 4E5"));
        QVERIFY(tail->clefCopyPrev && tail->keySigCopyPrev);
        TNotationBar bar;
        bar.timeSigCode = TTimeSigClass::ts68;
        bar.beamGrouping = QStringLiteral("3,3");
        bar.irregularLength = 3600;
        // copyBarSettings takes the signature and the irregular length from the bar, so the 6/8
        // bar length becomes 3600 instead of 7200.
        target.copyBarSettings(bar);
        QCOMPARE(target.timeSigCode, int(TTimeSigClass::ts68));
        QCOMPARE(target.barLength(), 3600);
    }

    void playNotes()
    {
        TNotationMeasure m;
        TMidiPlayNoteList list;
        // A voice the measure does not have plays as the bar's rests, one per beat group.
        m.playNotesOf(list, 2);
        QCOMPARE(list.size(), 2);
        QVERIFY(list.at(0).rest && list.at(1).rest);
        QCOMPARE(list.at(0).duration, 2);
        fillVoice(*m.voice(0), QStringLiteral("2C5 2E5"));
        fillVoice(*m.voice(1), QStringLiteral("4G4"));
        // A shorter voice is padded to the longest one.
        m.playNotesOf(list, 1);
        QCOMPARE(list.size(), 3);
        QCOMPARE(list.at(1).duration, 2);
        QVERIFY(list.at(1).rest);
        QCOMPARE(list.at(2).duration, 4);
        m.playNotesOf(list, 0);
        // playString(0) is expected to equal the notes converted by notesToPlayString with its
        // second argument false.
        QCOMPARE(m.playString(0), notesToPlayString(list, false));

        TNotationMeasure filled;
        TMidiPlayNoteList notes;
        appendPlayString(notes, QStringLiteral("L4O5CDE"), true);
        filled.setVoicePlayNotes(0, notes);
        // The three notes given fill three quarters, and setVoicePlayNotes pads the rest of the
        // bar with a quarter rest.
        QCOMPARE(voiceText(*filled.voiceAt(0)), QStringLiteral("4C5 4D5 4E5 4r"));
    }

    void fullRestVoices()
    {
        TNotationMeasure m;
        fillVoice(*m.voice(0), QStringLiteral("1r"));
        fillVoice(*m.voice(1), QStringLiteral("4C5 4r 2r"));
        // Only a voice that holds nothing but a whole-bar rest is emptied; a voice with any note
        // keeps all its events.
        m.clearFullRestVoices();
        QCOMPARE(m.voiceAt(0)->eventCount(), 0);
        QCOMPARE(m.voiceAt(1)->eventCount(), 3);
        TNotationMeasure only;
        fillVoice(*only.voice(0), QStringLiteral("1r"));
        only.voice(1);
        // clearIfOnlyRests drops every voice when none has a note, an empty voice included.
        only.clearIfOnlyRests();
        QCOMPARE(only.voiceCount(), 0);
    }

    void percussiveKeepsOneVoice()
    {
        TNotationMeasure m;
        fillVoice(*m.voice(0), QStringLiteral("4C5 4r 2D5"));
        fillVoice(*m.voice(1), QStringLiteral("4r 4F4 2r"));
        fillVoice(*m.voice(2), QStringLiteral("1r"));
        m.makePercussive();
        QCOMPARE(m.voiceCount(), 1);
        // The second voice's note joins the first voice's rest.
        QCOMPARE(voiceText(*m.voiceAt(0)), QStringLiteral("4C5 4C5 2C5"));
        QVERIFY(m.voiceAt(0)->percussive);
    }

    void mergeRests()
    {
        TNotationMeasure m;
        fillVoice(*m.voice(0), QStringLiteral("4r 4C5 2r"));
        fillVoice(*m.voice(1), QStringLiteral("4r 4E4 4r 4r"));
        // mergeRests returns true when something merged. The voice-0 rest at 0, matched by a rest
        // in voice 1, stops taking a stem direction and is drawn with sdEither.
        QVERIFY(m.mergeRests());
        QCOMPARE(m.voiceAt(0)->event(0)->restTakesStemDirection, false);
        QCOMPARE(m.voiceAt(0)->event(0)->drawnStemDirection, int(sdEither));
        QVERIFY(!m.voiceAt(1)->event(0)->rest);
        // A half rest against a quarter rest does not merge.
        QVERIFY(m.voiceAt(0)->event(2)->restTakesStemDirection);
        TNotationMeasure single;
        fillVoice(*single.voice(0), QStringLiteral("1r"));
        // A single voice has nothing to merge against, so mergeRests reports false.
        QVERIFY(!single.mergeRests());
    }

    // The voice and which of its events are fixed ("F"; "." editable), the measure's time signature and
    // irregular length; the voice after regrouping without the editable events, with start ticks ("@")
    // and ties ("~"), and which of its events are fixed. Where the bar's rests cannot take a fixed event
    // where it stands, the voice keeps its rhythm and only the events to fill in turn into rests.
    void regroupKeepsFixedEvents_data()
    {
        QTest::addColumn<QString>("voice");
        QTest::addColumn<QString>("fixed");
        QTest::addColumn<int>("timeSig");
        QTest::addColumn<int>("irregular");
        QTest::addColumn<bool>("regrouped");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("fixedAfter");
        const int ts44 = TTimeSigClass::ts44;
        // Trace of the first row: the editable C5 becomes 4r@0 before the fixed D5@2400, and the
        // editable E5 and F5 from 4800 to 9600 fill exactly the second half of the bar, so they
        // become a single 2r@4800.
        QTest::newRow("one fixed quarter") << "4C5 4D5 4E5 4F5" << ".F.." << ts44 << 0 << true
                                           << "4r@0 4D5@2400 2r@4800" << ".F.";
        // Here the gap from 2400 to 7200 crosses the middle of the bar at 4800, so it is written
        // as two quarter rests rather than a half.
        QTest::newRow("fixed at both ends") << "4C5 4D5 4E5 4F5" << "F..F" << ts44 << 0 << true
                                            << "4C5@0 4r@2400 4r@4800 4F5@7200" << "F..F";
        // Off the beat, the gaps around the fixed D5 (1200 to 3600) stay eighth rests: 8r@0 and
        // 8r@3600, which ends at the half bar.
        QTest::newRow("off the beat") << "8C5 4D5 8E5 2F5" << ".F.F" << ts44 << 0 << true
                                      << "8r@0 4D5@1200 8r@3600 2F5@4800" << ".F.F";
        QTest::newRow("dotted") << "4.C5 8D5 4E5 4F5" << "F..F" << ts44 << 0 << true
                                << "4.C5@0 8r@3600 4r@4800 4F5@7200" << "F..F";
        QTest::newRow("sixteenths") << "16C5 16D5 16E5 16F5 8.G5 16A5 2B5" << ".F..F.F" << ts44 << 0 << true
                                    << "16r@0 16D5@600 8r@1200 8.G5@2400 16r@4200 2B5@4800" << ".F.F.F";
        // A fixed rest counts as a fixed event: it stays, keeping its "F", while the editable pair
        // after it merges into one half rest.
        QTest::newRow("fixed rest") << "4C5 4r 4E5 4F5" << "FF.." << ts44 << 0 << true
                                    << "4C5@0 4r@2400 2r@4800" << "FF.";
        QTest::newRow("chord") << "4C5+E5+G5 4D5 2F5+A5" << "F.F" << ts44 << 0 << true
                               << "4C5+E5+G5@0 4r@2400 2F5+A5@4800" << "F.F";
        QTest::newRow("ties between fixed notes") << "4C5~ 8C5 8D5 4E5~ 4E5" << "FF.FF" << ts44 << 0 << true
                                                  << "4C5~@0 8C5@2400 8r@3600 4E5~@4800 4E5@7200" << "FF.FF";
        // The tie on the fixed C5 is dropped because the event it led into becomes a rest.
        QTest::newRow("tie into an event to fill in") << "4C5~ 4C5 4E5 4F5" << "F.F." << ts44 << 0 << true
                                                      << "4C5@0 4r@2400 4E5@4800 4r@7200" << "F.F.";
        // A tie on the last fixed event is kept even though nothing follows it in the bar.
        QTest::newRow("tie across the bar line") << "2C5 2D5~" << ".F" << ts44 << 0 << true << "2r@0 2D5~@4800"
                                                 << ".F";
        // Eighth triplets last 2400 / 3 = 800 ticks each, and the rests that replace members of
        // the group keep the tuplet mark t3:2/8.
        QTest::newRow("triplet start") << "8C5t3:2/8 8D5t3:2/8 8E5t3:2/8 4F5 2G5" << "F.F.F" << ts44 << 0 << true
                                       << "8C5t3:2/8@0 8rt3:2/8@800 8E5t3:2/8@1600 4r@2400 2G5@4800" << "F.F.F";
        QTest::newRow("triplet middle") << "8C5t3:2/8 8D5t3:2/8 8E5t3:2/8 4F5 2G5" << ".F..F" << ts44 << 0 << true
                                        << "8rt3:2/8@0 8D5t3:2/8@800 8rt3:2/8@1600 4r@2400 2G5@4800" << ".F..F";
        QTest::newRow("triplet end") << "8C5t3:2/8 8D5t3:2/8 8E5t3:2/8 4F5 2G5" << "..F.F" << ts44 << 0 << true
                                     << "8rt3:2/8@0 8rt3:2/8@800 8E5t3:2/8@1600 4r@2400 2G5@4800" << "..F.F";
        QTest::newRow("uneven triplet") << "4C5t3:2/8 8D5t3:2/8 4E5 2F5" << ".FF." << ts44 << 0 << true
                                        << "4rt3:2/8@0 8D5t3:2/8@1600 4E5@2400 2r@4800" << ".FF.";
        // Quintuplet sixteenths last 2400 / 5 = 480 ticks; only the fourth member (1440) and the
        // later quarter and half are fixed.
        QTest::newRow("quintuplet")
            << "16C5t5:4/16 16D5t5:4/16 16E5t5:4/16 16F5t5:4/16 16G5t5:4/16 4A5 2B5" << "...F.FF" << ts44 << 0
            << true
            << "16rt5:4/16@0 16rt5:4/16@480 16rt5:4/16@960 16F5t5:4/16@1440 16rt5:4/16@1920 4A5@2400 2B5@4800"
            << "...F.FF";
        // The triplet starts off the beat at 1200 and its sixteenths last 400 each; regroupVoices
        // returns false here, and the events keep their rhythm with only the editable ones turned
        // into rests.
        QTest::newRow("triplet off the beat")
            << "8C5 16D5t3:2/16 16E5t3:2/16 16F5t3:2/16 4G5 2A5" << "..F..F" << ts44 << 0 << false
            << "8r@0 16rt3:2/16@1200 16E5t3:2/16@1600 16rt3:2/16@2000 4r@2400 2A5@4800" << "..F..F";
        // In 3/4 the fixed half ends at 4800, and the fixed E5 at 6000 leaves one eighth of rest
        // between.
        QTest::newRow("three-four") << "2C5 8D5 8E5" << "F.F" << int(TTimeSigClass::ts34) << 0 << true
                                    << "2C5@0 8r@4800 8E5@6000" << "F.F";
        // In 6/8 the two editable eighths at 1200 and 2400 remain two eighth rests rather than
        // being joined into one value.
        QTest::newRow("six-eight") << "8C5 8D5 8E5 4.F5" << "F..F" << int(TTimeSigClass::ts68) << 0 << true
                                   << "8C5@0 8r@1200 8r@2400 4.F5@3600" << "F..F";
        // With an irregular length of 2400 every event keeps its tick, including the fixed E5 at
        // 2400.
        QTest::newRow("anacrusis") << "8C5 8D5 4E5" << ".FF" << ts44 << 2400 << true << "8r@0 8D5@1200 4E5@2400"
                                   << ".FF";
        // With nothing editable, and also with nothing fixed, the voice comes back unchanged, yet
        // regroupVoices still returns true in both rows.
        QTest::newRow("all fixed") << "4C5 4D5 2E5" << "FFF" << ts44 << 0 << true << "4C5@0 4D5@2400 2E5@4800"
                                   << "FFF";
        QTest::newRow("all editable") << "4C5 4D5 2E5" << "..." << ts44 << 0 << true << "4C5@0 4D5@2400 2E5@4800"
                                      << "...";
    }
    void regroupKeepsFixedEvents()
    {
        QFETCH(QString, voice);
        QFETCH(QString, fixed);
        QFETCH(int, timeSig);
        QFETCH(int, irregular);
        QFETCH(bool, regrouped);
        QFETCH(QString, result);
        QFETCH(QString, fixedAfter);
        TNotationMeasure m;
        m.timeSigCode = timeSig;
        m.irregularLength = irregular;
        fillVoice(*m.voice(0), voice);
        for (int i = 0; i < fixed.size(); ++i)
            m.voiceAt(0)->event(i)->editable = fixed.at(i) == QLatin1Char('.');
        // Regrouping leaves the voice count at one, so it rewrites the voice in place.
        QCOMPARE(m.regroupVoices(false), regrouped);
        QCOMPARE(m.voiceCount(), 1);
        QCOMPARE(timedText(*m.voiceAt(0)), result);
        QCOMPARE(fixedText(*m.voiceAt(0)), fixedAfter);
    }

    void regroupLeavesOtherVoicesAndSettings()
    {
        TNotationMeasure m;
        fillVoice(*m.voice(0), QStringLiteral("4C5 4D5 4E5 4F5"));
        fillVoice(*m.voice(1), QStringLiteral("2C4 2D4"));
        m.voiceAt(0)->stemDirection = sdUp;
        m.voiceAt(0)->eventColour = Qt::darkGreen;
        TNotationEvent *d = m.voiceAt(0)->event(1);
        d->editable = false;
        d->stemDirection = sdDown;
        d->eventColour = Qt::blue;
        // Voice 1 is made wholly fixed, so regrouping must leave it alone.
        m.voiceAt(1)->setAllEditable(false);
        const TNotationVoice *fixedVoice = m.voiceAt(1);
        QVERIFY(m.regroupVoices(false));
        QCOMPARE(m.voiceCount(), 2);
        // Pointer equality shows the fixed voice was not rebuilt, not merely that its contents
        // were kept.
        QCOMPARE(m.voiceAt(1), fixedVoice);
        QCOMPARE(timedText(*m.voiceAt(1)), QStringLiteral("2C4@0 2D4@4800"));
        const TNotationVoice *v = m.voiceAt(0);
        QCOMPARE(timedText(*v), QStringLiteral("4r@0 4D5@2400 2r@4800"));
        // The regrouped voice keeps its voice-level stem direction and colour, and the fixed D5
        // keeps the ones set on the event itself.
        QCOMPARE(v->stemDirection, int(sdUp));
        QCOMPARE(v->eventColour, QColor(Qt::darkGreen));
        QCOMPARE(v->event(1)->stemDirection, int(sdDown));
        QCOMPARE(v->event(1)->eventColour, QColor(Qt::blue));
    }

    // Every voice against the metre (a bar shorter in one part than in another): every event stays, with its
    // editable flag and ties, and the voice is filled to the bar.
    void regroupAllVoices()
    {
        TNotationMeasure m;
        fillVoice(*m.voice(0), QStringLiteral("4C5 8D5 8E5~"));
        m.voiceAt(0)->event(1)->editable = false;
        // With true, every voice is regrouped and every event stays. The quarter and two eighths
        // end at 2400 + 1200 + 1200 = 4800, so the bar is filled with 2r@4800.
        QVERIFY(m.regroupVoices(true));
        QCOMPARE(timedText(*m.voiceAt(0)), QStringLiteral("4C5@0 8D5@2400 8E5~@3600 2r@4800"));
        QCOMPARE(fixedText(*m.voiceAt(0)), QStringLiteral(".F.."));

        TNotationMeasure offBeat;
        fillVoice(*offBeat.voice(0), QStringLiteral("8C5 16D5t3:2/16 16E5t3:2/16 16F5t3:2/16"));
        QVERIFY(offBeat.regroupVoices(true));
        // The triplet sixteenths (400 each) end at 2400; the fill is split at the half bar into
        // 4r@2400 and 2r@4800, not written as one longer rest.
        QCOMPARE(timedText(*offBeat.voiceAt(0)),
                 QStringLiteral("8C5@0 16D5t3:2/16@1200 16E5t3:2/16@1600 16F5t3:2/16@2000 4r@2400 2r@4800"));
    }

    // ---- entry at the prompt --------------------------------------------------------------------

    void entryTarget_data()
    {
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("octave");
        QTest::addColumn<int>("letterName");
        QTest::addColumn<int>("columnTick");
        QTest::addColumn<bool>("promptRest");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("cross");
        QTest::addColumn<int>("pitch");
        QTest::addColumn<int>("index");
        // Delete is the default option set plus eoAllowDelete; the cross only appears when this
        // flag is present.
        const int del = eoDefault | eoAllowDelete;
        // Rows pick a column by tick in the voice "4C5+F6 4E5 2r": 0 is the chord, 2400 the E5,
        // 4800 the half rest, and 9600 the bar line past them all. The rows give the pitch and
        // event index expected and whether the delete cross shows.
        QTest::newRow("delete cross on the same note") << del << 5 << int(N::nnC) << 0 << false << true << true
                                                       << int(N::nnC) << 0;
        QTest::newRow("no cross without delete") << int(eoDefault) << 5 << int(N::nnC) << 0 << false << true << false
                                                 << int(N::nnC) << 0;
        QTest::newRow("other note no cross") << del << 5 << int(N::nnD) << 0 << false << true << false << int(N::nnD)
                                             << 0;
        // A half-rest prompt (see prompt.duration below) over the existing half rest shows the
        // cross, just as a note on its own note does.
        QTest::newRow("rest on rest") << del << 5 << int(N::nnC) << 4800 << true << true << true << int(N::nnC) << 2;
        // With a key of one sharp, an F at the E5 column is entered as F sharp.
        QTest::newRow("key's sharp") << del << 5 << int(N::nnF) << 2400 << false << true << false << int(N::nnFsh)
                                     << 1;
        // The explicit F6 in the first chord overrides the key for octave 6 later in the bar, so
        // F6 at 4800 stays natural.
        QTest::newRow("natural in force after the note") << del << 6 << int(N::nnF) << 4800 << false << true << false
                                                         << int(N::nnF) << 2;
        // Octave 0 is refused, so the outputs are left unchecked.
        QTest::newRow("octave out of range") << del << 0 << int(N::nnC) << 0 << false << false << false << 0 << 0;
        QTest::newRow("past the events: the last event") << del << 5 << int(N::nnC) << 9600 << false << true << false
                                                         << int(N::nnC) << 2;
    }
    void entryTarget()
    {
        QFETCH(int, options);
        QFETCH(int, octave);
        QFETCH(int, letterName);
        QFETCH(int, columnTick);
        QFETCH(bool, promptRest);
        QFETCH(bool, accepted);
        QFETCH(bool, cross);
        QFETCH(int, pitch);
        QFETCH(int, index);
        TNotationMeasure m;
        m.keyCount = 1;
        m.keyKind = kkSharps;
        // The F natural in octave 6 is in force after the first event.
        fillVoice(*m.voice(0), QStringLiteral("4C5+F6 4E5 2r"));
        TNotationDivision column(dkEvent);
        column.barOffset = columnTick;
        TNotationHit hit;
        hit.octave = octave;
        hit.noteName = letterName;
        // Ticks inside the bar hit an event division at that tick; 9600 hits a bar-line division,
        // which maps to the last event, index 2.
        hit.column = columnTick < 9600 ? &column : nullptr;
        TNotationDivision barLine(dkBarLine);
        if (columnTick >= 9600)
            hit.column = &barLine;
        TNotationPrompt prompt;
        // A rest prompt is a half, duration 2, so it matches the half rest at 4800.
        prompt.duration = promptRest ? 2 : 4;
        prompt.rest = promptRest;
        int promptX = 0;
        int at = -1;
        int time = -1;
        int p = -1;
        QCOMPARE(m.entryTarget(hit, &prompt, options, promptX, at, time, p), accepted);
        if (!accepted)
            return;
        QCOMPARE(prompt.showCross, cross);
        QCOMPARE(p, pitch);
        QCOMPARE(at, index);
    }

    void entryRefusals()
    {
        TNotationMeasure m;
        fillVoice(*m.voice(0), QStringLiteral("4C5 4E5 2r"));
        TNotationHit hit;
        hit.octave = 5;
        hit.noteName = N::nnC;
        TNotationPrompt prompt;
        prompt.duration = 4;
        prompt.voiceIndex = 1;
        int x = 0, i = 0, t = 0, p = 0;
        // Voice index 1 names a voice the measure lacks, so entry is refused.
        QVERIFY(!m.entryTarget(hit, &prompt, eoDefault, x, i, t, p));
        prompt.voiceIndex = 0;
        m.voiceAt(0)->event(0)->editable = false;
        // An event that is not editable refuses entry.
        QVERIFY(!m.entryTarget(hit, &prompt, eoDefault, x, i, t, p));
        m.voiceAt(0)->event(0)->editable = true;
        m.voiceAt(0)->event(0)->note(0)->editable = false;
        QVERIFY(!m.entryTarget(hit, &prompt, eoDefault, x, i, t, p));
        hit.noteName = N::nnD;
        // With the note C5 fixed, C5 is refused, but D at the same event is accepted.
        QVERIFY(m.entryTarget(hit, &prompt, eoDefault, x, i, t, p));
    }

    void enterNoteFillsAnEmptyMeasure()
    {
        TNotationMeasure m;
        TNotationHit hit;
        hit.octave = 5;
        hit.noteName = N::nnC;
        TNotationPrompt prompt;
        prompt.duration = 4;
        int pitch = 0;
        QVERIFY(m.enterNote(hit, &prompt, eoDefault, &pitch));
        QCOMPARE(pitch, int(N::nnC));
        // An empty measure gets voice 0 with the quarter C5, and the rest of the bar is filled as
        // a quarter then a half rest, split at 4800.
        QCOMPARE(voiceText(*m.voiceAt(0)), QStringLiteral("4C5 4r 2r"));
        // A failed entry into a measure that had no voices leaves none.
        TNotationMeasure empty;
        hit.octave = 12;
        // Octave 12 is refused, and the voice created during the attempt is removed again.
        QVERIFY(!empty.enterNote(hit, &prompt, eoDefault));
        QCOMPARE(empty.voiceCount(), 0);
    }

    // ---- layout ---------------------------------------------------------------------------------

    void bounds_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("above");
        QTest::addColumn<int>("below");
        QTest::addColumn<bool>("placed");
        QTest::addColumn<TNotationRect>("rect");
        // A five-line staff spans -20..21, and larger minimums push the edges out to -40..41.
        // Three lines get no minimum at all (0..1). The extra margins of 10 count only when the
        // measure is placed in a system: -30..31.
        QTest::newRow("five lines, minimums 0") << 5 << 0 << 0 << false << TNotationRect(0, -20, 0, 21);
        QTest::newRow("five lines, minimums 40") << 5 << 40 << 40 << false << TNotationRect(0, -40, 0, 41);
        QTest::newRow("three lines have no minimum") << 3 << 0 << 0 << false << TNotationRect(0, 0, 0, 1);
        QTest::newRow("placed adds margins") << 5 << 0 << 0 << true << TNotationRect(0, -30, 0, 31);
    }
    void bounds()
    {
        QFETCH(int, lines);
        QFETCH(int, above);
        QFETCH(int, below);
        QFETCH(bool, placed);
        QFETCH(TNotationRect, rect);
        TNotationMeasure m;
        m.staffLines = lines;
        m.minimumAbove = above;
        m.minimumBelow = below;
        m.extraAbove = 10;
        m.extraBelow = 10;
        m.systemPlaced = placed;
        m.layout(false);
        QCOMPARE(m.bounds, rect);
        // setFixedExtent takes the bottom first and the top second.
        m.setFixedExtent(40, -30);
        QCOMPARE(m.bounds.top, -30);
        QCOMPARE(m.bounds.bottom, 40);
    }

    void staffEdges()
    {
        TNotationMeasure m;
        m.position.y = 100;
        // The staff edges are -20 and +21 relative to the measure's y, so at y 100 they are 80 and
        // 121; one line narrows this to -10 and +11.
        QCOMPARE(m.staffTop(), 80);
        QCOMPARE(m.staffBottom(), 121);
        m.staffLines = 1;
        QCOMPARE(m.staffTop(), 90);
        QCOMPARE(m.staffBottom(), 111);
    }

    void staffLines_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QStringList>("calls");
        // Lines are drawn 10 apart, from x -1 to staffWidth - 1 (49 for 50). One line draws only
        // the middle one, while three lines and zero lines draw nothing.
        QTest::newRow("five") << 5
                              << QStringList{"line(-1,-20,49,-20,1,#000000)", "line(-1,-10,49,-10,1,#000000)",
                                             "line(-1,0,49,0,1,#000000)", "line(-1,10,49,10,1,#000000)",
                                             "line(-1,20,49,20,1,#000000)"};
        QTest::newRow("one") << 1 << QStringList{"line(-1,0,49,0,1,#000000)"};
        QTest::newRow("three draws none") << 3 << QStringList{};
        QTest::newRow("none") << 0 << QStringList{};
    }
    void staffLines()
    {
        QFETCH(int, lines);
        QFETCH(QStringList, calls);
        TNotationMeasure m;
        m.staffLines = lines;
        m.staffWidth = 50;
        TRecordingCanvas canvas;
        m.draw(&canvas, 0, 0);
        QCOMPARE(canvas.calls, calls);
    }

    void beatGridKeepsTheBarRest()
    {
        TNotationMeasure m;
        m.timeSigCode = TTimeSigClass::ts34;
        // In an empty 3/4 bar this prepareLayout call gives one division per beat, at 0, 2400 and
        // 4800, and marks the bar rest for drawing.
        m.prepareLayout(true, false, true, true, false, nullptr);
        QCOMPARE(m.eventDivisions->count(), 3);
        QCOMPARE(m.eventDivisions->division(1)->time(), 2400);
        QCOMPARE(m.eventDivisions->division(2)->time(), 4800);
        QVERIFY(m.drawBarRest);
        m.barRestX = 30;
        m.staffLines = 1;
        TRecordingCanvas canvas;
        m.draw(&canvas, 0, 0);
        // The bar rest is filled from barRestX - 5 = 25, 11 wide and 4 high at y 1 on a one-line
        // staff; it is the last thing drawn.
        QCOMPARE(canvas.calls.last(), QStringLiteral("fill(25,1,11,4,#000000)"));
    }

    void betweenLabels()
    {
        TNotationMeasure m;
        fillVoice(*m.voice(0), QStringLiteral("2B5 2B5"));
        // between is set on the list before the labels are added, so each added label takes it
        // over.
        m.labelsBelow.between = true;
        m.addLabel(QStringLiteral("ab"), 1);
        m.addLabel(QStringLiteral("cde"), 1);
        m.addLabel(QStringLiteral("ignored"), 1);
        m.prepareLayout(false, false, true, true, false, nullptr);
        TNotationEventDivision *first = m.eventDivisions->division(0);
        TNotationEventDivision *last = m.eventDivisions->division(1);
        // "ab" is 14 wide, shared between its column and the next; "cde" (21) on the last reserves 21 + 6.
        QCOMPARE(first->minRight, 7);
        QCOMPARE(last->minLeft, 7);
        QCOMPARE(last->minRight, 27);
        // Each event division points at the below-label it carries.
        QCOMPARE(first->labelBelow, m.labelsBelow.at(0));
        QVERIFY(m.labelsBelow.at(0)->between);
        // The third label has no column.
        QVERIFY(m.labelsBelow.at(2)->textElement.text.isEmpty());
    }

    void syllables()
    {
        TNotationMeasure m;
        fillVoice(*m.voice(0), QStringLiteral("4C5+E5 4F#5 4r 4B5"));
        TNotationSyllables set;
        set.used = true;
        // Syllable labels are generated, one per event of voice 0, four in all, and the rest gets
        // empty text.
        m.prepareLayout(false, false, true, true, false, &set);
        QCOMPARE(m.labelsBelow.count(), 4);
        // A chord stacks its syllables top note first, one per line, and an accidental follows
        // after a space: "Fa #".
        QCOMPARE(m.labelsBelow.at(0)->text, QStringLiteral("Mi\nDo"));
        QCOMPARE(m.labelsBelow.at(1)->text, QStringLiteral("Fa #"));
        QCOMPARE(m.labelsBelow.at(2)->text, QString());
        QCOMPARE(m.labelsBelow.at(0)->alignment, int(Qt::AlignHCenter | Qt::AlignTop));
        set.horizontal = true;
        set.lowestFirst = true;
        m.prepareLayout(false, false, true, true, false, &set);
        // The horizontal and lowestFirst settings put the chord on one line from the lowest note
        // up, joined by " - ".
        QCOMPARE(m.labelsBelow.at(0)->text, QStringLiteral("Do - Mi"));
    }

    // ---- selection ------------------------------------------------------------------------------

    void selectionStyles()
    {
        TNotationMeasure m;
        fillVoice(*m.voice(0), QStringLiteral("4B5 4B5 2B5"));
        m.prepareLayout(false, false, true, true, false, nullptr);
        const QString teal = QStringLiteral("#08b89d");
        // Selecting with style 2 paints the background pale green.
        m.setSelected(true, 2);
        QCOMPARE(m.backgroundColour, QColor(0xD0, 0xFF, 0xD0));
        QVERIFY(m.isSelected());
        m.setSelected(false, 0);
        QVERIFY(isTransparent(m.backgroundColour));
        // Deselecting with style 0 clears the background and greys the events and the clef.
        QCOMPARE(colourOfEvents(m.eventDivisions->division(0)), QStringLiteral("#c0c0c0"));
        QCOMPARE(m.clef->colour, QColor(Qt::lightGray));
        // Style 1: the unselected divisions are the marked ones.
        QVERIFY(m.selectDivisions(0, 0, true, 1));
        QCOMPARE(colourOfEvents(m.eventDivisions->division(0)), QStringLiteral("#000000"));
        QCOMPARE(colourOfEvents(m.eventDivisions->division(1)), teal + QStringLiteral("*"));
        // Under style 1, marking 2400..4800 as well turns the measure highlighted and leaves
        // selectedDivisions empty.
        QVERIFY(m.selectDivisions(2400, 4800, true, 1));
        QVERIFY(m.highlighted);
        QVERIFY(m.selectedDivisions.isEmpty());
        // Style 3 keeps every index and leaves the measure partly selected.
        m.setSelected(false, 3);
        QVERIFY(m.selectDivisions(0, 4800, true, 3));
        // Style 3 records each selected division index, here all three from 0 to 4800.
        QCOMPARE(m.selectedDivisions, (QVector<int>{0, 1, 2}));
        QVERIFY(!m.highlighted);
        QCOMPARE(colourOfEvents(m.eventDivisions->division(1)), teal + QStringLiteral("*"));
        // Deselecting the middle division of a wholly selected measure.
        m.setSelected(true, 3);
        QVERIFY(m.selectDivisions(2400, 2400, false, 3));
        QCOMPARE(m.selectedDivisions, (QVector<int>{0, 2}));
        // A reversed range (4800 to 0), and a tick at no division (100), select nothing and return
        // false.
        QVERIFY(!m.selectDivisions(4800, 0, true, 3));
        QVERIFY(!m.selectDivisions(100, 100, true, 3));
        QVERIFY(m.isDivisionSelected(4800));
        QVERIFY(!m.isDivisionSelected(2400));
    }

    void barRestColour()
    {
        TNotationMeasure m;
        m.drawBarRest = true;
        m.barRestX = 40;
        m.selectionStyle = 1;
        TRecordingCanvas canvas;
        m.draw(&canvas, 0, 0);
        // With selection style 1 the bar rest on a five-line staff is filled teal, from 40 - 5 =
        // 35 at y -10.
        QCOMPARE(canvas.calls.last(), QStringLiteral("fill(35,-10,11,5,#08b89d)"));
        m.selectionStyle = 3;
        canvas.calls.clear();
        m.draw(&canvas, 0, 0);
        QCOMPARE(canvas.calls.last(), QStringLiteral("fill(35,-10,11,5,#000000)"));
    }

    void selectionRanges()
    {
        TNotationMeasure m;
        fillVoice(*m.voice(0), QStringLiteral("4B5~ 4B5 4B5 4B5"));
        m.prepareLayout(false, false, true, true, false, nullptr);
        m.selectedDivisions = {1, 2};
        TNotationSelection selection;
        // Under style 3 the selected divisions 1 and 2 collapse into one item running from the
        // first start tick, 2400, to the last, 4800. The first two values are passed through as
        // given.
        m.addSelectionRanges(selection, 2, 5, 3);
        QCOMPARE(selection.positions.size(), 1);
        QCOMPARE(selection.positions.at(0), (TNotationSelectionItem{2, 5, 2400, 4800}));
        TNotationSelection unselected;
        // Under style 1 the unselected divisions 0 and 3 (7200) each form their own item, because
        // they are not adjacent.
        m.addSelectionRanges(unselected, 2, 5, 1);
        QCOMPARE(unselected.positions.size(), 2);
        QCOMPARE(unselected.positions.at(0), (TNotationSelectionItem{2, 5, 0, 0}));
        QCOMPARE(unselected.positions.at(1), (TNotationSelectionItem{2, 5, 7200, 7200}));
        // The division at 0 ties into the selection.
        QVERIFY(unselected.tieCut);
    }

    void hitTest()
    {
        TNotationMeasure m;
        fillVoice(*m.voice(0), QStringLiteral("4C5 4D5 2E5"));
        TNotationBar bar;
        bar.addMeasure(&m);
        // hitTest reads positions laid out by the bar, so the measure is prepared and the bar laid
        // out first.
        m.prepareLayout(false, false, true, true, false, nullptr);
        bar.layout(nullptr, false, true, 0, 6);
        TNotationHit hit;
        const TNotationDivision *second = bar.eventColumn(1);
        // On the D5 head (25 below the middle line): the octave and note from y, the event from x.
        m.hitTest(second->position.x, 25, hit);
        QCOMPARE(hit.noteName, int(N::nnD));
        QCOMPARE(hit.octave, 5);
        QCOMPARE(hit.symbol, m.voiceAt(0)->event(1));
        QCOMPARE(hit.eventIndex, 1);
        QCOMPARE(hit.voiceIndex, 0);
        TNotationHit top;
        // Far above the staff the hit is clamped to B9, and far below to C1.
        m.hitTest(second->position.x, -1000, top);
        QCOMPARE(top.noteName, int(N::nnB));
        QCOMPARE(top.octave, 9);
        TNotationHit low;
        m.hitTest(second->position.x, 1000, low);
        QCOMPARE(low.noteName, int(N::nnC));
        QCOMPARE(low.octave, 1);
    }

    void divisionsEditableAndCompared()
    {
        TNotationMeasure m;
        fillVoice(*m.voice(0), QStringLiteral("4C5 4D5 2E5"));
        fillVoice(*m.voice(1), QStringLiteral("4r 4F4 2r"));
        m.setAllEditable(false);
        m.prepareLayout(false, false, true, true, false, nullptr);
        int most = 0;
        // The events at 2400 become editable while their notes stay fixed; most is set to 2.
        QVERIFY(m.makeDivisionsEditable(2400, -1, most, true));
        QCOMPARE(most, 2);
        QVERIFY(!m.voiceAt(0)->event(0)->editable);
        QVERIFY(m.voiceAt(0)->event(1)->editable);
        QVERIFY(!m.voiceAt(0)->event(1)->note(0)->editable);
        // Voice 0 at 4800, or a tick at no division (100), gives false.
        QVERIFY(!m.makeDivisionsEditable(4800, 0, most, false));
        QVERIFY(!m.makeDivisionsEditable(100, -1, most, false));

        TNotationMeasure expected;
        fillVoice(*expected.voice(0), QStringLiteral("4C5 4D5 2E5"));
        fillVoice(*expected.voice(1), QStringLiteral("4r 4F4 2r"));
        expected.prepareLayout(false, false, true, true, false, nullptr);
        TNotationEventDivision *marked = expected.eventDivisions->division(1);
        // The expected measure marks one event at division 1 by highlighting it; m marks none, so
        // the tally counts it as expected and missed.
        marked->event(0)->highlighted = true;
        TNotationMarkTally tally;
        QVERIFY(!m.compareDivisions(expected, tally));
        QCOMPARE(tally.expected, 1);
        QCOMPARE(tally.missed, 1);
        TNotationMeasure fewer;
        fillVoice(*fewer.voice(0), QStringLiteral("1C5"));
        fewer.prepareLayout(false, false, true, true, false, nullptr);
        TNotationMarkTally other;
        // A measure with a different division layout cannot be compared and sets notComparable.
        QVERIFY(!fewer.compareDivisions(expected, other));
        QVERIFY(other.notComparable);
    }

    void eventPositionsAndBarSelection()
    {
        TNotationMeasure m;
        fillVoice(*m.voice(0), QStringLiteral("2B5 2B5"));
        TNotationMeasure empty;
        TNotationBar bar;
        bar.addMeasure(&m);
        bar.addMeasure(&empty);
        m.prepareLayout(false, false, true, true, false, nullptr);
        empty.prepareLayout(false, false, true, true, false, nullptr);
        bar.layout(nullptr, false, true, 0, 6);
        QList<int> positions;
        m.eventPositions(positions, 200, 5);
        // With 200 and 5 the expected positions are x * 2 + 5, a scale of 200/100 and an offset of
        // 5.
        QCOMPARE(positions, (QList<int>{bar.eventColumn(0)->position.x * 2 + 5, bar.eventColumn(1)->position.x * 2 + 5}));
        // Selecting the bar selects only the measure with events, so the empty one stays
        // unselected and the first selected index is 0; deselecting gives -1.
        bar.setSelected(true, nullptr, 2, false);
        QVERIFY(m.isSelected());
        QVERIFY(!empty.isSelected());
        QCOMPARE(bar.firstSelectedMeasure(nullptr), 0);
        bar.setSelected(false, nullptr, 2, true);
        QCOMPARE(bar.firstSelectedMeasure(nullptr), -1);
    }

    void beamEditsThroughTheMeasure()
    {
        TNotationMeasure m;
        fillVoice(*m.voice(0), QStringLiteral("8 8 4 2"));
        TNotationBar bar;
        bar.addMeasure(&m);
        m.prepareLayout(false, false, false, true, false, nullptr);
        bar.layout(nullptr, false, true, 0, 6);
        const TNotationEvent *a = m.voiceAt(0)->event(0);
        const TNotationEvent *b = m.voiceAt(0)->event(1);
        // The aim is midway between the stems of the first two eighths at the first stem's tip.
        // The context's systemX and staffY, 100 and 50, convert this to the coordinates passed to
        // trackBeamEdit.
        const int x = midpoint(a->division->position.x + a->stemOffset.x, b->division->position.x + b->stemOffset.x);
        TNotationPrompt prompt;
        TNotationHit hit;
        TNotationBeamEditContext context;
        context.systemX = 100;
        context.staffY = 50;
        m.trackBeamEdit(x + 100, a->stem.y1 + 50, hit, &prompt, context);
        QVERIFY(prompt.laidOut);
        QVERIFY(m.applyBeamEdit(hit, &prompt, nullptr));
        // Applying the edit changes the beam runs of voice 0 to "2,1,1".
        QCOMPARE(runsText(*m.voiceAt(0)), QStringLiteral("2,1,1"));
        prompt.voiceIndex = 3;
        // A prompt naming a voice the measure lacks cannot apply.
        QVERIFY(!m.applyBeamEdit(hit, &prompt, nullptr));
    }

    void movableSyllables()
    {
        TNotationSyllables set;
        set.set.doStyle = TSolfegeSyllables::MovableDo;
        set.tonic = N::nnG;
        // Movable do counts from the tonic G, so F sharp is ti, F natural te and C sharp fi.
        QCOMPARE(set.syllableOfNote(N::nnG), QStringLiteral("do"));
        QCOMPARE(set.syllableOfNote(N::nnFsh), QStringLiteral("ti"));
        QCOMPARE(set.syllableOfNote(N::nnF), QStringLiteral("te"));
        QCOMPARE(set.syllableOfNote(N::nnCsh), QStringLiteral("fi"));
        TNotationSyllables fixed;
        // The default fixed set writes a flat as a separate " b" after the syllable, and gives
        // empty text for no note.
        QCOMPARE(fixed.syllableOfNote(N::nnBfl), QStringLiteral("Si b"));
        QCOMPARE(fixed.syllableOfNote(N::nnNone), QString());
    }

private:
    std::unique_ptr<TFixedMetricsScope> m_metrics;
};

VELNOR_TEST_CLASS(TestNotationMeasure);
#include "tst_notationmeasure.moc"
