/*
 * Builds the interval level editor and copies a TMIntLevel's settings into its widgets and back.
 * The constructor makes one TSelectIntervalsGrid and one TLevelIntervalGroup block per gridDefs
 * entry, keeping the same index in m_grids, m_blocks and gridDefs. It then moves the first four
 * grids onto two stacked tonic pages and the other eleven onto five random tabs.
 * rebuildIntervalTabs decides which of those tabs follow the custom page, based on the
 * starting-note radio buttons. levelToControls splits the level's single list of selected pairs
 * across the blocks, and controlsToLevel joins the blocks back into that list in gridDefs order.
 */
#include "topics/pitch/intervals/inteditor.h"

#include "leveledit/selectors/tselectclefs.h"
#include "leveledit/selectors/tselectcontrollers.h"
#include "leveledit/selectors/tselectintervalsgrid.h"
#include "leveledit/selectors/tselectkeys.h"
#include "topics/pitch/intervals/intlevel.h"
#include "uiwidgets/tcheckboxlist.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// One grid. It holds the object name, the untranslated tooltip text, the first of its two groups
// (its block allows group1 and group1 + 1) and the interval values it offers.
struct GridDef {
    const char *name;
    const char *title;
    int group1;
    QList<int> intervals;
};

// The major, minor and random basic grids share these lists and differ only in their group pair,
// so a given value can be selected separately under each pair of groups.
const QList<int> basicSimple = {4, 13, 14, 23, 24, 33, 34, 43, 44, 53, 54, 63, 64, 73};
const QList<int> basicCompound = {82, 83, 92, 93, 102, 103, 112, 113, 122, 123, 132, 133, 142};

// Every grid in the order the level's pairs are written: the tonic grids, then the random ones.
const QList<GridDef> &gridDefs()
{
    // Built once on first use. Index order matters: entries 0-3 go onto the tonic pages and 4-14
    // onto the random tabs. The group1 values 6, 8 and 4 match the group pairs that
    // TMIntLevel::check tests for major, minor and random starts.
    static const QList<GridDef> defs = {
        {"majorSimple", QT_TRANSLATE_NOOP("TMIntEditForm", "Simple intervals for major keys"), 6, basicSimple},
        {"majorCompound", QT_TRANSLATE_NOOP("TMIntEditForm", "Compound intervals for major keys"), 6, basicCompound},
        {"minorSimple", QT_TRANSLATE_NOOP("TMIntEditForm", "Simple intervals for minor keys"), 8, basicSimple},
        {"minorCompound", QT_TRANSLATE_NOOP("TMIntEditForm", "Compound intervals for minor keys"), 8, basicCompound},
        {"randomSimple", QT_TRANSLATE_NOOP("TMIntEditForm", "Simple intervals for random starting note"), 4, basicSimple},
        {"randomCompound", QT_TRANSLATE_NOOP("TMIntEditForm", "Compound intervals for random starting note"), 4, basicCompound},
        {"randomSimpleSingle", QT_TRANSLATE_NOOP("TMIntEditForm", "Simple intervals for random starting note"), 4,
         {3, 5, 12, 15, 22, 25, 32, 45, 52, 55, 62, 65, 72, 74}},
        {"randomCompoundSingle", QT_TRANSLATE_NOOP("TMIntEditForm", "Compound intervals for random starting note"), 4,
         {81, 84, 91, 94, 101, 114, 121, 124, 131, 134, 141, 143}},
        {"randomSimpleDouble", QT_TRANSLATE_NOOP("TMIntEditForm", "Simple intervals for random starting note"), 4,
         {2, 6, 11, 16, 21, 26, 31, 35, 42, 46, 51, 56, 61, 66, 71, 75}},
        {"randomCompoundDouble", QT_TRANSLATE_NOOP("TMIntEditForm", "Compound intervals for random starting note"), 4,
         {80, 85, 90, 95, 100, 104, 111, 115, 120, 125, 130, 135, 140, 144}},
        {"randomSimpleTriple", QT_TRANSLATE_NOOP("TMIntEditForm", "Simple intervals for random starting note"), 4,
         {1, 7, 10, 17, 20, 27, 30, 36, 41, 47, 50, 57, 60, 67, 70, 76}},
        {"randomCompoundTriple", QT_TRANSLATE_NOOP("TMIntEditForm", "Compound intervals for random starting note"), 4,
         {79, 86, 89, 96, 99, 105, 110, 116, 119, 126, 129, 136, 139, 145}},
        {"randomSimpleQuad", QT_TRANSLATE_NOOP("TMIntEditForm", "Simple intervals for random starting note"), 4,
         {0, 8, 9, 18, 19, 28, 29, 37, 40, 48, 49, 58, 59, 68, 69, 77}},
        {"randomCompoundQuad", QT_TRANSLATE_NOOP("TMIntEditForm", "Compound intervals for random starting note"), 4,
         {78, 87, 88, 97, 98, 106, 109, 117, 118, 127, 128, 137, 138, 146}},
        {"randomQuin", "", 4, {38, 39, 107, 108}},
    };
    return defs;
}

} // namespace

