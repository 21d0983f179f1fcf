/*
 * Builds the three filter group boxes in code, each laying out its own radio buttons and reacting
 * to them. TSelectAllSingle and TSelectCourseAttempts place their radios in a parentless
 * QButtonGroup whose ids are the choice codes. Each routes buttonClicked through a slot that first
 * updates which combo box, list or checkbox is enabled (updateControls) and then emits the id.
 * TSelectResultsPercentage has no signal of its own: it only toggles its spin boxes and is read on
 * demand through getParams. Setters that check a radio, such as setButtonChecked or
 * setAttemptType, update the enabled state but emit no radio signal, because setChecked does not
 * emit clicked.
 */
#include "reports/widgets/tresultfilters.h"

#include "reports/reportparams.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/ttablewidget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Builds a single-column, read-only list with no headers and no grid, its one column stretched to
// the full width; TSelectAllSingle uses it in its list-box mode.
TTableWidget *makeList(QWidget *parent, const char *name)
{
    auto *list = new TTableWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setFrameShape(QFrame::NoFrame);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setShowGrid(false);
    list->setColumnCount(1);
    list->setAdjustDefaultRowSize(false);
    list->horizontalHeader()->hide();
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    list->setPreferredSize(QSize(20, 20));
    return list;
}

// Uses a blank widget rather than a QSpacerItem so that setUseListBoxes can hide and show it
// together with the control it indents; a layout spacer item cannot be hidden.
QWidget *spacer(QWidget *parent, const char *name, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical,
                int minimumWidth = 0)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setSizePolicy(horizontal, vertical);
    widget->setMinimumWidth(minimumWidth);
    return widget;
}

} // namespace

// ---- all or single

TSelectAllSingle::TSelectAllSingle(QWidget *parent) : QGroupBox(parent), m_group(new QButtonGroup)
{
    setObjectName(QStringLiteral("formSelectAllSingle"));
    // Every title starts as the same translated placeholder; setTitle and the setTitleRadioN
    // setters replace them.
    const QString setThis = QCoreApplication::translate("formSelectAllSingle", "SET THIS");
    setTitle(setThis);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("outerLayout"));
    // Ids 0–2 in the group match the indexes of m_radios, and also those of m_combos and m_lists
    // below.
    for (int id = 0; id < 3; ++id) {
        auto *radio = new QRadioButton(setThis, this);
        radio->setObjectName(QStringLiteral("radioButton%1").arg(id));
        m_radios << radio;
        m_group->addButton(radio, id);
    }
    // Index 0 of m_combos and m_lists is a null entry so both lists can be indexed by radio id;
    // the id-0 radio has no combo or list.
    m_combos << nullptr;
    m_lists << nullptr;
    for (int id = 1; id < 3; ++id) {
        auto *combo = new TComboBox(this);
        combo->setObjectName(QStringLiteral("comboBox%1").arg(id));
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        m_combos << combo;
        m_lists << makeList(this, id == 1 ? "listWidget1" : "listWidget2");
    }
    m_lists.at(2)->setProperty("isWrapping", true);
    m_combos.at(1)->setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed));
    // The two 13-pixel fixed spacers in column 0 indent the id-1 combo and list under their radio;
    // the id-2 controls get no spacer of their own.
    m_verticalSpacer1 = spacer(this, "verticalSpacer1", QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_spacerCombo1 = spacer(this, "horizontalSpacerCombo1", QSizePolicy::Fixed, QSizePolicy::Preferred, 13);
    m_spacerList1 = spacer(this, "horizontalSpacerList1", QSizePolicy::Fixed, QSizePolicy::Preferred, 13);
    m_verticalSpacer2 = spacer(this, "verticalSpacer2", QSizePolicy::Preferred, QSizePolicy::Expanding);
    // Rows are: 0 for radio 0; 2 for radio 1 with its combo (3) and list (4); 6 for radio 2 with
    // its combo (7) and list (8); and 9 for an expanding spacer that pushes everything up. Each
    // combo and list pair shares a slot in the layout, and setUseListBoxes shows only one of them.
    grid->addWidget(m_radios.at(0), 0, 0, 1, 2);
    grid->addWidget(m_verticalSpacer1, 1, 1);
    grid->addWidget(m_radios.at(1), 2, 0, 1, 2);
    grid->addWidget(m_spacerCombo1, 3, 0);
    grid->addWidget(m_combos.at(1), 3, 1);
    grid->addWidget(m_spacerList1, 4, 0);
    grid->addWidget(m_lists.at(1), 4, 1);
    grid->addWidget(m_verticalSpacer2, 5, 1);
    grid->addWidget(m_radios.at(2), 6, 0, 1, 2);
    grid->addWidget(m_combos.at(2), 7, 1);
    grid->addWidget(m_lists.at(2), 8, 1);
    grid->addItem(new QSpacerItem(20, 1, QSizePolicy::Minimum, QSizePolicy::Expanding), 9, 0, 1, 2);

    // The group was just created, so nothing is checked yet and radio 0 becomes the default.
    if (!m_group->checkedButton())
        m_radios.at(0)->setChecked(true);
    // Applies combo mode and the enabled state before the signal is connected; the radioClicked
    // emitted here reaches no receiver, since none can be connected during construction.
    setUseListBoxes(false);
    radioButton_clicked();
    // Only user clicks reach this connection, because setChecked does not emit buttonClicked. The
    // int argument is dropped because the slot reads checkedId itself.
    connect(m_group, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &TSelectAllSingle::radioButton_clicked);
}

