/*
 * Drives the program's start-up and tear-down: the splash screen, the local and optional network
 * databases, fonts, sounds, language support, the data loaded after sign-in, and retranslation.
 * run shows the splash and, once the engine's environment is ready, calls runSteps. Steps set
 * their names with setStep. showStepText writes text to the splash, or to the progress window
 * during loadData, and reportStepFailure puts the current step's name on any error box. Sound
 * fonts load on a worker thread between startSounds and finishSounds, and the destructor waits for
 * that job before releasing the audio, MIDI, wave, help and language singletons. Launch URLs from
 * arguments or file-open events can switch the program to a cloud token login.
 */
#include "app/programstartup.h"

#include "app/helpsystem.h"
#include "app/localdatabasefile.h"
#include "app/shellregistry.h"
#include "app/startuplog.h"
#include "core/i18nsystem.h"
#include "core/programsettings.h"
#include "database/database.h"
#include "database/dbconstants.h"
#include "database/enginesetup.h"
#include "database/schemacache.h"
#include "notation/notationfonts.h"
#include "records/appsession.h"
#include "records/catalogue/chordlist.h"
#include "records/catalogue/composer.h"
#include "records/catalogue/instrument.h"
#include "records/catalogue/midiinstrument.h"
#include "records/catalogue/scale.h"
#include "records/catalogue/symbol.h"
#include "records/catalogue/term.h"
#include "records/curriculum/lesson.h"
#include "records/curriculum/timezone.h"
#include "records/library/contentfiledata.h"
#include "records/library/contentoption.h"
#include "records/library/contentquestiondata.h"
#include "records/library/contentsearch.h"
#include "sound/wave/wavesystem.h"
#include "sound/front/audiosystem.h"
#include "sound/mididevices/mididevice.h"
#include "generators/harmonydata.h"
#include "theory/key.h"
#include "theory/timesig.h"
#include "topicsframework/topicmanager.h"
#include "ui/buttonimages.h"
#include "ui/messageroutines.h"
#include "ui/progressform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QFontDatabase>
#include <QSplashScreen>
#include <QSqlError>
#include <QStandardPaths>
#include <QUrlQuery>
#include <QtConcurrent>

// The category defaults to warnings only, so the qCInfo step and failure lines appear only when
// info output is enabled for it.
Q_LOGGING_CATEGORY(lcStartup, "velnor.startup", QtWarningMsg)

