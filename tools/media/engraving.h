#pragma once
// A small engraver for the catalogue pictures: music-font glyphs, staff lines, notes with stems,
// flags and beams, slurs and lines, collected as ink in staff spaces (y grows downward, the top
// staff line at 0, the bottom one at 4) and rendered at a given size. Every glyph is drawn by its
// standard code point and checked against the font's own metadata, so a wrong code point fails
// the build instead of drawing the wrong sign.
#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QPainterPath>
#include <QPointF>
#include <QRawFont>
#include <QString>

#include <vector>

namespace media {

class MusicFont
{
public:
    bool load(const QString &fontFile, const QString &metadataFile, QString &error);
    // The glyph's outline in staff spaces with its origin on the baseline; throws for a glyph whose
    // outline does not match the metadata's bounding box.
    QPainterPath glyph(const QString &name) const;
    QRectF box(const QString &name) const { return glyph(name).boundingRect(); }
    QPointF anchor(const QString &glyphName, const QString &anchorName) const;
    double engravingDefault(const QString &name) const;

private:
    QRawFont m_font;
    QJsonObject m_metadata;
    mutable QHash<QString, QPainterPath> m_cache;
};

enum class Stem { Auto, Up, Down };

struct NoteSpec {
    int pitch;          // diatonic number: octave * 7 + letter (C 0 ... B 6); E4 is 30
    int value;          // 1 whole, 2 half, 4 quarter, 8 eighth, 16, 32
    int dots = 0;
    int accidental = 0; // 0 none, 1 sharp, -1 flat, 2 double sharp, -2 double flat, 3 natural
};

int notePitch(char letter, int octave);

class Engraving
{
public:
    explicit Engraving(const MusicFont &font) : m_font(font) {}

    void glyph(const QString &name, double x, double y, double scale = 1.0);
    void glyphCentred(const QString &name, double centreX, double y, double scale = 1.0);
    void rect(double x0, double y0, double x1, double y1);
    void line(QPointF from, QPointF to, double thickness);
    void staff(double x0, double x1);
    void ledgers(double x, double headWidth, int pitch);
    // A curve between two points bulging by height (negative bulges upward).
    void arc(QPointF from, QPointF to, double height);

    static double y(int pitch) { return 4.0 - (pitch - 30) * 0.5; }
    // One note with its own stem and flags; returns the x after it.
    double note(double x, const NoteSpec &spec, Stem stem = Stem::Auto);
    // Beamed notes of one value (8, 16 or 32) spaced by step; returns the x after them.
    double beamed(double x, const std::vector<NoteSpec> &notes, double step, Stem stem = Stem::Auto);
    double width(const QString &glyphName) const { return m_font.box(glyphName).right(); }
    const MusicFont &font() const { return m_font; }

    QRectF bounds() const;
    // Rendered at pixelsPerSpace, the size rounded up to a multiple of scale, black on transparent,
    // as a PNG whose text "Scale" states the scale.
    QByteArray png(double pixelsPerSpace, int scale, double margin = 0.3) const;

private:
    double accidental(double x, const NoteSpec &spec);
    const MusicFont &m_font;
    std::vector<QPainterPath> m_ink;
};

} // namespace media
