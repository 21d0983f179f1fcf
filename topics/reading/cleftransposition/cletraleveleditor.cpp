/*
 * Provides the two-tab level editor for clef transposition levels. The constructor builds the
 * widgets, and retranslate fills in every text. levelToControls and controlsToLevel copy data
 * between the widgets and a TMCleTraLevel, and do nothing for any other level type. Each pair
 * check box has an octave check box, and updateOctaveBox keeps the octave box in step with its
 * pair box after a toggle and after loading a level. All texts are translated under the
 * "TMCleTraEditForm" context.
 */
#include "topics/reading/cleftransposition/cletraleveleditor.h"

#include "leveledit/panes/tleveleditormelody.h"
#include "leveledit/selectors/tselectkeysigs.h"
#include "generators/melody.h"
#include "uiwidgets/tcombobox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
// Uses the same context that kPairs marks its labels with, so the labels returned by
// cleftransposition::pair(i).text find their translations here.
QString cleTraEditText(const char *text)
{
    return QCoreApplication::translate("TMCleTraEditForm", text);
}
} // namespace

TMCleTraLevelEditor::TMCleTraLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TMCleTraEditForm"));
    resize(478, 450);
    customPage = new QWidget(this);
    customPage->setObjectName(QStringLiteral("customPage"));
    auto *grid = new QGridLayout(customPage);
    grid->setObjectName(QStringLiteral("gridLayout_5"));

    grpBoxQuestionTypes = new QGroupBox(customPage);
    grpBoxQuestionTypes->setObjectName(QStringLiteral("grpBoxQuestionTypes"));
    auto *questions = new QVBoxLayout(grpBoxQuestionTypes);
    questions->setObjectName(QStringLiteral("vboxLayout"));
    cbQuestion1 = new QCheckBox(grpBoxQuestionTypes);
    cbQuestion1->setObjectName(QStringLiteral("cbQuestion1"));
    cbQuestion2 = new QCheckBox(grpBoxQuestionTypes);
    cbQuestion2->setObjectName(QStringLiteral("cbQuestion2"));
    questions->addWidget(cbQuestion1);
    questions->addWidget(cbQuestion2);
    grid->addWidget(grpBoxQuestionTypes, 0, 0, 1, 2);

    grpBoxTranspositions = new QGroupBox(customPage);
    grpBoxTranspositions->setObjectName(QStringLiteral("grpBoxTranspositions"));
    auto *pairs = new QGridLayout(grpBoxTranspositions);
    pairs->setObjectName(QStringLiteral("gridLayout"));
    for (int i = 0; i < cleftransposition::pairCount; ++i) {
        // Pairs 0-5 down the left half, 6-11 down the right; each octave box on the row under its pair.
        const int row = (i % 6) * 2;
        // Pair 7 gives row 2 and column 2; its octave box goes to row 3, column 3. The octave box
        // is indented because the pair box spans columns 2 and 3.
        const int column = i < 6 ? 0 : 2;
        cbTra[i] = new QCheckBox(grpBoxTranspositions);
        cbTra[i]->setObjectName(QStringLiteral("cbTra%1").arg(i));
        pairs->addWidget(cbTra[i], row, column, 1, 2);
        cbTraOct[i] = new QCheckBox(grpBoxTranspositions);
        cbTraOct[i]->setObjectName(QStringLiteral("cbTra%1_Oct").arg(i));
        // Octave boxes start disabled; updateOctaveBox enables one only while its pair is checked
        // and its pair is not octave-fixed.
        cbTraOct[i]->setEnabled(false);
        pairs->addWidget(cbTraOct[i], row + 1, column + 1);
        // All twelve pair boxes share one slot, which finds the box that was toggled through
        // sender().
        connect(cbTra[i], &QCheckBox::toggled, this, &TMCleTraLevelEditor::transpositionToggled);
    }
    // Columns 0 and 2 hold nothing but give the octave boxes in columns 1 and 3 their indent.
    pairs->setColumnMinimumWidth(0, 16);
    pairs->setColumnMinimumWidth(2, 16);
    grid->addWidget(grpBoxTranspositions, 1, 0, 2, 1);

    grpBoxNumBars = new QGroupBox(customPage);
    grpBoxNumBars->setObjectName(QStringLiteral("grpBoxNumBars"));
    auto *bars = new QHBoxLayout(grpBoxNumBars);
    bars->setObjectName(QStringLiteral("hboxLayout"));
    numberBar = new TComboBox(grpBoxNumBars);
    numberBar->setObjectName(QStringLiteral("number_bar"));
    // Each item's text and data are the same number, because controlsToLevel reads the bar count
    // back from the text.
    for (int count : TMel_Melody::barCounts())
        numberBar->addItem(QString::number(count), count);
    bars->addWidget(numberBar);
    bars->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    grid->addWidget(grpBoxNumBars, 1, 1);

    keysigs = new TSelectKeySigs(customPage);
    keysigs->setObjectName(QStringLiteral("keysigs"));
    grid->addWidget(keysigs, 2, 1);
    // Tab titles are left empty here and set in retranslate.
    addTab(customPage, QString());

    tabSheet1 = new QWidget(this);
    tabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto *melodyGrid = new QGridLayout(tabSheet1);
    melodyGrid->setObjectName(QStringLiteral("gridLayout_3"));
    levelEditorMelody = new TLevelEditorMelody(tabSheet1);
    levelEditorMelody->setObjectName(QStringLiteral("levelEditorMelody"));
    melodyGrid->addWidget(levelEditorMelody, 0, 0);
    addTab(tabSheet1, QString());
    setCurrentIndex(0);
    retranslate();
}

