/*
 * Lists the school's messages, edits the one chosen and ticks which users get it, with the user
 * rows filtered by the chosen class. The constructor builds the widgets, reads classes and users
 * from the session, fills both lists and then loads the messages. Moving to another message,
 * changing the class filter or adding one first runs validateAndSave, which copies the widgets
 * into the message record, merges the ticks into its recipients and writes every changed message
 * in one transaction; showMessage then fills the widgets from the new record. m_loading is raised
 * while widgets are refilled so the change handlers neither save nor write back, and
 * m_currentMessage holds the number of the message the detail widgets belong to.
 */
#include "admin/messages/messagespage.h"

#include "core/programsettings.h"
#include "database/sqlquery.h"
#include "records/appsession.h"
#include "records/curriculum/coursetimeslot.h"
#include "ui/velnorform.h"
#include "uiwidgets/tlistwidget.h"
#include "uiwidgets/ttablewidget.h"
#include "uiwidgets/ttexteditor.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// The title is only marked for translation here, in the TAdminPage context, so it must be
// translated in that context where it is shown.
VELNOR_REGISTER_ADMIN_PAGE(TAdminMessagePage, ADMIN_SCHOOL_MESSAGES, "message",
                           QT_TRANSLATE_NOOP("TAdminPage", "Messages"));