TMIntLevelEditor::TMIntLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    setMinimumSize(850, 400);
    customPage = new QWidget(this);
    customPage->setObjectName(QStringLiteral("customPage"));
    auto *grid = new QGridLayout(customPage);
    m_questionBox = new QGroupBox(customPage);
    m_questionBox->setObjectName(QStringLiteral("questionBox"));
    auto *questions = new QVBoxLayout(m_questionBox);
    questionIdentify = new QCheckBox(m_questionBox);
    questionIdentify->setObjectName(QStringLiteral("questionIdentify"));
    questionIdentify->setChecked(true);
    questionNotate = new QCheckBox(m_questionBox);
    questionNotate->setObjectName(QStringLiteral("questionNotate"));
    questionInverse = new QCheckBox(m_questionBox);
    questionInverse->setObjectName(QStringLiteral("questionInverse"));
    identify_hide_notation = new TCheckBoxWrap(m_questionBox);
    identify_hide_notation->setObjectName(QStringLiteral("identify_hide_notation"));
    auto *line = new QFrame(m_questionBox);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    questions->addWidget(questionIdentify);
    questions->addWidget(questionNotate);
    questions->addWidget(questionInverse);
    questions->addWidget(line);
    questions->addWidget(identify_hide_notation);
    grid->addWidget(m_questionBox, 0, 0, 2, 1);
    selectControllers = new TSelectControllers(customPage);
    selectControllers->setObjectName(QStringLiteral("selectControllers"));
    grid->addWidget(selectControllers, 2, 0);

    m_startNoteBox = new QGroupBox(customPage);
    m_startNoteBox->setObjectName(QStringLiteral("startNoteBox"));
    auto *start = new QVBoxLayout(m_startNoteBox);
    startRandom = new QRadioButton(m_startNoteBox);
    startRandom->setObjectName(QStringLiteral("startRandom"));
    startRandom->setChecked(true);
    startTonic = new QRadioButton(m_startNoteBox);
    startTonic->setObjectName(QStringLiteral("startTonic"));
    start->addWidget(startRandom);
    start->addWidget(startTonic);
    grid->addWidget(m_startNoteBox, 0, 1);
    grpBoxOptions = new QGroupBox(customPage);
    grpBoxOptions->setObjectName(QStringLiteral("grpBoxOptions"));
    auto *options = new QVBoxLayout(grpBoxOptions);
    showKeySignature = new QCheckBox(grpBoxOptions);
    showKeySignature->setObjectName(QStringLiteral("showKeySignature"));
    showKeySignature->setChecked(true);
    options->addWidget(showKeySignature);
    grid->addWidget(grpBoxOptions, 1, 1);
    clefBox = new TSelectClefs(customPage);
    clefBox->setObjectName(QStringLiteral("clefBox"));
    clefBox->setAltoClef(true);
    clefBox->setTenorClef(true);
    clefBox->setVerticalLayout(true);
    grid->addWidget(clefBox, 2, 1);
    // The custom page is added first, so it is tab 0, which rebuildIntervalTabs always keeps.
    addTab(customPage, QString());

    // The interval tabs; the editor shows the tonic one or the five random ones.
    for (const GridDef &def : gridDefs()) {
        // Each grid is created under the editor and reparented below onto its page or tab.
        auto *g = new TSelectIntervalsGrid(this);
        g->setObjectName(QString::fromLatin1(def.name));
        TLevelIntervalGroup block;
        block.allowedIntervals = def.intervals;
        // For example, majorSimple gets groups {6, 7} and randomSimple gets {4, 5}.
        block.allowedGroups = {def.group1, def.group1 + 1};
        m_blocks << block;
        m_grids << g;
    }
    m_tonicTab = new QWidget(this);
    m_tonicTab->setObjectName(QStringLiteral("intervalsTonic"));
    auto *tonicLayout = new QHBoxLayout(m_tonicTab);
    selectKeys = new TSelectKeys(m_tonicTab);
    selectKeys->setObjectName(QStringLiteral("selectKeys"));
    selectKeys->setDisplayShowKeySig(false);
    tonicLayout->addWidget(selectKeys);
    tonicPages = new QStackedWidget(m_tonicTab);
    tonicPages->setObjectName(QStringLiteral("tonicPages"));
    // Page 0 takes grids 0 and 1 (major) and page 1 takes grids 2 and 3 (minor).
    // on_selectKeys_tonalityChanged picks between them by this page index.
    for (int page = 0; page < 2; ++page) {
        auto *w = new QWidget(tonicPages);
        w->setObjectName(page == 0 ? QStringLiteral("pageMajor") : QStringLiteral("pageMinor"));
        auto *l = new QHBoxLayout(w);
        for (int i = 0; i < 2; ++i) {
            TSelectIntervalsGrid *g = m_grids.at(page * 2 + i);
            g->setParent(w);
            if (i == 0)
                g->setMinimumHeight(320);
            l->addWidget(g);
        }
        tonicPages->addWidget(w);
    }
    tonicLayout->addWidget(tonicPages, 1);
    const char *randomTabs[] = {"intervalsRandomBasic", "intervalsRandomSingle", "intervalsRandomDouble",
                                "intervalsRandomTriple", "intervalsRandomQuad"};
    // Tabs 0-3 take two grids each and tab 4 takes three. The index 4 + t * 2 + i gives grids 4-5,
    // 6-7, 8-9, 10-11 and then 12-14, which covers all fifteen gridDefs entries.
    for (int t = 0; t < 5; ++t) {
        auto *tab = new QWidget(this);
        tab->setObjectName(QString::fromLatin1(randomTabs[t]));
        auto *l = new QHBoxLayout(tab);
        for (int i = 0; i < (t == 4 ? 3 : 2); ++i) {
            TSelectIntervalsGrid *g = m_grids.at(4 + t * 2 + i);
            g->setParent(tab);
            l->addWidget(g);
        }
        m_randomTabs << tab;
    }
    // These widgets stay hidden until rebuildIntervalTabs adds them as tabs.
    m_tonicTab->hide();
    for (QWidget *tab : m_randomTabs)
        tab->hide();

    m_questionGroup = new QButtonGroup(this);
    // The group is non-exclusive, so the three checkboxes toggle independently. The group only
    // funnels their clicks into one slot, and the ids are not read.
    m_questionGroup->setExclusive(false);
    m_questionGroup->addButton(questionIdentify, 0);
    m_questionGroup->addButton(questionNotate, 1);
    m_questionGroup->addButton(questionInverse, 2);
    connect(m_questionGroup, QOverload<int>::of(&QButtonGroup::buttonClicked), this,
            &TMIntLevelEditor::question_type_clicked);
    connect(startRandom, &QRadioButton::clicked, this, &TMIntLevelEditor::on_startRandom_clicked);
    connect(startTonic, &QRadioButton::clicked, this, &TMIntLevelEditor::on_startTonic_clicked);
    connect(selectKeys, &TSelectKeys::tonalityChanged, this, &TMIntLevelEditor::on_selectKeys_tonalityChanged);
    // Each grid is given its block's allowed groups and intervals before any level is loaded.
    for (int i = 0; i < m_grids.size(); ++i)
        m_grids.at(i)->setIntervalGroup(m_blocks.at(i));
    // This runs before rebuildIntervalTabs, so the interval tabs are not tabs yet. The indexOf
    // guards in retranslate skip them, and rebuildIntervalTabs supplies their titles.
    retranslate();
    rebuildIntervalTabs();
    // Sets the initial enabled states from the default checks, where only identify is checked.
    question_type_clicked();
}

