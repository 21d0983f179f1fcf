// The settings a new administrator opens from the SETTINGS menu of the real main window, on a fresh home
// and the embedded database: Sound settings, the microphone set-up and "Change your details" close
// without moving the local session to the cloud, the MIDI output's failure is told once, and closing
// the details without a change keeps the names as they are.
#include "roadhand.h"
#include "shellfixture.h"

#include "admin/settings/frmadminsoundpic.h"
#include "app/programhooks.h"
#include "app/shellregistry.h"
#include "app/velnormain.h"
#include "core/programsettings.h"
#include "database/resourcefiles.h"
#include "pages/levelforms/tfrmlevelsyllabuschoose.h"
#include "pages/mainpages/tmainpagepractise.h"
#include "pages/mainpages/tmainpages.h"
#include "pages/mainpages/tmainpagesettingsmenu.h"
#include "support/dbtestutil.h"
#include "support/testmain.h"
#include "uiwidgets/tlabelwidget.h"
#include "uiwidgets/tlistwidget.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using velnor::test::ShellFixture;
using namespace roads_test;

class SettingsRoadTest : public QObject
{
    Q_OBJECT

    static int boxesTitled(const ShellFixture &fixture, const QString &title)
    {
        int n = 0;
        for (const auto &box : fixture.boxes())
            n += box.title == title ? 1 : 0;
        return n;
    }

    static QString firstName(TVelnorMain &window)
    {
        return velnor::test::scalar(window.session().mainDatabase(),
                                    "SELECT FIRST_NAME FROM G_USER WHERE LOGIN_NAME = 'ADMIN'")
            .toString();
    }

private slots:
    void initTestCase()
    {
        prepareTheRoad();
    }

    void settingsKeepTheLocalSession()
    {
        QVariantMap ini = ShellFixture::defaultIni();
        ini["program/programRunOnce"] = false;
        ShellFixture fixture(ini, true);
        Hand hand;
        answerFirstStart(hand);
        QString detailsNote;
        hand.on("frmChangeDetails", [&detailsNote](QWidget *dialog) {
            detailsNote = dialog->findChild<QLabel *>("labelSavesOnClose")->text();
            QTimer::singleShot(0, dialog, &QWidget::close);
        });
        hand.on("frmMicSetup", [](QWidget *dialog) { QTimer::singleShot(0, dialog, &QWidget::close); });

        TVelnorMain window(2);
        QVERIFY(QTest::qWaitFor([&] { return window.isLoggedIn() || fixture.quits() > 0 || fixture.fatalBoxes() > 0; },
                                kStartTimeout));
        QVERIFY2(window.isLoggedIn(), qPrintable(hand.seen.join(", ")));
        const QString local = " User: Admin, Ada (ADMIN) (Local) ";
        QCOMPARE(window.statusLabel()->text(), local);
        QCOMPARE(firstName(window), QString("Ada"));

        // The SETTINGS button's menu.
        auto *pages = qobject_cast<TMainPages *>(window.mainPages());
        QVERIFY(pages);
        TMainPageSettingsMenu *settings = pages->settingsMenu();
        QVERIFY(settings->soundAction->isVisible() && settings->microphoneAction->isVisible()
                && settings->detailsAction->isVisible());

        // Sound settings, opened and closed twice: the session stays local, and a MIDI output that does
        // not open is reported at most once ("unavailable this session").
        for (int round = 0; round < 2; ++round) {
            settings->soundAction->trigger();
            QTRY_VERIFY(visible<TfrmAdminSoundPic>());
            visible<TfrmAdminSoundPic>()->close();
            QTRY_VERIFY(!visible<TfrmAdminSoundPic>());
            QVERIFY(!TProgramSettings::instance()->isCloud());
            QCOMPARE(window.statusLabel()->text(), local);
        }
        QVERIFY2(boxesTitled(fixture, "MIDI output") <= 1, qPrintable(QString::number(boxesTitled(fixture, "MIDI output"))));

        // The microphone set-up saves the machine's settings too.
        settings->microphoneAction->trigger();
        QTRY_VERIFY(hand.seen.contains("frmMicSetup"));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(!TProgramSettings::instance()->isCloud());
        QCOMPARE(window.statusLabel()->text(), local);

        // "Change your details" says that closing saves; closed without a change, it rewrites nothing.
        settings->detailsAction->trigger();
        QTRY_VERIFY(hand.seen.contains("frmChangeDetails"));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(detailsNote, QString("Your changes are saved when you close this window.  Names you change are stored "
                                      "in capital letters."));
        QCOMPARE(firstName(window), QString("Ada"));
        QCOMPARE(window.statusLabel()->text(), local);

        // Practice still reads the levels of the local database (a cloud session would ask the cloud).
        QVERIFY(window.mainPages()->showPage(TMainPagesBase::PractisePage));
        auto *practice = window.findChild<TMainPagePractise *>();
        QVERIFY(practice);
        TLabelWidget *beats = nullptr;
        for (TTopicGroupLabels *panel : practice->groupPanels())
            if (!beats)
                beats = panel->topicLabel(155);
        QVERIFY(beats && beats->isVisible());
        const int boxesBefore = fixture.boxes().size();
        QTest::mouseClick(beats, Qt::LeftButton);
        QTRY_VERIFY(visible<TfrmLevelSyllabusChoose>());
        QVERIFY(visible<TfrmLevelSyllabusChoose>()->levelList()->count() > 0);
        QCOMPARE(fixture.boxes().size(), boxesBefore);
        visible<TfrmLevelSyllabusChoose>()->close();
    }
};

VELNOR_TEST_CLASS(SettingsRoadTest);
#include "tst_settingsroad.moc"
