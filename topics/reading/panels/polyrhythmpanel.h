#pragma once
// The polyrhythm pattern panel of lesson pages: the catalogue's polyrhythm patterns, the chosen one as a
// two-part percussion score (one part per hand), played a chosen number of times through a play bar.
#include <QByteArray>
#include <QFrame>

class QSpinBox;
class TListWidget;
class TNotation;
class TNotationScore;
class TPlayControls;

class TMPolRhyInfoWidget : public QFrame
{
    Q_OBJECT
public:
    static constexpr int rightHandDrum = 39;
    static constexpr int leftHandDrum = 56;

    TMPolRhyInfoWidget(int durationNaming, QWidget *parent = nullptr);
    ~TMPolRhyInfoWidget() override;

    // The Standard MIDI File of a two-part score with each hand's part repeated; empty when the score
    // does not have two parts, so that nothing plays.
    static QByteArray playbackData(const TNotationScore &score, int repetitions);

public slots:
    void on_patterns_currentRowChanged(int row);
    void on_playControls_playClicked();

private:
    TListWidget *m_patterns = nullptr;
    QSpinBox *m_repetitions = nullptr;
    TPlayControls *m_playControls = nullptr;
    TNotation *m_notation = nullptr;
};
