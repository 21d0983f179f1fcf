/*
 * Builds the drum sticking level editor's custom page in code and moves a level's settings between
 * that page and a TMDruStiLevel. Each stroke value is a row of availableNoteValues. Selecting a
 * row shows that value's tempo and the catalogue patterns for each leading hand, which the
 * constructor filters once into m_offered. Edits are kept in m_groups, a working copy of the
 * level's groups. storeNoteValue copies the shown row back into m_groups before another row is
 * shown, and controlsToLevel does the same before it writes every group to the level. m_updating
 * mutes the selection and toggle slots while the code itself refills or reselects the lists.
 */
#include "topics/rhythm/drumsticking/drustieditor.h"

#include "leveledit/selectors/tselectrhythmaccuracy.h"
#include "topics/rhythm/drumsticking/drustitopic.h"
#include "uiwidgets/tcheckboxlist.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Uses the context "TMDruStiEditForm", which is also the constructor's default object name, so
// every editor string is looked up under one translation context.
QString editText(const char *text)
{
    return QCoreApplication::translate("TMDruStiEditForm", text);
}

// Returns an empty container parented to parent and named name; callers give it a layout and
// children.
QWidget *namedWidget(QWidget *parent, const char *name)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

// An expanding horizontal spacer; one on each side of a control centres that control in its row.
QSpacerItem *stretch()
{
    return new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

} // namespace

