/*
 * Builds the syllabus administration page: a list of syllabi with an editable details panel on the
 * left, and a TSyllabusEntriesPage for the selected syllabus on the right. The list is filled from
 * the session's in-memory syllabus list and filtered by origin and, optionally, by country.
 * Selecting a row runs showSyllabus, which copies the record into the widgets. Before the
 * selection may move, checkDetails copies edits back into that record and validates them. Changes
 * stay in memory until saveSyllabi writes them. Commands that change the set of syllabi (insert,
 * copy, delete, import, filter change) first save through gate or saveSyllabi, then reread the
 * syllabi. The updating flag makes handlers ignore signals the page causes while it fills its own
 * widgets.
 */
#include "admin/syllabus/adminsyllabuspage.h"

#include "adminframework/adminformgeneric.h"
#include "admin/syllabus/syllabusentriespage.h"
#include "admin/syllabus/syllabusoptionspage.h"
#include "admin/syllabus/syllabusoptionswidget.h"
#include "core/programsettings.h"
#include "core/filehelpers.h"
#include "core/texthelpers.h"
#include "database/sqlquery.h"
#include "exchange/exchangecommands.h"
#include "records/appsession.h"
#include "records/catalogue/country.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "ui/filechooser.h"
#include "ui/velnorform.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/tlistwidget.h"
#include "uiwidgets/ttexteditor.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Registers this page type under ADMIN_SYLLABUS with the key "syllabus". QT_TRANSLATE_NOOP only
// marks the title for translation in the TAdminPage context; the string is translated later, not
// here.
VELNOR_REGISTER_ADMIN_PAGE(TAdminSyllabusPage, ADMIN_SYLLABUS, "syllabus", QT_TRANSLATE_NOOP("TAdminPage", "Syllabus"));

namespace {

// Labels and action texts are translated in the fixed adminSyllabusPage context, while messages in
// the methods below use tr() under the class context.
QString syllabusPageText(const char *text)
{
    return QCoreApplication::translate("adminSyllabusPage", text);
}

// Makes an auto-raised tool button owned by parent. The "style" dynamic property is what
// style-sheet selectors can match, and the object name tells the buttons apart.
QToolButton *syllabusToolButton(QWidget *parent, const char *name)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setProperty("style", QStringLiteral("btnTool"));
    b->setAutoRaise(true);
    return b;
}

// Number of the syllabus whose chord-symbol and beaming settings a new syllabus copies, but only
// when that syllabus is loaded.
constexpr int defaultSyllabusNumber = 15;

} // namespace

