/*
 * Builds small music pictures as filled outlines. MusicFont loads a raw font and its JSON
 * metadata, turns named glyphs into outlines measured in staff spaces, and checks each one against
 * the box the metadata gives for it. Engraving appends glyphs, rectangles, lines and arcs to an
 * ink list in drawing order, and its note and beam helpers combine these using the font's anchors
 * and engraving defaults. png then paints all the ink and returns an indexed PNG of opacity
 * levels. The font must be loaded before any glyph is asked for, and it must outlive every
 * Engraving that refers to it.
 */
#include "engraving.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>

#include <cmath>
#include <stdexcept>

namespace media {

namespace {

// Standard code points of the glyphs the pictures use.
const QHash<QString, char16_t> &codePoints()
{
    // Built once on the first call and shared by every later lookup; glyph throws for any name
    // that is missing here.
    static const QHash<QString, char16_t> table = {
        {"repeatLeft", 0xE040}, {"repeatRight", 0xE041}, {"dalSegno", 0xE045}, {"daCapo", 0xE046},
        {"segno", 0xE047}, {"coda", 0xE048}, {"barlineDouble", 0xE031}, {"barlineFinal", 0xE032},
        {"gClef", 0xE050}, {"cClef", 0xE05C}, {"fClef", 0xE062}, {"unpitchedPercussionClef1", 0xE069},
        {"timeSig0", 0xE080}, {"timeSig2", 0xE082}, {"timeSig3", 0xE083}, {"timeSig4", 0xE084},
        {"timeSig6", 0xE086}, {"timeSig8", 0xE088}, {"timeSigCommon", 0xE08A}, {"timeSigCutCommon", 0xE08B},
        {"noteheadWhole", 0xE0A2}, {"noteheadHalf", 0xE0A3}, {"noteheadBlack", 0xE0A4},
        {"noteDoubleWhole", 0xE1D0}, {"noteWhole", 0xE1D2}, {"noteHalfUp", 0xE1D3}, {"noteQuarterUp", 0xE1D5},
        {"note8thUp", 0xE1D7}, {"note16thUp", 0xE1D9}, {"augmentationDot", 0xE1E7},
        {"flag8thUp", 0xE240}, {"flag8thDown", 0xE241}, {"flag16thUp", 0xE242}, {"flag16thDown", 0xE243},
        {"flag32ndUp", 0xE244}, {"flag32ndDown", 0xE245},
        {"accidentalFlat", 0xE260}, {"accidentalNatural", 0xE261}, {"accidentalSharp", 0xE262},
        {"accidentalDoubleSharp", 0xE263}, {"accidentalDoubleFlat", 0xE264},
        {"articAccentAbove", 0xE4A0}, {"articStaccatoAbove", 0xE4A2}, {"articTenutoAbove", 0xE4A4},
        {"articStaccatissimoAbove", 0xE4A6}, {"articMarcatoAbove", 0xE4AC}, {"articTenutoStaccatoAbove", 0xE4B2},
        {"fermataAbove", 0xE4C0}, {"breathMarkComma", 0xE4CE}, {"caesura", 0xE4D1},
        {"restWhole", 0xE4E3}, {"restHalf", 0xE4E4}, {"restQuarter", 0xE4E5}, {"rest8th", 0xE4E6},
        {"ottavaAlta", 0xE511}, {"dynamicPiano", 0xE520}, {"dynamicForte", 0xE522}, {"dynamicPP", 0xE52B},
        {"dynamicMP", 0xE52C}, {"dynamicMF", 0xE52D}, {"dynamicFF", 0xE52F}, {"dynamicFortePiano", 0xE534},
        {"dynamicSforzato", 0xE539}, {"graceNoteAcciaccaturaStemUp", 0xE560},
        {"graceNoteAppoggiaturaStemUp", 0xE562}, {"ornamentTrill", 0xE566}, {"ornamentTurn", 0xE567},
        {"ornamentTurnInverted", 0xE568}, {"ornamentShortTrill", 0xE56C}, {"ornamentMordent", 0xE56D},
        {"stringsDownBow", 0xE610}, {"stringsUpBow", 0xE612}, {"keyboardPedalPed", 0xE650},
        {"keyboardPedalUp", 0xE655}, {"tuplet0", 0xE880}, {"tuplet1", 0xE881}, {"tuplet2", 0xE882},
        {"tuplet6", 0xE886}, {"metNoteQuarterUp", 0xECA5},
    };
    // A reference to the static table, so callers never copy it.
    return table;
}

// The font is loaded at 100 pixels to the em, four staff spaces.
const double fontPixels = 100.0;
// 100 / 4 gives 25 pixels per staff space, the divisor glyph uses to turn font pixels into staff
// spaces.
const double pixelsPerSpace = fontPixels / 4.0;

} // namespace

// Diatonic number of a letter in an octave: E in octave 4 gives 4 * 7 + 2 = 30, the pitch that y
// places on the bottom staff line.
int notePitch(char letter, int octave)
{
    // The index in this string is the letter's step above C, so 'C' is 0 and 'B' is 6.
    static const char letters[] = "CDEFGAB";
    for (int i = 0; i < 7; ++i)
        if (letters[i] == letter)
            return octave * 7 + i;
    // Only upper-case letters match; any other character throws.
    throw std::runtime_error("bad note letter");
}

// ---- font ----------------------------------------------------------------------------------------

bool MusicFont::load(const QString &fontFile, const QString &metadataFile, QString &error)
{
    // The font is opened at fontPixels, so every outline comes back in that pixel size and glyph
    // rescales it to staff spaces.
    m_font = QRawFont(fontFile, fontPixels);
    if (!m_font.isValid()) {
        error = QStringLiteral("cannot load the music font ") + fontFile;
        return false;
    }
    QFile file(metadataFile);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read the font metadata ") + metadataFile;
        return false;
    }
    // Unreadable JSON gives an empty object, which then fails the glyphBBoxes check below, so load
    // returns false rather than leaving an empty metadata object in place.
    m_metadata = QJsonDocument::fromJson(file.readAll()).object();
    if (!m_metadata.contains(QStringLiteral("glyphBBoxes"))) {
        error = QStringLiteral("the font metadata has no glyph boxes: ") + metadataFile;
        return false;
    }
    return true;
}