namespace {
// Every widget of the page is made through this, so each one has its parent and object name from
// the moment it exists.
template <typename W>
W *messageWidget(QWidget *parent, const char *name)
{
    auto *widget = new W(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The "style" dynamic property lets style sheets pick these labels out with a property selector.
QLabel *subHeading(QWidget *parent, const char *name)
{
    QLabel *label = messageWidget<QLabel>(parent, name);
    label->setProperty("style", QStringLiteral("pageSubHeading"));
    return label;
}

QToolButton *messageToolButton(QWidget *parent, const char *name)
{
    QToolButton *button = messageWidget<QToolButton>(parent, name);
    button->setProperty("style", QStringLiteral("btnTool"));
    return button;
}

// The date and time are taken as local wall-clock values and converted; at UTC+2, 09:00 local
// becomes 07:00 UTC.
QDateTime localToUtc(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, Qt::LocalTime).toUTC();
}
} // namespace

TAdminMessagePage::TAdminMessagePage(int pageId, QObject *owner, QWidget *parent) : TAdminPage(pageId, owner, parent)
{
    setObjectName(QStringLiteral("AdminMessagePage"));
    // The widgets must exist before the button images and texts are applied to them.
    buildWidgets();
    applyButtonImages(this);
    retranslate();
    TAppSession *s = session();
    if (!s)
        return;
    // The limits are kept at 1 or more, so a zero or negative length read from the database never
    // becomes the field's limit.
    messageName->setMaxLength(qMax(1, TSchoolMessage::maxNameLength(s->mainDatabase())));
    messageTitle->setMaxLength(qMax(1, TSchoolMessage::maxTitleLength(s->mainDatabase())));
    // On either read error the page is left without class, user or message lists.
    if (!s->readClasses(false)) {
        showTaskError(tr("We couldn't read class details."), s->result());
        return;
    }
    if (!s->readUsers(false, 0)) {
        showTaskError(tr("We couldn't read user details."), s->result());
        return;
    }
    fillClasses();
    // Row 0 is the All users entry that fillClasses prepends, so the user rows start unfiltered.
    classes->setCurrentRow(0);
    fillUsers();
    // The classes and users are the session's: read again (a class made on the People page, another
    // user signed in), the lists here follow.
    connect(s, &TAppSession::classesReloaded, this, &TAdminMessagePage::refreshClasses);
    connect(s, &TAppSession::classRenamed, this, &TAdminMessagePage::refreshClasses);
    connect(s, &TAppSession::usersReloaded, this, &TAdminMessagePage::refreshUsers);
    connect(s, &TAppSession::userRenamed, this, &TAdminMessagePage::refreshUsers);
    // Only from here on do the selection handlers act; reloadMessages then loads the messages and
    // shows the current one.
    m_loading = false;
    reloadMessages(0);
}

void TAdminMessagePage::fillClasses()
{
    const TAppSession *s = session();
    if (!s)
        return;
    TIntTextList classItems = sessionClassNames(*s);
    // Value 0 marks All users; showRecipients treats any filter of 0 or less as no filter.
    classItems.prepend(TIntText(0, tr("All users")));
    // The value chosen before the refill is passed in, with 0, the All users entry, as the
    // default.
    classes->setValueItems(classItems, classes->currentValue(0), 0);
}

void TAdminMessagePage::fillUsers()
{
    const TAppSession *s = session();
    if (!s)
        return;
    const TProgramSettings *settings = TProgramSettings::instance();
    // hideLogins follows the LTI launch setting and also overrides the forms-only login name flag
    // passed to userNames.
    const bool hideLogins = settings->ltiLaunch;
    const TIntTextList userItems = s->userNames(settings->formsOnlyLoginName && !hideLogins, hideLogins, 0, 0);
    users->setRowCount(userItems.size());
    for (int row = 0; row < userItems.size(); ++row) {
        // Column 0 carries the user's name, the user number as the row's value and the recipient
        // tick.
        users->setCell(row, 0, userItems.at(row).text, userItems.at(row).value, true, false);
        // Column 1 gets an empty item now because showRecipients writes the viewed time into
        // item(row, 1) without checking it exists.
        users->setCell(row, 1, QString(), userItems.at(row).value);
    }
}

void TAdminMessagePage::refreshClasses()
{
    refreshLists(true);
}

void TAdminMessagePage::refreshUsers()
{
    refreshLists(false);
}

// Refilling either list rebuilds its rows, so the order here matters: save the ticks, refill with
// handlers blocked, then put the ticks back from the message.
void TAdminMessagePage::refreshLists(bool classList)
{
    if (m_loading)
        return;
    // The ticks of the message shown go into the message first: the rows are made anew.
    TSchoolMessage *message = m_messages.find(m_currentMessage);
    if (message)
        storeRecipients(*message);
    // Raised so that selection changes caused by the refill do not save or reshow the message.
    m_loading = true;
    if (classList)
        fillClasses();
    else
        fillUsers();
    m_loading = false;
    // With no current message every row is left unticked and without a viewed time.
    const TSchoolMessage empty;
    showRecipients(message ? *message : empty);
}

TAdminMessagePage::~TAdminMessagePage() = default;

void TAdminMessagePage::buildWidgets()
{
    // Two columns of equal stretch: the message list and its details on the left, the class list
    // and user table on the right.
    auto *main = new QHBoxLayout(this);
    main->setSpacing(20);
    auto *widgetLeft = messageWidget<QWidget>(this, "widgetLeft");
    auto *left = new QVBoxLayout(widgetLeft);
    left->setContentsMargins(0, 0, 0, 0);
    auto *listBar = new QHBoxLayout;
    labelHeading = subHeading(widgetLeft, "labelHeading");
    btnNewMessage = messageToolButton(widgetLeft, "btnNewMessage");
    btnDeleteMessage = messageToolButton(widgetLeft, "btnDeleteMessage");
    listBar->addWidget(labelHeading, 1);
    listBar->addWidget(btnNewMessage);
    listBar->addWidget(btnDeleteMessage);
    left->addLayout(listBar);
    messages = messageWidget<TListWidget>(widgetLeft, "messages");
    messages->setEditTriggers(QAbstractItemView::NoEditTriggers);
    messages->setMinimumHeight(60);
    left->addWidget(messages, 1);
    labelDetails = subHeading(widgetLeft, "labelDetails");
    left->addWidget(labelDetails);
    groupMessageDetails = messageWidget<QFrame>(widgetLeft, "groupMessageDetails");
    auto *grid = new QGridLayout(groupMessageDetails);
    labelName = messageWidget<QLabel>(groupMessageDetails, "labelName");
    messageName = messageWidget<QLineEdit>(groupMessageDetails, "messageName");
    labelTitle = messageWidget<QLabel>(groupMessageDetails, "labelTitle");
    messageTitle = messageWidget<QLineEdit>(groupMessageDetails, "messageTitle");
    labelMessageText = messageWidget<QLabel>(groupMessageDetails, "labelMessageText");
    messageText = messageWidget<TTextEdit>(groupMessageDetails, "messageText");
    messageText->setMinimumHeight(60);
    messageText->setTabChangesFocus(true);
    messageText->setAcceptRichText(false);
    labelMessageDisplay = messageWidget<QLabel>(groupMessageDetails, "labelMessageDisplay");
    showTonvale = messageWidget<QCheckBox>(groupMessageDetails, "showTonvale");
    showTheorant = messageWidget<QCheckBox>(groupMessageDetails, "showTheorant");
    showPopup = messageWidget<QCheckBox>(groupMessageDetails, "showPopup");
    auto *optionsLine = new QHBoxLayout;
    optionsLine->addWidget(showTonvale);
    optionsLine->addWidget(showTheorant);
    optionsLine->addWidget(showPopup);
    optionsLine->addStretch(1);
    timeRange = messageWidget<QCheckBox>(groupMessageDetails, "timeRange");
    const auto dateEdit = [this](const char *name) {
        QDateEdit *edit = messageWidget<QDateEdit>(groupMessageDetails, name);
        edit->setCalendarPopup(true);
        edit->setMinimumDate(QDate(2015, 1, 1));
        edit->setDisplayFormat(dayDateFormat());
        // Wide enough for the longest day and date, with room for the pop-up arrow.
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QDate(2026, 12, 30).toString(dayDateFormat())) + 40);
        return edit;
    };
    const auto timeEdit = [this](const char *name) {
        QTimeEdit *edit = messageWidget<QTimeEdit>(groupMessageDetails, name);
        edit->setDisplayFormat(shortTimeFormat());
        return edit;
    };
    dateFrom = dateEdit("dateFrom");
    timeFrom = timeEdit("timeFrom");
    dateTo = dateEdit("dateTo");
    timeTo = timeEdit("timeTo");
    labelAnd = messageWidget<QLabel>(groupMessageDetails, "labelAnd");
    // Row 0 holds the checkbox, the start and "and"; row 1 puts the end under the start; the
    // stretch in column 4 keeps them packed to the left.
    auto *range = new QGridLayout;
    range->addWidget(timeRange, 0, 0);
    range->addWidget(dateFrom, 0, 1);
    range->addWidget(timeFrom, 0, 2);
    range->addWidget(labelAnd, 0, 3);
    range->addWidget(dateTo, 1, 1);
    range->addWidget(timeTo, 1, 2);
    range->setColumnStretch(4, 1);
    labelCreated = messageWidget<QLabel>(groupMessageDetails, "labelCreated");
    createdDate = messageWidget<QLabel>(groupMessageDetails, "createdDate");
    grid->addWidget(labelName, 0, 0);
    grid->addWidget(messageName, 0, 1);
    grid->addWidget(labelTitle, 1, 0);
    grid->addWidget(messageTitle, 1, 1);
    grid->addWidget(labelMessageText, 2, 0, Qt::AlignTop);
    grid->addWidget(messageText, 2, 1);
    grid->addWidget(labelMessageDisplay, 3, 0);
    grid->addLayout(optionsLine, 3, 1);
    grid->addLayout(range, 5, 1);
    grid->addWidget(labelCreated, 8, 0);
    grid->addWidget(createdDate, 8, 1);
    left->addWidget(groupMessageDetails, 2);
    main->addWidget(widgetLeft, 1);

    auto *widgetRight = messageWidget<QWidget>(this, "widgetRight");
    auto *right = new QVBoxLayout(widgetRight);
    right->setContentsMargins(0, 0, 0, 0);
    labelClasses = subHeading(widgetRight, "labelClasses");
    right->addWidget(labelClasses);
    classes = messageWidget<TListWidget>(widgetRight, "classes");
    classes->setSelectionMode(QAbstractItemView::SingleSelection);
    classes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    classes->setMinimumHeight(120);
    right->addWidget(classes);
    auto *usersBar = new QHBoxLayout;
    labelUsers = subHeading(widgetRight, "labelUsers");
    btnMiscSyllabus = messageToolButton(widgetRight, "btnMiscSyllabus");
    btnMiscSyllabus->setPopupMode(QToolButton::InstantPopup);
    usersBar->addWidget(labelUsers, 1);
    usersBar->addWidget(btnMiscSyllabus);
    right->addLayout(usersBar);
    users = messageWidget<TTableWidget>(widgetRight, "users");
    users->setMinimumWidth(350);
    users->setColumnCount(2);
    users->setSelectionBehavior(QAbstractItemView::SelectRows);
    users->setEditTriggers(QAbstractItemView::NoEditTriggers);
    users->verticalHeader()->hide();
    users->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    users->setColumnWidth(1, 100);
    right->addWidget(users, 1);
    main->addWidget(widgetRight, 1);

    // Select all and Select none act only on visible, enabled user rows (see checkAllRecipients).
    menu = new QMenu(this);
    actionSelectAll = new QAction(this);
    actionSelectAll->setObjectName(QStringLiteral("actionSelectAll"));
    actionSelectNone = new QAction(this);
    actionSelectNone->setObjectName(QStringLiteral("actionSelectNone"));
    menu->addActions({actionSelectAll, actionSelectNone});
    btnMiscSyllabus->setMenu(menu);
    // Stays empty until showMessage sets the created time of a message.
    createdDate->clear();

    connect(btnNewMessage, &QToolButton::clicked, this, &TAdminMessagePage::on_btnNewMessage_clicked);
    connect(btnDeleteMessage, &QToolButton::clicked, this, &TAdminMessagePage::on_btnDeleteMessage_clicked);
    connect(messageName, &QLineEdit::textChanged, this, &TAdminMessagePage::on_messageName_textChanged);
    connect(messages, &QListWidget::itemSelectionChanged, this, &TAdminMessagePage::on_messages_itemSelectionChanged);
    connect(classes, &QListWidget::itemSelectionChanged, this, &TAdminMessagePage::on_classes_itemSelectionChanged);
    connect(timeRange, &QCheckBox::stateChanged, this, &TAdminMessagePage::on_timeRange_stateChanged);
    connect(actionSelectAll, &QAction::triggered, this, &TAdminMessagePage::on_actionSelectAll_triggered);
    connect(actionSelectNone, &QAction::triggered, this, &TAdminMessagePage::on_actionSelectNone_triggered);
}

