/*
 * Builds three course-administration dialogs: pass/fail percentage thresholds for a drill entry,
 * time limits for a course's entries and for the course as a whole, and the timeslots in which a
 * course may be taken. Each dialog lays out its widgets in code, relies on connectSlotsByName for
 * its on_ slots, and sets its texts in retranslate. The two editors share one pattern: `m_loading`
 * and `m_updating` flags keep programmatic widget changes from being written back as user edits.
 * The timer editor edits the entries it is given in place. The timeslot editor works on a private
 * copy that only saveToCourse writes back.
 */
#include "admin/courses/coursedialogs.h"

#include "app/helpsystem.h"
#include "core/programsettings.h"
#include "records/appsession.h"
#include "records/curriculum/course.h"
#include "records/curriculum/courselist.h"
#include "records/curriculum/timezone.h"
#include "theory/duration.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/ttreewidget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Custom item-data role under which fillEntryRow stores each timer row's ENTRY_NUM in column 0.
constexpr int valueRole = 256;

// Makes the caption label shared by all three dialogs. The object name and "style" property let a
// stylesheet pick it out.
QLabel *headingLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("windowCaption"));
    label->setProperty("style", QStringLiteral("heading1"));
    return label;
}

// Creates a named check box. Names matter because connectSlotsByName and stylesheets find widgets
// by object name.
QCheckBox *checkBox(QWidget *parent, const char *name)
{
    auto *box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// Window flags shared by the timer and timeslot editors: a titled dialog with maximize and close
// buttons. CustomizeWindowHint leaves out the other default decorations.
Qt::WindowFlags editorFlags()
{
    return Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint
           | Qt::CustomizeWindowHint;
}

// Centres one header column and returns the header item so further settings can be chained.
QTreeWidgetItem *headerCentred(QTreeWidget *tree, int column)
{
    QTreeWidgetItem *header = tree->headerItem();
    header->setTextAlignment(column, Qt::AlignCenter);
    return header;
}
} // namespace

// Refills a minutes combo with the values first..last, preceded by an "Unlimited" item of value 0
// when unlimited is set. Example: first 1, last 3, unlimited gives [0 Unlimited, 1, 2, 3]. If
// value is not among them (say 5), index 0 is selected: Unlimited, or `first` when unlimited is
// false.
void fillMinutesCombo(TComboBox *combo, int first, int last, int value, bool unlimited)
{
    QList<TIntText> items;
    if (unlimited)
        items << TIntText(0, TCourseTimeLimitEditor::tr("Unlimited"));
    for (int m = first; m <= last; ++m)
        items << TIntText(m, QString::number(m));
    combo->setValueItems(items, value, 0);
    // Guards against the combo staying without a selection when the requested value is outside the
    // freshly built range.
    if (combo->indexOfValue(value) < 0 && combo->count() > 0)
        combo->setCurrentIndex(0);
}

// ---- threshold parameters

TAdminCourseDrillPercentageForm::TAdminCourseDrillPercentageForm(QWidget *parent)
    : TVelnorForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint
                              | Qt::MSWindowsFixedSizeDialogHint)
{
    // Top row holds the caption across three columns and the help button. The three outcome groups
    // share row 2, one per column, and the reset option sits in row 3.
    setObjectName(QStringLiteral("AdminCourseDrillPercentageForm"));
    resize(845, 263);
    auto *grid = new QGridLayout(this);
    windowCaption = headingLabel(this);
    grid->addWidget(windowCaption, 0, 0, 1, 3);
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setProperty("style", QStringLiteral("btnTool"));
    btnHelp->setIconSize(QSize(20, 20));
    grid->addWidget(btnHelp, 0, 3, Qt::AlignRight);

    // Builds one outcome group. With a spin box it gets a "Score:" row first; the stationary group
    // passes nullptr and starts with the action check boxes. The labels are collected in member
    // lists so retranslate can set their texts without keeping a pointer to each.
    auto makeGroup = [&](const char *name, int column, QSpinBox **spin, int min, int max, int value,
                         QCheckBox **repeat, QCheckBox **lessons, QCheckBox **cont, const char *repeatName,
                         const char *lessonsName, const char *continueName) {
        auto *group = new QGroupBox(this);
        group->setObjectName(QLatin1String(name));
        auto *g = new QGridLayout(group);
        int row = 0;
        if (spin) {
            auto *label = new QLabel(group);
            // Score labels are buddies of their spin box, so a mnemonic in the label text focuses
            // the percentage field.
            m_scoreLabels << label;
            *spin = new QSpinBox(group);
            (*spin)->setRange(min, max);
            (*spin)->setSuffix(QStringLiteral("%"));
            (*spin)->setValue(value);
            label->setBuddy(*spin);
            g->addWidget(label, row, 0);
            g->addWidget(*spin, row, 1);
            ++row;
        }
        // The actions label spans the three check-box rows visually by aligning to the top of its
        // first row.
        auto *actions = new QLabel(group);
        m_actionLabels << actions;
        g->addWidget(actions, row, 0, Qt::AlignTop);
        *repeat = checkBox(group, repeatName);
        *lessons = checkBox(group, lessonsName);
        *cont = checkBox(group, continueName);
        g->addWidget(*repeat, row, 1);
        g->addWidget(*lessons, row + 1, 1);
        g->addWidget(*cont, row + 2, 1);
        // Every group goes into row 2 of the outer grid; `column` alone decides left, middle or
        // right.
        grid->addWidget(group, 2, column);
        return group;
    };
    // Backward threshold ranges 0–99 %, default 50. The forward range is 1–100 %, default 80, so
    // neither field can reach a value the other direction's range excludes at its end.
    groupBackward = makeGroup("groupBackward", 0, &backPercentage, 0, 99, 50, &backRepeatDrills, &backLessons,
                              &backContinue, "backRepeatDrills", "backLessons", "backContinue");
    backPercentage->setObjectName(QStringLiteral("backPercentage"));
    groupStationary = makeGroup("groupStationary", 1, nullptr, 0, 0, 0, &stationaryRepeatDrills, &stationaryLessons,
                                &stationaryContinue, "stationaryRepeatDrills", "stationaryLessons",
                                "stationaryContinue");
    groupForwards = makeGroup("groupForwards", 2, &forwardPercentage, 1, 100, 80, &forwardRepeatDrills,
                              &forwardLessons, &forwardContinue, "forwardRepeatDrills", "forwardLessons",
                              "forwardContinue");
    forwardPercentage->setObjectName(QStringLiteral("forwardPercentage"));
    // Defaults before any entry is loaded: continue after passing, and reset questions. loadEntry
    // overwrites the check boxes but never touches resetQuestions.
    forwardContinue->setChecked(true);
    resetQuestions = checkBox(this, "resetQuestions");
    grid->addWidget(resetQuestions, 3, 0, 1, 2);

    // Must run after btnHelp has its object name, or on_btnHelp_clicked is never connected.
    QMetaObject::connectSlotsByName(this);
    retranslate();
    // Replaces the title retranslate has just set with a single space, so the window frame shows
    // no title text.
    setWindowTitle(QStringLiteral(" "));
    btnHelp->setVisible(TProgramSettings::instance()->cloudProgram.showHelp);
    resetQuestions->setChecked(true);
    // Reset questions is shown as fixed: always checked and not editable.
    resetQuestions->setEnabled(false);
    // Reviewing lessons is not offered; the stored choices travel through unchanged.
    backLessons->hide();
    stationaryLessons->hide();
    forwardLessons->hide();
    // Applies images to the dialog's buttons once all buttons exist.
    applyButtonImages(this);
}

