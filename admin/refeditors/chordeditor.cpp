/*
 * Edits the chord catalogue as a reference editor. The base editor owns the chord list and calls
 * rows, showRecord, storeRecord, createRecord, usedBy, markDeleted and saveRecords. The details
 * area holds three names, major and minor key contexts, a one-staff stacked-notes view, a voicing
 * list with a two-staff view, and twelve jazz symbol slots with a palette group. Edits go straight
 * into the catalogue's TChord objects and set their modified, deleted or newRecord flags.
 * saveRecords writes those objects and leaves the final clean-up until the commit succeeds.
 * m_voicingLoading keeps the voicing signal handlers from storing or showing a voicing while the
 * voicing list is being changed by code.
 */
#include "admin/refeditors/chordeditor.h"

#include "adminframework/adminmanager.h"
#include "admin/refeditors/scaleeditor.h"
#include "admin/refeditors/staffentry.h"
#include "instruments/chordpads/chordcontextseditor.h"
#include "instruments/chordpads/chordwidgets.h"
#include "notationview/notationwidget.h"
#include "notationview/notepalette.h"
#include "records/appsession.h"
#include "records/catalogue/chordlist.h"
#include "records/catalogue/scale.h"
#include "records/curriculum/syllabuslist.h"
#include "sound/front/audiosystem.h"
#include "soundmidi/chordpatterns.h"
#include "soundmidi/playstring.h"
#include "sound/midiplay.h"
#include "theory/notename.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/tlistwidget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

VELNOR_REGISTER_ADMIN_FORM(TfrmEditorChords, EDITOR_CHORDS, 2);

namespace {
// The symbol that emptying its slot never deletes.
constexpr int keptSymbolNumber = 146;

// Every lookup in this editor goes through the object returned by TChordList::instance(), so the
// form edits the same chord objects that the rest of the program reads.
TChordData *catalogue()
{
    return TChordList::instance();
}

// Parses the play string into MIDI notes. It is true only when firstSoundingIndex finds a sounding
// note in the parsed list.
bool hasNotes(const QString &playString)
{
    TMidiPlayNoteList notes;
    appendPlayString(notes, playString, false);
    return firstSoundingIndex(notes) >= 0;
}
} // namespace

