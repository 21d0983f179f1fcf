/*
 * Two admin pages and the form that hosts them side by side: one page for the edition's topic
 * groups and one for the topics of the group shown there. Selecting a group makes the group page
 * emit groupSelected, which the topic page uses to refill its group combo and topic list; typing a
 * group name emits groupRenamed so the combo follows as you type. Edits live in the fields until
 * validateAndSave copies them into the in-memory group or topic records, checks them and calls
 * saveChanges, which commits every changed record through saveCommitted. Selection changes, new,
 * delete, move and closing the form all run validateAndSave first. m_updating silences the
 * handlers while lists and combos are filled by code, and a failed check puts the old row back
 * through a delayed reselectShown.
 */
#include "admin/syllabus/topicpages.h"

#include "adminframework/adminmanager.h"
#include "app/helpsystem.h"
#include "core/programsettings.h"
#include "core/texthelpers.h"
#include "database/sqlquery.h"
#include "records/appsession.h"
#include "records/curriculum/syllabuslist.h"
#include "topicsframework/topic.h"
#include "topicsframework/topicgroup.h"
#include "topicsframework/topicmanager.h"
#include "ui/velnorform.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/tlistwidget.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

VELNOR_REGISTER_ADMIN_PAGE(TAdminTopicPage, ADMIN_TOPIC, "topic", QT_TRANSLATE_NOOP("TAdminPage", "Topics"));
VELNOR_REGISTER_ADMIN_PAGE(TAdminTopicGroupPage, ADMIN_TOPIC_GROUP, "topic_group",
                           QT_TRANSLATE_NOOP("TAdminPage", "Topic Groups"));
VELNOR_REGISTER_ADMIN_FORM(TfrmAdminTopic, ADMIN_TOPIC, 1);

namespace {

// Every header button of both pages gets the same auto-raised btnTool look; only the object name
// tells them apart.
QToolButton *topicToolButton(QWidget *parent, const char *name)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setProperty("style", QStringLiteral("btnTool"));
    b->setAutoRaise(true);
    return b;
}

// Null when the page has no session, so every caller must handle a missing manager.
TTopicManager *managerOf(const TAdminPage &page)
{
    TAppSession *s = page.session();
    return s ? TTopicManager::of(*s).data() : nullptr;
}

// The plain form of a name replaces each "^" wrap marker with a space, e.g. "Note^Values" becomes
// "Note Values".
QString plainName(const QString &formatted)
{
    QString plain = formatted;
    return plain.replace(QLatin1Char('^'), QLatin1Char(' '));
}

// The list's selection and current index cleared without signals.
void resetListSelection(TListWidget *list)
{
    // The previous blocked state is restored rather than forced off, so a caller that had already
    // blocked the model stays blocked.
    if (QItemSelectionModel *model = list->selectionModel()) {
        const bool blocked = model->blockSignals(true);
        model->clear();
        model->blockSignals(blocked);
    }
}

} // namespace

// ---- topic page ---------------------------------------------------------------------------------

