// The notated cadences of the cadence drill: four-part passages (soprano and alto on a treble staff,
// tenor and bass on a bass staff) in C major or C harmonic minor, written as MusicXML. Each cadence
// kind has one authored pair of chords whose voice leading is checked by hand against the rules of
// four-part writing (leading note rising, no parallel fifths or octaves, spacing within an octave);
// the phrases in front of a cadence are found by a search over the voicings of their chords under
// the same rules, so that every passage is correct by construction. A file is classified by its
// cadence in every naming scheme the drill offers, -1 standing for "no second cadence".
#include "media.h"
#include "sqlscript.h"

#include <array>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace media {
namespace {

const int majorSteps[7] = {0, 2, 4, 5, 7, 9, 11};

// A note as a diatonic step from C0 (octave * 7 + letter), sounding in C major or C harmonic minor.
using Step = int;
// Bass, tenor, alto, soprano.
using Voicing = std::array<Step, 4>;

int pitchOf(Step s, bool minor)
{
    const int letter = s % 7;
    const int flat = minor && (letter == 2 || letter == 5) ? 1 : 0;
    return 12 * (s / 7 + 1) + majorSteps[letter] - flat;
}

Step stepOf(const char *name)
{
    static const char letters[] = "CDEFGAB";
    int letter = 0;
    while (letters[letter] != name[0])
        ++letter;
    return (name[1] - '0') * 7 + letter;
}

Voicing voicing(const char *b, const char *t, const char *a, const char *s)
{
    return {stepOf(b), stepOf(t), stepOf(a), stepOf(s)};
}

// Chord-number kinds: 0 V-I, 1 IV-I, 2 V-VI, 3 I-V, 4 II-V, 5 IV-V, 6 VI-V, 7 IV6-V (minor only).
struct Cadence {
    int kind = 0;
    bool tonicSoprano = false; // a V-I whose soprano ends on the tonic
    Voicing first, second;
    int firstRoot = 0;         // letter of the first chord's root (0 C .. 6 B)
};

std::vector<Cadence> cadences(bool minor)
{
    std::vector<Cadence> list = {
        {0, true, voicing("G2", "D4", "G4", "B4"), voicing("C3", "E4", "G4", "C5"), 4},
        {0, false, voicing("G2", "B3", "D4", "G4"), voicing("C3", "C4", "E4", "G4"), 4},
        {1, false, voicing("F2", "C4", "F4", "A4"), voicing("C3", "C4", "E4", "G4"), 3},
        {2, false, voicing("G2", "B3", "D4", "G4"), voicing("A2", "C4", "C4", "E4"), 4},
        {3, false, voicing("C3", "G3", "E4", "C5"), voicing("G2", "G3", "D4", "B4"), 0},
        // The diminished supertonic of the minor key stands in first inversion.
        minor ? Cadence{4, false, voicing("F3", "D4", "A4", "F5"), voicing("G3", "B3", "G4", "D5"), 1}
              : Cadence{4, false, voicing("D3", "A3", "F4", "D5"), voicing("G2", "B3", "G4", "D5"), 1},
        {5, false, voicing("F2", "A3", "C4", "F4"), voicing("G2", "G3", "B3", "D4"), 3},
        {6, false, voicing("A2", "E3", "C4", "C5"), voicing("G2", "G3", "D4", "B4"), 5},
    };
    if (minor)
        list.push_back({7, false, voicing("A2", "F3", "C4", "F4"), voicing("G2", "D3", "B3", "G4"), 3});
    return list;
}

// ---- the phrases in front of a cadence ------------------------------------------------------------

bool parallel(int a1, int b1, int a2, int b2)
{
    const int i1 = std::abs(b1 - a1) % 12, i2 = std::abs(b2 - a2) % 12;
    const bool moved = a1 != a2 || b1 != b2;
    return moved && i1 == i2 && (i1 == 0 || i1 == 7) && (a2 - a1) * (b2 - b1) > 0;
}

bool goodMove(const Voicing &from, const Voicing &to, bool minor)
{
    int p1[4], p2[4];
    for (int v = 0; v < 4; ++v) {
        p1[v] = pitchOf(from[v], minor);
        p2[v] = pitchOf(to[v], minor);
        // Upper voices move by at most a fifth; no augmented second in the minor key.
        if (v > 0 && std::abs(p2[v] - p1[v]) > 7)
            return false;
        if (std::abs(p2[v] - p1[v]) == 3 && std::abs(to[v] - from[v]) == 1)
            return false;
    }
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            if (parallel(p1[a], p1[b], p2[a], p2[b]))
                return false;
    return true;
}

// Every voicing of the triad on `root` with the inversion's note in the bass, complete, within the
// voices' ranges and spacing, the leading note never doubled.
std::vector<Voicing> voicings(int root, int inversion, bool minor)
{
    std::vector<Voicing> list;
    const int tones[3] = {root, (root + 2) % 7, (root + 4) % 7};
    auto isTone = [&](Step s) { return s % 7 == tones[0] || s % 7 == tones[1] || s % 7 == tones[2]; };
    for (Step b = stepOf("E2"); b <= stepOf("D3"); ++b) {
        if (b % 7 != tones[inversion])
            continue;
        for (Step t = b + 1; t <= stepOf("G4"); ++t)
            for (Step a = t + 1; a <= stepOf("C5"); ++a)
                for (Step s = a + 1; s <= stepOf("G5"); ++s) {
                    const Voicing v{b, t, a, s};
                    if (!isTone(t) || !isTone(a) || !isTone(s) || pitchOf(t, minor) < 48 || pitchOf(a, minor) < 55
                        || pitchOf(s, minor) < 60)
                        continue;
                    if (pitchOf(t, minor) - pitchOf(b, minor) > 19 || pitchOf(a, minor) - pitchOf(t, minor) > 12
                        || pitchOf(s, minor) - pitchOf(a, minor) > 12)
                        continue;
                    bool has[3] = {false, false, false};
                    int leading = 0;
                    for (Step x : v) {
                        for (int i = 0; i < 3; ++i)
                            has[i] = has[i] || x % 7 == tones[i];
                        leading += x % 7 == 6 ? 1 : 0;
                    }
                    if (has[0] && has[1] && has[2] && leading < 2)
                        list.push_back(v);
                }
    }
    return list;
}

int movement(const Voicing &a, const Voicing &b)
{
    int sum = 0;
    for (int v = 1; v < 4; ++v)
        sum += std::abs(a[v] - b[v]);
    return sum;
}

// Two chords (root, inversion) in front of `next`, after `previous` when there is one, with the smoothest
// upper voices; empty when none connects.
std::vector<Voicing> phrase(const std::array<std::array<int, 2>, 2> &chords, const Voicing *previous,
                            const Voicing &next, bool minor)
{
    const std::vector<Voicing> one = voicings(chords[0][0], chords[0][1], minor);
    const std::vector<Voicing> two = voicings(chords[1][0], chords[1][1], minor);
    int best = -1;
    std::vector<Voicing> result;
    for (const Voicing &x : one) {
        if (previous && !goodMove(*previous, x, minor))
            continue;
        for (const Voicing &y : two) {
            if (!goodMove(x, y, minor) || !goodMove(y, next, minor))
                continue;
            const int cost = movement(x, y) + movement(y, next) + (previous ? movement(*previous, x) : 0);
            if (best < 0 || cost < best) {
                best = cost;
                result = {x, y};
            }
        }
    }
    return result;
}

// The chords that may stand in front of a cadence, tried in order: the first whose voices connect is taken.
// A chord on the cadence's own first root is not repeated in front of it.
std::vector<Voicing> leadIn(const Cadence &c, const Voicing *previous, bool minor)
{
    static const std::array<std::array<int, 2>, 2> options[] = {
        {{{0, 0}, {3, 0}}}, {{{0, 0}, {5, 0}}}, {{{0, 0}, {1, 1}}}, {{{0, 0}, {0, 1}}},
        {{{5, 0}, {3, 0}}}, {{{3, 0}, {0, 1}}}, {{{0, 1}, {3, 0}}}, {{{5, 0}, {1, 1}}}};
    for (const auto &option : options) {
        if (option[1][0] == c.firstRoot)
            continue;
        // The diminished supertonic of the minor key stands only in first inversion.
        const std::vector<Voicing> found = phrase(option, previous, c.first, minor);
        if (!found.empty())
            return found;
    }
    throw std::runtime_error("no phrase leads into cadence kind " + std::to_string(c.kind) + (minor ? " minor" : " major")
                             + (previous ? " after a cadence" : ""));
}

// ---- MusicXML --------------------------------------------------------------------------------------

QString noteXml(Step s, bool minor, int voice, bool chordTone, const char *type, int duration)
{
    static const char letters[] = "CDEFGAB";
    const int letter = s % 7;
    const bool flat = minor && (letter == 2 || letter == 5);
    const bool natural = minor && letter == 6;
    Q_UNUSED(chordTone)
    return QStringLiteral("<note><pitch><step>%1</step>%2<octave>%3</octave></pitch><duration>%4</duration>"
                          "<voice>%5</voice><type>%6</type>%7<stem>%8</stem></note>")
        .arg(QLatin1Char(letters[letter]))
        .arg(flat ? QStringLiteral("<alter>-1</alter>") : QString())
        .arg(s / 7)
        .arg(duration)
        .arg(voice)
        .arg(QLatin1String(type))
        .arg(natural ? QStringLiteral("<accidental>natural</accidental>") : QString())
        .arg(voice % 2 == 1 ? QStringLiteral("up") : QStringLiteral("down"));
}

QByteArray musicXml(const std::vector<Voicing> &chords, bool minor)
{
    // Two chords to a 4/4 bar, in half notes; the last bar's second chord is held.
    QString parts[2];
    const int bars = int(chords.size()) / 2;
    for (int staff = 0; staff < 2; ++staff) {
        for (int bar = 0; bar < bars; ++bar) {
            QString m = QStringLiteral("<measure number=\"%1\">").arg(bar + 1);
            if (bar == 0) {
                m += QStringLiteral("<attributes><divisions>1</divisions><key><fifths>%1</fifths><mode>%2</mode></key>"
                                    "<time><beats>4</beats><beat-type>4</beat-type></time>%3</attributes>")
                         .arg(minor ? -3 : 0)
                         .arg(minor ? QStringLiteral("minor") : QStringLiteral("major"))
                         .arg(staff == 0 ? QStringLiteral("<clef><sign>G</sign><line>2</line></clef>")
                                         : QStringLiteral("<clef><sign>F</sign><line>4</line></clef>"));
                if (staff == 0)
                    m += QStringLiteral("<direction placement=\"above\"><direction-type><metronome><beat-unit>quarter"
                                        "</beat-unit><per-minute>72</per-minute></metronome></direction-type>"
                                        "<sound tempo=\"72\"/></direction>");
            }
            // Upper voice of the staff first (soprano or tenor), then back for the lower one.
            const int upper = staff == 0 ? 3 : 1;
            const int lower = staff == 0 ? 2 : 0;
            for (int c = 0; c < 2; ++c)
                m += noteXml(chords[size_t(bar * 2 + c)][size_t(upper)], minor, 1, false, "half", 2);
            m += QStringLiteral("<backup><duration>4</duration></backup>");
            for (int c = 0; c < 2; ++c)
                m += noteXml(chords[size_t(bar * 2 + c)][size_t(lower)], minor, 2, false, "half", 2);
            if (bar == bars - 1)
                m += QStringLiteral("<barline location=\"right\"><bar-style>light-heavy</bar-style></barline>");
            m += QStringLiteral("</measure>\n");
            parts[staff] += m;
        }
    }
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.0\">\n"
                          "<part-list><score-part id=\"P1\"><part-name>Upper</part-name></score-part>"
                          "<score-part id=\"P2\"><part-name>Lower</part-name></score-part></part-list>\n"
                          "<part id=\"P1\">\n%1</part>\n<part id=\"P2\">\n%2</part>\n</score-partwise>\n")
        .arg(parts[0], parts[1])
        .toUtf8();
}

