/*
 * Edits a TMEnhNotLevel on one custom tab holding two question-type boxes, a clef selector,
 * double-flat and double-sharp boxes and the notes grid. levelToControls copies the level into
 * these controls, and controlsToLevel copies them back. Both do nothing when level is not a
 * TMEnhNotLevel. retranslate sets every visible text, the tab title included, so the constructor
 * calls it once after building.
 */
#include "topics/reading/enharmonics/enhnotleveleditor.h"

#include "leveledit/selectors/tselectclefs.h"
#include "leveledit/selectors/tselectnotes.h"
#include "topics/reading/enharmonics/enhnottopic.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace {
// Translates in the TMEnhNotEditForm context, the same name the editor takes as its default object
// name.
QString enhEditText(const char *text)
{
    return QCoreApplication::translate("TMEnhNotEditForm", text);
}
} // namespace

TMEnhNotLevelEditor::TMEnhNotLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    // Keeps any object name already set and gives the default only when the name is empty.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TMEnhNotEditForm"));
    resize(447, 473);
    customPage = new QWidget(this);
    customPage->setObjectName(QStringLiteral("customPage"));
    auto *grid = new QGridLayout(customPage);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grpBoxQuestionTypes = new QGroupBox(customPage);
    grpBoxQuestionTypes->setObjectName(QStringLiteral("grpBoxQuestionTypes"));
    auto *questions = new QVBoxLayout(grpBoxQuestionTypes);
    questions->setObjectName(QStringLiteral("verticalLayout_2"));
    question1 = new QCheckBox(grpBoxQuestionTypes);
    question1->setObjectName(QStringLiteral("question1"));
    // A new editor starts with the naming question on and entering off.
    question1->setChecked(true);
    question2 = new QCheckBox(grpBoxQuestionTypes);
    question2->setObjectName(QStringLiteral("question2"));
    questions->addWidget(question1);
    questions->addWidget(question2);
    grid->addWidget(grpBoxQuestionTypes, 0, 0, 1, 2);
    clefs = new TSelectClefs(customPage);
    clefs->setObjectName(QStringLiteral("clefs"));
    // Alto and tenor are switched on in the selector, which is laid out as a horizontal row.
    clefs->setAltoClef(true);
    clefs->setTenorClef(true);
    clefs->setVerticalLayout(false);
    grid->addWidget(clefs, 2, 0);
    doubleBox = new QGroupBox(customPage);
    doubleBox->setObjectName(QStringLiteral("LMDGroupBox1"));
    auto *doubles = new QVBoxLayout(doubleBox);
    doubles->setObjectName(QStringLiteral("verticalLayout"));
    cbDblFlat = new QCheckBox(doubleBox);
    cbDblFlat->setObjectName(QStringLiteral("cbDblFlat"));
    cbDblSharp = new QCheckBox(doubleBox);
    cbDblSharp->setObjectName(QStringLiteral("cbDblSharp"));
    doubles->addWidget(cbDblFlat);
    doubles->addWidget(cbDblSharp);
    grid->addWidget(doubleBox, 2, 1);
    selectNotesGrid = new TSelectNotesGrid(customPage);
    selectNotesGrid->setObjectName(QStringLiteral("selectNotesGrid"));
    grid->addWidget(selectNotesGrid, 3, 0, 1, 2);
    // The tab title is left empty here; retranslate sets it.
    addTab(customPage, QString());
    retranslate();
}

void TMEnhNotLevelEditor::retranslate()
{
    grpBoxQuestionTypes->setTitle(enhEditText("Question types"));
    question1->setText(enhEditText("What is the enharmonic equivalent of the given note?"));
    question2->setText(enhEditText("Click in the enharmonic equivalent of the given note"));
    clefs->setTitle(enhEditText("Clefs"));
    doubleBox->setTitle(enhEditText("Allow Double Accidentals in Answer"));
    cbDblFlat->setText(enhEditText("Double Flats"));
    cbDblSharp->setText(enhEditText("Double Sharps"));
    setTabText(indexOf(customPage), enhEditText("Custom Level"));
}

void TMEnhNotLevelEditor::levelToControls()
{
    auto *l = qobject_cast<TMEnhNotLevel *>(level);
    if (!l)
        return;
    // askName and askEnter map to question1 and question2, in the same order as the QUESTION_1 and
    // QUESTION_2 columns.
    question1->setChecked(l->askName);
    question2->setChecked(l->askEnter);
    selectNotesGrid->setNotes(l->levelNotes);
    clefs->setClefChecked(TClefTypeClass::ctTreble, l->levelClefs.treble);
    clefs->setClefChecked(TClefTypeClass::ctAlto, l->levelClefs.alto);
    clefs->setClefChecked(TClefTypeClass::ctTenor, l->levelClefs.tenor);
    clefs->setClefChecked(TClefTypeClass::ctBass, l->levelClefs.bass);
    cbDblFlat->setChecked(l->allowDoubleFlats);
    cbDblSharp->setChecked(l->allowDoubleSharps);
}

void TMEnhNotLevelEditor::controlsToLevel()
{
    auto *l = qobject_cast<TMEnhNotLevel *>(level);
    if (!l)
        return;
    l->askName = question1->isChecked();
    l->askEnter = question2->isChecked();
    selectNotesGrid->getNotes(l->levelNotes);
    l->levelClefs.treble = clefs->isClefChecked(TClefTypeClass::ctTreble);
    l->levelClefs.alto = clefs->isClefChecked(TClefTypeClass::ctAlto);
    l->levelClefs.tenor = clefs->isClefChecked(TClefTypeClass::ctTenor);
    l->levelClefs.bass = clefs->isClefChecked(TClefTypeClass::ctBass);
    l->allowDoubleFlats = cbDblFlat->isChecked();
    l->allowDoubleSharps = cbDblSharp->isChecked();
    // rowModified is set on every write-back, whether or not any value changed.
    l->rowModified = true;
}
