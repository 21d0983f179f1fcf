/*
 * Shows the current user's school messages in a two-column grid and records when each is viewed.
 * load reads the messages, fills one row per message, bolds unread ones that are not pop-ups, and
 * gathers unread pop-up messages into popupHtml. messageSelected stamps the viewing time in
 * memory, markPopupsViewed stamps every unread pop-up, and saveChanges writes all changed reading
 * records in one transaction. load must run before saving, since it sets the session the save
 * uses.
 */
#include "reports/widgets/tschoolmessagewidget.h"

#include "core/texthelpers.h"
#include "records/appsession.h"
#include "records/user.h"
#include "uiwidgets/ttablewidget.h"

#include <QDateTime>
#include <QTableWidgetItem>

TSchoolMessageWidget::TSchoolMessageWidget(QWidget *parent) : TReportGrid(parent)
{
    setWordWrap(true);
    setColumnCount(2);
    setColumnHeader(0, tr("Title"), 300, LeftAligned);
    setColumnHeader(1, tr("Message"), 0, LeftAligned);
    reportSummary->hide();
    connect(this, &TReportGrid::itemSelectionChanged, this, &TSchoolMessageWidget::messageSelected);
}

TSchoolMessageWidget::~TSchoolMessageWidget() = default;

// The first user-message record of a message serves as its reading record; with none, the result
// is null and the message counts as read, so it is never bolded or put in the pop-up.
TUserMessage *TSchoolMessageWidget::readingRecord(const TSchoolMessage *message)
{
    return message->userMessages.isEmpty() ? nullptr : message->userMessages.at(0);
}

bool TSchoolMessageWidget::load(TTaskResult &result, TAppSession *session, int edition, QString &popupHtml)
{
    m_session = session;
    popupHtml.clear();
    // With no session or no signed-in user, the user number is 0.
    const int userNumber = session && session->currentUser() ? session->currentUser()->userNum : 0;
    // On failure the grid keeps its earlier rows, but m_session has already been replaced.
    if (!session || !m_messages.loadForUser(result, session->mainDatabase(), userNumber, edition))
        return false;
    setUpdating(true);
    reportBody->setRowCount(m_messages.count());
    int row = 0;
    for (const TSchoolMessage *message : m_messages) {
        // Column 0 carries MESSAGE_NUM as its value, which messageSelected reads back through
        // currentRowValue(0).
        reportBody->setCell(row, 0, message->MESSAGE_TITLE, message->MESSAGE_NUM)
            ->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
        reportBody->setCell(row, 1, message->MESSAGE_TEXT, 0)->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
        const TUserMessage *reading = readingRecord(message);
        const bool unread = reading && reading->MESSAGE_VIEWED_UTC.isNull();
        // Pop-up messages are never bolded, because their unread text goes to the pop-up instead.
        reportBody->setRowBold(row, unread && !message->SHOW_POPUP);
        if (unread && message->SHOW_POPUP) {
            // Messages after the first are separated by a break, so unread pop-ups titled A and B
            // give "<h2>A</h2><p>…</p><br/><h2>B</h2><p>…</p>".
            if (!popupHtml.isEmpty())
                popupHtml += QStringLiteral("<br/>");
            if (!message->MESSAGE_TITLE.isEmpty())
                popupHtml += QStringLiteral("<h2>") + escapeHtml(message->MESSAGE_TITLE) + QStringLiteral("</h2>");
            popupHtml += QStringLiteral("<p>") + escapeHtml(message->MESSAGE_TEXT) + QStringLiteral("</p>");
        }
        ++row;
    }
    fitRows();
    // Leaves no row selected after the fill.
    reportBody->clearSelection();
    setUpdating(false);
    return true;
}

bool TSchoolMessageWidget::hasMessages() const
{
    // Counts the rows from the last successful load.
    return reportBody->rowCount() > 0;
}

void TSchoolMessageWidget::messageSelected()
{
    // Returns early when no message has the row's number, for example when the selection has been
    // cleared.
    const TSchoolMessage *message = m_messages.find(currentRowValue(0));
    if (!message)
        return;
    TUserMessage *reading = readingRecord(message);
    // Only the first viewing is stamped; later selections keep the earlier time.
    if (reading && reading->MESSAGE_VIEWED_UTC.isNull()) {
        reading->MESSAGE_VIEWED_UTC = QDateTime::currentDateTimeUtc();
        // Nothing is written to the database until saveChanges runs.
        reading->modified = true;
        reportBody->setRowBold(reportBody->currentRow(), false);
    }
}

// Also saves changes made earlier through row selections, because saveChanges writes every changed
// record.
bool TSchoolMessageWidget::markPopupsViewed(TTaskResult &result)
{
    for (const TSchoolMessage *message : m_messages) {
        TUserMessage *reading = readingRecord(message);
        if (message->SHOW_POPUP && reading && reading->MESSAGE_VIEWED_UTC.isNull()) {
            reading->MESSAGE_VIEWED_UTC = QDateTime::currentDateTimeUtc();
            reading->modified = true;
        }
    }
    return saveChanges(result);
}

bool TSchoolMessageWidget::saveChanges(TTaskResult &result)
{
    // With no changed reading record, the save returns true without touching the database.
    bool changed = false;
    for (const TSchoolMessage *message : m_messages)
        for (const TUserMessage *reading : message->userMessages)
            changed = changed || reading->isChanged();
    if (!changed)
        return true;
    // m_session comes from load.
    const QSqlDatabase connection = m_session->mainDatabase();
    TTransaction transaction(connection);
    TSqlQuery query(connection);
    // Returns false at the first record list that fails to save, without reaching the commit.
    for (TSchoolMessage *message : m_messages)
        if (!message->userMessages.save(result, query))
            return false;
    return transaction.commit(result);
}
