/*
 * Runs the range dialog in which a level's note range is set: two note pickers for the bottom and
 * top notes and, when vocal ranges are allowed, a choice between a vocal and a custom range.
 * m_range holds the working range. setRange loads it into the pickers and buttons, each picker's
 * clicks write back its end and update the other picker's limit, and updateNoteColours turns notes
 * red for an invalid range. m_updating stops picker signals and redisplays from feeding back while
 * the dialog itself is changing the pickers.
 */
#include "leveledit/dialogs/tfrminputrange.h"

#include "leveledit/leveleditsupport.h"
#include "leveledit/selectors/tselectnotewidget.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace rangedialogs {

void uncheckBoth(QRadioButton *a, QRadioButton *b)
{
    // A checked auto-exclusive radio button cannot be unchecked, so exclusivity is switched off
    // while both are cleared and switched back on afterwards.
    a->setAutoExclusive(false);
    b->setAutoExclusive(false);
    a->setChecked(false);
    b->setChecked(false);
    a->setAutoExclusive(true);
    b->setAutoExclusive(true);
}

QToolButton *helpButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("btnHelp"));
    button->setIconSize(QSize(20, 20));
    button->setProperty("style", QStringLiteral("btnTool"));
    // The button is always created, but it stays hidden unless help is permitted.
    button->setVisible(leveledit::permits(leveledit::Permission::ShowHelp));
    return button;
}

void fitInstructions(QLabel *label, int width)
{
    // The column is narrow: it widens for a word that does not fit and grows tall enough for the text.
    const QFontMetrics metrics(label->font());
    int widest = width;
    // Example: with width 100, a word 120 pixels wide gives a maximum width of 124, and the
    // minimum height is whatever the wrapped text needs at that width.
    for (const QString &word : label->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widest = qMax(widest, metrics.horizontalAdvance(word) + 4);
    label->setMaximumWidth(widest);
    label->setMinimumHeight(label->heightForWidth(widest));
}

QLabel *caption(QWidget *parent)
{
    // This text is replaced by retranslate.
    auto *label = new QLabel(QStringLiteral("PLACEHOLDER"), parent);
    label->setObjectName(QStringLiteral("windowCaption"));
    label->setProperty("style", QStringLiteral("heading1"));
    return label;
}

QHBoxLayout *titleRow(QWidget *parent, QLabel *&caption, QToolButton *&help)
{
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout_5"));
    caption = rangedialogs::caption(parent);
    help = helpButton(parent);
    row->addWidget(caption);
    row->addStretch(1);
    row->addWidget(help);
    return row;
}

} // namespace rangedialogs

namespace inputrangeimpl {

QString formText(const char *source)
{
    return QCoreApplication::translate("frmInputRange", source);
}

TSelectNoteWidget *picker(QWidget *parent, const char *name)
{
    auto *widget = new TSelectNoteWidget(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setMinimumSize(132, 230);
    widget->setAutoColor(false);
    return widget;
}

} // namespace inputrangeimpl


TfrmInputRange::TfrmInputRange(QWidget *parent)
    : TVelnorForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint)
{
    // Set while the widgets are built, so the note slots, showBottomNote and showTopNote ignore
    // anything raised before setRange runs.
    m_updating = true;
    setObjectName(QStringLiteral("frmInputRange"));
    resize(416, 322);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto *top = rangedialogs::titleRow(this, m_caption, m_btnHelp);
    grid->addLayout(top, 0, 1, 1, 3);
    auto *options = new QWidget(this);
    options->setObjectName(QStringLiteral("widget"));
    auto *column = new QVBoxLayout(options);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setContentsMargins(0, 0, 0, 0);
    m_rangeVocal = new QRadioButton(options);
    m_rangeVocal->setObjectName(QStringLiteral("rangeVocal"));
    m_rangeCustom = new QRadioButton(options);
    m_rangeCustom->setObjectName(QStringLiteral("rangeCustom"));
    m_instructions = new QLabel(options);
    m_instructions->setObjectName(QStringLiteral("rangeInstructions"));
    m_instructions->setMaximumWidth(100);
    m_instructions->setAlignment(Qt::AlignCenter);
    m_instructions->setWordWrap(true);
    column->addWidget(m_rangeVocal);
    column->addWidget(m_rangeCustom);
    column->addStretch(1);
    column->addWidget(m_instructions);
    m_bottomNote = inputrangeimpl::picker(this, "bottomNote");
    m_topNote = inputrangeimpl::picker(this, "topNote");
    grid->addWidget(options, 1, 1);
    grid->addWidget(m_bottomNote, 1, 2);
    grid->addWidget(m_topNote, 1, 3);
    retranslate();
    QMetaObject::connectSlotsByName(this);
    // The window title is blank; the caption row inside the dialog carries the heading.
    setWindowTitle(QStringLiteral(" "));
    m_updating = false;
    // Starts from a default range with vocal not allowed, so the pickers show the default bottom
    // and top notes until execute passes the real range.
    setRange(TStartNoteRange(), false);
}

