// The supplied media of the catalogues (MIDI files, pictures and samples) checked against music
// theory and signal facts computed here, with a MIDI reader and a pitch estimator of the test's own.
#include "records/catalogue/chordlist.h"
#include "records/catalogue/instrument.h"
#include "records/catalogue/jazzchord.h"
#include "records/catalogue/midiinstrument.h"
#include "records/catalogue/modulation.h"
#include "records/catalogue/rhythmcatalogues.h"
#include "records/catalogue/solfege.h"
#include "records/catalogue/songform.h"
#include "records/catalogue/symbol.h"
#include "soundmidi/smf.h"
#include "theory/timesig.h"

#include "cataloguetestutil.h"
#include "smfreader.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QSqlQuery>
#include <QTest>

#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>

using velnor::test::TestDatabase;
using namespace cataloguetest;

namespace {

// Semitones above the tonic for scale degrees 1 to 7. jazzProgressions indexes it with scaleDegree
// - 1, so degree 5 gives 7.
const QList<int> majorSteps{0, 2, 4, 5, 7, 9, 11};
// The harmonic minor has the raised seventh (11, not 10), so the leading note of a minor key
// counts as inside the key.
const QList<int> harmonicMinorSteps{0, 2, 3, 5, 7, 8, 11};

// Maps any integer, negative ones included, onto 0..11. C++ % keeps the sign of the dividend, so
// the second modulo is needed: for -3, (-3 % 12) is -3, then (-3 + 12) % 12 gives 9.
int pc(int value)
{
    return ((value % 12) + 12) % 12;
}

// Builds the seven pitch classes of the scale on a tonic. For example, scale(9, false) gives {9,
// 11, 0, 2, 4, 5, 8}, A harmonic minor with G sharp.
QSet<int> scale(int tonic, bool major)
{
    QSet<int> out;
    for (int step : major ? majorSteps : harmonicMinorSteps)
        out.insert(pc(tonic + step));
    return out;
}

// The modulation types as the catalogue's table gives them: MODULATION_ID, the two tonalities and
// the new tonic's distance in semitones (up positive) from the old one.
struct ModulationKind {
    // Matched against TModulation::modulationId to find the catalogue's row for the same type.
    int id;
    bool fromMajor;
    bool toMajor;
    // Reduced with pc() to the target pitch class. For example, -3 gives 9 and 2 gives 2.
    int semitones;
};
// Each entry fixes the expected keys of one type's files. The source tonic is C, so {3, true,
// false, -3} describes C major to A minor, and {9, false, true, -2} describes C minor to B flat
// major.
const ModulationKind modulationKinds[] = {
    {2, true, true, 5}, {1, true, true, 7}, {3, true, false, -3}, {8, true, false, 2}, {7, false, false, 7},
    {6, false, false, 5}, {5, false, true, 0}, {4, false, true, 3}, {9, false, true, -2},
};

// Returns the first column of the first row. The result is an empty array when the query fails or
// finds no row, and callers treat that as a missing file.
QByteArray fileBlob(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return QByteArray();
    return q.value(0).toByteArray();
}

// The note of a line sounding at a tick, -1 in a rest.
int soundingAt(const QList<SmfNote> &line, int tick)
{
    // A linear scan for the first note whose half-open span [start, start + length) covers the
    // tick. A note that ends exactly at the tick does not count, so at a boundary the following
    // note is found.
    for (const SmfNote &n : line)
        if (n.start <= tick && tick < n.start + n.length)
            return n.key;
    return -1;
}

// Expects the notes in order of start. Each note must end at or before the next one begins; notes
// that only touch still count as one line.
bool monophonic(const QList<SmfNote> &line)
{
    for (int i = 1; i < line.size(); ++i)
        if (line[i].start < line[i - 1].start + line[i - 1].length)
            return false;
    return true;
}

// The tonic pitch class a key signature names.
int tonicOf(const SmfFile &f)
{
    // Each sharp moves the major tonic a fifth up (7 semitones), and a minor key adds 9 for the
    // relative minor. Three flats minor: -21 + 9 = -12, pc 0, C minor. Two sharps major: 14, pc 2,
    // D major.
    return pc(f.keySharps * 7 + (f.keyMinor ? 9 : 0));
}

// ---- audio ---------------------------------------------------------------------------------------

struct Decoded {
    // Empty when decoding succeeded. When the stream cannot be opened, rate stays 0 and samples
    // stay empty.
    QString error;
    int rate = 0;
    // Keyed by the upper-cased tag before the first '='. The value is everything after that '=',
    // including any later '='. A repeated tag keeps its last value, since QMap::insert replaces.
    QMap<QString, QString> comments;
    QVector<float> samples; // first channel
};

// The read cursor that the vorbisfile read callback advances over an in-memory stream.
struct MemoryFile {
    QByteArray bytes;
    qint64 at = 0;
};

// Behaves like fread for ov_callbacks. It copies at most size * count bytes from the cursor, moves
// the cursor on, and returns whole items. With size 1, 10 bytes left and count 4096, it copies 10
// bytes and returns 10. At the end it returns 0.
size_t memoryRead(void *out, size_t size, size_t count, void *source)
{
    auto *m = static_cast<MemoryFile *>(source);
    const qint64 wanted = qint64(size * count);
    const qint64 n = qMin(wanted, qint64(m->bytes.size()) - m->at);
    if (n <= 0)
        return 0;
    std::memcpy(out, m->bytes.constData() + m->at, size_t(n));
    m->at += n;
    return size_t(n) / size;
}

// Only the read callback is given, so the stream is read straight through from the start.
Decoded decodeVorbis(const QByteArray &bytes)
{
    Decoded d;
    MemoryFile m{bytes, 0};
    OggVorbis_File vf;
    const ov_callbacks callbacks{memoryRead, nullptr, nullptr, nullptr};
    // On failure the function returns before ov_clear, since nothing was opened.
    if (ov_open_callbacks(&m, &vf, nullptr, 0, callbacks) != 0) {
        d.error = QStringLiteral("not an Ogg Vorbis stream");
        return d;
    }
    // -1 asks for the info and comments of the current logical bitstream.
    const vorbis_info *info = ov_info(&vf, -1);
    d.rate = int(info->rate);
    const vorbis_comment *vc = ov_comment(&vf, -1);
    for (int i = 0; i < vc->comments; ++i) {
        const QString c = QString::fromUtf8(vc->user_comments[i], vc->comment_lengths[i]);
        d.comments.insert(c.section(QLatin1Char('='), 0, 0).toUpper(), c.section(QLatin1Char('='), 1));
    }
    int section = 0;
    for (;;) {
        float **pcm = nullptr;
        // Each call yields up to 4096 frames per channel as pcm[channel][frame]. Only channel 0 is
        // kept. A negative count records an error and keeps the samples read so far; zero marks
        // the end.
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n < 0) {
            d.error = QStringLiteral("corrupt audio");
            break;
        }
        if (n == 0)
            break;
        for (long i = 0; i < n; ++i)
            d.samples.append(pcm[0][i]);
    }
    // Releases the decoder before returning. m is local and outlives every callback.
    ov_clear(&vf);
    return d;
}

