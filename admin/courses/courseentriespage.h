/*
 * Declares two cooperating types: a tree widget that paints entry rows and keeps a pointer back to
 * its page, and the page itself. The page holds the course record, the entry list and the current
 * entry's number. Its reading methods (entry list, current entry, read-only flag, library-question
 * flag) and its designer widgets are public, so code outside the class, such as the tree, can
 * reach them. A private TShownEntry snapshot records what each control displayed when an entry was
 * shown, so that later reading can tell untouched controls from edited ones.
 */
#pragma once
// The entries of one course, test or lesson set: a tree of the entries in order (with marks, shares
// and totals for a test), the details of the current entry by its type, and the entry operations
// (insert, copy, delete, move, run, threshold, library questions). Edits go into the entry records at
// once; they are saved when the user leaves an entry, before each operation and on closing.
#include "adminframework/adminpage.h"
#include "records/curriculum/courseentry.h"
#include "uiwidgets/ttreewidget.h"

#include <QPointer>
#include <QSet>

// These forward declarations spare the header the widget includes, because members of these types
// are held only through pointers or QPointer.
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTextBrowser;
class QToolButton;
class QTreeWidgetItem;
class TAdminFormGeneric;
class TButtonGroup;
class TComboBox;
class TContentQuestionsWidget;
class TCourse;
class TLessonViewer;
class TLevel;
class TSelectContentQuestionsForm;
class TTextEdit;
class QLineEdit;
class QPlainTextEdit;

// Declared ahead because the tree class below keeps a pointer to the page before the page class is
// defined.
class TCourseEntriesPage;

// The entry tree: in a test a library row's text spans the Syllabus, Topic and Level columns.
class TTreeCourseEntries : public TTreeWidget
{
    Q_OBJECT
public:
    // The page is stored in m_page for use while painting, and parent is the ordinary Qt widget
    // parent.
    TTreeCourseEntries(TCourseEntriesPage *page, QWidget *parent);

protected:
    // The view calls this for each row it paints. Because it is const, it only reads state, and it
    // consults the page through m_page for what decides a row's layout.
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // The tree declares no destructor, so it never deletes the page. drawRow dereferences this
    // pointer, so the page must outlive the tree.
    TCourseEntriesPage *m_page;
};

class TCourseEntriesPage : public TAdminPage
{
    Q_OBJECT
public:
    // courseNum names the course whose entries the page edits; the private loadCourse takes a
    // number of the same kind.
    TCourseEntriesPage(int pageId, QObject *owner, QWidget *parent, int courseNum);
    ~TCourseEntriesPage() override;

    // A new page for the course in a host form; returns the form (the main window shows it).
    static TAdminFormGeneric *createHostForm(int pageId, QObject *owner, QWidget *parent, int courseNum);
    // The form is held in a QPointer, so this returns null once the host form is destroyed instead
    // of a dangling pointer.
    TAdminFormGeneric *hostForm() const { return m_hostForm; }

    QString helpPage() const override;
    void retranslate() override;
    // [[nodiscard]] makes the compiler warn when the success flag is ignored. saveEntries,
    // applyCurrentEntry and resultsGuard are marked the same way.
    [[nodiscard]] bool validateAndSave() override;

    void readEntries(int selectNum);
    [[nodiscard]] bool saveEntries();
    void showCurrentEntry();
    void fillRow(int row);
    // The entry's title as the page shows it: a test entry's is its test's name.
    QString shownTitle(const TCourseEntry *e) const;
    void updateTotals();
    void selectRow(int row);
    void updateEnables();
    void checkLibraryQuestions();
    [[nodiscard]] bool applyCurrentEntry(bool full);
    void collectEntry(TCourseEntry *entry);
    void updateAutoTitle();
    void fillTopics();
    void fillLevels();
    void applyTopicMarks();
    void updatePlays(const TCourseEntry *entry, int topicNum);
    void updateTimerWidgets(int warningSecs, bool apply);
    void updateRandomOrder(TCourseEntryDrill *drill);

    bool isTestCourse() const;
    TCourse *courseRecord() const { return course; }
    // Returns a modifiable reference, so callers change the page's own list, not a copy.
    TCourseEntryList &entryList() { return entries; }
    TCourseEntry *currentEntry() const;
    int currentEntryNumber() const { return currentEntryNum; }
    bool isReadOnly() const { return readOnly; }
    bool hasLibraryQuestions() const { return containsLibraryQuestions; }

