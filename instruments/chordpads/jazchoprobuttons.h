#pragma once
// The pad on which one jazz chord symbol is entered: a root and an optional slash bass as scale degrees
// of the score's key, and a chord quality from 39 quality buttons or, for the catalogue's other chords,
// from four combo boxes grouped by the catalogue's jazz UI group.
#include "records/catalogue/jazzchord.h"
#include "theory/key.h"
#include "uiwidgets/tbuttongroup.h"

#include <QFrame>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QVector>

class QPushButton;
class TChordButton;
class TChordCombo;
class TSelectScaleDegree;

class TJazChoProButtons : public QFrame
{
    Q_OBJECT
public:
    explicit TJazChoProButtons(QWidget *parent = nullptr);
    ~TJazChoProButtons() override;

    // Relabels the quality buttons from the catalogue's suffixes, shows all of them or the core ones,
    // refills the combos (only when all are shown); the chosen chord stays chosen where it is still offered.
    void setChordSymbols(const QMap<int, QString> &chordSymbolMap, bool showAll);
    // The chosen quality's chord number, 0 when none.
    int chordNum() const;
    void setChord(int chordNumber);
    void setJazzChord(const TJazzChord *chord, const TKey &key);
    void getJazzChord(TJazzChord &chord, const TKey &key) const;
    void setClearButtonsVisible(bool visible);

    TSelectScaleDegree *tonicPad() const { return m_tonic; }
    TSelectScaleDegree *slashPad() const { return m_slash; }
    TChordCombo *combo(int group) const { return m_combos.value(group); }
    TButtonGroup &chordButtons() { return m_chordButtons; }
    const QSet<int> &coreChords() const { return m_coreChords; }

signals:
    void clearAll();
    void detailsChanged();

public slots:
    void on_btnClearChord_clicked();
    void chordButtonClicked();
    void comboCurrentIndexChanged(int index);
    void resetDetails();

private:
    void buildForm();
    // Every combo but the given one (none for all) loses its current item.
    void clearCombos(TChordCombo *keep);

    QVector<TChordCombo *> m_combos;
    TButtonGroup m_chordButtons;
    QHash<int, int> m_comboChords;
    QSet<int> m_coreChords;
    bool m_updating = false;

    TSelectScaleDegree *m_tonic = nullptr;
    TSelectScaleDegree *m_slash = nullptr;
    QPushButton *m_btnClearChord = nullptr;
    QPushButton *m_btnClearAll = nullptr;
    QFrame *m_buttonGrid = nullptr;
    QList<TChordButton *> m_allButtons;
};
