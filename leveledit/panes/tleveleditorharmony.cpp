/*
 * A pane that edits a TLevelHarmony through a working copy holding one entry for each offered
 * tonality, major and harmonic minor. The list row of a tonality and its entry index are the same.
 * Selecting a tonality stores the shown entry's chords, vocabs and cadences and then shows the new
 * entry; its tick enables the chord and cadence boxes. Chord boxes on several tab pages share one
 * non-exclusive button group whose ids are chord numbers. The vocab list offers the vocabs whose
 * chords are all ticked, and the cadence lists offer the distinct cadences that fit the chosen
 * vocabs. m_updating silences the slots during programmatic changes, and getLevelHarmony copies
 * the ticked entries into the block.
 */
#include "leveledit/panes/tleveleditorharmony.h"

#include "generators/harmonydata.h"
#include "theory/key.h"
#include "topicsframework/levelblocks/levelharmony.h"
#include "ui/messageroutines.h"
#include "ui/uiutils.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/tcheckboxlist.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTabWidget>
#include <QVBoxLayout>

#include <iterator>

namespace harmonypaneimpl {

// Form texts use the context "leveledit_harmony" and code texts use "TLevelEditorHarmony". Each
// QT_TRANSLATE_NOOP string must be translated under the context it was marked with.
QString formText(const char *source)
{
    return QCoreApplication::translate("leveledit_harmony", source);
}

QString codeText(const char *source)
{
    return QCoreApplication::translate("TLevelEditorHarmony", source);
}

// One row of a chord grid page: its label (name and form text) and its chords from root position on.
struct RowSpec
{
    const char *name;
    const char *text;
    // Root position and the first, second and third inversions, in that order; -1 means the row
    // has no box in that column.
    int chords[4];
};

// A triad row may have a fourth-inversion box only when its fourth number is not -1; here that
// holds only for the seventh rows.
const RowSpec triadRows[] = {
    {"triad_I", QT_TRANSLATE_NOOP("leveledit_harmony", "Tonic"), {1, 2, 3, -1}},
    {"triad_II", QT_TRANSLATE_NOOP("leveledit_harmony", "Supertonic"), {4, 5, 6, -1}},
    {"triad_III", QT_TRANSLATE_NOOP("leveledit_harmony", "Mediant"), {7, 8, 9, -1}},
    {"triad_IV", QT_TRANSLATE_NOOP("leveledit_harmony", "Subdominant"), {10, 11, 12, -1}},
    {"triad_V", QT_TRANSLATE_NOOP("leveledit_harmony", "Dominant"), {13, 14, 15, -1}},
    {"triad_VI", QT_TRANSLATE_NOOP("leveledit_harmony", "Submediant"), {16, 17, 18, -1}},
    {"triad_VII", QT_TRANSLATE_NOOP("leveledit_harmony", "Leading Note"), {19, 20, 21, -1}},
    {"triad_II7", QT_TRANSLATE_NOOP("leveledit_harmony", "Supertonic Seventh"), {22, 23, 24, 25}},
    {"triad_IV7", QT_TRANSLATE_NOOP("leveledit_harmony", "Subdominant Seventh"), {26, 27, 28, 29}},
    {"triad_V7", QT_TRANSLATE_NOOP("leveledit_harmony", "Dominant Seventh"), {30, 31, 32, 33}},
};

const RowSpec majorRows[] = {
    {"major_VII7h", QT_TRANSLATE_NOOP("leveledit_harmony", "Leading Note 7th (Half Dim.)"), {34, 35, 36, -1}},
    {"major_VII7", QT_TRANSLATE_NOOP("leveledit_harmony", "Leading Note 7th (Dim.)"), {96, 97, 98, -1}},
    {"major_aug_I", QT_TRANSLATE_NOOP("leveledit_harmony", "Tonic Augmented Triad"), {69, 70, -1, -1}},
    {"major_aug_V", QT_TRANSLATE_NOOP("leveledit_harmony", "Dominant Augmented Triad"), {71, 72, -1, -1}},
    {"major_I", QT_TRANSLATE_NOOP("leveledit_harmony", "Mixture Tonic"), {73, 74, -1, -1}},
    {"major_II", QT_TRANSLATE_NOOP("leveledit_harmony", "Mixture Supertonic"), {76, 77, -1, -1}},
    {"major_IV", QT_TRANSLATE_NOOP("leveledit_harmony", "Mixture Subdominant"), {79, 80, -1, -1}},
    {"major_VI", QT_TRANSLATE_NOOP("leveledit_harmony", "Mixture Submediant"), {82, 83, -1, -1}},
    {"major_VII", QT_TRANSLATE_NOOP("leveledit_harmony", "Mixture Leading Note Triad"), {85, 86, -1, -1}},
    {"major_II7", QT_TRANSLATE_NOOP("leveledit_harmony", "Mixture Supertonic Seventh"), {88, 89, 90, -1}},
    {"major_IV7", QT_TRANSLATE_NOOP("leveledit_harmony", "Mixture Subdominant Seventh"), {92, 93, 94, -1}},
};

const RowSpec minorRows[] = {
    {"minor_I", QT_TRANSLATE_NOOP("leveledit_harmony", "Minor Tonic"), {38, 39, -1, -1}},
    {"minor_V", QT_TRANSLATE_NOOP("leveledit_harmony", "Minor Dominant Triad"), {41, 42, 43, -1}},
    {"minor_nat7", QT_TRANSLATE_NOOP("leveledit_harmony", "Flattened VII Triad (Nat. min)"), {44, 45, -1, -1}},
    {"minor_IV", QT_TRANSLATE_NOOP("leveledit_harmony", "Minor Subdominant Triad"), {47, 48, -1, -1}},
    {"minor_II", QT_TRANSLATE_NOOP("leveledit_harmony", "Minor Supertonic Triad"), {50, 51, -1, -1}},
    {"minor_II7", QT_TRANSLATE_NOOP("leveledit_harmony", "Minor Supertonic Seventh Triad"), {53, 54, 55, 56}},
    {"minor_VII7", QT_TRANSLATE_NOOP("leveledit_harmony", "Minor Leading Note Seventh"), {100, 101, 102, 103}},
    {"minor_III_maj", QT_TRANSLATE_NOOP("leveledit_harmony", "Mediant (major)"), {104, -1, -1, -1}},
};

// The chromatic chords: text, major box and chord, minor box and chord, grid cell.
struct ChromaticSpec
{
    const char *text;
    const char *majorName;
    int majorChord;
    const char *minorName;
    int minorChord;
    int row;
    int column;
};

// Each entry gives one box on the major chromatic page and one on the minor page, with different
// chord numbers but the same grid cell.
const ChromaticSpec chromatics[] = {
    {QT_TRANSLATE_NOOP("leveledit_harmony", "Italian 6/3"), "chkMajAug63", 66, "chkMinAug63", 63, 0, 0},
    {QT_TRANSLATE_NOOP("leveledit_harmony", "German 6/5"), "chkMajAug65", 68, "chkMinAug65", 65, 1, 0},
    {QT_TRANSLATE_NOOP("leveledit_harmony", "French 4/3"), "chkMajAug43", 67, "chkMinAug43", 64, 2, 0},
    {QT_TRANSLATE_NOOP("leveledit_harmony", "Neopolitan 6th"), "chkMajNeo6", 61, "chkMinNeo6", 58, 0, 1},
};

// Both arrays are indexed by the Group values, so their entries must follow the order of that
// enum.
const char *const groupTitles[TLevelEditorHarmony::GroupCount] = {
    QT_TRANSLATE_NOOP("TLevelEditorHarmony", "Triads && Sevenths"),
    QT_TRANSLATE_NOOP("TLevelEditorHarmony", "Major Key Chords"),
    QT_TRANSLATE_NOOP("TLevelEditorHarmony", "Minor Key Chords"),
    QT_TRANSLATE_NOOP("TLevelEditorHarmony", "Chromatic Chords"),
    QT_TRANSLATE_NOOP("TLevelEditorHarmony", "Chromatic Chords"),
    QT_TRANSLATE_NOOP("TLevelEditorHarmony", "Applied Chords"),
    QT_TRANSLATE_NOOP("TLevelEditorHarmony", "Applied Chords"),
};
// A group is shown for an entry whose tonality equals this value; 0 shows it for every tonality.
const int groupTonalities[TLevelEditorHarmony::GroupCount] = {0, 1, 2, 1, 2, 1, 2};

// The list of each CADENCE type within the exercise and at the end; -1 for none.
int internalListOf(int cadence)
{
    // Cadences 1 and 2 share the perfect list. Cadence 3 also has a final list, so a plagal
    // sequence appears both within the exercise and at the end.
    switch (cadence) {
    case 1:
    case 2: return TLevelEditorHarmony::InternalPerfect;
    case 3: return TLevelEditorHarmony::InternalPlagal;
    case 4: return TLevelEditorHarmony::InternalInterrupted;
    case 5: return TLevelEditorHarmony::InternalImperfect;
    default: return -1;
    }
}

int finalListOf(int cadence)
{
    switch (cadence) {
    case 1:
    case 2: return TLevelEditorHarmony::FinalPerfect;
    case 3: return TLevelEditorHarmony::FinalPlagal;
    default: return -1;
    }
}

QLabel *heading(QWidget *parent, const QString &name, const char *text)
{
    auto *label = new QLabel(formText(text), parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

} // namespace harmonypaneimpl


TLevelEditorHarmony::TLevelEditorHarmony(QWidget *parent)
    : QWidget(parent),
      m_chordGroup(std::make_unique<TButtonGroup>()),
      m_cadenceSequences(std::make_unique<THar_SequenceList>(false)),
      m_distinctCadences(std::make_unique<THar_SequenceList>(false)),
      m_working(std::make_unique<TLevelHarmony>())
{
    // Raised for the whole construction so that no slot acts on half-built state.
    m_updating = true;
    // Naming defaults used in vocab and cadence descriptions until setLevelHarmony takes the
    // block's own.
    m_naming.romanStyle = 0;
    m_naming.figuredBass = true;
    m_naming.alternateInversionName = false;
    for (int i = 0; i < GroupCount; ++i) {
        m_groups[i].index = i;
        m_groups[i].title = harmonypaneimpl::codeText(harmonypaneimpl::groupTitles[i]);
        m_groups[i].tonality = harmonypaneimpl::groupTonalities[i];
    }
    m_chordGroup->setExclusive(false);
    buildForm();
    const THarData &data = THarData::instance();
    // Both sequence lists are filled once from the shared harmony data: all cadences, and the
    // distinct ones the cadence lists offer.
    data.sequences.cadences(*m_cadenceSequences);
    data.sequences.distinctCadences(*m_distinctCadences);
    m_tonalities->clearItems();
    // Adds major then harmonic minor, each with an empty working entry, which keeps list row and
    // entry index equal.
    addTonality(TTonalityClass::tonMajor);
    addTonality(TTonalityClass::tonHarmonicMinor);
    // The chord, vocab and cadence boxes stay disabled until a ticked tonality is shown.
    m_chordsVocabBox->setEnabled(false);
    m_cadenceBox->setEnabled(false);
    // idClicked passes the box's id, which is its chord number.
    connect(m_chordGroup.get(), &QButtonGroup::idClicked, this, &TLevelEditorHarmony::chord_clicked);
    connect(m_vocabs, &TListWidget::itemToggled, this, &TLevelEditorHarmony::vocab_toggled);
    // Makes showVocab() true until setShowVocab(false) hides the box.
    m_vocabBox->show();
    updateInstructions();
    adjustPane();
    m_updating = false;
}

TLevelEditorHarmony::~TLevelEditorHarmony() = default;

// ---- the form ---------------------------------------------------------------------------------------

void TLevelEditorHarmony::buildForm()
{
    setObjectName(QStringLiteral("leveledit_harmony"));
    setWindowTitle(harmonypaneimpl::formText("Form"));
    resize(838, 460);
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("hboxLayout"));
    outer->setContentsMargins(0, 0, 0, 0);
    m_tonalityBox = new QGroupBox(harmonypaneimpl::formText("Tonality Chords"), this);
    m_tonalityBox->setObjectName(QStringLiteral("tonality_box"));
    outer->addWidget(m_tonalityBox);
    auto *grid = new QGridLayout(m_tonalityBox);
    grid->setObjectName(QStringLiteral("gridLayout"));

    auto *tonalitiesBox = new QWidget(m_tonalityBox);
    tonalitiesBox->setObjectName(QStringLiteral("tonalities_box"));
    tonalitiesBox->setMaximumWidth(145);
    auto *tonalityColumn = new QVBoxLayout(tonalitiesBox);
    tonalityColumn->setObjectName(QStringLiteral("vboxLayout"));
    tonalityColumn->setContentsMargins(0, 0, 0, 0);
    m_instruction = new QLabel(harmonypaneimpl::formText("Select your tonalities using the check boxes below.\n\n"
                                        "For EACH selected tonality, you need to choose chords."),
                               tonalitiesBox);
    m_instruction->setObjectName(QStringLiteral("instructionLabel"));
    m_instruction->setWordWrap(true);
    m_tonalities = new TCheckBoxList(tonalitiesBox);
    m_tonalities->setObjectName(QStringLiteral("tonalities"));
    m_tonalities->setMinimumWidth(145);
    tonalityColumn->addWidget(m_instruction);
    tonalityColumn->addWidget(m_tonalities);
    grid->addWidget(tonalitiesBox, 0, 0);

    m_chordsVocabBox = new QWidget(m_tonalityBox);
    m_chordsVocabBox->setObjectName(QStringLiteral("chords_vocab_box"));
    m_chordsVocabBox->setMinimumHeight(100);
    auto *chordsVocabRow = new QHBoxLayout(m_chordsVocabBox);
    chordsVocabRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    chordsVocabRow->setContentsMargins(0, 0, 0, 0);
    auto *chordsBox = new QWidget(m_chordsVocabBox);
    chordsBox->setObjectName(QStringLiteral("chords_box"));
    chordsBox->setMinimumHeight(100);
    auto *chordsColumn = new QVBoxLayout(chordsBox);
    chordsColumn->setObjectName(QStringLiteral("verticalLayout_3"));
    chordsColumn->setContentsMargins(0, 0, 0, 0);
    m_chords = new QTabWidget(chordsBox);
    m_chords->setObjectName(QStringLiteral("chords"));
    m_chords->setMinimumHeight(250);
    m_chords->setMaximumWidth(500);
    chordsColumn->addWidget(m_chords);
    auto *selectClear = new QWidget(chordsBox);
    selectClear->setObjectName(QStringLiteral("select_clear"));
    selectClear->setMinimumHeight(18);
    auto *buttonRow = new QHBoxLayout(selectClear);
    buttonRow->setObjectName(QStringLiteral("horizontalLayout"));
    buttonRow->setContentsMargins(0, 0, 0, 0);
    m_btnSelect = new QPushButton(harmonypaneimpl::formText("All"), selectClear);
    m_btnSelect->setObjectName(QStringLiteral("btnChordsSelect"));
    m_btnClear = new QPushButton(harmonypaneimpl::formText("None"), selectClear);
    m_btnClear->setObjectName(QStringLiteral("btnChordsClear"));
    for (QPushButton *button : {m_btnSelect, m_btnClear}) {
        button->setProperty("style", QStringLiteral("btnBlank"));
        button->setMinimumWidth(60);
        buttonRow->addWidget(button);
    }
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    chordsColumn->addWidget(selectClear);
    chordsVocabRow->addWidget(chordsBox);

    m_groups[GroupTriads].page = buildGridPage(GroupTriads, "triads", "triad");
    m_groups[GroupMajor].page = buildGridPage(GroupMajor, "major_chords", "major");
    m_groups[GroupMinor].page = buildGridPage(GroupMinor, "minor_chords", "minor");
    m_groups[GroupMajorChromatic].page = buildChromaticPage(GroupMajorChromatic, "maj_chromatic_chords", "gridLayout_5", true);
    m_groups[GroupMinorChromatic].page = buildChromaticPage(GroupMinorChromatic, "min_chromatic_chords", "gridLayout_4", false);
    // The applied pages get no boxes. Once setLevelHarmony has run, their hasChords stays false
    // and showTonality never re-adds their tabs.
    for (int group : {int(GroupMajorApplied), int(GroupMinorApplied)}) {
        auto *page = new QWidget(m_chords);
        page->setObjectName(QLatin1String(group == GroupMajorApplied ? "maj_applied_chords" : "min_applied_chords"));
        m_groups[group].page = page;
    }
    // Every page is added at first; showTonality later rebuilds the tabs per entry.
    for (const Group &group : m_groups)
        m_chords->addTab(group.page, group.title);

    buildVocabBox();
    chordsVocabRow->addWidget(m_vocabBox);
    grid->addWidget(m_chordsVocabBox, 0, 1);
    buildCadenceBox();
    grid->addWidget(m_cadenceBox, 1, 0, 1, 2);
    // Wires the on_tonalities_* and on_btnChords*_clicked slots by object name, so it must follow
    // the creation of those widgets.
    QMetaObject::connectSlotsByName(this);
}

// Row 0 holds the headings and spec r goes in grid row r + 1, with inversion c in column c + 1.
// Each spec becomes a GridRow in m_rows, which setLevelHarmony later walks.
QWidget *TLevelEditorHarmony::buildGridPage(int group, const char *pageName, const char *prefix)
{
    auto *page = new QWidget(m_chords);
    page->setObjectName(QLatin1String(pageName));
    auto *grid = new QGridLayout(page);
    grid->setObjectName(QStringLiteral("%1_layout").arg(QLatin1String(prefix)));
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    grid->setContentsMargins(6, 6, 6, 6);
    const QString p = QLatin1String(prefix);
    grid->addWidget(harmonypaneimpl::heading(page, p + QStringLiteral("_chord"), QT_TRANSLATE_NOOP("leveledit_harmony", "Chord")), 0, 0);
    grid->addWidget(harmonypaneimpl::heading(page, p + QStringLiteral("_root"), QT_TRANSLATE_NOOP("leveledit_harmony", "Root\nPosition")), 0, 1);
    grid->addWidget(harmonypaneimpl::heading(page, p + QStringLiteral("_first"), QT_TRANSLATE_NOOP("leveledit_harmony", "First\nInversion")), 0, 2);
    grid->addWidget(harmonypaneimpl::heading(page, p + QStringLiteral("_second"), QT_TRANSLATE_NOOP("leveledit_harmony", "Second\nInversion")), 0, 3);
    grid->addWidget(harmonypaneimpl::heading(page, p + QStringLiteral("_third"), QT_TRANSLATE_NOOP("leveledit_harmony", "Third\nInversion")), 0, 4);
    // Any group other than triads or major uses the minor table.
    const harmonypaneimpl::RowSpec *rows = group == GroupTriads ? harmonypaneimpl::triadRows : group == GroupMajor ? harmonypaneimpl::majorRows : harmonypaneimpl::minorRows;
    const int rowCount = group == GroupTriads  ? int(std::size(harmonypaneimpl::triadRows))
                         : group == GroupMajor ? int(std::size(harmonypaneimpl::majorRows))
                                               : int(std::size(harmonypaneimpl::minorRows));
    static const char letters[] = "abcd";
    for (int r = 0; r < rowCount; ++r) {
        const harmonypaneimpl::RowSpec &spec = rows[r];
        GridRow row;
        row.group = group;
        row.label = new QLabel(harmonypaneimpl::formText(spec.text), page);
        row.label->setObjectName(QLatin1String(spec.name));
        grid->addWidget(row.label, r + 1, 0);
        for (int c = 0; c < 4; ++c) {
            if (spec.chords[c] < 0)
                continue;
            auto *box = new QCheckBox(page);
            // The letter follows the column, so "triad_II7" in the third-inversion column is named
            // "triad_II7d".
            box->setObjectName(QLatin1String(spec.name) + QLatin1Char(letters[c]));
            grid->addWidget(box, r + 1, c + 1, Qt::AlignHCenter);
            addChordButton(group, box, spec.chords[c]);
            row.chords << spec.chords[c];
        }
        m_rows.append(row);
    }
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), rowCount + 1, 0);
    return page;
}