TMDruStiLevelEditor::TMDruStiLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    // Names the form only when no name has been set yet, so a name given earlier is kept.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TMDruStiEditForm"));
    resize(730, 341);
    customPage = namedWidget(this, "customPage");
    auto *gridLayout = new QGridLayout(customPage);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    QWidget *widget = namedWidget(customPage, "widget");
    auto *left = new QVBoxLayout(widget);
    left->setObjectName(QStringLiteral("verticalLayout"));
    grpPatternUse = new QGroupBox(widget);
    grpPatternUse->setObjectName(QStringLiteral("grpPatternUse"));
    auto *useLayout = new QVBoxLayout(grpPatternUse);
    useLayout->setObjectName(QStringLiteral("verticalLayout_4"));
    chkPatternSingle = new QCheckBox(grpPatternUse);
    chkPatternSingle->setObjectName(QStringLiteral("chkPatternSingle"));
    chkPatternCombine = new QCheckBox(grpPatternUse);
    chkPatternCombine->setObjectName(QStringLiteral("chkPatternCombine"));
    QWidget *barsRow = namedWidget(grpPatternUse, "widget_7");
    auto *barsLayout = new QHBoxLayout(barsRow);
    barsLayout->setObjectName(QStringLiteral("horizontalLayout_5"));
    lblBars = new QLabel(barsRow);
    lblBars->setObjectName(QStringLiteral("lblBars"));
    numBars = new QSpinBox(barsRow);
    numBars->setObjectName(QStringLiteral("numBars"));
    // One to eight bars for joined patterns; this value only matters when Combine Patterns is
    // checked.
    numBars->setRange(1, 8);
    barsLayout->addItem(stretch());
    barsLayout->addWidget(lblBars);
    barsLayout->addWidget(numBars);
    barsLayout->addItem(stretch());
    useLayout->addWidget(chkPatternSingle);
    useLayout->addWidget(chkPatternCombine);
    useLayout->addWidget(barsRow);
    left->addWidget(grpPatternUse);

    grpRepetitions = new QGroupBox(widget);
    grpRepetitions->setObjectName(QStringLiteral("grpRepetitions"));
    auto *repLayout = new QHBoxLayout(grpRepetitions);
    repLayout->setObjectName(QStringLiteral("horizontalLayout"));
    repetitions = new QSpinBox(grpRepetitions);
    repetitions->setObjectName(QStringLiteral("repetitions"));
    // The lowest setting is two, so the pattern is always tapped more than once.
    repetitions->setRange(2, 16);
    repLayout->addItem(stretch());
    repLayout->addWidget(repetitions);
    repLayout->addItem(stretch());
    left->addWidget(grpRepetitions);

    selectRhythmAccuracy = new TSelectRhythmAccuracy(widget);
    selectRhythmAccuracy->setObjectName(QStringLiteral("selectRhythmAccuracy"));
    left->addWidget(selectRhythmAccuracy);
    availableNoteValues = new TCheckBoxList(widget);
    availableNoteValues->setObjectName(QStringLiteral("availableNoteValues"));
    availableNoteValues->setMinimumWidth(250);
    left->addWidget(availableNoteValues);
    gridLayout->addWidget(widget, 0, 0);

    grpNVTempoPatterns = new QGroupBox(customPage);
    grpNVTempoPatterns->setObjectName(QStringLiteral("grpNVTempoPatterns"));
    grpNVTempoPatterns->setMinimumWidth(450);
    auto *right = new QVBoxLayout(grpNVTempoPatterns);
    right->setObjectName(QStringLiteral("verticalLayout_6"));
    QWidget *tempoRow = namedWidget(grpNVTempoPatterns, "widget_2");
    auto *tempoLayout = new QHBoxLayout(tempoRow);
    tempoLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    lblTempo = new QLabel(tempoRow);
    lblTempo->setObjectName(QStringLiteral("lblTempo"));
    tempo = new QSpinBox(tempoRow);
    tempo->setObjectName(QStringLiteral("tempo"));
    // Tempo runs from 20 to 240 in steps of 4. The 240 is only a start value: showNoteValue sets
    // the tempo of the shown group.
    tempo->setRange(20, 240);
    tempo->setSingleStep(4);
    tempo->setValue(240);
    tempoLayout->addWidget(lblTempo);
    tempoLayout->addWidget(tempo);
    tempoLayout->addItem(stretch());
    right->addWidget(tempoRow);
    auto *line = new QFrame(grpNVTempoPatterns);
    line->setFrameShape(QFrame::HLine);
    right->addWidget(line);
    QWidget *lists = namedWidget(grpNVTempoPatterns, "widget_8");
    auto *listsLayout = new QHBoxLayout(lists);
    listsLayout->setObjectName(QStringLiteral("horizontalLayout_6"));
    // Builds one pattern column: a label, a check list, and an All and a None button. The
    // reference parameters set the member pointers. The object names passed in are the ones
    // connectSlotsByName matches, so "btnLeftClear" reaches on_btnLeftClear_clicked.
    auto makeSide = [&](const char *box, const char *layoutName, const char *labelName, QLabel *&label,
                        const char *listName, TCheckBoxList *&list, const char *buttons, const char *buttonsLayout,
                        const char *selectName, QPushButton *&select, const char *clearName, QPushButton *&clear) {
        QWidget *side = namedWidget(lists, box);
        auto *v = new QVBoxLayout(side);
        v->setObjectName(QLatin1String(layoutName));
        label = new QLabel(side);
        label->setObjectName(QLatin1String(labelName));
        list = new TCheckBoxList(side);
        list->setObjectName(QLatin1String(listName));
        QWidget *row = namedWidget(side, buttons);
        auto *h = new QHBoxLayout(row);
        h->setObjectName(QLatin1String(buttonsLayout));
        select = new QPushButton(row);
        select->setObjectName(QLatin1String(selectName));
        clear = new QPushButton(row);
        clear->setObjectName(QLatin1String(clearName));
        for (QPushButton *b : {select, clear}) {
            b->setMinimumWidth(60);
            // The stylesheet selects on this dynamic property. A property set after styling only
            // takes effect after the style polishes the widget again, which happens further down.
            b->setProperty("style", QStringLiteral("btnBlank"));
        }
        h->addWidget(select);
        h->addWidget(clear);
        h->addItem(stretch());
        v->addWidget(label);
        v->addWidget(list);
        v->addWidget(row);
        listsLayout->addWidget(side);
    };
    makeSide("widget_4", "verticalLayout_2", "lblPatternsLeft", lblPatternsLeft, "lbPatternsLeft", lbPatternsLeft,
             "widget_3", "horizontalLayout_3", "btnLeftSelect", btnLeftSelect, "btnLeftClear", btnLeftClear);
    makeSide("widget_6", "verticalLayout_3", "lblPatternsRight", lblPatternsRight, "lbPatternsRight", lbPatternsRight,
             "widget_5", "horizontalLayout_7", "btnRightSelect", btnRightSelect, "btnRightClear", btnRightClear);
    right->addWidget(lists);
    gridLayout->addWidget(grpNVTempoPatterns, 0, 1);
    // The pattern column gets twice the spare width of the settings column.
    gridLayout->setColumnStretch(0, 1);
    gridLayout->setColumnStretch(1, 2);
    addTab(customPage, QString());

    // The note value list is filled under m_updating so that any item signals it sends cannot call
    // storeNoteValue or showNoteValue on a half-built page.
    m_updating = true;
    grpNVTempoPatterns->setEnabled(false);
    availableNoteValues->clearItems();
    const TDruStiPatternList &catalogue = TDruStiPatternList::instance();
    // Row n - 1 stands for stroke value n and is added unchecked. For each row, side 0 keeps the
    // catalogue's "L" patterns and side 1 keeps the "R" patterns. The order of these lists sets
    // the row order of the pattern lists, which storeNoteValue depends on.
    for (int n = 1; n <= drumsticking::noteValueCount; ++n) {
        availableNoteValues->addValueItem(TDruStiPattern::noteValueName(n), n - 1, false, true);
        for (int side = 0; side < 2; ++side) {
            m_offered[n - 1][side] = std::make_unique<TDruStiPatternList>(false);
            TDruStiPatternList::filterPatterns(catalogue, *m_offered[n - 1][side],
                                               side == 0 ? QStringLiteral("L") : QStringLiteral("R"), n);
        }
    }
    // Re-polishes the four buttons so that their "style" property, set in makeSide, is applied.
    for (QPushButton *b : {btnLeftSelect, btnLeftClear, btnRightSelect, btnRightClear})
        b->style()->polish(b);
    m_updating = false;
    retranslate();
    // Runs last so that every named child and slot target already exists when the by-name
    // connections are made.
    QMetaObject::connectSlotsByName(this);
}

