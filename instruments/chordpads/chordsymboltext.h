#pragma once
// Draws or measures one chord symbol written in the chord-symbol markup.
//
// Roman numerals: "numeral|figure|figure/bass"; a first figure line starting with "o" or "ø" carries the
// diminished or half-diminished sign. Jazz symbols: "first|middle|last", where "!" toggles superscript
// in the middle part. In both, "#", "b" and "N" are the sharp, flat and natural of the music font and
// "T", "K" and "J" its major-seventh, half-diminished and diminished chord signs.
//
// Made on the stack for one paint or one measurement: without a painter it only measures.
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QSize>
#include <QString>

class QPaintDevice;
class QPainter;

class TChordSymbolText
{
public:
    // Text modes: jazz main text, jazz superscript, roman numeral and bass, roman sign and figures.
    enum Mode { JazzMain = 0, JazzSuperscript = 1, RomanMain = 2, RomanFigures = 3 };

    TChordSymbolText();
    explicit TChordSymbolText(QPaintDevice *device);
    explicit TChordSymbolText(QPainter *painter);
    ~TChordSymbolText();
    TChordSymbolText(const TChordSymbolText &) = delete;
    TChordSymbolText &operator=(const TChordSymbolText &) = delete;

    // The symbol's width and height; with a painter it is also painted inside rect (centred, or from the
    // left edge), in the skin's disabled colour when disabled, else in colour.
    QSize draw(bool jazz, const QString &text, bool disabled, const QRect &rect, bool leftAligned,
               const QColor &colour);

    // The shared font of a mode (the table is made on first use and kept for the process).
    static const QFont &modeFont(int mode);
    // The family asked for and the family that stands in for it where it is not installed.
    static QString fontFamily();
    static QString substituteFamily();

private:
    void selectFont(int mode);
    // Walks one part; returns its width. Paints when a painter is set.
    int run(const QString &part, int partMode, int x, int baseline, int superBaseline);
    int romanLayout(const QString &text, bool paint, bool leftAligned, int width, int height, int *outHeight);
    int jazzLayout(const QString &text, bool paint, bool leftAligned, int width, int height, int *outHeight);
    int tightHeight(int mode, QChar character);

    const QFont *m_font = nullptr;
    QFontMetrics m_metrics;
    QPainter *m_painter = nullptr;
    bool m_paintingActive = false;
    bool m_ownsPainter = false;
    // Whether the walk of a part paints (false while a layout measures its parts).
    bool m_paintLayout = false;
};