QWidget *TLevelEditorHarmony::buildChromaticPage(int group, const char *pageName, const char *layoutName, bool major)
{
    auto *page = new QWidget(m_chords);
    page->setObjectName(QLatin1String(pageName));
    auto *grid = new QGridLayout(page);
    grid->setObjectName(QLatin1String(layoutName));
    for (const harmonypaneimpl::ChromaticSpec &spec : harmonypaneimpl::chromatics) {
        auto *box = new QCheckBox(harmonypaneimpl::formText(spec.text), page);
        box->setObjectName(QLatin1String(major ? spec.majorName : spec.minorName));
        grid->addWidget(box, spec.row, spec.column);
        addChordButton(group, box, major ? spec.majorChord : spec.minorChord);
    }
    // The chromatic entries use rows 0 to 2, so the spacer goes in row 3.
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);
    return page;
}

void TLevelEditorHarmony::buildVocabBox()
{
    m_vocabBox = new QWidget(m_chordsVocabBox);
    m_vocabBox->setObjectName(QStringLiteral("vocab_box"));
    auto *column = new QVBoxLayout(m_vocabBox);
    column->setObjectName(QStringLiteral("verticalLayout_4"));
    column->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(harmonypaneimpl::formText("Available Chord Vocabulary"), m_vocabBox);
    label->setObjectName(QStringLiteral("label"));
    m_vocabs = new TCheckBoxList(m_vocabBox);
    m_vocabs->setObjectName(QStringLiteral("vocabs"));
    auto *instruction = new QLabel(harmonypaneimpl::formText("Available vocab groups are determined by the chosen chords."), m_vocabBox);
    instruction->setObjectName(QStringLiteral("instructionLabelVocab"));
    instruction->setAlignment(Qt::AlignCenter);
    instruction->setWordWrap(true);
    column->addWidget(label);
    column->addWidget(m_vocabs);
    column->addWidget(instruction);
}

