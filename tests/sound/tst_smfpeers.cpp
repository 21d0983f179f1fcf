// Standard MIDI Files that other programs made: the shared corpus (abc2midi, LilyPond and another
// notation program) and files made here at test time by abc2midi and python3-mido (formats 0, 1 and
// 2, running status, SysEx, tempo maps); and our writer's files read back by mido and midicsv. mido
// is the reference reader: every note-on must be where it says, and the playing time must agree.
#include "tests/support/testmain.h"
#include "tests/support/testdatabase.h"
#include "tests/support/corpus.h"

#include "core/taskresult.h"
#include "soundmidi/playstring.h"
#include "soundmidi/smf.h"
#include "theory/timesig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest/QTest>

namespace smfpeers_test {

// A fixed interpreter path. `haveMido` checks that this file exists before running it, so a system
// without it skips the mido tests instead of failing them.
const char *const python = "/usr/bin/python3";

// Prints, for a MIDI file: "division N", "length MS" (the time of the last event that is not a meta
// event we drop; -1 for format 2), then "note TRACK TICK KEY" for every note-on and the header events.
const char *const dumpScript = R"(
import sys, mido
m = mido.MidiFile(sys.argv[1])
print('division', m.ticks_per_beat)
if m.type == 2:
    print('length', -1)
else:
    t = last = 0.0
    for msg in m:
        t += msg.time
        if not msg.is_meta or msg.type in ('set_tempo', 'time_signature', 'key_signature'):
            last = t
    print('length', round(last * 1000))
for i, track in enumerate(m.tracks):
    t = 0
    for msg in track:
        t += msg.time
        if msg.type == 'note_on' and msg.velocity > 0:
            print('note', i, t, msg.note)
        elif msg.type == 'set_tempo':
            print('tempo', i, t, msg.tempo)
        elif msg.type == 'time_signature':
            print('timesig', i, t, msg.numerator, msg.denominator)
        elif msg.type == 'key_signature':
            print('key', i, t, msg.key)
)";

// Writes the files the tests read: formats 0, 1 and 2 with running status, SysEx and a tempo map.
const char *const makeScript = R"(
import sys, mido
out = sys.argv[1]
def notes(track, keys, length, channel=0):
    for k in keys:
        track.append(mido.Message('note_on', channel=channel, note=k, velocity=90, time=0))
        track.append(mido.Message('note_on', channel=channel, note=k, velocity=0, time=length))
m = mido.MidiFile(type=1, ticks_per_beat=480)
t0 = mido.MidiTrack(); m.tracks.append(t0)
t0.append(mido.MetaMessage('time_signature', numerator=3, denominator=4, time=0))
t0.append(mido.MetaMessage('key_signature', key='Eb', time=0))
t0.append(mido.MetaMessage('set_tempo', tempo=500000, time=0))
t0.append(mido.MetaMessage('set_tempo', tempo=250000, time=1440))
t1 = mido.MidiTrack(); m.tracks.append(t1)
t1.append(mido.Message('sysex', data=[0x7E, 0x7F, 0x09, 0x01], time=0))
t1.append(mido.Message('program_change', program=5, time=0))
notes(t1, [60, 62, 64, 65, 67, 69], 480)
t2 = mido.MidiTrack(); m.tracks.append(t2)
t2.append(mido.Message('control_change', control=7, value=100, time=0))
notes(t2, [48, 43, 36], 960, channel=1)
t2.append(mido.Message('pitchwheel', pitch=1000, channel=1, time=0))
m.save(out + '/type1.mid')
m0 = mido.MidiFile(type=0, ticks_per_beat=96)
t = mido.MidiTrack(); m0.tracks.append(t)
t.append(mido.MetaMessage('set_tempo', tempo=600000, time=0))
t.append(mido.MetaMessage('time_signature', numerator=6, denominator=8, time=0))
for i in range(40):
    t.append(mido.Message('note_on', note=60 + i % 12, velocity=70, time=0 if i == 0 else 0))
    t.append(mido.Message('note_on', note=60 + i % 12, velocity=0, time=48))
