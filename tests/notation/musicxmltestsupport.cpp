/*
 * Builds MusicXML text in nested pieces: xmlNote makes the notes, firstAttributes goes at the
 * front of a first measure, and partwise wraps the measure texts into a whole document. describe
 * turns a score back into a compact text, and fillVoice and buildScore build a score from that
 * same text, so one line can state the expected import. The file also writes a score to a MIDI
 * file and reads it back, picks apart parser error texts, and runs an external xmllint against a
 * local corpus.
 */
#include "musicxmltestsupport.h"

#include "notation/notationscore.h"
#include "soundmidi/smf.h"
#include "support/corpus.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace musicxmltest {

// Measures are numbered from firstNumber upward, so three texts with firstNumber 5 become measures
// 5, 6 and 7. The texts are pasted in as they are, with no escaping.
QByteArray partwise(const QStringList &measures, const QString &scorePartChildren, int firstNumber)
{
    QString body;
    for (int i = 0; i < measures.size(); ++i)
        body += QStringLiteral("<measure number=\"%1\">%2</measure>\n").arg(firstNumber + i).arg(measures.at(i));
    // The two-argument arg fills %1 and %2 in one pass. A "%" inside the inserted texts is
    // therefore never substituted a second time.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<score-partwise version=\"3.0\">\n"
                          "<part-list><score-part id=\"P1\"><part-name>Music</part-name>%1</score-part></part-list>\n"
                          "<part id=\"P1\">\n%2</part>\n</score-partwise>\n")
        .arg(scorePartChildren, body)
        .toUtf8();
}

QString firstAttributes(int divisions, const QString &time, int fifths)
{
    // "6/8" splits into "6" and "8". value() returns an empty string for a missing index, so "6"
    // with no slash gives an empty beat-type instead of an out-of-range read.
    const QStringList t = time.split(QLatin1Char('/'));
    return QStringLiteral("<attributes><divisions>%1</divisions><key><fifths>%2</fifths></key>"
                          "<time><beats>%3</beats><beat-type>%4</beat-type></time>"
                          "<clef><sign>G</sign><line>2</line></clef></attributes>")
        .arg(divisions)
        .arg(fifths)
        .arg(t.value(0), t.value(1));
}

QString xmlNote(const QString &pitch, int duration, const QString &type, const QString &extra)
{
    QString head;
    if (pitch == QLatin1String("r")) {
        head = QStringLiteral("<rest/>");
    } else {
        // The first character is the step. Each following '#' adds 1 to the alter and each 'b'
        // subtracts 1, and whatever text is left becomes the octave unchecked. For example, "Bb3"
        // gives step B, alter -1 and octave "3", and "F##5" gives alter 2.
        const QString step = pitch.left(1);
        int alter = 0;
        QString rest = pitch.mid(1);
        while (rest.startsWith(QLatin1Char('#')) || rest.startsWith(QLatin1Char('b'))) {
            alter += rest.startsWith(QLatin1Char('#')) ? 1 : -1;
            rest = rest.mid(1);
        }
        // The alter element appears only when the sum is not zero. "C4" and "C#b4" therefore both
        // give a plain C4.
        head = QStringLiteral("<pitch><step>%1</step>%2<octave>%3</octave></pitch>")
                   .arg(step, alter != 0 ? QStringLiteral("<alter>%1</alter>").arg(alter) : QString(), rest);
    }
    const QString typeText = type.isEmpty() ? QString() : QStringLiteral("<type>%1</type>").arg(type);
    // Children in the order the format gives them: the caller's extras that precede the type go first.
    return QStringLiteral("<note>%1<duration>%2</duration>%3%4</note>").arg(head).arg(duration).arg(typeText, extra);
}

QByteArray midiFile(const TNotationScore &score)
{
    TMidiPlayTracks tracks;
    score.toPlayTracks(tracks);
    TSMF smf;
    smf.setTracks(tracks);
    return smf.toBytes();
}

QVector<TMidiEvent> midiFileEvents(const TNotationScore &score)
{
    TSMF file;
    // The text loadBlob returns is treated as an error. Any non-empty text gives an empty list
    // instead of partial events.
    if (!file.loadBlob(midiFile(score)).isEmpty())
        return {};
    return file.events();
}