void TLevelEditorHarmony::buildCadenceBox()
{
    m_cadenceBox = new QWidget(m_tonalityBox);
    m_cadenceBox->setObjectName(QStringLiteral("cadence_box"));
    auto *row = new QHBoxLayout(m_cadenceBox);
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    row->setContentsMargins(0, 0, 0, 0);
    struct ListSpec {
        int list;
        const char *name;
        const char *text;
    };
    const ListSpec internal[] = {
        {InternalPerfect, "internal_perfect", QT_TRANSLATE_NOOP("leveledit_harmony", "Perfect / Authentic")},
        {InternalPlagal, "internal_plagal", QT_TRANSLATE_NOOP("leveledit_harmony", "Plagal")},
        {InternalInterrupted, "internal_interrupted", QT_TRANSLATE_NOOP("leveledit_harmony", "Interrupted / Deceptive")},
        {InternalImperfect, "internal_imperfect", QT_TRANSLATE_NOOP("leveledit_harmony", "Imperfect / Half")},
    };
    const ListSpec final[] = {
        {FinalPerfect, "final_perfect", QT_TRANSLATE_NOOP("leveledit_harmony", "Perfect / Authentic")},
        {FinalPlagal, "final_plagal", QT_TRANSLATE_NOOP("leveledit_harmony", "Plagal")},
    };
    // Each cadence list sits under its label in column i and is stored at its list index.
    // isCadenceListEnabled treats every index from FinalPerfect on as final, so the final lists
    // must be numbered after the internal ones.
    auto fill = [this](QGroupBox *box, const char *layoutName, const ListSpec *specs, int count) {
        auto *grid = new QGridLayout(box);
        grid->setObjectName(QLatin1String(layoutName));
        for (int i = 0; i < count; ++i) {
            auto *label = new QLabel(harmonypaneimpl::formText(specs[i].text), box);
            label->setObjectName(QLatin1String(specs[i].name) + QStringLiteral("_label"));
            auto *list = new TCheckBoxList(box);
            list->setObjectName(QLatin1String(specs[i].name));
            grid->addWidget(label, 0, i);
            grid->addWidget(list, 1, i);
            m_cadenceLists[specs[i].list] = list;
        }
    };
    m_internalBox = new QGroupBox(harmonypaneimpl::formText("Cadences within the exercise"), m_cadenceBox);
    m_internalBox->setObjectName(QStringLiteral("cadence_internal_box"));
    fill(m_internalBox, "gridLayout_3", internal, 4);
    m_finalBox = new QGroupBox(harmonypaneimpl::formText("Final Cadence"), m_cadenceBox);
    m_finalBox->setObjectName(QStringLiteral("cadence_final_box"));
    fill(m_finalBox, "gridLayout_2", final, 2);
    row->addWidget(m_internalBox);
    row->addWidget(m_finalBox);
}