TAdminTopicPage::TAdminTopicPage(int pageId, QObject *owner, QWidget *parent) : TAdminPage(pageId, owner, parent)
{
    setObjectName(QStringLiteral("adminTopicPage"));
    // The edition starts as the program's app number; groupSelected later replaces it with the
    // selected group's own app number.
    m_edition = TProgramSettings::instance()->appNum();
    auto *main = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    windowCaption = new QLabel(this);
    windowCaption->setProperty("style", QStringLiteral("heading1"));
    head->addWidget(windowCaption);
    head->addStretch(1);
    btnNew = topicToolButton(this, "btnNew");
    btnDelete = topicToolButton(this, "btnDelete");
    btnUp = topicToolButton(this, "btnUp");
    btnDown = topicToolButton(this, "btnDown");
    btnHelp = topicToolButton(this, "btnHelp");
    btnHelp->setIconSize(QSize(20, 20));
    for (QToolButton *b : {btnNew, btnDelete, btnUp, btnDown, btnHelp})
        head->addWidget(b);
    main->addLayout(head);
    list = new TListWidget(this);
    list->setObjectName(QStringLiteral("list"));
    list->setMinimumHeight(300);
    list->setAlternatingRowColors(false);
    main->addWidget(list, 1);
    topicDetails = new QGroupBox(this);
    auto *form = new QFormLayout(topicDetails);
    m_labelName = new QLabel(topicDetails);
    edtName = new QLineEdit(topicDetails);
    edtName->setObjectName(QStringLiteral("edtName"));
    m_labelName->setBuddy(edtName);
    form->addRow(m_labelName, edtName);
    m_labelGroup = new QLabel(topicDetails);
    comboGroup = new TComboBox(topicDetails);
    comboGroup->setObjectName(QStringLiteral("comboGroup"));
    form->addRow(m_labelGroup, comboGroup);
    m_labelMarks = new QLabel(topicDetails);
    default_marks = new QSpinBox(topicDetails);
    default_marks->setObjectName(QStringLiteral("default_marks"));
    // A topic's default marks must lie between 1 and 100; out-of-range values cannot be entered.
    default_marks->setRange(1, 100);
    form->addRow(m_labelMarks, default_marks);
    main->addWidget(topicDetails);
    setTabOrder(list, btnNew);
    setTabOrder(btnNew, btnDelete);
    setTabOrder(btnDelete, edtName);
    setTabOrder(edtName, comboGroup);
    setTabOrder(comboGroup, default_marks);
    retranslate();
    btnHelp->setVisible(THelpSystem::helpAvailable());
    applyButtonImages(this);
    if (TAppSession *s = session())
        edtName->setMaxLength(qMax(1, TTopic::nameMaxLength(s->mainDatabase())));
    connect(btnNew, &QToolButton::clicked, this, &TAdminTopicPage::on_btnNew_clicked);
    connect(btnDelete, &QToolButton::clicked, this, &TAdminTopicPage::on_btnDelete_clicked);
    connect(btnUp, &QToolButton::clicked, this, &TAdminTopicPage::on_btnUp_clicked);
    connect(btnDown, &QToolButton::clicked, this, &TAdminTopicPage::on_btnDown_clicked);
    connect(btnHelp, &QToolButton::clicked, this, &TAdminTopicPage::on_btnHelp_clicked);
    connect(comboGroup, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TAdminTopicPage::on_comboGroup_currentIndexChanged);
    connect(edtName, &QLineEdit::textEdited, this, &TAdminTopicPage::on_edtName_textEdited);
    connect(list, &QListWidget::itemSelectionChanged, this, &TAdminTopicPage::on_list_itemSelectionChanged);
    // m_updating starts true, so signals raised while the widgets were built and filled are
    // ignored; it is cleared only after everything is connected.
    m_updating = false;
    // No group is shown yet, so currentGroup is null, saveChanges returns true and refreshList
    // shows an empty list until groupSelected arrives.
    if (saveChanges())
        refreshList();
}

TAdminTopicPage::~TAdminTopicPage() = default;

void TAdminTopicPage::retranslate()
{
    // The local tr hides QObject::tr so these texts are looked up in the "adminTopicPage" context.
    const auto tr = [](const char *text) { return QCoreApplication::translate("adminTopicPage", text); };
    windowCaption->setText(tr("Topics"));
    btnHelp->setToolTip(tr("Help"));
    topicDetails->setTitle(tr("Topic Details"));
    m_labelName->setText(tr("&Name:"));
    m_labelGroup->setText(tr("Group:"));
    m_labelMarks->setText(tr("Default marks\nper question:"));
    // The placeholder name is set only while no topic is shown, so retranslating never overwrites
    // a topic name being edited.
    if (m_shownTopic <= 0)
        edtName->setText(tr("Topic name"));
}

TTopicGroup *TAdminTopicPage::currentGroup() const
{
    TTopicManager *manager = managerOf(*this);
    // A group is found by edition and number together; without a manager or a shown group the
    // result is null.
    return manager && m_shownGroup > 0 ? manager->groups.find(m_edition, m_shownGroup) : nullptr;
}