// A linear search over the grids by the object names taken from gridDefs; it returns null when no
// grid matches.
TSelectIntervalsGrid *TMIntLevelEditor::grid(const QString &objectName) const
{
    for (TSelectIntervalsGrid *g : m_grids)
        if (g->objectName() == objectName)
            return g;
    return nullptr;
}

void TMIntLevelEditor::retranslate()
{
    setTabText(indexOf(customPage), tr("Custom Level"));
    m_questionBox->setTitle(tr("Question types to be asked"));
    questionIdentify->setText(tr("What interval is this? (multiple choice)"));
    questionNotate->setText(tr("Click in the interval"));
    questionInverse->setText(tr("Identify the inversion of the interval"));
    identify_hide_notation->setText(tr("Hide notation if showing interval on controller."));
    m_startNoteBox->setTitle(tr("Starting Note"));
    startRandom->setText(tr("Random"));
    startTonic->setText(tr("Tonic of key"));
    grpBoxOptions->setTitle(tr("Options"));
    showKeySignature->setText(tr("Show key signature"));
    clefBox->setTitle(tr("Clefs"));
    // Tooltips are looked up by index, so this depends on m_grids keeping gridDefs order.
    for (int i = 0; i < m_grids.size(); ++i)
        m_grids.at(i)->setToolTip(QCoreApplication::translate("TMIntEditForm", gridDefs().at(i).title));
    // indexOf gives -1 for a tab that is not currently added, so only the tabs now shown are
    // renamed.
    const int tonic = indexOf(m_tonicTab);
    if (tonic >= 0)
        setTabText(tonic, tr("Intervals"));
    const char *titles[] = {QT_TR_NOOP("Intervals Basic"), QT_TR_NOOP("Single Aug/Dim"), QT_TR_NOOP("Double Aug/Dim"),
                            QT_TR_NOOP("Triple Aug/Dim"), QT_TR_NOOP("Quad. Aug/Dim")};
    for (int t = 0; t < m_randomTabs.size(); ++t) {
        const int index = indexOf(m_randomTabs.at(t));
        if (index >= 0)
            setTabText(index, tr(titles[t]));
    }
}

