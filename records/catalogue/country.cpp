/*
 * Keeps the country table read from G_COUNTRY and the fallback code used when a locale names no
 * territory. load copies each row into a new TCountry through a column table that maps column
 * names to members. The find and index helpers search that list linearly by ISO code or printed
 * name. countryCodeOf reads the territory from a locale's name and falls back to the process-wide
 * default, which setDefaultCountryCode replaces only after isCountryCode accepts the code.
 */
#include "records/catalogue/country.h"

#include "database/columntable.h"


namespace countryimpl {
// This is the one mutable default, shared by defaultCountryCode and setDefaultCountryCode; it
// holds "US" until first changed.
QString &defaultCode()
{
    static QString code = QStringLiteral("US");
    return code;
}


const TColumnTable<TCountry> &columns()
{
    // The table is built once, on first call; load uses it to find each column's position in the
    // result and to copy a row into a TCountry.
    static const TColumnTable<TCountry> table = [] {
        TColumnTable<TCountry> t;
        t.text("ISO", &TCountry::ISO);
        t.text("COUNTRY_NAME", &TCountry::COUNTRY_NAME);
        t.text("PRINTABLE_COUNTRY_NAME", &TCountry::PRINTABLE_COUNTRY_NAME);
        t.text("ISO3", &TCountry::ISO3);
        t.integer("NUMCODE", &TCountry::NUMCODE);
        return t;
    }();
    return table;
}
} // namespace countryimpl

bool TCountry::isCountryCode(const QString &code)
{
    // Checked by hand: a pattern's "$" would also accept a code followed by a line break.
    const auto letter = [](QChar c) {
        // Only the ASCII ranges count, so an accented letter makes the code invalid.
        return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    };
    return code.size() == 2 && letter(code.at(0)) && letter(code.at(1));
}

TCountryList &countryList()
{
    static TCountryList list;
    return list;
}

bool TCountry::load(TCountryList &list, TTaskResult &result, const QSqlDatabase &connection)
{
    // The list is emptied before the query runs, so a failed query leaves the caller with an empty
    // list, not stale rows.
    list.clear();
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("select * from G_COUNTRY order by upper(COUNTRY_NAME)")))
        return false;
    // Positions are looked up once from the result's record and reused for every row.
    const auto positions = countryimpl::columns().positions(query.record());
    while (query.next()) {
        auto *country = new TCountry;
        countryimpl::columns().read(query, positions, *country);
        list.append(country);
    }
    return true;
}

TCountry *TCountry::findCountry(const TCountryList &list, const QString &iso)
{
    const int at = indexOfIso(list, iso);
    return at < 0 ? nullptr : list.at(at);
}

int TCountry::indexOfIso(const TCountryList &list, const QString &iso)
{
    // Linear search with an exact, case-sensitive comparison; the first match wins, and -1 means
    // no country has that code.
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i)->ISO == iso)
            return i;
    return -1;
}

TCountry *TCountry::findByPrintableName(const TCountryList &list, const QString &name)
{
    const int at = indexOfPrintableName(list, name);
    return at < 0 ? nullptr : list.at(at);
}

int TCountry::indexOfPrintableName(const TCountryList &list, const QString &name)
{
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i)->PRINTABLE_COUNTRY_NAME == name)
            return i;
    return -1;
}

void TCountry::fillComboBox(const TCountryList &list, QComboBox *box)
{
    box->clear();
    // Items are added in list order, so a combo index is also an index into the list.
    for (const TCountry *country : list)
        box->addItem(country->PRINTABLE_COUNTRY_NAME);
}

QString TCountry::validate() const
{
    // Fields are checked in this order and only the first failure is reported; because of
    // trimmed(), blank text counts as missing.
    if (ISO.trimmed().isEmpty())
        return tr("Each country must have an ISO (2 character) code!");
    if (COUNTRY_NAME.trimmed().isEmpty())
        return tr("Each country must have a name!");
    if (PRINTABLE_COUNTRY_NAME.trimmed().isEmpty())
        return tr("Each country must have a name as printed!");
    if (ISO3.trimmed().isEmpty())
        return tr("Each country must have an ISO (3 character) code!");
    return QString();
}

QString TCountry::countryCodeOf(const QLocale &locale)
{
    // QLocale("C") and a locale with only a language report no country of their own.
    if (locale.language() == QLocale::C || locale.country() == QLocale::AnyCountry)
        return defaultCountryCode();
    const QString name = locale.name();  // "en_US"
    const int underscore = name.indexOf(QLatin1Char('_'));
    // For "de_AT" the underscore is at 2 and mid(3, 2) gives "AT"; a name with no underscore gives
    // empty text, which fails the check below.
    const QString code = underscore < 0 ? QString() : name.mid(underscore + 1, 2);
    return TCountry::isCountryCode(code) ? code.toUpper() : defaultCountryCode();
}

QString TCountry::systemCountryCode()
{
    return countryCodeOf(QLocale::system());
}

QString TCountry::defaultLocaleCountryCode()
{
    return countryCodeOf(QLocale());
}

QString TCountry::defaultCountryCode()
{
    return countryimpl::defaultCode();
}

bool TCountry::setDefaultCountryCode(const QString &code)
{
    if (!TCountry::isCountryCode(code))
        return false;
    // The code is stored upper-cased, so "gb" becomes "GB".
    countryimpl::defaultCode() = code.toUpper();
    return true;
}
