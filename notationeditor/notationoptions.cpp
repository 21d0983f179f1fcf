// The options panel of the administrators' notation editor: the score, part, bar and measure controls,
// each writing its setting the moment it changes.
#include "notationeditor/labelseditor.h"
#include "notationeditor/notationeditor.h"

#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "records/catalogue/midiinstrument.h"
#include "ui/buttonimages.h"
#include "uiwidgets/tcombobox.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// MIDI channel, numbered 1 to 16 like the PartChannel spin box, that a part is moved to when its
// clef becomes percussion; channel 10 is the General MIDI percussion channel.
constexpr int percussionChannel = 10;
// Index of "Percussion" in the PartClefType list that retranslate fills (Treble, Bass, Alto,
// Tenor, None, Percussion).
constexpr int percussionClefIndex = 5;

// Gives a widget or layout its object name and returns it, so it can be built in one expression.
// The names matter: connectSlotsByName joins each on_<name>_<signal> slot to its widget by these
// names, and retranslate finds labels and group boxes through findChild with them.
template <typename W>
W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// The label builders create widgets without text; retranslate fills in every caption later.
QLabel *label(QWidget *parent, const char *name)
{
    return named(new QLabel(parent), QLatin1String(name));
}

QCheckBox *check(QWidget *parent, const char *name)
{
    return named(new QCheckBox(parent), QLatin1String(name));
}

QComboBox *combo(QWidget *parent, const char *name)
{
    return named(new QComboBox(parent), QLatin1String(name));
}

// A tool button whose icon comes from the shared button image set under the given image key, such
// as "btnAdd" or "btnDelete".
QToolButton *tool(QWidget *parent, const char *name, const char *image)
{
    auto *button = named(new QToolButton(parent), QLatin1String(name));
    TButtonImages::instance()->setButtonIcon(button, QLatin1String(image));
    return button;
}

// A fixed 20 by 20 boxed frame that shows one colour. paintSwatch sets its colour, and eventFilter
// opens a colour dialog when it is clicked.
QFrame *swatch(QWidget *parent, const QString &name)
{
    auto *frame = named(new QFrame(parent), name);
    frame->setMaximumSize(20, 20);
    frame->setMinimumSize(20, 20);
    frame->setFrameShape(QFrame::Box);
    return frame;
}

// Only a fully checked box counts as on; Qt::PartiallyChecked counts as off.
bool on(int state)
{
    return state == Qt::Checked;
}

// Part names show a line break as the two characters "\n".
QString nameForEdit(QString name)
{
    // A line edit cannot hold a line break, so each break becomes a backslash and an n. For
    // example the stored name "Violin" newline "I" shows as Violin\nI.
    return name.replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

// Reverses nameForEdit after trimming outer spaces, so the typed text " Violin\nI " is stored as
// "Violin", a line break, "I".
QString nameFromEdit(const QString &text)
{
    return text.trimmed().replace(QLatin1String("\\n"), QLatin1String("\n"));
}

// Swaps in new (for example translated) item texts and keeps the selection by index, so the item
// texts must stay in the same order as the score values they stand for. If the box had no
// selection, index -1 is restored and it still has none.
void setItems(QComboBox *box, const QStringList &texts)
{
    const int index = box->currentIndex();
    box->clear();
    box->addItems(texts);
    box->setCurrentIndex(index);
}

} // namespace

void TNotationEditor::buildForm()
{
    setObjectName(QStringLiteral("NotationEditor"));
    // Starting size only; the layouts decide the final geometry.
    resize(911, 881);
    auto *mainLayout = new QVBoxLayout(this);
    TopControls = named(new QWidget(this), QStringLiteral("TopControls"));
    auto *topGrid = named(new QGridLayout(TopControls), QStringLiteral("gridLayout_3"));
    topGrid->setContentsMargins(0, 0, 0, 0);
    // The notation view fills the top area. It gets a 32 point font and is never shorter than 150
    // pixels.
    m_notation = named(new TNotation(TopControls), QStringLiteral("Notation"));
    m_notation->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_notation->setMinimumSize(0, 150);
    QFont big = m_notation->font();
    big.setPointSize(32);
    m_notation->setFont(big);
    topGrid->addWidget(m_notation, 0, 0);
    // Stretch factor 1 gives the notation area all the spare height, while the options area below
    // keeps its natural size.
    mainLayout->addWidget(TopControls, 1);

    MainControls = named(new QWidget(this), QStringLiteral("MainControls"));
    auto *grid = named(new QGridLayout(MainControls), QStringLiteral("gridLayout"));
    MouseInfo = label(MainControls, "MouseInfo");
    MouseInfo->setTextFormat(Qt::PlainText);
    MouseInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    MouseInfo->setWordWrap(true);
    // Row 0 spans the first two grid columns: free text about the mouse position, shown as plain
    // text with word wrap.
    grid->addWidget(MouseInfo, 0, 0, 1, 2);
    Description = named(new QTextEdit(MainControls), QStringLiteral("Description"));
    Description->setAcceptRichText(false);
    Description->setMaximumHeight(40);
    // The score description, as plain text and kept low at 40 pixels. on_Description_textChanged
    // writes each edit to the score.
    grid->addWidget(Description, 1, 0, 1, 2);
    // Each build step creates the group box held in its member. The grid placement that follows
    // needs NotationOptions, PartOptions, BarOptions and MeasureOptions to exist first.
    buildScoreGroup();
    buildPartGroup();
    buildBarAndMeasureGroups();
    grid->addWidget(NotationOptions, 3, 0);
    grid->addWidget(PartOptions, 3, 1);
    // The bar and measure groups share the third column, stacked at the top by the stretch below
    // them.
    auto *widget7 = named(new QWidget(MainControls), QStringLiteral("widget_7"));
    auto *column = new QVBoxLayout(widget7);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(BarOptions);
    column->addWidget(MeasureOptions);
    column->addStretch();
    grid->addWidget(widget7, 3, 2);
    mainLayout->addWidget(MainControls);

    // Makes a named action and adds it to the page, so its shortcut works without a menu; Ctrl+O
    // and Ctrl+S below are set this way.
    auto action = [this](const char *name, const QKeySequence &shortcut = QKeySequence()) {
        auto *a = named(new QAction(this), QLatin1String(name));
        a->setShortcut(shortcut);
        // The shortcut works wherever focus is inside the page, also when no menu holds the action.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        return a;
    };
    actionNew = action("actionNew");
    actionOpenXML = action("actionOpenXML", QKeySequence(QStringLiteral("Ctrl+O")));
    actionSaveXML = action("actionSaveXML", QKeySequence(QStringLiteral("Ctrl+S")));
    actionSaveAsXML = action("actionSaveAsXML");
    actionSaveAsMusicXML = action("actionSaveAsMusicXML");
    actionOptionsVisible = action("actionOptionsVisible");
    // A checkable toggle that starts checked.
    actionOptionsVisible->setCheckable(true);
    actionOptionsVisible->setChecked(true);
    actionSaveAsPartMidis = action("actionSaveAsPartMidis");

    // retranslate runs before connectSlotsByName. Filling the combo boxes and setting texts emits
    // change signals, but no slot is connected yet, so nothing reaches the score.
    retranslate();
    // Joins every on_<objectName>_<signal> slot to its widget. A control added later only reacts
    // if its name matches such a slot.
    QMetaObject::connectSlotsByName(this);
}

