/*
 * Builds a modal dialog for one finished test attempt. The constructor lays out the widgets, fills
 * report parameters from the input, runs the test-results query through the entry grid, then
 * copies the grid's scores into the large percentage labels. The same parameters are rebuilt from
 * the input for the printable report when the view button is pressed. singleTestResultsInput
 * gathers the input from a test runner, and a static initializer registers a hook with
 * TTestRunnerBase that opens the dialog for that runner.
 */
#include "reports/widgets/singletestresultsform.h"

#include "database/dbconstants.h"
#include "records/appsession.h"
#include "records/curriculum/course.h"
#include "records/schoolclass.h"
#include "records/user.h"
#include "reports/reportparams.h"
#include "reports/reportrun.h"
#include "reports/widgets/ttestentrygrid.h"
#include "runtime/activitytoolbar.h"
#include "runtime/course/testrunnerbase.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
// Looks texts up in the "SingleTestResultsForm" context rather than through tr().
QString formText(const char *text)
{
    return QCoreApplication::translate("SingleTestResultsForm", text);
}

// "66.67" shows as "66%": the figure is cut, not rounded.
QString wholePercent(const QString &text)
{
    // Text without a dot is used whole, so "100" gives "100%".
    const int dot = text.indexOf(QLatin1Char('.'));
    return QStringLiteral("%1%").arg(dot < 0 ? text : text.left(dot));
}

// The object name is what the form's style sheet selects on, so the percentage and title labels
// get their font and colour only through it.
QLabel *centredLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    return label;
}
} // namespace

TSingleTestResultsForm::TSingleTestResultsForm(const TSingleTestResultsInput &input, QWidget *parent)
    : TVelnorForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint
                              | Qt::CustomizeWindowHint),
      m_input(input),
      m_params(std::make_unique<TReportParams>(input.syllabi, input.countryCode)),
      m_database(QSqlDatabase::database(mainConnectionName, false))
{
    // isValid() is false when no connection of that name exists; in that case no open is
    // attempted.
    if (m_database.isValid() && !m_database.isOpen())
        m_database.open();
    buildWidgets();
    setWindowTitle(QStringLiteral(" "));
    windowCaption->setText(tr("Test Results - %1").arg(m_input.testName));
    // Results load in the constructor, before exec(), so a query error is reported before the
    // dialog appears, and the dialog still opens showing its placeholders.
    loadResults();
}

TSingleTestResultsForm::~TSingleTestResultsForm() = default;

void TSingleTestResultsForm::showResults(const TSingleTestResultsInput &input, QWidget *parent)
{
    auto *form = new TSingleTestResultsForm(input, parent);
    // exec() blocks until the dialog closes; the deletion is only scheduled afterwards.
    form->exec();
    form->deleteLater();
}

void TSingleTestResultsForm::buildWidgets()
{
    setObjectName(QStringLiteral("SingleTestResultsForm"));
    resize(900, 507);
    setMinimumSize(900, 0);
    // The selectors match object names given in buildWidgets and centredLabel; renaming a label
    // drops its large font.
    setStyleSheet(QStringLiteral("#lblPercQuestions, #lblPercDetailed {  color:#08b89d; font: 60pt }\n\n"
                                 "#lblQuestionTitle, #lblDetailedTitle { font: 18pt; }"));
    auto *grid = new QGridLayout(this);

    auto *top = new QHBoxLayout;
    windowCaption = new QLabel(this);
    windowCaption->setObjectName(QStringLiteral("windowCaption"));
    windowCaption->setProperty("style", QStringLiteral("heading1"));
    top->addWidget(windowCaption);
    top->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    btnViewReport = new QPushButton(this);
    btnViewReport->setObjectName(QStringLiteral("btnViewReport"));
    btnViewReport->setProperty("style", QStringLiteral("btnBlank"));
    btnViewReport->setMinimumWidth(130);
    btnViewReport->setAutoDefault(false);
    top->addWidget(btnViewReport);
    grid->addLayout(top, 0, 0, 1, 2);

    // percent and title are references to the member pointers, so each call sets the form's label
    // members as well as returning the frame.
    auto scoreFrame = [this](const char *name, QLabel *&percent, const char *percentName, QLabel *&title,
                             const char *titleName) {
        auto *frame = new QFrame(this);
        frame->setObjectName(QLatin1String(name));
        frame->setFrameShape(QFrame::NoFrame);
        auto *box = new QVBoxLayout(frame);
        percent = centredLabel(frame, percentName);
        title = centredLabel(frame, titleName);
        box->addWidget(percent);
        box->addWidget(title);
        return frame;
    };
    frameQuestion = scoreFrame("frameQuestion", lblPercQuestions, "lblPercQuestions", lblQuestionTitle, "lblQuestionTitle");
    frameDetailed = scoreFrame("frameDetailed", lblPercDetailed, "lblPercDetailed", lblDetailedTitle, "lblDetailedTitle");
    grid->addWidget(frameQuestion, 1, 0);
    grid->addWidget(frameDetailed, 1, 1);

    testEntries = new TTestEntryGrid(this);
    testEntries->setObjectName(QStringLiteral("testEntries"));
    testEntries->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    testEntries->setMinimumHeight(300);
    grid->addWidget(testEntries, 2, 0, 1, 2);

    retranslate();
    // Must come after the widgets and their object names exist: it binds on_btnViewReport_clicked
    // to the button named btnViewReport, and renaming either one breaks the click.
    QMetaObject::connectSlotsByName(this);
}

