#pragma once
// A child widget that draws one duration glyph (a note value with dots, or a rest) at a scale.
#include <QColor>
#include <QWidget>

class TNotationDuration : public QWidget
{
    Q_OBJECT
public:
    // glyph 0 draws a note value; scale in percent.
    TNotationDuration(QWidget *parent, int glyph, int bottomMargin, int scale, int noteValue, bool watchParent);
    ~TNotationDuration() override;

    // Shows that duration and fixes the widget's size to the glyph.
    void setDuration(int noteValue, int dots, bool rest);
    void setColor(const QColor &color);

    int noteValue() const { return m_noteValue; }
    int dots() const { return m_dots; }
    bool isRest() const { return m_rest; }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize glyphSize() const;

    int m_glyph;
    int m_bottomMargin;
    int m_scale;
    int m_noteValue;
    int m_dots = 0;
    bool m_rest = false;
    QColor m_color = Qt::black;
};