TfrmInputRange::~TfrmInputRange() = default;

void TfrmInputRange::retranslate()
{
    m_caption->setText(tr("Range"));
    m_btnHelp->setToolTip(inputrangeimpl::formText("Help"));
    m_rangeVocal->setText(inputrangeimpl::formText("Vocal Range"));
    m_rangeCustom->setText(inputrangeimpl::formText("Custom Range"));
    m_instructions->setText(inputrangeimpl::formText("If a single note turns red, your notes are either the same, or overlapping.  "
                                     "If both notes go red, your range is too small for the content you have "
                                     "specified.  "));
    rangedialogs::fitInstructions(m_instructions, 100);
    m_bottomNote->setTitle(inputrangeimpl::formText("&Bottom Note"));
    m_topNote->setTitle(inputrangeimpl::formText("&Top Note"));
}

bool TfrmInputRange::execute(TStartNoteRange &range, QWidget *parent, bool allowVocal)
{
    QPointer<TfrmInputRange> form = new TfrmInputRange(parent);
    form->setRange(range, allowVocal);
    const bool accepted = form->exec() == QDialog::Accepted && form;
    if (form) {
        if (accepted) {
            // Without the vocal option, the returned range is always custom, whatever type came
            // in.
            range = form->range();
            if (!allowVocal)
                range.range.rangeType = TPitchRange::rtCustom;
        }
        form->deleteLater();
    }
    return accepted;
}

void TfrmInputRange::setRange(const TStartNoteRange &range, bool allowVocal)
{
    m_range = range;
    // A custom range, or any range when vocal is not allowed, that has both ends unset starts from
    // the default bottom and top notes; a range with only one end unset is left as it is.
    if ((m_range.range.rangeType == TPitchRange::rtCustom || !allowVocal) && m_range.range.low.isNone()
        && m_range.range.high.isNone()) {
        m_range.range.low = TStartNoteRange::defaultBottom();
        m_range.range.high = TStartNoteRange::defaultTop();
    }
    showBottomNote();
    showTopNote();
    updateNoteColours();
    m_rangeVocal->setVisible(allowVocal);
    m_rangeCustom->setVisible(allowVocal);
    // Both buttons are cleared first, so a range type that is neither vocal nor custom leaves
    // neither button checked.
    rangedialogs::uncheckBoth(m_rangeVocal, m_rangeCustom);
    if (m_range.range.rangeType == TPitchRange::rtVocal)
        m_rangeVocal->setChecked(true);
    else if (m_range.range.rangeType == TPitchRange::rtCustom)
        m_rangeCustom->setChecked(true);
    // With vocal allowed, applyRangeType reads the buttons back, so a type that is neither vocal
    // nor custom becomes vocal; the pickers are enabled only for custom.
    if (allowVocal)
        applyRangeType();
}