// Sets every visible text. It is called from the constructor and can be called again after a
// language change, since it only assigns texts.
void TAdminCourseDrillPercentageForm::retranslate()
{
    setWindowTitle(tr("Percentage Question Parameters"));
    windowCaption->setText(tr("Course Progress Parameters"));
    btnHelp->setToolTip(tr("Help"));
    groupBackward->setTitle(tr("Move Backwards"));
    groupStationary->setTitle(tr("Remain"));
    groupForwards->setTitle(tr("Move Forward"));
    // The label lists are filled by makeGroup, so there are two score labels and three action
    // labels.
    for (QLabel *l : qAsConst(m_scoreLabels))
        l->setText(tr("Score:"));
    for (QLabel *l : qAsConst(m_actionLabels))
        l->setText(tr("Actions:"));
    for (QCheckBox *b : {backRepeatDrills, stationaryRepeatDrills, forwardRepeatDrills})
        b->setText(tr("Repeat drill"));
    for (QCheckBox *b : {backLessons, stationaryLessons, forwardLessons})
        b->setText(tr("<< Review Lessons"));
    for (QCheckBox *b : {backContinue, stationaryContinue, forwardContinue})
        b->setText(tr("Continue"));
    resetQuestions->setText(tr("Reset questions after evaluation"));
}

// Takes the course and entry to edit and fills the controls at once. Both pointers stay borrowed
// for later storeEntry and closeEvent calls.
void TAdminCourseDrillPercentageForm::setEntry(TCourse *course, TCourseEntry *entry)
{
    m_course = course;
    m_entry = entry;
    loadEntry();
}

// Copies the drill's stored thresholds and actions into the controls. It does nothing when there
// is no course, no entry, or the entry is not a drill, leaving the defaults.
void TAdminCourseDrillPercentageForm::loadEntry()
{
    const TCourseEntryDrill *d = m_entry ? m_entry->drill() : nullptr;
    if (!m_course || !d)
        return;
    backPercentage->setValue(d->PERC_BACKWARD);
    forwardPercentage->setValue(d->PERC_FORWARD);
    backRepeatDrills->setChecked(d->PERC_B_REPEAT);
    backLessons->setChecked(d->PERC_B_LESSONS);
    backContinue->setChecked(d->PERC_B_CONTINUE);
    stationaryRepeatDrills->setChecked(d->PERC_S_REPEAT);
    stationaryLessons->setChecked(d->PERC_S_LESSONS);
    stationaryContinue->setChecked(d->PERC_S_CONTINUE);
    forwardRepeatDrills->setChecked(d->PERC_F_REPEAT);
    forwardLessons->setChecked(d->PERC_F_LESSONS);
    forwardContinue->setChecked(d->PERC_F_CONTINUE);
}

// Writes the controls back to the drill only if they pass validation. Returns false both for a
// missing course/drill and for invalid values, in which case a warning is shown and the drill is
// untouched.
bool TAdminCourseDrillPercentageForm::storeEntry()
{
    TCourseEntryDrill *d = m_entry ? m_entry->drill() : nullptr;
    if (!m_course || !d)
        return false;
    // Values are gathered in a scratch object first, so validateAssessment can reject them before
    // the real drill changes.
    TCourseEntryDrill shown;
    shown.PERC_BACKWARD = backPercentage->value();
    shown.PERC_FORWARD = forwardPercentage->value();
    shown.PERC_B_REPEAT = backRepeatDrills->isChecked();
    // The hidden lessons boxes are read like the others, so whatever loadEntry put there is
    // written back as it was.
    shown.PERC_B_LESSONS = backLessons->isChecked();
    shown.PERC_B_CONTINUE = backContinue->isChecked();
    shown.PERC_S_REPEAT = stationaryRepeatDrills->isChecked();
    shown.PERC_S_LESSONS = stationaryLessons->isChecked();
    shown.PERC_S_CONTINUE = stationaryContinue->isChecked();
    shown.PERC_F_REPEAT = forwardRepeatDrills->isChecked();
    shown.PERC_F_LESSONS = forwardLessons->isChecked();
    shown.PERC_F_CONTINUE = forwardContinue->isChecked();
    const QString message = shown.validateAssessment();
    if (!message.isEmpty()) {
        showWarningTitled(tr("Error"), message);
        return false;
    }
    // Copies only the assessment fields, then marks the drill modified whenever validation passes,
    // even if nothing changed.
    d->copyAssessment(shown);
    d->modified = true;
    return true;
}

void TAdminCourseDrillPercentageForm::on_btnHelp_clicked()
{
    if (THelpSystem *help = THelpSystem::instance())
        help->showHelp(QStringLiteral("/admin/course_drill_perc.html"));
}

void TAdminCourseDrillPercentageForm::closeEvent(QCloseEvent *event)
{
    // Closes at once when the values were stored, or when there is no drill to store into.
    // Otherwise storeEntry has already shown why the values were rejected.
    if (storeEntry() || !m_course || !m_entry || !m_entry->drill()) {
        event->accept();
        return;
    }
    // Invalid values may be fixed or dropped: the entry keeps what it had.
    if (askQuestion(tr("Close without keeping these changes?")))
        event->accept();
    else
        event->ignore();
}

// ---- time limits