void TMIntLevelEditor::rebuildIntervalTabs()
{
    // The key-signature option applies only to tonic starts, so it is disabled for random starts.
    grpBoxOptions->setEnabled(!startRandom->isChecked());
    // Removes every tab after the custom page. The removed widgets are still parented to the
    // editor and held in m_tonicTab and m_randomTabs, so they can be added again.
    while (count() > 1)
        removeTab(1);
    if (startRandom->isChecked()) {
        addTab(m_randomTabs.at(0), tr("Intervals Basic"));
        addTab(m_randomTabs.at(1), tr("Single Aug/Dim"));
        addTab(m_randomTabs.at(2), tr("Double Aug/Dim"));
        addTab(m_randomTabs.at(3), tr("Triple Aug/Dim"));
        addTab(m_randomTabs.at(4), tr("Other Aug/Dim"));
    } else {
        addTab(m_tonicTab, tr("Intervals"));
    }
}

void TMIntLevelEditor::on_startRandom_clicked()
{
    rebuildIntervalTabs();
}

void TMIntLevelEditor::on_startTonic_clicked()
{
    rebuildIntervalTabs();
}

void TMIntLevelEditor::on_selectKeys_tonalityChanged(TTonality tonality, bool enabled)
{
    // The tonic grids are disabled when no tonality is chosen or the key selector reports it is
    // not enabled.
    tonicPages->setEnabled(tonality != TTonalityClass::tonNone && enabled);
    // Harmonic minor shows page 1 (the minor grids), and any other tonality shows page 0.
    tonicPages->setCurrentIndex(tonality == TTonalityClass::tonHarmonicMinor ? 1 : 0);
}