TfrmEditorChords::TfrmEditorChords(int formId, QObject *owner, QWidget *parent) : TReferenceEditor(formId, owner, parent)
{
    setObjectName(QStringLiteral("frmEditorChords"));
    list()->setObjectName(QStringLiteral("lwChords"));
    list()->setMinimumWidth(230);
    insertButton()->setObjectName(QStringLiteral("btnNewChord"));
    deleteButton()->setObjectName(QStringLiteral("btnDeleteChord"));
    QWidget *area = detailsArea();
    static_cast<QFrame *>(area)->setFrameShape(QFrame::NoFrame);
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    // The loop variable is a reference so that each element of m_groups receives the new group
    // box; the later sections fill m_groups[0] to m_groups[5] by index.
    for (QGroupBox *&group : m_groups)
        group = new QGroupBox(area);

    // Names.
    auto *names = new QGridLayout(m_groups[0]);
    // Edit 0 holds the default name, edit 1 the classical name and edit 2 the jazz name;
    // nameField, showRecord and storeRecord map name kinds 0, 2 and 3 onto them in that order.
    const char *const nameObjects[3] = {"leChordName", "leChordNameClassical", "leChordNameJazz"};
    for (int i = 0; i < 3; ++i) {
        m_nameLabels[i] = new QLabel(m_groups[0]);
        m_names[i] = new QLineEdit(m_groups[0]);
        m_names[i]->setObjectName(QLatin1String(nameObjects[i]));
        m_names[i]->setMinimumWidth(130);
        names->addWidget(m_nameLabels[i], i, 0);
        names->addWidget(m_names[i], i, 1);
    }
    grid->addWidget(m_groups[0], 0, 0, 1, 2);

    // Contexts.
    auto *contexts = new QVBoxLayout;
    m_majorContexts = new TChordContextsEditor(m_groups[1]);
    m_majorContexts->setObjectName(QStringLiteral("majorContexts"));
    m_minorContexts = new TChordContextsEditor(m_groups[2]);
    m_minorContexts->setObjectName(QStringLiteral("minorContexts"));
    // Tonality 1 belongs to the major-key editor in group 1 and tonality 2 to the minor-key editor
    // in group 2, which matches the group titles in retranslate.
    m_majorContexts->setTonality(1);
    m_minorContexts->setTonality(2);
    for (int i : {1, 2}) {
        auto *box = new QVBoxLayout(m_groups[i]);
        TChordContextsEditor *editor = i == 1 ? m_majorContexts : m_minorContexts;
        editor->setMaximumSize(230, 180);
        editor->setFrameShape(QFrame::NoFrame);
        editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->addWidget(editor);
        contexts->addWidget(m_groups[i]);
    }
    // Together with the 230-pixel maximum set in the loop, this gives the major editor a fixed
    // width of 230; the minor editor gets only the maximum.
    m_majorContexts->setMinimumWidth(230);
    grid->addLayout(contexts, 0, 2, 3, 1);

    // Stacked notes.
    auto *stacked = new QGridLayout(m_groups[3]);
    m_stacked = new TNotation(m_groups[3]);
    m_stacked->setObjectName(QStringLiteral("notation"));
    m_stacked->setMinimumSize(150, 210);
    stacked->addWidget(m_stacked, 1, 0, 1, 4);
    m_playStacked = new QToolButton(m_groups[3]);
    m_playStacked->setObjectName(QStringLiteral("btnPlayStacked"));
    m_playStacked->setProperty("style", QStringLiteral("btnTool"));
    m_playStacked->setFocusPolicy(Qt::NoFocus);
    // Stretching column 1 pushes the play button into the last column, under the right edge of the
    // notation, which spans columns 0 to 3.
    stacked->setColumnStretch(1, 1);
    stacked->addWidget(m_playStacked, 2, 3);
    grid->addWidget(m_groups[3], 1, 0);

    // Voicings.
    auto *voicings = new QGridLayout(m_groups[4]);
    m_voicings = new QListWidget(m_groups[4]);
    m_voicings->setObjectName(QStringLiteral("lwVoicings"));
    voicings->addWidget(m_voicings, 0, 0);
    m_voiced = new TNotation(m_groups[4]);
    m_voiced->setObjectName(QStringLiteral("notation_voiced"));
    m_voiced->setMinimumSize(150, 210);
    voicings->addWidget(m_voiced, 0, 1, 2, 1);
    auto *nameRow = new QHBoxLayout;
    m_voicingNameLabel = new QLabel(m_groups[4]);
    m_voicingName = new QLineEdit(m_groups[4]);
    m_voicingName->setObjectName(QStringLiteral("leVoicingName"));
    m_voicingEnabled = new QCheckBox(m_groups[4]);
    m_voicingEnabled->setObjectName(QStringLiteral("cbVoicingEnabled"));
    nameRow->addWidget(m_voicingNameLabel);
    nameRow->addWidget(m_voicingName, 1);
    nameRow->addWidget(m_voicingEnabled);
    voicings->addLayout(nameRow, 1, 0);
    auto *voicingButtons = new QHBoxLayout;
    m_newVoicing = new QToolButton(m_groups[4]);
    m_newVoicing->setObjectName(QStringLiteral("btnNewVoicing"));
    m_deleteVoicing = new QToolButton(m_groups[4]);
    m_deleteVoicing->setObjectName(QStringLiteral("btnDeleteVoicing"));
    m_playVoiced = new QToolButton(m_groups[4]);
    m_playVoiced->setObjectName(QStringLiteral("btnPlayVoiced"));
    m_playVoiced->setFocusPolicy(Qt::NoFocus);
    for (QToolButton *b : {m_newVoicing, m_deleteVoicing, m_playVoiced})
        b->setProperty("style", QStringLiteral("btnTool"));
    voicingButtons->addWidget(m_newVoicing);
    voicingButtons->addWidget(m_deleteVoicing);
    voicingButtons->addStretch(1);
    voicingButtons->addWidget(m_playVoiced);
    voicings->addLayout(voicingButtons, 2, 0, 1, 2);
    grid->addWidget(m_groups[4], 1, 1);

    // Palette and instruction.
    auto *paletteRow = new QHBoxLayout;
    m_palette = new TfrmNotePalette(area);
    m_palette->setObjectName(QStringLiteral("notePalette"));
    m_palette->setButtonLayout(TfrmNotePalette::V5AccsAll);
    m_palette->setOptions(TNotePaletteOptions(TNotePaletteOptions::DefaultMask));
    m_instruction = new QLabel(area);
    m_instruction->setObjectName(QStringLiteral("label_6"));
    m_instruction->setAlignment(Qt::AlignCenter);
    m_instruction->setWordWrap(true);
    QPalette red = m_instruction->palette();
    red.setColor(QPalette::Active, QPalette::WindowText, QColor(255, 0, 0));
    red.setColor(QPalette::Inactive, QPalette::WindowText, QColor(255, 0, 0));
    red.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    m_instruction->setPalette(red);
    paletteRow->addWidget(m_palette);
    paletteRow->addWidget(m_instruction, 1);
    grid->addLayout(paletteRow, 2, 0, 1, 2);

    // Symbols.
    auto *symbols = new QGridLayout(m_groups[5]);
    // qMax keeps the limit at least 1 when the connection reports a length of 0 or less.
    const int symbolLength = qMax(1, TChordSymbol::textMaxLength(connection()));
    // Twelve symbol slots sit side by side: the preview frame is in row 0 and its edit in row 1 of
    // column i, and column 12 is left for the jazz group label and combo.
    for (int i = 0; i < 12; ++i) {
        m_symbolFrames[i] = new TChordFrame(m_groups[5]);
        m_symbolFrames[i]->setObjectName(QStringLiteral("chordSymbol%1").arg(i + 1));
        m_symbolFrames[i]->setFrameShape(QFrame::Box);
        m_symbolFrames[i]->setFrameShadow(QFrame::Sunken);
        m_symbolFrames[i]->setJazz(true);
        m_symbolEdits[i] = new QLineEdit(m_groups[5]);
        m_symbolEdits[i]->setObjectName(QStringLiteral("leChordSymbol%1").arg(i + 1));
        m_symbolEdits[i]->setAlignment(Qt::AlignCenter);
        m_symbolEdits[i]->setMaxLength(symbolLength);
        m_symbolEdits[i]->setProperty("VelnorEditIndex", i);
        symbols->addWidget(m_symbolFrames[i], 0, i);
        symbols->addWidget(m_symbolEdits[i], 1, i);
        // textEdited fires only on user typing, so the setText calls in showRecord do not reach
        // this preview; showRecord sets the frames itself.
        connect(m_symbolEdits[i], &QLineEdit::textEdited, this,
                [this, i](const QString &text) { m_symbolFrames[i]->setChord(text); });
    }
    m_jazzGroupLabel = new QLabel(m_groups[5]);
    m_jazzGroup = new TComboBox(m_groups[5]);
    m_jazzGroup->setObjectName(QStringLiteral("jazzUIGroup"));
    // Value 0 is the group for chords that are kept out of the jazz palette combo; the other
    // values are the groups that storeRecord writes to JAZZ_UI_GROUP.
    m_jazzGroup->setValueItems({TIntText(0, tr("Not shown in combo")), TIntText(1, tr("Major")),
                                TIntText(2, tr("Minor")), TIntText(3, tr("Sevenths")), TIntText(4, tr("Others"))},
                               0, 0);
    symbols->addWidget(m_jazzGroupLabel, 0, 12);
    symbols->addWidget(m_jazzGroup, 1, 12);
    grid->addWidget(m_groups[5], 3, 0, 1, 3);

    const int nameLength = qMax(1, TChord::nameMaxLength(connection()));
    for (QLineEdit *edit : m_names)
        edit->setMaxLength(nameLength);
    m_voicingName->setMaxLength(qMax(1, TChordVoicing::nameMaxLength(connection())));

    // Staff 0 of the stacked view is a treble staff. The voiced view has a treble staff 0 and a
    // bass staff 1, which map to NOTES_MP_T and NOTES_MP_B. Both views share the one note palette.
    refeditors::setUpStaff(m_stacked, {TClefTypeClass::ctTreble}, true);
    refeditors::setUpStaff(m_voiced, {TClefTypeClass::ctTreble, TClefTypeClass::ctBass}, true);
    m_stacked->setNotePalette(m_palette);
    m_voiced->setNotePalette(m_palette);

    // Typing in the default name renames the list row at once, before anything is stored.
    connect(m_names[0], &QLineEdit::textEdited, this, [this](const QString &text) { setCurrentRowText(text); });
    connect(m_voicings, &QListWidget::currentItemChanged, this, &TfrmEditorChords::voicingChanged);
    // The voicing item is renamed live only when the voicing widgets hold user input and not text
    // that is being loaded.
    connect(m_voicingName, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!isLoading() && !m_voicingLoading && m_voicings->currentItem())
            m_voicings->currentItem()->setText(text);
    });
    connect(m_newVoicing, &QToolButton::clicked, this, [this] { newVoicing(); });
    connect(m_deleteVoicing, &QToolButton::clicked, this, &TfrmEditorChords::deleteVoicing);
    connect(m_playVoiced, &QToolButton::clicked, this, &TfrmEditorChords::playVoiced);
    connect(m_playStacked, &QToolButton::clicked, this, &TfrmEditorChords::playStacked);
    resize(1099, 563);
    finishSetup();
}

