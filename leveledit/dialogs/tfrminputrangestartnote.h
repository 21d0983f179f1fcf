#pragma once
// TfrmInputRangeStartNote ("Range and Starting Note"): a whole TStartNoteRange in one dialog: the range
// (Vocal, or a custom bottom and top note) and, for a custom range, a random or fixed starting note
// picked on a third staff. The record's content requirement (roomBelow / roomAbove, or span with up /
// down) decides what is acceptable: the current problem shows under the staffs (ErrMsg) with the
// offending notes in red, and closing the window confirms only a record that passes
// TStartNoteRange::validate. Help: "general/input_range_startnote.html".
//
// execute(range, parent): true when confirmed; the record is then copied back: a vocal one without
// notes and with a random start, a custom one with its starting note only when the start is fixed.
#include "theory/pitchrange.h"
#include "ui/velnorform.h"

class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;
class TSelectNoteWidget;

class TfrmInputRangeStartNote : public TVelnorForm
{
    Q_OBJECT
public:
    explicit TfrmInputRangeStartNote(QWidget *parent = nullptr);
    ~TfrmInputRangeStartNote() override;

    static bool execute(TStartNoteRange &range, QWidget *parent);

    void setRange(const TStartNoteRange &range);
    TStartNoteRange range() const { return m_range; }
    QString validationMessage() const;

    void retranslate() override;

    QRadioButton *vocalButton() const { return m_rangeVocal; }
    QRadioButton *customButton() const { return m_rangeCustom; }
    QRadioButton *randomButton() const { return m_startRandom; }
    QRadioButton *fixedButton() const { return m_startFixed; }
    TSelectNoteWidget *bottomNote() const { return m_rangeBottom; }
    TSelectNoteWidget *topNote() const { return m_rangeTop; }
    TSelectNoteWidget *startNote() const { return m_startNote; }
    QLabel *errorLine() const { return m_errMsg; }
    QLabel *rangeInstructions() const { return m_rangeInstructions; }
    QGroupBox *startGroup() const { return m_startGroup; }

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_rangeVocal_clicked();
    void on_rangeCustom_clicked();
    void on_rangeBottom_noteClicked(TNoteName noteName, int octave);
    void on_rangeTop_noteClicked(TNoteName noteName, int octave);
    void on_startRandom_clicked();
    void on_startFixed_clicked();
    void on_startNote_noteClicked(TNoteName noteName, int octave);
    void on_btnHelp_clicked();

private:
    void showBottomNote();
    void showTopNote();
    void showStartNote();
    void updateState();

    TStartNoteRange m_range;
    bool m_updating = false;
    QLabel *m_caption = nullptr;
    QToolButton *m_btnHelp = nullptr;
    QGroupBox *m_rangeGroup = nullptr;
    QRadioButton *m_rangeVocal = nullptr;
    QRadioButton *m_rangeCustom = nullptr;
    QLabel *m_rangeInstructions = nullptr;
    TSelectNoteWidget *m_rangeBottom = nullptr;
    TSelectNoteWidget *m_rangeTop = nullptr;
    QGroupBox *m_startGroup = nullptr;
    QRadioButton *m_startRandom = nullptr;
    QRadioButton *m_startFixed = nullptr;
    QLabel *m_startInstruction = nullptr;
    TSelectNoteWidget *m_startNote = nullptr;
    QLabel *m_errMsg = nullptr;
};