// Fundamental frequency by the cumulative mean normalised difference (YIN) of one window.
double fundamental(const QVector<float> &x, int from, int window, int rate)
{
    // Each window needs window samples plus up to maxLag more after them, or it returns 0. With
    // window 2048 at 44100 Hz, the largest lag tried is 1022, so about 43 Hz is the lowest
    // frequency found.
    const int maxLag = window / 2;
    if (from + window + maxLag > x.size())
        return 0;
    QVector<double> d(maxLag, 0.0);
    // The difference function: the sum of squared differences between the window and a copy of
    // itself shifted by lag. It is near zero when lag is a whole period. d[0] stays 0 and is never
    // used.
    for (int lag = 1; lag < maxLag; ++lag) {
        double sum = 0;
        for (int i = 0; i < window; ++i) {
            const double diff = x[from + i] - x[from + i + lag];
            sum += diff * diff;
        }
        d[lag] = sum;
    }
    QVector<double> cmnd(maxLag, 1.0);
    double running = 0;
    // Dividing d[lag] by the mean of d[1..lag] makes aperiodic lags sit near 1 and the period dip
    // toward 0. Silence keeps running at 0, so every value stays 1 and never passes the threshold.
    for (int lag = 1; lag < maxLag; ++lag) {
        running += d[lag];
        cmnd[lag] = running > 0 ? d[lag] * lag / running : 1.0;
    }
    // The smallest lag searched caps the result near 2000 Hz (22 at 44100). It is at least 2, so
    // lag - 1 below always indexes a computed value.
    const int minLag = rate / 2000;
    for (int lag = qMax(2, minLag); lag < maxLag - 1; ++lag) {
        // Takes the first lag under the 0.2 threshold, then walks down to the bottom of that dip.
        // The walk stops at maxLag - 2, so lag + 1 stays in range.
        if (cmnd[lag] < 0.2) {
            while (lag + 1 < maxLag - 1 && cmnd[lag + 1] < cmnd[lag])
                ++lag;
            // A parabola through the three values refines the lag. For a = 0.3, b = 0.1, c = 0.2:
            // the denominator is 0.3 and the shift is 0.1667. Lag 100 at 44100 Hz then gives about
            // 440.27 Hz.
            const double a = cmnd[lag - 1], b = cmnd[lag], c = cmnd[lag + 1];
            const double denominator = a - 2 * b + c;
            const double shift = denominator != 0 ? 0.5 * (a - c) / denominator : 0;
            return rate / (lag + shift);
        }
    }
    // 0 means no dip reached the threshold, as in noise or decay. The caller drops such windows.
    return 0;
}

double cents(double frequency, int midiNote)
{
    // Equal temperament with MIDI 69 at 440 Hz. Then 1200 * log2 of the ratio gives cents: 445 Hz
    // against note 69 is about +19.6 cents.
    const double expected = 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
    return 1200.0 * std::log2(frequency / expected);
}

