#pragma once
// TLevelEditorScale: the scales of a level (TLevelScale::scales) chosen from the whole scale catalogue
// as an available/included list ("Available Scales" / "Included Scales"); items are the scales'
// display names with SCALE_NUM as value. The catalogue is read when the pane is built.
//
// Host use: setLevelScales(block.scales) in levelToControls, levelScales(block.scales) in
// controlsToLevel. The included list sorts by name, so the scales come back in name order; a level
// scale the catalogue no longer holds is dropped.
#include "leveledit/selectors/tselectavailable.h"

class TScaleList;

class TLevelEditorScale : public TSelectAvailable
{
    Q_OBJECT
public:
    explicit TLevelEditorScale(QWidget *parent = nullptr);
    ~TLevelEditorScale() override;

    void setLevelScales(const TScaleList &scales);
    // Empties the (non-owning) list and refills it with the included catalogue scales.
    void levelScales(TScaleList &scales) const;
};