void TMCleTraLevelEditor::retranslate()
{
    grpBoxQuestionTypes->setTitle(cleTraEditText("Question types"));
    cbQuestion1->setText(cleTraEditText("Transpose the melody onto another clef"));
    cbQuestion2->setText(
        cleTraEditText("Which of the following represents the given melody when transposed onto the 'x' clef"));
    grpBoxTranspositions->setTitle(cleTraEditText("Transpositions"));
    for (int i = 0; i < cleftransposition::pairCount; ++i) {
        cbTra[i]->setText(cleTraEditText(cleftransposition::pair(i).text));
        cbTraOct[i]->setText(cleTraEditText("Octave correct"));
    }
    grpBoxNumBars->setTitle(cleTraEditText("Number of Bars"));
    keysigs->setTitle(cleTraEditText("Use key signatures with ... "));
    setTabText(indexOf(customPage), cleTraEditText("Custom - General"));
    setTabText(indexOf(tabSheet1), cleTraEditText("Custom - Notes"));
}

// Pairs 2 and 9 always stay disabled and unchecked. For the other pairs the octave box follows its
// pair box, and its checked state is kept while it is disabled.
void TMCleTraLevelEditor::updateOctaveBox(int index)
{
    if (cleftransposition::octaveFixed(index)) {
        cbTraOct[index]->setEnabled(false);
        cbTraOct[index]->setChecked(false);
    } else {
        cbTraOct[index]->setEnabled(cbTra[index]->isChecked());
    }
}

// When called without a signal, sender() matches no box and nothing changes.
void TMCleTraLevelEditor::transpositionToggled()
{
    for (int i = 0; i < cleftransposition::pairCount; ++i)
        if (sender() == cbTra[i])
            updateOctaveBox(i);
}

void TMCleTraLevelEditor::levelToControls()
{
    auto *l = qobject_cast<TMCleTraLevel *>(level);
    if (!l)
        return;
    cbQuestion1->setChecked(l->askTranspose);
    cbQuestion2->setChecked(l->askWhichMelody);
    for (int i = 0; i < cleftransposition::pairCount; ++i) {
        // The check boxes are set first, so updateOctaveBox sees the level's values when it
        // decides what to enable.
        cbTra[i]->setChecked(l->transpositions[i]);
        cbTraOct[i]->setChecked(l->octaveCorrect[i]);
        updateOctaveBox(i);
    }
    numberBar->selectValue(l->numberBars);
    keysigs->setKeySigs(l->keySignatures);
    levelEditorMelody->setLevelMelody(l->melody);
}

void TMCleTraLevelEditor::controlsToLevel()
{
    auto *l = qobject_cast<TMCleTraLevel *>(level);
    if (!l)
        return;
    l->askTranspose = cbQuestion1->isChecked();
    l->askWhichMelody = cbQuestion2->isChecked();
    for (int i = 0; i < cleftransposition::pairCount; ++i) {
        l->transpositions[i] = cbTra[i]->isChecked();
        // A disabled octave box stores false even if it is ticked. For example, if pair 4 is
        // unchecked and its octave box is still ticked, octaveCorrect[4] is saved as false.
        l->octaveCorrect[i] = cbTraOct[i]->isEnabled() && cbTraOct[i]->isChecked();
    }
    l->numberBars = numberBar->currentText().toInt();
    keysigs->getKeySigs(l->keySignatures);
    levelEditorMelody->getLevelMelody(l->melody);
    // Flags both the level row and the melody sub-tables as changed.
    l->rowModified = true;
    l->subTablesModified = true;
}