    // Designer widgets
    QGroupBox *entryDetailsOuterBox = nullptr;
    // Every designer widget pointer defaults to nullptr through its member initializer, so using
    // one before the widgets are created dereferences null.
    QWidget *entryTypeTitleGroup = nullptr;
    QRadioButton *entryTypeDisplay = nullptr;
    QRadioButton *entryTypeDrillLevel = nullptr;
    QRadioButton *entryTypeDrillLibrary = nullptr;
    QRadioButton *entryTypeLesson = nullptr;
    QRadioButton *entryTypeTest = nullptr;
    QLabel *entryTitleLabel = nullptr;
    QLineEdit *entryTitle = nullptr;
    QLabel *entryHasResults = nullptr;
    QLabel *labelSavesOnClose = nullptr;
    QStackedWidget *entryParamsStack = nullptr;
    QWidget *entryParamTest = nullptr;
    QLabel *entryTestLabel = nullptr;
    TComboBox *entryTestLookup = nullptr;
    QLabel *labelTestTimeLimit = nullptr;
    QCheckBox *entryTestPassRequired = nullptr;
    QLabel *entryTestPassPercentageLabel = nullptr;
    QSpinBox *entryTestPassPercentage = nullptr;
    QCheckBox *entryTestUseMaxAttempts = nullptr;
    QLabel *entryTestMaxAttemptsLabel = nullptr;
    QSpinBox *entryTestMaxAttempts = nullptr;
    QWidget *entryParamText = nullptr;
    QLabel *labelDisplayText = nullptr;
    TTextEdit *entryDisplayText = nullptr;
    QWidget *entryParamLesson = nullptr;
    QLabel *lessonLabel = nullptr;
    TComboBox *lessonLookup = nullptr;
    QLabel *lessonDescriptionLabel = nullptr;
    QTextBrowser *lessonDescription = nullptr;
    QWidget *entryParamDrill = nullptr;
    QGroupBox *playBox = nullptr;
    QLabel *playsLabel = nullptr;
    QSpinBox *plays = nullptr;
    QLabel *plays2Label = nullptr;
    QSpinBox *plays2 = nullptr;
    QWidget *drillQuestionsGroup = nullptr;
    QLabel *questionsLabel = nullptr;
    QSpinBox *questions = nullptr;
    QLabel *marksLabel = nullptr;
    QSpinBox *marksPerQuestion = nullptr;
    QWidget *drillTimeLimitGroup = nullptr;
    QLabel *labelTimeLimitEntry = nullptr;
    TComboBox *timeLimitEntry = nullptr;
    QLabel *labelAlertTypeEntry = nullptr;
    TComboBox *alertTypeEntry = nullptr;
    QLabel *labelWarningTimeEntry = nullptr;
    TComboBox *warningTimeEntry = nullptr;
    QWidget *drillStackThresholdGroup = nullptr;
    QGroupBox *thresholdBox = nullptr;
    QRadioButton *useAssessmentPercentagesFalse = nullptr;
    QRadioButton *useAssessmentPercentagesTrue = nullptr;
    QPushButton *setEntryDrillPercentageParams = nullptr;
    QStackedWidget *drillParamStack = nullptr;
    QWidget *drillParamLevel = nullptr;
    QLabel *syllabusLabel = nullptr;
    TComboBox *syllabusLookup = nullptr;
    QCheckBox *cbShowAllSyllabi = nullptr;
    QLabel *platformTopicMissing = nullptr;
    QLabel *topicLabel = nullptr;
    TComboBox *topicLookup = nullptr;
    QLabel *levelLabel = nullptr;
    TComboBox *levelLookup = nullptr;
    QLabel *labelLevelDescription = nullptr;
    QPlainTextEdit *levelDescription = nullptr;
    QWidget *drillParamLibrary = nullptr;
    TContentQuestionsWidget *libraryQuestions = nullptr;
    QPushButton *btnSelectQuestions = nullptr;
    QCheckBox *contentQuestionsRandom = nullptr;
    QLabel *labelRandomQuestions = nullptr;
    TTreeCourseEntries *entryTree = nullptr;
    QTreeWidget *entrySummary = nullptr;
    QToolButton *btnInsertEntry = nullptr;
    QToolButton *btnDeleteEntry = nullptr;
    QToolButton *btnUpEntry = nullptr;
    QToolButton *btnDownEntry = nullptr;
    QToolButton *btnCopyEntry = nullptr;
    QToolButton *btnRunEntry = nullptr;
    // This is a guarded pointer: it becomes null when the selection form object is destroyed, so a
    // form that has gone away can be detected before use.
    QPointer<TSelectContentQuestionsForm> selectForm;

public slots:
    void someResultsCleared();
    // Takes both the newly current item and the previous one, matching QTreeWidget's
    // currentItemChanged signal. Either may be null when the tree has no current item.
    void on_entryTree_currentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    // The parameters match QHeaderView's sectionResized signal: the section's logical index and
    // its width before and after the change.
    void entrySectionResized(int logicalIndex, int oldSize, int newSize);
    void reselectEntryNum();
    void useAssessmentPercentagesClicked();
    void contentQuestionsChanged();
    void contentQuestionRenamed();
    void entryTypeClicked();
    void on_entryTitle_textEdited(const QString &text);
    void refreshSyllabusList();
    void on_cbShowAllSyllabi_clicked();
    void on_syllabusLookup_currentIndexChanged(int index);
    void on_topicLookup_currentIndexChanged(int index);
    // Unlike the other lookup slots, this one names its argument a row.
    void on_levelLookup_currentIndexChanged(int row);
    void on_lessonLookup_currentIndexChanged(int index);
    void on_entryTestLookup_currentIndexChanged(int index);
    void on_entryTestPassRequired_clicked();
    void on_entryTestUseMaxAttempts_clicked();
    void on_questions_valueChanged(int value);
    void on_marksPerQuestion_valueChanged(int value);
    void on_plays_valueChanged(int value);
    void on_timeLimitEntry_currentIndexChanged(int index);
    void on_alertTypeEntry_currentIndexChanged(int index);
    void on_btnInsertEntry_clicked();
    void on_btnCopyEntry_clicked();
    void on_btnDeleteEntry_clicked();
    void on_btnUpEntry_clicked();
    void on_btnDownEntry_clicked();
    void on_btnRunEntry_clicked();
    void entryPreviewLessonFinished();
    void on_setEntryDrillPercentageParams_clicked();
    void on_btnSelectQuestions_clicked();
    void selectQuestionsFinished();

private:
    void buildWidgets();
    void loadCourse(int courseNum);
    void setupTreeColumns();
    int entryRowNumber(QTreeWidgetItem *item) const;
    int nextEntryNumber();
    [[nodiscard]] bool resultsGuard();
    void moveEntry(bool up);
    void selectLevelRow();
    // What the controls show of the current entry right after it was shown: a control that still
    // shows that is untouched, and its field keeps the stored value (which a list may not have had).
    struct TShownEntry
    {
        // Ties the snapshot to one entry; 0 is the default before any entry has been shown.
        int entryNum = 0;
        int syllabus = 0;
        int topic = 0;
        int level = 0;
        int plays = 0;
        int plays2 = 0;
        int timeLimit = 0;
        int alertType = 0;
        int warning = 0;
        int lesson = 0;
        int test = 0;
    };
    // Reads the controls into a fresh snapshot without changing the page. Comparing the result
    // field by field with shown tells which controls the user changed and which still hold the
    // stored value.
    TShownEntry shownControls() const;