TfrmEditorChords::~TfrmEditorChords()
{
    // Both notations are detached from the shared palette before the form's widgets are torn down.
    m_stacked->setNotePalette(nullptr);
    m_voiced->setNotePalette(nullptr);
}

bool TfrmEditorChords::event(QEvent *e)
{
    // Each show event widens the chord list from the 230 set in the constructor to 270.
    if (e->type() == QEvent::Show)
        list()->setMinimumWidth(270);
    return TReferenceEditor::event(e);
}

void TfrmEditorChords::retranslate()
{
    const char *c = "frmEditorChords";
    auto t = [c](const char *text) { return QCoreApplication::translate(c, text); };
    retranslateFrame();
    captionLabel()->setText(t("Chord Editor"));
    // The window title is set only when no load is in progress.
    if (!isLoading())
        setWindowTitle(t("Chord Editor"));
    const char *const titles[6] = {"Names", "Major Key Contexts", "Minor Key Contexts", "Stacked Notes", "Voicings", "Symbols"};
    for (int i = 0; i < 6; ++i)
        m_groups[i]->setTitle(t(titles[i]));
    const char *const labels[3] = {"Default:", "Classical:", "Jazz:"};
    for (int i = 0; i < 3; ++i)
        m_nameLabels[i]->setText(t(labels[i]));
    m_voicingNameLabel->setText(t("Name"));
    m_voicingEnabled->setText(t("Enabled"));
    m_jazzGroupLabel->setText(t("Jazz chord palette group"));
    m_instruction->setText(t("The root of the chord can be any note.  To ensure correct transposition, chords must be "
                             "entered with a tonic note of C.  For example, a Major 1st Inversion chord would be E G C."));
    m_playStacked->setToolTip(t("Play the stacked notes"));
    m_playVoiced->setToolTip(t("Play the voicing"));
    m_newVoicing->setToolTip(t("New voicing"));
    m_deleteVoicing->setToolTip(t("Delete voicing"));
    m_playStacked->setText(QStringLiteral("\u25B6"));
    m_playVoiced->setText(QStringLiteral("\u25B6"));
    m_newVoicing->setText(QStringLiteral("+"));
    m_deleteVoicing->setText(QStringLiteral("\u2212"));
}

