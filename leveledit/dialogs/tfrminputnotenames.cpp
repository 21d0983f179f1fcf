/*
 * Builds the starting-note names dialog from a table of check boxes, ticks the boxes for the names
 * the caller passes, and on OK returns the ticked names. The constructor lays out the boxes;
 * retranslate then gives them their texts, and connectSlotsByName wires the button box to the
 * on_buttonBox slots through its object name. m_noteBoxes maps each name to its box, and both
 * retranslate and selectedNotes reach the boxes through that map.
 */
#include "leveledit/dialogs/tfrminputnotenames.h"

#include "leveledit/leveleditsupport.h"
#include "ui/uiutils.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>

namespace notenamesimpl {

struct BoxSpec
{
    const char *name;
    const char *text;
    TNoteName note;
    int row;
    int column;
};

// Row 0 holds the naturals. Rows 1 and 2 put each sharp or flat in the column of its letter, so D#
// sits under Db, which sits under D. The table order is also the tab order, and each text is
// translated before it is shown.
const BoxSpec boxes[] = {
    {"cbNoteC", "C", TNoteNameClass::nnC, 0, 0},       {"cbNoteD", "D", TNoteNameClass::nnD, 0, 1},
    {"cbNoteE", "E", TNoteNameClass::nnE, 0, 2},       {"cbNoteF", "F", TNoteNameClass::nnF, 0, 3},
    {"cbNoteG", "G", TNoteNameClass::nnG, 0, 4},       {"cbNoteA", "A", TNoteNameClass::nnA, 0, 5},
    {"cbNoteB", "B", TNoteNameClass::nnB, 0, 6},       {"cbNoteCsh", "C#", TNoteNameClass::nnCsh, 1, 0},
    {"cbNoteDfl", "Db", TNoteNameClass::nnDfl, 1, 1},  {"cbNoteEfl", "Eb", TNoteNameClass::nnEfl, 1, 2},
    {"cbNoteFsh", "F#", TNoteNameClass::nnFsh, 1, 3},  {"cbNoteGfl", "Gb", TNoteNameClass::nnGfl, 1, 4},
    {"cbNoteAfl", "Ab", TNoteNameClass::nnAfl, 1, 5},  {"cbNoteBfl", "Bb", TNoteNameClass::nnBfl, 1, 6},
    {"cbNoteDsh", "D#", TNoteNameClass::nnDsh, 2, 1},  {"cbNoteGsh", "G#", TNoteNameClass::nnGsh, 2, 4},
    {"cbNoteAsh", "A#", TNoteNameClass::nnAsh, 2, 5},
};

QString formText(const char *source)
{
    return QCoreApplication::translate("frmInputNoteNames", source);
}

} // namespace notenamesimpl


TfrmInputNoteNames::TfrmInputNoteNames(const QList<TNoteName> &notes, QWidget *parent)
    : TVelnorForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmInputNoteNames"));
    resize(435, 169);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_group = new QGroupBox(this);
    m_group->setObjectName(QStringLiteral("LMDGroupBox1"));
    auto *inner = new QGridLayout(m_group);
    inner->setObjectName(QStringLiteral("gridLayout_2"));
    QWidget *previous = nullptr;
    // The boxes are created before retranslate runs, because retranslate looks each one up in
    // m_noteBoxes.
    for (const notenamesimpl::BoxSpec &spec : notenamesimpl::boxes) {
        auto *box = new QCheckBox(m_group);
        box->setObjectName(QLatin1String(spec.name));
        inner->addWidget(box, spec.row, spec.column);
        m_noteBoxes.insert(spec.note, box);
        if (previous)
            setTabOrder(previous, box);
        previous = box;
    }
    m_instruction = new QLabel(m_group);
    m_instruction->setObjectName(QStringLiteral("LMDSimpleLabel1"));
    m_instruction->setAlignment(Qt::AlignCenter);
    m_instruction->setWordWrap(true);
    // The instruction spans all seven columns below the three rows of boxes.
    inner->addWidget(m_instruction, 3, 0, 1, 7);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    setTabOrder(previous, m_buttonBox);
    grid->addWidget(m_group, 0, 0);
    grid->addWidget(m_buttonBox, 1, 0);
    retranslate();
    // Works through object names: buttonBox is connected to on_buttonBox_accepted and
    // on_buttonBox_helpRequested.
    QMetaObject::connectSlotsByName(this);
    // A name without a box gets a null pointer from value and is skipped; a name listed twice
    // ticks the same box.
    for (TNoteName note : notes)
        if (QCheckBox *box = m_noteBoxes.value(note))
            box->setChecked(true);
    connectButtonBoxReject(this, m_buttonBox);
}

TfrmInputNoteNames::~TfrmInputNoteNames() = default;

void TfrmInputNoteNames::retranslate()
{
    setWindowTitle(notenamesimpl::formText("Starting Note - Note Names"));
    m_group->setTitle(notenamesimpl::formText("Note"));
    for (const notenamesimpl::BoxSpec &spec : notenamesimpl::boxes)
        m_noteBoxes.value(spec.note)->setText(notenamesimpl::formText(spec.text));
    m_instruction->setText(notenamesimpl::formText("Select your starting notes - you can choose more than one!"));
}

QList<TNoteName> TfrmInputNoteNames::selectedNotes() const
{
    QList<TNoteName> notes;
    // QMap iterates by key, so the result is in ascending TNoteName order, with each name once.
    for (auto it = m_noteBoxes.constBegin(); it != m_noteBoxes.constEnd(); ++it)
        if (it.value()->isChecked())
            notes << it.key();
    return notes;
}

bool TfrmInputNoteNames::execute(QList<TNoteName> &notes, QWidget *parent)
{
    // The QPointer detects the form being destroyed while exec runs, for example along with its
    // parent. The result then counts as not accepted, and the list is kept.
    QPointer<TfrmInputNoteNames> form = new TfrmInputNoteNames(notes, parent);
    const bool accepted = form->exec() == QDialog::Accepted && form;
    if (form) {
        if (accepted)
            notes = form->selectedNotes();
        // deleteLater defers the delete until control returns to the event loop.
        form->deleteLater();
    }
    return accepted;
}

void TfrmInputNoteNames::on_buttonBox_accepted()
{
    // With nothing ticked, the warning shows and the dialog stays open, because accept is not
    // called.
    if (selectedNotes().isEmpty()) {
        showWarning(tr("You must pick some notes!"));
        return;
    }
    accept();
}

void TfrmInputNoteNames::on_buttonBox_helpRequested()
{
    leveledit::showHelpPage(QStringLiteral("general/input_startnote.html"));
}
