/*
 * Keeps one running aggregate per variable. update folds each row's value into a counter,
 * accumulator and value list, and setResult then rewrites the visible value from them. reset
 * restarts from the initial value when a scope begins. Taking a row back reverses count, sum,
 * average and deviation but not minimum or maximum. The initial value is stored according to the
 * function type in effect at the time of setting, so the type must be set first.
 */
#include "reportkit/reportvariable.h"

#include "reportkit/reportutils.h"

#include <array>
#include <cmath>
#include <limits>

namespace {
// The order follows the FunctionType codes, so a code indexes its name; "SYSTEM" has a name but no
// name lookup reaches it.
const std::array<const char *, 7> kFunctionNames = {"COUNT", "SUM", "AVERAGE", "STD", "MIN", "MAX", "SYSTEM"};
const std::array<const char *, 3> kScopeNames = {"Report", "Page", "Group"};
// The start of a minimum: the double nearest 1.79769e308, a little below the largest double.
constexpr double kMinStart = 1.79769e308;

// A count is a whole number an int holds: the fraction is dropped, a value past either end of the
// range stays at that end, and one that is no number counts as 0 (a definition may give any number).
int wholeCount(double value)
{
    constexpr int most = std::numeric_limits<int>::max();
    constexpr int least = std::numeric_limits<int>::min();
    // NaN is tested first: every comparison with NaN is false, and converting it to int is
    // undefined.
    if (std::isnan(value))
        return 0;
    if (value >= double(most))
        return most;
    if (value <= double(least))
        return least;
    return int(value);
}

// A count moved by one row, held at the ends of the range.
int countedOn(int count, int step)
{
    // Adding in 64 bits keeps INT_MAX + 1 from overflowing; the result stays at INT_MAX.
    return wholeCount(double(qint64(count) + step));
}
} // namespace

RKReportVariable::RKReportVariable() : RKReportData(Number)
{
    setValue(0, Number);
}

void RKReportVariable::setFuncTypeName(const QString &name)
{
    const QString upper = name.toUpper();
    m_funcType = Count;
    // The loop stops at Max, so "SYSTEM" falls back to Count.
    for (int code = Count; code <= Max; ++code)
        if (upper == QLatin1String(kFunctionNames[size_t(code)]))
            m_funcType = code;
}

QString RKReportVariable::funcTypeName() const
{
    return m_funcType >= 0 && m_funcType < int(kFunctionNames.size())
               ? QLatin1String(kFunctionNames[size_t(m_funcType)])
               : QString();
}

void RKReportVariable::setScopeName(const QString &name)
{
    const QString upper = name.toUpper();
    m_scope = ReportScope;
    for (int code = ReportScope; code <= GroupScope; ++code)
        if (upper == QString::fromLatin1(kScopeNames[size_t(code)]).toUpper())
            m_scope = code;
}

QString RKReportVariable::scopeName() const
{
    return m_scope >= 0 && m_scope < int(kScopeNames.size()) ? QLatin1String(kScopeNames[size_t(m_scope)])
                                                             : QString();
}

double RKReportVariable::initValue() const
{
    // A minimum always starts from kMinStart, whatever initial value was set.
    if (m_funcType == Min)
        return kMinStart;
    if (m_funcType == Count)
        return m_initCount;
    return m_initValue;
}

void RKReportVariable::setInitValue(double value)
{
    // If the type changes after this call, the other field reads 0, e.g. an initial 3 set as a sum
    // becomes a count starting at 0.
    if (m_funcType == Count) {
        m_initCount = wholeCount(value);
        m_initValue = 0;
    } else {
        m_initValue = value;
        m_initCount = 0;
    }
}

void RKReportVariable::setNumericValue(double value)
{
    if (m_funcType == Count) {
        m_count = wholeCount(value);
        setValue(m_count, Number);
    } else {
        m_accumulator = value;
        m_hasValue = true;
        setValue(value, Number);
    }
}

void RKReportVariable::setResult()
{
    switch (m_funcType) {
    case Count:
        valueRef() = m_count;
        break;
    case Sum:
        valueRef() = m_accumulator;
        break;
    case Average:
        // A count of 0 or less, e.g. after taking back the only row, shows no value instead of
        // dividing by zero.
        valueRef() = m_count > 0 ? QVariant(m_accumulator / m_count) : QVariant();
        break;
    case Std:
        // The deviation is recomputed from the whole list on every update.
        valueRef() = standardDeviation(m_values);
        break;
    case Min:
    case Max:
        valueRef() = m_hasValue ? QVariant(m_accumulator) : QVariant();
        break;
    default:
        break;
    }
}

void RKReportVariable::update(const QVariant &value, int mode)
{
    // GiveAgain adds like TakeRow but does not replace the stored last value.
    const int sign = mode == TakeBack ? -1 : 1;
    // A value that is no number adds 0, yet still counts as a row.
    const double v = value.toDouble();
    switch (m_funcType) {
    case Count:
        m_count = countedOn(m_count, sign);
        break;
    case Sum:
        m_accumulator += v * sign;
        break;
    case Average:
        m_count = countedOn(m_count, sign);
        m_accumulator += v * sign;
        break;
    case Std:
        m_count = countedOn(m_count, sign);
        m_accumulator += v * sign;
        if (mode == TakeBack) {
            // Taking back removes the last appended value, so it undoes only the most recent row.
            if (!m_values.isEmpty())
                m_values.removeLast();
        } else {
            m_values.append(v);
        }
        break;
    // A minimum or maximum cannot be undone: a value taken back stays in effect.
    case Min:
        if (!m_hasValue || v < m_accumulator)
            m_accumulator = v;
        m_hasValue = true;
        break;
    case Max:
        if (!m_hasValue || v > m_accumulator)
            m_accumulator = v;
        m_hasValue = true;
        break;
    default:
        break;
    }
    setResult();
    // Only new rows are remembered, so updateWithLastValue repeats the last real row.
    if (mode == TakeRow)
        m_lastValue = value;
}

void RKReportVariable::reset()
{
    const double start = initValue();
    m_accumulator = start;
    // A minimum restarts its count at 0 instead of converting kMinStart; a count with initial
    // count 3 restarts at 3.
    m_count = m_funcType == Min ? 0 : wholeCount(start);
    m_values.clear();
    // A maximum with initial value -5 starts at -5, so a row of -10 leaves -5; with initial value
    // 0 it waits for the first row.
    m_hasValue = m_funcType == Max && m_initValue != 0;
    if ((m_funcType == Average && m_count <= 0) || m_funcType == Min || (m_funcType == Max && !m_hasValue))
        valueRef() = QVariant();
    else
        valueRef() = start;
}