TCourseTimeLimitEditor::TCourseTimeLimitEditor(TAppSession *session, QWidget *parent)
    : TVelnorForm(parent, editorFlags()), m_session(session)
{
    // The window is a vertical stack: caption, the whole-course group, then the entries group with
    // tree, summary row, entry controls, test info and legend.
    setObjectName(QStringLiteral("CourseTimeLimitEditor"));
    setMinimumWidth(800);
    auto *layout = new QVBoxLayout(this);
    windowCaption = headingLabel(this);
    layout->addWidget(windowCaption);

    wholeDetailsGroup = new QGroupBox(this);
    wholeDetailsGroup->setObjectName(QStringLiteral("wholeDetailsGroup"));
    wholeDetailsGroup->setMaximumHeight(350);
    auto *whole = new QGridLayout(wholeDetailsGroup);
    // Puts a label/combo pair in row 0 of a grid at column pair (column*2, column*2+1) and records
    // the label in m_labels. The order of calls fixes the order retranslate's text list must
    // follow.
    auto addRow = [this](QGridLayout *g, int column, const char *labelName, const char *comboName) {
        auto *label = new QLabel(g->parentWidget());
        label->setObjectName(QLatin1String(labelName));
        auto *combo = new TComboBox(g->parentWidget());
        combo->setObjectName(QLatin1String(comboName));
        label->setBuddy(combo);
        g->addWidget(label, 0, column * 2);
        g->addWidget(combo, 0, column * 2 + 1);
        m_labels << label;
        return combo;
    };
    // Whole-course combos. Each one's currentIndexChanged later reports Control::Whole.
    timeLimitWhole = addRow(whole, 0, "labelTimeLimitWhole", "timeLimitWhole");
    alertTypeWhole = addRow(whole, 1, "labelAlertTypeWhole", "alertTypeWhole");
    warningTimeWhole = addRow(whole, 2, "labelWarningTimeWhole", "warningTimeWhole");
    warningTimeWhole->setMinimumWidth(60);
    labelTotalNote = new QLabel(wholeDetailsGroup);
    labelTotalNote->setObjectName(QStringLiteral("labelTotalNote"));
    labelTotalNote->setWordWrap(true);
    whole->addWidget(labelTotalNote, 1, 0, 1, 6);
    layout->addWidget(wholeDetailsGroup);

    entriesGroup = new QGroupBox(this);
    entriesGroup->setObjectName(QStringLiteral("entriesGroup"));
    auto *entries = new QVBoxLayout(entriesGroup);
    // One row per course entry with columns #, Entry, Time Limit, Alert Type, Warning. Only the
    // Entry column stretches. Extended selection lets one control change apply to several entries
    // at once.
    timerTree = new TTreeWidget(entriesGroup);
    timerTree->setObjectName(QStringLiteral("timerTree"));
    timerTree->setMinimumHeight(160);
    timerTree->setRootIsDecorated(false);
    timerTree->setItemsExpandable(false);
    timerTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    timerTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    timerTree->setColumnCount(5);
    timerTree->header()->setStretchLastSection(false);
    timerTree->header()->setSectionResizeMode(QHeaderView::Fixed);
    timerTree->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    timerTree->setColumnWidth(0, 30);
    timerTree->setColumnWidth(2, 60);
    timerTree->setColumnWidth(3, 120);
    timerTree->setColumnWidth(4, 60);
    entries->addWidget(timerTree);
    // A header-only tree under timerTree shows the summed entry limit. Its column widths are kept
    // equal to timerTree's by entrySectionResized. Its height fits just the header row.
    timerSummary = new TTreeWidget(entriesGroup);
    timerSummary->setObjectName(QStringLiteral("timerSummary"));
    timerSummary->setColumnCount(5);
    timerSummary->setRootIsDecorated(false);
    timerSummary->header()->setStretchLastSection(false);
    timerSummary->header()->setSectionResizeMode(QHeaderView::Fixed);
    timerSummary->setFixedHeight(fontMetrics().height() + 15);
    timerSummary->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    timerSummary->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    entries->addWidget(timerSummary);
    // Per-entry combos use the same three-column layout as the whole-course row, without margins
    // so they line up with the tree.
    entryDetailsGroup = new QWidget(entriesGroup);
    entryDetailsGroup->setObjectName(QStringLiteral("entryDetailsGroup"));
    auto *details = new QGridLayout(entryDetailsGroup);
    details->setContentsMargins(0, 0, 0, 0);
    timeLimitEntry = addRow(details, 0, "labelTimeLimitEntry", "timeLimitEntry");
    alertTypeEntry = addRow(details, 1, "labelAlertTypeEntry", "alertTypeEntry");
    warningTimeEntry = addRow(details, 2, "labelWarningTimeEntry", "warningTimeEntry");
    warningTimeEntry->setMinimumWidth(60);
    entries->addWidget(entryDetailsGroup);
    labelTestInfo = new QLabel(entriesGroup);
    labelTestInfo->setObjectName(QStringLiteral("labelTestInfo"));
    labelTestInfo->setAlignment(Qt::AlignCenter);
    entries->addWidget(labelTestInfo);
    // The legend shows one coloured label per entry type, using the same colour as the tree rows.
    // The "entryType" property lets retranslate tell these labels apart from the leading "Legend:"
    // label.
    legendGroup = new QWidget(entriesGroup);
    legendGroup->setObjectName(QStringLiteral("legendGroup"));
    auto *legend = new QHBoxLayout(legendGroup);
    legend->setContentsMargins(0, 0, 0, 0);
    auto *legendLabel = new QLabel(legendGroup);
    m_labels << legendLabel;
    legend->addWidget(legendLabel);
    for (int type : {ceLesson, ceDrill, ceDisplay, ceTest}) {
        auto *l = new QLabel(legendGroup);
        l->setProperty("entryType", type);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, courseEntryTypeColour(type));
        l->setPalette(p);
        legend->addWidget(l);
    }
    legend->addStretch();
    entries->addWidget(legendGroup);
    layout->addWidget(entriesGroup);

    // Initial combo contents. Limits run 1..maxMinutes plus Unlimited. The warning combos start
    // with only 1 minute, because updateControls and edit size them to the current limit later.
    const QList<TIntText> alerts = TCourse::timerAlertTypes();
    alertTypeWhole->setValueItems(alerts, 0, 0);
    alertTypeEntry->setValueItems(alerts, 0, 0);
    fillMinutesCombo(timeLimitEntry, 1, maxMinutes, 0, true);
    fillMinutesCombo(timeLimitWhole, 1, maxMinutes, 0, true);
    fillMinutesCombo(warningTimeWhole, 1, 1, 1, false);
    fillMinutesCombo(warningTimeEntry, 1, 1, 1, false);
    // Each per-entry combo reports which control moved, so controlChanged writes just that field
    // to the selected entries.
    connect(timeLimitEntry, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { controlChanged(Control::Limit); });
    connect(alertTypeEntry, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { controlChanged(Control::Alert); });
    connect(warningTimeEntry, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { controlChanged(Control::Warning); });
    for (TComboBox *c : {timeLimitWhole, alertTypeWhole, warningTimeWhole})
        connect(c, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { controlChanged(Control::Whole); });
    // Keeps the summary row's columns aligned with the entry tree when the user resizes a column.
    connect(timerTree->header(), &QHeaderView::sectionResized, this, &TCourseTimeLimitEditor::entrySectionResized);
    // Hooks up on_timerTree_itemSelectionChanged by the tree's object name.
    QMetaObject::connectSlotsByName(this);
    retranslate();
    setWindowTitle(QStringLiteral(" "));
    labelTestInfo->clear();
    // The guards are cleared only after all combos are filled and connected.
    m_loading = false;
    m_updating = false;
}

