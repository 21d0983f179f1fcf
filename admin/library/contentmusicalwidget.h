#pragma once
// The "Musical Content" group of a library extract: tonality, key signature, tonic, meter, tempo, tempo
// term and featured instrument. It shows an extract and writes the shown values back into it on
// request; it never saves.
#include "theory/notename.h"

#include <QGroupBox>

class QLabel;
class TComboBox;
class TContentExtract;
class TContentFile;
class TTempoInput;

class TContentMusicalWidget : public QGroupBox
{
    Q_OBJECT
public:
    explicit TContentMusicalWidget(QWidget *parent = nullptr);
    ~TContentMusicalWidget() override;

    void setContent(TContentFile *file, TContentExtract *extract);
    // Each field and meta item is assigned, and the extract marked modified, only when it differs; a
    // control showing no item keeps the stored value.
    void storeContent();
    TNoteName derivedTonic() const;
    // The tonic that a tonality and signed key signature imply; nnNone when they imply none.
    static TNoteName tonicFor(int tonality, int signedKeySignature);
    void retranslate();

    QLabel *lblTonality = nullptr;
    TComboBox *tonality = nullptr;
    QLabel *lblKeySignature = nullptr;
    TComboBox *keySignature = nullptr;
    QLabel *label = nullptr;
    TComboBox *tonicNote = nullptr;
    QLabel *lblMeter = nullptr;
    TComboBox *meter = nullptr;
    QLabel *lblTempo = nullptr;
    TTempoInput *tempo = nullptr;
    QLabel *lblTemoName = nullptr;
    TComboBox *tempoName = nullptr;
    QLabel *lblInstrument = nullptr;
    TComboBox *instrument = nullptr;
    QLabel *lblContentWarning = nullptr;

private slots:
    void on_meter_currentIndexChanged(int index);
    void on_tempo_tempoChanged(int value);
    void on_tonality_currentIndexChanged(int index);
    void on_keySignature_currentIndexChanged(int index);

private:
    void fillLists();
    void followTonic();

    TContentFile *m_file = nullptr;
    TContentExtract *m_extract = nullptr;
    bool loading = true;
};
