/*
 * Language and terminology form made of four setting panes that change the live program settings
 * at once. m_opened is copied from the settings in the constructor's initializer, before any pane
 * can change them. Closing calls saveLanguageSettings, which compares the settings' columns with
 * that copy. It writes them, optionally with the syllabi, in one transaction. If that fails and
 * the user leaves anyway, it copies the columns back from m_opened.
 */
#include "admin/settings/frmadminlanguage.h"

#include "adminframework/adminmanager.h"
#include "adminframework/settingssave.h"
#include "admin/settings/settingslanguage.h"
#include "core/i18nsystem.h"
#include "database/sqlquery.h"
#include "records/appsession.h"
#include "records/curriculum/syllabuslist.h"
#include "ui/progressform.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Translates in the "frmAdminLanguage" context, the one the title is marked with.
QString languageFormText(const char *source)
{
    return QCoreApplication::translate("frmAdminLanguage", source);
}
} // namespace

TfrmAdminLanguage::TfrmAdminLanguage(int formId, QObject *owner, QWidget *parent)
    : TSettingsForm(formId, owner, parent, "frmAdminLanguage",
                    QT_TRANSLATE_NOOP("frmAdminLanguage", "Language and Terminology"),
                    QStringLiteral("/admin/language.html")),
      m_opened(*TProgramSettings::instance())
{
    setObjectName(QStringLiteral("frmAdminLanguage"));
    grpBoxLanguage = new QGroupBox(this);
    grpBoxLanguage->setObjectName(QStringLiteral("grpBoxLanguage"));
    grpBoxLanguage->setMinimumWidth(450);
    auto *language = new QVBoxLayout(grpBoxLanguage);
    Label4 = new QLabel(grpBoxLanguage);
    Label4->setWordWrap(true);
    settingsLanguage = new TSettingsLanguage(grpBoxLanguage);
    settingsLanguage->setObjectName(QStringLiteral("settingsLanguage"));
    language->addWidget(Label4);
    language->addWidget(settingsLanguage);
    body->addWidget(grpBoxLanguage);

    grpBoxTerminology = new QGroupBox(this);
    grpBoxTerminology->setObjectName(QStringLiteral("grpBoxTerminology"));
    auto *terms = new QGridLayout(grpBoxTerminology);
    terminologyHeading = new QLabel(grpBoxTerminology);
    terminologyHeading->setWordWrap(true);
    settingsNotenames = new TSettingsNoteNames(grpBoxTerminology);
    settingsNotenames->setObjectName(QStringLiteral("settingsNotenames"));
    settingsHarmony = new TSettingsHarmony(grpBoxTerminology);
    settingsHarmony->setObjectName(QStringLiteral("settingsHarmony"));
    settingsCadence = new TSettingsCadence(grpBoxTerminology);
    settingsCadence->setObjectName(QStringLiteral("settingsCadence"));
    terms->addWidget(terminologyHeading, 0, 0, 1, 3);
    terms->addWidget(settingsNotenames, 1, 0);
    terms->addWidget(settingsHarmony, 1, 1);
    terms->addWidget(settingsCadence, 1, 2);
    body->addWidget(grpBoxTerminology);
    setTabOrder(settingsLanguage, settingsNotenames);
    // The language combo is still empty here, so retranslate skips refilling it; the panes are
    // filled just below.
    retranslate();

    const TProgramSettings *settings = TProgramSettings::instance();
    settingsLanguage->loadLanguages();
    settingsLanguage->setLanguage(settings->langCurrent);
    settingsNotenames->setRhythmNames(settings->langRhythm);
    settingsNotenames->setGermanNotation(settings->langGermanNotation);
    settingsHarmony->setLetterNames(settings->langChoPro);
    settingsCadence->setCadenceNames(settings->langCadence);
    // Connected after the panes are filled from the settings, so the language pane can pass its
    // German-notation choice to the note-names pane from then on.
    connect(settingsLanguage, &TSettingsLanguage::setGermanNotation, settingsNotenames,
            &TSettingsNoteNames::setGermanNotation);
    // At least 480 wide, wider if the panes need it.
    fitToContents(qMax(480, minimumSizeHint().width()));
}

TfrmAdminLanguage::~TfrmAdminLanguage() = default;

QStringList TfrmAdminLanguage::columns()
{
    return {QStringLiteral("LANG_CURRENT"), QStringLiteral("LANG_RHYTHM"), QStringLiteral("LANG_GERMAN_NOTATION"),
            QStringLiteral("LANG_CHOPRO"), QStringLiteral("LANG_CADENCE")};
}

