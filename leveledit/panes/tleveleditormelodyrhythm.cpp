/*
 * Edits a level's melody rhythm block: the bar count, six time signature checks, and for simple
 * and compound time the rests, tempo and a rhythm difficulty level, with quaver triplets for
 * simple time only. setLevelMelodyRhythm loads every control with m_updating raised, then runs
 * both level handlers once. Those handlers disable and clear the options a low level does not
 * allow, and show a text describing the chosen level's note values. getLevelMelodyRhythm reads the
 * controls back and stores levels as combo index + 1. The description and proviso texts each come
 * in two wordings, picked by the value leveledit::rhythmTerminology returns.
 */
#include "leveledit/panes/tleveleditormelodyrhythm.h"

#include "leveledit/leveleditsupport.h"
#include "generators/melody.h"
#include "topicsframework/levelblocks/levelmelody.h"
#include "uiwidgets/tcombobox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <iterator>

namespace melodyrhythmimpl {

// Translates in the context melodyRhythmOptions, the pane's object name; the description and
// proviso tables instead use the class name as context, in levelText and provisoText.
QString formText(const char *source)
{
    return QCoreApplication::translate("melodyRhythmOptions", source);
}

// Indexed [wording][level - 1]: row 1 is used when the terminology value is 1 and row 0 for any
// other value, and the five columns follow the five simple levels.
const char *const simpleTexts[2][5] = {
    {QT_TRANSLATE_NOOP("TLevelEditorMelodyRhythm", "Semi-breves and minims."),
     QT_TRANSLATE_NOOP("TLevelEditorMelodyRhythm", "Minims, crotchets and dotted minims."),
     QT_TRANSLATE_NOOP("TLevelEditorMelodyRhythm", "Minims, crotchets, dotted crotchets and quavers."),
     QT_TRANSLATE_NOOP("TLevelEditorMelodyRhythm", "Minims, dotted minims, crotchets, dotted crotchets, quavers and semiquavers."),
     QT_TRANSLATE_NOOP("TLevelEditorMelodyRhythm",
                       "Minims, dotted minims, crotchets, dotted crotchets, quavers, dotted quavers and semiquavers.")},
    {QT_TRANSLATE_NOOP("TLevelEditorMelodyRhythm", "Whole notes and half notes."),
     QT_TRANSLATE_NOOP("TLevelEditorMelodyRhythm", "Half notes, quarter notes and dotted half notes."),
     QT_TRANSLATE_NOOP("TLevelEditorMelodyRhythm", "Half notes, quarter notes, dotted quarter notes and eighth notes."),
     QT_TRANSLATE_NOOP("TLevelEditorMelodyRhythm",
                       "Half notes, dotted half notes, quarter notes, dotted quarter notes, eighth notes and sixteenth notes."),
     QT_TRANSLATE_NOOP("TLevelEditorMelodyRhythm",
                       "Half notes, dotted half notes, quarter notes, dotted quarter notes, eighth notes, dotted eighth "
                       "notes and sixteenth notes.")},
};

// Same layout as the simple table, with three columns for the three compound levels.
const char *const compoundTexts[2][3] = {
    {QT_TRANSLATE_NOOP("TLevelEditorMelodyRhythm", "Dotted minims and dotted crotchets."),
     QT_TRANSLATE_NOOP("TLevelEditorMelodyRhythm", "Dotted minims, crotchets, dotted crotchets and quavers."),
     QT_TRANSLATE_NOOP("TLevelEditorMelodyRhythm",
                       "Dotted minims, crotchets, dotted crotchets, quavers, dotted quavers and semiquavers.")},
    {QT_TRANSLATE_NOOP("TLevelEditorMelodyRhythm", "Dotted half notes and dotted quarter notes."),
     QT_TRANSLATE_NOOP("TLevelEditorMelodyRhythm", "Dotted half notes, quarter notes, dotted quarter notes and eighth notes."),
     QT_TRANSLATE_NOOP("TLevelEditorMelodyRhythm",
                       "Dotted half notes, quarter notes, dotted quarter notes, eighth notes, dotted eighth notes and "
                       "sixteenth notes.")},
};

// One proviso per wording, chosen the same way as the table rows above.
const char *const provisoTexts[2] = {
    QT_TRANSLATE_NOOP("TLevelEditorMelodyRhythm",
                      "Please note that semi-breves and minims will always be used in the final bar to provide a proper ending."),
    QT_TRANSLATE_NOOP("TLevelEditorMelodyRhythm",
                      "Please note that whole notes and half notes will always be used in the final bar to provide a "
                      "proper ending."),
};

// Every box text goes through formText, so time signature labels such as "2/4" are looked up for
// translation too.
QCheckBox *box(QWidget *parent, const char *name, const char *text)
{
    auto *check = new QCheckBox(formText(text), parent);
    check->setObjectName(QLatin1String(name));
    return check;
}

// Centred, wrapping label used for the level descriptions and the proviso. With a line spacing of
// 15 pixels its minimum height comes to 2 * 15 + 4 = 34.
QLabel *centredLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // Room for the longest description wrapped once, which the group's layout would not give.
    label->setMinimumHeight(2 * label->fontMetrics().lineSpacing() + 4);
    return label;
}

