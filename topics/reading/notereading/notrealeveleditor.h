#pragma once
// The note reading level editor: question types, clefs, ledger lines above and below, accidentals and
// whether asked notes lie on lines, in spaces or both.
#include "topicsframework/leveleditor.h"

class QCheckBox;
class QGroupBox;
class TComboBox;
class TSelectClefs;
class TSelectKeys;

class TMNotReaLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TMNotReaLevelEditor(QWidget *parent);

    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;

public slots:
    void question_clicked();
    void ledger_clicked();

public:
    QWidget *customPage = nullptr;
    QGroupBox *grpQuestionTypes = nullptr;
    QCheckBox *question[3] = {};
    TSelectClefs *clefs = nullptr;
    QGroupBox *grpSingleNoteOptions = nullptr;
    QGroupBox *grpLedgerLines = nullptr;
    QCheckBox *useLedgerAbove = nullptr;
    TComboBox *lineAbove = nullptr;
    QCheckBox *useLedgerBelow = nullptr;
    TComboBox *lineBelow = nullptr;
    QGroupBox *grpAccidentals = nullptr;
    QCheckBox *accSharp = nullptr;
    QCheckBox *accDoubleSharp = nullptr;
    QCheckBox *accFlat = nullptr;
    QCheckBox *accDoubleFlat = nullptr;
    QGroupBox *grpLinesSpaces = nullptr;
    QCheckBox *noteLine = nullptr;
    QCheckBox *noteSpace = nullptr;
    TSelectKeys *selectKeys = nullptr;
};
