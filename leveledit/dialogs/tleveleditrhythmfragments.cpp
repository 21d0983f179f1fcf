/*
 * Lets the user pick which rhythm fragments a level may use, working on a private copy of a rhythm
 * generator. The copy's request and candidate list fill a table through the grid controller, which
 * starts from either the tuplet or the ordinary fragment numbers, depending on tuplet mode. OK and
 * closing the window both go through confirmChoice: it reads the checked fragments into m_selected
 * and, outside tuplet mode, requires at least one fragment. It then checks that a trial generator
 * can produce a rhythm at both the minimum and maximum bar counts.
 */
#include "leveledit/dialogs/tleveleditrhythmfragments.h"

#include "leveledit/leveleditsupport.h"
#include "leveledit/selectors/tselectrhythmfragments.h"
#include "generators/rhythmgenerator.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace rhythmfragmentsimpl {

QString formText(const char *source)
{
    // Texts are looked up under the form's own translation context.
    return QCoreApplication::translate("formLevelRhythmFragments", source);
}

// A generator with the same request as another and no result.
void copyRequest(const TRhythmGenerator &from, TRhythmGenerator &to)
{
    // Only the request fields are copied; candidates and any generated result are not. Callers
    // that need the candidates copy them separately.
    to.timeSig = from.timeSig;
    to.grouping = from.grouping;
    to.barCount = from.barCount;
    to.anacrusis = from.anacrusis;
    to.syncopation = from.syncopation;
    to.durations = from.durations;
    to.useSpecificFragments = from.useSpecificFragments;
    to.fragmentNumbers = from.fragmentNumbers;
    to.tupletFragmentNumbers = from.tupletFragmentNumbers;
}

} // namespace rhythmfragmentsimpl


TLevelEditRhythmFragments::TLevelEditRhythmFragments(const TRhythmGenerator &generator, bool tupletMode, QWidget *parent)
    : TVelnorForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::CustomizeWindowHint
                              | Qt::WindowCloseButtonHint),
      m_generator(std::make_unique<TRhythmGenerator>()),
      m_tupletMode(tupletMode)
{
    rhythmfragmentsimpl::copyRequest(generator, *m_generator);
    // Each candidate is copied into a new object, so the dialog's generator does not share choices
    // with the caller's.
    for (const TRhythmFragmentChoice *choice : generator.candidates)
        m_generator->candidates.append(new TRhythmFragmentChoice(*choice));
    // Until setBarRange is called, both ends equal the generator's own bar count, so confirmChoice
    // runs a single trial.
    m_minBars = m_maxBars = generator.barCount;

    setObjectName(QStringLiteral("formLevelRhythmFragments"));
    resize(418, 707);
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    auto *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout"));
    m_caption = new QLabel(rhythmfragmentsimpl::formText("PLACEHOLDER"), this);
    m_caption->setObjectName(QStringLiteral("windowCaption"));
    m_caption->setProperty("style", QStringLiteral("heading1"));
    top->addWidget(m_caption);
    top->addStretch(1);
    column->addLayout(top);
    m_fragments = new QTableWidget(this);
    m_fragments->setObjectName(QStringLiteral("fragments"));
    m_fragments->setMinimumSize(400, 510);
    m_fragments->setShowGrid(false);
    m_fragments->setColumnCount(1);
    m_fragments->setHorizontalHeaderItem(0, new QTableWidgetItem(rhythmfragmentsimpl::formText("Fragments")));
    m_fragments->horizontalHeader()->hide();
    m_fragments->verticalHeader()->hide();
    m_fragments->setSelectionMode(QAbstractItemView::NoSelection);
    column->addWidget(m_fragments, 1);
    m_tupletGroup = new QFrame(this);
    m_tupletGroup->setObjectName(QStringLiteral("tupletGroup"));
    m_tupletGroup->setFrameShape(QFrame::Box);
    m_tupletGroup->setFrameShadow(QFrame::Plain);
    auto *filterGrid = new QGridLayout(m_tupletGroup);
    filterGrid->setObjectName(QStringLiteral("gridLayout"));
    m_tupletFilter = new QCheckBox(rhythmfragmentsimpl::formText("Filter tuplets"), m_tupletGroup);
    m_tupletFilter->setObjectName(QStringLiteral("tupletFilter"));
    m_tripletsOnly = new QRadioButton(rhythmfragmentsimpl::formText("Triplets only"), m_tupletGroup);
    m_tripletsOnly->setObjectName(QStringLiteral("tripletsOnly"));
    // Triplets is the default filter choice. All three radios stay disabled until the filter box
    // is ticked.
    m_tripletsOnly->setChecked(true);
    m_dupletsOnly = new QRadioButton(rhythmfragmentsimpl::formText("Duplets only"), m_tupletGroup);
    m_dupletsOnly->setObjectName(QStringLiteral("dupletsOnly"));
    m_others = new QRadioButton(rhythmfragmentsimpl::formText("Others"), m_tupletGroup);
    m_others->setObjectName(QStringLiteral("others"));
    filterGrid->addWidget(m_tupletFilter, 0, 0, 1, 2);
    filterGrid->addWidget(m_tripletsOnly, 1, 0);
    filterGrid->addWidget(m_dupletsOnly, 1, 1);
    filterGrid->addWidget(m_others, 1, 2);
    column->addWidget(m_tupletGroup);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    column->addWidget(m_buttons);

    // The controller works on m_fragments, so the table must exist before it is created.
    m_grid = new TSelectRhythmFragmentsGridController(m_fragments);
    m_tupletGroup->setVisible(m_tupletMode);
    for (QRadioButton *radio : {m_tripletsOnly, m_dupletsOnly, m_others})
        radio->setEnabled(false);
    setWindowTitle(QStringLiteral(" "));
    // Sets the initial ticks: the tuplet fragment numbers in tuplet mode, otherwise the ordinary
    // ones.
    m_grid->setFragments(*m_generator, m_tupletMode ? m_generator->tupletFragmentNumbers : m_generator->fragmentNumbers);
    connect(m_fragments->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            &TLevelEditRhythmFragments::onColDoubleClicked);
    connect(m_tupletFilter, &QCheckBox::clicked, this, &TLevelEditRhythmFragments::filterChanged);
    for (QRadioButton *radio : {m_tripletsOnly, m_dupletsOnly, m_others})
        connect(radio, &QRadioButton::toggled, this, &TLevelEditRhythmFragments::filterChanged);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &TLevelEditRhythmFragments::okClicked);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &TLevelEditRhythmFragments::reject);
    retranslate();
}