void TfrmAdminLanguage::retranslate()
{
    TSettingsForm::retranslate();
    grpBoxLanguage->setTitle(languageFormText("Language"));
    Label4->setText(languageFormText("Select your language from the list below.  You will only be able to view the language "
                         "correctly in the version of your operating system that supports the chosen language."));
    grpBoxTerminology->setTitle(languageFormText("Terminology"));
    terminologyHeading->setText(languageFormText("These terminology settings are general settings only, and mainly apply to "
                                     "custom level setup screens.  Within each syllabus, you may change the type of "
                                     "terminology that will be used."));
    if (settingsLanguage->comboLanguage->count() > 0) {
        // The display names are translated: refill without touching the settings.
        settingsLanguage->loadLanguages();
        settingsLanguage->setLanguage(TProgramSettings::instance()->langCurrent);
    }
    settingsNotenames->retranslate();
    settingsHarmony->retranslate();
    settingsCadence->retranslate();
    // Refits only when shown; the constructor does its own fit.
    if (isVisible())
        fitToContents(qMax(480, minimumSizeHint().width()));
}

bool TfrmAdminLanguage::terminologyChanged() const
{
    const TProgramSettings *settings = TProgramSettings::instance();
    // Only these three columns count as terminology; a change to the language or German notation
    // alone neither asks about syllabi nor reloads chords.
    return settings->langChoPro != m_opened.langChoPro || settings->langRhythm != m_opened.langRhythm
           || settings->langCadence != m_opened.langCadence;
}

bool TfrmAdminLanguage::saveLanguageSettings()
{
    TProgramSettings *settings = TProgramSettings::instance();
    // Nothing written differs from the opening values: the form closes with no question and no
    // write.
    const bool rowChanged = settings->databaseColumnsDiffer(m_opened, columns());
    if (!rowChanged)
        return true;
    const bool terminology = terminologyChanged();
    const QString name = settings->programName();
    // The syllabi question is asked only when the terminology changed, so a language-only change
    // writes just the settings row.
    const bool syllabi =
        terminology
        && askQuestionTitled(languageFormText("Terminology Settings"),
                             languageFormText("%1 can automatically modify the terminology choices of all appropriate syllabi to "
                                  "match your changes on this screen.  This is HIGHLY recommended and will ensure that "
                                  "you don't have to alter the terminology settings of these Syllabi.\n\nWould you "
                                  "like %1 to do this for you?")
                                 .arg(name),
                             QMessageBox::Yes);
    TAppSession *appSession = session();
    const QSqlDatabase db = connection();
    TTaskResult result;
    QString failure;
    {
        // The row and the syllabi are one step: both are written or neither.
        std::unique_ptr<TLongRunningTask> task;
        // The progress display is shown only while syllabi are updated; the block ends it and the
        // transaction object before any message box appears.
        if (syllabi)
            task = std::make_unique<TLongRunningTask>(true, this, languageFormText("Updating the syllabi..."));
        TTransaction transaction(db);
        if (!transaction.isActive()) {
            result.setSqlError(QStringLiteral("Transaction could not be started: ") + transaction.beginError(), QString());
            failure = languageFormText("We couldn't save language/terminology details.");
        } else if (!settings->saveDatabaseColumns(result, db, columns())) {
            failure = languageFormText("We couldn't save language/terminology details.");
        } else if (syllabi && appSession && appSession->syllabusList()
                   && !appSession->syllabusList()->setTerminology(result, db, settings->langRhythm, settings->langChoPro,
                                                                  m_opened.langCadence, settings->langCadence)) {
            failure = languageFormText("We couldn't save your terminology for appropriate syllabi.");
        } else if (!transaction.commit(result)) {
            failure = syllabi ? languageFormText("We couldn't commit your terminology for appropriate syllabi.")
                              : languageFormText("We couldn't commit language/terminology details.");
        }
    }
    if (failure.isEmpty()) {
        // Chords are reloaded and listeners told only after a committed terminology change.
        if (terminology && appSession) {
            appSession->reloadChords();
            emit appSession->languageOptionsChanged();
        }
        return true;
    }
    if (syllabi && appSession)
        appSession->readSyllabi(true);  // the loaded drill options may hold the rolled-back names
    showTaskError(failure, result);
    if (!askQuestion(TSettingsSave::leaveQuestion()))
        return false;
    // Leaving unsaved: everything back as it was, the interface language included.
    const QString shown = settings->langCurrent;
    settings->copyDatabaseColumns(m_opened, columns());
    // The interface changes language only when the restored value differs from the one in use.
    if (shown != settings->langCurrent)
        Ti18nSystem::instance()->setLanguage(settings->langCurrent, true, name);
    return true;
}

void TfrmAdminLanguage::closeEvent(QCloseEvent *e)
{
    if (!saveLanguageSettings()) {
        e->ignore();
        return;
    }
    TAdminForm::closeEvent(e);
}

VELNOR_REGISTER_ADMIN_FORM(TfrmAdminLanguage, ADMIN_LANG_TERM, 2);