// blankSyllabus is a default record that showSyllabus displays when nothing is selected, so it
// never has to dereference null.
TAdminSyllabusPage::TAdminSyllabusPage(int pageId, QObject *owner, QWidget *parent)
    : TAdminPage(pageId, owner, parent), blankSyllabus(std::make_unique<TSyllabus>())
{
    setObjectName(QStringLiteral("adminSyllabusPage"));
    TAppSession *s = session();
    // Without a session the page starts at syllabus 0, which matches no record. The constructor
    // then returns before connecting session signals or reading syllabi.
    currentSyllabus = s ? s->currentSyllabusNumber() : 0;
    allTopicsEdition = TProgramSettings::instance()->appNum() == 3;

    // The actions get no text here; retranslate sets it once all widgets exist.
    actionImportSyllabus = new QAction(this);
    actionExportSyllabus = new QAction(this);
    actionChordSymbolOptions = new QAction(this);
    actionTimeSigGroupingOptions = new QAction(this);
    actionDrillOptions = new QAction(this);
    actionShowAllCountries = new QAction(this);
    actionShowAllCountries->setCheckable(true);
    actionShowVelnorSyllabi = new QAction(this);
    actionShowVelnorSyllabi->setCheckable(true);
    actionShowCustomSyllabi = new QAction(this);
    actionShowCustomSyllabi->setCheckable(true);

    // The list-and-details group is added with stretch 1 and the entries page later with stretch
    // 2, so spare width is split one third to two thirds.
    auto *main = new QHBoxLayout(this);
    main->setSpacing(20);
    auto *group = new QWidget(this);
    group->setObjectName(QStringLiteral("syllabusListDetailsGroup"));
    auto *grid = new QGridLayout(group);
    grid->setContentsMargins(0, 0, 0, 0);
    labelSyllabusList = new QLabel(group);
    labelSyllabusList->setProperty("style", QStringLiteral("pageSubHeading"));
    grid->addWidget(labelSyllabusList, 0, 0);
    auto *buttons = new QHBoxLayout;
    btnInsertSyllabus = syllabusToolButton(group, "btnInsertSyllabus");
    btnDeleteSyllabus = syllabusToolButton(group, "btnDeleteSyllabus");
    btnCopySyllabus = syllabusToolButton(group, "btnCopySyllabus");
    btnSettingsSyllabus = syllabusToolButton(group, "btnSettingsSyllabus");
    // These two buttons have no action of their own, so any click opens their menu.
    btnSettingsSyllabus->setPopupMode(QToolButton::InstantPopup);
    btnMiscSyllabus = syllabusToolButton(group, "btnMiscSyllabus");
    btnMiscSyllabus->setPopupMode(QToolButton::InstantPopup);
    buttons->addStretch(1);
    // A stretch comes first, which pushes the five buttons to the right edge of grid column 2; the
    // list and the details span all three columns.
    for (QToolButton *b : {btnInsertSyllabus, btnDeleteSyllabus, btnCopySyllabus, btnSettingsSyllabus, btnMiscSyllabus})
        buttons->addWidget(b);
    grid->addLayout(buttons, 0, 2);
    syllabusList = new TListWidget(group);
    syllabusList->setObjectName(QStringLiteral("syllabusList"));
    syllabusList->setMinimumWidth(300);
    syllabusList->setSelectionBehavior(QAbstractItemView::SelectRows);
    syllabusList->setAttribute(Qt::WA_MacShowFocusRect, false);
    grid->addWidget(syllabusList, 1, 0, 1, 3);
    labelSyllabusDetails = new QLabel(group);
    labelSyllabusDetails->setProperty("style", QStringLiteral("pageSubHeading"));
    grid->addWidget(labelSyllabusDetails, 4, 0, 1, 3);
    groupSyllabusDetails = new QFrame(group);
    groupSyllabusDetails->setObjectName(QStringLiteral("groupSyllabusDetails"));
    groupSyllabusDetails->setFrameShape(QFrame::Box);
    auto *details = new QGridLayout(groupSyllabusDetails);
    labelName = new QLabel(groupSyllabusDetails);
    edtSyllabusName = new QLineEdit(groupSyllabusDetails);
    edtSyllabusName->setObjectName(QStringLiteral("edtSyllabusName"));
    edtSyllabusName->setMinimumWidth(300);
    details->addWidget(labelName, 0, 0);
    details->addWidget(edtSyllabusName, 0, 1);
    labelCountry = new QLabel(groupSyllabusDetails);
    comboCountry = new TComboBox(groupSyllabusDetails);
    comboCountry->setObjectName(QStringLiteral("comboCountry"));
    comboCountry->setMaxVisibleItems(8);
    details->addWidget(labelCountry, 2, 0);
    details->addWidget(comboCountry, 2, 1);
    labelDescription = new QLabel(groupSyllabusDetails);
    memoSyllabusDescription = new TTextEdit(groupSyllabusDetails);
    memoSyllabusDescription->setObjectName(QStringLiteral("memoSyllabusDescription"));
    memoSyllabusDescription->setFixedHeight(100);
    // Plain text only, because checkDetails reads the field back with toPlainText. Tab moves focus
    // instead of inserting a tab character.
    memoSyllabusDescription->setAcceptRichText(false);
    memoSyllabusDescription->setTabChangesFocus(true);
    details->addWidget(labelDescription, 5, 0, Qt::AlignTop);
    details->addWidget(memoSyllabusDescription, 5, 1);
    labelCopyright = new QLabel(groupSyllabusDetails);
    labelCopyright->setWordWrap(true);
    copyright = new TTextEdit(groupSyllabusDetails);
    copyright->setObjectName(QStringLiteral("copyright"));
    copyright->setMaximumHeight(100);
    copyright->setAcceptRichText(false);
    copyright->setTabChangesFocus(true);
    details->addWidget(labelCopyright, 7, 0, Qt::AlignTop);
    details->addWidget(copyright, 7, 1);
    labelOptions = new QLabel(groupSyllabusDetails);
    syllabusOptionsMain = new TSyllabusOptionsWidget(groupSyllabusDetails);
    syllabusOptionsMain->setObjectName(QStringLiteral("syllabusOptionsMain"));
    syllabusOptionsMain->setShowForMain(true);
    details->addWidget(labelOptions, 8, 0, Qt::AlignTop);
    details->addWidget(syllabusOptionsMain, 8, 1);
    lockWhenImported = new QCheckBox(groupSyllabusDetails);
    lockWhenImported->setObjectName(QStringLiteral("lockWhenImported"));
    details->addWidget(lockWhenImported, 9, 1);
    grid->addWidget(groupSyllabusDetails, 5, 0, 1, 3);
    main->addWidget(group, 1);

    // These controls are hidden, not removed. showSyllabus still fills them and checkDetails still
    // reads them, so the stored values make a round trip unchanged.
    if (!allTopicsEdition) {
        for (QWidget *w : {static_cast<QWidget *>(labelCountry), static_cast<QWidget *>(comboCountry),
                           static_cast<QWidget *>(lockWhenImported), static_cast<QWidget *>(labelCopyright),
                           static_cast<QWidget *>(copyright)})
            w->hide();
    } else {
        // Only in this case does the list start with every country. Otherwise refreshSyllabusList
        // keeps only syllabi for the session's country code.
        actionShowAllCountries->setChecked(true);
    }
    auto *settingsMenu = new QMenu(this);
    settingsMenu->addAction(actionDrillOptions);
    settingsMenu->addAction(actionChordSymbolOptions);
    settingsMenu->addAction(actionTimeSigGroupingOptions);
    btnSettingsSyllabus->setMenu(settingsMenu);
    auto *miscMenu = new QMenu(this);
    miscMenu->addAction(actionImportSyllabus);
    miscMenu->addAction(actionExportSyllabus);
    miscMenu->addSeparator();
    miscMenu->addAction(actionShowVelnorSyllabi);
    miscMenu->addAction(actionShowCustomSyllabi);
    miscMenu->addAction(actionShowAllCountries);
    btnMiscSyllabus->setMenu(miscMenu);
    // Both origin toggles start checked. filterChanged derives m_originFilter from them whenever
    // one is triggered.
    actionShowVelnorSyllabi->setChecked(true);
    actionShowCustomSyllabi->setChecked(true);

    // Tab moves through the list and the detail fields before the header buttons, even though the
    // buttons sit above the list.
    setTabOrder(syllabusList, edtSyllabusName);
    setTabOrder(edtSyllabusName, comboCountry);
    setTabOrder(comboCountry, memoSyllabusDescription);
    setTabOrder(memoSyllabusDescription, copyright);
    setTabOrder(copyright, lockWhenImported);
    setTabOrder(lockWhenImported, btnInsertSyllabus);
    setTabOrder(btnInsertSyllabus, btnDeleteSyllabus);
    setTabOrder(btnDeleteSyllabus, btnCopySyllabus);
    setTabOrder(btnCopySyllabus, btnSettingsSyllabus);
    setTabOrder(btnSettingsSyllabus, btnMiscSyllabus);

    // Choices must be filled before the first showSyllabus calls loadOptions on this widget, which
    // happens through retranslate below.
    syllabusOptionsMain->fillChoices();
    // entriesPage must exist before retranslate runs. Retranslate only passes on to sub-widgets
    // and reselects when entriesPage is set, so the first detail fill happens there.
    entriesPage = new TSyllabusEntriesPage(pageId, owner, this);
    entriesPage->syllabusPage = this;
    main->addWidget(entriesPage, 2);
    // Requests from the entries page to open admin pages and forms are passed on through this
    // page's own signals.
    connect(entriesPage, &TAdminPage::showAdmin, this, &TAdminPage::showAdmin);
    connect(entriesPage, &TAdminPage::showAdminForm, this, &TAdminPage::showAdminForm);
    retranslate();
    applyButtonImages(this);
    // Combo items follow countryList() order. showSyllabus and checkDetails rely on this when they
    // map between a combo index and an ISO code.
    TCountry::fillComboBox(countryList(), comboCountry);

    connect(actionShowVelnorSyllabi, &QAction::triggered, this, &TAdminSyllabusPage::filterChanged);
    connect(actionShowCustomSyllabi, &QAction::triggered, this, &TAdminSyllabusPage::filterChanged);
    connect(actionShowAllCountries, &QAction::triggered, this, &TAdminSyllabusPage::filterChanged);
    connect(actionImportSyllabus, &QAction::triggered, this, &TAdminSyllabusPage::on_actionImportSyllabus_triggered);
    connect(actionExportSyllabus, &QAction::triggered, this, &TAdminSyllabusPage::on_actionExportSyllabus_triggered);
    connect(actionDrillOptions, &QAction::triggered, this, &TAdminSyllabusPage::on_actionDrillOptions_triggered);
    connect(actionChordSymbolOptions, &QAction::triggered, this,
            &TAdminSyllabusPage::on_actionChordSymbolOptions_triggered);
    connect(actionTimeSigGroupingOptions, &QAction::triggered, this,
            &TAdminSyllabusPage::on_actionTimeSigGroupingOptions_triggered);
    connect(btnInsertSyllabus, &QToolButton::clicked, this, &TAdminSyllabusPage::on_btnInsertSyllabus_clicked);
    connect(btnCopySyllabus, &QToolButton::clicked, this, &TAdminSyllabusPage::on_btnCopySyllabus_clicked);
    connect(btnDeleteSyllabus, &QToolButton::clicked, this, &TAdminSyllabusPage::on_btnDeleteSyllabus_clicked);
    // Every change of selection goes through on_syllabusList_currentItemChanged, which validates
    // the record being left.
    connect(syllabusList, &QListWidget::currentItemChanged, this,
            &TAdminSyllabusPage::on_syllabusList_currentItemChanged);
    // Qt emits textEdited only for user input, not for setText in showSyllabus, so renames are
    // broadcast only while the user types.
    connect(edtSyllabusName, &QLineEdit::textEdited, this, &TAdminSyllabusPage::on_edtSyllabusName_textEdited);
    if (s)
        edtSyllabusName->setMaxLength(qMax(1, TSyllabus::nameLength(s->mainDatabase())));
    updating = false;
    busy = false;
    if (!s)
        return;
    // Any later reread of the syllabi refills the list, and renames announced through the session
    // update the row text.
    connect(s, &TAppSession::syllabiReloaded, this, &TAdminSyllabusPage::refreshSyllabusList);
    connect(s, &TAppSession::syllabusRenamed, this, &TAdminSyllabusPage::syllabusRenamed);
    // This first read passes false, while every reload below passes true. On failure the list
    // stays empty and the session's result is shown.
    if (s->readSyllabi(false))
        refreshSyllabusList();
    else
        showTaskError(tr("We couldn't read syllabus details."), s->result());
}