QLineEdit *TfrmEditorChords::nameField(int kind) const
{
    // Kind 2 maps to the classical edit and kind 3 to the jazz edit. Any other kind, for example 0
    // or 1, gets the default-name edit.
    return kind == 2 ? m_names[1] : kind == 3 ? m_names[2] : m_names[0];
}

TReferenceEditor::Texts TfrmEditorChords::texts() const
{
    // The messages follow the order that the base's Texts takes them in: no new number, delete
    // confirmation, delete refused, save failed, commit failed.
    return {tr("We couldn't get a new chord number."), tr("Are you sure you wish to delete the '%1' chord?"),
            tr("You may not delete the chord '%1'."), tr("We couldn't save chord details."),
            tr("We couldn't commit chord details.")};
}

QList<QPair<int, QString>> TfrmEditorChords::rows() const
{
    QList<QPair<int, QString>> out;
    // Chords flagged by markDeleted stay in the catalogue until the save finishes, but they are
    // left out of the rows, so they drop out of the list as soon as it is refilled.
    for (const TChord *chord : catalogue()->chords)
        if (!chord->deleted)
            out.append({chord->CHORD_NUM, chord->nameOfKind(0)});
    return out;
}

TChord *TfrmEditorChords::currentChord() const
{
    // The result is null when no row is current or the number is not in the catalogue.
    return catalogue()->chords.findChord(currentNumber());
}

TChordVoicing *TfrmEditorChords::voicingOfItem(QListWidgetItem *item) const
{
    const TChord *chord = currentChord();
    if (!chord || !item)
        return nullptr;
    // Each voicing item keeps its VOICING_NUM in ValueRole, so the voicing is found by number in
    // the current chord and not by row.
    return chord->voicings.findVoicing(item->data(TListWidget::ValueRole).toInt());
}

TChordVoicing *TfrmEditorChords::currentVoicing() const
{
    return voicingOfItem(m_voicings->currentItem());
}

void TfrmEditorChords::fillVoicings(const TChord *chord)
{
    // The flag makes voicingChanged ignore the current-item changes caused by clear and
    // setCurrentRow, so nothing is stored into a voicing while the list is rebuilt.
    m_voicingLoading = true;
    m_voicings->clear();
    // Clearing both staves first means that a chord without voicings shows empty staves and not
    // the previous chord's notes.
    refeditors::setStaffPlayString(m_voiced, 0, QString());
    refeditors::setStaffPlayString(m_voiced, 1, QString());
    for (const TChordVoicing *voicing : chord->voicings) {
        auto *item = new QListWidgetItem(voicing->VOICING_NAME, m_voicings);
        item->setData(TListWidget::ValueRole, voicing->VOICING_NUM);
    }
    if (m_voicings->count() > 0) {
        m_voicings->setCurrentRow(0);
        showVoicing(chord->voicings.at(0));
    }
    m_voicingLoading = false;
}

