/*
 * Shows a list of chords and draws the selected one on a staff. It can also show a voiced staff
 * with a bass part and a grid of jazz symbol frames, and it plays the chord when a staff is
 * clicked. fillList rebuilds the list from an explicit set of chord numbers or from the whole
 * chord catalogue filtered by the flags. It then redraws the staffs through
 * on_chordList_currentItemChanged. Every setter that changes the numbers or a filter flag calls
 * fillList, and the staff slots are linked through connectSlotsByName by object name.
 */
#include "topics/reading/panels/chordpanel.h"

#include "core/random.h"
#include "instruments/chordpads/chordwidgets.h"
#include "notation/notationpart.h"
#include "notationview/notationwidget.h"
#include "records/catalogue/chordlist.h"
#include "soundmidi/chordpatterns.h"
#include "soundmidi/playstring.h"
#include "topics/reading/panels/panelsupport.h"
#include "uiwidgets/tlistwidget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpacerItem>

namespace {

// Only the rules without the mobile and skin-size selectors take effect in the desktop program; the
// others keep the sheet the same for every skin.
const char *const chordPanelStyle = R"(#TMChoInfoWidget { background: white; }
[mobile=true] [style="bigText"] { font: 20px; }
[skinsize="iphone"][mobile=true] [style="bigText"] { font-size: 10px; }
[mobile=true] [style="smallText"] { font: 16px; }
[skinsize="iphone"][mobile=true] [style="smallText"] { font: 16px; }
[mobile=true] QFrame[frameShape="1"] { border: 1px solid #cecece; border-radius: 4px; padding: 2px; }
#chordList { min-width: 240px; }
[mobile=true] #chordList { min-width: 360px; }
[skinsize="iphone"][mobile=true] #chordList { min-width: 180px; }
[mobile=true] #chordList::item { height: 48px; }
[skinsize="iphone"][mobile=true] #chordList::item { height: 24px; }
#notation, #notationVoiced { min-width: 130px; min-height: 130px; }
[mobile=true] #notation, [mobile=true] #notationVoiced { min-width: 200px; }
[skinsize="iphone"][mobile=true] #notation, [skinsize="iphone"][mobile=true] #notationVoiced { min-width: 100px; }
)";

// The "style" property is what the stylesheet's [style="bigText"] and [style="smallText"] rules
// match on.
QLabel *makeChordLabel(QWidget *parent, const char *name, const QString &text, const char *style)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setProperty("style", QLatin1String(style));
    return label;
}

// The names "notation" and "notationVoiced" are used by the stylesheet rules and by the
// on_..._Clicked slot names.
TNotation *makeChordStaff(QWidget *parent, const char *name)
{
    auto *staff = new TNotation(parent);
    staff->setObjectName(QLatin1String(name));
    staff->setFrameShape(QFrame::Box);
    staff->setFrameShadow(QFrame::Plain);
    staff->setLineWidth(1);
    return staff;
}

// The notes of a play string as a block chord one whole note long.
TMidiPlayNoteList blockChord(const QString &playString)
{
    TMidiPlayNoteList notes;
    parsePlayString(notes, playString, true);
    makeChord(notes, false, true, 1);
    return notes;
}

} // namespace