void TMIntLevelEditor::question_type_clicked()
{
    // Hiding notation applies only to the identify and inverse questions, so the option is enabled
    // when either is checked.
    identify_hide_notation->setEnabled(questionIdentify->isChecked() || questionInverse->isChecked());
    // The MIDI device controller is offered only when the notate question is checked.
    selectControllers->setControllerEnabled(TLevelControllers::MidiDevice, questionNotate->isChecked());
    selectControllers->setDisableAllowed(questionNotate->isChecked());
}

void TMIntLevelEditor::levelToControls()
{
    // A level that is not a TMIntLevel leaves the controls unchanged.
    auto *l = qobject_cast<TMIntLevel *>(level);
    if (!l)
        return;
    questionIdentify->setChecked(l->identify);
    questionNotate->setChecked(l->enter);
    questionInverse->setChecked(l->inverse);
    identify_hide_notation->setChecked(l->hideNotation);
    for (int i = 0; i < m_grids.size(); ++i) {
        // Each pair goes to every block whose groups contain its first value and whose intervals
        // contain its second. For example, (6, 4) goes to block 0, majorSimple, and (4, 4) goes to
        // randomSimple. A pair that fits no block is shown nowhere, so controlsToLevel will not
        // write it back.
        m_blocks[i].selected.clear();
        for (const TLevelIntervalGroup::Pair &pair : l->intervals.selected)
            if (m_blocks.at(i).allowedGroups.contains(pair.first) && m_blocks.at(i).allowedIntervals.contains(pair.second))
                m_blocks[i].selected << pair;
        m_grids.at(i)->setIntervalGroup(m_blocks.at(i));
    }
    clefBox->setClefs(l->clefs);
    startRandom->setChecked(l->startRandom);
    startTonic->setChecked(!l->startRandom && l->startTonic);
    showKeySignature->setChecked(l->showKeySignature);
    selectKeys->setKeys(l->keys.keys);
    selectControllers->setControllers(l->controllers);
    // Called explicitly because setChecked does not emit clicked, so the radio-button slots do not
    // run here.
    rebuildIntervalTabs();
    question_type_clicked();
}

void TMIntLevelEditor::controlsToLevel()
{
    auto *l = qobject_cast<TMIntLevel *>(level);
    if (!l)
        return;
    l->identify = questionIdentify->isChecked();
    l->enter = questionNotate->isChecked();
    l->inverse = questionInverse->isChecked();
    l->hideNotation = identify_hide_notation->isChecked();
    // The list is cleared and rebuilt from every block in gridDefs order, whichever tabs are
    // showing.
    l->intervals.selected.clear();
    for (int i = 0; i < m_grids.size(); ++i) {
        // Each grid is passed its block by reference, and that block's selected pairs are then
        // appended to the level.
        m_grids.at(i)->intervalGroup(m_blocks[i]);
        l->intervals.selected << m_blocks.at(i).selected;
    }
    clefBox->getClefs(l->clefs);
    l->startRandom = startRandom->isChecked();
    l->startTonic = startTonic->isChecked();
    l->showKeySignature = showKeySignature->isChecked();
    selectKeys->getKeys(l->keys.keys);
    selectControllers->getControllers(l->controllers);
}
