#include "records/catalogue/country.h"

namespace countryimpl {
QString &defaultCode()
{
    static QString code = QStringLiteral("US");
    return code;
}
} // namespace countryimpl

namespace TCountry {

bool isCountryCode(const QString &code)
{
    // Checked by hand: a pattern's "$" would also accept a code followed by a line break.
    const auto letter = [](QChar c) { return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')); };
    return code.size() == 2 && letter(code.at(0)) && letter(code.at(1));
}

QString countryCodeOf(const QLocale &locale)
{
    // QLocale("C") and a locale with only a language report no country of their own.
    if (locale.language() == QLocale::C || locale.country() == QLocale::AnyCountry)
        return defaultCountryCode();
    const QString name = locale.name();  // "en_US"
    const int underscore = name.indexOf(QLatin1Char('_'));
    const QString code = underscore < 0 ? QString() : name.mid(underscore + 1, 2);
    return isCountryCode(code) ? code.toUpper() : defaultCountryCode();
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
    if (!isCountryCode(code))
        return false;
    countryimpl::defaultCode() = code.toUpper();
    return true;
}

} // namespace TCountry