TMDruStiLevelEditor::~TMDruStiLevelEditor() = default;

void TMDruStiLevelEditor::retranslate()
{
    setTabText(indexOf(customPage), editText("Custom Level"));
    grpPatternUse->setTitle(editText("Pattern Use"));
    chkPatternSingle->setText(editText("Single patterns"));
    chkPatternCombine->setText(editText("Combine Patterns"));
    lblBars->setText(editText("Bars:"));
    grpRepetitions->setTitle(editText("Repetitions"));
    grpNVTempoPatterns->setTitle(editText("Note Value Tempo and Patterns"));
    lblTempo->setText(editText("Tempo:"));
    lblPatternsLeft->setText(editText("Left Hand Lead Patterns:"));
    lblPatternsRight->setText(editText("Right Hand Lead Patterns:"));
    btnLeftSelect->setText(editText("All"));
    btnLeftClear->setText(editText("None"));
    btnRightSelect->setText(editText("All"));
    btnRightClear->setText(editText("None"));
}

// Writes the shown row's tempo and checked patterns into its Group. It does nothing while
// m_updating is set or before any row has been shown.
void TMDruStiLevelEditor::storeNoteValue()
{
    if (m_updating || m_current < 0)
        return;
    Group &g = m_groups[m_current];
    g.tempo = tempo->value();
    g.patterns.clear();
    g.noteValue = -1;
    const struct {
        TCheckBoxList *list;
        int side;
    } sides[2] = {{lbPatternsLeft, 0}, {lbPatternsRight, 1}};
    // Row i of each list is the i-th pattern of m_offered for that row and side, because
    // showNoteValue fills the lists in that order. The loop stops at the shorter of the two
    // counts.
    for (const auto &s : sides) {
        const TDruStiPatternList &offered = *m_offered[m_current][s.side];
        for (int i = 0; i < s.list->count() && i < offered.count(); ++i) {
            if (!s.list->isRowChecked(i))
                continue;
            TDruStiPattern *p = offered.at(i);
            // A pattern is stored once even if it is checked twice. The Group's noteValue ends as
            // the stroke value of the last checked pattern, or -1 if nothing is checked.
            if (!g.patterns.contains(p))
                g.patterns << p;
            g.noteValue = p->noteValue;
        }
    }
}

// Clears both pattern lists and records row as current before checking the range. For -1 the tempo
// and pattern box is simply disabled.
void TMDruStiLevelEditor::showNoteValue(int row)
{
    lbPatternsLeft->clearItems();
    lbPatternsRight->clearItems();
    m_current = row;
    if (row < 0 || row >= drumsticking::noteValueCount) {
        grpNVTempoPatterns->setEnabled(false);
        return;
    }
    // The box can only be edited when the row's stroke value is chosen, that is, when the row is
    // checked.
    grpNVTempoPatterns->setEnabled(availableNoteValues->isRowChecked(row));
    const Group &g = m_groups[row];
    tempo->setValue(g.tempo);
    const struct {
        TCheckBoxList *list;
        int side;
    } sides[2] = {{lbPatternsLeft, 0}, {lbPatternsRight, 1}};
    // Fills the lists in m_offered order and checks each pattern the Group already holds. Example:
    // a Group holding the second left-lead pattern shows the second left-lead row checked.
    for (const auto &s : sides)
        for (TDruStiPattern *p : *m_offered[row][s.side])
            s.list->addValueItem(p->patternName, p->patternNum, g.patterns.contains(p), true);
}