// ---- classification -----------------------------------------------------------------------------

int ukId(const Cadence &c)
{
    static const int ids[8] = {0, 1, 3, 2, 2, 2, 2, 2};
    return ids[c.kind];
}

int usPerfectId(const Cadence &c)
{
    static const int ids[8] = {0, 2, 4, 3, 3, 3, 3, 3};
    return c.kind == 0 && !c.tonicSoprano ? 1 : ids[c.kind];
}

QString kindName(const Cadence &c)
{
    static const char *const names[8] = {"V-I", "IV-I", "V-VI", "I-V", "II-V", "IV-V", "VI-V", "IV6-V"};
    QString text = QLatin1String(names[c.kind]);
    if (c.kind == 0)
        text += c.tonicSoprano ? QStringLiteral("-tonic") : QStringLiteral("-other");
    return text;
}

void writeFile(SqlScript &sql, const QString &name, const Cadence &first, const Cadence *second, bool minor,
               bool melody, const QByteArray &xml)
{
    const int uk2 = second ? ukId(*second) : -1;
    const int us2 = second ? usPerfectId(*second) : -1;
    const int num2 = second ? second->kind : -1;
    sql.insertWithBlob(QStringLiteral("C_CADENCE_MIDI_FILES"),
                       {QStringLiteral("FILENAME"), QStringLiteral("UK_ID_1"), QStringLiteral("UK_ID_2"),
                        QStringLiteral("USA_PERF_AUTH_ID_1"), QStringLiteral("USA_PERF_AUTH_ID_2"),
                        QStringLiteral("USA_AUTH_ID_1"), QStringLiteral("USA_AUTH_ID_2"), QStringLiteral("CHORD_NUM_ID_1"),
                        QStringLiteral("CHORD_NUM_ID_2"), QStringLiteral("MAJOR"), QStringLiteral("MELODY"),
                        QStringLiteral("IS_PIANO")},
                       {SqlScript::text(name), SqlScript::number(ukId(first)), SqlScript::number(uk2),
                        SqlScript::number(usPerfectId(first)), SqlScript::number(us2),
                        // The authentic naming calls its cadences as the UK one does, by other names.
                        SqlScript::number(ukId(first)), SqlScript::number(uk2), SqlScript::number(first.kind),
                        SqlScript::number(num2), SqlScript::number(minor ? 0 : 1), SqlScript::number(melody ? 1 : 0),
                        SqlScript::number(0)},
                       QStringLiteral("XML_BLOB"), xml, QStringLiteral("FILENAME = %1").arg(SqlScript::text(name)));
}

} // namespace

