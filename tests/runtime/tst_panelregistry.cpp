// Lesson pages make their reference panels by exact type name; a name is taken once.
#include "runtime/panelregistry.h"
#include "support/testmain.h"

#include <QLabel>
#include <QTest>

#include <memory>

class PanelRegistryTest : public QObject
{
    Q_OBJECT
private slots:
    void makesByExactName()
    {
        // The factory receives the int passed to create, here 2.
        QVERIFY(panelregistry::registerPanel("test_info", [](int naming) {
            auto *label = new QLabel;
            label->setProperty("naming", naming);
            return label;
        }));
        // A name already taken is refused, as is an empty name below.
        QVERIFY(!panelregistry::registerPanel("test_info", [](int) { return new QLabel; }));
        QVERIFY(!panelregistry::registerPanel(QString(), [](int) { return new QLabel; }));
        // create hands back the factory's new widget, which the caller then owns.
        std::unique_ptr<QWidget> panel(panelregistry::create("test_info", 2));
        QVERIFY(panel);
        // The value 2 shows that the first factory is still the one used after the refused second
        // registration.
        QCOMPARE(panel->property("naming").toInt(), 2);
        // Lookup is case-sensitive, so "Test_info" finds nothing.
        QVERIFY(!panelregistry::create("Test_info", 0));
        QVERIFY(!panelregistry::create("unknown", 0));
        QVERIFY(panelregistry::isRegistered("test_info"));
        QVERIFY(panelregistry::typeNames().contains("test_info"));
    }
};

VELNOR_TEST_CLASS(PanelRegistryTest);
#include "tst_panelregistry.moc"
