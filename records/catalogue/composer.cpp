/*
 * Composer records and their process-wide list. The column table maps each field to C_COMPOSER and
 * counts a composer that is not editable as supplied. For such composers it writes the stored
 * names, and translate shows translated ones. TComposerData loads every row, translates the names
 * and sorts, and then serves lookups, display names and choice lists. saveAll writes changed
 * records through the list's own save on a new query.
 */
#include "records/catalogue/composer.h"

#include "database/translationcontext.h"

#include <algorithm>

const TColumnTable<TComposerItem> &TComposerItem::columns()
{
    // The table is built once, on the first call, by the lambda.
    static const TColumnTable<TComposerItem> table = [] {
        TColumnTable<TComposerItem> t;
        t.key("COMPOSER_NUM", &TComposerItem::COMPOSER_NUM);
        // A composer that is not editable writes its stored names, never their translations.
        t.text("NAME_FIRST", &TComposerItem::firstName).stored(&TComposerItem::storedFirstName);
        t.text("NAME_LAST", &TComposerItem::lastName).stored(&TComposerItem::storedLastName);
        t.date("DATE_BIRTH", &TComposerItem::DATE_BIRTH);
        t.date("DATE_DEATH", &TComposerItem::DATE_DEATH);
        // A period of 0 is written as null.
        t.integer("MUSIC_PERIOD", &TComposerItem::MUSIC_PERIOD).nullIf(0);
        t.boolean("EDITABLE", &TComposerItem::EDITABLE);
        t.text("URL", &TComposerItem::URL);
        // An empty country is written as null.
        t.text("COUNTRY_BIRTH", &TComposerItem::COUNTRY_BIRTH).nullWhenEmpty();
        t.setSupplied([](const TComposerItem &c) { return !c.EDITABLE; });
        return t;
    }();
    return table;
}

void TComposerItem::bindValues(TSqlQuery &query, bool keysOnly) const
{
    columns().bind(query, *this, keysOnly);
}

QString TComposerItem::displayName(bool lastNameFirst) const
{
    // Without a first name only the last name is shown. Otherwise "Bach, Johann" or "Johann Bach",
    // chosen by lastNameFirst.
    if (firstName.isEmpty())
        return lastName;
    if (lastNameFirst)
        return QStringLiteral("%1, %2").arg(lastName, firstName);
    return QStringLiteral("%1 %2").arg(firstName, lastName);
}

int TComposerItem::age(const QDate &birth, const QDate &death)
{
    if (!birth.isValid())
        return -1;
    const QDate end = death.isValid() ? death : QDate::currentDate();
    // Whole years: a year counts once its birthday is reached. Days divided by 365 would ignore the
    // leap days and give a long life its next year up to a few weeks before the birthday.
    int years = end.year() - birth.year();
    // Example: born in month 5 on day 10, with the end forty years later in month 5 on day 9,
    // gives 40 - 1 = 39.
    if (end.month() < birth.month() || (end.month() == birth.month() && end.day() < birth.day()))
        --years;
    return years;
}

void TComposerItem::translate()
{
    // Editable composers keep their names as entered.
    if (EDITABLE)
        return;
    firstName = translateInNamedContext("c_composer.name_first", storedFirstName);
    lastName = translateInNamedContext("c_composer.name_last", storedLastName);
}

TComposerData &TComposerData::instance()
{
    static TComposerData data;
    return data;
}

bool TComposerData::load(TTaskResult &result, const QSqlDatabase &connection)
{
    // Cleared first so that a reload replaces the composers rather than adding to them.
    clear();
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("SELECT * FROM C_COMPOSER")))
        return false;
    const auto positions = TComposerItem::columns().positions(query.record());
    while (query.next()) {
        auto *composer = new TComposerItem;
        TComposerItem::columns().read(query, positions, *composer);
        append(composer);
    }
    translate();
    return true;
}

void TComposerData::translate()
{
    for (TComposerItem *composer : items)
        composer->translate();
    // Sorting comes after translation because the translated names decide the order.
    sort(true);
}

void TComposerData::sort(bool lastNameFirst)
{
    std::sort(items.begin(), items.end(), [lastNameFirst](const TComposerItem *a, const TComposerItem *b) {
        const QString &a1 = lastNameFirst ? a->lastName : a->firstName;
        const QString &b1 = lastNameFirst ? b->lastName : b->firstName;
        int order = a1.compare(b1, Qt::CaseInsensitive);
        // Names equal on the first key are ordered by the other name. When both are equal, the
        // higher composer number comes first, so the order does not depend on the unstable
        // std::sort.
        if (order == 0)
            order = (lastNameFirst ? a->firstName : a->lastName).compare(lastNameFirst ? b->firstName : b->lastName,
                                                                         Qt::CaseInsensitive);
        if (order != 0)
            return order < 0;
        return a->COMPOSER_NUM > b->COMPOSER_NUM;
    });
}

TComposerItem *TComposerData::findComposer(int number) const
{
    for (TComposerItem *composer : items)
        if (composer->COMPOSER_NUM == number)
            return composer;
    return nullptr;
}

QString TComposerData::composerName(int number, bool lastNameFirst) const
{
    // Numbers below 1 give an empty name without searching.
    if (number < 1)
        return QString();
    const TComposerItem *composer = findComposer(number);
    return composer ? composer->displayName(lastNameFirst) : QString();
}

TIntTextList TComposerData::choices(bool lastNameFirst, bool withNotApplicable) const
{
    TIntTextList list;
    for (const TComposerItem *composer : items)
        list.append(TIntText(composer->COMPOSER_NUM, composer->displayName(lastNameFirst)));
    sortNumberNames(list);
    // Prepended after sorting, so "Not applicable" with number 0 always heads the list.
    if (withNotApplicable)
        list.prepend(TIntText(0, tr("Not applicable")));
    return list;
}

int TComposerData::newComposerNumber(TTaskResult &result, const QSqlDatabase &connection)
{
    TSqlQuery query(connection);
    return query.getTableKey(result, QStringLiteral("C_COMPOSER"));
}

bool TComposerData::saveAll(TTaskResult &result, const QSqlDatabase &connection)
{
    TSqlQuery query(connection);
    return save(result, query);
}