void TAdminMessagePage::retranslate()
{
    labelHeading->setText(tr("Messages"));
    labelDetails->setText(tr("Message Details"));
    labelName->setText(tr("Name:"));
    messageName->setPlaceholderText(tr("The name of your message, which is not seen by your students"));
    labelTitle->setText(tr("Title:"));
    messageTitle->setPlaceholderText(tr("The title of the message, visible to your students"));
    labelMessageText->setText(tr("Text:"));
    messageText->setPlaceholderText(tr("Enter your message text, your students will see this"));
    labelMessageDisplay->setText(tr("Options:"));
    showTonvale->setText(tr("Show in Tonvale"));
    showTheorant->setText(tr("Show in Theorant"));
    showPopup->setText(tr("Show message in a popup (first time only)"));
    timeRange->setText(tr("Display only between"));
    labelAnd->setText(tr("and"));
    labelCreated->setText(tr("Created:"));
    labelClasses->setText(tr("Classes"));
    labelUsers->setText(tr("Users"));
    btnMiscSyllabus->setToolTip(tr("Open Syllabus Menu"));
    actionSelectAll->setText(tr("Select all"));
    actionSelectNone->setText(tr("Select none"));
    users->setHorizontalHeaderLabels({tr("User"), tr("Viewed")});
    // Row 0 is the entry added by fillClasses and so is retranslated here; class names come from
    // the session and are left as they are.
    if (classes->count() > 0)
        classes->item(0)->setText(tr("All users"));
}

