/*
 * Builds and runs the "Starting Note" dialog: one staff with auto colouring, two explanatory
 * labels, and OK and Cancel buttons. The staff is given the whole record at construction, and it
 * alone judges the clicked note: note() and validationMessage() both ask the staff. OK and closing
 * the window are refused while the staff reports a problem. Cancel sets m_cancelled before
 * rejecting, so execute can tell a deliberate cancel apart from other ways the dialog ends.
 */
#include "leveledit/dialogs/tfrminputstartnote.h"

#include "leveledit/dialogs/tfrminputrange.h"
#include "leveledit/leveleditsupport.h"
#include "leveledit/selectors/tselectnotewidget.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace startnoteimpl {

QString formText(const char *source)
{
    // Texts are looked up under the form's own translation context.
    return QCoreApplication::translate("frmInputStartNote", source);
}

QLabel *centred(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace startnoteimpl


TfrmInputStartNote::TfrmInputStartNote(const TStartNoteRange &range, QWidget *parent)
    : TVelnorForm(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                              | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmInputStartNote"));
    resize(390, 341);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto *top = rangedialogs::titleRow(this, m_caption, m_btnHelp);
    grid->addLayout(top, 0, 0, 1, 2);
    m_selectNote = new TSelectNoteWidget(this);
    m_selectNote->setObjectName(QStringLiteral("selectNote"));
    m_selectNote->setMinimumSize(0, 0);
    // Unlike the range dialogs, this staff colours an invalid note itself, so no code here sets
    // colours.
    m_selectNote->setAutoColor(true);
    grid->addWidget(m_selectNote, 1, 0);
    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    m_label1 = startnoteimpl::centred(this, "LMDSimpleLabel1");
    m_label2 = startnoteimpl::centred(this, "LMDSimpleLabel2");
    column->addWidget(m_label1);
    column->addWidget(m_label2);
    grid->addLayout(column, 1, 1);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(m_buttons, 2, 0, 1, 2);
    retranslate();
    QMetaObject::connectSlotsByName(this);
    // The buttons are wired by hand, because the slot names do not follow the on_<name>_<signal>
    // pattern.
    connect(m_buttons, &QDialogButtonBox::accepted, this, &TfrmInputStartNote::okClicked);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &TfrmInputStartNote::cancelClicked);
    setWindowTitle(QStringLiteral(" "));
    // This is done last, after the layout and texts, so the staff opens with the record's range
    // and its current start note.
    m_selectNote->setStartNoteRange(range, TClefTypeClass::ctNone);
}

TfrmInputStartNote::~TfrmInputStartNote() = default;

void TfrmInputStartNote::retranslate()
{
    m_caption->setText(tr("Starting Note"));
    m_btnHelp->setToolTip(startnoteimpl::formText("Help"));
    m_label1->setText(startnoteimpl::formText("Select your starting note on the staff.\nIf a note that you have selected turns red, "
                               "then it is not valid."));
    m_label2->setText(startnoteimpl::formText("  It is either out of the range that is specified for this topic, or, it is too high "
                               "or low for the content you have specified."));
}

TPitch TfrmInputStartNote::note() const
{
    return m_selectNote->currentNote();
}

QString TfrmInputStartNote::validationMessage() const
{
    return m_selectNote->startNoteError();
}

bool TfrmInputStartNote::execute(TStartNoteRange &range, QWidget *parent)
{
    // A QPointer guards against the form being destroyed during exec.
    QPointer<TfrmInputStartNote> form = new TfrmInputStartNote(range, parent);
    const int code = form->exec();
    bool result = false;
    // Only an accepted dialog writes into the record, and only its start field.
    if (form && code == QDialog::Accepted) {
        range.start = form->note();
        result = true;
    } else if (form && !form->cancelled()) {
        // Ended some other way: the record's own fixed note still counts.
        result = range.startFixed && !range.start.isNone();
    }
    if (form)
        form->deleteLater();
    return result;
}

// The record is taken by value, so the caller's copy never changes; only noteText receives the
// confirmed note.
bool TfrmInputStartNote::execute(TStartNoteRange range, QString &noteText, QWidget *parent)
{
    if (!execute(range, parent))
        return false;
    noteText = range.start.toText();
    return true;
}

void TfrmInputStartNote::okClicked()
{
    const QString message = validationMessage();
    if (!message.isEmpty()) {
        showWarning(message);
        return;
    }
    accept();
}

void TfrmInputStartNote::cancelClicked()
{
    // The flag is set before reject() because execute reads it once exec has returned.
    m_cancelled = true;
    reject();
}

void TfrmInputStartNote::closeEvent(QCloseEvent *event)
{
    leveledit::acceptCloseUnlessProblem(this, event, validationMessage());
}

void TfrmInputStartNote::on_btnHelp_clicked()
{
    leveledit::showHelpPage(QStringLiteral("general/input_startnote.html"));
}