// m_group was created without a parent, so it is not deleted with the widget and must be deleted
// here.
TSelectAllSingle::~TSelectAllSingle()
{
    delete m_group;
}

QString TSelectAllSingle::titleRadio0() const { return m_radios.at(0)->text(); }
void TSelectAllSingle::setTitleRadio0(const QString &text) { m_radios.at(0)->setText(text); }
QString TSelectAllSingle::titleRadio1() const { return m_radios.at(1)->text(); }
void TSelectAllSingle::setTitleRadio1(const QString &text) { m_radios.at(1)->setText(text); }
QString TSelectAllSingle::titleRadio2() const { return m_radios.at(2)->text(); }
void TSelectAllSingle::setTitleRadio2(const QString &text) { m_radios.at(2)->setText(text); }
TComboBox *TSelectAllSingle::comboBox1() const { return m_combos.at(1); }
TComboBox *TSelectAllSingle::comboBox2() const { return m_combos.at(2); }
TTableWidget *TSelectAllSingle::listWidget1() const { return m_lists.at(1); }
TTableWidget *TSelectAllSingle::listWidget2() const { return m_lists.at(2); }

bool TSelectAllSingle::radio2Visible() const
{
    // Uses isHidden rather than isVisible, so the answer reflects the explicit setting even before
    // the group box is shown.
    return !m_radios.at(2)->isHidden();
}

void TSelectAllSingle::setRadio2Visible(bool on)
{
    // Re-applies the current mode so the id-2 combo, list and spacer follow the radio's new
    // visibility.
    m_radios.at(2)->setVisible(on);
    setUseListBoxes(m_useListBoxes);
}

// Shows either the combo boxes or the list tables, never both. The id-2 control and the spacer
// above radio 2 also need radio 2 to be visible. Example: on=true with radio 2 hidden shows only
// listWidget1 and its indent spacer.
void TSelectAllSingle::setUseListBoxes(bool on)
{
    m_useListBoxes = on;
    const bool radio2 = radio2Visible();
    m_combos.at(1)->setVisible(!on);
    m_spacerCombo1->setVisible(!on);
    m_verticalSpacer1->setVisible(!on);
    m_combos.at(2)->setVisible(!on && radio2);
    m_verticalSpacer2->setVisible(!on && radio2);
    m_lists.at(1)->setVisible(on);
    m_spacerList1->setVisible(on);
    m_lists.at(2)->setVisible(on && radio2);
}