void TAdminTopicPage::showCurrent()
{
    const int row = list->currentRow();
    // With no current row the value is 0, which every other method treats as "no topic shown".
    m_shownTopic = list->currentValue(0);
    m_updating = true;
    TTopicGroup *group = currentGroup();
    const TTopicRef topic = group ? findTopicInList(group->topics, m_shownTopic) : TTopicRef();
    edtName->setText(topic ? topic->TOPIC_NAME_FORMATTED : QString());
    // With no topic shown the spin box shows 5 marks.
    default_marks->setValue(topic ? topic->DEFAULT_MARKS : 5);
    // A missing topic counts as supplied, so the name, group and delete controls below are
    // disabled when nothing is shown.
    const bool supplied = !topic || isSuppliedNumber(topic->TOPIC_NUM);
    edtName->setEnabled(row >= 0 && !supplied);
    comboGroup->setEnabled(row >= 0 && !supplied);
    // New stays off once the group holds maxTopicsPerGroup topics, e.g. 12 of 12.
    btnNew->setEnabled(group && group->topics.size() < maxTopicsPerGroup);
    btnDelete->setEnabled(row >= 0 && !supplied);
    btnUp->setEnabled(row > 0);
    // Down needs a row below the current one: with 4 rows, row 3 is last and 3 < 3 is false.
    btnDown->setEnabled(row >= 0 && row < list->count() - 1);
    m_updating = false;
}

void TAdminTopicPage::refreshList()
{
    m_updating = true;
    TIntTextList items;
    if (TTopicGroup *group = currentGroup())
        for (const TTopicRef &topic : group->topics)
            items.append(TIntText(topic->TOPIC_NUM, topic->TOPIC_NAME_FORMATTED));
    // The shown topic is passed so the list keeps it selected after the reload; -1 asks for no
    // particular value.
    const int row = list->setValueItems(items, m_shownTopic > 0 ? m_shownTopic : -1, -1, false);
    const TTopicGroup *group = currentGroup();
    // The shown group's combo entry is refreshed with its current name, or the "Unnamed group"
    // text when the name is empty.
    groupRenamed(0, m_shownGroup, group ? group->GROUP_NAME : QString());
    comboGroup->setCurrentValue(m_shownGroup);
    m_updating = false;
    // When the wanted row is already current, or out of range, no selection signal will follow, so
    // the fields are filled directly; otherwise making the row current raises
    // itemSelectionChanged, which saves and shows it.
    if (row == list->currentRow() || row >= list->count())
        showCurrent();
    else
        list->setCurrentRowVisible(row);
}

void TAdminTopicPage::groupSelected(int appNum, int groupNum)
{
    // The combo is refilled with every group before the list, with the new group as its current
    // value.
    m_edition = appNum;
    m_shownGroup = groupNum;
    m_updating = true;
    if (TTopicManager *manager = managerOf(*this))
        comboGroup->setValueItems(manager->groups.formattedChoiceList(), groupNum, 0);
    m_updating = false;
    refreshList();
}

void TAdminTopicPage::groupRenamed(int appNum, int groupNum, const QString &name)
{
    Q_UNUSED(appNum)
    const bool was = m_updating;
    m_updating = true;
    comboGroup->replaceValueName(groupNum, name.isEmpty() ? tr("Unnamed group") : name);
    m_updating = was;
}

void TAdminTopicPage::selectTopic(int topicNumber)
{
    // Pending edits are saved first; if that fails the selection does not change.
    if (!saveChanges())
        return;
    // A number of 0 or less keeps the topic that is already shown.
    if (topicNumber > 0)
        m_shownTopic = topicNumber;
    refreshList();
}

void TAdminTopicPage::on_list_itemSelectionChanged()
{
    if (m_updating)
        return;
    // Leaving a topic validates and saves its edits before the new row is shown; an empty
    // selection has nothing to save.
    if (list->currentRow() < 0 || validateAndSave()) {
        showCurrent();
        return;
    }
    m_updating = true;
    // The old row is restored on a 10 ms timer, outside this signal handler; m_updating stays true
    // until reselectShown runs, so selection signals in between are ignored.
    QTimer::singleShot(10, this, &TAdminTopicPage::reselectShown);
}

