/*
 * Declares the tempo beat rule and two widgets built from a label, a beat note and either a list
 * or a slider. Each widget exposes its children through accessors. TTempoInput::setTempo depends
 * on tempoBeatOf to choose its note.
 */
#pragma once
// Tempo entry: a beat note, "=" and a list of tempos (TTempoInput); and the tool bar's live tempo
// slider bound to the MIDI player without echo (TToolBarTempo).
#include "theory/timesigtype.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QSlider;
class TComboBox;
class TNotationDuration;

// Beat of a time signature: note value and whether it is dotted (compound meters).
struct TTempoBeat
{
    // Defaults to an undotted quarter, which is also what tempoBeatOf returns for an unknown
    // signature.
    int noteValue = 4;
    bool dotted = false;
};
TTempoBeat tempoBeatOf(TTimeSigClass::Type timeSig);

class TTempoInput : public QWidget
{
    Q_OBJECT
public:
    explicit TTempoInput(QWidget *parent = nullptr);
    ~TTempoInput() override;

    int tempo() const;
    void setTempo(TTimeSigClass::Type timeSig, int tempo);

    TNotationDuration *noteSymbol() const { return m_noteSymbol; }
    TComboBox *tempoList() const { return m_tempo; }

signals:
    void tempoChanged(int value);

private slots:
    // Connected by name to the child whose object name is "tempo"; renaming that child breaks the
    // connection without warning.
    void on_tempo_currentIndexChanged(int index);

private:
    TNotationDuration *m_noteSymbol = nullptr;
    QHBoxLayout *m_layout = nullptr;
    QLabel *m_tempoEquals = nullptr;
    TComboBox *m_tempo = nullptr;
};

class TToolBarTempo : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool beatVisible READ beatVisible WRITE setBeatVisible STORED true DESIGNABLE true SCRIPTABLE true)
    Q_PROPERTY(bool labelVisible READ labelVisible WRITE setLabelVisible STORED true DESIGNABLE true SCRIPTABLE true)
public:
    explicit TToolBarTempo(QWidget *parent = nullptr);
    ~TToolBarTempo() override;

    bool beatVisible() const;
    void setBeatVisible(bool visible);
    bool labelVisible() const;
    void setLabelVisible(bool visible);

    QSlider *slider() const { return m_slider; }
    QLabel *tempoText() const { return m_tempoText; }
    TNotationDuration *beatSymbol() const { return m_beatSymbol; }

signals:
    void userSetTempo(int tempo);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void on_tempoSlider_valueChanged(int value);
    void midi_tempoChanged(int tempo, int duration, int dotCount);

private:
    void showBeatInTextColour();

    // True while the bar itself moves the slider, so the slider handler stays quiet.
    bool m_updating = false;
    TNotationDuration *m_beatSymbol = nullptr;
    QHBoxLayout *m_layout = nullptr;
    QLabel *m_label = nullptr;
    QSlider *m_slider = nullptr;
    QLabel *m_tempoText = nullptr;
};