namespace programstartup_detail {
// A function-local static, so the hook exists before any start-up object does and one setting
// serves every instance.
std::function<void()> &databasesOpenedHook()
{
    static std::function<void()> hook;
    return hook;
}

void processPendingEvents()
{
    // Lets the splash repaint during long steps without running user input or socket handlers in
    // the middle of start-up.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

// The absolute path of a prefixed resource name; for a missing file the first folder of the prefix.
QString absoluteResourcePath(const QString &prefix, const QString &fileName)
{
    // Qt resolves "prefix:name" against the search paths registered for that prefix. For example,
    // "fonts" with a font file name is looked up in each fonts folder.
    const QFileInfo found(prefix + QLatin1Char(':') + fileName);
    if (found.exists())
        return found.absoluteFilePath();
    const QStringList folders = QDir::searchPaths(prefix);
    // When the file is in no folder, a path under the first folder is still returned, so the font
    // error names a real location. With no folders at all, only the bare file name comes back.
    return (folders.isEmpty() ? QString() : folders.first() + QLatin1Char('/')) + fileName;
}
} // namespace programstartup_detail

TProgramStartup::TProgramStartup()
{
    // The filter catches FileOpen events carrying a launch URL from construction until run removes
    // it once the splash is up.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

TProgramStartup::~TProgramStartup()
{
    // The sound-font job works on the MIDI system: it ends before anything it uses goes.
    if (m_soundJobStarted)
        m_soundFontJob.waitForFinished();
    // The registered admin manager is torn down first, before the sound and catalogue singletons
    // go.
    if (const auto &destroyAdmin = TShellRegistry::instance().destroyAdminManager)
        destroyAdmin();
    TAudioSystem::instance()->stopAll();
    THarData::instance().clear();
    TButtonImages::release();
    // The front holds the player and the wave outputs: it goes before the device registries.
    delete TAudioSystem::instance();
    TMidiSystem::destroyInstance();
    TWaveSystem::destroyInstance();
    THelpSystem::destroyInstance();
    Ti18nSystem::destroyInstance();
    notation::clearTextStyles();
    TContentSearch::clearKeywords();
    m_soundFontResult.reset();
}

void TProgramStartup::setDatabasesOpenedHook(std::function<void()> hook)
{
    programstartup_detail::databasesOpenedHook() = std::move(hook);
}

QPixmap TProgramStartup::splashPixmap()
{
    // The skin resources are registered first, so the pixmap can be found at its resource path.
    velnorEnsureSkinResources();
    return QPixmap(QStringLiteral(":/images/%1.png").arg(QStringLiteral("splash_cloud")));
}

QStringList TProgramStartup::fontFiles()
{
    return {QStringLiteral("OpenSans-Regular.ttf"), QStringLiteral("OpenSans-Bold.ttf"),
            QStringLiteral("OpenSans-BoldItalic.ttf"), QStringLiteral("OpenSans-Italic.ttf")};
}

bool TProgramStartup::run()
{
    // The engine's temporary files go to the temporary location, its lock table to a folder of this
    // user's alone (every process on one database file must use the same one).
    QString engineError;
    // A failed preparation is not reported yet. The splash is shown first so the error box has an
    // owner.
    const bool engineReady = TEngineSetup::prepareEnvironment(&engineError);

    m_splash = new QSplashScreen(splashPixmap());
    m_splash->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    m_splash->show();
    m_splash->activateWindow();
    m_splash->raise();
    // Lets the splash paint before the long steps begin.
    programstartup_detail::processPendingEvents();
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);

    bool ok = false;
    if (!engineReady) {
        // With the engine not ready, no step runs and run returns false after the box.
        const TTaskResult result = TLocalDatabaseFile::engineCannotStart(engineError);
        qCInfo(lcStartup).noquote() << "failed" << result.fullText();
        showTaskErrorBox(m_splash, tr("Local Database Error"), QString(), result, true);
    } else {
        try {
            ok = runSteps(m_splash);
        } catch (...) {
            showErrorBox(m_splash, tr("Data load exception"),
                         tr("An exception has occurred during step '%1'.").arg(currentStep), true);
            ok = false;
        }
    }
    m_splash->close();
    m_splash->deleteLater();
    // Clearing m_splash makes showStepText, reportStepFailure and the database boxes stop using
    // the splash that is being closed.
    m_splash = nullptr;
    QCoreApplication::processEvents();
    return ok;
}

void TProgramStartup::showStepText(const QString &text)
{
    qCInfo(lcStartup).noquote() << "step" << text;
    if (m_splash) {
        // Each step's text goes in white at the bottom left of the splash, followed by a repaint.
        m_splash->showMessage(text, Qt::AlignBottom | Qt::AlignLeft, Qt::white);
        programstartup_detail::processPendingEvents();
    } else if (m_progressWindow) {
        m_progressWindow->setProgressMessage(text);
    }
}

void TProgramStartup::reportStepFailure(const TTaskResult &result)
{
    // The splash owns the box during start-up and the progress window during loadData. With
    // neither, the failure is only logged.
    QWidget *owner = m_splash ? static_cast<QWidget *>(m_splash) : m_progressWindow.data();
    qCInfo(lcStartup).noquote() << "failed" << currentStep << result.fullText();
    if (!owner)
        return;
    showTaskErrorBox(owner, currentStep, tr("A problem has occurred during step '%1'.").arg(currentStep), result, true);
}

bool TProgramStartup::preCheck(QWidget *, TTaskResult &)
{
    return true;
}

bool TProgramStartup::loadFonts(TTaskResult &result)
{
    for (const QString &file : fontFiles()) {
        const QString path = programstartup_detail::absoluteResourcePath(QStringLiteral("fonts"), file);
        // addApplicationFont returns -1 on failure. The first font that fails ends the loop, and
        // the rest are not tried.
        if (QFontDatabase::addApplicationFont(path) < 0)
            return result.set(QStringLiteral("Unable to load font %1").arg(path), TTaskResult::etGeneralError, QString());
    }
    // The music font of the notation comes with the program's own.
    if (!notation::loadMusicFonts(result))
        return false;
    // Changing the default font needs a GUI application, so a plain core application skips it.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QFont font = QGuiApplication::font();
        font.setFamily(QStringLiteral("Open Sans"));
        font.setStyleStrategy(QFont::PreferAntialias);
        QGuiApplication::setFont(font);
    }
    // Where the light face is not installed, text asking for it falls back to the regular family
    // loaded above.
    if (!QFontDatabase().families().contains(QStringLiteral("Open Sans Light")))
        QFont::insertSubstitution(QStringLiteral("Open Sans Light"), QStringLiteral("Open Sans"));
    return true;
}

