/*
 * Builds the custom-level page of the instrument transposition level editor in code and keeps its
 * controls consistent with each other and with a TMInsTraLevel. The constructor lays the widgets
 * out on one grid, connects four clicked slots and then runs them once, so the enabled states
 * match the default choices. levelToControls copies a level into the widgets and controlsToLevel
 * copies them back; both return at once when the edited level is not a TMInsTraLevel. The slots
 * link options together: allowing less common keys forces the instrument key option on, the bars
 * box follows Melody, and the answer key option needs a notate question type.
 */
#include "topics/knowledge/instrumenttransposition/instraeditor.h"

#include "leveledit/panes/tleveleditorinstrument.h"
#include "leveledit/selectors/tselectkeysigs.h"
#include "generators/melody.h"
#include "topics/knowledge/instrumenttransposition/instradrill.h"
#include "uiwidgets/tcombobox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

TMInsTraLevelEditor::TMInsTraLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TMInsTraEditForm"));
    resize(564, 526);
    // Fills available through the catalogue's withTransposition; levelToControls later passes it
    // to selectInstruments together with the level's own instruments.
    TInstrumentData::instance().instruments.withTransposition(available);
    customPage = new QWidget(this);
    customPage->setObjectName(QStringLiteral("customPage"));
    auto *grid = new QGridLayout(customPage);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    LMDGroupBox2 = new QGroupBox(customPage);
    LMDGroupBox2->setObjectName(QStringLiteral("LMDGroupBox2"));
    auto *typeColumn = new QVBoxLayout(LMDGroupBox2);
    // The order here is the order of questions[] and of the level's questionTypes: 0 and 1 ask to
    // choose a part, 2 and 3 ask to write the answer, which is why only questions[2] and
    // questions[3] are wired to on_questionNotate_clicked.
    static const char *const names[4] = {"questionChooseForInstrument", "questionChooseForConcert",
                                         "questionNotateForInstrument", "questionNotateForConcert"};
    for (int i = 0; i < 4; ++i) {
        questions[i] = new QCheckBox(LMDGroupBox2);
        questions[i]->setObjectName(QString::fromLatin1(names[i]));
        typeColumn->addWidget(questions[i]);
    }
    grid->addWidget(LMDGroupBox2, 0, 0, 1, 2);
    selectKeySigs = new TSelectKeySigs(customPage);
    selectKeySigs->setObjectName(QStringLiteral("selectKeySigs"));
    // The selector's own show-key option is hidden; optionShowQuestionKey in the Options group
    // carries that setting and controlsToLevel writes it into keySignatures.showKeySignature.
    selectKeySigs->setDisplayShowKeySig(false);
    // Spans rows 0 and 1 of column 2, so it stands beside both the question types and the Options
    // and Examples groups.
    grid->addWidget(selectKeySigs, 0, 2, 2, 1);
    LMDGroupBox3 = new QGroupBox(customPage);
    LMDGroupBox3->setObjectName(QStringLiteral("LMDGroupBox3"));
    auto *optionColumn = new QVBoxLayout(LMDGroupBox3);
    optionColumn->setObjectName(QStringLiteral("verticalLayout_2"));
    optionAllowLessCommonKeys = new QCheckBox(LMDGroupBox3);
    optionAllowLessCommonKeys->setObjectName(QStringLiteral("optionAllowLessCommonKeys"));
    optionShowInstrumentKey = new QCheckBox(LMDGroupBox3);
    optionShowInstrumentKey->setObjectName(QStringLiteral("optionShowInstrumentKey"));
    optionShowQuestionKey = new QCheckBox(LMDGroupBox3);
    optionShowQuestionKey->setObjectName(QStringLiteral("optionShowQuestionKey"));
    optionShowAnswerKey = new QCheckBox(LMDGroupBox3);
    optionShowAnswerKey->setObjectName(QStringLiteral("optionShowAnswerKey"));
    for (QCheckBox *box : {optionAllowLessCommonKeys, optionShowInstrumentKey, optionShowQuestionKey, optionShowAnswerKey})
        optionColumn->addWidget(box);
    grid->addWidget(LMDGroupBox3, 1, 0);
    LMDGroupBox1 = new QGroupBox(customPage);
    LMDGroupBox1->setObjectName(QStringLiteral("LMDGroupBox1"));
    auto *examples = new QGridLayout(LMDGroupBox1);
    examples->setObjectName(QStringLiteral("gridLayout"));
    rbSingleNote = new QRadioButton(LMDGroupBox1);
    rbSingleNote->setObjectName(QStringLiteral("rbSingleNote"));
    // Single note is the default; the on_rbSingleNote_clicked call at the end of the constructor
    // then disables the bars label and box.
    rbSingleNote->setChecked(true);
    rbMelody = new QRadioButton(LMDGroupBox1);
    rbMelody->setObjectName(QStringLiteral("rbMelody"));
    lblNumberBar = new QLabel(LMDGroupBox1);
    lblNumberBar->setObjectName(QStringLiteral("lblNumberBar"));
    lbNumberBar = new TComboBox(LMDGroupBox1);
    lbNumberBar->setObjectName(QStringLiteral("lbNumberBar"));
    // Each item holds its bar count as both text and data: levelToControls selects by value, while
    // controlsToLevel parses currentText, so the text must stay a plain number.
    for (int bars : TMel_Melody::barCounts())
        lbNumberBar->addItem(QString::number(bars), bars);
    examples->addWidget(rbSingleNote, 0, 0, 1, 3);
    examples->addWidget(rbMelody, 1, 0, 1, 3);
    // The spacer in column 0 indents the bars label and box under the two radio buttons.
    examples->addItem(new QSpacerItem(20, 10, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 0);
    examples->addWidget(lblNumberBar, 2, 1);
    examples->addWidget(lbNumberBar, 2, 2);
    grid->addWidget(LMDGroupBox1, 1, 1);
    selectInstruments = new TLevelEditorInstrument(customPage);
    selectInstruments->setObjectName(QStringLiteral("selectInstruments"));
    grid->addWidget(selectInstruments, 2, 0, 1, 3);
    // Row 2 takes all extra height, so the instrument selector grows with the window while the
    // rows above keep their size.
    grid->setRowStretch(2, 1);
    addTab(customPage, QString());
    // clicked is emitted only by user interaction, not by setChecked, which is why the constructor
    // and levelToControls call these slots themselves after changing the boxes.
    connect(optionAllowLessCommonKeys, &QCheckBox::clicked, this, &TMInsTraLevelEditor::on_optionAllowLessCommonKeys_clicked);
    connect(rbMelody, &QRadioButton::clicked, this, &TMInsTraLevelEditor::on_rbMelody_clicked);
    connect(rbSingleNote, &QRadioButton::clicked, this, &TMInsTraLevelEditor::on_rbSingleNote_clicked);
    connect(questions[2], &QCheckBox::clicked, this, &TMInsTraLevelEditor::on_questionNotate_clicked);
    connect(questions[3], &QCheckBox::clicked, this, &TMInsTraLevelEditor::on_questionNotate_clicked);
    // Texts first, then the slots bring the enabled states in line with the defaults: Single Note
    // is checked so the bars box is disabled, and no notate type is checked so the answer key
    // option is unchecked and disabled.
    retranslate();
    on_rbSingleNote_clicked();
    on_questionNotate_clicked();
}

