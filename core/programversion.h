#pragma once
// The running program's version record: short version and copyright (build-time constants on this
// platform), the version as four numbers, and the User-Agent text of every HTTP request.
#include <QString>

#include <array>

class TProgramVersion
{
public:
    static TProgramVersion *instance();
    static void destroyInstance();

    // Built from the given texts; instance() uses the build's constants.
    TProgramVersion(const QString &shortVersion, const QString &copyright);

    const QString &shortVersion() const { return m_shortVersion; }
    const QString &copyright() const { return m_copyright; }
    const std::array<int, 4> &numbers() const { return m_numbers; }
    int majorVersion() const { return m_numbers[0]; }
    // "<program name>Cloud/<short version> (<OS product name>)", built once.
    const QString &userAgent() const { return m_userAgent; }
    static QString flavour();

    // The four numbers of a version text: dot-separated parts (empty parts kept), each trimmed and
    // read in base 10; a missing or non-numeric part gives 0.
    static std::array<int, 4> parseVersion(const QString &version);

private:
    QString m_copyright;
    QString m_shortVersion;
    std::array<int, 4> m_numbers{{0, 0, 0, 0}};
    QString m_userAgent;
};
