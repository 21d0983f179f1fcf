/*
 * Builds the custom-level page of the note reading level editor and copies values between its
 * controls and a TMNotReaLevel. The constructor lays out the widgets and sets the starting checks
 * and enabled states. It then calls retranslate, which sets every text and fills both ledger
 * combos, and only after that sets the combo indexes and connects the clicked signals.
 * levelToControls and controlsToLevel both cast the edited level to TMNotReaLevel and do nothing
 * if it is another type. question_clicked and ledger_clicked enable each dependent control only
 * while its checkbox is checked. levelToControls calls both slots after loading, so the enabled
 * states match the loaded values.
 */
#include "topics/reading/notereading/notrealeveleditor.h"

#include "leveledit/selectors/tselectclefs.h"
#include "leveledit/selectors/tselectkeys.h"
#include "topics/reading/notereading/notreatopic.h"
#include "uiwidgets/tcombobox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Creates the checkbox, names it and places it in the layout in one call; its text is set later by
// retranslate.
QCheckBox *checkBox(QWidget *parent, QLayout *layout, const char *name)
{
    auto *box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    layout->addWidget(box);
    return box;
}

// Every editor string is translated under the "TMNotReaEditForm" context, the same name the
// constructor gives the widget when it has none.
QString editText(const char *text)
{
    return QCoreApplication::translate("TMNotReaEditForm", text);
}

} // namespace

