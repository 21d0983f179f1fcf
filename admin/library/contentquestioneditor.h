/*
 * Declares the question editor as a TAdminForm whose widgets are public pointers, with nine
 * TButtonGroup members gathering its sets of radio buttons and one clicked slot declared for each
 * set. The public loadQuestion, gatherQuestion and saveQuestion are the entry points around the
 * question record. saveQuestion is nodiscard, so callers have to use its result. Private update
 * helpers recompute dependent parts of the form, and two public flags record whether the playback
 * and compared notation still follow the question notation.
 */
#pragma once
// The library question editor (admin form 31): general details, the answer settings of the question's
// kind, what the drill plays and shows, and how the answer is assessed. It edits the catalogue's record
// of its question number, finding it again for every step, and closes when that record goes.
#include "app/adminform.h"
#include "core/scopeguards.h"

#include <QList>
#include <QPointer>

// Forward declarations are enough because the class holds only pointers to these types, so files
// that include this header do not pull in the widget headers.
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTextEdit;
class QToolButton;
class TButtonGroup;
class TCheckBoxList;
class TComboBox;
class TContentExtractedWidget;
class TContentQuestion;
class TSelectRhythmAccuracy;

class TAdminContentQuestion : public TAdminForm
{
    Q_OBJECT
public:
    TAdminContentQuestion(int formId, QObject *owner, QWidget *parent, int questionNumber);
    ~TAdminContentQuestion() override;

    // Closes the open editors of these questions without saving (their questions are about to go).
    static void closeEditorsOf(const QList<int> &questionNumbers);

    // Returns the stored number even after question() has become null, so the number stays usable
    // once the record is gone.
    int questionNumber() const { return m_number; }
    // The catalogue's record, or null once it is gone.
    TContentQuestion *question() const;
    bool isEditable() const { return editable; }

    void loadQuestion();
    void gatherQuestion();
    [[nodiscard]] bool saveQuestion();
    // The question type of the type and notation-mode buttons; -1 with Notation and no mode checked.
    int currentQuestionType() const;
    void retranslate() override;

    // Every widget pointer is public and starts as nullptr, so any code that reaches one must run
    // after it has been assigned.
    QLabel *windowCaption = nullptr;
    QLabel *labelLocked = nullptr;
    QToolButton *btnRunDrill = nullptr;
    QToolButton *btnHelp = nullptr;
    QGroupBox *ratingsGroup = nullptr;
    TCheckBoxList *ratings = nullptr;
    QGroupBox *generalGroup = nullptr;
    QWidget *questionTypeGroup = nullptr;
    QRadioButton *questionTypeMultipleChoice = nullptr;
    QRadioButton *questionTypeTapping = nullptr;
    QRadioButton *questionTypeNotation = nullptr;
    QLabel *questionNumberLabel = nullptr;
    QLabel *labelApplication = nullptr;
    TComboBox *comboApplication = nullptr;
    QLineEdit *edtQuestionName = nullptr;
    QTextEdit *instructions = nullptr;
    QTextEdit *tags = nullptr;
    QGroupBox *answerGroup = nullptr;
    QStackedWidget *inputPages = nullptr;
    QWidget *pageInputTapping = nullptr;
    QWidget *pageInputNotation = nullptr;
    QWidget *pageInputMulti = nullptr;
    QWidget *pageInputText = nullptr;
    TSelectRhythmAccuracy *tapAccuracy = nullptr;
    TComboBox *tapCountinBars = nullptr;
    QWidget *grpTapCountin = nullptr;
    QRadioButton *tapTypeNoPlay = nullptr;
    QRadioButton *tapTypeAfterPlay = nullptr;
    QRadioButton *tapTypeDuringPlay = nullptr;
    QWidget *notationModeGroup = nullptr;
    QRadioButton *questionNotationModeNotate = nullptr;
    QRadioButton *questionNotationModeHighlight = nullptr;
    QRadioButton *questionNotationModeChordSymbols = nullptr;
    TContentExtractedWidget *extractEnterNotation = nullptr;
    QWidget *notationEntryOptions = nullptr;
    QCheckBox *displayFirstNote = nullptr;
    QCheckBox *showPlayAnswer = nullptr;
    QStackedWidget *notationPages = nullptr;
    QWidget *pageNotationUpdate = nullptr;
    QWidget *pageNotationEnter = nullptr;
    QGroupBox *pageNotationChordSymbols = nullptr;
    QGroupBox *pageNotationHighlight = nullptr;
    QWidget *pageNotationEnterNotenames = nullptr;
    QWidget *pageNotationText = nullptr;
    QRadioButton *chordSymbolFiguredBass = nullptr;
    QRadioButton *chordSymbolJazz = nullptr;
    QRadioButton *highlightNotes = nullptr;
    QRadioButton *highlightMeasures = nullptr;
    QWidget *choiceTypeGroup = nullptr;
    QRadioButton *choiceTypeRadio = nullptr;
    QRadioButton *choiceTypeImage = nullptr;
    QRadioButton *choiceTypeNotation = nullptr;
    QRadioButton *choiceTypeAudio = nullptr;
    QRadioButton *choiceTypeMidi = nullptr;
    QLabel *choiceCounts = nullptr;
    QPushButton *btnChoices = nullptr;
    QGroupBox *drillPlayGroup = nullptr;
    QWidget *playTypeGroup = nullptr;
    QRadioButton *playNone = nullptr;
    QRadioButton *playNotation = nullptr;
    QRadioButton *playAudio = nullptr;
    QRadioButton *playMidi = nullptr;
    QPushButton *btnStartingPitch = nullptr;
    TContentExtractedWidget *extractDrillPlay = nullptr;
    QGroupBox *drillShowGroup = nullptr;
    QWidget *showTypeGroup = nullptr;
    QRadioButton *showNone = nullptr;
    QRadioButton *showNotation = nullptr;
    QRadioButton *showImage = nullptr;
    TContentExtractedWidget *extractDrillShow = nullptr;
    QGroupBox *assessGroup = nullptr;
    QLabel *assessLabel = nullptr;
    QWidget *assessTypeGroup = nullptr;
    QRadioButton *assessTypeAuto = nullptr;
    QRadioButton *assessTypeTeacher = nullptr;
    QRadioButton *assessTypeCompareNotation = nullptr;
    TContentExtractedWidget *extractCorrectNotation = nullptr;
    QWidget *notationAssessOptions = nullptr;
    QCheckBox *allowEnharmonicNotes = nullptr;
    QCheckBox *allowDifferentOctaves = nullptr;
    QGroupBox *feedbackGroup = nullptr;

