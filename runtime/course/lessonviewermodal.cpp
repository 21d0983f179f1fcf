/*
 * Shows one page in a modal dialog with print, hidden zoom buttons and a single push button that
 * closes it by accepting. The constructor builds the layout, loads the page and sizes the window
 * at once, so a new instance is ready to exec. The static helpers turn an edition number or a page
 * name into a location under lessonUrlBase() plus html-display/. They create the dialog on the
 * given parent, run it and hand it to deleteLater. The button and the close box both stop playing
 * sounds first.
 */
#include "runtime/course/lessonviewermodal.h"

#include "core/programsettings.h"
#include "runtime/course/courserunnerentry.h"
#include "runtime/course/lessonpage.h"
#include "sound/front/audiosystem.h"
#include "ui/messageroutines.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace {

// Does nothing when there is no audio instance.
void stopSounds()
{
    if (TAudioSystem *audio = TAudioSystem::instance())
        audio->stopAll();
}

} // namespace

TLessonViewerModal::TLessonViewerModal(const QString &location, const QString &title, const QString &buttonText,
                                       QWidget *parent)
    : TVelnorForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::CustomizeWindowHint
                              | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TLessonViewerModal"));
    resize(826, 609);
    // Keeps the Next button at least 150 pixels wide, whatever its caption.
    setStyleSheet(QStringLiteral("#btnNext {min-width: 150px}"));
    setProperty("no-adjust-size", true);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    lesson = TLessonPage::create(this);
    lesson->setObjectName(QStringLiteral("lesson"));
    lesson->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    lesson->setFrameShape(QFrame::Box);
    lesson->setLineWidth(1);
    grid->addWidget(lesson, 0, 0);
    auto *buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(buttons);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    auto tool = [&](QToolButton *&b, const char *name) {
        b = new QToolButton(buttons);
        b->setObjectName(QLatin1String(name));
        b->setProperty("style", QStringLiteral("btnTool"));
        row->addWidget(b);
    };
    tool(btnPrint, "btnPrint");
    tool(btnZoomOut, "btnZoomOut");
    tool(btnZoomIn, "btnZoomIn");
    btnNext = new QPushButton(buttons);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnNext->setProperty("style", QStringLiteral("btnBlankDark"));
    row->addWidget(btnNext);
    grid->addWidget(buttons, 1, 0);
    applyButtonImages(this);
    // Runs before the title and caption are set from the arguments, because it sets the defaults
    // View lesson and &Next, which would otherwise replace them.
    retranslate();
    btnZoomOut->hide();
    btnZoomIn->hide();
    setWindowTitle(title);
    btnNext->setText(buttonText);
    lesson->loadPage(location);
    connect(btnPrint, &QToolButton::clicked, lesson, &TLessonPage::pagePrint);
    // The page keeps at least 800 by 200; the window opens 800 wide and 80 percent of the primary
    // screen's free height, e.g. 1040 gives 832, or 600 with no screen.
    lesson->setMinimumSize(800, 200);
    const QScreen *screen = QGuiApplication::primaryScreen();
    resize(800, screen ? screen->availableGeometry().height() * 80 / 100 : 600);
    connect(btnZoomIn, &QToolButton::clicked, lesson, [this] { lesson->zoomIn(); });
    connect(btnZoomOut, &QToolButton::clicked, lesson, [this] { lesson->zoomOut(); });
    connect(btnNext, &QPushButton::clicked, this, &TLessonViewerModal::on_btnNext_clicked);
}

void TLessonViewerModal::retranslate()
{
    setWindowTitle(tr("View lesson"));
    btnPrint->setText(QString());
    btnNext->setText(tr("&Next"));
}

void TLessonViewerModal::on_btnNext_clicked()
{
    stopSounds();
    // Accepting ends exec() in showWelcomePage and showHtmlPage.
    accept();
}

void TLessonViewerModal::closeEvent(QCloseEvent *event)
{
    stopSounds();
    TVelnorForm::closeEvent(event);
}

QString TLessonViewerModal::welcomePageLocation(int edition)
{
    QString page;
    // Any edition other than 1 or 2 has no welcome page and gets an empty location.
    if (edition == 1)
        page = QStringLiteral("welcome_tonvale_stu.html");
    else if (edition == 2)
        page = QStringLiteral("welcome_theorant_stu.html");
    if (page.isEmpty())
        return QString();
    return TCourseRunnerEntry::lessonUrlBase() + QStringLiteral("html-display/") + page;
}

void TLessonViewerModal::showWelcomePage(QWidget *mainWindow)
{
    const QString location = welcomePageLocation(TProgramSettings::instance()->appNum());
    if (location.isEmpty())
        return;
    auto *viewer = new TLessonViewerModal(location, tr("Welcome!"), tr("&Start"), mainWindow);
    viewer->exec();
    // exec() has returned, so the dialog is freed once control is back in the event loop.
    viewer->deleteLater();
}

void TLessonViewerModal::showFarewellPage(QWidget *)
{
    // No edition names a farewell page.
}

void TLessonViewerModal::showHtmlPage(const QString &pageName, const QString &buttonText, const QString &title,
                                      QWidget *parent)
{
    // A name with no .html anywhere in it, in any letter case, is not a page: the name itself
    // becomes the text of an information box under the title.
    if (!pageName.toLower().contains(QLatin1String(".html"))) {
        showInformationBox(parent, title, pageName);
        return;
    }
    auto *viewer = new TLessonViewerModal(TCourseRunnerEntry::lessonUrlBase() + QStringLiteral("html-display/") + pageName,
                                          title, buttonText, parent);
    viewer->exec();
    viewer->deleteLater();
}