// "Bb3" in scientific numbering (C4 is middle C).
int writtenNote(const QString &text)
{
    // The letter gives the semitone within the octave, each following '#' or lower-case 'b' shifts
    // it by one, and the rest is the octave. "Bb3" gives (3 + 1) * 12 + 11 - 1 = 58, and "C4"
    // gives 60.
    static const QString letters = QStringLiteral("CDEFGAB");
    static const int semis[] = {0, 2, 4, 5, 7, 9, 11};
    const int letter = letters.indexOf(text.left(1));
    int alter = 0, at = 1;
    while (at < text.size() && (text[at] == QLatin1Char('#') || text[at] == QLatin1Char('b'))) {
        alter += text[at] == QLatin1Char('#') ? 1 : -1;
        ++at;
    }
    return (text.mid(at).toInt() + 1) * 12 + semis[letter] + alter;
}

// Semitones a written C lies above the sounding pitch in a key range's key (a major key signature).
int transposition(const TInstrumentKeyRange &range)
{
    // The result lies in 0..11. A signature of -2 gives pc(14) = 2, so a written C sits 2
    // semitones above a sounding B flat. -1 gives 7, and -3 gives 9. Whole octaves are added by
    // the caller from OCTAVE.
    const int signature = range.key.keySignature.signedCount();
    return pc(-signature * 7);
}

bool fontAtHand()
{
    // The pictures are only checked when the font file exists under the directory named by
    // VELNOR_SHARE_DIR.
    return QFile::exists(QDir(QString::fromLocal8Bit(qgetenv("VELNOR_SHARE_DIR"))).filePath(QStringLiteral("fonts/Bravura.otf")));
}

void checkPicture(const QByteArray &bytes, int scale, const QString &what)
{
    // The bytes must begin with the PNG file signature before they are handed to the image reader.
    QVERIFY2(bytes.startsWith("\x89PNG\r\n\x1a\n"), qPrintable(what + " is no PNG"));
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "png");
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(what + ": " + reader.errorString()));
    // The image must carry a "Scale" text entry equal to the scale this caller expects. Both sides
    // must divide by it, so the image shows at 1/scale with whole pixels.
    QCOMPARE(image.text(QStringLiteral("Scale")), QString::number(scale));
    QVERIFY2(image.width() % scale == 0 && image.height() % scale == 0, qPrintable(what));
    // Shown at 1/scale, between a small sign and a bar of music.
    QVERIFY2(image.width() / scale >= 8 && image.width() / scale <= 260, qPrintable(what));
    QVERIFY2(image.height() / scale >= 5 && image.height() / scale <= 260, qPrintable(what));
    // Ink counts pixels more than half opaque. More than 20 are needed, and fewer than three
    // quarters of the area: a 100 x 40 image must have between 21 and 2999.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int ink = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            ink += qAlpha(argb.pixel(x, y)) > 128 ? 1 : 0;
    QVERIFY2(ink > 20 && ink < argb.width() * argb.height() * 3 / 4, qPrintable(what + " has no clear drawing"));
}

} // namespace

