/*
 * Checks a typed password against a user's stored text and makes new stored hashes with the argon2
 * reference library. verify normalises the typed text, sends stored texts beginning "$argon2i" to
 * hashMatches (once, or twice for argon2i) and any other text to a plain comparison, and adds the
 * hashes it ran to a Spent. checkSpending gives the hashes a check should cost for a typed
 * password, and spendVerificationTime runs whatever the verifications left unspent. isCurrentHash
 * reads the cost fields of an encoded hash to decide whether a match must be stored again.
 */
#include "database/userpassword.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringList>

#include <argon2.h>

namespace {
// With the trailing "$", an argon2id hash never starts with the argon2i prefix, so hashMatches
// picks exactly one type.
const QLatin1String kArgon2iPrefix("$argon2i$");
const QLatin1String kArgon2idPrefix("$argon2id$");

// The cost parameters of an encoded hash ("m=..,t=..,p=.." part); false when there is none.
bool hashParameters(const QString &encoded, unsigned &memoryKiB, unsigned &timeCost)
{
    // The first "$" field starting with "m=" holds the costs: "m=19456,t=2,p=1" gives memoryKiB
    // 19456 and timeCost 2, and p is ignored.
    for (const QString &part : encoded.split(QLatin1Char('$'))) {
        if (!part.startsWith(QLatin1String("m=")))
            continue;
        bool memoryOk = false, timeOk = false;
        for (const QString &item : part.split(QLatin1Char(','))) {
            if (item.startsWith(QLatin1String("m=")))
                memoryKiB = item.mid(2).toUInt(&memoryOk);
            else if (item.startsWith(QLatin1String("t=")))
                timeCost = item.mid(2).toUInt(&timeOk);
        }
        return memoryOk && timeOk;
    }
    return false;
}
} // namespace

TUserPassword::~TUserPassword() = default;

std::unique_ptr<TUserPassword> TUserPassword::create(bool localDatabase)
{
    // Only the cloud's schools may make passwords optional; a database of this program needs one.
    return std::make_unique<Local>(!localDatabase);
}

int TUserPassword::verify(const QString &typed, const QString &stored, Spent *spent) const
{
    const QString normal = normalised(typed);
    if (normal.isEmpty() && !acceptsEmpty)
        return NoMatch;
    if (stored.startsWith(QLatin1String("$argon2i"))) {
        // The first part is the empty text before the leading "$"; a type other than the two, as
        // in "$argon2ix$...", returns InvalidHash without hashing.
        const QStringList parts = stored.split(QLatin1Char('$'));
        if (parts.size() < 3 || !parts.at(0).isEmpty()
            || (parts.at(1) != QLatin1String("argon2i") && parts.at(1) != QLatin1String("argon2id")))
            return InvalidHash;
        const bool older = parts.at(1) == QLatin1String("argon2i");
        Spent ran;
        // Hashes are charged to current only for argon2id at today's cost or more, and to older
        // otherwise.
        int &count = isCurrentHash(stored) ? ran.current : ran.older;
        ++count;
        int code = NoMatch;
        if (hashMatches(normal, stored)) {
            code = older || !isCurrentHash(stored) ? MatchRewrite : Match;
        } else {
            // An argon2i hash made before passwords were upper-cased holds the trimmed password as
            // typed: it still signs in, and is stored again in the normalised form. (Hashes of the
            // present form never hold another, so a wrong password costs them one hash.)
            const QString caseKept = typed.trimmed();
            // Retried only for argon2i and only when trimming alone differs from normalising:
            // typed "abc" runs two hashes, "ABC" one, the same rule checkSpending applies.
            if (older && caseKept != normal) {
                ++count;
                if (hashMatches(caseKept, stored))
                    code = MatchRewrite;
            }
        }
        if (spent) {
            spent->current += ran.current;
            spent->older += ran.older;
        }
        return code;
    }
    // Plain stored text (trimmed, upper case): accepted once, then rewritten as a hash.
    if (normal.toUpper() == stored.toUpper())
        return acceptsPlainText ? MatchRewrite : MatchMustChange;
    return NoMatch;
}

