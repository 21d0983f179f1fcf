#pragma once
// The score settings dialog of the authors' notation editor: the score's time signature, groupings,
// tempo, tonality, key signature, anacrusis and bar count, and its list of parts with each part's
// instrument, clef, brace, name, MIDI program, channel, volume and stem directions.
//
// It works on the editor's score itself. Part edits are written as they happen; the score options are
// written when the window closes (there is no Cancel). Values the controls cannot show (a time signature
// of none or mixed, an anacrusis that is not a listed note value, an unlisted tempo or tonality) are kept
// unless the user picks another, and a close that would delete notes asks first: No leaves the score's
// options as they were.
#include "ui/velnorform.h"

#include <QPointer>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QToolButton;
class TBeamGroupingWidget;
class TButtonGroup;
class TComboBox;
class TListWidget;
class TNotation;
class TNotationScore;
class TTempoInput;

class TNotationEditorSettings : public TVelnorForm
{
    Q_OBJECT
public:
    TNotationEditorSettings(TNotation *notation, QWidget *parent);
    ~TNotationEditorSettings() override;

    // Fills every control from the score; a score without parts gets its first part here.
    void loadFromScore();
    void retranslate() override;

    // Writes the score options and rebuilds the bars; false (nothing written) when the user declined a
    // change that deletes notes. Closing the window runs it.
    bool applyScoreOptions();
    // Whether applying the shown options would remove notes from the score.
    bool applyDeletesNotes() const;

    // The form's controls.
    QLabel *windowCaption = nullptr;
    QToolButton *btnHelp = nullptr;
    TComboBox *TimeSig = nullptr;
    TComboBox *NumBars = nullptr;
    TComboBox *BeatGrouping = nullptr;
    TTempoInput *tempo = nullptr;
    TBeamGroupingWidget *BeamGrouping = nullptr;
    TComboBox *tonality = nullptr;
    TComboBox *Anacrusis = nullptr;
    QCheckBox *AnacrusisCompensating = nullptr;
    TComboBox *KeySig = nullptr;
    QLabel *windowCaption_2 = nullptr;
    QToolButton *btnAddPart = nullptr;
    QToolButton *btnDeletePart = nullptr;
    QToolButton *btnCopyPart = nullptr;
    QToolButton *btnUpPart = nullptr;
    QToolButton *btnDownPart = nullptr;
    TListWidget *Parts = nullptr;
    QRadioButton *Pitched = nullptr;
    QRadioButton *Unpitched = nullptr;
    TComboBox *PartInstrument = nullptr;
    TComboBox *PartClefType = nullptr;
    QCheckBox *PartHasBraceToNext = nullptr;
    QCheckBox *PartNameDraw = nullptr;
    QLineEdit *PartName = nullptr;
    QGroupBox *midiGroup = nullptr;
    QLabel *PartMidiInstrumentLabel = nullptr;
    TComboBox *PartMidiInstrument = nullptr;
    TComboBox *PartMidiChannel = nullptr;
    QSlider *PartMidiVolume = nullptr;
    QGroupBox *voicesGroup = nullptr;
    TComboBox *PartVoice1StemDir = nullptr;
    TComboBox *PartVoice2StemDir = nullptr;

    int currentPart() const { return m_currentPart; }

public slots:
    void on_btnAddPart_clicked();
    void on_btnCopyPart_clicked();
    void on_btnDeletePart_clicked();
    void on_btnDownPart_clicked();
    void on_btnHelp_clicked();
    void on_btnUpPart_clicked();
    void on_BeatGrouping_currentIndexChanged(int index);
    void on_PartInstrument_currentIndexChanged(int index);
    void on_PartName_textEdited(const QString &text);
    void on_Parts_currentRowChanged(int row);
    void on_TimeSig_currentIndexChanged(int index);
    void PitchedGroup_clicked(int id);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    TNotationScore *score() const;
    void buildForm();
    void fillPartChoices();
    void fillAnacrusis(int timeSig, int wantedLength);
    void fillBeatGroupings(int timeSig, const QString &wantedText);
    void showPart();
    void storePart();
    void enablePartButtons();
    void showRow(int row);
    void appendPartRow(int partIndex);

    int m_currentPart = -1;
    bool m_updating = true;
    QPointer<TNotation> m_notation;
    int m_pitchedMode = 0;
    TButtonGroup *m_pitchedGroup = nullptr;
    QString m_noNameText;
    // Score values the controls could not show when loaded, kept until the user picks another.
    bool m_keepTimeSig = false;
    bool m_keepAnacrusis = false;
    bool m_keepTempo = false;
    bool m_keepTonality = false;
};
