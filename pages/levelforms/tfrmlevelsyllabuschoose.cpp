/*
 * A dialog that lists the levels of a drill's syllabus and shows the selected level's description
 * beside the list. On Start it reads the topic's levels from the database and accepts once the
 * chosen level has content. The Start button, Return, or a click on a row just double-clicked all
 * reach on_btnStart_clicked, the last through a 10 ms single-shot timer. The custom level and
 * lessons buttons hide the form: it either finishes with the custom form's result or shows again
 * when the lesson runner's task finishes. m_finished, set on the first close, stops any later
 * start, reshow or done.
 */
#include "pages/levelforms/tfrmlevelsyllabuschoose.h"

#include "core/programsettings.h"
#include "leveledit/leveleditsupport.h"
#include "pages/levelforms/levelformsupport.h"
#include "pages/levelforms/tlevelcustomform.h"
#include "records/appsession.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "records/user.h"
#include "runtime/course/lessonrunner.h"
#include "topicsframework/drill.h"
#include "topicsframework/registeredtopic.h"
#include "topicsframework/topicmanager.h"
#include "ui/progressform.h"
#include "uiwidgets/tlistwidget.h"
#include "uiwidgets/ttexteditor.h"

#include <algorithm>

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace levelchooseimpl {

// The name also lets connectSlotsByName find the button's on_<name>_clicked slot; each top-row
// button gets 20x20 icons and the "btnTool" style property.
QToolButton *toolButton(QWidget *parent, const char *name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIconSize(QSize(20, 20));
    button->setProperty("style", QStringLiteral("btnTool"));
    return button;
}

} // namespace levelchooseimpl


TfrmLevelSyllabusChoose::TfrmLevelSyllabusChoose(int syllabusNum, TDrill *drill, TLessonRunner *lessonRunner,
                                                 TAppSession *session, QWidget *parent)
    : TVelnorShowForm(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                                  | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint),
      m_drill(drill),
      m_session(session),
      m_lessonRunner(lessonRunner)
{
    // Without a drill or topic the topic number is 0.
    m_topicNum = drill && drill->topic ? drill->topic->TOPIC_NUM : 0;
    // Queued, so the form is shown again from the event loop after the runner's signal emission
    // has returned.
    if (m_lessonRunner)
        connect(m_lessonRunner, &TAsyncTask::taskFinished, this, &TfrmLevelSyllabusChoose::topicLessonFinished,
                Qt::QueuedConnection);
    // Single-shot, so a click after a double click starts practice once; on_btnStart_clicked and
    // closeEvent stop it again.
    m_startTimer.setSingleShot(true);
    m_startTimer.setInterval(10);
    connect(&m_startTimer, &QTimer::timeout, this, &TfrmLevelSyllabusChoose::on_btnStart_clicked);
    // A syllabus number of 0 or less means the drill's class syllabus.
    if (syllabusNum <= 0 && drill)
        syllabusNum = drill->classSyllabusNum();
    // The widgets must exist before setSyllabus fills the list.
    buildForm();
    setSyllabus(syllabusNum);
    setWindowTitle(QStringLiteral(" "));
    m_topicName->setText(drill ? drill->topicName() : QString());
    // Lessons are enabled only for a topic with a lesson set and shown only with the permission;
    // custom levels need both the permission and a topic number below 1000000.
    const bool hasLessons = drill && drill->topic && drill->topic->lessonSetNum > 0;
    m_btnLessons->setEnabled(hasLessons);
    m_btnLessons->setVisible(leveledit::permits(leveledit::Permission::ShowLessons));
    m_btnCustomLevel->setVisible(leveledit::permits(leveledit::Permission::CustomLevels) && m_topicNum < 1000000);
    m_btnHelp->setVisible(leveledit::permits(leveledit::Permission::ShowHelp));
    retranslate();
    m_levelListBox->setFocus();
}