t.append(mido.MetaMessage('set_tempo', tempo=300000, time=0))
notes(t, [72, 74], 96)
m0.save(out + '/type0.mid')
m2 = mido.MidiFile(type=2, ticks_per_beat=240)
for keys in ([60, 64], [67, 71, 74]):
    tr = mido.MidiTrack(); m2.tracks.append(tr)
    notes(tr, keys, 240)
m2.save(out + '/type2.mid')
)";

// Waits up to 10 s for the program to start and up to 60 s for it to finish. Standard output is
// kept only when `output` is non-null; midoFiles and abc2midiFiles pass nullptr because only the
// files the program writes matter. `error` is written only on failure.
bool runProcess(const QString &program, const QStringList &arguments, QByteArray *output, QString *error)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000)) {
        *error = program + QStringLiteral(" did not run: ") + process.errorString();
        // A program that started but did not finish in time is ended before returning false.
        process.kill();
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    // A crash or a nonzero exit code both count as failure. The message is the program's standard
    // error, decoded in the local 8-bit encoding.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    return true;
}

// True only when the interpreter exists and `import mido` exits with 0. initTestCase stores the
// answer in m_mido, so this check runs once per test run.
bool haveMido()
{
    if (!QFileInfo::exists(QString::fromLatin1(python)))
        return false;
    QByteArray out;
    QString error;
    return runProcess(QString::fromLatin1(python), {QStringLiteral("-c"), QStringLiteral("import mido")}, &out, &error);
}

// Holds the parsed output of dumpScript for one file. `division` is ticks per quarter note and
// `lengthMs` is -1 for format 2. `lines` keeps every nonempty printed line as it was printed;
// ourFilesReadByPeers searches it for the timesig, key and tempo lines.
struct Reference {
    int division = 0;
    int lengthMs = 0;
    QStringList notes; // "track tick key" in list ticks, sorted
    QStringList lines;
};

bool readReference(const QString &path, Reference &ref, QString *error)
{
    QByteArray out;
    // dumpScript is passed with `-c`, and the file path becomes its sys.argv[1].
    if (!runProcess(QString::fromLatin1(python), {QStringLiteral("-c"), QString::fromLatin1(dumpScript), path}, &out,
                    error))
        return false;
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(' ');
        // dumpScript prints the division line first, so `division` is already set when the note
        // lines below are rescaled by it.
        if (f.first() == "division")
            ref.division = f.at(1).toInt();
        else if (f.first() == "length")
            ref.lengthMs = f.at(1).toInt();
        else if (f.first() == "note")
            ref.notes << QStringLiteral("%1 %2 %3")
                             .arg(f.at(1).toInt())
                             .arg((f.at(2).toLongLong() * 512 + ref.division) / (2 * ref.division))
                             .arg(f.at(3).toInt());
        // Every nonempty line is kept here, note lines included, not only the ones parsed above.
        if (!line.trimmed().isEmpty())
            ref.lines << QString::fromUtf8(line.trimmed());
    }
    // Both this list and `ourNotes` are sorted as text, not as numbers. Because they use the same
    // format and the same sort, the comparison does not depend on how tracks are interleaved.
    ref.notes.sort();
    return true;
}

// Puts our reader's note-ons in the same "track tick key" form, taking the tick straight from the
// event and data1 as the key, so the result can be compared with `Reference::notes`.
QStringList ourNotes(const TSMF &smf)
{
    QStringList out;
    for (const TMidiEvent &e : smf.events())
        if (e.type == TMidiEventClass::meNoteOn)
            out << QStringLiteral("%1 %2 %3").arg(e.track).arg(e.tick).arg(e.data1());
    out.sort();
    return out;
}

