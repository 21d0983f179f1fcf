/*
 * Edits a TMChoLevel on one custom tab: question types, clefs, keys, controllers, how the starting
 * note is chosen, and the available chords. Two QButtonGroups give the question boxes and the
 * start buttons their ids and a single click signal each. question_type_clicked enables the
 * widgets that depend on the question types. applyStartRule enables keys and chord contexts only
 * for the key-based start. Choosing a fixed start writes the controls into the level first, then
 * opens the start-note dialog on the level's range, and falls back to a random start when the
 * dialog returns false.
 */
#include "topics/harmony/chords/choeditor.h"

#include "leveledit/dialogs/tfrminputstartnote.h"
#include "leveledit/panes/tleveleditorchord.h"
#include "leveledit/selectors/tselectclefs.h"
#include "leveledit/selectors/tselectcontrollers.h"
#include "leveledit/selectors/tselectkeys.h"
#include "topicsframework/levelblocks/levelcontrollers.h"
#include "topics/harmony/chords/chordlevel.h"
#include "uiwidgets/tcheckboxlist.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

TMChoLevelEditor::TMChoLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    setObjectName(QStringLiteral("TMChoEditForm"));
    resize(700, 562);
    customPage = new QWidget(this);
    customPage->setObjectName(QStringLiteral("customPage"));
    auto *grid = new QGridLayout(customPage);

    questionTypeBox = new QGroupBox(customPage);
    questionTypeBox->setObjectName(QStringLiteral("questionTypeBox"));
    auto *questions = new QGridLayout(questionTypeBox);
    questionIdentify = new QCheckBox(questionTypeBox);
    questionIdentify->setObjectName(QStringLiteral("questionIdentify"));
    questionIdentify->setChecked(true);
    use_voiced = new TCheckBoxWrap(questionTypeBox);
    use_voiced->setObjectName(QStringLiteral("use_voiced"));
    identify_hide_notation = new TCheckBoxWrap(questionTypeBox);
    identify_hide_notation->setObjectName(QStringLiteral("identify_hide_notation"));
    questionNotate = new QCheckBox(questionTypeBox);
    questionNotate->setObjectName(QStringLiteral("questionNotate"));
    questionNotate->setChecked(true);
    questions->addWidget(questionIdentify, 0, 0, 1, 2);
    // The fixed-width spacer in column 0 indents use_voiced and identify_hide_notation under
    // questionIdentify.
    questions->addItem(new QSpacerItem(14, 1, QSizePolicy::Fixed, QSizePolicy::Minimum), 1, 0);
    questions->addWidget(use_voiced, 1, 1);
    questions->addWidget(identify_hide_notation, 2, 1);
    questions->addWidget(questionNotate, 3, 0, 1, 2);
    grid->addWidget(questionTypeBox, 0, 0);

    selectClefs = new TSelectClefs(customPage);
    selectClefs->setObjectName(QStringLiteral("selectClefs"));
    selectClefs->setAltoClef(true);
    selectClefs->setTenorClef(true);
    selectClefs->setVerticalLayout(false);
    grid->addWidget(selectClefs, 0, 1);

    selectKeys = new TSelectKeys(customPage);
    selectKeys->setObjectName(QStringLiteral("selectKeys"));
    selectKeys->setDisplayShowKeySig(true);
    grid->addWidget(selectKeys, 0, 2, 2, 1);

    selectControllers = new TSelectControllers(customPage);
    selectControllers->setObjectName(QStringLiteral("selectControllers"));
    grid->addWidget(selectControllers, 1, 0);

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
    grid->addWidget(startGroup, 1, 1);

    selectChords = new TLevelEditorChord(customPage);
    selectChords->setObjectName(QStringLiteral("selectChords"));
    selectChords->setMaximumHeight(190);
    grid->addWidget(selectChords, 2, 0, 1, 3);
    addTab(customPage, QString());

    m_questionGroup = new QButtonGroup(this);
    // The group is non-exclusive so both question types can be checked at once; it serves only for
    // the ids 0 and 1 and the one click signal.
    m_questionGroup->setExclusive(false);
    m_questionGroup->addButton(questionIdentify, 0);
    m_questionGroup->addButton(questionNotate, 1);
    m_startGroup = new QButtonGroup(this);
    // m_startGroup stays exclusive, so the three start buttons form one choice with ids 0–2.
    m_startGroup->addButton(startRandom, 0);
    m_startGroup->addButton(startFixed, 1);
    m_startGroup->addButton(startKeys, 2);
    // The slots ignore the id and read the widgets directly; QOverload picks the int form of
    // buttonClicked.
    connect(m_questionGroup, QOverload<int>::of(&QButtonGroup::buttonClicked), this,
            &TMChoLevelEditor::question_type_clicked);
    connect(m_startGroup, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &TMChoLevelEditor::startGroup_clicked);

    setTabOrder(questionIdentify, identify_hide_notation);
    setTabOrder(identify_hide_notation, questionNotate);
    setTabOrder(questionNotate, selectControllers);
    setTabOrder(selectControllers, selectClefs);
    setTabOrder(selectClefs, startRandom);
    setTabOrder(startRandom, startFixed);
    setTabOrder(startFixed, startKeys);
    setTabOrder(startKeys, selectKeys);
    setTabOrder(selectKeys, selectChords);
    retranslate();
    question_type_clicked();
}

