/*
 * Edits a key signature level on one custom tab. The tab holds four check boxes for the drill's
 * question types, in the same order, plus a clef selector and a key selector. levelToControls
 * loads a TMKeySigLevel into them, and controlsToLevel writes them back. Both do nothing when the
 * level is of another type. question_clicked enables the clef selector only for question types
 * that show a staff.
 */
#include "topics/reading/keysignatures/keysigleveleditor.h"

#include "leveledit/selectors/tselectclefs.h"
#include "leveledit/selectors/tselectkeys.h"
#include "topics/reading/keysignatures/keysigtopic.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace {
QString keySigEditText(const char *text)
{
    return QCoreApplication::translate("TMKeySigEditForm", text);
}
} // namespace

TMKeySigLevelEditor::TMKeySigLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TMKeySigEditForm"));
    resize(583, 301);
    customPage = new QWidget(this);
    customPage->setObjectName(QStringLiteral("customPage"));
    auto *grid = new QGridLayout(customPage);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto *left = new QWidget(customPage);
    left->setObjectName(QStringLiteral("widget"));
    auto *column = new QVBoxLayout(left);
    column->setObjectName(QStringLiteral("vboxLayout"));
    column->setContentsMargins(0, 0, 0, 0);
    questionBox = new QGroupBox(left);
    questionBox->setObjectName(QStringLiteral("LMDGroupBox3"));
    auto *questions = new QVBoxLayout(questionBox);
    questions->setObjectName(QStringLiteral("vboxLayout1"));
    questionGroup = new QButtonGroup(this);
    // Not exclusive, so any mix of question types can be enabled. The first type is checked by
    // default.
    questionGroup->setExclusive(false);
    for (int i = 0; i < 4; ++i) {
        question[i] = new QCheckBox(questionBox);
        question[i]->setObjectName(QStringLiteral("question%1").arg(i + 1));
        questions->addWidget(question[i]);
        questionGroup->addButton(question[i], i);
    }
    question[0]->setChecked(true);
    column->addWidget(questionBox);
    clefs = new TSelectClefs(left);
    clefs->setObjectName(QStringLiteral("clefs"));
    clefs->setAltoClef(true);
    clefs->setTenorClef(true);
    clefs->setVerticalLayout(false);
    column->addWidget(clefs);
    grid->addWidget(left, 0, 1);
    selectKeys = new TSelectKeys(customPage);
    selectKeys->setObjectName(QStringLiteral("selectKeys"));
    selectKeys->setDisplayShowKeySig(false);
    grid->addWidget(selectKeys, 0, 2);
    addTab(customPage, QString());
    connect(questionGroup, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &TMKeySigLevelEditor::question_clicked);
    retranslate();
}

void TMKeySigLevelEditor::retranslate()
{
    questionBox->setTitle(keySigEditText("Question types to be asked"));
    question[0]->setText(keySigEditText("What key does this key signature represent?"));
    question[1]->setText(keySigEditText("What is the Relative Major of this minor key"));
    question[2]->setText(keySigEditText("What is the Relative Minor of this major key"));
    question[3]->setText(keySigEditText("Click in the key signature for the key of 'x'"));
    setTabText(indexOf(customPage), keySigEditText("Custom Level"));
}

void TMKeySigLevelEditor::question_clicked()
{
    // Only naming the key of a shown signature and writing one put a staff in front of the student.
    clefs->setEnabled(question[0]->isChecked() || question[3]->isChecked());
}

void TMKeySigLevelEditor::levelToControls()
{
    auto *l = qobject_cast<TMKeySigLevel *>(level);
    if (!l)
        return;
    clefs->setClefs(l->levelClefs);
    for (int i = 0; i < 4; ++i)
        question[i]->setChecked(l->questionTypes[i]);
    selectKeys->setKeys(l->levelKeys.keys);
    // setChecked does not emit buttonClicked, so the clef selector's state is brought in line with
    // the loaded flags here.
    question_clicked();
}

void TMKeySigLevelEditor::controlsToLevel()
{
    auto *l = qobject_cast<TMKeySigLevel *>(level);
    if (!l)
        return;
    clefs->getClefs(l->levelClefs);
    for (int i = 0; i < 4; ++i)
        l->questionTypes[i] = question[i]->isChecked();
    selectKeys->getKeys(l->levelKeys.keys);
    // Both modified flags are set every time the controls are written back, whether or not
    // anything changed.
    l->rowModified = true;
    l->subTablesModified = true;
}