QPainterPath MusicFont::glyph(const QString &name) const
{
    // Only outlines that passed the box check are cached, so a failing name is checked again and
    // throws again on each call.
    const auto cached = m_cache.constFind(name);
    if (cached != m_cache.constEnd())
        return cached.value();
    const auto code = codePoints().constFind(name);
    if (code == codePoints().constEnd())
        throw std::runtime_error("no code point for glyph " + name.toStdString());
    // One character must map to exactly one glyph; index 0 means the font has no glyph for that
    // code point.
    const QVector<quint32> indexes = m_font.glyphIndexesForString(QString(QChar(code.value())));
    if (indexes.size() != 1 || indexes.first() == 0)
        throw std::runtime_error("the font has no glyph " + name.toStdString());
    QPainterPath path = m_font.pathForGlyph(indexes.first());
    QTransform toSpaces;
    toSpaces.scale(1.0 / pixelsPerSpace, 1.0 / pixelsPerSpace);
    // With 25 pixels per space, a point 50 font pixels from the origin ends up 2 spaces away.
    path = toSpaces.map(path);
    // The outline must have the box the metadata gives for the name (y up there, down here).
    const QJsonObject box = m_metadata.value(QStringLiteral("glyphBBoxes")).toObject().value(name).toObject();
    // bBoxNE is the upper-right corner and bBoxSW the lower-left, both with y pointing up, which
    // is why the checks below add the y values instead of subtracting them.
    const QJsonArray ne = box.value(QStringLiteral("bBoxNE")).toArray(), sw = box.value(QStringLiteral("bBoxSW")).toArray();
    const QRectF r = path.boundingRect();
    // A twentieth of a staff space, enough to absorb curve and rounding differences between the
    // outline and the metadata box.
    const double tolerance = 0.05;
    if (ne.size() != 2 || sw.size() != 2 || std::abs(r.left() - sw[0].toDouble()) > tolerance
        || std::abs(r.right() - ne[0].toDouble()) > tolerance || std::abs(r.top() + ne[1].toDouble()) > tolerance
        || std::abs(r.bottom() + sw[1].toDouble()) > tolerance)
        throw std::runtime_error("code point of " + name.toStdString() + " does not match the font metadata");
    m_cache.insert(name, path);
    return path;
}

QPointF MusicFont::anchor(const QString &glyphName, const QString &anchorName) const
{
    // A missing glyph or anchor gives an empty array here, which then throws below.
    const QJsonArray a = m_metadata.value(QStringLiteral("glyphsWithAnchors")).toObject().value(glyphName).toObject()
                             .value(anchorName).toArray();
    if (a.size() != 2)
        throw std::runtime_error("no anchor " + anchorName.toStdString() + " on " + glyphName.toStdString());
    // The y is negated to turn the metadata's upward y into the downward y of the ink.
    return {a[0].toDouble(), -a[1].toDouble()};
}

