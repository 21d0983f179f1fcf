#pragma once
// TLevelEditorHarmony: the harmony settings of a level (TLevelHarmony, per tonality: L_HARMONY_CHORD,
// L_HARMONY_VOCAB, L_HARMONY_CAD_INTERNAL, L_HARMONY_CAD_FINAL) for the diatonic-chord and the
// chord-progression topics. A check list of the two tonalities (major, harmonic minor); for the current
// one a tabbed grid of the harmony data's chords by scale degree and inversion ("Triads && Sevenths",
// "Major Key Chords" / "Minor Key Chords", "Chromatic Chords"; 87 boxes, id = CHORD_NUM), "All" /
// "None" for the current page; the vocabulary groups whose chords are all checked; and six cadence
// lists (within the exercise: perfect, plagal, interrupted, imperfect; final: perfect, plagal) showing
// the distinct cadence patterns that fit the checked groups. One cadence row stands for every cadence
// sequence of its chord pattern; checks survive each rebuild by pattern.
//
// Host use: set showVocab / showCadence (properties) first, then setLevelHarmony(block, allowed chord
// numbers, topic) in levelToControls and getLevelHarmony(block) in controlsToLevel. Boxes of chords not
// allowed are hidden and never checked. With showVocab false the cadences are fitted to the tonality's
// default vocabulary group (10038 major, 20038 minor) plus its checked chords. setInternalCadencesEnabled
// follows the host's number of cadences (internal cadences only with more than one).
//
// What is written back: the checked tonalities only; for each, the chords of the boxes it shows and,
// when shown, its vocabulary groups and cadences. The applied-chord lists and the lists of a hidden box
// are kept as read, and each level starts from empty working entries.
#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

#include "core/chordnaming.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QAbstractButton;
class QCheckBox;
class TButtonGroup;
class TCheckBoxList;
class THar_SequenceList;
class TLevelHarmony;
class TLevelHarmonyTonality;

class TLevelEditorHarmony : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool showCadence READ showCadence WRITE setShowCadence)
    Q_PROPERTY(bool showVocab READ showVocab WRITE setShowVocab)
public:
    // Chord-box groups, one tab page each.
    enum { GroupTriads, GroupMajor, GroupMinor, GroupMajorChromatic, GroupMinorChromatic, GroupMajorApplied,
           GroupMinorApplied, GroupCount };
    // The cadence lists: four within the exercise, then two final.
    enum { InternalPerfect, InternalPlagal, InternalInterrupted, InternalImperfect, FinalPerfect, FinalPlagal,
           CadenceListCount };

    explicit TLevelEditorHarmony(QWidget *parent = nullptr);
    ~TLevelEditorHarmony() override;

    void setLevelHarmony(const TLevelHarmony &block, const QList<int> &allowedChords, int topicNumber);
    // Nothing while the pane is loading.
    void getLevelHarmony(TLevelHarmony &block);
    void setInternalCadencesEnabled(bool enabled);

    bool showCadence() const;
    void setShowCadence(bool show);
    bool showVocab() const;
    void setShowVocab(bool show);

    // The default vocabulary group of a tonality (1 major, 2 harmonic minor); 0 for others.
    static int defaultVocab(int tonality);

    // ---- parts, for hosts and tests
    TCheckBoxList *tonalities() const { return m_tonalities; }
    QTabWidget *chordTabs() const { return m_chords; }
    QAbstractButton *chordBox(int chordNumber) const;
    TCheckBoxList *vocabs() const { return m_vocabs; }
    TCheckBoxList *cadenceList(int list) const;
    QWidget *groupPage(int group) const;
    QLabel *instructionLabel() const { return m_instruction; }
    QPushButton *allButton() const { return m_btnSelect; }
    QPushButton *noneButton() const { return m_btnClear; }
    QWidget *chordsVocabBox() const { return m_chordsVocabBox; }
    QWidget *cadenceBox() const { return m_cadenceBox; }
    QGroupBox *internalCadenceBox() const { return m_internalBox; }

private slots:
    void on_btnChordsClear_clicked();
    void on_btnChordsSelect_clicked();
    void on_tonalities_itemSelected(int row);
    void on_tonalities_itemToggled(int row, bool checked);
    void chord_clicked(int chordNumber);
    void vocab_toggled();

private:
    struct Group
    {
        int index = 0;
        QString title;
        int tonality = 0;
        bool hasChords = false;
        QWidget *page = nullptr;
        QList<QAbstractButton *> boxes;
    };
    struct GridRow
    {
        int group = 0;
        QLabel *label = nullptr;
        QList<int> chords;
    };

    void buildForm();
    QWidget *buildGridPage(int group, const char *pageName, const char *prefix);
    QWidget *buildChromaticPage(int group, const char *pageName, const char *layoutName, bool major);
    void buildVocabBox();
    void buildCadenceBox();
    void addChordButton(int group, QAbstractButton *box, int chordNumber);
    void addTonality(int tonality);
    void resetWorkingEntries();
    void showTonality(int row);
    void storeTonality();
    void collectGroupChords(int group, QList<int> &chords) const;
    void updateInstructions();
    void setAllChords(bool checked);
    void showChordRow(const GridRow &row, const QList<int> &allowed);
    void chordsChanged();
    void refreshVocabs();
    void refreshCadences(const QList<int> &vocabNumbers, const QList<int> *chordNumbers);
    void refreshDefaultCadences();
    void clearCadences();
    bool isCadenceListEnabled(int list) const;
    void collectCheckedCadences(int firstList, int lastList, QList<int> &numbers) const;
    void restoreCadenceChecks(int firstList, int lastList, const QList<int> &stored);
    void adjustPane();

    std::unique_ptr<TButtonGroup> m_chordGroup;
    std::unique_ptr<THar_SequenceList> m_cadenceSequences;
    std::unique_ptr<THar_SequenceList> m_distinctCadences;
    TChordNaming m_naming;
    int m_currentIndex = -1;
    TLevelHarmonyTonality *m_currentEntry = nullptr;
    bool m_updating = false;
    bool m_rebuildingVocabs = false;
    bool m_internalEnabled = true;
    Group m_groups[GroupCount];
    QList<GridRow> m_rows;
    std::unique_ptr<TLevelHarmony> m_working;

    QGroupBox *m_tonalityBox = nullptr;
    QLabel *m_instruction = nullptr;
    TCheckBoxList *m_tonalities = nullptr;
    QWidget *m_chordsVocabBox = nullptr;
    QTabWidget *m_chords = nullptr;
    QPushButton *m_btnSelect = nullptr;
    QPushButton *m_btnClear = nullptr;
    QWidget *m_vocabBox = nullptr;
    TCheckBoxList *m_vocabs = nullptr;
    QWidget *m_cadenceBox = nullptr;
    QGroupBox *m_internalBox = nullptr;
    QGroupBox *m_finalBox = nullptr;
    TCheckBoxList *m_cadenceLists[CadenceListCount] = {};
};
