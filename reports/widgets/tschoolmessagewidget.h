#pragma once
// The school messages delivered to the signed-in student: title and text, unread ones in bold until
// selected; unread pop-up messages are gathered into one HTML text for the home page's pop-up instead.
// Viewing times are kept in memory and saved, in one transaction, on request.
#include "records/schoolmessage.h"
#include "reports/widgets/treportgrid.h"

class TAppSession;

class TSchoolMessageWidget : public TReportGrid
{
    Q_OBJECT
public:
    explicit TSchoolMessageWidget(QWidget *parent = nullptr);
    ~TSchoolMessageWidget() override;

    // A negative edition reads the messages of every edition.
    [[nodiscard]] bool load(TTaskResult &result, TAppSession *session, int edition, QString &popupHtml);
    bool hasMessages() const;
    [[nodiscard]] bool markPopupsViewed(TTaskResult &result);
    [[nodiscard]] bool saveChanges(TTaskResult &result);

    const TSchoolMessageList &messages() const { return m_messages; }

public slots:
    void messageSelected();

private:
    static TUserMessage *readingRecord(const TSchoolMessage *message);

    TSchoolMessageList m_messages;
    TAppSession *m_session = nullptr;
};