double MusicFont::engravingDefault(const QString &name) const
{
    // A missing or non-numeric entry yields 0.13 spaces, so every thickness and spacing below
    // still gets a value.
    return m_metadata.value(QStringLiteral("engravingDefaults")).toObject().value(name).toDouble(0.13);
}

// ---- drawing -------------------------------------------------------------------------------------

void Engraving::glyph(const QString &name, double x, double y, double scale)
{
    // Translating before scaling maps an outline point p to (x + scale * p.x, y + scale * p.y), so
    // the glyph's origin lands exactly on (x, y) whatever the scale.
    QTransform t;
    t.translate(x, y);
    t.scale(scale, scale);
    // m_font.glyph can throw, in which case nothing is added to the ink.
    m_ink.push_back(t.map(m_font.glyph(name)));
}

void Engraving::glyphCentred(const QString &name, double centreX, double y, double scale)
{
    const QRectF box = m_font.box(name);
    // Shifts x so the centre of the box lands on centreX: for a box from 0 to 1.2 at scale 1, the
    // glyph is drawn at centreX - 0.6.
    glyph(name, centreX - (box.left() + box.width() / 2) * scale, y, scale);
}

void Engraving::rect(double x0, double y0, double x1, double y1)
{
    QPainterPath p;
    // The corners are put in order first, so the two points can be given either way round.
    p.addRect(QRectF(QPointF(std::min(x0, x1), std::min(y0, y1)), QPointF(std::max(x0, x1), std::max(y0, y1))));
    m_ink.push_back(p);
}

void Engraving::line(QPointF from, QPointF to, double thickness)
{
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    // A zero-length line has no direction for the normal, so it draws nothing.
    if (length <= 0)
        return;
    // The unit normal to the line, scaled to half the thickness; the four corners offset by it
    // give a band of the full thickness centred on the line.
    const QPointF n(-d.y() / length * thickness / 2, d.x() / length * thickness / 2);
    QPainterPath p;
    p.moveTo(from + n);
    p.lineTo(to + n);
    p.lineTo(to - n);
    p.lineTo(from - n);
    p.closeSubpath();
    m_ink.push_back(p);
}

void Engraving::staff(double x0, double x1)
{
    const double t = m_font.engravingDefault(QStringLiteral("staffLineThickness"));
    // Five lines centred on y 0 to 4, one staff space apart.
    for (int i = 0; i < 5; ++i)
        rect(x0, i - t / 2, x1, i + t / 2);
}

void Engraving::ledgers(double x, double headWidth, int pitch)
{
    const double t = m_font.engravingDefault(QStringLiteral("legerLineThickness"));
    const double ext = m_font.engravingDefault(QStringLiteral("legerLineExtension"));
    // Ledgers below the staff sit at y 5, 6 and so on down to the note: A3 (pitch 26, y 6) gets
    // two, and B3 (y 5.5) gets one above its head. The 0.01 absorbs floating-point error in y.
    for (double ly = 5; ly <= y(pitch) + 0.01; ly += 1)
        rect(x - ext, ly - t / 2, x + headWidth + ext, ly + t / 2);
    // The same above the staff at y -1, -2 and so on: A5 (pitch 40, y -1) gets one.
    for (double ly = -1; ly >= y(pitch) - 0.01; ly -= 1)
        rect(x - ext, ly - t / 2, x + headWidth + ext, ly + t / 2);
}

void Engraving::arc(QPointF from, QPointF to, double height)
{
    const double end = m_font.engravingDefault(QStringLiteral("slurEndpointThickness"));
    const double mid = m_font.engravingDefault(QStringLiteral("slurMidpointThickness"));
    const QPointF d = to - from;
    // Both control points are offset by 1.33 times height, so the curve's midpoint lies 0.75 *
    // 1.33, about 1.0, times height from the chord, which is almost exactly the requested bulge.
    const QPointF c1 = from + d * 0.25 + QPointF(0, height * 1.33);
    const QPointF c2 = from + d * 0.75 + QPointF(0, height * 1.33);
    // The thickness is added on the side facing the chord: above the curve for a downward bulge
    // and below it for an upward one.
    const double sign = height < 0 ? -1 : 1;
    QPainterPath p;
    p.moveTo(from);
    p.cubicTo(c1, c2, to);
    p.lineTo(to + QPointF(0, -sign * end));
    // The return curve starts end away from the outer one at the tips, and its control points are
    // offset by mid + end, so the closed shape is thin at the ends and thicker in the middle.
    p.cubicTo(c2 + QPointF(0, -sign * (mid + end)), c1 + QPointF(0, -sign * (mid + end)), from + QPointF(0, -sign * end));
    p.closeSubpath();
    m_ink.push_back(p);
}

