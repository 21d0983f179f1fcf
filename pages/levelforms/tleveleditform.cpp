/*
 * Builds the level editing window for one topic: a heading with Help, the topic's level editor,
 * and a row with the level combo and a note on when changes are saved. showLevel makes a row the
 * drill's current level and loads it into the editor; saveLevel copies the editor back, checks the
 * level and writes it through the drill's database, reporting Saved, Refused or WriteFailed.
 * Picking another level in the combo first saves the current one and, unless that gives Saved, a
 * timer puts the combo back; closing saves too and its outcome decides whether the window closes.
 * m_comboGuard stops the combo's own index changes from triggering a save.
 */
#include "pages/levelforms/tleveleditform.h"

#include "core/programsettings.h"
#include "leveledit/leveleditsupport.h"
#include "pages/levelforms/levelformsupport.h"
#include "records/appsession.h"
#include "topicsframework/drill.h"
#include "topicsframework/leveleditor.h"
#include "topicsframework/registeredtopic.h"
#include "topicsframework/topiclevel.h"
#include "topicsframework/topicmanager.h"
#include "ui/uiutils.h"
#include "uiwidgets/tcombobox.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TLevelEditForm::TLevelEditForm(TAppSession *owner, TDrill *drill, bool editable, QWidget *parent)
    : TAdminForm(formNumber, owner, parent,
                 Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint
                     | Qt::WindowMaximizeButtonHint),
      m_drill(drill),
      m_editable(editable)
{
    // Guard on while building: clear, addItem and setCurrentIndex below would otherwise reach the
    // combo slot and try to save before any level is shown.
    m_comboGuard = true;
    // Every resize reaches the keeper through event().
    m_centre = new levelforms::TCentreKeeper(this, false);
    setObjectName(QStringLiteral("LevelEditForm"));
    resize(539, 301);
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    auto *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("windowCaption"));
    m_caption->setProperty("style", QStringLiteral("heading1"));
    m_btnHelp = new QToolButton(this);
    m_btnHelp->setObjectName(QStringLiteral("btnHelp"));
    m_btnHelp->setIconSize(QSize(20, 20));
    m_btnHelp->setProperty("style", QStringLiteral("btnTool"));
    top->addWidget(m_caption);
    top->addStretch(1);
    top->addWidget(m_btnHelp);
    column->addLayout(top);
    auto *editorLayout = new QVBoxLayout;
    editorLayout->setObjectName(QStringLiteral("editorWidgetLayout"));
    column->addLayout(editorLayout, 1);
    auto *comboWidget = new QWidget(this);
    comboWidget->setObjectName(QStringLiteral("levelComboWidget"));
    auto *comboWidgetLayout = new QHBoxLayout(comboWidget);
    comboWidgetLayout->setObjectName(QStringLiteral("horizontalLayout"));
    comboWidgetLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(comboWidget);
    auto *comboRow = new QHBoxLayout;
    comboRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    m_comboLabel = new QLabel(this);
    m_comboLabel->setObjectName(QStringLiteral("customLevelLabel"));
    m_combo = new TComboBox(this);
    m_combo->setObjectName(QStringLiteral("customLevelCombo"));
    m_combo->setMinimumWidth(200);
    m_combo->setMaximumWidth(300);
    m_combo->setMaxVisibleItems(8);
    // Width follows the level names at first show, held between 200 and 300 pixels.
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    auto *spacer = new QWidget(this);
    spacer->setObjectName(QStringLiteral("btnOkSpacer"));
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The window has no Save or Cancel button: it says when a level is written.
    m_closeNote = new QLabel(this);
    m_closeNote->setObjectName(QStringLiteral("labelSavesOnClose"));
    m_closeNote->setWordWrap(true);
    m_closeNote->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    comboRow->addWidget(m_comboLabel);
    comboRow->addWidget(m_combo);
    comboRow->addWidget(spacer);
    comboRow->addWidget(m_closeNote, 1);
    column->addLayout(comboRow);
    QMetaObject::connectSlotsByName(this);

    m_btnHelp->setVisible(leveledit::permits(leveledit::Permission::ShowHelp));
    const QString topicName = drill && drill->topic ? drill->topic->TOPIC_NAME : QString();
    m_caption->setText(editable ? tr("%1 - Level Editing").arg(topicName) : tr("%1 - Level Viewing").arg(topicName));
    setWindowTitle(QStringLiteral(" "));

    // Without a session, a topic manager or a topic number no editor is made, and the form shows
    // only the heading and the level combo.
    const QSharedPointer<TTopicManager> manager = session() ? TTopicManager::of(*session()) : QSharedPointer<TTopicManager>();
    const int topicNum = drill && drill->topic ? drill->topic->TOPIC_NUM : 0;
    m_editor = manager && topicNum ? manager->createLevelEditor(topicNum, this) : nullptr;
    bool single = true;
    if (m_editor) {
        m_editor->setObjectName(QStringLiteral("editor"));
        m_editor->setCurrentIndex(0);
        m_editor->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
        editorLayout->addWidget(m_editor);
        single = levelforms::nameEditorTabs(this, m_editor);
    }
    // One entry per drill level in the same order, so a combo index is also an index into
    // drill->levels.
    m_combo->clear();
    if (drill)
        for (const TLevel *level : drill->levels)
            m_combo->addItem(level->LEVEL_NAME);
    if (drill)
        m_combo->setCurrentIndex(drill->currentLevelIndex);
    if (m_editor && single) {
        m_editor->setFocusPolicy(Qt::NoFocus);
        focusFirstChild(m_editor);
    }
    retranslate();
    // The guarded setCurrentIndex above loaded nothing, so the current level is loaded once here;
    // -1 without a drill is ignored by showLevel.
    m_comboGuard = false;
    showLevel(drill ? drill->currentLevelIndex : -1);
}