TfrmLevelSyllabusChoose::~TfrmLevelSyllabusChoose()
{
    // The custom form is parented to this form's parent, not to this form, so it is not deleted
    // along with it.
    if (m_customForm)
        m_customForm->deleteLater();
}

void TfrmLevelSyllabusChoose::buildForm()
{
    setObjectName(QStringLiteral("frmLevelSyllabusChoose"));
    resize(509, 380);
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    auto *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout"));
    m_topicName = new QLabel(this);
    m_topicName->setObjectName(QStringLiteral("topicName"));
    m_topicName->setProperty("style", QStringLiteral("heading1"));
    m_btnLessons = levelchooseimpl::toolButton(this, "btnLessons");
    m_btnCustomLevel = levelchooseimpl::toolButton(this, "btnCustomLevel");
    m_btnHelp = levelchooseimpl::toolButton(this, "btnHelp");
    top->addWidget(m_topicName);
    top->addStretch(1);
    top->addWidget(m_btnLessons);
    top->addWidget(m_btnCustomLevel);
    top->addWidget(m_btnHelp);
    column->addLayout(top);
    auto *middle = new QHBoxLayout;
    middle->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_levelListBox = new TListWidget(this);
    m_levelListBox->setObjectName(QStringLiteral("levelListBox"));
    m_levelListBox->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_memoLevelInfo = new TTextEdit(this);
    m_memoLevelInfo->setObjectName(QStringLiteral("memoLevelInfo"));
    m_memoLevelInfo->setReadOnly(true);
    m_memoLevelInfo->setFocusPolicy(Qt::NoFocus);
    m_memoLevelInfo->setTextInteractionFlags(Qt::NoTextInteraction);
    m_memoLevelInfo->setTabChangesFocus(true);
    middle->addWidget(m_levelListBox);
    middle->addWidget(m_memoLevelInfo);
    column->addLayout(middle, 1);
    auto *bottom = new QHBoxLayout;
    bottom->setObjectName(QStringLiteral("horizontalLayout_3"));
    bottom->addStretch(1);
    m_btnStart = new QPushButton(this);
    m_btnStart->setObjectName(QStringLiteral("btnStart"));
    m_btnStart->setProperty("style", QStringLiteral("btnStart"));
    m_btnStart->setDefault(true);
    bottom->addWidget(m_btnStart);
    column->addLayout(bottom);
    // Must run after every object name is set, since it wires the on_<objectName>_<signal> slots
    // by name; a widget named later would stay unconnected.
    QMetaObject::connectSlotsByName(this);
}

void TfrmLevelSyllabusChoose::retranslate()
{
    m_btnLessons->setToolTip(tr("Lessons"));
    m_btnCustomLevel->setToolTip(tr("Custom Level"));
    m_btnHelp->setToolTip(tr("Help"));
    m_btnStart->setText(tr("&Start"));
}

void TfrmLevelSyllabusChoose::showEvent(QShowEvent *event)
{
    // Minimum sizes are set at show time, so the name width uses the polished font and the current
    // screen.
    m_levelListBox->setMinimumSize(std::max(250, levelNamesWidth()), 250);
    m_memoLevelInfo->setMinimumSize(250, 250);
    TVelnorShowForm::showEvent(event);
}

