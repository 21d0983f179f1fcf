#pragma once
// What a library question plays before the question itself: a starting pitch (a library extract, or a
// generated note, chord or cadence in a key) and a count-in, and whether a metronome plays throughout.
// Closing copies the controls into the question record; the question editor saves it.
#include "core/inttext.h"
#include "ui/velnorform.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class TAppSession;
class TButtonGroup;
class TComboBox;
class TContentExtractedWidget;
class TContentQuestion;
class TTempoInput;

class TQuestionStartingPitch : public TVelnorForm
{
    Q_OBJECT
public:
    explicit TQuestionStartingPitch(QWidget *parent);
    ~TQuestionStartingPitch() override;

    void setQuestion(TAppSession *session, TContentQuestion *question);
    void gatherQuestion();
    void updateEnabled();
    void retranslate() override;

    QLabel *windowCaption = nullptr;
    QToolButton *btnHelp = nullptr;
    QGroupBox *startingPitchGroup = nullptr;
    QWidget *startingPitchType = nullptr;
    QRadioButton *startingNone = nullptr;
    QRadioButton *startingNotation = nullptr;
    QRadioButton *startingAudio = nullptr;
    QRadioButton *startingMidi = nullptr;
    QRadioButton *startingNote = nullptr;
    QRadioButton *startingChord = nullptr;
    QRadioButton *startingCadence = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    QWidget *pageExtract = nullptr;
    QWidget *pageGenerate = nullptr;
    TContentExtractedWidget *startingExtract = nullptr;
    QLabel *lblTonality = nullptr;
    TComboBox *startingTonality = nullptr;
    QLabel *lblTonic = nullptr;
    TComboBox *startingTonicNote = nullptr;
    QLabel *lblInstrument = nullptr;
    TComboBox *startingInstrument = nullptr;
    QGroupBox *countInGroup = nullptr;
    QLabel *countInNote = nullptr;
    TComboBox *countinTimeSig = nullptr;
    TTempoInput *countinTempo = nullptr;
    TComboBox *countinBars = nullptr;
    QGroupBox *metronomeGroup = nullptr;
    QCheckBox *playMetronome = nullptr;
    TButtonGroup *startingTypeButtons = nullptr;

public slots:
    void on_btnHelp_clicked();
    void startingType_clicked();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    TAppSession *m_session = nullptr;
    TContentQuestion *m_question = nullptr;
    TIntTextList m_cadenceList;
    TIntTextList m_tonalityList;
};
