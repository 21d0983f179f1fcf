#pragma once
// Decides whether a typed password matches the text stored in G_USER.PASS_WORD: an argon2id hash (or
// an argon2i one written by earlier versions) in the reference library's encoded form, or (in rows
// written before hashing) the password trimmed and in upper case. Passwords compare without regard
// to case: the hash is made of the normalised form (trimmed, upper case) and a typed password is
// normalised the same way before it is checked.
#include <QString>

#include <memory>

class TUserPassword
{
public:
    enum Result {
        Match = 0,
        NoMatch = 1,
        MatchRewrite = 2,        // matches a plain stored text or an older hash: store it again as a hash
        MatchMustChange = 3,     // matches a plain stored text the verifier does not accept
        InvalidHash = 4
    };

    // New hashes: argon2id, 19 MiB, two passes, one lane (the current guidance for password storage).
    static constexpr unsigned hashTimeCost = 2;
    static constexpr unsigned hashMemoryKiB = 19 * 1024;
    static constexpr unsigned hashParallelism = 1;
    // Hashes of earlier versions: argon2i, 4 MiB, three passes, one lane.
    static constexpr unsigned olderHashTimeCost = 3;
    static constexpr unsigned olderHashMemoryKiB = 4 * 1024;

    // The hashes one verification ran: of today's parameters, and any other (of earlier versions or
    // of a lower cost).
    struct Spent
    {
        int current = 0;
        int older = 0;
    };

    // `acceptsEmpty`: whether an empty password may match (an empty stored text); only where
    // passwords are optional, never on a database of this program's own.
    explicit TUserPassword(bool acceptsPlainText, bool acceptsEmpty = false)
        : acceptsPlainText(acceptsPlainText), acceptsEmpty(acceptsEmpty)
    {
    }
    virtual ~TUserPassword();

    static std::unique_ptr<TUserPassword> create(bool localDatabase);

    // Adds the hashes it ran to spent, when given.
    int verify(const QString &typed, const QString &stored, Spent *spent = nullptr) const;
    static bool isMatch(int code) { return code == Match || code == MatchRewrite || code == MatchMustChange; }
    bool matches(const QString &typed, const QString &stored) const { return isMatch(verify(typed, stored)); }
    virtual QString encode(const QString &password) const = 0;

    // Typed and stored passwords are compared in this form: surrounding white space removed, upper case
    // (full Unicode: "straße" and "STRASSE" are one password).
    static QString normalised(const QString &password) { return password.trimmed().toUpper(); }

    // A hash of the text exactly as given (argon2id at the parameters above), with a random salt; empty
    // when hashing fails.
    static QString hashText(const QString &text);
    // Whether the text exactly as given is the one hashed in an argon2id or argon2i encoded hash.
    static bool hashMatches(const QString &text, const QString &encoded);
    // Whether a stored text is a hash as new ones are made: argon2id, at least the parameters above.
    static bool isCurrentHash(const QString &stored);
    // A check of a typed password spends what verifying a user with a hash of today and one with a
    // hash of earlier versions would (argon2i hashes are verified for the password normalised and, when
    // that differs, as typed): whatever the users found and their stored texts, it takes the same time.
    static Spent checkSpending(const QString &typed);
    // Spends, matching nothing, what the check spends on hashes of the kind past what its
    // verifications spent.
    enum HashKind { CurrentHashes, OlderHashes };
    static void spendVerificationTime(const QString &typed, const Spent &spent, HashKind kind);

    bool acceptsPlainText;
    bool acceptsEmpty;

    class Local;
};

class TUserPassword::Local : public TUserPassword
{
public:
    explicit Local(bool acceptsEmpty = false) : TUserPassword(true, acceptsEmpty) {}
    // An argon2id encoded hash of the normalised password with a random salt.
    QString encode(const QString &password) const override;
};
