#pragma once
// The modulation level editor: question types, the range of starting key signatures, whether the
// starting key signature is shown, and the modulation types.
#include "topicsframework/leveleditor.h"
#include "topics/harmony/modulation/modulationbase.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TComboBox;

class TMModLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TMModLevelEditor(QWidget *parent = nullptr);

    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;

    QWidget *customPage = nullptr;
    QGroupBox *QuestionGroup = nullptr;
    QCheckBox *questionBoxes[2] = {};
    QGroupBox *KeySigGroup = nullptr;
    QLabel *labels[5] = {};
    TComboBox *SharpList = nullptr;
    TComboBox *FlatList = nullptr;
    QCheckBox *show_key_sig = nullptr;
    QGroupBox *ModulationGroup = nullptr;
    QCheckBox *typeBoxes[modulation::typeCount] = {};
    QPushButton *btnModSelect = nullptr;
    QPushButton *btnModClear = nullptr;

private slots:
    void on_btnModClear_clicked();
    void on_btnModSelect_clicked();
};