void TLevelEditorHarmony::addChordButton(int group, QAbstractButton *box, int chordNumber)
{
    // The chord number is the id, so button(number) and id(box) convert both ways. Each number may
    // have only one box.
    m_chordGroup->addButton(box, chordNumber);
    // Boxes start disabled; setLevelHarmony enables those the level allows.
    box->setEnabled(false);
    box->setProperty("VelnorAppliedChord", -1);
    m_groups[group].boxes.append(box);
}

void TLevelEditorHarmony::addTonality(int tonality)
{
    // The list row and the working entry are appended together, so row i always belongs to working
    // entry i.
    m_tonalities->addValueItem(TTonalityData::instance().item(tonality).name, tonality, false, true);
    auto *entry = new TLevelHarmonyTonality;
    entry->tonality = tonality;
    m_working->addTonality(entry);
}

void TLevelEditorHarmony::adjustPane()
{
    adjustSize();
}

// ---- properties ----------------------------------------------------------------------------------

bool TLevelEditorHarmony::showCadence() const
{
    // isHidden reports an explicit hide, so the answer is right even while the pane itself is not
    // on screen.
    return !m_cadenceBox->isHidden();
}

void TLevelEditorHarmony::setShowCadence(bool show)
{
    m_cadenceBox->setHidden(!show);
    updateInstructions();
    adjustPane();
}