    TCourse *course = nullptr;
    // The snapshot taken when the current entry was shown. shownControls produces the same type
    // for the comparison.
    TShownEntry shown;
    TCourseEntryList entries;
    // Starts at 0, which is what currentEntryNumber reports before any entry is chosen.
    int currentEntryNum = 0;
    TCourseEntry blankEntry;
    TCourseEntryDrill blankDrill;
    // Starts as true rather than false, so the page is in its updating state from construction
    // until something clears the flag.
    bool updating = true;
    bool readOnly = false;
    bool allTopicsEdition = false;
    bool libraryAllowedOnPlatform = true;
    // A set, so each topic number is held once and membership checks do not scan a list.
    QSet<int> platformTopics;
    bool playsAllowed = true;
    bool secondaryPlaysAllowed = false;
    QString syllabusCopyright;
    QString testCopyright;
    QList<TLevel *> levels;
    int levelsSyllabus = 0;
    int levelsTopic = 0;
    TButtonGroup *entryTypeGroup = nullptr;
    TButtonGroup *assessmentGroup = nullptr;
    bool containsLibraryQuestions = false;
    // Guarded like selectForm: it reads null after the viewer object is destroyed, so a finished
    // preview leaves no dangling pointer.
    QPointer<TLessonViewer> lessonViewer;
    QPointer<TAdminFormGeneric> m_hostForm;
};