void TAdminTopicPage::reselectShown()
{
    resetListSelection(list);
    // The shown topic's row, or the first row when it is no longer listed.
    const int row = list->rowOfValueOrFirst(m_shownTopic);
    if (row == list->currentRow() || row >= list->count()) {
        m_updating = false;
        showCurrent();
    } else {
        // The row is made current while m_updating is still true, so the selection signal it
        // causes does not validate again.
        list->setCurrentRowVisible(row);
        m_updating = false;
        showCurrent();
    }
    list->clearHover();
}

void TAdminTopicPage::on_edtName_textEdited(const QString &text)
{
    // Typed text is copied into the list row at once; the topic record changes only when
    // validateAndSave runs.
    if (m_updating || m_shownTopic <= 0)
        return;
    list->setTextOfValue(m_shownTopic, text);
}

bool TAdminTopicPage::validateAndSave()
{
    // Nothing shown, or a refresh in progress, counts as success so callers may go on.
    if (m_shownTopic <= 0 || m_updating)
        return true;
    TTopicGroup *group = currentGroup();
    const TTopicRef topic = group ? findTopicInList(group->topics, m_shownTopic) : TTopicRef();
    if (!topic)
        return true;
    // Supplied topics keep their names; only their marks change here.
    if (!isSuppliedNumber(topic->TOPIC_NUM) && edtName->text() != topic->TOPIC_NAME_FORMATTED) {
        topic->TOPIC_NAME_FORMATTED = edtName->text();
        // The plain name is kept beside the formatted one; the duplicate check below compares
        // plain names.
        topic->TOPIC_NAME = plainName(edtName->text());
        topic->modified = true;
    }
    if (default_marks->value() != topic->DEFAULT_MARKS) {
        topic->DEFAULT_MARKS = default_marks->value();
        topic->modified = true;
    }
    // The duplicate check runs only when the topic is otherwise valid. It compares plain names
    // without regard to case and skips the topic itself and deleted topics, so "Scales" clashes
    // with "scales" and "Note^Values" with "Note Values".
    QString message = topic->validate();
    if (message.isEmpty()) {
        for (const TTopicRef &other : group->topics)
            if (other->TOPIC_NUM != topic->TOPIC_NUM && !other->deleted
                && other->TOPIC_NAME.compare(topic->TOPIC_NAME, Qt::CaseInsensitive) == 0) {
                message = QStringLiteral("You cannot have two or more topics with the same Name");
                break;
            }
    }
    if (!message.isEmpty()) {
        showWarning(message);
        // Focus returns to the name and false is returned, so the caller keeps the current topic
        // selected.
        edtName->setFocus();
        return false;
    }
    return saveChanges();
}

bool TAdminTopicPage::saveChanges()
{
    TTopicGroup *group = currentGroup();
    TAppSession *s = session();
    // A missing group, a missing session or no change counts as success.
    if (!group || !s || !group->isChanged())
        return true;
    TTaskResult result;
    bool commitFailed = false;
    // When saveCommitted calls this callback, commitFailed is set and a failure then reports the
    // commit message instead of the save message.
    const bool ok = saveCommitted(result, s->mainDatabase(), *group, [&](TTaskResult &, TSqlQuery &) {
        commitFailed = true;
        return true;
    });
    if (!ok) {
        showTaskError(commitFailed ? tr("We couldn't commit topic details.") : tr("We couldn't save topic details."),
                      result);
        return false;
    }
    // After a successful save the session re-sorts its topics.
    s->resortTopics();
    return true;
}

void TAdminTopicPage::on_btnNew_clicked()
{
    TAppSession *s = session();
    if (!s || !validateAndSave())
        return;
    const TTopicGroup *group = currentGroup();
    // The limit is checked again here because the slot is public and can run while the button
    // state is out of date.
    if (!group || group->topics.size() >= maxTopicsPerGroup)
        return;
    int number = 0;
    if (!s->newTopic(m_edition, m_shownGroup, number)) {
        showTaskError(tr("Unable to create new topic."), s->result());
        return;
    }
    // The new topic is made the shown one so refreshList selects it, and its name is selected for
    // typing.
    m_shownTopic = number;
    refreshList();
    edtName->selectAll();
    edtName->setFocus();
}

