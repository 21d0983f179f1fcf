#pragma once
// Links a score in which chord symbols are entered with the figured-bass and jazz chord pads: walks the
// student through the score's answer chord positions, shows the chord of the selected position on the
// pad and writes what is picked on the pad into the score, then moves on.
#include <QList>
#include <QObject>
#include <QPointer>

class TChoProButtons;
class TJazChoProButtons;
class TNotation;
class TNotationBarChord;

class TNotationController : public QObject
{
    Q_OBJECT
public:
    TNotationController(TNotation *notation, QObject *parent);

    void setFiguredPalette(TChoProButtons *palette);
    void setJazzPalette(TJazChoProButtons *palette);
    void clear();
    void advance();

    TNotation *notation = nullptr;
    QList<TNotationBarChord *> barChords;
    int current = -1;
    // 0 figured bass, 1 jazz.
    int mode = 0;

public slots:
    void notation_BarChordSelected(int barIndex, TNotationBarChord *barChord);
    void figuredPalette_chordClicked(int chordNum);
    void jazzPalette_detailsChanged();

private:
    QPointer<TChoProButtons> m_figured;
    QPointer<TJazChoProButtons> m_jazz;
    bool m_guard = false;
};
