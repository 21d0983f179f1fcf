/*
 * Builds the custom-level window: a heading row with the topic name, Lessons and Help, the topic's
 * level editor in a screen-fitting scroll area, and a default Start button. The editor is filled
 * from the drill's current level when the window is built; Start copies the controls back into
 * that level, gives it the student's vocal range, checks its library questions and question
 * generation, and accepts or, on the user's word, ends with result 1. m_finished is set only on
 * the first closeEvent, after which Start, Lessons, done and a finished lesson do nothing. Resize
 * events go to a centre keeper.
 */
#include "pages/levelforms/tlevelcustomform.h"

#include "core/programsettings.h"
#include "leveledit/leveleditsupport.h"
#include "pages/levelforms/levelformsupport.h"
#include "records/user.h"
#include "runtime/course/lessonrunner.h"
#include "topicsframework/drill.h"
#include "topicsframework/leveleditor.h"
#include "topicsframework/registeredtopic.h"
#include "topicsframework/topiclevel.h"
#include "topicsframework/topicmanager.h"
#include "ui/screenfitscrollarea.h"
#include "ui/uiutils.h"
#include "ui/velnorform.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace customformimpl {

QToolButton *toolButton(QWidget *parent, const char *name)
{
    // The object name must match the on_btnLessons_clicked / on_btnHelp_clicked slots, since
    // connectSlotsByName in the constructor wires clicks by name.
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIconSize(QSize(20, 20));
    button->setProperty("style", QStringLiteral("btnTool"));
    return button;
}

} // namespace customformimpl


TLevelCustomForm::TLevelCustomForm(TDrill *drill, TLessonRunner *lessonRunner,
                                   const QSharedPointer<TTopicManager> &topicManager, QWidget *parent)
    : TVelnorShowForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint
                                  | Qt::WindowMaximizeButtonHint),
      m_drill(drill),
      m_lessonRunner(lessonRunner)
{
    // Queued, so topicLessonFinished runs from the event loop after the runner's taskFinished
    // emission has returned, not inside it.
    if (m_lessonRunner)
        connect(m_lessonRunner, &TAsyncTask::taskFinished, this, &TLevelCustomForm::topicLessonFinished,
                Qt::QueuedConnection);
    // With no drill or no topic this stays 0, and no editor is created below; the window then
    // holds only the heading and Start.
    m_topicNum = drill && drill->topic ? drill->topic->TOPIC_NUM : 0;
    // Every resize reaches the keeper through event().
    m_centre = new levelforms::TCentreKeeper(this, true);

    setObjectName(QStringLiteral("LevelCustomForm"));
    resize(369, 77);
    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    auto *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout"));
    m_topicName = new QLabel(this);
    m_topicName->setObjectName(QStringLiteral("topicName"));
    m_topicName->setProperty("style", QStringLiteral("heading1"));
    m_btnLessons = customformimpl::toolButton(this, "btnLessons");
    m_btnHelp = customformimpl::toolButton(this, "btnHelp");
    top->addWidget(m_topicName);
    top->addStretch(1);
    top->addWidget(m_btnLessons);
    top->addWidget(m_btnHelp);
    m_layout->addLayout(top);
    auto *bottom = new QHBoxLayout;
    bottom->setObjectName(QStringLiteral("horizontalLayout_2"));
    bottom->addStretch(1);
    m_btnStart = new QPushButton(this);
    m_btnStart->setObjectName(QStringLiteral("btnStart"));
    m_btnStart->setProperty("style", QStringLiteral("btnStart"));
    m_btnStart->setDefault(true);
    bottom->addWidget(m_btnStart);
    m_layout->addLayout(bottom);
    // Needs all three buttons already built with their object names, as it connects only children
    // that exist at this point.
    QMetaObject::connectSlotsByName(this);

    m_btnHelp->setVisible(leveledit::permits(leveledit::Permission::ShowHelp));
    m_btnLessons->setVisible(leveledit::permits(leveledit::Permission::ShowLessons));
    m_topicName->setText(tr("%1 Custom Level").arg(drill ? drill->topicName() : QString()));
    setWindowTitle(QStringLiteral(" "));

    // Both a topic manager and a non-zero topic number are needed; otherwise m_editor stays null
    // and each later editor call is guarded.
    m_editor = topicManager && m_topicNum ? topicManager->createLevelEditor(m_topicNum, this) : nullptr;
    if (m_editor) {
        // setLevel then levelToControls loads the drill's current level (the custom level) into
        // the controls; Start reverses this with controlsToLevel.
        m_editor->setLevel(drill);
        m_editor->levelToControls();
        m_editor->setCurrentIndex(0);
        // When nameEditorTabs reports a single page, the editor widget itself takes no focus, so
        // focus lands on its first child control.
        const bool single = levelforms::nameEditorTabs(this, m_editor);
        m_editor->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
        // A tall editor scrolls rather than pushing the Start button off a small screen.
        auto *scroll = new TScreenFitScrollArea(this);
        scroll->setWidget(m_editor);
        const QMargins margins = m_layout->contentsMargins();
        // Height kept back for the other rows: two gaps between the three rows, each at least 6
        // pixels. E.g. top 30, bottom 32, spacing 4 (so 6), margins 9 and 9, frame allowance 30:
        // 30 + 32 + 12 + 18 + 30 = 122 pixels.
        scroll->setReservedHeight(top->sizeHint().height() + bottom->sizeHint().height() + 2 * qMax(6, m_layout->spacing())
                                  + margins.top() + margins.bottom() + frameAllowances().height());
        // Index 1 puts the scroll area between the heading row and the Start row; stretch 1 gives
        // it all spare height.
        m_layout->insertWidget(1, scroll, 1);
        if (single)
            m_editor->setFocusPolicy(Qt::NoFocus);
        focusFirstChild(m_editor);
    }
    // Runs after the editor exists so the editor's own texts are set too.
    retranslate();
}