    // There is one button group per set of radio buttons declared above: question type, notation
    // mode, play, show, assess, tap, choice, chord symbol and highlight.
    TButtonGroup *questionTypeButtons = nullptr;
    TButtonGroup *notationModeButtons = nullptr;
    TButtonGroup *playTypeButtons = nullptr;
    TButtonGroup *showTypeButtons = nullptr;
    TButtonGroup *assessTypeButtons = nullptr;
    TButtonGroup *tapTypeButtons = nullptr;
    TButtonGroup *choiceTypeButtons = nullptr;
    TButtonGroup *chordSymbolTypeButtons = nullptr;
    TButtonGroup *highlightTypeButtons = nullptr;

public slots:
    // The on_<name>_<signal> slots follow Qt's connectSlotsByName naming, so they bind to children
    // whose objectName matches when that call is made.
    void on_btnHelp_clicked();
    void on_btnRunDrill_clicked();
    void on_comboApplication_currentIndexChanged(int index);
    void on_edtQuestionName_textEdited(const QString &text);
    void detailsChanged();
    void questionType_clicked();
    void notationMode_clicked();
    void playType_clicked();
    void showType_clicked();
    void assessType_clicked();
    void tapType_clicked();
    void choiceType_clicked();
    void enterChordType_clicked();
    void enterHighlightType_clicked();
    void on_btnChoices_clicked();
    void on_btnStartingPitch_clicked();
    void on_extractEnterNotation_extractSelected();
    void on_extractCorrectNotation_extractSelected();
    void on_extractDrillPlay_extractSelected();
    void on_extractDrillShow_extractSelected();

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void buildControls();
    void applyEdition(int edition);
    void updateNotationKind();
    void updatePromptGroups();
    void updateAssessment();
    void updateChoiceCounts();
    // Whether the playback (usage 23) and compared (usage 26) notation still follow the question notation.
    void updatePlaybackLink();
    void updateCorrectLink();
    void updateTappingCorrectExtract();
    // A played extract's key, time signature and tempo become the count-in and starting pitch.
    void copyStartingPitchFromPlayback();
    void questionGone();
    // Puts the question back as the database has it (the user discarded the unsaved changes).
    bool discardChanges();

    // Const, so it is set once at construction and never reassigned, and every lookup of the
    // record goes through this single number.
    const int m_number;
    // Starts false, so isEditable() reports false until the form sets it.
    bool editable = false;
    TRecursionFlag updating;
    bool practiceWarningPending = true;
    bool m_closingWithoutSave = false;

public:
    // Both start true. They are public so that code outside the class can read or change whether
    // the linked notation still follows the question.
    bool playFollowsQuestionExtract = true;
    bool correctFollowsQuestionExtract = true;
};