void TProgramStartup::processArguments()
{
    // The first argument accepted as a launch URL wins, and later ones are ignored. The program
    // path in argument 0 fails the scheme check.
    for (const QString &argument : QCoreApplication::arguments())
        if (handleLaunchUrl(QUrl(argument, QUrl::TolerantMode)))
            break;
}

bool TProgramStartup::handleLaunchUrl(const QUrl &url)
{
    if (!url.isValid())
        return false;
    TProgramSettings *settings = TProgramSettings::instance();
    const QString prefix = settings->programName().toLower();
    const QUrlQuery query(url);
    if (prefix.isEmpty() || !url.scheme().startsWith(prefix) || !query.hasQueryItem(QStringLiteral("token")))
        return false;
    // FullyDecoded undoes percent escapes in the token before it is stored.
    loginToken = query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
    tokenLogin = true;
    settings->databaseCloud = true;
    // A web page can start the program with any address: only the token is taken from it, the cloud
    // service is always the configured one.
    cloudUrl = settings->cloudHost;
    qCInfo(lcStartup) << "launch URL with a login token accepted";
    return true;
}

bool TProgramStartup::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true for an accepted URL consumes the event. A refused one goes on to the base
    // filter.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::FileOpen)
        return handleLaunchUrl(static_cast<QFileOpenEvent *>(event)->url());
    return TProgramStartupBase::eventFilter(watched, event);
}

void TProgramStartup::setLanguage()
{
    setStep(tr("Set Language"));
    const TProgramSettings *settings = TProgramSettings::instance();
    // A missing translation is only logged, and start-up continues.
    if (!Ti18nSystem::instance()->setLanguage(settings->langCurrent, true, settings->programName()))
        qCWarning(lcStartup).noquote() << "no translation for" << settings->langCurrent;
}

bool TProgramStartup::startSounds(TTaskResult &)
{
    // Each start gets a fresh result record for the worker to fill.
    m_soundFontResult = std::make_unique<TTaskResult>();
    setStep(tr("Loading Sounds"));
    // The MIDI system is created here, before the job starts, so the worker thread only calls into
    // an existing object.
    TMidiSystem *midi = TMidiSystem::instance(); // made here, on the GUI thread
    TTaskResult *record = m_soundFontResult.get();
    // The lambda captures raw pointers. The MIDI system and the record must outlive the job, which
    // is why finishSounds and the destructor wait before releasing either one.
    m_soundFontJob = QtConcurrent::run([midi, record]() { return midi->loadSoundFonts(*record); });
    m_soundJobStarted = true;
    return true;
}

bool TProgramStartup::finishSounds(TTaskResult &result)
{
    // The step text is shown even when no job was started.
    setStep(tr("Loading Sounds"));
    // Without a job (the switch was off at start) there is nothing to wait for or report.
    if (!m_soundJobStarted)
        return true;
    // Blocks the GUI thread until the sound fonts have loaded.
    m_soundFontJob.waitForFinished();
    // m_soundFontResult is reset after its first use. A second call therefore returns the saved
    // m_soundFontsOk without touching result.
    if (m_soundFontResult) {
        m_soundFontsOk = m_soundFontJob.result();
        result.set(*m_soundFontResult);
        m_soundFontResult.reset();
    }
    return m_soundFontsOk;
}

bool TProgramStartup::loadLanguageSupport(const QSqlDatabase &local, TTaskResult &result)
{
    setStep(tr("Loading Language Support"));
    return Ti18nSystem::instance()->loadApplicationLanguages(result, local, TProgramSettings::instance()->appNum());
}

bool TProgramStartup::loadAdminManager(const QSqlDatabase &connection, TTaskResult &result)
{
    setStep(tr("Loading Admin Manager"));
    const auto &loader = TShellRegistry::instance().loadAdminMenus;
    // With no admin loader registered, the step counts as succeeded.
    return !loader || loader(result, connection, TProgramSettings::instance()->appNum());
}

// ---- database connection

