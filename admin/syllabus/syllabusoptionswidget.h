#pragma once
// The drill options pane of a syllabus (also hosted by the level edit form and the course options):
// rhythm terminology, instrument choice and sounds, drum and metronome sounds, the solfege do style
// and its syllable names. It edits a TDrillOptions record that its host owns:
//
//     pane.fillChoices();          once
//     pane.loadOptions(options);   for each record shown
//     pane.saveOptions(options);   writes what differs and raises the record's change flags
//
// The compact form (setShowForMain(true)) shows only the rhythm terminology.
#include "records/catalogue/solfegesyllables.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;
class TComboBox;
class TDrillOptions;

class TSyllabusOptionsWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool showForMain READ showForMain WRITE setShowForMain)
public:
    explicit TSyllabusOptionsWidget(QWidget *parent = nullptr);
    ~TSyllabusOptionsWidget() override;

    void fillChoices();
    void loadOptions(const TDrillOptions &options);
    void saveOptions(TDrillOptions &options);
    void retranslate();

    bool showForMain() const;
    void setShowForMain(bool compact);

    // The working syllable set and whether the syllable editor changed it since the last load or save.
    const TSolfegeSyllables &workingSyllables() const { return syllables; }
    bool syllablesWereEdited() const { return syllablesEdited; }

    QGroupBox *groupRhythmTerminology = nullptr;
    QCheckBox *cbRhythmUS = nullptr;
    QCheckBox *cbRhythmUK = nullptr;
    QGroupBox *groupInstrumentChoice = nullptr;
    QRadioButton *rbInstrumentSingle = nullptr;
    QRadioButton *rbInstrumentRandom = nullptr;
    QGroupBox *solfegeGroup = nullptr;
    QRadioButton *fixedDo = nullptr;
    QRadioButton *movableDo = nullptr;
    QRadioButton *movableDoLa = nullptr;
    QPushButton *btnSolfegeSyllables = nullptr;
    QGroupBox *groupInstrumentSound = nullptr;
    TComboBox *comboInstrument = nullptr;
    TComboBox *comboDrumPlay = nullptr;
    TComboBox *comboDrumTap = nullptr;
    TComboBox *comboDrumTapRight = nullptr;
    TComboBox *comboDrumTapLeft = nullptr;
    QToolButton *btnPlayInstrumentSoundExample = nullptr;
    QToolButton *btnPlayDrumExample = nullptr;
    QToolButton *btnPlayDrumTapExample = nullptr;
    QToolButton *btnPlayDrumTapBothExample = nullptr;
    QGroupBox *groupMetronome = nullptr;
    TComboBox *comboMetronomeStart = nullptr;
    TComboBox *comboMetronomeBeat = nullptr;
    QToolButton *btnPlayMetronomeSoundExample = nullptr;
    QButtonGroup *doStyleGroup = nullptr;

public slots:
    void on_btnPlayDrumExample_clicked();
    void on_btnPlayDrumTapExample_clicked();
    void on_btnPlayDrumTapBothExample_clicked();
    void on_btnPlayInstrumentSoundExample_clicked();
    void on_btnPlayMetronomeSoundExample_clicked();
    void on_btnSolfegeSyllables_clicked();
    void doStyle_clicked();

private:
    void applyRhythmLanguageRule();
    // Stops the example player; null when there is no sound front.
    static class TMidiPlay *stoppedPlayer();

    TSolfegeSyllables syllables;
    bool syllablesEdited = false;
    QGridLayout *outerGrid = nullptr;
    QLabel *labelInstrument = nullptr;
    QLabel *labelDrumPlay = nullptr;
    QLabel *labelDrumTap = nullptr;
    QLabel *labelDrumTapRight = nullptr;
    QLabel *labelDrumTapLeft = nullptr;
    QLabel *labelMetronomeStart = nullptr;
    QLabel *labelMetronomeBeat = nullptr;
};