TLevelCustomForm::~TLevelCustomForm() = default;

void TLevelCustomForm::retranslate()
{
    m_btnLessons->setToolTip(tr("Lessons"));
    m_btnHelp->setToolTip(tr("Help"));
    m_btnStart->setText(tr("&Start"));
    if (m_editor)
        m_editor->retranslate();
}

bool TLevelCustomForm::event(QEvent *e)
{
    if (e->type() == QEvent::Resize)
        m_centre->resized(static_cast<QResizeEvent *>(e));
    return TVelnorShowForm::event(e);
}

void TLevelCustomForm::on_btnStart_clicked()
{
    // m_drill is a QPointer, so a deleted drill reads as null here and Start does nothing.
    if (m_finished || !m_drill)
        return;
    levelforms::stopPlayback();
    // Without an editor the level keeps the settings it already had.
    if (m_editor)
        m_editor->controlsToLevel();
    TTopicLevel *level = m_drill->currentLevel();
    if (!level)
        return;
    level->setVocalRange(m_drill->userVocalRange());
    // Passes true where the level edit form passes false; a non-empty message stops the start with
    // a warning and leaves the window open.
    const QString message = level->checkLibraryQuestions(true);
    if (!message.isEmpty()) {
        showWarning(message);
        return;
    }
    TTaskResult result;
    if (m_drill->checkQuestionGeneration(result, TProgramSettings::instance()->programName())) {
        accept();
        return;
    }
    // No is the default button, so Return keeps the user on the settings; only "Start anyway" ends
    // the form with result 1.
    if (questionBoxWithDetails(this, windowTitle(), QString(), result, tr("Start anyway"), tr("Change custom settings"),
                               QMessageBox::No))
        done(1);
}

void TLevelCustomForm::on_btnLessons_clicked()
{
    if (!m_lessonRunner || m_finished)
        return;
    levelforms::startTopicLesson(this, m_lessonRunner, m_topicNum, m_drill);
}

void TLevelCustomForm::topicLessonFinished()
{
    // A lesson that ends after the form has closed does not bring the window back.
    if (!m_finished)
        show();
}

void TLevelCustomForm::on_btnHelp_clicked()
{
    levelforms::showTopicHelp(m_drill);
}

void TLevelCustomForm::done(int r)
{
    // Once closeEvent has run, done is ignored, so a late Start cannot report a second result.
    if (m_finished)
        return;
    TVelnorShowForm::done(r);
}

void TLevelCustomForm::closeEvent(QCloseEvent *event)
{
    // A repeated close is accepted without running the base handler again.
    if (m_finished) {
        event->accept();
        return;
    }
    // Set before the base handler runs, so calls made while it runs already see the form as
    // finished.
    m_finished = true;
    TVelnorShowForm::closeEvent(event);
}
