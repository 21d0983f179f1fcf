#pragma once
// Countries (G_COUNTRY) and the machine's country, used to offer courses and syllabi by country.
#include "database/datarecord.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QLocale>
#include <QSqlDatabase>
#include <QString>

class TTaskResult;
class TCountry;

// The process-wide list, filled by the start-up sequence.
using TCountryList = TOwnedPointerList<TCountry>;
TCountryList &countryList();

class TCountry
{
    Q_DECLARE_TR_FUNCTIONS(TCountry)
public:
    static bool load(TCountryList &list, TTaskResult &result, const QSqlDatabase &connection);
    static TCountry *findCountry(const TCountryList &list, const QString &iso);
    static int indexOfIso(const TCountryList &list, const QString &iso);
    static TCountry *findByPrintableName(const TCountryList &list, const QString &name);
    static int indexOfPrintableName(const TCountryList &list, const QString &name);
    static void fillComboBox(const TCountryList &list, QComboBox *box);
    static void clearList(TCountryList &list) { list.clear(); }
    // Whether a text is a two-letter country code (ASCII letters only, in any case): the one check
    // before a code reaches an SQL text.
    static bool isCountryCode(const QString &code);
    QString validate() const;

    // The two-letter country code of the system locale (GB for en_GB). A locale without a territory
    // (the C or POSIX locale, or a bare language) never gives a code: the configured default is used.
    static QString systemCountryCode();
    // The same for the application's default locale.
    static QString defaultLocaleCountryCode();
    // The same rule for a given locale.
    static QString countryCodeOf(const QLocale &locale);
    // The code used when the locale names no territory; "US" until configured.
    static QString defaultCountryCode();
    // Accepts only a two-letter code (stored upper-cased); anything else leaves the default unchanged
    // and returns false.
    static bool setDefaultCountryCode(const QString &code);

    QString ISO;
    QString COUNTRY_NAME;
    QString PRINTABLE_COUNTRY_NAME;
    QString ISO3;
    int NUMCODE = 0;
};

inline QString systemCountryCode()
{
    return TCountry::systemCountryCode();
}