void TAdminTopicPage::on_btnDelete_clicked()
{
    TAppSession *s = session();
    TTopicGroup *group = currentGroup();
    if (!s || !group || m_shownTopic <= 0)
        return;
    const TTopicRef topic = findTopicInList(group->topics, m_shownTopic);
    if (!topic)
        return;
    // The name comes from the list row, so it is the text as currently typed.
    const QString name = list->textOfValue(topic->TOPIC_NUM);
    // Deleting needs three things in order: a custom topic, no syllabus using it, and a
    // confirmation whose default answer is No.
    if (!topic->CUSTOM_TOPIC) {
        showWarning(tr("You cannot delete predefined topic '%1'.").arg(name));
        return;
    }
    const QString user = s->syllabusList() ? s->syllabusList()->firstSyllabusWithTopic(topic->TOPIC_NUM) : QString();
    if (!user.isEmpty()) {
        showWarning(tr("You cannot delete topic '%1' as it is used by syllabus '%2'.").arg(name, user));
        return;
    }
    if (!askQuestion(tr("Are you sure you wish to delete the '%1' topic?").arg(name), QMessageBox::No))
        return;
    // The neighbouring value is taken before deleting, because the topic leaves the list
    // afterwards; 0 when there is none.
    const int next = list->neighbourValue(topic->TOPIC_NUM, 0);
    if (!s->deleteTopics(m_edition, m_shownGroup, {topic->TOPIC_NUM})) {
        showTaskError(tr("Deleting topics"), s->result());
        return;
    }
    m_shownTopic = next;
    refreshList();
}

void TAdminTopicPage::move(int offset)
{
    TAppSession *s = session();
    // Edits are saved before the move; an offset of -1 moves up and 1 moves down.
    if (!s || m_shownTopic <= 0 || !validateAndSave())
        return;
    const TTopicGroup *group = currentGroup();
    if (!group || !findTopicInList(group->topics, m_shownTopic))
        return;
    if (!s->swapTopicsInGroup(m_edition, m_shownGroup, m_shownTopic, offset)) {
        showTaskError(offset < 0 ? tr("Unable to move topic up.") : tr("Unable to move topic down."), s->result());
        return;
    }
    // m_shownTopic is unchanged, so the moved topic stays selected in its new row.
    refreshList();
}

void TAdminTopicPage::on_btnUp_clicked()
{
    move(-1);
}

void TAdminTopicPage::on_btnDown_clicked()
{
    move(1);
}

void TAdminTopicPage::on_btnHelp_clicked()
{
    helpRequested();
}

void TAdminTopicPage::on_comboGroup_currentIndexChanged(int index)
{
    Q_UNUSED(index)
    TAppSession *s = session();
    // Combo changes made by code, or with no topic shown, are ignored; the topic's edits are saved
    // before it moves.
    if (m_updating || m_shownTopic <= 0 || !s || !validateAndSave())
        return;
    const int target = comboGroup->currentValue(0);
    // No group chosen (value 0) or the same group means nothing to move.
    if (target <= 0 || target == m_shownGroup)
        return;
    if (!s->moveTopicToGroup(m_shownTopic, m_edition, m_shownGroup, target)) {
        showTaskError(tr("Unable to move topic."), s->result());
        return;
    }
    // The moved topic is no longer in the shown group, so no topic stays shown after the list
    // reloads.
    m_shownTopic = 0;
    refreshList();
}

// ---- topic group page ---------------------------------------------------------------------------

