/*
 * Reads and writes the drill-information password hash in the system ini file that the program
 * settings open. Each call opens its own ini object, which the unique_ptr deletes on return.
 * matches() checks typed text against the installation's hash, or the built-in one when none is
 * stored.
 */
#include "topicsframework/drillinfopassword.h"

#include "core/programsettings.h"
#include "database/userpassword.h"

#include <QSettings>

#include <memory>

namespace drillinfopasswordimpl {

const QString kKey = QStringLiteral("program/drill_info_password_hash");
// The hash of the program's default drill-information password.
const QString kDefaultHash =
    QStringLiteral("$argon2i$v=19$m=4096,t=3,p=1$+wevvSDR0X35A2g0a1zNZw$oiHcP3x5erKc+i/xG1wDPQ+UkKoR4T+TJRLG4KqPgFA");

} // namespace drillinfopasswordimpl

using namespace drillinfopasswordimpl;

namespace drillinfopassword {

QString storedHash()
{
    const std::unique_ptr<QSettings> ini(TProgramSettings::instance()->openSystemIni());
    const QString hash = ini->value(kKey).toString();
    // A missing key and an empty stored value both give the built-in hash, so removing the key
    // restores the default.
    return hash.isEmpty() ? kDefaultHash : hash;
}

bool matches(const QString &typed)
{
    // Empty text is refused before any hashing, whatever hash is stored.
    return !typed.isEmpty() && TUserPassword::hashMatches(typed, storedHash());
}

bool setPassword(const QString &password)
{
    const std::unique_ptr<QSettings> ini(TProgramSettings::instance()->openSystemIni());
    if (password.isEmpty()) {
        ini->remove(kKey);
    } else {
        const QString hash = TUserPassword::hashText(password);
        // A failed hash leaves the ini untouched and returns false without syncing.
        if (hash.isEmpty())
            return false;
        ini->setValue(kKey, hash);
    }
    ini->sync();
    // Success is judged only after sync(), so a write that fails to reach the file returns false.
    return ini->status() == QSettings::NoError;
}

} // namespace drillinfopassword