TLevelEditForm::~TLevelEditForm() = default;

void TLevelEditForm::retranslate()
{
    m_btnHelp->setToolTip(tr("Help"));
    m_comboLabel->setText(tr("Current Level:"));
    m_closeNote->setText(m_editable ? tr("Your changes are saved when you choose another level or close this window.")
                                    : tr("This syllabus cannot be changed: nothing is saved here."));
    if (m_editor)
        m_editor->retranslate();
}

void TLevelEditForm::showLevel(int row)
{
    // The row must exist in both lists; with 5 levels but 4 topic levels, row 4 is rejected and
    // the current index stays as it was.
    if (!m_drill || row < 0 || row >= m_drill->levels.size() || row >= m_drill->topicLevels.size())
        return;
    // Set even without an editor, so currentLevel and saveLevel follow the combo.
    m_drill->currentLevelIndex = row;
    if (!m_editor)
        return;
    m_editor->setLevel(m_drill);
    m_editor->levelToControls();
    const QString name = m_drill->levels.at(row)->LEVEL_NAME;
    // The first tab carries the level name: with one tab "Beginner", with three "Beginner
    // General".
    if (m_editor->count() > 0)
        m_editor->setTabText(0, m_editor->count() == 1 ? name : name + tr(" General"));
}

TLevelEditForm::SaveOutcome TLevelEditForm::saveLevel()
{
    // Playback stops even when nothing is written.
    levelforms::stopPlayback();
    // A read-only form or a missing drill or level counts as Saved, so changing level and closing
    // always go through.
    if (!m_editable || !m_drill)
        return SaveOutcome::Saved;
    TTopicLevel *level = m_drill->currentLevel();
    if (!level)
        return SaveOutcome::Saved;
    if (m_editor)
        m_editor->controlsToLevel();
    // Both flags are set whether or not the user changed anything, so the write covers the level
    // row and its sub-tables.
    level->rowModified = true;
    level->subTablesModified = true;
    const QString message = level->checkLibraryQuestions(false);
    if (!message.isEmpty()) {
        showWarning(message);
        return SaveOutcome::Refused;
    }
    TTaskResult generation;
    // A generation failure refuses only when the user picks "Go back to the level" (No is the
    // default); "Ignore and save anyway" falls through to the write.
    if (!m_drill->checkQuestionGeneration(generation, TProgramSettings::instance()->programName())
        && !questionBoxWithDetails(this, windowTitle(), QString(), generation, tr("Ignore and save anyway"),
                                   tr("Go back to the level"), QMessageBox::No))
        return SaveOutcome::Refused;
    TTaskResult result;
    if (m_drill->saveLevel(result, m_drill->database))
        return SaveOutcome::Saved;
    // Kept apart from Refused so closeEvent can offer to drop changes that can never be written.
    showTaskError(tr("Unable to save changes."), result);
    return SaveOutcome::WriteFailed;
}

void TLevelEditForm::on_customLevelCombo_currentIndexChanged(int index)
{
    if (m_comboGuard || !m_drill || index < 0 || index >= m_drill->levels.size())
        return;
    // With no current level there is nothing to save; otherwise the combo moves only on Saved. On
    // Refused or WriteFailed the combo shows the new row while the drill is still on the old one,
    // so the reset is posted to run after the combo finishes its own index change.
    if (!m_drill->currentLevel() || saveLevel() == SaveOutcome::Saved)
        showLevel(index);
    else
        QTimer::singleShot(10, this, &TLevelEditForm::reselectRow);
}

void TLevelEditForm::reselectRow()
{
    if (!m_drill || !m_drill->currentLevel())
        return;
    // Guarded so putting the index back does not call saveLevel again.
    m_comboGuard = true;
    m_combo->setCurrentIndex(m_drill->currentLevelIndex);
    m_comboGuard = false;
    // Focus goes back to the editor, which still shows the refused level.
    if (m_editor)
        m_editor->setFocus();
}

bool TLevelEditForm::event(QEvent *e)
{
    if (e->type() == QEvent::Resize)
        m_centre->resized(static_cast<QResizeEvent *>(e));
    return TAdminForm::event(e);
}

void TLevelEditForm::closeEvent(QCloseEvent *event)
{
    // Saved closes; Refused keeps the window open; WriteFailed asks whether to close and lose the
    // changes.
    switch (saveLevel()) {
    case SaveOutcome::Saved:
        break;
    case SaveOutcome::Refused:
        event->ignore();
        return;
    case SaveOutcome::WriteFailed:
        // Without the database the level can never be written: leaving must stay possible.
        if (!askQuestion(tr("Your changes to this level could not be saved.\n\nDo you want to close the window and "
                            "lose them?"))) {
            event->ignore();
            return;
        }
        break;
    }
    TAdminForm::closeEvent(event);
}

void TLevelEditForm::on_btnHelp_clicked()
{
    levelforms::showTopicHelp(m_drill);
}