double Engraving::accidental(double x, const NoteSpec &spec)
{
    QString name;
    switch (spec.accidental) {
    case 1: name = QStringLiteral("accidentalSharp"); break;
    case -1: name = QStringLiteral("accidentalFlat"); break;
    case 2: name = QStringLiteral("accidentalDoubleSharp"); break;
    case -2: name = QStringLiteral("accidentalDoubleFlat"); break;
    case 3: name = QStringLiteral("accidentalNatural"); break;
    // Zero and any value outside the five known ones draw nothing and leave x unchanged.
    default: return x;
    }
    glyph(name, x, y(spec.pitch));
    // The next element starts a quarter space past the right edge of the sign's box.
    return x + width(name) + 0.25;
}

double Engraving::note(double x, const NoteSpec &spec, Stem stem)
{
    // The head starts after any accidental, so x moves right by the sign's width plus its gap.
    x = accidental(x, spec);
    const double ny = y(spec.pitch);
    // Values of 4 and above get a black head and 2 a half head; 1 and any other value get a whole
    // head.
    const QString head = spec.value >= 4 ? QStringLiteral("noteheadBlack")
                                         : (spec.value == 2 ? QStringLiteral("noteheadHalf") : QStringLiteral("noteheadWhole"));
    const double headWidth = width(head);
    ledgers(x, headWidth, spec.pitch);
    glyph(head, x, ny);
    if (spec.value >= 2) {
        // Under Auto, heads below the middle line (y > 2) get an up stem; B4, on the middle line,
        // gets a down stem.
        const bool up = stem == Stem::Up || (stem == Stem::Auto && ny > 2.0);
        const double t = m_font.engravingDefault(QStringLiteral("stemThickness"));
        const QPointF a = m_font.anchor(head, up ? QStringLiteral("stemUpSE") : QStringLiteral("stemDownNW"));
        const double sx = x + a.x(), sy = ny + a.y();
        // Stems are 3.5 spaces long, or 4.25 for values of 32 and above, leaving room for the
        // extra flag.
        const double length = 3.5 + (spec.value >= 32 ? 0.75 : 0);
        const double end = up ? ny - length : ny + length;
        // The up stem ends on the anchor's right edge and reaches left by its thickness, while the
        // down stem starts at the anchor's left edge and reaches right.
        if (up)
            rect(sx - t, end, sx, sy);
        else
            rect(sx, sy, sx + t, end);
        if (spec.value >= 8) {
            // 8 and 16 pick their own flags, and every larger value uses the 32nd flag.
            const QString flag = QStringLiteral("flag%1%2").arg(spec.value == 8 ? QStringLiteral("8th")
                                                                : spec.value == 16 ? QStringLiteral("16th")
                                                                                   : QStringLiteral("32nd"),
                                                              up ? QStringLiteral("Up") : QStringLiteral("Down"));
            glyph(flag, up ? sx - t : sx, end);
        }
    }
    double dotX = x + headWidth + 0.3;
    // A head on a line has an integer y, so its dot moves up half a space into the space above; a
    // head in a space keeps its dot at the head's height.
    const double dotY = std::fmod(std::abs(ny), 1.0) < 0.01 ? ny - 0.5 : ny;
    for (int d = 0; d < spec.dots; ++d) {
        glyph(QStringLiteral("augmentationDot"), dotX, dotY);
        dotX += 0.6;
    }
    // Dots start 0.3 past the head and step 0.6, so one dot returns x + headWidth + 1.0.
    return x + headWidth + (spec.dots > 0 ? 0.4 + 0.6 * spec.dots : 0);
}