// initTestCase opens db from m_db and loads the chord list and time signature singletons.
// jazzProgressions reads chord->chord and songForms calls TTimeSigData::typeFor, so both depend on
// this having run first.
class SuppliedMediaTest : public QObject
{
    Q_OBJECT

private:
    TestDatabase m_db;
    QSqlDatabase db;

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(m_db, db);
        TTaskResult result;
        VERIFY_OK(result, TChordList::instance()->load(result, db));
        VERIFY_OK(result, TTimeSigData::instance().readDB(result, db));
    }

    // Each type has files 1 to 24: two voices that leave the old key through a pivot and close in
    // the new one, written correctly in two parts.
    void modulations()
    {
        // For each type, the expected keys come from the table above, then the catalogue row is
        // checked, then each of the 24 MIDI files.
        const TModulationList &types = TModulationList::instance();
        for (const ModulationKind &kind : modulationKinds) {
            // The target tonic relative to C. The old scale is always built on C: C major, or C
            // harmonic minor, which has the three flats checked below.
            const int target = pc(kind.semitones);
            const QSet<int> from = scale(0, kind.fromMajor), to = scale(target, kind.toMajor);
            // The catalogue's own table agrees.
            const TModulation *type = nullptr;
            // A linear search in which the last matching row wins. When no row matches, type stays
            // null and QVERIFY fails.
            for (const TModulation &t : types.items())
                if (t.modulationId == kind.id)
                    type = &t;
            QVERIFY(type);
            // (The catalogue's minor source without accidentals is A minor.)
            QCOMPARE(type->targetKey(type->sourceKey(0)).tonicPitchClass(), pc((kind.fromMajor ? 0 : 9) + kind.semitones));
            // Byte-identical files are rejected within one type only, since the set is made anew
            // for each kind.
            QSet<QByteArray> distinct;
            for (int fileId = 1; fileId <= 24; ++fileId) {
                const QString what = QStringLiteral("modulation %1 file %2").arg(kind.id).arg(fileId);
                const QByteArray blob = fileBlob(db, QStringLiteral("select MIDIFILE_BLOB from C_MODULATION_MIDI where "
                                                                    "MODULATION_ID = %1 and FILE_ID = %2").arg(kind.id).arg(fileId));
                QVERIFY2(!blob.isEmpty(), qPrintable(what + " is missing"));
                QVERIFY2(!distinct.contains(blob), qPrintable(what + " repeats another file"));
                distinct.insert(blob);
                const SmfFile f = readSmf(blob);
                QVERIFY2(f.error.isEmpty(), qPrintable(what + ": " + f.error));
                QCOMPARE(f.meterCount, 4);
                QCOMPARE(f.meterType, 4);
                QVERIFY(f.hasKey);
                QCOMPARE(f.keySharps, kind.fromMajor ? 0 : -3);
                QCOMPARE(f.keyMinor, !kind.fromMajor);
                QVERIFY2(f.tracks.size() >= 3, qPrintable(what));
                const QList<SmfNote> &melody = f.tracks[1], &bass = f.tracks[2];
                QVERIFY(!melody.isEmpty() && !bass.isEmpty());
                QVERIFY2(monophonic(melody) && monophonic(bass), qPrintable(what));
                // Half the length splits the piece. Notes starting before it must lie in the old
                // scale, and notes from it on must lie in the new one.
                const int middle = f.endTick() / 2;
                bool foreign = false;
                for (const QList<SmfNote> *line : {&melody, &bass}) {
                    for (const SmfNote &n : *line) {
                        if (n.start < middle)
                            QVERIFY2(from.contains(pc(n.key)), qPrintable(what + ": first half leaves the old key"));
                        else {
                            QVERIFY2(to.contains(pc(n.key)), qPrintable(what + ": second half is not in the new key"));
                            // At least one note of the second half must lie outside the old scale.
                            // From C major to G major (id 1), F sharp (6) does this.
                            foreign = foreign || !from.contains(pc(n.key));
                        }
                    }
                }
                QVERIFY2(foreign, qPrintable(what + ": the new key is never heard"));
                // The close: both voices together on the new tonic triad, the bass on the tonic.
                const SmfNote lastTop = melody.last(), lastBass = bass.last();
                // Both voices must attack their last notes on the same tick.
                QCOMPARE(lastTop.start, lastBass.start);
                QCOMPARE(pc(lastBass.key), target);
                // The tonic triad in pitch classes. A minor gives {9, 0, 4}.
                const QSet<int> triad{target, pc(target + (kind.toMajor ? 4 : 3)), pc(target + 7)};
                QVERIFY2(triad.contains(pc(lastTop.key)), qPrintable(what));
                // At every bass note: the melody above, no consecutive fifths or octaves.
                int previousTop = -1, previousBass = -1;
                // The melody note is taken at each bass attack. A melody rest returns -1, which
                // fails the crossing check. Intervals are reduced mod 12, so compound fifths and
                // octaves count. C3 to G3 followed by D3 to A3 gives 7 and 7 with both voices
                // moving, and fails. Repeating both notes passes.
                for (const SmfNote &b : bass) {
                    const int top = soundingAt(melody, b.start);
                    QVERIFY2(top > b.key, qPrintable(what + ": the voices cross"));
                    if (previousTop >= 0) {
                        const int now = pc(top - b.key), before = pc(previousTop - previousBass);
                        const bool perfectNow = now == 0 || now == 7;
                        QVERIFY2(!(perfectNow && now == before && (top != previousTop || b.key != previousBass)),
                                 qPrintable(what + QStringLiteral(": parallel perfect interval at tick %1").arg(b.start)));
                    }
                    previousTop = top;
                    previousBass = b.key;
                }
                // The drill reads the two lines back through the catalogue.
                if (fileId == 1) {
                    // Only file 1 goes through the catalogue. loadMidi returns an empty string on
                    // success. The sounding notes that prepareNotes puts into the first and second
                    // lists must match the melody and bass counts read here.
                    TSMF midi;
                    QCOMPARE(type->loadMidi(midi, db, fileId), QString());
                    TMidiPlayNoteList first, second;
                    const TKey source = type->sourceKey(2);
                    type->prepareNotes(midi, source, type->targetKey(source), first, second);
                    auto sounding = [](const TMidiPlayNoteList &notes) {
                        return int(std::count_if(notes.begin(), notes.end(), [](const TMidiPlayNote &n) { return n.isSounding(); }));
                    };
                    QCOMPARE(sounding(first), melody.size());
                    QCOMPARE(sounding(second), bass.size());
                }
            }
        }
    }

    // The chords sounded on tracks 1 and 2 are the progression's chord rows.
    void jazzProgressions()
    {
        TTaskResult r;
        TJazzProgressionList list;
        VERIFY_OK(r, list.load(r, db));
        // The number of rows must equal the number of loaded progressions, so the loader dropped
        // none.
        QSqlQuery count(db);
        QVERIFY(count.exec("select count(*) from C_JAZCHOPRO_MIDI") && count.next());
        QVERIFY(count.value(0).toInt() >= 6);
        QCOMPARE(list.size(), count.value(0).toInt()); // every progression is valid
        QSet<int> groups;
        for (const TJazzProgression *p : list) {
            groups.insert(p->group);
            const bool major = p->key.keyTonality == TTonalityClass::tonMajor;
            // The chord rows give scale degrees in C major or A minor, and roots are built from
            // that tonic.
            const int tonic = major ? 0 : 9; // C major or A minor
            const QList<int> &steps = major ? majorSteps : harmonicMinorSteps;
            const SmfFile f = readSmf(p->midiFile);
            QVERIFY2(f.error.isEmpty(), qPrintable(p->name + ": " + f.error));
            QVERIFY(f.tracks.size() >= 3);
            // Ticks per quarter times four gives one whole note. chord->duration divides it: with
            // division 480 and duration 2, a chord lasts 960 ticks.
            const int whole = f.division * 4;
            int tick = 0;
            for (const TJazzChord *chord : p->chords) {
                QVERIFY(chord->chord);
                // The root is the tonic plus the degree's step plus its accidental. Degree 7 in
                // minor gives pc(9 + 11) = 8, G sharp.
                const int root = pc(tonic + steps[chord->root.scaleDegree - 1] + chord->root.accidental);
                QSet<int> expected;
                // The chord's intervals are moved onto the root. The sets are compared as pitch
                // classes, so voicing and octave are free. Only track 1 notes starting exactly on
                // the chord's tick count.
                for (int s : semitonesAboveFirst(chord->chord->NOTES_MP))
                    expected.insert(pc(root + s));
                QSet<int> sounded;
                for (const SmfNote &n : f.tracks[1])
                    if (n.start == tick)
                        sounded.insert(pc(n.key));
                QVERIFY2(sounded == expected, qPrintable(p->name + QStringLiteral(" chord at %1").arg(tick)));
                const int bassNote = soundingAt(f.tracks[2], tick);
                // A slash degree above 0 names the bass note; otherwise the bass plays the root.
                const int bassPc = chord->slash.scaleDegree > 0
                                       ? pc(tonic + steps[chord->slash.scaleDegree - 1] + chord->slash.accidental)
                                       : root;
                QCOMPARE(pc(bassNote), bassPc);
                tick += whole / chord->duration;
            }
            // The file must end exactly where the last chord's span ends.
            QCOMPARE(f.endTick(), tick);
            // The band's drums play on channel 10.
            bool drums = false;
            for (const auto &track : f.tracks)
                for (const SmfNote &n : track)
                    drums = drums || n.channel == 10;
            QVERIFY(drums);
        }
        // ii-V-I in major and minor, turnarounds and blues.
        for (int g : {0, 1, 2, 3, 4, 5, 6})
            QVERIFY(groups.contains(g));
    }

    void songForms()
    {
        TTaskResult r;
        TSongFormData data;
        VERIFY_OK(r, data.load(r, db));
        QCOMPARE(data.classicalForms.size(), 5);
        QCOMPARE(data.jazzForms.size(), 12);
        for (const TSongFormList *forms : {&data.classicalForms, &data.jazzForms}) {
            for (const TSongForm *form : *forms) {
                QVERIFY(!form->name().isEmpty());
                // Each form must have exactly one MIDI file.
                QCOMPARE(form->files.size(), 1);
                const TSongFormFile &file = form->files.first();
                QVERIFY(file.MIDI_NAME.endsWith(QLatin1String(".mid")));
                const SmfFile f = readSmf(file.MIDI_BLOB);
                QVERIFY2(f.error.isEmpty(), qPrintable(file.MIDI_NAME + ": " + f.error));
                // The file's meter, mapped through TTimeSigData, must match the form row's
                // TIME_SIG.
                QCOMPARE(TTimeSigData::instance().typeFor(f.meterCount, f.meterType), TTimeSig(file.TIME_SIG));
                const int bar = f.barTicks();
                QVERIFY(bar > 0 && f.endTick() % bar == 0);
                const int bars = f.endTick() / bar;
                const QList<SmfNote> &bass = f.tracks.value(2);
                QVERIFY(!bass.isEmpty());
                const int tonic = tonicOf(f);
                // Bar numbers start at 1, so bar n starts at tick (n - 1) * bar. A bass rest gives
                // pc(-1) = 11, which fails the comparison.
                auto bassAtBar = [&](int number) { return pc(soundingAt(bass, (number - 1) * bar)); };
                if (form->isJazz) {
                    // II-V-I starts on the supertonic, the bridge of rhythm changes on III, the rest on I.
                    const int first = form->formNumber <= 1 ? 2 : (form->formNumber == 11 ? 4 : 0);
                    QCOMPARE(bassAtBar(1), pc(tonic + first));
                    if (form->formNumber >= 4 && form->formNumber <= 8) {
                        QCOMPARE(bars, 12);
                        QCOMPARE(bassAtBar(5), pc(tonic + 5)); // the blues moves to IV in bar 5
                    } else if (form->formNumber >= 9) {
                        QCOMPARE(bars, 8);
                    }
                    if (form->formNumber == 11) {
                        // The bridge: dominant sevenths on III, VI, II and V, two bars each.
                        QCOMPARE(bassAtBar(3), pc(tonic + 9));
                        QCOMPARE(bassAtBar(5), pc(tonic + 2));
                        QCOMPARE(bassAtBar(7), pc(tonic + 7));
                    }
                    // Choruses that repeat (the blues, rhythm changes from the jazz A section on)
                    // end on the dominant that leads back; the cadences and turnarounds on the tonic.
                    const bool repeats = (form->formNumber >= 4 && form->formNumber <= 8) || form->formNumber >= 10;
                    QCOMPARE(pc(bass.last().key), repeats ? pc(tonic + 7) : tonic);
                    continue;
                }
                QCOMPARE(bassAtBar(1), tonic);
                // Classical forms: equal sections whose repeats are the same music.
                const QMap<int, QString> plans{{0, "AABB"}, {1, "ABA"}, {2, "ABACA"}, {3, "AABA"}, {4, "TVVV"}};
                const QString plan = plans.value(form->formNumber);
                QVERIFY(!plan.isEmpty());
                // Sections are equal slices of the file. An AABA of 32 bars at 1920 ticks per bar
                // gives 8 bars, 15360 ticks each.
                const int length = f.endTick() / plan.size();
                // Lists the (offset within the section, key) of each note starting in section i.
                // Note lengths are ignored, and the order is the track's order.
                auto section = [&](const QList<SmfNote> &line, int i) {
                    QList<QPair<int, int>> out;
                    for (const SmfNote &n : line)
                        if (n.start >= i * length && n.start < (i + 1) * length)
                            out.append({n.start - i * length, n.key});
                    return out;
                };
                for (int i = 0; i < plan.size(); ++i) {
                    for (int j = i + 1; j < plan.size(); ++j) {
                        const bool same = section(f.tracks[1], i) == section(f.tracks[1], j)
                                          && section(bass, i) == section(bass, j);
                        // Two sections must match exactly when they share a letter other than V,
                        // and must differ in every other case.
                        QVERIFY2(same == (plan[i] == plan[j] && plan[i] != QLatin1Char('V')),
                                 qPrintable(file.MIDI_NAME + QStringLiteral(" sections %1 and %2").arg(i).arg(j)));
                    }
                }
                QCOMPARE(pc(bass.last().key), tonic);
                // In AABB, the bass sounding on the last tick of the first half must be the
                // dominant.
                if (plan == QLatin1String("AABB")) // the first half ends in the dominant
                    QCOMPARE(pc(soundingAt(bass, f.endTick() / 2 - 1)), pc(tonic + 7));
                if (plan == QLatin1String("TVVV")) {
                    // Variations keep the theme's harmony: the same bass on every downbeat.
                    const int barsPerSection = length / bar;
                    for (int i = 1; i < plan.size(); ++i)
                        for (int b = 1; b <= barsPerSection; ++b)
                            QCOMPARE(bassAtBar(i * barsPerSection + b), bassAtBar(b));
                }
            }
        }
    }

    void drumStyles()
    {
        TTaskResult r;
        TDrumFileList files;
        VERIFY_OK(r, files.load(db, r));
        QSet<int> parts;
        // Every style must have at least one file, and every file is checked.
        for (int style = 0; style < TDrumFile::styleCount; ++style) {
            QVERIFY2(files.fileCount(style) > 0, qPrintable(TDrumFile::styleName(style)));
            for (int i = 0; i < files.fileCount(style); ++i) {
                const TDrumFile *file = files.fileAt(style, i);
                parts.insert(file->part);
                const SmfFile f = readSmf(file->midiFileData);
                QVERIFY2(f.error.isEmpty(), qPrintable(file->midiFileName + ": " + f.error));
                // Style 4 is in 3/4 and style 11 in 12/8; all others are in 4/4.
                const int meter = style == 4 ? 3 : (style == 11 ? 12 : 4);
                QCOMPARE(f.meterCount, meter);
                QCOMPARE(f.meterType, style == 11 ? 8 : 4);
                // The file must be longer than three bars and at most four bars.
                QVERIFY(f.endTick() > 3 * f.barTicks() && f.endTick() <= 4 * f.barTicks());
                bool partPlays = false;
                for (const auto &track : f.tracks) {
                    for (const SmfNote &n : track) {
                        QCOMPARE(n.channel, 10);
                        // Keys 35 to 81 are the General MIDI percussion range.
                        QVERIFY(n.key >= 35 && n.key <= 81);
                        // The file must play its own part's drum somewhere, on any track.
                        partPlays = partPlays || n.key == file->partDrumKey();
                    }
                }
                QVERIFY2(partPlays, qPrintable(file->midiFileName + " lacks its part " + file->partName()));
                // The drill finds the taps of the part through the program's reader: the part's track
                // (its chunk number) holds the part's drum and nothing else.
                TSMF midi;
                QCOMPARE(midi.loadBlob(file->midiFileData), QString());
                QList<TTapItem> taps;
                midi.noteOnPositions(taps, file->part, 0);
                QVERIFY2(!taps.isEmpty(), qPrintable(file->midiFileName));
                // The masked second byte of the packed message is the note number. Every note-on
                // on the part's track must be the part's drum.
                for (const TMidiEvent &e : midi.events())
                    if (e.track == file->part && e.type == TMidiEventClass::meNoteOn)
                        QCOMPARE(int((e.message >> 8) & 0x7F), file->partDrumKey());
            }
        }
        // Parts 1 and up must each appear in at least one file. Part 0 is not required.
        for (int part = 1; part < TDrumFile::partCount; ++part)
            QVERIFY2(parts.contains(part), qPrintable(TDrumFile::partName(part)));
    }

    void rhythmStyles()
    {
        TTaskResult r;
        TRhythmStyleData styles;
        VERIFY_OK(r, styles.load(db, r));
        for (int type = 0; type < TRhythmStyleData::styleCount; ++type) {
            QVERIFY2(!styles.files(type).isEmpty(), qPrintable(styles.styleName(type)));
            for (const TRhythmStyleFile *file : styles.files(type)) {
                const SmfFile f = readSmf(file->midiFileData);
                QVERIFY2(f.error.isEmpty(), qPrintable(file->midiFileName + ": " + f.error));
                // Types 2 and 12 are in 3/4, type 0 is in 12/8, and all others are in 4/4.
                const bool triple = type == 2 || type == 12;
                QCOMPARE(f.meterCount, type == 0 ? 12 : (triple ? 3 : 4));
                QCOMPARE(f.meterType, type == 0 ? 8 : 4);
                QVERIFY(f.endTick() > 3 * f.barTicks() && f.endTick() <= 4 * f.barTicks());
                QSet<int> channels;
                for (const auto &track : f.tracks)
                    for (const SmfNote &n : track)
                        channels.insert(n.channel);
                // Drums on channel 10 plus at least two other channels.
                QVERIFY2(channels.contains(10) && channels.size() >= 3, qPrintable(file->midiFileName));
            }
        }
    }

    void pictures()
    {
        // The pictures are drawn from this font when the database is built, so without it the test
        // skips.
        if (!fontAtHand())
            QSKIP("Bravura.otf was not at hand when the database was built");
        TTaskResult r;
        TSymbolList symbols;
        VERIFY_OK(r, symbols.load(r, db));
        QVERIFY(symbols.size() >= 60);
        QMap<int, int> perCategory;
        for (const TSymbol *symbol : symbols) {
            // Symbols are stored at four times their shown size. pixmap(1, 1) must shrink them to
            // a quarter of the width.
            checkPicture(symbol->image, 4, symbol->storedText);
            ++perCategory[symbol->CATEGORY];
            const QPixmap shown = symbol->pixmap(1, 1);
            QCOMPARE(shown.width(), QImage::fromData(symbol->image).width() / 4);
        }
        // Each category named by categoryNames must have at least five symbols.
        for (int category = 0; category < TSymbol::categoryNames().size(); ++category)
            QVERIFY2(perCategory.value(category) >= 5, qPrintable(TSymbol::categoryNames().at(category)));

        TOrnamentList ornaments;
        VERIFY_OK(r, ornaments.load(r, db));
        QVERIFY(ornaments.size() >= 14);
        for (const TOrnament *o : ornaments) {
            // Ornament pictures are stored at twice their shown size.
            checkPicture(o->QUESTION, 2, o->storedText);
            checkPicture(o->ANSWER, 2, o->storedText);
            // Types 3 and 4 have no accidental pictures, and every other type has both. Only type
            // 0 has a turn picture.
            const bool sign = o->ORNAMENT_TYPE != 3 && o->ORNAMENT_TYPE != 4;
            QCOMPARE(!o->QUESTION_ACC.isEmpty(), sign);
            QCOMPARE(!o->ANSWER_ACC.isEmpty(), sign);
            QCOMPARE(!o->ANSWER_TURN.isEmpty(), o->ORNAMENT_TYPE == 0);
            if (sign) {
                checkPicture(o->QUESTION_ACC, 2, o->storedText);
                checkPicture(o->ANSWER_ACC, 2, o->storedText);
            }
            // A trill shown with its turn differs from the plain trill.
            if (o->ORNAMENT_TYPE == 0)
                QVERIFY(o->ANSWER_TURN != o->ANSWER);
            // The shown answer is half the stored width, rounded up: 101 pixels gives 51.
            QCOMPARE(o->answerPixmap(false, false, 1).width(), (QImage::fromData(o->ANSWER).width() + 1) / 2);
        }

        TSolfegeList signs;
        VERIFY_OK(r, signs.load(r, db));
        QCOMPARE(signs.size(), 7);
        // Collects each sign's picture bytes; seven distinct ones are required.
        QSet<QByteArray> pictures;
        for (const TSolfege *sign : signs.rows()) {
            checkPicture(sign->picture, 1, sign->SOLFEGE_NAME);
            pictures.insert(sign->picture);
        }
        QCOMPARE(pictures.size(), 7);
    }

    // Every sample of the instruments resource pack decodes to the note it names, inside the
    // instrument's usual range.
    void instrumentSamples()
    {
        TTaskResult r;
        // The same TInstrumentData singleton is loaded and then read through data.instruments.
        TInstrumentData &data = TInstrumentData::instance();
        VERIFY_OK(r, data.load(r, db));
        TInstrumentList withSamples;
        data.instruments.withSamples(withSamples);
        QVERIFY(withSamples.count() >= 10);
        for (const TInstrument *instrument : withSamples) {
            const TInstrumentKeyRange *range = instrument->commonKeyRange();
            QVERIFY2(range && range->hasRanges(), qPrintable(instrument->storedName));
            // The written range is turned into sounding MIDI notes by subtracting the
            // transposition and the octave. For a signature of -2 with OCTAVE 0, written "E3" (52)
            // sounds as 50.
            const int shift = transposition(*range) + 12 * range->OCTAVE;
            const int low = writtenNote(range->RANGE_REG_START) - shift, high = writtenNote(range->RANGE_REG_FINISH) - shift;
            QSet<int> notes;
            // Samples are numbered from 1 to NUMBER_WAVE_FILES.
            for (int n = 1; n <= instrument->NUMBER_WAVE_FILES; ++n) {
                const QString what = QStringLiteral("%1 sample %2").arg(instrument->storedName).arg(n);
                QByteArray bytes;
                QVERIFY2(instrument->loadSample(n, bytes), qPrintable(what + " is missing"));
                const Decoded audio = decodeVorbis(bytes);
                QVERIFY2(audio.error.isEmpty(), qPrintable(what + ": " + audio.error));
                QVERIFY(audio.rate >= 22050);
                const double seconds = double(audio.samples.size()) / audio.rate;
                QVERIFY2(seconds > 0.8 && seconds < 4.0, qPrintable(what));
                // The NOTE comment holds the sounding MIDI note. A missing tag reads as 0 and must
                // still fall in the range.
                const int note = audio.comments.value(QStringLiteral("NOTE")).toInt();
                QVERIFY2(note >= low && note <= high, qPrintable(what + QStringLiteral(" note %1 outside %2-%3").arg(note).arg(low).arg(high)));
                notes.insert(note);
                // The median of estimates over the held part of the note.
                QVector<double> estimates;
                // Windows start at 0.25 s, 0.35 s, up to 1.25 s: eleven in all. Each window needs
                // 3072 samples. fundamental returns 0 past the end of the audio, so a short sample
                // gives fewer estimates, and at least five are required.
                for (double at = 0.25; at < 1.3; at += 0.1) {
                    const double f0 = fundamental(audio.samples, int(at * audio.rate), 2048, audio.rate);
                    if (f0 > 0)
                        estimates.append(f0);
                }
                QVERIFY2(estimates.size() >= 5, qPrintable(what + " has no steady pitch"));
                std::sort(estimates.begin(), estimates.end());
                // The middle estimate after sorting (the upper one of two for an even count) must
                // be within 40 cents of the named note.
                const double deviation = cents(estimates[estimates.size() / 2], note);
                QVERIFY2(std::abs(deviation) < 40, qPrintable(what + QStringLiteral(" is %1 cents off").arg(deviation)));
            }
            // Every sample of one instrument must name a different note.
            QCOMPARE(notes.size(), instrument->NUMBER_WAVE_FILES);
            QByteArray none;
            // Asking for the sample after the last one must fail.
            QVERIFY(!instrument->loadSample(instrument->NUMBER_WAVE_FILES + 1, none));
        }
    }

    void drumSamples()
    {
        TTaskResult r;
        TMidiDrum::List drums;
        VERIFY_OK(r, TMidiDrum::loadAll(drums, r, db));
        // The drum parts, sticking, tapping and metronome sounds.
        const QList<int> used{36, 37, 38, 39, 42, 44, 49, 50, 56, 59, 60, 75, 76, 77};
        for (int key : used) {
            // find must return each listed key, and each must carry a sample.
            const TMidiDrum *drum = TMidiDrum::find(drums, key);
            QVERIFY(drum);
            QVERIFY2(!drum->sample.isEmpty(), qPrintable(drum->storedName));
            const Decoded audio = decodeVorbis(drum->sample);
            QVERIFY2(audio.error.isEmpty(), qPrintable(drum->storedName + ": " + audio.error));
            const double seconds = double(audio.samples.size()) / audio.rate;
            // The length must be between 20 ms and 2.5 s.
            QVERIFY2(seconds > 0.02 && seconds < 2.5, qPrintable(drum->storedName));
            float peak = 0;
            for (float v : audio.samples)
                peak = qMax(peak, std::abs(v));
            // The loudest sample must pass 0.2 of full scale.
            QVERIFY2(peak > 0.2f, qPrintable(drum->storedName));
        }
        // The list from choiceList(drums, true) must hold at least as many entries as there are
        // listed keys.
        QVERIFY(TMidiDrum::choiceList(drums, true).size() >= used.size());
        // The loaded list goes to clearAll after the last use of any drum from it.
        TMidiDrum::clearAll(drums);
    }
};

VELNOR_TEST_CLASS(SuppliedMediaTest);

#include "tst_suppliedmedia.moc"
