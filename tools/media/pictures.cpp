// Pictures of the knowledge catalogues: the notation signs of C_SYMBOL (drawn at four times their
// display size), the ornaments of C_ORNAMENT as written and as played (twice their display size),
// and the solfege hand signs of C_SOLFEGE from the drawings in handsigns/.
#include "engraving.h"
#include "media.h"
#include "sqlscript.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <QSvgRenderer>

#include <functional>
#include <stdexcept>

namespace media {

namespace {

// Display size: eight pixels to the staff space for the symbols; the ornaments, whose signs and small
// accidentals must read at a glance, twelve (a staff 48 pixels high, larger than the drills' notation).
const double displaySpace = 8.0;
const double ornamentSpace = 12.0;
const int symbolScale = 4;
const int ornamentScale = 2;

NoteSpec n(char letter, int octave, int value, int accidental = 0, int dots = 0)
{
    return {notePitch(letter, octave), value, dots, accidental};
}

void dynamic(Engraving &e, const char *glyph)
{
    e.glyph(QString::fromLatin1(glyph), 0, 0);
}

// A note in the third space with a sign above it.
void noteWithSign(Engraving &e, const char *sign, double gap)
{
    // The staff runs from x 0 to x 4; the note at x 1.4 and its sign both fall inside it.
    e.staff(0, 4);
    const NoteSpec note = n('C', 5, 4);
    e.note(1.4, note, Stem::Down);
    // The sign is centred over the notehead: the note's x plus half the width of a black notehead.
    const double headCentre = 1.4 + e.width(QStringLiteral("noteheadBlack")) / 2;
    // Smaller y is higher, so std::min takes whichever place is higher: gap above the note, or 0.9
    // − gap. With gap 1.0 the sign never sits lower than y −0.1, however low the note is.
    e.glyphCentred(QString::fromLatin1(sign), headCentre, std::min(Engraving::y(note.pitch) - gap, 0.0 - gap + 0.9));
}

void timeSignature(Engraving &e, const char *top, const char *bottom)
{
    e.staff(0, 4);
    // Both numerals are centred at x 2, the middle of the 4-wide staff; the top one is at y 1 and
    // the bottom one at y 3.
    e.glyphCentred(QString::fromLatin1(top), 2, 1);
    e.glyphCentred(QString::fromLatin1(bottom), 2, 3);
}

void noteWithAccidental(Engraving &e, const NoteSpec &note)
{
    e.staff(0, 5);
    // The note's accidental comes from the NoteSpec, and its stem direction is left to note's
    // default argument.
    e.note(1.0, note);
}

void restOnStaff(Engraving &e, const char *rest, double y)
{
    e.staff(0, 4);
    e.glyphCentred(QString::fromLatin1(rest), 2, y);
}

void hairpin(Engraving &e, bool opening)
{
    // The stroke thickness comes from the font's engraving defaults, so the lines match the font's
    // own hairpins.
    const double t = e.font().engravingDefault(QStringLiteral("hairpinThickness"));
    // Both strokes start at the point, at x 0 when opening and x 8 otherwise, halfway down a
    // 1.2-high mouth at the other end.
    const QPointF point(opening ? 0 : 8, 0.6), a(opening ? 8 : 0, 0), b(opening ? 8 : 0, 1.2);
    e.line(point, a, t);
    e.line(point, b, t);
}

void ottava(Engraving &e)
{
    e.staff(0, 9);
    // The four notes start at x 1 and are two spaces apart, giving x 1, 3, 5 and 7.
    const std::vector<NoteSpec> notes{n('G', 5, 4), n('A', 5, 4), n('B', 5, 4), n('C', 6, 4)};
    double x = 1.0;
    for (const NoteSpec &note : notes) {
        e.note(x, note, Stem::Down);
        x += 2.0;
    }
    e.glyph(QStringLiteral("ottavaAlta"), 0.6, -2.2);
    const double t = e.font().engravingDefault(QStringLiteral("octaveLineThickness"));
    // Dashes 0.5 long start every 0.9 from x 4.5 while dx < 8.4: at 4.5, 5.4, 6.3, 7.2 and 8.1.
    // That makes five dashes on y −2.9, the last ending at 8.6.
    for (double dx = 4.5; dx < 8.4; dx += 0.9)
        e.rect(dx, -2.9 - t / 2, dx + 0.5, -2.9 + t / 2);
    // The closing hook is a stroke t wide whose right edge is at 8.6, flush with the last dash,
    // running down from the line to y −2.0.
    e.rect(8.6 - t, -2.9 - t / 2, 8.6, -2.0);
}

void volta(Engraving &e)
{
    e.staff(0, 13);
    const double t = e.font().engravingDefault(QStringLiteral("repeatEndingLineThickness"));
    e.glyphCentred(QStringLiteral("restWhole"), 3.2, 1);
    // Subtracting the glyph's width puts its right edge at x 6.6; the final barline is placed the
    // same way at 13, the staff's end.
    e.glyph(QStringLiteral("repeatRight"), 6.6 - e.width(QStringLiteral("repeatRight")), 4);
    e.glyphCentred(QStringLiteral("restWhole"), 9.8, 1);
    e.glyph(QStringLiteral("barlineFinal"), 13 - e.width(QStringLiteral("barlineFinal")), 4);
    for (int i = 0; i < 2; ++i) {
        // The first bracket spans x 0.4 to 6.3 and the second x 6.9 to 12.6, one over each bar.
        const double x0 = i == 0 ? 0.4 : 6.9, x1 = i == 0 ? 6.3 : 12.6;
        e.rect(x0, -2.2 - t / 2, x1, -2.2 + t / 2);
        // The left hook hangs from the bracket line at y −2.2 down to −0.8; there is no hook on
        // the right.
        e.rect(x0, -2.2, x0 + t, -0.8);
        // The trailing argument scales the glyph, here to 0.7, so the number and its dot sit small
        // inside the bracket.
        e.glyph(i == 0 ? QStringLiteral("tuplet1") : QStringLiteral("tuplet2"), x0 + 0.4, -0.75, 0.7);
        e.glyph(QStringLiteral("augmentationDot"), x0 + 1.45, -0.95, 0.9);
    }
}

void metronome(Engraving &e)
{
    e.glyph(QStringLiteral("metNoteQuarterUp"), 0, 0);
    const double t = 0.16;
    // Two bars 1.0 long, 0.4 apart, follow the note glyph as an equals sign; their thickness is
    // fixed at 0.16 rather than taken from the font.
    e.rect(1.9, -0.45 - t / 2, 2.9, -0.45 + t / 2);
    e.rect(1.9, -0.05 - t / 2, 2.9, -0.05 + t / 2);
    e.glyph(QStringLiteral("tuplet6"), 3.3, 0.2);
    e.glyph(QStringLiteral("tuplet0"), 4.7, 0.2);
}

// The picture of each supplied symbol, by SYMBOL_NUM.
const std::vector<std::pair<int, std::function<void(Engraving &)>>> &symbols()
{
    // Built once, on the first call. Each entry pairs the SYMBOL_NUM it updates with a lambda that
    // draws into the fresh Engraving writePictures hands it. The numbers are keys and must match
    // C_SYMBOL's rows.
    static const std::vector<std::pair<int, std::function<void(Engraving &)>>> list = {
        {1, [](Engraving &e) { noteWithSign(e, "fermataAbove", 1.0); }},
        {2, [](Engraving &e) { e.staff(0, 4); e.glyphCentred(QStringLiteral("timeSigCommon"), 2, 2); }},
        {3, [](Engraving &e) { hairpin(e, true); }},
        {4, [](Engraving &e) { dynamic(e, "dynamicForte"); }},
        {5, [](Engraving &e) { hairpin(e, false); }},
        {6, [](Engraving &e) { dynamic(e, "dynamicPiano"); }},
        {7, [](Engraving &e) { noteWithSign(e, "articStaccatoAbove", 0.85); }},
        {8, [](Engraving &e) { noteWithSign(e, "articAccentAbove", 0.85); }},
        {9, [](Engraving &e) { noteWithSign(e, "articTenutoAbove", 0.75); }},
        {10, [](Engraving &e) { noteWithAccidental(e, n('G', 4, 1, 1)); }},
        {11, [](Engraving &e) { noteWithAccidental(e, n('B', 4, 1, -1)); }},
        {12, [](Engraving &e) { noteWithAccidental(e, n('F', 5, 1, 3)); }},
        {13, [](Engraving &e) { e.glyph(QStringLiteral("noteQuarterUp"), 0, 0); }},
        {14, [](Engraving &e) { e.glyph(QStringLiteral("noteHalfUp"), 0, 0); }},
        {15, [](Engraving &e) { e.glyph(QStringLiteral("noteWhole"), 0, 0); }},
        {16, [](Engraving &e) { e.staff(0, 5); e.glyph(QStringLiteral("repeatRight"), 5 - e.width(QStringLiteral("repeatRight")), 4); }},
        {17, [](Engraving &e) { e.glyph(QStringLiteral("segno"), 0, 0); }},
        {18, [](Engraving &e) { e.glyph(QStringLiteral("coda"), 0, 0); }},
        {19, [](Engraving &e) { e.staff(0, 4.5); e.glyph(QStringLiteral("gClef"), 0.8, 3); }},
        {20, [](Engraving &e) { e.staff(0, 4.5); e.glyph(QStringLiteral("fClef"), 0.8, 1); }},
        {21, [](Engraving &e) {
             e.staff(0, 6);
             // The breath mark sits at x 3.0, between the two notes at 1.0 and 4.2.
             e.note(1.0, n('C', 5, 4), Stem::Down);
             e.glyph(QStringLiteral("breathMarkComma"), 3.0, -0.4);
             e.note(4.2, n('C', 5, 4), Stem::Down);
         }},
        {22, [](Engraving &e) { e.staff(0, 4); e.glyphCentred(QStringLiteral("timeSigCutCommon"), 2, 2); }},
        {23, [](Engraving &e) { timeSignature(e, "timeSig3", "timeSig4"); }},
        {24, [](Engraving &e) { timeSignature(e, "timeSig6", "timeSig8"); }},
        {25, [](Engraving &e) { timeSignature(e, "timeSig2", "timeSig4"); }},
        {26, [](Engraving &e) { metronome(e); }},
        {27, [](Engraving &e) {
             e.staff(0, 6);
             // The caesura at x 2.8 needs a wider gap than the breath mark, so the second note
             // moves to 4.6.
             e.note(1.0, n('C', 5, 4), Stem::Down);
             e.glyph(QStringLiteral("caesura"), 2.8, 0);
             e.note(4.6, n('C', 5, 4), Stem::Down);
         }},
        {28, [](Engraving &e) { dynamic(e, "dynamicFF"); }},
        {29, [](Engraving &e) { dynamic(e, "dynamicPP"); }},
        {30, [](Engraving &e) { dynamic(e, "dynamicMF"); }},
        {31, [](Engraving &e) { dynamic(e, "dynamicMP"); }},
        {32, [](Engraving &e) { dynamic(e, "dynamicSforzato"); }},
        {33, [](Engraving &e) { dynamic(e, "dynamicFortePiano"); }},
        {34, [](Engraving &e) { noteWithSign(e, "articStaccatissimoAbove", 0.8); }},
        {35, [](Engraving &e) { noteWithSign(e, "articMarcatoAbove", 0.85); }},
        {36, [](Engraving &e) {
             e.staff(0, 9);
             const std::vector<NoteSpec> notes{n('E', 4, 4), n('F', 4, 4), n('G', 4, 4), n('A', 4, 4)};
             double x = 1.0;
             for (const NoteSpec &note : notes) {
                 e.note(x, note, Stem::Up);
                 x += 2.0;
             }
             // The slur runs under the heads (larger y is lower) from the first note at E4 to the
             // last at A4, 0.8 below each head's line, so it follows the rise.
             e.arc(QPointF(1.6, Engraving::y(notes.front().pitch) + 0.8), QPointF(7.6, Engraving::y(notes.back().pitch) + 0.8), 0.9);
         }},
        {37, [](Engraving &e) { noteWithSign(e, "articTenutoStaccatoAbove", 0.8); }},
        {38, [](Engraving &e) { noteWithAccidental(e, n('F', 4, 1, 2)); }},
        {39, [](Engraving &e) { noteWithAccidental(e, n('B', 4, 1, -2)); }},
        {40, [](Engraving &e) { ottava(e); }},
        {41, [](Engraving &e) { e.glyph(QStringLiteral("note8thUp"), 0, 0); }},
        {42, [](Engraving &e) { e.glyph(QStringLiteral("note16thUp"), 0, 0); }},
        {43, [](Engraving &e) {
             e.glyph(QStringLiteral("noteQuarterUp"), 0, 0);
             e.glyph(QStringLiteral("augmentationDot"), 1.65, 0);
         }},
        {44, [](Engraving &e) { e.glyph(QStringLiteral("noteDoubleWhole"), 0, 0); }},
        {45, [](Engraving &e) { restOnStaff(e, "restQuarter", 2); }},
        {46, [](Engraving &e) { restOnStaff(e, "restHalf", 2); }},
        {47, [](Engraving &e) { restOnStaff(e, "restWhole", 1); }},
        {48, [](Engraving &e) { restOnStaff(e, "rest8th", 2); }},
        {49, [](Engraving &e) {
             e.staff(0, 7);
             e.note(1.0, n('G', 4, 2), Stem::Up);
             e.note(4.6, n('G', 4, 2), Stem::Up);
             // The tie joins the two G4 half notes 0.7 below their head line, from just after the
             // first head at x 2.4 to before the second at 4.4.
             e.arc(QPointF(2.4, Engraving::y(notePitch('G', 4)) + 0.7), QPointF(4.4, Engraving::y(notePitch('G', 4)) + 0.7), 0.6);
         }},
        {50, [](Engraving &e) { e.staff(0, 5); e.glyph(QStringLiteral("repeatLeft"), 0, 4); }},
        {51, [](Engraving &e) { e.glyph(QStringLiteral("daCapo"), 0, 0); }},
        {52, [](Engraving &e) { e.glyph(QStringLiteral("dalSegno"), 0, 0); }},
        {53, [](Engraving &e) { e.staff(0, 6); e.glyph(QStringLiteral("barlineDouble"), 3, 4); }},
        {54, [](Engraving &e) { e.staff(0, 5); e.glyph(QStringLiteral("barlineFinal"), 5 - e.width(QStringLiteral("barlineFinal")), 4); }},
        {55, [](Engraving &e) { volta(e); }},
        {56, [](Engraving &e) { e.staff(0, 4.5); e.glyph(QStringLiteral("cClef"), 0.8, 2); }},
        {57, [](Engraving &e) { e.staff(0, 4.5); e.glyph(QStringLiteral("cClef"), 0.8, 1); }},
        {58, [](Engraving &e) {
             e.glyph(QStringLiteral("keyboardPedalPed"), 0, 0);
             e.glyph(QStringLiteral("keyboardPedalUp"), 5.2, 0);
         }},
        {59, [](Engraving &e) { e.glyph(QStringLiteral("stringsDownBow"), 0, 0); }},
        {60, [](Engraving &e) { e.glyph(QStringLiteral("stringsUpBow"), 0, 0); }},
        {61, [](Engraving &e) { e.staff(0, 4); e.glyph(QStringLiteral("unpitchedPercussionClef1"), 1.2, 2); }},
    };
    return list;
}

// ---- ornaments -----------------------------------------------------------------------------------

struct Ornament {
    // The ORNAMENT_NUM of the row in C_ORNAMENT that the pictures update.
    int number;
    // Used both to index signOf and to choose the case in playedPicture, so it must lie between 0
    // and 6.
    int type;       // 0 trill ... 6 lower mordent
    char letter;    // the ornamented note
    int octave;
    // writePictures checks only this field to decide whether an ornament has an accidental
    // variant: zero here means no variant, whatever lowerAccidental holds.
    int upperAccidental; // the accidental of the variant that alters the upper or lower note
    // Used instead of upperAccidental for types 1 and 6, whose variant alters the lower note.
    int lowerAccidental;
};

const char *signOf(int type)
{
    // Types 3 and 4 have no sign (nullptr) because writtenPicture draws them with a grace note.
    // The array is indexed without a range check.
    static const char *signs[] = {"ornamentTrill", "ornamentTurn", "ornamentTurnInverted", nullptr, nullptr,
                                  "ornamentShortTrill", "ornamentMordent"};
    return signs[type];
}

// The treble staff and clef the ornaments are shown on; returns where the notes begin.
double clefStaff(Engraving &e, double width)
{
    // playedPicture passes width 0 and draws the staff again once its notes' end is known. The
    // returned 4.2 is the first x clear of the clef.
    e.staff(0, width);
    e.glyph(QStringLiteral("gClef"), 0.5, 3);
    return 4.2;
}

const char *accidentalGlyph(int accidental)
{
    // Any accidental that is not positive gives the flat, zero included, so both callers test for
    // a nonzero accidental first.
    return accidental > 0 ? "accidentalSharp" : "accidentalFlat";
}

// The written ornament: the note with its sign (and the sign's accidental) or grace note.
QByteArray writtenPicture(const MusicFont &font, const Ornament &o, int accidental, bool below)
{
    Engraving e(font);
    const int pitch = notePitch(o.letter, o.octave);
    const double x = clefStaff(e, 8.5);
    double noteX = x + 1.2;
    // Types 3 and 4 draw a grace note one step above at the note's old place, x 4.2 + 1.2 = 5.4,
    // and move the main note to 6.6.
    if (o.type == 3 || o.type == 4) {
        // The grace note is the note above.
        const QString grace = o.type == 3 ? QStringLiteral("graceNoteAppoggiaturaStemUp") : QStringLiteral("graceNoteAcciaccaturaStemUp");
        e.glyph(grace, x, Engraving::y(pitch + 1));
        noteX = x + 2.4;
    }
    // The stem is predicted from the note's place: below the middle line (y > 2) it rises, so the
    // sign must clear about 4.1 above the head instead of 1.0.
    const bool stemUp = Engraving::y(pitch) > 2.0;
    e.note(noteX, {pitch, 4, 0, 0}, Stem::Auto);
    const char *sign = signOf(o.type);
    if (sign) {
        const double centre = noteX + e.width(QStringLiteral("noteheadBlack")) / 2;
        // Stacked upward above the staff and the stem: the sign, with a small accidental above it
        // (upper note) or between it and the staff (lower note).
        double base = std::min(-0.6, stemUp ? Engraving::y(pitch) - 4.1 : Engraving::y(pitch) - 1.0);
        const double accScale = 0.6;
        if (accidental != 0 && below) {
            const QRectF box = font.box(QString::fromLatin1(accidentalGlyph(accidental)));
            // Subtracting the scaled box bottom puts the accidental's lowest ink on base. base
            // then rises by its scaled height plus a gap of 0.3, so the sign lands above it.
            e.glyphCentred(QString::fromLatin1(accidentalGlyph(accidental)), centre, base - box.bottom() * accScale, accScale);
            base -= box.height() * accScale + 0.3;
        }
        const QRectF signBox = font.box(QString::fromLatin1(sign));
        // The sign's bottom is placed on base in the same way, unscaled. base then rises past the
        // sign for a possible upper-note accidental.
        e.glyphCentred(QString::fromLatin1(sign), centre, base - signBox.bottom());
        base -= signBox.height() + 0.3;
        if (accidental != 0 && !below) {
            const QRectF box = font.box(QString::fromLatin1(accidentalGlyph(accidental)));
            e.glyphCentred(QString::fromLatin1(accidentalGlyph(accidental)), centre, base - box.bottom() * accScale, accScale);
        }
    }
    // 12 × 2 = 24 pixels to the staff space, at twice the display size.
    return e.png(ornamentSpace * ornamentScale, ornamentScale);
}

// How it is played, in the time of the written quarter note.
QByteArray playedPicture(const MusicFont &font, const Ornament &o, int upperAcc, int lowerAcc, bool withTurn)
{
    Engraving e(font);
    const int main = notePitch(o.letter, o.octave);
    // The main note, the step above with upperAcc and the step below with lowerAcc. Their value of
    // 0 is always replaced through the of lambda before they are drawn.
    const NoteSpec m{main, 0, 0, 0}, up{main + 1, 0, 0, upperAcc}, low{main - 1, 0, 0, lowerAcc};
    auto of = [](NoteSpec s, int value) {
        s.value = value;
        return s;
    };
    // plain strips the accidental, so in the trill only the first upper note shows it, as within
    // one beat it carries on.
    auto plain = [](NoteSpec s) {
        s.accidental = 0;
        return s;
    };
    // The notes start at 4.2 + 0.8 = 5.0.
    double x = clefStaff(e, 0);
    x += 0.8;
    switch (o.type) {
    // The trill is eight thirty-seconds (a quarter) alternating main and upper, main first: the
    // main note at indices 0, 2, 4 and 6, the upper at 1, 3, 5 and 7.
    case 0: {
        std::vector<NoteSpec> notes;
        for (int i = 0; i < 4; ++i) {
            notes.push_back(of(m, 32));
            notes.push_back(of(i == 0 ? up : plain(up), 32));
        }
        if (withTurn) {
            // The turned ending replaces the last pair, giving …upper, lower, main.
            notes[6] = of(low, 32);
            notes[7] = of(m, 32);
        }
        // beamed returns the x after the group; the last argument is the spacing between notes.
        x = e.beamed(x, notes, 1.7);
        break;
    }
    case 1: x = e.beamed(x, {of(up, 16), of(m, 16), of(low, 16), of(m, 16)}, 2.2); break;
    case 2: x = e.beamed(x, {of(low, 16), of(m, 16), of(up, 16), of(m, 16)}, 2.2); break;
    // The appoggiatura takes half the beat: upper then main as two eighths.
    case 3: x = e.beamed(x, {of(up, 8), of(m, 8)}, 2.8); break;
    case 4: {
        // The acciaccatura adds up to a quarter: a thirty-second (1/32) plus a double-dotted
        // eighth (4/32 + 2/32 + 1/32 = 7/32).
        x = e.note(x, of(up, 32));
        NoteSpec held = of(m, 8);
        held.dots = 2;
        x = e.note(x + 1.2, held);
        break;
    }
    case 5:
    case 6: {
        // The mordents also add up to a quarter: two thirty-seconds (2/32) plus a dotted eighth
        // (6/32). Type 5 uses the upper note and type 6 the lower.
        x = e.beamed(x, {of(m, 32), of(o.type == 5 ? up : low, 32)}, 1.8);
        NoteSpec held = of(m, 8);
        held.dots = 1;
        x = e.note(x + 1.2, held);
        break;
    }
    // No row in ornaments() uses any other type.
    default: throw std::runtime_error("unknown ornament type");
    }
    // The staff is drawn last, to 1.2 past the final note, so the picture's width follows its
    // notes.
    e.staff(0, x + 1.2);
    return e.png(ornamentSpace * ornamentScale, ornamentScale);
}

// Group 1 on E (the semitone above, the tone below), group 2 on A (the tone above and below); the
// accidental variants sharpen the upper note on E and flatten it on A, and sharpen the lower note.
const std::vector<Ornament> &ornaments()
{
    // Each of the seven types appears once on E and once on A. The grace-note types 3 and 4 have
    // zero accidentals and so get no accidental variant.
    static const std::vector<Ornament> list = {
        {1, 0, 'E', 5, 1, 1}, {2, 1, 'E', 5, 1, 1}, {3, 2, 'E', 5, 1, 1}, {4, 3, 'E', 5, 0, 0}, {5, 4, 'E', 5, 0, 0},
        {6, 5, 'E', 5, 1, 1}, {7, 6, 'E', 5, 1, 1}, {8, 0, 'A', 4, -1, 1}, {9, 1, 'A', 4, -1, 1}, {10, 2, 'A', 4, -1, 1},
        {11, 3, 'A', 4, 0, 0}, {12, 4, 'A', 4, 0, 0}, {13, 5, 'A', 4, -1, 1}, {14, 6, 'A', 4, -1, 1},
    };
    return list;
}

QByteArray handSign(const QString &file)
{
    // A file that is missing or does not parse gives an invalid renderer and stops the whole run
    // with an exception.
    QSvgRenderer svg(file);
    if (!svg.isValid())
        throw std::runtime_error("cannot read the hand sign " + file.toStdString());
    // Every hand sign is drawn into a 200 × 200 transparent square, whatever the SVG's own size
    // is.
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter lives in its own scope so that it has finished with the image before the
        // image is encoded.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
    }
    // Stored as a text entry of the PNG.
    image.setText(QStringLiteral("Scale"), QStringLiteral("1"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Converts from premultiplied to straight alpha before encoding.
    if (!writer.write(image.convertToFormat(QImage::Format_ARGB32)))
        throw std::runtime_error("cannot write a PNG picture");
    return bytes;
}

} // namespace

bool writePictures(SqlScript &sql, SqlScript &ornamentSql, const PictureSources &sources, QString &error)
{
    MusicFont font;
    // A font that fails to load is the only failure reported through error and false. A failed
    // hand sign or ornament throws instead.
    if (!font.load(sources.fontFile, sources.metadataFile, error))
        return false;

    sql.comment(QStringLiteral("Symbol pictures, drawn at four times their display size."));
    for (const auto &symbol : symbols()) {
        // Each symbol gets a fresh Engraving, so nothing from one picture carries into the next.
        // Each is written at 8 × 4 = 32 pixels to the staff space.
        Engraving e(font);
        symbol.second(e);
        sql.updateBlob(QStringLiteral("C_SYMBOL"), QStringLiteral("QUESTION"), e.png(displaySpace * symbolScale, symbolScale),
                       QStringLiteral("SYMBOL_NUM = %1").arg(symbol.first));
    }
    // The symbols are committed before the ornament script starts; the hand signs later go into
    // the same sql script, in a transaction of their own.
    sql.commit();

    ornamentSql.comment(QStringLiteral("Ornament pictures, drawn at twice their display size: as written and as played, "
                                       "with accidental variants and, for trills, the ending with a turn."));
    for (const Ornament &o : ornaments()) {
        const QString key = QStringLiteral("ORNAMENT_NUM = %1").arg(o.number);
        // Every ornament gets the plain pair: QUESTION as written, ANSWER as played.
        ornamentSql.updateBlob(QStringLiteral("C_ORNAMENT"), QStringLiteral("QUESTION"), writtenPicture(font, o, 0, false), key);
        ornamentSql.updateBlob(QStringLiteral("C_ORNAMENT"), QStringLiteral("ANSWER"), playedPicture(font, o, 0, 0, false), key);
        if (o.upperAccidental != 0) {
            // Trills, upper mordents and inverted turns alter the note above; turns and lower
            // mordents the note below.
            const bool lower = o.type == 1 || o.type == 6;
            // For example, row 9 (a turn on A) gives lower = true and accidental 1, drawn below
            // the sign and played on the lower note. Row 8 (a trill on A) gives lower = false and
            // a flat on the upper note.
            const int accidental = lower ? o.lowerAccidental : o.upperAccidental;
            ornamentSql.updateBlob(QStringLiteral("C_ORNAMENT"), QStringLiteral("QUESTION_ACC"), writtenPicture(font, o, accidental, lower), key);
            ornamentSql.updateBlob(QStringLiteral("C_ORNAMENT"), QStringLiteral("ANSWER_ACC"), playedPicture(font, o, lower ? 0 : accidental, lower ? accidental : 0, false), key);
        }
        // Only trills (type 0) get the ending with a turn.
        if (o.type == 0)
            ornamentSql.updateBlob(QStringLiteral("C_ORNAMENT"), QStringLiteral("ANSWER_TURN"), playedPicture(font, o, 0, 0, true), key);
    }
    ornamentSql.commit();

    sql.comment(QStringLiteral("Solfege hand signs."));
    // The list's order gives SOLFEGE_NUM: do is 1 and ti is 7. Each name is also the SVG file name
    // in the hand-sign folder.
    const QStringList signs{QStringLiteral("do"), QStringLiteral("re"), QStringLiteral("mi"), QStringLiteral("fa"),
                            QStringLiteral("sol"), QStringLiteral("la"), QStringLiteral("ti")};
    for (int i = 0; i < signs.size(); ++i)
        sql.updateBlob(QStringLiteral("C_SOLFEGE"), QStringLiteral("PIC_1"),
                       handSign(QDir(sources.handSignFolder).filePath(signs[i] + QStringLiteral(".svg"))),
                       QStringLiteral("SOLFEGE_NUM = %1").arg(i + 1));
    sql.commit();
    return true;
}

} // namespace media