TAdminTopicGroupPage::TAdminTopicGroupPage(int pageId, QObject *owner, QWidget *parent)
    : TAdminPage(pageId, owner, parent)
{
    setObjectName(QStringLiteral("adminTopicGroupPage"));
    m_edition = TProgramSettings::instance()->appNum();
    auto *main = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    windowCaption = new QLabel(this);
    windowCaption->setProperty("style", QStringLiteral("heading1"));
    head->addWidget(windowCaption);
    head->addStretch(1);
    btnUp = topicToolButton(this, "btnUp");
    btnDown = topicToolButton(this, "btnDown");
    head->addWidget(btnUp);
    head->addWidget(btnDown);
    main->addLayout(head);
    list = new TListWidget(this);
    list->setObjectName(QStringLiteral("list"));
    list->setMinimumHeight(150);
    list->setAlternatingRowColors(false);
    main->addWidget(list, 1);
    groupDetails = new QGroupBox(this);
    auto *form = new QFormLayout(groupDetails);
    m_labelName = new QLabel(groupDetails);
    edtName = new QLineEdit(groupDetails);
    edtName->setObjectName(QStringLiteral("edtName"));
    m_labelName->setBuddy(edtName);
    form->addRow(m_labelName, edtName);
    main->addWidget(groupDetails);
    setTabOrder(btnUp, btnDown);
    setTabOrder(btnDown, edtName);
    retranslate();
    applyButtonImages(this);
    if (TAppSession *s = session())
        edtName->setMaxLength(qMax(1, TTopicGroup::nameMaxLength(s->mainDatabase())));
    connect(btnUp, &QToolButton::clicked, this, &TAdminTopicGroupPage::on_btnUp_clicked);
    connect(btnDown, &QToolButton::clicked, this, &TAdminTopicGroupPage::on_btnDown_clicked);
    connect(edtName, &QLineEdit::textEdited, this, &TAdminTopicGroupPage::on_edtName_textEdited);
    connect(list, &QListWidget::itemSelectionChanged, this, &TAdminTopicGroupPage::on_list_itemSelectionChanged);
    // This page loads nothing yet; setTopicPage does the first load once the topic page is
    // connected.
    m_updating = false;
}

TAdminTopicGroupPage::~TAdminTopicGroupPage() = default;

void TAdminTopicGroupPage::retranslate()
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("adminTopicGroupPage", text); };
    windowCaption->setText(tr("Groups"));
    groupDetails->setTitle(tr("Group Details"));
    m_labelName->setText(tr("&Name:"));
    // The placeholder appears only while no group is shown, so a name being edited is kept.
    if (m_shownGroup <= 0)
        edtName->setText(tr("Group name"));
}

TTopicGroupList *TAdminTopicGroupPage::groups() const
{
    TTopicManager *manager = managerOf(*this);
    // The manager's own group list is returned, not a copy; edits through it change the manager's
    // records.
    return manager ? &manager->groups : nullptr;
}

void TAdminTopicGroupPage::setTopicPage(TAdminTopicPage *page)
{
    m_topicPage = page;
    if (!page)
        return;
    // The connections come before the first refresh, so the first groupSelected already reaches
    // the topic page.
    connect(this, &TAdminTopicGroupPage::groupSelected, page, &TAdminTopicPage::groupSelected);
    connect(this, &TAdminTopicGroupPage::groupRenamed, page, &TAdminTopicPage::groupRenamed);
    if (saveChanges())
        refreshList();
}

void TAdminTopicGroupPage::selectGroup(int groupNumber)
{
    // Pending edits are saved first; a number of 0 or less keeps the shown group.
    if (!saveChanges())
        return;
    if (groupNumber > 0)
        m_shownGroup = groupNumber;
    refreshList();
}

void TAdminTopicGroupPage::updateSelection()
{
    // E.g. rows {3, 5} selected: current 5 keeps {3, 5}, current 7 gives {7}, and no current row
    // keeps the selection as it is.
    const QList<int> selected = list->selectedValues(0);
    const int current = list->currentValue(0);
    if (current <= 0 || selected.isEmpty() || selected.contains(current))
        m_selectedGroups = selected;
    else
        m_selectedGroups = {current};
}

