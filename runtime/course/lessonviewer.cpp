/*
 * Shows lesson pages in a non-modal window, with a row of controls (lesson list, print, hidden
 * zoom buttons, Previous, Next) above a TLessonPage. Three entry points fill it: setLessons then
 * showLesson for a lesson set, showCourseLesson for a course step with its own Next caption, and
 * showSinglePage with no navigation. Each of them ends in showPage. Button presses and a student's
 * pick in the list stop any playing sound and are sent out as signals, and m_settingIndex keeps
 * the viewer's own list changes from being sent. showEvent places the window under the anchor and
 * shortens the page on a short screen.
 */
#include "runtime/course/lessonviewer.h"

#include "runtime/course/lessonpage.h"
#include "sound/front/audiosystem.h"
#include "uiwidgets/tcombobox.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

TLessonViewer::TLessonViewer(QWidget *parent, QObject *anchor)
    : TVelnorShowForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::CustomizeWindowHint
                                  | Qt::WindowCloseButtonHint),
      m_anchor(anchor)
{
    setObjectName(QStringLiteral("TLessonViewer"));
    resize(822, 684);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    auto *buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(buttons);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setContentsMargins(0, 0, 0, 0);
    comboLessons = new TComboBox(buttons);
    comboLessons->setObjectName(QStringLiteral("comboLessons"));
    comboLessons->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    comboLessons->setMinimumWidth(250);
    comboLessons->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    row->addWidget(comboLessons);
    row->addStretch(1);
    // Builds one tool button into the row; the lambda holds row and buttons by reference, so it is
    // only usable inside this constructor.
    auto tool = [&](QToolButton *&b, const char *name) {
        b = new QToolButton(buttons);
        b->setObjectName(QLatin1String(name));
        b->setProperty("style", QStringLiteral("btnTool"));
        b->setIconSize(QSize(20, 20));
        row->addWidget(b);
    };
    tool(btnPrint, "btnPrint");
    tool(btnZoomOut, "btnZoomOut");
    tool(btnZoomIn, "btnZoomIn");
    tool(btnPrevious, "btnPrevious");
    tool(btnNext, "btnNext");
    layout->addWidget(buttons);
    lesson = TLessonPage::create(this);
    lesson->setObjectName(QStringLiteral("lesson"));
    lesson->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    lesson->setMinimumWidth(800);
    lesson->setFrameShape(QFrame::Box);
    lesson->setLineWidth(1);
    layout->addWidget(lesson);
    applyButtonImages(this);
    setProperty("no-adjust-size", true);
    // The zoom buttons are hidden but still connected below, so showing them is enough to make
    // them work.
    btnZoomOut->hide();
    btnZoomIn->hide();
    connect(btnPrint, &QToolButton::clicked, lesson, &TLessonPage::pagePrint);
    connect(btnZoomIn, &QToolButton::clicked, lesson, [this] { lesson->zoomIn(); });
    connect(btnZoomOut, &QToolButton::clicked, lesson, [this] { lesson->zoomOut(); });
    connect(btnNext, &QToolButton::clicked, this, &TLessonViewer::on_btnNext_clicked);
    connect(btnPrevious, &QToolButton::clicked, this, &TLessonViewer::on_btnPrevious_clicked);
    connect(comboLessons, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TLessonViewer::on_comboLessons_currentIndexChanged);
    // Leaves Previous and Next without text; setLessons and showCourseLesson give them their
    // captions.
    retranslate();
}

void TLessonViewer::retranslate()
{
    setWindowTitle(tr("View lesson"));
    btnPrint->setText(QString());
    btnPrevious->setText(QString());
    btnNext->setText(QString());
}

void TLessonViewer::setLessons(const QList<TIntText> &lessons)
{
    // Filling the list changes its current index, which would otherwise reach
    // on_comboLessons_currentIndexChanged and go out as the student's selectLesson.
    m_settingIndex = true;
    comboLessons->setValueItems(lessons, -1, 0);
    m_settingIndex = false;
    // A set of one lesson has nothing to choose from, so the list is disabled; show() is needed
    // because showCourseLesson and showSinglePage hide it.
    comboLessons->setEnabled(lessons.size() > 1);
    comboLessons->show();
    btnNext->setText(tr("&Next"));
    btnPrevious->setText(tr("&Previous"));
}

void TLessonViewer::showLesson(const QString &title, const QString &location, const QString &text, bool hasNext,
                               bool hasPrevious, int index, int terminology)
{
    // The runner's own selection is not the student's choice.
    m_settingIndex = true;
    comboLessons->setCurrentIndex(index);
    m_settingIndex = false;
    btnNext->setEnabled(hasNext);
    btnPrevious->setEnabled(hasPrevious);
    showPage(title, location, text, terminology);
}

