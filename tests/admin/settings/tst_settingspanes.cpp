// The paper size pane (clicks write the settings object, setters never do) and the scale degree
// naming pane (a value in, a value out).
#include "admin/settings/settingspapersize.h"
#include "admin/settings/settingsscaledegrees.h"
#include "support/settingsscope.h"
#include "support/clickbutton.h"
#include "support/testmain.h"
#include "uiwidgets/tcheckboxlist.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTest>


// Each test sets its values through a SettingsScope before the pane is built and resets
// databaseSettingsChanged to false, so a later true can only come from the pane.
class PaperSizePaneTest : public QObject
{
    Q_OBJECT
private slots:
    void settersWriteNothing()
    {
        velnor::test::SettingsScope settings;
        settings->reportPaper = QStringLiteral("Letter");
        settings->reportsOnlyLoginName = false;
        settings->databaseSettingsChanged = false;
        TSettingsPaperSize pane;
        // A pane built over the stored "Letter" already shows Letter checked, before any setter
        // runs.
        QVERIFY(pane.paper_letter->isChecked());
        // Paper names match case-sensitively: "a4" is not taken, so Letter stays checked.
        pane.setPaperSize(QStringLiteral("a4"));
        QVERIFY(pane.paper_letter->isChecked());
        pane.setPaperSize(QStringLiteral("A4"));
        pane.setEndlessPage(true);
        pane.setOnlyLoginName(true);
        // The getters report what the setters gave, yet the settings checked next still hold
        // "Letter", with the login flag off and nothing marked.
        QCOMPARE(pane.paperName(), QStringLiteral("A4"));
        QVERIFY(pane.endlessPage() && pane.onlyLoginName());
        QCOMPARE(settings->reportPaper, QStringLiteral("Letter"));
        QVERIFY(!settings->reportsOnlyLoginName);
        QVERIFY(!settings->databaseSettingsChanged);
    }

    // Each click writes all three choices; only values that changed mark the settings.
    void clicksWriteTheSettings_data()
    {
        // stored is the saved paper string, where a trailing "~" marks an endless page; "A4~"
        // gives the name "A4" with the endless flag on.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("onlyLogin");
        QTest::addColumn<QString>("click");
        QTest::addColumn<QString>("paperAfter");
        QTest::addColumn<bool>("onlyLoginAfter");
        QTest::addColumn<bool>("marked");
        // Clicking the already chosen Letter writes "Letter" again, so nothing is marked; in the
        // next row Letter replaces A4 but the "~" survives, giving "Letter~".
        QTest::newRow("same letter") << "Letter" << false << "letter" << "Letter" << false << false;
        QTest::newRow("letter keeps endless") << "A4~" << false << "letter" << "Letter~" << false << true;
        QTest::newRow("endless off") << "A4~" << false << "endless" << "A4" << false << true;
        QTest::newRow("endless on") << "Letter" << true << "endless" << "Letter~" << true << true;
        QTest::newRow("a4") << "Letter" << false << "a4" << "A4" << false << true;
        QTest::newRow("login name") << "A4" << false << "login" << "A4" << true << true;
    }
    void clicksWriteTheSettings()
    {
        QFETCH(QString, stored);
        QFETCH(bool, onlyLogin);
        QFETCH(QString, click);
        QFETCH(QString, paperAfter);
        QFETCH(bool, onlyLoginAfter);
        QFETCH(bool, marked);
        velnor::test::SettingsScope settings;
        settings->reportPaper = stored;
        settings->reportsOnlyLoginName = onlyLogin;
        settings->databaseSettingsChanged = false;
        // The host's set-up.
        TSettingsPaperSize pane;
        // The pane is filled in the host's order: the endless flag and the paper name taken apart
        // from the stored string, then the login-name choice.
        pane.setEndlessPage(settings->reportPaperFlag());
        pane.setPaperSize(settings->reportPaperName());
        pane.setOnlyLoginName(settings->reportsOnlyLoginName);
        pane.show();
        // Any click name other than letter, a4 or endless toggles the login-name check box inside
        // the list widget.
        if (click == "letter")
            velnor::test::clickButton(pane.paper_letter);
        else if (click == "a4")
            velnor::test::clickButton(pane.paper_a4);
        else if (click == "endless")
            velnor::test::clickButton(pane.endlessPageBox);
        else
            velnor::test::clickButton(pane.onlyLoginNameBox->checkBox());
        QCOMPARE(settings->reportPaper, paperAfter);
        QCOMPARE(settings->reportsOnlyLoginName, onlyLoginAfter);
        QCOMPARE(settings->databaseSettingsChanged, marked);
    }