int TSelectAllSingle::checkedId() const
{
    return m_group->checkedId();
}

int TSelectAllSingle::currentValue() const
{
    // checkedId is 0 for the id-0 radio and -1 when none is checked; both return 0 without reading
    // any control.
    const int id = checkedId();
    if (id <= 0)
        return 0;
    // Reads column 0 of whichever control the current mode shows, for the checked id (1 or 2).
    return m_useListBoxes ? m_lists.at(id)->currentRowValue(0) : m_combos.at(id)->currentValue(0);
}

QString TSelectAllSingle::currentText() const
{
    const int id = checkedId();
    // The same early exit as currentValue, giving an empty string.
    if (id <= 0)
        return QString();
    return m_useListBoxes ? m_lists.at(id)->currentText() : m_combos.at(id)->currentText();
}

void TSelectAllSingle::updateControls()
{
    // Enables the combo and the list of each id only while its radio is checked. Both are updated
    // whichever one is shown, so a later mode switch needs no extra update.
    for (int id = 1; id < 3; ++id) {
        const bool on = m_radios.at(id)->isChecked();
        m_combos.at(id)->setEnabled(on);
        m_lists.at(id)->setEnabled(on);
    }
}

void TSelectAllSingle::radioButton_clicked()
{
    updateControls();
    emit radioClicked(checkedId());
}

void TSelectAllSingle::addWidget(QWidget *widget)
{
    // Relies on the QGridLayout the constructor installed. rowCount includes the trailing spacer
    // row 9, so the first added widget lands at row 10, below that spacer, spanning both columns.
    auto *grid = static_cast<QGridLayout *>(layout());
    grid->addWidget(widget, grid->rowCount(), 0, 1, 2);
}

bool TSelectAllSingle::isButtonEnabled(int id) const
{
    // Ids outside 0–2 report false instead of indexing past the list.
    return id >= 0 && id < m_radios.size() && m_radios.at(id)->isEnabled();
}

void TSelectAllSingle::setButtonEnabled(int id, bool enabled)
{
    // Out-of-range ids are ignored, but updateControls still runs.
    if (id >= 0 && id < m_radios.size())
        m_radios.at(id)->setEnabled(enabled);
    updateControls();
}

void TSelectAllSingle::setButtonChecked(int id, bool selected)
{
    // In an exclusive QButtonGroup, setChecked(false) on the checked button is ignored by Qt; no
    // radioClicked is emitted in either case.
    if (id >= 0 && id < m_radios.size())
        m_radios.at(id)->setChecked(selected);
    updateControls();
}

// ---- percentage cut-off

