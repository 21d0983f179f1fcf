#pragma once
// The chord panel of lesson pages: chords of the chord catalogue in a list, the chosen chord on a staff,
// optionally one of its voicings on a grand staff and its jazz chord symbols; a click on a staff plays
// the chord in the chosen play style. A page may list given chords and switch the extras on.
#include "soundmidi/midiplaynote.h"

#include <QGroupBox>
#include <QList>

class QLabel;
class QRadioButton;
class QWidget;
class TChord;
class TChordFrame;
class TListWidget;
class TNotation;

class TMChoInfoWidget : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QString chordNumbers READ chordNumbers WRITE setChordNumbers)
    Q_PROPERTY(bool showVoiced READ showVoiced WRITE setShowVoiced)
    Q_PROPERTY(bool showJazzSymbols READ showJazzSymbols WRITE setShowJazzSymbols)
    Q_PROPERTY(bool onlyJazzSymbols READ onlyJazzSymbols WRITE setOnlyJazzSymbols)
    Q_PROPERTY(bool onlyChoRec READ onlyChoRec WRITE setOnlyChoRec)
public:
    static constexpr int symbolFrameCount = 12;

    explicit TMChoInfoWidget(QWidget *parent = nullptr);
    ~TMChoInfoWidget() override;

    QString chordNumbers() const;
    void setChordNumbers(const QString &text);
    bool showVoiced() const { return m_showVoiced; }
    void setShowVoiced(bool on);
    bool showJazzSymbols() const { return m_showJazzSymbols; }
    void setShowJazzSymbols(bool on);
    bool onlyJazzSymbols() const { return m_onlyJazzSymbols; }
    void setOnlyJazzSymbols(bool on);
    bool onlyChoRec() const { return m_onlyChoRec; }
    void setOnlyChoRec(bool on);

    const QList<TChordFrame *> &symbolFrames() const { return m_symbolFrames; }

public slots:
    void on_chordList_currentItemChanged();
    void on_notation_Clicked();
    void on_notationVoiced_Clicked();

private:
    void fillList();
    void updateSymbolVisibility();
    TChord *currentChord() const;
    void play(TNotation *staff, TMidiPlayNoteList &notes);

    bool m_onlyChoRec = true;
    bool m_onlyJazzSymbols = false;
    bool m_showJazzSymbols = false;
    bool m_showVoiced = false;
    QList<int> m_chordNumbers;
    QList<TChordFrame *> m_symbolFrames;
    TListWidget *m_chordList = nullptr;
    TNotation *m_notation = nullptr;
    TNotation *m_notationVoiced = nullptr;
    QLabel *m_labelVoiced = nullptr;
    QLabel *m_labelJazzSymbols = nullptr;
    QWidget *m_jazzSymbolGroup = nullptr;
    QRadioButton *m_styleBlock = nullptr;
    QRadioButton *m_styleArpeggio = nullptr;
    QRadioButton *m_styleArpeggioBlock = nullptr;
};
