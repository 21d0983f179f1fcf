#pragma once
// TLevelEditRhythmFragments: the modal choice of the specific fragments (plain mode) or the tuplet
// fragments (tuplet mode) of one time signature of a rhythm level. Each candidate of the generator it
// is given (after selectFragments(false) or selectTupletFragments) is a row drawn as a staffless
// rhythm with a tick box; the request's fragments (plain) or tuplets are ticked at first. In tuplet mode
// a filter shows only triplets, duplets or other tuplets (classed from the fragments' notes). A double
// click on the header switches the whole column.
//
// OK, or closing the window, confirms: plain mode needs a tick and a test generation with the ticked
// fragments at the bar range's minimum and maximum (both must succeed); tuplet mode takes any choice.
// Cancel leaves the caller's fragments as they were. exec() returns 1 when confirmed; then
// selectedFragments holds the ticked numbers in row order (hidden rows included).
#include "ui/velnorform.h"

#include <QList>

#include <memory>

class QCheckBox;
class QDialogButtonBox;
class QFrame;
class QLabel;
class QRadioButton;
class QTableWidget;
class QTableWidgetItem;
class TRhythmGenerator;
class TSelectRhythmFragmentsGridController;

class TLevelEditRhythmFragments : public TVelnorForm
{
    Q_OBJECT
public:
    // The generator is copied (request and candidates); the bar range is what the test generation
    // tries (the request's bar count when not given).
    TLevelEditRhythmFragments(const TRhythmGenerator &generator, bool tupletMode, QWidget *parent = nullptr);
    ~TLevelEditRhythmFragments() override;

    void setBarRange(int minimum, int maximum);
    QList<int> selectedFragments() const { return m_selected; }
    // 0 all rows, 1 triplets only, 2 duplets only, 3 other tuplets.
    int filter() const { return m_filter; }
    // The item of the row carrying the fragment; null without one.
    QTableWidgetItem *rowItemOfFragment(int number) const;
    // The message that keeps the dialog open; empty when the choice may be taken.
    QString confirmChoice();

    void retranslate() override;

    QTableWidget *table() const { return m_fragments; }
    QCheckBox *tupletFilter() const { return m_tupletFilter; }
    QRadioButton *tripletsOnly() const { return m_tripletsOnly; }
    QRadioButton *dupletsOnly() const { return m_dupletsOnly; }
    QRadioButton *others() const { return m_others; }
    QFrame *tupletGroup() const { return m_tupletGroup; }
    QDialogButtonBox *buttons() const { return m_buttons; }

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void onColDoubleClicked(int col);
    void filterChanged();
    void okClicked();

private:
    void collectSelection();

    int m_filter = 0;
    std::unique_ptr<TRhythmGenerator> m_generator;
    bool m_tupletMode = false;
    int m_minBars = 0;
    int m_maxBars = 0;
    QLabel *m_caption = nullptr;
    QTableWidget *m_fragments = nullptr;
    TSelectRhythmFragmentsGridController *m_grid = nullptr;
    QFrame *m_tupletGroup = nullptr;
    QCheckBox *m_tupletFilter = nullptr;
    QRadioButton *m_tripletsOnly = nullptr;
    QRadioButton *m_dupletsOnly = nullptr;
    QRadioButton *m_others = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    QList<int> m_selected;
};