TSelectResultsPercentage::TSelectResultsPercentage(QWidget *parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("select_results_percentage"));
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_12"));
    // The cut-off radios and the score-type radios sit in separate parent widgets because radio
    // buttons are auto-exclusive per parent, so one choice from each set stays checked.
    auto *cutoffs = new QWidget(this);
    cutoffs->setObjectName(QStringLiteral("widget"));
    auto *cutoffGrid = new QGridLayout(cutoffs);
    cutoffGrid->setHorizontalSpacing(0);
    cutoffGrid->setContentsMargins(0, 0, 6, 0);
    auto radio = [](QWidget *parent, const char *name) {
        auto *button = new QRadioButton(parent);
        button->setObjectName(QLatin1String(name));
        return button;
    };
    // Each cut-off ranges from 0 to 100 and starts at 50.
    auto spin = [](QWidget *parent, const char *name) {
        auto *box = new QSpinBox(parent);
        box->setObjectName(QLatin1String(name));
        box->setRange(0, 100);
        box->setValue(50);
        return box;
    };
    percentageAll = radio(cutoffs, "percentageAll");
    percentageAbove = radio(cutoffs, "percentageAbove");
    percentageCutoffAbove = spin(cutoffs, "percentageCutoffAbove");
    percentageBelow = radio(cutoffs, "percentageBelow");
    percentageCutoffBelow = spin(cutoffs, "percentageCutoffBelow");
    // Defaults are all results, with the detailed score.
    percentageAll->setChecked(true);
    cutoffGrid->addWidget(percentageAll, 0, 0);
    cutoffGrid->addWidget(percentageAbove, 1, 0);
    cutoffGrid->addWidget(percentageCutoffAbove, 1, 1);
    cutoffGrid->addWidget(percentageBelow, 2, 0);
    cutoffGrid->addWidget(percentageCutoffBelow, 2, 1);
    grid->addWidget(cutoffs, 0, 0);

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line_2"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, 0, 1);

    auto *use = new QWidget(this);
    use->setObjectName(QStringLiteral("percentageUse"));
    auto *useBox = new QVBoxLayout(use);
    useBox->setContentsMargins(6, 0, 0, 0);
    m_typeLabel = new QLabel(use);
    m_typeLabel->setObjectName(QStringLiteral("label_9"));
    percentageUseDetailed = radio(use, "percentageUseDetailed");
    percentageUseQuestions = radio(use, "percentageUseQuestions");
    percentageUseDetailed->setChecked(true);
    useBox->addWidget(m_typeLabel);
    useBox->addWidget(percentageUseDetailed);
    useBox->addWidget(percentageUseQuestions);
    grid->addWidget(use, 0, 2);

    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("label_11"));
    m_notice->setWordWrap(true);
    grid->addWidget(m_notice, 1, 0, 1, 3);

    // Sets the texts only after every widget it touches exists; it can be called again later to
    // refresh them.
    retranslate();
    for (QRadioButton *button : {percentageAll, percentageAbove, percentageBelow})
        connect(button, &QRadioButton::clicked, this, &TSelectResultsPercentage::percentageTypeClicked);
    // Disables both spin boxes for the initial all-results choice.
    percentageTypeClicked();
}

void TSelectResultsPercentage::retranslate()
{
    auto text = [](const char *source) { return QCoreApplication::translate("select_results_percentage", source); };
    setTitle(text("Percentage"));
    percentageAll->setText(text("Show all results"));
    percentageAbove->setText(text("Show results above %"));
    percentageBelow->setText(text("Show results below %"));
    m_typeLabel->setText(text("Select percentage type:"));
    percentageUseDetailed->setText(text("Detailed"));
    percentageUseQuestions->setText(text("Questions"));
    m_notice->setText(text("If you select a percentage threshold you may not see all the available results for "
                           "your students.  Please see the Help for further information."));
}

void TSelectResultsPercentage::percentageTypeClicked()
{
    percentageCutoffAbove->setEnabled(percentageAbove->isChecked());
    percentageCutoffBelow->setEnabled(percentageBelow->isChecked());
}

void TSelectResultsPercentage::setAllResults()
{
    percentageAll->setChecked(true);
}

void TSelectResultsPercentage::getParams(TReportParams &params) const
{
    // The questions score is chosen only when percentageUseDetailed is unchecked.
    params.detailed = percentageUseDetailed->isChecked();
    // Example: above with 30 gives 30, below with 30 gives -30, and either with 0 gives 0, which
    // is the same as all results and raises no warning.
    int percentage = 0;
    if (percentageAbove->isChecked())
        percentage = percentageCutoffAbove->value();
    else if (percentageBelow->isChecked())
        percentage = -percentageCutoffBelow->value();
    params.percentage = percentage;
    // percentageWarning is left untouched when there is no cut-off.
    if (percentage != 0)
        params.percentageWarning = tr("As you have selected a percentage threshold you may not see all the available "
                                      "results for your students.  Please see the Help for further information.");
}

// ---- course attempts