void TNotationEditor::buildScoreGroup()
{
    NotationOptions = named(new QGroupBox(MainControls), QStringLiteral("NotationOptions"));
    auto *grid = new QGridLayout(NotationOptions);
    Justified = combo(NotationOptions, "Justified");
    MouseMode = combo(NotationOptions, "MouseMode");
    // Zoom runs from 50 to 500, in steps of 10 for arrow clicks and 50 for page clicks, starting
    // at 100. on_Zoom_valueChanged copies the value to lblZoom and to the score.
    Zoom = named(new QScrollBar(Qt::Horizontal, NotationOptions), QStringLiteral("Zoom"));
    Zoom->setRange(50, 500);
    Zoom->setSingleStep(10);
    Zoom->setPageStep(50);
    Zoom->setValue(100);
    // Click focus only, so tabbing through the options skips the zoom bar.
    Zoom->setFocusPolicy(Qt::ClickFocus);
    lblZoom = label(NotationOptions, "lblZoom");
    lblZoom->setText(QStringLiteral("500"));
    grid->addWidget(label(NotationOptions, "label_13"), 0, 0);
    grid->addWidget(Justified, 0, 1);
    grid->addWidget(label(NotationOptions, "label_9"), 1, 0);
    grid->addWidget(MouseMode, 1, 1);
    auto *zoomRow = new QHBoxLayout;
    zoomRow->addWidget(Zoom, 1);
    zoomRow->addWidget(lblZoom);
    grid->addWidget(label(NotationOptions, "label_5"), 2, 0);
    grid->addLayout(zoomRow, 2, 1);

    auto *editOptions = named(new QGroupBox(NotationOptions), QStringLiteral("EditOptions"));
    auto *ev = new QVBoxLayout(editOptions);
    FillEmptyWithRests = check(editOptions, "FillEmptyWithRests");
    CheckBarLength = check(editOptions, "CheckBarLength");
    AllowDelete = check(editOptions, "AllowDelete");
    AllowTupletsMixed = check(editOptions, "AllowTupletsMixed");
    AllowTupletsDotted = check(editOptions, "AllowTupletsDotted");
    for (QCheckBox *c : {FillEmptyWithRests, CheckBarLength, AllowDelete, AllowTupletsMixed, AllowTupletsDotted})
        ev->addWidget(c);
    // Edit options fill column 2 over rows 0 to 2, beside the three label and combo rows.
    grid->addWidget(editOptions, 0, 2, 3, 1);

    auto *misc = named(new QGroupBox(NotationOptions), QStringLiteral("Miscellaneous"));
    auto *mv = new QVBoxLayout(misc);
    BarLineTypesAuto = check(misc, "BarLineTypesAuto");
    SnapToEvents = check(misc, "SnapToEvents");
    AddPureBeats = check(misc, "AddPureBeats");
    SpaceLastEvent = check(misc, "SpaceLastEvent");
    for (QCheckBox *c : {BarLineTypesAuto, SnapToEvents, AddPureBeats, SpaceLastEvent})
        mv->addWidget(c);
    grid->addWidget(misc, 3, 2);

    // The "things to show" and "to play" check groups sit side by side and span rows 3 and 4 of
    // the first two columns.
    auto *widget18 = named(new QWidget(NotationOptions), QStringLiteral("widget_18"));
    auto *row18 = new QHBoxLayout(widget18);
    row18->setContentsMargins(0, 0, 0, 0);
    auto *showGroup = named(new QGroupBox(widget18), QStringLiteral("ShowGroup"));
    auto *sv = new QVBoxLayout(showGroup);
    ShowAllAccidentals = check(showGroup, "ShowAllAccidentals");
    BarRestsDraw = check(showGroup, "BarRestsDraw");
    ClefDraw = check(showGroup, "ClefDraw");
    KeySigDraw = check(showGroup, "KeySigDraw");
    PartNamesDraw = check(showGroup, "PartNamesDraw");
    SystemLineDraw = check(showGroup, "SystemLineDraw");
    TimeSigDraw = check(showGroup, "TimeSigDraw");
    for (QCheckBox *c : {ShowAllAccidentals, BarRestsDraw, ClefDraw, KeySigDraw, PartNamesDraw, SystemLineDraw, TimeSigDraw})
        sv->addWidget(c);
    auto *playGroup = named(new QGroupBox(widget18), QStringLiteral("PlayGroup"));
    auto *pv = new QVBoxLayout(playGroup);
    // The seven play mode boxes; loadControls sets them from the bits of the score's playMode
    // through m_playModeGroup.
    PlayModeAll = check(playGroup, "PlayModeAll");
    PlayModePart = check(playGroup, "PlayModePart");
    PlayModeBar = check(playGroup, "PlayModeBar");
    PlayModeMeasure = check(playGroup, "PlayModeMeasure");
    PlayModeVoice = check(playGroup, "PlayModeVoice");
    PlayModeEvent = check(playGroup, "PlayModeEvent");
    PlayModeNote = check(playGroup, "PlayModeNote");
    for (QCheckBox *c : {PlayModeAll, PlayModePart, PlayModeBar, PlayModeMeasure, PlayModeVoice, PlayModeEvent, PlayModeNote})
        pv->addWidget(c);
    row18->addWidget(showGroup);
    row18->addWidget(playGroup);
    grid->addWidget(widget18, 3, 0, 2, 2);

    auto *playOptions = named(new QGroupBox(NotationOptions), QStringLiteral("PlayOptions"));
    auto *pg = new QGridLayout(playOptions);
    PlayTempo = named(new QSpinBox(playOptions), QStringLiteral("PlayTempo"));
    // Tempo is limited to 20 to 240 and starts at 90. Count-in bars run from 0 to 99.
    PlayTempo->setRange(20, 240);
    PlayTempo->setValue(90);
    PlayCountIn = named(new QSpinBox(playOptions), QStringLiteral("PlayCountIn"));
    PlayCountIn->setRange(0, 99);
    PlayMetronome = check(playOptions, "PlayMetronome");
    PlayAll = named(new QPushButton(playOptions), QStringLiteral("PlayAll"));
    PlayAll->setAutoDefault(true);
    PlayAll->setDefault(true);
    pg->addWidget(label(playOptions, "label_24"), 0, 0);
    pg->addWidget(PlayTempo, 0, 1);
    pg->addWidget(label(playOptions, "label_26"), 1, 0);
    pg->addWidget(PlayCountIn, 1, 1);
    pg->addWidget(PlayMetronome, 2, 0, 1, 2);
    pg->addWidget(PlayAll, 3, 0, 1, 2);
    grid->addWidget(playOptions, 4, 2);
}