// Counts tempo events. compareWithReference allows one millisecond of playing-time difference per
// tempo event.
int tempoEvents(const TSMF &smf)
{
    int n = 0;
    for (const TMidiEvent &e : smf.events())
        n += e.type == TMidiEventClass::meTempo;
    return n;
}

// Our reader against mido on one file: every note-on, and the playing time within the rounding of
// one millisecond per tempo segment.
void compareWithReference(const QString &path)
{
    TSMF smf;
    const QString error = smf.loadFile(path);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    Reference ref;
    QString refError;
    QVERIFY2(readReference(path, ref, &refError), qPrintable(refError));
    // The file's division must survive reading unchanged, even though event ticks are rescaled.
    QCOMPARE(int(smf.division()), ref.division);
    QCOMPARE(ourNotes(smf), ref.notes);
    // Format 2 has no single playing time (dumpScript prints -1), so only the division and the
    // notes are compared.
    if (ref.lengthMs < 0)
        return;
    // The tolerance is the tempo-event count plus 2 ms. type1.mid has two set_tempo events, so its
    // times may differ by at most 4 ms.
    QVERIFY2(qAbs(smf.durationMs() - ref.lengthMs) <= tempoEvents(smf) + 2,
             qPrintable(QStringLiteral("%1: %2 ms, mido %3 ms").arg(path).arg(smf.durationMs()).arg(ref.lengthMs)));
}

} // namespace smfpeers_test
using namespace smfpeers_test;

class TestSmfPeers : public QObject
{
    Q_OBJECT
    velnor::test::TestDatabase *m_db = nullptr;
    bool m_mido = false;

private slots:
    // Time-signature data is loaded from the test database into the TTimeSigData singleton before
    // any test compares `timeSig()`. cleanupTestCase clears it again before deleting the database.
    void initTestCase()
    {
        m_db = new velnor::test::TestDatabase;
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        TTaskResult result;
        QVERIFY(TTimeSigData::instance().readDB(result, m_db->open()));
        m_mido = haveMido();
    }
    void cleanupTestCase()
    {
        TTimeSigData::instance().clear();
        delete m_db;
    }

    // One row per .mid or .midi file in three peer-generated folders, named "folder/file" so a
    // failure shows which file it was.
    void corpusFiles_data()
    {
        QTest::addColumn<QString>("path");
        const QString root = velnor::test::corpusRoot();
        // Without the corpus one empty row, so that the test skips rather than finds no data.
        if (root.isEmpty()) {
            QTest::newRow("no corpus") << QString();
            return;
        }
        for (const QString &folder : {QStringLiteral("abc2midi-examples"), QStringLiteral("lilypond-midi"),
                                      QStringLiteral("musescore3-demos")}) {
            const QDir dir(root + QStringLiteral("/peer-generated/") + folder);
            for (const QString &name : dir.entryList({QStringLiteral("*.mid"), QStringLiteral("*.midi")}, QDir::Files))
                QTest::newRow(qPrintable(folder + QLatin1Char('/') + name)) << dir.filePath(name);
        }
    }
    // The empty-path row stands for a missing corpus and is skipped. A missing mido also skips,
    // because mido is the reference.
    void corpusFiles()
    {
        QFETCH(QString, path);
        if (path.isEmpty())
            QSKIP(qPrintable(velnor::test::corpusAbsentMessage()));
        if (!m_mido)
            QSKIP("python3-mido is not installed (scripts/install-deps.sh installs it)");
        compareWithReference(path);
    }
    // Checks that one known file is in the corpus, so a partly copied corpus fails here instead of
    // silently yielding fewer rows.
    void corpusPresent()
    {
        const QString root = velnor::test::corpusRoot();
        if (root.isEmpty() || !QDir(root + QStringLiteral("/peer-generated")).exists())
            QSKIP(qPrintable(velnor::test::corpusAbsentMessage()));
        QVERIFY(QFileInfo::exists(root + QStringLiteral("/peer-generated/lilypond-midi/23a-Tuplets.midi")));
    }

