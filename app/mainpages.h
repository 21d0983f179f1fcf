#pragma once
// The main window's page stack: the base the student pages derive from, and the plain stack the
// window uses until they are installed (TShellRegistry::mainPages). It knows the start-page rule and
// the page ids; the pages themselves, their tool bars and activities belong to the student pages.
#include "app/adminform.h"

#include <QMap>
#include <QWidget>

class QStackedWidget;
class TAppSession;

class TMainPagesBase : public QWidget
{
    Q_OBJECT
public:
    enum PageId { PeoplePage = 26, SettingsPage = 43, HomePage = 60, PractisePage = 61 };

    TMainPagesBase(TAppSession *session, QWidget *parent);
    ~TMainPagesBase() override;

    // The installed page stack, or the plain one.
    static TMainPagesBase *create(TAppSession *session, QWidget *parent);

    // Shows the page with the id, creating it on first use; false when it cannot be shown.
    virtual bool showPage(int pageId);
    // Enables or disables the page area (never this widget itself).
    virtual void setPagesEnabled(bool enabled);
    virtual bool canLeaveCurrentPage();
    // Forgets the pages' user-dependent state before a sign-in.
    virtual void resetPages();
    // Nobody is signed in from now until the sign-in ends: nothing of the user who left may stay
    // offered (the installed stack drops its pages and shows a tool bar for nobody, disabled).
    virtual void signInStarting() {}
    // The start page for the signed-in user (the rule below), shown.
    virtual void showStartPage(int startMode);
    virtual void retranslate();
    virtual QString copyrightText() const;
    virtual void updateSquash();

    // Page 26 for the administration edition and for staff (access 1 or more) signed in under
    // security level 2 or 3 on the cloud or with start mode 2; page 60 for a student signed in under
    // full security (start mode other than 1); page 61 for everyone else.
    static int startPageFor(const TAppSession &session, int startMode);
    static QString pageCaption(int pageId);

    int currentPageId() const { return m_currentPageId; }
    bool pagesEnabled() const;
    TAppSession *session() const { return m_session; }
    // The page area: the widget that is enabled and disabled with the activities and forms.
    QWidget *pageArea() const;
    // The tool bar the runners of activities show their controls on (none in the plain stack).
    virtual QWidget *activityToolBar() const { return nullptr; }

protected:
    // For the installed stack: the page area's stack, the widget's own layout (the page area is its
    // last item) and the id the stack shows.
    QStackedWidget *pageStack() const { return m_stack; }
    void setCurrentPageId(int pageId) { m_currentPageId = pageId; }

signals:
    void showAdmin(int formId, qulonglong showPage, int currentNum);
    void showAdminForm(TAdminForm *form, bool needsConnect);
    void showCopyright();

public slots:
    virtual void showNormalToolBar();
    virtual void showNormalToolBarEnable(bool enabled);
    virtual void showActivityToolBar();
    virtual void refreshSyllabi();

private:
    TAppSession *m_session;
    QStackedWidget *m_stack;
    QMap<int, QWidget *> m_pages;
    int m_currentPageId = 0;
};
