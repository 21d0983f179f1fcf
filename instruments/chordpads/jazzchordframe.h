#pragma once
// A clickable label that paints one jazz chord symbol (chord-symbol markup) instead of its text.
#include "uiwidgets/tlabelwidget.h"

class TJazzChordFrame : public TLabelWidget
{
    Q_OBJECT
    Q_PROPERTY(QString chord READ chord WRITE setChord)
public:
    explicit TJazzChordFrame(QWidget *parent = nullptr);
    ~TJazzChordFrame() override;

    QString chord() const { return m_chordText; }
    // Measures and repaints only when the text changes.
    void setChord(const QString &text);
    int textWidth() const { return m_textWidth; }

    QSize minimumSizeHint() const override;
    void setSelected(bool selected) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_chordText;
    int m_textWidth = 0;
};

// Marks a widget as a wrong answer for the style sheet ("highlighted").
void highlightFrame(QWidget *widget);
