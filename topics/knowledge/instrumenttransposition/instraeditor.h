/*
 * Declares the instrument transposition level editor: a TLevelEditor whose public widget pointers,
 * built by the constructor, form its one custom tab, and whose four slots keep dependent options
 * enabled, disabled or checked.
 */
#pragma once
// The instrument transposition level editor: question types, options, single note or melody with its
// bars, the concert key signatures and the transposing instruments.
#include "records/catalogue/instrument.h"
#include "topicsframework/leveleditor.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class TComboBox;
class TLevelEditorInstrument;
class TSelectKeySigs;

class TMInsTraLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TMInsTraLevelEditor(QWidget *parent = nullptr);

    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;

    // The transposing instruments offered as choices; it is filled once in the constructor.
    TInstrumentList available;
    QWidget *customPage = nullptr;
    QGroupBox *LMDGroupBox2 = nullptr;
    // Same order as the level's questionTypes: 0 and 1 choose a part, 2 and 3 write the answer.
    QCheckBox *questions[4] = {};
    TSelectKeySigs *selectKeySigs = nullptr;
    QGroupBox *LMDGroupBox3 = nullptr;
    QCheckBox *optionAllowLessCommonKeys = nullptr;
    QCheckBox *optionShowInstrumentKey = nullptr;
    QCheckBox *optionShowQuestionKey = nullptr;
    QCheckBox *optionShowAnswerKey = nullptr;
    QGroupBox *LMDGroupBox1 = nullptr;
    QRadioButton *rbSingleNote = nullptr;
    QRadioButton *rbMelody = nullptr;
    QLabel *lblNumberBar = nullptr;
    TComboBox *lbNumberBar = nullptr;
    TLevelEditorInstrument *selectInstruments = nullptr;

public slots:
    void on_optionAllowLessCommonKeys_clicked();
    void on_rbMelody_clicked();
    void on_rbSingleNote_clicked();
    void on_questionNotate_clicked();
};
