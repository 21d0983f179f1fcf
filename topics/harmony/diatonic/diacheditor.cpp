/*
 * Edits a TMDiaChoLevel on two tabs. The first tab holds the question-type check boxes, chord
 * terminology, clefs, key signatures and chord-symbol options. The second holds the harmony pane
 * with the tonalities and the chords they may ask. levelToControls copies the level into the
 * widgets and controlsToLevel copies them back; both do nothing when the current level is not a
 * TMDiaChoLevel. The chord-symbol options are enabled or disabled by the terminology selector's
 * romanChanged signal.
 */
#include "topics/harmony/diatonic/diacheditor.h"

#include "leveledit/panes/tleveleditorharmony.h"
#include "leveledit/selectors/tselectchordoptions.h"
#include "leveledit/selectors/tselectclefs.h"
#include "leveledit/selectors/tselectkeysigs.h"
#include "generators/harmonydata.h"
#include "topics/harmony/diatonic/diachlevel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QSpacerItem>
#include <QVBoxLayout>

TMDiaChoLevelEditor::TMDiaChoLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    setObjectName(QStringLiteral("TMDiaChoEditForm"));
    customPage2 = new QWidget(this);
    customPage2->setObjectName(QStringLiteral("customPage2"));
    auto *grid = new QGridLayout(customPage2);
    questionTypeBox = new QGroupBox(customPage2);
    questionTypeBox->setObjectName(QStringLiteral("questionTypeBox"));
    auto *questionGrid = new QGridLayout(questionTypeBox);
    questionIdentify = new QCheckBox(questionTypeBox);
    questionIdentify->setObjectName(QStringLiteral("questionIdentify"));
    // These start states only matter until levelToControls copies a level in.
    questionIdentify->setChecked(true);
    questionNotate = new QCheckBox(questionTypeBox);
    questionNotate->setObjectName(QStringLiteral("questionNotate"));
    questionNotate->setChecked(true);
    displayFirstNote = new QCheckBox(questionTypeBox);
    displayFirstNote->setObjectName(QStringLiteral("display_first_note"));
    questionGrid->addWidget(questionIdentify, 0, 0, 1, 2);
    questionGrid->addWidget(questionNotate, 1, 0, 1, 2);
    // The spacer indents the first-note option under the notate option, the only question type
    // that uses it.
    questionGrid->addItem(new QSpacerItem(14, 1, QSizePolicy::Fixed, QSizePolicy::Minimum), 2, 0);
    questionGrid->addWidget(displayFirstNote, 2, 1);
    grid->addWidget(questionTypeBox, 0, 0);
    selectChordTerm = new TSelectChordTerm(customPage2);
    selectChordTerm->setObjectName(QStringLiteral("selectChordTerm"));
    grid->addWidget(selectChordTerm, 0, 1);
    selectClefs = new TSelectClefs(customPage2);
    selectClefs->setObjectName(QStringLiteral("selectClefs"));
    // Only treble and bass stay selectable, matching the level's TLevelTrebleBassClefs.
    selectClefs->setAltoClef(false);
    selectClefs->setTenorClef(false);
    selectClefs->setPercussionClef(false);
    selectClefs->setVerticalLayout(false);
    grid->addWidget(selectClefs, 0, 2);
    selectKeySigs = new TSelectKeySigs(customPage2);
    selectKeySigs->setObjectName(QStringLiteral("selectKeySigs"));
    grid->addWidget(selectKeySigs, 1, 0);
    selectChordSymbols = new TSelectChordSymbols(customPage2);
    selectChordSymbols->setObjectName(QStringLiteral("selectChordSymbols"));
    grid->addWidget(selectChordSymbols, 1, 1, 1, 2);
    // Tab titles are left empty here and set by retranslate.
    addTab(customPage2, QString());

    customPage = new QWidget(this);
    customPage->setObjectName(QStringLiteral("customPage"));
    auto *column = new QVBoxLayout(customPage);
    column->setContentsMargins(4, 4, 4, 4);
    levelEditorHarmony = new TLevelEditorHarmony(customPage);
    levelEditorHarmony->setObjectName(QStringLiteral("levelEditorHarmony"));
    // The cadence and vocabulary sections of the shared harmony pane are hidden for this topic.
    levelEditorHarmony->setShowCadence(false);
    levelEditorHarmony->setShowVocab(false);
    column->addWidget(levelEditorHarmony);
    column->addStretch(1);
    addTab(customPage, QString());

    setTabOrder(questionIdentify, questionNotate);
    setTabOrder(questionNotate, selectKeySigs);
    setTabOrder(selectKeySigs, selectChordTerm);
    setTabOrder(selectChordTerm, selectChordSymbols);
    setTabOrder(selectChordSymbols, selectClefs);
    // Chord-symbol options are usable only while the roman-numeral terminology is on.
    connect(selectChordTerm, &TSelectChordTerm::romanChanged, selectChordSymbols, &QWidget::setEnabled);
    setCurrentIndex(0);
    retranslate();
}

