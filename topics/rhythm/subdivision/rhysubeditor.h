#pragma once
// The rhythmic subdivision level editor: a grid of the twenty values usable in 4/4 (whole to
// thirty-second, four dotted values, and the rest of each) to tick the ones a level practises.
#include "theory/duration.h"
#include "topicsframework/leveleditor.h"

#include <QList>

class QLabel;
class TSelectDurations;

class TMRhySubLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TMRhySubLevelEditor(QWidget *parent = nullptr);

    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;

    QWidget *customPage = nullptr;
    QLabel *label = nullptr;
    TSelectDurations *selectDurations = nullptr;
    QList<TDuration> offeredDurations;
};
