/*
 * Builds the jazz chord symbol level editor's single custom page and copies settings both ways
 * between its controls and a TMJazChoSymLevel. levelToControls fills the controls from the level
 * and controlsToLevel writes them back, and both do nothing when the level is not a
 * TMJazChoSymLevel. Two button groups route clicks to the enabling rules. The voiced-chords option
 * is enabled only while the third question is ticked, and the key selector and chord contexts are
 * enabled only under the keys rule. Choosing a fixed pitch writes the controls into the level
 * first, then opens a starting-note dialog, and falls back to a random start if no note comes out
 * of it.
 */
#include "topics/harmony/jazzsymbols/jazchosymeditor.h"

#include "leveledit/dialogs/tfrminputstartnote.h"
#include "leveledit/panes/tleveleditorchord.h"
#include "leveledit/selectors/tselectclefs.h"
#include "leveledit/selectors/tselectkeys.h"
#include "topics/harmony/jazzsymbols/jazchosymlevel.h"
#include "uiwidgets/tcheckboxlist.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

// Question types go at the top left and the key selector spans rows 0 to 2 on the right. Clefs and
// the start rule sit under the questions, and the chord selector crosses both columns in row 3.
// Both enabling rules run at the end so the first enabled state matches the default checks: random
// start, no question ticked.
TMJazChoSymLevelEditor::TMJazChoSymLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    setObjectName(QStringLiteral("TMJazChoSymEditForm"));
    customPage = new QWidget(this);
    customPage->setObjectName(QStringLiteral("customPage"));
    auto *grid = new QGridLayout(customPage);

    questionTypeBox = new QGroupBox(customPage);
    questionTypeBox->setObjectName(QStringLiteral("questionTypeBox"));
    auto *questions = new QGridLayout(questionTypeBox);
    question1 = new QCheckBox(questionTypeBox);
    question1->setObjectName(QStringLiteral("question1"));
    question2 = new QCheckBox(questionTypeBox);
    question2->setObjectName(QStringLiteral("question2"));
    question3 = new QCheckBox(questionTypeBox);
    question3->setObjectName(QStringLiteral("question3"));
    use_voiced = new TCheckBoxWrap(questionTypeBox);
    use_voiced->setObjectName(QStringLiteral("use_voiced"));
    questions->addWidget(question1, 0, 0, 1, 2);
    questions->addWidget(question2, 1, 0, 1, 2);
    questions->addWidget(question3, 2, 0, 1, 2);
    // The fixed 14-pixel spacer in column 0 indents the voiced option under the third question.
    questions->addItem(new QSpacerItem(14, 1, QSizePolicy::Fixed, QSizePolicy::Minimum), 3, 0);
    questions->addWidget(use_voiced, 3, 1);
    grid->addWidget(questionTypeBox, 0, 0);

    selectKeys = new TSelectKeys(customPage);
    selectKeys->setObjectName(QStringLiteral("selectKeys"));
    selectKeys->setDisplayShowKeySig(false);
    grid->addWidget(selectKeys, 0, 1, 3, 1);

    selectClefs = new TSelectClefs(customPage);
    selectClefs->setObjectName(QStringLiteral("selectClefs"));
    selectClefs->setAltoClef(true);
    selectClefs->setTenorClef(true);
    selectClefs->setVerticalLayout(false);
    grid->addWidget(selectClefs, 1, 0);

    startGroup = new QGroupBox(customPage);
    startGroup->setObjectName(QStringLiteral("startGroup"));
    auto *start = new QVBoxLayout(startGroup);
    startRandom = new QRadioButton(startGroup);
    startRandom->setObjectName(QStringLiteral("startRandom"));
    startRandom->setChecked(true);
    startFixed = new QRadioButton(startGroup);
    startFixed->setObjectName(QStringLiteral("startFixed"));
    startKeys = new QRadioButton(startGroup);
    startKeys->setObjectName(QStringLiteral("startKeys"));
    start->addWidget(startRandom);
    start->addWidget(startFixed);
    start->addWidget(startKeys);
    grid->addWidget(startGroup, 2, 0);

    selectChords = new TLevelEditorChord(customPage);
    selectChords->setObjectName(QStringLiteral("selectChords"));
    selectChords->setMinimumWidth(600);
    grid->addWidget(selectChords, 3, 0, 1, 2);
    addTab(customPage, QString());

    // The group is not exclusive, so the three questions can be ticked in any mix. It only routes
    // every click to question_type_clicked, which ignores the id.
    m_questionGroup = new QButtonGroup(this);
    m_questionGroup->setExclusive(false);
    m_questionGroup->addButton(question1, 0);
    m_questionGroup->addButton(question2, 1);
    m_questionGroup->addButton(question3, 2);
    // This group keeps QButtonGroup's default exclusivity, so exactly one start rule is checked at
    // a time.
    m_startGroup = new QButtonGroup(this);
    m_startGroup->addButton(startRandom, 0);
    m_startGroup->addButton(startFixed, 1);
    m_startGroup->addButton(startKeys, 2);
    connect(m_questionGroup, QOverload<int>::of(&QButtonGroup::buttonClicked), this,
            &TMJazChoSymLevelEditor::question_type_clicked);
    connect(m_startGroup, QOverload<int>::of(&QButtonGroup::buttonClicked), this,
            &TMJazChoSymLevelEditor::startGroup_clicked);

    setTabOrder(question1, question2);
    setTabOrder(question2, question3);
    setTabOrder(question3, selectClefs);
    setTabOrder(selectClefs, startRandom);
    setTabOrder(startRandom, startFixed);
    setTabOrder(startFixed, startKeys);
    setTabOrder(startKeys, selectKeys);
    setTabOrder(selectKeys, selectChords);
    retranslate();
    question_type_clicked();
    applyStartRule();
}

