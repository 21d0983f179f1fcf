#pragma once
// TLevelEditorMelody: the melody settings of a level (TLevelMelody: L_MELODY_TONALITY, L_MELODY_SCADEG,
// L_MELODY_NOTESET). A check list of the offered tonalities (major, harmonic minor); for the current
// one its scale degrees (degree 1 always on; degrees beyond the tonality's steps disabled), the largest
// melodic interval ("Major 2nd" ... "Perfect 8ve", stored as 2 to 12 semitones) and the scale-degree
// groups whose degrees all lie among the checked ones. Unchecked tonalities keep their settings while
// the same level is edited but are not written back.
//
// Host use: setLevelMelody(block) in levelToControls, getLevelMelody(block) in controlsToLevel. Each
// level starts from default working entries; an interval above 12 shows (and is written) as 12.
#include <QList>
#include <QWidget>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class TCheckBoxList;
class TComboBox;
class TLevelMelody;

class TLevelEditorMelody : public QWidget
{
    Q_OBJECT
public:
    explicit TLevelEditorMelody(QWidget *parent = nullptr);
    ~TLevelEditorMelody() override;

    void setLevelMelody(const TLevelMelody &block);
    // Nothing while the pane is loading.
    void getLevelMelody(TLevelMelody &block);

    TCheckBoxList *tonalities() const { return m_tonalities; }
    // Degree 1 to 7.
    QCheckBox *degreeBox(int degree) const;
    TComboBox *intervalMax() const { return m_intervalMax; }
    TCheckBoxList *noteSets() const { return m_noteSets; }
    QGroupBox *intervalBox() const { return m_intervalBox; }
    QWidget *rightSide() const { return m_widgetRight; }

private slots:
    void on_tonalities_itemSelected(int row);
    void on_tonalities_itemToggled(int row, bool checked);
    void scaleDegree_toggled();

private:
    void addTonality(int tonality);
    void storeTonality();
    void showTonality(int row);
    void showNoteSets(const QList<int> &checkedGroups);
    QList<int> checkedDegrees() const;

    int m_currentRow = -1;
    bool m_updating = false;
    QCheckBox *m_degreeBoxes[7] = {};
    std::unique_ptr<TLevelMelody> m_working;
    QLabel *m_instruction = nullptr;
    TCheckBoxList *m_tonalities = nullptr;
    QGroupBox *m_scaleDegreeBox = nullptr;
    QGroupBox *m_intervalBox = nullptr;
    QLabel *m_intervalCaption = nullptr;
    TComboBox *m_intervalMax = nullptr;
    QWidget *m_widgetLeft = nullptr;
    QWidget *m_widgetRight = nullptr;
    QLabel *m_groupsCaption = nullptr;
    TCheckBoxList *m_noteSets = nullptr;
};