void TLessonViewer::showCourseLesson(const QString &title, const QString &location, const QString &text,
                                     const QString &nextCaption, bool previousEnabled, int terminology)
{
    comboLessons->hide();
    btnNext->setText(nextCaption);
    btnNext->setEnabled(true);
    btnPrevious->setEnabled(previousEnabled);
    showPage(title, location, text, terminology);
}

void TLessonViewer::showSinglePage(const QString &title, const QString &location, const QString &text, int terminology)
{
    comboLessons->hide();
    btnNext->hide();
    btnPrevious->hide();
    showPage(title, location, text, terminology);
}

void TLessonViewer::setRhythmTerminology(int terminology)
{
    lesson->setRhythmTerminology(terminology);
}

void TLessonViewer::showPage(const QString &title, const QString &location, const QString &text, int terminology)
{
    setWindowTitle(title);
    lesson->setRhythmTerminology(terminology);
    // Only the first page sizes the window; later pages keep whatever size the student gave it.
    const bool first = m_firstPage;
    m_firstPage = false;
    if (!location.isEmpty()) {
        // A page loaded from a location is at least 800 wide and m_pageMinimumHeight tall, which
        // showEvent may have cut below 600.
        lesson->setMinimumSize(800, m_pageMinimumHeight);
        if (first) {
            const QScreen *screen = QGuiApplication::primaryScreen();
            // 80 percent of the primary screen's free height, e.g. 1040 available gives 832; 600
            // when there is no screen.
            const int height = screen ? screen->availableGeometry().height() * 80 / 100 : 600;
            resize(lesson->minimumWidth(), height);
        }
        lesson->loadPage(location);
    } else {
        // Plain text needs no full page, so the floor drops to 600 by 250 and a first page takes
        // only the size the layout asks for.
        lesson->setMinimumSize(600, 250);
        if (first)
            resize(minimumSizeHint());
        lesson->setPageText(text);
    }
    lesson->setFocus();
    show();
    activateWindow();
}

void TLessonViewer::stopSounds()
{
    if (TAudioSystem *audio = TAudioSystem::instance())
        audio->stopAll();
}

void TLessonViewer::on_btnNext_clicked()
{
    stopSounds();
    emit nextLesson();
}

void TLessonViewer::on_btnPrevious_clicked()
{
    stopSounds();
    emit previousLesson();
}

void TLessonViewer::on_comboLessons_currentIndexChanged(int index)
{
    if (m_settingIndex)
        return;
    stopSounds();
    emit selectLesson(index);
}

void TLessonViewer::closeEvent(QCloseEvent *event)
{
    stopSounds();
    TVelnorShowForm::closeEvent(event);
}

void TLessonViewer::showEvent(QShowEvent *event)
{
    TVelnorShowForm::showEvent(event);
    // Without a live widget as anchor, the window keeps the placement the system gives it.
    auto *anchor = qobject_cast<QWidget *>(m_anchor.data());
    if (!anchor)
        return;
    const QPoint bottom = anchor->mapToGlobal(QPoint(0, anchor->height()));
    QScreen *s = screen();
    if (!s)
        return;
    // The window opens below the tool bar; on a short screen the page gives up height so that the
    // frame, title bar included, ends on the screen.
    const QRect desk = s->availableGeometry();
    // Before the window is decorated its frame equals its client size, so frameAllowances() is
    // added to estimate the title bar and borders.
    const QSize frame = frameGeometry().size() != size() ? frameGeometry().size() : size() + frameAllowances();
    const QSize extra = frame - size();
    // The frame's top goes 10 pixels under the anchor's lower edge, kept inside the desk.
    const int top = qBound(desk.top(), bottom.y() + 10, desk.bottom());
    // How far the frame would run past the desk's bottom: with the desk from 0 to 1079, top 110
    // and a frame 1000 tall, cut is 110 + 1000 - 1 - 1079 = 30.
    const int cut = top + frame.height() - 1 - desk.bottom();
    if (cut > 0) {
        // The stored floor drops by the cut but never below 200 or above its present value, so a
        // page minimum of 600 with cut 30 becomes 570; later pages in showPage keep the lower
        // floor.
        m_pageMinimumHeight = qMax(200, qMin(m_pageMinimumHeight, lesson->minimumHeight() - cut));
        lesson->setMinimumHeight(qMin(lesson->minimumHeight(), m_pageMinimumHeight));
        // The layout must take the lower minimum before the resize, or the old minimum would keep
        // the window from shrinking.
        if (layout())
            layout()->activate();
        resize(width(), height() - cut);
    }
    const QRect placed = frameWithinDesk(QRect(QPoint(x(), top), size() + extra), desk);
    move(placed.topLeft());
}