// Maps each user number to the recipient record the message owns; if two records share a user, the
// later one wins because insert replaces.
QHash<int, TUserMessage *> TAdminMessagePage::recipientsByUser(const TSchoolMessage &message)
{
    QHash<int, TUserMessage *> byUser;
    byUser.reserve(message.userMessages.size());
    for (TUserMessage *recipient : message.userMessages)
        byUser.insert(recipient->USER_NUM, recipient);
    return byUser;
}

// A number of 0 or less means the message now chosen in the list.
void TAdminMessagePage::reloadMessages(int number)
{
    TAppSession *s = session();
    if (!s)
        return;
    if (number <= 0)
        number = messages->currentValue(0);
    // Pending edits are written before the list is replaced; if that fails nothing is reloaded, so
    // the unsaved records are not lost.
    if (!saveMessages())
        return;
    // m_currentMessage changes only for a positive number, so a reload with nothing chosen keeps
    // the previous one.
    if (number > 0)
        m_currentMessage = number;
    TTaskResult result;
    TSchoolMessageList loaded;
    if (!loaded.load(result, s->mainDatabase())) {
        showTaskError(tr("Loading school messages."), result);
        return;
    }
    m_messages.clear();
    // takeAt moves each loaded pointer out of the temporary list into m_messages in the same
    // order.
    while (!loaded.isEmpty())
        m_messages.append(loaded.takeAt(0));
    fillMessageList(number);
}

