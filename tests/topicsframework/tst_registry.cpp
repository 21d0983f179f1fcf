// The topic registry: topics a library registers with static objects are found by number and by code;
// second registrations are refused with one critical message.
#include "support/topicprobe/testtopic.h"
#include "support/testmain.h"
#include "topicsframework/registeredtopic.h"

#include <QTest>

namespace {

// Minimal concrete topic for the registry tests. Every factory returns null because these tests
// only exercise registration. The probe's static object and the static object in the last test
// show that the base constructor is what puts a topic into the registry.
class RegistryTestTopic : public TRegisteredTopic
{
public:
    RegistryTestTopic(int number, const char *code) : TRegisteredTopic(number, code) {}
    TDrill *createDrill(QObject *) override { return nullptr; }
    TTopicLevel *createLevel() override { return nullptr; }
    QWidget *createDrillForm(TDrill *, QWidget *) override { return nullptr; }
    TLevelEditor *createLevelEditor(QWidget *) override { return nullptr; }
};

// These hold the number of critical messages since the test last reset the counter, and the text
// of the latest one. countCriticals fills both while it is installed.
int g_criticals = 0;
QString g_lastCritical;
// Handler that was active before countCriticals replaced it. It is reinstalled after each test,
// and countCriticals forwards to it.
QtMessageHandler g_previous = nullptr;

// Critical messages are swallowed into the counters so that the expected refusal is counted
// instead of logged. Every other message type goes to the previous handler, if there was one.
void countCriticals(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtCriticalMsg) {
        ++g_criticals;
        g_lastCritical = text;
        return;
    }
    if (g_previous)
        g_previous(type, context, text);
}

// Linear search of the registry by code. It returns a null reference when no topic has that code,
// so the comparison with a found topic then fails.
TTopicRef byCode(const QString &code)
{
    for (const TTopicRef &topic : TRegisteredTopic::registry())
        if (topic->code == code)
            return topic;
    return TTopicRef();
}

} // namespace

class TopicRegistryTest : public QObject
{
    Q_OBJECT
private slots:
    void libraryTopicIsRegistered()
    {
        // The probe library's static object must be in the registry under its number, and the
        // lookup by code must yield that very entry.
        const TTopicRef byNumber = findTopicInList(TRegisteredTopic::registry(), probe::topicNumber);
        QVERIFY(byNumber);
        QCOMPARE(byNumber.data(), static_cast<TTopic *>(&probe::registered()));
        QCOMPARE(byCode(QStringLiteral("M_INT")), byNumber);
        QCOMPARE(byNumber->TOPIC_NUM, 114);
        QCOMPARE(static_cast<TRegisteredTopic *>(byNumber.data())->primaryFlags(), 1);
    }

    void secondObjectUnderOneNumberIsRefused()
    {
        // Size before the clash, which the refused object must leave unchanged.
        const int before = TRegisteredTopic::registry().size();
        g_criticals = 0;
        g_previous = qInstallMessageHandler(countCriticals);
        {
            // Same number as the probe topic but a different code. The registry keeps the probe's
            // object, and exactly one critical message names the refused code.
            RegistryTestTopic other(probe::topicNumber, "M_OTHER");
            QCOMPARE(TRegisteredTopic::registry().size(), before);
            QCOMPARE(findTopicInList(TRegisteredTopic::registry(), probe::topicNumber).data(),
                     static_cast<TTopic *>(&probe::registered()));
        }
        // Restored before the checks, so a failing QCOMPARE, which returns from the slot, cannot
        // leave the counting handler installed for later tests.
        qInstallMessageHandler(g_previous);
        QCOMPARE(g_criticals, 1);
        QCOMPARE(g_lastCritical, QStringLiteral("Topic 114 \"M_OTHER\" already registered."));
    }

    void topicWithoutCodeIsNotRegistered()
    {
        const int before = TRegisteredTopic::registry().size();
        // With a null code, the object gets its number and an empty code but stays out of the
        // registry. A topic can therefore exist without claiming its number.
        RegistryTestTopic custom(1000123, nullptr);
        QVERIFY(custom.code.isEmpty());
        QCOMPARE(custom.TOPIC_NUM, 1000123);
        QCOMPARE(TRegisteredTopic::registry().size(), before);
        QVERIFY(!findTopicInList(TRegisteredTopic::registry(), 1000123));
        QVERIFY(!custom.createDrill(nullptr));
        QCOMPARE(custom.primaryFlags(), 0);
        QCOMPARE(custom.secondaryFlags(), 0);
    }

    void registeringTwiceKeepsOneEntry()
    {
        // A topic registered under a number of its own; its destructor cannot unregister it, so the
        // object lives as long as the process, as registered objects do.
        static RegistryTestTopic once(999901, "M_ONCE");
        const int before = TRegisteredTopic::registry().size();
        g_criticals = 0;
        g_previous = qInstallMessageHandler(countCriticals);
        // Registering an object that is already in the registry adds no second entry and raises no
        // critical message, unlike a second object under the same number.
        TRegisteredTopic::registerTopic(&once);
        TTopicList &registry = TRegisteredTopic::registry();
        const TTopicRef found = findTopicInList(registry, 999901);
        QCOMPARE(found.data(), static_cast<TTopic *>(&once));
        qInstallMessageHandler(g_previous);
        QCOMPARE(g_criticals, 0);
        QCOMPARE(registry.size(), before);
    }
};
VELNOR_TEST_CLASS(TopicRegistryTest);

#include "tst_registry.moc"