bool TProgramStartup::connectDatabase(QSqlDatabase &main, QSqlDatabase &local)
{
    TProgramSettings *settings = TProgramSettings::instance();
    // If the network database opens, the local one takes the local name and main stays separate.
    // Otherwise the local database takes the main name and is copied into main below.
    QString name = mainConnectionName;
    TTaskResult result;
    if (!settings->isCloud() && settings->databaseRemote) {
        setStep(QStringLiteral("Connecting to network database"));
        if (connectNetworkDatabase(result, mainConnectionName, main)) {
            name = localConnectionName;
        } else {
            // A refusal ends start-up. Accepting clears the network error so it does not carry
            // over into the local open.
            if (!askUseLocalDatabase(result))
                return false;
            result.clear();
        }
    }
    if (!openLocalDatabase(result, name, local)) {
        showTaskErrorBox(m_splash, tr("Local Database Error"), QString(), result, true);
        return false;
    }
    if (name == mainConnectionName)
        main = local;
    setStep(QStringLiteral("Loading Database Schema"));
    // The schema is read once from the local database and then shared with main when main is a
    // separate connection.
    loadSchema(local);
    if (main.connectionName() != local.connectionName())
        shareSchema(local, main);
    // The hook runs only after both connections are open and the schema is loaded.
    if (const auto &hook = programstartup_detail::databasesOpenedHook())
        hook();
    qCInfo(lcStartup) << "local database open";
    return true;
}

bool TProgramStartup::connectNetworkDatabase(TTaskResult &result, const QString &connectionName, QSqlDatabase &handle)
{
    const TProgramSettings *settings = TProgramSettings::instance();
    handle = TDatabase::addFirebirdConnection(connectionName, settings->databaseServer, settings->databaseName,
                                              settings->databaseLoginName, settings->databasePassword,
                                              settings->databasePort);
    if (!handle.open())
        return result.setSqlError(tr("Connect to network database has failed."), handle.lastError().text());
    // A negative version means the query failed, and its detail is already in result.
    const int version = TDatabase::databaseVersion(result, handle);
    if (version < 0)
        return result.prependMessage(tr("Getting the network database version has failed."));
    const QString program = settings->programName();
    // Only an exact match is accepted. For example, with databaseVersion 40, a server at 39 asks
    // for the upgrade utility and one at 41 asks for newer software.
    if (version == databaseVersion) {
        TProgramSettings::instance()->contactInstructorOnError = true;
        return true;
    }
    if (version < databaseVersion)
        return result.set(tr("Your network database needs to be upgraded to suit this version of %1.").arg(program)
                              + QStringLiteral("\n\n")
                              + tr("Your system administrator will need to download the dbUpgrade utility for your server from:")
                              + QStringLiteral("\n\n") + supportAddress(),
                          TTaskResult::etDatabaseError, QString());
    return result.set(tr("Your network database is a later version than this version of the software supports.")
                          + QStringLiteral("\n\n") + tr("Please download a software update for %1 from:").arg(program)
                          + QStringLiteral("\n\n") + supportAddress(),
                      TTaskResult::etDatabaseError, QString());
}

bool TProgramStartup::askUseLocalDatabase(const TTaskResult &result)
{
    TMessageBox box(m_splash);
    box.setWindowTitle(tr("Network Database Error"));
    box.setText(tr("%1 can't connect to your network database.  Do you wish to use the local database on this computer?")
                    .arg(TProgramSettings::instance()->programName()));
    box.setTextFormat(Qt::PlainText);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // No is the default, so pressing Enter does not switch to the local database.
    box.setDefaultButton(QMessageBox::No);
    box.setDetailedText(result.fullText());
    box.setIcon(QMessageBox::Critical);
    return box.exec() == QMessageBox::Yes;
}

