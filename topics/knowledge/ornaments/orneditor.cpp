/*
 * Builds the ornaments level editor's custom tab in code and moves settings between a TMOrnLevel
 * and its widgets. The constructor lays out two check-box groups side by side above a full-width
 * selector that lists every catalogue ornament, then fills in all texts through retranslate.
 * levelToControls and controlsToLevel each do nothing unless the editor's level is a TMOrnLevel.
 * Ornaments pass through the selector as catalogue numbers and are turned back into ornament
 * objects by selectByNumbers.
 */
#include "topics/knowledge/ornaments/orneditor.h"

#include "leveledit/selectors/tselectavailable.h"
#include "records/catalogue/symbol.h"
#include "topics/knowledge/ornaments/orndrill.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

TMOrnLevelEditor::TMOrnLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TMOrnEditForm"));
    resize(699, 361);
    customPage = new QWidget(this);
    customPage->setObjectName(QStringLiteral("customPage"));
    auto *grid = new QGridLayout(customPage);
    grid->setObjectName(QStringLiteral("gridLayout"));
    gbQuestionTypes = new QGroupBox(customPage);
    gbQuestionTypes->setObjectName(QStringLiteral("gbQuestionTypes"));
    auto *types = new QVBoxLayout(gbQuestionTypes);
    cbQ_1 = new QCheckBox(gbQuestionTypes);
    cbQ_1->setObjectName(QStringLiteral("cbQ_1"));
    // A fresh form starts with the first question type checked; levelToControls overwrites it from
    // the level.
    cbQ_1->setChecked(true);
    cbQ_2 = new QCheckBox(gbQuestionTypes);
    cbQ_2->setObjectName(QStringLiteral("cbQ_2"));
    types->addWidget(cbQ_1);
    types->addWidget(cbQ_2);
    grid->addWidget(gbQuestionTypes, 0, 0);
    LMDGroupBox1 = new QGroupBox(customPage);
    LMDGroupBox1->setObjectName(QStringLiteral("LMDGroupBox1"));
    auto *options = new QVBoxLayout(LMDGroupBox1);
    cbAccidentals = new QCheckBox(LMDGroupBox1);
    cbAccidentals->setObjectName(QStringLiteral("cbAccidentals"));
    cbTrillTurns = new QCheckBox(LMDGroupBox1);
    cbTrillTurns->setObjectName(QStringLiteral("cbTrillTurns"));
    options->addWidget(cbAccidentals);
    options->addWidget(cbTrillTurns);
    grid->addWidget(LMDGroupBox1, 0, 1);
    gbOrnaments = new QGroupBox(customPage);
    gbOrnaments->setObjectName(QStringLiteral("gbOrnaments"));
    auto *list = new QVBoxLayout(gbOrnaments);
    selectAvailable = new TSelectAvailable(gbOrnaments);
    selectAvailable->setObjectName(QStringLiteral("selectAvailable"));
    selectAvailable->setMinimumSize(500, 200);
    list->addWidget(selectAvailable);
    // Row 1 spans both columns, so the selector sits under both groups.
    grid->addWidget(gbOrnaments, 1, 0, 1, 2);
    // The tab text is left empty here; retranslate sets it by looking up this page's index.
    addTab(customPage, QString());
    // Each ornament is keyed by its ORNAMENT_NUM, which is what selectedValues later returns.
    for (const TOrnament *o : TOrnamentList::instance())
        selectAvailable->addItem(o->ORNAMENT_NUM, o->text, false);
    selectAvailable->setAvailableCurrentRow(0);
    selectAvailable->updateButtons();
    retranslate();
}

void TMOrnLevelEditor::retranslate()
{
    setTabText(indexOf(customPage), tr("Custom Level"));
    gbQuestionTypes->setTitle(tr("Question Types"));
    LMDGroupBox1->setTitle(tr("Options"));
    gbOrnaments->setTitle(tr("Ornaments"));
    cbQ_1->setText(tr("Which of the examples shows how this ornament would be played or interpreted?"));
    cbQ_2->setText(tr("What is this ornament called?"));
    cbAccidentals->setText(tr("Use accidentals in ornaments if possible"));
    cbTrillTurns->setText(tr("Turn after trills"));
}

void TMOrnLevelEditor::levelToControls()
{
    // qobject_cast gives null when there is no level or it is another topic's level, and the
    // controls are then left as they are.
    auto *l = qobject_cast<TMOrnLevel *>(level);
    if (!l)
        return;
    // questionTypes[0] pairs with cbQ_1 (the played examples) and questionTypes[1] with cbQ_2 (the
    // ornament's name).
    cbQ_1->setChecked(l->questionTypes[0]);
    cbQ_2->setChecked(l->questionTypes[1]);
    cbAccidentals->setChecked(l->accidentals);
    cbTrillTurns->setChecked(l->trillTurns);
    // numbers turns the level's ornaments into catalogue numbers that match the keys given to
    // addItem.
    selectAvailable->setSelectedValues(TOrnamentList::numbers(l->ornaments));
    selectAvailable->updateButtons();
}

void TMOrnLevelEditor::controlsToLevel()
{
    auto *l = qobject_cast<TMOrnLevel *>(level);
    if (!l)
        return;
    l->questionTypes[0] = cbQ_1->isChecked();
    l->questionTypes[1] = cbQ_2->isChecked();
    l->accidentals = cbAccidentals->isChecked();
    l->trillTurns = cbTrillTurns->isChecked();
    // The chosen numbers are mapped back to catalogue ornaments and stored in l->ornaments.
    TOrnamentList::instance().selectByNumbers(l->ornaments, selectAvailable->selectedValues());
}