void TAdminMessagePage::fillMessageList(int number)
{
    // Raised so that rebuilding the list does not run the selection handler against half-filled
    // rows.
    m_loading = true;
    const int row = messages->setValueItems(m_messages.messageNames(), number > 0 ? number : m_currentMessage, 0);
    m_loading = false;
    // When the wanted row is already current, or no row is found, no selection change follows, so
    // the details are shown here; otherwise the row is made current and the selection handler
    // shows it.
    if (row == messages->currentRow() || row < 0)
        showMessage();
    else
        messages->setCurrentRowVisible(row);
}

// With no message found, a default-built record fills the widgets and the detail, class and user
// widgets are disabled.
void TAdminMessagePage::showMessage()
{
    m_currentMessage = messages->currentValue(0);
    // Stops on_messageName_textChanged from writing the name back into the list while the fields
    // are set.
    m_loading = true;
    const TSchoolMessage *found = m_messages.find(m_currentMessage);
    const TSchoolMessage empty;
    const TSchoolMessage &message = found ? *found : empty;
    for (QWidget *w : {static_cast<QWidget *>(groupMessageDetails), static_cast<QWidget *>(classes),
                       static_cast<QWidget *>(users)})
        w->setEnabled(found);
    actionSelectAll->setEnabled(found);
    actionSelectNone->setEnabled(found);
    messageName->setText(message.MESSAGE_NAME);
    messageTitle->setText(message.MESSAGE_TITLE);
    messageText->setPlainText(message.MESSAGE_TEXT);
    timeRange->setChecked(message.DELIVER_TYPE == 1);
    // Called directly because setChecked signals only when the state changes, and the date widgets
    // must match the state either way.
    on_timeRange_stateChanged(timeRange->checkState());
    // Without stored times the range defaults to local midnight today until seven days later, the
    // same as a new message gets.
    const QDateTime start = message.DELIVER_START_UTC.isValid() ? message.DELIVER_START_UTC.toLocalTime()
                                                                 : QDateTime(QDate::currentDate(), QTime(0, 0));
    const QDateTime finish = message.DELIVER_FINISH_UTC.isValid() ? message.DELIVER_FINISH_UTC.toLocalTime()
                                                                   : start.addDays(7);
    dateFrom->setDate(start.date());
    timeFrom->setTime(start.time());
    dateTo->setDate(finish.date());
    timeTo->setTime(finish.time());
    showPopup->setChecked(message.SHOW_POPUP);
    createdDate->setText(message.MESSAGE_CREATED_UTC.isValid()
                             ? message.MESSAGE_CREATED_UTC.toLocalTime().toString(dayDateTimeFormat())
                             : QString());
    // Edition numbers 1 and 2 map to the Tonvale and Theorant checkboxes; validateAndSave writes
    // them back with the same numbers.
    showTonvale->setChecked(message.editions.contains(1));
    showTheorant->setChecked(message.editions.contains(2));
    showRecipients(message);
    // Disabled when the list is empty, since there is then nothing to delete.
    btnDeleteMessage->setEnabled(!m_messages.isEmpty());
    m_loading = false;
}

