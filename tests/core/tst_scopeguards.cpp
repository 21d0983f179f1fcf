/*
 * Unit tests for the scope helpers: recursion guards, signal blockers, duration and trace logging,
 * event tracing, and the time-of-day and thread-id helpers. durationLog temporarily installs a
 * message handler that collects only info messages, together with their category names. It
 * switches category filter rules on and off to see which scopes produce a line, then restores both
 * the handler and the rules before it compares anything. eventTrace checks the fixed-width text of
 * a trace line and the way the last event and paint rectangle are recorded.
 */
#include "core/scopeguards.h"
#include "support/testmain.h"

#include <QPaintEvent>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>

Q_LOGGING_CATEGORY(lcGuardTest, "velnor.test.guards")
Q_LOGGING_CATEGORY(lcGuardQuiet, "velnor.test.quiet", QtCriticalMsg)

namespace {
QStringList g_guardMessages;
QtMessageHandler g_previousHandler = nullptr;
// The handler keeps only info messages, as "category|text", so output from other severities does
// not affect the count.
void collectGuardMessages(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    if (type == QtInfoMsg)
        g_guardMessages << QString::fromLatin1(ctx.category) + QLatin1Char('|') + msg;
}
} // namespace

class ScopeGuardsTest : public QObject
{
    Q_OBJECT
private slots:
    void recursionGuardsNest()
    {
        TRecursionFlag flag;
        flag.clear();
        {
            TRecursionGuard outer(&flag);
            QVERIFY(flag.isSet());
            {
                TRecursionGuard inner(&flag);
                // A guard created while the flag is already set leaves it set when it ends; only
                // the guard that set the flag clears it.
                QVERIFY(flag.isSet());
            }
            QVERIFY(flag.isSet());
        }
        QVERIFY(!flag.isSet());
        {
            TRecursionGuard outer(&flag);
            // When two guards overlap in one scope, the flag is still clear once both have ended.
            TRecursionGuard again(&flag);
        }
        QVERIFY(!flag.isSet());
        { TRecursionGuard none(nullptr); }
        TPlatformScope scope(3);
    }

    void signalBlocker()
    {
        auto *object = new QObject;
        {
            TSignalBlocker blocker(object);
            QVERIFY(object->signalsBlocked());
        }
        QVERIFY(!object->signalsBlocked());
        object->blockSignals(true);
        {
            // The false argument unblocks signals for the duration of the scope, and the earlier
            // blocked state comes back afterwards.
            TSignalBlocker unblock(object, false);
            QVERIFY(!object->signalsBlocked());
        }
        QVERIFY(object->signalsBlocked());
        {
            TSignalBlocker blocker(object);
            // The scope ends after the blocked object has been deleted, and the test expects this
            // to pass.
            delete object;
        }
        { TSignalBlocker none(nullptr); }
    }

    void durationLog()
    {
        g_previousHandler = qInstallMessageHandler(collectGuardMessages);
        g_guardMessages.clear();
        // With info disabled for this category, no line is logged; the category whose default
        // level is critical and the null category log nothing either.
        QLoggingCategory::setFilterRules("velnor.test.guards.info=false");
        { TDurationLog off("quiet", &lcGuardTest, 1); }
        { TDurationLog criticalOnly("critical only", lcGuardQuiet, 1); }
        { TDurationLog noCategory("no category", nullptr, 1); }
        QLoggingCategory::setFilterRules("velnor.test.guards.info=true");
        { TDurationLog disabled("disabled", &lcGuardTest, 0); }
        { TDurationLog on("topics", &lcGuardTest, 1); }
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(g_previousHandler);
        QCOMPARE(g_guardMessages.size(), 1);
        QVERIFY(g_guardMessages.first().startsWith("velnor.test.guards|topics duration: "));
        QVERIFY(g_guardMessages.first().endsWith(" ms"));
        TDurationLog text("topics", nullptr, 0);
        QCOMPARE(text.messageText(42), QString("topics duration: 42 ms"));
        // Without a category, the scope reports the "default" category.
        QCOMPARE(QByteArray(text.category().categoryName()), QByteArray("default"));
        TTraceScope trace("topic manager load", &lcGuardTest);
        QCOMPARE(QByteArray(trace.category().categoryName()), QByteArray("velnor.test.guards"));
    }

    void eventTrace()
    {
        const QString line = TEventTrace::lineText(1234567, "paint");
        const QString number = QLocale().toString(1234567);
        // The number uses the current locale and is right-aligned to 10 characters, and the name
        // is padded to 20: "paint" plus 15 spaces. For example, "1,234,567" is 9 characters and
        // gets one leading space.
        QCOMPARE(line, QString(10 - number.size(), ' ') + number + " paint" + QString(15, ' '));

        TEventTrace trace;
        QPaintEvent first(QRect(0, 0, 10, 10));
        trace.logEvent(&first);
        QCOMPARE(trace.lastEventType(), 0); // disabled: nothing recorded
        trace.setEnabled(true);
        trace.setName("w");
        TEventTrace::restartClock();
        trace.logEvent(&first);
        QCOMPARE(trace.lastPaintRect(), QRect(0, 0, 10, 10));
        QPaintEvent second(QRect(0, 0, 10, 10));
        trace.logEvent(&second);
        // A second paint event with the same rectangle leaves the recorded rectangle unchanged.
        QCOMPARE(trace.lastPaintRect(), QRect(0, 0, 10, 10));
        QEvent mouse(QEvent::MouseButtonPress);
        trace.logEvent(&mouse);
        QCOMPARE(trace.lastEventType(), int(QEvent::MouseButtonPress));
        QPaintEvent third(QRect(1, 1, 5, 5));
        trace.logEvent(&third);
        QCOMPARE(trace.lastPaintRect(), QRect(1, 1, 5, 5));
        // The name "w" is padded with 19 spaces to the same 20-character field.
        QVERIFY(trace.lineText().endsWith("w" + QString(19, ' ')));
    }

    void timeAndThread()
    {
        QVERIFY(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d$").match(currentTimeText()).hasMatch());
        QVERIFY(currentThreadId() > 0);
    }
};

VELNOR_TEST_CLASS(ScopeGuardsTest);
#include "tst_scopeguards.moc"
