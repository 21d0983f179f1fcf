/*
 * Builds the settings page: nine buttons in two columns, each opening an administration form
 * through showAdmin or running the about box or update check. The constructor must set every
 * object name before connectSlotsByName, which wires each on_<name>_clicked slot by those names.
 * It then hides the buttons a signed-in student may not use.
 */
#include "pages/mainpages/tmainpagesettings.h"

#include "core/programsettings.h"
#include "pages/mainpages/tmainpagesettingsmenu.h"
#include "records/appsession.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TMainPageSettings::TMainPageSettings(int pageId, QObject *owner, QWidget *parent) : TAdminPage(pageId, owner, parent)
{
    setObjectName(QStringLiteral("MainPageSettings"));
    // Six buttons go in the left column and three in the right; Sound, Check Update and Change
    // Details keep the default button style, the rest get the blank style.
    resize(309, 194);
    auto button = [this](const char *name, bool blank) {
        auto *b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        if (blank)
            b->setProperty("style", QStringLiteral("btnBlank"));
        return b;
    };
    btnNetwork = button("btnNetwork", true);
    btnSecurity = button("btnSecurity", true);
    btnUserSettings = button("btnUserSettings", true);
    btnSound = button("btnSound", false);
    btnMicSetup = button("btnMicSetup", true);
    btnLanguage = button("btnLanguage", true);
    btnAbout = button("btnAbout", true);
    btnCheckUpdate = button("btnCheckUpdate", false);
    btnChangeDetails = button("btnChangeDetails", false);

    auto *row = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    for (QPushButton *b : {btnNetwork, btnSecurity, btnUserSettings, btnSound, btnMicSetup, btnLanguage})
        left->addWidget(b);
    left->addStretch(1);
    auto *right = new QVBoxLayout;
    for (QPushButton *b : {btnAbout, btnCheckUpdate, btnChangeDetails})
        right->addWidget(b);
    right->addStretch(1);
    row->addLayout(left);
    row->addSpacing(40);
    row->addLayout(right);
    // Tab order runs down the left column and then down the right.
    QWidget *previous = btnNetwork;
    for (QWidget *next : {static_cast<QWidget *>(btnSecurity), static_cast<QWidget *>(btnUserSettings),
                          static_cast<QWidget *>(btnSound), static_cast<QWidget *>(btnMicSetup),
                          static_cast<QWidget *>(btnLanguage), static_cast<QWidget *>(btnAbout),
                          static_cast<QWidget *>(btnCheckUpdate), static_cast<QWidget *>(btnChangeDetails)}) {
        setTabOrder(previous, next);
        previous = next;
    }
    // Texts are set before the page is marked not expandable, so the page's hint already holds its
    // labels when the main pages box it.
    retranslate();
    QMetaObject::connectSlotsByName(this);
    setExpandable(false);

    const TAppSession *appSession = session();
    // With no session the page counts as not a student's, so every button shows.
    const bool notStudent = !appSession || !appSession->isStudentLoggedIn();
    const bool cloud = TProgramSettings::instance()->isCloud();
    btnSecurity->setVisible(notStudent);
    btnNetwork->setVisible(notStudent);
    btnUserSettings->setVisible(notStudent);
    // Students see these four only in the cloud program. About and Change Details are always
    // visible.
    for (QPushButton *b : {btnCheckUpdate, btnLanguage, btnMicSetup, btnSound})
        b->setVisible(notStudent || cloud);
}

TMainPageSettings::~TMainPageSettings() = default;

void TMainPageSettings::retranslate()
{
    // Texts are translated in the "MainPageSettings" context, not in the class's tr context that
    // the update check's title uses.
    auto text = [](const char *source) { return QCoreApplication::translate("MainPageSettings", source); };
    btnNetwork->setText(text("&Network"));
    btnSecurity->setText(text("Secur&ity"));
    btnUserSettings->setText(text("Scoring and Users"));
    btnSound->setText(text("S&ound"));
    btnMicSetup->setText(text("Microphone"));
    btnLanguage->setText(text("&Language"));
    btnAbout->setText(text("&About"));
    btnCheckUpdate->setText(text("Check &Update"));
    btnChangeDetails->setText(text("Change your details"));
}

void TMainPageSettings::updateContent()
{
    emit showAdmin(ADMIN_CONTENT_UPDATE, 0, 0);
}

void TMainPageSettings::on_btnChangeDetails_clicked()
{
    emit showAdmin(ADMIN_CHANGE_DETAILS, 0, 0);
}

void TMainPageSettings::on_btnLanguage_clicked()
{
    emit showAdmin(ADMIN_LANG_TERM, 0, 0);
}

void TMainPageSettings::on_btnNetwork_clicked()
{
    emit showAdmin(ADMIN_NETWORK, 0, 0);
}

void TMainPageSettings::on_btnSecurity_clicked()
{
    emit showAdmin(ADMIN_SECURITY, 0, 0);
}

void TMainPageSettings::on_btnSound_clicked()
{
    emit showAdmin(ADMIN_SOUND_PIC, 0, 0);
}

void TMainPageSettings::on_btnMicSetup_clicked()
{
    emit showAdmin(ADMIN_MIC_SETUP, 0, 0);
}

void TMainPageSettings::on_btnUserSettings_clicked()
{
    // Unlike the other forms, the user form is asked for with a second argument of 1.
    emit showAdmin(ADMIN_USER, 1, 0);
}

void TMainPageSettings::on_btnAbout_clicked()
{
    settingsentries::runAbout(this);
}

void TMainPageSettings::on_btnCheckUpdate_clicked()
{
    settingsentries::runUpdateCheck(this, this, tr("Checking for updates"));
}

// Registers the page under ADMIN_SETTINGS with the key "settings". The caption is only marked here
// and is translated in the TAdminPage context when the tool bar asks for it.
VELNOR_REGISTER_ADMIN_PAGE(TMainPageSettings, ADMIN_SETTINGS, "settings", QT_TRANSLATE_NOOP("TAdminPage", "Settings"));
