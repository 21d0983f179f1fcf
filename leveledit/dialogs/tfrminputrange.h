#pragma once
// TfrmInputRange ("Range"): the note range of a TStartNoteRange, either the vocal range or a custom
// bottom and top note picked on two staffs that limit each other. Notes turn red while the range is
// unusable: the top note when the ends are the same or crossed, both when the range is narrower than
// the content the caller put in the record (span with up / down). Closing the window confirms and is
// refused (with the reason) while a custom range is unusable. Help: "general/input_range.html".
//
// execute(range, parent, allowVocal): true when confirmed; the whole record is then copied back, with
// range type Custom when the vocal option was not offered. Nothing changes otherwise.
#include "theory/pitchrange.h"
#include "ui/velnorform.h"

class QHBoxLayout;
class QLabel;
class QRadioButton;
class QToolButton;
class TSelectNoteWidget;

class TfrmInputRange : public TVelnorForm
{
    Q_OBJECT
public:
    explicit TfrmInputRange(QWidget *parent = nullptr);
    ~TfrmInputRange() override;

    static bool execute(TStartNoteRange &range, QWidget *parent, bool allowVocal);

    void setRange(const TStartNoteRange &range, bool allowVocal);
    TStartNoteRange range() const { return m_range; }
    // The text that keeps the dialog open; empty when it may close.
    QString validationMessage() const;

    void retranslate() override;

    QRadioButton *vocalButton() const { return m_rangeVocal; }
    QRadioButton *customButton() const { return m_rangeCustom; }
    TSelectNoteWidget *bottomNote() const { return m_bottomNote; }
    TSelectNoteWidget *topNote() const { return m_topNote; }
    QToolButton *helpButton() const { return m_btnHelp; }

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_btnHelp_clicked();
    void on_bottomNote_noteClicked(TNoteName noteName, int octave);
    void on_topNote_noteClicked(TNoteName noteName, int octave);
    void on_rangeCustom_clicked();
    void on_rangeVocal_clicked();

private:
    void showBottomNote();
    void showTopNote();
    void updateNoteColours();
    void applyRangeType();

    TStartNoteRange m_range;
    bool m_updating = false;
    QLabel *m_caption = nullptr;
    QToolButton *m_btnHelp = nullptr;
    QRadioButton *m_rangeVocal = nullptr;
    QRadioButton *m_rangeCustom = nullptr;
    QLabel *m_instructions = nullptr;
    TSelectNoteWidget *m_bottomNote = nullptr;
    TSelectNoteWidget *m_topNote = nullptr;
};

// The small helpers the range dialogs share.
namespace rangedialogs {

// Both radio buttons unchecked (their group is exclusive).
void uncheckBoth(QRadioButton *a, QRadioButton *b);
QToolButton *helpButton(QWidget *parent);
// A word-wrapped instruction at least `width` wide, widened for its longest word, tall enough for all.
void fitInstructions(QLabel *label, int width);
QLabel *caption(QWidget *parent);
// The dialog's top row: the caption, a stretch, the help button (both made here).
QHBoxLayout *titleRow(QWidget *parent, QLabel *&caption, QToolButton *&help);

} // namespace rangedialogs
