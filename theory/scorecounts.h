#pragma once
// The score of a drill or activity: questions asked and answered, correct answers and the parts of
// complex answers, with percentages rounded half up.
#include <QString>

class TScoreCounts
{
public:
    TScoreCounts() = default;

    void reset();
    TScoreCounts &operator+=(const TScoreCounts &other);
    void add(const TScoreCounts &other) { *this += other; }
    TScoreCounts operator+(const TScoreCounts &other) const;
    TScoreCounts &operator-=(const TScoreCounts &other);
    TScoreCounts operator-(const TScoreCounts &other) const;
    bool operator==(const TScoreCounts &other) const;

    int remaining() const { return drillQuestions - attempted; }
    int percent() const;
    float percentF() const;
    QString percentText(bool twoDecimals) const;
    QString scoreText(bool twoDecimals) const;
    int complexTotal() const { return cxcorrect + cxincorrect; }
    int complexPercent() const;
    float complexPercentF() const;
    QString complexPercentText(bool twoDecimals) const;
    QString complexScoreText(bool twoDecimals) const;
    static QString ratioPercentText(int part, int whole, bool twoDecimals);
    QString attemptedText() const { return QString::number(attempted); }
    QString debugText() const;

    // Half up: x + 0.5 truncated, the fractional rule mirrored for negative values (-2.5 gives -2).
    static int roundHalfUp(double x);

    qint32 drillQuestions = 0;
    qint32 questions = 0;
    qint32 attempted = 0;
    qint32 correct = 0;
    qint32 cxexpected = 0;
    qint32 cxcorrect = 0;
    qint32 cxincorrect = 0;
};
