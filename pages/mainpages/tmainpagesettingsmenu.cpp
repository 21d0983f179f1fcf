/*
 * Builds the settings menu from a fixed list of entries and keeps each entry's untranslated text,
 * so retranslate can set them all again in the current language. updateVisibility shows or hides
 * entries from the session's access and the cloud setting. actionTriggered turns the chosen entry
 * into a showAdmin request, or runs the about box or the update check itself.
 */
#include "pages/mainpages/tmainpagesettingsmenu.h"

#include "adminframework/adminids.h"
#include "app/checkupdate.h"
#include "app/frmabout.h"
#include "core/programsettings.h"
#include "records/appsession.h"

#include <QCoreApplication>

TMainPageSettingsMenu::TMainPageSettingsMenu(TAppSession *owner, QWidget *parent) : QMenu(parent), m_owner(owner)
{
    networkAction = addEntry(QT_TR_NOOP("Network"));
    securityAction = addEntry(QT_TR_NOOP("Security"));
    usersAction = addEntry(QT_TR_NOOP("Users and Passwords"));
    scoringAction = addEntry(QT_TR_NOOP("Scoring"));
    soundAction = addEntry(QT_TR_NOOP("Sound"));
    microphoneAction = addEntry(QT_TR_NOOP("Microphone"));
    languageAction = addEntry(QT_TR_NOOP("Language"));
    addSeparator();
    updateAction = addEntry(QT_TR_NOOP("Check for update"));
    detailsAction = addEntry(QT_TR_NOOP("Change your details"));
    addSeparator();
    aboutAction = addEntry(QT_TR_NOOP("About"));
    retranslate();
}

TMainPageSettingsMenu::~TMainPageSettingsMenu() = default;

QAction *TMainPageSettingsMenu::addEntry(const char *text)
{
    // The action starts with the raw text. m_texts keeps that text so retranslate, which the
    // constructor calls last, can replace it with the translation.
    QAction *action = addAction(QString::fromLatin1(text));
    m_texts.insert(action, text);
    return action;
}

void TMainPageSettingsMenu::retranslate()
{
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it)
        it.key()->setText(tr(it.value()));
}

void TMainPageSettingsMenu::updateVisibility()
{
    // With no session, allowed is false, so only update and sound can show, and only for the cloud
    // database. Network is always hidden; microphone, details and about are not touched here.
    const bool allowed = m_owner && m_owner->hasAccess(2);
    const bool cloud = TProgramSettings::instance()->isCloud();
    networkAction->setVisible(false);
    securityAction->setVisible(allowed);
    usersAction->setVisible(allowed);
    scoringAction->setVisible(allowed);
    languageAction->setVisible(allowed);
    updateAction->setVisible(allowed || cloud);
    soundAction->setVisible(allowed || cloud);
}

void TMainPageSettingsMenu::actionTriggered(QAction *action)
{
    // An action not created by this menu matches no branch and does nothing. Users and scoring
    // pass 1 as the tab.
    if (action == networkAction)
        emit showAdmin(ADMIN_NETWORK, 0, 0);
    else if (action == securityAction)
        emit showAdmin(ADMIN_SECURITY, 0, 0);
    else if (action == usersAction)
        emit showAdmin(ADMIN_USER, 1, 0);
    else if (action == scoringAction)
        emit showAdmin(ADMIN_SCORING, 1, 0);
    else if (action == soundAction)
        emit showAdmin(ADMIN_SOUND_PIC, 0, 0);
    else if (action == microphoneAction)
        emit showAdmin(ADMIN_MIC_SETUP, 0, 0);
    else if (action == languageAction)
        emit showAdmin(ADMIN_LANG_TERM, 0, 0);
    else if (action == detailsAction)
        emit showAdmin(ADMIN_CHANGE_DETAILS, 0, 0);
    else if (action == aboutAction)
        settingsentries::runAbout(parentWidget() ? parentWidget()->window() : nullptr);
    else if (action == updateAction)
        settingsentries::runUpdateCheck(parentWidget() ? parentWidget()->window() : nullptr, this,
                                        tr("Checking for updates"));
}

void TMainPageSettingsMenu::updateContent()
{
    emit showAdmin(ADMIN_CONTENT_UPDATE, 0, 0);
}

void settingsentries::runAbout(QWidget *parent)
{
    auto *about = new TfrmAbout(parent);
    about->exec();
    about->deleteLater();
}

void settingsentries::runUpdateCheck(QWidget *parent, QObject *receiver, const QString &progressText)
{
    TTaskResult result;
    TGetProgramVersions::fetch(result, parent, progressText);
    // A cancelled fetch ends here without a form; any other result, errors included, goes to the
    // update form to show.
    if (result.code == TTaskResult::etUserCancelled)
        return;
    TCheckUpdate form(parent, result);
    // The form is modal and lives on this stack, so its connection to the receiver lasts only
    // while it is open.
    QObject::connect(&form, SIGNAL(updateContent()), receiver, SLOT(updateContent()));
    form.exec();
}
