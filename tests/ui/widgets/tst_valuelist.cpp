/*
 * Checks that refilling a TListWidget with an empty value list returns -1, matching the combo
 * box's empty refill.
 */
#include "support/testmain.h"
#include "ui/widgets/tcheckboxlist.h"
#include "ui/widgets/tlistwidget.h"

#include <QSignalSpy>
#include <QTest>

class TestValueList : public QObject
{
    Q_OBJECT
private slots:
    void refillEmpty();
};

void TestValueList::refillEmpty()
{
    TListWidget list;
    QCOMPARE(list.setValueItems({}, 0, 0), -1);
}

VELNOR_TEST_CLASS(TestValueList);
#include "tst_valuelist.moc"