void TMJazChoSymLevelEditor::retranslate()
{
    setTabText(indexOf(customPage), tr("Custom Level"));
    questionTypeBox->setTitle(tr("Question types to be asked"));
    question1->setText(tr("Identify chord notes from the chord symbol"));
    question2->setText(tr("Click in the notes of the chord symbol"));
    question3->setText(tr("Identify the chord symbol from the chord notes"));
    use_voiced->setText(tr("Use voiced chords (grand staff)"));
    selectClefs->setTitle(tr("Clefs"));
    startGroup->setTitle(tr("Starting Note"));
    startRandom->setText(tr("Random"));
    startFixed->setText(tr("Fixed Pitch"));
    startKeys->setText(tr("Use tonalities and keys"));
    selectChords->setProperty("title", tr("Available Chords"));
}

void TMJazChoSymLevelEditor::levelToControls()
{
    auto *l = qobject_cast<TMJazChoSymLevel *>(level);
    if (!l)
        return;
    question1->setChecked(l->questions[0]);
    question2->setChecked(l->questions[1]);
    question3->setChecked(l->questions[2]);
    selectClefs->setClefs(l->clefs);
    selectChords->setLevelChord(l->chords, l->topicNum);
    use_voiced->setChecked(l->useVoiced);
    // The keys rule wins: when startFixedNoteNames is set, startKeys is checked whatever
    // startFixed holds.
    if (l->startFixedNoteNames)
        startKeys->setChecked(true);
    else if (l->startNoteRange.startFixed)
        startFixed->setChecked(true);
    else
        startRandom->setChecked(true);
    selectKeys->setKeys(l->keys.keys);
    // Calling setChecked does not emit buttonClicked, so both enabling rules are applied by hand
    // after loading.
    question_type_clicked();
    applyStartRule();
}

void TMJazChoSymLevelEditor::controlsToLevel()
{
    auto *l = qobject_cast<TMJazChoSymLevel *>(level);
    if (!l)
        return;
    l->questions[0] = question1->isChecked();
    l->questions[1] = question2->isChecked();
    l->questions[2] = question3->isChecked();
    selectClefs->getClefs(l->clefs);
    selectChords->getLevelChord(l->chords);
    // Under the keys rule this stores startFixed as false and startFixedNoteNames as true.
    // levelToControls reads the flags back in the same precedence.
    l->startNoteRange.startFixed = startFixed->isChecked();
    l->useVoiced = use_voiced->isChecked();
    l->startFixedNoteNames = startKeys->isChecked();
    selectKeys->getKeys(l->keys.keys);
}

void TMJazChoSymLevelEditor::question_type_clicked()
{
    use_voiced->setEnabled(question3->isChecked());
}

void TMJazChoSymLevelEditor::applyStartRule()
{
    // Both the key list and the per-chord contexts matter only for the keys rule, so they share
    // the one flag.
    const bool keys = startKeys->isChecked();
    selectKeys->setEnabled(keys);
    selectChords->setContextsEnabled(keys);
}

void TMJazChoSymLevelEditor::startGroup_clicked()
{
    // The level is written first so prepareFixedStart works from the chords currently shown in the
    // selector, not from the last saved ones.
    controlsToLevel();
    applyStartRule();
    auto *l = qobject_cast<TMJazChoSymLevel *>(level);
    if (!l || !startFixed->isChecked())
        return;
    l->prepareFixedStart();
    l->startNoteRange.startFixed = true;
    // The fallback happens only when the dialog returns false and the range still has no start
    // note. A declined dialog that leaves an earlier note in place keeps the fixed start.
    if (!TfrmInputStartNote::execute(l->startNoteRange, this) && l->startNoteRange.start.isNone()) {
        // No starting note to fix: back to a random start.
        startRandom->setChecked(true);
        // The radio change made by setChecked emits no click, so the level flag and the enabling
        // rule are updated here directly.
        l->startNoteRange.startFixed = false;
        applyStartRule();
    }
}
