#include "records/catalogue/country.h"

#include <QRegularExpression>

namespace countryimpl {
QString &defaultCode()
{
    static QString code = QStringLiteral("US");
    return code;
}

bool isCountryCode(const QString &code)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z]{2}$"));
    return pattern.match(code).hasMatch();
}
} // namespace countryimpl

namespace TCountry {

QString countryCodeOf(const QLocale &locale)
{
    // QLocale("C") and a locale with only a language report no country of their own.
    if (locale.language() == QLocale::C || locale.country() == QLocale::AnyCountry)
        return defaultCountryCode();
    const QString name = locale.name();  // "en_US"
    const int underscore = name.indexOf(QLatin1Char('_'));
    const QString code = underscore < 0 ? QString() : name.mid(underscore + 1, 2);
    return countryimpl::isCountryCode(code) ? code.toUpper() : defaultCountryCode();
}

QString systemCountryCode()
{
    return countryCodeOf(QLocale::system());
}

QString defaultCountryCode()
{
    return countryimpl::defaultCode();
}

bool setDefaultCountryCode(const QString &code)
{
    if (!countryimpl::isCountryCode(code))
        return false;
    countryimpl::defaultCode() = code.toUpper();
    return true;
}

} // namespace TCountry