bool TLevelEditorHarmony::showVocab() const
{
    return !m_vocabBox->isHidden();
}

void TLevelEditorHarmony::setShowVocab(bool show)
{
    m_vocabBox->setHidden(!show);
    updateInstructions();
    adjustPane();
}

int TLevelEditorHarmony::defaultVocab(int tonality)
{
    // Gives 10038 for major, 20038 for harmonic minor and 0 otherwise. refreshDefaultCadences uses
    // it when the vocab box is hidden.
    return tonality == TTonalityClass::tonMajor ? 10038 : tonality == TTonalityClass::tonHarmonicMinor ? 20038 : 0;
}

QAbstractButton *TLevelEditorHarmony::chordBox(int chordNumber) const
{
    return m_chordGroup->button(chordNumber);
}

TCheckBoxList *TLevelEditorHarmony::cadenceList(int list) const
{
    return list >= 0 && list < CadenceListCount ? m_cadenceLists[list] : nullptr;
}

QWidget *TLevelEditorHarmony::groupPage(int group) const
{
    return group >= 0 && group < GroupCount ? m_groups[group].page : nullptr;
}

// Picks one of three texts: vocab hidden with cadences, vocab hidden without cadences, or vocab
// shown, which always mentions cadences.
void TLevelEditorHarmony::updateInstructions()
{
    QString text = harmonypaneimpl::codeText("Select your tonalities using the check boxes below.") + QStringLiteral("\n\n");
    if (!showVocab()) {
        text += showCadence() ? harmonypaneimpl::codeText("For EACH selected tonality, you need to choose some chords, a final cadence, "
                                         "and optionally internal cadences.")
                              : harmonypaneimpl::codeText("For EACH selected tonality, you need to choose some chords.");
    } else {
        text += harmonypaneimpl::codeText("For EACH selected tonality, you need to choose at least one vocab, a final cadence, and "
                         "optionally internal cadences.")
                + QStringLiteral("\n\n") + harmonypaneimpl::codeText("Selecting chords will show the applicable vocabs.");
    }
    m_instruction->setText(text);
}

// ---- loading and writing back ----------------------------------------------------------------------

void TLevelEditorHarmony::resetWorkingEntries()
{
    // Blanks every entry but keeps its tonality and points it back at the working copy, which the
    // default-constructed entry would lose.
    for (TLevelHarmonyTonality *entry : m_working->tonalities) {
        const int tonality = entry->tonality;
        *entry = TLevelHarmonyTonality();
        entry->tonality = tonality;
        entry->harmony = m_working.get();
    }
}

