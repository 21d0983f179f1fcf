/*
 * Builds the scale level editor's single custom page and copies a TMScaLevel into and out of its
 * controls. The constructor lays out the question-type box, the selectors and the scale list. It
 * then puts the three question check boxes in a non-exclusive button group with ids 0, 1 and 2 for
 * click in, fix and identify, the same order the level's questions array has in its check
 * messages. levelToControls and controlsToLevel both go through that group. question_type_clicked
 * runs after every load and on every click, so the dependent controls follow the checked types.
 */
#include "topics/pitch/scales/scaeditor.h"

#include "leveledit/panes/tleveleditorscale.h"
#include "leveledit/selectors/tselectclefs.h"
#include "leveledit/selectors/tselectcontrollers.h"
#include "leveledit/selectors/tselectkeysigs.h"
#include "topics/pitch/scales/scalevel.h"
#include "uiwidgets/tcheckboxlist.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

TMScaLevelEditor::TMScaLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    customPage = new QWidget(this);
    customPage->setObjectName(QStringLiteral("customPage"));
    auto *grid = new QGridLayout(customPage);
    questionTypeBox = new QGroupBox(customPage);
    questionTypeBox->setObjectName(QStringLiteral("questionTypeBox"));
    auto *types = new QVBoxLayout(questionTypeBox);
    question_identify = new QCheckBox(questionTypeBox);
    question_identify->setObjectName(QStringLiteral("question_identify"));
    question_identify->setChecked(true);
    identify_hide_notation = new TCheckBoxWrap(questionTypeBox);
    identify_hide_notation->setObjectName(QStringLiteral("identify_hide_notation"));
    // The hide-notation option is indented 20 pixels under the identify box because only that
    // question type uses it.
    auto *indent = new QHBoxLayout;
    indent->addSpacing(20);
    indent->addWidget(identify_hide_notation);
    question_notate = new QCheckBox(questionTypeBox);
    question_notate->setObjectName(QStringLiteral("question_notate"));
    question_notate->setChecked(true);
    question_fix = new QCheckBox(questionTypeBox);
    question_fix->setObjectName(QStringLiteral("question_fix"));
    num_wrong_notes_lbl = new QLabel(questionTypeBox);
    num_wrong_notes_lbl->setObjectName(QStringLiteral("num_wrong_notes_lbl"));
    // Starts disabled; question_type_clicked at the end of the constructor sets it from the fix
    // box either way.
    num_wrong_notes_lbl->setEnabled(false);
    num_wrong_notes = new QSpinBox(questionTypeBox);
    num_wrong_notes->setObjectName(QStringLiteral("num_wrong_notes"));
    // The fix question asks for between one and five wrong notes.
    num_wrong_notes->setRange(1, 5);
    auto *wrong = new QHBoxLayout;
    wrong->addSpacing(20);
    wrong->addWidget(num_wrong_notes_lbl);
    wrong->addWidget(num_wrong_notes);
    wrong->addStretch(1);
    types->addWidget(question_identify);
    types->addLayout(indent);
    types->addWidget(question_notate);
    types->addWidget(question_fix);
    types->addLayout(wrong);
    // The question box spans rows 0 and 1 of column 0, and the controllers span the same rows of
    // column 1. Clefs and directions share column 2, one row each.
    grid->addWidget(questionTypeBox, 0, 0, 2, 1);

    selectControllers = new TSelectControllers(customPage);
    selectControllers->setObjectName(QStringLiteral("selectControllers"));
    selectControllers->setShowGuitar(true);
    selectControllers->setShowPiano(true);
    grid->addWidget(selectControllers, 0, 1, 2, 1);
    selectClefs = new TSelectClefs(customPage);
    selectClefs->setObjectName(QStringLiteral("selectClefs"));
    selectClefs->setVerticalLayout(false);
    grid->addWidget(selectClefs, 0, 2);
    selectDirections = new TSelectDirections(customPage);
    selectDirections->setObjectName(QStringLiteral("selectDirections"));
    grid->addWidget(selectDirections, 1, 2);
    // Row 2 holds the scale list across columns 0 and 1 and the key signatures in column 2.
    selectScales = new TLevelEditorScale(customPage);
    selectScales->setObjectName(QStringLiteral("selectScales"));
    grid->addWidget(selectScales, 2, 0, 1, 2);
    selectKeySigs = new TSelectKeySigs(customPage);
    selectKeySigs->setObjectName(QStringLiteral("selectKeySigs"));
    grid->addWidget(selectKeySigs, 2, 2);
    // The tab title is left empty here and filled in by retranslate.
    addTab(customPage, QString());

    m_questionGroup = new QButtonGroup(this);
    // Not exclusive, so several question types can be asked at once; the group only supplies the
    // ids and one click signal.
    m_questionGroup->setExclusive(false);
    m_questionGroup->addButton(question_notate, 0);
    m_questionGroup->addButton(question_fix, 1);
    m_questionGroup->addButton(question_identify, 2);
    // Any click in the group reruns question_type_clicked; QOverload picks the int form of the
    // overloaded buttonClicked signal.
    connect(m_questionGroup, QOverload<int>::of(&QButtonGroup::buttonClicked), this,
            &TMScaLevelEditor::question_type_clicked);
    retranslate();
    // Brings the dependent controls in line with the initial check states before any level is
    // loaded.
    question_type_clicked();
}

