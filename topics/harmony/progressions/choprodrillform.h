#pragma once
// The drill window of the chord-progression topics: the instructions and tonality, the progression on
// two staves with a chord frame under each chord, the roman-numeral pad for naming chords and, when a
// voice is to be written, the note palette attached to the score. TfrmChoProClear asks which of the
// entered elements the ClearAnswer button empties.
#include "runtime/drillform.h"
#include "ui/velnorform.h"

class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QToolButton;
class TChoProButtons;
class TChoProDrill;
class TChordGridNotation;
class TDrillButtonBox;
class TfrmNotePalette;

class TChoProDrillForm : public TDrillForm
{
    Q_OBJECT
public:
    TChoProDrillForm(TDrill *drill, QWidget *parent);

    void retranslate() override;
    void showDrill() override;
    void resetAnswer() override;
    void playQuestion() override {}
    void storeAnswer() override;
    QString isAnswerComplete() override;
    void playAnswer() override;
    void clearAnswer() override;

    TChoProDrill *progressionDrill() const;
    void configureChordButtons();

    QLabel *instructions = nullptr;
    QToolButton *btnHelp = nullptr;
    TChordGridNotation *progression = nullptr;
    TChoProButtons *chordButtons = nullptr;
    TfrmNotePalette *notePalette = nullptr;
    TDrillButtonBox *drillButtons = nullptr;

public slots:
    void answerClicked(int index, int chordNum);
    void chordClicked(int chordNum);

private:
    void setupUi();
    // The notes of a voice as they stand on the grid; empty when the score does not show it.
    TMidiPlayNoteList writtenVoice(int voice) const;
};

class TfrmChoProClear : public TVelnorForm
{
    Q_OBJECT
public:
    explicit TfrmChoProClear(QWidget *parent = nullptr);

    void retranslate() override;

    // Replaces the list of elements (0 bass .. 3 soprano, 4 chords) by those the student chose; an
    // empty list clears nothing.
    static void askElements(QList<int> &elements, QWidget *parent);
    void setElements(const QList<int> &elements);
    QList<int> checkedElements() const;

    QGroupBox *clearGroup = nullptr;
    QCheckBox *clearSoprano = nullptr;
    QCheckBox *clearAlto = nullptr;
    QCheckBox *clearTenor = nullptr;
    QCheckBox *clearBass = nullptr;
    QCheckBox *clearChords = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

private slots:
    void on_buttonBox_accepted();
    void on_buttonBox_helpRequested() {}

private:
    QCheckBox *box(int element) const;
};