bool TUserPassword::hashMatches(const QString &text, const QString &encoded)
{
    argon2_type type;
    if (encoded.startsWith(kArgon2idPrefix))
        type = Argon2_id;
    else if (encoded.startsWith(kArgon2iPrefix))
        type = Argon2_i;
    else
        return false;
    const QByteArray hash = encoded.toLatin1();
    const QByteArray utf8 = text.toUtf8();
    return argon2_verify(hash.constData(), utf8.constData(), size_t(utf8.size()), type) == ARGON2_OK;
}

// Higher costs count as current too; argon2i does not, nor does argon2id with m below 19456, t
// below 2 or costs that fail to parse.
bool TUserPassword::isCurrentHash(const QString &stored)
{
    unsigned memoryKiB = 0, timeCost = 0;
    return stored.startsWith(kArgon2idPrefix) && hashParameters(stored, memoryKiB, timeCost)
           && memoryKiB >= hashMemoryKiB && timeCost >= hashTimeCost;
}

// Depends on the typed text alone: " pass" trims to "pass" but normalises to "PASS", so older is
// 2; "PASS" gives 1.
TUserPassword::Spent TUserPassword::checkSpending(const QString &typed)
{
    Spent spent;
    spent.current = 1;
    spent.older = typed.trimmed() != normalised(typed) ? 2 : 1;
    return spent;
}

// Runs the hashes of one kind still owed: with spent {0,0}, CurrentHashes runs one argon2id; when
// verify already ran two older hashes for " pass", OlderHashes runs none.
void TUserPassword::spendVerificationTime(const QString &typed, const Spent &spent, HashKind kind)
{
    // Well-formed hashes of today's and of the earlier parameters whose stored value (all zero bits)
    // no password gives.
    const auto standIn = [](const char *type, unsigned memoryKiB, unsigned timeCost) {
        return QStringLiteral("$%1$v=19$m=%2,t=%3,p=%4$%5$%6")
            .arg(QLatin1String(type))
            .arg(memoryKiB)
            .arg(timeCost)
            .arg(hashParallelism)
            .arg(QString(22, QLatin1Char('A')), QString(43, QLatin1Char('A')))
            .toLatin1();
    };
    // Built on first use and reused by later calls.
    static const QByteArray current = standIn("argon2id", hashMemoryKiB, hashTimeCost);
    static const QByteArray older = standIn("argon2i", olderHashMemoryKiB, olderHashTimeCost);
    const Spent wanted = checkSpending(typed);
    const QByteArray utf8 = normalised(typed).toUtf8();
    if (kind == CurrentHashes)
        for (int i = spent.current; i < wanted.current; ++i)
            (void)argon2id_verify(current.constData(), utf8.constData(), size_t(utf8.size()));
    else
        for (int i = spent.older; i < wanted.older; ++i)
            (void)argon2i_verify(older.constData(), utf8.constData(), size_t(utf8.size()));
}

QString TUserPassword::Local::encode(const QString &password) const
{
    return hashText(normalised(password));
}

QString TUserPassword::hashText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // Four 32-bit words from the system generator give a 16-byte salt.
    quint32 saltWords[4];
    QRandomGenerator::system()->fillRange(saltWords);
    const size_t hashLength = 32;
    const size_t encodedLength = argon2_encodedlen(hashTimeCost, hashMemoryKiB, hashParallelism, sizeof saltWords,
                                                   hashLength, Argon2_id);
    QByteArray encoded(int(encodedLength), '\0');
    const int rc = argon2id_hash_encoded(hashTimeCost, hashMemoryKiB, hashParallelism, utf8.constData(),
                                         size_t(utf8.size()), saltWords, sizeof saltWords, hashLength, encoded.data(),
                                         encodedLength);
    if (rc != ARGON2_OK)
        return QString();
    // fromLatin1 on a char pointer stops at the first zero byte, so unused buffer bytes never
    // reach the result.
    return QString::fromLatin1(encoded.constData());
}
