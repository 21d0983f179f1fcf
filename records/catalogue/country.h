#pragma once
// The machine's country, used to offer courses and syllabi by country.
#include <QLocale>
#include <QString>

namespace TCountry {

// The two-letter country code of the system locale (GB for en_GB). A locale without a territory
// (the C or POSIX locale, or a bare language) never gives a code: the configured default is used.
QString systemCountryCode();
// The same rule for a given locale.
QString countryCodeOf(const QLocale &locale);

// Whether a text is a two-letter country code (ASCII letters only, in any case): the one check
// before a code reaches an SQL text.
bool isCountryCode(const QString &code);

// The code used when the locale names no territory; "US" until configured.
QString defaultCountryCode();
// Accepts only a two-letter code (stored upper-cased); anything else leaves the default unchanged
// and returns false.
bool setDefaultCountryCode(const QString &code);

} // namespace TCountry

inline QString systemCountryCode()
{
    return TCountry::systemCountryCode();
}