// A level's combo index: the stored level less one, kept inside the levels offered.
int levelIndex(int stored, int levels)
{
    // With 5 levels, stored 3 gives index 2, stored 0 or less gives 0, and stored 9 gives 4.
    // getLevelMelodyRhythm stores index + 1, so a clamped value is written back as the nearest
    // level.
    return qBound(0, stored - 1, levels - 1);
}

} // namespace melodyrhythmimpl


TLevelEditorMelodyRhythm::TLevelEditorMelodyRhythm(QWidget *parent) : QWidget(parent)
{
    // Raised while the pane is built. The level handlers are connected only after their combos are
    // filled, so neither runs during construction.
    m_updating = true;
    setObjectName(QStringLiteral("melodyRhythmOptions"));
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));

    auto *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout"));
    auto *barsBox = new QGroupBox(melodyrhythmimpl::formText("Number of Bars"), this);
    barsBox->setObjectName(QStringLiteral("LMDGroupBox3"));
    auto *barsRow = new QHBoxLayout(barsBox);
    m_numberBar = new TComboBox(barsBox);
    m_numberBar->setObjectName(QStringLiteral("number_bar"));
    m_numberBar->setMinimumWidth(130);
    barsRow->addWidget(m_numberBar);
    // The proviso sits beside the bar count in red; its text is set at the end from the
    // terminology value.
    m_proviso = melodyrhythmimpl::centredLabel(this, "simp_rhythm_proviso", QString());
    m_proviso->setStyleSheet(QStringLiteral("color: red;"));
    top->addWidget(barsBox);
    top->addWidget(m_proviso, 1);
    column->addLayout(top);

    // Simple time.
    auto *simpleBox = new QGroupBox(melodyrhythmimpl::formText("Simple Time"), this);
    simpleBox->setObjectName(QStringLiteral("LMDGroupBox8"));
    auto *simpleGrid = new QGridLayout(simpleBox);
    simpleGrid->setObjectName(QStringLiteral("gridLayout"));
    // m_timeSigs is indexed 2/4, 3/4, 4/4, 6/8, 9/8, 12/8 to match timeSigFlags, while the grid
    // puts 4/4 beside 2/4 and 3/4 below, so creation order differs from index order.
    m_timeSigs[0] = melodyrhythmimpl::box(simpleBox, "time_2_4", "2/4");
    m_timeSigs[2] = melodyrhythmimpl::box(simpleBox, "time_4_4", "4/4");
    // 4/4 is the only time signature checked until a level is loaded.
    m_timeSigs[2]->setChecked(true);
    m_timeSigs[1] = melodyrhythmimpl::box(simpleBox, "time_3_4", "3/4");
    simpleGrid->addWidget(m_timeSigs[0], 0, 0);
    simpleGrid->addWidget(m_timeSigs[2], 0, 1);
    simpleGrid->addWidget(m_timeSigs[1], 1, 0);
    auto *simpleOptions = new QGroupBox(melodyrhythmimpl::formText("Options"), simpleBox);
    simpleOptions->setObjectName(QStringLiteral("LMDGroupBox6"));
    auto *simpleOptionsRow = new QHBoxLayout(simpleOptions);
    m_simpRest = melodyrhythmimpl::box(simpleOptions, "simp_rhythm_rest", "Rests");
    m_simpTriplets = melodyrhythmimpl::box(simpleOptions, "simp_rhythm_quaver_triplet", "Quaver Triplets");
    simpleOptionsRow->addWidget(m_simpRest);
    simpleOptionsRow->addWidget(m_simpTriplets);
    simpleGrid->addWidget(simpleOptions, 0, 2, 2, 1);
    auto *simpleTempoLabel = new QLabel(melodyrhythmimpl::formText("Tempo"), simpleBox);
    simpleTempoLabel->setObjectName(QStringLiteral("lblTempoSimp"));
    m_simpTempo = new QSpinBox(simpleBox);
    m_simpTempo->setObjectName(QStringLiteral("simp_tempo"));
    // A stored simple tempo outside 30 to 239 is clamped to the nearer end by setValue when
    // loaded.
    m_simpTempo->setRange(30, 239);
    simpleGrid->addWidget(simpleTempoLabel, 0, 3);
    simpleGrid->addWidget(m_simpTempo, 1, 3);
    auto *simpleLevelBox = new QGroupBox(melodyrhythmimpl::formText("Rhythm Difficulty"), simpleBox);
    simpleLevelBox->setObjectName(QStringLiteral("LMDGroupBox7"));
    auto *simpleLevelRow = new QHBoxLayout(simpleLevelBox);
    m_simpLevel = new TComboBox(simpleLevelBox);
    m_simpLevel->setObjectName(QStringLiteral("simp_rhythm_level"));
    m_simpLevel->setMinimumWidth(120);
    // Five simple levels. The plain numbers carry no translation mark but still pass through
    // formText, which returns them unchanged when no translation exists.
    for (const char *text : {QT_TRANSLATE_NOOP("melodyRhythmOptions", "1 (easiest)"), "2",
                             QT_TRANSLATE_NOOP("melodyRhythmOptions", "3 (middle setting)"), "4",
                             QT_TRANSLATE_NOOP("melodyRhythmOptions", "5 (hardest)")})
        m_simpLevel->addItem(melodyrhythmimpl::formText(text));
    // Starting description, replaced by the loaded level's text once simpleRhythmLevelChanged
    // runs.
    m_simpDescription = melodyrhythmimpl::centredLabel(simpleLevelBox, "simp_rhythm_description",
                                     melodyrhythmimpl::formText("There will be half notes, quarter notes, dotted quarter notes and eighth notes."));
    simpleLevelRow->addWidget(m_simpLevel);
    simpleLevelRow->addWidget(m_simpDescription, 1);
    simpleGrid->addWidget(simpleLevelBox, 2, 0, 1, 4);
    column->addWidget(simpleBox, 1);

    // Compound time.
    auto *compoundBox = new QGroupBox(melodyrhythmimpl::formText("Compound Time"), this);
    compoundBox->setObjectName(QStringLiteral("LMDGroupBox12"));
    auto *compoundGrid = new QGridLayout(compoundBox);
    compoundGrid->setObjectName(QStringLiteral("gridLayout_2"));
    // Indices 3 to 5 are 6/8, 9/8 and 12/8, placed in the grid like the simple ones.
    m_timeSigs[3] = melodyrhythmimpl::box(compoundBox, "time_6_8", "6/8");
    m_timeSigs[5] = melodyrhythmimpl::box(compoundBox, "time_12_8", "12/8");
    m_timeSigs[4] = melodyrhythmimpl::box(compoundBox, "time_9_8", "9/8");
    compoundGrid->addWidget(m_timeSigs[3], 0, 0);
    compoundGrid->addWidget(m_timeSigs[5], 0, 1);
    compoundGrid->addWidget(m_timeSigs[4], 1, 0);
    auto *compoundOptions = new QGroupBox(melodyrhythmimpl::formText("Options"), compoundBox);
    compoundOptions->setObjectName(QStringLiteral("LMDGroupBox14"));
    auto *compoundOptionsRow = new QHBoxLayout(compoundOptions);
    m_compRest = melodyrhythmimpl::box(compoundOptions, "comp_rhythm_rest", "Rests");
    compoundOptionsRow->addWidget(m_compRest);
    compoundGrid->addWidget(compoundOptions, 0, 2, 2, 1);
    auto *compoundTempoLabel = new QLabel(melodyrhythmimpl::formText("Tempo"), compoundBox);
    compoundTempoLabel->setObjectName(QStringLiteral("lblTempoComp"));
    m_compTempo = new QSpinBox(compoundBox);
    m_compTempo->setObjectName(QStringLiteral("comp_tempo"));
    // A stored compound tempo is clamped into 20 to 149 in the same way.
    m_compTempo->setRange(20, 149);
    compoundGrid->addWidget(compoundTempoLabel, 0, 3);
    compoundGrid->addWidget(m_compTempo, 1, 3);
    auto *compoundLevelBox = new QGroupBox(melodyrhythmimpl::formText("Rhythm Difficulty"), compoundBox);
    compoundLevelBox->setObjectName(QStringLiteral("LMDGroupBox13"));
    auto *compoundLevelRow = new QHBoxLayout(compoundLevelBox);
    m_compLevel = new TComboBox(compoundLevelBox);
    m_compLevel->setObjectName(QStringLiteral("comp_rhythm_level"));
    m_compLevel->setMinimumWidth(120);
    // Three compound levels, so levelIndex keeps stored compound levels within 1 to 3.
    for (const char *text : {QT_TRANSLATE_NOOP("melodyRhythmOptions", "1 (easiest)"), "2",
                             QT_TRANSLATE_NOOP("melodyRhythmOptions", "3 (hardest)")})
        m_compLevel->addItem(melodyrhythmimpl::formText(text));
    m_compDescription = melodyrhythmimpl::centredLabel(compoundLevelBox, "comp_rhythm_description",
                                     melodyrhythmimpl::formText("Dotted half notes, quarter notes, dotted quarter notes, eighth notes, "
                                              "dotted eighth notes and sixteenth notes."));
    compoundLevelRow->addWidget(m_compLevel);
    compoundLevelRow->addWidget(m_compDescription, 1);
    compoundGrid->addWidget(compoundLevelBox, 2, 0, 1, 4);
    column->addWidget(compoundBox, 1);

    // Tab order runs through the controls as they read on screen (2/4, 4/4, then 3/4), not in
    // index order.
    QWidget *order[] = {m_numberBar, m_timeSigs[0], m_timeSigs[2], m_timeSigs[1], m_simpRest, m_simpTriplets,
                        m_simpTempo, m_simpLevel, m_timeSigs[3], m_timeSigs[5], m_timeSigs[4], m_compRest,
                        m_compTempo, m_compLevel};
    for (int i = 1; i < int(std::size(order)); ++i)
        setTabOrder(order[i - 1], order[i]);

    m_numberBar->clear();
    // Each item carries its bar count as data; setLevelMelodyRhythm selects by that value and
    // getLevelMelodyRhythm reads it back.
    for (int bars : TMel_Melody::barCounts())
        m_numberBar->addItem(QString::number(bars), bars);
    // QOverload picks the int form of currentIndexChanged; the handlers ignore the index and read
    // the combo themselves.
    connect(m_simpLevel, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TLevelEditorMelodyRhythm::simpleRhythmLevelChanged);
    connect(m_compLevel, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TLevelEditorMelodyRhythm::compoundRhythmLevelChanged);
    m_proviso->setText(provisoText(leveledit::rhythmTerminology()));
    m_updating = false;
}

