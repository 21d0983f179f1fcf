/*
 * Builds the home key level editor page and copies values between it and a TMScaHomKeyLevel. The
 * mode list offers each catalogue home key that has a scale, keyed by that scale's number.
 * levelToControls and controlsToLevel translate between those numbers and the level's modes list.
 * Both do nothing when the edited level is not of this type.
 */
#include "topics/pitch/scalehomekeys/homkeyeditor.h"

#include "leveledit/selectors/tselectavailable.h"
#include "records/catalogue/scale.h"
#include "topics/pitch/scalehomekeys/homkeylevel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

TMScaHomKeyLevelEditor::TMScaHomKeyLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    customPage = new QWidget(this);
    customPage->setObjectName(QStringLiteral("customPage"));
    auto *grid = new QGridLayout(customPage);
    questionBox = new QGroupBox(customPage);
    questionBox->setObjectName(QStringLiteral("questionBox"));
    auto *box = new QVBoxLayout(questionBox);
    question1 = new QCheckBox(questionBox);
    question1->setObjectName(QStringLiteral("question1"));
    // This initial check is overwritten by levelToControls whenever a level of this type is
    // loaded.
    question1->setChecked(true);
    question2 = new QCheckBox(questionBox);
    question2->setObjectName(QStringLiteral("question2"));
    box->addWidget(question1);
    box->addWidget(question2);
    grid->addWidget(questionBox, 0, 0);
    selectAvailable = new TSelectAvailable(customPage);
    selectAvailable->setObjectName(QStringLiteral("selectAvailable"));
    selectAvailable->setMinimumSize(500, 200);
    grid->addWidget(selectAvailable, 1, 0);
    addTab(customPage, QString());
    selectAvailable->clear();
    // Home keys without a scale are left out, and each listed item starts unselected.
    for (TScaleHomeKey *homeKey : *TScaleHomeKeyList::instance())
        if (homeKey->scale)
            selectAvailable->addItem(homeKey->scale->SCALE_NUM, homeKey->scale->displayName(), false);
    retranslate();
}

void TMScaHomKeyLevelEditor::retranslate()
{
    setTabText(indexOf(customPage), tr("Custom Level"));
    questionBox->setTitle(tr("Question types to be asked"));
    question1->setText(tr("What scale does this scale originate from?"));
    question2->setText(tr("What degree of which scale does this scale originate from?"));
}

void TMScaHomKeyLevelEditor::levelToControls()
{
    auto *l = qobject_cast<TMScaHomKeyLevel *>(level);
    if (!l)
        return;
    question1->setChecked(l->questions[0]);
    question2->setChecked(l->questions[1]);
    // Selection goes by scale number, the same value used as each item's key above.
    selectAvailable->setSelectedValues(l->modes.scaleNumbers());
}

void TMScaHomKeyLevelEditor::controlsToLevel()
{
    auto *l = qobject_cast<TMScaHomKeyLevel *>(level);
    if (!l)
        return;
    l->questions[0] = question1->isChecked();
    l->questions[1] = question2->isChecked();
    // modes is rebuilt through the catalogue from the selected numbers, the same call
    // readSubTables uses when loading.
    TScaleHomeKeyList::instance()->selectByScaleNumbers(selectAvailable->selectedValues(), l->modes);
}
