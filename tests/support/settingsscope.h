#pragma once
// Scopes that change the process-wide program settings for one test and put them back when they end.
// Header only: the test support library does not link the core library; the test programs do.
#include "core/programsettings.h"

namespace velnor::test {

// The whole settings object (password rules, security level ...), restored when the scope ends;
// `->` reaches the live settings.
class SettingsScope
{
public:
    SettingsScope() : m_saved(*TProgramSettings::instance()) {}
    ~SettingsScope() { TProgramSettings::setInstance(m_saved); }
    SettingsScope(const SettingsScope &) = delete;
    SettingsScope &operator=(const SettingsScope &) = delete;
    TProgramSettings *operator->() { return TProgramSettings::instance(); }

private:
    TProgramSettings m_saved;
};

// The edition of the settings, set for the scope.
class EditionScope
{
public:
    explicit EditionScope(int edition) : m_saved(TProgramSettings::instance()->appNum())
    {
        TProgramSettings::instance()->setAppNum(edition);
    }
    ~EditionScope() { TProgramSettings::instance()->setAppNum(m_saved); }
    EditionScope(const EditionScope &) = delete;
    EditionScope &operator=(const EditionScope &) = delete;

private:
    int m_saved;
};

} // namespace velnor::test
