/*
 * Fills a report grid from the rows of the query member, one row per test entry, and puts totals
 * into the summary's header items. setLayout picks the column count and the positions of the score
 * columns, with -1 meaning the column is absent. fill reads the columns by name, writes the rows,
 * adds up the totals and keeps the overall percentage texts in m_detailedScoreText and
 * m_questionScoreText. The query must be executed before fill.
 */
#include "reports/widgets/ttestentrygrid.h"

#include "database/translationcontext.h"
#include "ui/uiutils.h"
#include "uiwidgets/ttablewidget.h"

#include <QHeaderView>
#include <QSqlRecord>
#include <QTableWidgetItem>

namespace {
// Level names this long or longer also show as the cell's tool tip.
const int LongLevelName = 21;
// ENTRY_TYPE of an entry of library questions: its title stands for topic and level.
const int LibraryEntry = 4;
} // namespace

TTestEntryGrid::TTestEntryGrid(QWidget *parent) : TReportGrid(parent)
{
    reportBody->setObjectName(QStringLiteral("testEntriesBody"));
    // Starts in layout 2, which shows the detailed score only.
    setLayout(2);
}

TTestEntryGrid::~TTestEntryGrid() = default;

void TTestEntryGrid::setLayout(int scoreDisplay)
{
    // Layout 1 has 10 columns, with question score, marks and percent in 4–6 and detailed in 7–9.
    // Layout 2 has 7 columns, with only the detailed ones in 4–6. Any other value keeps the
    // previous columns but is still stored.
    if (scoreDisplay == 1) {
        setColumnCount(10);
        m_questionScore = 4;
        m_questionMarks = 5;
        m_questionPercent = 6;
        m_detailedScore = 7;
        m_detailedMarks = 8;
        m_detailedPercent = 9;
    } else if (scoreDisplay == 2) {
        setColumnCount(7);
        m_questionScore = m_questionMarks = m_questionPercent = -1;
        m_detailedScore = 4;
        m_detailedMarks = 5;
        m_detailedPercent = 6;
    }
    m_scoreDisplay = scoreDisplay;
    applyHeaders();
}

void TTestEntryGrid::applyHeaders()
{
    setColumnHeader(0, tr("Entry"), 0, LeftAligned);
    setColumnHeader(1, tr("Level"), 0, LeftAligned);
    setColumnHeader(2, tr("Questions"), 80, Centred);
    setColumnHeader(3, tr("Minutes"), 80, Centred);
    addQuestionsScoreColumns(m_questionScore, true, false, true);
    addDetailedScoreColumns(m_detailedScore, true, m_scoreDisplay == 2);
}