void TfrmLevelSyllabusChoose::setSyllabus(int syllabusNum)
{
    // Any failure below sets the number to -1 and leaves the list as it was, which makes Start
    // warn that no syllabus is picked.
    m_syllabusNum = syllabusNum;
    const QSharedPointer<TSyllabusList> syllabi = m_session ? m_session->syllabusList() : QSharedPointer<TSyllabusList>();
    const TSyllabus *syllabus = syllabi && syllabusNum > 0 ? syllabi->find(syllabusNum) : nullptr;
    if (!syllabus || !m_drill) {
        m_syllabusNum = -1;
        return;
    }
    m_drill->setSyllabus(*syllabus);
    // The drill loads the syllabus levels and returns the row to select.
    const int row = m_drill->loadSyllabusLevels(*syllabus);
    m_levelListBox->clearItems();
    for (const TLevel *level : m_drill->levels)
        m_levelListBox->addValueItem(level->LEVEL_NAME, level->LEVEL_DEF_NUM);
    // Each item's tool tip repeats its name, for names cut short by the width limit.
    for (int i = 0; i < m_levelListBox->count(); ++i)
        m_levelListBox->item(i)->setToolTip(m_levelListBox->item(i)->text());
    // When the row is already current the list emits no currentRowChanged, so the description is
    // filled directly, e.g. for row -1 on a list with no selection.
    if (row == m_levelListBox->currentRow())
        on_levelListBox_currentRowChanged(row);
    else
        m_levelListBox->setCurrentRowVisible(row);
    m_levelListBox->setMinimumWidth(std::max(250, levelNamesWidth()));
}

int TfrmLevelSyllabusChoose::levelNamesWidth() const
{
    // Every level name whole, with the scroll bar a long list shows; at most what the screen leaves
    // beside the level description, where a longer name keeps its tool tip.
    m_levelListBox->ensurePolished();
    // The width is the widest name plus 2 frame widths, 4 focus-frame margins, 12 pixels and a
    // scroll bar: a 300-pixel name with a 1-pixel frame, 1-pixel margin and 16-pixel scroll bar
    // needs 334.
    const QFontMetrics metrics(m_levelListBox->font());
    int widest = 0;
    for (int i = 0; i < m_levelListBox->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(m_levelListBox->item(i)->text()));
    QStyle *style = m_levelListBox->style();
    const int margins = 2 * m_levelListBox->frameWidth() + 4 * style->pixelMetric(QStyle::PM_FocusFrameHMargin) + 12
                        + style->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QScreen *screen = this->screen();
    // The limit leaves room for the description (at least 250) and 80 more pixels; without a
    // screen 1024 is assumed. On a 1920-wide screen with a 250 description it is 1590.
    const int limit = (screen ? screen->availableGeometry().width() : 1024)
                      - std::max(250, m_memoLevelInfo->minimumWidth()) - 80;
    // On a narrow screen this can fall below 250; both callers raise it back to 250.
    return std::min(widest + margins, limit);
}

void TfrmLevelSyllabusChoose::on_levelListBox_currentRowChanged(int row)
{
    m_memoLevelInfo->setPlainText(m_drill ? m_drill->levelDescription(row) : QString());
    // Moving to another row forgets the double click, so a following click starts nothing.
    m_doubleClickRow = -1;
}

void TfrmLevelSyllabusChoose::on_levelListBox_itemDoubleClicked(QListWidgetItem *item)
{
    // The double click only records the row; a later click on that same row is what starts
    // practice.
    Q_UNUSED(item)
    m_doubleClickRow = m_levelListBox->currentRow();
}

void TfrmLevelSyllabusChoose::on_levelListBox_clicked(const QModelIndex &index)
{
    // Starts through the timer rather than directly, and only while the current row matches the
    // recorded double click and the form is still open.
    Q_UNUSED(index)
    if (m_doubleClickRow != -1 && m_levelListBox->currentRow() == m_doubleClickRow && !m_finished)
        m_startTimer.start();
}

