#pragma once
// The school messages page: teachers write messages (name for themselves; title and text for
// students), choose the editions, an optional display period and a popup, and the users who receive
// them; each recipient's viewed time is shown and a viewed recipient cannot be removed. The whole list
// is saved as one step.
#include "adminframework/adminpage.h"
#include "records/schoolmessage.h"

#include <QHash>

class QAction;
class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QTimeEdit;
class QToolButton;
class TListWidget;
class TTableWidget;
class TTextEdit;

class TAdminMessagePage : public TAdminPage
{
    Q_OBJECT
public:
    TAdminMessagePage(int pageId, QObject *owner, QWidget *parent);
    ~TAdminMessagePage() override;

    QString helpPage() const override { return QStringLiteral("/main/messages.html"); }
    void retranslate() override;
    bool validateAndSave() override;

    const TSchoolMessageList &messageList() const { return m_messages; }
    int currentMessageNumber() const { return m_currentMessage; }

    QLabel *labelHeading = nullptr;
    QToolButton *btnNewMessage = nullptr;
    QToolButton *btnDeleteMessage = nullptr;
    TListWidget *messages = nullptr;
    QLabel *labelDetails = nullptr;
    QFrame *groupMessageDetails = nullptr;
    QLabel *labelName = nullptr;
    QLineEdit *messageName = nullptr;
    QLabel *labelTitle = nullptr;
    QLineEdit *messageTitle = nullptr;
    QLabel *labelMessageText = nullptr;
    TTextEdit *messageText = nullptr;
    QLabel *labelMessageDisplay = nullptr;
    QCheckBox *showTonvale = nullptr;
    QCheckBox *showTheorant = nullptr;
    QCheckBox *showPopup = nullptr;
    QCheckBox *timeRange = nullptr;
    QDateEdit *dateFrom = nullptr;
    QTimeEdit *timeFrom = nullptr;
    QLabel *labelAnd = nullptr;
    QDateEdit *dateTo = nullptr;
    QTimeEdit *timeTo = nullptr;
    QLabel *labelCreated = nullptr;
    QLabel *createdDate = nullptr;
    QLabel *labelClasses = nullptr;
    TListWidget *classes = nullptr;
    QLabel *labelUsers = nullptr;
    QToolButton *btnMiscSyllabus = nullptr;
    TTableWidget *users = nullptr;
    QMenu *menu = nullptr;
    QAction *actionSelectAll = nullptr;
    QAction *actionSelectNone = nullptr;

public slots:
    void on_btnNewMessage_clicked();
    void on_btnDeleteMessage_clicked();
    void on_messageName_textChanged(const QString &text);
    void on_messages_itemSelectionChanged();
    void on_classes_itemSelectionChanged();
    void on_timeRange_stateChanged(int state);
    void on_actionSelectAll_triggered();
    void on_actionSelectNone_triggered();
    void reselectMessage();
    void refreshClasses();
    void refreshUsers();

private:
    void buildWidgets();
    void fillClasses();
    void fillUsers();
    void refreshLists(bool classList);
    void reloadMessages(int number);
    void fillMessageList(int number);
    void showMessage();
    void showRecipients(const TSchoolMessage &message);
    void storeRecipients(TSchoolMessage &message);
    bool saveMessages();
    void checkAllRecipients(bool checked);
    // The message's recipients by user number, so that each user row finds its own at once.
    static QHash<int, TUserMessage *> recipientsByUser(const TSchoolMessage &message);

    TSchoolMessageList m_messages;
    int m_currentMessage = 0;
    bool m_loading = true;
};
