#pragma once
// The result of the test attempt a student has just finished: the test's name, its question and
// detailed scores in large type, the entries with their scores, and the printable report of the same
// results (report type 11) on request. The test runner opens it through its results-form hook when
// the test shows its results at the end.
#include "ui/velnorform.h"

#include <QSharedPointer>
#include <QSqlDatabase>

#include <memory>

class QFrame;
class QLabel;
class QPushButton;
class TClass;
class TReportParams;
class TSyllabusList;
class TTestEntryGrid;
class TUser;

struct TSingleTestResultsInput
{
    const TClass *currentClass = nullptr;
    const TUser *currentUser = nullptr;
    QSharedPointer<TSyllabusList> syllabi;
    QString countryCode;
    int testNum = 0;
    QString testName;
    bool testTranslated = false;
    int parentCourseNum = 0;    // 0 for a test taken on its own
    int parentEntryNum = 0;
    QString parentCourseName;
    int scoreDisplay = 2;       // 1 question and detailed scores, else detailed only
};

class TSingleTestResultsForm : public TVelnorForm
{
    Q_OBJECT
public:
    TSingleTestResultsForm(const TSingleTestResultsInput &input, QWidget *parent = nullptr);
    ~TSingleTestResultsForm() override;

    // Shows the form modally, then lets it go.
    static void showResults(const TSingleTestResultsInput &input, QWidget *parent);

    void retranslate() override;
    // Writes the attempt's selection into the report parameters (a fresh selection every time).
    void fillParams();

    TReportParams &params() const { return *m_params; }
    TTestEntryGrid *grid() const { return testEntries; }

    QLabel *windowCaption = nullptr;
    QPushButton *btnViewReport = nullptr;
    QFrame *frameQuestion = nullptr;
    QLabel *lblPercQuestions = nullptr;
    QLabel *lblQuestionTitle = nullptr;
    QFrame *frameDetailed = nullptr;
    QLabel *lblPercDetailed = nullptr;
    QLabel *lblDetailedTitle = nullptr;
    TTestEntryGrid *testEntries = nullptr;

public slots:
    void on_btnViewReport_clicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildWidgets();
    void loadResults();
    void applyScores();

    TSingleTestResultsInput m_input;
    std::unique_ptr<TReportParams> m_params;
    QSqlDatabase m_database;
    bool m_loaded = false;
};

class TTestRunnerBase;
// What the form shows of the attempt the runner has just finished.
TSingleTestResultsInput singleTestResultsInput(const TTestRunnerBase &runner);
