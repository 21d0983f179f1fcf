// Answers the settings give the rest of the program, combining several members, and the take-over
// of the cloud session.
#include "core/programsettings.h"

#include "core/filehelpers.h"
#include "core/random.h"
#include "core/cloudsessioninfo.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>

#include <cmath>
#include <limits>

bool TProgramSettings::isGermanLanguage(const QString &language)
{
    return language == QLatin1String("de_DE");
}

// An empty language counts as English.
bool TProgramSettings::isEnglishLanguage(const QString &language)
{
    return language.isEmpty() || language == QLatin1String("en_US");
}

// A '~' anywhere in reportPaper is a flag stored alongside the paper name; the name itself is
// whatever remains once the marker is removed.
bool TProgramSettings::reportPaperFlag() const
{
    return reportPaper.contains(QLatin1Char('~'));
}

void TProgramSettings::setReportPaperFlag(bool flag)
{
    // Returning early means databaseSettingsChanged is set only by a real change.
    if (flag == reportPaperFlag())
        return;
    if (flag)
        reportPaper.append(QLatin1Char('~'));
    else
        reportPaper.remove(QLatin1Char('~'));
    databaseSettingsChanged = true;
}

QString TProgramSettings::reportPaperName() const
{
    QString name = reportPaper;
    name.remove(QLatin1Char('~'));
    return name;
}

// Any paper name other than "A4" is treated as Letter.
QPageSize::PageSizeId TProgramSettings::reportPageSize() const
{
    return reportPaperName() == QLatin1String("A4") ? QPageSize::A4 : QPageSize::Letter;
}

// Returns empty when the matching effect is switched off or no sound files are counted. Otherwise
// it picks a random file number from 1 up to the count.
QByteArray TProgramSettings::answerSound(bool correct) const
{
    const int count = correct ? rightSoundCount : wrongSoundCount;
    if (!soundEffect(correct ? seCorrect : seIncorrect) || count <= 0)
        return QByteArray();
    return readFileBytes(soundFileName(correct, randomBetween(1, count)));
}

// Unlike answerSound, this ignores the effect switch, so a right-answer sound can be tested even
// while that effect is off.
QByteArray TProgramSettings::testAnswerSound() const
{
    if (rightSoundCount <= 0)
        return QByteArray();
    return readFileBytes(soundFileName(true, randomBetween(1, rightSoundCount)));
}

// Startup and closing sounds use the indices -1 and -2 instead of a random number.
QByteArray TProgramSettings::startupSound() const
{
    return soundEffect(seStartup) ? readFileBytes(soundFileName(false, -1)) : QByteArray();
}

QByteArray TProgramSettings::closingSound() const
{
    return soundEffect(seClosing) ? readFileBytes(soundFileName(false, -2)) : QByteArray();
}

// For a software synthesizer the metronome and chord emphasis are fixed at 0 and -32; otherwise
// both return to their default values.
void TProgramSettings::setMidiEmphasis(bool softwareSynthesizer)
{
    if (softwareSynthesizer) {
        midiEmphMet = 0;
        midiEmphCho = -32;
    } else {
        midiEmphMet = defaultSettings()->midiEmphMet;
        midiEmphCho = defaultSettings()->midiEmphCho;
    }
}

quint32 TProgramSettings::effectiveMediaItemSizeLimit() const
{
    // A cloud reply without a limit leaves the local one in force rather than refusing every file.
    return databaseCloud && cloudMediaItemSizeLimit > 0 ? quint32(cloudMediaItemSizeLimit) : mediaItemSizeLimit;
}

quint32 TProgramSettings::effectiveMediaItemSizeWarningLimit() const
{
    return databaseCloud && cloudMediaItemSizeWarningLimit > 0 ? quint32(cloudMediaItemSizeWarningLimit)
                                                                : mediaItemSizeWarningLimit;
}

bool TProgramSettings::isMicrophoneSetUp(const QString &deviceName) const
{
    return microphoneVolumes.contains(deviceName);
}

bool TProgramSettings::canLogout() const
{
    // Reads the security level from the shared instance rather than from this object. Only levels
    // 2 and 3 allow logout, and never inside an LTI launch.
    const int level = instance()->securityLevel;
    return (level == 2 || level == 3) && !ltiLaunch;
}

// Replaces the proxy for the whole application. With the proxy disabled it sets NoProxy, so an
// earlier proxy does not stay in effect.
void TProgramSettings::applyProxy() const
{
    QNetworkProxy networkProxy(QNetworkProxy::NoProxy);
    if (proxy.enabled) {
        networkProxy = QNetworkProxy(proxy.type != 0 ? QNetworkProxy::Socks5Proxy : QNetworkProxy::HttpProxy,
                                     proxy.host, proxy.port);
        if (proxy.useAuth) {
            networkProxy.setUser(proxy.userName);
            networkProxy.setPassword(proxy.password);
        }
    }
    QNetworkProxy::setApplicationProxy(networkProxy);
}

