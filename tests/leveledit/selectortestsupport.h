#pragma once
// What the selector tests share: levels stored in the test database and read back by their level
// blocks, and small helpers to work a selector through its own controls.
#include "database/sqlquery.h"
#include "database/topiclevelbatch.h"
#include "support/testdatabase.h"

#include <QAbstractItemView>
#include <QPoint>
#include <QSize>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>

class QAbstractButton;
class QWidget;

namespace selectortest {

// A level table holding every column the column blocks read, one row per stored level, beside the
// program's own sub-level tables (L_KEY, L_INTERVAL, L_CONTROLLER, ...).
class StoredLevels
{
public:
    // Opens the test database and creates the level table; false with the reason in error.
    bool open(QString &error);
    QSqlDatabase db() const { return m_db; }
    // Inserts a level row whose other columns are NULL ("COLUMN = value" pairs, SQL literals).
    bool addLevel(int level, const QStringList &assignments, QString &error);
    // The stored level row, positioned on it.
    bool row(int level, TSqlQuery &query, QString &error);
    // A batch over the sub-tables that the topic uses, loaded for the level.
    std::unique_ptr<TTopicLevelBatch> batch(int level, int topic, QString &error);
    bool run(const QString &sql, QString &error);

private:
    velnor::test::TestDatabase m_fixture;
    QSqlDatabase m_db;
};

// Left click at a point of a widget (press, release, click as a user gives them).
void click(QWidget *widget, const QPoint &point);
void doubleClick(QWidget *widget, const QPoint &point);
// The centre of a model cell in the view's viewport.
QPoint cellCentre(QAbstractItemView *view, int row, int column);
// Saves a grab of the widget as <grab dir>/<name>.png; the path written, empty when it failed.
QString grab(QWidget *widget, const QString &name);
// Shows the widget at the size (its own when invalid), lets it settle and saves the grab; a failure
// is the running test's.
void shoot(QWidget *widget, const QString &name, const QSize &size = QSize());

} // namespace selectortest