// The options form is parented to the session's form parent, not to this page, so the page deletes
// it here if it still exists.
TAdminSyllabusPage::~TAdminSyllabusPage()
{
    if (m_optionsForm)
        delete m_optionsForm.data();
}

// Sets the text of the page's own actions, labels and buttons. The block at the end is skipped
// until entriesPage exists.
void TAdminSyllabusPage::retranslate()
{
    actionImportSyllabus->setText(syllabusPageText("Import Syllabus..."));
    actionExportSyllabus->setText(syllabusPageText("Export Syllabus..."));
    actionChordSymbolOptions->setText(syllabusPageText("Chord Symbol Options..."));
    actionTimeSigGroupingOptions->setText(syllabusPageText("Beaming Options..."));
    actionTimeSigGroupingOptions->setToolTip(syllabusPageText("Beaming Options"));
    actionDrillOptions->setText(syllabusPageText("Drill Options..."));
    actionShowAllCountries->setText(syllabusPageText("Show syllabi from all countries"));
    actionShowVelnorSyllabi->setText(syllabusPageText("Show included syllabi"));
    actionShowVelnorSyllabi->setToolTip(syllabusPageText("Show included syllabi"));
    actionShowCustomSyllabi->setText(syllabusPageText("Show custom syllabi"));
    actionShowCustomSyllabi->setToolTip(syllabusPageText("Show custom syllabi"));
    labelSyllabusList->setText(syllabusPageText("Syllabus List"));
    labelSyllabusDetails->setText(syllabusPageText("Syllabus Details"));
    labelName->setText(syllabusPageText("Name:"));
    labelCountry->setText(syllabusPageText("Country:"));
    labelDescription->setText(syllabusPageText("Description:"));
    labelCopyright->setText(syllabusPageText("Copyright (if applicable):"));
    labelOptions->setText(syllabusPageText("Options:"));
    lockWhenImported->setText(syllabusPageText("Read-only after being imported"));
    btnInsertSyllabus->setToolTip(syllabusPageText("New Syllabus"));
    btnDeleteSyllabus->setToolTip(syllabusPageText("Delete Syllabus"));
    btnCopySyllabus->setToolTip(syllabusPageText("Copy Syllabus"));
    btnSettingsSyllabus->setToolTip(syllabusPageText("Syllabus Settings"));
    btnMiscSyllabus->setToolTip(syllabusPageText("Open Syllabus Menu"));
    if (entriesPage) {
        syllabusOptionsMain->retranslate();
        entriesPage->retranslate();
        // Shows the current syllabus again, so that widgets filled from data are refreshed after
        // their sub-widgets are retranslated.
        reselectSyllabus();
    }
}

