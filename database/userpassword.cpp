#include "database/userpassword.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringList>

#include <argon2.h>

TUserPassword::~TUserPassword() = default;

std::unique_ptr<TUserPassword> TUserPassword::create(bool localDatabase)
{
    Q_UNUSED(localDatabase)
    return std::make_unique<Local>();
}

int TUserPassword::verify(const QString &typed, const QString &stored) const
{
    if (stored.startsWith(QLatin1String("$argon2i"))) {
        const QStringList parts = stored.split(QLatin1Char('$'));
        if (parts.size() < 3 || !parts.at(0).isEmpty() || parts.at(1) != QLatin1String("argon2i"))
            return InvalidHash;
        if (hashMatches(normalised(typed), stored))
            return Match;
        // A hash made before passwords were upper-cased holds the trimmed password as typed: it still
        // signs in, and is stored again in the normalised form.
        const QString caseKept = typed.trimmed();
        if (caseKept != normalised(typed) && hashMatches(caseKept, stored))
            return MatchRewrite;
        return NoMatch;
    }
    // Plain stored text (trimmed, upper case): accepted once, then rewritten as a hash.
    if (normalised(typed).toUpper() == stored.toUpper())
        return acceptsPlainText ? MatchRewrite : MatchMustChange;
    return NoMatch;
}

bool TUserPassword::hashMatches(const QString &text, const QString &encoded)
{
    const QByteArray hash = encoded.toLatin1();
    const QByteArray utf8 = text.toUtf8();
    return argon2i_verify(hash.constData(), utf8.constData(), size_t(utf8.size())) == ARGON2_OK;
}

QString TUserPassword::Local::encode(const QString &password) const
{
    return hashText(normalised(password));
}

QString TUserPassword::hashText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    quint32 saltWords[4];
    QRandomGenerator::system()->fillRange(saltWords);
    const uint32_t timeCost = 3;
    const uint32_t memoryCost = 1u << 12;
    const uint32_t parallelism = 1;
    const size_t hashLength = 32;
    const size_t encodedLength = argon2_encodedlen(timeCost, memoryCost, parallelism, sizeof saltWords, hashLength,
                                                   Argon2_i);
    QByteArray encoded(int(encodedLength), '\0');
    const int rc = argon2i_hash_encoded(timeCost, memoryCost, parallelism, utf8.constData(), size_t(utf8.size()),
                                        saltWords, sizeof saltWords, hashLength, encoded.data(), encodedLength);
    if (rc != ARGON2_OK)
        return QString();
    return QString::fromLatin1(encoded.constData());
}