void TfrmInputRange::showBottomNote()
{
    if (m_updating)
        return;
    m_updating = true;
    // The bottom picker starts at the low end and may range from C1 up to the current high end.
    TStartNoteRange shown = m_range;
    shown.start = m_range.range.low;
    shown.range.low = TPitch(TNoteNameClass::nnC, 1);
    shown.range.high = m_range.range.high;
    m_bottomNote->setStartNoteRange(shown, TClefTypeClass::ctNone);
    m_updating = false;
}

void TfrmInputRange::showTopNote()
{
    if (m_updating)
        return;
    m_updating = true;
    // The top picker starts at the high end and may range from the current low end up to B9.
    TStartNoteRange shown = m_range;
    shown.start = m_range.range.high;
    shown.range.low = m_range.range.low;
    shown.range.high = TPitch(TNoteNameClass::nnB, 9);
    m_topNote->setStartNoteRange(shown, TClefTypeClass::ctNone);
    m_updating = false;
}

void TfrmInputRange::on_bottomNote_noteClicked(TNoteName noteName, int octave)
{
    if (m_updating)
        return;
    m_range.range.low = TPitch(noteName, octave);
    // The new low end becomes the top picker's lower limit, as in showTopNote.
    m_topNote->setLowNote(m_range.range.low);
    updateNoteColours();
}

void TfrmInputRange::on_topNote_noteClicked(TNoteName noteName, int octave)
{
    if (m_updating)
        return;
    m_range.range.high = TPitch(noteName, octave);
    // The new high end becomes the bottom picker's upper limit, as in showBottomNote.
    m_bottomNote->setHighNote(m_range.range.high);
    updateNoteColours();
}

void TfrmInputRange::updateNoteColours()
{
    TStartNoteRange check = m_range;
    // The checks run in order: a width problem is looked for only when the order is right, and it
    // then turns both notes red, as the instruction text says.
    if (!check.validateRangeOrder().isEmpty()) {
        // This dialog marks the top note: the one the user moves onto or below the bottom note.
        m_bottomNote->setNoteColor(Qt::black);
        m_topNote->setNoteColor(Qt::red);
    } else if (!check.validateContentWidth().isEmpty()) {
        m_bottomNote->setNoteColor(Qt::red);
        m_topNote->setNoteColor(Qt::red);
    } else {
        m_bottomNote->setNoteColor(Qt::black);
        m_topNote->setNoteColor(Qt::black);
    }
}

void TfrmInputRange::applyRangeType()
{
    m_range.range.rangeType = m_rangeCustom->isChecked() ? TPitchRange::rtCustom : TPitchRange::rtVocal;
    const bool custom = m_range.range.rangeType == TPitchRange::rtCustom;
    m_bottomNote->setEnabled(custom);
    m_topNote->setEnabled(custom);
    // Choosing custom with both ends unset goes back through setRange, which fills in the
    // defaults. When setRange calls back here, the ends are set, so there is no further recursion.
    if (custom && m_range.range.low.isNone() && m_range.range.high.isNone())
        setRange(m_range, true);
}

void TfrmInputRange::on_rangeCustom_clicked()
{
    applyRangeType();
}

void TfrmInputRange::on_rangeVocal_clicked()
{
    applyRangeType();
}

QString TfrmInputRange::validationMessage() const
{
    // With the vocal option shown and a vocal range chosen, nothing is checked. isHidden reflects
    // setRange's setVisible(allowVocal) even before the dialog is on screen.
    if (!m_rangeVocal->isHidden() && m_range.range.rangeType != TPitchRange::rtCustom)
        return QString();
    TStartNoteRange check = m_range;
    const QString order = check.validateRangeOrder();
    // An order message comes before a width message; an empty text means no problem was found.
    return order.isEmpty() ? check.validateContentWidth() : order;
}

void TfrmInputRange::closeEvent(QCloseEvent *event)
{
    // Whether the close goes ahead is settled against validationMessage's text.
    leveledit::acceptCloseUnlessProblem(this, event, validationMessage());
}

void TfrmInputRange::on_btnHelp_clicked()
{
    leveledit::showHelpPage(QStringLiteral("general/input_range.html"));
}