void TSingleTestResultsForm::retranslate()
{
    btnViewReport->setText(formText("View Report"));
    // Placeholder figures, replaced once results load.
    lblPercQuestions->setText(formText("60%"));
    lblQuestionTitle->setText(formText("QUESTION SCORE"));
    lblPercDetailed->setText(formText("50%"));
    lblDetailedTitle->setText(formText("DETAILED SCORE"));
    windowCaption->setText(tr("Test Results - %1").arg(m_input.testName));
    // A language change must not put the placeholders back over the loaded figures.
    if (m_loaded)
        applyScores();
}

void TSingleTestResultsForm::fillParams()
{
    TReportParams &p = *m_params;
    p.resetSelection();
    p.reportType = TReportParams::rtTestResults;
    if (m_input.currentUser) {
        p.userNum = m_input.currentUser->userNum;
        p.userText = m_input.currentUser->loginName;
    }
    p.testNum = m_input.testNum;
    p.testText = m_input.testName;
    p.courseNum = m_input.parentCourseNum;
    p.courseEntryNum = m_input.parentEntryNum;
    p.courseText = m_input.parentCourseName;
    if (m_input.currentClass) {
        p.classNum = m_input.currentClass->CLASS_NUM;
        p.classText = m_input.currentClass->CLASS_NAME;
    }
    // A test run from inside a course (parentCourseNum 12, say) selects course tests; one taken on
    // its own, with 0, selects regular tests.
    if (m_input.parentCourseNum > 0)
        p.courseTests = true;
    else
        p.regularTests = true;
    p.testAttemptLatest = true;
    if (m_input.testTranslated)
        p.translatedCourseTests.append(m_input.testNum);
}

void TSingleTestResultsForm::loadResults()
{
    fillParams();
    // The grid gets the same translated-test list the parameters were just given.
    testEntries->translatedTests = m_params->translatedCourseTests;
    TTaskResult result;
    // On failure m_loaded stays false, so neither this call nor a later retranslate writes scores
    // over the placeholders.
    if (!testEntries->runReport(*m_params, result, m_database)) {
        showTaskError(tr("Error running test entries"), result);
        return;
    }
    testEntries->fill(m_input.scoreDisplay);
    m_loaded = true;
    applyScores();
}

void TSingleTestResultsForm::applyScores()
{
    // scoreDisplay 1 shows both frames with their titles. Any other value, such as the default 2,
    // hides the question frame and the detailed title, leaving only the large detailed percentage.
    if (m_input.scoreDisplay == 1) {
        frameQuestion->show();
        lblQuestionTitle->setText(tr("Question Score"));
        lblPercQuestions->setText(wholePercent(testEntries->questionScoreText()));
        lblDetailedTitle->setText(tr("Detailed Score"));
    } else {
        frameQuestion->hide();
        lblDetailedTitle->hide();
    }
    lblPercDetailed->setText(wholePercent(testEntries->detailedScoreText()));
}

void TSingleTestResultsForm::on_btnViewReport_clicked()
{
    // Refilled from the input before each report; a failure shows the task's error.
    fillParams();
    TTaskResult result;
    if (!TReportRun::showReport(*m_params, result, this))
        showTaskError(tr("Report Error"), result);
}

void TSingleTestResultsForm::showEvent(QShowEvent *event)
{
    TVelnorForm::showEvent(event);
    // Rows are fitted after the base show, so row heights follow the widths the grid has once it
    // is shown.
    testEntries->fitRows();
}

TSingleTestResultsInput singleTestResultsInput(const TTestRunnerBase &runner)
{
    // Without a session, the class, user, syllabi and country keep their defaults. Without a
    // course, the test fields keep theirs, so scoreDisplay stays 2.
    TSingleTestResultsInput input;
    if (TAppSession *session = runner.session()) {
        input.currentClass = session->currentClass().data();
        input.currentUser = session->currentUser().data();
        input.syllabi = session->syllabusList();
        input.countryCode = session->countryCode();
    }
    if (const TCourse *test = runner.course.get()) {
        input.testNum = test->COURSE_NUM;
        input.testName = test->COURSE_NAME;
        input.testTranslated = test->isTranslated();
        input.scoreDisplay = test->SCORE_DISPLAY;
    }
    input.parentCourseNum = runner.parentCourseNum;
    input.parentEntryNum = runner.parentEntryNum;
    input.parentCourseName = runner.parentCourseName;
    return input;
}

namespace {
// The test runner shows a finished attempt in this form; installed while the program's static
// objects are made, before its entry runs.
bool installResultsForm()
{
    TTestRunnerBase::setResultsForm([](TTestRunnerBase &runner) {
        TSingleTestResultsForm::showResults(singleTestResultsInput(runner), runner.parentWindow());
    });
    return true;
}

// Initializing this constant is what calls installResultsForm during the static initialization of
// this file.
const bool resultsFormInstalled = installResultsForm();
} // namespace
