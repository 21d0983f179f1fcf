// MusicXML import: hand-made documents, one rule each (what is read, what is skipped, what is refused and
// where), the reader's bookkeeping of voices, backups and forwards, transposition, tempo and pick-up bars.
#include "support/testmain.h"

#include "musicxmltestsupport.h"

#include "notation/musicxmlreader.h"
#include "notation/notationbar.h"
#include "notation/notationhooks.h"
#include "notation/notationscore.h"

#include <QBuffer>
#include <QtTest/QTest>

using musicxmltest::describe;
using musicxmltest::errorLine;
using musicxmltest::firstAttributes;
using musicxmltest::partwise;
using musicxmltest::xmlErrorMessage;
using musicxmltest::xmlNote;

namespace {

// Passes every argument straight through to xmlNote. Pitches are written as in "F#4" or "Bb4", and
// "r" gives a rest. Rows that pass a duration of 0 expect the reader to report a missing duration.
// Rows that pass an empty type expect a note value of 0 in the description.
QString noteXml(const QString &pitch, int duration, const QString &type, const QString &extra = QString())
{
    return xmlNote(pitch, duration, type, extra);
}

// Four quarters of the first measure at one division to the quarter.
QString fourQuarters()
{
    // firstAttributes() with no arguments gives one division to the quarter, so each duration of 1
    // is a quarter and the four notes fill a 4/4 measure exactly. Rows that back up by 4 return to
    // the measure's start; rows that back up by 2 land on its third beat.
    return noteXml("C4", 1, "quarter") + noteXml("D4", 1, "quarter") + noteXml("E4", 1, "quarter") +
           noteXml("F4", 1, "quarter");
}

// A document of two parts, "P1" and "P2", of the given measures.
QByteArray twoParts(const QStringList &first, const QStringList &second)
{
    // Builds the two-part document by splicing. The second document's whole part P1 element is cut
    // out, from its opening tag up to the closing score-partwise tag, and renamed P2. A score-part
    // for P2 is added to the first document's part list, and the renamed part goes in before the
    // closing tag. Both documents come from partwise, so both hold a part P1. This splicing is
    // what lets the tempo rows put the same or different directions into two parts.
    QString xml = QString::fromUtf8(partwise(first));
    const QString other = QString::fromUtf8(partwise(second));
    const int from = other.indexOf(QStringLiteral("<part id=\"P1\">"));
    const int to = other.indexOf(QStringLiteral("</score-partwise>"));
    QString part = other.mid(from, to - from);
    part.replace(QStringLiteral("<part id=\"P1\">"), QStringLiteral("<part id=\"P2\">"));
    xml.replace(QStringLiteral("</part-list>"),
                QStringLiteral("<score-part id=\"P2\"><part-name>Other</part-name></score-part></part-list>"));
    xml.replace(QStringLiteral("</score-partwise>"), part + QStringLiteral("</score-partwise>"));
    return xml.toUtf8();
}

// A direction of a metronome mark and, when given, the tempo played.
QString tempoDirection(const QString &metronome, const QString &soundTempo = QString(),
                       const QString &offset = QString())
{
    // A direction needs a direction-type, so without a metronome mark it gets a words element
    // instead; the sound element alone then sets the tempo. The three arguments fill the direction
    // in the order direction-type, offset, sound. An empty soundTempo leaves the sound element out
    // entirely rather than writing tempo="".
    QString types;
    if (!metronome.isEmpty())
        types = QStringLiteral("<direction-type><metronome>%1</metronome></direction-type>").arg(metronome);
    else
        types = QStringLiteral("<direction-type><words>Fast swing</words></direction-type>");
    return QStringLiteral("<direction>%1%2%3</direction>")
        .arg(types, offset, soundTempo.isEmpty() ? QString() : QStringLiteral("<sound tempo=\"%1\"/>").arg(soundTempo));
}

QString quarterMark(int perMinute)
{
    // The inner text of a metronome element with a plain quarter as its beat unit. For example,
    // quarterMark(60) gives a quarter beat unit at 60 per minute.
    return QStringLiteral("<beat-unit>quarter</beat-unit><per-minute>%1</per-minute>").arg(perMinute);
}

// The tempo changes the bars hold: "bar:offset=quarter notes per minute", in order.
QString tempoChanges(const TNotationScore &score)
{
    // Walks every bar's tempo list in bar order and joins the entries with spaces. The result is
    // an empty string when no bar holds a change. The offset is in score ticks, where a quarter is
    // 2400 as the tempo-map rows show. So a change to 60 at the start of the third bar reads
    // "2:0=60", and one a quarter into the second bar reads "1:2400=60".
    QStringList out;
    for (int b = 0; b < score.barCount(); ++b)
        for (const TNotationTempo &t : score.barAt(b)->tempos)
            out << QStringLiteral("%1:%2=%3").arg(b).arg(t.offset).arg(t.quarterTempo);
    return out.join(QLatin1Char(' '));
}

// What the score's MIDI file sounds: the key numbers of its notes in order, and its key signatures
// ("tick:fifths").
void midiOf(const TNotationScore &score, QList<int> &notes, QStringList &keys)
{
    // Each event is tried as a sounding note first. Only events whose soundingKey is negative are
    // then checked for being key signatures. For key signatures the tick is the MIDI file's own
    // tick, so "0:-2" is two flats at the file's start.
    for (const TMidiEvent &e : musicxmltest::midiFileEvents(score)) {
        if (musicxmltest::soundingKey(e) >= 0)
            notes << musicxmltest::soundingKey(e);
        else if (e.type == TMidiEventClass::meKeySig)
            keys << QStringLiteral("%1:%2").arg(e.tick).arg(e.key().keySignature.signedCount());
    }
}

// The key signature of each measure of a part.
QString measureKeys(const TNotationScore &score, int part)
{
    // Gives one signed count per measure of the chosen part, in measure order: sharps positive,
    // flats negative. For example, "-2 3" is two flats in the first measure and three sharps in
    // the second.
    QStringList out;
    for (int m = 0; m < score.part(part)->measureCount(); ++m) {
        const TNotationMeasure *measure = score.part(part)->measureAt(m);
        out << QString::number(notation::signedKeyCount(measure->keyCount, measure->keyKind));
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

// Each test builds a MusicXML document in memory, loads it into a fresh TNotationScore, and checks
// either the error string or what the score holds. The data-driven tests pair a *_data slot, which
// fills the rows, with a slot of the same name, which fetches one row at a time.
class TestMusicXmlImport : public QObject
{
    Q_OBJECT

private slots:
    // Documents that load, with what the score then holds.
    void reads_data()
    {
        // In the expected column, a value starting with '[' is the score's description. Any other
        // value is the refusal message the load must give.
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("expected");

        // In the expected descriptions, the bracket holds the first part's clef code, its signed
        // key count and its number of staff lines. After it come the events, written as note value
        // then pitch; C4 in the file is shown as C5. Bars are separated by "/" and parts by "|".
        // Within a bar, "^" and "v" start the upper and lower voice, and ";" separates them. "s"
        // is a spacer, "r" is a rest, "~" is a tie, "+" joins chord notes and "(3:2)" is a
        // triplet.
        QTest::newRow("quarters") << partwise({firstAttributes() + fourQuarters()}) << "[0 0 5] 4C5 4D5 4E5 4F5";
        // At 480 divisions to the quarter, 720 is one and a half quarters, which makes the dotted
        // quarter. 240 is an eighth and 480 a quarter, so the three notes fill the 3/4 bar.
        QTest::newRow("dotted quarter, divisions 480")
            << partwise({firstAttributes(480, "3/4") + noteXml("G4", 720, "quarter", "<dot/>") +
                         noteXml("A4", 240, "eighth") + noteXml("B4", 480, "quarter")})
            << "[0 0 5] 4.G5 8A5 4B5";
        // At one division to the quarter, a duration of 3 is a dotted half. The reader accepts
        // this whole-number duration with the dot.
        QTest::newRow("dotted half at divisions 1")
            << partwise({firstAttributes(1, "3/4") + noteXml("C4", 3, "half", "<dot/>")}) << "[0 0 5] 2.C5";
        // At six divisions to the quarter, a triplet eighth lasts 6 / 3 = 2 divisions, so three of
        // them fill the one-beat bar. The time-modification on each note gives the "(3:2)" in the
        // description. The tuplet start and stop elements sit only on the first and last notes.
        QTest::newRow("triplet eighths, divisions 6")
            << partwise({firstAttributes(6, "1/4").replace("<beats>1</beats>", "<beats>1</beats>") +
                         noteXml("C4", 2, "eighth",
                                 "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>"
                                 "</time-modification><notations><tuplet type=\"start\"/></notations>") +
                         noteXml("D4", 2, "eighth",
                                 "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>"
                                 "</time-modification>") +
                         noteXml("E4", 2, "eighth",
                                 "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>"
                                 "</time-modification><notations><tuplet type=\"stop\"/></notations>")})
            << "[0 0 5] 8C5(3:2) 8D5(3:2) 8E5(3:2)";
        // The chord notes carry a chord element and a duration but no type. They join the
        // preceding whole note as one event, shown with "+".
        QTest::newRow("chord of three")
            << partwise({firstAttributes() + noteXml("C4", 4, "whole") +
                         "<note><chord/><pitch><step>E</step><octave>4</octave></pitch><duration>4</duration></note>" +
                         "<note><chord/><pitch><step>G</step><octave>4</octave></pitch><duration>4</duration></note>"})
            << "[0 0 5] 1C5+E5+G5";
        // The tie starts on the last note of the first bar and stops on the half note that fills
        // the second bar. The tie shows as "~" on the first note only.
        QTest::newRow("accidentals and ties")
            << partwise({firstAttributes(1, "2/4") + noteXml("F#4", 1, "quarter", "<accidental>sharp</accidental>") +
                             noteXml("Bb4", 1, "quarter", "<tie type=\"start\"/><accidental>flat</accidental>"),
                         noteXml("Bb4", 2, "half", "<tie type=\"stop\"/>")})
            << "[0 0 5] 4F#5 4Bb5~ / 2Bb5";
        // The grace note has no duration. The description of the one-beat bar shows only the
        // quarter C, so the grace takes no place among its events.
        QTest::newRow("grace note dropped")
            << partwise({firstAttributes(1, "1/4").replace("<beats>1</beats>", "<beats>1</beats>") +
                         "<note><grace/><pitch><step>D</step><octave>5</octave></pitch><type>eighth</type></note>" +
                         noteXml("C5", 1, "quarter")})
            << "[0 0 5] 4C6";
        // A rest with print-object="no" keeps its time as a spacer "s" rather than becoming a
        // shown rest "r".
        QTest::newRow("unprinted rest is a spacer")
            << partwise({firstAttributes(1, "2/4") + noteXml("C4", 1, "quarter") +
                         "<note print-object=\"no\"><rest/><duration>1</duration><type>quarter</type></note>"})
            << "[0 0 5] 4C5 4s";
        // A note without a type element is still accepted. Its value is 0 in the description,
        // while its duration still counts.
        QTest::newRow("no type gives value 0")
            << partwise({firstAttributes(1, "2/4") + noteXml("C4", 1, "quarter") + noteXml("D4", 1, QString())})
            << "[0 0 5] 4C5 0D5";
        // A first bar holding only a half rest describes as nothing, which gives the two spaces
        // before "/". The second bar's note still reads normally.
        QTest::newRow("rest-only measure loses its voice")
            << partwise({firstAttributes(1, "2/4") + noteXml("r", 2, "half"), noteXml("C4", 2, "half")})
            << "[0 0 5]  / 2C5";
        QTest::newRow("whole rest in 3/4 beside a note measure")
            << partwise({firstAttributes(1, "3/4") + noteXml("r", 3, "whole") + noteXml("C4", 0, QString(), "<chord/>"),
                         noteXml("C4", 3, "half", "<dot/>")})
            << "Note has chord, but previous note is missing or is a rest.";
        // Backing up the whole bar (4 divisions) starts voice 2 at the bar's start. Voice 1 gets
        // "^" and voice 2 gets "v".
        QTest::newRow("full backup: two voices from the start")
            << partwise({firstAttributes() + fourQuarters() + "<backup><duration>4</duration></backup>" +
                         noteXml("C3", 2, "half", "<voice>2</voice>") + noteXml("D3", 2, "half", "<voice>2</voice>")})
            << "[0 0 5] ^4C5 4D5 4E5 4F5 ; v2C4 2D4";
        // Backing up only 2 divisions leaves voice 2 starting on the third beat. The reader fills
        // the gap from the bar's start with two quarter spacers before the half note.
        QTest::newRow("partial backup fills spacers")
            << partwise({firstAttributes() + fourQuarters() + "<backup><duration>2</duration></backup>" +
                         noteXml("C3", 2, "half", "<voice>2</voice>")})
            << "[0 0 5] ^4C5 4D5 4E5 4F5 ; v4s 4s 2C4";
        // A forward that names voice 2 advances that voice by a half before its note. The skipped
        // time becomes a spacer of the same length.
        QTest::newRow("forward as spacer")
            << partwise({firstAttributes() + fourQuarters() + "<backup><duration>4</duration></backup>" +
                         "<forward><duration>2</duration><voice>2</voice></forward>" +
                         noteXml("C3", 2, "half", "<voice>2</voice>")})
            << "[0 0 5] ^4C5 4D5 4E5 4F5 ; v2s 2C4";
        // The backup of 2 from the end at 4 lands at division 2, inside the half note D that spans
        // divisions 1 to 3. Voice 2 is still filled from 0 to 2 with one half spacer, whatever
        // event boundaries voice 1 has there.
        QTest::newRow("backup into the middle of an event")
            << partwise({firstAttributes() + noteXml("C4", 1, "quarter") + noteXml("D4", 2, "half") +
                         noteXml("E4", 1, "quarter") + "<backup><duration>2</duration></backup>" +
                         noteXml("C3", 2, "half", "<voice>2</voice>")})
            << "[0 0 5] ^4C5 2D5 4E5 ; v2s 2C4";
        // A forward of 3 divisions is a dotted half's length, yet the expected spacers are a half
        // and then a quarter ("2s 4s"), not one dotted value.
        QTest::newRow("dotted forward in a voice")
            << partwise({firstAttributes() + "<forward><duration>3</duration><voice>1</voice></forward>" +
                         noteXml("C4", 1, "quarter")})
            << "[0 0 5] 2s 4s 4C5";
        // Forwards without a voice element move the current voice, voice 1. They produce a quarter
        // spacer before the note and a half spacer after it, with no second voice.
        QTest::newRow("forwards without voice go on in the voice")
            << partwise({firstAttributes() + "<forward><duration>1</duration></forward>" + noteXml("C4", 1, "quarter") +
                         "<forward><duration>2</duration></forward>"})
            << "[0 0 5] 4s 4C5 2s";
        // A voice that moves to the other staff goes on there from where it stands; chords across the
        // staves put each note on its own staff.
        QTest::newRow("voice moving between staves")
            << partwise({"<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
                         "<staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line></clef>"
                         "<clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>" +
                         noteXml("C5", 1, "quarter", "<staff>1</staff>") + noteXml("C3", 1, "quarter", "<staff>2</staff>") +
                         noteXml("D5", 2, "half", "<staff>1</staff>")})
            << "[0 0 5 brace] 4C6 4s 2D6 | [1 0 5] 4s 4C4 2s";
        // The four chord notes share one event time but name two staves. Each staff keeps only its
        // own notes: C5 and E5 on the upper staff, C3 and G3 on the lower. The lower staff's
        // second half, where only the upper staff plays, becomes a spacer.
        QTest::newRow("chord across the staves")
            << partwise({"<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
                         "<staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line></clef>"
                         "<clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>" +
                         noteXml("C5", 2, "half", "<staff>1</staff>") +
                         "<note><chord/><pitch><step>C</step><octave>3</octave></pitch><duration>2</duration>"
                         "<type>half</type><staff>2</staff></note>" +
                         "<note><chord/><pitch><step>E</step><octave>5</octave></pitch><duration>2</duration>"
                         "<type>half</type><staff>1</staff></note>" +
                         "<note><chord/><pitch><step>G</step><octave>3</octave></pitch><duration>2</duration>"
                         "<type>half</type><staff>2</staff></note>" +
                         noteXml("D5", 2, "half", "<staff>1</staff>")})
            << "[0 0 5 brace] 2C6+E6 2D6 | [1 0 5] 2C4+G4 2s";
        // A partial backup leaves the cursor where it points: the lower staff's voice, after a full backup,
        // starts with the bar.
        QTest::newRow("partial backup, then the lower staff")
            << partwise({"<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
                         "<staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line></clef>"
                         "<clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>" +
                         fourQuarters() + "<backup><duration>2</duration></backup>" +
                         noteXml("G4", 2, "half", "<voice>2</voice>") + "<backup><duration>4</duration></backup>" +
                         noteXml("C3", 4, "whole", "<voice>3</voice><staff>2</staff>")})
            << "[0 0 5 brace] ^4C5 4D5 4E5 4F5 ; v4s 4s 2G5 | [1 0 5] 1C4";
        // Written pitches of transposing parts: the interval, then the octaves on top of it.
        QTest::newRow("guitar sounds an octave down")
            << partwise({firstAttributes() + "<attributes><transpose><diatonic>0</diatonic><chromatic>0</chromatic>"
                                              "<octave-change>-1</octave-change></transpose></attributes>" +
                         noteXml("E4", 4, "whole")})
            << "[0 0 5] 1E4";
        // Diatonic -1 and chromatic -2 give a tone down, and octave-change -1 adds an octave below
        // it. So the written D5 sounds C4, shown as "1C5". The written C major key (the default of
        // firstAttributes) sounds with two flats, which is the -2 in the bracket.
        QTest::newRow("tenor saxophone sounds a ninth down")
            << partwise({firstAttributes() + "<attributes><transpose><diatonic>-1</diatonic><chromatic>-2</chromatic>"
                                              "<octave-change>-1</octave-change></transpose></attributes>" +
                         noteXml("D5", 4, "whole")})
            << "[0 -2 5] 1C5";
        // Three octaves up moves the written C3 to C6, which the description shows as C7.
        QTest::newRow("three octaves up")
            << partwise({firstAttributes() + "<attributes><transpose><diatonic>0</diatonic><chromatic>0</chromatic>"
                                              "<octave-change>3</octave-change></transpose></attributes>" +
                         noteXml("C3", 4, "whole")})
            << "[0 0 5] 1C7";
        // Five octaves up takes the note past what the model holds. The load is refused with a
        // message naming the note rather than clamping it.
        QTest::newRow("octaves out of the model's range")
            << partwise({firstAttributes() + "<attributes><transpose><diatonic>0</diatonic><chromatic>0</chromatic>"
                                              "<octave-change>5</octave-change></transpose></attributes>" +
                         noteXml("C6", 4, "whole")})
            << "Unable to staff transpose note C7.";
        // The two staves of one part become two parts in the score. The upper one carries "brace",
        // and its clef code is 0 for the treble clef. The lower one has code 1 for the bass clef.
        QTest::newRow("piano staves")
            << partwise({"<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
                         "<staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line></clef>"
                         "<clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>" +
                         noteXml("C5", 4, "whole", "<staff>1</staff>") + "<backup><duration>4</duration></backup>" +
                         noteXml("C3", 4, "whole", "<voice>2</voice><staff>2</staff>")})
            << "[0 0 5 brace] 1C6 | [1 0 5] 1C4";
        // Only a part of exactly two staves is braced; an organ's three staves are three parts without one.
        QTest::newRow("three staves, no brace")
            << partwise({"<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
                         "<staves>3</staves><clef number=\"1\"><sign>G</sign><line>2</line></clef>"
                         "<clef number=\"2\"><sign>F</sign><line>4</line></clef>"
                         "<clef number=\"3\"><sign>F</sign><line>4</line></clef></attributes>" +
                         noteXml("C5", 4, "whole", "<staff>1</staff>") + "<backup><duration>4</duration></backup>" +
                         noteXml("C3", 4, "whole", "<voice>2</voice><staff>2</staff>") +
                         "<backup><duration>4</duration></backup>" +
                         noteXml("C2", 4, "whole", "<voice>3</voice><staff>3</staff>")})
            << "[0 0 5] 1C6 | [1 0 5] 1C4 | [1 0 5] 1C3";
        // The bracket shows only the part's first clef, code 2 for the C clef on the third line.
        // The later clef changes still leave each bar's C4 and the percussion display position E4
        // shown as written, moved up an octave by the description.
        QTest::newRow("alto, tenor and percussion clefs")
            << partwise(
                   {firstAttributes() + "<attributes><clef><sign>C</sign><line>3</line></clef></attributes>" +
                        noteXml("C4", 4, "whole"),
                    "<attributes><clef><sign>C</sign><line>4</line></clef></attributes>" + noteXml("C4", 4, "whole"),
                    QStringLiteral("<attributes><clef><sign>percussion</sign><line>2</line></clef></attributes>") +
                        "<note><unpitched><display-step>E</display-step><display-octave>4</display-octave>"
                        "</unpitched><duration>4</duration><type>whole</type></note>"})
            << "[2 0 5] 1C5 / 1C5 / 1E5";
        // The staff-lines element sets the bracket's third number, here 1 instead of the default
        // 5.
        QTest::newRow("single-line staff")
            << partwise({firstAttributes() +
                         "<attributes><staff-details><staff-lines>1</staff-lines></staff-details>"
                         "</attributes>" +
                         noteXml("C4", 4, "whole")})
            << "[0 0 1] 1C5";
        // The third argument of firstAttributes sets the written key's fifths, here D major.
        // Transposed down a tone, the part sounds in C major with key 0, and its written D4 and
        // F#4 sound as C and E.
        QTest::newRow("B-flat instrument sounds a tone lower")
            << partwise({firstAttributes(1, "4/4", 2) +
                         "<attributes><transpose><diatonic>-1</diatonic><chromatic>-2</chromatic></transpose>"
                         "</attributes>" +
                         noteXml("D4", 2, "half") + noteXml("F#4", 2, "half")})
            << "[0 0 5] 2C5 2E5";
        // The second argument of partwise adds the score-instrument and midi-instrument
        // declarations to the part list, and the note refers to them by its instrument id. The
        // note is placed by its unpitched MIDI number 39 rather than its display step: key 39 is
        // D#2 in the numbering where C4 is 60, shown as "1D#3".
        QTest::newRow("percussion note by its MIDI unpitched number")
            << partwise({firstAttributes() +
                         "<attributes><clef><sign>percussion</sign><line>2</line></clef>"
                         "</attributes>" +
                         "<note><unpitched><display-step>C</display-step><display-octave>5</display-octave>"
                         "</unpitched><duration>4</duration><instrument id=\"P1-X1\"/><type>whole</type></note>"},
                        "<score-instrument id=\"P1-X1\"><instrument-name>Hand Clap</instrument-name>"
                        "</score-instrument><midi-instrument id=\"P1-X1\"><midi-channel>10</midi-channel>"
                        "<midi-unpitched>39</midi-unpitched></midi-instrument>")
            << "[5 0 1] 1D#3";
        // Measures are bars in the order they come; their numbers only name them.
        QTest::newRow("a repeated measure number is a bar of its own")
            << partwise({firstAttributes(1, "2/4") + noteXml("C4", 2, "half"), noteXml("D4", 2, "half")}, QString(), 1)
                   .replace("<measure number=\"2\">", "<measure number=\"1\">")
            << "[0 0 5] 2C5 / 2D5";
        // The third argument of partwise numbers the first measure, here 5. The next measure,
        // numbered 6, is renamed 9, and the score still has exactly two bars.
        QTest::newRow("a gap in the numbers adds no bar")
            << partwise({firstAttributes(1, "2/4") + noteXml("C4", 2, "half"), noteXml("D4", 2, "half")}, QString(), 5)
                   .replace("<measure number=\"6\">", "<measure number=\"9\">")
            << "[0 0 5] 2C5 / 2D5";
        // Numbering starts at 1000. The first measure becomes "X1", which is not a number, and the
        // third becomes "2", lower than the second's 1001. The three measures still load as three
        // bars in file order.
        QTest::newRow("numbers that are no numbers, or count down")
            << partwise({firstAttributes(1, "2/4") + noteXml("C4", 2, "half"), noteXml("D4", 2, "half"),
                         noteXml("E4", 2, "half")},
                        QString(), 1000)
                   .replace("<measure number=\"1000\">", "<measure number=\"X1\">")
                   .replace("<measure number=\"1002\">", "<measure number=\"2\">")
            << "[0 0 5] 2C5 / 2D5 / 2E5";
        // A document without a DOCTYPE, version attribute, time or clef loads. At two divisions to
        // the quarter, duration 8 is a whole note, and measure number 0 is accepted.
        QTest::newRow("DOCTYPE and version are not needed")
            << QByteArray("<score-partwise><part-list><score-part id=\"A\"><part-name>A</part-name></score-part>"
                          "</part-list><part id=\"A\"><measure number=\"0\"><attributes><divisions>2</divisions>"
                          "</attributes><note><pitch><step>B</step><octave>3</octave></pitch><duration>8</duration>"
                          "<type>whole</type></note></measure></part></score-partwise>")
            << "[0 0 5] 1B4";
    }
    // The target key with tonNone leaves the music where the file writes it. Only keyTransposition
    // passes a major target key, and only there does the music move. xmlErrorMessage compares just
    // the message part, because refuses checks the line and context separately.
    void reads()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, expected);
        TNotationScore score;
        const QString error = score.loadMusicXmlData(xml, TKey(TTonalityClass::tonNone, 0, true));
        if (expected.startsWith(QLatin1Char('['))) {
            QCOMPARE(error, QString());
            QCOMPARE(describe(score), expected);
        } else {
            QCOMPARE(xmlErrorMessage(error), expected);
        }
    }

    // Refusals: the message and the line of the offending element.
    void refuses_data()
    {
        // Each row is a document that must fail to load, with the message expected after
        // xmlErrorMessage takes it out of the full error.
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("expected");

        const QString a = firstAttributes();
        // The root element is checked before anything else, so a timewise score is refused at
        // once.
        QTest::newRow("timewise") << QByteArray("<score-timewise version=\"2.0\"/>")
                                  << "Missing top-level element 'score-partwise'.";
        // The document ends inside part-list, so the XML parser itself reports the end.
        QTest::newRow("not XML") << QByteArray("<score-partwise><part-list>") << "Premature end of document.";
        // The part element names an id that no score-part declared.
        QTest::newRow("part never declared")
            << partwise({a}).replace("<part id=\"P1\">", "<part id=\"P2\">") << "Unknown part id 'P2'.";
        // A second score-part with the already used id P1 is refused, even though its part-name is
        // empty.
        QTest::newRow("duplicate score-part")
            << partwise({a}, QString())
                   .replace("</part-list>", "<score-part id=\"P1\"><part-name/></score-part></part-list>")
            << "Duplicate score-part id 'P1'.";
        QTest::newRow("score-part without id")
            << partwise({a}).replace("<score-part id=\"P1\">", "<score-part>") << "Missing score-part id.";
        // At 480 divisions to the quarter, 960 is a half, which does not match the quarter type.
        // The reader checks that the duration and the type agree rather than trusting either one.
        QTest::newRow("duration does not give the type")
            << partwise({firstAttributes(480) + noteXml("C4", 960, "quarter")})
            << "Unexpected duration 960 and type quarter combination.";
        QTest::newRow("triplet at divisions 3")
            << partwise({firstAttributes(3, "1/4").replace("<beats>1</beats>", "<beats>1</beats>") +
                         noteXml("C4", 1, "eighth",
                                 "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>"
                                 "</time-modification>")})
            << "Unexpected duration 1 and type eighth combination.";
        QTest::newRow("64th") << partwise({firstAttributes(16) + noteXml("C4", 1, "64th")})
                              << "Unexpected duration 1 and type 64th combination.";
        // Four dots on one note are refused, whatever the duration says.
        QTest::newRow("four dots") << partwise({a + noteXml("C4", 4, "half", "<dot/><dot/><dot/><dot/>")})
                                   << "Unexpected dot count 4.";
        // A chord note needs a preceding pitched note to join. After a rest there is none.
        QTest::newRow("chord after a rest")
            << partwise({a + noteXml("r", 1, "quarter") +
                         "<note><chord/><pitch><step>E</step><octave>4</octave></pitch><duration>1</duration></note>"})
            << "Note has chord, but previous note is missing or is a rest.";
        QTest::newRow("missing pitch") << partwise({a + "<note><duration>1</duration><type>quarter</type></note>"})
                                       << "Missing pitch.";
        // Passing 0 to noteXml leaves the note without a usable duration, and the reader refuses
        // it.
        QTest::newRow("missing duration") << partwise({a + noteXml("C4", 0, "quarter")}) << "Missing duration.";
        // The written accidental must agree with the pitch's alter. A natural sign on a C sharp
        // contradicts it.
        QTest::newRow("accidental against alter")
            << partwise({a + noteXml("C#4", 1, "quarter", "<accidental>natural</accidental>")})
            << "Accidental natural does not match pitch alter C#.";
        QTest::newRow("stem none") << partwise({a + noteXml("C4", 1, "quarter", "<stem>none</stem>")})
                                   << "Unexpected stem 'none'.";
        QTest::newRow("dorian") << partwise({a + "<attributes><key><fifths>0</fifths><mode>dorian</mode></key>"
                                                 "</attributes>"})
                                << "Unknown mode value 'dorian'.";
        QTest::newRow("French violin clef")
            << partwise({a + "<attributes><clef><sign>G</sign><line>1</line></clef></attributes>"})
            << "Unexpected sign 'G' and line 1 combination.";
        QTest::newRow("percussion clef without line")
            << partwise({a + "<attributes><clef><sign>percussion</sign></clef></attributes>"})
            << "Unexpected sign 'percussion' and line 0 combination.";
        QTest::newRow("three staff lines")
            << partwise({a + "<attributes><staff-details><staff-lines>3</staff-lines></staff-details></attributes>"})
            << "Unexpected staff-lines 3.";
        QTest::newRow("seven-three time")
            << partwise({firstAttributes(1, "7/3")}) << "Unexpected beats '7' and beat-type 3 combination.";
        // The beats element must be a single integer, so an additive value such as "3+2" is
        // refused as a number.
        QTest::newRow("composite beats") << partwise({firstAttributes(1, "3+2/8")})
                                         << "Invalid number '3+2' in element beats.";
        // Bars of one meter cannot hold a meter of two: read as its last part, 1/8+2/4 gave 2/4 bars holding
        // five eighths.
        QTest::newRow("composite meter")
            << partwise({a + "<attributes><time symbol=\"single-number\"><beats>1</beats><beat-type>8</beat-type>"
                             "<beats>2</beats><beat-type>4</beat-type></time></attributes>" +
                         noteXml("C4", 1, "eighth") + noteXml("D4", 4, "half")})
            << "Unexpected composite time signature '1/8+2/4'.";
        // Three beats and beat-type pairs in one time element are refused with all three parts
        // named in the message.
        QTest::newRow("composite meter of three")
            << partwise({"<attributes><divisions>2</divisions><time><beats>3</beats><beat-type>8</beat-type>"
                         "<beats>2</beats><beat-type>8</beat-type><beats>3</beats><beat-type>4</beat-type></time>"
                         "</attributes>"})
            << "Unexpected composite time signature '3/8+2/8+3/4'.";
        // A sound element directly in the measure is parsed too, and its tempo attribute must be a
        // number.
        QTest::newRow("sound tempo not a number")
            << partwise({a + "<sound tempo=\"fast\"/>"}) << "Invalid number 'fast' in attribute tempo.";
        // A negative tempo is refused. Here it comes from a direction whose only direction-type is
        // words.
        QTest::newRow("negative sound tempo")
            << partwise({a + tempoDirection(QString(), QStringLiteral("-60"))}) << "Unexpected sound tempo -60.";
        // The offset's text must be a number even when a metronome mark comes with it.
        QTest::newRow("offset not a number")
            << partwise({a + tempoDirection(quarterMark(60), QString(), "<offset sound=\"yes\">soon</offset>")})
            << "Invalid number 'soon' in element offset.";
        QTest::newRow("time symbol of a note")
            << partwise({a + "<attributes><time symbol=\"note\"><beats>3</beats><beat-type>4</beat-type></time>"
                             "</attributes>"})
            << "Unexpected time-symbol 'note'.";
        // Divisions must be at least 1, since note durations are counted in them; the message
        // gives the allowed range.
        QTest::newRow("divisions 0") << partwise({firstAttributes(0)})
                                     << "Element divisions value 0 is outside the allowed range 1 to 16000.";
        QTest::newRow("unknown instrument") << partwise({a + noteXml("C4", 1, "quarter", "<instrument id=\"X\"/>")})
                                            << "Unknown note instrument id 'X'.";
        // Chromatic 5 over diatonic 0 names no interval the reader accepts, so the pair is refused
        // together.
        QTest::newRow("transposition without interval")
            << partwise({a + "<attributes><transpose><diatonic>0</diatonic><chromatic>5</chromatic></transpose>"
                             "</attributes>"})
            << "Unexpected transpose diatonic 0 and chromatic 5 combination.";
        // After one quarter only 1 division has been written, so a backup of 2 would move before
        // the measure's start.
        QTest::newRow("backup too far") << partwise({a + noteXml("C4", 1, "quarter") +
                                                     "<backup><duration>2</duration></backup>"})
                                        << "Backup goes too far, backup=2, totalDivisions=1.";
        // At three divisions to the quarter, a forward of 4 is a quarter and a third. No spacer
        // value can express that length.
        QTest::newRow("forward of a third")
            << partwise({firstAttributes(3) + "<forward><duration>4</duration><voice>1</voice></forward>"})
            << "Unexpected duration 4.";
        // Backing up 2 from 3 starts voice 2 at division 1, a third of a quarter into the bar.
        // That gap of one division cannot be filled with spacers, which the message reports as 0
        // to 1.
        QTest::newRow("gap of a third before a voice")
            << partwise({firstAttributes(3) + noteXml("C4", 3, "quarter") + "<backup><duration>2</duration></backup>" +
                         noteXml("D4", 2, "quarter",
                                 "<voice>2</voice><time-modification><actual-notes>3</actual-notes>"
                                 "<normal-notes>2</normal-notes></time-modification>")})
            << "Voice 2 of staff 1 cannot be filled from 0 to 1 divisions.";
        // A measure's cursor stays within what a measure may hold, however the file moves it.
        QTest::newRow("thousands of whole-bar rests")
            << partwise({a + QString(noteXml("r", 4, "whole")).repeated(2000)})
            << "Measure 1 holds more than 48 whole notes.";
        // Forty-nine forwards of a whole bar each take the cursor past 48 whole notes in one
        // measure. The refusal comes from that cap, not from the number of notes.
        QTest::newRow("forwards past any measure")
            << partwise({a + QStringLiteral("<forward><duration>4</duration></forward>").repeated(49)})
            << "Measure 1 holds more than 48 whole notes.";
        // Sixty rounds of a whole note followed by a full backup give the same refusal as the long
        // rows above.
        QTest::newRow("a voice written again and again")
            << partwise({a + (noteXml("C4", 4, "whole") + "<backup><duration>4</duration></backup>").repeated(60)})
            << "Measure 1 holds more than 48 whole notes.";
        // A key given by key-step and key-alter has no fifths, and the reader refuses it.
        QTest::newRow("non-traditional key")
            << partwise({a + "<attributes><key><key-step>B</key-step><key-alter>-1</key-alter></key></attributes>"})
            << "Unexpected key without a standard key signature (fifths).";
        // A key numbered for staff 2 in a part of one staff is refused. The message counts the
        // part's staves.
        QTest::newRow("key of a staff the part lacks")
            << partwise({a + "<attributes><key number=\"2\"><fifths>1</fifths></key></attributes>"})
            << "Key of staff 2 in a part of 1 staves.";
        // Only the tuplet types the reader knows are accepted; "middle" is refused.
        QTest::newRow("tuplet type") << partwise({a + noteXml("C4", 1, "quarter",
                                                              "<notations><tuplet type=\"middle\"/>"
                                                              "</notations>")})
                                     << "Unexpected type 'middle'.";
        // A beam element whose value is "start" is refused; the message names the beam number and
        // the value.
        QTest::newRow("beam text") << partwise({a + noteXml("C4", 1, "quarter", "<beam number=\"1\">start</beam>")})
                                   << "Unexpected beam number 1 value 'start' in note.";
    }
    // Beyond the message, every refusal must give a positive line and a context;
    // errorLocatesTheElement checks both in detail. The error string carries all three, and the
    // helpers errorLine and xmlErrorMessage take it apart.
    void refuses()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, expected);
        TNotationScore score;
        const QString error = score.loadMusicXmlData(xml, TKey(TTonalityClass::tonNone, 0, true));
        QCOMPARE(xmlErrorMessage(error), expected);
        // Every refusal names where it happened.
        QVERIFY2(errorLine(error) > 0, qPrintable(error));
        QVERIFY(error.contains(QStringLiteral(", context ")));
    }

    // The stem value "double" is in the second measure, so the first measure has loaded by the
    // time it is refused.
    void errorLocatesTheElement()
    {
        const QByteArray xml = partwise({firstAttributes(), noteXml("C4", 1, "quarter", "<stem>double</stem>")});
        TNotationScore score;
        const QString error = score.loadMusicXmlData(xml, TKey(TTonalityClass::tonNone, 0, true));
        // Counts the newlines before the stem element and adds one, which gives the 1-based line
        // where the element starts. The reported line must match it exactly.
        const int line = xml.left(xml.indexOf("<stem>")).count('\n') + 1;
        QCOMPARE(errorLine(error), line);
        QVERIFY2(error.endsWith(QStringLiteral("context score-partwise / part / measure / note.")), qPrintable(error));
        // What was read before the refusal stays, normalised.
        QCOMPARE(score.partCount(), 1);
        // Both measures count as bars, even though the second was refused partway through. The
        // score is also left with multi-bar justification, like a completed load.
        QCOMPARE(score.barCount(), 2);
        QCOMPARE(score.justified, int(TNotationScore::jMulti));
    }

    // Each row gives a time element and the time signature code the score should take from it.
    void timeSignatures_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("code");
        QTest::newRow("6/8") << "<time><beats>6</beats><beat-type>8</beat-type></time>" << int(TTimeSigClass::ts68);
        QTest::newRow("5/4") << "<time><beats>5</beats><beat-type>4</beat-type></time>" << int(TTimeSigClass::ts54);
        QTest::newRow("common") << "<time symbol=\"common\"><beats>4</beats><beat-type>4</beat-type></time>"
                                << int(TTimeSigClass::tsC);
        QTest::newRow("cut") << "<time symbol=\"cut\"><beats>2</beats><beat-type>2</beat-type></time>"
                             << int(TTimeSigClass::tsCC);
        // The symbol stands for its own meter only; over another one the beats decide.
        QTest::newRow("common over 2/4") << "<time symbol=\"common\"><beats>2</beats><beat-type>4</beat-type></time>"
                                         << int(TTimeSigClass::ts24);
        QTest::newRow("common over 3/4") << "<time symbol=\"common\"><beats>3</beats><beat-type>4</beat-type></time>"
                                         << int(TTimeSigClass::ts34);
        QTest::newRow("cut over 3/8") << "<time symbol=\"cut\"><beats>3</beats><beat-type>8</beat-type></time>"
                                      << int(TTimeSigClass::ts38);
        QTest::newRow("cut over 6/4") << "<time symbol=\"cut\"><beats>6</beats><beat-type>4</beat-type></time>"
                                      << int(TTimeSigClass::ts64);
        QTest::newRow("common alone") << "<time symbol=\"common\"/>" << int(TTimeSigClass::tsC);
        QTest::newRow("single number")
            << "<time symbol=\"single-number\"><beats>3</beats><beat-type>4</beat-type></time>"
            << int(TTimeSigClass::ts34);
    }
    // The code must be set both on the score's first bar and on the part's first measure.
    void timeSignatures()
    {
        QFETCH(QString, time);
        QFETCH(int, code);
        TNotationScore score;
        const QByteArray xml = partwise({"<attributes><divisions>1</divisions>" + time + "</attributes>"});
        QCOMPARE(score.loadMusicXmlData(xml, TKey(TTonalityClass::tonNone, 0, true)), QString());
        QCOMPARE(score.barAt(0)->timeSigCode, code);
        QCOMPARE(score.part(0)->measureAt(0)->timeSigCode, code);
    }

    // Keys, clefs and tempi change where the file changes them: a key of one staff stays on that staff, a
    // clef met in the middle of a measure is a change where it stands and the next measure starts in it,
    // the score takes the tonality of the last key element (its signature is the first part's, as every load
    // leaves it) and keeps the tempo it starts in, and the part keeps the clef and key of its first bar.
    void changesWhereTheyHappen()
    {
        // Staff 1 starts with three sharps and staff 2 with one flat, each key naming its staff.
        // The metronome mark of 120 is the score's first tempo.
        const QString start = QStringLiteral(
            "<attributes><divisions>1</divisions><key number=\"1\"><fifths>3</fifths><mode>major</mode></key>"
            "<key number=\"2\"><fifths>-1</fifths></key><time><beats>4</beats><beat-type>4</beat-type></time>"
            "<staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line></clef>"
            "<clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>"
            "<direction><direction-type><metronome><beat-unit>quarter</beat-unit><per-minute>120</per-minute>"
            "</metronome></direction-type></direction>");
        // Every measure adds a whole note on the lower staff in voice 2, after backing up over the
        // upper staff's whole bar.
        const QString bass = QStringLiteral("<backup><duration>4</duration></backup>") +
                             noteXml("C3", 4, "whole", "<voice>2</voice><staff>2</staff>");
        // The upper staff changes clef halfway through the second measure and changes tempo in the
        // third. The fourth measure changes both clef and key. Its key element has no number, so
        // it applies to both staves.
        const QByteArray xml = partwise(
            {start + noteXml("A4", 4, "whole") + bass,
             noteXml("C5", 2, "half") + "<attributes><clef number=\"1\"><sign>F</sign><line>4</line></clef></attributes>" +
                 noteXml("C3", 2, "half") + bass,
             "<direction><direction-type><metronome><beat-unit>quarter</beat-unit><per-minute>60</per-minute>"
             "</metronome></direction-type></direction>" +
                 noteXml("D3", 4, "whole") + bass,
             "<attributes><key><fifths>-2</fifths><mode>minor</mode></key>"
             "<clef number=\"1\"><sign>G</sign><line>2</line></clef></attributes>" +
                 noteXml("D5", 4, "whole") + bass});
        TNotationScore score;
        QCOMPARE(score.loadMusicXmlData(xml, TKey(TTonalityClass::tonNone, 0, true)), QString());
        QCOMPARE(score.partCount(), 2);
        // Takes any accessor of a measure and joins its value over all of the part's measures. The
        // key and clef columns share this one loop.
        auto column = [&](int part, auto value) {
            QStringList out;
            for (int m = 0; m < score.part(part)->measureCount(); ++m)
                out << QString::number(value(score.part(part)->measureAt(m)));
            return out.join(QLatin1Char(' '));
        };
        auto key = [](const TNotationMeasure *m) { return notation::signedKeyCount(m->keyCount, m->keyKind); };
        auto clef = [](const TNotationMeasure *m) { return int(m->clefType); };
        // Staff 1 keeps its own three sharps until the unnumbered minor key with two flats in the
        // fourth measure.
        QCOMPARE(column(0, key), QStringLiteral("3 3 3 -2"));
        // Staff 2, a part of its own, keeps its one flat until the same unnumbered key reaches it.
        QCOMPARE(column(1, key), QStringLiteral("-1 -1 -1 -2"));
        // The clef met halfway through the second measure does not change that measure's starting
        // clef (0). It becomes the third measure's starting clef, bass (1), and the fourth returns
        // to treble.
        QCOMPARE(column(0, clef), QStringLiteral("0 0 1 0"));
        QCOMPARE(column(1, clef), QStringLiteral("1 1 1 1"));
        QCOMPARE(score.part(0)->measureAt(1)->clefChanges.size(), 1);
        // The change stands where it was met, half a whole note into the measure, after the half
        // note C5.
        QCOMPARE(score.part(0)->measureAt(1)->clefChanges.first().offset, notationWholeTicks / 2);
        QCOMPARE(score.part(0)->measureAt(1)->clefChanges.first().clefType, int(TClefTypeClass::ctBass));
        // The third measure starts in the bass clef, so it needs no change of its own.
        QVERIFY(score.part(0)->measureAt(2)->clefChanges.isEmpty());
        // The part's own key and clef are those of its first bar, not its last.
        QCOMPARE(score.part(0)->keySignatureValue(), 3);
        QCOMPARE(score.part(0)->clefType, int(TClefTypeClass::ctTreble));
        QCOMPARE(score.keySignatureAccidentals(), 3);
        // The mode "minor" of the last key element sets the score's tonality as harmonic minor.
        // The signature count stays the first part's 3.
        QCOMPARE(score.keyTonality, int(TTonalityClass::tonHarmonicMinor));
        // The later metronome mark of 60 does not replace the tempo the score starts with.
        QCOMPARE(score.playTempo, 120);
        // Laid out, the changes stay where they are.
        score.refresh();
        // refresh lays the score out again, and the per-measure keys and clefs must come through
        // unchanged.
        QCOMPARE(column(0, key), QStringLiteral("3 3 3 -2"));
        QCOMPARE(column(0, clef), QStringLiteral("0 0 1 0"));
    }

    // The metronome's beat unit counts; the score keeps beats of its own time signature.
    void tempo_data()
    {
        // The expected tempo counts beats of the bar's own meter, not the metronome's beat unit.
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("metronome");
        QTest::addColumn<int>("tempo");
        QTest::newRow("quarter 120 in 4/4") << "4/4"
                                            << "<beat-unit>quarter</beat-unit><per-minute>120</per-minute>" << 120;
        // In 6/4 the beat is a dotted half, three quarters long, so 120 quarters a minute make 120
        // / 3 = 40 beats.
        QTest::newRow("quarter 120 in 6/4") << "6/4"
                                            << "<beat-unit>quarter</beat-unit><per-minute>120</per-minute>" << 40;
        QTest::newRow("dotted quarter 60 in 6/8")
            << "6/8"
            << "<beat-unit>quarter</beat-unit><beat-unit-dot/><per-minute>60</per-minute>" << 60;
        // In 6/8 the beat is a dotted quarter of one and a half quarters, so 90 quarters a minute
        // make 90 / 1.5 = 60.
        QTest::newRow("quarter 90 in 6/8") << "6/8"
                                           << "<beat-unit>quarter</beat-unit><per-minute>90</per-minute>" << 60;
        QTest::newRow("half 60 in 2/2") << "2/2"
                                        << "<beat-unit>half</beat-unit><per-minute>60</per-minute>" << 60;
        QTest::newRow("eighth 120 in 3/8") << "3/8"
                                           << "<beat-unit>eighth</beat-unit><per-minute>120</per-minute>" << 120;
        // A metronome mark without per-minute gives a play tempo of 0.
        QTest::newRow("no per-minute") << "4/4"
                                       << "<beat-unit>quarter</beat-unit>" << 0;
        // The long note counts four whole notes, the breve two.
        QTest::newRow("long 15 in 4/4") << "4/4"
                                        << "<beat-unit>long</beat-unit><per-minute>15</per-minute>" << 240;
        // A breve is two whole notes, four halves, so 20 breves a minute make 80 half-note beats
        // in 2/2. Likewise, in the row above, a long of four whole notes at 15 gives 240 quarter
        // beats in 4/4.
        QTest::newRow("breve 20 in 2/2") << "2/2"
                                         << "<beat-unit>breve</beat-unit><per-minute>20</per-minute>" << 80;
    }
    // The metronome mark stands alone in the first measure after the attributes, with no notes.
    void tempo()
    {
        QFETCH(QString, time);
        QFETCH(QString, metronome);
        QFETCH(int, tempo);
        const QByteArray xml = partwise({firstAttributes(1, time) + "<direction><direction-type><metronome>" +
                                         metronome + "</metronome></direction-type></direction>"});
        TNotationScore score;
        QCOMPARE(score.loadMusicXmlData(xml, TKey(TTonalityClass::tonNone, 0, true)), QString());
        QCOMPARE(score.playTempo, tempo);
    }

    // The tempo map the file gives: a tempo takes effect where its direction or sound element stands (an
    // offset moves it only when it says it sounds there), the tempo played by a sound element before the
    // one a metronome mark shows, one tempo a place however many parts repeat it; the one at the very start
    // is the score's play tempo (beats of its meter), the others are changes of their bars in quarter notes.
    void tempoMap_data()
    {
        // playTempo is the score's starting tempo, and changes is the tempoChanges string of every
        // later change.
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("playTempo");
        QTest::addColumn<QString>("changes");
        // Two divisions to the quarter, so a half note lasts 4 divisions and two of them fill a
        // 4/4 bar.
        const QString a = firstAttributes(2);
        const QString half = noteXml("C4", 4, "half");
        const QString bar = half + half;
        // The first mark, 120, becomes the play tempo. The marks of the third and fourth bars are
        // changes at their starts. The second bar repeats nothing, so it adds no entry.
        QTest::newRow("metronome marks of later bars")
            << partwise({a + tempoDirection(quarterMark(120)) + bar, bar,
                         tempoDirection(quarterMark(60)) + bar, tempoDirection(quarterMark(84)) + bar})
            << 120 << "2:0=60 3:0=84";
        // A file whose only tempo is a sound element starts at it, not at the default.
        QTest::newRow("sound element alone") << partwise({a + tempoDirection(QString(), "178") + bar, bar}) << 178
                                             << "";
        // Sound elements placed straight in the measure set tempi too: the first one is the play
        // tempo and the second is a change at the next bar's start.
        QTest::newRow("sound element of the measure")
            << partwise({a + "<sound tempo=\"72\"/>" + bar, "<sound tempo=\"96\"/>" + bar}) << 72 << "1:0=96";
        // Before the first tempo the music plays at the default.
        QTest::newRow("first tempo in a later bar")
            << partwise({a + bar, tempoDirection(QString(), "150") + bar}) << 90 << "1:0=150";
        // The second tempo stands after the first half note, so it takes effect 4800 ticks (a
        // half) into bar 0. The first tempo, at the very start, is the play tempo.
        QTest::newRow("in the middle of a bar")
            << partwise({a + tempoDirection(quarterMark(100), "100") + half + tempoDirection(QString(), "80") + half})
            << 100 << "0:4800=80";
        // Where a direction gives both, the sound element's tempo wins over the metronome mark,
        // both for the play tempo (116) and for a change (63).
        QTest::newRow("played tempo before the shown one")
            << partwise({a + tempoDirection(quarterMark(120), "116") + bar,
                         tempoDirection(quarterMark(60), "63") + bar})
            << 116 << "1:0=63";
        // A fractional sound tempo keeps its fraction in the change.
        QTest::newRow("fraction of a beat per minute")
            << partwise({a + bar, tempoDirection(QString(), "91.9998") + bar}) << 90 << "1:0=91.9998";
        // An offset marked sound="yes" moves the change by its 2 divisions, a quarter, which is
        // 2400 ticks into the bar.
        QTest::newRow("offset that sounds")
            << partwise({a + bar, tempoDirection(quarterMark(60), QString(), "<offset sound=\"yes\">2</offset>") + bar})
            << 90 << "1:2400=60";
        // Without sound="yes" the offset only moves where the mark is shown, and the change stays
        // at the bar's start.
        QTest::newRow("offset only shown")
            << partwise({a + bar, tempoDirection(quarterMark(60), QString(), "<offset>2</offset>") + bar}) << 90
            << "1:0=60";
        // A direction after the last note of a bar stands at the bar's end, which counts as the
        // next bar's start.
        QTest::newRow("after the last note of a bar")
            << partwise({a + bar + tempoDirection(quarterMark(60)), bar}) << 90 << "1:0=60";
        // After a full backup the cursor is back at 0. The direction is followed by voice 2's
        // first half note, yet the expected change is half a bar in, at 4800.
        QTest::newRow("after a backup")
            << partwise({a + bar + "<backup><duration>4</duration></backup>" + tempoDirection(QString(), "66") +
                             noteXml("E4", 4, "half", "<voice>2</voice>") +
                             noteXml("F4", 4, "half", "<voice>2</voice>"),
                         bar})
            << 90 << "0:4800=66";
        // Both parts give the same tempi in the same places, and the map holds each of them once.
        QTest::newRow("repeated by every part")
            << twoParts({a + tempoDirection(quarterMark(120), "120") + bar,
                         tempoDirection(quarterMark(60), "60") + bar},
                        {a + tempoDirection(quarterMark(120), "120") + bar,
                         tempoDirection(quarterMark(60), "60") + bar})
            << 120 << "1:0=60";
        // A change given in the second part only still enters the score's map.
        QTest::newRow("given by another part")
            << twoParts({a + bar, bar}, {a + bar, tempoDirection(QString(), "50") + bar}) << 90 << "1:0=50";
        // A change counts quarter notes whatever the meter: a dotted quarter of 60 is 90 of them.
        QTest::newRow("dotted beat in compound time")
            << partwise({firstAttributes(2, "6/8") + tempoDirection(quarterMark(90)) +
                             noteXml("C4", 6, "half", "<dot/>"),
                         tempoDirection("<beat-unit>quarter</beat-unit><beat-unit-dot/><per-minute>40</per-minute>") +
                             noteXml("C4", 6, "half", "<dot/>")})
            << 60 << "1:0=60";
        // The expected values show a sound tempo of 1000 held to a play tempo of 360, and a change
        // of 1.5 raised to 4.
        QTest::newRow("beyond the tempi a score holds")
            << partwise({a + tempoDirection(QString(), "1000") + bar, tempoDirection(QString(), "1.5") + bar}) << 360
            << "1:0=4";
        // A sound tempo of 0 is not refused like a negative one. It adds neither a play tempo nor
        // a change, so the default of 90 stays.
        QTest::newRow("tempo 0 says nothing") << partwise({a + tempoDirection(QString(), "0") + bar}) << 90 << "";
    }
    // Tempo rows must all load; only where the tempi land is compared.
    void tempoMap()
    {
        QFETCH(QByteArray, xml);
        QFETCH(int, playTempo);
        QFETCH(QString, changes);
        TNotationScore score;
        QCOMPARE(score.loadMusicXmlData(xml, TKey(TTonalityClass::tonNone, 0, true)), QString());
        QCOMPARE(score.playTempo, playTempo);
        QCOMPARE(tempoChanges(score), changes);
    }

    // A transposing part sounds what the file means: its written notes (as the clef writes them, an octave
    // clef included) moved by the transposition's interval and octaves, whatever octaves the part plays its
    // notes away from where they stand (its clef's, or its instrument's when the catalogue knows it); its
    // key signatures are the sounding keys wherever the key or the transposition changes.
    void transposingParts_data()
    {
        // Each row gives the expected sounding MIDI keys of the notes in order, the written-key
        // column of measureKeys for part 0, and the MIDI file's key signatures as "tick:fifths".
        QTest::addColumn<QByteArray>("xml");
        // The octaves of the catalogue's key range of every part (no catalogue when none).
        QTest::addColumn<QString>("catalogue");
        // The sounding keys come from midiOf, so cue notes and rests do not appear in the list.
        QTest::addColumn<QList<int>>("sounding");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("midiKeys");
        // A bass clef an octave down, a key of seven sharps, and a transposition up six semitones
        // plus three octaves. The file's pitches are written ones, so the clef's octave does not
        // add to them.
        const QString octaveBass = QStringLiteral(
            "<attributes><divisions>1</divisions><key><fifths>7</fifths><mode>major</mode></key>"
            "<time><beats>4</beats><beat-type>4</beat-type></time>"
            "<clef><sign>F</sign><line>4</line><clef-octave-change>-1</clef-octave-change></clef>"
            "<transpose><diatonic>3</diatonic><chromatic>6</chromatic><octave-change>3</octave-change></transpose>"
            "</attributes>");
        // F#1 is MIDI key 30 where C4 is 60. Six semitones and three octaves up make 30 + 6 + 36 =
        // 72, the sounding key both rows expect.
        const QByteArray fis = partwise({octaveBass + noteXml("F#1", 4, "whole")});
        // The suite's written f-sharp that sounds the c two octaves above middle C.
        QTest::newRow("octave clef and octave transposition") << fis << QString() << QList<int>{72} << "1"
                                                              << QStringList{"0:1"};
        // With a catalogue reporting 0 octaves the result is the same 72, because the
        // transposition element alone decides the sound.
        QTest::newRow("octave clef and octave transposition, catalogue") << fis << "0" << QList<int>{72} << "1"
                                                                         << QStringList{"0:1"};
        // A treble clef written an octave down, with no transpose element.
        const QByteArray octaveTreble =
            partwise({"<attributes><divisions>1</divisions><clef><sign>G</sign><line>2</line>"
                      "<clef-octave-change>-1</clef-octave-change></clef></attributes>" +
                      noteXml("C4", 4, "whole")});
        // The written C4 sounds at key 60, unchanged by the clef's octave, with or without the
        // catalogue.
        QTest::newRow("octave clef") << octaveTreble << QString() << QList<int>{60} << "0" << QStringList{"0:0"};
        QTest::newRow("octave clef, catalogue") << octaveTreble << "0" << QList<int>{60} << "0" << QStringList{"0:0"};
        // A guitar: written an octave above its sound, as its key range says.
        QTest::newRow("instrument an octave above its sound")
            << partwise({firstAttributes() + "<attributes><transpose><diatonic>0</diatonic><chromatic>0</chromatic>"
                                             "<octave-change>-1</octave-change></transpose></attributes>" +
                         noteXml("E4", 4, "whole")})
            << "1" << QList<int>{52} << "0" << QStringList{"0:0"};
        // The suite's change of clarinet in E-flat to clarinet in B-flat: the music stays in B-flat major.
        QTest::newRow("key and transposition change together")
            << partwise({"<attributes><divisions>1</divisions><key><fifths>1</fifths><mode>major</mode></key>"
                         "<time><beats>4</beats><beat-type>4</beat-type></time>"
                         "<clef><sign>G</sign><line>2</line></clef>"
                         "<transpose><diatonic>2</diatonic><chromatic>3</chromatic></transpose></attributes>" +
                             noteXml("C4", 4, "whole"),
                         "<attributes><key><fifths>0</fifths><mode>major</mode></key><transpose><diatonic>-1</diatonic>"
                         "<chromatic>-2</chromatic></transpose></attributes>" +
                             noteXml("C4", 4, "whole"),
                         noteXml("C4", 4, "whole")})
            << QString() << QList<int>{63, 58, 58} << "-2 -2 -2" << QStringList{"0:-2"};
        // The transposition given before the key in its attributes.
        QTest::newRow("transposition before the key")
            << partwise({"<attributes><divisions>1</divisions><transpose><diatonic>-1</diatonic>"
                         "<chromatic>-2</chromatic></transpose><key><fifths>2</fifths></key></attributes>" +
                         noteXml("D4", 4, "whole")})
            << QString() << QList<int>{60} << "0" << QStringList{"0:0"};
        // A new transposition alone changes the sounding key: clarinet in B-flat to clarinet in A, both
        // written in C major.
        QTest::newRow("transposition changes alone")
            << partwise({firstAttributes() + "<attributes><transpose><diatonic>-1</diatonic><chromatic>-2</chromatic>"
                                             "</transpose></attributes>" +
                             noteXml("C4", 4, "whole"),
                         "<attributes><transpose><diatonic>-2</diatonic><chromatic>-3</chromatic></transpose>"
                         "</attributes>" +
                             noteXml("C4", 4, "whole")})
            << QString() << QList<int>{58, 57} << "-2 3" << QStringList{"0:-2", "1024:3"};
    }
    // Installs a catalogue whose key range reports the row's octaves for every instrument, when
    // the row names one. The reset to an empty catalogue comes before any QCOMPARE: a failing
    // compare returns from the slot, and would otherwise leave the catalogue installed for later
    // tests.
    void transposingParts()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, catalogue);
        QFETCH(QList<int>, sounding);
        QFETCH(QString, keys);
        QFETCH(QStringList, midiKeys);
        // An empty catalogue column means no catalogue is installed for the row.
        if (!catalogue.isEmpty()) {
            const int octaves = catalogue.toInt();
            notationhooks::InstrumentCatalogue c;
            // The instrument argument is ignored, so every part of the row gets the same octaves;
            // returning true reports the range as found.
            c.keyRange = [octaves](int, notationhooks::KeyRangeInfo &out) {
                out.transposition = octaves;
                return true;
            };
            notationhooks::installInstrumentCatalogue(c);
        }
        TNotationScore score;
        const QString error = score.loadMusicXmlData(xml, TKey(TTonalityClass::tonNone, 0, true));
        QList<int> notes;
        QStringList midiKeySignatures;
        midiOf(score, notes, midiKeySignatures);
        // Everything the catalogue can affect, the load and the MIDI file, has been produced by
        // this point, so it is removed first.
        notationhooks::installInstrumentCatalogue(notationhooks::InstrumentCatalogue());
        QCOMPARE(error, QString());
        QCOMPARE(notes, sounding);
        QCOMPARE(measureKeys(score, 0), keys);
        QCOMPARE(midiKeySignatures, midiKeys);
    }

    // A transposition that names a staff is that staff's alone: its notes and its key sound through it, the
    // other staff's do not.
    void transpositionOfOneStaff()
    {
        // Only staff 2 names the transposition, down a tone. Both staves are written with the same
        // notes and keys in each measure, so any difference between the two resulting parts comes
        // from the transposition.
        const QByteArray xml = partwise(
            {"<attributes><divisions>1</divisions><key><fifths>0</fifths><mode>major</mode></key>"
             "<time><beats>4</beats><beat-type>4</beat-type></time><staves>2</staves>"
             "<clef number=\"1\"><sign>G</sign><line>2</line></clef><clef number=\"2\"><sign>G</sign><line>2</line></clef>"
             "<transpose number=\"2\"><diatonic>-1</diatonic><chromatic>-2</chromatic></transpose></attributes>" +
                 noteXml("C5", 4, "whole", "<staff>1</staff>") + "<backup><duration>4</duration></backup>" +
                 noteXml("C5", 4, "whole", "<voice>2</voice><staff>2</staff>"),
             "<attributes><key number=\"1\"><fifths>1</fifths></key><key number=\"2\"><fifths>1</fifths></key>"
             "</attributes>" +
                 noteXml("G4", 4, "whole", "<staff>1</staff>") + "<backup><duration>4</duration></backup>" +
                 noteXml("G4", 4, "whole", "<voice>2</voice><staff>2</staff>")});
        TNotationScore score;
        QCOMPARE(score.loadMusicXmlData(xml, TKey(TTonalityClass::tonNone, 0, true)), QString());
        QCOMPARE(score.partCount(), 2);
        // Staff 1 keeps its written keys, C major then G major.
        QCOMPARE(measureKeys(score, 0), QStringLiteral("0 1"));
        // Staff 2 sounds a tone lower: C major becomes B-flat (-2), and G major becomes F (-1).
        QCOMPARE(measureKeys(score, 1), QStringLiteral("-2 -1"));
        // Returns the semitone of the first note of voice 0's first event in the given part and
        // measure, which is the measure's whole note.
        auto firstNote = [&](int part, int measure) {
            return score.part(part)->measureAt(measure)->voiceAt(0)->event(0)->note(0)->semitone();
        };
        // The written C5 is 72 on the untransposed staff and 72 - 2 = 70 on the transposed one.
        // Likewise, G4 gives 67 and 65.
        QCOMPARE(firstNote(0, 0), 72);
        QCOMPARE(firstNote(1, 0), 70);
        QCOMPARE(firstNote(0, 1), 67);
        QCOMPARE(firstNote(1, 1), 65);
    }

    // A cue note is shown in the file but never played: its time stays, as an invisible spacer, and the
    // score's MIDI file sounds only the notes the part plays.
    void cueNotesAreSilent()
    {
        // The cue note and the cue chord note above it share one quarter. A rest and a D follow,
        // so the bar holds a cue quarter between two played ones.
        const QByteArray xml = partwise({firstAttributes() + noteXml("C4", 1, "quarter") +
                                         "<note><cue/><pitch><step>E</step><octave>4</octave></pitch><duration>1</duration>"
                                         "<type>quarter</type></note>"
                                         "<note><cue/><chord/><pitch><step>G</step><octave>4</octave></pitch>"
                                         "<duration>1</duration><type>quarter</type></note>" +
                                         noteXml("r", 1, "quarter") + noteXml("D4", 1, "quarter")});
        TNotationScore score;
        QCOMPARE(score.loadMusicXmlData(xml, TKey(TTonalityClass::tonNone, 0, true)), QString());
        // The model counts octaves from one above the file's.
        QCOMPARE(musicxmltest::describe(score), QStringLiteral("[0 0 5] 4C5 4s 4r 4D5"));
        QList<int> notes;
        QStringList keys;
        midiOf(score, notes, keys);
        // Only the played C4 and D4 sound. The cue chord and the rest add nothing to the MIDI
        // notes.
        QCOMPARE(notes, (QList<int>{60, 62}));
    }

    // Grace notes lead into the next note or rest of their voice, whatever staff they stand on; a grace
    // chord stays one; those after a voice's last note follow it. Repeats and endings stand at the bars'
    // starts and ends.
    void graceNotesRepeatsAndEndings()
    {
        // A slashed grace chord: D5, then F-sharp5 joined to it by a chord element with its own
        // sharp sign. Neither note has a duration.
        const QString grace = QStringLiteral("<note><grace slash=\"yes\"/><pitch><step>D</step><octave>5</octave></pitch>"
                                             "<voice>1</voice><type>eighth</type></note>"
                                             "<note><grace slash=\"yes\"/><chord/><pitch><step>F</step><alter>1</alter>"
                                             "<octave>5</octave></pitch><voice>1</voice><type>eighth</type>"
                                             "<accidental>sharp</accidental></note>");
        // A single sixteenth grace after the whole note, the last note of its voice, so it follows
        // that note.
        const QString after = QStringLiteral("<note><grace/><pitch><step>B</step><octave>4</octave></pitch>"
                                             "<voice>1</voice><type>16th</type></note>");
        // The second bar opens first-and-second endings and closes them with a repeat sung three
        // times. The third bar's barline has no location, and it closes with a discontinued
        // ending.
        const QByteArray xml = partwise(
            {firstAttributes() + "<barline location=\"left\"><repeat direction=\"forward\"/></barline>" + grace +
                 noteXml("C5", 4, "whole") + after,
             "<barline location=\"left\"><ending number=\"1, 2\" type=\"start\"/></barline>" +
                 noteXml("C5", 4, "whole") +
                 "<barline location=\"right\"><ending number=\"1, 2\" type=\"stop\"/>"
                 "<repeat direction=\"backward\" times=\"3\"/></barline>",
             "<barline><ending number=\"3\" type=\"start\"/></barline>" + noteXml("C5", 4, "whole") +
                 "<barline location=\"right\"><ending number=\"3\" type=\"discontinue\"/></barline>"});
        TNotationScore score;
        QCOMPARE(score.loadMusicXmlData(xml, TKey(TTonalityClass::tonNone, 0, true)), QString());
        // Both the leading grace chord and the trailing grace attach to the bar's only event, the
        // whole note.
        const TNotationEvent *event = score.part(0)->measureAt(0)->voiceAt(0)->event(0);
        QCOMPARE(event->graces.size(), 2);
        QCOMPARE(event->graces.at(0).after, false);
        QCOMPARE(event->graces.at(0).slash, true);
        // A grace's duration is its note value: 8 for the eighth chord, 16 for the trailing
        // sixteenth.
        QCOMPARE(event->graces.at(0).duration, 8);
        QCOMPARE(event->graces.at(0).notes.size(), 2);
        // The chord's second note is the F-sharp5, which is 78 where C4 is 60. It keeps its
        // written sharp as the accidental type.
        QCOMPARE(noteNumber(TNoteName(event->graces.at(0).notes.at(1).noteName), event->graces.at(0).notes.at(1).octave),
                 78);
        QCOMPARE(event->graces.at(0).notes.at(1).accidentalType, int(acSharp));
        QCOMPARE(event->graces.at(1).after, true);
        QCOMPARE(event->graces.at(1).duration, 16);
        // Grace notes take no time.
        QCOMPARE(score.part(0)->measureAt(0)->voiceAt(0)->eventCount(), 1);
        // A left barline's forward repeat marks the bar's start.
        QVERIFY(score.barAt(0)->repeatLeft);
        QVERIFY(score.barAt(1)->endingStarts);
        QCOMPARE(score.barAt(1)->endingStartNumber, QStringLiteral("1, 2"));
        QVERIFY(score.barAt(1)->endingStops);
        QVERIFY(!score.barAt(1)->endingOpen);
        QVERIFY(score.barAt(1)->repeatRight);
        QCOMPARE(score.barAt(1)->repeatTimes, 3);
        // A barline without a location stands at the right: an ending cannot start there.
        QVERIFY(!score.barAt(2)->endingStarts);
        QVERIFY(score.barAt(2)->endingStops);
        QVERIFY(score.barAt(2)->endingOpen);
    }

    void anacrusis()
    {
        // The third argument of 0 numbers the first measure 0, and it holds only one quarter. The
        // last measure holds three quarters, so together they make one full bar.
        const QByteArray xml =
            partwise({firstAttributes() + noteXml("G4", 1, "quarter"), fourQuarters(),
                      noteXml("C4", 1, "quarter") + noteXml("D4", 1, "quarter") + noteXml("E4", 1, "quarter")},
                     QString(), 0);
        TNotationScore score;
        QCOMPARE(score.loadMusicXmlData(xml, TKey(TTonalityClass::tonNone, 0, true)), QString());
        QCOMPARE(score.barCount(), 3);
        // The pickup of one quarter is 2400 ticks. It is stored as the score's anacrusis and as
        // bar 0's irregular length. The last bar's three quarters give 7200, and the score records
        // that the two compensate each other.
        QCOMPARE(score.anacrusisLength, 2400);
        QCOMPARE(score.barAt(0)->irregularLength, 2400);
        QCOMPARE(score.barAt(2)->irregularLength, 7200);
        QVERIFY(score.anacrusisCompensating);
    }

    // A target key moves the music: the tonic up within a fifth, otherwise down. A transposing part's
    // key is the one it sounds in (written key and transposition together).
    void keyTransposition_data()
    {
        // The written key as fifths and mode; an empty mode leaves the mode element out.
        QTest::addColumn<int>("fifths");
        QTest::addColumn<QString>("mode");
        // The part's transpose element, diatonic and chromatic steps; none when both are 0.
        QTest::addColumn<int>("diatonic");
        QTest::addColumn<int>("chromatic");
        QTest::addColumn<int>("targetAccidentals");
        QTest::addColumn<bool>("targetSharps");
        QTest::addColumn<QString>("expected");
        // C major to D major (two sharps) is a tone up, so the written C4 and E4 become D and
        // F-sharp, shown an octave higher.
        QTest::newRow("C to D major") << 0 << "major" << 0 << 0 << 2 << true << "[0 2 5] 2D5 2F#5";
        // A-flat lies a minor sixth above C, more than a fifth, so the music goes down a major
        // third instead, to A-flat4 and C5 as shown.
        QTest::newRow("C to A-flat major") << 0 << "major" << 0 << 0 << 4 << false << "[0 -4 5] 2Ab4 2C5";
        QTest::newRow("no mode: C to D") << 0 << QString() << 0 << 0 << 2 << true << "[0 2 5] 2D5 2F#5";
        // A key written as minor cannot be moved to a major target. The message is compared by its
        // start only.
        QTest::newRow("minor written, major wanted")
            << 0 << "minor" << 0 << 0 << 2 << true << "Mismatching transposition tonality expected";
        // At the turning point: a tonic a fifth above is reached upwards, as is one a fourth above (a
        // fifth below); one further up (C to A-flat above) is reached downwards.
        QTest::newRow("C to G major: a fifth up") << 0 << "major" << 0 << 0 << 1 << true << "[0 1 5] 2G5 2B5";
        // F is a fourth above C, within a fifth, so the music goes up: C and E become F and A in
        // the same octave as the C to G row.
        QTest::newRow("C to F major: a fourth up") << 0 << "major" << 0 << 0 << 1 << false << "[0 -1 5] 2F5 2A5";
        // From G, C is a fifth down; reached upwards it is a fourth up, so the written C4 and E4
        // become F and A.
        QTest::newRow("G to C major: a fifth down, so a fourth up")
            << 1 << "major" << 0 << 0 << 0 << true << "[0 0 5] 2F5 2A5";
        // From G, D is a fifth up, so the written C4 and E4 become G and B.
        QTest::newRow("G to D major: a fourth down, so a fifth up")
            << 1 << "major" << 0 << 0 << 2 << true << "[0 2 5] 2G5 2B5";
        // A part in B-flat written in D major sounds in C major; its written C and E sound B-flat and D.
        QTest::newRow("B-flat part sounding C, to G major: a fifth up")
            << 2 << "major" << -1 << -2 << 1 << true << "[0 1 5] 2F5 2A5";
        // The part sounds in C major, and F is a fourth above C, so everything moves up a fourth.
        // The written C and E sound B-flat and D, which become E-flat and G.
        QTest::newRow("B-flat part sounding C, to F major: a fourth up")
            << 2 << "major" << -1 << -2 << 1 << false << "[0 -1 5] 2Eb5 2G5";
        // A part in F written in C major sounds in F major.
        QTest::newRow("F part sounding F, to C major: a fifth up")
            << 0 << "major" << -4 << -7 << 0 << true << "[0 0 5] 2C5 2E5";
        // The part sounds in F major, and B-flat is a fourth above F, so everything moves up a
        // fourth. The written C and E sound F and A, which become B-flat and D, the B-flat shown
        // in the lower octave.
        QTest::newRow("F part sounding F, to B-flat major: a fourth up")
            << 0 << "major" << -4 << -7 << 2 << false << "[0 -2 5] 2Bb4 2D5";
    }
    void keyTransposition()
    {
        QFETCH(int, fifths);
        QFETCH(QString, mode);
        QFETCH(int, diatonic);
        QFETCH(int, chromatic);
        QFETCH(int, targetAccidentals);
        QFETCH(bool, targetSharps);
        QFETCH(QString, expected);
        // Writes the key element of the row, with a mode element only when the row gives one.
        const QString key = QStringLiteral("<key><fifths>%1</fifths>%2</key>")
                                .arg(fifths)
                                .arg(mode.isEmpty() ? QString() : QStringLiteral("<mode>%1</mode>").arg(mode));
        // Both steps 0 means the row has no transposition, so no transpose element is written at
        // all.
        const QString transpose =
            diatonic == 0 && chromatic == 0
                ? QString()
                : QStringLiteral("<transpose><diatonic>%1</diatonic><chromatic>%2</chromatic></transpose>")
                      .arg(diatonic)
                      .arg(chromatic);
        // Two half notes, C4 and E4, after the attributes. The expected descriptions move these
        // two notes.
        const QByteArray xml = partwise({"<attributes><divisions>1</divisions>" + key + transpose + "</attributes>" +
                                         noteXml("C4", 2, "half") + noteXml("E4", 2, "half")});
        TNotationScore score;
        // The target is always a major key; its signature count and whether it uses sharps come
        // from the row.
        const QString error =
            score.loadMusicXmlData(xml, TKey(TTonalityClass::tonMajor, targetAccidentals, targetSharps));
        if (expected.startsWith(QLatin1Char('['))) {
            QCOMPARE(error, QString());
            QCOMPARE(describe(score), expected);
        } else {
            // For refusals only the start of the message is compared, so text after it may vary.
            QVERIFY2(xmlErrorMessage(error).startsWith(expected), qPrintable(error));
        }
    }

    // A rest's display position sets its stem side against the clef's middle line.
    void restPositions_data()
    {
        // Each row places a rest with display-step and display-octave against the treble clef of
        // firstAttributes.
        QTest::addColumn<QString>("display");
        QTest::addColumn<int>("stem");
        // B4 sits on the treble staff's middle line, so either side is allowed.
        QTest::newRow("B4 middle line") << "<display-step>B</display-step><display-octave>4</display-octave>"
                                        << int(sdEither);
        // E5 lies above the middle line, which gives an up stem direction.
        QTest::newRow("E5 above") << "<display-step>E</display-step><display-octave>5</display-octave>" << int(sdUp);
        // D4 lies below the middle line, which gives a down stem direction.
        QTest::newRow("D4 below") << "<display-step>D</display-step><display-octave>4</display-octave>" << int(sdDown);
    }
    void restPositions()
    {
        QFETCH(QString, display);
        QFETCH(int, stem);
        // The half rest follows a half note, so it is event 1 of the first voice.
        const QByteArray xml = partwise({firstAttributes() + noteXml("C4", 2, "half") + "<note><rest>" + display +
                                         "</rest><duration>2</duration><type>half</type></note>"});
        TNotationScore score;
        QCOMPARE(score.loadMusicXmlData(xml, TKey(TTonalityClass::tonNone, 0, true)), QString());
        // Only the rest's stem direction is checked; the note before it just fills the first half
        // of the bar.
        QCOMPARE(score.part(0)->measureAt(0)->voiceAt(0)->event(1)->stemDirection, stem);
    }

    void instrumentBaseNames_data()
    {
        // The expected base name for each part name text.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // A trailing parenthesised group is dropped together with the space before it.
        QTest::newRow("solo") << "Violin (solo)"
                              << "Violin";
        // Several trailing groups, and the spaces around the whole text, are all removed.
        QTest::newRow("two groups") << " Flute (1) (a2) "
                                    << "Flute";
        // A closing parenthesis with no opening one is kept as written.
        QTest::newRow("no opening") << "Horn)"
                                    << "Horn)";
        QTest::newRow("plain") << "Oboe"
                               << "Oboe";
    }
    void instrumentBaseNames()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // instrumentBaseName is called directly, without loading any document.
        QCOMPARE(notation::instrumentBaseName(text), expected);
    }

    void partNamesAndChannels()
    {
        // The first part's name is changed to its own id, P1.
        QByteArray xml = partwise({firstAttributes()});
        // With the name equal to the part's id, the part is expected to end up with an empty
        // partName.
        xml.replace("<part-name>Music</part-name>", "<part-name>P1</part-name>");
        // The second part declares a display name that differs from its part-name, and a MIDI
        // instrument with channel 3 and program 41.
        xml.replace("</part-list>", "<score-part id=\"P2\"><part-name>Second</part-name>"
                                    "<part-name-display><display-text>Zweite</display-text></part-name-display>"
                                    "<midi-instrument id=\"P2-I1\"><midi-channel>3</midi-channel>"
                                    "<midi-program>41</midi-program></midi-instrument></score-part></part-list>");
        // Part P2 has a single empty measure, which is enough for it to load as the second part.
        xml.replace("</score-partwise>", "<part id=\"P2\"><measure number=\"1\"/></part></score-partwise>");
        TNotationScore score;
        QCOMPARE(score.loadMusicXmlData(xml, TKey(TTonalityClass::tonNone, 0, true)), QString());
        QCOMPARE(score.partCount(), 2);
        // The name equal to the id is not kept.
        QCOMPARE(score.part(0)->partName, QString());
        // Without a midi-instrument, the part is expected to play on channel 1.
        QCOMPARE(score.part(0)->playChannel, 1);
        // The part-name-display text is used in place of the part-name.
        QCOMPARE(score.part(1)->partName, QStringLiteral("Zweite"));
        QCOMPARE(score.part(1)->playChannel, 3);
        // The channel and program are expected as written in the file, 3 and 41.
        QCOMPARE(score.part(1)->playInstrument, 41);
    }

    // The reader on its own, with the key it keeps by default.
    void readerOnDevice()
    {
        // The third argument of firstAttributes sets the key to two flats. The B-flat whole note
        // is then shown without an accidental of its own.
        QByteArray xml = partwise({firstAttributes(1, "4/4", -2) + noteXml("Bb4", 4, "whole")});
        // QBuffer reads the byte array in place, so the array must outlive the reader. That holds
        // here because both live in the same scope.
        QBuffer buffer(&xml);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        // The reader is built on the device, not on a score; the score to fill is passed to read.
        TMusicXmlReader reader(&buffer);
        // The target key is set before read, just as loadMusicXmlData takes it, so the music stays
        // where the file writes it.
        reader.targetKey = TKey(TTonalityClass::tonNone, 0, true);
        TNotationScore score;
        QCOMPARE(reader.read(&score), QString());
        QCOMPARE(score.keySignatureAccidentals(), -2);
        QCOMPARE(describe(score), QStringLiteral("[0 -2 5] 1Bb5"));
    }
};

VELNOR_TEST_CLASS(TestMusicXmlImport);
#include "tst_musicxmlimport.moc"