void TNotationEditor::buildPartGroup()
{
    PartOptions = named(new QGroupBox(MainControls), QStringLiteral("PartOptions"));
    auto *grid = new QGridLayout(PartOptions);
    PartNumber = combo(PartOptions, "PartNumber");
    PartInsert = tool(PartOptions, "PartInsert", "btnAdd");
    PartRemove = tool(PartOptions, "PartRemove", "btnDelete");
    // Part selector row: the part number combo stretches, and the insert and remove buttons follow
    // it.
    auto *selector = new QHBoxLayout;
    selector->addWidget(PartNumber, 1);
    selector->addWidget(PartInsert);
    selector->addWidget(PartRemove);
    grid->addWidget(label(PartOptions, "label_21"), 0, 0);
    grid->addLayout(selector, 0, 1);
    PartEditable = check(PartOptions, "PartEditable");
    PartBeamAuto = check(PartOptions, "PartBeamAuto");
    grid->addWidget(PartEditable, 1, 0);
    grid->addWidget(PartBeamAuto, 1, 1);
    PartName = named(new QLineEdit(PartOptions), QStringLiteral("PartName"));
    grid->addWidget(label(PartOptions, "label_12"), 2, 0);
    grid->addWidget(PartName, 2, 1);
    // Sits in column 1 under the name field, where it shows the hint about writing \n for line
    // breaks.
    grid->addWidget(label(PartOptions, "label_23"), 3, 1);
    PartClefDraw = check(PartOptions, "PartClefDraw");
    // The three per-part "draw" boxes start checked. on_PartNumber_currentIndexChanged then sets
    // them from the selected part.
    PartClefDraw->setChecked(true);
    PartClefType = combo(PartOptions, "PartClefType");
    PartClefOctave = named(new QSpinBox(PartOptions), QStringLiteral("PartClefOctave"));
    // Clef octave shift is limited to two octaves up or down and is stored as the part's
    // clefShift.
    PartClefOctave->setRange(-2, 2);
    PartHasBraceToNext = check(PartOptions, "PartHasBraceToNext");
    auto *clefRow = new QHBoxLayout;
    clefRow->addWidget(PartClefType, 1);
    clefRow->addWidget(PartClefOctave);
    clefRow->addWidget(PartHasBraceToNext);
    grid->addWidget(PartClefDraw, 5, 0);
    grid->addLayout(clefRow, 5, 1);
    PartKeySigDraw = check(PartOptions, "PartKeySigDraw");
    PartKeySigDraw->setChecked(true);
    PartKeySig = combo(PartOptions, "PartKeySig");
    grid->addWidget(PartKeySigDraw, 6, 0);
    grid->addWidget(PartKeySig, 6, 1);
    PartTimeSigDraw = check(PartOptions, "PartTimeSigDraw");
    PartTimeSigDraw->setChecked(true);
    PartPlay = named(new QPushButton(PartOptions), QStringLiteral("PartPlay"));
    grid->addWidget(PartTimeSigDraw, 7, 0);
    grid->addWidget(PartPlay, 7, 1);
    PartGroup = named(new QSpinBox(PartOptions), QStringLiteral("PartGroup"));
    PartGroup->setRange(0, 99);
    grid->addWidget(label(PartOptions, "label_11"), 8, 0);
    grid->addWidget(PartGroup, 8, 1);
    PartStaffLines = combo(PartOptions, "PartStaffLines");
    // Three choices for 0, 1 and 5 staff lines. Index 2 stands for 5 lines, both when loading a
    // part and in on_PartStaffLines_currentIndexChanged.
    PartStaffLines->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("5")});
    grid->addWidget(label(PartOptions, "label_3"), 9, 0);
    grid->addWidget(PartStaffLines, 9, 1);
    PartChannel = named(new QSpinBox(PartOptions), QStringLiteral("PartChannel"));
    // MIDI channels are numbered 1 to 16 here, the same numbering as percussionChannel.
    PartChannel->setRange(1, 16);
    grid->addWidget(label(PartOptions, "label_16"), 10, 0);
    grid->addWidget(PartChannel, 10, 1);
    PartInstrument = named(new TComboBox(PartOptions), QStringLiteral("PartInstrument"));
    grid->addWidget(label(PartOptions, "label_15"), 11, 0);
    grid->addWidget(PartInstrument, 11, 1);
    auto *voicesGroup = named(new QGroupBox(PartOptions), QStringLiteral("voicesGroup"));
    auto *vg = new QGridLayout(voicesGroup);
    // Four voices on a two-row grid, three columns each (label, stem direction, colour swatch).
    // Voice v goes to row v % 2 and starting column (v / 2) * 3, so voices 1 to 4 land at (0,0),
    // (1,0), (0,3) and (1,3).
    for (int v = 0; v < 4; ++v) {
        auto *text = label(voicesGroup, "voiceLabel");
        // The shared name from label() is replaced with voiceLabel1 to voiceLabel4, which
        // retranslate looks up to set "Voice n:".
        text->setObjectName(QStringLiteral("voiceLabel%1").arg(v + 1));
        PartVoiceStemDir[v] = named(new QComboBox(voicesGroup), QStringLiteral("PartVoice%1StemDir").arg(v + 1));
        PartVoiceColor[v] = swatch(voicesGroup, QStringLiteral("PartVoice%1Color").arg(v + 1));
        const int row = v % 2;
        const int column = (v / 2) * 3;
        vg->addWidget(text, row, column);
        vg->addWidget(PartVoiceStemDir[v], row, column + 1);
        vg->addWidget(PartVoiceColor[v], row, column + 2);
    }
    grid->addWidget(voicesGroup, 13, 0, 1, 2);
}

void TNotationEditor::buildBarAndMeasureGroups()
{
    BarOptions = named(new QGroupBox(MainControls), QStringLiteral("BarOptions"));
    auto *bg = new QGridLayout(BarOptions);
    BarNumber = combo(BarOptions, "BarNumber");
    BarInsert = tool(BarOptions, "BarInsert", "btnAdd");
    BarRemove = tool(BarOptions, "BarRemove", "btnDelete");
    auto *selector = new QHBoxLayout;
    selector->addWidget(BarNumber, 1);
    selector->addWidget(BarInsert);
    selector->addWidget(BarRemove);
    bg->addWidget(label(BarOptions, "label_6"), 0, 0);
    bg->addLayout(selector, 0, 1);
    BarLineType = combo(BarOptions, "BarLineType");
    bg->addWidget(label(BarOptions, "label_7"), 1, 0);
    bg->addWidget(BarLineType, 1, 1);
    bg->addWidget(label(BarOptions, "label_10"), 2, 0);
    bg->addWidget(named(new QWidget(BarOptions), QStringLiteral("BarBackground")), 2, 1);
    // A checkable group: checked means this bar sets its own time signature and groupings. It is
    // stored inverted as the bar's timeSigCopyPrev.
    BarCopyPrev = named(new QGroupBox(BarOptions), QStringLiteral("BarCopyPrev"));
    BarCopyPrev->setCheckable(true);
    auto *cg = new QGridLayout(BarCopyPrev);
    BarTimeSig = combo(BarCopyPrev, "BarTimeSig");
    BarBeatGrouping = named(new QLineEdit(BarCopyPrev), QStringLiteral("BarBeatGrouping"));
    BarBeamGrouping = named(new QLineEdit(BarCopyPrev), QStringLiteral("BarBeamGrouping"));
    cg->addWidget(label(BarCopyPrev, "label_4"), 0, 0);
    cg->addWidget(BarTimeSig, 0, 1);
    cg->addWidget(label(BarCopyPrev, "label_2"), 1, 0);
    cg->addWidget(BarBeatGrouping, 1, 1);
    cg->addWidget(label(BarCopyPrev, "label_8"), 2, 0);
    cg->addWidget(BarBeamGrouping, 2, 1);
    bg->addWidget(BarCopyPrev, 3, 0, 1, 2);

    MeasureOptions = named(new QGroupBox(MainControls), QStringLiteral("MeasureOptions"));
    auto *form = new QFormLayout(MeasureOptions);
    MeasurePart = label(MeasureOptions, "MeasurePart");
    MeasureBar = label(MeasureOptions, "MeasureBar");
    // The first row shows which part and bar the measure options refer to. showMeasure fills both
    // labels.
    form->addRow(MeasurePart, MeasureBar);
    MeasureLabelsAbove = named(new QPushButton(MeasureOptions), QStringLiteral("MeasureLabelsAbove"));
    MeasureLabelsBelow = named(new QPushButton(MeasureOptions), QStringLiteral("MeasureLabelsBelow"));
    form->addRow(label(MeasureOptions, "label_22"), MeasureLabelsAbove);
    form->addRow(QString(), MeasureLabelsBelow);
    MeasureTransparent = check(MeasureOptions, "MeasureTransparent");
    MeasureBackground = swatch(MeasureOptions, QStringLiteral("MeasureBackground"));
    // VelnorBG holds the name of the colour last painted on the swatch, or "transparent".
    // on_MeasureTransparent_clicked reads it back to restore a colour after Transparent is
    // unchecked.
    MeasureBackground->setProperty("VelnorBG", QStringLiteral("transparent"));
    auto *bgRow = new QHBoxLayout;
    bgRow->addWidget(MeasureTransparent);
    bgRow->addWidget(MeasureBackground);
    bgRow->addStretch();
    form->addRow(label(MeasureOptions, "label_25"), bgRow);
}

