#pragma once
// Clickable label with hover and selected states for style sheets, optional fitted image; and an LED.
#include <QColor>
#include <QLabel>
#include <QPixmap>

class TLabelWidget : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(int intValue READ intValue WRITE setIntValue)
    Q_PROPERTY(bool selected READ isSelected WRITE setSelected)
    Q_PROPERTY(bool resizeImageToFit READ resizeImageToFit WRITE setResizeImageToFit)
public:
    explicit TLabelWidget(QWidget *parent = nullptr);
    ~TLabelWidget() override;

    int intValue() const { return m_intValue; }
    void setIntValue(int value) { m_intValue = value; }

    virtual void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    bool toggleSelected();
    bool isHovered() const { return m_hovered; }

    bool resizeImageToFit() const { return m_resizeImageToFit; }
    void setResizeImageToFit(bool fit);

    void setPixmap(const QPixmap &pixmap);
    void setImageName(const QString &fileName);
    QString imageName() const { return m_imageName; }
    QPixmap unscaledPixmap() const { return m_unscaled; }
    int minimumWidthForImage() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Fitting of the unscaled image into an available size; width first, then height.
    QSize fitImageSize(const QSize &available, bool *shrunk) const;
    // Loads the image for a device pixel ratio (its "@2x" file from ratio 2 on).
    void updateImage(bool force, double ratio);

signals:
    void clicked();
    void clickedValue(int value);

protected:
    bool event(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

    void setHovered(bool hovered);
    void rescaleImage();

private:
    void repolish();

    bool m_hovered = false;
    int m_intValue = 0;
    QPixmap m_unscaled;
    bool m_resizeImageToFit = false;
    bool m_selected = false;
    bool m_shownOnce = false;
    QString m_imageName;
};

class TLedWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor colorOff READ colorOff WRITE setColorOff)
    Q_PROPERTY(QColor colorOn READ colorOn WRITE setColorOn)
    Q_PROPERTY(bool value READ value WRITE setValue)
public:
    explicit TLedWidget(QWidget *parent = nullptr);
    ~TLedWidget() override;

    QColor colorOff() const { return m_colorOff; }
    QColor colorOn() const { return m_colorOn; }
    bool value() const { return m_value; }

    // Geometry of the lamp for a widget size and pen width: circle rectangle and gradient centre/radius.
    static QRect ledRect(const QSize &size, int penWidth);

public slots:
    void setColorOff(QColor value);
    void setColorOn(QColor value);
    void setValue(bool value);
    void toggleValue();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_value = false;
    QColor m_colorOn = Qt::green;
    QColor m_colorOff = Qt::red;
};

// True for the pointer events that a disabled clickable widget swallows.
bool velnorIsPointerEvent(int eventType);
