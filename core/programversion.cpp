#include "core/programversion.h"

#include "core/programsettings.h"

#include <QStringList>
#include <QSysInfo>

#include <mutex>

namespace programversion_detail {
TProgramVersion *g_instance = nullptr;
std::mutex g_instanceMutex;

QString displayName()
{
    // The settings name the program once the edition is set; before that the build's name stands.
    if (TProgramSettings *settings = TProgramSettings::instance(); !settings->programName().isEmpty())
        return settings->programName();
    return QStringLiteral(VELNOR_PROGRAM_NAME);
}
} // namespace programversion_detail

TProgramVersion *TProgramVersion::instance()
{
    std::lock_guard<std::mutex> lock(programversion_detail::g_instanceMutex);
    // Created on the first call; after destroyInstance the next call builds a fresh record, and
    // pointers handed out before no longer point to a live object.
    if (!programversion_detail::g_instance)
        programversion_detail::g_instance =
            new TProgramVersion(QStringLiteral(VELNOR_PROGRAM_VERSION), QStringLiteral(VELNOR_COPYRIGHT));
    return programversion_detail::g_instance;
}

void TProgramVersion::destroyInstance()
{
    std::lock_guard<std::mutex> lock(programversion_detail::g_instanceMutex);
    delete programversion_detail::g_instance;
    programversion_detail::g_instance = nullptr;
}

TProgramVersion::TProgramVersion(const QString &shortVersion, const QString &copyright)
    : m_copyright(copyright), m_shortVersion(shortVersion), m_numbers(parseVersion(shortVersion))
{
    // Built here, on the constructing (GUI) thread, so workers only ever read it.
    QString flavourWord = flavour();
    // Capitalises the first letter only: "cloud" becomes "Cloud".
    flavourWord[0] = flavourWord.at(0).toUpper();
    m_userAgent = programversion_detail::displayName() + flavourWord + QLatin1Char('/') + m_shortVersion
                  + QStringLiteral(" (%1)").arg(QSysInfo::prettyProductName());
}

QString TProgramVersion::flavour()
{
    return QStringLiteral("cloud");
}

std::array<int, 4> TProgramVersion::parseVersion(const QString &version)
{
    std::array<int, 4> numbers{{0, 0, 0, 0}};
    // Example: "3.1..7" gives the parts 3, 1, "" and 7, so {3, 1, 0, 7}; "1.2.3.4.5" drops the
    // fifth part; "2.x" gives {2, 0, 0, 0}.
    const QStringList parts = version.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    for (int i = 0; i < parts.size() && i < 4; ++i) {
        bool ok = false;
        const int value = parts.at(i).trimmed().toInt(&ok, 10);
        numbers[size_t(i)] = ok ? value : 0;
    }
    return numbers;
}