void TLevelEditorHarmony::setLevelHarmony(const TLevelHarmony &block, const QList<int> &allowedChords, int topicNumber)
{
    // No entry is current while loading, so nothing is stored into the fresh working copy.
    m_currentIndex = -1;
    m_currentEntry = nullptr;
    m_updating = true;
    m_naming.romanStyle = block.romanStyle;
    m_naming.figuredBass = block.figuredBass;
    m_naming.alternateInversionName = block.alternateInversionName;
    // hasChords is recomputed from the allowed chords: grid rows through showChordRow, and
    // chromatic boxes here.
    for (Group &group : m_groups)
        group.hasChords = false;
    for (const GridRow &row : qAsConst(m_rows))
        showChordRow(row, allowedChords);
    for (int group : {int(GroupMajorChromatic), int(GroupMinorChromatic)}) {
        // Disallowed chromatic boxes are only disabled and stay visible, unlike grid boxes, which
        // are also hidden.
        for (QAbstractButton *box : qAsConst(m_groups[group].boxes)) {
            const bool allowed = allowedChords.contains(m_chordGroup->id(box));
            box->setEnabled(allowed);
            if (allowed)
                m_groups[group].hasChords = true;
        }
    }
    // Topics 157, 158 and 128 get fixed instruction texts; all other topics get the text built
    // from the vocab and cadence flags.
    if (topicNumber == 157 || topicNumber == 158)
        m_instruction->setText(harmonypaneimpl::codeText("Select your tonalities and choose the chords that you wish to include for each."
                                        "\n\nYou need to select at least one vocab group and final cadence for EACH "
                                        "tonality."));
    else if (topicNumber == 128)
        m_instruction->setText(harmonypaneimpl::codeText("Select your tonalities and choose the chords that you wish to include for each."));
    else
        updateInstructions();
    // Each level starts from empty entries, so nothing of the level shown before reaches this one.
    resetWorkingEntries();
    m_tonalities->uncheckAll();
    for (const TLevelHarmonyTonality *entry : block.tonalities) {
        // Block entries whose tonality the pane does not offer are dropped.
        const int index = m_working->indexOfTonality(entry->tonality);
        if (index < 0)
            continue;
        TLevelHarmonyTonality *working = m_working->tonalities.at(index);
        *working = *entry;
        // The whole entry is copied, so its back pointer must be redirected to the working copy.
        working->harmony = m_working.get();
        m_tonalities->setRowChecked(index, true);
    }
    const int row = m_tonalities->selectFirstChecked();
    storeTonality();
    // Shows the first ticked row. A negative row leaves no current entry and disables the boxes.
    showTonality(row);
    m_updating = false;
}

void TLevelEditorHarmony::getLevelHarmony(TLevelHarmony &block)
{
    // Leaves the block untouched while a load is in progress.
    if (m_updating)
        return;
    // The shown entry is stored first so that its latest ticks are copied.
    storeTonality();
    block.clearTonalities();
    // Only ticked tonalities reach the block; an unticked tonality's entry stays in the working
    // copy, ready if it is ticked again.
    for (int row = 0; row < m_tonalities->count() && row < m_working->tonalities.size(); ++row) {
        if (!m_tonalities->isRowChecked(row))
            continue;
        // The block receives new copies; the working entries remain the pane's.
        auto *copy = new TLevelHarmonyTonality(*m_working->tonalities.at(row));
        block.addTonality(copy);
    }
}

void TLevelEditorHarmony::showChordRow(const GridRow &row, const QList<int> &allowed)
{
    bool anyAllowed = false;
    for (int chordNumber : row.chords) {
        // Every number in row.chords has a box, since buildGridPage added one for each.
        QAbstractButton *box = m_chordGroup->button(chordNumber);
        const bool isAllowed = allowed.contains(chordNumber);
        box->setEnabled(isAllowed);
        box->setVisible(isAllowed);
        anyAllowed = anyAllowed || isAllowed;
    }
    if (anyAllowed)
        m_groups[row.group].hasChords = true;
    // The label shows the base name of the first chord the harmony data knows, replacing the
    // translated row text.
    for (int chordNumber : row.chords) {
        if (const THar_DBChord *chord = THarData::instance().chord(chordNumber)) {
            row.label->setText(chord->baseName);
            break;
        }
    }
    // A row with no allowed chord loses its label as well as its boxes.
    row.label->setVisible(anyAllowed);
}

void TLevelEditorHarmony::showTonality(int row)
{
    // All ticks are cleared first, so nothing from the previous entry survives.
    m_chordGroup->uncheckAll();
    for (TCheckBoxList *list : m_cadenceLists)
        list->uncheckAll();
    m_vocabs->uncheckAll();
    m_currentIndex = row;
    // An out-of-range row, including -1, leaves no current entry.
    if (row < 0 || row >= m_working->tonalities.size()) {
        m_currentEntry = nullptr;
        m_chordsVocabBox->setEnabled(false);
        m_cadenceBox->setEnabled(false);
        return;
    }
    m_currentEntry = m_working->tonalities.at(row);
    // Boxes are enabled by the row's tick, so an unticked tonality can be viewed but not edited.
    const bool checked = m_tonalities->isRowChecked(row);
    m_chordsVocabBox->setEnabled(checked);
    m_cadenceBox->setEnabled(checked);
    for (int chordNumber : qAsConst(m_currentEntry->chords)) {
        QAbstractButton *box = m_chordGroup->button(chordNumber);
        // Stored chords whose box is disabled in this level stay unticked.
        if (box && box->isEnabled())
            box->setChecked(true);
    }
    {
        // The braces limit the update freeze to the tab rebuild.
        TUpdatesDisabler frozen(m_chords);
        while (m_chords->count() > 0)
            m_chords->removeTab(0);
        // Tabs return in m_groups order. A group without allowed chords is left out, and a keyed
        // group appears only for the entry of its tonality.
        for (const Group &group : m_groups)
            if (group.hasChords && (group.tonality == 0 || group.tonality == m_currentEntry->tonality))
                m_chords->addTab(group.page, group.title);
    }
    // With the vocab box hidden, cadences come from the default vocab and the entry's chords.
    // Otherwise the vocab list is rebuilt and the stored vocabs are ticked with m_updating raised,
    // so that vocab_toggled does not refresh on each tick; one refreshCadences follows.
    if (!showVocab()) {
        refreshDefaultCadences();
    } else {
        refreshVocabs();
        const bool was = m_updating;
        m_updating = true;
        m_vocabs->setCheckedValues(m_currentEntry->vocabs);
        m_updating = was;
        refreshCadences(m_vocabs->checkedValues(), nullptr);
    }
    // Cadence ticks are restored only after the lists have been rebuilt for this entry.
    if (showCadence()) {
        restoreCadenceChecks(InternalPerfect, InternalImperfect, m_currentEntry->internalCadences);
        restoreCadenceChecks(FinalPerfect, FinalPlagal, m_currentEntry->finalCadences);
    }
}