void TProgramSettings::takeCloudSession(const TCloudSessionInfo &session)
{
    cloudUserNum = session.userNum;
    cloudHost = session.url;
    cloudLoginName = session.loginName;
    cloudPassword = session.password;
    cloudSessionId = session.sessionId;
    cloudDownloadUrls = session.downloadUrls;
    cloudMediaItemSizeLimit = session.mediaItemSizeLimit;
    cloudMediaItemSizeWarningLimit = session.mediaItemSizeWarningLimit;
    ltiLaunch = session.ltiDataPresent;
    // The LTI parameters are parsed from the session's XML into ltiLaunchParams.
    TLtiLaunchParams::readXml(ltiLaunchParams, session.ltiData);
    cloudBrowserEnabled = session.browserEnabled;
    cloudLmsLaunchChooser = session.lmsLaunchChooser;
    // Reset first, so a session that lists no matching program leaves an empty entry instead of
    // the previous one. Only the first entry whose non-negative programId equals appNum() is
    // taken.
    cloudProgram = TCloudProgramInfo();
    for (const TCloudProgramInfo &program : session.programs) {
        if (program.programId >= 0 && program.programId == appNum()) {
            cloudProgram = program;
            break;
        }
    }
}

// True when the cloud browser is on but neither topics nor the library have been loaded yet;
// hasBrowserContent is the opposite case under the same cloud conditions.
bool TProgramSettings::needsBrowserContent() const
{
    return databaseCloud && cloudBrowserEnabled && browserTopics.isEmpty() && !browserLibrary;
}

bool TProgramSettings::hasBrowserContent() const
{
    return databaseCloud && cloudBrowserEnabled && (!browserTopics.isEmpty() || browserLibrary);
}

bool TProgramSettings::newCourseForBrowser() const
{
    return hasBrowserContent() ? ltiLaunch : false;
}

// Without browser content there is no choice. In an LTI launch the cloud decides; otherwise the
// choice is always shown.
bool TProgramSettings::showsPlatformChoice() const
{
    if (!hasBrowserContent())
        return false;
    return ltiLaunch ? cloudLmsLaunchChooser : true;
}

TChordNaming TProgramSettings::chordSymbolStyle() const
{
    TChordNaming naming;
    naming.figuredBass = !langChoPro;
    return naming;
}

// Outside the cloud browser the library is always available; inside it, only once the loaded
// content grants it.
bool TProgramSettings::browserLibraryAvailable() const
{
    return !databaseCloud || !cloudBrowserEnabled || browserLibrary;
}

QSet<int> TProgramSettings::browserTopicSet() const
{
    return databaseCloud && cloudBrowserEnabled ? browserTopics : QSet<int>();
}

// Expects a JSON object with an optional boolean "library" and an array "topics". On a parse
// error, the text is cut at its first NUL byte before it is appended to the error details.
bool TProgramSettings::loadBrowserContent(TTaskResult &result, const QByteArray &content)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError) {
        QByteArray shown = content;
        const int zero = shown.indexOf('\0');
        if (zero >= 0)
            shown.truncate(zero);
        return result.set(QCoreApplication::translate("TProgramSettings", "Error loading browser content at offset %1.")
                              .arg(error.offset),
                          TTaskResult::etGeneralError,
                          error.errorString() + QStringLiteral("\n\n") + QString::fromUtf8(shown));
    }
    if (!doc.isObject())
        return result.set(QCoreApplication::translate("TProgramSettings", "Browser content is not an object."),
                          TTaskResult::etGeneralError);
    const QJsonObject root = doc.object();
    browserLibrary = root.value(QStringLiteral("library")).toBool(false);
    browserTopics.clear();
    // A missing or non-array "topics" gives an empty array, which leaves browserTopics empty.
    const QJsonArray topics = root.value(QStringLiteral("topics")).toArray();
    for (const QJsonValue &topic : topics) {
        // Only whole numbers that fit an int count; anything else (fractions, texts, huge values) is 0.
        const double number = topic.toDouble(0);
        const bool whole = number >= double(std::numeric_limits<int>::min())
                           && number <= double(std::numeric_limits<int>::max()) && number == std::trunc(number);
        // Duplicates collapse in the set. For example, topics [3, 3.5, "7"] yield {3, 0}, because
        // both 3.5 and the text "7" become 0.
        browserTopics.insert(whole ? int(number) : 0);
    }
    return true;
}

// Replaces the name but keeps the '~' marker if it was set; the same name again changes nothing.
void TProgramSettings::setReportPaper(const QString &paper)
{
    if (reportPaperName() == paper)
        return;
    const bool endless = reportPaper.contains(QLatin1Char('~'));
    reportPaper = endless ? paper + QLatin1Char('~') : paper;
    databaseSettingsChanged = true;
}