// A row is shown when its user is in the session's list and the filter is 0 or the user's main
// class or one of their classes equals it; a user absent from the session's list is always hidden.
void TAdminMessagePage::showRecipients(const TSchoolMessage &message)
{
    TAppSession *s = session();
    if (!s)
        return;
    const int classFilter = classes->currentValue(0);
    const QHash<int, TUserMessage *> recipients = recipientsByUser(message);
    for (int row = 0; row < users->rowCount(); ++row) {
        const int userNum = users->itemValue(row, 0);
        const TUser *user = s->userList().find(userNum);
        const bool member = user && (classFilter <= 0 || user->classNum == classFilter || user->classes.contains(classFilter));
        users->setRowHidden(row, !member);
        const TUserMessage *recipient = recipients.value(userNum);
        // A recipient who has viewed the message gets both cells disabled, so its tick can no
        // longer be changed by hand or by Select all/none.
        const bool viewed = recipient && !recipient->deleted && recipient->MESSAGE_VIEWED_UTC.isValid();
        users->setCellChecked(row, 0, recipient && !recipient->deleted);
        users->setCellFlag(row, 0, Qt::ItemIsEnabled, !viewed);
        users->setCellFlag(row, 1, Qt::ItemIsEnabled, !viewed);
        users->item(row, 1)->setText(viewed ? recipient->MESSAGE_VIEWED_UTC.toLocalTime().toString(dayDateTimeFormat())
                                            : QString());
    }
}

// Merges the ticks into the message's recipients; a message without a positive number is skipped.
void TAdminMessagePage::storeRecipients(TSchoolMessage &message)
{
    if (message.MESSAGE_NUM <= 0)
        return;
    QHash<int, TUserMessage *> recipients = recipientsByUser(message);
    for (int row = 0; row < users->rowCount(); ++row) {
        // Hidden rows (other classes) and disabled rows (already viewed) are skipped, so their
        // records stay as they are; this is why the ticks are stored before the class filter or
        // the rows change.
        if (users->isRowHidden(row) || !users->cellHasFlag(row, 0, Qt::ItemIsEnabled))
            continue;
        const int userNum = users->itemValue(row, 0);
        const bool ticked = users->isCellChecked(row, 0);
        if (TUserMessage *recipient = recipients.value(userNum)) {
            // A recipient who viewed the message stays one.
            if (!recipient->MESSAGE_VIEWED_UTC.isValid())
                recipient->deleted = !ticked;
        } else if (ticked) {
            auto *added = new TUserMessage;
            added->USER_NUM = userNum;
            added->MESSAGE_NUM = message.MESSAGE_NUM;
            added->newRecord = true;
            message.userMessages.append(added);
            // Added to the map as well, so a second row for the same user finds this record
            // instead of adding another.
            recipients.insert(userNum, added);
        }
    }
}