    void midoFiles()
    {
        if (!m_mido)
            QSKIP("python3-mido is not installed (scripts/install-deps.sh installs it)");
        QTemporaryDir dir;
        QString error;
        // makeScript writes type0.mid, type1.mid and type2.mid into the temporary folder given as
        // argv[1].
        QVERIFY2(runProcess(QString::fromLatin1(python), {QStringLiteral("-c"), QString::fromLatin1(makeScript),
                                                           dir.path()},
                            nullptr, &error),
                 qPrintable(error));
        for (const char *name : {"type0.mid", "type1.mid", "type2.mid"}) {
            compareWithReference(dir.filePath(QString::fromLatin1(name)));
            // A failed QVERIFY inside compareWithReference only returns from that helper. This
            // check stops the test, so the later direct loads do not run on files already known to
            // be read badly.
            if (QTest::currentTestFailed())
                return;
        }
        TSMF type1;
        QCOMPARE(type1.loadFile(dir.filePath(QStringLiteral("type1.mid"))), QString());
        QCOMPARE(type1.timeSig(), TTimeSigClass::ts34);
        // The key_signature 'Eb' arrives as three flats: three accidentals with `sharps` false.
        QCOMPARE(type1.key().keySignature.accidentals, 3);
        QVERIFY(!type1.key().keySignature.sharps);
        // 500000 µs per quarter is 120 quarters per minute.
        QCOMPARE(type1.tempo(), 120);
        // Both tracks end at tick 2880: six notes of 480, or three notes of 960. The first 1440
        // ticks, three quarters at 500000 µs, take 1500 ms. The last 1440 ticks, at 250000 µs,
        // take 750 ms.
        QCOMPARE(type1.durationMs(), 1500 + 750);
        int bends = 0, programs = 0;
        for (const TMidiEvent &e : type1.events()) {
            bends += e.type == TMidiEventClass::mePitchBend;
            programs += e.type == TMidiEventClass::meProgram;
        }
        QCOMPARE(bends, 1);
        QCOMPARE(programs, 1);
        // Constructed with true, the first event keeps the SysEx as raw bytes: the F0 start, the
        // four data bytes mido wrote, and the F7 end.
        TSMF keeping(true);
        QCOMPARE(keeping.loadFile(dir.filePath(QStringLiteral("type1.mid"))), QString());
        QCOMPARE(keeping.eventAt(0).data, QByteArray::fromHex("f07e7f0901f7"));
        // Format 0 in 6/8 at 100 dotted quarters: the tempo before the time signature is left alone.
        TSMF type0;
        QCOMPARE(type0.loadFile(dir.filePath(QStringLiteral("type0.mid"))), QString());
        QCOMPARE(type0.timeSig(), TTimeSigClass::ts68);
        // Expected to return 0 here, even though the file has a tempo event at tick 0 and another
        // near its end.
        QCOMPARE(type0.tempo(), 0);
    }

    void abc2midiFiles()
    {
        const QString abc2midi = QStandardPaths::findExecutable(QStringLiteral("abc2midi"));
        if (abc2midi.isEmpty())
            QSKIP("abc2midi is not installed (scripts/install-deps.sh installs abcmidi)");
        if (!m_mido)
            QSKIP("python3-mido is not installed (scripts/install-deps.sh installs it)");
        QTemporaryDir dir;
        QFile tune(dir.filePath(QStringLiteral("tune.abc")));
        QVERIFY(tune.open(QIODevice::WriteOnly));
        // M:3/4 and K:D, whose key signature has two sharps. The inline [Q:1/4=60] gives a second
        // tempo event after the first one from Q:1/4=100, and (3 adds a triplet whose ticks mido
        // must place where our reader does.
        tune.write("X:1\nT:Scale\nM:3/4\nL:1/8\nQ:1/4=100\nK:D\nDEFG AB|c2 d2 e2|[Q:1/4=60] (3fga b4|]\n");
        tune.close();
        const QString out = dir.filePath(QStringLiteral("tune.mid"));
        QString error;
        QVERIFY2(runProcess(abc2midi, {tune.fileName(), QStringLiteral("-o"), out}, nullptr, &error), qPrintable(error));
        compareWithReference(out);
        TSMF smf;
        QCOMPARE(smf.loadFile(out), QString());
        QCOMPARE(smf.timeSig(), TTimeSigClass::ts34);
        QCOMPARE(smf.key().keySignature.accidentals, 2);
        QCOMPARE(tempoEvents(smf), 2);
    }

