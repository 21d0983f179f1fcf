/*
 * Declares two classes. QxtSpanSlider keeps two values and two drag positions; input handlers
 * update them and setSpan commits them together. TScaledSpanSlider holds a pointer to such a
 * slider and converts integer units by a fixed scale. The slider emits value-change signals only
 * from setSpan, and position-change signals only while a handle is down.
 */
#pragma once
// Slider with two handles selecting a span; and a holder that scales values in and out of it.
#include <QSlider>
#include <QStyle>

class QStyleOptionSlider;

class QxtSpanSlider : public QSlider
{
    Q_OBJECT
    Q_PROPERTY(int upperValue READ upperValue WRITE setUpperValue DESIGNABLE true SCRIPTABLE true STORED true)
    Q_PROPERTY(int lowerValue READ lowerValue WRITE setLowerValue DESIGNABLE true SCRIPTABLE true STORED true)
    Q_PROPERTY(int upperPosition READ upperPosition WRITE setUpperPosition DESIGNABLE true SCRIPTABLE true STORED true)
    Q_PROPERTY(int lowerPosition READ lowerPosition WRITE setLowerPosition DESIGNABLE true SCRIPTABLE true STORED true)
    Q_PROPERTY(bool drawGoove READ drawGroove WRITE setDrawGroove DESIGNABLE true SCRIPTABLE true STORED true)
    Q_PROPERTY(bool drawTickMarks READ drawTickMarks WRITE setDrawTickMarks DESIGNABLE true SCRIPTABLE true STORED true)
    Q_PROPERTY(HandleMovementMode handleMovementMode READ handleMovementMode WRITE setHandleMovementMode DESIGNABLE true SCRIPTABLE true STORED true)
public:
    // FreeMovement lets handles pass each other by exchanging them, NoCrossing lets them share a
    // value, and NoOverlapping keeps them at least one unit apart.
    enum HandleMovementMode { FreeMovement = 0, NoCrossing = 1, NoOverlapping = 2 };
    Q_ENUM(HandleMovementMode)
    enum HandleSide { NoSide = 0, LowerSide = 1, UpperSide = 2 };

    explicit QxtSpanSlider(QWidget *parent = nullptr);
    ~QxtSpanSlider() override;

    // Uses min and max because exchangeHandles can leave the fields in reverse order.
    int lowerValue() const { return qMin(m_lowerValue, m_upperValue); }
    int upperValue() const { return qMax(m_lowerValue, m_upperValue); }
    int lowerPosition() const { return m_lowerPosition; }
    int upperPosition() const { return m_upperPosition; }
    bool drawGroove() const { return m_drawGroove; }
    bool drawTickMarks() const { return m_drawTickMarks; }
    HandleMovementMode handleMovementMode() const { return m_movementMode; }
    // Affects only later moves; the current span is not re-checked.
    void setHandleMovementMode(HandleMovementMode mode) { m_movementMode = mode; }
    HandleSide mainSide() const { return m_mainSide; }
    HandleSide lastPressedSide() const { return m_lastPressed; }

    // Rectangle of a handle drawn at a position (for tests and callers that place things on it).
    QRect handleRect(HandleSide side) const;

public slots:
    void setLowerValue(int lower);
    void setUpperValue(int upper);
    void setSpan(int lower, int upper);
    void setLowerPosition(int lower);
    void setUpperPosition(int upper);
    void setDrawGroove(bool val) { m_drawGroove = val; }
    void setDrawTickMarks(bool val) { m_drawTickMarks = val; }

signals:
    void spanChanged(int lower, int upper);
    void lowerValueChanged(int lower);
    void upperValueChanged(int upper);
    void lowerPositionChanged(int lower);
    void upperPositionChanged(int upper);

private slots:
    void updateRange(int min, int max);
    void movePressedHandle();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void fillStyleOption(QStyleOptionSlider *option, HandleSide side) const;
    int valueAtPixel(int pixel) const;
    void pressAt(const QPoint &pos, QStyle::SubControl &pressState, int value, HandleSide side);
    void performAction(QAbstractSlider::SliderAction action, bool onMainSide);
    void exchangeHandles();
    void commitPositions();
    void paintSpan(QPainter *painter, const QRect &rect) const;
    void prepareSpanPainter(QPainter *painter, Qt::Orientation orientation, qreal x1, qreal y1, qreal x2, qreal y2) const;
    void paintHandle(QPainter *painter, HandleSide side) const;

    // May be held in either order after exchangeHandles, so read them through lowerValue and
    // upperValue.
    int m_lowerValue = 0;
    int m_upperValue = 0;
    // Where each handle is drawn. During an untracked drag this differs from the value until
    // commitPositions runs.
    int m_lowerPosition = 0;
    int m_upperPosition = 0;
    // Pixel distance along the axis from the handle's leading edge to the press point.
    int m_dragOffset = 0;
    // Value at press time, restored when the pointer leaves the style's drag distance.
    int m_pressValue = 0;
    bool m_drawGroove = true;
    bool m_drawTickMarks = true;
    HandleSide m_lastPressed = NoSide;
    // Which handle the arrow keys along the slider axis move; exchangeHandles flips it.
    HandleSide m_mainSide = LowerSide;
    QStyle::SubControl m_lowerPressed = QStyle::SC_None;
    QStyle::SubControl m_upperPressed = QStyle::SC_None;
    HandleMovementMode m_movementMode = FreeMovement;
    // Set at each press and cleared once the first drag has decided which of two equal handles
    // moves.
    bool m_firstMovePending = false;
    // True while performAction moves a handle, so the position setters skip their own commit.
    bool m_trackingSuspended = false;
};

// Holds a slider pointer it never deletes. Every setter does nothing and every getter returns 0
// while the pointer is null.
class TScaledSpanSlider
{
public:
    TScaledSpanSlider() = default;
    // A non-positive scale falls back to 1.
    TScaledSpanSlider(QxtSpanSlider *slider, int scale) : m_slider(slider), m_scale(scale > 0 ? scale : 1) {}

    // Replaces the slider without converting anything, so the new slider's values are read as
    // already scaled.
    void setSlider(QxtSpanSlider *slider) { m_slider = slider; }
    QxtSpanSlider *slider() const { return m_slider; }
    int scale() const { return m_scale; }
    void setScale(int scale);
    void setRange(int min, int max);
    void setSpan(int lower, int upper);
    void setLowerPosition(int position);
    void setUpperPosition(int position);
    int lowerValue() const;
    int upperValue() const;

private:
    QxtSpanSlider *m_slider = nullptr;
    int m_scale = 1;
};
