#pragma once
// TfrmInputStartNote ("Starting Note"): the fixed starting note of a level's questions, clicked on a
// one-note staff. The record's range and content requirement decide whether the note is valid; an
// invalid note is red. OK, or closing the window, confirms and is refused (with the reason) while the
// note is invalid; Cancel leaves the record alone, so the dialog can always be left even when no note
// can fit the range. Help: "general/input_startnote.html".
//
// execute(range, parent): true when a note was confirmed; only the record's starting note changes.
// false after Cancel (the host then goes back to a random start). The text overload leaves the record
// alone and gives the confirmed note as note-list text.
#include "theory/pitchrange.h"
#include "ui/velnorform.h"

class QDialogButtonBox;
class QLabel;
class QToolButton;
class TSelectNoteWidget;

class TfrmInputStartNote : public TVelnorForm
{
    Q_OBJECT
public:
    TfrmInputStartNote(const TStartNoteRange &range, QWidget *parent = nullptr);
    ~TfrmInputStartNote() override;

    static bool execute(TStartNoteRange &range, QWidget *parent);
    static bool execute(TStartNoteRange range, QString &noteText, QWidget *parent);

    // The note on the staff (none when empty).
    TPitch note() const;
    // The check of the note on the staff; empty when it may be confirmed.
    QString validationMessage() const;
    bool cancelled() const { return m_cancelled; }

    void retranslate() override;

    TSelectNoteWidget *selectNote() const { return m_selectNote; }
    QDialogButtonBox *buttons() const { return m_buttons; }

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_btnHelp_clicked();
    void okClicked();
    void cancelClicked();

private:
    bool m_cancelled = false;
    QLabel *m_caption = nullptr;
    QToolButton *m_btnHelp = nullptr;
    TSelectNoteWidget *m_selectNote = nullptr;
    QLabel *m_label1 = nullptr;
    QLabel *m_label2 = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};
