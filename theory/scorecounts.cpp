/*
 * Implements score arithmetic and percentage text; every percentage goes through roundHalfUp, and
 * two-decimal values are rounded at hundredths of a percent.
 */
#include "theory/scorecounts.h"

#include <cmath>

int TScoreCounts::roundHalfUp(double x)
{
    return int(std::floor(x + 0.5));
}

// drillQuestions is not cleared here, although the arithmetic operators include it.
void TScoreCounts::reset()
{
    questions = attempted = correct = cxexpected = cxcorrect = cxincorrect = 0;
}

TScoreCounts &TScoreCounts::operator+=(const TScoreCounts &o)
{
    drillQuestions += o.drillQuestions;
    questions += o.questions;
    attempted += o.attempted;
    correct += o.correct;
    cxexpected += o.cxexpected;
    cxcorrect += o.cxcorrect;
    cxincorrect += o.cxincorrect;
    return *this;
}

TScoreCounts TScoreCounts::operator+(const TScoreCounts &o) const
{
    TScoreCounts sum = *this;
    sum += o;
    return sum;
}

TScoreCounts &TScoreCounts::operator-=(const TScoreCounts &o)
{
    drillQuestions -= o.drillQuestions;
    questions -= o.questions;
    attempted -= o.attempted;
    correct -= o.correct;
    cxexpected -= o.cxexpected;
    cxcorrect -= o.cxcorrect;
    cxincorrect -= o.cxincorrect;
    return *this;
}

TScoreCounts TScoreCounts::operator-(const TScoreCounts &o) const
{
    TScoreCounts d = *this;
    d -= o;
    return d;
}

bool TScoreCounts::operator==(const TScoreCounts &o) const
{
    return drillQuestions == o.drillQuestions && questions == o.questions && attempted == o.attempted
           && correct == o.correct && cxexpected == o.cxexpected && cxcorrect == o.cxcorrect
           && cxincorrect == o.cxincorrect;
}

int TScoreCounts::percent() const
{
    // Nothing attempted gives 0. 2 correct of 3: 66.67 rounds to 67.
    return attempted > 0 ? roundHalfUp(double(correct) * 100.0 / attempted) : 0;
}

float TScoreCounts::percentF() const
{
    // 2 of 3 gives 6666.67, rounded to 6667, then divided to 66.67.
    return attempted > 0 ? float(roundHalfUp(double(correct) * 10000.0 / attempted) / 100.0) : 0.0f;
}

QString TScoreCounts::ratioPercentText(int part, int whole, bool twoDecimals)
{
    // A zero or negative whole is shown as zero rather than divided by.
    if (whole <= 0)
        return twoDecimals ? QStringLiteral("0.00") : QStringLiteral("0");
    if (!twoDecimals)
        return QString::number(roundHalfUp(double(part) * 100.0 / whole));
    // Two decimals are always printed: 1 of 8 gives 1250 / 100, shown as "12.50".
    const float value = float(roundHalfUp(double(part) * 10000.0 / whole) / 100.0);
    return QString::number(double(value), 'f', 2);
}

QString TScoreCounts::percentText(bool twoDecimals) const
{
    return ratioPercentText(correct, attempted, twoDecimals);
}

QString TScoreCounts::scoreText(bool twoDecimals) const
{
    return QStringLiteral("%1 / %2 = %3%").arg(correct).arg(attempted).arg(percentText(twoDecimals));
}

int TScoreCounts::complexPercent() const
{
    const int t = complexTotal();
    // complexTotal counts only answered parts; cxexpected does not enter. A total of 0 or less is
    // returned as the result itself.
    return t > 0 ? roundHalfUp(double(cxcorrect) * 100.0 / t) : t;
}

float TScoreCounts::complexPercentF() const
{
    const int t = complexTotal();
    // As in complexPercent, a non-positive total is returned as it is.
    if (t <= 0)
        return float(t);
    return float(roundHalfUp(double(cxcorrect) * 10000.0 / double(float(t))) / 100.0);
}

QString TScoreCounts::complexPercentText(bool twoDecimals) const
{
    const int t = complexTotal();
    // Non-positive totals print the total itself, unlike ratioPercentText, which prints zero.
    if (t <= 0)
        return twoDecimals ? QString::number(double(t), 'f', 2) : QString::number(t);
    return ratioPercentText(cxcorrect, t, twoDecimals);
}

QString TScoreCounts::complexScoreText(bool twoDecimals) const
{
    return QStringLiteral("%1 / %2 = %3%").arg(cxcorrect).arg(complexTotal()).arg(complexPercentText(twoDecimals));
}

QString TScoreCounts::debugText() const
{
    return QStringLiteral("drillQuestions=%1 questions=%2 attempted=%3 correct=%4 cxexpected=%5 cxcorrect=%6 cxincorrect=%7")
        .arg(drillQuestions).arg(questions).arg(attempted).arg(correct).arg(cxexpected).arg(cxcorrect).arg(cxincorrect);
}