void TfrmLevelSyllabusChoose::on_btnStart_clicked()
{
    // One click, double click or Return starts practice once.
    m_startTimer.stop();
    // Nothing starts after close or without a drill.
    if (m_finished || !m_drill)
        return;
    if (m_syllabusNum < 0) {
        showWarning(tr("You must pick a syllabus before you can start practising!"));
        return;
    }
    if (m_drill->levels.isEmpty()) {
        showWarning(tr("There are no levels defined for this syllabus and topic to practise with!"));
        return;
    }
    const int row = m_levelListBox->currentRow();
    // Row -1 (nothing selected) or a row past the loaded levels is refused.
    if (row < 0 || row >= m_drill->levels.size()) {
        showWarning(tr("You must pick a level before you can start practising!"));
        return;
    }
    const int levelNum = m_drill->levels.at(row)->LEVEL_DEF_NUM;
    TTaskResult result;
    bool read = false;
    {
        // The long-running-task object lives only for this block, around the database read.
        const bool cloud = TProgramSettings::instance()->isCloud();
        TLongRunningTask task(cloud, this, tr("Loading information"), true, waitAnimationForDatabase(true), 500);
        // Reads from the session's main database, or from the drill's own without a session.
        read = m_drill->readTopicLevel(result, m_session ? m_session->mainDatabase() : m_drill->database);
    }
    if (!read) {
        showTaskError(tr("There was a problem loading the level information for this topic.\n"
                         "You may be able to use other topics though."),
                      result);
        // A read failure ends the form with result 0 rather than letting another level be tried.
        done(0);
        return;
    }
    QString problem;
    // The chosen level may have left the file since the list was filled; its number is then
    // reported.
    if (m_drill->hasLevel(levelNum)) {
        m_drill->setCurrentLevelByNum(levelNum);
        if (const TTopicLevel *level = m_drill->currentLevel())
            problem = level->errorText();
    } else {
        problem = tr("Start level number %1 no longer on file.").arg(levelNum);
    }
    // With a problem the form stays open so another level can be picked.
    if (!problem.isEmpty()) {
        showError(tr("The level you have chosen has been created, but does not contain enough content.\n\n"
                     "It is most likely that the level hasn't yet had its content added.  It is also possible that "
                     "customisable content (such as chords and scales) that has been added to this level, might have "
                     "been deleted using one of the editors.")
                  + QStringLiteral("\n\n") + problem);
        return;
    }
    accept();
}

void TfrmLevelSyllabusChoose::on_btnCustomLevel_clicked()
{
    if (m_finished || !m_drill)
        return;
    // The custom form is built once, after switching the drill to its custom level, and is reused
    // on later clicks.
    if (!m_customForm) {
        m_drill->useCustomLevel();
        // Without a session the custom form gets no topic manager.
        const QSharedPointer<TTopicManager> manager = m_session ? TTopicManager::of(*m_session) : nullptr;
        // Parented to this form's parent so it survives while this form is hidden.
        m_customForm = new TLevelCustomForm(m_drill, m_lessonRunner, manager, parentWidget());
        connect(m_customForm, &TVelnorShowForm::finished, this, &TfrmLevelSyllabusChoose::customFormFinished);
    }
    m_customForm->show();
    m_customForm->activateWindow();
    hide();
}

void TfrmLevelSyllabusChoose::customFormFinished(int result)
{
    if (m_customForm) {
        // deleteLater, since the custom form is still emitting finished.
        m_customForm->deleteLater();
        m_customForm = nullptr;
    }
    done(result);
}

void TfrmLevelSyllabusChoose::on_btnLessons_clicked()
{
    if (!m_lessonRunner || m_finished)
        return;
    levelforms::startTopicLesson(this, m_lessonRunner, m_topicNum, m_drill);
}

void TfrmLevelSyllabusChoose::topicLessonFinished()
{
    // A form closed while the lesson ran stays hidden.
    if (!m_finished)
        show();
}

void TfrmLevelSyllabusChoose::on_btnHelp_clicked()
{
    levelforms::showTopicHelp(m_drill);
}

void TfrmLevelSyllabusChoose::done(int r)
{
    // Once closed, later done calls, such as one from the custom form finishing, do nothing.
    if (m_finished)
        return;
    TVelnorShowForm::done(r);
}

void TfrmLevelSyllabusChoose::closeEvent(QCloseEvent *event)
{
    // A pending double-click start is cancelled so it cannot run after close.
    m_startTimer.stop();
    if (m_finished) {
        // A second close is accepted without reaching the base handler again.
        event->accept();
        return;
    }
    // Set before the base handler runs, so anything it triggers sees the form as finished.
    m_finished = true;
    TVelnorShowForm::closeEvent(event);
}
