/*
 * Edits, per time signature, which beat groupings drills may use, holding the whole selection in a
 * working map keyed by time-signature value. showTimeSig fills the check-box list from the
 * signature's grouping choices and the map, and storeTimeSig writes the ticks back and runs the
 * option checks. Moving to another row first stores and checks the row being left; when that
 * fails, the old row is selected again after the signal returns.
 */
#include "admin/syllabus/syllabusoptionstimesigwidget.h"

#include "records/curriculum/drilloptions.h"
#include "theory/duration.h"
#include "theory/timesig.h"
#include "ui/messageroutines.h"
#include "uiwidgets/tcheckboxlist.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QTimer>
#include <QVBoxLayout>

TSyllabusOptionsTimeSigWidget::TSyllabusOptionsTimeSigWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("syllabusOptionsTimeSigWidget"));
    auto *outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    timeSigList = new TListWidget(this);
    timeSigList->setObjectName(QStringLiteral("timeSigList"));
    timeSigList->setMinimumWidth(100);
    outer->addWidget(timeSigList, 0, 0, 2, 1);
    groupBoxGroupings = new QGroupBox(this);
    groupBoxGroupings->setObjectName(QStringLiteral("groupBoxGroupings"));
    auto *groupLayout = new QVBoxLayout(groupBoxGroupings);
    beamGroupList = new TCheckBoxList(groupBoxGroupings);
    beamGroupList->setObjectName(QStringLiteral("beamGroupList"));
    beamGroupList->setMinimumHeight(160);
    beamGroupList->setFrameShape(QFrame::NoFrame);
    groupLayout->addWidget(beamGroupList);
    outer->addWidget(groupBoxGroupings, 0, 1, 2, 1);
    outer->setColumnStretch(1, 1);
    groupBoxGroupings->setTitle(QCoreApplication::translate("syllabusOptionsTimeSigWidget", "Groupings"));
    connect(timeSigList, &QListWidget::currentItemChanged, this,
            &TSyllabusOptionsTimeSigWidget::on_timeSigList_currentItemChanged);
    fillTimeSigList();
    updating = false;
}

TSyllabusOptionsTimeSigWidget::~TSyllabusOptionsTimeSigWidget() = default;

void TSyllabusOptionsTimeSigWidget::fillTimeSigList()
{
    updating = true;
    // tsNone is not a list value, so 0 is asked for before any signature has been shown; the
    // returned row is used only when it is not negative.
    const int wanted = currentTimeSig == TTimeSigClass::tsNone ? 0 : currentTimeSig;
    const int row = timeSigList->setValueItems(TTimeSigData::instance().timeSigNames(), wanted, -1, false);
    if (row >= 0 && timeSigList->currentRow() != row)
        timeSigList->setCurrentRow(row);
    // The row changes with the handler muted, so nothing is stored; showTimeSig then rebuilds the
    // boxes from the working map.
    updating = false;
    showTimeSig();
}

void TSyllabusOptionsTimeSigWidget::retranslate()
{
    groupBoxGroupings->setTitle(QCoreApplication::translate("syllabusOptionsTimeSigWidget", "Groupings"));
    fillTimeSigList();
}

void TSyllabusOptionsTimeSigWidget::showTimeSig()
{
    currentTimeSig = timeSigList->currentValue(TTimeSigClass::tsNone);
    if (currentTimeSig == TTimeSigClass::tsNone)
        return;
    const TTimeSigItem &item = TTimeSigData::instance().item(TTimeSig(currentTimeSig));
    updating = true;
    beamGroupList->clearItems();
    for (const TIntText &choice : item.groupingChoices(true))
        beamGroupList->addValueItem(choice.text, choice.value, false, true);
    // Every signature shown gets an entry, empty until something is ticked, so the map holds a
    // list for it when storeTimeSig runs.
    if (!timeSigGroupings.contains(currentTimeSig))
        timeSigGroupings.insert(currentTimeSig, QList<int>());
    beamGroupList->setCheckedValues(timeSigGroupings.value(currentTimeSig));
    // Groupings are counted in sixteenths when the beat type is 16 and in eighths otherwise, named
    // according to the record's US-terminology flag.
    const QString unit = TDuration::expandMarkup(item.beatType == 16 ? QStringLiteral("[[ duration=16 plural ]]")
                                                                     : QStringLiteral("[[ duration=8 plural ]]"),
                                                 rhythmUS);
    groupBoxGroupings->setTitle(
        QCoreApplication::translate("TSyllabusOptionsTimeSigWidget", "Groupings (%1)").arg(unit));
    updating = false;
}

bool TSyllabusOptionsTimeSigWidget::storeTimeSig(bool final)
{
    QString message;
    if (currentTimeSig != TTimeSigClass::tsNone) {
        QList<int> enabled;
        for (int row = 0; row < beamGroupList->count(); ++row)
            if (beamGroupList->isRowChecked(row))
                enabled.append(beamGroupList->valueAt(row, 0));
        timeSigGroupings.insert(currentTimeSig, enabled);
        message = TTimeSigOptions::check(timeSigGroupings, TTimeSig(currentTimeSig));
    }
    // The all-signature check runs only on save and only after the current signature passed, so at
    // most one warning box appears.
    if (message.isEmpty() && final)
        message = TTimeSigOptions::checkAll(timeSigGroupings);
    if (message.isEmpty())
        return true;
    showWarningBox(this, QCoreApplication::translate("TSyllabusOptionsTimeSigWidget", "Time Signatures"), message);
    return false;
}

void TSyllabusOptionsTimeSigWidget::on_timeSigList_currentItemChanged(QListWidgetItem *current,
                                                                      QListWidgetItem *previous)
{
    Q_UNUSED(current)
    if (updating)
        return;
    // A previous item that is not the shown signature, such as after loadOptions reset it to
    // tsNone, has nothing to store. When storing fails, the old row is restored through a
    // zero-delay timer, so the list is not changed again while it is still emitting this signal.
    if (TListWidget::itemValueOrDefault(previous, TTimeSigClass::tsNone) != currentTimeSig || storeTimeSig(false))
        showTimeSig();
    else
        QTimer::singleShot(0, this, &TSyllabusOptionsTimeSigWidget::reselectTimeSig);
}

void TSyllabusOptionsTimeSigWidget::reselectTimeSig()
{
    if (currentTimeSig == TTimeSigClass::tsNone)
        return;
    updating = true;
    timeSigList->selectValue(currentTimeSig);
    updating = false;
}

void TSyllabusOptionsTimeSigWidget::loadOptions(const TDrillOptions &options)
{
    timeSigGroupings = options.timeSigGroupings;
    rhythmUS = options.rhythmUSFlag ? 1 : 0;
    currentTimeSig = TTimeSigClass::tsNone;
    // Because currentTimeSig was reset first, the handler for the move to row 0 has nothing to
    // store, and the old boxes are not written into the newly loaded map. When row 0 is already
    // current, the pane is shown directly instead.
    if (timeSigList->currentRow() != 0)
        timeSigList->setCurrentRowVisible(0);
    else
        showTimeSig();
}

bool TSyllabusOptionsTimeSigWidget::saveOptions(TDrillOptions &options)
{
    if (!storeTimeSig(true))
        return false;
    // groupingsModified is raised only on a real difference, so saving an untouched pane leaves
    // the record unmarked.
    if (timeSigGroupings != options.timeSigGroupings) {
        options.timeSigGroupings = timeSigGroupings;
        options.groupingsModified = true;
    }
    return true;
}
