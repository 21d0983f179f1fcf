#pragma once
// The harmony chords panel of lesson pages: the chords of the four-part harmony data that a major or a
// minor key can use, the chosen one on a staff in C major or C minor, played on request after the
// key's tonic chord and block or arpeggiated.
#include "core/chordnaming.h"
#include "soundmidi/midiplaynote.h"

#include <QGroupBox>

class QCheckBox;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class THar_DBChord;
class TKey;
class TListWidget;
class TNotation;

class TAChoProInfoWidget : public QGroupBox
{
    Q_OBJECT
public:
    explicit TAChoProInfoWidget(QWidget *parent = nullptr);
    ~TAChoProInfoWidget() override;

public slots:
    void on_showMajor_clicked();
    void on_showMinor_clicked();
    void on_btnPlayChord_clicked();
    void on_chordList_currentItemChanged(QListWidgetItem *current);

private:
    void fillList(int tonality);
    TKey key() const;
    // The chord's pure construction in the key, moved by its lesson octave shift.
    TMidiPlayNoteList chordNotes(const THar_DBChord *chord) const;

    TChordNaming m_naming;
    QRadioButton *m_showMajor = nullptr;
    QRadioButton *m_showMinor = nullptr;
    TListWidget *m_chordList = nullptr;
    TNotation *m_notationChord = nullptr;
    QCheckBox *m_playTonic = nullptr;
    QCheckBox *m_arpeggiate = nullptr;
    QPushButton *m_btnPlayChord = nullptr;
};