void TNotationEditor::fillFixedLists()
{
    // The instrument list for ordinary clefs. on_PartClefType_currentIndexChanged swaps it for the
    // drum list when a part is percussion.
    PartInstrument->setValueItems(TMidiInstrument::choiceList(TMidiInstrument::list()), 0, 0);
}

void TNotationEditor::retranslate()
{
    // The flag is set while texts and item lists are rebuilt, because setItems clears and refills
    // combos. Without it, index signals from a refill would write into the score as if the user
    // had edited.
    const bool wasUpdating = m_updating;
    m_updating = true;
    actionNew->setText(tr("New Notation"));
    actionOpenXML->setText(tr("Open Notation XML..."));
    actionOpenXML->setToolTip(tr("Open Notation XML"));
    actionSaveXML->setText(tr("Save Notation XML..."));
    actionSaveAsXML->setText(tr("Save As Notation XML..."));
    actionSaveAsMusicXML->setText(tr("Save As Music XML"));
    actionOptionsVisible->setText(tr("Show Notation Options"));
    actionSaveAsPartMidis->setText(tr("Save As Part Midis"));
    actionSaveAsPartMidis->setToolTip(tr("Save a midi file for each part with one part boosted"));

    NotationOptions->setTitle(tr("Notation options"));
    findChild<QLabel *>(QStringLiteral("label_13"))->setText(tr("Justified:"));
    // Item order matches the score's justified value, which loadControls uses as the index.
    setItems(Justified, {tr("Single none"), tr("Single left"), tr("Single center"), tr("Single justified"),
                         tr("Multi justified")});
    findChild<QLabel *>(QStringLiteral("label_9"))->setText(tr("&MouseMode:"));
    // Mouse mode names are fixed identifiers and are not translated. Their index is the score's
    // mouseMode value.
    setItems(MouseMode, {QStringLiteral("IgnoreClicks"), QStringLiteral("HighlightEventFG"),
                         QStringLiteral("HighlightEventBG"), QStringLiteral("EditingNotes"),
                         QStringLiteral("EditingChord"), QStringLiteral("EditingBarLines"),
                         QStringLiteral("EditingKeySig"), QStringLiteral("EditingBeamingHard"),
                         QStringLiteral("EditingBeamingEasy"), QStringLiteral("SelectTimeSig"),
                         QStringLiteral("SelectToPlay")});
    findChild<QLabel *>(QStringLiteral("label_5"))->setText(tr("&Zoom:"));
    findChild<QGroupBox *>(QStringLiteral("EditOptions"))->setTitle(tr("Edit options"));
    FillEmptyWithRests->setText(tr("Fill empty with rests"));
    CheckBarLength->setText(tr("Check bar length"));
    AllowDelete->setText(tr("Allow delete"));
    AllowTupletsMixed->setText(tr("Allow mixed tuplets"));
    AllowTupletsDotted->setText(tr("Allow dotted tuplets"));
    findChild<QGroupBox *>(QStringLiteral("Miscellaneous"))->setTitle(tr("Miscellaneous"));
    BarLineTypesAuto->setText(tr("Bar line types auto."));
    SnapToEvents->setText(tr("Snap to events"));
    AddPureBeats->setText(tr("Add pure beats"));
    SpaceLastEvent->setText(tr("Space last event"));
    findChild<QGroupBox *>(QStringLiteral("ShowGroup"))->setTitle(tr("Things to show"));
    ShowAllAccidentals->setText(tr("All accidentals"));
    BarRestsDraw->setText(tr("Bar rests"));
    ClefDraw->setText(tr("Clef"));
    KeySigDraw->setText(tr("Key sig."));
    PartNamesDraw->setText(tr("Part names"));
    SystemLineDraw->setText(tr("System line"));
    TimeSigDraw->setText(tr("Time sig."));
    findChild<QGroupBox *>(QStringLiteral("PlayGroup"))->setTitle(tr("to play"));
    PlayModeAll->setText(tr("All"));
    PlayModePart->setText(tr("Part"));
    PlayModeBar->setText(tr("Bar"));
    PlayModeMeasure->setText(tr("Measure"));
    PlayModeVoice->setText(tr("Voice"));
    PlayModeEvent->setText(tr("Event"));
    PlayModeNote->setText(tr("Note"));
    findChild<QGroupBox *>(QStringLiteral("PlayOptions"))->setTitle(tr("Playback options"));
    findChild<QLabel *>(QStringLiteral("label_24"))->setText(tr("Tempo:"));
    findChild<QLabel *>(QStringLiteral("label_26"))->setText(tr("Count-in bars:"));
    PlayMetronome->setText(tr("Metronome"));
    PlayAll->setText(tr("Play &All"));

    PartOptions->setTitle(tr("Part options"));
    findChild<QLabel *>(QStringLiteral("label_21"))->setText(tr("Part:"));
    PartEditable->setText(tr("Editable"));
    PartBeamAuto->setText(tr("Beam auto."));
    findChild<QLabel *>(QStringLiteral("label_12"))->setText(tr("Name:"));
    findChild<QLabel *>(QStringLiteral("label_23"))->setText(tr("Use \\n for multi-line."));
    PartClefDraw->setText(tr("&Clef:"));
    setItems(PartClefType, {tr("Treble"), tr("Bass"), tr("Alto"), tr("Tenor"), tr("None"), tr("Percussion")});
    PartHasBraceToNext->setText(tr("Brace"));
    PartKeySigDraw->setText(tr("&Key sig:"));
    // 15 key items: index 0 to 6 hold seven down to one sharp, index 7 is empty for no
    // accidentals, and 8 to 14 hold one to seven flats. on_PartNumber_currentIndexChanged and
    // on_PartKeySig_currentIndexChanged convert between index and signed count with 7 minus the
    // value.
    QStringList keys;
    for (int n = 7; n >= 1; --n)
        keys << QString(n, QLatin1Char('#'));
    keys << QString();
    for (int n = 1; n <= 7; ++n)
        keys << QString(n, QLatin1Char('b'));
    setItems(PartKeySig, keys);
    PartTimeSigDraw->setText(tr("Time sig:"));
    PartPlay->setText(tr("&Play this part"));
    findChild<QLabel *>(QStringLiteral("label_11"))->setText(tr("Group:"));
    findChild<QLabel *>(QStringLiteral("label_3"))->setText(tr("Staff lines:"));
    findChild<QLabel *>(QStringLiteral("label_16"))->setText(tr("Channel:"));
    findChild<QLabel *>(QStringLiteral("label_15"))->setText(tr("Instrument:"));
    findChild<QGroupBox *>(QStringLiteral("voicesGroup"))->setTitle(tr("Voice options"));
    for (int v = 0; v < 4; ++v) {
        findChild<QLabel *>(QStringLiteral("voiceLabel%1").arg(v + 1))->setText(tr("Voice %1:").arg(v + 1));
        setItems(PartVoiceStemDir[v], {tr("Either"), tr("Down"), tr("Up")});
    }

    BarOptions->setTitle(tr("Bar options"));
    findChild<QLabel *>(QStringLiteral("label_6"))->setText(tr("Bar:"));
    findChild<QLabel *>(QStringLiteral("label_7"))->setText(tr("Line type:"));
    setItems(BarLineType, {tr("Single"), tr("Double"), tr("DoubleThickLeft"), tr("DoubleThickRight"), tr("None")});
    findChild<QLabel *>(QStringLiteral("label_10"))->setText(tr("Background:"));
    BarCopyPrev->setTitle(tr("Override previous"));
    findChild<QLabel *>(QStringLiteral("label_4"))->setText(tr("&Time sig:"));
    // 36 entries whose index is the bar's timeSigCode, so new signatures can only be added without
    // shifting existing ones. Only "None" is translated.
    setItems(BarTimeSig, {"2/2",  "3/2",  "4/2",  "5/2",  "6/2",  "1/4",  "2/4",  "3/4",  "4/4",  "5/4",  "6/4",  "7/4",
                          "8/4",  "9/4",  "10/4", "12/4", "2/8",  "3/8",  "4/8",  "5/8",  "6/8",  "7/8",  "9/8",  "12/8",
                          "3/16", "4/16", "5/16", "6/16", "7/16", "8/16", "9/16", "10/16", "12/16", "C", "C/C", tr("None")});
    findChild<QLabel *>(QStringLiteral("label_2"))->setText(tr("Beat groups:"));
    findChild<QLabel *>(QStringLiteral("label_8"))->setText(tr("Beam groups:"));
    MeasureOptions->setTitle(tr("Measure options"));
    findChild<QLabel *>(QStringLiteral("label_22"))->setText(tr("Labels:"));
    MeasureLabelsAbove->setText(tr("&Above"));
    MeasureLabelsBelow->setText(tr("&Below"));
    findChild<QLabel *>(QStringLiteral("label_25"))->setText(tr("Background:"));
    MeasureTransparent->setText(tr("Transparent"));

    // With no score yet (as when buildForm calls this), only texts are set.
    if (!m_notation->score())
        return;
    // With the palette present, the selectors are sized to the score and all controls are
    // reloaded, because setItems may have changed what the combos show.
    if (m_notePalette) {
        resizeSelector(PartNumber, score()->partCount());
        resizeSelector(BarNumber, score()->barCount());
        setFileName(m_fileName);
        // loadControls sets the flag itself and leaves it false. It is raised again only while
        // MouseMode is set, so slots that check m_updating ignore that change.
        m_updating = false;
        loadControls();
        m_updating = true;
        // A stored mode beyond the list falls back to index 0. For example, mode 12 with 11 items
        // shows IgnoreClicks.
        MouseMode->setCurrentIndex(score()->mouseMode() < MouseMode->count() ? score()->mouseMode() : 0);
        m_updating = false;
        applyMouseMode(score()->mouseMode(), false);
    }
    // The flag ends false when the palette exists. Otherwise it keeps its value from before the
    // call.
    m_updating = wasUpdating && !m_notePalette;
}