void writeCadences(SqlScript &sql)
{
    sql.comment(QStringLiteral("Notated cadences: alone, at the end of a phrase, and two to a passage."));
    for (bool minor : {false, true}) {
        const QString mode = minor ? QStringLiteral("minor") : QStringLiteral("major");
        const std::vector<Cadence> list = cadences(minor);
        std::vector<Cadence> finals;
        for (const Cadence &c : list)
            if (c.kind <= 1)
                finals.push_back(c);
        for (const Cadence &c : list) {
            writeFile(sql, QStringLiteral("%1 %2").arg(mode, kindName(c)), c, nullptr, minor, false,
                      musicXml({c.first, c.second}, minor));
            std::vector<Voicing> chords = leadIn(c, nullptr, minor);
            chords.push_back(c.first);
            chords.push_back(c.second);
            writeFile(sql, QStringLiteral("%1 phrase %2").arg(mode, kindName(c)), c, nullptr, minor, true,
                      musicXml(chords, minor));
            for (const Cadence &f : finals) {
                std::vector<Voicing> two = chords;
                const std::vector<Voicing> more = leadIn(f, &two.back(), minor);
                two.insert(two.end(), more.begin(), more.end());
                two.push_back(f.first);
                two.push_back(f.second);
                writeFile(sql, QStringLiteral("%1 phrases %2 then %3").arg(mode, kindName(c), kindName(f)), c, &f,
                          minor, true, musicXml(two, minor));
            }
        }
    }
    sql.commit();
}

} // namespace media
