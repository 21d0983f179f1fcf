#pragma once
// The beaming pane: time signature by time signature, which beat groupings drills may use. Every
// time signature keeps at least one enabled grouping: the pane does not leave one without and
// refuses to save. Edits the grouping map of a TDrillOptions record (loadOptions / saveOptions).
#include "theory/timesigtype.h"

#include <QList>
#include <QMap>
#include <QWidget>

class QGroupBox;
class QListWidgetItem;
class TCheckBoxList;
class TDrillOptions;
class TListWidget;

class TSyllabusOptionsTimeSigWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TSyllabusOptionsTimeSigWidget(QWidget *parent = nullptr);
    ~TSyllabusOptionsTimeSigWidget() override;

    void fillTimeSigList();
    void retranslate();
    void loadOptions(const TDrillOptions &options);
    [[nodiscard]] bool saveOptions(TDrillOptions &options);

    int shownTimeSig() const { return currentTimeSig; }
    const QMap<int, QList<int>> &workingGroupings() const { return timeSigGroupings; }

    TListWidget *timeSigList = nullptr;
    QGroupBox *groupBoxGroupings = nullptr;
    TCheckBoxList *beamGroupList = nullptr;

public slots:
    void on_timeSigList_currentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void reselectTimeSig();

private:
    void showTimeSig();
    bool storeTimeSig(bool final);

    QMap<int, QList<int>> timeSigGroupings;
    int rhythmUS = 0;
    bool updating = true;
    int currentTimeSig = TTimeSigClass::tsNone;
};