// Returns true with nothing done when no message is current or widgets are being refilled; returns
// false when validation or saving fails, and the caller then keeps the current message.
bool TAdminMessagePage::validateAndSave()
{
    TSchoolMessage *message = m_messages.find(m_currentMessage);
    if (!message || m_loading)
        return true;
    // Marks the message modified only when a value really differs, so untouched messages are not
    // written by saveMessages.
    const auto store = [message](auto &field, const auto &value) {
        if (field != value) {
            field = value;
            message->modified = true;
        }
    };
    store(message->MESSAGE_NAME, messageName->text());
    store(message->MESSAGE_TITLE, messageTitle->text());
    store(message->MESSAGE_TEXT, messageText->toPlainText());
    store(message->DELIVER_TYPE, timeRange->isChecked() ? 1 : 0);
    // Start and finish are stored even when the range checkbox is off; only DELIVER_TYPE records
    // whether they apply.
    store(message->DELIVER_START_UTC, localToUtc(dateFrom->date(), timeFrom->time()));
    store(message->DELIVER_FINISH_UTC, localToUtc(dateTo->date(), timeTo->time()));
    store(message->SHOW_POPUP, showPopup->isChecked());
    // The editions are rebuilt in the order 1 then 2 only when one checkbox differs from the
    // stored list, and editionsChanged marks the change separately from modified.
    if (showTonvale->isChecked() != message->editions.contains(1)
        || showTheorant->isChecked() != message->editions.contains(2)) {
        message->editionsChanged = true;
        message->editions.clear();
        if (showTonvale->isChecked())
            message->editions.append(1);
        if (showTheorant->isChecked())
            message->editions.append(2);
    }
    storeRecipients(*message);
    QString problem = message->validate();
    // Any index of 0 or more from indexOfName for this number and name is refused as a duplicate.
    if (problem.isEmpty() && m_messages.indexOfName(message->MESSAGE_NUM, message->MESSAGE_NAME) >= 0)
        problem = QStringLiteral("You cannot have two messages with the same Name");
    // The widget values are already in the record, so the invalid edit stays in memory while the
    // user is sent back to the text.
    if (!problem.isEmpty()) {
        showWarning(problem);
        messageText->setFocus();
        return false;
    }
    return saveMessages();
}

// Saves every changed message, not only the current one, and returns true at once when no session
// exists or nothing changed.
bool TAdminMessagePage::saveMessages()
{
    TAppSession *s = session();
    bool changed = false;
    for (const TSchoolMessage *message : m_messages)
        changed = changed || message->isChanged();
    if (!s || !changed)
        return true;
    // One step: when a write or the commit fails, every message keeps its marks (and deleted ones
    // come back) for the next save.
    TTaskResult result;
    bool commitFailed = false;
    {
        TRecordSaveStep step;
        TTransaction transaction(s->mainDatabase());
        TSqlQuery query(s->mainDatabase());
        if (!transaction.isActive()) {
            result.setSqlError(QStringLiteral("Transaction could not be started: ") + transaction.beginError(), QString());
        } else if (m_messages.save(result, query)) {
            if (transaction.commit(result))
                step.succeed();
            else
                commitFailed = true;
        }
        // Any failure, whether starting the transaction, writing or committing, ends here with a
        // message telling apart a failed commit from a failed write.
        if (!transaction.committed) {
            showTaskError(commitFailed ? tr("We couldn't commit message details.") : tr("We couldn't save message details."),
                          result);
            return false;
        }
    }
    // Emitted only after the transaction's scope has closed on success, so listeners see committed
    // data.
    emit s->messagesChanged();
    return true;
}

void TAdminMessagePage::on_btnNewMessage_clicked()
{
    TAppSession *s = session();
    // The current message is saved first; a failed save keeps the user on it and no new message is
    // made.
    if (!s || !validateAndSave())
        return;
    TTaskResult result;
    const int number = TSchoolMessage::newMessageNumber(result, s->mainDatabase());
    if (number <= 0) {
        showTaskError(tr("Unable to get new message number."), result);
        return;
    }
    auto *message = new TSchoolMessage;
    message->MESSAGE_NUM = number;
    message->newRecord = true;
    // The created time is taken in UTC, while the delivery range starts at local midnight today
    // and ends seven days later, the defaults showMessage also uses.
    message->MESSAGE_CREATED_UTC = QDateTime::currentDateTimeUtc();
    const QDateTime start(QDate::currentDate(), QTime(0, 0), Qt::LocalTime);
    message->DELIVER_START_UTC = start.toUTC();
    message->DELIVER_FINISH_UTC = start.addDays(7).toUTC();
    // Put first in the list and then made current by fillMessageList, with its name selected for
    // typing.
    m_messages.items.insert(0, message);
    fillMessageList(number);
    messageName->selectAll();
    messageName->setFocus();
}