double Engraving::beamed(double x, const std::vector<NoteSpec> &notes, double step, Stem stem)
{
    if (notes.empty())
        return x;
    // The mean head position picks the stem direction under Auto, in the same way as note does for
    // a single head.
    double mean = 0;
    for (const NoteSpec &n : notes)
        mean += y(n.pitch);
    mean /= double(notes.size());
    const bool up = stem == Stem::Up || (stem == Stem::Auto && mean > 2.0);
    const QString head = QStringLiteral("noteheadBlack");
    const double headWidth = width(head);
    const double t = m_font.engravingDefault(QStringLiteral("stemThickness"));
    const double beamT = m_font.engravingDefault(QStringLiteral("beamThickness"));
    const double gap = m_font.engravingDefault(QStringLiteral("beamSpacing"));
    // Only the first note's value sets the beam count: 8 gives one beam, 16 two, and anything else
    // three.
    const int beams = notes.front().value == 8 ? 1 : (notes.front().value == 16 ? 2 : 3);
    // The head nearest the beam: the highest one (smallest y) for up stems and the lowest for down
    // stems.
    double extreme = up ? 1e9 : -1e9;
    for (const NoteSpec &n : notes)
        extreme = up ? std::min(extreme, y(n.pitch)) : std::max(extreme, y(n.pitch));
    // Each extra beam lengthens the stems by three quarters of a beam plus a gap, so the innermost
    // beam keeps clear of the heads.
    const double length = 3.25 + (beams - 1) * (beamT + gap) * 0.75;
    // The beam is horizontal, at least length away from the extreme head, and never further from
    // the middle line than 1.5 above or 2.5 below it, so the stems of short notes still reach the
    // middle of the staff.
    const double beamY = up ? std::min(extreme - length, 1.5) : std::max(extreme + length, 2.5);
    std::vector<double> stems;
    for (const NoteSpec &n : notes) {
        x = accidental(x, n);
        const double ny = y(n.pitch);
        ledgers(x, headWidth, n.pitch);
        glyph(head, x, ny);
        const QPointF a = m_font.anchor(head, up ? QStringLiteral("stemUpSE") : QStringLiteral("stemDownNW"));
        // sx is always the stem's left edge, so beams can span from the first stem's sx to the
        // last stem's sx + t.
        const double sx = up ? x + a.x() - t : x + a.x();
        if (up)
            rect(sx, beamY, sx + t, ny + a.y());
        else
            rect(sx, ny + a.y(), sx + t, beamY);
        stems.push_back(sx);
        // step is added after any accidental has already moved x, so a sign widens the gap before
        // its own note.
        x += step;
    }
    for (int b = 0; b < beams; ++b) {
        const double offset = b * (beamT + gap);
        // Up-stem beams stack down from beamY toward the heads, and down-stem beams stack up from
        // it.
        const double y0 = up ? beamY + offset : beamY - offset - beamT;
        rect(stems.front(), y0, stems.back() + t, y0 + beamT);
    }
    // The loop advanced x one step past the last head, so this returns the right edge of the last
    // head.
    return x - step + headWidth;
}

QRectF Engraving::bounds() const
{
    // Starts from a null rectangle and unites it with every path's box; with no ink the result
    // stays null.
    QRectF r;
    for (const QPainterPath &p : m_ink)
        r = r.united(p.boundingRect());
    return r;
}

QByteArray Engraving::png(double pixelsPerSpace, int scale, double margin) const
{
    const QRectF r = bounds().adjusted(-margin, -margin, margin, margin);
    // The pixel size is rounded up to a multiple of scale: 213 pixels at scale 4 becomes
    // ceil(53.25) * 4 = 216.
    const int w = int(std::ceil(r.width() * pixelsPerSpace / scale)) * scale;
    const int h = int(std::ceil(r.height() * pixelsPerSpace / scale)) * scale;
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter is scoped so that it finishes painting before the image is converted below.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Centred in the rounded-up size.
        painter.translate((w - r.width() * pixelsPerSpace) / 2, (h - r.height() * pixelsPerSpace) / 2);
        painter.scale(pixelsPerSpace, pixelsPerSpace);
        // Applied last, so this runs first on each point: it moves the margin's top-left corner to
        // the origin before the scale to pixels.
        painter.translate(-r.topLeft());
        for (const QPainterPath &p : m_ink)
            painter.fillPath(p, Qt::black);
    }
    // Black in 256 levels of opacity: an indexed picture a third the size of a full-colour one.
    QVector<QRgb> levels;
    // Palette entry a is black at opacity a, so each pixel's index is exactly its alpha.
    for (int a = 0; a < 256; ++a)
        levels << qRgba(0, 0, 0, a);
    QImage indexed(w, h, QImage::Format_Indexed8);
    indexed.setColorTable(levels);
    // Converted to non-premultiplied colour so the alpha can be read directly; with black ink the
    // alpha alone holds the picture.
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < h; ++row) {
        const QRgb *in = reinterpret_cast<const QRgb *>(straight.constScanLine(row));
        uchar *out = indexed.scanLine(row);
        for (int col = 0; col < w; ++col)
            out[col] = uchar(qAlpha(in[col]));
    }
    // Stored as a PNG text entry alongside the image.
    indexed.setText(QStringLiteral("Scale"), QString::number(scale));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // The whole PNG is built in memory; a failed write throws instead of returning partial bytes.
    if (!writer.write(indexed))
        throw std::runtime_error("cannot write a PNG picture");
    return bytes;
}

} // namespace media
