/*
 * Builds the solfege level editor page and copies the question flag and the seven degree flags
 * between a TMSolLevel and its check boxes. Index i always holds degree i + 1, both in the level
 * and in the degrees array of boxes.
 */
#include "topics/pitch/solfege/soleditor.h"

#include "topics/pitch/solfege/sollevel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>

TMSolLevelEditor::TMSolLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TMSolEditForm"));
    resize(342, 238);
    customPage = new QWidget(this);
    customPage->setObjectName(QStringLiteral("customPage"));
    auto *grid = new QGridLayout(customPage);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    questionBox = new QGroupBox(customPage);
    questionBox->setObjectName(QStringLiteral("questionBox"));
    auto *questions = new QHBoxLayout(questionBox);
    questions->setObjectName(QStringLiteral("horizontalLayout"));
    question1 = new QCheckBox(questionBox);
    question1->setObjectName(QStringLiteral("question1"));
    question1->setChecked(true);
    questions->addWidget(question1);
    grid->addWidget(questionBox, 0, 0);
    degreeBox = new QGroupBox(customPage);
    degreeBox->setObjectName(QStringLiteral("LMDGroupBox6"));
    auto *degreeGrid = new QGridLayout(degreeBox);
    degreeGrid->setObjectName(QStringLiteral("gridLayout"));
    for (int i = 0; i < 7; ++i) {
        degrees[i] = new QCheckBox(degreeBox);
        degrees[i]->setObjectName(QStringLiteral("deg_%1").arg(i + 1));
        // Uses the same two-column grid as the drill window: degrees 1 to 4 in column 0 and 5 to 7
        // in column 1.
        degreeGrid->addWidget(degrees[i], i < 4 ? i : i - 4, i < 4 ? 0 : 1);
    }
    // Only degree 1 starts checked; levelToControls replaces all seven states from the level.
    degrees[0]->setChecked(true);
    grid->addWidget(degreeBox, 1, 0);
    addTab(customPage, QString());
    // Tab order runs from the question box through the degrees in number order, not by layout
    // column.
    setTabOrder(question1, degrees[0]);
    for (int i = 1; i < 7; ++i)
        setTabOrder(degrees[i - 1], degrees[i]);
    retranslate();
}

void TMSolLevelEditor::retranslate()
{
    setTabText(indexOf(customPage), tr("Custom Level"));
    questionBox->setTitle(tr("Question types to be asked"));
    question1->setText(tr("What scale degree does this hand sign represent?"));
    degreeBox->setTitle(tr("Degrees"));
    static const char *const names[] = {QT_TR_NOOP("1 (Do)"), QT_TR_NOOP("2 (Re)"), QT_TR_NOOP("3 (Mi)"),
                                        QT_TR_NOOP("4 (Fa)"), QT_TR_NOOP("5 (So)"), QT_TR_NOOP("6 (La)"),
                                        QT_TR_NOOP("7 (Ti)")};
    for (int i = 0; i < 7; ++i)
        degrees[i]->setText(tr(names[i]));
}

void TMSolLevelEditor::levelToControls()
{
    auto *l = qobject_cast<TMSolLevel *>(level);
    if (!l)
        return;
    // The topic has one question type: it is always asked.
    question1->setChecked(true);
    // Disabled so the user cannot uncheck it, which means controlsToLevel reads it back as
    // checked.
    question1->setEnabled(false);
    for (int i = 0; i < 7; ++i)
        degrees[i]->setChecked(l->degrees[i]);
}

void TMSolLevelEditor::controlsToLevel()
{
    auto *l = qobject_cast<TMSolLevel *>(level);
    if (!l)
        return;
    l->question1 = question1->isChecked();
    // Any number of degrees can be saved here; the level's check refuses fewer than two.
    for (int i = 0; i < 7; ++i)
        l->degrees[i] = degrees[i]->isChecked();
}
