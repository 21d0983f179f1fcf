/*
 * Edits an instrument ranges level: two checkboxes for the comfortable and professional range
 * kinds, and an instrument picker. The constructor fills `available` from the catalogue's
 * instruments that have ranges, and the picker offers these. levelToControls copies the level into
 * the controls and controlsToLevel copies them back. Both do nothing when the editor's level is
 * not a TMInsRanLevel.
 */
#include "topics/knowledge/instrumentranges/insraneditor.h"

#include "leveledit/panes/tleveleditorinstrument.h"
#include "topics/knowledge/instrumentranges/insrandrill.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>

TMInsRanLevelEditor::TMInsRanLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TMInsRanEditForm"));
    // Filled before any level is shown, so levelToControls can hand it to the picker.
    TInstrumentData::instance().instruments.withRanges(available);
    customPage = new QWidget(this);
    customPage->setObjectName(QStringLiteral("customPage"));
    auto *grid = new QGridLayout(customPage);
    rangeBox = new QGroupBox(customPage);
    rangeBox->setObjectName(QStringLiteral("rangeBox"));
    auto *row = new QHBoxLayout(rangeBox);
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    range_comfortable = new QCheckBox(rangeBox);
    range_comfortable->setObjectName(QStringLiteral("range_comfortable"));
    range_pro = new QCheckBox(rangeBox);
    range_pro->setObjectName(QStringLiteral("range_pro"));
    row->addWidget(range_comfortable);
    row->addWidget(range_pro);
    grid->addWidget(rangeBox, 0, 0);
    selectInstruments = new TLevelEditorInstrument(customPage);
    selectInstruments->setObjectName(QStringLiteral("selectInstruments"));
    grid->addWidget(selectInstruments, 1, 0);
    grid->setRowStretch(1, 1);
    // The tab gets no title here; retranslate finds it with indexOf and names it, so this must
    // come first.
    addTab(customPage, QString());
    retranslate();
}

void TMInsRanLevelEditor::retranslate()
{
    setTabText(indexOf(customPage), tr("Custom Level"));
    rangeBox->setTitle(tr("Range options"));
    range_comfortable->setText(tr("Comfortable"));
    range_pro->setText(tr("Professional"));
}

void TMInsRanLevelEditor::levelToControls()
{
    auto *l = qobject_cast<TMInsRanLevel *>(level);
    if (!l)
        return;
    range_comfortable->setChecked(l->rangeComfortable);
    range_pro->setChecked(l->rangePro);
    // The picker gets both the instruments it may offer and the level's current selection.
    selectInstruments->setLevelInstruments(available, l->instruments);
}

void TMInsRanLevelEditor::controlsToLevel()
{
    auto *l = qobject_cast<TMInsRanLevel *>(level);
    if (!l)
        return;
    l->rangeComfortable = range_comfortable->isChecked();
    l->rangePro = range_pro->isChecked();
    // The picker's selection is written back into the level's instrument block.
    selectInstruments->levelInstruments(l->instruments);
}
