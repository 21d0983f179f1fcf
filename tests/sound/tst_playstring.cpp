#include "testmain.h"
#include "theory/notename.h"
#include <QtTest/QTest>
class TestPlayStringPlaceholder : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() { QCOMPARE(noteNumber(TNoteNameClass::nnC, 5), 60); }
};
VELNOR_TEST_CLASS(TestPlayStringPlaceholder);
#include "tst_playstring.moc"
