#pragma once
// The score of a four-part chord-progression question: the generated progression on two staves, the
// voices the level asks for given, written by the student or hidden, and one chord frame under each chord
// in which the student enters its roman-numeral symbol.
#include "notationview/notationwidget.h"

#include <QList>

class THar_Generator;
class TChordFrame;
class TResultPageMobile;

class TChordGridNotation : public TNotation
{
    Q_OBJECT
public:
    // Display modes per voice (0 bass ... 3 soprano) and, fifth, the chord row.
    enum DisplayMode { Written = 0, Given = 1 };

    explicit TChordGridNotation(QWidget *parent = nullptr);
    ~TChordGridNotation() override;

    // Rebuilds the score and the answer cells for the generated progression; the palette may be null.
    void setQuestion(const THar_Generator &generator, bool firstChordGiven, bool firstNoteGiven,
                     bool showKeySignature, const QList<int> &displayModes, INotePalette *palette);
    // Empties the listed items (0-3 voices, 4 the chord row) and selects the first open cell.
    void clearAnswers(const THar_Generator &generator, bool firstNoteGiven, const QList<int> &items);
    void clearChordAnswers();
    void selectAnswer(int index, bool scroll);
    void setAnswer(int index, int chordNum, const QString &text);
    int chordNumberAt(int index) const;
    void answerChordNumbers(QList<int> &out) const;
    int selectedIndex() const { return m_selectedIndex; }
    const QList<TChordFrame *> &cells() const { return m_cells; }
    int answerPart() const { return m_answerPart; }
    // The width the score takes on one line at full size, in pixels (the widget shows longer ones on
    // further systems).
    int singleLineWidth();

    // The result display of a progression question on the result page: the progression with its chord
    // symbols, and under it (two scores when a voice has errors) the student's voices, their wrong notes
    // marked, and the student's chords, the wrong ones highlighted. Errors count per voice 0-3, then the
    // chord row; the voices are play-note lists by voice number.
    static void showResult(const THar_Generator &generator, bool showKeySignature, const QList<int> &studentChords,
                           const QList<TMidiPlayNoteList> &studentVoices, const QList<int> &errorCounts,
                           TResultPageMobile *page);

signals:
    void answerClicked(int index, int chordNum);


private slots:
    void answerClicked();
    void notationClicked();

private:
    int partOfVoice(int voice) const;
    void selectFirstOpen();

    QList<TChordFrame *> m_cells;
    int m_selectedIndex = -1;
    int m_answerPart = 0;
    int m_answerSlot = 0;
    bool m_trebleRemoved = false;
};
