#pragma once
// The polyrhythms level editor: question types, the included patterns (an available/included pair of
// lists over the catalogue) and, for the included pattern that is current, its repetitions, tempo range
// and accuracy; a click on a pattern in either list shows its score. Settings made for a pattern stay
// with it while it moves between the lists; only the included ones reach the level.
#include "topicsframework/leveleditor.h"
#include "topics/rhythm/polyrhythms/polrhytopic.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QSpinBox;
class TNotation;
class TSelectAvailable;
class TSelectRhythmAccuracy;

class TMPolRhyLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TMPolRhyLevelEditor(QWidget *parent = nullptr);

    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;

    int currentPattern() const { return m_currentPattern; }
    const TMPolRhyLevel &workingCopy() const { return m_working; }

    QWidget *customPage = nullptr;
    QGroupBox *groupBox = nullptr;
    QCheckBox *qtypeTapSingle = nullptr;
    QCheckBox *qtypeTapBoth = nullptr;
    QGroupBox *groupPatterns = nullptr;
    TSelectAvailable *selectPatterns = nullptr;
    QGroupBox *patternDetails = nullptr;
    QGroupBox *grpRepetitions = nullptr;
    QSpinBox *repetitions = nullptr;
    QGroupBox *groupTempo = nullptr;
    QSpinBox *tempo_min = nullptr;
    QSpinBox *tempo_max = nullptr;
    QPushButton *btnTempoDefault = nullptr;
    TSelectRhythmAccuracy *selectRhythmAccuracy = nullptr;
    TNotation *notation = nullptr;

public slots:
    void on_btnTempoDefault_clicked();
    void on_selectPatterns_selectedRowChanged(int row);
    void on_selectPatterns_availableRowChanged(int row);

private:
    void storeControls();
    void loadControls();
    void showPattern(int number);

    int m_currentPattern = 0;
    TMPolRhyLevel m_working;
    bool m_rhythmUS = true;
    bool m_updating = false;
    QList<QWidget *> m_texts;
};
