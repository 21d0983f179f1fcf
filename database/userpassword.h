#pragma once
// Decides whether a typed password matches the text stored in G_USER.PASS_WORD: an argon2i hash in
// the reference library's encoded form, or (in rows written before hashing) the password trimmed and
// in upper case.
#include <QString>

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

    static TUserPassword *create(bool localDatabase);

    int verify(const QString &typed, const QString &stored) const;
    static bool isMatch(int code) { return code == Match || code == MatchRewrite || code == MatchMustChange; }
    bool matches(const QString &typed, const QString &stored) const { return isMatch(verify(typed, stored)); }
    virtual QString encode(const QString &password) const = 0;

    // Typed and stored passwords are compared in this form: surrounding white space removed.
    static QString normalised(const QString &password) { return password.trimmed(); }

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
