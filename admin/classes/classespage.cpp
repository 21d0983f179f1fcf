/*
 * Runs the classes admin page: a table of classes, a details panel and menus, kept in step with
 * the session's class, syllabus and user lists through session signals. Selection drives the page.
 * loadSelection copies the current class, or the merged selected classes, into the details.
 * Leaving a single class goes through validateAndSave, which writes the details back into its
 * TClass and saves through the session. With several classes selected, each teacher, check box or
 * syllabus change is applied to all of them and saved at once. m_updating mutes the handlers while
 * the page sets its own widgets; create, copy and delete save and then reread the classes.
 */
#include "admin/classes/classespage.h"

#include "admin/users/namedefaulteditor.h"
#include "core/programsettings.h"
#include "records/appsession.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "records/schoolclass.h"
#include "ui/progressform.h"
#include "ui/velnorform.h"
#include "uiwidgets/tcombobox.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

VELNOR_REGISTER_ADMIN_PAGE(TAdminClassesPage, ADMIN_USER_CLASS, "people", QT_TRANSLATE_NOOP("TAdminPage", "People"));

namespace {
// Syllabus number used by the "Select Complete syllabus only" action. A new class takes it as its
// main syllabus when the editor offers it or offers no syllabi.
const int completeSyllabus = 15;

// Creates a W owned by parent and gives it an object name, so the widget can be found by name.
template <typename W>
W *classWidget(QWidget *parent, const char *name)
{
    auto *widget = new W(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Every button in the class list bar and the details bar is made here, with the "btnTool" style
// property.
QToolButton *classToolButton(QWidget *parent, const char *name)
{
    QToolButton *button = classWidget<QToolButton>(parent, name);
    button->setProperty("style", QStringLiteral("btnTool"));
    return button;
}

// True under an LTI launch whose launch parameters forbid class editing. The constructor then
// hides the new, delete, copy and misc menu buttons.
bool learningPlatformBlocksClasses()
{
    const TProgramSettings *settings = TProgramSettings::instance();
    return settings->ltiLaunch && !settings->ltiLaunchParams.canEditClasses();
}
} // namespace

// ------------------------------------------------------------------------------------------------

TAdminClassesPage::TAdminClassesPage(int pageId, QObject *owner, QWidget *parent) : TAdminPage(pageId, owner, parent)
{
    setObjectName(QStringLiteral("AdminClassesPage"));
    TAppSession *s = session();
    // Starts on the signed-in user's own class, so that class is the one selected once the list is
    // filled.
    if (s)
        m_currentClass = s->currentUser()->classNum;
    buildWidgets();
    applyButtonImages(this);
    retranslate();
    // The settings menu button stays visible; only creating, deleting, copying and the misc menu
    // holding the results menu are hidden.
    if (learningPlatformBlocksClasses())
        for (QToolButton *b : {btnNewClass, btnDeleteClass, btnCopyClass, btnMiscClassMenu})
            b->hide();
    // All option boxes share one slot. It finds the sender's index in m_optionBoxes to know which
    // class flag to set.
    for (QCheckBox *box : m_optionBoxes)
        connect(box, &QCheckBox::stateChanged, this, &TAdminClassesPage::checkbox_stateChanged);
    // At least 1, so the line edit never gets a zero or negative maximum length from the database.
    if (s)
        class_name->setMaxLength(qMax(1, TClass::maxNameLength(s->mainDatabase())));

    // The users of the selected class stand at the right, when the users page is part of the program.
    if (TAdminPageFactory *users = TAdminPageFactory::find(ADMIN_USER)) {
        m_usersPage = users->create(owner, this);
        m_usersPage->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Ignored);
        // buildWidgets made the page's layout a QHBoxLayout, so this cast holds. The users page
        // gets stretch 2 against the class side's 1.
        auto *main = static_cast<QHBoxLayout *>(layout());
        main->addWidget(m_usersPage, 2);
        // The users page is known only as TAdminPage, so its signal and slot are looked up and
        // connected by name, and only when it declares them.
        if (m_usersPage->metaObject()->indexOfSlot("classSelected(int,bool)") >= 0)
            connect(this, SIGNAL(classSelected(int, bool)), m_usersPage, SLOT(classSelected(int, bool)));
        // A user made a teacher (or renamed) there is a teacher to choose here at once.
        if (m_usersPage->metaObject()->indexOfSignal("usersSaved()") >= 0)
            connect(m_usersPage, SIGNAL(usersSaved()), this, SLOT(refreshUserList()));
    }

    if (s) {
        connect(s, &TAppSession::classesReloaded, this, &TAdminClassesPage::refreshClassList);
        connect(s, &TAppSession::syllabiReloaded, this, &TAdminClassesPage::refreshSyllabusList);
        connect(s, &TAppSession::usersReloaded, this, &TAdminClassesPage::refreshUserList);
        connect(s, &TAppSession::classRenamed, this, &TAdminClassesPage::classRenamed);
        connect(s, &TAppSession::syllabusRenamed, this, &TAdminClassesPage::syllabusRenamed);
        connect(s, &TAppSession::userRenamed, this, &TAdminClassesPage::userRenamed);
        // The signed-in user's own level changed on the users page: clearing results follows it.
        connect(s, &TAppSession::currentUserChanged, this, [this] {
            TAppSession *session = this->session();
            // Same rule as in loadSelection: at least one class and access level 2.
            resultsMenu->setEnabled(classList->rowCount() > 0 && session && session->hasAccess(2));
        });
        // Syllabi and users are read before classes, so the syllabus editor and the teacher combo
        // already hold their items when the first class is loaded into them. A failed read shows
        // the error and ends construction there.
        if (!s->readSyllabi(false)) {
            showTaskError(tr("We couldn't read syllabus details."), s->result());
            return;
        }
        refreshSyllabusList();
        if (!s->readUsers(false, 0)) {
            showTaskError(tr("We couldn't read user details."), s->result());
            return;
        }
        refreshUserList();
        // Handlers stay muted until here. Clearing the flag before the class list is filled lets
        // the first selection load the details and emit classSelected.
        m_updating = false;
        if (!s->readClasses(false)) {
            showTaskError(tr("We couldn't read class details."), s->result());
            return;
        }
        refreshClassList();
    }
}

TAdminClassesPage::~TAdminClassesPage() = default;

// Lays out the left side by hand: list bar, class table, details bar and a grid of name, teacher,
// syllabi and options. The constructor adds the users page to the right of it afterwards.
void TAdminClassesPage::buildWidgets()
{
    auto *main = new QHBoxLayout(this);
    main->setSpacing(20);
    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("classSide"));
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);

    auto *listBar = new QHBoxLayout;
    labelClassList = classWidget<QLabel>(left, "labelClassList");
    labelClassList->setProperty("style", QStringLiteral("pageSubHeading"));
    btnNewClass = classToolButton(left, "btnNewClass");
    btnDeleteClass = classToolButton(left, "btnDeleteClass");
    btnCopyClass = classToolButton(left, "btnCopyClass");
    btnSettingsClassMenu = classToolButton(left, "btnSettingsClassMenu");
    btnMiscClassMenu = classToolButton(left, "btnMiscClassMenu");
    listBar->addWidget(labelClassList, 1);
    for (QToolButton *b : {btnNewClass, btnDeleteClass, btnCopyClass, btnSettingsClassMenu, btnMiscClassMenu})
        listBar->addWidget(b);
    leftLayout->addLayout(listBar);

    classList = classWidget<TTableWidget>(left, "classList");
    // Rows hold class numbers as values in column 0, which every rowOfValue, itemValue and
    // selectedValues call below passes.
    classList->setColumnCount(1);
    classList->horizontalHeader()->hide();
    classList->verticalHeader()->hide();
    classList->horizontalHeader()->setStretchLastSection(true);
    classList->setShowGrid(false);
    classList->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Extended selection lets several classes be chosen at once, which switches the details into
    // editing them together.
    classList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    classList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    classList->setMinimumWidth(300);
    leftLayout->addWidget(classList);

    auto *detailsBar = new QHBoxLayout;
    label = classWidget<QLabel>(left, "label");
    label->setProperty("style", QStringLiteral("pageSubHeading"));
    btnMiscClassDetailsMenu = classToolButton(left, "btnMiscClassDetailsMenu");
    detailsBar->addWidget(label, 1);
    detailsBar->addWidget(btnMiscClassDetailsMenu);
    leftLayout->addLayout(detailsBar);

    auto *grid = new QGridLayout;
    labelName = classWidget<QLabel>(left, "labelName");
    class_name = classWidget<QLineEdit>(left, "class_name");
    labelTeacher = classWidget<QLabel>(left, "labelTeacher");
    comboTeacher = classWidget<TComboBox>(left, "comboTeacher");
    comboTeacher->setMaxVisibleItems(8);
    labelSyllabi = classWidget<QLabel>(left, "labelSyllabi");
    classSyllabus = classWidget<TClassSyllabusEditor>(left, "classSyllabus");
    classSyllabus->setMinimumHeight(128);
    labelOptions = classWidget<QLabel>(left, "labelOptions");
    hidden = classWidget<QCheckBox>(left, "hidden");
    grid->addWidget(labelName, 0, 0);
    grid->addWidget(class_name, 0, 1);
    grid->addWidget(labelTeacher, 1, 0);
    grid->addWidget(comboTeacher, 1, 1);
    grid->addWidget(labelSyllabi, 2, 0, Qt::AlignTop);
    grid->addWidget(classSyllabus, 2, 1);
    grid->addWidget(labelOptions, 3, 0);
    grid->addWidget(hidden, 3, 1);
    leftLayout->addLayout(grid, 1);
    main->addWidget(left, 1);
    // These two lists run in parallel. A box's index is the flag index passed to TClass::setFlag
    // and the slot in m_mixed that tells whether the selected classes differ in it. A new option
    // needs an entry in both.
    m_optionBoxes = {hidden};
    m_mixed = {false};

    // Makes a named action owned by the page and wires triggered to the given member slot.
    const auto action = [this](const char *name, void (TAdminClassesPage::*slot)()) {
        auto *a = new QAction(this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    actionResClearPractice = action("actionResClearPractice", &TAdminClassesPage::on_actionResClearPractice_triggered);
    actionResClearTests = action("actionResClearTests", &TAdminClassesPage::on_actionResClearTests_triggered);
    actionResClearCourses = action("actionResClearCourses", &TAdminClassesPage::on_actionResClearCourses_triggered);
    actionClassMetro = action("actionClassMetro", &TAdminClassesPage::on_actionClassMetro_triggered);
    actionClassTopics = action("actionClassTopics", &TAdminClassesPage::on_actionClassTopics_triggered);
    actionClassProfessor = action("actionClassProfessor", &TAdminClassesPage::on_actionClassProfessor_triggered);
    actionClassSyllabusDefault =
        action("actionClassSyllabusDefault", &TAdminClassesPage::on_actionClassSyllabusDefault_triggered);
    actionClassSyllabusAll = action("actionClassSyllabusAll", &TAdminClassesPage::on_actionClassSyllabusAll_triggered);
    resultsMenu = new QMenu(this);
    resultsMenu->addActions({actionResClearPractice, actionResClearTests, actionResClearCourses});
    miscMenu = new QMenu(this);
    // The results menu opens as a submenu of the misc menu.
    miscMenu->addMenu(resultsMenu);
    btnMiscClassMenu->setMenu(miscMenu);
    settingsMenu = new QMenu(this);
    settingsMenu->addActions({actionClassMetro, actionClassTopics, actionClassProfessor});
    btnSettingsClassMenu->setMenu(settingsMenu);
    syllabusMenu = new QMenu(this);
    syllabusMenu->addActions({actionClassSyllabusDefault, actionClassSyllabusAll});
    btnMiscClassDetailsMenu->setMenu(syllabusMenu);
    // InstantPopup opens the menu on any click, because these buttons have no action of their own.
    for (QToolButton *b : {btnSettingsClassMenu, btnMiscClassMenu, btnMiscClassDetailsMenu})
        b->setPopupMode(QToolButton::InstantPopup);

    connect(btnNewClass, &QToolButton::clicked, this, &TAdminClassesPage::on_btnNewClass_clicked);
    connect(btnCopyClass, &QToolButton::clicked, this, &TAdminClassesPage::on_btnCopyClass_clicked);
    connect(btnDeleteClass, &QToolButton::clicked, this, &TAdminClassesPage::on_btnDeleteClass_clicked);
    connect(class_name, &QLineEdit::textEdited, this, &TAdminClassesPage::on_class_name_textEdited);
    connect(classList, &QTableWidget::itemSelectionChanged, this, &TAdminClassesPage::on_classList_itemSelectionChanged);
    // QOverload picks the int overload of currentIndexChanged.
    connect(comboTeacher, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TAdminClassesPage::on_comboTeacher_currentIndexChanged);
    connect(classSyllabus, &TClassSyllabusEditor::detailsChanged, this, &TAdminClassesPage::on_classSyllabus_detailsChanged);
    connect(classSyllabus, &QTableWidget::itemSelectionChanged, this,
            &TAdminClassesPage::on_classSyllabus_itemSelectionChanged);
}

void TAdminClassesPage::retranslate()
{
    labelClassList->setText(tr("Classes"));
    btnNewClass->setToolTip(tr("New Class"));
    // Singular or plural by the current selection. loadSelection sets the same texts on each
    // selection change.
    btnDeleteClass->setToolTip(m_selected.size() < 2 ? tr("Delete Class") : tr("Delete Classes"));
    btnCopyClass->setToolTip(tr("Copy Class"));
    btnSettingsClassMenu->setToolTip(tr("Class Settings"));
    btnMiscClassMenu->setToolTip(tr("Open Class Menu"));
    btnMiscClassDetailsMenu->setToolTip(tr("Open Class Menu"));
    label->setText(tr("Class Details"));
    labelName->setText(tr("Name:"));
    labelTeacher->setText(tr("Teacher:"));
    labelSyllabi->setText(tr("Syllabi:"));
    labelOptions->setText(tr("Options:"));
    hidden->setText(tr("Hide class from students"));
    actionResClearPractice->setText(tr("Practice"));
    actionResClearPractice->setToolTip(tr("Clear practice results for selected classes"));
    actionResClearTests->setText(tr("Test"));
    actionResClearTests->setToolTip(tr("Clear test results for selected classes"));
    actionResClearCourses->setText(tr("Courses"));
    actionResClearCourses->setToolTip(tr("Clear course results for selected classes"));
    actionClassMetro->setText(tr("Metronome and Controllers..."));
    actionClassTopics->setText(tr("Topics, Levels and Retries..."));
    actionClassProfessor->setText(tr("Professor..."));
    actionClassSyllabusDefault->setText(tr("Select Complete syllabus only"));
    actionClassSyllabusDefault->setToolTip(actionClassSyllabusDefault->text());
    actionClassSyllabusAll->setText(tr("Select all syllabi"));
    actionClassSyllabusAll->setToolTip(actionClassSyllabusAll->text());
    resultsMenu->setTitle(m_selected.size() < 2 ? tr("Clear results for this class")
                                                : tr("Clear results for these classes"));
    // Placeholder name for new classes. loadSelection compares a class's name with it to select
    // the text for immediate renaming.
    m_newClassText = tr(" < NEW CLASS > ");
    if (m_usersPage)
        m_usersPage->retranslate();
    // During construction m_updating is still true, so the lists are not rebuilt here; the
    // constructor fills them itself after reading the data.
    if (!m_updating) {
        refreshSyllabusList();
        refreshClassList();
    }
    // Value 0 is the "Not selected" entry that refreshUserList prepends.
    comboTeacher->replaceValueName(0, tr("Not selected"));
}

// Returns null when there is no session, no class list or no class with that number.
TClass *TAdminClassesPage::findClass(int classNum) const
{
    TAppSession *s = session();
    return s && s->classList() ? s->classList()->find(classNum) : nullptr;
}

// Numbers no longer in the session's list are dropped, so the result can be shorter than
// m_selected.
QList<TClass *> TAdminClassesPage::selectedClasses() const
{
    QList<TClass *> classes;
    for (int number : m_selected)
        if (TClass *c = findClass(number))
            classes << c;
    return classes;
}

void TAdminClassesPage::refreshClassList()
{
    TAppSession *s = session();
    if (!s)
        return;
    const bool wasUpdating = m_updating;
    // Muted, so filling the table does not reach the selection handler, which would try to save
    // the class being replaced.
    m_updating = true;
    // The returned row is range-checked below. A row outside the table leads to reloading the
    // details instead of selecting.
    const int row = classList->setValueItems(sessionClassNames(*s), m_currentClass, 0, false, 0);
    // Before the first show, fitting is left to showEvent.
    if (m_shown)
        fitHeights();
    m_updating = wasUpdating;
    // A different valid row is selected through selectClassRow, whose setCurrentCell fires the
    // selection handler. Otherwise no selection signal will come, so the details are reloaded
    // directly.
    if (row != classList->currentRow() && row >= 0 && row < classList->rowCount())
        selectClassRow(row);
    else
        loadSelection();
}

void TAdminClassesPage::refreshSyllabusList()
{
    TAppSession *s = session();
    if (!s || !s->syllabusList())
        return;
    // The editor's rows are the syllabi offered for the session's country code. A new class takes
    // all of these rows as its syllabi.
    classSyllabus->setSyllabi(s->syllabusList()->availableSyllabi(s->countryCode(), 0, 0, true));
    if (m_shown)
        fitHeights();
}

void TAdminClassesPage::refreshUserList()
{
    TAppSession *s = session();
    if (!s)
        return;
    const TProgramSettings *settings = TProgramSettings::instance();
    const bool lti = settings->ltiLaunch;
    // Under an LTI launch the forms-only login name setting is not applied, and the LTI flag is
    // passed instead.
    TIntTextList teachers = s->userNames(settings->formsOnlyLoginName && !lti, lti, 0, 1);
    // Value 0 means no teacher. validateAndSave stores negative values as 0 too.
    teachers.prepend(TIntText(0, tr("Not selected")));
    const bool wasUpdating = m_updating;
    m_updating = true;
    // Passes the current value back so the refill can keep the chosen teacher. Muted, so the
    // refill is not taken as a teacher change.
    comboTeacher->setValueItems(teachers, comboTeacher->currentValue(0), -1);
    m_updating = wasUpdating;
}

void TAdminClassesPage::selectClassRow(int row)
{
    // When the row is already current, or lies past the end, setCurrentCell would fire no
    // selection signal, so the details are reloaded directly.
    if (row == classList->currentRow() || row >= classList->rowCount()) {
        loadSelection();
        return;
    }
    classList->setCurrentCell(row, 0);
}

void TAdminClassesPage::selectClassNum(int classNum)
{
    // A number not in the list maps to rowCount, which selectClassRow treats as "just reload the
    // details".
    const int row = classList->rowOfValue(classNum, 0);
    selectClassRow(row < 0 ? classList->rowCount() : row);
}

void TAdminClassesPage::on_classList_itemSelectionChanged()
{
    if (m_updating)
        return;
    // The class being left is validated and saved first. With no current row (empty table or
    // cleared selection) there is nothing to save.
    if (classList->currentRow() < 0 || validateAndSave()) {
        loadSelection();
        return;
    }
    // Save failed. The page stays muted until reselectClass runs. The timer moves the restoring of
    // the old selection out of this selection-change signal.
    m_updating = true;
    QTimer::singleShot(10, this, &TAdminClassesPage::reselectClass);
}

// Puts the selection back on m_currentClass, the class that failed to save, without selection
// signals. Its unsaved edits stay in the details for the user to correct.
void TAdminClassesPage::reselectClass()
{
    {
        QSignalBlocker block(classList->selectionModel());
        // reset clears every selected row, including any extended selection the user just made.
        classList->selectionModel()->reset();
        const int row = classList->rowOfValue(m_currentClass, 0);
        if (row >= 0) {
            classList->setCurrentCell(row, 0);
            classList->selectRow(row);
        }
    }
    classList->viewport()->update();
    // Ends the mute set in on_classList_itemSelectionChanged.
    m_updating = false;
    classList->clearHover();
}

void TAdminClassesPage::setTeacherMixed(bool mixed)
{
    // loadSelection turns this off before selecting the shown class's teacher and turns it back on
    // when the selected classes have different teachers.
    comboTeacher->setBlankFirstItem(mixed, -1);
}

void TAdminClassesPage::loadSelection()
{
    // m_selected and m_currentClass are refreshed here from the table. Every later save and
    // multi-class handler relies on them.
    m_selected = classList->selectedValues(0);
    m_currentClass = classList->currentRow() >= 0 ? classList->itemValue(classList->currentRow(), 0) : 0;
    const bool wasUpdating = m_updating;
    m_updating = true;
    // Default-constructed class used when no class is current, so the details show an empty class.
    const TClass fallback;
    const TClass *shown = findClass(m_currentClass);
    if (!shown)
        shown = &fallback;
    // Mixed flags are recomputed for each selection.
    m_mixed = {false};
    bool teacherMixed = false;
    const bool multiple = m_selected.size() >= 2;
    if (!multiple) {
        classSyllabus->showClass(*shown);
    } else {
        bool first = true;
        // Each selected class is compared with the current row's class. For example, three classes
        // with teachers 4, 4 and 7, and a current class with teacher 4, mark the teacher as mixed.
        for (const TClass *c : selectedClasses()) {
            if (c->USER_NUM != shown->USER_NUM)
                teacherMixed = true;
            // The first class resets the syllabus editor and the rest merge into it.
            if (first)
                classSyllabus->showClass(*c);
            else
                classSyllabus->mergeClass(*c);
            first = false;
            if (c->HIDDEN != shown->HIDDEN)
                m_mixed[0] = true;
        }
    }
    classSyllabus->selectDefaultRow();
    class_name->setText(shown->CLASS_NAME);
    // Only a single class whose CAN_DELETE is set can be renamed.
    class_name->setEnabled(shown->CAN_DELETE && !multiple);
    // A newly created class still carrying the placeholder name gets its text selected for typing
    // over.
    if (class_name->isEnabled() && shown->CLASS_NAME == m_newClassText) {
        class_name->selectAll();
        class_name->setFocus();
    }
    // The combo goes back to its plain items, the shown class's teacher is selected, and only then
    // is the mixed state applied.
    setTeacherMixed(false);
    comboTeacher->selectValue(shown->USER_NUM);
    setTeacherMixed(teacherMixed);
    // Tristate only while the classes differ. checkbox_stateChanged ignores the partial state, so
    // only a definite click is applied to all.
    hidden->setTristate(m_mixed[0]);
    if (m_mixed[0])
        hidden->setCheckState(Qt::PartiallyChecked);
    else
        hidden->setChecked(shown->HIDDEN);
    const bool hasRows = classList->rowCount() > 0;
    TAppSession *s = session();
    // New, copy and settings act on one class, so they are off during multi-selection. Delete and
    // results act on all the selected classes.
    btnNewClass->setEnabled(!multiple);
    btnCopyClass->setEnabled(hasRows && !multiple);
    btnSettingsClassMenu->setEnabled(hasRows && !multiple);
    btnDeleteClass->setEnabled(hasRows);
    resultsMenu->setEnabled(hasRows && s && s->hasAccess(2));
    btnDeleteClass->setToolTip(multiple ? tr("Delete Classes") : tr("Delete Class"));
    resultsMenu->setTitle(multiple ? tr("Clear results for these classes") : tr("Clear results for this class"));
    m_updating = wasUpdating;
    // The users page, when connected, follows the selection through this signal.
    if (!m_updating)
        emit classSelected(m_currentClass, multiple);
}

bool TAdminClassesPage::validateAndSave()
{
    // Nothing to save when no class is current, when several classes or none are selected
    // (multi-selection edits are saved at once by their handlers), or while muted. These cases
    // return true, so callers go on.
    if (m_currentClass < 1 || m_selected.size() != 1 || m_updating)
        return true;
    // The users page's pending edits are checked first. Their failure also blocks leaving the
    // class.
    if (m_usersPage && !m_usersPage->validateAndSave())
        return false;
    TClass *c = findClass(m_currentClass);
    if (!c)
        return true;
    if (c->CLASS_NAME != class_name->text()) {
        c->CLASS_NAME = class_name->text();
        c->modified = true;
    }
    // A partially checked box means the value was not chosen, so the class keeps its own.
    if (hidden->checkState() != Qt::PartiallyChecked && c->HIDDEN != hidden->isChecked()) {
        c->HIDDEN = hidden->isChecked();
        c->modified = true;
    }
    // Negative combo values are stored as 0, the same as "Not selected".
    const int teacher = qMax(0, comboTeacher->currentValue(0));
    if (c->USER_NUM != teacher) {
        c->USER_NUM = teacher;
        c->modified = true;
    }
    classSyllabus->storeIntoClass(*c);
    // The class's own checks run first. Only when they pass is its name checked against the other
    // class numbers for duplicates.
    QString message = c->validate();
    if (message.isEmpty()) {
        TAppSession *s = session();
        // s is not null here, because findClass found the class through it.
        if (s->classList()->indexOfOtherName(c->CLASS_NUM, c->CLASS_NAME) >= 0)
            message = tr("You cannot have two classes with the same Class Name");
    }
    if (!message.isEmpty()) {
        showWarning(message);
        class_name->setFocus();
        // False keeps the selection on this class (see on_classList_itemSelectionChanged), with
        // focus on the name for correction.
        return false;
    }
    return saveClasses();
}

bool TAdminClassesPage::saveClasses()
{
    TAppSession *s = session();
    // Without a session there is nothing to save, and this counts as success.
    if (!s || s->saveClasses())
        return true;
    // The classes keep their edits and marks (the next save writes them again).
    showTaskError(tr("We couldn't save class details."), s->result());
    return false;
}

void TAdminClassesPage::on_comboTeacher_currentIndexChanged(int index)
{
    const int value = comboTeacher->valueAt(index, -1);
    // Only for multi-selection. A single class's teacher waits for validateAndSave. Choosing the
    // blank entry or "Not selected" (values below 1) does nothing here.
    if (m_updating || value < 1 || m_selected.size() < 2)
        return;
    for (TClass *c : selectedClasses())
        if (c->USER_NUM != value) {
            c->USER_NUM = value;
            c->modified = true;
        }
    // After a successful save all selected classes share the teacher. The mixed entry is removed
    // and the teacher reselected, muted to avoid coming back here.
    if (saveClasses()) {
        const bool wasUpdating = m_updating;
        m_updating = true;
        setTeacherMixed(false);
        comboTeacher->selectValue(value);
        m_updating = wasUpdating;
    }
}

void TAdminClassesPage::checkbox_stateChanged(int state)
{
    const int index = m_optionBoxes.indexOf(qobject_cast<QCheckBox *>(sender()));
    // Only a definite state for several classes is applied here. A single class's box is read in
    // validateAndSave.
    if (m_updating || index < 0 || state == Qt::PartiallyChecked || m_selected.size() < 2)
        return;
    for (TClass *c : selectedClasses())
        c->setFlag(index, state == Qt::Checked);
    (void)saveClasses();
}

void TAdminClassesPage::on_classSyllabus_detailsChanged()
{
    // Same rule as the check boxes: for several classes the editor's state is stored into each one
    // and saved at once.
    if (m_updating || m_selected.size() < 2)
        return;
    for (TClass *c : selectedClasses())
        classSyllabus->storeIntoClass(*c);
    (void)saveClasses();
}

void TAdminClassesPage::on_classSyllabus_itemSelectionChanged()
{
    TAppSession *s = session();
    const int row = classSyllabus->currentRow();
    const TSyllabus *syllabus =
        s && s->syllabusList() && row >= 0 ? s->syllabusList()->find(classSyllabus->itemValue(row, 0)) : nullptr;
    setCopyright(syllabus ? syllabus->COPYRIGHT_MESSAGE : QString());
}

void TAdminClassesPage::on_class_name_textEdited(const QString &text)
{
    // textEdited fires only for user typing, not for setText, so loading the details does not
    // broadcast a rename.
    if (m_updating || m_currentClass < 1)
        return;
    // The session's classRenamed signal brings the typed name back to classRenamed here, which
    // updates the list row before anything is saved.
    if (TAppSession *s = session())
        s->emitClassRenamed(m_currentClass, text);
}

void TAdminClassesPage::classRenamed(int classNum, const QString &name)
{
    classList->setTextOfValue(classNum, name, 0);
}

void TAdminClassesPage::syllabusRenamed(int syllabusNum, const QString &name)
{
    classSyllabus->renameSyllabus(syllabusNum, name);
}

void TAdminClassesPage::userRenamed(int userNum, const QString &name)
{
    comboTeacher->replaceValueName(userNum, name);
}

// Saves pending edits and takes a fresh number from the database. It appends a class with the
// placeholder name and all offered syllabi, then saves and rereads with the new class current.
void TAdminClassesPage::on_btnNewClass_clicked()
{
    TAppSession *s = session();
    if (!s)
        return;
    // The task covers the whole slot. Its progress form is hidden by hand before an error message
    // is shown.
    TLongRunningTask task(true, this, tr("Creating new class"), true, waitAnimationForDatabase(s->isCloudDatabase()));
    if (!validateAndSave())
        return;
    TTaskResult result;
    const int number = TClass::nextClassNumber(result, s->mainDatabase());
    // Numbers below 1 mean the database gave no number.
    if (number < 1) {
        if (task.progressForm())
            task.progressForm()->hide();
        showTaskError(tr("We couldn't get new class number."), result);
        return;
    }
    auto *c = new TClass;
    c->CLASS_NUM = number;
    c->CLASS_NAME = m_newClassText;
    c->newRecord = true;
    QList<int> all;
    for (int row = 0; row < classSyllabus->rowCount(); ++row)
        all << classSyllabus->itemValue(row, 0);
    c->syllabi = all;
    // The class's syllabi are sorted, but the main syllabus below is taken from the unsorted rows.
    // For example, rows 22, 7, 40 give syllabi 7, 22, 40 and main syllabus 22, unless
    // completeSyllabus is among them.
    std::sort(c->syllabi.begin(), c->syllabi.end());
    c->SYLLABUS_NUM = all.contains(completeSyllabus) || all.isEmpty() ? completeSyllabus : all.first();
    s->classList()->append(c);
    saveAndReload(number);
    class_name->selectAll();
    class_name->setFocus();
}

void TAdminClassesPage::on_btnCopyClass_clicked()
{
    TAppSession *s = session();
    // Pending edits are saved before copying, so the copy is made from the saved class.
    if (!s || m_currentClass < 1 || !validateAndSave())
        return;
    if (!askQuestion(tr("Are you sure you wish to make a copy of this class?  Copying may take some time, depending on "
                        "your system performance and how complex the class settings are."),
                     QMessageBox::Yes))
        return;
    TTaskResult result;
    // The copy is made in the database. A result of 0 or less means failure; otherwise the number
    // is the new class, which the reread selects.
    const int number = TClass::copyClass(result, m_currentClass, s->mainDatabase());
    if (number <= 0) {
        showTaskError(tr("We couldn't copy class details."), result);
        return;
    }
    saveAndReload(number);
}

void TAdminClassesPage::on_btnDeleteClass_clicked()
{
    TAppSession *s = session();
    if (!s)
        return;
    // Reads the table's selection directly rather than m_selected.
    const QList<int> selected = classList->selectedValues(0);
    if (selected.isEmpty())
        return;
    // Class to show after the deletion. Only a positive value replaces m_currentClass.
    const int showAfter = classList->neighbourValue(0);
    if (selected.size() == 1) {
        const TClass *c = findClass(selected.first());
        const QString name = classList->textOfValue(selected.first(), 0);
        // Only a class known to have CAN_DELETE unset blocks the deletion; a class not found still
        // gets the question.
        if (c && !c->CAN_DELETE) {
            showWarning(tr("You may not delete the class '%1'.").arg(name));
            return;
        }
        if (!askQuestion(tr("Are you sure you wish to delete the '%1' class?").arg(name) + QLatin1Char('\n')
                         + tr("All users for this class will be reassigned to another class if they have several, or "
                              "the Default Class.")))
            return;
    } else {
        // Any undeletable class in the selection stops the whole deletion and names that class.
        for (int number : selected)
            if (const TClass *c = findClass(number); c && !c->CAN_DELETE) {
                showWarningTitled(tr("Delete multiple classes"),
                                  tr("You have selected multiple classes to delete, but you may not delete class "
                                     "'%1'.").arg(c->CLASS_NAME)
                                      + QLatin1Char('\n') + tr("You can deselect that class, and try again."));
                return;
            }
        if (!askQuestionTitled(tr("Delete multiple classes"),
                               tr("Are you sure you wish to delete %1 classes?").arg(selected.size())
                                   + QLatin1Char('\n')
                                   + tr("All users for these classes will be reassigned to another class if they have "
                                        "several, or the Default Class.")))
            return;
    }
    TLongRunningTask task(true, this, selected.size() == 1 ? tr("Deleting class") : tr("Deleting classes"), true,
                          waitAnimationForDatabase(s->isCloudDatabase()));
    // The classes and their users' new memberships are saved in one transaction: no user is left
    // naming a deleted class, and a failure leaves both as they were.
    QList<TClass *> deleted;
    // Marked deleted rather than removed from the list, so a failed save can unmark them.
    for (int number : selected)
        if (TClass *c = findClass(number)) {
            c->deleted = true;
            deleted << c;
        }
    // Snapshot of each user's class fields, restored exactly if the save fails.
    struct UserClasses
    {
        TUser *user;
        QList<int> classes;
        int classNum;
        bool modified;
        bool classesChanged;
    };
    QList<UserClasses> before;
    for (TUser *user : s->userList()) {
        before.append({user, user->classes, user->classNum, user->modified, user->classesChanged});
        // Each deleted class is taken out of every user's classes.
        for (TClass *c : deleted)
            user->removeClass(c->CLASS_NUM);
    }
    const int currentUser = s->currentUser()->userNum;
    // The callback saves the user list with the same query as the class save, so both are written
    // together.
    const bool saved = s->saveClasses([s](TTaskResult &result, TSqlQuery &query) {
        return s->userList().save(result, query);
    });
    if (!saved) {
        for (TClass *c : deleted)
            c->deleted = false;
        for (const UserClasses &u : before) {
            u.user->classes = u.classes;
            u.user->classNum = u.classNum;
            u.user->modified = u.modified;
            u.user->classesChanged = u.classesChanged;
        }
        if (task.progressForm())
            task.progressForm()->hide();
        showTaskError(tr("We couldn't save class details."), s->result());
        return;
    }
    // The signed-in user's copy is refreshed from the saved list, since its classes may have
    // changed.
    if (const TUser *me = s->userList().find(currentUser))
        *s->currentUser() = *me;
    if (showAfter > 0)
        m_currentClass = showAfter;
    if (!s->readClasses(true))
        showTaskError(tr("We couldn't read class details."), s->result());
}

void TAdminClassesPage::saveAndReload(int classNum)
{
    TAppSession *s = session();
    // Setting m_currentClass before rereading makes classNum the class that refreshClassList
    // selects when the list is refilled.
    if (!s || !saveClasses())
        return;
    if (classNum > 0)
        m_currentClass = classNum;
    if (!s->readClasses(true))
        showTaskError(tr("We couldn't read class details."), s->result());
}

void TAdminClassesPage::on_actionClassSyllabusDefault_triggered()
{
    // Gives every selected class only completeSyllabus, as both its list and its main syllabus. It
    // then saves and shows the current class's syllabi again.
    m_selected = classList->selectedValues(0);
    if (m_updating)
        return;
    for (TClass *c : selectedClasses())
        c->setSyllabi({completeSyllabus}, completeSyllabus);
    (void)saveClasses();
    // Reloads the editor from the current class, since the editor's rows do not follow the class
    // changes by themselves.
    m_currentClass = classList->currentValue();
    if (const TClass *c = findClass(m_currentClass))
        classSyllabus->showClass(*c);
}

void TAdminClassesPage::on_actionClassSyllabusAll_triggered()
{
    m_selected = classList->selectedValues(0);
    TAppSession *s = session();
    if (m_updating || !s || !s->syllabusList())
        return;
    QList<int> all;
    // Unlike refreshSyllabusList this passes false as the last argument, so the set can differ
    // from the editor's rows.
    for (const TIntText &item : s->syllabusList()->availableSyllabi(s->countryCode(), 0, 0, false))
        all << item.value;
    std::sort(all.begin(), all.end());
    for (TClass *c : selectedClasses())
        c->setSyllabi(all, all.contains(c->SYLLABUS_NUM) || all.isEmpty() ? c->SYLLABUS_NUM : all.first());
    (void)saveClasses();
    m_currentClass = classList->currentValue();
    if (const TClass *c = findClass(m_currentClass))
        classSyllabus->showClass(*c);
}

// kind is 0 for practice, 1 for test and 2 for course. It indexes words and picks the clearing
// call.
void TAdminClassesPage::clearResults(int kind)
{
    TAppSession *s = session();
    const QList<int> selected = classList->selectedValues(0);
    // The menu is enabled by the same rule; checked again where the results go.
    if (!s || selected.isEmpty() || !s->hasAccess(2) || !validateAndSave())
        return;
    // QT_TR_NOOP only marks the words for translation; tr translates them where they are used.
    static const char *const words[] = {QT_TR_NOOP("PRACTICE"), QT_TR_NOOP("TEST"), QT_TR_NOOP("COURSE")};
    const QString word = tr(words[kind]);
    bool yes;
    if (selected.size() == 1)
        yes = askQuestionTitled(tr("Clear %1 results for single class").arg(word),
                                tr("Are you sure you wish to clear all the %1 results for class '%2'?")
                                    .arg(word, classList->textOfValue(selected.first(), 0)));
    else
        yes = askQuestionTitled(tr("Clear %1 results for selected classes").arg(word),
                                tr("Are you sure you wish to clear all of the %1 results for %2 classes?")
                                    .arg(word)
                                    .arg(selected.size()));
    if (!yes)
        return;
    // Classes are cleared one by one. The first failure stops the loop, so earlier classes stay
    // cleared and someResultsCleared is not emitted.
    for (int number : selected) {
        TTaskResult result;
        bool ok = false;
        QString failure;
        switch (kind) {
        case 0:
            ok = TClass::clearPracticeResults(result, number, s->mainDatabase());
            failure = tr("Unable to delete practice results for class id %1!");
            break;
        case 1:
            ok = TClass::clearTestResults(result, number, s->mainDatabase());
            failure = tr("Unable to delete test results for class id %1!");
            break;
        default:
            ok = TClass::clearCourseResults(result, number, s->mainDatabase());
            failure = tr("Unable to delete course results for class id %1!");
            break;
        }
        if (!ok) {
            showTaskError(failure.arg(number), result);
            return;
        }
    }
    emit s->someResultsCleared();
}

void TAdminClassesPage::on_actionResClearPractice_triggered()
{
    clearResults(0);
}

void TAdminClassesPage::on_actionResClearTests_triggered()
{
    clearResults(1);
}

void TAdminClassesPage::on_actionResClearCourses_triggered()
{
    clearResults(2);
}

void TAdminClassesPage::showClassSettings(int tab)
{
    // Pending edits are saved first. The ADMIN_CLASS page opens on tab 0 (metronome), 1 (topics)
    // or 2 (professor) for the current class.
    if (m_currentClass > 0 && validateAndSave())
        emit showAdmin(ADMIN_CLASS, qulonglong(tab), m_currentClass);
}

void TAdminClassesPage::on_actionClassMetro_triggered()
{
    showClassSettings(0);
}

void TAdminClassesPage::on_actionClassTopics_triggered()
{
    showClassSettings(1);
}

void TAdminClassesPage::on_actionClassProfessor_triggered()
{
    showClassSettings(2);
}

QPair<int, int> TAdminClassesPage::classListHeights(int rows, int rowHeight)
{
    // For example, 2 rows of 20 px give 70 and 110, and 6 rows give 110 and 150.
    if (rows <= 0 || rowHeight <= 0)
        return {0, 0};
    return {int((qMin(rows, 4) + 1.5) * rowHeight), int((qMax(rows, 4) + 1.5) * rowHeight)};
}

void TAdminClassesPage::fitHeights()
{
    const int syllabusRows = classSyllabus->rowCount();
    // Both tables are sized with the syllabus editor's row height, falling back on the class
    // list's default section size.
    const int rowHeight = syllabusRows > 0 ? classSyllabus->rowHeight(0) : classList->verticalHeader()->defaultSectionSize();
    // The syllabus editor is kept at least 128 px, grown to show up to 4 rows plus 1.5 rows'
    // margin. For example, 3 rows of 24 px give 108, so 128 stays.
    classSyllabus->setMinimumHeight(qMax(128, syllabusRows > 0 ? int((qMin(syllabusRows, 4) + 1.5) * rowHeight) : 0));
    // Without syllabus rows the list takes the height of its own rows, so that it never collapses.
    const QPair<int, int> heights = classListHeights(classList->rowCount(), rowHeight);
    // An empty class list keeps the limits it had.
    if (heights.first > 0) {
        classList->setMinimumHeight(heights.first);
        classList->setMaximumHeight(heights.second);
    }
}

void TAdminClassesPage::showEvent(QShowEvent *event)
{
    // From the first show on, every list refresh also fits the heights.
    m_shown = true;
    fitHeights();
    TAdminPage::showEvent(event);
}
