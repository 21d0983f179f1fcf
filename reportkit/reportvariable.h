#pragma once
// A named running aggregate over the rows of a report (count, sum, average, standard deviation,
// minimum, maximum), reset when its scope starts again. Its value is the result; its id the name.
//
// An aggregate that has taken no value yet shows no value (an invalid QVariant) instead of a figure
// that is no result: an average of nothing, a minimum or maximum of nothing. A maximum starts from the
// initial value only when one other than 0 is set, so data that are all negative give their maximum.
#include "reportkit/reportdata.h"

#include <QList>
#include <QString>
#include <QVariant>

class RKReportDataSource;

class RKReportVariable : public RKReportData
{
public:
    enum FunctionType { Count = 0, Sum = 1, Average = 2, Std = 3, Min = 4, Max = 5, System = 6 };
    enum Scope { ReportScope = 0, PageScope = 1, GroupScope = 2 };
    // How a value is taken: 0 a new row, 1 a row taken back (page break), 2 a row given again.
    enum UpdateMode { TakeRow = 0, TakeBack = 1, GiveAgain = 2 };

    RKReportVariable();

    int funcType() const { return m_funcType; }
    void setFuncType(int type) { m_funcType = type; }
    // "COUNT" ... "MAX" in any case; any other name ("SYSTEM" included) gives count.
    void setFuncTypeName(const QString &name);
    QString funcTypeName() const;
    int scope() const { return m_scope; }
    void setScope(int scope) { m_scope = scope; }
    // "REPORT", "PAGE", "GROUP" in any case; any other name gives report.
    void setScopeName(const QString &name);
    QString scopeName() const;

    // Field reference or script expression evaluated for each row.
    QString expression() const { return m_expression; }
    void setExpression(const QString &expression) { m_expression = expression; }
    // The source whose row last updated the variable (not owned).
    RKReportDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(RKReportDataSource *source) { m_dataSource = source; }

    // 1.79769e308 for min, the initial count for count, the initial value otherwise.
    double initValue() const;
    // Whole for count (held within the range of an int; 0 for no number), as given for the others.
    void setInitValue(double value);
    // Sets the result directly (the director restoring variables).
    void setNumericValue(double value);

    void update(const QVariant &value, int mode);
    void updateWithLastValue(int mode) { update(m_lastValue, mode); }
    void reset();

    double accumulator() const { return m_accumulator; }
    int count() const { return m_count; }
    const QList<double> &values() const { return m_values; }
    QVariant lastValue() const { return m_lastValue; }

private:
    void setResult();

    int m_funcType = Count;
    int m_scope = ReportScope;
    RKReportDataSource *m_dataSource = nullptr;
    QString m_expression;
    double m_accumulator = 0;
    int m_count = 0;
    QList<double> m_values;
    double m_initValue = 0;
    int m_initCount = 0;
    QVariant m_lastValue;
    // Min and max: whether any value has been taken since the last reset.
    bool m_hasValue = false;
};