TMNotReaLevelEditor::TMNotReaLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TMNotReaEditForm"));
    resize(396, 702);
    customPage = new QWidget(this);
    customPage->setObjectName(QStringLiteral("customPage"));
    auto *pageGrid = new QGridLayout(customPage);

    grpQuestionTypes = new QGroupBox(customPage);
    grpQuestionTypes->setObjectName(QStringLiteral("grpQuestionTypes"));
    auto *questionLayout = new QVBoxLayout(grpQuestionTypes);
    questionLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    // The indexes follow TNotReaQuestionType: 0 names a note, 1 enters a note, 2 names a melody.
    // They are given the object names question1 to question3.
    for (int i = 0; i < 3; ++i)
        question[i] = checkBox(grpQuestionTypes, questionLayout, i == 0 ? "question1" : i == 1 ? "question2" : "question3");
    // These starting states match the level defaults. The melody question is disabled here and
    // hidden after retranslate, so the user can never tick it on this page.
    question[0]->setChecked(true);
    question[2]->setEnabled(false);
    pageGrid->addWidget(grpQuestionTypes, 0, 0);

    clefs = new TSelectClefs(customPage);
    clefs->setObjectName(QStringLiteral("clefs"));
    clefs->setAltoClef(true);
    clefs->setTenorClef(true);
    clefs->setVerticalLayout(false);
    pageGrid->addWidget(clefs, 0, 1);

    grpSingleNoteOptions = new QGroupBox(customPage);
    grpSingleNoteOptions->setObjectName(QStringLiteral("grpSingleNoteOptions"));
    auto *optionsGrid = new QGridLayout(grpSingleNoteOptions);
    optionsGrid->setObjectName(QStringLiteral("gridLayout"));
    // The single-note options group spans both columns of row 1, under the question types and the
    // clefs.
    pageGrid->addWidget(grpSingleNoteOptions, 1, 0, 1, 2);

    grpLedgerLines = new QGroupBox(grpSingleNoteOptions);
    grpLedgerLines->setObjectName(QStringLiteral("grpLedgerLines"));
    auto *ledgerLayout = new QVBoxLayout(grpLedgerLines);
    ledgerLayout->setObjectName(QStringLiteral("verticalLayout_4"));
    // Ledger lines above start checked. The below combo is disabled further down because its
    // checkbox starts unchecked; levelToControls replaces both states when a level is loaded.
    useLedgerAbove = checkBox(grpLedgerLines, ledgerLayout, "use_ledger_above");
    useLedgerAbove->setChecked(true);
    auto *aboveRow = new QHBoxLayout;
    aboveRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    // The fixed 20-pixel spacer indents each combo under its checkbox.
    aboveRow->addSpacerItem(new QSpacerItem(20, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    lineAbove = new TComboBox(grpLedgerLines);
    lineAbove->setObjectName(QStringLiteral("line_above"));
    aboveRow->addWidget(lineAbove);
    ledgerLayout->addLayout(aboveRow);
    useLedgerBelow = checkBox(grpLedgerLines, ledgerLayout, "use_ledger_below");
    auto *belowRow = new QHBoxLayout;
    belowRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    belowRow->addSpacerItem(new QSpacerItem(20, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    lineBelow = new TComboBox(grpLedgerLines);
    lineBelow->setObjectName(QStringLiteral("line_below"));
    lineBelow->setEnabled(false);
    belowRow->addWidget(lineBelow);
    ledgerLayout->addLayout(belowRow);
    optionsGrid->addWidget(grpLedgerLines, 0, 0);

    grpAccidentals = new QGroupBox(grpSingleNoteOptions);
    grpAccidentals->setObjectName(QStringLiteral("grpAccidentals"));
    auto *accLayout = new QVBoxLayout(grpAccidentals);
    accLayout->setObjectName(QStringLiteral("verticalLayout"));
    accSharp = checkBox(grpAccidentals, accLayout, "acc_sharp");
    accSharp->setChecked(true);
    accDoubleSharp = checkBox(grpAccidentals, accLayout, "acc_2sharp");
    // The 8-pixel gap separates the sharp options from the flat options.
    accLayout->addSpacing(8);
    accFlat = checkBox(grpAccidentals, accLayout, "acc_flat");
    accDoubleFlat = checkBox(grpAccidentals, accLayout, "acc_2flat");
    optionsGrid->addWidget(grpAccidentals, 0, 1);

    grpLinesSpaces = new QGroupBox(grpSingleNoteOptions);
    grpLinesSpaces->setObjectName(QStringLiteral("grpLinesSpaces"));
    auto *linesLayout = new QVBoxLayout(grpLinesSpaces);
    linesLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    noteLine = checkBox(grpLinesSpaces, linesLayout, "note_line");
    noteLine->setChecked(true);
    noteSpace = checkBox(grpLinesSpaces, linesLayout, "note_space");
    optionsGrid->addWidget(grpLinesSpaces, 1, 0);

    selectKeys = new TSelectKeys(customPage);
    selectKeys->setObjectName(QStringLiteral("selectKeys"));
    // Key selection starts disabled because question[2] starts unchecked; question_clicked enables
    // it only when that question is checked.
    selectKeys->setEnabled(false);
    pageGrid->addWidget(selectKeys, 2, 0, 1, 2);
    // Stretching the empty row 3 pushes all the groups to the top of the page.
    pageGrid->setRowStretch(3, 1);

    // The tab gets an empty title here. retranslate finds it through indexOf(customPage), so the
    // tab must be added before retranslate runs.
    addTab(customPage, QString());
    setTabOrder(question[0], question[1]);
    setTabOrder(question[1], question[2]);
    setTabOrder(question[2], clefs);
    setTabOrder(clefs, useLedgerAbove);
    setTabOrder(useLedgerAbove, lineAbove);
    setTabOrder(lineAbove, useLedgerBelow);
    setTabOrder(useLedgerBelow, lineBelow);
    setTabOrder(lineBelow, accSharp);
    setTabOrder(accSharp, accDoubleSharp);
    setTabOrder(accDoubleSharp, accFlat);
    setTabOrder(accFlat, accDoubleFlat);
    setTabOrder(accDoubleFlat, noteLine);
    setTabOrder(noteLine, noteSpace);

    // retranslate fills both combos with their four items, so the setCurrentIndex calls below only
    // take effect after it.
    retranslate();
    question[2]->hide();
    selectKeys->hide();
    lineAbove->setCurrentIndex(0);
    lineBelow->setCurrentIndex(0);
    // clicked fires only on user interaction, not on setChecked. This is why levelToControls calls
    // the slots itself after setting the checks.
    for (QCheckBox *box : question)
        connect(box, &QCheckBox::clicked, this, &TMNotReaLevelEditor::question_clicked);
    connect(useLedgerAbove, &QCheckBox::clicked, this, &TMNotReaLevelEditor::ledger_clicked);
    connect(useLedgerBelow, &QCheckBox::clicked, this, &TMNotReaLevelEditor::ledger_clicked);
}

void TMNotReaLevelEditor::retranslate()
{
    grpQuestionTypes->setTitle(editText("Question types to be asked"));
    question[0]->setText(editText("What is this note (multiple choice)?"));
    question[1]->setText(editText("Click in a note on the staff."));
    question[2]->setText(editText("Name each note of the displayed melody"));
    clefs->setTitle(editText("Clefs"));
    grpSingleNoteOptions->setTitle(editText("Single Note Options"));
    grpLedgerLines->setTitle(editText("Ledger Lines"));
    useLedgerAbove->setText(editText("Above the staff"));
    useLedgerBelow->setText(editText("Below the staff"));
    // Combo index i stands for i+1 ledger lines; for example, index 2 is "3 Ledger Lines".
    const QStringList items{editText("1 Ledger Line"), editText("2 Ledger Lines"), editText("3 Ledger Lines"), editText("4 Ledger Lines")};
    for (TComboBox *combo : {lineAbove, lineBelow}) {
        // Keeps the selection across a language change. On the first fill the index is -1, and
        // qMax turns it into 0.
        const int index = combo->currentIndex();
        combo->clear();
        combo->addItems(items);
        combo->setCurrentIndex(qMax(0, index));
    }
    grpAccidentals->setTitle(editText("Accidentals"));
    accSharp->setText(editText("Sharps"));
    accDoubleSharp->setText(editText("Double Sharps"));
    accFlat->setText(editText("Flats"));
    accDoubleFlat->setText(editText("Double Flats"));
    grpLinesSpaces->setTitle(editText("Use notes ... "));
    noteLine->setText(editText("On lines"));
    noteSpace->setText(editText("In spaces"));
    setTabText(indexOf(customPage), editText("Custom Level"));
}

void TMNotReaLevelEditor::question_clicked()
{
    // Key selection depends only on the melody question. The single-note options stay enabled
    // while either single-note question is checked.
    selectKeys->setEnabled(question[2]->isChecked());
    grpSingleNoteOptions->setEnabled(question[0]->isChecked() || question[1]->isChecked());
}

void TMNotReaLevelEditor::ledger_clicked()
{
    // Each count combo is usable only while its own ledger checkbox is checked.
    lineAbove->setEnabled(useLedgerAbove->isChecked());
    lineBelow->setEnabled(useLedgerBelow->isChecked());
}

void TMNotReaLevelEditor::levelToControls()
{
    // The level comes from TLevelEditor; the cast returns null for any other level class, and
    // nothing is loaded then.
    auto *l = qobject_cast<TMNotReaLevel *>(level);
    if (!l)
        return;
    clefs->setClefChecked(TClefTypeClass::ctTreble, l->clefs.treble);
    clefs->setClefChecked(TClefTypeClass::ctAlto, l->clefs.alto);
    clefs->setClefChecked(TClefTypeClass::ctTenor, l->clefs.tenor);
    clefs->setClefChecked(TClefTypeClass::ctBass, l->clefs.bass);
    selectKeys->setKeys(l->keys.keys);
    for (int i = 0; i < 3; ++i)
        question[i]->setChecked(l->questions[i]);
    // Needed because setChecked above does not emit clicked, so the enabled states would not
    // otherwise follow the loaded questions.
    question_clicked();
    accSharp->setChecked(l->accSharp);
    accDoubleSharp->setChecked(l->accDoubleSharp);
    accFlat->setChecked(l->accFlat);
    accDoubleFlat->setChecked(l->accDoubleFlat);
    noteLine->setChecked(l->noteLine);
    noteSpace->setChecked(l->noteSpace);
    useLedgerAbove->setChecked(l->ledgerAbove);
    useLedgerBelow->setChecked(l->ledgerBelow);
    ledger_clicked();
    // Turns a line count into a combo index and clamps it to the four entries. For example, 3
    // gives index 2, 7 is clamped to 4 and gives index 3, and 0 or less gives index 0.
    lineAbove->setCurrentIndex(l->lineAbove > 0 ? qMin(l->lineAbove, 4) - 1 : 0);
    lineBelow->setCurrentIndex(l->lineBelow > 0 ? qMin(l->lineBelow, 4) - 1 : 0);
}

void TMNotReaLevelEditor::controlsToLevel()
{
    auto *l = qobject_cast<TMNotReaLevel *>(level);
    if (!l)
        return;
    l->clefs.treble = clefs->isClefChecked(TClefTypeClass::ctTreble);
    l->clefs.alto = clefs->isClefChecked(TClefTypeClass::ctAlto);
    l->clefs.tenor = clefs->isClefChecked(TClefTypeClass::ctTenor);
    l->clefs.bass = clefs->isClefChecked(TClefTypeClass::ctBass);
    // The selected keys are written straight into the level's key list.
    selectKeys->getKeys(l->keys.keys);
    for (int i = 0; i < 3; ++i)
        l->questions[i] = question[i]->isChecked();
    l->accSharp = accSharp->isChecked();
    l->accDoubleSharp = accDoubleSharp->isChecked();
    l->accFlat = accFlat->isChecked();
    l->accDoubleFlat = accDoubleFlat->isChecked();
    l->noteLine = noteLine->isChecked();
    l->noteSpace = noteSpace->isChecked();
    l->ledgerAbove = useLedgerAbove->isChecked();
    l->ledgerBelow = useLedgerBelow->isChecked();
    // Index plus one gives the stored count, so index 1 stores 2 lines. An unchecked box stores 0,
    // which readFields reads back as ledger lines off.
    l->lineAbove = l->ledgerAbove ? lineAbove->currentIndex() + 1 : 0;
    l->lineBelow = l->ledgerBelow ? lineBelow->currentIndex() + 1 : 0;
}
