#include "testmain.h"
#include "theory/notename.h"
#include <QtTest/QTest>
class TestNoteNames : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() { QCOMPARE(noteNumber(TNoteNameClass::nnC, 5), 60); }
};
VELNOR_TEST_CLASS(TestNoteNames);
#include "tst_notename.moc"