void TAdminTopicGroupPage::showCurrent()
{
    updateSelection();
    const int row = list->currentRow();
    m_shownGroup = list->currentValue(0);
    m_updating = true;
    TTopicGroupList *all = groups();
    const TTopicGroup *group = all && m_shownGroup > 0 ? all->find(m_edition, m_shownGroup) : nullptr;
    QString name = group ? group->GROUP_NAME_FORMATTED : QString();
    // Formatted names store a literal "&" as "&&"; the field shows a single "&", e.g. "Rock &&
    // Pop" appears as "Rock & Pop".
    edtName->setText(name.replace(QStringLiteral("&&"), QStringLiteral("&")));
    // One group at a time: its name and its place.
    const int selected = m_selectedGroups.size();
    // Only a lone custom group has an editable name.
    edtName->setEnabled(selected <= 1 && row >= 0 && group && group->CUSTOM_GROUP);
    btnUp->setEnabled(row > 0 && selected < 2);
    btnDown->setEnabled(selected < 2 && row >= 0 && row < list->count() - 1);
    m_updating = false;
    // Emitted with 0, 0 when no group is shown, so the topic page empties its list too.
    emit groupSelected(group ? group->APP_NUM : 0, group ? group->GROUP_NUM : 0);
}

void TAdminTopicGroupPage::refreshList()
{
    m_updating = true;
    TTopicGroupList *all = groups();
    const TIntTextList items = all ? all->formattedChoiceList() : TIntTextList();
    int row = list->setValueItems(items, m_shownGroup > 0 ? m_shownGroup : -1, -1, false);
    // When the shown group is missing, the first group is selected instead.
    if (row < 0 && !items.isEmpty())
        row = 0;
    m_updating = false;
    // The same rule as on the topic page: call showCurrent directly when no selection signal will
    // follow.
    if (row == list->currentRow() || row >= list->count())
        showCurrent();
    else
        list->setCurrentRowVisible(row);
}

void TAdminTopicGroupPage::on_list_itemSelectionChanged()
{
    if (m_updating)
        return;
    if (list->currentRow() < 0 || validateAndSave()) {
        showCurrent();
        return;
    }
    m_updating = true;
    QTimer::singleShot(10, this, &TAdminTopicGroupPage::reselectShown);
}

void TAdminTopicGroupPage::reselectShown()
{
    resetListSelection(list);
    const int row = list->rowOfValueOrFirst(m_shownGroup);
    // Making the row current while m_updating is true keeps its selection signal from validating
    // again.
    if (row != list->currentRow() && row < list->count())
        list->setCurrentRowVisible(row);
    m_updating = false;
    showCurrent();
    list->clearHover();
}

void TAdminTopicGroupPage::on_edtName_textEdited(const QString &text)
{
    if (m_updating || m_shownGroup <= 0)
        return;
    list->setTextOfValue(m_shownGroup, text);
    // The topic page's combo follows the name while it is typed, before anything is saved.
    emit groupRenamed(m_edition, m_shownGroup, text);
}

bool TAdminTopicGroupPage::validateAndSave()
{
    bool result = true;
    TTopicGroupList *all = groups();
    // A group is checked only when exactly one is selected and no refresh is running; otherwise
    // only the topic page's check below runs.
    TTopicGroup *group = all && m_selectedGroups.size() == 1 && !m_updating ? all->find(m_edition, m_shownGroup)
                                                                            : nullptr;
    if (group) {
        QString name = edtName->text();
        // Each "&" is doubled back to its stored form, e.g. "Rock & Pop" becomes "Rock && Pop".
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Only a school's own group can be renamed (the name field is disabled for the others); a
        // supplied group's shown name may be a translation and is never written back.
        if (group->CUSTOM_GROUP && name != group->GROUP_NAME_FORMATTED) {
            group->GROUP_NAME_FORMATTED = name;
            group->GROUP_NAME = plainName(name);
            group->modified = true;
        }
        QString message = group->validate();
        // A non-negative index from nameClashIndex is treated as a clash with another group's
        // plain name.
        if (message.isEmpty() && all->nameClashIndex(m_edition, m_shownGroup, group->GROUP_NAME) >= 0)
            message = QStringLiteral("You cannot have two or more groups with the same Name");
        if (!message.isEmpty()) {
            showWarning(message);
            edtName->setFocus();
            return false;
        }
        result = saveChanges();
    }
    // After the group succeeds, the topic page's check follows, so changing groups or closing the
    // form also validates the shown topic.
    if (result && m_topicPage)
        return m_topicPage->validateAndSave();
    return result;
}