// Returns the in-memory record for number, or null when there is no session or no list. Callers
// treat null as "nothing selected".
TSyllabus *TAdminSyllabusPage::findSyllabus(int number) const
{
    TAppSession *s = session();
    return s && s->syllabusList() ? s->syllabusList()->find(number) : nullptr;
}

void TAdminSyllabusPage::refreshSyllabusList()
{
    TAppSession *s = session();
    if (!s || !s->syllabusList())
        return;
    // With all countries shown, names come from offeredSyllabusNames. Otherwise availableSyllabi
    // limits them to the session's country code. Both calls take the origin filter.
    const TIntTextList items = actionShowAllCountries->isChecked()
                                   ? s->syllabusList()->offeredSyllabusNames(m_originFilter, true)
                                   : s->syllabusList()->availableSyllabi(s->countryCode(), m_originFilter, 0, true);
    // updating silences currentItemChanged while the items are replaced, so the old selection is
    // not validated against a list being rebuilt.
    updating = true;
    // setValueItems receives currentSyllabus and returns a row. selectRow then either shows that
    // row directly or moves the current row to it.
    const int row = syllabusList->setValueItems(items, currentSyllabus, 0, false);
    updating = false;
    selectRow(row);
}

// Takes one of two routes. When the row is already current, no change signal would fire; when it
// is out of range, there is nothing to move to. In both cases the details are shown directly.
// Otherwise moving the current row fires currentItemChanged, which shows them. Example: with 3
// rows and row 5 requested, showSyllabus displays whatever row is already current.
void TAdminSyllabusPage::selectRow(int row)
{
    if (row == syllabusList->currentRow() || row < 0 || row >= syllabusList->count())
        showSyllabus();
    else
        syllabusList->setCurrentRowVisible(row);
}

// Falls back to the first row when currentSyllabus is no longer listed, for example after a filter
// hid it.
void TAdminSyllabusPage::reselectSyllabus()
{
    selectRow(syllabusList->rowOfValueOrFirst(currentSyllabus));
}

void TAdminSyllabusPage::on_syllabusList_currentItemChanged(QListWidgetItem *current, QListWidgetItem *previous)
{
    Q_UNUSED(current)
    if (updating)
        return;
    // previous is null or holds another number when the shown record was not the one left behind,
    // so there is nothing to check. Otherwise checkDetails decides. When it refuses, the old row
    // is selected again after 10 ms, so the change in progress finishes first. At start
    // currentSyllabus is 0 and a null previous also gives 0; checkDetails then returns true
    // because the number is below 1.
    if (TListWidget::itemValueOrDefault(previous, 0) != currentSyllabus || checkDetails())
        showSyllabus();
    else
        QTimer::singleShot(10, this, &TAdminSyllabusPage::reselectSyllabus);
}

// Makes the list's current row the current syllabus and fills every detail widget from its record.
// A missing record shows blankSyllabus with the panel disabled.
void TAdminSyllabusPage::showSyllabus()
{
    currentSyllabus = syllabusList->currentValue(0);
    // updating stops checkDetails and the rename handler from reacting while the widgets are set.
    updating = true;
    TSyllabus *found = findSyllabus(currentSyllabus);
    groupSyllabusDetails->setEnabled(found != nullptr);
    const TSyllabus &shown = found ? *found : *blankSyllabus;
    edtSyllabusName->setText(shown.SYLLABUS_NAME);
    memoSyllabusDescription->setPlainText(shown.SYLLABUS_DESC);
    copyright->setPlainText(shown.COPYRIGHT_MESSAGE);
    setCopyright(shown.COPYRIGHT_MESSAGE);
    lockWhenImported->setChecked(shown.LOCK_WHEN_IMPORTED);
    syllabusOptionsMain->loadOptions(shown.drillOptions);
    comboCountry->setCurrentIndex(TCountry::indexOfIso(countryList(), shown.SYLLABUS_COUNTRY));

    const bool rows = syllabusList->count() > 0;
    // Fields are editable only for an EDITABLE, unlocked record in a list with rows. An empty list
    // leaves every field read-only, even though blankSyllabus is shown.
    const bool editable = shown.EDITABLE && rows && !shown.isLocked();
    for (QWidget *w : {static_cast<QWidget *>(edtSyllabusName), static_cast<QWidget *>(memoSyllabusDescription),
                       static_cast<QWidget *>(copyright), static_cast<QWidget *>(comboCountry),
                       static_cast<QWidget *>(lockWhenImported)})
        w->setEnabled(editable);
    // Insert and import stay available when the list is empty, so the first syllabus can still be
    // added.
    btnInsertSyllabus->setEnabled(true);
    actionImportSyllabus->setEnabled(true);
    btnDeleteSyllabus->setEnabled(canDelete(currentSyllabus));
    // setProperty("enabled") works for buttons and actions alike, because both expose an enabled
    // property. These commands need an existing row.
    for (QObject *o : {static_cast<QObject *>(btnCopySyllabus), static_cast<QObject *>(actionExportSyllabus),
                       static_cast<QObject *>(btnSettingsSyllabus), static_cast<QObject *>(actionChordSymbolOptions),
                       static_cast<QObject *>(actionTimeSigGroupingOptions), static_cast<QObject *>(actionDrillOptions)})
        o->setProperty("enabled", rows);
    // The entries page is given 0 when no record matches.
    if (entriesPage)
        entriesPage->setSyllabus(found ? found->SYLLABUS_NUM : 0);
    updating = false;
    // Emitted after updating is cleared, so receivers that call back into this page find it
    // settled.
    emit syllabusSelected(currentSyllabus);
}

