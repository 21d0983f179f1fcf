#pragma once
// TfrmInputNoteNames ("Starting Note - Note Names"): which note names a starting note may have,
// whatever its octave: one box for each natural, the five sharps and the five flats. OK needs a tick;
// Cancel leaves the caller's list alone; Help opens "general/input_startnote.html". Names without a
// box (double sharps and flats, E#, Fb, B#, Cb, none) are ignored in the list given.
//
// execute(list, parent): true after OK; the list then holds the ticked names in ascending TNoteName
// order, each once.
#include "theory/notename.h"
#include "ui/velnorform.h"

#include <QList>
#include <QMap>

class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;

class TfrmInputNoteNames : public TVelnorForm
{
    Q_OBJECT
public:
    TfrmInputNoteNames(const QList<TNoteName> &notes, QWidget *parent = nullptr);
    ~TfrmInputNoteNames() override;

    static bool execute(QList<TNoteName> &notes, QWidget *parent);

    QList<TNoteName> selectedNotes() const;
    QCheckBox *noteBox(TNoteName name) const { return m_noteBoxes.value(name); }
    QDialogButtonBox *buttonBox() const { return m_buttonBox; }

    void retranslate() override;

private slots:
    void on_buttonBox_helpRequested();
    void on_buttonBox_accepted();

private:
    QMap<TNoteName, QCheckBox *> m_noteBoxes;
    QGroupBox *m_group = nullptr;
    QLabel *m_instruction = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
};
