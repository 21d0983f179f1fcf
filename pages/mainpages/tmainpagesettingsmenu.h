#pragma once
// The program-wide settings, reached from the page tool bar's settings button: each entry asks the
// main window for a settings form (showAdmin), or opens the about box or the update check itself.
// Which entries show depends on the signed-in user's access and on the cloud database.
#include <QHash>
#include <QMenu>

class QAction;
class TAppSession;

class TMainPageSettingsMenu : public QMenu
{
    Q_OBJECT
public:
    TMainPageSettingsMenu(TAppSession *owner, QWidget *parent);
    ~TMainPageSettingsMenu() override;

    void updateVisibility();
    void actionTriggered(QAction *action);
    void retranslate();

    QAction *networkAction = nullptr;
    QAction *securityAction = nullptr;
    QAction *usersAction = nullptr;
    QAction *scoringAction = nullptr;
    QAction *soundAction = nullptr;
    QAction *microphoneAction = nullptr;
    QAction *languageAction = nullptr;
    QAction *updateAction = nullptr;
    QAction *detailsAction = nullptr;
    QAction *aboutAction = nullptr;

signals:
    void showAdmin(int adminID, qulonglong tab, int currentNum);

public slots:
    void updateContent();

private:
    QAction *addEntry(const char *text);

    TAppSession *m_owner;
    QHash<QAction *, const char *> m_texts;
};

namespace settingsentries {
// The about box, modal over the parent.
void runAbout(QWidget *parent);
// Checks for updates under "Checking for updates" (translated in `context`); unless cancelled, the
// update-check form shows what it found, its content update reaching `receiver`'s updateContent.
void runUpdateCheck(QWidget *parent, QObject *receiver, const QString &progressText);
} // namespace settingsentries