    void ourFilesReadByPeers()
    {
        if (!m_mido)
            QSKIP("python3-mido is not installed (scripts/install-deps.sh installs it)");
        // Round trip in the other direction: our writer makes the file, and mido and midicsv read
        // it.
        TSMF smf;
        smf.setTimeSig(TTimeSigClass::ts68);
        smf.setTempo(60);
        smf.setKey(TKey(TTonalityClass::tonHarmonicMinor, 2, false));
        TMidiPlayNoteList melody;
        parsePlayString(melody, QStringLiteral("L8CDET8:3:2FGAL4.BR>C"), false);
        TMidiPlayNoteList bass;
        parsePlayString(bass, QStringLiteral("X2L2<<C.G."), false);
        smf.addNotes(melody, 0, 1, 0);
        smf.addNotes(bass, 0, 2, 0);
        smf.sortEvents();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ours.mid"));
        QVERIFY(smf.saveFile(path));
        Reference ref;
        QString error;
        QVERIFY2(readReference(path, ref, &error), qPrintable(error));
        // 240 is the division our writer used for this file.
        QCOMPARE(ref.division, 240);
        QVERIFY(ref.lines.contains(QStringLiteral("timesig 0 0 6 8")));
        QVERIFY(ref.lines.contains(QStringLiteral("key 0 0 Gm")));
        // In 6/8, a tempo of 60 counts dotted quarters, so one dotted quarter lasts a second and a
        // quarter lasts 1000000 / 1.5 ≈ 666667 µs.
        QVERIFY(ref.lines.contains(QStringLiteral("tempo 0 0 666667")));
        // The tracks come after the tempo track, with every note-on where the list has it (file ticks are
        // rounded from the list's).
        QStringList expected;
        for (const TMidiEvent &e : smf.events())
            if (e.type == TMidiEventClass::meNoteOn)
                expected << QStringLiteral("%1 %2 %3")
                                .arg(e.track)
                                .arg(((qint64(e.tick) * 240 + 128) / 256 * 512 + 240) / 480)
                                .arg(e.data1());
        expected.sort();
        QCOMPARE(ref.notes, expected);
        // midicsv is optional. Without it, the test skips only after the mido checks have passed.
        const QString midicsv = QStandardPaths::findExecutable(QStringLiteral("midicsv"));
        if (midicsv.isEmpty())
            QSKIP("midicsv is not installed (scripts/install-deps.sh installs it)");
        QByteArray csv;
        QVERIFY2(runProcess(midicsv, {path}, &csv, &error), qPrintable(error));
        // In midicsv's fields, 6 over 3 means 6/2³ = 6/8, followed by 24 MIDI clocks per click and
        // 8 thirty-second notes per quarter.
        QVERIFY(csv.contains("Time_signature, 6, 3, 24, 8"));
        // Every note once on and once off; the rest's marks in the list are no events of the file.
        int notes = 0;
        for (const TMidiEvent &e : smf.events())
            notes += e.type == TMidiEventClass::meNoteOn;
        // The count is doubled because each note's off is written as a note-on with velocity 0, so
        // midicsv prints Note_on_c twice per note.
        QCOMPARE(csv.count("Note_on_c"), 2 * notes);
    }
};

VELNOR_TEST_CLASS(TestSmfPeers);

#include "tst_smfpeers.moc"
