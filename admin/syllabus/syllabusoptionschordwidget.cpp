/*
 * Edits which chord symbols a drill's options enable: a list of chords with symbols and, for the
 * chosen chord, up to slotCount symbol frames, each with a check box. loadOptions copies the
 * options' symbol map, and showChord fills the slots from that map for the list's current chord.
 * storeChord writes the boxes back and checks the result, warning and refusing when the chord's
 * choice (or, on the final save, the whole set) is not accepted. The updating flag keeps list and
 * box changes made by the code itself from being handled as user edits. saveOptions returns the
 * map to the options only after the final check passes.
 */
#include "admin/syllabus/syllabusoptionschordwidget.h"

#include "instruments/chordpads/chordwidgets.h"
#include "records/catalogue/chordlist.h"
#include "records/curriculum/drilloptions.h"
#include "ui/messageroutines.h"
#include "uiwidgets/tlistwidget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QTimer>
#include <QVBoxLayout>

TSyllabusOptionsChordWidget::TSyllabusOptionsChordWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("syllabusOptionsChordWidget"));
    auto *outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    chordList = new TListWidget(this);
    chordList->setObjectName(QStringLiteral("chordList"));
    chordList->setMinimumWidth(300);
    outer->addWidget(chordList, 0, 0, 2, 1);
    groupSymbols = new QGroupBox(this);
    groupSymbols->setObjectName(QStringLiteral("groupSymbols"));
    auto *grid = new QGridLayout(groupSymbols);
    for (int i = 0; i < slotCount; ++i) {
        auto *box = new QCheckBox(groupSymbols);
        box->setObjectName(QStringLiteral("cb%1").arg(i + 1));
        auto *frame = new TChordFrame(groupSymbols);
        frame->setObjectName(QStringLiteral("chordSymbol%1").arg(i + 1));
        frame->setFrameShape(QFrame::Box);
        frame->setFrameShadow(QFrame::Sunken);
        frame->setJazz(true);
        // Slots 0–5 fill rows 0–5 of columns 0 and 1, and the rest start again at row 0 in columns
        // 2 and 3: slot 7 puts its box at row 1, column 2 and its frame at column 3.
        const int column = i < 6 ? 0 : 2;
        grid->addWidget(box, i % 6, column);
        grid->addWidget(frame, i % 6, column + 1);
        checkBoxes[i] = box;
        symbolFrames[i] = frame;
        if (i > 0)
            setTabOrder(checkBoxes[i - 1], box);
    }
    // Only the frame columns stretch, so the check boxes keep their width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    outer->addWidget(groupSymbols, 0, 1);
    outer->setRowStretch(1, 1);
    outer->setColumnStretch(1, 1);
    retranslate();
    connect(chordList, &QListWidget::currentItemChanged, this,
            &TSyllabusOptionsChordWidget::on_chordList_currentItemChanged);
    updating = false;
}

TSyllabusOptionsChordWidget::~TSyllabusOptionsChordWidget() = default;

void TSyllabusOptionsChordWidget::fillChordList()
{
    // The flag is restored rather than cleared, so a refill made while it is already set (as
    // during construction) does not end it early.
    const bool was = updating;
    updating = true;
    chordList->setValueItems(TChordList::instance()->chordsWithSymbols(), 0, 0, false);
    updating = was;
}

void TSyllabusOptionsChordWidget::retranslate()
{
    groupSymbols->setTitle(QCoreApplication::translate("syllabusOptionsChordWidget", "Symbols"));
    // Empty slots keep an empty frame; only a shown chord's symbols are set again by showChord.
    fillChordList();
    if (currentChord > 0)
        showChord();
}

void TSyllabusOptionsChordWidget::showChord()
{
    // The chord shown is always the list's current one; currentChord remembers it for the next
    // storeChord.
    currentChord = chordList->currentValue(0);
    const TChord *chord = TChordList::instance()->chords.findChord(currentChord);
    updating = true;
    for (int i = 0; i < slotCount; ++i) {
        const TChordSymbol *symbol = chord && i < chord->symbols.count() ? chord->symbols.at(i) : nullptr;
        symbolFrames[i]->setChord(symbol ? symbol->SYMBOL : QString());
        // A symbol missing from the map counts as disabled.
        checkBoxes[i]->setChecked(symbol && chordSymbols.value(symbol->SYMBOL_NUM, false));
        checkBoxes[i]->setEnabled(symbol != nullptr);
    }
    updating = false;
}

bool TSyllabusOptionsChordWidget::storeChord(bool final)
{
    const TChordData *data = TChordList::instance();
    const TChord *chord = data->chords.findChord(currentChord);
    QString message;
    if (chord) {
        for (int i = 0; i < slotCount && i < chord->symbols.count(); ++i) {
            const int number = chord->symbols.at(i)->SYMBOL_NUM;
            const bool checked = checkBoxes[i]->isChecked();
            // Only changed boxes enter the map, so viewing a chord without touching it leaves the
            // map equal to the loaded one and saveOptions marks nothing modified.
            if (checked != chordSymbols.value(number, false))
                chordSymbols.insert(number, checked);
        }
        message = chord->checkEnabledSymbols(chordSymbols);
    }
    // The check over all chords runs only on the final save, and only after the shown chord passes
    // its own check.
    if (message.isEmpty() && final)
        message = data->checkEnabledSymbols(chordSymbols);
    if (message.isEmpty())
        return true;
    showWarningBox(this, QCoreApplication::translate("TSyllabusOptionsChordWidget", "Chord Symbols"), message);
    return false;
}

void TSyllabusOptionsChordWidget::on_chordList_currentItemChanged(QListWidgetItem *current, QListWidgetItem *previous)
{
    Q_UNUSED(current)
    if (updating)
        return;
    // The boxes are stored only when they belong to the item being left. If that chord's choice is
    // refused, the old chord is selected again once this change has been handled, and its boxes
    // stay as they are.
    if (TListWidget::itemValueOrDefault(previous, 0) != currentChord || storeChord(false))
        showChord();
    else
        QTimer::singleShot(0, this, &TSyllabusOptionsChordWidget::reselectChord);
}

void TSyllabusOptionsChordWidget::reselectChord()
{
    if (currentChord <= 0)
        return;
    updating = true;
    chordList->selectValue(currentChord);
    updating = false;
}

void TSyllabusOptionsChordWidget::loadOptions(const TDrillOptions &options)
{
    // Zero means no chord is shown, so the next item change shows the new chord without storing
    // the old boxes into the newly loaded map.
    currentChord = 0;
    chordSymbols = options.chordSymbols;
    // Moving to row 0 shows its chord through the change handler; when row 0 is already current no
    // change fires, so the chord is shown directly.
    if (chordList->currentRow() != 0)
        chordList->setCurrentRowVisible(0);
    else
        showChord();
}

bool TSyllabusOptionsChordWidget::saveOptions(TDrillOptions &options)
{
    if (!storeChord(true))
        return false;
    // The modified flag is set only when the map really differs.
    if (chordSymbols != options.chordSymbols) {
        options.chordSymbols = chordSymbols;
        options.chordSymbolsModified = true;
    }
    return true;
}