int soundingKey(const TMidiEvent &event)
{
    // The key is taken from bits 8 to 15 and the velocity from bits 16 to 22. For example, a
    // note-on whose message has 0x3C in the key byte and 0x40 in the velocity byte gives 60. A
    // note-on with velocity 0 counts as silent.
    if (event.type != TMidiEventClass::meNoteOn || ((event.message >> 16) & 0x7F) == 0)
        return -1;
    return int((event.message >> 8) & 0x7F);
}

namespace {

// The text is the value, then one '.' per dot, then 'r', 's' or the notes joined by '+', each tied
// note marked '~'. A tuplet is written as "(left:right)". For example, a dotted quarter chord
// gives "4.C#5+E5~".
QString eventText(const TNotationEvent *e)
{
    QString t = QString::number(e->duration) + QString(e->dotCount, QLatin1Char('.'));
    if (e->rest) {
        t += QLatin1Char('r');
    } else if (e->noteCount() == 0) {
        t += QLatin1Char('s');
    } else {
        QStringList notes;
        for (int i = 0; i < e->noteCount(); ++i) {
            const TNotationNote *n = e->note(i);
            notes << noteNameText(TNoteName(n->noteName)) + QString::number(n->octave) +
                         (n->tieKind != 0 ? QStringLiteral("~") : QString());
        }
        t += notes.join(QLatin1Char('+'));
    }
    // A tuplet appears only when tupletLeft is not zero. tupletBase is never written.
    if (e->tupletLeft != 0)
        t += QStringLiteral("(%1:%2)").arg(e->tupletLeft).arg(e->tupletRight);
    return t;
}

} // namespace

// The loops walk parts, then measures, then voices, then events. Each level is joined with its own
// separator: " | " between parts, " / " between measures, " ; " between voices and a space between
// events. Each part's text starts with its bracketed header.
QString describe(const TNotationScore &score)
{
    QStringList parts;
    for (int p = 0; p < score.partCount(); ++p) {
        const TNotationPart *part = score.part(p);
        QString text = QStringLiteral("[%1 %2 %3%4]")
                           .arg(part->clefType)
                           .arg(part->keySignatureValue())
                           .arg(part->staffLines)
                           .arg(part->hasBrace ? QStringLiteral(" brace") : QString());
        QStringList measures;
        for (int m = 0; m < part->measureCount(); ++m) {
            const TNotationMeasure *measure = part->measureAt(m);
            QStringList voices;
            for (int v = 0; v < measure->voiceCount(); ++v) {
                const TNotationVoice *voice = measure->voiceAt(v);
                QStringList events;
                for (int e = 0; e < voice->eventCount(); ++e)
                    events << eventText(voice->event(e));
                // Any stem direction other than up or down gets no prefix.
                const QString stem = voice->stemDirection == sdUp     ? QStringLiteral("^")
                                     : voice->stemDirection == sdDown ? QStringLiteral("v")
                                                                      : QString();
                voices << stem + events.join(QLatin1Char(' '));
            }
            measures << voices.join(QStringLiteral(" ; "));
        }
        parts << text + QLatin1Char(' ') + measures.join(QStringLiteral(" / "));
    }
    return parts.join(QStringLiteral(" | "));
}