void TMScaLevelEditor::retranslate()
{
    setTabText(indexOf(customPage), tr("Custom Level"));
    questionTypeBox->setTitle(tr("Question types to be asked"));
    question_identify->setText(tr("Identify the scale (multiple choice)"));
    identify_hide_notation->setText(tr("Hide notation if showing scale on controller."));
    question_notate->setText(tr("Click in the notes of the scale"));
    question_fix->setText(tr("Fix the wrong notes in this scale"));
    num_wrong_notes_lbl->setText(tr("Number of wrong notes:"));
    selectClefs->setTitle(tr("Clefs"));
    selectDirections->setTitle(tr("Direction"));
    selectScales->setAvailableTitle(tr("Available Scales"));
    selectKeySigs->setTitle(tr("Use key signatures with ... "));
}

// Sets which controls are enabled from the checked types: hide notation follows identify, and the
// wrong-note count follows fix. The controllers box is usable when identify or click in is
// checked. The MIDI device and setDisableAllowed follow click in alone. For example, with only fix
// checked, the whole controllers box is disabled.
void TMScaLevelEditor::question_type_clicked()
{
    const bool identify = question_identify->isChecked();
    const bool notate = question_notate->isChecked();
    identify_hide_notation->setEnabled(identify);
    num_wrong_notes_lbl->setEnabled(question_fix->isChecked());
    num_wrong_notes->setEnabled(question_fix->isChecked());
    selectControllers->setEnabled(identify || notate);
    selectControllers->setControllerEnabled(TLevelControllers::MidiDevice, notate);
    selectControllers->setDisableAllowed(notate);
}

void TMScaLevelEditor::levelToControls()
{
    // A level of any other type leaves the controls untouched.
    auto *l = qobject_cast<TMScaLevel *>(level);
    if (!l)
        return;
    // Checks the three boxes from questions by their group ids.
    TLevelEditor::setButtonStates(l->questions, 3, m_questionGroup);
    identify_hide_notation->setChecked(l->hideNotation);
    // The spin box shows (and saves back) the nearest of 1 to 5.
    num_wrong_notes->setValue(qBound(1, l->wrongNotes, 5));
    selectClefs->setTrebleBass(l->clefs);
    selectControllers->setControllers(l->controllers);
    selectDirections->setDirections(l->scales.scaleUp, l->scales.scaleDown, l->scales.scaleUpDown);
    selectKeySigs->setKeySigs(l->keySignatures);
    selectScales->setLevelScales(l->scales.scales);
    // Needed because setting check states in code emits no buttonClicked, so the enabled states
    // would otherwise stay as they were before the load.
    question_type_clicked();
}

void TMScaLevelEditor::controlsToLevel()
{
    auto *l = qobject_cast<TMScaLevel *>(level);
    if (!l)
        return;
    // The reverse of levelToControls. The spin box keeps its value within 1 to 5, so wrongNotes
    // always receives a value in that range.
    TLevelEditor::getButtonStates(l->questions, 3, m_questionGroup);
    l->hideNotation = identify_hide_notation->isChecked();
    l->wrongNotes = num_wrong_notes->value();
    selectClefs->getTrebleBass(l->clefs);
    selectControllers->getControllers(l->controllers);
    selectDirections->getDirections(l->scales.scaleUp, l->scales.scaleDown, l->scales.scaleUpDown);
    selectKeySigs->getKeySigs(l->keySignatures);
    selectScales->levelScales(l->scales.scales);
}
