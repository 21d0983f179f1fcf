#pragma once
// Date ranges: the preset periods counted from today and the named ranges a school stores in
// G_DATE_RANGE, which reports and result pages filter by.
#include "core/inttext.h"
#include "database/datarecord.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlDatabase>
#include <QString>

template <typename R>
class TColumnTable;
class QAction;
class QMenu;
class QObject;

class TDateRange : public TDataRecord
{
    Q_DECLARE_TR_FUNCTIONS(TDateRange)
public:
    TDateRange() = default;
    QString keyText() const override { return QString::number(DATE_RANGE_NUM); }
    QString tableName() const override { return QStringLiteral("G_DATE_RANGE"); }
    void bindValues(TSqlQuery &query, bool keysOnly) const override;
    static const TColumnTable<TDateRange> &columns();

    QString validate() const;
    static int nameLength(const QSqlDatabase &connection);

    qint32 DATE_RANGE_NUM = 0;
    QString DATE_RANGE_NAME;
    QDate DATE_FROM;
    QDate DATE_TO;
};

class TDateRangeList : public TDataRecordList<TDateRange>
{
public:
    TDateRangeList() : TDataRecordList<TDateRange>(true) {}
    static TDateRangeList &instance();

    [[nodiscard]] bool load(TTaskResult &result, const QSqlDatabase &connection);
    TDateRange *find(int number) const;
    void datesOf(int value, QDate &from, QDate &to) const;
    QString nameOf(int value) const;
    int indexOfDuplicateName(int position) const;
    void fillMenu(QMenu *menu, const QObject *receiver, const char *slot) const;
};

enum TDateRangeKind {
    drAll = 0, drToday, drYesterday, drThisWeek, drPriorWeek, drPriorTwoWeeks, drLast7Days, drLast14Days,
    drThisMonth, drPriorMonth, drThisYear, drPriorYear, drCustom, drAddDateRange, drNoName
};

QString dateRangePresetName(int kind);
// The dates of a preset kind counted from today (the second form counts from the given day).
void dateRangePresetDates(int kind, QDate &from, QDate &to);
void dateRangePresetDates(int kind, QDate &from, QDate &to, const QDate &today);
TIntTextList dateRangePresetList();
bool isDateRangePreset(int value);
int dateRangeActionValue(const QAction *action);