TSelectCourseAttempts::TSelectCourseAttempts(QWidget *parent) : QGroupBox(parent), m_group(new QButtonGroup)
{
    setObjectName(QStringLiteral("TSelectCourseAttempts"));
    auto *box = new QVBoxLayout(this);
    box->setObjectName(QStringLiteral("verticalLayout"));
    // Each radio joins m_group with its Kind value as id. The display order (Last, Best, All,
    // Combined, Single) differs from the numeric order.
    auto radio = [this](const char *name, const QString &text, int id) {
        auto *button = new QRadioButton(text, this);
        button->setObjectName(QLatin1String(name));
        m_group->addButton(button, id);
        return button;
    };
    box->addWidget(radio("rbAttemptLast", tr("Results from last attempt"), Last));
    box->addWidget(radio("rbAttemptBest", tr("Results from best attempt"), Best));
    // The detailed-score checkbox row sits directly under the Best radio, indented 13 px;
    // setAttemptBestVisible hides this row together with the radio.
    m_useDetailedGroup = new QWidget(this);
    m_useDetailedGroup->setObjectName(QStringLiteral("useDetailedGroup"));
    auto *detailedRow = new QHBoxLayout(m_useDetailedGroup);
    detailedRow->setContentsMargins(0, 0, 0, 0);
    detailedRow->addSpacerItem(new QSpacerItem(13, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    cbAttemptBestDetailed = new QCheckBox(tr("Use detailed scores"), m_useDetailedGroup);
    cbAttemptBestDetailed->setObjectName(QStringLiteral("cbAttemptBestDetailed"));
    detailedRow->addWidget(cbAttemptBestDetailed);
    box->addWidget(m_useDetailedGroup);
    box->addWidget(radio("rbAttemptAll", tr("All attempts listed individually"), All));
    box->addWidget(radio("rbAttemptCombined", tr("Combined results from all attempts"), Combined));
    box->addWidget(radio("rbAttemptSingle", tr("Results from a single attempt"), Single));
    // The attempt combo row sits under the Single radio, with the same 13 px indent.
    auto *comboRow = new QHBoxLayout;
    comboRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    comboRow->addSpacerItem(new QSpacerItem(13, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    comboAttempts = new TComboBox(this);
    comboAttempts->setObjectName(QStringLiteral("comboAttempts"));
    comboRow->addWidget(comboAttempts);
    box->addLayout(comboRow);

    // Connects on_comboAttempts_currentIndexChanged and on_cbAttemptBestDetailed_clicked by object
    // name, so the object names set above must match these slot names.
    QMetaObject::connectSlotsByName(this);
    connect(m_group, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &TSelectCourseAttempts::radioClicked);
    // m_signalsOn is still false, so the initial type and the first combo fill emit nothing.
    setAttemptType(Last);
    setAttemptCount(1, 1);
    m_signalsOn = true;
    updateControls();
}

// m_group was created without a parent, so it is deleted here.
TSelectCourseAttempts::~TSelectCourseAttempts()
{
    delete m_group;
}

QRadioButton *TSelectCourseAttempts::button(int id) const
{
    // Returns null for ids outside Kind; the visibility accessors dereference it, so they need
    // valid ids.
    return qobject_cast<QRadioButton *>(m_group->button(id));
}

bool TSelectCourseAttempts::attemptBestVisible() const { return !button(Best)->isHidden(); }
void TSelectCourseAttempts::setAttemptBestVisible(bool on)
{
    button(Best)->setVisible(on);
    m_useDetailedGroup->setVisible(on);
}
bool TSelectCourseAttempts::attemptAllVisible() const { return !button(All)->isHidden(); }
void TSelectCourseAttempts::setAttemptAllVisible(bool on) { button(All)->setVisible(on); }
bool TSelectCourseAttempts::attemptCombinedVisible() const { return !button(Combined)->isHidden(); }
void TSelectCourseAttempts::setAttemptCombinedVisible(bool on) { button(Combined)->setVisible(on); }
bool TSelectCourseAttempts::attemptDetailedVisible() const { return !m_useDetailedGroup->isHidden(); }
void TSelectCourseAttempts::setAttemptDetailedVisible(bool on) { m_useDetailedGroup->setVisible(on); }

void TSelectCourseAttempts::setAttemptType(int id)
{
    // An id with no button leaves the check unchanged. No attemptTypeChanged is emitted, because
    // setChecked does not trigger buttonClicked.
    if (QAbstractButton *b = m_group->button(id))
        b->setChecked(true);
    updateControls();
}

int TSelectCourseAttempts::attemptType() const
{
    // Returns -1 while nothing is checked.
    return m_group->checkedId();
}

void TSelectCourseAttempts::setAttemptCount(int count, int selected)
{
    if (count <= 0)
        count = 1;
    // Refills only when the item count changes; the same count keeps the current choice and
    // ignores selected.
    if (comboAttempts->count() == count)
        return;
    if (selected <= 0)
        selected = attemptType() == Single && comboAttempts->currentIndex() >= 0 ? comboAttempts->currentIndex() + 1 : 1;
    // Signals are off during the refill: clear and addItem change the index and reach
    // on_comboAttempts_currentIndexChanged, but nothing is emitted.
    m_signalsOn = false;
    comboAttempts->clear();
    // Item i shows "Attempt i" and holds i as data, so index = attempt - 1.
    for (int i = 1; i <= count; ++i)
        comboAttempts->addItem(tr("Attempt %1").arg(i), i);
    // Clamping is the one case that turns signals back on before selecting, because the chosen
    // attempt no longer exists. Example: count 3 and selected 5 give index 2 and
    // attemptNumChanged(3).
    if (selected > count) {
        m_signalsOn = true;
        selected = count;
    }
    // Setting the index that is already current emits nothing, so the handler is called directly;
    // it emits only when clamping turned signals on. Example: count 1 and selected 2 clamp to
    // index 0, which the refill already made current, and the direct call emits
    // attemptNumChanged(1).
    if (comboAttempts->currentIndex() == selected - 1)
        on_comboAttempts_currentIndexChanged(selected - 1);
    else
        comboAttempts->setCurrentIndex(selected - 1);
    // Signals are on after every call, including the first one from the constructor.
    m_signalsOn = true;
}

int TSelectCourseAttempts::attemptNum() const
{
    // Any other type reports attempt 1; with Single and an empty combo (index -1) the result is
    // also 1.
    if (attemptType() != Single)
        return 1;
    return qMax(1, comboAttempts->currentIndex() + 1);
}

bool TSelectCourseAttempts::useDetailed() const
{
    return cbAttemptBestDetailed->isChecked();
}

void TSelectCourseAttempts::setUseDetailed(bool on)
{
    cbAttemptBestDetailed->setChecked(on);
}

void TSelectCourseAttempts::updateControls()
{
    // The combo is enabled only for Single, and the detailed checkbox only for Best.
    comboAttempts->setEnabled(attemptType() == Single);
    cbAttemptBestDetailed->setEnabled(attemptType() == Best);
}

void TSelectCourseAttempts::radioClicked(int value)
{
    // Returns without even updating the enabled state while signals are off.
    if (!m_signalsOn)
        return;
    updateControls();
    emit attemptTypeChanged(value);
}

void TSelectCourseAttempts::on_comboAttempts_currentIndexChanged(int value)
{
    if (!m_signalsOn)
        return;
    updateControls();
    emit attemptNumChanged(value + 1);
}

void TSelectCourseAttempts::on_cbAttemptBestDetailed_clicked()
{
    // Reports a checkbox change as attemptTypeChanged with the unchanged current type, after
    // updateControls, so listeners of that one signal also pick up the detailed-score choice.
    if (m_signalsOn)
        radioClicked(attemptType());
}