void TMInsTraLevelEditor::retranslate()
{
    // The tab is found by indexOf rather than a fixed index, since its position depends on the
    // tabs the base editor adds.
    setTabText(indexOf(customPage), tr("Custom Level"));
    LMDGroupBox2->setTitle(tr("Question Types"));
    questions[0]->setText(tr("Identify the part which is correctly transposed for the instrument"));
    questions[1]->setText(tr("Identify the part which shows the transposed example in concert pitch"));
    questions[2]->setText(tr("Transpose from concert pitch to the correct key for the instrument"));
    questions[3]->setText(tr("Rewrite the transposed example as it would sound in concert pitch"));
    selectKeySigs->setTitle(tr("Use key signatures with ... "));
    LMDGroupBox3->setTitle(tr("Options"));
    optionAllowLessCommonKeys->setText(tr("Allow use of less common\ninstrument keys (Clarinet in A etc.)"));
    optionShowInstrumentKey->setText(tr("Show key in instrument name"));
    optionShowQuestionKey->setText(tr("Show question key signature"));
    optionShowAnswerKey->setText(tr("Show answer key signature"));
    LMDGroupBox1->setTitle(tr("Examples"));
    rbSingleNote->setText(tr("Single Note"));
    rbMelody->setText(tr("Melody"));
    lblNumberBar->setText(tr("Bars:"));
}