TLevelEditRhythmFragments::~TLevelEditRhythmFragments() = default;

void TLevelEditRhythmFragments::retranslate()
{
    m_caption->setText(m_tupletMode ? tr("Select tuplet fragments") : tr("Select rhythm fragments"));
    if (QTableWidgetItem *header = m_fragments->horizontalHeaderItem(0))
        header->setText(rhythmfragmentsimpl::formText("Fragments"));
    m_tupletFilter->setText(rhythmfragmentsimpl::formText("Filter tuplets"));
    m_tripletsOnly->setText(rhythmfragmentsimpl::formText("Triplets only"));
    m_dupletsOnly->setText(rhythmfragmentsimpl::formText("Duplets only"));
    m_others->setText(rhythmfragmentsimpl::formText("Others"));
}

void TLevelEditRhythmFragments::setBarRange(int minimum, int maximum)
{
    // The two ends are put in order, with a floor of 1. Passing (5, 3) gives min 3 and max 3;
    // passing (0, 4) gives min 1 and max 4.
    m_minBars = qMax(1, qMin(minimum, maximum));
    m_maxBars = qMax(m_minBars, maximum);
}

QTableWidgetItem *TLevelEditRhythmFragments::rowItemOfFragment(int number) const
{
    return m_grid->fragmentItem(number);
}

void TLevelEditRhythmFragments::filterChanged()
{
    const bool filtering = m_tupletFilter->isChecked();
    for (QRadioButton *radio : {m_tripletsOnly, m_dupletsOnly, m_others})
        radio->setEnabled(filtering);
    // Gives 0 when not filtering, otherwise 1, 2 or 3 for the checked radio. The number is cast
    // straight to the controller's filter type, so the order must match that enum.
    m_filter = !filtering ? 0 : m_tripletsOnly->isChecked() ? 1 : m_dupletsOnly->isChecked() ? 2 : 3;
    m_grid->setFilter(TSelectRhythmFragmentsGridController::TFragmentFilter(m_filter));
}

void TLevelEditRhythmFragments::onColDoubleClicked(int col)
{
    // The first checkable item in the column sets the direction. If it is checked, every checkable
    // item is cleared; otherwise every one is checked. A column with no checkable items is left as
    // it is.
    QTableWidgetItem *first = nullptr;
    for (int row = 0; row < m_fragments->rowCount() && !first; ++row) {
        QTableWidgetItem *item = m_fragments->item(row, col);
        if (item && item->flags().testFlag(Qt::ItemIsUserCheckable))
            first = item;
    }
    const Qt::CheckState state = first && first->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    for (int row = 0; row < m_fragments->rowCount(); ++row)
        if (QTableWidgetItem *item = m_fragments->item(row, col))
            if (item->flags().testFlag(Qt::ItemIsUserCheckable))
                item->setCheckState(state);
}

void TLevelEditRhythmFragments::collectSelection()
{
    m_grid->selectedFragments(m_selected);
}

QString TLevelEditRhythmFragments::confirmChoice()
{
    // The selection is read before the tuplet-mode return, so m_selected is current in both modes.
    collectSelection();
    if (m_tupletMode)
        return QString();
    if (m_selected.isEmpty())
        return tr("You must select at least one fragment!");
    // The generator draws its bar count at random between the level's minimum and maximum, so both ends
    // are tried: a choice that works for one bar count only would fail now and then in the drill.
    QStringList failed;
    // With min 2 and max 4, both bar counts are tried. If both fail, the message lists "2, 4".
    // With equal ends, the loop stops after one trial.
    for (int bars : {m_minBars, m_maxBars}) {
        TRhythmGenerator trial;
        // Each trial copies the request into a fresh generator and swaps in the selection and bar
        // count, so m_generator itself is never changed.
        rhythmfragmentsimpl::copyRequest(*m_generator, trial);
        trial.fragmentNumbers = m_selected;
        trial.barCount = bars;
        if (!trial.generate() && !failed.contains(QString::number(bars)))
            failed << QString::number(bars);
        if (m_minBars == m_maxBars)
            break;
    }
    if (failed.isEmpty())
        return QString();
    return tr("Cannot generate a rhythm with these selections!") + QStringLiteral("\n\n")
           + tr("Number of bars that failed: %1").arg(failed.join(QStringLiteral(", ")));
}

void TLevelEditRhythmFragments::okClicked()
{
    // A non-empty message blocks accept() and is shown as a warning; the dialog stays open.
    const QString message = confirmChoice();
    if (!message.isEmpty()) {
        showWarning(message);
        return;
    }
    accept();
}

void TLevelEditRhythmFragments::closeEvent(QCloseEvent *event)
{
    leveledit::acceptCloseUnlessProblem(this, event, confirmChoice());
}
