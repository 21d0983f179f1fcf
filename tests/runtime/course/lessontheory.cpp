/*
 * Checks the music-theory tables on lesson pages against answers it works out itself. readTables
 * pulls each table out of a page as its class name, rows of simplified cell text and the indices
 * of rows holding th cells. check picks the checker named by the class and returns one fault text
 * per disagreement, so an empty list means the table passed. Notes are a letter plus semitone
 * alteration, and the helpers build intervals, scales, keys, chords, tick lengths and staff
 * positions from them. Row checks see one row at a time, while the degree and solfège tables are
 * checked whole because their header rows set the keys for the rows below.
 */
#include "lessontheory.h"

#include "support/chordsymbolnotes.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <functional>
#include <numeric>

namespace lessontheory {

namespace {

// ---- notes ------------------------------------------------------------------------------------

const QString letterNames = QStringLiteral("CDEFGAB");
// Semitones of the natural notes above C, indexed like letterNames, so naturalPitch[4] is G's 7.
const int naturalPitch[7] = {0, 2, 4, 5, 7, 9, 11};

// A spelt note, not a sounding pitch: equality compares letter and alteration, so C♯ and D♭ differ
// even though both have pitch class 1. A default Note has letter -1 and is invalid.
struct Note
{
    int letter = -1; // 0 C .. 6 B
    int alter = 0;   // semitones
    bool valid() const { return letter >= 0; }
    bool operator==(const Note &other) const { return letter == other.letter && alter == other.alter; }
};

// Needs a valid note, since the letter indexes naturalPitch. The second modulo lifts negative sums
// back into 0..11: C♭ gives (0 - 1) % 12 = -1, then (-1 + 12) % 12 = 11.
int pitchClass(const Note &n)
{
    return ((naturalPitch[n.letter] + n.alter) % 12 + 12) % 12;
}

// Each semitone of alteration is written as its own sign, so an alteration of 2 comes out as ♯♯
// and -2 as ♭♭, never as the single double signs parseNote also reads.
QString nameOf(const Note &n)
{
    if (!n.valid())
        return QStringLiteral("?");
    QString text(letterNames.at(n.letter));
    for (int i = 0; i < n.alter; ++i)
        text += QStringLiteral("♯");
    for (int i = 0; i > n.alter; --i)
        text += QStringLiteral("♭");
    return text;
}

// A letter and its accidentals (♯, ♭, 𝄪, 𝄫, or the same doubled), nothing else.
Note parseNote(const QString &text, QString *rest = nullptr)
{
    const QString t = text.trimmed();
    Note n;
    // The letter must be an upper-case one of CDEFGAB; anything else, including empty text,
    // returns the invalid default note.
    if (t.isEmpty() || letterNames.indexOf(t.at(0)) < 0)
        return n;
    n.letter = letterNames.indexOf(t.at(0));
    QString tail = t.mid(1);
    const QList<QPair<QString, int>> signs = {{QStringLiteral("♯"), 1}, {QStringLiteral("♭"), -1},
                                              {QStringLiteral("𝄪"), 2}, {QStringLiteral("𝄫"), -2}};
    // Passes repeat until one removes nothing, so any run of signs adds up: "F𝄪" gives +2 and
    // "B♭♭" gives -2.
    for (bool found = true; found && !tail.isEmpty();) {
        found = false;
        for (const auto &sign : signs)
            if (tail.startsWith(sign.first)) {
                n.alter += sign.second;
                // size() of the sign string is used because 𝄪 and 𝄫 lie outside the basic plane
                // and take two UTF-16 units each.
                tail.remove(0, sign.first.size());
                found = true;
            }
    }
    // With rest given, whatever follows the signs is handed back, which is how a chord suffix is
    // split off. Without it, leftover text makes the whole note invalid, so "Cm" alone does not
    // read as C.
    if (rest)
        *rest = tail;
    else if (!tail.isEmpty())
        return Note();
    return n;
}

// Sets *ok false if any word fails to read, but still appends the invalid note, so list sizes stay
// comparable. Empty text gives an empty list with *ok true.
QList<Note> parseNotes(const QString &text, bool *ok)
{
    QList<Note> notes;
    *ok = true;
    // Words are split on runs of whitespace and en dashes, so "C – E – G" and "C E G" read the
    // same.
    for (const QString &word : text.split(QRegularExpression(QStringLiteral("[\\s–]+")), Qt::SkipEmptyParts)) {
        notes << parseNote(word);
        *ok = *ok && notes.last().valid();
    }
    return notes;
}

// Names the notes for fault texts, separated by single spaces.
QString namesOf(const QList<Note> &notes)
{
    QStringList names;
    for (const Note &n : notes)
        names << nameOf(n);
    return names.join(QLatin1Char(' '));
}

// The note a number of letters and semitones above another.
Note above(const Note &from, int letters, int semitones)
{
    // The target letter is fixed first, counted up and wrapped at 7. The alteration is whatever
    // semitones remain over that letter's natural pitch.
    Note n;
    n.letter = (from.letter + letters) % 7;
    // Example: from E (pitch 4), 2 letters and 3 semitones up lands on G (7): (4 + 3 - 7) % 12 =
    // 0, a plain G. From B (11), 2 letters and 4 semitones gives D: (11 + 4 - 2) % 12 = 1, so D♯.
    int alter = (pitchClass(from) + semitones - naturalPitch[n.letter]) % 12;
    // Folding into -6..6 keeps alterations small when the sum wraps the octave. From C♭ (11), 0
    // letters and 0 semitones gives 11 before folding and -1 after, so C♭ again rather than C with
    // eleven sharps.
    if (alter > 6)
        alter -= 12;
    if (alter < -6)
        alter += 12;
    n.alter = alter;
    return n;
}

// ---- intervals --------------------------------------------------------------------------------

QString ordinal(int number)
{
    // Only unison and octave get words; 2 and 3 take nd and rd, and every other number takes th,
    // so 4 to 7 read "4th" to "7th".
    switch (number) {
    case 1: return QStringLiteral("unison");
    case 8: return QStringLiteral("octave");
    case 2: return QStringLiteral("2nd");
    case 3: return QStringLiteral("3rd");
    default: return QStringLiteral("%1th").arg(number);
    }
}

// The name of the interval from a lower note up to a higher one; an octave when asked for and the
// letters agree.
QString intervalName(const Note &lower, const Note &upper, bool octave, int *semitonesOut = nullptr)
{
    // The interval number counts letters upward from the lower note, wrapping the octave. From A
    // (5) up to C (0): (0 - 5 + 7) % 7 + 1 = 3, and (0 - 9 + 12) % 12 = 3 semitones, so a minor
    // 3rd.
    int number = (upper.letter - lower.letter + 7) % 7 + 1;
    int semitones = (pitchClass(upper) - pitchClass(lower) + 12) % 12;
    // Two notes on the same letter are a unison unless the caller asks for an octave. Then 12
    // semitones are added, so C to C is a perfect octave of 12 and C to C♯ an augmented octave of
    // 13.
    if (number == 1 && octave) {
        number = 8;
        semitones += 12;
    }
    if (semitonesOut)
        *semitonesOut = semitones;
    // Reference sizes: perfect intervals allow only ±1 (augmented or diminished), and the others
    // are measured from major. Any larger deviation names the quality "?", which never equals a
    // cell.
    static const QHash<int, int> perfect{{1, 0}, {4, 5}, {5, 7}, {8, 12}};
    static const QHash<int, int> major{{2, 2}, {3, 4}, {6, 9}, {7, 11}};
    QString quality;
    if (perfect.contains(number)) {
        const int d = semitones - perfect.value(number);
        quality = d == 0 ? QStringLiteral("perfect") : d == 1 ? QStringLiteral("augmented")
                                                    : d == -1 ? QStringLiteral("diminished") : QStringLiteral("?");
    } else {
        const int d = semitones - major.value(number);
        quality = d == 0    ? QStringLiteral("major")
                  : d == -1 ? QStringLiteral("minor")
                  : d == 1  ? QStringLiteral("augmented")
                  : d == -2 ? QStringLiteral("diminished")
                            : QStringLiteral("?");
    }
    return quality + QLatin1Char(' ') + ordinal(number);
}

// ---- scales and keys --------------------------------------------------------------------------

const int majorPattern[7] = {0, 2, 4, 5, 7, 9, 11};

// Degrees (1 to 7) and their semitones above the tonic.
struct ScaleShape
{
    // Parallel lists of the same length: the degrees present (1 to 7) and each one's semitones
    // above the tonic.
    QList<int> degrees;
    QList<int> semitones;
};

// Reads a seven-step pattern from index start and measures each step from that start, wrapped mod
// 12, giving the mode. Major steps from index 5 are 9 11 0 2 4 5 7, and minus 9 they become 0 2 3
// 5 7 8 10, the natural minor.
ScaleShape rotated(const QList<int> &steps, int start)
{
    ScaleShape shape;
    for (int i = 0; i < 7; ++i) {
        shape.degrees << i + 1;
        shape.semitones << (steps.at((i + start) % 7) - steps.at(start) + 12) % 12;
    }
    return shape;
}

QList<int> majorSteps()
{
    // A fresh copy of majorPattern each call, so callers may change the list they get.
    return QList<int>(std::begin(majorPattern), std::end(majorPattern));
}

// Natural minor is the major scale from its 6th degree; the harmonic minor raises its 7th, the
// melodic minor (going up) its 6th and 7th.
QList<int> melodicMinorSteps()
{
    QList<int> steps = rotated(majorSteps(), 5).semitones;
    // Natural minor 0 2 3 5 7 8 10 becomes 0 2 3 5 7 9 11.
    steps[5] += 1;
    steps[6] += 1;
    return steps;
}

bool scaleShape(const QString &typeName, ScaleShape &shape)
{
    // Names are matched after trimming and lower-casing, so "D Dorian" finds "dorian". The entries
    // in both mode lists must therefore be lower case.
    const QString type = typeName.trimmed().toLower();
    static const QStringList majorModes = {QStringLiteral("ionian"),     QStringLiteral("dorian"),
                                           QStringLiteral("phrygian"),   QStringLiteral("lydian"),
                                           QStringLiteral("mixolydian"), QStringLiteral("aeolian"),
                                           QStringLiteral("locrian")};
    static const QStringList melodicModes = {QStringLiteral("jazz melodic minor"), QStringLiteral("dorian ♭2"),
                                             QStringLiteral("lydian augmented"),   QStringLiteral("lydian dominant"),
                                             QStringLiteral("mixolydian ♭6"),      QStringLiteral("locrian ♯2"),
                                             QStringLiteral("altered")};
    if (type == QLatin1String("major")) {
        shape = rotated(majorSteps(), 0);
    } else if (type == QLatin1String("minor") || type == QLatin1String("natural minor")) {
        shape = rotated(majorSteps(), 5);
    } else if (type == QLatin1String("harmonic minor")) {
        shape = rotated(majorSteps(), 5);
        // Only the 7th is raised: 10 becomes 11, giving 0 2 3 5 7 8 11.
        shape.semitones[6] += 1;
    } else if (type == QLatin1String("melodic minor")) {
        // Melodic minor is the rising form from the steps above, without rotation.
        shape = rotated(melodicMinorSteps(), 0);
    } else if (majorModes.contains(type)) {
        // A mode's position in the list is its rotation of the major pattern: dorian (1) gives 0 2
        // 3 5 7 9 10.
        shape = rotated(majorSteps(), majorModes.indexOf(type));
    } else if (melodicModes.contains(type)) {
        // The melodic minor modes work the same way, so "altered" (index 6) starts the pattern on
        // its 7th step.
        shape = rotated(melodicMinorSteps(), melodicModes.indexOf(type));
    } else if (type == QLatin1String("major pentatonic")) {
        const ScaleShape major = rotated(majorSteps(), 0);
        // The pentatonic keeps major degrees 1 2 3 5 6 (0 2 4 7 9 semitones). It has five entries,
        // so checks that build triads first ask for seven degrees.
        for (int degree : {1, 2, 3, 5, 6}) {
            shape.degrees << degree;
            shape.semitones << major.semitones.at(degree - 1);
        }
    } else {
        // Unknown names return false and leave shape as the caller passed it.
        return false;
    }
    return true;
}

// Each degree is spelt a letter count of degree - 1 above the tonic, so scales keep consecutive
// letters. D major's 3rd is above(D, 2, 4) = F♯, not G♭, and the pentatonic simply skips two
// letters.
QList<Note> scaleNotes(const Note &tonic, const ScaleShape &shape)
{
    QList<Note> notes;
    for (int i = 0; i < shape.degrees.size(); ++i)
        notes << above(tonic, shape.degrees.at(i) - 1, shape.semitones.at(i));
    return notes;
}

// The tonic is read from the text and the type is stored lower-cased; the shape is filled by
// parseKey from the type.
struct Key
{
    Note tonic;
    QString type; // "major", "harmonic minor", ...
    ScaleShape shape;
    // True for any type containing "minor", including "melodic minor" and "jazz melodic minor".
    bool minor() const { return type.contains(QLatin1String("minor")); }
    // Recomputed on each call from tonic and shape.
    QList<Note> notes() const { return scaleNotes(tonic, shape); }
};

// "C major", "A harmonic minor", "D Dorian".
bool parseKey(const QString &text, Key &key)
{
    // Splits at the first space: "F♯ harmonic minor" gives tonic F♯ and type "harmonic minor".
    const QString t = text.trimmed();
    const int space = t.indexOf(QLatin1Char(' '));
    if (space < 0)
        return false;
    // The tonic is set before the type is looked up, so on an unknown type the key keeps a valid
    // tonic while returning false.
    key.tonic = parseNote(t.left(space));
    key.type = t.mid(space + 1).trimmed().toLower();
    return key.tonic.valid() && scaleShape(key.type, key.shape);
}

// Names a key from its tonic and mode, such as "B minor", in the form the tables write.
QString keyName(const Note &tonic, bool minor)
{
    return nameOf(tonic) + (minor ? QStringLiteral(" minor") : QStringLiteral(" major"));
}

// ---- chords -----------------------------------------------------------------------------------

// Chord kinds by the names the pages use, as the chord symbol suffix a player reads.
const QList<QPair<QString, QString>> chordKinds = {
    {QStringLiteral("major"), QString()},
    {QStringLiteral("minor"), QStringLiteral("m")},
    {QStringLiteral("diminished"), QStringLiteral("dim")},
    {QStringLiteral("augmented"), QStringLiteral("aug")},
    {QStringLiteral("major seventh"), QStringLiteral("maj7")},
    {QStringLiteral("dominant seventh"), QStringLiteral("7")},
    {QStringLiteral("minor seventh"), QStringLiteral("m7")},
    {QStringLiteral("half-diminished seventh"), QStringLiteral("m7b5")},
    {QStringLiteral("diminished seventh"), QStringLiteral("dim7")},
    {QStringLiteral("major sixth"), QStringLiteral("6")},
    {QStringLiteral("suspended 4th"), QStringLiteral("sus4")},
    {QStringLiteral("suspended 2nd"), QStringLiteral("sus2")},
};

// Compares the trimmed, lower-cased name. "major" succeeds with an empty suffix, so an empty
// suffix on success still means a chord was found.
bool kindSuffix(const QString &kind, QString &suffix)
{
    for (const auto &k : chordKinds)
        if (k.first == kind.trimmed().toLower()) {
            suffix = k.second;
            return true;
        }
    return false;
}

// The chord a symbol suffix names on a root, spelt in stacked thirds (a 2nd or 4th for a suspended
// chord, a 6th for a sixth chord), root first.
QList<Note> chordNotes(const Note &root, QString suffix, QString *error)
{
    // Unicode accidentals in the suffix are turned into ASCII b and # before the pitch classes are
    // looked up.
    suffix.replace(QStringLiteral("♭"), QStringLiteral("b")).replace(QStringLiteral("♯"), QStringLiteral("#"));
    const QSet<int> tones = velnor::test::pitchClassesOfSymbol(suffix, error);
    // No pitch classes means no chord and an empty list.
    if (tones.isEmpty())
        return {};
    // Tones are spelt in rising semitone order, each on the letter its distance from the root
    // calls for.
    QList<int> sorted = tones.values();
    std::sort(sorted.begin(), sorted.end());
    // Any 6 in the suffix marks a sixth chord, which changes how 9 semitones is spelt.
    const bool sixth = suffix.contains(QLatin1Char('6'));
    QList<Note> notes;
    for (int semitones : sorted) {
        // Letters above the root for each distance: 1 to 2 semitones a 2nd, 3 to 4 a 3rd, 5 a 4th,
        // 6 to 8 a 5th (diminished to augmented), and 10 to 11 a 7th. The entry for 9 is never
        // read.
        static const int letters[12] = {0, 1, 1, 2, 2, 3, 4, 4, 4, -1, 6, 6};
        // Nine semitones is a 6th in a sixth chord and otherwise a diminished 7th. On C, a tone
        // set of 0 3 6 9 comes out C E♭ G♭ B♭♭, since above(C, 6, 9) gives (0 + 9 - 11) = -2.
        const int letter = semitones == 9 ? (sixth ? 5 : 6) : letters[semitones];
        notes << above(root, letter, semitones);
    }
    // The final order is by letter distance above the root, so the root comes first and the listed
    // notes must follow in that order.
    std::sort(notes.begin(), notes.end(), [&root](const Note &a, const Note &b) {
        return (a.letter - root.letter + 7) % 7 < (b.letter - root.letter + 7) % 7;
    });
    return notes;
}

// "Cm7♭5" as its root and suffix.
bool parseSymbol(const QString &symbol, Note &root, QString &suffix)
{
    // Any accidental right after the root letter belongs to the root. "B♭7" reads as B♭ with
    // suffix "7", and "Cm7♭5" as C with "m7♭5".
    root = parseNote(symbol, &suffix);
    return root.valid();
}

// "C major", "G dominant seventh" as its root and suffix.
bool parseChordName(const QString &name, Note &root, QString &suffix)
{
    // Splits at the first space into a root and a kind from chordKinds: "G dominant seventh" gives
    // G and "7".
    const QString t = name.trimmed();
    const int space = t.indexOf(QLatin1Char(' '));
    if (space < 0)
        return false;
    root = parseNote(t.left(space));
    return root.valid() && kindSuffix(t.mid(space + 1), suffix);
}

// Measures the 3rd and 5th above the first note in semitones and leaves naming to triadKind. An
// empty result becomes "?".
QString triadQuality(const QList<Note> &triad)
{
    int third = 0, fifth = 0;
    intervalName(triad.at(0), triad.at(1), false, &third);
    intervalName(triad.at(0), triad.at(2), false, &fifth);
    const QString kind = velnor::test::triadKind(third, fifth);
    return kind.isEmpty() ? QStringLiteral("?") : kind;
}

// Stacks thirds from a degree of a seven-note scale: indices degree - 1, degree + 1 and degree +
// 3, wrapped. Degree 7 of C major takes indices 6, 1 and 3, giving B D F.
QList<Note> triadOn(const QList<Note> &scale, int degree)
{
    return {scale.at(degree - 1), scale.at((degree + 1) % 7), scale.at((degree + 3) % 7)};
}

// A Roman numeral: its degree, and whether it is written upper case, with ° or with +.
struct Numeral
{
    int degree = 0;
    bool upper = false;
    bool diminished = false;
    bool augmented = false;
};

Numeral parseNumeral(QString text)
{
    Numeral n;
    text = text.trimmed();
    if (text.endsWith(QStringLiteral("°"))) {
        n.diminished = true;
        text.chop(1);
    } else if (text.endsWith(QLatin1Char('+'))) {
        n.augmented = true;
        text.chop(1);
    }
    static const QStringList numerals = {QStringLiteral("I"),  QStringLiteral("II"),  QStringLiteral("III"),
                                         QStringLiteral("IV"), QStringLiteral("V"),   QStringLiteral("VI"),
                                         QStringLiteral("VII")};
    // indexOf returns -1 for no match, which gives degree 0.
    n.degree = numerals.indexOf(text.toUpper()) + 1;
    // Upper only when the text is wholly upper case: "vii°" gives degree 7, lower case and
    // diminished.
    n.upper = !text.isEmpty() && text == text.toUpper();
    return n;
}

// Whether a numeral is written as its triad's quality asks: upper case for major and augmented,
// a circle for diminished and a plus for augmented.
bool numeralFits(const Numeral &n, const QString &quality)
{
    // "V" fits a major triad but "v" does not, and a minor triad needs lower case with neither
    // mark.
    const bool upper = quality == QLatin1String("major") || quality == QLatin1String("augmented");
    return n.degree > 0 && n.upper == upper && n.diminished == (quality == QLatin1String("diminished"))
           && n.augmented == (quality == QLatin1String("augmented"));
}

// ---- durations --------------------------------------------------------------------------------

const int wholeTicks = 1536; // divisible by 3 and by every power of two down to a 128th

// "3 [[duration=4 plural]]", "1 dotted [[duration=2]]", "triplet [[duration=8 plural]]", "1 [[duration=2]]
// tied to 1 [[duration=4]]": the length in ticks, 0 when the text is not one of these.
int lengthOf(const QString &text)
{
    // A piece holds an optional count, an optional dotted or double-dotted, an optional triplet,
    // then the duration marker. Any text after the number inside the brackets, such as " plural",
    // is ignored, but the whole piece must match.
    static const QRegularExpression part(QStringLiteral(
        "^(\\d+)?\\s*(dotted|double-dotted)?\\s*(triplet)?\\s*\\[\\[\\s*duration=(\\d+)[^\\]]*\\]\\]$"));
    int total = 0;
    // Tied pieces are summed, so "1 [[duration=2]] tied to 1 [[duration=4]]" gives 768 + 384 =
    // 1152.
    for (const QString &piece : text.split(QStringLiteral(" tied to "))) {
        const QRegularExpressionMatch m = part.match(piece.trimmed());
        if (!m.hasMatch())
            return 0;
        const int count = m.captured(1).isEmpty() ? 1 : m.captured(1).toInt();
        const int value = m.captured(4).toInt();
        // The value must divide wholeTicks, which rules out zero and values such as 3.
        if (value <= 0 || wholeTicks % value != 0)
            return 0;
        // "1 dotted [[duration=4]]" is 384 * 3 / 2 = 576, and a triplet 8th is 192 * 2 / 3 = 128.
        // Even a double-dotted 128th, 12 * 7 / 4 = 21, divides exactly.
        int ticks = wholeTicks / value;
        if (m.captured(2) == QLatin1String("dotted"))
            ticks = ticks * 3 / 2;
        else if (m.captured(2) == QLatin1String("double-dotted"))
            ticks = ticks * 7 / 4;
        if (!m.captured(3).isEmpty())
            ticks = ticks * 2 / 3;
        total += count * ticks;
    }
    return total;
}

// ---- the staff --------------------------------------------------------------------------------

// A clef's reference line (1 to 5 from the bottom) and the note on it, as a diatonic step (octave * 7
// + letter): the G clef curls around G4 on the 2nd line, the F clef's dots mark F3 on the 4th line,
// the C clef marks middle C on the 3rd (alto) or 4th (tenor) line.
bool clefReference(const QString &clef, int &line, int &step)
{
    static const QHash<QString, QPair<int, int>> clefs{{QStringLiteral("treble"), {2, 4 * 7 + 4}},
                                                       {QStringLiteral("bass"), {4, 3 * 7 + 3}},
                                                       {QStringLiteral("alto"), {3, 4 * 7 + 0}},
                                                       {QStringLiteral("tenor"), {4, 4 * 7 + 0}}};
    // Only these four exact lower-case names are known; otherwise line and step are left as the
    // caller set them.
    if (!clefs.contains(clef))
        return false;
    line = clefs.value(clef).first;
    step = clefs.value(clef).second;
    return true;
}

// Staff positions (0 the bottom line, even numbers lines, odd spaces) that a "where" text names.
QList<int> staffPositions(const QString &where)
{
    // Ordinal words are matched in lower case, and the whole text must be one of the forms below.
    static const QStringList ordinals = {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third"),
                                         QStringLiteral("fourth"), QStringLiteral("fifth")};
    if (where == QLatin1String("lines"))
        return {0, 2, 4, 6, 8};
    if (where == QLatin1String("spaces"))
        return {1, 3, 5, 7};
    if (where == QLatin1String("first ledger line below"))
        return {-2};
    if (where == QLatin1String("first ledger line above"))
        return {10};
    const QStringList words = where.split(QLatin1Char(' '));
    if (words.size() == 2 && ordinals.contains(words.at(0))) {
        const int k = ordinals.indexOf(words.at(0)) + 1;
        if (words.at(1) == QLatin1String("line"))
            return {2 * (k - 1)};
        // There are only four spaces, so "fifth space" names nothing; "fourth space" is position
        // 7.
        if (words.at(1) == QLatin1String("space") && k <= 4)
            return {2 * k - 1};
    }
    // An unknown place gives an empty list, which callers report as a fault.
    return {};
}

// ---- the checks -------------------------------------------------------------------------------

using Faults = QStringList;
using Row = QStringList;
using RowCheck = std::function<void(const Table &table, int row, const Row &cells, Faults &faults)>;

// The prefix of each fault: class name, one-based row number and the row's cells joined by " | ".
QString where(const Table &table, int row)
{
    return QStringLiteral("%1, row %2 (%3): ").arg(table.className).arg(row + 1).arg(table.rows.at(row).join(" | "));
}

// Checks only a minimum number of cells; extra cells are allowed.
void expectCells(const Row &cells, int count, const Table &table, int row, Faults &faults, bool &ok)
{
    ok = cells.size() >= count;
    if (!ok)
        faults << where(table, row) + QStringLiteral("%1 cells wanted").arg(count);
}

// Declares a local named cellsOk_, so it can appear once per function. It returns from the calling
// check when the row is too short.
#define NEED(n)                                                                                                        \
    bool cellsOk_ = false;                                                                                             \
    expectCells(cells, n, table, row, faults, cellsOk_);                                                               \
    if (!cellsOk_)                                                                                                     \
        return
// Relies on table, row and faults being in scope. The fault text is only built when the condition
// fails.
#define EXPECT(condition, text)                                                                                        \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            faults << where(table, row) + (text);                                                                      \
    } while (false)

// Cells: lower note, upper note, interval name, semitones. Whether to read an octave comes from
// the expected name itself, so "E G minor 3rd 3" passes and a same-letter pair becomes an octave
// only when the cell says so.
void checkIntervals(const Table &table, int row, const Row &cells, Faults &faults)
{
    NEED(4);
    const Note lower = parseNote(cells.at(0)), upper = parseNote(cells.at(1));
    EXPECT(lower.valid() && upper.valid(), QStringLiteral("notes not read"));
    if (!lower.valid() || !upper.valid())
        return;
    int semitones = 0;
    const QString name = intervalName(lower, upper, cells.at(2).contains(QLatin1String("octave")), &semitones);
    EXPECT(name == cells.at(2), QStringLiteral("the interval is a %1").arg(name));
    EXPECT(QString::number(semitones) == cells.at(3), QStringLiteral("it spans %1 semitones").arg(semitones));
}

// Cells: interval, its two notes, the inversion's name, its notes swapped. "C E" major 3rd inverts
// to "E C": (0 - 2 + 7) % 7 + 1 = 6 and (0 - 4 + 12) % 12 = 8, a minor 6th.
void checkInversions(const Table &table, int row, const Row &cells, Faults &faults)
{
    NEED(4);
    bool okA = false, okB = false;
    const QList<Note> a = parseNotes(cells.at(1), &okA), b = parseNotes(cells.at(3), &okB);
    EXPECT(okA && okB && a.size() == 2 && b.size() == 2, QStringLiteral("two notes wanted on each side"));
    if (!(okA && okB && a.size() == 2 && b.size() == 2))
        return;
    EXPECT(a.at(0) == b.at(1) && a.at(1) == b.at(0), QStringLiteral("the inversion must swap the notes"));
    const QString first = intervalName(a.at(0), a.at(1), false), second = intervalName(b.at(0), b.at(1), false);
    EXPECT(first == cells.at(0), QStringLiteral("the interval is a %1").arg(first));
    EXPECT(second == cells.at(2), QStringLiteral("the inversion is a %1").arg(second));
}

// Cells: the scale's name and its notes, compared in order and by spelling.
void checkScales(const Table &table, int row, const Row &cells, Faults &faults)
{
    NEED(2);
    Key key;
    EXPECT(parseKey(cells.at(0), key), QStringLiteral("scale not read"));
    // An unknown scale type leaves the tonic valid but the shape empty, and both cases stop here.
    if (!key.tonic.valid() || key.shape.degrees.isEmpty())
        return;
    bool notesOk = false;
    QList<Note> listed = parseNotes(cells.at(1), &notesOk);
    // A list that closes on the tonic again, an octave up, is compared without that last note.
    if (listed.size() > 1 && listed.last() == listed.first())
        listed.removeLast();
    const QList<Note> expected = key.notes();
    EXPECT(notesOk && listed == expected, QStringLiteral("the scale is %1").arg(namesOf(expected)));
}

// Exact lower-case names; any other name gives 0, which never equals a degree.
int degreeOfName(const QString &name)
{
    static const QHash<QString, int> names{
        {QStringLiteral("tonic"), 1},       {QStringLiteral("supertonic"), 2}, {QStringLiteral("mediant"), 3},
        {QStringLiteral("subdominant"), 4}, {QStringLiteral("dominant"), 5},   {QStringLiteral("submediant"), 6},
        {QStringLiteral("leading note"), 7}};
    return names.value(name, 0);
}

// The syllable's position plus one, so an unknown syllable also gives 0.
int degreeOfSyllable(const QString &syllable)
{
    static const QStringList syllables = {QStringLiteral("do"),  QStringLiteral("re"), QStringLiteral("mi"),
                                          QStringLiteral("fa"),  QStringLiteral("sol"), QStringLiteral("la"),
                                          QStringLiteral("ti")};
    return syllables.indexOf(syllable) + 1;
}

// Degree tables: degree, its name (or syllable), then one note per key named in the header ("In C major").
void checkDegreeTable(const Table &table, const std::function<int(const QString &)> &degreeOf, Faults &faults)
{
    // Each header row starts a new set of keys, read from the third column on. Rows before any
    // header check only degree and name.
    QList<Key> keys;
    for (int row = 0; row < table.rows.size(); ++row) {
        const Row &cells = table.rows.at(row);
        if (table.isHeader(row)) {
            keys.clear();
            for (int c = 2; c < cells.size(); ++c) {
                Key key;
                QString text = cells.at(c);
                EXPECT(text.startsWith(QLatin1String("In ")) && parseKey(text.mid(3), key),
                       QStringLiteral("column %1 names no key").arg(c + 1));
                // A key that fails to read is still appended, so key k stays paired with cell 2 +
                // k. Its invalid tonic makes the rows skip that column.
                keys << key;
            }
            continue;
        }
        // Too short a row is reported and skipped, instead of returning as NEED would, so the rest
        // of the table is still checked.
        if (cells.size() < 2 + keys.size()) {
            faults << where(table, row) + QStringLiteral("%1 cells wanted").arg(2 + keys.size());
            continue;
        }
        // Text that is not a number gives 0, which fails the range check below.
        const int degree = cells.at(0).toInt();
        EXPECT(degree >= 1 && degree <= 7 && degreeOf(cells.at(1)) == degree,
               QStringLiteral("%1 is not degree %2").arg(cells.at(1), cells.at(0)));
        if (degree < 1 || degree > 7)
            continue;
        for (int k = 0; k < keys.size(); ++k) {
            if (!keys.at(k).tonic.valid())
                continue;
            const Note expected = keys.at(k).notes().at(degree - 1);
            EXPECT(parseNote(cells.at(2 + k)) == expected, QStringLiteral("degree %1 of %2 is %3")
                                                               .arg(degree)
                                                               .arg(nameOf(keys.at(k).tonic) + " " + keys.at(k).type)
                                                               .arg(nameOf(expected)));
        }
    }
}

// A chord table row: the chord (by name or symbol) and its notes in root position.
void checkChordNotes(const Table &table, int row, const Note &root, const QString &suffix, const QString &notes,
                     Faults &faults)
{
    // Compares the listed notes with the chord spelt from the root, in the same order and
    // spelling, root first.
    QString error;
    const QList<Note> expected = chordNotes(root, suffix, &error);
    EXPECT(error.isEmpty() && !expected.isEmpty(), QStringLiteral("chord not read: ") + error);
    bool ok = false;
    const QList<Note> listed = parseNotes(notes, &ok);
    EXPECT(ok && listed == expected, QStringLiteral("the chord is %1").arg(namesOf(expected)));
}

// Cells: a chord name such as "C minor", then its notes.
void checkTriads(const Table &table, int row, const Row &cells, Faults &faults)
{
    NEED(2);
    Note root;
    QString suffix;
    EXPECT(parseChordName(cells.at(0), root, suffix), QStringLiteral("chord name not read"));
    if (root.valid())
        checkChordNotes(table, row, root, suffix, cells.at(1), faults);
}

// Cells: a symbol first and the notes last, with an optional name between them.
void checkChordSymbols(const Table &table, int row, const Row &cells, Faults &faults)
{
    NEED(2);
    Note root;
    QString suffix;
    EXPECT(parseSymbol(cells.at(0), root, suffix), QStringLiteral("symbol not read"));
    if (!root.valid())
        return;
    checkChordNotes(table, row, root, suffix, cells.last(), faults);
    // A name beside the symbol ("minor seventh", "F♯ half-diminished seventh") must name the same chord.
    if (cells.size() > 2) {
        // The name may start with the root, as in "F♯ half-diminished seventh". If its first word
        // reads wholly as a note, that note must match the symbol's root and is dropped. "minor
        // seventh" keeps both words, since 'm' is no letter name.
        QString name = cells.at(1);
        QString nameRest;
        const Note named = parseNote(name.section(QLatin1Char(' '), 0, 0), &nameRest);
        if (named.valid() && nameRest.isEmpty()) {
            EXPECT(named == root, QStringLiteral("the name has another root"));
            name = name.section(QLatin1Char(' '), 1);
        }
        QString nameSuffix, error;
        EXPECT(kindSuffix(name, nameSuffix), QStringLiteral("chord name not read"));
        // The two suffixes are compared by the notes they spell, so "m7b5" and "m7♭5" count as the
        // same chord.
        EXPECT(chordNotes(root, nameSuffix, &error) == chordNotes(root, suffix, &error),
               QStringLiteral("the name and the symbol differ"));
    }
}

// Cells: chord name, position, bass note, symbol.
void checkInversionBass(const Table &table, int row, const Row &cells, Faults &faults)
{
    NEED(4);
    Note root;
    QString suffix, error;
    EXPECT(parseChordName(cells.at(0), root, suffix), QStringLiteral("chord name not read"));
    if (!root.valid())
        return;
    static const QStringList positions = {QStringLiteral("root position"), QStringLiteral("first inversion"),
                                          QStringLiteral("second inversion"), QStringLiteral("third inversion")};
    // A position's index is the chord note in the bass: first inversion the 3rd, third inversion
    // the 7th. Third inversion is only possible on a four-note chord, as in "G dominant seventh"
    // with F in the bass.
    const int position = positions.indexOf(cells.at(1));
    const QList<Note> notes = chordNotes(root, suffix, &error);
    EXPECT(position >= 0 && position < notes.size(), QStringLiteral("no such position"));
    if (position < 0 || position >= notes.size())
        return;
    EXPECT(parseNote(cells.at(2)) == notes.at(position), QStringLiteral("the bass is %1").arg(nameOf(notes.at(position))));
    const QString symbol = cells.at(3);
    const int slash = symbol.indexOf(QLatin1Char('/'));
    // Root position must be written without a slash and every inversion with one, whose bass is
    // the note after the slash.
    EXPECT((slash < 0) == (position == 0), QStringLiteral("a slash symbol for inversions only"));
    if (slash >= 0)
        EXPECT(parseNote(symbol.mid(slash + 1)) == notes.at(position), QStringLiteral("the symbol's bass is wrong"));
}

// Cells: key, Roman numeral, triad notes, quality.
void checkDiatonic(const Table &table, int row, const Row &cells, Faults &faults)
{
    NEED(4);
    Key key;
    EXPECT(parseKey(cells.at(0), key), QStringLiteral("key not read"));
    const Numeral numeral = parseNumeral(cells.at(1));
    EXPECT(numeral.degree > 0, QStringLiteral("numeral not read"));
    // Triads need all seven degrees, so pentatonic keys stop here.
    if (!key.tonic.valid() || key.shape.degrees.size() != 7 || numeral.degree == 0)
        return;
    // In C major, "vii°" takes degree 7 and must list B D F.
    const QList<Note> triad = triadOn(key.notes(), numeral.degree);
    const QString quality = triadQuality(triad);
    bool ok = false;
    EXPECT(parseNotes(cells.at(2), &ok) == triad && ok, QStringLiteral("the triad is %1").arg(namesOf(triad)));
    EXPECT(cells.at(3) == quality, QStringLiteral("the triad is %1").arg(quality));
    EXPECT(numeralFits(numeral, quality), QStringLiteral("the numeral of a %1 triad is written otherwise").arg(quality));
}

// Cells: cadence kind, key, two numerals and two chord symbols, each pair split on a spaced en
// dash.
void checkCadences(const Table &table, int row, const Row &cells, Faults &faults)
{
    NEED(4);
    Key key;
    EXPECT(parseKey(cells.at(1), key), QStringLiteral("key not read"));
    const QStringList numeralTexts = cells.at(2).split(QStringLiteral(" – "));
    const QStringList chordTexts = cells.at(3).split(QStringLiteral(" – "));
    EXPECT(numeralTexts.size() == 2 && chordTexts.size() == 2, QStringLiteral("two chords wanted"));
    if (!key.tonic.valid() || key.shape.degrees.size() != 7 || numeralTexts.size() != 2 || chordTexts.size() != 2)
        return;
    const Numeral first = parseNumeral(numeralTexts.at(0)), last = parseNumeral(numeralTexts.at(1));
    const QString kind = cells.at(0);
    // The degrees of the first and last chord of each cadence. An imperfect cadence's 0 allows any
    // first chord, and the next check narrows that.
    const QHash<QString, QPair<int, int>> definitions{{QStringLiteral("perfect"), {5, 1}},
                                                      {QStringLiteral("plagal"), {4, 1}},
                                                      {QStringLiteral("interrupted"), {5, 6}},
                                                      {QStringLiteral("imperfect"), {0, 5}}};
    EXPECT(definitions.contains(kind), QStringLiteral("unknown cadence"));
    const QPair<int, int> wanted = definitions.value(kind);
    EXPECT((wanted.first == 0 || first.degree == wanted.first) && last.degree == wanted.second,
           QStringLiteral("a %1 cadence goes otherwise").arg(kind));
    EXPECT(kind != QLatin1String("imperfect") || (first.degree > 0 && first.degree != 5),
           QStringLiteral("an imperfect cadence comes to V from another chord"));
    // Each chord's numeral must suit its triad, and its symbol must name that triad's root and
    // quality. In G major a perfect cadence reads "V – I" with "D – G".
    for (int i = 0; i < 2; ++i) {
        const Numeral numeral = i == 0 ? first : last;
        if (numeral.degree == 0)
            continue;
        const QList<Note> triad = triadOn(key.notes(), numeral.degree);
        const QString quality = triadQuality(triad);
        EXPECT(numeralFits(numeral, quality), QStringLiteral("%1 is a %2 triad").arg(numeralTexts.at(i), quality));
        Note root;
        QString suffix;
        parseSymbol(chordTexts.at(i), root, suffix);
        // Only an empty suffix (major) or "m" (minor) gives a quality; any other suffix gives an
        // empty one that matches no triad.
        const QString symbolQuality = suffix.isEmpty() ? QStringLiteral("major")
                                      : suffix == QLatin1String("m") ? QStringLiteral("minor") : QString();
        EXPECT(root == triad.at(0) && symbolQuality == quality,
               QStringLiteral("%1 in %2 is %3 %4").arg(numeralTexts.at(i), cells.at(1), nameOf(triad.at(0)), quality));
    }
}

// Related keys of a home key: relative, dominant, subdominant and the relatives of those two.
void checkRelated(const Table &table, int row, const Row &cells, Faults &faults)
{
    // Cells: home key, then its relative, dominant, subdominant, the dominant's relative and the
    // subdominant's relative.
    NEED(6);
    Key home;
    EXPECT(parseKey(cells.at(0), home), QStringLiteral("key not read"));
    if (!home.tonic.valid())
        return;
    const bool minor = home.minor();
    // Related keys come from the natural minor or major scale, chosen only by whether the home
    // type contains "minor".
    auto scaleOf = [](const Note &tonic, bool isMinor) {
        ScaleShape shape;
        scaleShape(isMinor ? QStringLiteral("natural minor") : QStringLiteral("major"), shape);
        return scaleNotes(tonic, shape);
    };
    // A major key's relative is the minor on its 6th degree, and a minor key's the major on its
    // 3rd.
    auto relative = [&scaleOf](const Note &tonic, bool isMinor) {
        return scaleOf(tonic, isMinor).at(isMinor ? 2 : 5);
    };
    const QList<Note> scale = scaleOf(home.tonic, minor);
    const Note dominant = scale.at(4), subdominant = scale.at(3);
    // For A minor: C major, E minor, D minor, then G major (3rd of E minor) and F major (3rd of D
    // minor).
    const QStringList expected = {keyName(relative(home.tonic, minor), !minor), keyName(dominant, minor),
                                  keyName(subdominant, minor), keyName(relative(dominant, minor), !minor),
                                  keyName(relative(subdominant, minor), !minor)};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT(cells.at(i + 1) == expected.at(i), QStringLiteral("column %1 is %2").arg(i + 2).arg(expected.at(i)));
}

// A major key's signature: the accidentals of its scale in the order sharps (from F, up a 5th each)
// or flats (from B, down a 5th each) are written; the relative minor on its 6th degree.
void checkKeySignatures(const Table &table, int row, const Row &cells, Faults &faults)
{
    // Cells: major key, relative minor, signature. Any mode or minor is refused.
    NEED(3);
    Key major;
    EXPECT(parseKey(cells.at(0), major) && major.type == QLatin1String("major"), QStringLiteral("major key not read"));
    if (!major.tonic.valid() || major.type != QLatin1String("major"))
        return;
    const QList<Note> scale = major.notes();
    QList<Note> sharps, flats;
    for (int i = 0; i < 7; ++i) {
        // Sharp letters (3 + 4i) % 7 run F C G D A E B, and flat letters (6 + 3i) % 7 run B E A D
        // G C F, so each list is built in written order.
        const Note sharp{(3 + 4 * i) % 7, 1}, flat{(6 + 3 * i) % 7, -1};
        if (scale.contains(sharp))
            sharps << sharp;
        if (scale.contains(flat))
            flats << flat;
    }
    // Every scale note must be natural or one of the single sharps or flats collected above.
    for (const Note &n : scale)
        EXPECT(n.alter == 0 || sharps.contains(n) || flats.contains(n), QStringLiteral("a double accidental"));
    // D major gives "F♯ C♯", and C major's empty list is written "none".
    const QList<Note> expected = sharps + flats;
    const QString signature = expected.isEmpty() ? QStringLiteral("none") : namesOf(expected);
    EXPECT(cells.at(2) == signature, QStringLiteral("the signature is %1").arg(signature));
    // The 6th degree names the relative minor: D major gives B minor.
    const QString minor = keyName(scale.at(5), true);
    EXPECT(cells.at(1) == minor, QStringLiteral("the relative minor is %1").arg(minor));
}

// Cells: a note and its enharmonic spellings. Each must share its pitch class and use another
// letter: C♯ with D♭ or B𝄪, since 11 + 2 wraps to 1.
void checkEnharmonic(const Table &table, int row, const Row &cells, Faults &faults)
{
    NEED(2);
    const Note note = parseNote(cells.at(0));
    bool ok = false;
    const QList<Note> others = parseNotes(cells.at(1), &ok);
    EXPECT(note.valid() && ok && !others.isEmpty(), QStringLiteral("notes not read"));
    for (const Note &other : others)
        EXPECT(note.valid() && pitchClass(other) == pitchClass(note) && other.letter != note.letter,
               QStringLiteral("%1 is not enharmonic with %2").arg(nameOf(other), cells.at(0)));
}

// Cells: clef, place on the staff, notes. Only letters are compared; octave and accidentals are
// not.
void checkStaff(const Table &table, int row, const Row &cells, Faults &faults)
{
    NEED(3);
    int line = 0, step = 0;
    EXPECT(clefReference(cells.at(0), line, step), QStringLiteral("unknown clef"));
    const QList<int> positions = staffPositions(cells.at(1));
    EXPECT(!positions.isEmpty(), QStringLiteral("unknown place on the staff"));
    // An unknown clef leaves step at 0, which stops the check here.
    if (positions.isEmpty() || step == 0)
        return;
    // Each line below the reference lowers the step by two positions. Treble gives 32 - 2 = 30,
    // letter 2, so the bottom line is E, and bass gives 24 - 6 = 18, a G.
    const int bottom = step - 2 * (line - 1);
    QList<Note> expected;
    for (int p : positions)
        expected << Note{(bottom + p) % 7, 0};
    bool ok = false;
    EXPECT(parseNotes(cells.at(2), &ok) == expected && ok, QStringLiteral("the notes are %1").arg(namesOf(expected)));
}

// Cells: a note value and how many fill a whole note, by integer division: a quarter's 384 ticks
// give 4.
void checkNoteValues(const Table &table, int row, const Row &cells, Faults &faults)
{
    NEED(2);
    const int length = lengthOf(cells.at(0));
    EXPECT(length > 0, QStringLiteral("value not read"));
    if (length > 0)
        EXPECT(cells.at(1) == QString::number(wholeTicks / length),
               QStringLiteral("%1 of them fill a whole note").arg(wholeTicks / length));
}

// Two written values must come to the same ticks: "1 [[duration=2]]" and "2 [[duration=4 plural]]"
// are both 768.
void checkValueEqual(const Table &table, int row, const Row &cells, Faults &faults)
{
    NEED(2);
    const int a = lengthOf(cells.at(0)), b = lengthOf(cells.at(1));
    EXPECT(a > 0 && b > 0, QStringLiteral("values not read"));
    EXPECT(a == b, QStringLiteral("%1 and %2 ticks of %3 to a whole note").arg(a).arg(b).arg(wholeTicks));
}

// Simple time counts the top number's beats of the bottom number's value; a top number of 6, 9 or 12
// is compound time, whose beats are dotted notes of three of the bottom number's value.
void checkMeters(const Table &table, int row, const Row &cells, Faults &faults)
{
    // Cells: time signature such as "6/8", kind of time, beats per bar, length of a beat.
    NEED(4);
    const QStringList parts = cells.at(0).split(QLatin1Char('/'));
    const int top = parts.value(0).toInt(), bottom = parts.value(1).toInt();
    EXPECT(parts.size() == 2 && top > 0 && bottom > 0, QStringLiteral("time signature not read"));
    if (top <= 0 || bottom <= 0)
        return;
    // 6/8 is compound duple: 2 beats of 3 * 1536 / 8 = 576 ticks, a dotted quarter. 3/4 is simple
    // triple with 384-tick beats, and 12/8 compound quadruple.
    const bool compound = top > 3 && top % 3 == 0;
    const int beats = compound ? top / 3 : top;
    static const QHash<int, QString> counts{{2, QStringLiteral("duple")}, {3, QStringLiteral("triple")},
                                            {4, QStringLiteral("quadruple")}};
    // Beat counts other than 2, 3 or 4 get no word, leaving only "simple " or "compound ".
    const QString kind = (compound ? QStringLiteral("compound ") : QStringLiteral("simple ")) + counts.value(beats);
    EXPECT(cells.at(1) == kind, QStringLiteral("it is %1 time").arg(kind));
    EXPECT(cells.at(2) == QString::number(beats), QStringLiteral("it has %1 beats").arg(beats));
    const int beat = (compound ? 3 : 1) * wholeTicks / bottom;
    EXPECT(lengthOf(cells.at(3)) == beat, QStringLiteral("the beat is %1 ticks long").arg(beat));
}

void checkSubdivision(const Table &table, int row, const Row &cells, Faults &faults)
{
    // Cells: beat value, division value, notes per beat, counting syllables. A quarter split into
    // 16ths is 384 / 96 = 4 notes, so four space-separated syllables.
    NEED(4);
    const int beat = lengthOf(cells.at(0)), division = lengthOf(cells.at(1));
    EXPECT(beat > 0 && division > 0 && beat % division == 0, QStringLiteral("the division does not fill the beat"));
    if (beat <= 0 || division <= 0)
        return;
    EXPECT(cells.at(2) == QString::number(beat / division), QStringLiteral("%1 notes fill the beat").arg(beat / division));
    EXPECT(cells.at(3).split(QLatin1Char(' '), Qt::SkipEmptyParts).size() == beat / division,
           QStringLiteral("one syllable for each note"));
}

void checkPolyrhythm(const Table &table, int row, const Row &cells, Faults &faults)
{
    // Cells: ratio such as "3:2", grid size, and each part's pulses.
    NEED(4);
    const QStringList parts = cells.at(0).split(QLatin1Char(':'));
    const int a = parts.value(0).toInt(), b = parts.value(1).toInt();
    EXPECT(a > 0 && b > 0, QStringLiteral("polyrhythm not read"));
    if (a <= 0 || b <= 0)
        return;
    // The grid is the least common multiple of the two counts, 6 for 3:2.
    const int grid = std::lcm(a, b);
    EXPECT(cells.at(1) == QString::number(grid), QStringLiteral("the grid has %1 pulses").arg(grid));
    // Pulses are one-based and evenly spaced. With a grid of 6, three notes play on 1 3 5 and two
    // on 1 4; the grid is a multiple of either count, so the spacing is exact.
    auto pulses = [grid](int notes) {
        QStringList out;
        for (int i = 0; i < notes; ++i)
            out << QString::number(1 + i * grid / notes);
        return out.join(QLatin1Char(' '));
    };
    EXPECT(cells.at(2) == pulses(a), QStringLiteral("the first part plays on %1").arg(pulses(a)));
    EXPECT(cells.at(3) == pulses(b), QStringLiteral("the second part plays on %1").arg(pulses(b)));
}

// A guitar chord: the open strings E A D G B E raised by their frets sound the listed notes, and
// these are the notes of the chord named.
void checkGuitar(const Table &table, int row, const Row &cells, Faults &faults)
{
    // Cells: chord name, six frets low string first ("x" for a muted string), and the notes
    // sounded.
    NEED(3);
    Note root;
    QString suffix, error;
    EXPECT(parseChordName(cells.at(0), root, suffix), QStringLiteral("chord not read"));
    const QList<Note> chord = root.valid() ? chordNotes(root, suffix, &error) : QList<Note>();
    const QStringList frets = cells.at(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    EXPECT(frets.size() == 6, QStringLiteral("six strings wanted"));
    if (frets.size() != 6 || chord.isEmpty())
        return;
    // Pitch classes of the open strings E A D G B E.
    const int openStrings[6] = {4, 9, 2, 7, 11, 4};
    // For C major "x 3 2 0 1 0": A + 3 = 0, D + 2 = 4, G 7, B + 1 = 0, E 4, so C E G C E.
    QList<int> sounding;
    for (int s = 0; s < 6; ++s)
        if (frets.at(s) != QLatin1String("x"))
            sounding << (openStrings[s] + frets.at(s).toInt()) % 12;
    bool ok = false;
    const QList<Note> listed = parseNotes(cells.at(2), &ok);
    QList<int> listedPitches;
    QSet<int> chordPitches, heard;
    for (const Note &n : listed) {
        listedPitches << pitchClass(n);
        EXPECT(chord.contains(n), QStringLiteral("%1 is not a note of the chord").arg(nameOf(n)));
    }
    for (const Note &n : chord)
        chordPitches << pitchClass(n);
    for (int p : sounding)
        heard << p;
    // The listed notes must match the sounding strings in order, each spelt as a note of the
    // chord, and together the strings must sound every chord tone and no other.
    EXPECT(ok && listedPitches == sounding, QStringLiteral("the strings sound other notes"));
    EXPECT(heard == chordPitches, QStringLiteral("the strings do not sound the whole chord and nothing else"));
}

// Ornaments take the notes next to the written one in the key's scale.
void checkOrnaments(const Table &table, int row, const Row &cells, Faults &faults)
{
    // Cells: ornament, key, written note, notes played.
    NEED(4);
    Key key;
    EXPECT(parseKey(cells.at(1), key), QStringLiteral("key not read"));
    const Note written = parseNote(cells.at(2));
    const QList<Note> scale = key.tonic.valid() ? key.notes() : QList<Note>();
    const int at = scale.indexOf(written);
    EXPECT(at >= 0, QStringLiteral("the written note is not in the key"));
    if (at < 0)
        return;
    // Neighbours wrap around the scale list, so a key's top note has the tonic above it.
    const Note up = scale.at((at + 1) % scale.size()), down = scale.at((at + scale.size() - 1) % scale.size());
    bool ok = false;
    const QList<Note> played = parseNotes(cells.at(3), &ok);
    QList<Note> expected;
    const QString kind = cells.at(0);
    if (kind == QLatin1String("trill")) {
        // A trill may run any even length of four or more, alternating the written note with the
        // one above.
        EXPECT(played.size() >= 4 && played.size() % 2 == 0, QStringLiteral("a trill alternates in pairs"));
        for (int i = 0; i < played.size(); ++i)
            expected << (i % 2 == 0 ? written : up);
    } else if (kind == QLatin1String("upper mordent")) {
        expected = {written, up, written};
    } else if (kind == QLatin1String("lower mordent")) {
        expected = {written, down, written};
    } else if (kind == QLatin1String("turn")) {
        // In C major on E: the upper mordent plays E F E and the turn F E D E.
        expected = {up, written, down, written};
    } else if (kind == QLatin1String("inverted turn")) {
        expected = {down, written, up, written};
    } else {
        faults << where(table, row) + QStringLiteral("unknown ornament");
        return;
    }
    EXPECT(ok && played == expected, QStringLiteral("the %1 plays %2").arg(kind, namesOf(expected)));
}

// A transposing instrument in a key sounds that note for a written C: lower by the interval from
// that note up to C.
void checkTransposing(const Table &table, int row, const Row &cells, Faults &faults)
{
    // Cells: instrument, its key note, the note a written C sounds, and the interval it sounds
    // lower.
    NEED(4);
    const Note key = parseNote(cells.at(1)), sounds = parseNote(cells.at(2));
    EXPECT(key.valid() && sounds == key, QStringLiteral("a written C sounds the instrument's key note"));
    if (!key.valid())
        return;
    // Measured from the key note up to C: B♭ gives a major 2nd, and E♭ gives (0 - 2 + 7) % 7 + 1 =
    // 6 letters over 9 semitones, a major 6th.
    const QString interval = intervalName(key, Note{0, 0}, false);
    EXPECT(cells.at(3) == interval, QStringLiteral("it sounds a %1 lower").arg(interval));
}

// A scale fits a chord when it holds every note of the chord.
void checkChordScale(const Table &table, int row, const Row &cells, Faults &faults)
{
    // Cells: chord symbol, scale name, the scale's notes.
    NEED(3);
    Note root;
    QString suffix, error;
    EXPECT(parseSymbol(cells.at(0), root, suffix), QStringLiteral("symbol not read"));
    Key key;
    EXPECT(parseKey(cells.at(1), key), QStringLiteral("scale not read"));
    if (!root.valid() || !key.tonic.valid())
        return;
    const QList<Note> scale = key.notes();
    bool ok = false;
    EXPECT(parseNotes(cells.at(2), &ok) == scale && ok, QStringLiteral("the scale is %1").arg(namesOf(scale)));
    // Notes are compared by spelling, so a chord tone spelt differently from the scale's note does
    // not count as held.
    for (const Note &n : chordNotes(root, suffix, &error))
        EXPECT(scale.contains(n), QStringLiteral("%1 of the chord is not in the scale").arg(nameOf(n)));
}

const QHash<QString, RowCheck> &rowChecks()
{
    // One function per row, keyed by table class. The degree and solfège kinds are missing here
    // because they need header rows across the whole table.
    static const QHash<QString, RowCheck> checks{
        {QStringLiteral("check-intervals"), checkIntervals},
        {QStringLiteral("check-inversions"), checkInversions},
        {QStringLiteral("check-scales"), checkScales},
        {QStringLiteral("check-triads"), checkTriads},
        {QStringLiteral("check-chordsymbols"), checkChordSymbols},
        {QStringLiteral("check-inversion-bass"), checkInversionBass},
        {QStringLiteral("check-diatonic"), checkDiatonic},
        {QStringLiteral("check-cadences"), checkCadences},
        {QStringLiteral("check-related"), checkRelated},
        {QStringLiteral("check-keysigs"), checkKeySignatures},
        {QStringLiteral("check-enharmonic"), checkEnharmonic},
        {QStringLiteral("check-staff"), checkStaff},
        {QStringLiteral("check-notevalues"), checkNoteValues},
        {QStringLiteral("check-valueequal"), checkValueEqual},
        {QStringLiteral("check-meters"), checkMeters},
        {QStringLiteral("check-subdivision"), checkSubdivision},
        {QStringLiteral("check-polyrhythm"), checkPolyrhythm},
        {QStringLiteral("check-guitar"), checkGuitar},
        {QStringLiteral("check-ornaments"), checkOrnaments},
        {QStringLiteral("check-transposing"), checkTransposing},
        {QStringLiteral("check-chordscale"), checkChordScale},
    };
    return checks;
}

} // namespace

// Reads each table in the page, appending to whatever tables the list already holds. Rows outside
// a table are ignored.
bool readTables(const QByteArray &page, QList<Table> &tables, QString *error)
{
    QXmlStreamReader xml(page);
    Table *table = nullptr;
    QString cell;
    int cellDepth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringRef name = xml.name();
            // A new table takes its name from the class attribute, and later rows go to it until
            // its end tag.
            if (name == QLatin1String("table")) {
                tables.append(Table{xml.attributes().value(QLatin1String("class")).toString(), {}, {}});
                table = &tables.last();
            } else if (table && name == QLatin1String("tr")) {
                table->rows.append(Row());
            } else if (table && (name == QLatin1String("td") || name == QLatin1String("th"))) {
                // A th cell marks the current row as a header, recorded once however many th cells
                // the row has.
                if (name == QLatin1String("th") && !table->headerRows.contains(table->rows.size() - 1))
                    table->headerRows << table->rows.size() - 1;
                cell.clear();
                // Depth counts elements open inside a cell, so text inside inline markup joins the
                // cell and only the cell's own end tag closes it.
                cellDepth = 1;
            } else if (cellDepth > 0) {
                ++cellDepth;
            }
        } else if (xml.isCharacters() && cellDepth > 0) {
            cell += xml.text();
        } else if (xml.isEndElement()) {
            if (cellDepth > 1) {
                --cellDepth;
            } else if (cellDepth == 1) {
                cellDepth = 0;
                // The cell's text is stored with whitespace simplified, which is why the checks
                // compare cells with exact strings.
                if (table && !table->rows.isEmpty())
                    table->rows.last() << cell.simplified();
            } else if (xml.name() == QLatin1String("table")) {
                // Closing the table stops later tr and td elements from being added to it.
                table = nullptr;
            }
        }
    }
    // The page must be well-formed XML. On an error, the position and message go to *error, and
    // tables read before it stay in the list.
    if (xml.hasError()) {
        *error = QStringLiteral("line %1, column %2: %3").arg(xml.lineNumber()).arg(xml.columnNumber()).arg(xml.errorString());
        return false;
    }
    return true;
}

QStringList checkKinds()
{
    // The row-check kinds plus the two table-wide kinds, sorted by name.
    QStringList kinds = rowChecks().keys();
    kinds << QStringLiteral("check-degrees") << QStringLiteral("check-solfege");
    kinds.sort();
    return kinds;
}

// Unknown class names yield a single fault, and header rows are skipped for row checks.
QStringList check(const Table &table)
{
    Faults faults;
    if (table.className == QLatin1String("check-degrees")) {
        checkDegreeTable(table, degreeOfName, faults);
    } else if (table.className == QLatin1String("check-solfege")) {
        checkDegreeTable(table, degreeOfSyllable, faults);
    } else if (rowChecks().contains(table.className)) {
        // Each non-header row is passed with its own index, which the faults use for row numbers.
        const RowCheck &rowCheck = rowChecks()[table.className];
        for (int row = 0; row < table.rows.size(); ++row)
            if (!table.isHeader(row))
                rowCheck(table, row, table.rows.at(row), faults);
    } else {
        faults << QStringLiteral("no check of the kind %1").arg(table.className);
    }
    return faults;
}

} // namespace lessontheory