// Sets texts and refills the alert-type combos with their translated names, keeping each one's
// current value.
void TCourseTimeLimitEditor::retranslate()
{
    wholeDetailsGroup->setTitle(tr("Overall Time Limit"));
    entriesGroup->setTitle(tr("Entry Time Limits"));
    // Order matches m_labels: the three whole-course labels, the three entry labels, then the
    // legend label.
    const QStringList texts = {tr("Time Limit (min):"), tr("Alert Type:"), tr("Warning Time:"),
                               tr("Time Limit (min):"), tr("Alert Type:"), tr("Warning Time:"), tr("Legend:      ")};
    for (int i = 0; i < m_labels.size() && i < texts.size(); ++i)
        m_labels[i]->setText(texts[i]);
    // Only the per-type legend labels carry "entryType"; the leading "Legend:" label is skipped
    // here because its text comes from the list above.
    for (QLabel *l : legendGroup->findChildren<QLabel *>()) {
        const QVariant type = l->property("entryType");
        if (type.isValid())
            l->setText(courseEntryTypeName(type.toInt()));
    }
    timerTree->setHeaderLabels({tr("#"), tr("Entry"), tr("Time Limit"), tr("Alert Type"), tr("Warning")});
    for (int c = 0; c < 5; ++c)
        headerCentred(timerTree, c);
    timerTree->headerItem()->setSizeHint(1, QSize(200, 24));
    // Columns 2–4 are resized to fit their translated header text.
    for (int c = 2; c < 5; ++c)
        timerTree->fitColumnToHeader(c);
    timerSummary->setHeaderLabels({QString(), tr("Total entry limit"), QString(), QString(), QString()});
    // The alert combos are refilled under m_updating so the resulting index changes are not taken
    // as user edits. The previous flag value is restored rather than cleared, in case retranslate
    // runs during an update.
    const bool updating = m_updating;
    m_updating = true;
    const QList<TIntText> alerts = TCourse::timerAlertTypes();
    alertTypeWhole->setValueItems(alerts, alertTypeWhole->currentValue(0), 0);
    alertTypeEntry->setValueItems(alerts, alertTypeEntry->currentValue(0), 0);
    m_updating = updating;
}

// Sum of the entries' own limits in seconds, or 0 when no list has been given.
int TCourseTimeLimitEditor::totalEntrySeconds() const
{
    return m_entries ? m_entries->totalEntrySeconds() : 0;
}

// Loads a course and its entry list. Entries are edited in place through the list pointer, while
// the whole-course values are written only by saveToCourse. m_loading stays set until the end so
// the selection changes made here do not re-enter showEntry.
void TCourseTimeLimitEditor::edit(TCourse *course, TCourseEntryList *entries)
{
    m_loading = true;
    m_updating = true;
    m_entries = entries;
    windowCaption->setText(tr("Timers - %1").arg(course ? course->COURSE_NAME : QString()));
    setWindowTitle(QStringLiteral(" "));
    timerTree->clear();
    // The type legend is only relevant to full courses, so it is hidden for other course types.
    legendGroup->setVisible(course && course->COURSE_TYPE == ctCourse);
    const int count = entries ? entries->count() : 0;
    for (int i = 0; i < count; ++i) {
        new QTreeWidgetItem(timerTree);
        fillEntryRow(i);
    }
    // The stored whole limit is kept in seconds so saveToCourse can write it back unrounded if the
    // user never touches the whole-course controls.
    m_storedWholeLimit = course ? course->TIME_LIMIT : 0;
    m_wholeTouched = false;
    const int total = totalEntrySeconds();
    // The whole limit may not be below the entries' sum unless it is unlimited (0). Example:
    // stored 600 s, entries 900 s, so whole becomes 900 and the combo starts at 15 minutes and
    // shows 15.
    int whole = m_storedWholeLimit;
    if (whole > 0 && whole < total)
        whole = total;
    const int firstWhole = qMax(1, total / 60);
    fillMinutesCombo(timeLimitWhole, firstWhole, qMax(maxMinutes, firstWhole), whole / 60, true);
    alertTypeWhole->selectValue(course ? course->TIMER_ALERT_TYPE : 0);
    // The warning can be at most the whole limit in minutes, with at least one choice. An
    // unlimited whole limit leaves just 1.
    fillMinutesCombo(warningTimeWhole, 1, qMax(1, whole / 60), course ? course->WARNING_TIME_SECS / 60 : 1, false);
    m_updating = false;
    // Selects the first row when there is one. showEntry then also runs updateControls to size the
    // warning combos.
    if (count == 0) {
        entryDetailsGroup->setEnabled(false);
        showEntry(-1);
    } else {
        timerTree->setCurrentItem(timerTree->topLevelItem(0));
        showEntry(0);
    }
    m_loading = false;
}

// Redraws one tree row from its entry. Nothing happens when the row or entry does not exist.
void TCourseTimeLimitEditor::fillEntryRow(int row)
{
    QTreeWidgetItem *item = timerTree->topLevelItem(row);
    const TCourseEntry *e = m_entries ? m_entries->at(row) : nullptr;
    if (!item || !e)
        return;
    const QColor colour = e->colour();
    item->setText(0, QString::number(row + 1));
    item->setTextAlignment(0, Qt::AlignCenter);
    // Entry titles may hold markup that expandMarkup turns into display text using the
    // rhythm-language setting.
    item->setText(1, TDuration::expandMarkup(e->ENTRY_TITLE, TProgramSettings::instance()->langRhythm));
    item->setForeground(0, colour);
    item->setForeground(1, colour);
    const int limit = e->TIME_LIMIT_SECS;
    // Limits are shown in whole minutes by integer division, e.g. 150 s shows "2". An entry
    // without a limit shows a blank cell.
    item->setText(2, limit > 0 ? QString::number(limit / 60) : QString());
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    // Alert type and warning are shown only when a limit, a warning time and an alert type are all
    // set, since an alert cannot fire otherwise.
    const bool alerting = limit > 0 && e->WARNING_TIME_SECS > 0 && e->TIMER_ALERT_TYPE > 0;
    item->setText(3, alerting ? alertTypeEntry->textOfValue(e->TIMER_ALERT_TYPE) : QString());
    item->setText(4, alerting ? QString::number(e->WARNING_TIME_SECS / 60) : QString());
    item->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    item->setData(0, valueRole, e->ENTRY_NUM);
}