// The patterns are static and compiled once. A bad token returns false right away: the events
// added before it stay in the voice, and the regroup and time update are not run.
bool fillVoice(TNotationVoice *voice, const QString &events)
{
    // An event pattern is a number, some dots, then 'r', 's' or text starting with a letter from A
    // to G and containing no '(', then an optional "(l:r)". A note allows #, ##, b or bb, a
    // single-digit octave and an optional '~'.
    static const QRegularExpression eventPattern(
        QStringLiteral("^(\\d+)(\\.*)(r|s|[A-G][^(]*)(?:\\((\\d+):(\\d+)\\))?$"));
    static const QRegularExpression notePattern(QStringLiteral("^([A-G](?:#|##|b|bb)?)(\\d)(~?)$"));
    for (const QString &token : events.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = eventPattern.match(token);
        if (!m.hasMatch())
            return false;
        auto *e = new TNotationEvent;
        e->duration = m.captured(1).toInt();
        e->dotCount = m.captured(2).size();
        const QString body = m.captured(3);
        e->rest = body == QLatin1String("r");
        if (!e->rest && body != QLatin1String("s")) {
            for (const QString &noteText : body.split(QLatin1Char('+'))) {
                const QRegularExpressionMatch nm = notePattern.match(noteText);
                TNoteName name = TNoteNameClass::nnNone;
                if (!nm.hasMatch() || !noteNameFromText(nm.captured(1), name)) {
                    // The event is not in the voice yet, so it is freed here before the call
                    // returns.
                    delete e;
                    return false;
                }
                TNotationNote *note = e->notes.addNote(name, nm.captured(2).toInt(), !nm.captured(3).isEmpty());
                // Each note takes the event's dot count. The '~' becomes the third argument of
                // addNote.
                note->dotCount = e->dotCount;
            }
        }
        if (!m.captured(4).isEmpty()) {
            e->tupletLeft = m.captured(4).toInt();
            e->tupletRight = m.captured(5).toInt();
            // Every tuplet member gets its own duration as the base and is marked gpMiddle. The
            // regroupTuplets call after the loop then runs over the complete voice.
            e->tupletBase = e->duration;
            e->tupletPosition = gpMiddle;
        }
        voice->addEvent(e);
    }
    // The regroup and the time update come after all the tokens, so they see the whole voice.
    voice->regroupTuplets();
    voice->updateEventTimes();
    return true;
}

// Parts and measures are appended at the end. The fillVoice results are ignored. Bars are added
// until the score's bar count reaches the longest part's measure count, and each new bar gets the
// same time signature.
void buildScore(TNotationScore &score, const QList<QStringList> &parts, int timeSig)
{
    score.reset();
    score.defaultTimeSig = timeSig;
    int bars = 0;
    for (const QStringList &measures : parts) {
        TNotationPart *part = score.addPart(-1);
        for (const QString &measureText : measures) {
            TNotationMeasure *measure = part->addMeasure(-1);
            measure->timeSigCode = timeSig;
            const QStringList voices = measureText.split(QStringLiteral(" ; "), Qt::SkipEmptyParts);
            for (int v = 0; v < voices.size(); ++v)
                fillVoice(measure->voice(v), voices.at(v));
        }
        bars = std::max(bars, int(measures.size()));
    }
    while (score.barCount() < bars)
        score.addBar(-1)->timeSigCode = timeSig;
    score.normalizeAfterLoad();
}

QString xmlErrorMessage(const QString &error)
{
    // Section 0 is the text before the first newline, or the whole text when there is no newline.
    return error.section(QLatin1Char('\n'), 0, 0);
}

int errorLine(const QString &error)
{
    // The location must start its own line. For example, "bad tag\nLine 12, column 4" gives 12.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\nLine (\\d+), column")).match(error);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString corpusRoot()
{
    const QString root = velnor::test::corpusRoot();
    // The root is returned only when it is non-empty and holds a musicxml-testsuite folder.
    return !root.isEmpty() && QDir(root + QStringLiteral("/musicxml-testsuite")).exists() ? root : QString();
}

int xmllint(const QString &root, const QStringList &files, bool schema, QString *output, int timeoutMs)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The catalog points xmllint's lookups at the corpus copy of the 2.0 schema files, and --nonet
    // forbids fetching anything over the network.
    env.insert(QStringLiteral("XML_CATALOG_FILES"), root + QStringLiteral("/musicxml-schema/2.0/catalog.xml"));
    process.setProcessEnvironment(env);
    // Merged channels put xmllint's stderr messages into the same output as its stdout.
    process.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{QStringLiteral("--noout"), QStringLiteral("--nonet")};
    if (schema)
        args << QStringLiteral("--schema") << root + QStringLiteral("/musicxml-schema/2.0/musicxml.xsd");
    else
        args << QStringLiteral("--valid");
    process.start(QStringLiteral("xmllint"), args + files);
    process.waitForFinished(timeoutMs);
    if (output)
        *output = QString::fromUtf8(process.readAll());
    // The output is read after the wait, and the exit code is returned whether or not output was
    // asked for.
    return process.exitCode();
}

} // namespace musicxmltest