void TMDruStiLevelEditor::levelToControls()
{
    // Does nothing unless level is a drum sticking level.
    auto *l = qobject_cast<TMDruStiLevel *>(level);
    if (!l)
        return;
    // Resetting the current row first stops storeNoteValue from writing the previous level's shown
    // controls over the groups that are about to be loaded.
    m_current = -1;
    m_updating = true;
    repetitions->setValue(l->repetitions);
    chkPatternSingle->setChecked(l->patternSingle);
    chkPatternCombine->setChecked(l->patternCombine);
    numBars->setValue(l->patternCombineBars);
    for (int n = 0; n < drumsticking::noteValueCount; ++n) {
        const TDruStiPatternList &source = l->group(n);
        m_groups[n].patterns = source.items;
        m_groups[n].noteValue = source.noteValue;
        m_groups[n].tempo = source.tempo;
        // A group counts as chosen when its note value is positive, and that decides the row's
        // check.
        availableNoteValues->setRowChecked(n, source.noteValue > 0);
    }
    // Calling setChecked does not send clicked, so the bars controls are enabled by hand to match
    // the loaded check.
    on_chkPatternCombine_clicked();
    // Shows the first chosen stroke value. When none is chosen, row 0 is selected and shown.
    int row = availableNoteValues->selectFirstChecked();
    if (row < 0) {
        availableNoteValues->setCurrentRow(0);
        row = 0;
    }
    m_updating = false;
    storeNoteValue();
    m_updating = true;
    // The lists are refilled under m_updating so that their signals do not re-enter the slots.
    showNoteValue(row);
    m_updating = false;
    selectRhythmAccuracy->setAccuracy(l->accuracy);
}

// Stores the shown row first, so its latest edits reach m_groups before the groups are copied into
// the level.
void TMDruStiLevelEditor::controlsToLevel()
{
    auto *l = qobject_cast<TMDruStiLevel *>(level);
    if (!l)
        return;
    storeNoteValue();
    l->repetitions = repetitions->value();
    l->patternSingle = chkPatternSingle->isChecked();
    l->patternCombine = chkPatternCombine->isChecked();
    l->patternCombineBars = numBars->value();
    for (int n = 0; n < drumsticking::noteValueCount; ++n) {
        TDruStiPatternList &target = l->group(n);
        target.items = m_groups[n].patterns;
        target.tempo = m_groups[n].tempo;
        // Whether a group is chosen comes from the row's check, not from Group::noteValue. A
        // checked row n gets note value n + 1. An unchecked row gets -1 but keeps its patterns.
        target.noteValue = availableNoteValues->isRowChecked(n) ? n + 1 : -1;
    }
    l->accuracy = selectRhythmAccuracy->accuracy();
}

// The four All/None slots only change check marks in one list. The change reaches m_groups the
// next time storeNoteValue runs.
void TMDruStiLevelEditor::on_btnLeftClear_clicked()
{
    lbPatternsLeft->uncheckAll();
}

void TMDruStiLevelEditor::on_btnLeftSelect_clicked()
{
    lbPatternsLeft->checkAll();
}

void TMDruStiLevelEditor::on_btnRightClear_clicked()
{
    lbPatternsRight->uncheckAll();
}

void TMDruStiLevelEditor::on_btnRightSelect_clicked()
{
    lbPatternsRight->checkAll();
}

// Keeps the bars label and spin box usable only while joined patterns are on. levelToControls also
// calls this after loading a level.
void TMDruStiLevelEditor::on_chkPatternCombine_clicked()
{
    lblBars->setEnabled(chkPatternCombine->isChecked());
    numBars->setEnabled(chkPatternCombine->isChecked());
}

// Stores the row being left, then shows the selected one. m_updating is set around showNoteValue
// because refilling the lists can send signals.
void TMDruStiLevelEditor::on_availableNoteValues_itemSelected(int index)
{
    if (m_updating)
        return;
    storeNoteValue();
    m_updating = true;
    showNoteValue(index);
    m_updating = false;
}

// The check itself is read by controlsToLevel. Here it only enables or disables the tempo and
// pattern controls.
void TMDruStiLevelEditor::on_availableNoteValues_itemToggled(int, bool checked)
{
    if (m_updating)
        return;
    grpNVTempoPatterns->setEnabled(checked);
}