// Copies the detail widgets into the shown record and sets modified for each field that differs,
// then validates. It returns false after a warning when the record is invalid or has a duplicate
// name. Nothing is written to the database here.
bool TAdminSyllabusPage::checkDetails()
{
    TAppSession *s = session();
    TSyllabus *syllabus = findSyllabus(currentSyllabus);
    // Nothing is checked without a real selection (a number below 1), during a fill, or without a
    // record or a session.
    if (currentSyllabus < 1 || updating || !syllabus || !s)
        return true;
    const bool editable = syllabus->EDITABLE && !syllabus->isLocked();
    // Read-only details are never copied back, so a supplied or locked syllabus keeps them.
    if (editable) {
        const QString name = edtSyllabusName->text();
        if (name != syllabus->SYLLABUS_NAME) {
            syllabus->SYLLABUS_NAME = name;
            syllabus->modified = true;
            // The sort key follows the new name.
            syllabus->SORT_KEY = name;
        }
        const QString description = memoSyllabusDescription->toPlainText();
        if (description != syllabus->SYLLABUS_DESC) {
            syllabus->SYLLABUS_DESC = description;
            syllabus->modified = true;
        }
        const QString copyrightText = copyright->toPlainText();
        if (copyrightText != syllabus->COPYRIGHT_MESSAGE) {
            syllabus->COPYRIGHT_MESSAGE = copyrightText;
            syllabus->modified = true;
        }
        // A stored country the list lacks shows no item; it is then kept as it is.
        const int index = comboCountry->currentIndex();
        if (index >= 0 && index < countryList().count()) {
            const QString code = countryList().at(index)->ISO;
            if (code != syllabus->SYLLABUS_COUNTRY) {
                syllabus->SYLLABUS_COUNTRY = code;
                syllabus->modified = true;
            }
        }
        if (lockWhenImported->isChecked() != syllabus->LOCK_WHEN_IMPORTED) {
            syllabus->LOCK_WHEN_IMPORTED = lockWhenImported->isChecked();
            syllabus->modified = true;
        }
    }
    // Drill options are saved back even for read-only records, and this code does not set modified
    // for them.
    syllabusOptionsMain->saveOptions(syllabus->drillOptions);
    QString error = syllabus->validate(s->mainDatabase());
    if (error.isEmpty()) {
        // Looked up only once validate passes, so at most one message is shown. Any index of 0 or
        // more counts as a clash.
        const int other = s->syllabusList()->indexOfDuplicateName(syllabus->SYLLABUS_NUM, syllabus->SYLLABUS_NAME);
        if (other >= 0)
            error = QStringLiteral("You cannot have two syllabus with the same Name");
    }
    if (error.isEmpty())
        return true;
    showWarning(error);
    return false;
}

// Writes all pending changes in one committed save when any record reports isChanged, then sorts
// the in-memory list by name. Returns true when there is no session or list, because there is
// nothing to save.
bool TAdminSyllabusPage::saveSyllabi()
{
    TAppSession *s = session();
    if (!s || !s->syllabusList())
        return true;
    TSyllabusList &list = *s->syllabusList();
    bool changed = false;
    // || short-circuits, so isChanged is not called again after the first changed record.
    for (const TSyllabus *syllabus : list)
        changed = changed || syllabus->isChanged();
    if (changed) {
        TTaskResult result;
        bool commitFailed = false;
        // The callback only records that the failure, if any, came at commit time. That choice
        // selects which of the two messages below is shown.
        const bool ok = saveCommitted(result, s->mainDatabase(), list, [&](TTaskResult &, TSqlQuery &) {
            commitFailed = true;  // every row is written; only the commit is left
            return true;
        });
        if (!ok) {
            showTaskError(commitFailed ? tr("We couldn't commit syllabus details.")
                                       : tr("We couldn't save syllabus details."),
                          result);
            return false;
        }
    }
    // stable_sort keeps names that differ only by case in their previous order. The sort runs even
    // when nothing was saved.
    std::stable_sort(list.items.begin(), list.items.end(), [](const TSyllabus *a, const TSyllabus *b) {
        return a->SYLLABUS_NAME.compare(b->SYLLABUS_NAME, Qt::CaseInsensitive) < 0;
    });
    return true;
}

// Order matters. Edits are copied into the record first, then the entries page saves its own data,
// and only then are the syllabi written; any failure stops the chain before the later steps.
bool TAdminSyllabusPage::validateAndSave()
{
    if (!checkDetails())
        return false;
    if (entriesPage && !entriesPage->validateAndSave())
        return false;
    return saveSyllabi();
}

