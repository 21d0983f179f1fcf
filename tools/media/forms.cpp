// Song forms (C_SONG_FORM_MIDI): the classical forms built from four-bar sections of melody and
// bass, and the jazz forms played by the band of jazz.cpp.
#include "jazz.h"
#include "media.h"
#include "midibuilder.h"
#include "sqlscript.h"

#include <QRegularExpression>
#include <QStringList>

#include <stdexcept>

namespace media {

namespace {

// One parsed melody or bass event, with its length in MIDI ticks.
struct Note {
    int key; // 0 for a rest
    int ticks;
};

// "E5/4 F#5/8 Bb4/2. r/2 |": scientific pitch (C4 is middle C) and note value, "." dotted; bar
// lines are for the reader and must fall where the bars end.
std::vector<Note> parseLine(const char *text)
{
    // Captures, in order: the letter or r, an optional sharp or flat, an optional octave digit,
    // the value's denominator, and an optional dot.
    static const QRegularExpression token(QStringLiteral("^(r|[A-G])(#|b)?(\\d)?/(\\d+)(\\.)?$"));
    std::vector<Note> notes;
    int bar = 0;
    for (const QString &word : QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word == QLatin1String("|")) {
            // bar holds the ticks so far, so a bar line is allowed only at a whole multiple of a
            // whole note.
            if (bar % whole != 0)
                throw std::runtime_error(std::string("bar line off the bar in: ") + text);
            continue;
        }
        const QRegularExpressionMatch m = token.match(word);
        if (!m.hasMatch())
            throw std::runtime_error(std::string("bad note ") + word.toStdString());
        // The value is whole divided by the denominator, and a dot adds half of that: /4. is 1.5
        // quarters.
        int ticks = whole / m.captured(4).toInt();
        if (!m.captured(5).isEmpty())
            ticks += ticks / 2;
        int key = 0;
        if (m.captured(1) != QLatin1String("r")) {
            // The semitones above C of each letter, indexed from A.
            static const int letters[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
            const int pc = letters[m.captured(1).at(0).toLatin1() - 'A'];
            const int alter = m.captured(2) == QLatin1String("#") ? 1 : (m.captured(2) == QLatin1String("b") ? -1 : 0);
            // MIDI key numbering with C4 at 60: E5 is 6 * 12 + 4 = 76 and Bb4 is 5 * 12 + 11 - 1 =
            // 70. A missing octave reads as 0.
            key = (m.captured(3).toInt() + 1) * 12 + pc + alter;
        }
        notes.push_back({key, ticks});
        bar += ticks;
    }
    // Checks only that the total lands on a bar boundary, not how many bars there are.
    if (bar % whole != 0)
        throw std::runtime_error(std::string("section does not fill its bars: ") + text);
    return notes;
}

// A section's melody and bass in the parseLine format; they must come out the same length.
struct Section {
    const char *melody;
    const char *bass;
};

// C major, the tonic theme.
const Section themeC = {"E5/4 G5/4 C6/2 | B5/4 A5/4 G5/2 | A5/4 F5/4 D5/4 B4/4 | C5/1",
                        "C3/2 E3/2 | G2/2 B2/2 | F2/2 G2/2 | C3/1"};
// G major, a contrasting section in the dominant.
const Section dominantG = {"D5/8 E5/8 F#5/8 G5/8 A5/4 D5/4 | B5/4 G5/4 D5/2 | E5/4 C6/4 B5/4 A5/4 | G5/1",
                           "G2/2 F#2/2 | G2/2 B2/2 | C3/2 D3/2 | G2/1"};
// A minor, a contrasting section in the relative minor.
const Section relativeMinor = {"A5/4 E5/4 C5/4 E5/4 | F5/4 E5/4 D5/4 F5/4 | E5/4 D5/4 B4/4 G#4/4 | A4/1",
                               "A2/1 | D3/1 | E3/1 | A2/1"};
// F major to the dominant seventh of C: the bridge of the song form.
const Section bridgeF = {"A5/4 C6/4 F5/2 | G5/4 Bb5/4 A5/4 G5/4 | F5/4 A5/4 D5/4 F5/4 | G5/2 F5/2",
                         "F2/2 A2/2 | C3/1 | D3/1 | G2/1"};
// Binary form: the first half moves to the dominant, the second returns to the tonic.
const Section binaryFirst = {"E5/4 G5/4 C6/2 | B5/4 A5/4 G5/4 E5/4 | A5/4 F#5/4 D5/4 F#5/4 | G5/1",
                             "C3/2 E3/2 | G2/2 C3/2 | D3/2 D2/2 | G2/1"};
// The second half of the binary form, with the same final bars as the tonic theme so that it ends
// in C.
const Section binarySecond = {"D5/4 G5/4 F5/4 D5/4 | E5/4 G5/4 C6/2 | A5/4 F5/4 D5/4 B4/4 | C5/1",
                              "B2/2 G2/2 | C3/2 E3/2 | F2/2 G2/2 | C3/1"};
// Variations on the tonic theme over its bass: in running quavers, in the minor mode, and over a
// broken-chord bass.
const Section variationQuavers = {"E5/8 D5/8 E5/8 G5/8 C6/8 B5/8 C6/8 G5/8 | B5/8 C6/8 B5/8 A5/8 G5/8 A5/8 G5/8 D5/8 | "
                                  "A5/8 G5/8 F5/8 A5/8 D5/8 E5/8 D5/8 B4/8 | C5/1",
                                  "C3/2 E3/2 | G2/2 B2/2 | F2/2 G2/2 | C3/1"};
// The tonic theme in C minor, with E and A lowered and the same bass apart from E flat.
const Section variationMinor = {"Eb5/4 G5/4 C6/2 | D6/4 B5/4 G5/2 | Ab5/4 F5/4 D5/4 B4/4 | C5/1",
                                "C3/2 Eb3/2 | G2/2 B2/2 | F2/2 G2/2 | C3/1"};
// The melody is the same as the tonic theme's, and only the bass changes to broken chords in
// quavers.
const Section variationBroken = {"E5/4 G5/4 C6/2 | B5/4 A5/4 G5/2 | A5/4 F5/4 D5/4 B4/4 | C5/1",
                                 "C3/8 G3/8 E3/8 G3/8 C3/8 G3/8 E3/8 G3/8 | G2/8 D3/8 B2/8 D3/8 G2/8 D3/8 B2/8 D3/8 | "
                                 "F2/8 C3/8 A2/8 C3/8 G2/8 D3/8 B2/8 D3/8 | C3/1"};

QByteArray classicalFile(const std::vector<const Section *> &sections, int tempo)
{
    // Every classical form goes out in 4/4 at the tempo the caller gives.
    MidiBuilder midi(4, 4, tempo, TKey::defaultMajor());
    midi.program(1, 1, 1);
    midi.program(2, 2, 1);
    // Sections are laid end to end: each begins where the previous melody ended, so the three
    // four-bar sections of the ternary form fill twelve bars.
    int start = 0;
    for (const Section *section : sections) {
        int tick = start;
        for (const Note &n : parseLine(section->melody)) {
            // A rest (key 0) plays nothing but still advances the tick.
            if (n.key > 0)
                midi.note(1, 1, n.key, tick, n.ticks, 84);
            tick += n.ticks;
        }
        const int end = tick;
        tick = start;
        for (const Note &n : parseLine(section->bass)) {
            if (n.key > 0)
                midi.note(2, 2, n.key, tick, n.ticks, 66);
            tick += n.ticks;
        }
        // The bass is laid from the same start, so a length mismatch would shift every later
        // section; it throws instead.
        if (tick != end)
            throw std::runtime_error("melody and bass of a section differ in length");
        start = end;
    }
    return midi.bytes();
}

// A jazz form's stored number and file name, the key it is played in, and the chords handed to
// jazzBandFile.
struct JazzForm {
    int number;
    const char *name;
    JazzKey key;
    std::vector<JazzChord> chords;
};

// Blues in F, minor blues in C minor, rhythm changes in B flat; II-V-I and turnarounds in C or A minor.
const std::vector<JazzForm> &jazzForms()
{
    // Static, so the keys and the form table below are built once on the first call.
    static const JazzKey c{0, false, 0}, aMinor{9, true, 0}, f{5, false, -1}, cMinor{0, true, -3}, bFlat{10, false, -2};
    // The number field, not the position in this list, becomes FORM_NUM when the form is stored.
    static const std::vector<JazzForm> forms = {
        {0, "form_jazz_major_ii_v_i.mid", c, {{2, 0, 10, 1}, {5, 0, 8, 1}, {1, 0, 9, 1}, {1, 0, 9, 1}}},
        {1, "form_jazz_minor_ii_v_i.mid", aMinor, {{2, 0, 11, 1}, {5, 0, 23, 1}, {1, 0, 7, 1}, {1, 0, 7, 1}}},
        {2, "form_jazz_major_turnaround.mid", c,
         {{1, 0, 9, 2}, {6, 0, 10, 2}, {2, 0, 10, 2}, {5, 0, 8, 2}, {3, 0, 10, 2}, {6, 0, 23, 2}, {2, 0, 10, 2},
          {5, 0, 8, 2}, {1, 0, 9, 1}}},
        {3, "form_jazz_minor_turnaround.mid", aMinor,
         {{1, 0, 10, 2}, {6, 0, 8, 2}, {2, 0, 11, 2}, {5, 0, 23, 2}, {1, 0, 10, 2}, {6, 0, 8, 2}, {2, 0, 11, 2},
          {5, 0, 23, 2}, {1, 0, 10, 1}}},
        {4, "form_jazz_basic_blues.mid", f,
         {{1, 0, 8, 1}, {4, 0, 8, 1}, {1, 0, 8, 1}, {1, 0, 8, 1}, {4, 0, 8, 1}, {4, 0, 8, 1}, {1, 0, 8, 1}, {1, 0, 8, 1},
          {5, 0, 8, 1}, {4, 0, 8, 1}, {1, 0, 8, 1}, {5, 0, 8, 1}}},
        {5, "form_jazz_jazz_blues.mid", f,
         {{1, 0, 8, 1}, {4, 0, 8, 1}, {1, 0, 8, 1}, {5, 0, 10, 2}, {1, 0, 8, 2}, {4, 0, 8, 1}, {4, 1, 12, 1}, {1, 0, 8, 1},
          {6, 0, 23, 1}, {2, 0, 10, 1}, {5, 0, 8, 1}, {1, 0, 8, 2}, {6, 0, 23, 2}, {2, 0, 10, 2}, {5, 0, 8, 2}}},
        {6, "form_jazz_minor_blues.mid", cMinor,
         {{1, 0, 10, 1}, {4, 0, 10, 1}, {1, 0, 10, 1}, {1, 0, 10, 1}, {4, 0, 10, 1}, {4, 0, 10, 1}, {1, 0, 10, 1},
          {1, 0, 10, 1}, {6, 0, 8, 1}, {5, 0, 23, 1}, {1, 0, 10, 1}, {5, 0, 23, 1}}},
        {7, "form_jazz_parker_blues.mid", f,
         {{1, 0, 9, 1}, {7, 0, 11, 2}, {3, 0, 23, 2}, {6, 0, 10, 2}, {2, 0, 8, 2}, {5, 0, 10, 2}, {1, 0, 8, 2},
          {4, 0, 8, 1}, {4, 0, 10, 2}, {7, -1, 8, 2}, {3, 0, 10, 2}, {6, 0, 8, 2}, {3, -1, 10, 2}, {6, -1, 8, 2},
          {2, 0, 10, 1}, {5, 0, 8, 1}, {1, 0, 9, 2}, {6, 0, 8, 2}, {2, 0, 10, 2}, {5, 0, 8, 2}}},
        {8, "form_jazz_coltrane_blues.mid", f,
         {{1, 0, 9, 2}, {3, -1, 8, 2}, {6, -1, 9, 2}, {7, 0, 8, 2}, {3, 0, 9, 2}, {5, 0, 8, 2}, {5, 0, 10, 2},
          {1, 0, 8, 2}, {4, 0, 9, 2}, {6, -1, 8, 2}, {2, -1, 9, 2}, {3, 0, 8, 2}, {6, 0, 9, 2}, {1, 0, 8, 2},
          {3, 0, 10, 2}, {6, 0, 8, 2}, {2, 0, 10, 1}, {5, 0, 8, 1}, {1, 0, 9, 2}, {6, 0, 8, 2}, {2, 0, 10, 2},
          {5, 0, 8, 2}}},
        {9, "form_jazz_basic_rhythm_changes_a.mid", bFlat,
         {{1, 0, 17, 2}, {6, 0, 8, 2}, {2, 0, 10, 2}, {5, 0, 8, 2}, {1, 0, 17, 2}, {6, 0, 8, 2}, {2, 0, 10, 2},
          {5, 0, 8, 2}, {1, 0, 17, 2}, {1, 0, 8, 2}, {4, 0, 17, 2}, {4, 1, 12, 2}, {1, 0, 17, 2}, {5, 0, 8, 2},
          {1, 0, 17, 1}}},
        {10, "form_jazz_jazz_rhythm_changes_a.mid", bFlat,
         {{1, 0, 9, 2}, {6, 0, 23, 2}, {2, 0, 10, 2}, {5, 0, 8, 2}, {3, 0, 10, 2}, {6, 0, 8, 2}, {2, 0, 10, 2},
          {5, 0, 8, 2}, {5, 0, 10, 2}, {1, 0, 8, 2}, {4, 0, 9, 2}, {7, -1, 8, 2}, {3, 0, 10, 2}, {6, 0, 8, 2},
          {2, 0, 10, 2}, {5, 0, 8, 2}}},
        {11, "form_jazz_rhythm_changes_b.mid", bFlat,
         {{3, 0, 8, 1}, {3, 0, 8, 1}, {6, 0, 8, 1}, {6, 0, 8, 1}, {2, 0, 8, 1}, {2, 0, 8, 1}, {5, 0, 8, 1}, {5, 0, 8, 1}}},
    };
    return forms;
}

// Writes one form's row with its MIDI file as a blob. The final argument is the condition that
// matches the row by its quoted name.
void insertForm(SqlScript &sql, const QString &name, bool jazz, int number, const QByteArray &file)
{
    // TIME_SIG holds the time-signature type; every form is in 4/4 (type 8).
    sql.insertWithBlob(QStringLiteral("C_SONG_FORM_MIDI"),
                       {QStringLiteral("MIDI_NAME"), QStringLiteral("IS_JAZZ"), QStringLiteral("FORM_NUM"), QStringLiteral("TIME_SIG")},
                       {SqlScript::text(name), SqlScript::number(jazz ? 1 : 0), SqlScript::number(number), SqlScript::number(8)},
                       QStringLiteral("MIDI_BLOB"), file, QStringLiteral("MIDI_NAME = %1").arg(SqlScript::text(name)));
}

} // namespace

void writeSongForms(SqlScript &sql)
{
    // Written into the script as a comment ahead of the inserts.
    sql.comment(QStringLiteral("Song forms: classical forms 0-4 and jazz forms 0-11, one file each; track 2 is the bass."));
    // Binary plays each half twice (AABB), and the other forms list their sections in playing
    // order.
    const std::vector<std::pair<const char *, std::vector<const Section *>>> classical = {
        {"form_binary.mid", {&binaryFirst, &binaryFirst, &binarySecond, &binarySecond}},
        {"form_ternary.mid", {&themeC, &relativeMinor, &themeC}},
        {"form_rondo.mid", {&themeC, &dominantG, &themeC, &relativeMinor, &themeC}},
        {"form_aaba.mid", {&themeC, &themeC, &bridgeF, &themeC}},
        {"form_theme_and_variations.mid", {&themeC, &variationQuavers, &variationMinor, &variationBroken}},
    };
    // Classical forms are numbered by their position here, from 0 to 4.
    int number = 0;
    for (const auto &form : classical)
        insertForm(sql, QString::fromLatin1(form.first), false, number++, classicalFile(form.second, 100));
    for (const JazzForm &form : jazzForms())
        insertForm(sql, QString::fromLatin1(form.name), true, form.number, jazzBandFile(form.key, form.chords, 144));
    // Committed once, after every classical and jazz form has been inserted.
    sql.commit();
}

} // namespace media
