#pragma once
// Practice scores: TScoreWidget shows one score ("NOT ATTEMPTED", or correct of attempted as a bar
// and a percentage, optionally the detailed score of complex answers); TScoresListWidget shows the
// signed-in user's overall score and one small score per listed level over a chosen period, summed
// from the practice statistics.
#include "core/inttext.h"
#include "theory/scorecounts.h"

#include <QDate>
#include <QFrame>
#include <QMap>
#include <QPointer>

class QLabel;
class QScrollArea;
class TAppSession;
class TScoreBarWidget;

class TScoreWidget : public QFrame
{
    Q_OBJECT
public:
    TScoreWidget(bool showDetailed, bool small, QWidget *parent = nullptr);

    void setScores(const TScoreCounts &counts);

    QLabel *scoreHeading;
    QLabel *noResultHeading;
    QLabel *detailedScoreHeading;
    QLabel *detailedScoreLabel;
    TScoreBarWidget *detailedScoreBar;
    QLabel *detailedScorePercentLabel;
    QLabel *questionScoreHeading;
    QLabel *questionScoreLabel;
    TScoreBarWidget *questionScoreBar;
    QLabel *questionScorePercentLabel;

private:
    bool m_showDetailed;
};

class TScoresListWidget : public QWidget
{
    Q_OBJECT
public:
    enum Period { All, Today, Yesterday, ThisWeek, LastWeek, Last7Days, ThisMonth, LastMonth, ThisYear, LastYear };

    TScoresListWidget(bool showDetailed, TAppSession *session, QWidget *parent = nullptr);

    void setLevels(const QList<TIntText> &levels);
    static TIntTextList periodList();
    // The first and last day of a period counted from the day (weeks run Monday to Sunday); an
    // unknown period gives an invalid start.
    static void periodDates(int period, const QDate &today, QDate &start, QDate &end);

    TScoreWidget *overallScore() const { return m_overallScore; }
    TScoreWidget *levelScore(int levelNumber) const { return m_levelScores.value(levelNumber); }

public slots:
    void refreshScores();
    void setPeriod(int period);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QMap<int, QPointer<TScoreWidget>> m_levelScores;
    TAppSession *m_session;
    int m_period = All;
    QPointer<TScoreWidget> m_overallScore;
    QPointer<QFrame> m_levelList;
    QPointer<QScrollArea> m_scrollArea;
    bool m_showDetailed;
};