// Every command that saves, reloads or opens a form calls this first; it is validateAndSave.
bool TAdminSyllabusPage::gate()
{
    return validateAndSave();
}

// Deletion needs a loaded EDITABLE record and hasAccess(2). Unlike editing, it does not check
// isLocked.
bool TAdminSyllabusPage::canDelete(int number) const
{
    const TSyllabus *syllabus = findSyllabus(number);
    TAppSession *s = session();
    return syllabus && s && syllabus->EDITABLE && s->hasAccess(2);
}

// This method does not refill the list itself; the constructor's syllabiReloaded connection to
// refreshSyllabusList does that.
bool TAdminSyllabusPage::reloadSyllabi(int number)
{
    // A failed save keeps every pending change (new, copied, deleted, edited) in memory: reading the
    // syllabi again would throw them away.
    if (!saveSyllabi())
        return false;
    // A number of 0 or less keeps the current selection.
    if (number > 0)
        currentSyllabus = number;
    TAppSession *s = session();
    if (!s)
        return false;
    if (!s->readSyllabi(true)) {
        showTaskError(tr("We couldn't read syllabus details."), s->result());
        return false;
    }
    return true;
}

// Recomputes the origin filter from the two show toggles after all pending work is saved, then
// reloads. If saving fails, the toggles are reset to match the filter still in force.
void TAdminSyllabusPage::filterChanged()
{
    // busy stops a second call while one is running, for example one started from the event loop
    // of a warning dialog.
    if (busy)
        return;
    busy = true;
    if (checkDetails() && (!entriesPage || entriesPage->validateAndSave()) && saveSyllabi()) {
        // Unchecking custom turns included back on, so at least one origin is always listed.
        // Included only gives roSupplied, both give roAll, and custom only gives roSchool.
        if (!actionShowCustomSyllabi->isChecked()) {
            actionShowVelnorSyllabi->setChecked(true);
            m_originFilter = roSupplied;
        } else if (actionShowVelnorSyllabi->isChecked()) {
            m_originFilter = roAll;
        } else {
            m_originFilter = roSchool;
        }
        // The all-countries choice is disabled for roSchool, since only supplied syllabi are
        // filtered by country here.
        actionShowAllCountries->setEnabled(m_originFilter != roSchool);
        reloadSyllabi(0);
    } else {
        // The triggered action has already toggled itself, so both toggles are reset from the
        // unchanged filter.
        actionShowVelnorSyllabi->setChecked(m_originFilter != roSchool);
        actionShowCustomSyllabi->setChecked(m_originFilter != roSupplied);
        actionShowAllCountries->setEnabled(m_originFilter != roSchool);
    }
    busy = false;
}

// Broadcasts each typed change through the session, so this list and any other listener show the
// name before checkDetails stores it.
void TAdminSyllabusPage::on_edtSyllabusName_textEdited(const QString &text)
{
    TAppSession *s = session();
    if (updating || currentSyllabus <= 0 || !s)
        return;
    s->emitSyllabusRenamed(currentSyllabus, text);
}

// Changes only the row text; the record keeps its old name until checkDetails copies it.
void TAdminSyllabusPage::syllabusRenamed(int number, const QString &name)
{
    syllabusList->setTextOfValue(number, name);
}

// Saves pending work, takes a new number from the database and appends a new record in memory.
// reloadSyllabi then saves it and selects it.
void TAdminSyllabusPage::on_btnInsertSyllabus_clicked()
{
    TAppSession *s = session();
    if (!s || !gate())
        return;
    TTaskResult result;
    const int number = TSyllabusList::newKey(result, s->mainDatabase());
    // A number below 1 means no key was obtained, and nothing has been added.
    if (number < 1) {
        showTaskError(tr("Unable to get new syllabus number."), result);
        return;
    }
    // langRhythm equal to 1 is the case the code calls us. It picks the fallback country and the
    // new record's rhythm flags.
    const bool us = TProgramSettings::instance()->langRhythm == 1;
    QString country;
    // The country comes from the shown syllabus, else from the session, else from the rhythm
    // setting. Example: nothing shown, an empty session code and langRhythm 1 give "US".
    if (const TSyllabus *shown = findSyllabus(currentSyllabus))
        country = shown->SYLLABUS_COUNTRY;
    else
        country = s->countryCode();
    if (country.isEmpty())
        country = us ? QStringLiteral("US") : QStringLiteral("GB");
    auto *syllabus = new TSyllabus;
    syllabus->SYLLABUS_NUM = number;
    syllabus->SYLLABUS_NAME = tr(" < NEW SYLLABUS > ");
    syllabus->SORT_KEY = syllabus->SYLLABUS_NAME;
    syllabus->SYLLABUS_COUNTRY = country;
    syllabus->drillOptions.rhythmUSFlag = us;
    syllabus->drillOptions.rhythmUKFlag = !us;
    syllabus->newRecord = true;
    // The two option sets are copied only when that syllabus is loaded; otherwise the new record
    // keeps its own defaults.
    if (const TSyllabus *defaults = findSyllabus(defaultSyllabusNumber)) {
        syllabus->drillOptions.chordSymbols = defaults->drillOptions.chordSymbols;
        syllabus->drillOptions.timeSigGroupings = defaults->drillOptions.timeSigGroupings;
    }
    syllabus->drillOptions.chordSymbolsModified = true;
    syllabus->drillOptions.groupingsModified = true;
    s->syllabusList()->append(syllabus);
    // If the save fails, the new record stays in memory unsaved and the focus steps are skipped.
    if (!reloadSyllabi(number))
        return;
    edtSyllabusName->selectAll();
    edtSyllabusName->setFocus();
    showAvailabilityNote();
}

