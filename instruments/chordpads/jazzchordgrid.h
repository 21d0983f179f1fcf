#pragma once
// A score view of a jazz chord progression: a one-line rhythm staff with a jazz chord frame above each
// event for the answers, the correction with the correct and the user's rows, or one chord as notes with
// both symbols. Clicks on a frame, or on the event under it, report the frame's index and value.
#include "notationview/notationwidget.h"
#include "soundmidi/midiplaynote.h"

#include <QList>
#include <QPointer>

class QLabel;
class TJazzChordFrame;
class TJazzProgression;

class TJazzChordGrid : public TNotation
{
    Q_OBJECT
public:
    explicit TJazzChordGrid(QWidget *parent = nullptr);
    ~TJazzChordGrid() override;

    void setupQuestion(const TJazzProgression &progression, bool firstChordGiven, int timeSignature,
                       const TMidiPlayNoteList &rhythm);
    void clearAnswers();
    void setAnswer(int index, int value, const QString &text);
    void answers(QList<int> &out) const;
    void selectAnswer(int index);
    int selectedIndex() const { return m_selectedIndex; }
    void showCorrection(const TJazzProgression &correct, const TJazzProgression &user, bool correctRowOnly,
                        int timeSignature, const TMidiPlayNoteList &rhythm);
    void showChordAnswer(const QString &correctText, const QString &userText, bool correctOnly, int clefType,
                         const TMidiPlayNoteList &correctUpper, const TMidiPlayNoteList &correctLower,
                         const TMidiPlayNoteList &userUpper, const TMidiPlayNoteList &userLower, bool twoStaves);
    const QList<TJazzChordFrame *> &frames() const { return m_frames; }

signals:
    void answerClicked(int index, int chordNum);

private slots:
    void answerClicked();
    void notationClicked();

private:
    void addRhythmPart(const TMidiPlayNoteList &rhythm);
    QList<QList<QWidget *>> makeFrames(int position, int width, int height, int rows);

    QList<TJazzChordFrame *> m_frames;
    QPointer<QLabel> m_correctLabel;
    QPointer<QLabel> m_answerLabel;
    int m_selectedIndex = -1;
};