TLevelEditorMelodyRhythm::~TLevelEditorMelodyRhythm() = default;

// Indexed like timeSigFlags; returns nullptr outside 0 to 5.
QCheckBox *TLevelEditorMelodyRhythm::timeSigBox(int index) const
{
    return index >= 0 && index < 6 ? m_timeSigs[index] : nullptr;
}

// Returns an empty string for a level outside the table (1 to 3 compound, 1 to 5 simple); compound
// level 2 with terminology 1 gives compoundTexts[1][1].
QString TLevelEditorMelodyRhythm::levelText(bool compound, int level, int terminology)
{
    const int t = terminology == 1 ? 1 : 0;
    if (compound)
        return level >= 1 && level <= 3 ? QCoreApplication::translate("TLevelEditorMelodyRhythm", melodyrhythmimpl::compoundTexts[t][level - 1])
                                        : QString();
    return level >= 1 && level <= 5 ? QCoreApplication::translate("TLevelEditorMelodyRhythm", melodyrhythmimpl::simpleTexts[t][level - 1])
                                    : QString();
}

QString TLevelEditorMelodyRhythm::provisoText(int terminology)
{
    return QCoreApplication::translate("TLevelEditorMelodyRhythm", melodyrhythmimpl::provisoTexts[terminology == 1 ? 1 : 0]);
}

