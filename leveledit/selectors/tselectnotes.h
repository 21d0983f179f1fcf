#pragma once
// The "Allowed notes" boxes. TSelectNotes: twelve pitch classes (C, C#/Db ... B/Cb) exchanged as twelve
// flags in pitch-class order (TLevelPitchClasses::pitchClasses). TSelectNotesGrid: every spelled note,
// seven letters by five accidentals, exchanged as a list of TNoteName (read back once each, in
// ascending note-name order). "All" and "None" act on the enabled boxes only; no signals.
#include "theory/notename.h"

#include <QGroupBox>
#include <QList>

class QCheckBox;

class TSelectNotes : public QGroupBox
{
    Q_OBJECT
public:
    explicit TSelectNotes(QWidget *parent = nullptr);
    ~TSelectNotes() override;

    void setNotes(const bool (&flags)[12]);
    void getNotes(bool (&flags)[12]) const;
    QCheckBox *pitchClassBox(int pitchClass) const;

private slots:
    void on_btnNotesClear_clicked();
    void on_btnNotesSelect_clicked();

private:
    QCheckBox *m_boxes[12] = {};
};

class TSelectNotesGrid : public QGroupBox
{
    Q_OBJECT
public:
    explicit TSelectNotesGrid(QWidget *parent = nullptr);
    ~TSelectNotesGrid() override;

    // Unchecks every box, then checks the box of each note name; nnNone and other values outside the
    // 35 note names are skipped.
    void setNotes(const QList<TNoteName> &notes);
    void getNotes(QList<TNoteName> &notes) const;
    // The note of the cell at a letter row (0 C ... 6 B) and an accidental column (0 double flat ...
    // 4 double sharp); a row out of range counts as C, a column out of range as natural.
    TNoteName noteFromNums(int noteIndex, int accIndex) const;
    QCheckBox *noteBox(TNoteName note) const;

private slots:
    void on_btnNotesClear_clicked();
    void on_btnNotesSelect_clicked();

private:
    QCheckBox *m_boxes[35] = {};
};
