// The letter and accidental pad read and set as scale degrees of a key.
#include "support/testmain.h"
#include "uiwidgets/tselectscaledegree.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

class TestSelectScaleDegree : public QObject
{
    Q_OBJECT
private slots:
    void degreesOfKeys_data()
    {
        // Positive counts are sharps and negative counts are flats; the key below takes the sign
        // as its sharp flag, so a count of zero builds a sharp-side key.
        QTest::addColumn<int>("signature"); // signed accidentals
        QTest::addColumn<int>("degree");
        QTest::addColumn<int>("accidental");
        // Letters count from C as 1, so the third of E major is G sharp: letter 5 shown with
        // accidental +1, and the flat six of E flat major is C flat: letter 1 with -1.
        QTest::addColumn<int>("letter");
        QTest::addColumn<int>("shownAccidental");
        QTest::newRow("E major third") << 4 << 3 << 0 << 5 << 1;
        QTest::newRow("E flat major flat six") << -3 << 6 << -1 << 1 << -1;
        QTest::newRow("C major raised four") << 0 << 4 << 1 << 4 << 1;
        QTest::newRow("B major seventh") << 5 << 7 << 0 << 6 << 1;
        QTest::newRow("F major tonic") << -1 << 1 << 0 << 4 << 0;
    }

    void degreesOfKeys()
    {
        QFETCH(int, signature);
        QFETCH(int, degree);
        QFETCH(int, accidental);
        QFETCH(int, letter);
        QFETCH(int, shownAccidental);
        const TKey key(TTonalityClass::tonMajor, qAbs(signature), signature >= 0);
        TSelectScaleDegree pad;
        // The spy must stay at zero through the setter, so setting a degree in code never emits
        // scaDegChanged; only clicks do.
        QSignalSpy spy(&pad, &TSelectScaleDegree::scaDegChanged);
        pad.setScaDeg(key, TScaDeg(degree, accidental));
        QCOMPARE(pad.degree(), letter);
        QCOMPARE(pad.accidental(), shownAccidental);
        TScaDeg back;
        // Reading back with the same key must reproduce the degree and accidental that were set,
        // so the pad converts both ways against the key.
        pad.scaDeg(key, back);
        QCOMPARE(back, TScaDeg(degree, accidental));
        QCOMPARE(spy.count(), 0);
    }

    void clicks()
    {
        TSelectScaleDegree pad;
        QSignalSpy spy(&pad, &TSelectScaleDegree::scaDegChanged);
        // Accidental buttons 0, 1 and 2 stand for -1, 0 and +1, so a fresh letter checks button 1
        // and clicking button 0 gives a flat.
        pad.letterButton(2)->click();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(pad.degree(), 2);
        QCOMPARE(pad.accidental(), 0);
        QVERIFY(pad.accidentalButton(1)->isChecked());
        pad.accidentalButton(0)->click();
        QCOMPARE(pad.accidental(), -1);
        // Another letter keeps the chosen accidental.
        pad.letterButton(7)->click();
        QCOMPARE(pad.degree(), 7);
        QCOMPARE(pad.accidental(), -1);
        // The selected letter again clears letter and accidental.
        pad.letterButton(7)->click();
        QCOMPARE(pad.degree(), 0);
        QCOMPARE(pad.accidentalButton(0)->isChecked(), false);
        // Each of the four clicks emits once, including the click that clears the selection.
        QCOMPARE(spy.count(), 4);
        // Starting from a non-zero value shows that scaDeg overwrites its output with (0, 0) when
        // no letter is chosen.
        TScaDeg none(3, 1);
        pad.scaDeg(TKey::defaultMajor(), none);
        QCOMPARE(none, TScaDeg(0, 0));
    }

    void settersAndKeys()
    {
        TSelectScaleDegree pad;
        // With no letter chosen the accidental is not taken up, so no accidental button becomes
        // checked.
        pad.setAccidental(1);
        QCOMPARE(pad.accidentalButton(2)->isChecked(), false);
        pad.setDegree(4);
        QCOMPARE(pad.accidental(), 0);
        pad.setAccidental(1);
        QCOMPARE(pad.accidental(), 1);
        // A value outside -1..+1 falls back to natural.
        pad.setAccidental(5);
        QCOMPARE(pad.accidental(), 0);
        pad.setDegree(0);
        QCOMPARE(pad.degree(), 0);
        QVERIFY(!pad.accidentalButton(1)->isChecked());
        pad.setTitle(QStringLiteral("Bass"));
        QCOMPARE(pad.title(), QStringLiteral("Bass"));
        QVERIFY(!pad.useLetterKeys());
        pad.setUseLetterKeys(true);
        QVERIFY(pad.property("useLetterKeys").toBool());
    }
};

VELNOR_TEST_CLASS(TestSelectScaleDegree);
#include "tst_selectscaledegree.moc"
