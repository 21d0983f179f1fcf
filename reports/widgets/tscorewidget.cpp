/*
 * Builds the practice-score displays. TScoreWidget stacks a heading, a "NOT ATTEMPTED" label, and
 * two score rows for the question score and the detailed score, each with a count text, a bar and
 * a percentage. One stylesheet, keyed on object names and on the skin, skinsize and smallscore
 * properties, styles them, and setScores chooses which rows are shown. TScoresListWidget puts an
 * overall TScoreWidget above a scrollable column of small per-level widgets. setLevels rebuilds
 * those widgets, and setPeriod or refreshScores sums the user's G_STATS rows per level for the
 * period, fills each level widget and adds the listed levels into the overall one. setLevels must
 * come first, because only listed levels are shown or counted.
 */
#include "reports/widgets/tscorewidget.h"

#include "database/sqlquery.h"
#include "records/appsession.h"
#include "records/user.h"
#include "uiwidgets/tscorebarwidget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSqlError>
#include <QVBoxLayout>

namespace {

// Selectors starting with *[skin=…] or *[skinsize=…] match when some ancestor widget carries that
// property value. The TScoreWidget[smallscore="true"] rules depend on the property set at the end
// of the constructor. The #names must match the object names given through label() and scoreRow.
const char *const scoreSheet = R"(
TScoreBarWidget { background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 rgba(0, 0, 0, 255), stop:1 rgba(117, 117, 117, 255));
  color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 rgba(175, 239, 48, 255), stop:1 rgba(3, 154, 1, 255));
  min-height: 36px; qproperty-borderRadius: 18; }
*[skin="theorant"] TScoreBarWidget { color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 rgba(153, 255, 255, 255), stop:1 rgba(1, 103, 154, 255)); }
*[skinsize="iphone"] TScoreBarWidget { min-height: 18px; qproperty-borderRadius: 9; }
QLabel#scoreHeading { font-size: 28px; color: #66cc00; }
*[skin="theorant"] QLabel#scoreHeading { color: #33ccff; }
*[skinsize="iphone"] QLabel#scoreHeading { font-size: 14px; }
QLabel#detailedScoreHeading, QLabel#questionScoreHeading, QLabel#noResultHeading { color: #666666; padding-left: 8px; font-size: 16px; }
*[skinsize="iphone"] QLabel#detailedScoreHeading, *[skinsize="iphone"] QLabel#questionScoreHeading, *[skinsize="iphone"] QLabel#noResultHeading { padding-left: 8px; font-size: 8px; }
QLabel#detailedScoreLabel, QLabel#questionScoreLabel { color: #666666; padding-right: 16px; font-size: 16px; }
*[skinsize="iphone"] QLabel#detailedScoreLabel, *[skinsize="iphone"] QLabel#questionScoreLabel { padding-right: 8px; font-size: 8px; }
QLabel#detailedScorePercentLabel, QLabel#questionScorePercentLabel { color: #666666; font-size: 40px; padding-left: 4px; }
*[skinsize="iphone"] QLabel#detailedScorePercentLabel, *[skinsize="iphone"] QLabel#questionScorePercentLabel { font-size: 20px; padding-left: 2px; }
TScoreWidget[smallscore="true"] TScoreBarWidget { min-height: 24px; qproperty-borderRadius: 12; }
*[skinsize="iphone"] TScoreWidget[smallscore="true"] TScoreBarWidget { min-height: 12px; qproperty-borderRadius: 6; }
TScoreWidget[smallscore="true"] QLabel#detailedScorePercentLabel, TScoreWidget[smallscore="true"] QLabel#questionScorePercentLabel { font-size: 30px; }
*[skinsize="iphone"] TScoreWidget[smallscore="true"] QLabel#detailedScorePercentLabel, *[skinsize="iphone"] TScoreWidget[smallscore="true"] QLabel#questionScorePercentLabel { font-size: 15px; }
)";

