#pragma once
// The drill window of the chord topics: the instructions, the chord on a staff (a grand staff when
// voiced), six answer buttons for an identify question, or an editable staff with the note palette for
// a notate question, whose first note is given.
#include "runtime/drillform.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;
class TDrillButtonBox;
class TfrmNotePalette;
class TMChoDrill;
class TNotation;

class TMChoDrillForm : public TDrillForm
{
    Q_OBJECT
public:
    TMChoDrillForm(TDrill *drill, QWidget *parent);

    void retranslate() override;
    void showDrill() override;
    void resetAnswer() override;
    void storeAnswer() override;
    QString isAnswerComplete() override;
    void clearAnswer() override;

    TMChoDrill *chordDrill() const;

    QLabel *instructions = nullptr;
    QToolButton *btnHelp = nullptr;
    TNotation *notation = nullptr;
    QGroupBox *answerBox = nullptr;
    QRadioButton *answers[6] = {};
    QButtonGroup *answerGroup = nullptr;
    TfrmNotePalette *notePalette = nullptr;
    TDrillButtonBox *drillButtons = nullptr;

public slots:
    void notationClicked();

private:
    void setupUi();
    void showIdentify();
    void showNotate();
};
