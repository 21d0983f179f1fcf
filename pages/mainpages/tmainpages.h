#pragma once
// The main window's page stack: the page tool bar (one button per page the program and the signed-in
// user may open, the settings menu, help and the edition logo) over the stacked pages. Pages are
// created on first use through the page registry and live until the next sign-in; while an activity
// runs, the tool bar area shows the activity tool bar instead.
#include "app/mainpages.h"
#include "ui/messageroutines.h"

#include <QMap>
#include <QPointer>

class QAction;
class QToolBar;
class TActivityToolBar;
class TAdminPage;
class TLabelWidget;
class TMainPagePractise;
class TMainPageSettingsMenu;

class TMainPages : public TMainPagesBase, public IMessageRoutines
{
    Q_OBJECT
public:
    enum ButtonId { HelpButton = 28 };

    TMainPages(TAppSession *session, QWidget *parent);
    ~TMainPages() override;

    bool showPage(int pageId) override;
    void setPagesEnabled(bool enabled) override;
    bool canLeaveCurrentPage() override;
    // Deletes every page and rebuilds the tool bar for the user now signed in.
    void resetPages() override;
    void signInStarting() override;
    void showStartPage(int startMode) override;
    void retranslate() override;
    QString copyrightText() const override;
    void updateSquash() override;
    QWidget *activityToolBar() const override;

    bool hasPage(int pageId) const { return m_pages.contains(pageId); }
    bool hasPages() const { return !m_pages.isEmpty(); }
    TAdminPage *currentPage() const { return m_currentPage; }
    TAdminPage *page(int pageId) const { return m_pages.value(pageId); }
    TMainPagePractise *practisePage() const { return m_practisePage; }
    TMainPageSettingsMenu *settingsMenu() const { return m_settingsMenu; }
    QToolBar *normalToolBar() const { return m_normalToolBar; }
    QAction *pageAction(int pageId) const { return m_pageActions.value(pageId); }
    // The tool bar's page ids from left to right, 0 for a separator.
    QList<int> toolBarIds() const;

public slots:
    void showNormalToolBar() override;
    void showNormalToolBarEnable(bool enabled) override;
    void showActivityToolBar() override;
    void refreshSyllabi() override;
    void refreshTopics();

private slots:
    void actionTriggered();
    void settingsActionTriggered(QAction *action);
    // The signed-in user changed in place (a save of that user's own record, or a new user signed in
    // from the users page): the tool bar and the settings menu follow the user's access now.
    void followSignedInUser();

private:
    void buildToolBarArea();
    void buildToolBar();
    void addToolButton(int pageId, bool enabled);
    void addPage(TAdminPage *page, int availableHeight);
    TAdminPage *selectPage(int pageId);
    void clearPages();

    QWidget *m_toolBarArea = nullptr;
    QStackedWidget *m_toolBarStack = nullptr;
    QToolBar *m_normalToolBar = nullptr;
    TLabelWidget *m_logoLabel = nullptr;
    TActivityToolBar *m_activityToolBar = nullptr;
    TMainPageSettingsMenu *m_settingsMenu = nullptr;
    QMap<int, TAdminPage *> m_pages;
    QMap<int, QAction *> m_pageActions;
    QPointer<TAdminPage> m_currentPage;
    QPointer<TMainPagePractise> m_practisePage;
    // Set while a page is being created: the progress window runs the event loop, and a second
    // request must not create a page twice.
    bool m_creating = false;
};
