/*
 * Builds the meter recognition level editor: three question-type check boxes in a non-exclusive
 * button group and a shared rhythm pane. It moves a TMMetRecLevel's question flags and rhythm
 * settings to and from these controls. Any click on a question type re-evaluates whether the
 * rhythm options are enabled.
 */
#include "topics/rhythm/meter/metreceditor.h"

#include "leveledit/panes/tleveleditorrhythm.h"
#include "topics/rhythm/meter/metreclevel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

TMMetRecLevelEditor::TMMetRecLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TMMetRecEditForm"));
    resize(760, 547);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    questionTypes = new QButtonGroup(this);
    // Non-exclusive, so a level may enable any combination of the three types.
    questionTypes->setExclusive(false);
    customPage = new QWidget(this);
    customPage->setObjectName(QStringLiteral("customPage"));
    customPage->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    auto *grid = new QGridLayout(customPage);
    grid->setObjectName(QStringLiteral("gridLayout"));
    questionGroup = new QGroupBox(customPage);
    questionGroup->setObjectName(QStringLiteral("QuestionGroup_2"));
    questionGroup->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    auto *box = new QVBoxLayout(questionGroup);
    box->setObjectName(QStringLiteral("verticalLayout"));
    qtypeWhichTimeSig = new QCheckBox(questionGroup);
    qtypeWhichTimeSig->setObjectName(QStringLiteral("qtypeWhichTimeSig"));
    qtypeWhichMeterType = new QCheckBox(questionGroup);
    qtypeWhichMeterType->setObjectName(QStringLiteral("qtypeWhichMeterType"));
    qtypeNotate = new QCheckBox(questionGroup);
    qtypeNotate->setObjectName(QStringLiteral("qtypeNotate"));
    // Ids 0, 1 and 2 index the level's question flags in this order, which is also the order the
    // drill draws from.
    int id = 0;
    for (QCheckBox *check : {qtypeWhichTimeSig, qtypeWhichMeterType, qtypeNotate}) {
        box->addWidget(check);
        questionTypes->addButton(check, id++);
    }
    grid->addWidget(questionGroup, 0, 0);
    levelEditorRhythm = new TLevelEditorRhythm(customPage);
    levelEditorRhythm->setObjectName(QStringLiteral("levelEditorRhythm"));
    levelEditorRhythm->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    // Accuracy is hidden; these questions involve no tapping.
    levelEditorRhythm->setShowAccuracy(false);
    grid->addWidget(levelEditorRhythm, 1, 0);
    addTab(customPage, QString());
    // The clicked button's id is passed but unused, since the slot reads all boxes itself.
    connect(questionTypes, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &TMMetRecLevelEditor::qtype_clicked);
    retranslate();
}

void TMMetRecLevelEditor::retranslate()
{
    setTabText(indexOf(customPage), tr("Custom Level"));
    questionGroup->setTitle(tr("Question Type"));
    qtypeWhichTimeSig->setText(tr("Which time signature should this rhythm have?"));
    qtypeWhichMeterType->setText(tr("Which type of meter does this time signature represent (simple, compound, etc)?"));
    qtypeNotate->setText(tr("Click in the barlines."));
}

void TMMetRecLevelEditor::levelToControls()
{
    auto *l = qobject_cast<TMMetRecLevel *>(level);
    if (!l)
        return;
    setButtonStates(l->questions, TMMetRecLevel::questionTypeCount, questionTypes);
    levelEditorRhythm->setRestsVisible(TLevelEditorRhythm::showRests);
    levelEditorRhythm->setShowAnacrusis(false);
    levelEditorRhythm->setLevelRhythm(l->rhythm);
    levelEditorRhythm->setShowAnacrusis(false);
    levelEditorRhythm->setShowPlay(false);
    levelEditorRhythm->setShowSyncopation(false);
    // Called once after loading, so the rhythm options' enabled state matches the loaded flags
    // without waiting for a click.
    qtype_clicked();
}

void TMMetRecLevelEditor::controlsToLevel()
{
    auto *l = qobject_cast<TMMetRecLevel *>(level);
    if (!l)
        return;
    getButtonStates(l->questions, TMMetRecLevel::questionTypeCount, questionTypes);
    levelEditorRhythm->getLevelRhythm(l->rhythm);
    // Both flags are set so the level's row and its sub-tables count as changed.
    l->rowModified = true;
    l->subTablesModified = true;
}

// With only the meter-type box checked, the rhythm options are disabled.
void TMMetRecLevelEditor::qtype_clicked()
{
    // Only the time-signature and barline questions generate a rhythm.
    levelEditorRhythm->setOptionsEnabled(qtypeWhichTimeSig->isChecked() || qtypeNotate->isChecked());
}