bool TAdminTopicGroupPage::saveChanges()
{
    TTopicGroupList *all = groups();
    TAppSession *s = session();
    if (!all || !s)
        return true;
    bool changed = false;
    // One changed group is enough to save the whole list.
    for (const TTopicGroup *group : *all)
        changed = changed || group->isChanged();
    if (!changed)
        return true;
    TTaskResult result;
    bool commitFailed = false;
    const bool ok = saveCommitted(result, s->mainDatabase(), *all, [&](TTaskResult &, TSqlQuery &) {
        commitFailed = true;
        return true;
    });
    if (!ok) {
        showTaskError(commitFailed ? tr("We couldn't commit group details.") : tr("We couldn't save group details."),
                      result);
        return false;
    }
    // The session's topicsReloaded signal is raised only after a successful save.
    emit s->topicsReloaded();
    return true;
}

void TAdminTopicGroupPage::move(int offset)
{
    TAppSession *s = session();
    TTopicGroupList *all = groups();
    // Edits are saved first, and the shown group must still exist before it is swapped.
    if (!s || !all || m_shownGroup <= 0 || !validateAndSave() || !all->find(m_edition, m_shownGroup))
        return;
    if (!s->swapTopicGroups(m_edition, m_shownGroup, offset)) {
        showTaskError(offset < 0 ? tr("Unable to move group up.") : tr("Unable to move group down."), s->result());
        return;
    }
    refreshList();
}

void TAdminTopicGroupPage::on_btnUp_clicked()
{
    move(-1);
}

void TAdminTopicGroupPage::on_btnDown_clicked()
{
    move(1);
}

// ---- form -----------------------------------------------------------------------------------------

TfrmAdminTopic::TfrmAdminTopic(int formId, QObject *owner, QWidget *parent)
    : TAdminForm(formId, owner, parent,
                 Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::CustomizeWindowHint
                     | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAdminTopic"));
    resize(600, 72);
    setMinimumWidth(600);
    auto *mainGrid = new QGridLayout(this);
    mainGrid->setObjectName(QStringLiteral("gridLayoutMain"));
    auto *grid = new QGridLayout;
    mainGrid->addLayout(grid, 0, 0);
    setWindowTitle(QStringLiteral(" "));
    groupPage = new TAdminTopicGroupPage(ADMIN_TOPIC_GROUP, owner, this);
    topicPage = new TAdminTopicPage(ADMIN_TOPIC, owner, this);
    // The hint covers both pages, since group and topic names both turn "^" into a space in their
    // plain form.
    auto *hint = new QLabel(QCoreApplication::translate("TfrmAdminTopic",
                                                        "Use ^ to indicate where the label can wrap if needed."),
                            this);
    // Zero margins let the two pages sit flush inside the form's grid.
    groupPage->layout()->setContentsMargins(0, 0, 0, 0);
    topicPage->layout()->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(groupPage, 0, 0);
    grid->addWidget(topicPage, 0, 1);
    grid->addWidget(hint, 1, 0, 1, 2);
    // Extra width is split 3:4, so the group column gets 3/7 of it and the topic column 4/7.
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 4);
    // Linked last, after both pages exist; this triggers the first load of groups and, through
    // groupSelected, of topics.
    groupPage->setTopicPage(topicPage);
}

TfrmAdminTopic::~TfrmAdminTopic() = default;

void TfrmAdminTopic::retranslate()
{
    setWindowTitle(QCoreApplication::translate("frmAdminTopic", "Groups and Topics"));
}

void TfrmAdminTopic::closeEvent(QCloseEvent *event)
{
    // Closing is refused while a group or topic fails validation, so the invalid text stays on
    // screen.
    if (groupPage && !groupPage->validateAndSave()) {
        event->ignore();
        return;
    }
    TAdminForm::closeEvent(event);
}