void TTestEntryGrid::fill(int scoreDisplay)
{
    setLayout(scoreDisplay);
    const QSqlRecord record = query.record();
    // Looks up each column by name; a name the statement lacks gives -1.
    auto column = [&record](const char *name) { return record.indexOf(QLatin1String(name)); };
    const int cTest = column("TEST_NUM"), cType = column("ENTRY_TYPE"), cTitle = column("ENTRY_TITLE"),
              cSyllabus = column("SYLLABUS_NAME"), cTopic = column("TOPIC_NAME"), cLevel = column("LEVEL_NAME"),
              cQuestions = column("ENTRY_QUESTIONS"), cMarks = column("MARKS"),
              cComplexCorrect = column("COMPLEX_CORRECT"), cComplexTotal = column("COMPLEX_TOTAL"),
              cComplexMarks = column("COMPLEX_MARKS"), cCorrect = column("CORRECT"), cAttempted = column("ATTEMPTED"),
              cCorrectMarks = column("CORRECT_MARKS"), cSpent = column("ENTRY_TIME_SPENT_SECONDS"),
              cLimit = column("ENTRY_TIME_LIMIT_SECONDS");
    // A column the statement lacks reads as 0 or empty.
    auto intAt = [this](int c) { return c < 0 ? 0 : query.value(c).toInt(); };
    auto textAt = [this](int c) { return c < 0 ? QString() : query.value(c).toString().trimmed(); };

    // The summary is sized to its header row, because the totals are placed there as header items.
    reportSummary->setFixedHeight(reportSummary->horizontalHeader()->height() + 4);
    TUpdatesDisabler noUpdates(this);
    setUpdating(true);
    // Rows are cleared and then added one at a time, because the row count is not known ahead of
    // time.
    reportBody->setRowCount(0);

    qint32 questions = 0, complexCorrect = 0, complexTotal = 0, complexMarks = 0, correct = 0, attempted = 0,
           spent = 0, marks = 0, correctMarks = 0;
    int row = 0;
    // An inactive query gives no rows, and the totals stay 0.
    while (query.isActive() && query.next()) {
        QString syllabus = textAt(cSyllabus), topic = textAt(cTopic), level = textAt(cLevel);
        // Names are translated only for tests listed in translatedTests, matched by TEST_NUM.
        if (translatedTests.contains(intAt(cTest))) {
            syllabus = translateInNamedContext("g_syllabus.syllabus_name", syllabus);
            level = translateInNamedContext("g_level.level_name", level);
            topic = translateInNamedContext("g_topics.topic_name", topic);
        }
        reportBody->setRowCount(row + 1);
        // A library entry's title spans the Entry and Level columns.
        if (intAt(cType) == LibraryEntry) {
            reportBody->setItem(row, 0, new QTableWidgetItem(textAt(cTitle)));
            reportBody->setSpan(row, 0, 1, 2);
        } else {
            // The Entry cell shows the topic above the syllabus.
            reportBody->setItem(row, 0, new QTableWidgetItem(topic + QLatin1Char('\n') + syllabus));
            auto *levelItem = new QTableWidgetItem(level);
            // Level names of 21 or more characters also show as a tool tip.
            if (level.size() >= LongLevelName)
                levelItem->setToolTip(level);
            reportBody->setItem(row, 1, levelItem);
        }
        const int rowQuestions = intAt(cQuestions);
        auto *count = new QTableWidgetItem(QString::number(rowQuestions));
        count->setTextAlignment(Centred);
        reportBody->setItem(row, 2, count);
        reportBody->setItem(row, 3, timeLimitItem(intAt(cSpent), intAt(cLimit), false));

        const int rowComplexCorrect = intAt(cComplexCorrect), rowComplexTotal = intAt(cComplexTotal),
                  rowComplexMarks = intAt(cComplexMarks), rowMarks = intAt(cMarks), rowCorrect = intAt(cCorrect),
                  rowAttempted = intAt(cAttempted), rowCorrectMarks = intAt(cCorrectMarks);
        // Each score cell is written only when its column exists in the current layout.
        if (m_detailedScore >= 0)
            reportBody->setItem(row, m_detailedScore, fractionItem(rowComplexCorrect, rowComplexTotal, false));
        if (m_detailedMarks >= 0)
            reportBody->setItem(row, m_detailedMarks, fractionItem(rowComplexMarks, rowMarks, false));
        if (m_detailedPercent >= 0)
            reportBody->setItem(row, m_detailedPercent, percentItem(rowComplexMarks, rowMarks, false));
        if (m_questionScore >= 0)
            reportBody->setItem(row, m_questionScore, fractionItem(rowCorrect, rowAttempted, false));
        if (m_questionMarks >= 0)
            reportBody->setItem(row, m_questionMarks, fractionItem(rowCorrectMarks, rowMarks, false));
        if (m_questionPercent >= 0)
            reportBody->setItem(row, m_questionPercent, percentItem(rowCorrectMarks, rowMarks, false));

        // Totals are summed from the same per-row values that were written to the cells.
        questions += rowQuestions;
        complexCorrect += rowComplexCorrect;
        complexTotal += rowComplexTotal;
        complexMarks += rowComplexMarks;
        correct += rowCorrect;
        attempted += rowAttempted;
        // The time column sums the time spent; the limit appears only in the row cells.
        spent += intAt(cSpent);
        marks += rowMarks;
        correctMarks += rowCorrectMarks;
        ++row;
    }

    auto *totalQuestions = new QTableWidgetItem(QString::number(questions));
    totalQuestions->setTextAlignment(Centred);
    reportSummary->setHorizontalHeaderItem(2, totalQuestions);
    reportSummary->setHorizontalHeaderItem(3, timeItem(spent, false));
    if (m_detailedScore >= 0)
        reportSummary->setHorizontalHeaderItem(m_detailedScore, fractionItem(complexCorrect, complexTotal, false));
    if (m_detailedMarks >= 0)
        reportSummary->setHorizontalHeaderItem(m_detailedMarks, fractionItem(complexMarks, marks, false));
    if (m_questionScore >= 0)
        reportSummary->setHorizontalHeaderItem(m_questionScore, fractionItem(correct, attempted, false));
    if (m_questionMarks >= 0)
        reportSummary->setHorizontalHeaderItem(m_questionMarks, fractionItem(correctMarks, marks, false));
    // The percentage items are always created, so that their text can be kept. An item is set into
    // the summary, which takes ownership, only when its column exists, and is deleted otherwise.
    QTableWidgetItem *detailedPercent = percentItem(complexMarks, marks, false);
    m_detailedScoreText = detailedPercent->text();
    if (m_detailedPercent >= 0)
        reportSummary->setHorizontalHeaderItem(m_detailedPercent, detailedPercent);
    else
        delete detailedPercent;
    QTableWidgetItem *questionPercent = percentItem(correctMarks, marks, false);
    m_questionScoreText = questionPercent->text();
    if (m_questionPercent >= 0)
        reportSummary->setHorizontalHeaderItem(m_questionPercent, questionPercent);
    else
        delete questionPercent;

    // With any rows, the first becomes current.
    if (reportBody->rowCount() > 0)
        reportBody->setCurrentCell(0, 0);
    fitFixedColumnsToValues();
    fitRows();
    setUpdating(false);
    // Emitted after updating ends, so connected code sees the new rows and the current row.
    emit itemSelectionChanged();
}