bool TProgramStartup::openLocalDatabase(TTaskResult &result, const QString &connectionName, QSqlDatabase &handle)
{
    TProgramSettings *settings = TProgramSettings::instance();
    const QString path = settings->localDatabasePath();
    const QString host = TDatabase::serverHost();
    // The embedded engine checks no password; a local server gets the configured one.
    handle = TDatabase::addFirebirdConnection(connectionName, host, QDir::toNativeSeparators(path), firebirdUser,
                                              host.isEmpty() ? QString() : firebirdPassword());
    TLocalDatabaseFile file(path, m_splash);
    // Used both for a missing file and for a copy found cut short. It also clears programRunOnce
    // and saves the settings when the flag is set.
    const auto makeDatabase = [&] {
        setStep(QStringLiteral("Extracting database"));
        if (!file.makeCopy(result))
            return false;
        if (settings->programRunOnce) {
            // A new database: the first-run wizard runs again after this start-up.
            settings->programRunOnce = false;
            settings->save();
        }
        return true;
    };
    if (file.needsCopy() && !makeDatabase())
        return false;
    // On a start that is not the first, an existing user ini file turns the cloud setting off and
    // saves it as off.
    if (!settings->programRunOnce && settings->isCloud() && QFileInfo::exists(TProgramSettings::userIniFilePath())) {
        settings->databaseCloud = false;
        settings->saveCloudSettings(false);
    }
    // The engine's first attach, started on a thread of its own at the program's entry, ends before
    // the program's own.
    const TEngineSetup::WarmUp warmUp = TEngineSetup::finishWarmUp();
    // The warm-up is only logged. Its error does not stop the open below.
    if (warmUp.started)
        qCInfo(lcStartup).noquote() << QStringLiteral("engine warm-up joined: waited %1 ms, it took %2 ms%3")
                                           .arg(warmUp.waitedMs)
                                           .arg(warmUp.tookMs)
                                           .arg(warmUp.error.isEmpty() ? QString() : QStringLiteral(", failed: %1").arg(warmUp.error));
    setStep(QStringLiteral("Connecting to local database"));
    if (!handle.open()) {
        // A first copy cut short by another release of the program is known by the engine's complaint.
        if (!file.foundCutShort(handle.lastError()))
            return file.openFailed(result, handle.lastError());
        if (!makeDatabase())
            return false;
        if (!handle.open())
            return file.openFailed(result, handle.lastError());
    }
    int version = -1;
    int contentVersion = -1;
    if (!TDatabase::readVersions(result, handle, version, contentVersion))
        return result.prependMessage(tr("Cannot get local database version."));
    if (version < databaseVersion) {
        // Every step is checked before the first runs: a database this build cannot bring up to date stays as it is.
        const QString missingStep = TDatabase::missingUpgradeStep(version, databaseVersion);
        if (!missingStep.isEmpty())
            return file.cannotUpgrade(result, version, contentVersion, databaseVersion, missingStep, supportAddress());
        setStep(QStringLiteral("Upgrading local database"));
        // The upgrade gets -1 as content limit under the cloud setting, and 0 otherwise.
        const int contentLimit = settings->isCloud() ? -1 : 0;
        QString error;
        // With the splash up, the upgrade reports to its own application-modal form owned by the
        // splash. Without a splash, it uses the shared form.
        if (m_splash) {
            auto *progress = new TProgressForm(m_splash, tr("Database upgrade in progress"), true, 0);
            progress->setWindowModality(Qt::ApplicationModal);
            progress->show();
            programstartup_detail::processPendingEvents();
            error = TDatabase::upgradeDatabase(handle, version, databaseVersion, contentVersion, contentLimit, progress);
            progress->close();
            programstartup_detail::processPendingEvents();
            progress->deleteLater();
        } else {
            error = TDatabase::upgradeDatabase(handle, version, databaseVersion, contentVersion, contentLimit,
                                               TProgressForm::shared());
        }
        if (!error.isEmpty())
            return result.set(tr("Local database upgrade failed."), TTaskResult::etDatabaseError, error);
        // Both versions are reset so only values reread after the upgrade are kept.
        version = contentVersion = -1;
        if (!TDatabase::readVersions(result, handle, version, contentVersion))
            return result.prependMessage(tr("Cannot get local database version after upgrade."));
    }
    // This catches a database newer than the build. An upgraded database now equals
    // databaseVersion and passes.
    if (version > databaseVersion)
        return result.set(tr("Your local database is a later version than this version of the software supports.")
                              + QStringLiteral("\n\n")
                              + tr("Please download a software update for %1 from:").arg(settings->programName())
                              + QStringLiteral("\n\n") + supportAddress(),
                          TTaskResult::etDatabaseError, QString());
    // Runs on every successful open, including when no upgrade was needed.
    const QString repairError = TDatabase::repairSchema(handle);
    if (!repairError.isEmpty())
        return result.set(tr("Local database upgrade failed."), TTaskResult::etDatabaseError, repairError);
    // The versions are stored in the settings only after every check has passed.
    settings->localDatabaseVersion = version;
    settings->localContentVersion = contentVersion;
    return true;
}