// Loads one entry into the per-entry controls and records it as m_currentRow. A row of -1 or out
// of range clears and disables them.
void TCourseTimeLimitEditor::showEntry(int row)
{
    m_updating = true;
    m_currentRow = row;
    // Guards row against the list size so a stale index from the tree cannot read past the list.
    const TCourseEntry *e = m_entries && row >= 0 && row < m_entries->count() ? m_entries->at(row) : nullptr;
    if (!e) {
        entryDetailsGroup->setEnabled(false);
        timeLimitEntry->selectValue(0);
        alertTypeEntry->selectValue(0);
        fillMinutesCombo(warningTimeEntry, 1, 1, 1, false);
        // Without an entry there is no test to describe.
        labelTestInfo->clear();
    } else {
        // Test entries take their own test's limits; they are shown, never changed here.
        entryDetailsGroup->setEnabled(e->ENTRY_TYPE != ceTest);
        // Selects whole minutes. The warning combo is set by updateControls below, because its
        // range depends on this entry's limit.
        timeLimitEntry->selectValue(e->TIME_LIMIT_SECS / 60);
        alertTypeEntry->selectValue(e->TIMER_ALERT_TYPE);
        // For a test entry, the test course is looked up by TEST_NUM so its own limit can be
        // shown. If the session, course list or test is missing, the info line is cleared instead.
        const TCourse *test = m_session && m_session->courseList() && e->ENTRY_TYPE == ceTest
                                  ? m_session->courseList()->find(e->TEST_NUM)
                                  : nullptr;
        labelTestInfo->setText(test ? tr("Test time limit: %1").arg(test->timeLimitText()) : QString());
    }
    // The flag is cleared before updateControls, which sets and restores it itself.
    m_updating = false;
    updateControls();
}

// Recomputes everything that depends on other controls: enabled states, warning ranges, the
// whole-limit floor and the totals. It runs under m_updating so the refills do not feed back into
// controlChanged.
void TCourseTimeLimitEditor::updateControls()
{
    const bool updating = m_updating;
    m_updating = true;
    // Alert type needs a limit, and a warning time needs both a limit and an alert type.
    alertTypeEntry->setEnabled(timeLimitEntry->currentValue(0) > 0);
    warningTimeEntry->setEnabled(timeLimitEntry->currentValue(0) > 0 && alertTypeEntry->currentValue(0) > 0);
    alertTypeWhole->setEnabled(timeLimitWhole->currentValue(0) > 0);
    warningTimeWhole->setEnabled(timeLimitWhole->currentValue(0) > 0 && alertTypeWhole->currentValue(0) > 0);
    if (m_entries && m_currentRow >= 0 && m_currentRow < m_entries->count()) {
        const TCourseEntry *e = m_entries->at(m_currentRow);
        // The warning is clamped to the limit before display. Example: limit 300 s, warning 420 s
        // gives 300 s; the combo offers 1..5 and selects 5.
        const int warning = e->TIME_LIMIT_SECS > 0 ? qMin(e->WARNING_TIME_SECS, e->TIME_LIMIT_SECS) : e->WARNING_TIME_SECS;
        fillMinutesCombo(warningTimeEntry, 1, qMax(1, e->TIME_LIMIT_SECS / 60), warning / 60, false);
    }
    const int total = totalEntrySeconds();
    timerSummary->headerItem()->setText(2, QString::number(total / 60));
    timerSummary->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    // Same floor as in edit, but starting from the combo. Choosing 10 minutes while entries sum to
    // 900 s shows 15.
    int whole = timeLimitWhole->currentValue(0) * 60;
    if (whole > 0 && whole < total)
        whole = total;
    const int firstWhole = qMax(1, total / 60);
    fillMinutesCombo(timeLimitWhole, firstWhole, qMax(maxMinutes, firstWhole), whole / 60, true);
    const int warning = warningTimeWhole->currentValue(0) * 60;
    // The whole warning is clamped to the (possibly raised) whole limit. An unlimited whole limit
    // keeps the chosen warning.
    fillMinutesCombo(warningTimeWhole, 1, qMax(1, whole / 60), (whole > 0 && whole < warning ? whole : warning) / 60,
                     false);
    // The note appears only when the entries' sum exceeds what the whole-limit combo normally
    // offers (maxMinutes). The whole combo's range is then extended to start at that sum.
    labelTotalNote->setText(total > maxMinutes * 60
                                ? tr("The entries' time limits add up to %1 minutes.").arg(total / 60)
                                : QString());
    labelTotalNote->setVisible(!labelTotalNote->text().isEmpty());
    m_updating = updating;
}