// ---- loading -------------------------------------------------------------------------------------

void TNotationEditor::loadControls()
{
    // Copies every score-level setting into its control with m_updating set, so the controls'
    // change slots write nothing back.
    const TNotationScore *s = score();
    m_updating = true;
    lblZoom->setText(QString::number(s->zoom()));
    AddPureBeats->setChecked(s->addPureBeats);
    AllowDelete->setChecked(s->hasOption(eoAllowDelete));
    AllowTupletsDotted->setChecked(s->hasOption(eoAllowTupletsDotted));
    AllowTupletsMixed->setChecked(s->hasOption(eoAllowTupletsMixed));
    BarLineTypesAuto->setChecked(s->barLineTypesAuto);
    BarRestsDraw->setChecked(s->barRestsDraw);
    CheckBarLength->setChecked(s->hasOption(eoCheckBarLength));
    ClefDraw->setChecked(s->clefDraw);
    Description->setPlainText(s->description);
    FillEmptyWithRests->setChecked(s->hasOption(eoFillEmptyWithRests));
    Justified->setCurrentIndex(s->justified);
    KeySigDraw->setChecked(s->keySigDraw);
    PartNamesDraw->setChecked(s->partNamesDraw);
    PlayCountIn->setValue(s->playCountIn);
    PlayMetronome->setChecked(s->playMetronome);
    // The ids 1, 2, 4, 8, 16, 32 and 64 are the seven play mode bits; each is checked when its bit
    // is set in playMode. For example, playMode 5 checks ids 1 and 4 only.
    for (int bit = 1; bit <= 64; bit <<= 1)
        m_playModeGroup->setIdChecked(bit, (s->playMode & bit) != 0);
    PlayTempo->setValue(s->playTempo);
    ShowAllAccidentals->setChecked(s->showAllAccidentals);
    SnapToEvents->setChecked(s->snapToEvents);
    SpaceLastEvent->setChecked(s->spaceLastEvent);
    SystemLineDraw->setChecked(s->systemLineDraw);
    TimeSigDraw->setChecked(s->timeSigDraw);
    // loadControls leaves m_updating false. The bar and part handlers are then called directly to
    // fill their groups, since the selected indexes may not have changed and would emit no signal.
    m_updating = false;
    on_BarNumber_currentIndexChanged(BarNumber->currentIndex());
    on_PartNumber_currentIndexChanged(PartNumber->currentIndex());
}

void TNotationEditor::on_BarNumber_currentIndexChanged(int)
{
    TNotationScore *s = score();
    // Removing is offered only while more than one bar exists, matching the guard in
    // on_BarRemove_clicked.
    BarRemove->setEnabled(s->barCount() > 1);
    m_currentBarIndex = BarNumber->currentIndex();
    // An index outside the score (such as -1 when the selector is empty) leaves no current bar.
    // The bar slots check for this and do nothing.
    if (m_currentBarIndex < 0 || m_currentBarIndex >= s->barCount()) {
        m_currentBar = nullptr;
    } else {
        m_currentBar = s->bar(m_currentBarIndex);
        const bool was = m_updating;
        m_updating = true;
        BarLineType->setCurrentIndex(m_currentBar->barLineType);
        // The bar's copy-previous flag is shown inverted: a bar that copies the previous time
        // signature leaves Override previous unchecked.
        BarCopyPrev->setChecked(!m_currentBar->timeSigCopyPrev);
        BarTimeSig->setCurrentIndex(m_currentBar->timeSigCode);
        BarBeatGrouping->setText(m_currentBar->beatGrouping);
        BarBeamGrouping->setText(m_currentBar->beamGrouping);
        m_updating = was;
    }
    // The measure depends on both bar and part, so it is refreshed after either one changes.
    showMeasure();
}