// Fills every detail widget from the chord. EDITABLE enables the default name, the symbols, the
// jazz group, both context editors and the stacked staff; the classical and jazz name edits are
// not enabled or disabled here.
void TfrmEditorChords::showRecord(int number)
{
    const TChord *chord = catalogue()->chords.findChord(number);
    if (!chord)
        return;
    const bool editable = chord->EDITABLE;
    m_names[0]->setText(chord->nameOfKind(0));
    m_names[1]->setText(chord->nameOfKind(2));
    m_names[2]->setText(chord->nameOfKind(3));
    m_names[0]->setEnabled(editable);
    refeditors::setStaffPlayString(m_stacked, 0, chord->NOTES_MP);
    fillVoicings(chord);
    for (int i = 0; i < 12; ++i) {
        // Slots past the end of the chord's symbol list show an empty frame with number 0. For
        // example, a chord with 3 symbols leaves slots 3 to 11 empty.
        const TChordSymbol *symbol = i < chord->symbols.count() ? chord->symbols.at(i) : nullptr;
        m_symbolFrames[i]->setChord(symbol ? symbol->SYMBOL : QString());
        m_symbolFrames[i]->setChordNumber(symbol ? symbol->SYMBOL_NUM : 0);
        m_symbolEdits[i]->setText(symbol ? symbol->SYMBOL : QString());
        m_symbolEdits[i]->setEnabled(editable);
    }
    m_jazzGroup->selectValue(chord->JAZZ_UI_GROUP);
    m_jazzGroup->setEnabled(editable);
    m_majorContexts->loadChord(*chord);
    m_minorContexts->loadChord(*chord);
    m_majorContexts->setEnabled(editable);
    m_minorContexts->setEnabled(editable);
    refeditors::setStaffEditable(m_stacked, editable, true);
}

void TfrmEditorChords::showVoicing(const TChordVoicing *voicing)
{
    if (!voicing)
        return;
    // The previous flag value is restored rather than cleared, so a call from fillVoicings, which
    // keeps the flag set, leaves it set.
    const bool wasLoading = m_voicingLoading;
    m_voicingLoading = true;
    refeditors::setStaffPlayString(m_voiced, 0, voicing->NOTES_MP_T);
    refeditors::setStaffPlayString(m_voiced, 1, voicing->NOTES_MP_B);
    refeditors::setStaffEditable(m_voiced, voicing->EDITABLE, true);
    m_voicingName->setText(voicing->VOICING_NAME);
    m_voicingEnabled->setChecked(voicing->ENABLED);
    m_voicingLoading = wasLoading;
}

// Copies the voicing widgets into the voicing and sets the chord's modified flag on each real
// change. It returns a warning text, or an empty string when there is nothing to report or the
// chord or voicing is null.
QString TfrmEditorChords::storeVoicing(TChord *chord, TChordVoicing *voicing)
{
    if (!chord || !voicing)
        return QString();
    QString problem;
    if (voicing->EDITABLE) {
        // Staves are compared by spelling, so a staff that spells the same notes leaves the field
        // and the modified flag alone. A staff with no sounding note is stored as an empty string.
        auto storeStaff = [chord](QString &field, const QString &staff) {
            if (!refeditors::sameSpelling(field, staff)) {
                field = hasNotes(staff) ? staff : QString();
                chord->modified = true;
            }
        };
        storeStaff(voicing->NOTES_MP_T, refeditors::staffPlayString(m_voiced, 0));
        storeStaff(voicing->NOTES_MP_B, refeditors::staffPlayString(m_voiced, 1));
        // Only the two staves together must sound. For example, an empty top staff with notes on
        // the bass staff passes. The changed staves have already been stored when this warning is
        // set.
        if (!hasNotes(voicing->NOTES_MP_T + QLatin1Char(' ') + voicing->NOTES_MP_B))
            problem = tr("The voicing has no notes!");
    }
    // The enabled flag and the name are stored even for voicings that are not editable.
    if (m_voicingEnabled->isChecked() != voicing->ENABLED) {
        voicing->ENABLED = m_voicingEnabled->isChecked();
        chord->modified = true;
    }
    if (m_voicingName->text() != voicing->VOICING_NAME) {
        voicing->VOICING_NAME = m_voicingName->text();
        chord->modified = true;
    }
    return problem;
}

