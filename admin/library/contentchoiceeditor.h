#pragma once
// The answer choices of a multiple-choice library question and the options that lay them out and label
// them in the drill and the feedback. Leaving a choice validates it and has the question editor save the
// question; deleting and moving a choice write at once.
#include "ui/velnorform.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QToolButton;
class TAdminContentQuestion;
class TAppSession;
class TButtonGroup;
class TContentExtractedWidget;
class TContentQuestion;
class TTableWidget;

class TAdminContentChoice : public TVelnorForm
{
    Q_OBJECT
public:
    TAdminContentChoice(TContentQuestion *question, int choiceType, TAppSession *session, TAdminContentQuestion *editor);
    ~TAdminContentChoice() override;

    void loadOptions();
    void showChoice();
    void gatherChoice();
    // True when the current choice may be left (valid, and the question saved).
    bool commitChoice();
    int currentChoice() const { return m_current; }
    void retranslate() override;

    QLabel *windowCaption = nullptr;
    QToolButton *btnNew = nullptr;
    QToolButton *btnDelete = nullptr;
    QToolButton *btnCopy = nullptr;
    QToolButton *btnUp = nullptr;
    QToolButton *btnDown = nullptr;
    QLabel *windowCaption2 = nullptr;
    QToolButton *btnHelp = nullptr;
    TTableWidget *choicesTable = nullptr;
    QFrame *choiceGroup = nullptr;
    QLineEdit *choiceText = nullptr;
    QCheckBox *choiceIsCorrect = nullptr;
    QGroupBox *choiceExtractGroup = nullptr;
    TContentExtractedWidget *extractDrillChoice = nullptr;
    QGroupBox *playGroup = nullptr;
    QWidget *typeGroupResultPlay = nullptr;
    QRadioButton *playNone = nullptr;
    QRadioButton *playNotation = nullptr;
    QRadioButton *playAudio = nullptr;
    QRadioButton *playMidi = nullptr;
    TContentExtractedWidget *extractResultPlay = nullptr;
    QGroupBox *displayGroup = nullptr;
    QWidget *typeGroupResultDisplay = nullptr;
    QRadioButton *showNone = nullptr;
    QRadioButton *showNotation = nullptr;
    QRadioButton *showImage = nullptr;
    TContentExtractedWidget *extractResultShow = nullptr;
    QLabel *windowCaption2_2 = nullptr;
    QLabel *labelSavesOnClose = nullptr;
    QFrame *frameDrillOptions = nullptr;
    QCheckBox *choicePositionRandom = nullptr;
    QSpinBox *columns = nullptr;
    QGroupBox *notationOptionGroup = nullptr;
    QRadioButton *notationShowAndPlay = nullptr;
    QRadioButton *notationShowOnly = nullptr;
    QRadioButton *notationPlayOnly = nullptr;
    QCheckBox *notationShowPartNames = nullptr;
    QCheckBox *drillShowLabels = nullptr;
    QWidget *drillLabelPositionGroup = nullptr;
    QRadioButton *drillLabelLeft = nullptr;
    QRadioButton *drillLabelBelow = nullptr;
    QRadioButton *drillLabelAbove = nullptr;
    QCheckBox *resultShowLabels = nullptr;

    TButtonGroup *notationOptionButtons = nullptr;
    TButtonGroup *labelPositionButtons = nullptr;
    TButtonGroup *resultPlayButtons = nullptr;
    TButtonGroup *resultShowButtons = nullptr;

public slots:
    void on_btnHelp_clicked();
    void on_btnDelete_clicked();
    void on_btnNew_clicked();
    void on_btnCopy_clicked();
    void on_btnDown_clicked();
    void on_btnUp_clicked();
    void on_choicesTable_currentItemChanged();
    void refresh();
    void refreshRow();
    void reselect();
    void enableShowLabels();
    void playType_clicked(int id);
    void showType_clicked(int id);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    bool editable() const;
    void moveChoice(int row, int target);
    // The catalogue's record, found again by number (a re-read of the catalogue replaces it).
    TContentQuestion *question() const;

    int m_number;
    int m_choiceType;
    TAppSession *m_session;
    TAdminContentQuestion *m_editor;
    int m_current = 0;
    bool m_filling = false;
};