void TNotationEditor::on_PartNumber_currentIndexChanged(int)
{
    TNotationScore *s = score();
    m_currentPartIndex = PartNumber->currentIndex();
    PartRemove->setEnabled(s->partCount() > 1);
    if (m_currentPartIndex < 0 || m_currentPartIndex >= s->partCount()) {
        m_currentPart = nullptr;
    } else {
        m_currentPart = s->part(m_currentPartIndex);
        TNotationPart *p = m_currentPart;
        const bool was = m_updating;
        m_updating = true;
        PartName->setText(nameForEdit(p->partName));
        // The channel is saved before the clef is shown. Setting PartClefType runs
        // on_PartClefType_currentIndexChanged, which can move the channel to 10 or 1 and writes it
        // into the part even while loading. For example, a percussion part stored on channel 3
        // would become channel 10 there.
        const int channel = p->playChannel;
        PartChannel->setValue(channel);
        PartClefDraw->setChecked(p->clefDraw);
        PartClefType->setCurrentIndex(p->clefType);
        // The clef reaction may have moved the channel; the part's own value is shown.
        PartChannel->setValue(channel);
        p->playChannel = channel;
        PartClefOctave->setValue(p->clefShift);
        PartHasBraceToNext->setChecked(p->hasBrace);
        PartKeySigDraw->setChecked(p->keySigDraw);
        const int signedCount = p->keySignatureValue();
        PartKeySig->setCurrentIndex(7 - signedCount);
        PartTimeSigDraw->setChecked(p->timeSigDraw);
        PartGroup->setValue(p->partGroup);
        // Stored line counts map to combo indexes as 5 to 2, 0 to 0 and 1 to 1. Any other count
        // gives -1, which leaves no item selected.
        PartStaffLines->setCurrentIndex(p->staffLines == 5 ? 2 : (p->staffLines < 2 ? p->staffLines : -1));
        PartEditable->setChecked(p->editable);
        PartBeamAuto->setChecked(p->beamAuto);
        for (int v = 0; v < 4; ++v) {
            // Stem direction values are used directly as indexes into Either, Down, Up.
            PartVoiceStemDir[v]->setCurrentIndex(p->voiceStemDirections[v]);
            paintSwatch(PartVoiceColor[v], p->eventColour(v));
        }
        // Set last, after the clef handler has loaded the instrument or drum list for this part's
        // clef, so the value is looked up in the right list.
        PartInstrument->setCurrentValue(p->playInstrument);
        m_updating = was;
    }
    showMeasure();
}

void TNotationEditor::showMeasure()
{
    const bool was = m_updating;
    m_updating = true;
    // Parts and bars are shown numbered from 1, so index -1 shows as "Part 0" or "Bar 0".
    MeasurePart->setText(tr("Part %1").arg(m_currentPartIndex + 1));
    MeasureBar->setText(tr("Bar %1").arg(m_currentBarIndex + 1));
    m_currentMeasure = nullptr;
    // A measure exists only when a part is selected and the bar index lies within that part's
    // measures. Otherwise m_currentMeasure stays null, and the measure slots do nothing.
    if (m_currentPart && m_currentBarIndex >= 0 && m_currentBarIndex < m_currentPart->measureCount()) {
        m_currentMeasure = m_currentPart->measure(m_currentBarIndex);
        const QColor bg = m_currentMeasure->backgroundColour;
        paintSwatch(MeasureBackground, bg);
        // The Transparent box reflects whether the stored background equals Qt::transparent.
        MeasureTransparent->setChecked(bg == QColor(Qt::transparent));
    }
    m_updating = was;
}

// ---- score slots ---------------------------------------------------------------------------------

void TNotationEditor::changed(bool refresh)
{
    // Every edit marks the notation modified. By default the score is refreshed first so the view
    // shows the change.
    if (refresh)
        score()->refresh();
    m_notation->setModified(true);
}

// Takes a reference to the score field to change, so one guard, assignment and modified mark serve
// every score-level checkbox.
void TNotationEditor::setScoreFlag(bool &flag, int state)
{
    if (m_updating)
        return;
    flag = on(state);
    changed();
}

void TNotationEditor::setEditOption(int bit, int state)
{
    if (m_updating)
        return;
    // Edit options are bits held by the score and are set through setOption, not through a field
    // of their own.
    score()->setOption(bit, on(state));
    changed();
}

void TNotationEditor::on_AddPureBeats_stateChanged(int state) { setScoreFlag(score()->addPureBeats, state); }
void TNotationEditor::on_AllowDelete_stateChanged(int state) { setEditOption(eoAllowDelete, state); }
void TNotationEditor::on_AllowTupletsDotted_stateChanged(int state) { setEditOption(eoAllowTupletsDotted, state); }
void TNotationEditor::on_AllowTupletsMixed_stateChanged(int state) { setEditOption(eoAllowTupletsMixed, state); }
void TNotationEditor::on_BarLineTypesAuto_stateChanged(int state) { setScoreFlag(score()->barLineTypesAuto, state); }
void TNotationEditor::on_BarRestsDraw_stateChanged(int state) { setScoreFlag(score()->barRestsDraw, state); }
void TNotationEditor::on_CheckBarLength_stateChanged(int state) { setEditOption(eoCheckBarLength, state); }
void TNotationEditor::on_ClefDraw_stateChanged(int state) { setScoreFlag(score()->clefDraw, state); }
void TNotationEditor::on_FillEmptyWithRests_stateChanged(int state) { setEditOption(eoFillEmptyWithRests, state); }
void TNotationEditor::on_KeySigDraw_stateChanged(int state) { setScoreFlag(score()->keySigDraw, state); }
void TNotationEditor::on_PartNamesDraw_stateChanged(int state) { setScoreFlag(score()->partNamesDraw, state); }
void TNotationEditor::on_SnapToEvents_stateChanged(int state) { setScoreFlag(score()->snapToEvents, state); }
void TNotationEditor::on_ShowAllAccidentals_stateChanged(int state) { setScoreFlag(score()->showAllAccidentals, state); }
void TNotationEditor::on_SpaceLastEvent_stateChanged(int state) { setScoreFlag(score()->spaceLastEvent, state); }
void TNotationEditor::on_SystemLineDraw_stateChanged(int state) { setScoreFlag(score()->systemLineDraw, state); }
void TNotationEditor::on_TimeSigDraw_stateChanged(int state) { setScoreFlag(score()->timeSigDraw, state); }

void TNotationEditor::on_Description_textChanged()
{
    if (m_updating)
        return;
    score()->description = Description->toPlainText();
    // The description is stored without refreshing the score, but still marks the notation
    // modified.
    changed(false);
}

void TNotationEditor::on_Justified_currentIndexChanged(int index)
{
    if (m_updating)
        return;
    // A cleared combo reports -1, which is stored as 0.
    score()->justified = std::max(index, 0);
    changed();
}

void TNotationEditor::on_Zoom_valueChanged(int value)
{
    if (m_updating)
        return;
    // Zoom only updates the label and the score's zoom. It does not call changed, so zooming alone
    // does not mark the notation modified.
    lblZoom->setText(QString::number(value));
    score()->setZoom(value);
}

// ---- part slots ----------------------------------------------------------------------------------