// Stores the form into the chord and returns the first problem found, or an empty string. The
// names are stored even for chords that are not editable; symbols, jazz group, stacked notes and
// contexts are stored only for editable ones.
QString TfrmEditorChords::storeRecord(int number)
{
    TChordData *data = catalogue();
    TChord *chord = data->chords.findChord(number);
    if (!chord)
        return QString();
    QString problem;
    const int kinds[3] = {0, 2, 3};
    for (int i = 0; i < 3; ++i) {
        if (m_names[i]->text() != chord->nameOfKind(kinds[i])) {
            chord->setNameOfKind(kinds[i], m_names[i]->text());
            chord->modified = true;
        }
    }
    if (chord->EDITABLE) {
        for (int i = 0; i < 12; ++i) {
            const QString text = m_symbolEdits[i]->text().trimmed();
            TChordSymbol *symbol = i < chord->symbols.count() ? chord->symbols.at(i) : nullptr;
            if (!text.isEmpty() && symbol) {
                // A slot whose symbol was flagged deleted by an earlier empty edit is brought back
                // when text is typed into it again.
                if (symbol->SYMBOL != text || symbol->deleted) {
                    symbol->SYMBOL = text;
                    symbol->modified = true;
                    symbol->deleted = false;
                }
            } else if (!text.isEmpty()) {
                // The symbol joins the chord only with a valid number.
                TTaskResult result;
                const int symbolNumber = data->newSymbolNumber(result, connection());
                if (symbolNumber < 1) {
                    problem = tr("We couldn't get a new chord symbol number.");
                    // A failed number leaves the typed text unstored. The loop still goes on with
                    // the other slots, and the problem is returned after the voicing check.
                    continue;
                }
                auto *added = new TChordSymbol(chord->CHORD_NUM, symbolNumber, text);
                added->newRecord = true;
                chord->symbols.append(added);
            } else if (symbol && symbol->SYMBOL_NUM != keptSymbolNumber && !symbol->deleted) {
                symbol->SYMBOL.clear();
                symbol->deleted = true;
            }
        }
        const int group = m_jazzGroup->currentValue(0);
        if (group != chord->JAZZ_UI_GROUP) {
            chord->JAZZ_UI_GROUP = group;
            chord->modified = true;
        }
        const QString notes = refeditors::staffPlayString(m_stacked, 0);
        // Unlike the voicing staves, the stacked notes are stored as read from the staff, with no
        // sounding-note check.
        if (!refeditors::sameSpelling(chord->NOTES_MP, notes)) {
            chord->NOTES_MP = notes;
            chord->modified = true;
        }
    }
    const QString voicingProblem = storeVoicing(chord, currentVoicing());
    // A voicing problem is returned at once, before the contexts are saved and before the chord's
    // own validation and the duplicate-name check run.
    if (!voicingProblem.isEmpty())
        return voicingProblem;
    if (chord->EDITABLE) {
        m_majorContexts->saveChord(*chord);
        m_minorContexts->saveChord(*chord);
    }
    if (problem.isEmpty())
        problem = chord->validate(connection());
    // duplicateNameIndex is given this chord's position and reports another chord with the same
    // name through a non-negative index.
    if (problem.isEmpty() && data->chords.duplicateNameIndex(data->chords.indexOf(chord)) >= 0)
        problem = QStringLiteral("You cannot have two chords with the same Name");
    return problem;
}

QWidget *TfrmEditorChords::mainField() const
{
    return m_names[0];
}

void TfrmEditorChords::voicingChanged(QListWidgetItem *current, QListWidgetItem *previous)
{
    if (isLoading() || m_voicingLoading)
        return;
    // The widgets still show the previous voicing, so they are stored into that voicing before the
    // new one is shown.
    const QString problem = storeVoicing(currentChord(), voicingOfItem(previous));
    if (problem.isEmpty()) {
        showVoicing(voicingOfItem(current));
        return;
    }
    m_pendingVoicing = previous;
    // The list has already moved to the new item. Selecting the previous item again is deferred to
    // the event loop instead of being done inside this change signal.
    QTimer::singleShot(0, this, &TfrmEditorChords::selectVoicingItem);
    showWarning(problem);
}

void TfrmEditorChords::selectVoicingItem()
{
    if (!m_pendingVoicing)
        return;
    // With the flag set, moving back does not trigger another store. The widgets still hold the
    // previous voicing's content, so nothing needs to be shown again.
    m_voicingLoading = true;
    m_voicings->setCurrentItem(m_pendingVoicing);
    m_pendingVoicing = nullptr;
    m_voicingLoading = false;
}

bool TfrmEditorChords::newVoicing()
{
    TChord *chord = currentChord();
    if (!chord)
        return false;
    // The voicing being left is stored first. If it has a problem, no new voicing is made.
    const QString problem = storeVoicing(chord, currentVoicing());
    if (!problem.isEmpty()) {
        showWarning(problem);
        return false;
    }
    TTaskResult result;
    const int key = catalogue()->newVoicingNumber(result, connection());
    if (key <= 0) {
        showTaskError(tr("We couldn't get a new chord voicing number."), result);
        return false;
    }
    auto *voicing = new TChordVoicing;
    voicing->VOICING_NUM = key;
    voicing->VOICING_NAME = tr(" < NEW VOICING > ");
    chord->voicings.append(voicing);
    chord->modified = true;
    auto *item = new QListWidgetItem(voicing->VOICING_NAME, m_voicings);
    item->setData(TListWidget::ValueRole, key);
    // Making the item current fires voicingChanged. That stores the voicing just stored, which
    // finds no change, and then shows the new voicing.
    m_voicings->setCurrentItem(item);
    // The placeholder name is selected and focused so that typing replaces it.
    m_voicingName->selectAll();
    m_voicingName->setFocus(Qt::OtherFocusReason);
    return true;
}