void TAdminMessagePage::on_btnDeleteMessage_clicked()
{
    TSchoolMessage *message = m_messages.find(m_currentMessage);
    if (!message || !askQuestion(tr("Are you sure you wish to delete message \"%1\"?").arg(message->MESSAGE_NAME)))
        return;
    // The neighbouring message is picked now, while the row to be deleted is still in the list.
    const int next = messages->neighbourValue(m_currentMessage, 0);
    const int number = message->MESSAGE_NUM;
    message->deleted = true;
    // Nothing of the deleted message is checked again.
    m_currentMessage = 0;
    // reloadMessages saves first; on success the reload from the database no longer holds the
    // message, but on failure it returns before clearing, so the record is still in m_messages
    // still marked deleted.
    reloadMessages(next);
    if (TSchoolMessage *kept = m_messages.find(number); kept && kept->deleted) {
        // The delete was refused: the message stays, shown again, and may be deleted again.
        kept->deleted = false;
        m_currentMessage = number;
        fillMessageList(number);
    }
}

void TAdminMessagePage::on_messageName_textChanged(const QString &text)
{
    // Mirrors name edits into the list row at once; skipped while showMessage fills the fields.
    if (!m_loading && m_currentMessage > 0)
        messages->setTextOfValue(m_currentMessage, text);
}

void TAdminMessagePage::on_messages_itemSelectionChanged()
{
    if (m_loading)
        return;
    // With no row chosen there is nothing to save; otherwise the old message must validate and
    // save before the new one is shown.
    if (messages->currentRow() < 0 || validateAndSave()) {
        showMessage();
        return;
    }
    // On failure m_loading stays raised until reselectMessage runs, so no other handler acts in
    // between.
    m_loading = true;
    // Deferred so the selection is put back after the current selection change has finished, not
    // from inside its own signal.
    QTimer::singleShot(10, this, &TAdminMessagePage::reselectMessage);
}

void TAdminMessagePage::reselectMessage()
{
    {
        // Blocking the selection model's signals keeps the reset and reselection from running
        // on_messages_itemSelectionChanged again.
        QSignalBlocker block(messages->selectionModel());
        messages->selectionModel()->reset();
        messages->selectValue(m_currentMessage);
    }
    m_loading = false;
    messages->clearHover();
}

void TAdminMessagePage::on_classes_itemSelectionChanged()
{
    if (m_loading)
        return;
    // Saving first stores the ticks of rows the new filter is about to hide, since storeRecipients
    // skips hidden rows.
    if (const TSchoolMessage *message = m_messages.find(m_currentMessage); message && validateAndSave())
        showRecipients(*m_messages.find(m_currentMessage));
}

// Also called directly from showMessage to set the enabled state when the checkbox does not
// signal.
void TAdminMessagePage::on_timeRange_stateChanged(int state)
{
    const bool on = state == Qt::Checked;
    for (QWidget *w : {static_cast<QWidget *>(dateFrom), static_cast<QWidget *>(timeFrom),
                       static_cast<QWidget *>(dateTo), static_cast<QWidget *>(timeTo), static_cast<QWidget *>(labelAnd)})
        w->setEnabled(on);
}

// Does nothing while the user table is disabled, that is, when no message is current; hidden rows
// and viewed recipients keep their ticks.
void TAdminMessagePage::checkAllRecipients(bool checked)
{
    if (!users->isEnabled())
        return;
    for (int row = 0; row < users->rowCount(); ++row)
        if (!users->isRowHidden(row) && users->cellHasFlag(row, 0, Qt::ItemIsEnabled))
            users->setCellChecked(row, 0, checked);
}

void TAdminMessagePage::on_actionSelectAll_triggered()
{
    checkAllRecipients(true);
}

void TAdminMessagePage::on_actionSelectNone_triggered()
{
    checkAllRecipients(false);
}
