/*
 * Edits which note and rest values a subdivision level practises, through one tab that holds a
 * TSelectDurations grid. The constructor builds offeredDurations once. levelToControls shows that
 * list with the level's values ticked. controlsToLevel writes the ticked values back and flags the
 * level's sub-tables as changed. Both return without effect when the edited level is not a
 * TMRhySubLevel.
 */
#include "topics/rhythm/subdivision/rhysubeditor.h"

#include "leveledit/selectors/tselectdurations.h"
#include "theory/timesigtype.h"
#include "topics/rhythm/subdivision/rhysublevel.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>

TMRhySubLevelEditor::TMRhySubLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TMRhySubEditForm"));
    resize(445, 309);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    customPage = new QWidget(this);
    customPage->setObjectName(QStringLiteral("customPage"));
    auto *grid = new QGridLayout(customPage);
    grid->setObjectName(QStringLiteral("gridLayout"));
    label = new QLabel(customPage);
    label->setObjectName(QStringLiteral("LMDSimpleLabel1"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    grid->addWidget(label, 0, 0);
    selectDurations = new TSelectDurations(customPage);
    selectDurations->setObjectName(QStringLiteral("selectDurations"));
    selectDurations->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    selectDurations->setShowRests(true);
    grid->addWidget(selectDurations, 1, 0);
    addTab(customPage, QString());
    retranslate();
    // The offered values are those TDuration::availableDurations gives for 4/4; the list is built
    // once and reused for every level the editor shows.
    TDuration::availableDurations(offeredDurations, TTimeSigClass::ts44, true, true, 1);
}

void TMRhySubLevelEditor::retranslate()
{
    // The texts are translated under the context "TMRhySubEditForm", which is also the default
    // object name.
    auto text = [](const char *source) { return QCoreApplication::translate("TMRhySubEditForm", source); };
    setTabText(indexOf(customPage), text("Custom Level"));
    label->setText(text("Select the values that you would like to practise from the options below."));
}

void TMRhySubLevelEditor::levelToControls()
{
    auto *l = qobject_cast<TMRhySubLevel *>(level);
    if (!l)
        return;
    // Each offered value appears in the grid, ticked when it is in the level's list.
    selectDurations->setDurations(offeredDurations, l->durations);
}

void TMRhySubLevelEditor::controlsToLevel()
{
    auto *l = qobject_cast<TMRhySubLevel *>(level);
    if (!l)
        return;
    QList<TDuration> selected;
    selectDurations->selectedDurations(selected);
    l->durations = selected;
    // The durations are stored as sub-table rows through writeSubTables, apart from the level's
    // own fields, so the change is flagged here.
    l->subTablesModified = true;
}
