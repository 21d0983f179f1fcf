#pragma once
// The topics and levels of one syllabus (the lower half of the syllabus page): the topic list, the
// chosen topic's levels and the selected level's name, description, "Test only" flag and mix of
// generated and library questions. Levels are added, deleted, copied, moved, copied into another
// syllabus, opened in the topic's level editor and given library questions here.
//
// Only a modifiable syllabus (EDITABLE and not a locked import) changes; the levels of any other can
// be viewed, copied elsewhere and opened in the level editor without saving. Before any action that
// writes or opens another window the host's validateAndSave runs (the syllabus page's, which checks
// the syllabus details, this page's levels and saves), and the action stops when it refuses.
//
// The page looks its syllabus and level list up by number every time: the session's list is
// replaced whenever the syllabi are read again.
#include "adminframework/adminpage.h"

#include <QList>
#include <QPointer>

#include <memory>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidgetItem;
class QSlider;
class QTimer;
class QToolButton;
class TDrill;
class TLevel;
class TLevelList;
class TListWidget;
class TSelectContentQuestionsForm;
class TSyllabus;
class TTextEdit;

class TSyllabusEntriesPage : public TAdminPage
{
    Q_OBJECT
public:
    TSyllabusEntriesPage(int pageId, QObject *owner, QWidget *parent);
    ~TSyllabusEntriesPage() override;

    // A host form around a page of its own for one syllabus (nothing opens the page this way).
    static TAdminForm *createHostForm(int pageId, QObject *owner, QWidget *parent, int syllabusNumber);

    void setSyllabus(int syllabusNumber);
    int syllabusNumber() const { return m_syllabusNumber; }
    int topicNumber() const { return m_topicNumber; }
    // The syllabus shown (null when none) and the current topic's level list (null when none).
    TSyllabus *syllabus() const;
    TLevelList *levels() const;
    TLevel *currentLevel() const;
    bool isModifiable() const;

    void retranslate() override;
    [[nodiscard]] bool validateAndSave() override;
    [[nodiscard]] bool validateLevel();
    [[nodiscard]] bool saveLevels();
    // The name a copy of a level called `name` takes in `levels`: "Copy of" the name, numbered from
    // (2) while another level of the topic has it, within `maxLength` characters.
    static QString copyName(const TLevelList &levels, const QString &name, int maxLength);

    // The embedding syllabus page, whose validateAndSave is the save-first rule.
    QPointer<TAdminPage> syllabusPage;

    QLabel *labelSyllabusTopics = nullptr;
    QToolButton *btnEditTopics = nullptr;
    QToolButton *btnMiscTopics = nullptr;
    TListWidget *topicList = nullptr;
    QLabel *labelSyllabusLevels = nullptr;
    QToolButton *btnInsertLevel = nullptr;
    QToolButton *btnDeleteLevel = nullptr;
    QToolButton *btnCopyLevel = nullptr;
    QToolButton *btnEditLevel = nullptr;
    QToolButton *btnMoveUpLevel = nullptr;
    QToolButton *btnMoveDownLevel = nullptr;
    QToolButton *btnMiscLevels = nullptr;
    TListWidget *levelList = nullptr;
    QLabel *labelLevelDetails = nullptr;
    QFrame *groupLevelDetails = nullptr;
    QLabel *labelName = nullptr;
    QLineEdit *edtLevelName = nullptr;
    QLabel *labelDescription = nullptr;
    TTextEdit *levelMemo = nullptr;
    QLabel *labelContent = nullptr;
    QFrame *useContentFrame = nullptr;
    QSlider *useContentPercentage = nullptr;
    QLabel *useContentValueLabel = nullptr;
    QLabel *labelOptions = nullptr;
    QCheckBox *cbLevelTestOnly = nullptr;

    QAction *actionCopyToSyllabus = nullptr;
    QAction *actionFilterTopics = nullptr;
    QAction *actionEditLevel = nullptr;
    QAction *actionEditLibraryQuestions = nullptr;
    QAction *actionEditChords = nullptr;
    QAction *actionEditScales = nullptr;
    QAction *actionEditConcepts = nullptr;
    QAction *actionEditTerms = nullptr;

    // The library questions of the level they were last read for.
    QList<int> cachedQuestions() const { return m_questions; }
    TSelectContentQuestionsForm *questionsForm() const { return m_questionsForm; }
    TAdminForm *levelEditForm() const { return m_levelEditForm; }
    TAdminForm *topicsForm() const { return m_topicsForm; }
    // Whether the refresh that follows a save that wrote is still to come.
    bool reloadPending() const;

public slots:
    void levelsEditFinished();
    void topicEditFinish();
    void reloadLevelList();
    void selectQuestionsFinished();
    void on_actionCopyToSyllabus_triggered();
    void on_actionEditLevel_triggered();
    void on_actionEditLibraryQuestions_triggered();
    void on_actionFilterTopics_toggled(bool on);
    void on_actionEditChords_triggered();
    void on_actionEditConcepts_triggered();
    void on_actionEditScales_triggered();
    void on_actionEditTerms_triggered();
    void on_btnCopyLevel_clicked();
    void on_btnDeleteLevel_clicked();
    void on_btnInsertLevel_clicked();
    void on_btnEditTopics_clicked();
    void on_btnMoveDownLevel_clicked();
    void on_btnMoveUpLevel_clicked();
    void on_edtLevelName_textEdited(const QString &text);
    void on_levelList_currentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void on_topicList_currentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void on_useContentPercentage_valueChanged(int value);

private:
    bool saveFirst();
    void fillLevelList(int levelNumber);
    void showLevelDetails();
    bool isCustomTopic(int topicNumber) const;
    // The description as shown: duration markup expanded in the music-theory editions.
    QString shownDescription(const TLevel &level) const;
    void moveLevel(bool down);
    QWidget *formParent() const;

    // One deferred refresh for any number of saves in a row.
    QTimer *m_reloadTimer = nullptr;
    int m_syllabusNumber = 0;
    int m_topicNumber = 0;
    int m_levelRow = -1;
    std::unique_ptr<TLevel> m_emptyLevel;
    QList<int> m_questions;
    int m_questionsLevel = 0;
    bool m_loading = true;
    bool m_filterGuard = false;
    QPointer<TSelectContentQuestionsForm> m_questionsForm;
    QPointer<TAdminForm> m_levelEditForm;
    QPointer<TDrill> m_drill;
    QPointer<TAdminForm> m_topicsForm;
};