void TAdminSyllabusPage::on_btnCopySyllabus_clicked()
{
    TAppSession *s = session();
    // The first lookup lets gate be skipped when nothing is selected. The lookup is repeated after
    // gate because gate runs saves in between.
    if (!s || !findSyllabus(currentSyllabus) || !gate())
        return;
    const TSyllabus *source = findSyllabus(currentSyllabus);
    if (!source)
        return;
    if (!askQuestion(tr("Are you sure you wish to make a copy of syllabus '%1'?  Copying may take some time, "
                        "depending on your system performance and how complex the syllabus is.")
                         .arg(source->SYLLABUS_NAME),
                     QMessageBox::Yes))
        return;
    TTaskResult result;
    // Copies the syllabus by its number using the topic directory. A result below 1 is treated as
    // failure.
    const int number =
        s->syllabusList()->copySyllabus(result, s->mainDatabase(), s->topicDirectory().data(), source->SYLLABUS_NUM);
    if (number < 1) {
        showTaskError(tr("Unable to copy syllabus details."), result);
        return;
    }
    if (reloadSyllabi(number))
        showAvailabilityNote();
}

// Asks twice, with No as the default both times; the second question adds counts of affected
// classes and entries. The record is only flagged deleted, and the save inside reloadSyllabi
// carries out the removal.
void TAdminSyllabusPage::on_btnDeleteSyllabus_clicked()
{
    TAppSession *s = session();
    TSyllabus *syllabus = findSyllabus(currentSyllabus);
    if (!s || !syllabus)
        return;
    // Uses the row text, which can hold a rename not yet copied into the record.
    const QString name = syllabusList->currentText();
    if (!canDelete(currentSyllabus)) {
        showWarning(tr("You are not allowed to delete the syllabus '%1'").arg(name));
        return;
    }
    if (!askQuestion(tr("Are you sure you wish to delete this syllabus?\n\n%1").arg(name), QMessageBox::No))
        return;
    // The database keeps classes and course entries, which only lose their link: say so with counts.
    TSqlQuery query(s->mainDatabase());
    const int classes = classesOffering(currentSyllabus);
    int entries = 0;
    // If the query cannot be prepared or run, the entry count stays 0 and its sentence is left
    // out.
    if (query.prepare(QStringLiteral("select count(*) from G_COURSE_ENTRY_DRILL d join G_LEVEL l on "
                                     "l.LEVEL_DEF_NUM = d.LEVEL_DEF_NUM where l.SYLLABUS_NUM = :NUM"))) {
        query.bindValue(QStringLiteral(":NUM"), currentSyllabus);
        if (query.exec() && query.next())
            entries = query.value(0).toInt();
    }
    QString question = tr("If you delete this syllabus, all of its levels, and the results and settings using "
                          "them, will be deleted!");
    // tr with %n and a count picks the singular or plural translation; for example, a count of 1
    // gives the one-class form.
    if (classes > 0)
        question += QStringLiteral("\n\n") + tr("%n class(es) will no longer offer this syllabus.", nullptr, classes);
    if (entries > 0)
        question += QStringLiteral("\n\n")
                    + tr("%n course or test entries will stay but lose the level they use.", nullptr, entries);
    question += QStringLiteral("\n\n") + tr("Are you REALLY SURE you wish to delete this syllabus?");
    if (!askQuestion(question, QMessageBox::No))
        return;
    // The neighbour is read while the row still exists, before the flag is set and the list
    // reloads; 0 means there is no neighbour.
    const int next = syllabusList->neighbourValue(currentSyllabus, 0);
    syllabus->deleted = true;
    if (!reloadSyllabi(next)) {
        // Not deleted: the syllabus stays as it was instead of being deleted by an unrelated save.
        if (TSyllabus *still = findSyllabus(currentSyllabus))
            still->deleted = false;
        return;
    }
    // With no neighbour there is nothing to select, so currentSyllabus is cleared and the list
    // refilled; blankSyllabus is then shown if no row is current.
    if (next <= 0) {
        currentSyllabus = 0;
        refreshSyllabusList();
    }
}

void TAdminSyllabusPage::on_actionExportSyllabus_triggered()
{
    TAppSession *s = session();
    if (!s || !findSyllabus(currentSyllabus) || !gate())
        return;
    const TSyllabus *syllabus = findSyllabus(currentSyllabus);
    if (!syllabus)
        return;
    // Supplied syllabi are refused before any file is chosen.
    if (isSuppliedNumber(syllabus->SYLLABUS_NUM)) {
        showWarningTitled(tr("Export syllabus"), tr("You cannot export any of the syllabuses that are provided with "
                                                    "the software, or by Velnor Software via an update."));
        return;
    }
    // Suggests "syllabus_", the name with punctuation removed and ".xml", placed by
    // documentsFilePath.
    const QString suggested = documentsFilePath(tr("syllabus") + QStringLiteral("_")
                                                + removePunctuation(syllabus->SYLLABUS_NAME) + QStringLiteral(".xml"));
    const QString fileName = velnor::ui::chooseSaveFile(this, tr("Export syllabus"), suggested,
                                                        tr("XML (*.xml);;All files (*.*)"));
    if (fileName.isEmpty())
        return;
    const exchange::TCommandOutcome outcome = exchange::exportSyllabus(this, *s, syllabus->SYLLABUS_NUM, fileName);
    // A non-empty message means the export failed; otherwise doneText reports what was written.
    if (!outcome.message.isEmpty())
        showError(outcome.message);
    else
        showInformationTitled(tr("Export syllabus"), outcome.doneText);
}