void TLevelEditorMelodyRhythm::setLevelMelodyRhythm(const TLevelMelodyRhythm &block)
{
    // Every control is set with m_updating raised, so the level combos' index changes do not run
    // the handlers before the checks below are in place.
    m_updating = true;
    m_numberBar->selectValue(block.numberBars);
    for (int i = 0; i < 6; ++i)
        m_timeSigs[i]->setChecked(block.timeSigFlags[i]);
    m_simpRest->setChecked(block.simpleRests);
    m_simpTriplets->setChecked(block.simpleQuaverTriplets);
    m_simpTempo->setValue(block.simpleTempo);
    m_simpLevel->setCurrentIndex(melodyrhythmimpl::levelIndex(block.simpleRhythmLevel, m_simpLevel->count()));
    m_compRest->setChecked(block.compoundRests);
    m_compTempo->setValue(block.compoundTempo);
    m_compLevel->setCurrentIndex(melodyrhythmimpl::levelIndex(block.compoundRhythmLevel, m_compLevel->count()));
    m_updating = false;
    // Run once after loading so the level rules act on the loaded checks. A simple level of 1
    // disables and unchecks rests, 3/4 and triplets even if the block had them set, and level 2
    // does the same to triplets alone.
    simpleRhythmLevelChanged();
    compoundRhythmLevelChanged();
}