    // The second click brings reportsOnlyLoginName back to false, but the changed mark set by the
    // first click stays set.
    void loginNameOnAndOffStaysMarked()
    {
        velnor::test::SettingsScope settings;
        settings->reportPaper = QStringLiteral("Letter");
        settings->reportsOnlyLoginName = false;
        settings->databaseSettingsChanged = false;
        TSettingsPaperSize pane;
        pane.show();
        velnor::test::clickButton(pane.onlyLoginNameBox->checkBox());
        velnor::test::clickButton(pane.onlyLoginNameBox->checkBox());
        QVERIFY(!settings->reportsOnlyLoginName);
        QVERIFY(settings->databaseSettingsChanged);
    }
};
VELNOR_TEST_CLASS(PaperSizePaneTest);

class ScaleDegreesPaneTest : public QObject
{
    Q_OBJECT
private slots:
    void namingInAndOut_data()
    {
        QTest::addColumn<QList<int>>("set");
        QTest::addColumn<int>("read");
        QTest::addColumn<QString>("checked");
        // A fresh pane reads 1 with no button checked, and 5 is ignored both on a fresh pane and
        // on one already set to numbers; the rows map 0 to alpha names, 1 to ordinals and 2 to
        // numbers.
        QTest::newRow("fresh") << QList<int>{} << 1 << "";
        QTest::newRow("out of range on a fresh pane") << QList<int>{5} << 1 << "";
        QTest::newRow("numbers") << QList<int>{2} << 2 << "scadeg_number";
        QTest::newRow("out of range keeps numbers") << QList<int>{2, 5} << 2 << "scadeg_number";
        QTest::newRow("names") << QList<int>{2, 0} << 0 << "scadeg_alphaName";
        QTest::newRow("ordinals") << QList<int>{1} << 1 << "scadeg_ordinalName";
    }
    void namingInAndOut()
    {
        QFETCH(QList<int>, set);
        QFETCH(int, read);
        QFETCH(QString, checked);
        TSettingsScaleDegrees pane;
        for (int value : set)
            pane.setScaleDegreeNaming(value);
        QCOMPARE(pane.scaleDegreeNaming(), read);
        // The names of all checked radio buttons are joined, so two checked at once would show as
        // "a,b" and fail the compare.
        QStringList on;
        for (QRadioButton *b : pane.findChildren<QRadioButton *>())
            if (b->isChecked())
                on << b->objectName();
        QCOMPARE(on.join(','), checked);
    }

    // Clicks change what the pane reports but leave databaseSettingsChanged false, unlike clicks
    // on the paper size pane.
    void clicksChooseAndWriteNothing()
    {
        velnor::test::SettingsScope settings;
        settings->databaseSettingsChanged = false;
        TSettingsScaleDegrees pane;
        pane.show();
        velnor::test::clickButton(pane.scadeg_number);
        QCOMPARE(pane.scaleDegreeNaming(), 2);
        velnor::test::clickButton(pane.scadeg_alphaName);
        QCOMPARE(pane.scaleDegreeNaming(), 0);
        QVERIFY(!settings->databaseSettingsChanged);
    }
};
VELNOR_TEST_CLASS(ScaleDegreesPaneTest);

#include "tst_settingspanes.moc"
