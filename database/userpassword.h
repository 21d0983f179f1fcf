#pragma once
// Decides whether a typed password matches the text stored in G_USER.PASS_WORD: an argon2i hash in
// the reference library's encoded form, or (in rows written before hashing) the password trimmed and
// in upper case. Passwords compare without regard to case: the hash is made of the normalised form
// (trimmed, upper case) and a typed password is normalised the same way before it is checked.
#include <QString>

#include <memory>

class TUserPassword
{
public:
    enum Result {
        Match = 0,
        NoMatch = 1,
        MatchRewrite = 2,        // matches a plain stored text: store it again as a hash
        MatchMustChange = 3,     // matches a plain stored text the verifier does not accept
        InvalidHash = 4
    };

    explicit TUserPassword(bool acceptsPlainText) : acceptsPlainText(acceptsPlainText) {}
    virtual ~TUserPassword();

    static std::unique_ptr<TUserPassword> create(bool localDatabase);

    int verify(const QString &typed, const QString &stored) const;
    static bool isMatch(int code) { return code == Match || code == MatchRewrite || code == MatchMustChange; }
    bool matches(const QString &typed, const QString &stored) const { return isMatch(verify(typed, stored)); }
    virtual QString encode(const QString &password) const = 0;

    // Typed and stored passwords are compared in this form: surrounding white space removed, upper case
    // (full Unicode: "straße" and "STRASSE" are one password).
    static QString normalised(const QString &password) { return password.trimmed().toUpper(); }

    // An argon2i hash of the text exactly as given, with a random salt; empty when hashing fails.
    static QString hashText(const QString &text);
    // Whether the text exactly as given is the one hashed in an argon2i encoded hash.
    static bool hashMatches(const QString &text, const QString &encoded);

    bool acceptsPlainText;

    class Local;
};

class TUserPassword::Local : public TUserPassword
{
public:
    Local() : TUserPassword(true) {}
    // An argon2i encoded hash of the normalised password with a random salt.
    QString encode(const QString &password) const override;
};
