/*
 * Edits an instrument keys level through two question-type check boxes and an instrument picker on
 * one "Custom Level" tab. The list of offerable instruments is filled once, in the constructor,
 * from the catalogue's instruments with key ranges. levelToControls and controlsToLevel copy the
 * two flags and the instrument selection between the controls and the current level. Both do
 * nothing when that level is not a TMInsKeyLevel.
 */
#include "topics/knowledge/instrumentkeys/inskeyeditor.h"

#include "leveledit/panes/tleveleditorinstrument.h"
#include "topics/knowledge/instrumentkeys/inskeydrill.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>

TMInsKeyLevelEditor::TMInsKeyLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TMInsKeyEditForm"));
    resize(563, 324);
    // This list is filled before the picker is built and is not refreshed later.
    TInstrumentData::instance().instruments.withKeyRanges(available);
    customPage = new QWidget(this);
    customPage->setObjectName(QStringLiteral("customPage"));
    auto *grid = new QGridLayout(customPage);
    grid->setObjectName(QStringLiteral("gridLayout"));
    questionBox = new QGroupBox(customPage);
    questionBox->setObjectName(QStringLiteral("questionBox"));
    auto *row = new QHBoxLayout(questionBox);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    question1 = new QCheckBox(questionBox);
    question1->setObjectName(QStringLiteral("question1"));
    // The box stays ticked until levelToControls loads a level's own flags.
    question1->setChecked(true);
    question2 = new QCheckBox(questionBox);
    question2->setObjectName(QStringLiteral("question2"));
    row->addWidget(question1);
    row->addWidget(question2);
    grid->addWidget(questionBox, 0, 0);
    selectInstruments = new TLevelEditorInstrument(customPage);
    selectInstruments->setObjectName(QStringLiteral("selectInstruments"));
    grid->addWidget(selectInstruments, 1, 0);
    // The stretch on row 1 gives spare height to the instrument picker rather than to the question
    // box.
    grid->setRowStretch(1, 1);
    addTab(customPage, QString());
    retranslate();
}

void TMInsKeyLevelEditor::retranslate()
{
    setTabText(indexOf(customPage), tr("Custom Level"));
    questionBox->setTitle(tr("Question types"));
    question1->setText(tr("What is the most common key for this instrument?"));
    question2->setText(tr("The most common key for this instrument is 'X',\nwhich other of these keys is it also found in?"));
}

void TMInsKeyLevelEditor::levelToControls()
{
    auto *l = qobject_cast<TMInsKeyLevel *>(level);
    if (!l)
        return;
    question1->setChecked(l->question1);
    question2->setChecked(l->question2);
    // The picker receives both the offerable list and the level's own instrument selection.
    selectInstruments->setLevelInstruments(available, l->instruments);
}

void TMInsKeyLevelEditor::controlsToLevel()
{
    auto *l = qobject_cast<TMInsKeyLevel *>(level);
    if (!l)
        return;
    l->question1 = question1->isChecked();
    l->question2 = question2->isChecked();
    // Reads the picker's selection back into the level's instrument list.
    selectInstruments->levelInstruments(l->instruments);
}