void TfrmEditorChords::deleteVoicing()
{
    TChord *chord = currentChord();
    TChordVoicing *voicing = currentVoicing();
    if (!chord || !voicing)
        return;
    if (!voicing->EDITABLE) {
        showWarning(tr("You may not delete the voicing '%1'.").arg(voicing->VOICING_NAME));
        return;
    }
    // A chord must keep at least one voicing, so the last one cannot be deleted.
    if (chord->voicings.count() <= 1) {
        showWarning(tr("Each chord must have at least one voicing."));
        return;
    }
    if (!askQuestion(tr("Are you sure you wish to delete the '%1' voicing?").arg(voicing->VOICING_NAME)))
        return;
    // Removing the current item changes the current row. The flag keeps voicingChanged from
    // storing the shown widgets or showing a voicing halfway through the removal.
    m_voicingLoading = true;
    delete m_voicings->takeItem(m_voicings->currentRow());
    delete chord->voicings.takeAt(chord->voicings.indexOfVoicing(voicing->VOICING_NUM));
    chord->modified = true;
    // Shows whichever voicing the list moved to after the removal.
    showVoicing(currentVoicing());
    m_voicingLoading = false;
}

void TfrmEditorChords::playVoiced()
{
    TMidiPlay *player = TAudioSystem::instance()->midiPlay();
    if (!player)
        return;
    // Any playback in progress is stopped, even when there turns out to be nothing to play.
    player->stop();
    TMidiPlayNoteList notes;
    // The treble and bass staves go into one note list, which makeChord reshapes before it is
    // played.
    appendPlayString(notes, refeditors::staffPlayString(m_voiced, 0), false);
    appendPlayString(notes, refeditors::staffPlayString(m_voiced, 1), false);
    if (notes.isEmpty())
        return;
    makeChord(notes, false, true, 1);
    player->playNotes(notes);
}

void TfrmEditorChords::playStacked()
{
    TMidiPlay *player = TAudioSystem::instance()->midiPlay();
    if (!player)
        return;
    player->stop();
    TMidiPlayNoteList notes;
    appendPlayString(notes, refeditors::staffPlayString(m_stacked, 0), false);
    if (notes.isEmpty())
        return;
    applyChordPlayStyle(notes, 4);
    player->playNotes(notes);
}

int TfrmEditorChords::newNumber(TTaskResult &result)
{
    return catalogue()->newChordNumber(result, connection());
}

// New chords are editable and named with a placeholder. If no voicing number can be had, the error
// is shown but the chord is still added, without a voicing.
QString TfrmEditorChords::createRecord(int number)
{
    auto *chord = new TChord;
    chord->CHORD_NUM = number;
    chord->setNameOfKind(0, tr(" < NEW CHORD > "));
    chord->EDITABLE = true;
    chord->newRecord = true;
    TTaskResult result;
    const int voicingNumber = catalogue()->newVoicingNumber(result, connection());
    if (voicingNumber > 0) {
        auto *voicing = new TChordVoicing;
        voicing->VOICING_NUM = voicingNumber;
        voicing->VOICING_NAME = tr("Default");
        chord->voicings.append(voicing);
    } else {
        showTaskError(tr("We couldn't get a new chord voicing number."), result);
    }
    catalogue()->chords.append(chord);
    // The returned name becomes the text of the new list row.
    return chord->nameOfKind(0);
}

bool TfrmEditorChords::isEditable(int number) const
{
    const TChord *chord = catalogue()->chords.findChord(number);
    return chord && chord->EDITABLE;
}

QString TfrmEditorChords::recordName(int number) const
{
    const TChord *chord = catalogue()->chords.findChord(number);
    return chord ? chord->nameOfKind(0) : QString();
}

QString TfrmEditorChords::usedBy(int number) const
{
    // An empty return means the chord may be deleted. Chord-scale relations are checked before the
    // level tables.
    if (TChordScaleRelationList::instance()->findRelation(number))
        return tr("The chord '%1' cannot be deleted: chord-scale relations of the catalogue refer to it.")
            .arg(recordName(number));
    // Looks up CHORD_NUM in the three level tables. A non-empty result describes the user and goes
    // into the message.
    const QString use = refeditorsLevelUse(connection(),
                                           {QStringLiteral("L_CHORD"), QStringLiteral("L_CHORD_CONTEXT"),
                                            QStringLiteral("L_HARMONY_CHORD")},
                                           QStringLiteral("CHORD_NUM"), number);
    if (use.isEmpty())
        return QString();
    return tr("The chord '%1' cannot be deleted: %2 uses it.").arg(recordName(number), use);
}