void TNotationEditor::setPartFlag(bool TNotationPart::*flag, int state)
{
    // A pointer to a bool member of TNotationPart (for example &TNotationPart::beamAuto) lets each
    // part checkbox share this one setter.
    if (m_updating || !m_currentPart)
        return;
    m_currentPart->*flag = on(state);
    changed();
}

void TNotationEditor::on_PartBeamAuto_stateChanged(int state) { setPartFlag(&TNotationPart::beamAuto, state); }
void TNotationEditor::on_PartClefDraw_stateChanged(int state) { setPartFlag(&TNotationPart::clefDraw, state); }
void TNotationEditor::on_PartHasBraceToNext_stateChanged(int state) { setPartFlag(&TNotationPart::hasBrace, state); }
void TNotationEditor::on_PartKeySigDraw_stateChanged(int state) { setPartFlag(&TNotationPart::keySigDraw, state); }
void TNotationEditor::on_PartTimeSigDraw_stateChanged(int state) { setPartFlag(&TNotationPart::timeSigDraw, state); }

void TNotationEditor::on_PartChannel_valueChanged(int value)
{
    if (m_updating || !m_currentPart)
        return;
    m_currentPart->playChannel = value;
    changed();
}

void TNotationEditor::on_PartClefOctave_valueChanged(int value)
{
    if (m_updating || !m_currentPart)
        return;
    m_currentPart->clefShift = value;
    changed();
}

void TNotationEditor::on_PartClefType_currentIndexChanged(int index)
{
    // This handler runs even while m_updating is set. The instrument list and channel must follow
    // the clef whenever a part is loaded, while the clef itself is written only for user edits
    // below.
    const int c = std::max(index, 0);
    // Keeps the chosen instrument value so it can be selected again after the item list is
    // replaced.
    const int instrument = PartInstrument->currentValue(0);
    {
        // Blocks PartInstrument signals while its list is rebuilt, so
        // on_PartInstrument_currentIndexChanged does not store the passing values in the part.
        const QSignalBlocker blocker(PartInstrument);
        // Choosing percussion loads the drum list and moves the part to channel 10. Leaving
        // percussion while on channel 10 moves it back to channel 1; any other channel stays. For
        // example, Treble on channel 4 switched to Percussion plays on 10, and Percussion on 10
        // switched to Bass plays on 1.
        if (c == percussionClefIndex) {
            PartInstrument->setValueItems(TMidiDrum::choiceList(TMidiDrum::list(), false), 0, 0);
            PartChannel->setValue(percussionChannel);
        } else {
            PartInstrument->setValueItems(TMidiInstrument::choiceList(TMidiInstrument::list()), 0, 0);
            if (PartChannel->value() == percussionChannel)
                PartChannel->setValue(1);
        }
        PartInstrument->setCurrentValue(instrument);
    }
    // The resulting channel reaches the part even during loading. on_PartChannel_valueChanged
    // ignores the change while m_updating is set.
    if (m_currentPart)
        m_currentPart->playChannel = PartChannel->value();
    if (m_updating || !m_currentPart)
        return;
    m_currentPart->setClefType(c);
    m_currentPart->playChannel = PartChannel->value();
    changed();
}

// Uses clicked rather than stateChanged. clicked is emitted only for user clicks, not for
// setChecked, so loading a part never triggers it.
void TNotationEditor::on_PartEditable_clicked(bool checked)
{
    if (m_updating || !m_currentPart)
        return;
    m_currentPart->editable = checked;
    changed();
}

void TNotationEditor::on_PartGroup_valueChanged(int value)
{
    if (m_updating || !m_currentPart)
        return;
    m_currentPart->partGroup = value;
    // The group number is copied into every measure of the part, so the part and its measures
    // agree.
    for (int i = 0; i < m_currentPart->measureCount(); ++i)
        m_currentPart->measure(i)->partGroup = value;
    changed();
}

void TNotationEditor::on_PartInstrument_currentIndexChanged(int)
{
    if (m_updating || !m_currentPart)
        return;
    m_currentPart->playInstrument = PartInstrument->currentValue(0);
    changed();
}

void TNotationEditor::on_PartKeySig_currentIndexChanged(int index)
{
    if (m_updating || !m_currentPart)
        return;
    const int i = std::max(index, 0);
    // Example: index 4 gives +4, which is stored as four sharps; index 9 gives -2, which is stored
    // as two flats.
    const int signedCount = 7 - i;  // index 0-6 sharps, 7 none, 8-14 flats
    m_currentPart->setKeySignature(TKeySignature(std::abs(signedCount), signedCount > 0));
    changed();
}

void TNotationEditor::on_PartName_textChanged()
{
    if (m_updating || !m_currentPart)
        return;
    m_currentPart->partName = nameFromEdit(PartName->text());
    changed();
}

void TNotationEditor::on_PartStaffLines_currentIndexChanged(int index)
{
    if (m_updating || !m_currentPart)
        return;
    // Index 2 is stored as 5 lines and indexes 0 and 1 as that many lines. A cleared combo (-1) is
    // stored as 0.
    m_currentPart->setStaffLines(index == 2 ? 5 : std::max(index, 0), -1);
    changed();
}

// Voice slots 0 to 3 match the four PartVoiceNStemDir combos. A cleared combo is stored as
// direction 0.
void TNotationEditor::setVoiceStem(int slot, int index)
{
    if (m_updating || !m_currentPart)
        return;
    m_currentPart->setVoiceStemDirection(slot, std::max(index, 0));
    changed();
}

void TNotationEditor::on_PartVoice1StemDir_currentIndexChanged(int index) { setVoiceStem(0, index); }
void TNotationEditor::on_PartVoice2StemDir_currentIndexChanged(int index) { setVoiceStem(1, index); }
void TNotationEditor::on_PartVoice3StemDir_currentIndexChanged(int index) { setVoiceStem(2, index); }
void TNotationEditor::on_PartVoice4StemDir_currentIndexChanged(int index) { setVoiceStem(3, index); }

void TNotationEditor::on_PartInsert_clicked()
{
    TNotationScore *s = score();
    const int n = s->partCount();
    // The new part is appended after the last one and made editable. alignBarsAndParts then
    // matches it to the score's bars.
    s->addPart(n)->editable = true;
    s->alignBarsAndParts();
    changed();
    // Adding and selecting the new item runs on_PartNumber_currentIndexChanged, which loads the
    // new part into the controls.
    PartNumber->addItem(QString::number(n + 1));
    PartNumber->setCurrentIndex(n);
}

void TNotationEditor::on_PartRemove_clicked()
{
    TNotationScore *s = score();
    // The last remaining part is never removed.
    if (!m_currentPart || s->partCount() <= 1)
        return;
    const int index = m_currentPartIndex;
    // The pointers are cleared before deletePart, so the page holds none to the removed part or
    // its measure.
    m_currentPart = nullptr;
    m_currentMeasure = nullptr;
    s->deletePart(index);
    changed();
    // Items after the removed one are renumbered one lower before it goes. For example, removing
    // index 1 of "1","2","3","4" turns the last two into "2","3", and the removal leaves
    // "1","2","3".
    for (int i = index + 1; i < PartNumber->count(); ++i)
        PartNumber->setItemText(i, QString::number(i));
    const bool was = m_updating;
    // m_updating is set during the removal, so edit slots that run because the selection moves
    // write nothing.
    m_updating = true;
    PartNumber->removeItem(index);
    m_updating = was;
    // The same position is kept when a following item exists. The handler is then called directly,
    // because the index may not have changed and then no signal would fire.
    if (index < PartNumber->count())
        PartNumber->setCurrentIndex(index);
    on_PartNumber_currentIndexChanged(PartNumber->currentIndex());
}

