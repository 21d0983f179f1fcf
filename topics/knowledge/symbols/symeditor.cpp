/*
 * Builds the symbols level editor's tab: a selector over the catalogue, plus radio buttons that
 * choose between all symbols and the one category picked in a combo. refreshSymbols rebuilds the
 * list and always keeps the level's own symbols listed and selected. The filter slots call it with
 * keep, so the choice made so far is written into the level before the list is cleared. The
 * updating flag blocks these refreshes while the constructor or retranslate changes the combo.
 */
#include "topics/knowledge/symbols/symeditor.h"

#include "core/programsettings.h"
#include "leveledit/selectors/tselectavailable.h"
#include "records/catalogue/symbol.h"
#include "theory/duration.h"
#include "topics/knowledge/symbols/symdrill.h"
#include "uiwidgets/tcombobox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>

TMSymLevelEditor::TMSymLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    setObjectName(QStringLiteral("TMSymEditForm"));
    resize(860, 491);
    // updating stays true until the widgets are built and connected, so no slot refreshes a
    // half-built form.
    updating = true;
    // This default naming comes from the program settings; levelToControls replaces it with the
    // drill's own option when there is a drill.
    usRhythmNames = TProgramSettings::instance()->langRhythm != TDuration::British;
    customPage = new QWidget(this);
    customPage->setObjectName(QStringLiteral("customPage"));
    auto *grid = new QGridLayout(customPage);
    grid->setObjectName(QStringLiteral("gridLayout"));
    selectAvailable = new TSelectAvailable(customPage);
    selectAvailable->setObjectName(QStringLiteral("selectAvailable"));
    selectAvailable->setMinimumSize(600, 300);
    selectAvailable->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    grid->addWidget(selectAvailable, 0, 0);
    rbSymbolsAll = new QRadioButton(customPage);
    rbSymbolsAll->setObjectName(QStringLiteral("rbSymbolsAll"));
    rbSymbolsAll->setChecked(true);
    grid->addWidget(rbSymbolsAll, 1, 0);
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    rbSymbolFiltered = new QRadioButton(customPage);
    rbSymbolFiltered->setObjectName(QStringLiteral("rbSymbolFiltered"));
    lbSymbolFilter = new TComboBox(customPage);
    lbSymbolFilter->setObjectName(QStringLiteral("lbSymbolFilter"));
    lbSymbolFilter->setEnabled(false);
    row->addWidget(rbSymbolFiltered);
    row->addWidget(lbSymbolFilter);
    row->addStretch(1);
    grid->addLayout(row, 2, 0);
    addTab(customPage, QString());
    retranslate();
    lbSymbolFilter->setCurrentIndex(0);
    // Slots are wired by their on_<object>_<signal> names, so the object names set above must
    // match them.
    QMetaObject::connectSlotsByName(this);
    updating = false;
    refreshSymbols(false);
}

void TMSymLevelEditor::retranslate()
{
    // The flag is saved and restored, so a call made during construction leaves updating true.
    const bool wasUpdating = updating;
    updating = true;
    setTabText(indexOf(customPage), tr("Custom Level"));
    rbSymbolsAll->setText(tr("Show all symbols"));
    rbSymbolFiltered->setText(tr("Show only symbols relating to"));
    const int index = lbSymbolFilter->currentIndex();
    lbSymbolFilter->clear();
    lbSymbolFilter->addItems(TSymbol::categoryNames());
    // Keeps the previous category through retranslation; the -1 of an empty combo becomes 0.
    lbSymbolFilter->setCurrentIndex(qMax(0, index));
    updating = wasUpdating;
}

void TMSymLevelEditor::refreshSymbols(bool keep)
{
    auto *l = qobject_cast<TMSymLevel *>(level);
    // The current choice is stored before the list is cleared, so symbols picked under the old
    // filter are not lost.
    if (l && keep)
        controlsToLevel();
    // -1 means no category filter; otherwise the combo index is compared with CATEGORY, so the
    // combo's order must follow the category numbers.
    const int filter = rbSymbolsAll->isChecked() ? -1 : lbSymbolFilter->currentIndex();
    selectAvailable->clear();
    const QList<int> included = l ? TSymbolList::numbers(l->symbols) : QList<int>();
    const int naming = usRhythmNames ? TDuration::American : TDuration::British;
    for (const TSymbol *s : TSymbolList::instance())
        if (filter < 0 || s->CATEGORY == filter || included.contains(s->SYMBOL_NUM))
            selectAvailable->addItem(s->SYMBOL_NUM, TDuration::expandMarkup(s->text, naming), false);
    if (l)
        selectAvailable->setSelectedValues(included);
    selectAvailable->setAvailableCurrentRow(0);
    selectAvailable->updateButtons();
}

void TMSymLevelEditor::levelToControls()
{
    // Without a drill, the previous naming is kept.
    if (drill)
        usRhythmNames = drill->options.rhythmUS();
    refreshSymbols(false);
}

void TMSymLevelEditor::controlsToLevel()
{
    if (auto *l = qobject_cast<TMSymLevel *>(level))
        TSymbolList::instance().selectByNumbers(l->symbols, selectAvailable->selectedValues());
}

void TMSymLevelEditor::on_lbSymbolFilter_currentIndexChanged(int)
{
    // Changes made while updating, from the constructor or retranslate, do not relist.
    if (!updating)
        refreshSymbols(true);
}

void TMSymLevelEditor::on_rbSymbolFiltered_clicked()
{
    lbSymbolFilter->setEnabled(true);
    if (!updating)
        refreshSymbols(true);
}

void TMSymLevelEditor::on_rbSymbolsAll_clicked()
{
    lbSymbolFilter->setEnabled(false);
    if (!updating)
        refreshSymbols(true);
}