QList<int> TMDiaChoLevelEditor::offeredChords()
{
    // numbers is a copy, so appending leaves the shared base list untouched.
    QList<int> numbers = THarData::instance().baseChordNumbers;
    // The extra numbers follow the base ones in the listed order; nothing removes one already in
    // the base list.
    numbers << 49 << 50 << 51 << 52 << 38 << 44 << 45 << 47 << 48 << 104;
    return numbers;
}

void TMDiaChoLevelEditor::retranslate()
{
    setTabText(indexOf(customPage2), tr("Terminology, Clefs and Keys"));
    setTabText(indexOf(customPage), tr("Chords"));
    questionTypeBox->setTitle(tr("Question types to be asked"));
    displayFirstNote->setText(tr("Display first note"));
    questionNotate->setText(tr("Click in the notes of the chord"));
    questionIdentify->setText(tr("Identify the chord (multiple choice)"));
    selectClefs->setTitle(tr("Clefs"));
    selectKeySigs->setTitle(tr("Use key signatures with ... "));
}

void TMDiaChoLevelEditor::levelToControls()
{
    auto *l = qobject_cast<TMDiaChoLevel *>(level);
    if (!l)
        return;
    // questions[0] is the identify question and questions[1] the notate question, the same indices
    // controlsToLevel writes back.
    questionIdentify->setChecked(l->questions[0]);
    questionNotate->setChecked(l->questions[1]);
    displayFirstNote->setChecked(l->displayFirstNote);
    selectClefs->setTrebleBass(l->clefs);
    selectChordSymbols->setChordSymbols(l->harmony);
    // The three terminology flags go in the level's order (names, degree numbers, roman numerals),
    // together with the harmony's inversion-naming setting.
    selectChordTerm->setChordTerm(l->terminologies[0], l->terminologies[1], l->terminologies[2],
                                  l->harmony.alternateInversionName);
    selectKeySigs->setKeySigs(l->harmony.keySignatures);
    // The pane lists only offeredChords for each tonality, scoped by the level's topic number.
    levelEditorHarmony->setLevelHarmony(l->harmony, offeredChords(), l->topicNum);
}

void TMDiaChoLevelEditor::controlsToLevel()
{
    auto *l = qobject_cast<TMDiaChoLevel *>(level);
    if (!l)
        return;
    l->questions[0] = questionIdentify->isChecked();
    l->questions[1] = questionNotate->isChecked();
    l->displayFirstNote = displayFirstNote->isChecked();
    // The selectors write straight into the level's members, clefs and harmony, passed by
    // reference.
    selectClefs->getTrebleBass(l->clefs);
    selectChordSymbols->chordSymbols(l->harmony);
    selectChordTerm->chordTerm(l->terminologies[0], l->terminologies[1], l->terminologies[2],
                               l->harmony.alternateInversionName);
    selectKeySigs->getKeySigs(l->harmony.keySignatures);
    levelEditorHarmony->getLevelHarmony(l->harmony);
}