void TLevelEditorHarmony::storeTonality()
{
    // Nothing is stored while updating, without a shown entry, or for an unticked row, so an
    // unticked tonality keeps its earlier values.
    if (m_updating || m_currentIndex < 0 || !m_currentEntry || !m_tonalities->isRowChecked(m_currentIndex))
        return;
    // Only what the pane shows is rewritten: the applied-chord lists, and the lists of a hidden box,
    // stay as they were read.
    m_currentEntry->chords.clear();
    // Triads are stored for every tonality; the major or minor groups only for the matching entry.
    collectGroupChords(GroupTriads, m_currentEntry->chords);
    if (m_currentEntry->tonality == TTonalityClass::tonMajor) {
        collectGroupChords(GroupMajor, m_currentEntry->chords);
        collectGroupChords(GroupMajorChromatic, m_currentEntry->chords);
    } else if (m_currentEntry->tonality == TTonalityClass::tonHarmonicMinor) {
        collectGroupChords(GroupMinor, m_currentEntry->chords);
        collectGroupChords(GroupMinorChromatic, m_currentEntry->chords);
    }
    if (showVocab())
        m_currentEntry->vocabs = m_vocabs->checkedValues();
    if (showCadence()) {
        m_currentEntry->internalCadences.clear();
        m_currentEntry->finalCadences.clear();
        // Each ticked distinct cadence is expanded into all the sequence numbers with the same
        // chords.
        collectCheckedCadences(InternalPerfect, InternalImperfect, m_currentEntry->internalCadences);
        collectCheckedCadences(FinalPerfect, FinalPlagal, m_currentEntry->finalCadences);
    }
}

void TLevelEditorHarmony::collectGroupChords(int group, QList<int> &chords) const
{
    // A group with no allowed chords adds nothing; otherwise only boxes that are both enabled and
    // ticked count.
    if (!m_groups[group].hasChords)
        return;
    for (QAbstractButton *box : m_groups[group].boxes)
        if (box->isEnabled() && box->isChecked())
            chords << m_chordGroup->id(box);
}

// ---- the user's changes ----------------------------------------------------------------------------

void TLevelEditorHarmony::on_tonalities_itemSelected(int row)
{
    if (m_updating)
        return;
    // The old entry is stored before showTonality replaces m_currentEntry; m_updating silences the
    // slots during the show.
    storeTonality();
    m_updating = true;
    showTonality(row);
    m_updating = false;
}

void TLevelEditorHarmony::on_tonalities_itemToggled(int row, bool checked)
{
    Q_UNUSED(row)
    if (m_updating)
        return;
    // Only enables or disables the boxes by the new tick; the entry's data is left as it is.
    m_chordsVocabBox->setEnabled(checked);
    m_cadenceBox->setEnabled(checked);
}

void TLevelEditorHarmony::chord_clicked(int chordNumber)
{
    if (m_updating || !m_currentEntry)
        return;
    // Subdominant chords in the harmonic minor bring their melodic-minor forms along.
    if (m_currentEntry->tonality == TTonalityClass::tonHarmonicMinor && (chordNumber == 10 || chordNumber == 11)) {
        QAbstractButton *clicked = m_chordGroup->button(chordNumber);
        QAbstractButton *companion = m_chordGroup->button(chordNumber == 10 ? 47 : 48);
        if (clicked && clicked->isChecked() && companion && companion->isEnabled() && !companion->isChecked()) {
            companion->setChecked(true);
            showInformationBox(parentWidget(), harmonypaneimpl::codeText("Chord selected"),
                               chordNumber == 10
                                   ? harmonypaneimpl::codeText("The Major Subdominant chord will also be enabled, to allow use of the "
                                              "Melodic Minor scale.  You can disable this chord on the Minor tab if you wish.")
                                   : harmonypaneimpl::codeText("The Major Subdominant First Inversion chord will also be enabled, to allow "
                                              "use of the Melodic Minor scale.  You can disable this chord on the Minor tab "
                                              "if you wish."));
        }
    }
    chordsChanged();
}

void TLevelEditorHarmony::chordsChanged()
{
    // With the vocab box hidden, the store must come first because refreshDefaultCadences reads
    // the entry's chords. With it shown, refreshVocabs narrows the vocab list to the ticked
    // chords.
    if (!showVocab()) {
        storeTonality();
        refreshDefaultCadences();
    } else {
        refreshVocabs();
    }
}

void TLevelEditorHarmony::on_btnChordsSelect_clicked()
{
    setAllChords(true);
}

void TLevelEditorHarmony::on_btnChordsClear_clicked()
{
    setAllChords(false);
}

void TLevelEditorHarmony::setAllChords(bool checked)
{
    if (m_updating || !m_currentEntry)
        return;
    // Only the enabled boxes of the current tab's page change. setChecked does not emit clicked,
    // so chord_clicked and its companion ticks do not run, and chordsChanged runs once.
    QWidget *page = m_chords->currentWidget();
    for (const Group &group : m_groups) {
        if (group.page != page)
            continue;
        for (QAbstractButton *box : group.boxes)
            if (box->isEnabled())
                box->setChecked(checked);
    }
    chordsChanged();
}

// ---- vocabulary groups and cadences ------------------------------------------------------------------

