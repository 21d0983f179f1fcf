#pragma once
// A tiny picture of one note value (with dots, or as a rest) or of one music-font glyph at a zoom, for
// buttons and lists. Disabled, it paints engraved: white one pixel down-right, then dark grey.
#include <QColor>
#include <QWidget>

class TNotationEvent;
class TNotationEventDivision;
struct TNotationRect;

class TNotationDuration : public QWidget
{
    Q_OBJECT
public:
    // glyph 0 shows noteValue; followParent keeps the widget centred at the bottom of its parent.
    TNotationDuration(QWidget *parent, int glyph, int bottomMargin, int zoom, int noteValue, bool followParent);
    ~TNotationDuration() override;

    void setDuration(int noteValue, int dots, bool rest);
    void setColour(const QColor &colour);
    void setColor(const QColor &colour) { setColour(colour); }
    int glyph() const { return m_glyph; }
    int noteValue() const;
    int dots() const;
    bool isRest() const;
    QColor color() const;
    TNotationEvent *event() const { return m_event; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TNotationRect box() const;
    void fixSize();
    double scale() const { return m_zoom <= 0 ? 1.0 : m_zoom / 100.0; }
    bool wholeOrBreve() const;

    int m_glyph = 0;
    TNotationEvent *m_event;
    TNotationEventDivision *m_division;
    int m_zoom = 100;
};
