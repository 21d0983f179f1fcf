/*
 * Builds a level table in the test database and reads stored levels back as query rows and as
 * topic batches. It also gives the selector tests mouse, cell and screen-grab helpers.
 * StoredLevels::open must succeed first: it takes the connection from the test fixture and creates
 * M_SELECTOR_LEVEL, and addLevel, row, batch and run all use that connection. A startup hook
 * registered during static initialisation points the resource folder at VELNOR_SHARE_DIR when that
 * variable is set.
 */
#include "selectortestsupport.h"

#include "core/taskresult.h"
#include "database/resourcefiles.h"
#include "support/dbtestutil.h"
#include "support/testmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QWidget>

namespace selectortestimpl {

// The music font is found in the build's share folder.
const bool resourceFolderHook = [] {
    // The hook is registered while the namespace-scope constant is initialised, so it is in place
    // before any test runs. An unset or empty variable leaves the resource folder as it was.
    velnor::test::addStartupHook([] {
        const QByteArray share = qgetenv("VELNOR_SHARE_DIR");
        if (!share.isEmpty())
            setResourceFolder(QString::fromLocal8Bit(share));
    });
    return true;
}();

// Produces the body of the create statement: a primary key, 45 INTEGER columns and 4 VARCHAR(20)
// columns. The 45 are the 17 named ones, KEY_SHARP_0..7 and KEY_FLAT_0..7 interleaved, and 12
// NOTE_ columns, giving pieces such as "KEY_SHARP_0 INTEGER".
QString levelColumns()
{
    QStringList columns{QStringLiteral("LEVEL_DEF_NUM INTEGER NOT NULL PRIMARY KEY")};
    QStringList ints{"CLEF_TREBLE", "CLEF_ALTO", "CLEF_TENOR", "CLEF_BASS", "CLEF_VOICE", "SHOW_KEY_SIGNATURE",
                     "STARTING_PITCH", "SCALE_UP", "SCALE_DOWN", "SCALE_UP_DOWN", "START_FIXED", "CS_ROMAN",
                     "CS_FIGURED_BASS", "ALTERNATE_INVERSION_NAME", "TERMINOLOGY_1", "TERMINOLOGY_2", "TERMINOLOGY_3"};
    for (int i = 0; i < 8; ++i)
        ints << QStringLiteral("KEY_SHARP_%1").arg(i) << QStringLiteral("KEY_FLAT_%1").arg(i);
    for (const char *n : {"C", "CSH", "D", "DSH", "E", "F", "FSH", "G", "GSH", "A", "BB", "B"})
        ints << QStringLiteral("NOTE_%1").arg(QLatin1String(n));
    for (const QString &c : ints)
        columns << c + QStringLiteral(" INTEGER");
    for (const char *c : {"RANGE", "RANGE_START", "RANGE_FINISH", "STARTING_NOTE"})
        columns << QStringLiteral("%1 VARCHAR(20)").arg(QLatin1String(c));
    return columns.join(QStringLiteral(", "));
}

} // namespace selectortestimpl

namespace selectortest {

bool StoredLevels::open(QString &error)
{
    if (!m_fixture.ok()) {
        error = m_fixture.error();
        return false;
    }
    // A fixture that reports ok can still give a closed connection, so the connection is checked
    // separately and the fixture's error is reported.
    m_db = m_fixture.open();
    if (!m_db.isOpen()) {
        error = m_fixture.error();
        return false;
    }
    return run(QStringLiteral("create table M_SELECTOR_LEVEL (%1)").arg(selectortestimpl::levelColumns()), error);
}

bool StoredLevels::run(const QString &sql, QString &error)
{
    return velnor::test::run(m_db, sql, &error);
}

// Each assignment is split at its first '=', so "CLEF_TREBLE = 1" becomes the column CLEF_TREBLE
// with the value 1. Values are pasted into the SQL verbatim, so text values must carry their own
// quotes, as in "RANGE = 'x'". An entry without '=' gives its whole text as both column and value.
bool StoredLevels::addLevel(int level, const QStringList &assignments, QString &error)
{
    QStringList columns{QStringLiteral("LEVEL_DEF_NUM")};
    QStringList values{QString::number(level)};
    for (const QString &a : assignments) {
        const int eq = a.indexOf(QLatin1Char('='));
        columns << a.left(eq).trimmed();
        values << a.mid(eq + 1).trimmed();
    }
    return run(QStringLiteral("insert into M_SELECTOR_LEVEL (%1) values (%2)")
                   .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
               error);
}

bool StoredLevels::row(int level, TSqlQuery &query, QString &error)
{
    // Assigning a fresh query on the test connection replaces whatever the caller's query held
    // before the select runs.
    query = TSqlQuery(m_db);
    TTaskResult result;
    if (!query.execSql(result, QStringLiteral("select * from M_SELECTOR_LEVEL where LEVEL_DEF_NUM = %1").arg(level))) {
        error = result.fullText();
        return false;
    }
    // A select that matches nothing still succeeds, so a missing level is detected here and named
    // in the error.
    if (!query.next()) {
        error = QStringLiteral("level %1 is not stored").arg(level);
        return false;
    }
    return true;
}

// The batch holds only this one level for the topic. On a load failure it returns null with the
// result text in error; on success the caller owns the batch.
std::unique_ptr<TTopicLevelBatch> StoredLevels::batch(int level, int topic, QString &error)
{
    auto batch = std::make_unique<TTopicLevelBatch>(m_db);
    batch->addLevel(level, topic, QString());
    TTaskResult result;
    if (!batch->load(result, false)) {
        error = result.fullText();
        return nullptr;
    }
    return batch;
}

void click(QWidget *widget, const QPoint &point)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, point);
}

void doubleClick(QWidget *widget, const QPoint &point)
{
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, point);
}

QPoint cellCentre(QAbstractItemView *view, int row, int column)
{
    return view->visualRect(view->model()->index(row, column)).center();
}

QString grab(QWidget *widget, const QString &name)
{
    // VELNOR_SELECTOR_GRAB_DIR is a compile-time macro. The path is returned only when the PNG was
    // written, so an empty string means the save failed.
    const QString path = QDir(QStringLiteral(VELNOR_SELECTOR_GRAB_DIR)).filePath(name + QStringLiteral(".png"));
    return widget->grab().save(path) ? path : QString();
}

// QVERIFY returns from this function, not from the caller, so a failed grab is recorded against
// the running test while the caller carries on.
void shoot(QWidget *widget, const QString &name, const QSize &size)
{
    if (size.isValid())
        widget->resize(size);
    else
        widget->adjustSize();
    widget->show();
    // The grab waits until the window is exposed, and pending layout and paint events are
    // processed, so the image shows the widget at its final size.
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    QCoreApplication::processEvents();
    const QString path = grab(widget, name);
    QVERIFY2(!path.isEmpty(), qPrintable(name));
    QVERIFY(QFileInfo(path).size() > 0);
}

} // namespace selectortest