TMChoInfoWidget::TMChoInfoWidget(QWidget *parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("TMChoInfoWidget"));
    resize(772, 351);
    // The sheet is set on this widget, so its rules reach every child matched by object name or by
    // property.
    setStyleSheet(QString::fromLatin1(chordPanelStyle));

    auto *outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_4"));
    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("widget_3"));
    auto *grid = new QGridLayout(top);
    grid->setObjectName(QStringLiteral("gridLayout_3"));
    grid->setContentsMargins(0, 0, 0, 0);

    grid->addWidget(makeChordLabel(top, "labelChords", tr("Chords"), "bigText"), 1, 0);
    grid->addWidget(makeChordLabel(top, "labelNotes", tr("Notes"), "bigText"), 1, 1);
    m_labelVoiced = makeChordLabel(top, "labelVoiced", tr("Voiced"), "bigText");
    grid->addWidget(m_labelVoiced, 1, 2);
    m_labelJazzSymbols = makeChordLabel(top, "labelJazzSymbols", tr("Jazz symbols"), "bigText");
    grid->addWidget(m_labelJazzSymbols, 1, 4);

    m_chordList = new TListWidget(top);
    m_chordList->setObjectName(QStringLiteral("chordList"));
    m_chordList->setProperty("style", QStringLiteral("bigText"));
    m_chordList->setFrameShape(QFrame::Box);
    m_chordList->setFrameShadow(QFrame::Plain);
    m_chordList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_chordList->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid->addWidget(m_chordList, 2, 0, 2, 1);
    m_notation = makeChordStaff(top, "notation");
    grid->addWidget(m_notation, 2, 1, 2, 1);
    m_notationVoiced = makeChordStaff(top, "notationVoiced");
    grid->addWidget(m_notationVoiced, 2, 2, 2, 1);

    m_jazzSymbolGroup = new QWidget(top);
    m_jazzSymbolGroup->setObjectName(QStringLiteral("jazzSymbolGroup"));
    auto *symbols = new QGridLayout(m_jazzSymbolGroup);
    symbols->setObjectName(QStringLiteral("gridLayout_2"));
    // Frame i goes to row 1+i%6 and column i/6; for example, i=7 lands in row 2, column 1. The
    // spacer in row 7 spans two columns below them.
    for (int i = 0; i < symbolFrameCount; ++i) {
        auto *frame = new TChordFrame(m_jazzSymbolGroup);
        frame->setObjectName(QStringLiteral("chordSymbol%1").arg(i + 1));
        frame->setFrameShape(QFrame::Box);
        frame->setFrameShadow(QFrame::Sunken);
        frame->setJazz(true);
        frame->setChord(QStringLiteral("C"));
        symbols->addWidget(frame, 1 + i % 6, i / 6);
        m_symbolFrames.append(frame);
    }
    symbols->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 7, 0, 1, 2);
    grid->addWidget(m_jazzSymbolGroup, 2, 4, 2, 1);
    grid->setRowStretch(2, 1);
    grid->setRowStretch(3, 1);
    outer->addWidget(top, 0, 0);
    outer->setRowStretch(0, 1);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("widget_4"));
    auto *styleRow = new QHBoxLayout(bottom);
    styleRow->setObjectName(QStringLiteral("horizontalLayout"));
    styleRow->setContentsMargins(0, 0, 0, 0);
    styleRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    styleRow->addWidget(makeChordLabel(bottom, "label_3", tr("Play style:"), "smallText"));
    // Builds one play-style radio button with the small text style and adds it to the bottom row.
    auto radio = [&](const char *name, const QString &text) {
        auto *button = new QRadioButton(text, bottom);
        button->setObjectName(QLatin1String(name));
        button->setProperty("style", QStringLiteral("smallText"));
        styleRow->addWidget(button);
        return button;
    };
    m_styleBlock = radio("styleBlock", tr("Block"));
    m_styleArpeggio = radio("styleArpeggio", tr("Arpeggio"));
    m_styleArpeggioBlock = radio("styleArpeggioBlock", tr("Arpeggio, then block"));
    outer->addWidget(bottom, 1, 0);
    setTabOrder(m_chordList, m_styleBlock);
    setTabOrder(m_styleBlock, m_styleArpeggio);

    // Runs after every named child exists, so the list and staff slots get connected.
    QMetaObject::connectSlotsByName(this);

    // The voiced staff and the jazz symbols stay hidden until setShowVoiced, setShowJazzSymbols or
    // setOnlyJazzSymbols turns them on.
    m_labelVoiced->hide();
    m_notationVoiced->hide();
    m_labelJazzSymbols->hide();
    m_jazzSymbolGroup->hide();
    for (TNotation *staff : {m_notation, m_notationVoiced})
        panels::setUpStaff(staff, bkSingleMiddle, true);
    // Block style is checked before the list is filled, so play always finds a style.
    m_styleBlock->setChecked(true);
    fillList();
}

TMChoInfoWidget::~TMChoInfoWidget() = default;

QString TMChoInfoWidget::chordNumbers() const
{
    return panels::joinNumbers(m_chordNumbers);
}

void TMChoInfoWidget::setChordNumbers(const QString &text)
{
    // Numbers not found in the chord catalogue are dropped, and the list is rebuilt from those
    // that remain.
    m_chordNumbers.clear();
    const TChordList &chords = TChordList::instance()->chords;
    for (int number : panels::parseNumbers(text))
        if (chords.findChord(number))
            m_chordNumbers.append(number);
    fillList();
}

void TMChoInfoWidget::setShowVoiced(bool on)
{
    // This only shows or hides the voiced staff; it is still redrawn for every chord.
    m_showVoiced = on;
    m_labelVoiced->setVisible(on);
    m_notationVoiced->setVisible(on);
}

void TMChoInfoWidget::setShowJazzSymbols(bool on)
{
    m_showJazzSymbols = on;
    updateSymbolVisibility();
}

void TMChoInfoWidget::setOnlyJazzSymbols(bool on)
{
    // This flag changes both the symbol visibility and the list filter, so both are refreshed.
    m_onlyJazzSymbols = on;
    updateSymbolVisibility();
    fillList();
}

void TMChoInfoWidget::setOnlyChoRec(bool on)
{
    m_onlyChoRec = on;
    fillList();
}

void TMChoInfoWidget::updateSymbolVisibility()
{
    // Symbols are shown if either flag asks for them.
    const bool shown = m_showJazzSymbols || m_onlyJazzSymbols;
    m_labelJazzSymbols->setVisible(shown);
    m_jazzSymbolGroup->setVisible(shown);
}