void TfrmEditorChords::markDeleted(int number)
{
    // Only the flag is set here. The chord leaves the catalogue in saveRecords' finishing step,
    // after a successful save.
    if (TChord *chord = catalogue()->chords.findChord(number))
        chord->deleted = true;
}

bool TfrmEditorChords::hasChanges() const
{
    for (const TChord *chord : catalogue()->chords)
        if (chord->isChanged())
            return true;
    return false;
}

bool TfrmEditorChords::saveRecords(TTaskResult &result, TSqlQuery &query)
{
    // The catalogue's own save, with its last steps (flags cleared, deleted chords dropped, symbols
    // enabled in the session's syllabi) held back until the commit succeeded: a failed commit leaves
    // every chord as it was, so that the next save writes it again.
    TChordData *data = catalogue();
    QList<TChord *> saved;
    QList<TChord *> gone;
    auto revert = [&saved]() {
        for (TChord *chord : qAsConst(saved))
            chord->revertSave();
        return false;
    };
    // Works from the last chord to the first. Each chord goes into saved before writeRows, so a
    // chord whose write fails is reverted along with the ones before it.
    for (int i = data->chords.size() - 1; i >= 0; --i) {
        TChord *chord = data->chords.at(i);
        // The flag is read before beginSave runs, and gone holds the chords that were flagged at
        // that point.
        const bool wasDeleted = chord->deleted;
        chord->beginSave();
        saved.append(chord);
        if (!chord->writeRows(result, query))
            return revert();
        if (wasDeleted)
            gone.append(chord);
    }
    // A copy of the list is kept so that a failed addDrillChordSymbols or an undo can put it back.
    const QList<int> numbersBefore = data->newSymbolNumbers;
    // Symbol numbers of chords being deleted are taken out of newSymbolNumbers before
    // addDrillChordSymbols runs.
    for (const TChord *chord : qAsConst(gone))
        for (const TChordSymbol *symbol : chord->symbols)
            data->newSymbolNumbers.removeOne(symbol->SYMBOL_NUM);
    QList<int> enabled;
    if (!data->addDrillChordSymbols(result, query, [&enabled](const QList<int> &numbers) { enabled += numbers; })) {
        data->newSymbolNumbers = numbersBefore;
        return revert();
    }
    // The session's syllabus list is taken now and kept alive by the shared pointer for the
    // deferred finish.
    QSharedPointer<TSyllabusList> syllabi;
    if (TAppSession *s = session())
        syllabi = s->syllabusList();
    // Everything is captured by value because finish may run only after this method has returned.
    auto finish = [data, saved, gone, enabled, syllabi]() {
        for (TChord *chord : saved)
            chord->endSave();
        for (TChord *chord : gone) {
            data->chords.items.removeOne(chord);
            // A removed chord is deleted only when the chord list owns its items.
            if (data->chords.owning)
                delete chord;
        }
        // Each number reported by addDrillChordSymbols is switched on in every syllabus's drill
        // options.
        if (syllabi)
            for (TSyllabus *syllabus : *syllabi)
                for (int number : enabled)
                    syllabus->drillOptions.chordSymbols[number] = true;
    };
    // Inside a save step the finish waits for success, and an undo restores the symbol numbers and
    // reverts each chord. Without a step the finish runs at once.
    if (TRecordSaveStep *step = TRecordSaveStep::current()) {
        step->onUndo([data, saved, numbersBefore]() {
            data->newSymbolNumbers = numbersBefore;
            for (TChord *chord : saved)
                chord->revertSave();
        });
        step->onSuccess(finish);
    } else {
        finish();
    }
    return true;
}

void TfrmEditorChords::afterCommit(bool wrote)
{
    // The list is sorted by name only when something was written.
    if (wrote)
        catalogue()->chords.sortByName();
}

void TfrmEditorChords::afterClose()
{
    if (TAppSession *s = session())
        s->reloadChords();
}

bool TfrmEditorChords::reloadCatalogue(TTaskResult &result)
{
    // The chord-scale relations point at the chords: they are read again with them.
    const bool ok = catalogue()->load(result, connection()) && TChordScaleRelationList::instance()->load(result, connection());
    if (ok)
        catalogue()->translate();
    // The list is refilled even after a failed load, so it shows whatever the catalogue now holds.
    fillList(0);
    return ok;
}