void TLevelEditorHarmony::refreshVocabs()
{
    if (!showVocab())
        return;
    // Kept by value so the ticks survive the rebuild of the list.
    const QList<int> remembered = m_vocabs->checkedValues();
    {
        m_rebuildingVocabs = true;
        TUpdatesDisabler frozen(m_vocabs);
        m_vocabs->clearItems();
        // Without an entry, the list stays empty and the rebuild flag is lowered before returning.
        if (!m_currentEntry) {
            m_rebuildingVocabs = false;
            return;
        }
        const bool was = m_updating;
        m_updating = true;
        const int tonality = m_currentEntry->tonality;
        for (const THar_Vocab *vocab : THarData::instance().vocabs) {
            if (!vocab->fitsTonality(tonality))
                continue;
            // A vocab is listed only when every one of its chords has a box that is enabled and
            // ticked. For example, a vocab of chords 1 and 13 needs both boxes ticked; a vocab
            // with no chords is always listed.
            bool allChecked = true;
            for (const THar_DBChord *chord : vocab->chords) {
                QAbstractButton *box = m_chordGroup->button(chord->chordNum);
                allChecked = allChecked && box && box->isEnabled() && box->isChecked();
            }
            if (allChecked)
                m_vocabs->addValueItem(vocab->description(m_naming, tonality), vocab->vocabNum, false, true);
        }
        // Restores the ticks of vocabs still listed; the others are dropped.
        m_vocabs->setCheckedValues(remembered);
        m_updating = was;
        m_rebuildingVocabs = false;
    }
    // One cadence refresh follows, using the ticks that survived.
    refreshCadences(m_vocabs->checkedValues(), nullptr);
}

void TLevelEditorHarmony::vocab_toggled()
{
    if (m_updating)
        return;
    refreshCadences(m_vocabs->checkedValues(), nullptr);
}

void TLevelEditorHarmony::refreshDefaultCadences()
{
    if (!m_currentEntry)
        return;
    // Copied so that the pointer passed on refers to a list refreshCadences cannot alter.
    const QList<int> chords = m_currentEntry->chords;
    refreshCadences({defaultVocab(m_currentEntry->tonality)}, &chords);
}

bool TLevelEditorHarmony::isCadenceListEnabled(int list) const
{
    // Final lists are always enabled; internal ones only while m_internalEnabled is set.
    return list >= FinalPerfect || m_internalEnabled;
}

void TLevelEditorHarmony::collectCheckedCadences(int firstList, int lastList, QList<int> &numbers) const
{
    for (int list = firstList; list <= lastList; ++list) {
        if (!isCadenceListEnabled(list))
            continue;
        const TCheckBoxList *rows = m_cadenceLists[list];
        for (int row = 0; row < rows->count(); ++row) {
            if (!rows->isRowChecked(row))
                continue;
            // A row's value is a distinct sequence number; one that is not found adds nothing.
            if (const THar_Sequence *sequence = m_distinctCadences->find(rows->valueAt(row, 0)))
                m_cadenceSequences->numbersWithSameChords(sequence, numbers);
        }
    }
}

void TLevelEditorHarmony::clearCadences()
{
    TUpdatesDisabler frozen(m_cadenceBox);
    for (TCheckBoxList *list : m_cadenceLists)
        list->clearItems();
}

void TLevelEditorHarmony::refreshCadences(const QList<int> &vocabNumbers, const QList<int> *chordNumbers)
{
    if (!showCadence() || m_rebuildingVocabs)
        return;
    // Current ticks are collected as expanded numbers before the lists are cleared, so a sequence
    // that is listed again comes back ticked.
    QList<int> internal, final;
    collectCheckedCadences(InternalPerfect, InternalImperfect, internal);
    collectCheckedCadences(FinalPerfect, FinalPlagal, final);
    clearCadences();
    // Without an entry, the lists stay cleared.
    if (!m_currentEntry)
        return;
    THar_VocabList vocabs(false);
    THarData::instance().vocabs.selectByNumbers(vocabNumbers, vocabs);
    const int tonality = m_currentEntry->tonality;
    TUpdatesDisabler frozen(m_cadenceBox);
    for (const THar_Sequence *sequence : *m_distinctCadences) {
        // When chord numbers are given, the fit also depends on those chords; otherwise the vocabs
        // alone decide.
        const bool fits = chordNumbers ? sequence->fitsAnyVocabWith(vocabs.items, *chordNumbers)
                                       : sequence->fitsAnyVocab(vocabs.items);
        if (!fits)
            continue;
        const QString text = sequence->description(m_naming, tonality);
        // One sequence may give a row in an internal list, in a final list, or in both.
        const int internalList = harmonypaneimpl::internalListOf(sequence->cadence);
        if (internalList >= 0)
            m_cadenceLists[internalList]->addValueItem(text, sequence->sequenceNum,
                                                       internal.contains(sequence->sequenceNum), true);
        const int finalList = harmonypaneimpl::finalListOf(sequence->cadence);
        if (finalList >= 0)
            m_cadenceLists[finalList]->addValueItem(text, sequence->sequenceNum, final.contains(sequence->sequenceNum),
                                                    true);
    }
}

void TLevelEditorHarmony::restoreCadenceChecks(int firstList, int lastList, const QList<int> &stored)
{
    // The entry's numbers are only read: a tonality shown and left unchanged keeps every number it had.
    for (int list = firstList; list <= lastList; ++list) {
        if (!isCadenceListEnabled(list))
            continue;
        TCheckBoxList *rows = m_cadenceLists[list];
        QList<int> shown;
        for (int i = stored.size() - 1; i >= 0; --i)
            if (rows->rowOfValue(stored.at(i)) >= 0 && !shown.contains(stored.at(i)))
                shown.prepend(stored.at(i));
        const bool was = m_updating;
        // Raised so that the re-ticking does not trigger refreshes.
        m_updating = true;
        rows->setCheckedValues(shown);
        m_updating = was;
    }
}

void TLevelEditorHarmony::setInternalCadencesEnabled(bool enabled)
{
    // With the cadence box hidden, nothing changes, not even m_internalEnabled.
    if (!showCadence())
        return;
    m_internalEnabled = enabled;
    m_internalBox->setEnabled(enabled);
    // Disabling also unticks the internal lists, and collectCheckedCadences skips them from then
    // on.
    if (!enabled)
        for (int list = InternalPerfect; list <= InternalImperfect; ++list)
            m_cadenceLists[list]->uncheckAll();
}