// Allowing the less common keys forces the instrument key option on and locks it; unchecking the
// option again unlocks it but leaves it checked.
void TMInsTraLevelEditor::on_optionAllowLessCommonKeys_clicked()
{
    const bool extended = optionAllowLessCommonKeys->isChecked();
    if (extended)
        optionShowInstrumentKey->setChecked(true);
    optionShowInstrumentKey->setEnabled(!extended);
}

// The radio buttons are exclusive, so rbMelody's state alone decides, whichever button was
// clicked: the bars label and box are enabled only while Melody is checked.
void TMInsTraLevelEditor::on_rbMelody_clicked()
{
    lblNumberBar->setEnabled(rbMelody->isChecked());
    lbNumberBar->setEnabled(rbMelody->isChecked());
}

void TMInsTraLevelEditor::on_rbSingleNote_clicked()
{
    on_rbMelody_clicked();
}

// The answer key signature only applies when the answer is written, that is question type 2 or 3;
// with neither checked the option is cleared as well as disabled, so controlsToLevel stores false.
void TMInsTraLevelEditor::on_questionNotate_clicked()
{
    const bool written = questions[2]->isChecked() || questions[3]->isChecked();
    optionShowAnswerKey->setEnabled(written);
    if (!written)
        optionShowAnswerKey->setChecked(false);
}

// Values are set first and the slots run afterwards, because setChecked does not emit clicked and
// the dependent enabled states would otherwise stay as they were.
void TMInsTraLevelEditor::levelToControls()
{
    auto *l = qobject_cast<TMInsTraLevel *>(level);
    if (!l)
        return;
    for (int i = 0; i < 4; ++i)
        questions[i]->setChecked(l->questionTypes[i]);
    optionAllowLessCommonKeys->setChecked(l->keyExtended);
    optionShowInstrumentKey->setChecked(l->keyReveal);
    optionShowAnswerKey->setChecked(l->answerKeySig);
    rbMelody->setChecked(l->melody);
    rbSingleNote->setChecked(!l->melody);
    // Picks the entry whose data equals melodyBars, matching the values added from barCounts.
    lbNumberBar->selectValue(l->melodyBars);
    selectKeySigs->setKeySigs(l->keySignatures);
    selectInstruments->setLevelInstruments(available, l->instruments);
    // Read after setKeySigs, from the same keySignatures the selector was just given.
    optionShowQuestionKey->setChecked(l->keySignatures.showKeySignature);
    on_optionAllowLessCommonKeys_clicked();
    if (l->keyExtended)
        optionShowInstrumentKey->setChecked(l->keyReveal || l->keyExtended);
    on_rbMelody_clicked();
    // Can change what was loaded: a level with answerKeySig set but neither notate type checked
    // shows the option unchecked, and saving it then stores false.
    on_questionNotate_clicked();
}

// Mirrors levelToControls field by field, so a level read in and written back unchanged keeps its
// values except where the slots above adjusted them.
void TMInsTraLevelEditor::controlsToLevel()
{
    auto *l = qobject_cast<TMInsTraLevel *>(level);
    if (!l)
        return;
    for (int i = 0; i < 4; ++i)
        l->questionTypes[i] = questions[i]->isChecked();
    l->keyExtended = optionAllowLessCommonKeys->isChecked();
    l->keyReveal = optionShowInstrumentKey->isChecked();
    l->answerKeySig = optionShowAnswerKey->isChecked();
    l->melody = rbMelody->isChecked();
    // The bar count is parsed from the visible text, for example "4" gives 4; it is stored even
    // when Single Note is chosen and the box is disabled.
    l->melodyBars = lbNumberBar->currentText().toInt();
    selectKeySigs->getKeySigs(l->keySignatures);
    // Assigned after getKeySigs, so the checkbox's value is the one kept whatever getKeySigs
    // writes into that field.
    l->keySignatures.showKeySignature = optionShowQuestionKey->isChecked();
    selectInstruments->levelInstruments(l->instruments);
}