void TMChoInfoWidget::fillList()
{
    {
        // The braces end refill's lifetime before the redraw call below. The redraw slot returns
        // while the list reports updating.
        panels::ListRefill refill(m_chordList);
        m_chordList->clear();
        // Terminology 3 is passed to displayName when jazz symbols are shown, and 2 otherwise.
        const int terminology = m_showJazzSymbols ? 3 : 2;
        const TChordList &chords = TChordList::instance()->chords;
        auto add = [&](const TChord *chord) { m_chordList->addValueItem(chord->displayName(terminology), chord->CHORD_NUM); };
        // An explicit number set wins over the catalogue and ignores both filters, and the chords
        // keep the set's order.
        if (m_chordNumbers.isEmpty()) {
            for (const TChord *chord : chords)
                if ((!m_onlyChoRec || chord->CHOREC) && (!m_onlyJazzSymbols || chord->hasSymbols()))
                    add(chord);
        } else {
            for (int number : m_chordNumbers)
                if (const TChord *chord = chords.findChord(number))
                    add(chord);
        }
        // Selects the first row, so the redraw below shows the first chord.
        m_chordList->setCurrentRowVisible(0);
    }
    on_chordList_currentItemChanged();
}

TChord *TMChoInfoWidget::currentChord() const
{
    // Looks up the chord by the current item's value; the result can be null, and every caller
    // checks for that.
    return TChordList::instance()->chords.findChord(m_chordList->currentValue(0));
}

void TMChoInfoWidget::on_chordList_currentItemChanged()
{
    // Skips the redraws that selection changes trigger during a refill; fillList redraws once
    // afterwards.
    if (m_chordList->updating)
        return;
    // Each staff is cleared and given one part, so part(0) exists below.
    for (TNotation *staff : {m_notation, m_notationVoiced}) {
        staff->clear();
        staff->score()->addPart();
    }
    const TChord *chord = currentChord();
    // With no chord, both staffs are refreshed empty.
    if (!chord) {
        m_notation->refresh();
        m_notationVoiced->refresh();
        return;
    }
    m_notation->score()->part(0)->addMeasure(-1)->addPlayNotes(chord->voicingNotes(false, false, true), 0, sdEither);

    // A random enabled voicing is drawn on the voiced staff, with its top notes in part 0 and its
    // bottom notes in a second part in bass clef. With no enabled voicing, the staff keeps an
    // empty bass part.
    if (chord->hasVoicings()) {
        TChordVoicingList enabled(false);
        chord->voicings.enabledVoicings(enabled);
        TNotationScore *voiced = m_notationVoiced->score();
        TNotationPart *bass = voiced->addPart();
        bass->setClefType(TClefTypeClass::ctBass);
        if (!enabled.isEmpty()) {
            const TChordVoicing *voicing = enabled.at(randomInt(enabled.size()));
            voiced->part(0)->addMeasure(-1)->addPlayNotes(blockChord(voicing->NOTES_MP_T), 0, sdEither);
            bass->addMeasure(-1)->addPlayNotes(blockChord(voicing->NOTES_MP_B), 0, sdEither);
        }
    }

    // The frames hold twelve symbols; a chord with more shows its first twelve.
    for (TChordFrame *frame : m_symbolFrames)
        frame->setChord(QString());
    // Stops at whichever runs out first, the chord's symbols or the frames.
    for (int i = 0; i < chord->symbols.size() && i < m_symbolFrames.size(); ++i)
        m_symbolFrames.at(i)->setChord(chord->symbols.at(i)->SYMBOL);

    m_notation->refresh();
    m_notationVoiced->refresh();
}

void TMChoInfoWidget::on_notation_Clicked()
{
    // Any MIDI that is playing is stopped before the early return, so a click also silences the
    // panel.
    panels::stopMidi();
    const TChord *chord = currentChord();
    if (!chord)
        return;
    TMidiPlayNoteList notes = chord->voicingNotes(false, false, true);
    play(m_notation, notes);
}

void TMChoInfoWidget::on_notationVoiced_Clicked()
{
    panels::stopMidi();
    const TChord *chord = currentChord();
    if (!chord)
        return;
    // A voicing is drawn again, so the one heard may differ from the one shown.
    TMidiPlayNoteList notes = chord->voicingNotes(true, false, true);
    play(m_notationVoiced, notes);
}

void TMChoInfoWidget::play(TNotation *staff, TMidiPlayNoteList &notes)
{
    // Block maps to 0 and Arpeggio to 1. Any other case, including no checked button, maps to 2,
    // "Arpeggio, then block".
    const int style = m_styleBlock->isChecked() ? 0 : m_styleArpeggio->isChecked() ? 1 : 2;
    applyChordPlayStyle(notes, style);
    panels::playNotes(notes, staff);
}
