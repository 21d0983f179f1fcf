#pragma once
// TSelectRhythmFragmentsGridController turns a form's table into the rhythm fragments a level may use:
// one row per candidate of a TRhythmGenerator (fragmentAt), each a tick box (role 256 the fragment's
// RHYTHM_NUM, role 257 its tuplet class) under a small staffless score of its rhythm. A press anywhere
// on a row toggles it. The filter shows only the fragments of one tuplet class: triplets (three notes
// in the time of two), duplets (two in the time of three) or other tuplets; ffNone shows all. The
// class comes from the fragment's parsed notes, so rhythm letters such as "TTT" or "HH" classify.
// setFragments does not apply the filter to new rows; writing the filter again does.
#include "soundmidi/midiplaynote.h"

#include <QList>
#include <QObject>

class QTableWidget;
class QTableWidgetItem;
class TNotation;
class TRhythmGenerator;

class TSelectRhythmFragmentsGridController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TFragmentFilter filter READ filter WRITE setFilter DESIGNABLE true STORED true)
public:
    enum TFragmentFilter { ffNone = 0, ffTriplet = 1, ffDuplet = 2, ffOther = 3 };
    Q_ENUM(TFragmentFilter)
    static const int fragmentNumberRole = 256;
    static const int tupletClassRole = 257;

    // A child of the table it drives.
    explicit TSelectRhythmFragmentsGridController(QTableWidget *table);
    ~TSelectRhythmFragmentsGridController() override;

    // The tuplet class of a fragment's notes: ffNone without a tuplet note, else by the first tuplet
    // note's ratio (3:2 triplet, 2:3 duplet, any other ffOther).
    static TFragmentFilter tupletClass(const TMidiPlayNoteList &notes);

    // One row per candidate of the generator; the listed fragment numbers are ticked.
    void setFragments(const TRhythmGenerator &generator, const QList<int> &numbers);
    // The ticked fragment numbers in row order, hidden rows included.
    void selectedFragments(QList<int> &out) const;
    // The item of the first row carrying the number; null without one.
    QTableWidgetItem *fragmentItem(int number) const;
    void clearFragments();
    void clearRows();
    TFragmentFilter filter() const { return m_filter; }
    void setFilter(TFragmentFilter filter);

    TNotation *rowScore(int row) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TNotation *newRowScore(int row);

    QTableWidget *m_table;
    TFragmentFilter m_filter = ffNone;
};