bool TProgramStartup::connectBoth(QSqlDatabase &main, QSqlDatabase &local, QWidget *parent, bool again)
{
    TProgramSettings *settings = TProgramSettings::instance();
    QString name = mainConnectionName;
    TTaskResult result;
    if (!settings->isCloud() && settings->databaseRemote) {
        if (!connectNetworkDatabase(result, mainConnectionName, main)) {
            showTaskErrorBox(parent, tr("Network Database Error"),
                             again ? tr("We couldn't reconnect to the network database!")
                                   : tr("We couldn't connect to the network database using the information specified.  Please check your settings."),
                             result, false);
            return false;
        }
        name = localConnectionName;
    }
    if (!openLocalDatabase(result, name, local)) {
        showTaskErrorBox(parent, tr("Local Database Error"),
                         again ? tr("We couldn't reconnect to the local database!")
                               : tr("We couldn't connect to the local database!"),
                         result, true);
        return false;
    }
    if (name == mainConnectionName)
        main = local;
    return true;
}

bool TProgramStartup::connectDatabases(QSqlDatabase &main, QSqlDatabase &local, QWidget *parent)
{
    return connectBoth(main, local, parent, false);
}

bool TProgramStartup::reconnectDatabases(QSqlDatabase &main, QSqlDatabase &local, QWidget *parent)
{
    return connectBoth(main, local, parent, true);
}

// ---- the data load after sign-in

bool TProgramStartup::loadData(TAppSession &session, QWidget *parent)
{
    TProgramSettings *settings = TProgramSettings::instance();
    const QSqlDatabase main = session.mainDatabase();
    const QSqlDatabase local = session.localDatabase();
    // The last argument is the window's show delay, 500 ms, the same slot the sound tasks fill
    // with their own delay.
    TLongRunningTask task(true, parent, settings->programName(), true, waitAnimationForDatabase(settings->isCloud()), 500);
    // Lets showStepText and reportStepFailure reach this window while no splash exists. The
    // pointer is cleared before the task and its window go away.
    m_progressWindow = task.progressForm();
    // loadLtiTasks is forced off unless settings->ltiLaunch is set.
    if (!settings->ltiLaunch)
        loadLtiTasks = false;
    bool ok = false;
    try {
        // Supplied data come from the local database when it is valid and open, otherwise from
        // main. School data always come from main, and only after the supplied data have loaded.
        ok = loadSuppliedData(local.isValid() && local.isOpen() ? local : main) && loadSchoolData(session, main);
    } catch (...) {
        showErrorBox(parent, tr("Data load exception"),
                     tr("An exception has occurred during step '%1'.").arg(currentStep), true);
        ok = false;
    }
    m_progressWindow = nullptr;
    return ok;
}

void TProgramStartup::retranslateData(TAppSession &session)
{
    // Language names are updated first, then the topic manager, the admin captions if registered,
    // and every catalogue and content list in turn.
    Ti18nSystem::instance()->updateLanguageNames();
    if (const QSharedPointer<TTopicManager> topics = TTopicManager::of(session))
        topics->retranslate();
    // The admin captions and report types are retranslated only when those registry hooks are set.
    if (const auto &translate = TShellRegistry::instance().translateAdminCaptions)
        translate();
    TMidiDrum::translateAll(TMidiDrum::list());
    TMidiInstrument::translateAll(TMidiInstrument::list());
    TTimeSigData::instance().retranslate();
    TChordList::instance()->translate();
    TScaleList::instance()->translate();
    TTermList::instance()->translate();
    TConceptList::instance()->translate();
    TInstrumentData::instance().translate();
    TOrnamentList::instance().translate();
    TSymbolList::instance().translate();
    TLessonList::instance().translate();
    TTimeZoneList::instance().translate();
    TComposerData::instance().translate();
    TContentOptionList::instance().translate();
    TContentFileData::instance().retranslate();
    TContentQuestionData::instance().retranslate();
    THarData::instance().translateChordNames();
    TTonalityData::instance().retranslate();
    if (const auto &translate = TShellRegistry::instance().translateReportTypes)
        translate();
    // The search keywords are cleared last, after every list has its new names.
    TContentSearch::clearKeywords();
}
