#pragma once
// How one notation extract of a library question is used: the parts it plays, shows, lets the student
// edit or assesses, which of them show rhythm only, the notes or bars marked, the drawing switches for
// all parts and, for a notate question, how the student enters notes. The result is the question
// extract's selection text (and three editing columns of the question); the question editor saves it.
#include "notation/notationselection.h"
#include "ui/velnorform.h"

#include <memory>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QToolButton;
class TAppSession;
class TComboBox;
class TContentExtract;
class TContentQuestion;
class TNotation;
class TPlayControls;
class TQuestionExtract;

class TQuestionExtractOptions : public TVelnorForm
{
    Q_OBJECT
public:
    explicit TQuestionExtractOptions(QWidget *parent);
    ~TQuestionExtractOptions() override;

    // The per-part toggles and score behaviour of one usage and question type.
    struct Mode
    {
        QString instructions;
        bool play = false;
        bool show = false;
        bool edit = false;
        bool percussion = false;
        int mask = 0;
        int style = 1;
        bool chordRows = false;
        bool singleChordKind = false;
        bool figuredRowOnly = false;
    };
    static Mode modeFor(int usage, const TContentQuestion *question);
    static bool isPlaybackUsage(int usage) { return usage == 13 || usage == 23 || usage == 27; }
    static QString helpPageFor(int usage, int questionType);

    void setExtract(TAppSession *session, TContentQuestion *question, TQuestionExtract *row, TContentExtract *extract,
                    bool reshowing);
    void storeSelections();
    // False when the author returns to the selections.
    bool validateSelections();
    // Sets the first part's and the other parts' Play (play mode) or Show toggles.
    void setPartsChecked(bool playMode, bool first, bool others);
    // Marks these stretches (a selection text's positions) as the author's clicks on the score would.
    void setMarks(const QString &positionsText);
    void retranslate() override;

    bool isNotateQuestion() const;
    const TNotationSelection &currentSelection() const { return m_selection; }
    TNotation *playbackNotation() const { return m_playback.get(); }
    QString lastError() const { return m_lastError; }

    QLabel *windowCaption = nullptr;
    QToolButton *btnMiscMenu = nullptr;
    TPlayControls *playControls = nullptr;
    QToolButton *btnHelp = nullptr;
    QWidget *groupParts = nullptr;
    QGroupBox *groupEditable = nullptr;
    QWidget *spacerWidget = nullptr;
    TComboBox *comboSelections = nullptr;
    TComboBox *comboLocked = nullptr;
    TComboBox *comboNotate = nullptr;
    TComboBox *comboVoices = nullptr;
    QGroupBox *groupAllParts = nullptr;
    QCheckBox *displayPartLabels = nullptr;
    QCheckBox *displayClef = nullptr;
    QCheckBox *displayKeySig = nullptr;
    QCheckBox *displayTimeSig = nullptr;
    QCheckBox *displayStaffLines = nullptr;
    QCheckBox *displayBarlines = nullptr;
    QCheckBox *displayBarlineFinal = nullptr;
    TNotation *notation = nullptr;
    QLabel *playbackText = nullptr;
    QLabel *visibleText = nullptr;
    QLabel *assessText = nullptr;
    QLabel *editableText = nullptr;
    QLabel *highlightText = nullptr;
    QLabel *rhythmOnlyText = nullptr;
    QLabel *instructions = nullptr;
    QMenu *partsMenu = nullptr;
    QAction *actionFirstPartVisible = nullptr;
    QAction *actionAllPartsVisible = nullptr;
    QAction *actionAllPartsHidden = nullptr;

public slots:
    void reshow();
    void on_btnHelp_clicked();
    void on_comboSelections_currentIndexChanged(int index);
    void display_option_clicked();
    void playClicked();
    void partPercussionToggled(int partIndex, bool checked);
    void setComboNotateText();
    void partsMenuTriggered(QAction *action);

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void scheduleReshow();
    bool editable() const;

    TAppSession *m_session = nullptr;
    TContentQuestion *m_question = nullptr;
    TQuestionExtract *m_row = nullptr;
    TContentExtract *m_extract = nullptr;
    TNotationSelection m_selection;
    std::unique_ptr<TNotation> m_playback;
    bool m_updating = false;
    bool m_reshowPending = false;
    // The stored marks stay as they are until the author clicks the score.
    QVector<TNotationSelectionItem> m_marks;
    bool m_marksTouched = false;
    QString m_lastError;
};