void TAdminSyllabusPage::on_actionImportSyllabus_triggered()
{
    TAppSession *s = session();
    if (!s || !gate())
        return;
    const QString chosen = velnor::ui::chooseOpenFile(this, tr("Import syllabus"), s->lastFolder(),
                                                      tr("XML (*.xml);;All files (*.*)"));
    if (chosen.isEmpty())
        return;
    // The chosen folder is remembered as the starting folder for the next import.
    s->setLastFolder(QFileInfo(chosen).absolutePath());
    const QString path = QDir::toNativeSeparators(chosen);
    if (!askQuestionTitled(tr("Import syllabus"), tr("Are you sure you wish to import this file?\n\n%1").arg(path),
                           QMessageBox::Yes))
        return;
    // The path passed to the import uses the platform's native separators, the same form shown in
    // the question above.
    const exchange::TCommandOutcome outcome = exchange::importSyllabus(this, *s, path);
    if (!outcome.message.isEmpty())
        showError(outcome.message);
    (void)s->readSyllabi(true);
    // A positive number selects the imported syllabus; otherwise the previous selection is kept.
    if (outcome.importedNumber > 0)
        currentSyllabus = outcome.importedNumber;
    refreshSyllabusList();
    if (!outcome.message.isEmpty() || outcome.importedNumber <= 0)
        return;
    // The import says what it brought, and what a teacher does next when no class offers it yet.
    const TSyllabus *imported = findSyllabus(outcome.importedNumber);
    QString text = imported ? tr("The syllabus '%1' has been imported.").arg(imported->SYLLABUS_NAME)
                            : tr("The syllabus has been imported.");
    if (classesOffering(outcome.importedNumber) == 0)
        text += QStringLiteral("\n\n") + availabilityText();
    showInformationTitled(tr("Import syllabus"), text);
}

// Counts classes that offer the syllabus, either as their main SYLLABUS_NUM or through
// G_CLASS_SYLLABUS. Each class counts once, because the count is over G_CLASS rows. Any query
// failure gives 0.
int TAdminSyllabusPage::classesOffering(int number) const
{
    TAppSession *s = session();
    if (!s)
        return 0;
    TSqlQuery query(s->mainDatabase());
    if (!query.prepare(QStringLiteral("select count(*) from G_CLASS c where c.SYLLABUS_NUM = :NUM or exists "
                                      "(select 1 from G_CLASS_SYLLABUS cs where cs.CLASS_NUM = c.CLASS_NUM and "
                                      "cs.SYLLABUS_NUM = :NUM2)")))
        return 0;
    query.bindValue(QStringLiteral(":NUM"), number);
    // Both placeholders carry the same number, because each named parameter is bound on its own.
    query.bindValue(QStringLiteral(":NUM2"), number);
    return query.exec() && query.next() ? query.value(0).toInt() : 0;
}

// Creates the options dialog once and reuses it. deleteWhenFinished set to false keeps it alive
// after it closes, so later calls only load the current syllabus and mode into it. first tells
// showAdminForm receivers that the form is new and ensures finished is connected only once.
void TAdminSyllabusPage::showOptionsForm(int mode)
{
    TAppSession *s = session();
    if (!s || !gate())
        return;
    const bool first = !m_optionsForm;
    if (first) {
        m_optionsPage = new TSyllabusOptionsPage(pageId, owner(), nullptr);
        m_optionsForm = new TAdminFormGeneric(m_optionsPage, s->formParent(),
                                              Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                                                  | Qt::WindowCloseButtonHint);
        m_optionsForm->deleteWhenFinished = false;
    }
    // showOptions loads the syllabus and mode into the page and returns the caption for the
    // window.
    m_optionsForm->setWindowCaption(m_optionsPage->showOptions(currentSyllabus, mode));
    emit showAdminForm(m_optionsForm, first);
    if (first)
        connect(m_optionsForm, &TAdminForm::finished, this, &TAdminSyllabusPage::optionsFormFinished);
}

void TAdminSyllabusPage::on_actionDrillOptions_triggered()
{
    showOptionsForm(TSyllabusOptionsPage::DrillOptionsMode);
}

void TAdminSyllabusPage::on_actionChordSymbolOptions_triggered()
{
    showOptionsForm(TSyllabusOptionsPage::ChordSymbolsMode);
}

void TAdminSyllabusPage::on_actionTimeSigGroupingOptions_triggered()
{
    showOptionsForm(TSyllabusOptionsPage::BeamingMode);
}

// After chord symbols were edited, the session reloads its chords. Every mode then redisplays the
// current syllabus so the details reflect changes made in the dialog.
void TAdminSyllabusPage::optionsFormFinished()
{
    if (!m_optionsForm || !m_optionsPage)
        return;
    if (m_optionsPage->mode() == TSyllabusOptionsPage::ChordSymbolsMode)
        if (TAppSession *s = session())
            s->reloadChords();
    reselectSyllabus();
}

QString TAdminSyllabusPage::availabilityText() const
{
    // Three translated sentences joined with two spaces. They are shown after insert and copy, and
    // they are appended to the import message when no class offers the syllabus.
    return tr("Please note that this syllabus is not currently available to any of your classes.") + QStringLiteral("  ")
           + tr("To enable it, go to 'People' and select the relevant classes.") + QStringLiteral("  ")
           + tr("Note that you can multi-select classes and edit the available syllabi in bulk by holding down "
                "SHIFT and clicking for consecutive classes in a list, or CONTROL (Windows)/COMMAND (Mac) for "
                "non-consecutive classes.");
}

void TAdminSyllabusPage::showAvailabilityNote()
{
    showWarning(availabilityText());
}