void TLevelEditorMelodyRhythm::getLevelMelodyRhythm(TLevelMelodyRhythm &block) const
{
    // Leaves block untouched while the pane is loading.
    if (m_updating)
        return;
    block.numberBars = m_numberBar->currentValue(1);
    for (int i = 0; i < 6; ++i)
        block.timeSigFlags[i] = m_timeSigs[i]->isChecked();
    // Levels are written as index + 1, which undoes levelIndex for stored values in range.
    block.simpleRhythmLevel = m_simpLevel->currentIndex() + 1;
    block.simpleRests = m_simpRest->isChecked();
    block.simpleQuaverTriplets = m_simpTriplets->isChecked();
    block.simpleTempo = m_simpTempo->value();
    block.compoundRhythmLevel = m_compLevel->currentIndex() + 1;
    block.compoundRests = m_compRest->isChecked();
    block.compoundTempo = m_compTempo->value();
}

// Works from the index, so index 0 is level 1.
void TLevelEditorMelodyRhythm::simpleRhythmLevelChanged()
{
    if (m_updating)
        return;
    const int i = m_simpLevel->currentIndex();
    // An option that is not allowed is also unchecked, so getLevelMelodyRhythm can never write a
    // disabled option back as set.
    auto allow = [](QCheckBox *box, bool allowed) {
        box->setEnabled(allowed);
        if (!allowed)
            box->setChecked(false);
    };
    // Index 0 allows neither rests nor 3/4 (m_timeSigs[1]); triplets need index 2 or more, that is
    // level 3.
    allow(m_simpRest, i > 0);
    allow(m_timeSigs[1], i > 0);
    allow(m_simpTriplets, i > 1);
    // The description follows the level and the current terminology value, with index i shown as
    // level i + 1.
    m_simpDescription->setText(levelText(false, i + 1, leveledit::rhythmTerminology()));
}

void TLevelEditorMelodyRhythm::compoundRhythmLevelChanged()
{
    if (m_updating)
        return;
    const int i = m_compLevel->currentIndex();
    // Compound rests need level 2 or higher; at level 1 the box is disabled and cleared just as in
    // the simple handler.
    m_compRest->setEnabled(i > 0);
    if (i <= 0)
        m_compRest->setChecked(false);
    m_compDescription->setText(levelText(true, i + 1, leveledit::rhythmTerminology()));
}