// ---- bar slots -----------------------------------------------------------------------------------

void TNotationEditor::on_BarLineType_currentIndexChanged(int index)
{
    if (m_updating || !m_currentBar)
        return;
    m_currentBar->barLineType = std::max(index, 0);
    changed();
}

void TNotationEditor::on_BarCopyPrev_clicked()
{
    if (m_updating || !m_currentBar)
        return;
    // Stored inverted: checking Override previous means the bar no longer copies the previous
    // bar's time signature.
    m_currentBar->timeSigCopyPrev = !BarCopyPrev->isChecked();
    changed();
}

void TNotationEditor::on_BarTimeSig_currentIndexChanged(int index)
{
    if (m_updating || !m_currentBar)
        return;
    m_currentBar->timeSigCode = std::max(index, 0);
    // Bar 1's time signature is also the score default. The grouping slots below treat bar 1 the
    // same way.
    if (m_currentBarIndex == 0)
        score()->defaultTimeSig = m_currentBar->timeSigCode;
    changed();
}

// Groupings are written when editing finishes (Enter or leaving the field), not on every
// keystroke.
void TNotationEditor::on_BarBeatGrouping_editingFinished()
{
    if (m_updating || !m_currentBar)
        return;
    m_currentBar->beatGrouping = BarBeatGrouping->text();
    if (m_currentBarIndex == 0)
        score()->defaultBeatGrouping = m_currentBar->beatGrouping;
    changed();
}

void TNotationEditor::on_BarBeamGrouping_editingFinished()
{
    if (m_updating || !m_currentBar)
        return;
    m_currentBar->beamGrouping = BarBeamGrouping->text();
    if (m_currentBarIndex == 0)
        score()->defaultBeamGrouping = m_currentBar->beamGrouping;
    changed();
}

void TNotationEditor::on_BarInsert_clicked()
{
    TNotationScore *s = score();
    const int n = s->barCount();
    s->addBar(-1);
    s->alignBarsAndParts();
    changed();
    // Adding the selector item and selecting it loads the new last bar into the bar controls.
    BarNumber->addItem(QString::number(n + 1));
    BarNumber->setCurrentIndex(n);
}

void TNotationEditor::on_BarRemove_clicked()
{
    TNotationScore *s = score();
    // At least one bar always remains. The removal then follows the same pointer clearing,
    // renumbering and reselection as on_PartRemove_clicked.
    if (!m_currentBar || s->barCount() <= 1)
        return;
    const int index = m_currentBarIndex;
    m_currentBar = nullptr;
    m_currentMeasure = nullptr;
    s->deleteBar(index);
    changed();
    for (int i = index + 1; i < BarNumber->count(); ++i)
        BarNumber->setItemText(i, QString::number(i));
    const bool was = m_updating;
    m_updating = true;
    BarNumber->removeItem(index);
    m_updating = was;
    if (index < BarNumber->count())
        BarNumber->setCurrentIndex(index);
    on_BarNumber_currentIndexChanged(BarNumber->currentIndex());
}

// ---- measure slots -------------------------------------------------------------------------------

void TNotationEditor::editLabels(bool above)
{
    if (!m_currentMeasure)
        return;
    // The dialog edits the measure's label list in place through this reference, either above or
    // below the measure.
    TNotationLabelList &list = above ? m_currentMeasure->labelsAbove : m_currentMeasure->labelsBelow;
    auto *editor = new TLabelsEditor(this);
    editor->loadLabels(list);
    // Labels are stored only when the dialog is accepted. Cancelling leaves the list and the
    // modified flag as they were.
    if (editor->exec() == QDialog::Accepted) {
        editor->storeLabels(list);
        m_notation->setModified(true);
    }
    editor->deleteLater();
    // The score is refreshed whether or not the dialog was accepted.
    score()->refresh();
}

void TNotationEditor::on_MeasureLabelsAbove_clicked()
{
    editLabels(true);
}

void TNotationEditor::on_MeasureLabelsBelow_clicked()
{
    editLabels(false);
}

void TNotationEditor::on_MeasureTransparent_clicked()
{
    if (m_updating || !m_currentMeasure)
        return;
    // Checking stores a transparent background. Unchecking restores the colour last painted on the
    // swatch, read from its VelnorBG property. For example, a swatch painted #ff0000 brings red
    // back, while a swatch still marked "transparent" keeps the measure transparent.
    if (MeasureTransparent->isChecked()) {
        m_currentMeasure->backgroundColour = Qt::transparent;
    } else {
        const QString name = MeasureBackground->property("VelnorBG").toString();
        if (name.compare(QLatin1String("transparent"), Qt::CaseInsensitive) != 0) {
            QColor colour;
            colour.setNamedColor(name);
            m_currentMeasure->backgroundColour = colour;
            paintSwatch(MeasureBackground, colour);
        } else {
            m_currentMeasure->backgroundColour = Qt::transparent;
        }
    }
    changed();
}

void TNotationEditor::paintSwatch(QWidget *swatch, const QColor &colour)
{
    swatch->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour.name()));
    // The property records "transparent" explicitly because QColor::name() has no alpha and would
    // give "#000000" for Qt::transparent.
    swatch->setProperty("VelnorBG", colour == QColor(Qt::transparent) ? QStringLiteral("transparent") : colour.name());
}

void TNotationEditor::editVoiceColour(QObject *swatch)
{
    if (m_updating || !m_currentPart)
        return;
    // The clicked swatch's position in PartVoiceColor gives the voice index. An object not in the
    // array gives 4 and is ignored.
    const int i = std::find(std::begin(PartVoiceColor), std::end(PartVoiceColor), swatch) - std::begin(PartVoiceColor);
    if (i < 0 || i > 3)
        return;
    const QColor colour = QColorDialog::getColor(m_currentPart->eventColour(i), this, QString());
    // A cancelled colour dialog returns an invalid colour, which leaves the part unchanged.
    if (!colour.isValid())
        return;
    m_currentPart->setEventColour(i, colour);
    changed();
    paintSwatch(PartVoiceColor[i], colour);
}

void TNotationEditor::editMeasureColour()
{
    if (m_updating || !m_currentMeasure)
        return;
    const QColor colour = QColorDialog::getColor(m_currentMeasure->backgroundColour, this, QString());
    if (!colour.isValid())
        return;
    m_currentMeasure->backgroundColour = colour;
    changed();
    paintSwatch(MeasureBackground, colour);
    // Picking a real colour unchecks Transparent with m_updating raised, and the flag is left
    // false afterwards.
    m_updating = true;
    MeasureTransparent->setChecked(false);
    m_updating = false;
}

bool TNotationEditor::eventFilter(QObject *watched, QEvent *event)
{
    // A mouse press on a voice swatch opens its colour dialog and is consumed. A press on the
    // measure swatch opens its dialog but still passes on to TAdminPage::eventFilter.
    if (event->type() == QEvent::MouseButtonPress) {
        if (std::find(std::begin(PartVoiceColor), std::end(PartVoiceColor), watched) != std::end(PartVoiceColor)) {
            editVoiceColour(watched);
            return true;
        }
        if (watched == MeasureBackground)
            editMeasureColour();
    }
    return TAdminPage::eventFilter(watched, event);
}