// Each label gets an object name so that the stylesheet's QLabel#name rules reach it.
QLabel *label(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

TScoreWidget::TScoreWidget(bool showDetailed, bool small, QWidget *parent) : QFrame(parent), m_showDetailed(showDetailed)
{
    setObjectName(QStringLiteral("TScoreWidget"));
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    // Small (per-level) widgets have no minimum width, while full-size ones are at least 640 px
    // wide.
    setMinimumSize(small ? 0 : 640, 10);
    setStyleSheet(QLatin1String(scoreSheet));
    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    // With SetMinimumSize, the frame's minimum size follows the layout's minimum size hint, so
    // hidden rows shrink it.
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    scoreHeading = label(this, "scoreHeading", tr("Overall score"));
    QSizePolicy headingPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The heading takes the spare width of column 0 beside the percentage column.
    headingPolicy.setHorizontalStretch(1);
    scoreHeading->setSizePolicy(headingPolicy);
    grid->addWidget(scoreHeading, 0, 0);
    noResultHeading = label(this, "noResultHeading", tr("NOT ATTEMPTED"));
    // Grid rows: 0 heading, 1 "NOT ATTEMPTED", 2–3 detailed score, 4–5 question score.
    grid->addWidget(noResultHeading, 1, 0);

    // Fills two grid rows and writes the created widgets through the reference parameters into the
    // public member pointers. Row `row` holds the heading and the right-aligned count text in
    // column 0; row `row + 1` holds the bar in column 0 and the percentage in column 1.
    auto scoreRow = [&](int row, const char *heading, const char *value, const char *bar, const char *percent,
                        const QString &headingText, QLabel *&headingLabel, QLabel *&valueLabel, TScoreBarWidget *&barWidget,
                        QLabel *&percentLabel) {
        auto *line = new QHBoxLayout;
        line->setSpacing(0);
        headingLabel = label(this, heading, headingText);
        valueLabel = label(this, value, QString());
        valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(headingLabel);
        line->addWidget(valueLabel);
        grid->addLayout(line, row, 0);
        barWidget = new TScoreBarWidget(this);
        barWidget->setObjectName(QLatin1String(bar));
        barWidget->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        // The stylesheet's qproperty-borderRadius rules can set this again by skin size and by
        // smallscore.
        barWidget->setBorderRadius(18);
        grid->addWidget(barWidget, row + 1, 0);
        percentLabel = label(this, percent, QString());
        percentLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        // A minimum width of 120 px keeps the percentage column the same width in every widget.
        percentLabel->setMinimumSize(120, 0);
        grid->addWidget(percentLabel, row + 1, 1);
    };
    scoreRow(2, "detailedScoreHeading", "detailedScoreLabel", "detailedScoreBar", "detailedScorePercentLabel",
             tr("DETAILED SCORE"), detailedScoreHeading, detailedScoreLabel, detailedScoreBar, detailedScorePercentLabel);
    scoreRow(4, "questionScoreHeading", "questionScoreLabel", "questionScoreBar", "questionScorePercentLabel",
             tr("QUESTION SCORE"), questionScoreHeading, questionScoreLabel, questionScoreBar, questionScorePercentLabel);
    detailedScoreBar->setMinimumSize(0, 36);
    questionScoreBar->setProperty("class", QString());
    setProperty("smallscore", small);
    // Starts with empty counts, so only the "NOT ATTEMPTED" label is visible.
    setScores(TScoreCounts());
}

void TScoreWidget::setScores(const TScoreCounts &counts)
{
    // An attempted count of 0 or less counts as not attempted and hides both score rows.
    const bool attempted = counts.attempted >= 1;
    noResultHeading->setVisible(!attempted);
    // The question row needs only an attempt, while the detailed row also needs showDetailed from
    // the constructor.
    for (QWidget *w : {static_cast<QWidget *>(questionScoreHeading), static_cast<QWidget *>(questionScoreLabel),
                       static_cast<QWidget *>(questionScoreBar), static_cast<QWidget *>(questionScorePercentLabel)})
        w->setVisible(attempted);
    for (QWidget *w : {static_cast<QWidget *>(detailedScoreHeading), static_cast<QWidget *>(detailedScoreLabel),
                       static_cast<QWidget *>(detailedScoreBar), static_cast<QWidget *>(detailedScorePercentLabel)})
        w->setVisible(attempted && m_showDetailed);
    if (attempted) {
        const int q = counts.percent();
        questionScoreBar->setPercent(q);
        questionScorePercentLabel->setText(QStringLiteral("%1%").arg(q));
        // For example, 7 correct of 10 attempted shows "7/10" beside the heading; the bar and the
        // percentage both use counts.percent().
        questionScoreLabel->setText(QStringLiteral("%1/%2").arg(counts.correct).arg(counts.attempted));
        if (m_showDetailed) {
            const int c = counts.complexPercent();
            detailedScoreBar->setPercent(c);
            detailedScorePercentLabel->setText(QStringLiteral("%1%").arg(c));
            // The detailed count is cxcorrect over complexTotal(), not over the attempted
            // questions.
            detailedScoreLabel->setText(QStringLiteral("%1/%2").arg(counts.cxcorrect).arg(counts.complexTotal()));
        }
    }
    // Re-runs the layout straight away, so the size hint reflects the rows just shown or hidden.
    layout()->activate();
}

// ---- the list

TScoresListWidget::TScoresListWidget(bool showDetailed, TAppSession *session, QWidget *parent)
    : QWidget(parent), m_session(session), m_showDetailed(showDetailed)
{
    // Lays out, from top to bottom, the overall score, a plain horizontal line and the scroll area
    // with the level list.
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    m_overallScore = new TScoreWidget(showDetailed, false, this);
    m_overallScore->setObjectName(QStringLiteral("overallScore"));
    m_overallScore->scoreHeading->setText(tr("Overall score"));
    TScoreCounts placeholder;
    placeholder.attempted = 100;
    placeholder.correct = 25;
    m_overallScore->setScores(placeholder);
    box->addWidget(m_overallScore);
    auto *line = new QFrame(this);
    line->setLineWidth(1);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    box->addWidget(line);
    // Created without a parent; setWidget below hands it to the scroll area.
    m_levelList = new QFrame;
    m_levelList->setFrameShape(QFrame::NoFrame);
    auto *levels = new QVBoxLayout(m_levelList);
    levels->setContentsMargins(0, 0, 0, 0);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Because the scroll area does not resize the list, resizeEvent sets its width and adjustSize
    // sets its height.
    m_scrollArea->setWidgetResizable(false);
    m_scrollArea->setWidget(m_levelList);
    m_scrollArea->setStyleSheet(QStringLiteral("QScrollArea, QFrame { background: transparent; }"));
    box->addWidget(m_scrollArea);
}

TIntTextList TScoresListWidget::periodList()
{
    // Pairs each Period value with its translated name, in enum order, for a period chooser.
    return {TIntText(All, tr("All")),           TIntText(Today, tr("Today")),
            TIntText(Yesterday, tr("Yesterday")), TIntText(ThisWeek, tr("This week")),
            TIntText(LastWeek, tr("Last week")),  TIntText(Last7Days, tr("Last 7 days")),
            TIntText(ThisMonth, tr("This month")), TIntText(LastMonth, tr("Last month")),
            TIntText(ThisYear, tr("This year")),  TIntText(LastYear, tr("Last year"))};
}

void TScoresListWidget::periodDates(int period, const QDate &today, QDate &start, QDate &end)
{
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so on a Thursday (4) this is today minus 3
    // days.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    const QDate firstOfMonth(today.year(), today.month(), 1);
    // By default a period ends today; an unknown period keeps the invalid start set next.
    end = today;
    start = QDate();
    switch (period) {
    // "All" uses a fixed early start and ends today.
    case All: start = QDate(2000, 1, 1); break;
    case Today: start = today; break;
    case Yesterday: start = end = today.addDays(-1); break;
    // "This week" runs through Sunday, so it includes days still to come.
    case ThisWeek: start = monday; end = monday.addDays(6); break;
    case LastWeek: start = monday.addDays(-7); end = monday.addDays(-1); break;
    // "Last 7 days" covers today and the six days before it, seven days in all.
    case Last7Days: start = today.addDays(-6); break;
    // The first of next month minus one day gives the month's last day, whatever the month's
    // length.
    case ThisMonth: start = firstOfMonth; end = firstOfMonth.addMonths(1).addDays(-1); break;
    // "Last month" runs from the first of the previous month to the day before this month's first.
    case LastMonth: start = firstOfMonth.addMonths(-1); end = firstOfMonth.addDays(-1); break;
    case ThisYear: start = QDate(today.year(), 1, 1); end = QDate(today.year(), 12, 31); break;
    case LastYear: start = QDate(today.year() - 1, 1, 1); end = QDate(today.year() - 1, 12, 31); break;
    default: break;
    }
}

void TScoresListWidget::setLevels(const QList<TIntText> &levels)
{
    // Old widgets are taken out of the layout and hidden now, and deleted later through the event
    // loop. The QPointer skips any already destroyed.
    for (const QPointer<TScoreWidget> &widget : qAsConst(m_levelScores))
        if (widget) {
            m_levelList->layout()->removeWidget(widget);
            widget->hide();
            widget->deleteLater();
        }
    m_levelScores.clear();
    for (int i = 0; i < levels.size(); ++i) {
        // Each level gets a small widget keyed by the level's value. If a value repeats, the map
        // keeps only the last widget for it, and refreshScores updates only that one.
        auto *widget = new TScoreWidget(m_showDetailed, true, m_levelList);
        widget->setObjectName(QStringLiteral("level%1Score").arg(i));
        // The new widgets show "NOT ATTEMPTED" until refreshScores fills them.
        widget->scoreHeading->setText(levels.at(i).text);
        m_levelList->layout()->addWidget(widget);
        m_levelScores.insert(levels.at(i).value, widget);
    }
    // The list's height is set here, because the scroll area does not resize it.
    m_levelList->adjustSize();
}

void TScoresListWidget::setPeriod(int period)
{
    // Changing the period re-reads the scores at once.
    m_period = period;
    refreshScores();
}

void TScoresListWidget::refreshScores()
{
    // Resets every level widget and the overall widget to empty counts, so each shows "NOT
    // ATTEMPTED".
    auto showNothing = [this] {
        // A failed read must not leave figures that look real.
        for (const QPointer<TScoreWidget> &widget : qAsConst(m_levelScores))
            if (widget)
                widget->setScores(TScoreCounts());
        m_overallScore->setScores(TScoreCounts());
    };
    if (!m_session) {
        showNothing();
        return;
    }
    TSqlQuery query(m_session->mainDatabase());
    // Sums, per level, the user's statistics rows dated from start to end, both ends included.
    const bool prepared = query.prepare(QStringLiteral(
        "select LEVEL_DEF_NUM, SUM(PRAC_ATTEMPTED) as PRAC_ATTEMPTED, SUM(PRAC_CORRECT) as PRAC_CORRECT, "
        "SUM(COMPLEX_EXPECTED) as COMPLEX_EXPECTED, SUM(COMPLEX_CORRECT) as COMPLEX_CORRECT, "
        "SUM(COMPLEX_INCORRECT) as COMPLEX_INCORRECT from G_STATS where USER_NUM = :USER_NUM "
        "and STATS_DATE >= :DATE_START and STATS_DATE <= :DATE_END group by LEVEL_DEF_NUM"));
    QDate start;
    QDate end;
    periodDates(m_period, QDate::currentDate(), start, end);
    query.bindValue(QStringLiteral(":USER_NUM"), m_session->currentUser() ? m_session->currentUser()->userNum : 0);
    // An invalid start, from an unknown period, binds a null date. A comparison with null is never
    // true in SQL, so no row is returned.
    query.bindValue(QStringLiteral(":DATE_START"), start.isValid() ? QVariant(start) : QVariant(QVariant::Date));
    query.bindValue(QStringLiteral(":DATE_END"), end);
    // A failed prepare or exec is logged and clears all figures.
    if (!prepared || !query.exec()) {
        qWarning("Practice scores: %s", qPrintable(query.lastError().text()));
        showNothing();
        return;
    }
    TScoreCounts total;
    // Levels that return no row are reset after the loop, so figures from the previous period do
    // not stay on screen.
    QSet<int> pending;
    for (auto it = m_levelScores.cbegin(); it != m_levelScores.cend(); ++it)
        pending.insert(it.key());
    while (query.next()) {
        const int level = query.value(0).toInt();
        // Levels not passed to setLevels are skipped and left out of the overall total.
        if (!m_levelScores.contains(level))
            continue;
        pending.remove(level);
        TScoreCounts counts;
        counts.attempted = query.value(1).toInt();
        counts.correct = query.value(2).toInt();
        counts.cxexpected = query.value(3).toInt();
        counts.cxcorrect = query.value(4).toInt();
        counts.cxincorrect = query.value(5).toInt();
        // value() gives null when the widget has been destroyed, and then the level still counts
        // toward the total.
        if (TScoreWidget *widget = m_levelScores.value(level))
            widget->setScores(counts);
        total.add(counts);
    }
    for (int level : qAsConst(pending))
        if (TScoreWidget *widget = m_levelScores.value(level))
            widget->setScores(TScoreCounts());
    // The overall score is the sum of the listed levels' counts for the period.
    m_overallScore->setScores(total);
    m_levelList->adjustSize();
}

void TScoresListWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only width changes matter here. The list's minimum width is the new width less the vertical
    // scroll bar's width, for example 800 − 16 = 784 px, so the list fills the width without a
    // horizontal bar, which is always off.
    if (event->size().width() != event->oldSize().width() && m_levelList && m_scrollArea)
        m_levelList->setMinimumWidth(event->size().width() - m_scrollArea->verticalScrollBar()->width());
}
