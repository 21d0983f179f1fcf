#pragma once
// One block of the result page of teachers' library questions: an optional text, picture (its height
// capped), notation and play controls for the answer it stands for. Every part stays hidden until the
// page fills it; the block's weight (the sum of its row stretches, 20 for play controls alone) is its
// stretch on the page, so that blocks with more content get more room.
#include <QFrame>

class QGridLayout;
class QLabel;
class TContentExtract;
class TLabelWidget;
class TMediaSource;
class TNotation;
class TPlayControls;

class TGenericTopicResultGroup : public QFrame
{
    Q_OBJECT
public:
    explicit TGenericTopicResultGroup(QWidget *parent = nullptr);

    void reset();
    // Only a non-empty text shows.
    void setText(const QString &text);
    // Only bytes that load as a picture show; its minimum height is at most maximumHeight.
    void setImage(const QByteArray &bytes, int maximumHeight);
    TNotation *notation() const { return m_notation; }
    void showNotation();
    // Null changes nothing.
    void setPlaySource(TMediaSource *source);
    // A library extract, fetched only when the student presses play.
    void setPlayExtract(TContentExtract *extract);
    int weight() const;

    QLabel *label() const { return m_label; }
    TLabelWidget *image() const { return m_image; }
    TPlayControls *playControls() const { return m_play; }

private:
    QGridLayout *m_grid = nullptr;
    TPlayControls *m_play = nullptr;
    QLabel *m_label = nullptr;
    TLabelWidget *m_image = nullptr;
    TNotation *m_notation = nullptr;
};
