/*
 * Makes writes to a chosen table fail on one connection by arming a trigger through a session
 * variable. install creates, only when absent, one shared exception and a per-table trigger;
 * setFlag sets or clears the USER_SESSION variable the trigger reads; failWrites runs them in that
 * order, so the trigger exists before the flag can matter. Any failed statement leaves the
 * driver's text and the statement in m_error.
 */
#include "support/dbfaults.h"

#include "support/dbtestutil.h"

#include <QRegularExpression>

namespace velnor::test {

namespace {
// Upper-cases the name and strips every character outside A-Z, 0-9 and underscore: "g_level" gives
// "G_LEVEL", "my-table" gives "MYTABLE". The trigger name and the flag name both come from this
// key, so they stay matched.
QString tableKey(const QString &table)
{
    return table.toUpper().remove(QRegularExpression(QStringLiteral("[^A-Z0-9_]")));
}
} // namespace

QString DatabaseFaults::refusalText()
{
    return QStringLiteral("Refused by the test fault trigger");
}

bool DatabaseFaults::install(const QString &table)
{
    const QString key = tableKey(table);
    // An invalid scalar means no row (or a failed query), and only then is the exception created,
    // so later calls reuse the one already made.
    if (!scalar(m_db, QStringLiteral("select 1 from RDB$EXCEPTIONS where RDB$EXCEPTION_NAME = 'VELNOR_TEST_FAULT'")).isValid()
        && !run(m_db, QStringLiteral("CREATE EXCEPTION VELNOR_TEST_FAULT '%1'").arg(refusalText()), &m_error))
        return false;
    const auto hasTrigger = [this](const QString &name) {
        return scalar(m_db, QStringLiteral("select 1 from RDB$TRIGGERS where RDB$TRIGGER_NAME = '%1'").arg(name)).isValid();
    };
    // Trigger names are at most 31 characters.
    const QString trigger = QStringLiteral("VTF_") + key.left(27);
    // The key fills both the table after FOR and the variable name the trigger tests, so it reads
    // exactly the flag setFlag sets for that table; an existing trigger gives true without being
    // made again.
    return hasTrigger(trigger)
           || run(m_db,
               QStringLiteral("CREATE TRIGGER %2 FOR %1 ACTIVE "
                              "BEFORE INSERT OR UPDATE OR DELETE POSITION 0 AS "
                              "BEGIN "
                              "  IF (RDB$GET_CONTEXT('USER_SESSION', 'VELNOR_FAIL_WRITE_%1') IS NOT NULL) THEN "
                              "    EXCEPTION VELNOR_TEST_FAULT; "
                              "END")
                   .arg(key, trigger),
               &m_error);
}

// On stores '1' and off stores NULL, and the trigger tests IS NOT NULL, so off disarms it;
// USER_SESSION variables belong to this attachment only.
bool DatabaseFaults::setFlag(const QString &name, bool on)
{
    // A select would set the variable only when its row is fetched.
    return run(m_db,
               QStringLiteral("EXECUTE BLOCK AS DECLARE R INTEGER; BEGIN R = RDB$SET_CONTEXT('USER_SESSION', '%1', %2); END")
                   .arg(name, on ? QStringLiteral("'1'") : QStringLiteral("NULL")),
               &m_error);
}

// Turning off also runs install, which does nothing when the trigger is already there; a failed
// install sets no flag.
bool DatabaseFaults::failWrites(const QString &table, bool on)
{
    return install(table) && setFlag(QStringLiteral("VELNOR_FAIL_WRITE_") + tableKey(table), on);
}

} // namespace velnor::test
