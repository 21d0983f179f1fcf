#pragma once
// The notation widget: a scroll area that shows one score document, laid out to the width of its
// viewport and painted through the painter-backed canvas. This is the widget's showing part, which the
// microphone set-up form and other forms build on; editing, the prompt label and playing what a click
// selects come with the rest of the score view.
#include "notation/notationscore.h"

#include <QScrollArea>

class TNotation : public QScrollArea
{
    Q_OBJECT
public:
    explicit TNotation(QWidget *parent = nullptr);
    ~TNotation() override;

    TNotationScore *score() const { return m_score; }
    // Empties the score's parts and bars and scrolls to the top-left.
    void clear();
    // Lays the score out and repaints it.
    void refresh();
    void setMouseMode(int mode, bool clearHighlights);

    // The score's play settings: beats per minute and what a click plays (flags 1 All, 2 Part, 4 Bar,
    // 8 Measure, 16 Voice, 32 Event, 64 Note, 128 Pitch).
    int playTempo = 90;
    int playMode = 2;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class Page;

    void updatePageSize();

    TNotationScore *m_score;
    Page *m_page;
};
