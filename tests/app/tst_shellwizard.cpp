// The first-run setup wizard on a real database: its pages by installation, Done creating the first
// system administrator with full security, an invalid account staying on its page, and the keys and
// closing that a first run refuses.
#include "shellfixture.h"

#include "admin/settings/settingslanguage.h"
#include "app/setupwizard.h"
#include "core/programsettings.h"
#include "sound/front/audiosystem.h"
#include "database/resourcefiles.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSqlQuery>
#include <QTest>

#include <cmath>
#include <utility>

using velnor::test::ShellFixture;
using velnor::test::TestDatabase;

namespace shellwizard_test {
int count(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}
} // namespace shellwizard_test
using namespace shellwizard_test;

class ShellWizardTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setResourceFolder(QString::fromLocal8Bit(qgetenv("VELNOR_SHARE_DIR")));
        initialiseResourceSearchPaths();
        qputenv("VELNOR_WAVE_SYSTEM", "null");
    }

    void pagesByInstallation_data()
    {
        QTest::addColumn<bool>("withUser");
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("empty database") << false << false << QList<int>{0, 1, 2};
        QTest::newRow("users exist") << true << false << QList<int>{0, 1};
        QTest::newRow("cloud") << false << true << QList<int>{1};
    }
    void pagesByInstallation()
    {
        QFETCH(bool, withUser);
        QFETCH(bool, cloud);
        QFETCH(QList<int>, pages);
        ShellFixture fixture;
        TestDatabase db;
        QSqlDatabase connection = db.open();
        QSqlQuery q(connection);
        QVERIFY(q.exec("DELETE FROM G_USER WHERE USER_NUM > 0"));
        if (withUser)
            QVERIFY(q.exec("INSERT INTO G_USER (USER_NUM, LOGIN_NAME, USER_ACCESS) VALUES (1000001, 'ada', 0)"));
        TProgramSettings::instance()->setAppNum(2);
        TProgramSettings::instance()->databaseCloud = cloud;
        TSetupWizard wizard(connection, nullptr, nullptr, true);
        QCOMPARE(wizard.pageIds(), pages);
        TProgramSettings::instance()->databaseCloud = false;
    }

    void doneCreatesTheAdministrator()
    {
        ShellFixture fixture;
        TestDatabase db;
        QSqlDatabase connection = db.open();
        QSqlQuery q(connection);
        QVERIFY(q.exec("DELETE FROM G_USER WHERE USER_NUM > 0"));
        TProgramSettings *settings = TProgramSettings::instance();
        settings->setAppNum(2);
        settings->databaseCloud = false;
        settings->programRunOnce = false;
        settings->securityLevel = 0;
        TSetupWizard wizard(connection, nullptr, nullptr, true);
        wizard.show();
        wizard.next();
        wizard.next();
        QCOMPARE(wizard.currentId(), int(TSetupWizard::UserPage));

        // Escape and the close request do not end a first run; each says how it ends.
        // Every field of the account says what it is.
        QStringList labels;
        for (QLabel *label : wizard.currentPage()->findChildren<QLabel *>(QRegularExpression("^labelUser")))
            labels << label->text();
        QCOMPARE(labels, (QStringList{"User Name:", "Password:", "First Name:", "Last Name:", "Voice:"}));
        QCOMPARE(wizard.findChild<QLabel *>("labelUser0")->buddy(), wizard.loginEdit());

        QTest::keyClick(&wizard, Qt::Key_Escape);
        QTRY_COMPARE(fixture.boxes().size(), 1);
        QVERIFY(!wizard.close());
        QTRY_COMPARE(fixture.boxes().size(), 2);
        QVERIFY(wizard.isVisible());
        for (const auto &box : fixture.boxes()) {
            QCOMPARE(box.title, QString("Theorant Setup"));
            QCOMPARE(box.text, QString("Theorant needs these settings before it starts.  Go through the pages with "
                                       "'Continue' and finish with 'Done'."));
        }

        // An account without a name stays on its page.
        wizard.accept();
        QTRY_COMPARE(fixture.boxes().size(), 3);
        QCOMPARE(wizard.lastError(), QString("Please enter a user name."));
        QCOMPARE(wizard.result(), 0);
        QCOMPARE(count(connection, "SELECT COUNT(*) FROM G_USER WHERE USER_NUM > 0"), 0);

        wizard.loginEdit()->setText("admin");
        wizard.passwordEdit()->setText("Str0ng&Long!pass");
        wizard.firstNameEdit()->setText("Ada");
        wizard.lastNameEdit()->setText("Admin");
        wizard.accept();
        QCOMPARE(wizard.result(), int(QDialog::Accepted));
        QCOMPARE(count(connection, "SELECT COUNT(*) FROM G_USER WHERE LOGIN_NAME = 'ADMIN' AND USER_ACCESS = 3 "
                                   "AND CLASS_NUM = 1"),
                 1);
        QCOMPARE(count(connection, "SELECT SECURITY_LEVEL FROM G_SETTINGS WHERE APP_NUM = 2"), 2);
        QCOMPARE(fixture.iniValue("program/programRunOnce").toBool(), true);
    }

    // The wizard shows the stored terminology as the Settings' terminology panes show it, saves what it
    // shows when the user keeps it, and stores a choice with the panes' values (US names 1, UK names 0;
    // letters true, figured bass false).
    void terminologyAsTheSettingsKeepIt_data()
    {
        QTest::addColumn<int>("rhythm");
        QTest::addColumn<bool>("letters");
        QTest::newRow("UK names, figured bass") << 0 << false;
        QTest::newRow("US names, figured bass") << 1 << false;
        QTest::newRow("UK names, letters") << 0 << true;
        QTest::newRow("US names, letters") << 1 << true;
    }
    void terminologyAsTheSettingsKeepIt()
    {
        QFETCH(int, rhythm);
        QFETCH(bool, letters);
        ShellFixture fixture;
        TestDatabase db;
        QSqlDatabase connection = db.open();
        QSqlQuery q(connection);
        QVERIFY(q.exec("DELETE FROM G_USER WHERE USER_NUM > 0"));
        QVERIFY(q.exec("INSERT INTO G_USER (USER_NUM, LOGIN_NAME, USER_ACCESS) VALUES (1000001, 'ADA', 3)"));
        TProgramSettings *settings = TProgramSettings::instance();
        settings->setAppNum(2);
        settings->databaseCloud = false;
        settings->programRunOnce = false;
        settings->langRhythm = rhythm;
        settings->langChoPro = letters;
        settings->langCurrent = QStringLiteral("en_US");

        // What the Settings show for the stored values.
        TSettingsNoteNames noteNames;
        noteNames.setRhythmNames(rhythm);
        TSettingsHarmony harmony;
        harmony.setLetterNames(letters);
        const QString settingsRhythm = noteNames.rhythm_us->isChecked() ? noteNames.rhythm_us->text() : noteNames.rhythm_uk->text();
        const QString settingsChords = harmony.chopro_letters->isChecked() ? harmony.chopro_letters->text()
                                                                           : harmony.chopro_figured->text();
        auto checkedText = [](TSetupWizard &wizard, const QStringList &names) {
            for (const QString &name : names)
                if (auto *button = wizard.findChild<QRadioButton *>(name); button && button->isChecked())
                    return button->text();
            return QString();
        };
        {
            TSetupWizard wizard(connection, nullptr, nullptr, true);
            QCOMPARE(checkedText(wizard, {"rbUS", "rbUK"}), settingsRhythm);
            QCOMPARE(checkedText(wizard, {"rbFiguredBass", "rbLetters"}), settingsChords);
            // Kept as shown: Done stores the same values.
            settings->databaseSettingsChanged = true;
            wizard.accept();
            QCOMPARE(wizard.result(), int(QDialog::Accepted));
            QCOMPARE(count(connection, "SELECT LANG_RHYTHM FROM G_SETTINGS WHERE APP_NUM = 2"), rhythm);
            QCOMPARE(count(connection, "SELECT LANG_CHOPRO FROM G_SETTINGS WHERE APP_NUM = 2"), letters ? 1 : 0);
        }
        // The other choice, clicked, is stored with the panes' values. Saving the ini file set the
        // edition's cloud switch again: a start-up on the local database takes the local road first.
        settings->databaseCloud = false;
        TSetupWizard wizard(connection, nullptr, nullptr, true);
        wizard.findChild<QRadioButton *>(rhythm == 1 ? "rbUK" : "rbUS")->click();
        wizard.findChild<QRadioButton *>(letters ? "rbFiguredBass" : "rbLetters")->click();
        wizard.accept();
        QCOMPARE(count(connection, "SELECT LANG_RHYTHM FROM G_SETTINGS WHERE APP_NUM = 2"), 1 - rhythm);
        QCOMPARE(count(connection, "SELECT LANG_CHOPRO FROM G_SETTINGS WHERE APP_NUM = 2"), letters ? 0 : 1);
        noteNames.setRhythmNames(1 - rhythm);
        QCOMPARE(checkedText(wizard, {"rbUS", "rbUK"}),
                 noteNames.rhythm_us->isChecked() ? noteNames.rhythm_us->text() : noteNames.rhythm_uk->text());
    }

    // The sound page shows the button its instructions name; it plays on the chosen device, whose
    // choice is kept as the device in use and saved with Done.
    void soundPageTestsTheSpeakers()
    {
        ShellFixture fixture;
        TestDatabase db;
        QSqlDatabase connection = db.open();
        TProgramSettings *settings = TProgramSettings::instance();
        settings->setAppNum(2);
        settings->databaseCloud = false;
        settings->waveOutputDevice.clear();
        TSetupWizard wizard(connection, nullptr, nullptr, true);
        wizard.show();
        wizard.next();
        QCOMPARE(wizard.currentId(), int(TSetupWizard::SoundPage));
        auto *instructions = wizard.currentPage()->findChild<QLabel *>("soundInstructions");
        QVERIFY(instructions->text().contains("'Test Speakers' button"));
        QPushButton *test = wizard.testSpeakersButton();
        QVERIFY(test->isVisible());
        QCOMPARE(test->text(), QString("Test Speakers"));
        QVERIFY(wizard.volumeSlider()->isVisible());
        QCOMPARE(wizard.autoSwitchBox()->isChecked(), settings->waveAutoSwitch);
        // No device was chosen: the system's default is taken and counts as a change.
        QCOMPARE(wizard.deviceBox()->currentText(), QString("Null Output"));
        QCOMPARE(settings->waveOutputDevice, QString("Null Output"));
        QCOMPARE(settings->currentWaveOutputDevice, QString("Null Output"));

        wizard.deviceBox()->setCurrentText("Loopback");
        QCOMPARE(settings->waveOutputDevice, QString("Loopback"));
        QCOMPARE(settings->currentWaveOutputDevice, QString("Loopback"));
        QCOMPARE(wizard.testSpeakers(), QString());
        QVERIFY(TAudioSystem::instance()->isWavePlaying());
        TAudioSystem::instance()->stopAll();
        QVERIFY(fixture.boxes().isEmpty());
    }

    // Without the program's answer sounds the test plays a chime of its own: two notes, E5 then A5.
    void testChimeIsTwoNotes()
    {
        const QByteArray wave = TSetupWizard::testChime();
        QCOMPARE(wave.left(4), QByteArray("RIFF"));
        QCOMPARE(wave.mid(8, 4), QByteArray("WAVE"));
        const int dataAt = wave.indexOf("data") + 8;
        QVERIFY(dataAt > 8);
        const int frames = (wave.size() - dataAt) / 2;
        QCOMPARE(frames, 2 * 44100 * 3 / 10);
        auto sample = [&](int i) { return qint16(quint8(wave[dataAt + 2 * i]) | (quint8(wave[dataAt + 2 * i + 1]) << 8)); };
        // The pitch of each half from its rising zero crossings.
        for (const auto &[first, expected] : {std::pair<int, double>{0, 659.26}, {frames / 2, 880.0}}) {
            int crossings = 0, firstCrossing = -1, lastCrossing = -1;
            for (int i = first + 1; i < first + frames / 2; ++i)
                if (sample(i - 1) < 0 && sample(i) >= 0) {
                    if (firstCrossing < 0)
                        firstCrossing = i;
                    lastCrossing = i;
                    ++crossings;
                }
            const double frequency = (crossings - 1) * 44100.0 / (lastCrossing - firstCrossing);
            QVERIFY2(std::fabs(frequency - expected) < 3.0, qPrintable(QString::number(frequency)));
        }
        // A soft start: no click at the first sample.
        QVERIFY(std::abs(sample(1)) < 500);
    }
};

VELNOR_TEST_CLASS(ShellWizardTest);
#include "tst_shellwizard.moc"
