#pragma once
// A scroll area for a window's tall content (a level editor with many options): it asks for the
// content's whole size where the screen has room and scrolls the rest, so the window's other rows
// (its Start button) stay on a small screen.
#include <QScrollArea>

class TScreenFitScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit TScreenFitScrollArea(QWidget *parent = nullptr);

    // The height the window needs beside the area: its other rows, margins and frame.
    void setReservedHeight(int height);
    int reservedHeight() const { return m_reserved; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int m_reserved = 0;
};