void TMChoLevelEditor::retranslate()
{
    setTabText(indexOf(customPage), tr("Custom Level"));
    questionTypeBox->setTitle(tr("Question types to be asked"));
    questionIdentify->setText(tr("Identify the chord (multiple choice)"));
    use_voiced->setText(tr("Use voiced chords (grand staff)"));
    identify_hide_notation->setText(tr("Hide notation if showing chord on controller."));
    questionNotate->setText(tr("Click in the notes of the chord"));
    selectClefs->setTitle(tr("Clefs"));
    startGroup->setTitle(tr("Starting Note"));
    startRandom->setText(tr("Random"));
    startFixed->setText(tr("Fixed Pitch"));
    startKeys->setText(tr("Use tonalities and keys"));
    selectChords->setProperty("title", tr("Available Chords"));
}

void TMChoLevelEditor::levelToControls()
{
    auto *l = qobject_cast<TMChoLevel *>(level);
    if (!l)
        return;
    // use_voiced is shown only for the jazz chord topic, but controlsToLevel stores its value for
    // every topic.
    use_voiced->setVisible(l->topicNum == chords::jazzChordTopic);
    questionIdentify->setChecked(l->question1);
    questionNotate->setChecked(l->question2);
    identify_hide_notation->setChecked(l->identifyHideNotation);
    use_voiced->setChecked(l->useVoiced);
    selectClefs->setClefs(l->clefs);
    selectChords->setLevelChord(l->chords, l->topicNum);
    // A key-based start wins when both flags are set in the level; when neither is set, the start
    // is random.
    if (l->startFixedNoteNames)
        startKeys->setChecked(true);
    else if (l->startNoteRange.startFixed)
        startFixed->setChecked(true);
    else
        startRandom->setChecked(true);
    selectControllers->setControllers(l->controllers);
    selectKeys->setKeys(l->keys.keys);
    selectKeys->setShowKeySig(l->showKeySignature);
    // The enabling rules run last because they read the states just loaded.
    question_type_clicked();
    applyStartRule();
}

void TMChoLevelEditor::controlsToLevel()
{
    auto *l = qobject_cast<TMChoLevel *>(level);
    if (!l)
        return;
    // Ids from the question group: 0 is questionIdentify and 1 is questionNotate.
    l->question1 = m_questionGroup->button(0)->isChecked();
    l->question2 = m_questionGroup->button(1)->isChecked();
    l->identifyHideNotation = identify_hide_notation->isChecked();
    l->useVoiced = use_voiced->isChecked();
    selectClefs->getClefs(l->clefs);
    selectChords->getLevelChord(l->chords);
    // A random start has no field of its own; it is the case where both flags are false.
    l->startNoteRange.startFixed = startFixed->isChecked();
    l->startFixedNoteNames = startKeys->isChecked();
    selectControllers->getControllers(l->controllers);
    selectKeys->getKeys(l->keys.keys);
    l->showKeySignature = selectKeys->showKeySig();
}

void TMChoLevelEditor::question_type_clicked()
{
    const bool identify = questionIdentify->isChecked();
    identify_hide_notation->setEnabled(identify);
    use_voiced->setEnabled(identify);
    // The MIDI device controller is enabled only while the notate question is checked, and the
    // disable setting follows the same box.
    selectControllers->setControllerEnabled(TLevelControllers::MidiDevice, questionNotate->isChecked());
    selectControllers->setDisableAllowed(questionNotate->isChecked());
}

void TMChoLevelEditor::applyStartRule()
{
    const bool keys = startKeys->isChecked();
    // Keys and chord contexts apply only to the key-based start.
    selectKeys->setEnabled(keys);
    selectChords->setContextsEnabled(keys);
}

void TMChoLevelEditor::startGroup_clicked()
{
    // The level is brought up to date from every control first, so prepareStartRange works from
    // the current choices.
    controlsToLevel();
    applyStartRule();
    auto *l = qobject_cast<TMChoLevel *>(level);
    if (!l || !startFixed->isChecked())
        return;
    l->prepareStartRange();
    l->startNoteRange.startFixed = true;
    // On a false return both the radio button and the level's flag go back to random; setChecked
    // emits no click, so applyStartRule is called by hand.
    if (!TfrmInputStartNote::execute(l->startNoteRange, this)) {
        // No valid fixed note: back to a random start.
        startRandom->setChecked(true);
        l->startNoteRange.startFixed = false;
        applyStartRule();
    }
}
