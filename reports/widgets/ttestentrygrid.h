#pragma once
// The entries of one test attempt with their topic, level, question count, time against the limit and
// scores, and the whole attempt's totals in the summary header. The columns follow the test's score
// display: 1 shows question and detailed scores, 2 detailed scores only. Filling also leaves the two
// whole-test percentages ("66.67") for the results form's large figures.
#include "reports/widgets/treportgrid.h"

#include <QList>
#include <QString>

class TTestEntryGrid : public TReportGrid
{
    Q_OBJECT
public:
    explicit TTestEntryGrid(QWidget *parent = nullptr);
    ~TTestEntryGrid() override;

    // 1 or 2 choose the columns; any other value keeps them and only re-applies the headers.
    void setLayout(int scoreDisplay);
    // Reads the executed report query (runReport) into the rows and totals.
    void fill(int scoreDisplay);

    QList<int> translatedTests;
    QString questionScoreText() const { return m_questionScoreText; }
    QString detailedScoreText() const { return m_detailedScoreText; }

    int questionScoreColumn() const { return m_questionScore; }
    int detailedScoreColumn() const { return m_detailedScore; }

private:
    void applyHeaders();

    QString m_questionScoreText;
    QString m_detailedScoreText;
    int m_scoreDisplay = 2;
    int m_questionScore = -1;
    int m_questionMarks = -1;
    int m_questionPercent = -1;
    int m_detailedScore = -1;
    int m_detailedMarks = -1;
    int m_detailedPercent = -1;
};
