#pragma once
// "Html Viewer": one HTML document in the lesson page viewer, with local files allowed. A File menu
// opens a local file, asks for an address or reloads the current one.
#include "adminframework/adminpage.h"

class QAction;
class QPushButton;
class TLessonWidget;

class TAdminWebKitViewerPage : public TAdminPage
{
    Q_OBJECT
public:
    TAdminWebKitViewerPage(int pageId, QObject *owner, QWidget *parent);
    ~TAdminWebKitViewerPage() override;

    void retranslate() override;
    bool validateAndSave() override { return true; }

    QString url() const { return m_url; }
    // What the dialogs lead to: a chosen file, a typed address (empty ones change nothing).
    void openFile(const QString &path);
    void openAddress(const QString &address);

    QPushButton *btnFileMenu = nullptr;
    QAction *actionOpen = nullptr;
    QAction *actionOpenUrl = nullptr;
    QAction *actionRefresh = nullptr;
    TLessonWidget *viewer = nullptr;

signals:
    void selectWebKitViewerPage();

public slots:
    void open();
    void openUrl();
    void refresh();

private:
    QString m_url;
};