// Returns the tree rows the user selected, in ascending order. If nothing is selected it falls
// back to the current entry, so a control change still reaches one row.
QList<int> TCourseTimeLimitEditor::selectedRows() const
{
    QList<int> rows;
    for (QTreeWidgetItem *item : timerTree->selectedItems())
        rows << timerTree->indexOfTopLevelItem(item);
    if (rows.isEmpty() && m_currentRow >= 0)
        rows << m_currentRow;
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Applies a user change. Whole-course changes only mark the whole limit as touched and refresh the
// display; per-entry changes are written into every selected entry that is not a test.
void TCourseTimeLimitEditor::controlChanged(Control control)
{
    if (m_updating || m_loading)
        return;
    if (control == Control::Whole) {
        m_wholeTouched = true;
        updateControls();
        return;
    }
    // Only the control the user changed reaches the selected rows; test entries are never changed.
    const int limit = timeLimitEntry->currentValue(0) * 60;
    for (int row : selectedRows()) {
        if (!m_entries || row < 0 || row >= m_entries->count())
            continue;
        TCourseEntry *e = m_entries->at(row);
        if (e->ENTRY_TYPE == ceTest)
            continue;
        // Writes a field and flags the entry modified only when the value actually differs, so
        // re-selecting the same value leaves entries unmodified.
        auto assign = [e](qint32 &field, int value) {
            if (field != value) {
                field = value;
                e->modified = true;
            }
        };
        switch (control) {
        case Control::Limit:
            assign(e->TIME_LIMIT_SECS, limit);
            // The warning follows the new limit: an existing warning is kept but capped, and a
            // missing one defaults to 60 s. Example: limit set to Unlimited (0) gives warning 0;
            // limit 600 with no warning gives 60.
            assign(e->WARNING_TIME_SECS, qMin(limit, e->WARNING_TIME_SECS > 0 ? e->WARNING_TIME_SECS : 60));
            break;
        case Control::Alert:
            assign(e->TIMER_ALERT_TYPE, alertTypeEntry->currentValue(0));
            break;
        case Control::Warning:
            // The chosen warning is capped at the entry's own limit; 1 minute is used if the combo
            // has no value.
            assign(e->WARNING_TIME_SECS, qMin(e->TIME_LIMIT_SECS, warningTimeEntry->currentValue(1) * 60));
            break;
        case Control::Whole:
            break;
        }
        // Row text is refreshed per entry, and updateControls then redoes totals and ranges once
        // for the whole batch.
        fillEntryRow(row);
    }
    updateControls();
}

// Follows the tree's current item rather than the whole selection, so the controls show one entry
// even when several are selected.
void TCourseTimeLimitEditor::on_timerTree_itemSelectionChanged()
{
    if (m_loading)
        return;
    QTreeWidgetItem *current = timerTree->currentItem();
    showEntry(current ? timerTree->indexOfTopLevelItem(current) : -1);
}

// Only the new width is needed to mirror the column into the summary row.
void TCourseTimeLimitEditor::entrySectionResized(int logicalIndex, int, int newSize)
{
    timerSummary->header()->resizeSection(logicalIndex, newSize);
}

// Writes the whole-course settings to the course. Per-entry changes have already been made in the
// entry list.
void TCourseTimeLimitEditor::saveToCourse(TCourse *course)
{
    if (!course)
        return;
    const int total = totalEntrySeconds();
    // The entries' sum is assigned directly. Only the fields below go through assign and can set
    // the course's modified flag.
    course->TOTAL_ENTRY_TIME = total;
    // An untouched whole limit keeps its stored seconds (not rounded to minutes), raised only to cover
    // the entries.
    int whole = m_wholeTouched ? timeLimitWhole->currentValue(0) * 60 : m_storedWholeLimit;
    if (whole > 0 && whole < total)
        whole = total;
    auto assign = [course](qint32 &field, int value) {
        if (field != value) {
            field = value;
            course->modified = true;
        }
    };
    assign(course->TIME_LIMIT, whole);
    // Alert type and warning are written only when the user changed a whole-course control;
    // otherwise the stored values stay as they were.
    if (m_wholeTouched) {
        assign(course->TIMER_ALERT_TYPE, alertTypeWhole->currentValue(0));
        assign(course->WARNING_TIME_SECS, qMin(whole, warningTimeWhole->currentValue(1) * 60));
    }
}

// ---- timeslots

TCourseTimeslotEditor::TCourseTimeslotEditor(QWidget *parent) : TVelnorForm(parent, editorFlags())
{
    // Layout: caption and insert/delete buttons on top, the timeslot list, then a details group
    // whose date, time and time-zone controls edit the current slot.
    setObjectName(QStringLiteral("CourseTimeslotEditor"));
    setMinimumWidth(550);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    windowCaption = headingLabel(this);
    top->addWidget(windowCaption, 1);
    btnInsertTimeslot = new QToolButton(this);
    btnInsertTimeslot->setObjectName(QStringLiteral("btnInsertTimeslot"));
    btnDeleteTimeslot = new QToolButton(this);
    btnDeleteTimeslot->setObjectName(QStringLiteral("btnDeleteTimeslot"));
    for (QToolButton *b : {btnInsertTimeslot, btnDeleteTimeslot}) {
        b->setProperty("style", QStringLiteral("btnTool"));
        top->addWidget(b);
    }
    layout->addLayout(top);
    timeslotTree = new TTreeWidget(this);
    timeslotTree->setObjectName(QStringLiteral("timeslotTree"));
    timeslotTree->setMinimumHeight(160);
    timeslotTree->setRootIsDecorated(false);
    timeslotTree->setItemsExpandable(false);
    timeslotTree->setUniformRowHeights(true);
    timeslotTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    timeslotTree->setColumnCount(4);
    timeslotTree->header()->setStretchLastSection(false);
    timeslotTree->header()->setSectionResizeMode(QHeaderView::Fixed);
    timeslotTree->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    timeslotTree->setColumnWidth(0, 30);
    timeslotTree->setColumnWidth(1, 200);
    timeslotTree->setColumnWidth(2, 80);
    timeslotTree->setColumnWidth(3, 80);
    layout->addWidget(timeslotTree);

    timeslotDetailsGroup = new QGroupBox(this);
    timeslotDetailsGroup->setObjectName(QStringLiteral("timeslotDetailsGroup"));
    timeslotDetailsGroup->setMaximumHeight(350);
    auto *g = new QGridLayout(timeslotDetailsGroup);
    // Right-aligned field label inside the details group.
    auto label = [this](const char *name) {
        auto *l = new QLabel(timeslotDetailsGroup);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    // Date fields use a calendar popup and the application's day/date format. Times use its short
    // time format.
    auto dateEdit = [this](const char *name) {
        auto *d = new QDateEdit(timeslotDetailsGroup);
        d->setObjectName(QLatin1String(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(dayDateFormat());
        return d;
    };
    auto timeEdit = [this](const char *name) {
        auto *t = new QTimeEdit(timeslotDetailsGroup);
        t->setObjectName(QLatin1String(name));
        t->setDisplayFormat(shortTimeFormat());
        return t;
    };
    typeSpecificDate = new QRadioButton(timeslotDetailsGroup);
    typeSpecificDate->setObjectName(QStringLiteral("typeSpecificDate"));
    specificDate = dateEdit("specificDate");
    typeDateRange = new QRadioButton(timeslotDetailsGroup);
    typeDateRange->setObjectName(QStringLiteral("typeDateRange"));
    labelStartDate = label("labelStartDate");
    startDate = dateEdit("startDate");
    labelEndDate = label("labelEndDate");
    endDate = dateEdit("endDate");
    // A radio button in column 0 chooses the date mode. Its fields sit to the right: one date for
    // a specific date, start and end for a range.
    g->addWidget(typeSpecificDate, 0, 0);
    g->addWidget(specificDate, 0, 1);
    g->addWidget(typeDateRange, 1, 0);
    g->addWidget(labelStartDate, 1, 1);
    g->addWidget(startDate, 1, 2);
    g->addWidget(labelEndDate, 2, 1);
    g->addWidget(endDate, 2, 2);
    auto *line = new QFrame(timeslotDetailsGroup);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    g->addWidget(line, 3, 0, 1, 4);
    timeAny = new QRadioButton(timeslotDetailsGroup);
    timeAny->setObjectName(QStringLiteral("timeAny"));
    timeRange = new QRadioButton(timeslotDetailsGroup);
    timeRange->setObjectName(QStringLiteral("timeRange"));
    labelStartTime = label("labelStartTime");
    startTimeFrom = timeEdit("startTimeFrom");
    labelEndTime = label("labelEndTime");
    startTimeTo = timeEdit("startTimeTo");
    // Any-time or a daily time window. The range button spans both time rows.
    g->addWidget(timeAny, 4, 0);
    g->addWidget(timeRange, 5, 0, 2, 1);
    g->addWidget(labelStartTime, 5, 1);
    g->addWidget(startTimeFrom, 5, 2);
    g->addWidget(labelEndTime, 6, 1);
    g->addWidget(startTimeTo, 6, 2);
    labelTimeZone = new QLabel(timeslotDetailsGroup);
    labelTimeZone->setObjectName(QStringLiteral("label_2"));
    timeZone = new TComboBox(timeslotDetailsGroup);
    timeZone->setObjectName(QStringLiteral("timeZone"));
    daylightSaving = new QCheckBox(timeslotDetailsGroup);
    daylightSaving->setObjectName(QStringLiteral("daylightSaving"));
    g->addWidget(labelTimeZone, 7, 0);
    g->addWidget(timeZone, 7, 1, 1, 2);
    g->addWidget(daylightSaving, 7, 3);
    layout->addWidget(timeslotDetailsGroup);

    // Each button group makes its radio buttons exclusive. Clicking a date-type button is treated
    // as an edit of the current slot.
    auto *types = new QButtonGroup(this);
    types->addButton(typeSpecificDate, 0);
    types->addButton(typeDateRange, 1);
    auto *times = new QButtonGroup(this);
    times->addButton(timeAny);
    times->addButton(timeRange);
    connect(types, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &TCourseTimeslotEditor::entry_changed);
    // Every date and time change, including those made by showTimeslot, reaches entry_changed.
    // There, m_updating decides whether it counts as a user edit.
    for (QDateTimeEdit *e : std::initializer_list<QDateTimeEdit *>{specificDate, startDate, endDate, startTimeFrom, startTimeTo})
        connect(e, &QDateTimeEdit::dateTimeChanged, this, &TCourseTimeslotEditor::entry_changed);
    connect(timeAny, &QRadioButton::clicked, this, &TCourseTimeslotEditor::entry_changed);
    connect(timeRange, &QRadioButton::clicked, this, &TCourseTimeslotEditor::entry_changed);
    // Time-zone value 0 means the student's local time. It is followed by the known time zones,
    // and daylight saving only applies to those.
    QList<TIntText> zones{TIntText(0, tr("Use student's local time"))};
    zones << TTimeZoneList::instance().displayNames();
    // Filled before connectSlotsByName, so on_timeZone_currentIndexChanged does not yet run for
    // this initial selection.
    timeZone->setValueItems(zones, 0, 0);
    QMetaObject::connectSlotsByName(this);
    retranslate();
    setWindowTitle(QStringLiteral(" "));
    applyButtonImages(this);
    m_loading = false;
    m_updating = false;
}

// Sets tool tips, labels and tree headers in the current language.
void TCourseTimeslotEditor::retranslate()
{
    btnInsertTimeslot->setToolTip(tr("New Timeslot"));
    btnDeleteTimeslot->setToolTip(tr("Delete Timeslot"));
    timeslotDetailsGroup->setTitle(tr("Timeslot Details"));
    typeSpecificDate->setText(tr("Specific date:"));
    typeDateRange->setText(tr("Date range:"));
    labelStartDate->setText(tr("Start date:"));
    labelEndDate->setText(tr("End date:"));
    timeAny->setText(tr("Any time"));
    // The time-range button's text takes two lines to match the two time rows it spans.
    timeRange->setText(tr("Time range") + QLatin1Char('\n') + tr("(each day)"));
    labelStartTime->setText(tr("Start time:"));
    labelEndTime->setText(tr("End time:"));
    labelTimeZone->setText(tr("Time zone:"));
    daylightSaving->setText(tr("Daylight saving"));
    timeslotTree->setHeaderLabels({tr("#"), tr("Type and Date"), tr("Start time"), tr("End time")});
    headerCentred(timeslotTree, 0);
    timeslotTree->headerItem()->setTextAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
    headerCentred(timeslotTree, 2);
    headerCentred(timeslotTree, 3);
    timeslotTree->fitColumnToHeader(2);
    timeslotTree->fitColumnToHeader(3);
}

// Copies the course's timeslots into the working list and rebuilds the tree. The course itself is
// only changed by saveToCourse. m_loading keeps the tree's item signals from applying or showing
// slots while the rows are rebuilt.
void TCourseTimeslotEditor::edit(const TCourse *course)
{
    m_loading = true;
    windowCaption->setText(tr("Timeslots - %1").arg(course ? course->COURSE_NAME : QString()));
    setWindowTitle(QStringLiteral(" "));
    m_list = course ? course->timeslots : TCourseTimeslotList();
    timeslotTree->clear();
    for (int i = 0; i < m_list.size(); ++i) {
        new QTreeWidgetItem(timeslotTree);
        fillRow(i);
    }
    // Shows the first slot; with an empty list showTimeslot clamps this to -1 and disables the
    // details.
    showTimeslot(0);
    m_loading = false;
}

// Redraws one row from the working list. A null start time marks an any-time slot, shown as "Any
// time" with an empty end column.
void TCourseTimeslotEditor::fillRow(int index)
{
    QTreeWidgetItem *item = timeslotTree->topLevelItem(index);
    if (!item || index < 0 || index >= m_list.size())
        return;
    const TCourseTimeslot &t = m_list.at(index);
    item->setText(0, QString::number(index + 1));
    item->setTextAlignment(0, Qt::AlignCenter);
    item->setText(1, t.dateText());
    const bool anyTime = t.START_TIME_FROM.isNull();
    item->setText(2, anyTime ? tr("Any time") : t.START_TIME_FROM.toString(shortTimeFormat()));
    item->setText(3, anyTime ? QString() : t.START_TIME_TO.toString(shortTimeFormat()));
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
}

// Loads one slot into the detail controls and makes it current. Indices past the end are clamped
// to the last slot; -1 shows a default slot with the controls disabled.
void TCourseTimeslotEditor::showTimeslot(int index)
{
    index = qMin(index, m_list.size() - 1);
    timeslotDetailsGroup->setEnabled(index >= 0);
    btnDeleteTimeslot->setEnabled(index >= 0);
    TCourseTimeslot blank;
    // The blank slot only supplies default values to display; it is never stored.
    const TCourseTimeslot &t = index >= 0 ? m_list.at(index) : blank;
    m_updating = true;
    m_current = index;
    // Invalid dates are skipped, so the edit keeps its previous date rather than showing an
    // invalid one.
    auto setDate = [](QDateEdit *edit, const QDate &date) {
        if (date.isValid())
            edit->setDate(date);
    };
    if (t.TIMESLOT_TYPE == TCourseTimeslot::tsDateRange) {
        typeDateRange->setChecked(true);
        setDate(startDate, t.START_DATE);
        // A range without an end date shows the start date in both fields. The specific-date field
        // also gets the start date, ready if the user switches type.
        setDate(endDate, t.END_DATE.isValid() ? t.END_DATE : t.START_DATE);
        setDate(specificDate, t.START_DATE);
    } else {
        // The specific-date button is checked only for specific-date slots. All three date fields
        // are seeded with the start date.
        typeSpecificDate->setChecked(t.TIMESLOT_TYPE == TCourseTimeslot::tsSpecificDate);
        typeDateRange->setChecked(false);
        setDate(specificDate, t.START_DATE);
        setDate(startDate, t.START_DATE);
        setDate(endDate, t.START_DATE);
    }
    if (t.START_TIME_FROM.isNull()) {
        timeAny->setChecked(true);
    } else {
        timeRange->setChecked(true);
        startTimeFrom->setTime(t.START_TIME_FROM);
        startTimeTo->setTime(t.START_TIME_TO);
    }
    // Daylight saving is cleared and disabled when the zone is local time or not found (index
    // below 1). The check is repeated here so the box stays consistent even when selecting the
    // zone leaves the index unchanged and no change signal follows.
    timeZone->selectValue(t.TIME_ZONE_NUM);
    daylightSaving->setChecked(t.DAYLIGHT_SAVING);
    if (timeZone->currentIndex() < 1) {
        daylightSaving->setChecked(false);
        daylightSaving->setEnabled(false);
    } else {
        daylightSaving->setEnabled(true);
    }
    m_updating = false;
    // Enabling is recomputed after the flag is cleared, from the radio buttons just set.
    updateEnables();
}

// Enables only the date fields of the chosen date mode and the time fields when a time range is
// chosen.
void TCourseTimeslotEditor::updateEnables()
{
    const bool range = typeDateRange->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{labelStartDate, startDate, labelEndDate, endDate})
        w->setEnabled(range);
    specificDate->setEnabled(!range);
    const bool times = timeRange->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{labelStartTime, startTimeFrom, labelEndTime, startTimeTo})
        w->setEnabled(times);
}

// Writes the detail controls back into the current slot of the working list and redraws its row.
// It does nothing when there is no current slot.
void TCourseTimeslotEditor::applyCurrent()
{
    if (m_current < 0 || m_current >= m_list.size())
        return;
    TCourseTimeslot t = m_list.at(m_current);
    // Sequence numbers follow list order: slot index 0 gets 1.
    t.TIMESLOT_SEQ = m_current + 1;
    // A day-of-week timeslot has no date controls here: it keeps its type, day and dates.
    if (t.TIMESLOT_TYPE != TCourseTimeslot::tsDayOfWeek) {
        if (typeSpecificDate->isChecked()) {
            t.TIMESLOT_TYPE = TCourseTimeslot::tsSpecificDate;
            t.START_DATE = specificDate->date();
        } else if (typeDateRange->isChecked()) {
            t.TIMESLOT_TYPE = TCourseTimeslot::tsDateRange;
            t.START_DATE = startDate->date();
            t.END_DATE = endDate->date();
        }
    }
    // Any-time is stored as two null times, which fillRow and showTimeslot read back as "any
    // time".
    if (timeAny->isChecked()) {
        t.START_TIME_FROM = QTime();
        t.START_TIME_TO = QTime();
    } else {
        t.START_TIME_FROM = startTimeFrom->time();
        t.START_TIME_TO = startTimeTo->time();
    }
    t.TIME_ZONE_NUM = timeZone->currentValue(0);
    t.DAYLIGHT_SAVING = daylightSaving->isChecked();
    m_list[m_current] = t;
    fillRow(m_current);
}

// Reacts to user edits only. Loading a slot sets m_updating, so the controls it fills are not
// written straight back.
void TCourseTimeslotEditor::entry_changed()
{
    if (m_updating)
        return;
    applyCurrent();
    updateEnables();
}

// Keeps daylight saving usable only for a real time zone, clearing it when the student's local
// time (index 0) or no zone is chosen.
void TCourseTimeslotEditor::on_timeZone_currentIndexChanged(int index)
{
    if (index < 1) {
        daylightSaving->setChecked(false);
        daylightSaving->setEnabled(false);
    } else {
        daylightSaving->setEnabled(true);
    }
}

// Stores edits to the slot being left before showing the new one. This order matters: m_current
// still points at the previous slot while applyCurrent runs.
void TCourseTimeslotEditor::on_timeslotTree_currentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    if (m_loading)
        return;
    if (previous)
        applyCurrent();
    showTimeslot(current ? timeslotTree->indexOfTopLevelItem(current) : -1);
}

// Adds a slot at the end as a copy of the current one with its pending edits applied first, or
// with new defaults when there is none. It then selects and shows the new slot.
void TCourseTimeslotEditor::on_btnInsertTimeslot_clicked()
{
    applyCurrent();
    TCourseTimeslot t;
    if (m_current >= 0 && m_current < m_list.size())
        t = m_list.at(m_current);
    else
        t.setNewDefaults();
    m_list.append(t);
    // The new slot's sequence is its 1-based position at the end of the list.
    m_list.last().TIMESLOT_SEQ = m_list.size();
    new QTreeWidgetItem(timeslotTree);
    fillRow(m_list.size() - 1);
    // Selecting the row normally triggers on_timerTree-style switching through currentItemChanged,
    // which shows the new slot. The check below shows it directly when that did not happen.
    timeslotTree->setCurrentItem(timeslotTree->topLevelItem(m_list.size() - 1));
    if (m_current != m_list.size() - 1)
        showTimeslot(m_list.size() - 1);
}

// Removes the current slot from the list and the tree. m_loading keeps the tree's current-item
// changes from applying the details to a shifted index while rows move.
void TCourseTimeslotEditor::on_btnDeleteTimeslot_clicked()
{
    if (m_current < 0 || m_current >= m_list.size())
        return;
    m_loading = true;
    const int removed = m_current;
    m_list.removeAt(removed);
    delete timeslotTree->takeTopLevelItem(removed);
    // Only the "#" column of the rows after the removed one is renumbered. Stored sequence numbers
    // are rewritten by saveToCourse.
    for (int i = removed; i < m_list.size(); ++i)
        timeslotTree->topLevelItem(i)->setText(0, QString::number(i + 1));
    // Moves to the row that took the removed one's place, or to the previous row when the last was
    // removed. An emptied list gives -1.
    const int show = removed < m_list.size() ? removed : removed - 1;
    if (show >= 0)
        timeslotTree->setCurrentItem(timeslotTree->topLevelItem(show));
    showTimeslot(show);
    m_loading = false;
}

// Applies pending edits, then validates every slot in order. The first invalid slot is selected,
// shown and explained, and closing is refused; only a fully valid list lets the dialog close.
void TCourseTimeslotEditor::closeEvent(QCloseEvent *event)
{
    applyCurrent();
    for (int i = 0; i < m_list.size(); ++i) {
        const QString message = m_list.at(i).validate();
        if (message.isEmpty())
            continue;
        // The selection is changed under m_loading so the slot switch does not apply the current
        // controls to the slot being left. showTimeslot then loads the invalid slot explicitly.
        m_loading = true;
        timeslotTree->setCurrentItem(timeslotTree->topLevelItem(i));
        m_loading = false;
        showTimeslot(i);
        showWarningTitled(tr("Timeslot editor"), message);
        event->ignore();
        return;
    }
    event->accept();
}

// Stamps each slot with the course number and its 1-based position, then replaces the course's
// timeslots only when they differ. timeslotsChanged is therefore set only on a real change.
void TCourseTimeslotEditor::saveToCourse(TCourse *course)
{
    if (!course)
        return;
    for (int i = 0; i < m_list.size(); ++i) {
        m_list[i].COURSE_NUM = course->COURSE_NUM;
        m_list[i].TIMESLOT_SEQ = i + 1;
    }
    // Compares both sides with QList equality, element by element, after the renumbering above so
    // sequence and course number match.
    if (static_cast<const QList<TCourseTimeslot> &>(m_list) == static_cast<const QList<TCourseTimeslot> &>(course->timeslots))
        return;
    course->timeslots = m_list;
    course->timeslotsChanged = true;
}
